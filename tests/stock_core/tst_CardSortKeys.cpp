/*
 * Checks the sort key table stokanahtar_7, whose rows refer to the card table's rowid through
 * column rid and hold one k_ column per sortable field. Each test opens a CardCompany and writes
 * cards through CardStore, through raw SQL, or through a second plain QSQLITE connection. It then
 * reads keys with storedKey and compares them with trSortKey; CardSortKeys::ensure fills keys that
 * are null. The StockBrowserModel tests inspect the model's generated SELECT with EXPLAIN QUERY
 * PLAN and page through runs of equal names. The last test parses filter texts into a key range.
 */
#include "data/CardSortKeys.h"
#include "data/RecordFilter.h"
#include "platform/sqlite/Database.h"
#include "platform/text/TurkishSortKey.h"
#include "stock/core/CardStore.h"
#include "stock/core/StockBrowserModel.h"
#include "support/TestRegistry.h"
#include "tst_CardStoreFixture.h"

#include <QAbstractItemModelTester>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

// The stored sort keys of the cards: kept with every card write, readable
// without the program's own SQL functions, and walked by index by the lists.
class TestCardSortKeys : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void keysFollowEveryCardWrite();
    void fileStaysCheckableWithoutOurFunctions();
    void listsWalkTheKeyIndexes_data();
    void listsWalkTheKeyIndexes();
    void pagesFollowOnInEitherDirection_data();
    void pagesFollowOnInEitherDirection();
    void prefixRangeOfFilterTexts_data();
    void prefixRangeOfFilterTexts();
};

namespace {

// The card table that ensure, isBuilt and the browser model work on.
const QString kCards = QStringLiteral("anastokgirisi_7");

// A key column of one card, found by joining the key row to the card row on rowid; a null result
// means the key is not filled in.
QVariant storedKey(int otosn, const char *column)
{
    // The column name and record number are spliced into the SQL text; callers pass only fixed
    // names.
    return CardCompany::scalar(QStringLiteral("SELECT k.k_%1 FROM stokanahtar_7 k JOIN anastokgirisi_7 c "
                                              "ON c.rowid = k.rid WHERE c.OTOSN = %2")
                                   .arg(QLatin1String(column))
                                   .arg(otosn));
}

// The same name is used to add and to remove the plain connection.
QString plainConnectionName()
{
    return QStringLiteral("plain-sqlite");
}

} // namespace

void TestCardSortKeys::keysFollowEveryCardWrite()
{
    CardCompany c;
    QVERIFY(c.ready);
    QVERIFY(c.addCard(1, QStringLiteral("A1"), QStringLiteral("Işık")));
    // ensure builds keys for the card written before it.
    QVERIFY(CardSortKeys::ensure(kCards));
    QCOMPARE(storedKey(1, "CINSI").toByteArray(), trSortKey(QStringLiteral("Işık")));

    // The card editor's new card: its keys are there when the save returns.
    using namespace CardStore;
    // A new card is saved with an empty previous card.
    const SaveOutcome added = save(c.card(QStringLiteral("B2"), QStringLiteral("çay")), {}, NEW__);
    QCOMPARE(added.result, SaveResult::Saved);
    QCOMPARE(storedKey(added.card.OTOSN, "CINSI").toByteArray(), trSortKey(QStringLiteral("çay")));
    QCOMPARE(storedKey(added.card.OTOSN, "STOK_KODU").toByteArray(), trSortKey(QStringLiteral("B2")));

    // A changed name and code.
    TStokValueAllOf edited = added.card;
    edited.CINSI = QStringLiteral("Şeker");
    edited.STOK_KODU = QStringLiteral("Ş3");
    // An edit is passed both the changed card and the stored one.
    QCOMPARE(save(edited, added.card, EDIT__).result, SaveResult::Saved);
    QCOMPARE(storedKey(added.card.OTOSN, "CINSI").toByteArray(), trSortKey(QStringLiteral("Şeker")));
    QCOMPARE(storedKey(added.card.OTOSN, "STOK_KODU").toByteArray(), trSortKey(QStringLiteral("Ş3")));

    // A card written by other means is marked, and the next list mends it.
    QVERIFY(CardCompany::exec(
        QStringLiteral("INSERT INTO anastokgirisi_7 (OTOSN, STOK_KODU, CINSI) VALUES (9, 'Z9', 'zil')")));
    QVERIFY(storedKey(9, "STOK_KODU").isNull());
    QVERIFY(CardSortKeys::ensure(kCards));
    QCOMPARE(storedKey(9, "CINSI").toByteArray(), trSortKey(QStringLiteral("zil")));

    // Deleting a card takes its key row along.
    TStokValueAllOf stored;
    QVERIFY(load(added.card.OTOSN, stored));
    QCOMPARE(remove(stored), DeleteResult::Deleted);
    // After B2 is deleted, only A1 and Z9 keep key rows.
    QCOMPARE(CardCompany::scalar(QStringLiteral("SELECT count(*) FROM stokanahtar_7")).toInt(), 2);
    // The table still counts as built once the deleted card's key row is gone.
    QVERIFY(CardSortKeys::isBuilt(kCards));
    QVERIFY2(c.errors.isEmpty(), qPrintable(c.errors.join(u'|')));
}

