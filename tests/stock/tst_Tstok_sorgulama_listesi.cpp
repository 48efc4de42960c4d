/*
 * Drives the stock lookup dialog end to end against a fresh company database. Each test seeds nine
 * stock cards into the company-suffixed stock table and builds the dialog on the stock-list query.
 * `run` then shows the dialog modally, and its modal handler feeds it scripted keys and clicks.
 * The checks cover listing order, prefix filtering with Turkish case folding, literal wildcard
 * characters, the shared sort direction, confirming and cancelling, the price copied into the
 * handed-back card, nested card dialogs, and one dialog per query. `init` and `cleanup` rebuild
 * everything for every test function and data row.
 */
#include "data/TDATA_TABLOLAR.h"
#include "data/Workspace.h"
#include "platform/sqlite/Database.h"
#include "stock/card/Thareketten_stok_tanimlama.h"
#include "stock/core/StockLookup.h"
#include "stock/lookup/Tstok_sorgulama_listesi.h"
#include "support/MessageScript.h"
#include "support/ModalScope.h"
#include "support/TestCompany.h"
#include "support/TestRegistry.h"
#include "tst_CardScreenFixture.h"

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QTest>

using CardScreen::child;
using CardScreen::NoDataReports;
using CardScreen::typeText;
using TestWidgets::grabTo;

namespace {

// One stock row to seed; `prices` holds the four price columns in order, and `otosn` is the first
// bound value.
struct Card
{
    int otosn;
    QString code;
    QString name;
    QString unit;
    double prices[4];
    QString barcode;
};

// Names and codes that tell Turkish folding from ASCII folding, and texts
// that a careless filter would read as wildcards or quotes.
const QList<Card> kCards{
    {1, u"ELM-01"_qs, u"ELMA"_qs, u"KG"_qs, {10, 11, 12, 13}, u"8690001"_qs},
    {2, u"ELM-02"_qs, u"Elma"_qs, u"KG"_qs, {20, 21, 22, 23}, u"8690002"_qs},
    {3, u"IŞK-01"_qs, u"ışık"_qs, u"ADET"_qs, {30, 31, 32, 33}, u"8690003"_qs},
    {4, u"İNC-01"_qs, u"İncir"_qs, u"KG"_qs, {40, 41, 42, 43}, u"8690004"_qs},
    {5, u"İĞN-01"_qs, u"iğne"_qs, u"ADET"_qs, {50, 51, 52, 53}, u"8690005"_qs},
    {6, u"ARM-01"_qs, u"Armut"_qs, u"KG"_qs, {60, 61, 62, 63}, u"8690006"_qs},
    {7, u"YZD-01"_qs, u"%5 indirimli"_qs, u"ADET"_qs, {70, 71, 72, 73}, u"8690007"_qs},
    {8, u"TRN-01"_qs, u"O'Neil kalem"_qs, u"ADET"_qs, {80, 81, 82, 83}, u"8690008"_qs},
    {9, u"YLD-01"_qs, u"A*B vida"_qs, u"ADET"_qs, {90, 91, 92, 93}, u"8690009"_qs},
};

// Inserts one card, with fixed values for the columns `Card` does not carry, among them tax 18 and
// discount 2.5, which `confirmingHandsBackTheCard` reads back. The nine `?` placeholders are bound
// by position: otosn, code, name, unit, the four prices, then barcode. The VALUES list must
// therefore follow the table's column order exactly.
bool addCard(const Card &c)
{
    QSqlQuery q(Database::connection());
    q.prepare(QStringLiteral("INSERT INTO anastokgirisi_7 VALUES (?,?,?,?,'HIRDAVAT','VİDA','a1','a2','a3',"
                             "?,?,?,?,7,18,2.5,'','o1','o2',0,0,'R4','G9',?,'2018-01-02')"));
    for (const QVariant &v :
         QVariantList{c.otosn, c.code, c.name, c.unit, c.prices[0], c.prices[1], c.prices[2], c.prices[3], c.barcode})
        q.addBindValue(v);
    if (!q.exec())
        qWarning() << q.lastError().text();
    // Success is judged from the last error, so a failed prepare also returns false; the error
    // text is logged before that.
    return q.lastError().type() == QSqlError::NoError;
}

} // namespace

