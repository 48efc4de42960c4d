// A generated company (by default 20,000 cards and 1,000,000 movements) on a
// server: the all-cards balance pass, the busiest card, a quick entry batch
// and the stock browser's first screenful, each beside a floor the server
// gives in the same run.
//
//   VR_PG_CLUSTER=DIR bench_server [--cards N] [--movements N] [folder]
//
// DIR is a server started by tests/postgres/cluster.sh. The company of the
// folder (give a copy: it is moved) is moved into the server's database
// vr_bench_server on the first run and entered there on later ones. The
// server's statistics are as a user has them: whatever autovacuum has
// analysed since the copy, which the bench reports.

#include "bench/support/BenchCompany.h"
#include "bench/support/BenchWindows.h"
#include "data/CompanyCopy.h"
#include "data/CompanyList.h"
#include "data/CompanyService.h"
#include "data/ServerCompany.h"
#include "data/Session.h"
#include "data/SqlSupport.h"
#include "data/StockFigures.h"
#include "data/TDATA_TABLOLAR.h"
#include "data/Workspace.h"
#include "dialogs/Messages.h"
#include "platform/postgres/ServerDatabase.h"
#include "platform/sqlite/Database.h"
#include "quick/core/BatchLines.h"
#include "stock/browser/Tstok_karti.h"
#include "stock/core/CardStore.h"
#include "stock/core/StockBrowserModel.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QTableView>

#include <algorithm>

using namespace BenchCompany;

namespace {

// The server database the company is moved into. It is dropped and made anew each time a move
// takes place.
const QString kDatabase = QStringLiteral("vr_bench_server");

// Returns the trimmed text after "KEY=" on the first line that starts with it. A missing file or
// key gives an empty string.
QString readEnv(const QString &file, const QString &key)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(QByteArray(key.toUtf8() + '=')))
            return QString::fromUtf8(line.mid(key.size() + 1)).trimmed();
    return {};
}

// The first three fields of /proc/loadavg are the 1, 5 and 15 minute load averages. Where the file
// cannot be opened, the result is empty.
QString loadAverage()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).section(u' ', 0, 2) : QString();
}

// Finds the benchmark company in the company list. When it is not listed, the result is a default
// CompanyRow.
CompanyRow listed()
{
    for (const CompanyRow &row : CompanyList::load())
        if (row.KOD == kCode)
            return row;
    return {};
}

// The company's tables carry its code as a suffix, so "stokhareketi" becomes "stokhareketi_"
// followed by kCode.
QString table(const QString &base)
{
    return base + u'_' + kCode;
}

// EXPLAIN takes no bound values on the server: they go in as literals.
void printPlan(const QString &title, const QString &sql, const QVariantList &values = {})
{
    QString text = sql;
    qsizetype at = 0;
    for (const QVariant &v : values) {
        // Each '?' is replaced in turn by the next value. The search resumes after the inserted
        // literal, so a '?' inside a text value is never replaced. Values beyond the last '?' are
        // dropped.
        at = text.indexOf(u'?', at);
        if (at < 0)
            break;
        // Text values are quoted with inner quotes doubled, so O'Hara becomes 'O''Hara'. Other
        // values are written as their toString() text.
        const QString literal = v.typeId() == QMetaType::QString
            ? u'\'' + v.toString().replace(u'\'', QStringLiteral("''")) + u'\''
            : v.toString();
        text.replace(at, 1, literal);
        at += literal.size();
    }
    QSqlQuery q(Database::connection());
    if (!q.exec(QStringLiteral("EXPLAIN ") + text)) {
        out() << "  plan of " << title << " failed: " << q.lastError().text() << Qt::endl;
        return;
    }
    out() << "  plan of " << title << ':' << Qt::endl;
    while (q.next())
        out() << "      " << q.value(0).toString() << Qt::endl;
}

QString ratio(double figure, double floor)
{
    // The floor is clamped at 0.001 ms, so a zero floor cannot divide by zero. For example, 5 ms
    // over a 2 ms floor prints "ratio 2.50".
    return QStringLiteral("ratio %1").arg(figure / std::max(floor, 1e-3), 0, 'f', 2);
}

QString met(bool ok)
{
    return ok ? QStringLiteral("met") : QStringLiteral("MISSED");
}

