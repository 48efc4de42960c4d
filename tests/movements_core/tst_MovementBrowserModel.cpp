#include "data/RecordFilter.h"
#include "movements/core/MovementBrowserModel.h"
#include "support/TestRegistry.h"
#include "tst_MovementStoreFixture.h"

#include <QAbstractItemModelTester>
#include <QSqlQuery>
#include <QTest>

namespace {

const QString kTable = QStringLiteral("stokhareketi_7");

// n movements with many equal sort values, empty codes and dates now and
// then, Turkish names, and every 29th marked NORMAL_DEGIL.
bool addMovements(int n)
{
    return TestCompany::exec(
        QStringLiteral(
            "INSERT INTO stokhareketi_7 (GIZLI_NO, STOK_KODU, CINSI, TARIHI, ISLEMYAPILAN, GIREN, CIKAN, FIYAT, "
            "TUTAR, NORMAL_DEGIL) "
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
            "SELECT i / 2, CASE WHEN i % 50 = 0 THEN NULL ELSE 'K' || (i % 13) END, "
            "CASE i % 4 WHEN 0 THEN 'Çay' WHEN 1 THEN 'Cam' WHEN 2 THEN 'Dut' ELSE 'çilek' END, "
            "CASE WHEN i % 37 = 0 THEN NULL ELSE date('2024-01-01', '+' || (i % 60) || ' days') END, "
            "'P' || (i % 5), CASE WHEN i % 3 = 0 THEN i % 7 ELSE 0 END, CASE WHEN i % 3 = 1 THEN i % 5 ELSE 0 END, "
            "i % 11, CASE WHEN i % 43 = 0 THEN NULL ELSE (i % 7) * 10.5 END, CASE WHEN i % 29 = 0 THEN 1 ELSE 0 END "
            "FROM n")
            .arg(n));
}

QList<qint64> storedNumbers(const QString &where = {})
{
    QList<qint64> out;
    QSqlQuery q(Database::connection());
    q.exec(QStringLiteral("SELECT GIZLI_NO FROM stokhareketi_7 WHERE COALESCE(NORMAL_DEGIL, 0) <> 1")
           + (where.isEmpty() ? QString() : QStringLiteral(" AND ") + where));
    while (q.next())
        out.append(q.value(0).toLongLong());
    q.finish();
    std::sort(out.begin(), out.end());
    return out;
}

QList<qint64> listedNumbers(MovementBrowserModel &m)
{
    m.fetchAll();
    QList<qint64> out;
    for (int r = 0; r < m.rowCount(); ++r)
        out.append(m.value(r, QStringLiteral("GIZLI_NO")).toLongLong());
    return out;
}

// a before b in the order (empty values first when ascending, as the engine has them).
bool inOrder(const QVariant &a, const QVariant &b, const QString &field, bool descending)
{
    if (descending)
        return inOrder(b, a, field, false);
    // An order without an index counts an empty number as 0, as the filters do.
    if (field == u"TUTAR")
        return a.toDouble() <= b.toDouble();
    if (a.isNull())
        return true;
    if (b.isNull())
        return false;
    if (field == u"CINSI") {
        QSqlQuery q(Database::connection());
        q.prepare(QStringLiteral("SELECT ? COLLATE TURKCE <= ?"));
        q.addBindValue(a);
        q.addBindValue(b);
        q.exec();
        q.next();
        const bool ok = q.value(0).toBool();
        q.finish();
        return ok;
    }
    if (field == u"TUTAR" || field == u"GIZLI_NO")
        return a.toDouble() <= b.toDouble();
    return a.toString() <= b.toString();
}

} // namespace

class TestMovementBrowserModel : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { m_company = std::make_unique<MovementCompany>(); }
    void cleanup() { m_company.reset(); }

    // Reading by keys: every listed movement exactly once, in order, across
    // pages with equal values at their borders, in both directions.
    void order_data();
    void order();
    void pagesDroppedAreReadAgain();
    // ">" reads the last page backwards from the end: it lands on the true
    // last row, and stepping back from there reads every row before it once.
    void lastRowJump_data();
    void lastRowJump();
    void filterNarrowsAndKeepsOrder();
    void directionColumn();
    void inOutCounts();
    void distinctValues();
    void indexedOrdersWalkTheirIndex_data();
    void indexedOrdersWalkTheirIndex();