void TestCardSortKeys::fileStaysCheckableWithoutOurFunctions()
{
    CardCompany c;
    QVERIFY(c.ready);
    QVERIFY(c.addCard(1, QStringLiteral("A1"), QStringLiteral("Elma")));
    QVERIFY(CardSortKeys::ensure(kCards));
    // The path of the database file that holds the card table; the second connection must open
    // that same file.
    const QString file = CardCompany::scalar(QStringLiteral("SELECT file FROM pragma_database_list WHERE name = "
                                                            "(SELECT schema FROM pragma_table_list WHERE name = "
                                                            "'anastokgirisi_7')"))
                             .toString();
    QVERIFY(!file.isEmpty());
    {
        // A connection of any SQLite tool: none of the program's collations or functions.
        QSqlDatabase plain = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), plainConnectionName());
        plain.setDatabaseName(file);
        QVERIFY(plain.open());
        QSqlQuery q(plain);
        // The integrity check has to pass with none of the program's collations registered.
        QVERIFY(q.exec(QStringLiteral("PRAGMA integrity_check")) && q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("ok"));
        // No schema text may name those collations or functions, or a plain tool could not use the
        // tables.
        QVERIFY(q.exec(QStringLiteral("SELECT count(*) FROM sqlite_schema WHERE sql LIKE '%TURKCE%' "
                                      "OR sql LIKE '%trfold%' OR sql LIKE '%trupper%' OR sql LIKE '%TRNOCASE%'"))
                && q.next());
        QCOMPARE(q.value(0).toInt(), 0);
        // The triggers run there too: the card is written and marked.
        QVERIFY(
            q.exec(QStringLiteral("INSERT INTO anastokgirisi_7 (OTOSN, STOK_KODU, CINSI) VALUES (2, 'B2', 'Bal')")));
        // Updating only CINSI clears both key columns of card 1, as the checks after the block
        // show.
        QVERIFY(q.exec(QStringLiteral("UPDATE anastokgirisi_7 SET CINSI = 'Armut' WHERE OTOSN = 1")));
        // The query and connection are finished before removeDatabase.
        q.finish();
        plain.close();
    }
    QSqlDatabase::removeDatabase(plainConnectionName());
    QVERIFY(storedKey(2, "CINSI").isNull());
    QVERIFY(storedKey(1, "STOK_KODU").isNull());
    // One ensure call fills in the keys of the new card and of the changed one.
    QVERIFY(CardSortKeys::ensure(kCards));
    QCOMPARE(storedKey(1, "CINSI").toByteArray(), trSortKey(QStringLiteral("Armut")));
    QCOMPARE(storedKey(2, "CINSI").toByteArray(), trSortKey(QStringLiteral("Bal")));
}

