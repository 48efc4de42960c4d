/*
 * Tests that StockSearch turns unit, class and group lists and a search text into filter texts
 * that RecordFilter accepts, and that StockBrowserModel reads company table anastokgirisi_7 page
 * by page, in the requested order, under a compiled condition, with formatted values and headers.
 * The database tests seed their cards through the company fixture first. They then call setTable,
 * then setOrder or setCondition, and only then reload, which reads the first page. The column
 * helper fetches every remaining page before reading, so each comparison covers the whole result.
 */
#include "data/RecordFilter.h"
#include "platform/sqlite/Database.h"
#include "stock/core/StockBrowserModel.h"
#include "stock/core/StockSearch.h"
#include "support/TestRegistry.h"
#include "tst_CardStoreFixture.h"

#include <QAbstractItemModelTester>
#include <QTest>

// The browser's search texts and its result set, without the window.
class TestTstok_kartiSearch : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void filterText_data();
    void filterText();
    void orderLine();
    void pagesAreReadAsTheViewAsks();
    void ordersByTheTurkishAlphabet_data();
    void ordersByTheTurkishAlphabet();
    void filterTextsFindTheirCards_data();
    void filterTextsFindTheirCards();
    void displayAndStoredValues();
    void autoListValues();
};

// Each list becomes its own parenthesised group of OR'ed equalities, and the groups are joined by
// "and". For example, units {ADET, KG} with class {A} give "((BIRIMI='ADET') or (BIRIMI='KG')) and
// ((SINIFI='A')) ". A text adds "(CINSI ='text')" after a second space, with '*' appended when
// joker is set.
void TestTstok_kartiSearch::filterText_data()
{
    QTest::addColumn<QStringList>("units");
    QTest::addColumn<QStringList>("classes");
    QTest::addColumn<QStringList>("groups");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("joker");
    QTest::addColumn<QString>("previous");
    QTest::addColumn<QString>("expected");
    // An empty list leaves its group out entirely, with no empty parentheses.
    const QStringList none;
    QTest::newRow("two units") << QStringList{"ADET", "KG"} << none << none << "" << false << ""
                               << "((BIRIMI='ADET') or (BIRIMI='KG')) ";
    QTest::newRow("two units and a class") << QStringList{"ADET", "KG"} << QStringList{"A"} << none << "" << false << ""
                                           << "((BIRIMI='ADET') or (BIRIMI='KG')) and ((SINIFI='A')) ";
    QTest::newRow("classes only") << none << QStringList{"A", "B"} << none << "" << false << ""
                                  << "((SINIFI='A') or (SINIFI='B')) ";
    QTest::newRow("unit and group, text") << QStringList{"ADET"} << none << QStringList{"Gıda"} << "elma" << true << ""
                                          << "((BIRIMI='ADET')) and ((GRUBU='Gıda'))  and (CINSI ='elma*')";
    QTest::newRow("text with joker") << none << none << none << "ELMA" << true << ""
                                     << "(CINSI ='ELMA*')";
    QTest::newRow("text without joker") << none << none << none << "ELMA" << false << ""
                                        << "(CINSI ='ELMA')";
    // Surrounding spaces of a non-blank text stay inside the quotes.
    QTest::newRow("text as typed, not trimmed") << none << none << none << " M " << true << ""
                                                << "(CINSI =' M *')";
    QTest::newRow("apostrophes doubled") << QStringList{"O'NUN"} << none << none << "d'or" << false << ""
                                         << "((BIRIMI='O''NUN'))  and (CINSI ='d''or')";
    // With no lists and no text, the previous filter comes back unchanged rather than an empty
    // one.
    QTest::newRow("nothing keeps the previous") << none << none << none << "" << true << "(CINSI ='X*')"
                                                << "(CINSI ='X*')";
    // A text of blanks only counts as no text here, unlike the " M " row.
    QTest::newRow("blanks keep the previous") << none << none << none << "   " << true << "(CINSI ='X*')"
                                              << "(CINSI ='X*')";
}

// Besides matching the expected string, every built filter must compile against the base table
// name, which has no company suffix.
void TestTstok_kartiSearch::filterText()
{
    QFETCH(QStringList, units);
    QFETCH(QStringList, classes);
    QFETCH(QStringList, groups);
    QFETCH(QString, text);
    QFETCH(bool, joker);
    QFETCH(QString, previous);
    QFETCH(QString, expected);
    // The field is fixed to CINSI, so every expected text names that column.
    StockSearch::Request r{units, classes, groups, text, QStringLiteral("CINSI"), joker};
    const QString filter = StockSearch::filterText(r, previous);
    QCOMPARE(filter, expected);
    // Whatever the search builds, the filter machinery takes.
    QVERIFY2(RecordFilter::compile(filter, QStringLiteral("anastokgirisi")).ok, qPrintable(filter));
}