private:
    std::unique_ptr<MovementCompany> m_company;
};

void TestMovementBrowserModel::order_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("descending");
    for (const char *f : {"GIZLI_NO", "STOK_KODU", "TARIHI", "TUTAR", "CINSI"}) {
        QTest::addRow("%s A..Z", f) << QString::fromLatin1(f) << false;
        QTest::addRow("%s Z..A", f) << QString::fromLatin1(f) << true;
    }
}

void TestMovementBrowserModel::order()
{
    QFETCH(QString, field);
    QFETCH(bool, descending);
    QVERIFY(m_company->ready);
    QVERIFY(addMovements(1300));
    MovementBrowserModel m;
    m.setTable(kTable);
    QVERIFY(m.setOrder(field, descending));
    QVERIFY(m.reload());
    QCOMPARE(m.rowCount(), MovementBrowserModel::kPageSize);
    // Attached after the first read: the tester fetches more inside a reset's signal.
    QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QList<qint64> listed = listedNumbers(m);
    for (int r = 1; r < m.rowCount(); ++r)
        QVERIFY2(inOrder(m.value(r - 1, field), m.value(r, field), field, descending),
                 qPrintable(QStringLiteral("row %1: %2 then %3")
                                .arg(r)
                                .arg(m.value(r - 1, field).toString(), m.value(r, field).toString())));
    // Without an index equal values keep their stored order, in both directions.
    if (!MovementBrowserModel::indexedOrder(field)) {
        for (int r = 1; r < m.rowCount(); ++r) {
            if (m.value(r - 1, field) == m.value(r, field))
                QVERIFY2(listed.at(r - 1) <= listed.at(r), qPrintable(QStringLiteral("row %1").arg(r)));
        }
    }
    std::sort(listed.begin(), listed.end());
    QCOMPARE(listed, storedNumbers());
    QVERIFY(m_company->errors.isEmpty());
}

void TestMovementBrowserModel::pagesDroppedAreReadAgain()
{
    const int n = (MovementBrowserModel::kCachedPages + 4) * MovementBrowserModel::kPageSize;
    QVERIFY(addMovements(n));
    MovementBrowserModel m;
    m.setTable(kTable);
    m.setOrder(QStringLiteral("TUTAR"), true);
    QVERIFY(m.reload());
    const QString firstCode = m.data(m.index(0, 4)).toString();
    const QVariant firstNumber = m.value(0, QStringLiteral("GIZLI_NO"));
    m.fetchAll();
    QVERIFY(m.rowCount() > MovementBrowserModel::kCachedPages * MovementBrowserModel::kPageSize);
    // The first page has left memory by now; it comes back the same.
    QCOMPARE(m.value(0, QStringLiteral("GIZLI_NO")), firstNumber);
    QCOMPARE(m.data(m.index(0, 4)).toString(), firstCode);
    QCOMPARE(m.rowCount(), int(storedNumbers().size()));
}

void TestMovementBrowserModel::lastRowJump_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("descending");
    QTest::addColumn<int>("movements");
    for (const char *f : {"GIZLI_NO", "STOK_KODU", "TARIHI", "TUTAR", "CINSI"}) {
        for (const bool d : {false, true}) {
            // Several pages between the first and the last, and a list ending within a page of the first.
            for (const int n : {1900, 400})
                QTest::addRow("%s %s %d", f, d ? "Z..A" : "A..Z", n) << QString::fromLatin1(f) << d << n;
        }
    }
}