void TestCardSortKeys::listsWalkTheKeyIndexes_data()
{
    QTest::addColumn<QString>("order");
    QTest::addColumn<bool>("descending");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("index");
    QTest::newRow("code") << "STOK_KODU" << false << ""
                          << "ix_stokanahtar_7_STOK_KODU";
    QTest::newRow("barcode, descending") << "BARKODNO" << true << ""
                                         << "ix_stokanahtar_7_BARKODNO";
    QTest::newRow("date") << "KYTR" << false << ""
                          << "ix_stokanahtar_7_KYTR";
    QTest::newRow("name searched on name") << "CINSI" << false << "(CINSI ='m*')"
                                           << "ix_stokanahtar_7_CINSI";
    // Under a name search, the name index drives the query even though the order is by code.
    QTest::newRow("code searched on a few names") << "STOK_KODU" << false << "(CINSI ='m*')"
                                                  << "ix_stokanahtar_7_CINSI";
}

void TestCardSortKeys::listsWalkTheKeyIndexes()
{
    QFETCH(QString, order);
    QFETCH(bool, descending);
    QFETCH(QString, filter);
    QFETCH(QString, index);
    CardCompany c;
    QVERIFY(c.ready);
    QVERIFY(c.addCard(1, QStringLiteral("A1"), QStringLiteral("Masa")));
    StockBrowserModel m;
    m.setTable(kCards);
    m.setOrder(order, descending);
    if (!filter.isEmpty()) {
        const RecordFilter::CompiledFilter f = RecordFilter::compile(filter, QStringLiteral("anastokgirisi"));
        QVERIFY(f.ok);
        m.setCondition(f.where, f.values);
        m.setKeyRange(CardSortKeys::prefixRange(filter));
    }
    QVERIFY(m.reload());
    QSqlQuery q(Database::connection());
    // The placeholders become NULL so the statement parses without bound values; column 3 of each
    // plan row is its detail text.
    QVERIFY(q.exec(QStringLiteral("EXPLAIN QUERY PLAN ") + m.selectText().replace(u'?', u"NULL"_qs)));
    QStringList steps;
    while (q.next())
        steps.append(q.value(3).toString());
    q.finish();
    const QString plan = steps.join(u'|');
    QVERIFY2(plan.contains(index), qPrintable(plan));
    // The order comes from the index unless a few searched rows are sorted.
    const bool sorted = plan.contains(QStringLiteral("TEMP B-TREE"));
    // A sort step is expected exactly when the index is not that of the order column: ix_…_CINSI
    // under STOK_KODU order must sort.
    QCOMPARE(sorted, !index.endsWith(order));
}

void TestCardSortKeys::pagesFollowOnInEitherDirection_data()
{
    QTest::addColumn<bool>("descending");
    QTest::newRow("ascending") << false;
    QTest::newRow("descending") << true;
}

void TestCardSortKeys::pagesFollowOnInEitherDirection()
{
    QFETCH(bool, descending);
    CardCompany c;
    QVERIFY(c.ready);
    // Equal names across page ends: the record number decides, no card twice or left out.
    const int total = StockBrowserModel::kPageSize * 3 + 11;
    QSqlDatabase db = Database::connection();
    // All inserts run in one transaction, committed before the model reads.
    db.transaction();
    for (int i = 1; i <= total; ++i)
        QVERIFY(
            CardCompany::exec(QStringLiteral("INSERT INTO anastokgirisi_7 (OTOSN, STOK_KODU, CINSI) VALUES (?,?,?)"),
                              {i, QStringLiteral("K%1").arg(i), i % 3 == 0 ? u"ılık"_qs : u"Ilık"_qs}));
    QVERIFY(db.commit());
    StockBrowserModel m;
    m.setTable(kCards);
    m.setOrder(QStringLiteral("CINSI"), descending);
    QVERIFY(m.reload());
    // The tester watches the model's signals while the rows are fetched.
    QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
    m.fetchMore();
    m.fetchAll();
    QCOMPARE(m.rowCount(), total);
    QList<std::pair<QString, int>> rows;
    for (int r = 0; r < m.rowCount(); ++r)
        rows.append({m.value(r, QStringLiteral("CINSI")).toString(), m.value(r, QStringLiteral("OTOSN")).toInt()});
    // "ılık" (lower case) sorts before "Ilık"; equal names by record number.
    QList<std::pair<QString, int>> expected;
    for (const QString &name : {u"ılık"_qs, u"Ilık"_qs})
        for (int i = 1; i <= total; ++i)
            if ((i % 3 == 0) == (name == u"ılık"))
                expected.append({name, i});
    if (descending)
        std::reverse(expected.begin(), expected.end());
    QCOMPARE(rows, expected);
    // Read again from the top, the first rows are as before.
    QCOMPARE(m.value(0, QStringLiteral("OTOSN")).toInt(), expected.front().second);
}