// The field is used as given, followed by ASC when the flag is false and DESC when it is true, and
// the line ends with a semicolon.
void TestTstok_kartiSearch::orderLine()
{
    QCOMPARE(StockSearch::orderLine(QStringLiteral("CINSI"), false), QStringLiteral("Order By CINSI ASC;"));
    QCOMPARE(StockSearch::orderLine(QStringLiteral("KYTR"), true), QStringLiteral("Order By KYTR DESC;"));
}

namespace {

// Inserts cards numbered 1..count in one transaction, with codes padded to four digits so that
// text order matches number order. For example, 7 gives "K0007". It stops at the first failed
// insert; otherwise the commit decides the result.
bool addCards(int count)
{
    QSqlDatabase db = Database::connection();
    db.transaction();
    for (int i = 1; i <= count; ++i) {
        if (!CardCompany::exec(
                QStringLiteral("INSERT INTO anastokgirisi_7 (OTOSN, STOK_KODU, CINSI, BIRIMI) VALUES (?,?,?,?)"),
                {i, QStringLiteral("K%1").arg(i, 4, 10, QChar(u'0')), QStringLiteral("Ad %1").arg(i),
                 QStringLiteral("ADET")}))
            return false;
    }
    return db.commit();
}

// Each card gets the same fixed KYTR value, which displayAndStoredValues expects to be shown
// reformatted. Unit, class and group left out are stored as empty strings.
bool addCard(int otosn, const QString &code, const QString &name, const QString &unit = {}, const QString &klass = {},
             const QString &group = {})
{
    return CardCompany::exec(
        QStringLiteral("INSERT INTO anastokgirisi_7 (OTOSN, STOK_KODU, CINSI, BIRIMI, SINIFI, GRUBU, "
                       "KYTR) VALUES (?,?,?,?,?,?,'2024-03-05')"),
        {otosn, code, name, unit, klass, group});
}

// fetchAll comes first so that rows beyond the loaded pages are included; values come back in the
// model's row order.
QStringList column(StockBrowserModel &m, const char *field)
{
    m.fetchAll();
    QStringList out;
    for (int r = 0; r < m.rowCount(); ++r)
        out.append(m.value(r, QString::fromLatin1(field)).toString());
    return out;
}

} // namespace

// With P = kPageSize and 2P + 7 cards, reload shows P rows and fetchMore shows 2P. fetchAll
// reaches 2P + 7 through a final partial page, after which canFetchMore is false.
void TestTstok_kartiSearch::pagesAreReadAsTheViewAsks()
{
    CardCompany company;
    QVERIFY(company.ready);
    const int total = StockBrowserModel::kPageSize * 2 + 7;
    QVERIFY(addCards(total));
    StockBrowserModel m;
    m.setTable(QStringLiteral("anastokgirisi_7"));
    QVERIFY(m.reload());
    QCOMPARE(m.rowCount(), StockBrowserModel::kPageSize);
    QVERIFY(m.canFetchMore());
    m.fetchMore();
    QCOMPARE(m.rowCount(), StockBrowserModel::kPageSize * 2);
    m.fetchAll();
    QCOMPARE(m.rowCount(), total);
    QVERIFY(!m.canFetchMore());
    // Each page follows on the last one: no card twice, none left out.
    const QStringList codes = column(m, "STOK_KODU");
    // Equal set and list sizes mean no code repeats. With the first and last codes checked as
    // well, no page overlaps or skips.
    QCOMPARE(QSet<QString>(codes.begin(), codes.end()).size(), total);
    QCOMPARE(codes.first(), QStringLiteral("K0001"));
    QCOMPARE(codes.last(), QStringLiteral("K%1").arg(total, 4, 10, QChar(u'0')));

    // The model keeps Qt's rules while it reads on.
    QVERIFY(m.reload());
    // The tester is attached after a fresh reload and before fetchAll, so it checks the row
    // insertions that fetching makes.
    QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
    m.fetchAll();
    QCOMPARE(m.rowCount(), total);
    QVERIFY(company.errors.isEmpty());
}