void TestMovementBrowserModel::lastRowJump()
{
    QFETCH(QString, field);
    QFETCH(bool, descending);
    QFETCH(int, movements);
    QVERIFY(addMovements(movements));
    // Two rows share each GIZLI_NO; with the name they are told apart.
    const auto id = [](const MovementBrowserModel &m, int r) -> QString {
        return m.value(r, QStringLiteral("GIZLI_NO")).toString() + u'|'
            + m.value(r, QStringLiteral("CINSI")).toString();
    };
    MovementBrowserModel all;
    all.setTable(kTable);
    QVERIFY(all.setOrder(field, descending));
    QVERIFY(all.reload());
    all.fetchAll();
    QStringList expected;
    for (int r = 0; r < all.rowCount(); ++r)
        expected.append(id(all, r));

    MovementBrowserModel m;
    m.setTable(kTable);
    QVERIFY(m.setOrder(field, descending));
    QVERIFY(m.reload());
    QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
    const int read = m.rowCount(); // the tester may have asked for more than the first page
    m.fetchLast();
    QVERIFY(!m.canFetchMore());
    QCOMPARE(id(m, m.rowCount() - 1), expected.last());
    if (expected.size() > read + MovementBrowserModel::kPageSize) {
        // One page more, read from the end.
        QCOMPARE(m.rowCount(), read + MovementBrowserModel::kPageSize);
        QCOMPARE(m.gapRow(), read);
    } else {
        QCOMPARE(m.gapRow(), -1);
        QCOMPARE(m.rowCount(), int(expected.size()));
    }

    // Back to the first row as "<<" does, reading what is missing on the way.
    QStringList walked;
    int row = m.rowCount() - 1;
    walked.prepend(id(m, row));
    while (row > 0 && walked.size() <= expected.size()) {
        if (row == m.gapRow()) {
            const int before = m.rowCount();
            m.fillGap(false);
            row += m.rowCount() - before;
        }
        --row;
        walked.prepend(id(m, row));
    }
    QCOMPARE(m.gapRow(), -1);
    QCOMPARE(walked, expected);
    QCOMPARE(m.rowCount(), int(expected.size()));
    // And every row read again in order, from whichever part it came.
    QStringList listed;
    for (int r = 0; r < m.rowCount(); ++r)
        listed.append(id(m, r));
    QCOMPARE(listed, expected);
    QVERIFY(m_company->errors.isEmpty());
}

void TestMovementBrowserModel::filterNarrowsAndKeepsOrder()
{
    QVERIFY(addMovements(900));
    MovementBrowserModel m;
    m.setTable(kTable);
    // Turkish case folding: "k1*" finds K1, K10, K11, K12; entries only.
    const auto filter = RecordFilter::compile(QStringLiteral("([STOK_KODU]='k1*') AND ([GIREN] <> 0)"),
                                              QStringLiteral("stokhareketi"));
    QVERIFY2(filter.ok, qPrintable(filter.error));
    m.setFilter(filter);
    m.setOrder(QStringLiteral("TARIHI"), false);
    QVERIFY(m.reload());
    QList<qint64> listed = listedNumbers(m);
    QVERIFY(!listed.isEmpty());
    for (int r = 0; r < m.rowCount(); ++r) {
        QVERIFY(m.value(r, QStringLiteral("STOK_KODU")).toString().startsWith(u"K1"));
        QVERIFY(m.value(r, QStringLiteral("GIREN")).toDouble() != 0);
    }
    std::sort(listed.begin(), listed.end());
    QCOMPARE(listed, storedNumbers(QStringLiteral("STOK_KODU GLOB 'K1*' AND GIREN <> 0")));
    QCOMPARE(m.listedCount(), int(listed.size()));
}

void TestMovementBrowserModel::directionColumn()
{
    QVERIFY(
        TestCompany::addMovement(1, QStringLiteral("A"), QStringLiteral("a"), QStringLiteral("2024-01-01"), 2, 0, 1));
    QVERIFY(
        TestCompany::addMovement(2, QStringLiteral("A"), QStringLiteral("a"), QStringLiteral("2024-01-01"), 0, 3, 1));
    QVERIFY(
        TestCompany::addMovement(3, QStringLiteral("A"), QStringLiteral("a"), QStringLiteral("2024-01-01"), 0, 0, 1));
    MovementBrowserModel m;
    m.setTable(kTable);
    QVERIFY(m.reload());
    QCOMPARE(m.rowCount(), 3);
    QCOMPARE(m.data(m.index(0, 0)).toString(), QStringLiteral("G"));
    QCOMPARE(m.data(m.index(1, 0)).toString(), QStringLiteral("Ç"));
    QCOMPARE(m.data(m.index(2, 0)).toString(), QStringLiteral("?"));
    QCOMPARE(m.headerData(0, Qt::Horizontal).toString(), QStringLiteral("G/Ç"));
    QVERIFY(!m.setOrder(QStringLiteral("STOKGG"), false));
}