// Whether the server has statistics on the movements: ANALYZE, by autovacuum or by hand.
void printStatistics()
{
    QSqlQuery q(Database::connection());
    // The server's own counters for the two company tables. A null time means that table has never
    // been analysed, and it prints "never".
    if (q.exec(QStringLiteral("SELECT relname, last_analyze, last_autoanalyze, n_live_tup FROM pg_stat_user_tables "
                              "WHERE relname IN ('%1', '%2') ORDER BY relname")
                   .arg(table(QStringLiteral("anastokgirisi")), table(QStringLiteral("stokhareketi"))))) {
        while (q.next())
            out() << "  statistics of " << q.value(0).toString() << ": last ANALYZE "
                  << (q.value(1).isNull() ? QStringLiteral("never") : q.value(1).toString()) << ", last autoanalyze "
                  << (q.value(2).isNull() ? QStringLiteral("never") : q.value(2).toString()) << ", rows "
                  << q.value(3).toLongLong() << Qt::endl;
    }
}

// A card's code and its opening quantity, read from YILB_MIK.
struct CardRow
{
    QString code;
    Currency opening;
};

QList<CardRow> loadCards()
{
    QList<CardRow> cards;
    cards.reserve(kCards);
    QSqlQuery q(Database::connection());
    q.setForwardOnly(true);
    q.exec(QStringLiteral("SELECT STOK_KODU, YILB_MIK FROM ") + table(QStringLiteral("anastokgirisi")));
    while (q.next())
        cards.append({q.value(0).toString(), SqlSupport::storedCurrency(q.value(1))});
    // Releases the result set before the totals query runs on the same connection.
    q.finish();
    return cards;
}

void benchAllCards()
{
    out() << "\n1. All-cards balance pass (cards + GetAllStockTotals), best of 5 rounds:" << Qt::endl;
    const QString grouped = QStringLiteral("SELECT STOK_KODU, SUM(GIREN), SUM(CIKAN), SUM(TUTAR), COUNT(*) FROM ")
        + table(QStringLiteral("stokhareketi")) + QStringLiteral(" GROUP BY STOK_KODU");
    Currency total;
    QString error;
    // Both bodies run in each of five rounds, and the best time of each is kept: index 0 is the
    // floor of grouped sums, index 1 the full pass.
    const QList<Timing> t = bestTimes(5,
                                      {[&] { readThrough(grouped, {}); },
                                       [&] {
                                           ReadTransaction read;
                                           const QList<CardRow> cards = loadCards();
                                           QHash<QString, StockTotals> totals;
                                           // On failure the round stops with error set, and the
                                           // error is reported after the timing.
                                           if (!GetAllStockTotals(totals, {}, {}, &error))
                                               return;
                                           total = {};
                                           for (const CardRow &c : cards) {
                                               // A card with no movements gets default totals, so
                                               // its balance is its opening. For example, opening
                                               // 10, entries 5 and exits 3 add 12 to the total.
                                               const StockTotals s = totals.value(c.code);
                                               total += c.opening + s.entries.quantity - s.exits.quantity;
                                           }
                                       }});
    if (!error.isEmpty())
        out() << "  FAILED: " << error << Qt::endl;
    const Timing &floor = t.at(0), &pass = t.at(1);
    // The target is met when the pass takes at most 2.5 times the floor. With a 400 ms floor, the
    // pass may take up to 1,000 ms.
    out() << QStringLiteral("  pass  %1; sum of balances %2\n"
                            "  floor (the server's grouped sums) %3\n"
                            "  %4 (target 2.5: %5) (load %6)")
                 .arg(pass.text(0, 1), CurrToSQL(total), floor.text(0, 1), ratio(pass.wallMs, floor.wallMs),
                      met(pass.wallMs <= 2.5 * floor.wallMs), loadAverage())
          << Qt::endl;
    printPlan(QStringLiteral("the pass"), StockFigureSql::allStockTotals(false));
}

