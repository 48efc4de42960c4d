/*
 * Makes the benchmark company file and times work on it. start() reads the sizes from the
 * environment and the command line into the shared kCards and kMovements, then prepareCompany()
 * builds the file if it is missing: it copies the template under a temporary name, suffixes its
 * tables, fills it in fillCompany() and renames it into place. On a reused file too, it drops any
 * ANALYZE tables, lists the company once and sets the workspace up. cardCode() and fillCompany()
 * read the sizes, so start() must run first. meanTime, bestTimes, timeRuns and readThrough time
 * and read queries; pickCards chooses the cards a benchmark measures.
 */
#include "bench/support/BenchCompany.h"

#include "data/CompanyFiles.h"
#include "data/CompanyList.h"
#include "data/Session.h"
#include "data/TableCatalogue.h"
#include "data/Workspace.h"
#include "data/WriteTransaction.h"
#include "platform/crypto/PasswordDigest.h"
#include "platform/sqlite/Database.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <functional>
#include <vector>
#include <cmath>
#include <ctime>
#include <numeric>
#include <random>

namespace BenchCompany {

// Defaults, replaced by start() before anything is generated; cardCode's width depends on kCards.
int kCards = 20000;
qint64 kMovements = 1000000;
extern const QString kCode = QStringLiteral("1");

// One stream on stdout, made on first use and shared by every caller; the callers flush it with
// Qt::endl or Qt::flush.
QTextStream &out()
{
    static QTextStream s(stdout);
    return s;
}

// Card 7 with 20,000 cards gives "S00007"; with 150,000 cards it gives "S000007".
QString cardCode(int i)
{
    // Five digits up to 99,999 cards (the files made so far), six beyond.
    return QStringLiteral("S%1").arg(i, kCards > 99999 ? 6 : 5, 10, QChar(u'0'));
}

// Always false, so a caller can write "return fail(...)" or "ok = exec() || fail(...)" and stop a
// loop at the first failure.
bool fail(const QString &what, const QSqlError &error)
{
    out() << "FAILED: " << what << ' ' << error.text() << Qt::endl;
    return false;
}

// Fills a fresh copy of the template in one transaction with prepared inserts.
bool fillCompany(const QString &file)
{
    // A named connection of its own, closed at the end, so the program's default connection is
    // left alone.
    const QString conn = QStringLiteral("bench-generate");
    QString error;
    if (!Database::open(file, &error, conn))
        return fail(error);
    bool ok = true;
    {
        // The inner block ends the database handle and its queries before the connection is closed
        // below.
        QSqlDatabase db = Database::connection(conn);
        // Generated data can be made again: no journal, no syncs while filling.
        Database::exec(db, QStringLiteral("PRAGMA journal_mode=OFF"));
        Database::exec(db, QStringLiteral("PRAGMA synchronous=OFF"));
        // A negative cache size is in KiB in SQLite: 262144 KiB gives about 256 MiB of page cache
        // for the fill.
        Database::exec(db, QStringLiteral("PRAGMA cache_size=-262144"));
        // The template's indexes are built after the rows, in one sorted pass
        // each, instead of row by row in random order.
        QStringList indexSql;
        {
            QSqlQuery ix(db);
            // "sql IS NOT NULL" leaves out SQLite's automatic indexes (primary keys, UNIQUE),
            // which cannot be dropped and need no rebuilding.
            ix.exec(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL"));
            QStringList names;
            while (ix.next()) {
                names << ix.value(0).toString();
                indexSql << ix.value(1).toString();
            }
            // The reading statement is released before the DROP statements change the schema.
            ix.finish();
            for (const QString &name : std::as_const(names))
                ok = ok && Database::exec(db, QStringLiteral("DROP INDEX \"%1\"").arg(name));
        }
        WriteTransaction tx(db); // one transaction for the whole generation

        // A fixed seed, so the same sizes always give the same rows.
        std::mt19937_64 rng(20240601);
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        // Rounds to cents: lo 1, hi 500 and a draw of 0.5 give 250.5.
        auto money = [&](double lo, double hi) { return std::round((lo + unit(rng) * (hi - lo)) * 100) / 100; };

        QSqlQuery card(db);
        // The values are positional, so their order must match the columns of the template's card
        // table.
        card.prepare(
            QStringLiteral("INSERT INTO anastokgirisi_%1 VALUES (?,?,?,'ADET','S1','G1','','','',?,?,?,?,?,18,0,"
                           "'','','',?,?,'R','G',?,'2021-01-01')")
                .arg(kCode));
        // Kept by card number minus one, so that each movement is priced from its own card.
        std::vector<double> basePrice(kCards);
        for (int i = 0; i < kCards && ok; ++i) {
            basePrice[size_t(i)] = money(1, 500);
            const double opening = std::floor(unit(rng) * 100);
            card.addBindValue(i + 1);
            card.addBindValue(cardCode(i + 1));
            card.addBindValue(QStringLiteral("Stok %1").arg(i + 1));
            // The four prices are the base times 1.0, 1.2, 1.4 and 1.6: base 100 gives 100, 120,
            // 140 and 160.
            for (double f : {1.0, 1.2, 1.4, 1.6})
                card.addBindValue(std::round(basePrice[size_t(i)] * f * 100) / 100);
            card.addBindValue(std::floor(unit(rng) * 20));
            card.addBindValue(opening);
            card.addBindValue(opening * basePrice[size_t(i)]);
            // "869" and the card number in nine digits: card 12 gives "869000000012".
            card.addBindValue(QStringLiteral("869%1").arg(i + 1, 9, 10, QChar(u'0')));
            ok = card.exec() || fail(QStringLiteral("card"), card.lastError());
        }

        // Stocks are skewed: u^2 over a shuffled order gives a few cards
        // thousands of movements and most of them a few dozen.
        std::vector<int> order(kCards);
        // Card numbers 1 to kCards in a seeded shuffle, so which cards are busy looks random but
        // is the same on every run.
        std::iota(order.begin(), order.end(), 1);
        std::shuffle(order.begin(), order.end(), rng);
        const QDate first(2021, 1, 1);
        // From 2021-01-01 to 2023-12-31 inclusive: 1094 + 1 = 1095 days.
        const int days = int(first.daysTo(QDate(2023, 12, 31))) + 1;

        QSqlQuery move(db);
        move.prepare(
            QStringLiteral("INSERT INTO stokhareketi_%1 VALUES (?,?,?,?,'Cari','','E',?,?,?,?,0,18,'NORMAL','',"
                           "0,?,'Stok','',0,0,'ADET',0)")
                .arg(kCode));
        // A progress line at most every tenth of the movements and at least every 200,000:
        // 1,000,000 movements print five lines.
        const qint64 step = std::max<qint64>(200000, kMovements / 10);
        for (qint64 n = 1; n <= kMovements && ok; ++n) {
            const double u = unit(rng);
            // Position k of the order is hit with probability sqrt(k/kCards), so with 20,000 cards
            // the first 200 get about 10% of all movements. The min keeps the position inside the
            // order.
            const int stock = order[size_t(std::min(kCards - 1, int(u * u * kCards)))];
            // About 60% of the movements are entries and the rest exits.
            const bool entry = unit(rng) < 0.6;
            const double quantity = 1 + std::floor(unit(rng) * 50);
            // An exit is priced at 1.3 times the card's base price, and either kind varies by
            // ±10%.
            const double price =
                std::round(basePrice[size_t(stock - 1)] * (entry ? 1.0 : 1.3) * (0.9 + 0.2 * unit(rng)) * 100) / 100;
            const double net = std::round(quantity * price * 100) / 100;
            // VAT at 18% of the net, in cents: net 100.00 gives 18.00.
            const double vat = std::round(net * 18) / 100;
            move.addBindValue(n);
            move.addBindValue(cardCode(stock));
            move.addBindValue(QStringLiteral("Stok %1").arg(stock));
            move.addBindValue(first.addDays(qint64(unit(rng) * days)).toString(Qt::ISODate));
            // Quantity goes into either the entry column or the exit column, and the other column
            // is zero.
            move.addBindValue(entry ? quantity : 0.0);
            move.addBindValue(entry ? 0.0 : quantity);
            move.addBindValue(price);
            move.addBindValue(net + vat);
            move.addBindValue(vat);
            ok = move.exec() || fail(QStringLiteral("movement"), move.lastError());
            if (n % step == 0)
                out() << "  " << n << " movements" << Qt::endl;
        }
        // The counts go into the ref tables within the same transaction. The commit runs only if
        // every insert succeeded.
        ok = ok
            && Database::exec(db, QStringLiteral("INSERT INTO ref_anastokgirisi_%1 VALUES (%2)").arg(kCode).arg(kCards))
            && Database::exec(db,
                              QStringLiteral("INSERT INTO ref_stokhareketi_%1 VALUES (%2)").arg(kCode).arg(kMovements))
            && tx.commit();
        // The indexes are rebuilt after the commit, from the saved CREATE statements, and the loop
        // stops at the first one that fails.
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
        // ANALYZE stores its statistics in tables named sqlite_stat1, sqlite_stat4 and so on.
        q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name LIKE 'sqlite_stat%'"));
        while (q.next())
            tables << q.value(0).toString();
        q.finish();
        for (const QString &t : std::as_const(tables)) {
            out() << "  dropping " << t << " from the reused file" << Qt::endl;
            // Once a drop fails, later tables are not tried, and the last error is printed below.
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

    // The per-company file name from the template name and kCode, in the session's data folder.
    const QString target = ctx.dataDir() + u'/'
        + CompanyFiles::perCompanyFileName(QString::fromLatin1(TableCatalogue::kTemplateFileName), kCode);
    if (!QFile::exists(target)) {
        out() << "Generating " << kCards << " cards and " << kMovements << " movements in " << ctx.programDir
              << Qt::endl;
        QElapsedTimer t;
        t.start();
        // Built under another name, so an interrupted run is not taken for data.
        const QString partial = target + QStringLiteral(".yeni");
        // A partial file left by an interrupted run is removed before the copy.
        QFile::remove(partial);
        // The chain stops at the first failing step. Only suffixTablesInFile fills error, while
        // fillCompany prints its own failure.
        if (!QFile::copy(ctx.templateDir() + u'/' + QString::fromLatin1(TableCatalogue::kTemplateFileName), partial)
            || !CompanyFiles::suffixTablesInFile(partial, kCode, &error) || !fillCompany(partial)
            || !QFile::rename(partial, target))
            return fail(QStringLiteral("generating ") + target + u' ' + error);
        out() << "Generated in " << double(t.elapsed()) / 1000.0 << " s" << Qt::endl;
    } else {
        out() << "Reusing " << target << Qt::endl;
    }
    // Runs on a fresh file as well as on a reused one.
    if (!dropStatistics(target))
        return false;
    bool loaded = false;
    const QList<CompanyRow> rows = CompanyList::load(&loaded);
    // The company is appended only when its code is missing, so repeated runs add no second row.
    const bool listed = std::any_of(rows.begin(), rows.end(), [](const CompanyRow &r) { return r.KOD == kCode; });
    if (!listed) {
        CompanyRow row;
        row.KOD = kCode;
        row.AD = QStringLiteral("Ölçüm");
        // An empty password, so the company can be entered in the program too.
        row.SIFRE = passwordDigest(QString());
        CompanyList::append(row);
    }
    // The code is set before Workspace::setUp, which uses the session.
    ctx.companyCode = kCode;
    Workspace::setUp(DataModules{}, ctx);
    return true;
}

QVariant scalar(const QString &sql)
{
    QSqlQuery q(Database::connection());
    // Gives an invalid value when the query fails or returns no row, so a later toInt() gives 0.
    const QVariant v = q.exec(sql) && q.next() ? q.value(0) : QVariant();
    q.finish();
    return v;
}

QString Timing::text(int width, int decimals) const
{
    // wallMs 12.34 with width 8 and 1 decimal gives "    12.3 ms (cpu ...)".
    return QStringLiteral("%1 ms (cpu %2 ms)").arg(wallMs, width, 'f', decimals).arg(cpuMs, width, 'f', decimals);
}

Timing meanTime(int rounds, const std::function<void()> &fn)
{
    QElapsedTimer t;
    t.start();
    // std::clock() counts the whole process's processor time, so work on several threads can show
    // more processor time than wall time.
    const std::clock_t c0 = std::clock();
    for (int i = 0; i < rounds; ++i)
        fn();
    const double cpu = double(std::clock() - c0) * 1000.0 / CLOCKS_PER_SEC;
    return {double(t.nsecsElapsed()) / 1e6 / rounds, cpu / rounds};
}

QList<Timing> bestTimes(int rounds, const QList<std::function<void()>> &steps)
{
    // Starts at 1e12, so the first round's figures always replace it.
    QList<Timing> best(steps.size(), Timing{1e12, 1e12});
    for (int r = 0; r < rounds; ++r) {
        // Every step runs once per round, in turn, and keeps its lowest wall time and its lowest
        // processor time separately; these two may come from different rounds.
        for (qsizetype i = 0; i < steps.size(); ++i) {
            const Timing t = meanTime(1, steps.at(i));
            best[i].wallMs = std::min(best[i].wallMs, t.wallMs);
            best[i].cpuMs = std::min(best[i].cpuMs, t.cpuMs);
        }
    }
    return best;
}

void readThrough(const QString &sql, const QVariantList &values)
{
    QSqlQuery q(Database::connection());
    // Forward only, so the driver does not keep the rows already read.
    q.setForwardOnly(true);
    q.prepare(sql);
    for (qsizetype i = 0; i < values.size(); ++i)
        q.bindValue(int(i), values.at(i));
    if (!q.exec()) {
        fail(sql, q.lastError());
        return;
    }
    const int columns = q.record().count();
    // Every value is fetched so that each column's conversion counts in the time.
    while (q.next())
        for (int c = 0; c < columns; ++c)
            q.value(c);
    q.finish();
}

QString Spread::text() const
{
    return QStringLiteral("median %1 ms, worst %2 ms").arg(median, 0, 'f', 3).arg(worst, 0, 'f', 3);
}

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
    // After sorting, the median is t[n/2], the upper middle when n is even: n = 4 gives t[2].
    std::sort(t.begin(), t.end());
    return {t[t.size() / 2], t.back()};
}

QString verdict(const Spread &s, double limitMs)
{
    return s.median <= limitMs ? QStringLiteral("(target %1 ms: met)").arg(limitMs)
                               : QStringLiteral("(target %1 ms: MISSED)").arg(limitMs);
}

QList<Pick> pickCards()
{
    QList<QPair<QString, int>> all;
    QSqlQuery q(Database::connection());
    q.setForwardOnly(true);
    // Only stocks with movements are listed, busiest first. Ties keep no set order.
    q.exec(QStringLiteral("SELECT STOK_KODU, COUNT(*) AS n FROM stokhareketi_%1 GROUP BY STOK_KODU ORDER BY n DESC")
               .arg(kCode));
    while (q.next())
        all.append({q.value(0).toString(), q.value(1).toInt()});
    q.finish();
    QList<Pick> picks;
    if (all.isEmpty())
        return picks;
    picks.append({QStringLiteral("busiest card"), all.first().first, all.first().second});
    // With 20,000 stocks listed, the median card is the one at position 10,000.
    picks.append({QStringLiteral("median card"), all.at(all.size() / 2).first, all.at(all.size() / 2).second});
    for (Pick &p : picks)
        p.otosn = scalar(QStringLiteral("SELECT OTOSN FROM anastokgirisi_%1 WHERE STOK_KODU = '%2'").arg(kCode, p.code))
                      .toInt();
    return picks;
}

int start(const QStringList &args, const QString &name)
{
    // The environment is read first, so --cards and --movements given on the command line win.
    if (qEnvironmentVariableIsSet("VR_BENCH_CARDS"))
        kCards = qEnvironmentVariableIntValue("VR_BENCH_CARDS");
    if (qEnvironmentVariableIsSet("VR_BENCH_MOVEMENTS"))
        kMovements = qgetenv("VR_BENCH_MOVEMENTS").toLongLong();
    QString folder;
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString &a = args.at(i);
        // A flag given without a value, a second folder or an unknown option falls through to the
        // usage text.
        if ((a == u"--cards" || a == u"--movements") && i + 1 < args.size()) {
            const QString value = args.at(++i);
            if (a == u"--cards")
                kCards = value.toInt();
            else
                kMovements = value.toLongLong();
        } else if (!a.startsWith(u'-') && folder.isEmpty()) {
            folder = a;
        } else {
            out() << "usage: " << name << " [--cards N] [--movements N] [folder]" << Qt::endl;
            return 2;
        }
    }
    // Six digits is the widest card code cardCode() makes, so more than 999,999 cards is refused.
    if (kCards < 1 || kCards > 999999 || kMovements < 1) {
        out() << "cards must be 1 to 999999, movements at least 1" << Qt::endl;
        return 2;
    }
    if (folder.isEmpty())
        folder = QDir::temp().filePath(QStringLiteral("vr_bench_stock_figures_%1_%2").arg(kCards).arg(kMovements));
    QDir().mkpath(folder);
    session().setProgramDir(QDir(folder).absolutePath());
    return prepareCompany() ? 0 : 1;
}

} // namespace BenchCompany