void TestTstok_kartiSearch::ordersByTheTurkishAlphabet_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("descending");
    QTest::addColumn<QStringList>("codes");
    QTest::newRow("code ascending") << "STOK_KODU" << false << QStringList{"C1", "Ç1", "D1", "I1", "İ1", "S1", "Ş1"};
    QTest::newRow("code descending") << "STOK_KODU" << true << QStringList{"Ş1", "S1", "İ1", "I1", "D1", "Ç1", "C1"};
    // Equal names keep the record number order.
    QTest::newRow("name ascending") << "CINSI" << false << QStringList{"Ş1", "S1", "İ1", "I1", "D1", "C1", "Ç1"};
}

// The OTOSN order of the inserts matches no expected list, so the result can only come from
// setOrder, which must precede reload.
void TestTstok_kartiSearch::ordersByTheTurkishAlphabet()
{
    QFETCH(QString, field);
    QFETCH(bool, descending);
    QFETCH(QStringList, codes);
    CardCompany company;
    QVERIFY(company.ready);
    QVERIFY(addCard(1, QStringLiteral("Ş1"), QStringLiteral("ana")));
    QVERIFY(addCard(2, QStringLiteral("S1"), QStringLiteral("Araba")));
    QVERIFY(addCard(3, QStringLiteral("İ1"), QStringLiteral("ılık")));
    QVERIFY(addCard(4, QStringLiteral("I1"), QStringLiteral("ılık")));
    QVERIFY(addCard(5, QStringLiteral("D1"), QStringLiteral("iğne")));
    QVERIFY(addCard(6, QStringLiteral("Ç1"), QStringLiteral("Zil")));
    QVERIFY(addCard(7, QStringLiteral("C1"), QStringLiteral("su")));
    StockBrowserModel m;
    m.setTable(QStringLiteral("anastokgirisi_7"));
    m.setOrder(field, descending);
    QVERIFY(m.reload());
    QCOMPARE(column(m, "STOK_KODU"), codes);
}

// Only a trailing '*' acts as a prefix match: 'm*' matches Masa, mum and m, while 'M' matches m
// alone. A '*', '_' or brackets elsewhere are matched literally, so 'a*b' finds A*B but not AxB.
// Case is ignored, including ı/I and i/İ.
void TestTstok_kartiSearch::filterTextsFindTheirCards_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("codes");
    QTest::newRow("prefix, either case") << "(CINSI ='m*')" << QStringList{"A1", "A2", "A4"};
    QTest::newRow("exact, either case") << "(CINSI ='M')" << QStringList{"A4"};
    QTest::newRow("ı finds I") << "(CINSI ='ıslak*')" << QStringList{"A5"};
    QTest::newRow("i finds İ") << "(CINSI ='iğne')" << QStringList{"A6"};
    QTest::newRow("star inside is a character") << "(CINSI ='a*b')" << QStringList{"A7"};
    QTest::newRow("underscore is a character") << "(CINSI ='a_*')" << QStringList{"A9"};
    QTest::newRow("brackets are characters") << "(CINSI ='[x]*')" << QStringList{"A10"};
    QTest::newRow("apostrophe in the value") << "(CINSI ='o''nun')" << QStringList{"A11"};
    // ADET or KG, together with G1, leaves A1 and A2; A3 is LT.
    QTest::newRow("units or, and group") << "((BIRIMI='ADET') or (BIRIMI='KG')) and ((GRUBU='G1')) "
                                         << QStringList{"A1", "A2"};
    QTest::newRow("class without units") << "((SINIFI='S2')) " << QStringList{"A4", "A5"};
}