void benchBusiestCard(const Pick &p)
{
    out() << "\n2. The busiest card " << p.code << " (" << p.movements
          << " movements): the card row, its figures and texts as the editor reads them, 50 runs:" << Qt::endl;
    // The reader is made once and reused across all 50 runs, as an open editor would keep it.
    CardStore::FigureReader reader;
    TStokValueAllOf card;
    StockCardFigures f;
    auto open = [&] {
        CardStore::load(p.otosn, card);
        reader.read(card.STOK_KODU, f);
        CardStore::figureTexts(card, f, session().displayFormat);
    };
    // One untimed run warms the caches before the 50 timed ones.
    open();
    const Spread store = timeRuns(50, open);
    Currency balance;
    Currency critical;
    // One call before timing sets balance for the mismatch check against the editor's figure
    // below.
    GetStokBakiye(p.code, balance, critical);
    const Spread routine = timeRuns(50, [&] { GetStokBakiye(p.code, balance, critical); });
    // The floor: the card's sums straight from the server.
    const QString floorSql = QStringLiteral("SELECT SUM(GIREN), SUM(CIKAN), COUNT(*) FROM ")
        + table(QStringLiteral("stokhareketi")) + QStringLiteral(" WHERE STOK_KODU = ?");
    const Spread floor = timeRuns(50, [&] { readThrough(floorSql, {p.code}); });
    out() << QStringLiteral("  card store (row, figures, texts) %1, balance %2 %3\n"
                            "  balance alone (GetStokBakiye)    %4 %5\n"
                            "  floor (the card's sums in one statement) %6; %7 (load %8)")
                 .arg(store.text(), CurrToSQL(f.balance), BenchCompany::verdict(store, 50), routine.text(),
                      BenchCompany::verdict(routine, 50), floor.text(), ratio(store.median, floor.median),
                      loadAverage())
          << Qt::endl;
    if (balance != f.balance)
        out() << "  MISMATCH: GetStokBakiye gives " << CurrToSQL(balance) << Qt::endl;
    printPlan(QStringLiteral("balance"), StockFigureSql::balance(), {p.code});
    // The card figures statement has two placeholders, so the code is given twice.
    printPlan(QStringLiteral("card figures"), StockFigureSql::cardFigures(), {p.code, p.code});
}

QList<BatchLine> makeBatch(int count)
{
    QList<BatchLine> lines;
    for (int i = 0; i < count; ++i) {
        BatchLine l;
        l.STOK_KODU = cardCode(1 + (i * 37) % kCards);
        l.CINSI = QStringLiteral("Ürün %1").arg(i);
        l.BIRIMI = QStringLiteral("ADET");
        l.MIKTAR = Currency::fromInt(1 + i % 4);
        l.FIYAT = Currency::fromScaled(123456 + i);
        l.ISKONTO = Currency::fromInt(5);
        l.KDV = Currency::fromInt(18);
        l.ISLEMYAPILAN = QStringLiteral("Toptancı");
        // compute fills the line's derived amounts before it is written, as quick entry does.
        BatchLines::compute(l);
        lines << l;
    }
    return lines;
}

bool benchBatch()
{
    const int count = 1000;
    out() << "\n3. A batch of " << count << " lines written as quick entry writes it, 7 runs:" << Qt::endl;
    const QList<BatchLine> batch = makeBatch(count);
    const QString movements = table(QStringLiteral("stokhareketi"));
    // The highest movement number before the batch, or 0 on an empty table. Deleting everything
    // above it after each run returns the table to the same state for the next run.
    const qint64 before = scalar(QStringLiteral("SELECT COALESCE(MAX(GIZLI_NO), 0) FROM ") + movements).toLongLong();
    QString failure;
    const Spread write = timeRuns(7, [&] {
        const BatchLines::WriteOutcome o = BatchLines::write(batch, QDate::currentDate(), BatchLines::Direction::Out);
        // failure is set only when something goes wrong, so after the seven runs it holds the last
        // failure seen.
        if (!o.ok || o.written != count)
            failure = QStringLiteral("batch write: %1 of %2 written").arg(o.written).arg(count);
        QSqlQuery del(Database::connection());
        if (!del.exec(QStringLiteral("DELETE FROM %1 WHERE GIZLI_NO > %2").arg(movements).arg(before)))
            failure = del.lastError().text();
    });
    // The floor: the same number of one-row inserts, prepared once, in one
    // transaction, into a scratch table of the movement table's shape.
    QSqlDatabase db = Database::connection();
    // LIMIT 0 copies the movement table's columns without any rows.
    Database::exec(db, QStringLiteral("CREATE TEMPORARY TABLE bench_floor AS SELECT * FROM %1 LIMIT 0").arg(movements));
    const Spread floor = timeRuns(7, [&] {
        db.transaction();
        QSqlQuery ins(db);
        ins.prepare(QStringLiteral("INSERT INTO bench_floor (STOK_KODU, CINSI, MIKTAR, FIYAT, CIKAN, TARIHI) "
                                   "VALUES (?, ?, ?, ?, ?, ?)"));
        for (const BatchLine &l : batch) {
            ins.addBindValue(l.STOK_KODU);
            ins.addBindValue(l.CINSI);
            ins.addBindValue(CurrToSQL(l.MIKTAR));
            ins.addBindValue(CurrToSQL(l.FIYAT));
            // MIKTAR is bound twice, once as the quantity and once as CIKAN, because the batch is
            // written as an exit.
            ins.addBindValue(CurrToSQL(l.MIKTAR));
            ins.addBindValue(QDate::currentDate().toString(Qt::ISODate));
            ins.exec();
        }
        db.commit();
        // Emptying the table inside the timed run makes each run start empty, and the emptying
        // counts in the floor.
        Database::exec(db, QStringLiteral("TRUNCATE bench_floor"));
    });
    Database::exec(db, QStringLiteral("DROP TABLE bench_floor"));
    if (!failure.isEmpty()) {
        out() << "  FAILED: " << failure << Qt::endl;
        return false;
    }
    out() << QStringLiteral("  batch write %1 %2\n"
                            "  floor (%3 prepared one-row inserts in one transaction) %4; %5 (load %6)")
                 .arg(write.text(), BenchCompany::verdict(write, 300))
                 .arg(count)
                 .arg(floor.text(), ratio(write.median, floor.median), loadAverage())
          << Qt::endl;
    return true;
}