// Each test shows the same dialog instance through `run` and inspects it with the `child` lookups
// by object name. Data-driven tests get a fresh dialog and database per row.
class TestTstok_sorgulama_listesi : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void showingListsAllByCode();
    void typingNarrows_data();
    void typingNarrows();
    void newColumnAppliesAtTheNextChange();
    void sortButtons();
    void keysInTheSearchField();
    void confirmingHandsBackTheCard_data();
    void confirmingHandsBackTheCard();
    void cancelling_data();
    void cancelling();
    void emptyListRefusesConfirming();
    void secondShowingKeepsChoicesNotText();
    void newCardIsListed_data();
    void newCardIsListed();
    void cardDetail_data();
    void cardDetail();
    void oneListPerQuery();

private:
    // Shows the list through the modal handler and runs the steps on it;
    // nested dialogs go to `nested`.
    int run(const std::function<void(Tstok_sorgulama_listesi *)> &steps,
            const std::function<int(QDialog *)> &nested = {});
    QStringList listedCodes() const;
    QString currentCode() const;

    // The dialog is built on a query owned by `m_tablolar`, so `cleanup` deletes `m_list` before
    // `m_tablolar`.
    TestCompany *m_company = nullptr;
    TDATA_TABLOLAR *m_tablolar = nullptr;
    Tstok_sorgulama_listesi *m_list = nullptr;
    NoDataReports *m_reports = nullptr;
};

// The company comes first because `addCard` needs its database connection. The query set is
// created only after the cards exist, and the dialog only after the suffix has been applied to its
// query.
void TestTstok_sorgulama_listesi::init()
{
    m_company = new TestCompany;
    QVERIFY(m_company->ready);
    for (const Card &c : kCards)
        QVERIFY(addCard(c));
    m_reports = new NoDataReports;
    m_tablolar = new TDATA_TABLOLAR;
    // Suffix "7" points the queries at the `_7` tables that `addCard` fills; `sortButtons` sees
    // this as `AnaStokgirisi_7` in the query text.
    Workspace::applyCompanySuffix(*m_tablolar, QStringLiteral("7"));
    m_list = new Tstok_sorgulama_listesi(m_tablolar->SQLSTOKLIST);
}

// Tears down in reverse order of `init`. Any report shown during the test fails it, with the
// report texts joined by " | " as the message.
void TestTstok_sorgulama_listesi::cleanup()
{
    delete m_list;
    m_list = nullptr;
    delete m_tablolar;
    m_tablolar = nullptr;
    // `m_reports` is null when a QVERIFY in `init` returned before creating it.
    if (m_reports)
        QVERIFY2(m_reports->shown.isEmpty(), qPrintable(m_reports->shown.join(u" | ")));
    delete m_reports;
    m_reports = nullptr;
    delete m_company;
    m_company = nullptr;
}

