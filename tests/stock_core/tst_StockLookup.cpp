/*
 * Exercises StockLookupModel over company 7's stock cards. Each test fills the card table, sets an
 * ORDER BY through setOrder, optionally sets a typed prefix filter, and then reads rows the way a
 * scrolling view would. The expected order is rebuilt in the test from trSortKey and the record
 * number OTOSN, so ties and Turkish letters decide where pages end. init gives each test a fresh
 * company, a query module with the company suffix applied and a model over its stock list query,
 * and cleanup frees them in reverse order. A QAbstractItemModelTester watches the model's signals
 * in each test.
 */
#include "data/CardSortKeys.h"
#include "data/TDATA_TABLOLAR.h"
#include "data/Workspace.h"
#include "platform/sqlite/Database.h"
#include "platform/text/TurkishSortKey.h"
#include "stock/core/StockLookup.h"
#include "support/TestRegistry.h"
#include "tst_CardStoreFixture.h"

#include <QAbstractItemModelTester>
#include <QSet>
#include <QSqlDatabase>
#include <QTest>

#include <algorithm>

// The lookup list's model: pages read on from where the last ended, in
// either direction, through the stored sort keys, holding a bounded window.
class TestStockLookup : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void pagesFollowOnInEitherDirection_data();
    void pagesFollowOnInEitherDirection();
    void droppedPageReadsBackTheSame();
    void rangeRowsTheFilterRefusesAreSkipped();
    void typedPrefixesInTurkish_data();
    void typedPrefixesInTurkish();

private:
    void setOrder(const QString &column, bool descending);
    // Every row, read page by page as a view scrolling down would.
    QList<std::pair<QString, int>> readAll(const QString &field);

    // Created anew for every test function; the model holds m_modules' query, so it is deleted
    // before the modules.
    CardCompany *m_company = nullptr;
    TDATA_TABLOLAR *m_modules = nullptr;
    StockLookupModel *m_model = nullptr;
};

namespace {

// Inserts all the cards in one transaction, setting only OTOSN, code and name.
bool addCards(const QList<std::tuple<int, QString, QString>> &cards)
{
    QSqlDatabase db = Database::connection();
    db.transaction();
    for (const auto &[otosn, code, name] : cards) {
        if (!CardCompany::exec(QStringLiteral("INSERT INTO anastokgirisi_7 (OTOSN, STOK_KODU, CINSI) VALUES (?,?,?)"),
                               {otosn, code, name}))
            return false;
    }
    return db.commit();
}

// Equal names across page ends: the record number decides. "ılık" (lower
// case) sorts before "Ilık"; "İğne" after both and outside the prefix "ı".
QString tiedName(int i)
{
    // For example, i = 15 gives İğne (the test for 5 comes first), i = 3 gives ılık and i = 1
    // gives Ilık, so long runs of equal names cross page ends.
    return i % 5 == 0 ? u"İğne"_qs : i % 3 == 0 ? u"ılık"_qs : u"Ilık"_qs;
}

} // namespace

void TestStockLookup::init()
{
    m_company = new CardCompany;
    QVERIFY(m_company->ready);
    m_modules = new TDATA_TABLOLAR;
    // Gives the module's table names the suffix 7, matching the anastokgirisi_7 table that the
    // cards go into.
    Workspace::applyCompanySuffix(*m_modules, QStringLiteral("7"));
    m_model = new StockLookupModel(m_modules->SQLSTOKLIST);
}

void TestStockLookup::cleanup()
{
    delete m_model;
    m_model = nullptr;
    delete m_modules;
    m_modules = nullptr;
    delete m_company;
    m_company = nullptr;
}

void TestStockLookup::setOrder(const QString &column, bool descending)
{
    m_model->close(); // as the sort buttons do: an open query keeps its text
    // Builds the ORDER BY text from the column and the direction; the next setFilter or reopen
    // opens the query with it.
    m_modules->SQLSTOKLIST->setSql(QStringLiteral("SELECT * FROM AnaStokgirisi_7\nOrder By ") + column
                                   + (descending ? u" DESC;"_qs : u" ASC;"_qs));
}

QList<std::pair<QString, int>> TestStockLookup::readAll(const QString &field)
{
    QList<std::pair<QString, int>> rows;
    for (int r = 0;; ++r) {
        // At the loaded end one fetchMore is tried; the walk stops when nothing more is offered or
        // when the fetch added no rows, so a model that wrongly claims more data cannot loop
        // forever.
        if (r == m_model->rowCount()) {
            if (!m_model->canFetchMore())
                break;
            m_model->fetchMore();
            if (r == m_model->rowCount())
                break;
        }
        rows.append({m_model->value(r, field).toString(), m_model->value(r, u"OTOSN"_qs).toInt()});
    }
    return rows;
}