void benchBrowser()
{
    out() << "\n4. The stock browser shown, its first screenful painted:" << Qt::endl;
    TDATA_TABLOLAR tablolar;
    Workspace::applyCompanySuffix(tablolar, kCode);
    // Showing the browser may write grid settings. The file is removed at the end only if this run
    // created it.
    const bool hadGridSettings = QFile::exists(session().gridSettingsPath());
    // The floor: a page in the opening order, straight from its index.
    const QString floorSql = QStringLiteral(
                                 "SELECT * FROM %1 ORDER BY ifnull(STOK_KODU, '')%2, ifnull(OTOSN, -1), rowid LIMIT %3")
                                 .arg(table(QStringLiteral("anastokgirisi")), Database::collateTurkish())
                                 .arg(StockBrowserModel::kPageSize);
    const QList<Timing> floor = bestTimes(5, {[&] { readThrough(floorSql, {}); }});
    QList<double> shows;
    int rows = 0;
    // Each showing uses a new window. The first showing is reported apart, since it pays the cold
    // start that the median leaves out.
    for (int run = 0; run < 5; ++run) {
        Tstok_karti window;
        window.resize(1200, 800);
        const Timing t = meanTime(1, [&] {
            window.show();
            window.repaint();
        });
        shows << t.wallMs;
        rows = window.model()->rowCount();
        window.close();
    }
    std::sort(shows.begin(), shows.end());
    // For the five sorted times, index size / 2 is 2, the median.
    const double first = shows.first(), median = shows.at(shows.size() / 2);
    out() << QStringLiteral("  first showing %1 ms, median of 5 showings %2 ms, rows read %3 (target 100 ms: %4)\n"
                            "  floor (a page of the cards in code order from its index) %5; %6 (load %7)")
                 .arg(first, 0, 'f', 1)
                 .arg(median, 0, 'f', 1)
                 .arg(rows)
                 .arg(met(median <= 100), floor.at(0).text(0, 2), ratio(median, floor.at(0).wallMs), loadAverage())
          << Qt::endl;
    // The probe model is used only to get the opening page's statement for the plan, with the page
    // size as its value.
    StockBrowserModel probe;
    probe.setTable(table(QStringLiteral("anastokgirisi")));
    probe.reload();
    printPlan(QStringLiteral("the opening page"), probe.selectText(), {StockBrowserModel::kPageSize});
    if (!hadGridSettings)
        QFile::remove(session().gridSettingsPath());
}

} // namespace