// Installs a modal handler, then calls `execute` and returns its result. The handler receives
// every dialog shown modally while the scope lives. The list itself is shown, given the steps, and
// rejected if still open. Any other dialog goes to `nested`, or is rejected when none is given.
int TestTstok_sorgulama_listesi::run(const std::function<void(Tstok_sorgulama_listesi *)> &steps,
                                     const std::function<int(QDialog *)> &nested)
{
    // Whatever the steps do to the list, its model keeps the contract the grid relies on.
    QAbstractItemModelTester tester(m_list->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    // The model tester watches the model for the whole showing, so any contract break during the
    // steps fails the test.
    ModalScope scope([&](QDialog *d) {
        if (d != m_list)
            return nested ? nested(d) : int(QDialog::Rejected);
        d->show();
        // The activation result is ignored: the steps run even if the window never becomes active.
        [[maybe_unused]] const bool active = QTest::qWaitForWindowActive(d);
        steps(m_list);
        // Steps that confirm or cancel have already hidden the dialog; otherwise rejecting here
        // ends the modal loop so `execute` returns.
        if (d->isVisible())
            d->reject();
        return d->result();
    });
    // Clears the result left by an earlier showing, so the value returned belongs to this one.
    m_list->setResult(-1);
    return m_list->execute();
}

// Fetches every pending batch first, so the codes cover the whole filtered result rather than only
// the rows loaded so far.
QStringList TestTstok_sorgulama_listesi::listedCodes() const
{
    StockLookupModel *model = m_list->model();
    while (model->canFetchMore())
        model->fetchMore();
    QStringList codes;
    for (int r = 0; r < model->rowCount(); ++r)
        codes << model->codeAt(r);
    return codes;
}

// Reads the grid's current row through the model, so it follows keyboard moves made from the
// search field.
QString TestTstok_sorgulama_listesi::currentCode() const
{
    const QModelIndex i = child<QTableView>(m_list, "DBGrid1")->currentIndex();
    return m_list->model()->codeAt(i.row());
}

// The expected order is code ascending with Turkish collation. IŞK-01 (dotless I) comes before
// İĞN-01 and İNC-01, and İĞN comes before İNC because Ğ precedes N.
void TestTstok_sorgulama_listesi::showingListsAllByCode()
{
    run([&](Tstok_sorgulama_listesi *d) {
        QCOMPARE(d->windowTitle(), QStringLiteral(".:: Stok Sorgulama Formu ::."));
        QCOMPARE(listedCodes(),
                 QStringList({u"ARM-01"_qs, u"ELM-01"_qs, u"ELM-02"_qs, u"IŞK-01"_qs, u"İĞN-01"_qs, u"İNC-01"_qs,
                              u"TRN-01"_qs, u"YLD-01"_qs, u"YZD-01"_qs}));
        QCOMPARE(currentCode(), QStringLiteral("ARM-01"));
        QCOMPARE(child<QComboBox>(d, "AramaAlani")->currentText(), QStringLiteral("CİNSİ"));
        QCOMPARE(child<QComboBox>(d, "KullanilacakFiyat")->currentText(), QStringLiteral("1.Fiyatı Kullan"));
        QCOMPARE(QApplication::focusWidget(), child<QLineEdit>(d, "ArananVeri"));
        // Only the code and the name are shown, code first.
        auto *grid = child<QTableView>(d, "DBGrid1");
        QStringList shown;
        // Walks visual positions and maps each to its logical column, so `shown` reflects what the
        // user sees, in on-screen order.
        for (int v = 0; v < grid->horizontalHeader()->count(); ++v) {
            const int logical = grid->horizontalHeader()->logicalIndex(v);
            if (!grid->isColumnHidden(logical))
                shown << d->model()->headerData(logical, Qt::Horizontal).toString();
        }
        QCOMPARE(shown, QStringList({u"Stok Kodu"_qs, u"Cinsi"_qs}));
        grabTo(d, u"Tstok_sorgulama_listesi"_qs);
        // The sort button above the code column follows its width.
        grid->horizontalHeader()->resizeSection(d->model()->record().indexOf(u"STOK_KODU"_qs), 201);
        QCOMPARE(child<QPushButton>(d, "BtnStokNo")->maximumWidth(), 201);
    });
}

// Filtering matches the start of the chosen column. "ma" finds nothing, although "Elma" contains
// it. %, ' and * match themselves, and "ELM_" finds nothing, where a single-character wildcard
// would have matched ELM-01. Case folds in Turkish pairs: ı with I, and i with İ.
void TestTstok_sorgulama_listesi::typingNarrows_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("codes");
    QTest::newRow("el by name, either case") << u"CİNSİ"_qs << u"el"_qs << QStringList{u"ELM-01"_qs, u"ELM-02"_qs};
    QTest::newRow("EL upper") << u"CİNSİ"_qs << u"EL"_qs << QStringList{u"ELM-01"_qs, u"ELM-02"_qs};
    // "ı" on the code finds only IŞK-01 and not İĞN-01 or İNC-01, which ASCII folding would also
    // match.
    QTest::newRow("dotless ı finds I") << u"STOK KODU"_qs << u"ı"_qs << QStringList{u"IŞK-01"_qs};
    QTest::newRow("dotted i finds İ") << u"STOK KODU"_qs << u"i"_qs << QStringList{u"İĞN-01"_qs, u"İNC-01"_qs};
    QTest::newRow("I finds ı") << u"CİNSİ"_qs << u"I"_qs << QStringList{u"IŞK-01"_qs};
    QTest::newRow("İ finds i") << u"CİNSİ"_qs << u"İ"_qs << QStringList{u"İĞN-01"_qs, u"İNC-01"_qs};
    QTest::newRow("begins with, not contains") << u"CİNSİ"_qs << u"ma"_qs << QStringList{};
    QTest::newRow("percent is a letter") << u"CİNSİ"_qs << u"%"_qs << QStringList{u"YZD-01"_qs};
    QTest::newRow("apostrophe") << u"CİNSİ"_qs << u"o'n"_qs << QStringList{u"TRN-01"_qs};
    QTest::newRow("asterisk inside") << u"CİNSİ"_qs << u"a*"_qs << QStringList{u"YLD-01"_qs};
    QTest::newRow("underscore is a letter") << u"STOK KODU"_qs << u"ELM_"_qs << QStringList{};
    QTest::newRow("unit") << u"BİRİMİ"_qs << u"ad"_qs
                          << QStringList{u"IŞK-01"_qs, u"İĞN-01"_qs, u"TRN-01"_qs, u"YLD-01"_qs, u"YZD-01"_qs};
    QTest::newRow("barcode") << u"BARKOD NO"_qs << u"8690008"_qs << QStringList{u"TRN-01"_qs};
    QTest::newRow("nothing") << u"CİNSİ"_qs << u"zz"_qs << QStringList{};
}