// The filter is compiled against the base name, and its where text and bound values are given to
// the model before reload.
void TestTstok_kartiSearch::filterTextsFindTheirCards()
{
    QFETCH(QString, filter);
    QFETCH(QStringList, codes);
    CardCompany company;
    QVERIFY(company.ready);
    QVERIFY(addCard(1, QStringLiteral("A1"), QStringLiteral("Masa"), QStringLiteral("ADET"), QStringLiteral("S1"),
                    QStringLiteral("G1")));
    QVERIFY(addCard(2, QStringLiteral("A2"), QStringLiteral("mum"), QStringLiteral("KG"), QStringLiteral("S1"),
                    QStringLiteral("G1")));
    QVERIFY(addCard(3, QStringLiteral("A3"), QStringLiteral("Kalem"), QStringLiteral("LT"), QStringLiteral("S1"),
                    QStringLiteral("G1")));
    QVERIFY(addCard(4, QStringLiteral("A4"), QStringLiteral("m"), QStringLiteral("ADET"), QStringLiteral("S2"),
                    QStringLiteral("G2")));
    QVERIFY(addCard(5, QStringLiteral("A5"), QStringLiteral("ISLAK MENDİL"), QStringLiteral("KG"), QStringLiteral("S2"),
                    QStringLiteral("G2")));
    QVERIFY(addCard(6, QStringLiteral("A6"), QStringLiteral("İĞNE"), QStringLiteral("ADET")));
    QVERIFY(addCard(7, QStringLiteral("A7"), QStringLiteral("A*B"), QStringLiteral("ADET")));
    QVERIFY(addCard(8, QStringLiteral("A8"), QStringLiteral("AxB"), QStringLiteral("ADET")));
    QVERIFY(addCard(9, QStringLiteral("A9"), QStringLiteral("A_B"), QStringLiteral("ADET")));
    QVERIFY(addCard(10, QStringLiteral("A10"), QStringLiteral("[X]y"), QStringLiteral("ADET")));
    QVERIFY(addCard(11, QStringLiteral("A11"), QStringLiteral("O'NUN"), QStringLiteral("ADET")));
    // A compile failure fails the row and shows the compiler's error text.
    const RecordFilter::CompiledFilter c = RecordFilter::compile(filter, QStringLiteral("anastokgirisi"));
    QVERIFY2(c.ok, qPrintable(c.error));
    StockBrowserModel m;
    m.setTable(QStringLiteral("anastokgirisi_7"));
    m.setCondition(c.where, c.values);
    QVERIFY(m.reload());
    QCOMPARE(column(m, "STOK_KODU"), codes);
}

// data() gives the display form of a stored value, while value() returns the stored value itself.
void TestTstok_kartiSearch::displayAndStoredValues()
{
    CardCompany company;
    QVERIFY(company.ready);
    QVERIFY(addCard(9, QStringLiteral("T1"), QStringLiteral("Tel"), QStringLiteral("M")));
    StockBrowserModel m;
    m.setTable(QStringLiteral("anastokgirisi_7"));
    QVERIFY(m.reload());
    // The KYTR column index comes from the model's field list; the cast narrows indexOf's
    // qsizetype result.
    const int date = int(StockBrowserModel::fieldNames().indexOf(QStringLiteral("KYTR")));
    QCOMPARE(m.data(m.index(0, date)).toString(), QStringLiteral("05.03.2024"));
    QCOMPARE(m.headerData(date, Qt::Horizontal).toString(), QStringLiteral("Kayıt Tarihi"));
    // Header 4 is checked by fixed position, so it depends on the field list's order.
    QCOMPARE(m.headerData(4, Qt::Horizontal).toString(), QStringLiteral("Sınıfı"));
    QCOMPARE(m.value(0, QStringLiteral("OTOSN")).toInt(), 9);
    // A table that is not there: the error report, and an empty list rather than stale rows.
    m.setTable(QStringLiteral("anastokgirisi_99"));
    QVERIFY(!m.reload());
    QCOMPARE(m.rowCount(), 0);
    QCOMPARE(company.errors, QStringList{QStringLiteral("KAYIT_SORGULA")});
}

// Three cards with two equal names give two values, so duplicates are dropped. The list is sorted
// before comparing, so its read order is not checked.
void TestTstok_kartiSearch::autoListValues()
{
    CardCompany company;
    QVERIFY(company.ready);
    QVERIFY(addCard(1, QStringLiteral("A1"), QStringLiteral("Elma")));
    QVERIFY(addCard(2, QStringLiteral("A2"), QStringLiteral("Armut")));
    QVERIFY(addCard(3, QStringLiteral("A3"), QStringLiteral("Elma")));
    const StockSearch::SearchColumn &name = StockSearch::searchColumns().at(StockSearch::kDefaultSearchColumn);
    QCOMPARE(name.column, QStringLiteral("CINSI"));
    QStringList names = StockBrowserModel::columnValues(name.listSql, QStringLiteral("anastokgirisi_7"));
    names.sort();
    QCOMPARE(names, (QStringList{QStringLiteral("Armut"), QStringLiteral("Elma")}));
    // An unreadable table gives no values and no report: the list is only a help.
    QCOMPARE(StockBrowserModel::columnValues(name.listSql, QStringLiteral("anastokgirisi_99")), QStringList());
    QVERIFY(company.errors.isEmpty());
}

VR_TEST(TestTstok_kartiSearch)
#include "tst_Tstok_kartiSearch.moc"