void TestMovementBrowserModel::inOutCounts()
{
    QVERIFY(
        TestCompany::addMovement(1, QStringLiteral("A"), QStringLiteral("a"), QStringLiteral("2024-01-01"), 2, 0, 1));
    QVERIFY(
        TestCompany::addMovement(2, QStringLiteral("A"), QStringLiteral("a"), QStringLiteral("2024-01-01"), 0, 3, 1));
    QVERIFY(
        TestCompany::addMovement(3, QStringLiteral("A"), QStringLiteral("a"), QStringLiteral("2024-01-01"), 0, 0, 1));
    QVERIFY(
        TestCompany::addMovement(4, QStringLiteral("A"), QStringLiteral("a"), QStringLiteral("2024-01-01"), 5, 0, 1));
    QVERIFY(TestCompany::exec(QStringLiteral("UPDATE stokhareketi_7 SET NORMAL_DEGIL = 1 WHERE GIZLI_NO = 4")));
    const auto counts = MovementBrowserModel::inOutCounts(kTable);
    QCOMPARE(counts.in, 1);
    QCOMPARE(counts.out, 1);
}

void TestMovementBrowserModel::distinctValues()
{
    QVERIFY(addMovements(200));
    QStringList parties = MovementBrowserModel::distinctValues(QStringLiteral("ISLEMYAPILAN"), kTable);
    parties.sort();
    QCOMPARE(parties, QStringList({u"P0"_qs, u"P1"_qs, u"P2"_qs, u"P3"_qs, u"P4"_qs}));
    // Numbers have no value list, and nothing but the model's columns reaches SQL.
    QVERIFY(MovementBrowserModel::distinctValues(QStringLiteral("GIREN"), kTable).isEmpty());
    QVERIFY(MovementBrowserModel::distinctValues(QStringLiteral("1; DROP TABLE x"), kTable).isEmpty());
}

void TestMovementBrowserModel::indexedOrdersWalkTheirIndex_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("descending");
    QTest::addColumn<bool>("afterKey");
    for (const char *f : {"GIZLI_NO", "TARIHI", "STOK_KODU"})
        for (bool d : {false, true})
            for (bool k : {false, true})
                QTest::addRow("%s %s %s", f, d ? "Z..A" : "A..Z", k ? "next page" : "first page")
                    << QString::fromLatin1(f) << d << k;
}

void TestMovementBrowserModel::indexedOrdersWalkTheirIndex()
{
    QFETCH(QString, field);
    QFETCH(bool, descending);
    QFETCH(bool, afterKey);
    // Files as users have them: no statistics. The plan must not sort the table.
    MovementBrowserModel m;
    m.setTable(kTable);
    QVERIFY(m.setOrder(field, descending));
    QSqlQuery q(Database::connection());
    const QString sql = m.pageSql(afterKey);
    QVERIFY(q.prepare(QStringLiteral("EXPLAIN QUERY PLAN ") + sql));
    for (qsizetype i = 0; i < sql.count(u'?'); ++i)
        q.addBindValue(1);
    QVERIFY(q.exec());
    QString plan;
    while (q.next())
        plan += q.value(3).toString() + u'\n';
    q.finish();
    QVERIFY2(plan.contains(u"USING INDEX"), qPrintable(plan));
    QVERIFY2(!plan.contains(u"USE TEMP B-TREE FOR ORDER BY"), qPrintable(plan));
}

VR_TEST(TestMovementBrowserModel)
#include "tst_MovementBrowserModel.moc"