int main(int argc, char **argv)
{
    useOffscreen();
    QApplication app(argc, argv);
    // The arguments are a copy, because a default folder may be appended to them.
    QStringList args = app.arguments();
    const QString cluster = qEnvironmentVariable("VR_PG_CLUSTER");
    if (cluster.isEmpty() || !QFile::exists(cluster + QStringLiteral("/server.env"))) {
        out() << "set VR_PG_CLUSTER to a server folder started by tests/postgres/cluster.sh start DIR" << Qt::endl;
        return 2;
    }
    // libpq reads the cluster's password file through PGPASSFILE, so the connections need no
    // password in code.
    qputenv("PGPASSFILE", QFile::encodeName(cluster + QStringLiteral("/pgpass")));
    const QString env = cluster + QStringLiteral("/server.env");
    const ServerAddress base{
        readEnv(env, QStringLiteral("VR_PG_HOST")), readEnv(env, QStringLiteral("VR_PG_PORT")).toInt(),
        readEnv(env, QStringLiteral("VR_PG_DATABASE")), readEnv(env, QStringLiteral("VR_PG_USER"))};
    ServerAddress server = base;
    // The base address, pointing at the cluster's own database, serves the admin connection.
    // server is the same address with vr_bench_server as its database.
    server.database = kDatabase;

    // The folder as the program folder; a company moved there by an earlier run is entered as it is.
    QString folder;
    // The value after --cards or --movements is skipped. The last argument not starting with '-'
    // is taken as the folder.
    for (qsizetype i = 1; i < args.size(); ++i) {
        if (args.at(i) == u"--cards" || args.at(i) == u"--movements")
            ++i;
        else if (!args.at(i).startsWith(u'-'))
            folder = args.at(i);
    }
    CompanyRow row;
    // A folder that already holds company data is opened only to read the company's row, and
    // closed again. A row already on the server skips the generation and the move.
    if (!folder.isEmpty() && QFile::exists(folder + QStringLiteral("/KaynakVeri"))) {
        session().setProgramDir(QDir(folder).absolutePath());
        QString error;
        if (CompanyList::openConnection(&error))
            row = listed();
        Database::close();
    }
    QString error;
    if (row.onServer()) {
        out() << "The company is on the server already (" << CompanyService::serverPlace(row.server) << ")" << Qt::endl;
        session().setProgramDir(QDir(folder).absolutePath());
        if (!CompanyList::openConnection(&error))
            return fail(error) ? 0 : 1;
    } else {
        // With no folder given, the folder name carries the card and movement counts, so companies
        // of different sizes are kept apart.
        if (folder.isEmpty())
            args << QDir::temp().filePath(QStringLiteral("vr_bench_server_%1_%2").arg(kCards).arg(kMovements));
        if (const int rc = start(args, QStringLiteral("bench_server")))
            return rc;
        Database::close();
        if (!CompanyList::openConnection(&error))
            return fail(error) ? 0 : 1;
        // A separately named connection to the base database, used to drop and create
        // vr_bench_server without touching the default connection.
        const QString admin = QStringLiteral("bench-admin");
        if (!ServerDatabase::open(base, {}, &error, admin))
            return fail(error) ? 0 : 1;
        {
            QSqlDatabase db = Database::connection(admin);
            // WITH (FORCE) drops the database even while sessions are connected to it. The move
            // then lands in an empty database.
            Database::exec(db,
                           QStringLiteral("DROP DATABASE IF EXISTS ") + kDatabase + QStringLiteral(" WITH (FORCE)"));
            if (!Database::exec(db, QStringLiteral("CREATE DATABASE ") + kDatabase, &error))
                return fail(error) ? 0 : 1;
        }
        Database::close(admin);
        QElapsedTimer t;
        t.start();
        const CompanyCopy::MoveResult moved = CompanyCopy::moveToServer(listed(), server, {});
        if (!moved.moved) {
            out() << "move to the server failed: " << moved.error << "\n" << moved.mismatches.join(u'\n') << Qt::endl;
            return 1;
        }
        out() << "Moved " << moved.rows << " rows to the server in " << t.elapsed() << " ms" << Qt::endl;
        // The folder the move set aside is removed, so the company exists only on the server.
        if (!moved.setAside.isEmpty())
            QDir(moved.setAside).removeRecursively();
        // The row is read again, so it carries the server location the move recorded.
        row = listed();
    }
    CompanyService::enterCompany(row, CompanyService::PasswordMatch::First);
    Workspace::setUp(DataModules{}, session());
    // The benchmarks are meaningful only against the server, so the run stops if the company
    // opened anywhere else.
    if (!ServerDatabase::isServer(Database::connection())) {
        out() << "the company did not open on the server" << Qt::endl;
        return 1;
    }
    printMessages(Msg::Ok);
    out() << "Company on " << CompanyService::serverPlace(row.server) << ": "
          << scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table(QStringLiteral("anastokgirisi"))).toLongLong()
          << " cards, "
          << scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table(QStringLiteral("stokhareketi"))).toLongLong()
          << " movements; load " << loadAverage() << Qt::endl;
    printStatistics();

    const QList<Pick> picks = pickCards();
    if (picks.isEmpty())
        return fail(QStringLiteral("no movements")) ? 0 : 1;
    benchAllCards();
    benchBusiestCard(picks.first());
    const bool batchOk = benchBatch();
    benchBrowser();
    Database::close();
    // The exit code reflects only the batch write. The other steps report their problems in the
    // output.
    return batchOk ? 0 : 1;
}