void TestCardSortKeys::prefixRangeOfFilterTexts_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("column");
    // The range covers only that exact value.
    QTest::addColumn<QString>("prefix"); // empty: an exact value
    QTest::newRow("search alone") << "(CINSI ='elma*')"
                                  << "CINSI"
                                  << "elma";
    // Check-list terms joined by "and" before the search still leave a range on the searched name.
    QTest::newRow("after check lists") << "((BIRIMI='ADET') or (BIRIMI='KG')) and ((SINIFI='A'))  and (CINSI ='m*')"
                                       << "CINSI"
                                       << "m";
    QTest::newRow("lookup form") << "BARKODNO = '869*'"
                                 << "BARKODNO"
                                 << "869";
    QTest::newRow("exact value") << "(CINSI ='o''nun')"
                                 << "CINSI"
                                 << "";
    // The rows below give no range: an or at the top level, a not, a bare star, a date, a number,
    // or a comparison other than equality.
    QTest::newRow("or at the top") << "(BIRIMI='ADET') or (CINSI ='m*')"
                                   << ""
                                   << "";
    QTest::newRow("or without brackets") << "CINSI = 'x*' or STOK_KODU = 'y*'"
                                         << ""
                                         << "";
    QTest::newRow("not") << "not (CINSI ='m*')"
                         << ""
                         << "";
    QTest::newRow("star alone") << "(CINSI ='*')"
                                << ""
                                << "";
    QTest::newRow("a date") << "(KYTR = '01.01.2024')"
                            << ""
                            << "";
    QTest::newRow("a number") << "(FIYAT1 = 5)"
                              << ""
                              << "";
    QTest::newRow("greater than") << "(CINSI > 'm')"
                                  << ""
                                  << "";
    // Brackets and "or" inside a quoted value are part of the prefix.
    QTest::newRow("and inside a quote") << "(CINSI ='a) or (b*')"
                                        << "CINSI"
                                        << "a) or (b";
}

void TestCardSortKeys::prefixRangeOfFilterTexts()
{
    QFETCH(QString, filter);
    QFETCH(QString, column);
    QFETCH(QString, prefix);
    const std::optional<CardSortKeys::Range> r = CardSortKeys::prefixRange(filter);
    // A range must come back exactly when the row names a column.
    QCOMPARE(r.has_value(), !column.isEmpty());
    if (!r)
        return;
    QCOMPARE(r->column, column);
    if (!prefix.isEmpty()) {
        QCOMPARE(r->from, trSortKeyPrefix(prefix));
        QCOMPARE(r->to, trSortKeyPrefixEnd(prefix));
    } else {
        // For the exact value o''nun, the range takes in the key of O'NUN in capitals and stops
        // before the longer o'nunla.
        QVERIFY(!(trSortKey(u"O'NUN"_qs) < r->from) && trSortKey(u"O'NUN"_qs) < r->to);
        QVERIFY(!(trSortKey(u"o'nunla"_qs) < r->to));
    }
}

VR_TEST(TestCardSortKeys)
#include "tst_CardSortKeys.moc"