// Picks the column by its visible text, types, and expects the first listed row to become current.
// Clearing the text must bring back all nine cards.
void TestTstok_sorgulama_listesi::typingNarrows()
{
    QFETCH(QString, column);
    QFETCH(QString, typed);
    QFETCH(QStringList, codes);
    run([&](Tstok_sorgulama_listesi *d) {
        auto *columns = child<QComboBox>(d, "AramaAlani");
        columns->setCurrentIndex(columns->findText(column));
        auto *text = child<QLineEdit>(d, "ArananVeri");
        text->setFocus();
        typeText(text, typed);
        QCOMPARE(listedCodes(), codes);
        if (!codes.isEmpty())
            QCOMPARE(currentCode(), codes.first());
        // Emptying the text lists every card again.
        text->clear();
        QCOMPARE(listedCodes().size(), kCards.size());
    });
}

// Changing the column alone does not refilter; the list still shows IŞK-01. The next text change
// applies the new column: "ış" on the code still finds IŞK-01.
void TestTstok_sorgulama_listesi::newColumnAppliesAtTheNextChange()
{
    run([&](Tstok_sorgulama_listesi *d) {
        auto *text = child<QLineEdit>(d, "ArananVeri");
        typeText(text, u"ı"_qs);
        QCOMPARE(listedCodes(), QStringList{u"IŞK-01"_qs});
        auto *columns = child<QComboBox>(d, "AramaAlani");
        columns->setFocus();
        // One step up from CİNSİ reaches STOK KODU, so that entry sits directly above it in the
        // combo.
        QTest::keyClick(columns, Qt::Key_Up); // "STOK KODU"
        QCOMPARE(columns->currentText(), QStringLiteral("STOK KODU"));
        QCOMPARE(listedCodes(), QStringList{u"IŞK-01"_qs});
        typeText(text, u"ş"_qs);
        QCOMPARE(listedCodes(), QStringList{u"IŞK-01"_qs});
        text->setText(u"e"_qs);
        QCOMPARE(listedCodes(), QStringList({u"ELM-01"_qs, u"ELM-02"_qs}));
    });
}

