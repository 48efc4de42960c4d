// Record filters on a generated card table (by default 20,000 cards, a file
// without ANALYZE statistics): compiling a text, the first screenful of the
// browser's search ("M*" on each of its nine columns with two check lists
// ticked), the same counted to the end, and the lookup list's narrowing.
//
//   bench_record_filter [cards]

#include "data/RecordFilter.h"
#include "data/TableCatalogue.h"
#include "platform/sqlite/Database.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <functional>
#include <random>

namespace {

// A single stream on stdout is shared by every print in the run. Each line ends with Qt::endl,
// which flushes it, so the timings appear as each step finishes.
QTextStream &out()
{
    static QTextStream s(stdout);
    return s;
}

// Median of five runs, in milliseconds.
double timed(const std::function<void()> &work)
{
    // The five times are sorted and the middle one is taken. For example, runs of 4, 9, 5, 6 and 5
    // ms sort to 4, 5, 5, 6, 9 and give 5, so one slow run on a cold cache does not move the
    // figure.
    std::vector<double> ms;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer t;
        t.start();
        work();
        // Nanoseconds divided by 1e6 keep fractions of a millisecond: 2,500,000 ns becomes 2.5 ms.
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return ms[2];
}

// Builds a random word from the syllable table, mixing Turkish letters and both cases, so the
// search meets the spellings that case folding has to match.
QString word(std::mt19937 &rng)
{
    static const QStringList syllables{QStringLiteral("ma"), QStringLiteral("ke"), QStringLiteral("çi"),
                                       QStringLiteral("ış"), QStringLiteral("ğa"), QStringLiteral("lo"),
                                       QStringLiteral("tü"), QStringLiteral("se"), QStringLiteral("rö"),
                                       QStringLiteral("İn"), QStringLiteral("Mu"), QStringLiteral("ba")};
    QString w;
    // rng() % 3 is 0 to 2, so a word has 2 to 4 syllables.
    const int n = 2 + int(rng() % 3);
    for (int i = 0; i < n; ++i)
        w += syllables[int(rng() % syllables.size())];
    // About half the words are upper-cased, so the same stem is stored in both cases.
    if (rng() % 2)
        w = w.toUpper();
    return w;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // A first argument that is not a number gives 0, and then no cards are inserted.
    const int cards = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 20000;
    // The temporary folder and the database file in it are removed when dir is destroyed at the
    // end of main.
    QTemporaryDir dir;
    QString error;
    if (!Database::open(dir.filePath(QStringLiteral("bench.db")), &error)) {
        out() << "FAILED: " << error << Qt::endl;
        return 1;
    }
    QSqlDatabase db = Database::connection();
    // The catalogue's definition of the card table is created under the suffixed name, so the
    // filter works on the real columns and indexes.
    const TableCatalogue::Table *table = TableCatalogue::findTable(QStringLiteral("anastokgirisi"));
    Database::exec(db, TableCatalogue::createTableSql(*table, QStringLiteral("anastokgirisi_1")));
    // The fixed seed makes every run generate the same cards, so the row counts printed can be
    // compared between runs.
    std::mt19937 rng(12);
    const QStringList units{QStringLiteral("ADET"), QStringLiteral("KG"), QStringLiteral("METRE"),
                            QStringLiteral("PAKET"), QStringLiteral("KUTU")};
    const QStringList classes{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
    {
        // All inserts share one transaction; otherwise each row would commit on its own and
        // loading would dominate the run.
        db.transaction();
        QSqlQuery q(db);
        q.prepare(QStringLiteral("INSERT INTO anastokgirisi_1 (OTOSN, STOK_KODU, CINSI, BIRIMI, SINIFI, GRUBU, "
                                 "ACIKLAMA1, ACIKLAMA2, ACIKLAMA3, OZELKOD1, OZELKOD2, RAFNO, GOZNO, BARKODNO) "
                                 "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?)"));
        for (int i = 1; i <= cards; ++i) {
            q.addBindValue(i);
            // Appending i makes each stock code unique even when two random words coincide.
            q.addBindValue(QString(word(rng).toUpper() + QString::number(i)));
            q.addBindValue(QString(word(rng) + u' ' + word(rng)));
            q.addBindValue(units[int(rng() % units.size())]);
            q.addBindValue(classes[int(rng() % classes.size())]);
            q.addBindValue(QStringLiteral("GRUP%1").arg(rng() % 10));
            for (int k = 0; k < 7; ++k)
                q.addBindValue(word(rng));
            // The barcode pads i to nine digits after 869. For example, i = 12345 gives
            // 869000012345, the value the exact barcode lookup at the end searches for, which
            // exists only with at least 12,345 cards.
            q.addBindValue(QStringLiteral("869%1").arg(i, 9, 10, QChar(u'0')));
            q.exec();
        }
        db.commit();
    }
    // The indexes are built after the load, so the inserts do not maintain them.
    for (const TableCatalogue::Index &ix : table->indexes)
        Database::exec(db,
                       QStringLiteral("CREATE INDEX %1 ON anastokgirisi_1 (%2)").arg(ix.name, ix.columns.join(u',')));
    out() << cards << " cards" << Qt::endl;

    const QList<RecordFilter::Column> columns = RecordFilter::catalogueColumns(QStringLiteral("anastokgirisi"));
    // The text of the two ticked check lists: unit ADET or KG, and class A or B.
    const QString lists = QStringLiteral("((BIRIMI='ADET') or (BIRIMI='KG')) and ((SINIFI='A') or (SINIFI='B')) ");
    // Each call compiles the text again, so compiling is part of every timed search. The rows are
    // counted by walking the result. A limit of 0 adds no LIMIT and counts to the end.
    const auto rows = [&](const QString &text, const QString &order, int limit) {
        const RecordFilter::CompiledFilter f = RecordFilter::compile(text, columns);
        QSqlQuery q(db);
        // Forward-only lets the driver drop rows already read instead of keeping them for
        // scrolling back.
        q.setForwardOnly(true);
        QString sql = RecordFilter::selectSql(QStringLiteral("SELECT * FROM anastokgirisi_1"), f, {}, order);
        if (limit > 0)
            sql += QStringLiteral(" LIMIT %1").arg(limit);
        RecordFilter::exec(q, sql, f);
        int n = 0;
        while (q.next())
            ++n;
        return n;
    };

    {
        // The first compile is timed once on its own, because only it pays the one-time setup, and
        // the median in timed() would hide it.
        QElapsedTimer t;
        t.start();
        RecordFilter::compile(QStringLiteral("(CINSI ='M*')"), columns);
        out() << "first compile of the run (builds the table of case spellings): " << double(t.nsecsElapsed()) / 1e6
              << " ms" << Qt::endl;
    }
    out() << "compile (lists and search): "
          << timed([&] { RecordFilter::compile(lists + QStringLiteral(" and (CINSI ='M*')"), columns); }) << " ms"
          << Qt::endl;
    for (const char *column :
         {"STOK_KODU", "CINSI", "ACIKLAMA1", "ACIKLAMA2", "ACIKLAMA3", "OZELKOD1", "OZELKOD2", "RAFNO", "GOZNO"}) {
        const QString text = lists + QStringLiteral(" and (%1 ='M*')").arg(QLatin1String(column));
        int first = 0, all = 0;
        // Sixty rows stand for the browser's first screenful. The second run drops the limit and
        // counts every match.
        const double ms1 = timed([&] { first = rows(text, QStringLiteral("ORDER BY STOK_KODU ASC"), 60); });
        const double msAll = timed([&] { all = rows(text, QStringLiteral("ORDER BY STOK_KODU ASC"), 0); });
        out() << "M* on " << column << ": first screenful " << ms1 << " ms (" << first << " rows), all " << msAll
              << " ms (" << all << " rows)" << Qt::endl;
    }
    // Prefixes of growing length, typed into the lookup list, are each searched on code and on
    // name and ordered by the searched column, as the list narrows while typing.
    for (const char *typed : {"m", "mu", "mub", "S", "MUBA"}) {
        for (const char *column : {"STOK_KODU", "CINSI"}) {
            const QString text = QStringLiteral("%1 = '%2*'").arg(QLatin1String(column), QLatin1String(typed));
            int first = 0;
            const QString order = QStringLiteral("ORDER BY %1 ASC").arg(QLatin1String(column));
            const double ms = timed([&] { first = rows(text, order, 60); });
            out() << "lookup " << text << ": " << ms << " ms (" << first << " rows)" << Qt::endl;
        }
    }
    // The same search with the folding function alone, for comparison.
    const double foldOnly = timed([&] {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        // Plain IN lists and the folding function, run without compile or RecordFilter::exec, so
        // the difference from "M* on CINSI" is the filter's own overhead.
        q.exec(QStringLiteral("SELECT * FROM anastokgirisi_1 WHERE BIRIMI IN ('ADET','KG') AND SINIFI IN ('A','B') "
                              "AND trfold(CINSI) GLOB 'M*' ORDER BY STOK_KODU"));
        while (q.next()) { }
    });
    out() << "M* on CINSI, all, through trfold alone: " << foldOnly << " ms" << Qt::endl;
    // No order is given, so this measures the lookup of one value alone.
    const double exact = timed([&] { rows(QStringLiteral("(BARKODNO ='869000012345')"), {}, 0); });
    out() << "exact barcode: " << exact << " ms" << Qt::endl;
    return 0;
}
