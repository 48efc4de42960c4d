/*
 * Checks that SingleRowTable treats a table as holding a single row. Reading reports whether the
 * first row in rowid order exists, and gives its values. Writing updates that row, or inserts one
 * when the table is empty, and leaves any later rows as they were. Each test starts in a fresh
 * program directory with company 7 entered, so kdvoran_7 starts out empty. Failed reads and writes
 * are checked to carry the engine's error and the statement text.
 */
#include "data/SingleRowTable.h"
#include "platform/sqlite/Database.h"
#include "support/TestProgramDir.h"
#include "support/TestRegistry.h"

#include <QSqlQuery>
#include <QTest>

#include <memory>

namespace {

// The rows of kdvoran_7 in storage order, "|" between them.
QString storedRates()
{
    // NULL cells are spelled out so that a NULL row can be told apart from an empty one. If the
    // query fails, the result is an empty string, the same as for an empty table.
    QSqlQuery q(Database::connection());
    QStringList rows;
    if (q.exec(QStringLiteral("SELECT KDV_ORANI FROM kdvoran_7 ORDER BY rowid")))
        while (q.next())
            rows << (q.value(0).isNull() ? QStringLiteral("NULL") : q.value(0).toString());
    return rows.join(u'|');
}

} // namespace

class TestSingleRowTable : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void keepsOneRow_data();
    void keepsOneRow();
    void failureNamesTheStatement();

private:
    std::unique_ptr<TestProgramDir> m_dir;
};

void TestSingleRowTable::init()
{
    // Each test gets its own directory and company; cleanup drops them, so rows and triggers added
    // by one test never reach the next.
    m_dir = std::make_unique<TestProgramDir>();
    QVERIFY(m_dir->openCompanyList());
    QVERIFY(m_dir->createCompany(QStringLiteral("7"), QStringLiteral("Firma"), QStringLiteral("x")));
    QVERIFY(m_dir->enterCompany(QStringLiteral("7")));
}

void TestSingleRowTable::cleanup()
{
    m_dir.reset();
}

void TestSingleRowTable::keepsOneRow_data()
{
    QTest::addColumn<QStringList>("before"); // rows already there, as SQL value lists
    QTest::addColumn<QString>("expected");   // every row after the write
    QTest::newRow("empty table: the row is started") << QStringList() << "5";
    QTest::newRow("one row: it is updated") << QStringList{QStringLiteral("18")} << "5";
    // Rowid order makes 18 the first row. It becomes 5, and 8 is left as it was, giving "5|8".
    QTest::newRow("two rows: only the first") << QStringList{QStringLiteral("18"), QStringLiteral("8")} << "5|8";
    // A row whose only value is NULL still counts: hasRow is true and the write updates that row
    // instead of adding a second one.
    QTest::newRow("a NULL first row is still the row") << QStringList{QStringLiteral("NULL")} << "5";
}

void TestSingleRowTable::keepsOneRow()
{
    QFETCH(QStringList, before);
    QFETCH(QString, expected);
    const QString table = QStringLiteral("kdvoran_7");
    const QStringList columns{QStringLiteral("KDV_ORANI")};
    QSqlDatabase db = Database::connection();
    for (const QString &v : before)
        QVERIFY(Database::exec(db, QStringLiteral("INSERT INTO kdvoran_7 VALUES (%1)").arg(v)));

    SingleRowTable::Reading r = SingleRowTable::read(table, columns);
    QVERIFY(r.ok);
    QCOMPARE(r.hasRow, !before.isEmpty());
    QCOMPARE(r.values.size(), 1);
    // The value is null both when there is no row and when the row holds NULL; only hasRow tells
    // these apart.
    QCOMPARE(r.values.at(0).isNull(), before.isEmpty() || before.first() == u"NULL");

    QVERIFY(SingleRowTable::write(table, columns, {5.0}));
    QCOMPARE(storedRates(), expected);
    r = SingleRowTable::read(table, columns);
    QVERIFY(r.hasRow);
    QCOMPARE(r.values.at(0).toDouble(), 5.0);
}

void TestSingleRowTable::failureNamesTheStatement()
{
    const QStringList columns{QStringLiteral("KDV_ORANI")};
    SingleRowTable::Reading r = SingleRowTable::read(QStringLiteral("yok_7"), columns);
    QVERIFY(!r.ok);
    QVERIFY(r.error.isValid());
    // The failed read still reports the statement it tried: the table name quoted, and LIMIT 1 on
    // the rowid order.
    QCOMPARE(r.sql, QStringLiteral("SELECT KDV_ORANI FROM \"yok_7\" ORDER BY rowid LIMIT 1"));

    // The engine refuses the update (a trigger stands in for a full disk or the like).
    QSqlDatabase db = Database::connection();
    QVERIFY(Database::exec(db, QStringLiteral("INSERT INTO kdvoran_7 VALUES (18)")));
    // The trigger is qualified with the sirket schema. SQLite creates a schema-qualified trigger
    // in that schema, and its table must be there too.
    QVERIFY(Database::exec(db,
                           QStringLiteral("CREATE TRIGGER sirket.kdv_locked BEFORE UPDATE ON kdvoran_7 "
                                          "BEGIN SELECT RAISE(ABORT, 'kilitli'); END")));
    SingleRowTable::Failure failure;
    QVERIFY(!SingleRowTable::write(QStringLiteral("kdvoran_7"), columns, {5.0}, &failure));
    QVERIFY2(failure.error.text().contains(QStringLiteral("kilitli")), qPrintable(failure.error.text()));
    QVERIFY(failure.sql.startsWith(QStringLiteral("UPDATE \"kdvoran_7\" SET KDV_ORANI = ?")));
    // The aborted update leaves the stored value at 18.
    QCOMPARE(storedRates(), QStringLiteral("18"));

    // A value list that does not match the columns writes nothing.
    QVERIFY(!SingleRowTable::write(QStringLiteral("kdvoran_7"), columns, {}, &failure));
}

VR_TEST(TestSingleRowTable)
#include "tst_SingleRowTable.moc"