// No button shows an icon at first. The first click on the code button sorts descending ('Z'):
// YZD-01 first, ARM-01 last. Both buttons share one direction, so the following click on the name
// button sorts ascending, and a further click on it sorts descending. Only the button last clicked
// shows an icon.
void TestTstok_sorgulama_listesi::sortButtons()
{
    run([&](Tstok_sorgulama_listesi *d) {
        auto *byCode = child<QPushButton>(d, "BtnStokNo");
        auto *byName = child<QPushButton>(d, "BtnStokAdi");
        QVERIFY(byCode->icon().isNull() && byName->icon().isNull());
        QTest::mouseClick(byCode, Qt::LeftButton);
        QCOMPARE(d->model()->SIRALAMANO, QLatin1Char('Z'));
        QCOMPARE(listedCodes().first(), QStringLiteral("YZD-01")); // the Turkish alphabet: İ before T
        QCOMPARE(listedCodes().last(), QStringLiteral("ARM-01"));
        QVERIFY(!byCode->icon().isNull() && byName->icon().isNull());
        // Both buttons share the direction: the name sort now goes up.
        QTest::mouseClick(byName, Qt::LeftButton);
        QCOMPARE(d->model()->SIRALAMANO, QLatin1Char('A'));
        QCOMPARE(d->model()->orderLine(), QStringLiteral("Order By CINSI ASC;"));
        QCOMPARE(listedCodes().first(), QStringLiteral("YZD-01")); // "%5 indirimli"
        QVERIFY(byCode->icon().isNull() && !byName->icon().isNull());
        QTest::mouseClick(byName, Qt::LeftButton);
        QCOMPARE(d->model()->orderLine(), QStringLiteral("Order By CINSI DESC;"));
        QCOMPARE(listedCodes().last(), QStringLiteral("YZD-01"));
        // The sort keeps the narrowing.
        typeText(child<QLineEdit>(d, "ArananVeri"), u"el"_qs);
        // "Elma" sorts before "ELMA" (same letters, lower case first), so descending puts "ELMA" first.
        QCOMPARE(listedCodes(), QStringList({u"ELM-01"_qs, u"ELM-02"_qs}));
        grabTo(d, u"Tstok_sorgulama_listesi_el_ada_gore_azalan"_qs);
    });
    // The order line stays for the next showing.
    QCOMPARE(m_tablolar->SQLSTOKLIST->sql(), QStringLiteral("SELECT * FROM AnaStokgirisi_7\nOrder By CINSI DESC;"));
    run([&](Tstok_sorgulama_listesi *) { QCOMPARE(listedCodes().last(), QStringLiteral("YZD-01")); });

    // A list made anew on the same query takes the direction from the kept
    // order line: its first click sorts up.
    delete m_list;
    m_list = new Tstok_sorgulama_listesi(m_tablolar->SQLSTOKLIST);
    // A new dialog reads the direction back from the kept "DESC" line as 'Z', so its first click
    // flips the sort to ascending.
    QCOMPARE(m_list->model()->SIRALAMANO, QLatin1Char('Z'));
    run([&](Tstok_sorgulama_listesi *d) {
        QTest::mouseClick(child<QPushButton>(d, "BtnStokNo"), Qt::LeftButton);
        QCOMPARE(d->model()->orderLine(), QStringLiteral("Order By STOK_KODU ASC;"));
        QCOMPARE(listedCodes().first(), QStringLiteral("ARM-01"));
    });
}

// Up and Down in the search field move the grid's current row while focus stays in the text.
// Moving up from the first row stays there: ELM-01, then ARM-01, then ARM-01 again. Escape clears
// the text and restores all rows without closing the dialog.
void TestTstok_sorgulama_listesi::keysInTheSearchField()
{
    run([&](Tstok_sorgulama_listesi *d) {
        auto *text = child<QLineEdit>(d, "ArananVeri");
        QTest::keyClick(text, Qt::Key_Down);
        QTest::keyClick(text, Qt::Key_Down);
        QCOMPARE(currentCode(), QStringLiteral("ELM-02"));
        QTest::keyClick(text, Qt::Key_Up);
        QCOMPARE(currentCode(), QStringLiteral("ELM-01"));
        QTest::keyClick(text, Qt::Key_Up);
        QTest::keyClick(text, Qt::Key_Up);
        QCOMPARE(currentCode(), QStringLiteral("ARM-01"));
        typeText(text, u"el"_qs);
        QCOMPARE(d->model()->rowCount(), 2);
        QTest::keyClick(text, Qt::Key_Escape);
        QVERIFY(d->isVisible());
        QCOMPARE(text->text(), QString());
        QCOMPARE(d->model()->rowCount(), kCards.size());
        // F3 goes to the grid and back.
        QTest::keyClick(text, Qt::Key_F3);
        QCOMPARE(QApplication::focusWidget(), child<QTableView>(d, "DBGrid1"));
        QTest::keyClick(child<QTableView>(d, "DBGrid1"), Qt::Key_F3);
        QCOMPARE(QApplication::focusWidget(), text);
    });
}

