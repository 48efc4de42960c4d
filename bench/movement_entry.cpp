// The movement entry on a generated company (by default 20,000 cards and
// 1,000,000 movements, files without ANALYZE statistics): loading a movement
// of the busiest card with that card's figures, and saving a movement (a new
// one with its drawn number, and a correction), through the movement store.
//
//   bench_movement_entry [--cards N] [--movements N] [folder]
//
// The company is the one bench_stock_figures generates (same folder, same
// seed): made here when missing, reused otherwise. Movements saved for the
// measurement are deleted again and corrections put back.

#include "data/CompanyFiles.h"
#include "data/CompanyList.h"
#include "data/Session.h"
#include "data/SqlSupport.h"
#include "data/TableCatalogue.h"
#include "data/Workspace.h"
#include "data/WriteTransaction.h"
#include "dialogs/Messages.h"
#include "platform/sqlite/Database.h"
#include "data/StockFigures.h"
#include "movements/entry/MovementStore.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numeric>
#include <random>

namespace {

// The sizes of the generated company, settable on the command line.
int kCards = 20000;
qint64 kMovements = 1000000;
const QString kCode = QStringLiteral("1");

QTextStream &out()
{
    static QTextStream s(stdout);
    return s;
}

QString cardCode(int i)
{
    return QStringLiteral("S%1").arg(i, 5, 10, QChar(u'0'));
}

bool fail(const QString &what, const QSqlError &error = {})
{
    out() << "FAILED: " << what << ' ' << error.text() << Qt::endl;
    return false;
}

// Fills a fresh copy of the template in one transaction with prepared inserts.
bool fillCompany(const QString &file)
{
    const QString conn = QStringLiteral("bench-generate");
    QString error;
    if (!Database::open(file, &error, conn))
        return fail(error);
    bool ok = true;
    {
        QSqlDatabase db = Database::connection(conn);
        // Generated data can be made again: no journal, no syncs while filling.
        Database::exec(db, QStringLiteral("PRAGMA journal_mode=OFF"));
        Database::exec(db, QStringLiteral("PRAGMA synchronous=OFF"));
        Database::exec(db, QStringLiteral("PRAGMA cache_size=-262144"));
        // The template's indexes are built after the rows, in one sorted pass
        // each, instead of row by row in random order.
        QStringList indexSql;
        {
            QSqlQuery ix(db);
            ix.exec(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL"));
            QStringList names;
            while (ix.next()) {
                names << ix.value(0).toString();
                indexSql << ix.value(1).toString();
            }
            ix.finish();
            for (const QString &name : std::as_const(names))
                ok = ok && Database::exec(db, QStringLiteral("DROP INDEX \"%1\"").arg(name));
        }
        WriteTransaction tx(db); // one transaction for the whole generation

        std::mt19937_64 rng(20240601);
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        auto money = [&](double lo, double hi) { return std::round((lo + unit(rng) * (hi - lo)) * 100) / 100; };

        QSqlQuery card(db);
        card.prepare(QStringLiteral("INSERT INTO anastokgirisi_%1 VALUES (?,?,?,'ADET','S1','G1','','','',?,?,?,?,?,18,0,"
                                    "'','','',?,?,'R','G',?,'2021-01-01')").arg(kCode));
        std::vector<double> basePrice(kCards);
        for (int i = 0; i < kCards && ok; ++i) {
            basePrice[size_t(i)] = money(1, 500);
            const double opening = std::floor(unit(rng) * 100);
            card.addBindValue(i + 1);
            card.addBindValue(cardCode(i + 1));
            card.addBindValue(QStringLiteral("Stok %1").arg(i + 1));
            for (double f : {1.0, 1.2, 1.4, 1.6})
                card.addBindValue(std::round(basePrice[size_t(i)] * f * 100) / 100);
            card.addBindValue(std::floor(unit(rng) * 20));
            card.addBindValue(opening);
            card.addBindValue(opening * basePrice[size_t(i)]);
            card.addBindValue(QStringLiteral("869%1").arg(i + 1, 9, 10, QChar(u'0')));
            ok = card.exec() || fail(QStringLiteral("card"), card.lastError());
        }

        // Stocks are skewed: u^2 over a shuffled order gives a few cards
        // thousands of movements and most of them a few dozen.
        std::vector<int> order(kCards);
        std::iota(order.begin(), order.end(), 1);
        std::shuffle(order.begin(), order.end(), rng);
        const QDate first(2021, 1, 1);
        const int days = int(first.daysTo(QDate(2023, 12, 31))) + 1;

        QSqlQuery move(db);
        move.prepare(QStringLiteral("INSERT INTO stokhareketi_%1 VALUES (?,?,?,?,'Cari','','E',?,?,?,?,0,18,'NORMAL','',"
                                    "0,?,'Stok','',0,0,'ADET',0)").arg(kCode));
        const qint64 step = std::max<qint64>(200000, kMovements / 10);
        for (qint64 n = 1; n <= kMovements && ok; ++n) {
            const double u = unit(rng);
            const int stock = order[size_t(std::min(kCards - 1, int(u * u * kCards)))];
            const bool entry = unit(rng) < 0.6;
            const double quantity = 1 + std::floor(unit(rng) * 50);
            const double price = std::round(basePrice[size_t(stock - 1)] * (entry ? 1.0 : 1.3) * (0.9 + 0.2 * unit(rng)) * 100) / 100;
            const double net = std::round(quantity * price * 100) / 100;
            const double vat = std::round(net * 18) / 100;
            move.addBindValue(n);
            move.addBindValue(cardCode(stock));
            move.addBindValue(QStringLiteral("Stok %1").arg(stock));
            move.addBindValue(first.addDays(qint64(unit(rng) * days)).toString(Qt::ISODate));
            move.addBindValue(entry ? quantity : 0.0);
            move.addBindValue(entry ? 0.0 : quantity);
            move.addBindValue(price);
            move.addBindValue(net + vat);
            move.addBindValue(vat);
            ok = move.exec() || fail(QStringLiteral("movement"), move.lastError());
            if (n % step == 0)
                out() << "  " << n << " movements" << Qt::endl;
        }
        ok = ok && Database::exec(db, QStringLiteral("INSERT INTO ref_anastokgirisi_%1 VALUES (%2)").arg(kCode).arg(kCards))
            && Database::exec(db, QStringLiteral("INSERT INTO ref_stokhareketi_%1 VALUES (%2)").arg(kCode).arg(kMovements))
            && tx.commit();
        out() << "  building the indexes" << Qt::endl;
        for (const QString &sql : std::as_const(indexSql))
            ok = ok && (Database::exec(db, sql) || fail(sql));
        // No ANALYZE: company files as users have them carry no statistics.
    }
    Database::close(conn);
    return ok;
}

// Files generated by earlier runs of this benchmark carried ANALYZE statistics;
// users' files have none, so neither may the measured file.
bool dropStatistics(const QString &file)
{
    const QString conn = QStringLiteral("bench-statistics");
    QString error;
    if (!Database::open(file, &error, conn))
        return fail(error);
    bool ok = true;
    {
        QSqlDatabase db = Database::connection(conn);
        QStringList tables;
        QSqlQuery q(db);
        q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name LIKE 'sqlite_stat%'"));
        while (q.next())
            tables << q.value(0).toString();
        q.finish();
        for (const QString &t : std::as_const(tables)) {
            out() << "  dropping " << t << " from the reused file" << Qt::endl;
            ok = ok && Database::exec(db, QStringLiteral("DROP TABLE ") + t, &error);
        }
        if (!ok)
            fail(error);
    }
    Database::close(conn);
    return ok;
}

bool prepareCompany()
{
    Session &ctx = session();
    QDir().mkpath(ctx.workDir);
    QString error;
    if (!TableCatalogue::ensureTemplateSet(ctx.templateDir(), &error))
        return fail(error);
    if (!CompanyList::openConnection(&error) || !CompanyList::ensureTable(&error))
        return fail(error);

    const QString target = ctx.dataDir() + u'/'
        + CompanyFiles::perCompanyFileName(QString::fromLatin1(TableCatalogue::kTemplateFileName), kCode);
    if (!QFile::exists(target)) {
        out() << "Generating " << kCards << " cards and " << kMovements << " movements in " << ctx.programDir << Qt::endl;
        QElapsedTimer t;
        t.start();
        // Built under another name, so an interrupted run is not taken for data.
        const QString partial = target + QStringLiteral(".yeni");
        QFile::remove(partial);
        if (!QFile::copy(ctx.templateDir() + u'/' + QString::fromLatin1(TableCatalogue::kTemplateFileName), partial)
            || !CompanyFiles::suffixTablesInFile(partial, kCode, &error) || !fillCompany(partial)
            || !QFile::rename(partial, target))
            return fail(QStringLiteral("generating ") + target + u' ' + error);
        out() << "Generated in " << t.elapsed() / 1000.0 << " s" << Qt::endl;
    } else {
        out() << "Reusing " << target << Qt::endl;
    }
    if (!dropStatistics(target))
        return false;
    bool loaded = false;
    const QList<CompanyRow> rows = CompanyList::load(&loaded);
    const bool listed = std::any_of(rows.begin(), rows.end(), [](const CompanyRow &r) { return r.KOD == kCode; });
    if (!listed) {
        CompanyRow row;
        row.KOD = kCode;
        row.AD = QStringLiteral("Ölçüm");
        CompanyList::append(row);
    }
    ctx.companyCode = kCode;
    Workspace::setUp(DataModules{}, ctx);
    return true;
}

QVariant scalar(const QString &sql)
{
    QSqlQuery q(Database::connection());
    const QVariant v = q.exec(sql) && q.next() ? q.value(0) : QVariant();
    q.finish();
    return v;
}

// Median and worst wall time of n runs, in milliseconds.
struct Spread
{
    double median = 0;
    double worst = 0;
    QString text() const { return QStringLiteral("median %1 ms, worst %2 ms").arg(median, 0, 'f', 3).arg(worst, 0, 'f', 3); }
};

Spread timeRuns(int n, const std::function<void()> &fn)
{
    std::vector<double> t;
    t.reserve(size_t(n));
    for (int i = 0; i < n; ++i) {
        QElapsedTimer e;
        e.start();
        fn();
        t.push_back(double(e.nsecsElapsed()) / 1e6);
    }
    std::sort(t.begin(), t.end());
    return {t[t.size() / 2], t.back()};
}

QString verdict(const Spread &s, double limitMs)
{
    return s.median <= limitMs ? QStringLiteral("(target %1 ms: met)").arg(limitMs)
                               : QStringLiteral("(target %1 ms: MISSED)").arg(limitMs);
}

struct Pick
{
    QString what;
    QString code;
    int movements = 0;
    int otosn = 0;
};

QList<Pick> pickCards()
{
    QList<QPair<QString, int>> all;
    QSqlQuery q(Database::connection());
    q.setForwardOnly(true);
    q.exec(QStringLiteral("SELECT STOK_KODU, COUNT(*) AS n FROM stokhareketi_%1 GROUP BY STOK_KODU ORDER BY n DESC").arg(kCode));
    while (q.next())
        all.append({q.value(0).toString(), q.value(1).toInt()});
    q.finish();
    QList<Pick> picks;
    if (all.isEmpty())
        return picks;
    picks.append({QStringLiteral("busiest card"), all.first().first, all.first().second});
    picks.append({QStringLiteral("median card"), all.at(all.size() / 2).first, all.at(all.size() / 2).second});
    for (Pick &p : picks)
        p.otosn = scalar(QStringLiteral("SELECT OTOSN FROM anastokgirisi_%1 WHERE STOK_KODU = '%2'").arg(kCode, p.code)).toInt();
    return picks;
}

int movementOf(const QString &code)
{
    return scalar(QStringLiteral("SELECT MAX(GIZLI_NO) FROM stokhareketi_%1 WHERE STOK_KODU = '%2'").arg(kCode, code)).toInt();
}

void benchLoading(const QList<Pick> &picks)
{
    out() << "\nLoading a movement with its card's figures:" << Qt::endl;
    StockFigures figures;
    for (const Pick &p : picks) {
        const double limit = p.what.startsWith(u"busiest") ? 50 : 5;
        const int n = movementOf(p.code);
        TStokHareketAllOf m;
        StockCardFigures f;
        auto load = [&] {
            MovementStore::load(n, m);
            ReadTransaction read;
            figures.cardFigures(m.STOK_KODU, f);
        };
        load(); // warm the page cache
        const Spread s = timeRuns(50, load);
        out() << QStringLiteral("  %1 %2 (%3 movements), movement %4, balance %5:\n"
                                "      movement row + card figures   %6 %7")
                     .arg(p.what, p.code)
                     .arg(p.movements)
                     .arg(n)
                     .arg(CurrToSQL(f.balance), s.text(), verdict(s, limit))
              << Qt::endl;
    }
}

void benchSaving(const QList<Pick> &picks)
{
    out() << "\nSaving a movement (each save one committed write, synchronous=FULL):" << Qt::endl;
    const Pick &p = picks.first();
    // New movements: the card check, a drawn number and the insert in one transaction.
    QList<int> made;
    int round = 0;
    const Spread insert = timeRuns(30, [&] {
        TStokHareketAllOf typed = MovementStore::newMovement();
        typed.STOK_KODU = p.code;
        typed.CINSI = QStringLiteral("Ölçüm");
        typed.GIREN = Currency::fromInt(++round);
        typed.FIYAT = Currency::fromInt(10);
        typed.KDV = Currency::fromInt(18);
        const MovementStore::SaveOutcome o = MovementStore::save(typed, MovementStore::newMovement(), NEW__);
        if (o.result == MovementStore::SaveResult::Saved)
            made.append(o.movement.GIZLI_NO);
        else
            out() << "FAILED: new movement" << Qt::endl;
    });
    // The same with an exit of the busiest card, whose critical level is read first.
    const Spread exit = timeRuns(30, [&] {
        TStokHareketAllOf typed = MovementStore::newMovement();
        typed.STOK_KODU = p.code;
        typed.CIKAN = Currency::fromInt(1);
        typed.FIYAT = Currency::fromInt(10);
        MovementStore::criticalCheck(p.code, typed.CIKAN);
        const MovementStore::SaveOutcome o = MovementStore::save(typed, MovementStore::newMovement(), NEW__);
        if (o.result == MovementStore::SaveResult::Saved)
            made.append(o.movement.GIZLI_NO);
        else
            out() << "FAILED: new exit" << Qt::endl;
    });
    // Corrections of a stored movement, put back afterwards.
    const int n = movementOf(p.code);
    TStokHareketAllOf original;
    MovementStore::load(n, original);
    TStokHareketAllOf baseline = original;
    const Spread update = timeRuns(30, [&] {
        TStokHareketAllOf typed = baseline;
        typed.ACIKLAMA1 = QStringLiteral("düzeltme %1").arg(++round);
        const MovementStore::SaveOutcome o = MovementStore::save(typed, baseline, EDIT__);
        if (o.result != MovementStore::SaveResult::Saved)
            out() << "FAILED: correction" << Qt::endl;
        baseline = o.movement;
    });
    MovementStore::save(original, baseline, EDIT__);
    for (int m : std::as_const(made))
        MovementStore::remove(m);
    out() << QStringLiteral("  %1 %2:\n"
                            "      new entry (card check, number, insert)   %3 %4\n"
                            "      new exit with the critical-level read    %5 %6\n"
                            "      correction of a stored movement          %7 %8")
                 .arg(p.what, p.code, insert.text(), verdict(insert, 10), exit.text(), verdict(exit, 10), update.text(),
                      verdict(update, 10))
          << Qt::endl;
}

} // namespace
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The offscreen platform says for every busy notice that it cannot raise a window.
    static const QtMessageHandler previous = qInstallMessageHandler(nullptr);
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &context, const QString &message) {
        if (!message.startsWith(QStringLiteral("This plugin does not support")))
            previous(type, context, message);
    });
    QApplication app(argc, argv);
    if (qEnvironmentVariableIsSet("VR_BENCH_CARDS"))
        kCards = qEnvironmentVariableIntValue("VR_BENCH_CARDS");
    if (qEnvironmentVariableIsSet("VR_BENCH_MOVEMENTS"))
        kMovements = qgetenv("VR_BENCH_MOVEMENTS").toLongLong();
    QString folder;
    const QStringList args = app.arguments();
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString &a = args.at(i);
        if ((a == u"--cards" || a == u"--movements") && i + 1 < args.size()) {
            const QString value = args.at(++i);
            if (a == u"--cards")
                kCards = value.toInt();
            else
                kMovements = value.toLongLong();
        } else if (!a.startsWith(u'-') && folder.isEmpty()) {
            folder = a;
        } else {
            out() << "usage: bench_movement_entry [--cards N] [--movements N] [folder]" << Qt::endl;
            return 2;
        }
    }
    if (kCards < 1 || kCards > 99999 || kMovements < 1) {
        out() << "cards must be 1 to 99999 (five-digit codes), movements at least 1" << Qt::endl;
        return 2;
    }
    if (folder.isEmpty())
        folder = QDir::temp().filePath(QStringLiteral("vr_bench_stock_figures_%1_%2").arg(kCards).arg(kMovements));
    QDir().mkpath(folder);
    session().setProgramDir(QDir(folder).absolutePath());
    if (!prepareCompany())
        return 1;
    // A message would wait for a user: print it instead.
    Msg::setResponder([](const Msg::Message &m) {
        out() << "MESSAGE: " << m.text << Qt::endl;
        Msg::Answer answer;
        answer.button = Msg::Yes;
        return answer;
    });
    const QList<Pick> picks = pickCards();
    if (picks.isEmpty())
        return fail(QStringLiteral("no movements")) ? 0 : 1;
    benchLoading(picks);
    benchSaving(picks);
    Database::close();
    return 0;
}