void TestStockLookup::pagesFollowOnInEitherDirection_data()
{
    QTest::addColumn<QString>("order");
    QTest::addColumn<bool>("descending");
    QTest::addColumn<QString>("typed"); // on the name
    QTest::newRow("by name") << u"CINSI"_qs << false << QString();
    QTest::newRow("by name, descending") << u"CINSI"_qs << true << QString();
    QTest::newRow("by name, typed on the name") << u"CINSI"_qs << false << u"ı"_qs;
    QTest::newRow("by name descending, typed on the name") << u"CINSI"_qs << true << u"I"_qs;
    QTest::newRow("by code descending, typed on the name") << u"STOK_KODU"_qs << true << u"ıl"_qs;
    QTest::newRow("by code, typed on the name") << u"STOK_KODU"_qs << false << u"ı"_qs;
}

void TestStockLookup::pagesFollowOnInEitherDirection()
{
    QFETCH(QString, order);
    QFETCH(bool, descending);
    QFETCH(QString, typed);
    // Three full pages plus 11 rows; codes run backwards against OTOSN (OTOSN 1 has the highest
    // code), so the code order and the record order disagree.
    const int total = StockLookupModel::kPageSize * 3 + 11;
    QList<std::tuple<int, QString, QString>> cards;
    for (int i = 1; i <= total; ++i)
        cards.append({i, QStringLiteral("K%1").arg(total + 1 - i, 4, 10, QLatin1Char('0')), tiedName(i)});
    QVERIFY(addCards(cards));
    setOrder(order, descending);
    QAbstractItemModelTester tester(m_model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Right after the filter is set, exactly one page is loaded, whatever the total.
    QVERIFY(m_model->setFilter(StockLookupModel::filterText(u"CINSI"_qs, typed)));
    QCOMPARE(m_model->rowCount(), StockLookupModel::kPageSize);

    // The expected order: the column's Turkish sort key, then the record number.
    QList<std::tuple<QByteArray, int, QString>> expected;
    for (const auto &[otosn, code, name] : cards) {
        // A card counts only when its name's sort key begins with the prefix key of the typed
        // text.
        if (!typed.isEmpty() && !trSortKey(name).startsWith(trSortKeyPrefix(typed)))
            continue;
        expected.append({trSortKey(order == u"CINSI" ? name : code), otosn, code});
    }
    // Tuples sort by key and then by OTOSN; reversing them for DESC reverses the record-number tie
    // order too.
    std::sort(expected.begin(), expected.end());
    if (descending)
        std::reverse(expected.begin(), expected.end());
    QList<std::pair<QString, int>> want;
    for (const auto &[key, otosn, code] : expected)
        want.append({code, otosn});
    // More than two pages must survive the filter, so the read crosses at least two page ends.
    QVERIFY(want.size() > 2 * StockLookupModel::kPageSize);
    QCOMPARE(readAll(u"STOK_KODU"_qs), want);
    QVERIFY(!m_model->canFetchMore());
}

void TestStockLookup::droppedPageReadsBackTheSame()
{
    // More pages than are held: the first ones are dropped while scrolling on.
    const int total = StockLookupModel::kPageSize * (StockLookupModel::kHeldPages + 3) + 5;
    QList<std::tuple<int, QString, QString>> cards;
    for (int i = 1; i <= total; ++i)
        cards.append({i, QStringLiteral("K%1").arg(i % 7), tiedName(i)});
    QVERIFY(addCards(cards));
    setOrder(u"STOK_KODU"_qs, true);
    QAbstractItemModelTester tester(m_model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QVERIFY(m_model->reopen());
    const QList<std::pair<QString, int>> first = readAll(u"CINSI"_qs);
    QCOMPARE(first.size(), total);
    QSet<int> seen;
    for (const auto &row : first)
        seen.insert(row.second);
    // Each OTOSN appears once, so no row is repeated or skipped across page ends.
    QCOMPARE(seen.size(), total);
    // Read again from the top (page 0 was dropped long ago), then from the end up.
    for (int r = 0; r < total; ++r)
        QCOMPARE(std::pair(m_model->value(r, u"CINSI"_qs).toString(), m_model->value(r, u"OTOSN"_qs).toInt()),
                 first.at(r));
    // Walking up from the end reloads pages in the other direction.
    for (int r = total - 1; r >= 0; --r)
        QCOMPARE(m_model->value(r, u"OTOSN"_qs).toInt(), first.at(r).second);
}

void TestStockLookup::rangeRowsTheFilterRefusesAreSkipped()
{
    // Key rows that fall in the typed range but whose card the filter refuses
    // (here keys made stale behind the program's back): the filter decides,
    // and a page is filled from the key rows after them.
    const int total = StockLookupModel::kPageSize * 3;
    QList<std::tuple<int, QString, QString>> cards;
    for (int i = 1; i <= total; ++i)
        cards.append({i, QStringLiteral("K%1").arg(i, 4, 10, QLatin1Char('0')), i % 2 ? u"Işık"_qs : u"Zeytin"_qs});
    QVERIFY(addCards(cards));
    QVERIFY(CardSortKeys::ensure(u"anastokgirisi_7"_qs));
    // Key rows with an even sn get Işık's key while their cards stay Zeytin, so the key range for
    // ış covers both.
    QVERIFY(CardCompany::exec(u"UPDATE stokanahtar_7 SET k_CINSI = ? WHERE sn %2 = 0"_qs, {trSortKey(u"Işık"_qs)}));
    setOrder(u"STOK_KODU"_qs, false);
    QAbstractItemModelTester tester(m_model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QString error;
    QVERIFY2(m_model->setFilter(StockLookupModel::filterText(u"CINSI"_qs, u"ış"_qs), &error), qPrintable(error));
    // The first page is full even though half of the key rows in the range are refused.
    QCOMPARE(m_model->rowCount(), StockLookupModel::kPageSize);
    const QList<std::pair<QString, int>> rows = readAll(u"CINSI"_qs);
    QCOMPARE(rows.size(), total / 2);
    for (int r = 0; r < rows.size(); ++r)
        QCOMPARE(rows.at(r), std::pair(u"Işık"_qs, 2 * r + 1));
}

void TestStockLookup::typedPrefixesInTurkish_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("codes"); // in the Turkish order of the searched column
    QTest::newRow("c is not ç") << u"CINSI"_qs << u"c"_qs << QStringList{u"K03"_qs};
    QTest::newRow("ç either case") << u"CINSI"_qs << u"Ç"_qs << QStringList{u"K01"_qs, u"K02"_qs};
    QTest::newRow("ı finds I, not İ") << u"CINSI"_qs << u"ı"_qs << QStringList{u"K04"_qs, u"K05"_qs};
    QTest::newRow("I finds ı") << u"CINSI"_qs << u"I"_qs << QStringList{u"K04"_qs, u"K05"_qs};
    QTest::newRow("i finds İ, not I") << u"CINSI"_qs << u"i"_qs << QStringList{u"K06"_qs, u"K07"_qs};
    QTest::newRow("o is not ö") << u"CINSI"_qs << u"o"_qs << QStringList{u"K10"_qs};
    QTest::newRow("ö") << u"CINSI"_qs << u"ö"_qs << QStringList{u"K08"_qs, u"K09"_qs};
    QTest::newRow("ş, not s") << u"CINSI"_qs << u"şe"_qs << QStringList{u"K11"_qs};
    QTest::newRow("s, not ş") << u"CINSI"_qs << u"s"_qs << QStringList{u"K13"_qs};
    // Ülker comes before üzüm because, after ü, l sorts before z.
    QTest::newRow("ü") << u"CINSI"_qs << u"Ü"_qs << QStringList{u"K15"_qs, u"K14"_qs};
    QTest::newRow("ğ inside") << u"CINSI"_qs << u"iğ"_qs << QStringList{u"K06"_qs};
    QTest::newRow("apostrophe") << u"CINSI"_qs << u"o'"_qs << QStringList{u"K10"_qs};
    // The lower-case k1 matches the upper-case codes K10 to K15 in the code column.
    QTest::newRow("code, dotted İ") << u"STOK_KODU"_qs << u"k1"_qs
                                    << QStringList{u"K10"_qs, u"K11"_qs, u"K12"_qs, u"K13"_qs, u"K14"_qs, u"K15"_qs};
    // No name begins with ğ, so the list is empty.
    QTest::newRow("nothing") << u"CINSI"_qs << u"ğ"_qs << QStringList{};
}

void TestStockLookup::typedPrefixesInTurkish()
{
    QFETCH(QString, column);
    QFETCH(QString, typed);
    QFETCH(QStringList, codes);
    QVERIFY(addCards({{1, u"K01"_qs, u"çay"_qs},
                      {2, u"K02"_qs, u"Çilek"_qs},
                      {3, u"K03"_qs, u"cam"_qs},
                      {4, u"K04"_qs, u"ılık"_qs},
                      {5, u"K05"_qs, u"Işık"_qs},
                      {6, u"K06"_qs, u"iğne"_qs},
                      {7, u"K07"_qs, u"İncir"_qs},
                      {8, u"K08"_qs, u"ödev"_qs},
                      {9, u"K09"_qs, u"Öküz"_qs},
                      {10, u"K10"_qs, u"O'Neil"_qs},
                      {11, u"K11"_qs, u"şeker"_qs},
                      {12, u"K12"_qs, u"Şalgam"_qs},
                      {13, u"K13"_qs, u"sabun"_qs},
                      {14, u"K14"_qs, u"üzüm"_qs},
                      {15, u"K15"_qs, u"Ülker"_qs}}));
    QAbstractItemModelTester tester(m_model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Each row is checked in both directions, with the expected list reversed for DESC; setOrder
    // closes the model before the filter opens it again.
    for (const bool descending : {false, true}) {
        setOrder(column, descending);
        QVERIFY(m_model->setFilter(StockLookupModel::filterText(column, typed)));
        QStringList listed;
        for (const auto &row : readAll(u"STOK_KODU"_qs))
            listed.append(row.first);
        QStringList want = codes;
        if (descending)
            std::reverse(want.begin(), want.end());
        QCOMPARE(listed, want);
    }
}

VR_TEST(TestStockLookup)
#include "tst_StockLookup.moc"