// Columns 0 to 3 of the price combo pick Elma's prices 20 to 23, and column 4 ("Fiyat Belirleme")
// yields 0. The other rows vary how the choice is confirmed.
void TestTstok_sorgulama_listesi::confirmingHandsBackTheCard_data()
{
    QTest::addColumn<int>("price");
    QTest::addColumn<QString>("how");
    QTest::addColumn<double>("expected");
    for (int p = 0; p < 4; ++p)
        QTest::addRow("price %d by Enter in the search field", p + 1) << p << u"enter"_qs << 20.0 + p;
    QTest::newRow("Fiyat Belirleme gives 0") << 4 << u"F1"_qs << 0.0;
    QTest::newRow("button") << 1 << u"button"_qs << 21.0;
    QTest::newRow("Enter in the grid") << 2 << u"grid enter"_qs << 22.0;
    QTest::newRow("double click") << 3 << u"double click"_qs << 23.0;
}

// Whichever price is chosen lands in FIYAT1 of the handed-back card; the other fields come from
// the seeded row. After confirming, the model is closed and both the filter and the search text
// are empty.
void TestTstok_sorgulama_listesi::confirmingHandsBackTheCard()
{
    QFETCH(int, price);
    QFETCH(QString, how);
    QFETCH(double, expected);
    const int result = run([&](Tstok_sorgulama_listesi *d) {
        child<QComboBox>(d, "KullanilacakFiyat")->setCurrentIndex(price);
        auto *text = child<QLineEdit>(d, "ArananVeri");
        typeText(text, u"el"_qs);
        // "el" lists ELMA then Elma, so one step down makes Elma (OTOSN 2) current.
        QTest::keyClick(text, Qt::Key_Down); // Elma, the second card
        auto *grid = child<QTableView>(d, "DBGrid1");
        if (how == u"enter") {
            QTest::keyClick(text, Qt::Key_Return);
        } else if (how == u"F1") {
            QTest::keyClick(text, Qt::Key_F1);
        } else if (how == u"button") {
            QTest::mouseClick(child<QPushButton>(d, "BtnTamam"), Qt::LeftButton);
        } else if (how == u"grid enter") {
            grid->setFocus();
            QTest::keyClick(grid, Qt::Key_Return);
        } else {
            const QRect r = grid->visualRect(grid->currentIndex());
            // The single click makes the row current before the double click confirms it.
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, r.center());
            QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, r.center());
        }
        QVERIFY(!d->isVisible());
    });
    QCOMPARE(result, int(QDialog::Accepted));
    QVERIFY(m_list->confirmed);
    const TStokValue &v = m_list->stokvalues;
    QCOMPARE(v.STOK_KODU, QStringLiteral("ELM-02"));
    QCOMPARE(v.CINSI, QStringLiteral("Elma"));
    QCOMPARE(v.FIYAT1, Currency::fromDouble(expected));
    QCOMPARE(v.BIRIMI, QStringLiteral("KG"));
    QCOMPARE(v.KDV, Currency::fromInt(18));
    QCOMPARE(v.ISKONTO, Currency::fromDouble(2.5));
    QCOMPARE(v.OTOSN, 2);
    QCOMPARE(v.BARKODNO, QStringLiteral("8690002"));
    // Closing leaves the list closed and unfiltered.
    QVERIFY(!m_list->model()->isOpen());
    QCOMPARE(m_list->model()->filter(), QString());
    QCOMPARE(child<QLineEdit>(m_list, "ArananVeri")->text(), QString());
}

void TestTstok_sorgulama_listesi::cancelling_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("F12") << u"F12"_qs;
    QTest::newRow("button") << u"button"_qs;
    QTest::newRow("Esc in the grid") << u"grid"_qs;
}

// `confirmed` is preset to true: each way of cancelling must reset it and return Rejected.
void TestTstok_sorgulama_listesi::cancelling()
{
    QFETCH(QString, how);
    // An earlier confirmation does not carry over.
    m_list->confirmed = true;
    const int result = run([&](Tstok_sorgulama_listesi *d) {
        auto *text = child<QLineEdit>(d, "ArananVeri");
        if (how == u"F12") {
            QTest::keyClick(text, Qt::Key_F12);
        } else if (how == u"button") {
            QTest::mouseClick(child<QPushButton>(d, "BtnVazgec"), Qt::LeftButton);
        } else {
            auto *grid = child<QTableView>(d, "DBGrid1");
            grid->setFocus();
            QTest::keyClick(grid, Qt::Key_Escape);
        }
        QVERIFY(!d->isVisible());
    });
    QCOMPARE(result, int(QDialog::Rejected));
    QVERIFY(!m_list->confirmed);
}

// Return on an empty list shows the single scripted message and leaves the dialog open and
// unconfirmed.
void TestTstok_sorgulama_listesi::emptyListRefusesConfirming()
{
    MessageScript script;
    script.expect(u"\r\nSEÇİLMİŞ STOK KAYDI YOK."_qs);
    run([&](Tstok_sorgulama_listesi *d) {
        auto *text = child<QLineEdit>(d, "ArananVeri");
        typeText(text, u"zz"_qs);
        QTest::keyClick(text, Qt::Key_Return);
        QVERIFY(d->isVisible());
        QVERIFY(!d->confirmed);
    });
    VERIFY_MESSAGES(script);
    QVERIFY(!m_list->confirmed);
}

// The first showing picks the code column and price 4 and narrows to one row. The second showing
// keeps both choices but starts with empty text and all nine cards listed.
void TestTstok_sorgulama_listesi::secondShowingKeepsChoicesNotText()
{
    run([&](Tstok_sorgulama_listesi *d) {
        auto *columns = child<QComboBox>(d, "AramaAlani");
        columns->setCurrentIndex(columns->findText(u"STOK KODU"_qs));
        child<QComboBox>(d, "KullanilacakFiyat")->setCurrentIndex(4);
        typeText(child<QLineEdit>(d, "ArananVeri"), u"ARM"_qs);
        QCOMPARE(d->model()->rowCount(), 1);
    });
    run([&](Tstok_sorgulama_listesi *d) {
        QCOMPARE(child<QComboBox>(d, "AramaAlani")->currentText(), QStringLiteral("STOK KODU"));
        QCOMPARE(child<QComboBox>(d, "KullanilacakFiyat")->currentText(), QStringLiteral("Fiyat Belirleme"));
        QCOMPARE(child<QLineEdit>(d, "ArananVeri")->text(), QString());
        QCOMPARE(d->model()->rowCount(), kCards.size());
        typeText(child<QLineEdit>(d, "ArananVeri"), u"ı"_qs); // the kept column applies
        QCOMPARE(listedCodes(), QStringList{u"IŞK-01"_qs});
    });
}

void TestTstok_sorgulama_listesi::newCardIsListed_data()
{
    QTest::addColumn<bool>("stored");
    QTest::newRow("stored") << true;
    QTest::newRow("cancelled") << false;
}

// F2 opens the card form, which the nested handler fills only in 'N' mode. After the form closes,
// the list is read again with its "y" filter. A stored card appears as "YENİ-1", the typed
// "yeni-1" upper-cased by Turkish rules; a cancelled form leaves the list empty.
void TestTstok_sorgulama_listesi::newCardIsListed()
{
    QFETCH(bool, stored);
    bool shown = false;
    auto card = [&](QDialog *dlg) {
        auto *c = qobject_cast<Thareketten_stok_tanimlama *>(dlg);
        if (!c)
            return int(QDialog::Rejected);
        shown = true;
        c->show();
        [[maybe_unused]] const bool active = QTest::qWaitForWindowActive(c);
        // Any mode other than 'N' is rejected untouched; `shown` is still set, so only the listing
        // check tells the modes apart.
        if (c->paramx != QLatin1Char('N'))
            return int(QDialog::Rejected);
        typeText(c->DBEdit1, u"yeni-1"_qs);
        c->DBEdit2->setText(u"Yeni kart"_qs);
        QTest::mouseClick(child<QPushButton>(c, stored ? "BtnTamam" : "BtnVazgec"), Qt::LeftButton);
        return c->result();
    };
    run(
        [&](Tstok_sorgulama_listesi *d) {
            auto *text = child<QLineEdit>(d, "ArananVeri");
            typeText(text, u"y"_qs);
            QCOMPARE(d->model()->rowCount(), 0);
            QTest::keyClick(text, Qt::Key_F2);
            QVERIFY(shown);
            QVERIFY(d->isVisible());
            // The list is read again with its filter: the new card shows.
            QCOMPARE(listedCodes(), stored ? QStringList{u"YENİ-1"_qs} : QStringList{});
        },
        card);
}

void TestTstok_sorgulama_listesi::cardDetail_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("twin");
    QTest::addColumn<bool>("viewed");
    QTest::newRow("one card") << u"arm"_qs << false << true;
    QTest::newRow("two cards share the code") << u"arm"_qs << true << false;
    QTest::newRow("empty list") << u"zz"_qs << false << false;
}

// F10 opens the card form in 'G' mode for the current card's code, which the nested handler
// records before rejecting. A shared code or an empty list gets the scripted message instead, and
// no form is opened.
void TestTstok_sorgulama_listesi::cardDetail()
{
    QFETCH(QString, typed);
    QFETCH(bool, twin);
    QFETCH(bool, viewed);
    if (twin)
        QVERIFY(addCard({10, u"ARM-01"_qs, u"Ayva"_qs, u"KG"_qs, {1, 2, 3, 4}, u"86900010"_qs}));
    QString viewedCode;
    auto detail = [&](QDialog *dlg) {
        if (auto *c = qobject_cast<Thareketten_stok_tanimlama *>(dlg); c && c->paramx == QLatin1Char('G'))
            viewedCode = c->ISLEM_GORECEK_STOK_KODU;
        return int(QDialog::Rejected);
    };
    MessageScript script;
    if (!viewed)
        script.expect(u"\r\nStok Kartına erişilemiyor."_qs);
    run(
        [&](Tstok_sorgulama_listesi *d) {
            auto *text = child<QLineEdit>(d, "ArananVeri");
            typeText(text, typed);
            QTest::keyClick(text, Qt::Key_F10);
            QVERIFY(d->isVisible());
        },
        detail);
    VERIFY_MESSAGES(script);
    QCOMPARE(viewedCode, viewed ? QStringLiteral("ARM-01") : QString());
}

// `instance` returns one dialog per query object, and a different query gets its own. Deleting the
// query set destroys the dialog; QTRY waits in case the deletion is deferred. Setting `m_tablolar`
// to null keeps `cleanup` from deleting it again.
void TestTstok_sorgulama_listesi::oneListPerQuery()
{
    Tstok_sorgulama_listesi *list = Tstok_sorgulama_listesi::instance(m_tablolar->SQLSTOKLIST);
    QVERIFY(list);
    QCOMPARE(Tstok_sorgulama_listesi::instance(m_tablolar->SQLSTOKLIST), list);
    QVERIFY(Tstok_sorgulama_listesi::instance(m_tablolar->KAYIT_SORGULA) != list);
    // It goes with its query.
    QPointer<Tstok_sorgulama_listesi> watch(list);
    delete m_tablolar;
    m_tablolar = nullptr;
    QTRY_VERIFY(watch.isNull());
}

VR_TEST(TestTstok_sorgulama_listesi)
#include "tst_Tstok_sorgulama_listesi.moc"
