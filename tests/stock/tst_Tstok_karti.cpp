/*
 * Drives the stock card browser window through what a user sees and does, against a test company
 * database. The Browser fixture seeds units, classes, groups and five cards, builds the window and
 * attaches a model tester, so every reset and fetch is checked against the item model contract.
 * Each test builds its own Browser and acts through buttons, actions, keys and check lists found
 * by object name. It reads results back through the model, and codes() forces every page to be
 * fetched first. MessageScript records the message boxes raised in between, and VERIFY_MESSAGES
 * compares them with what each test expects.
 */
#include "data/Session.h"
#include "platform/ini/IniFile.h"
#include "platform/widgets/CurrencyEdit.h"
#include "platform/widgets/ExportDialog.h"
#include "platform/widgets/ReportPreview.h"
#include "stock/browser/Tstok_karti.h"
#include "stock/card/Tyeni_stok_karti.h"
#include "stock/core/StockBrowserModel.h"
#include "support/MessageScript.h"
#include "support/ModalScope.h"
#include "support/TestRegistry.h"
#include "tst_CardScreenFixture.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Inserts one card row straight into the card table and returns whether the statement succeeded;
// the record date is a fixed literal. OTOSN is the number the browser opens a card by, and the
// insert accepts a number already used, which openingCards relies on.
bool addCard(int otosn, const QString &code, const QString &name, const QString &unit = {}, const QString &klass = {},
             const QString &group = {}, const QString &desc1 = {})
{
    return CardCompany::exec(
        QStringLiteral("INSERT INTO anastokgirisi_7 (OTOSN, STOK_KODU, CINSI, BIRIMI, SINIFI, GRUBU, "
                       "ACIKLAMA1, KYTR) VALUES (?,?,?,?,?,?,?,'2024-03-05')"),
        {otosn, code, name, unit, klass, group, desc1});
}

// The browser over a few cards, with the definitions their check lists read,
// and the editor of the run handed to it as the main window does.
struct Browser
{
    // Declared first, so the company database exists before the window is built and is destroyed
    // after it.
    CardCompany company;
    // Stays null until the window asks for an editor with create set; tests read a null pointer as
    // proof that no editor was opened.
    Tyeni_stok_karti *editor = nullptr;
    Tstok_karti window;
    // Every search, sort and fetch of a test keeps the model contract the grid relies on.
    QAbstractItemModelTester tester{window.model(), QAbstractItemModelTester::FailureReportingMode::QtTest};

    Browser()
    {
        // The tester's own fetch, run from inside its handler of the reset,
        // would be taken for rows inserted during the reset.
        tester.setUseFetchMore(false);
        // With create false the window only gets the existing editor or null; with create true the
        // first call makes one, parented to the window, and later calls return that same editor.
        window.setEditorSource([this](bool create) {
            if (!editor && create)
                editor = new Tyeni_stok_karti(&window);
            return editor;
        });
    }
    // Runs before the members are destroyed, so the editor goes while its parent window still
    // exists and the window does not delete it again.
    ~Browser() { delete editor; }

    bool seed()
    {
        // Starts from the company's ready flag and chains every insert with &&, so the first
        // failure stops the rest and the result is false.
        bool ok = company.ready;
        for (const char *u : {"ADET", "KG", "LT"})
            ok = ok
                && CardCompany::exec(QStringLiteral("INSERT INTO birimtanimlari_7 VALUES (?)"),
                                     {QString::fromLatin1(u)});
        for (const char *s : {"A", "B"})
            ok = ok && CardCompany::exec(QStringLiteral("INSERT INTO siniflar_7 VALUES (?)"), {QString::fromLatin1(s)});
        for (const char16_t *g : {u"Gıda", u"Temizlik"})
            ok = ok && CardCompany::exec(QStringLiteral("INSERT INTO gruplar_7 VALUES (?)"), {QString::fromUtf16(g)});
        // The names are chosen for the search cases: "Masa", "mum" and "M" share a first letter in
        // different cases, "Ilık su" starts with a capital I, and units, classes and groups are
        // spread so that each list picks a different subset.
        ok = ok
            && addCard(1, QStringLiteral("K01"), QStringLiteral("Masa"), QStringLiteral("ADET"), QStringLiteral("A"),
                       QStringLiteral("Gıda"))
            && addCard(2, QStringLiteral("K02"), QStringLiteral("mum"), QStringLiteral("KG"), QStringLiteral("B"),
                       QStringLiteral("Gıda"))
            && addCard(3, QStringLiteral("K03"), QStringLiteral("Kalem"), QStringLiteral("LT"), QStringLiteral("A"),
                       QStringLiteral("Gıda"))
            && addCard(4, QStringLiteral("K04"), QStringLiteral("M"), QStringLiteral("ADET"), QStringLiteral("B"),
                       QStringLiteral("Temizlik"))
            && addCard(5, QStringLiteral("K05"), QStringLiteral("Ilık su"), QStringLiteral("KG"), QStringLiteral("A"),
                       QStringLiteral("Temizlik"));
        return ok;
    }

    template <typename T>
    T *child(const char *name) const
    {
        return TestWidgets::child<T>(&window, name);
    }
    QPushButton *button(const char *name) const { return child<QPushButton>(name); }
    QAction *action(const char *name) const { return child<QAction>(name); }

    QStringList codes()
    {
        // The model reads rows a page at a time, so without fetchAll the row count would cover
        // only the pages read so far.
        window.model()->fetchAll();
        QStringList out;
        for (int r = 0; r < window.model()->rowCount(); ++r)
            out.append(window.model()->value(r, QStringLiteral("STOK_KODU")).toString());
        return out;
    }
    QString currentCode() const
    {
        // The current row moves with the step buttons even while no editor is open, so this
        // follows the grid, not the editor.
        return window.model()->value(window.currentRow(), QStringLiteral("STOK_KODU")).toString();
    }
    // Only checks entries whose text matches; it never unchecks, and names missing from the list
    // are ignored, so checks from earlier calls add up.
    void check(const char *list, const QStringList &entries)
    {
        auto *l = child<QListWidget>(list);
        for (int i = 0; i < l->count(); ++i) {
            if (entries.contains(l->item(i)->text()))
                l->item(i)->setCheckState(Qt::Checked);
        }
    }
    void search(const QString &text)
    {
        auto *field = child<QComboBox>("aranan_bilgi");
        // Setting the text directly skips the filter that typing goes through; Return then runs
        // the search as a user's Enter does.
        field->setEditText(text);
        QTest::keyClick(field, Qt::Key_Return); // the combo box has the keys, not its line edit
    }
};

// The browser shown and active with the focus in the search field, as a user
// finds it; keys then go where the application sends them, not to a chosen child.
QWidget *focusSearchField(Browser &b)
{
    b.window.show();
    b.window.activateWindow();
    // Returns null when the window never becomes active, which the callers' comparison with the
    // combo box then reports as a failure.
    if (!QTest::qWaitForWindowActive(&b.window))
        return nullptr;
    b.child<QComboBox>("aranan_bilgi")->setFocus();
    return QApplication::focusWidget();
}

using TestWidgets::grabTo;

} // namespace

// Each slot builds its own Browser and with it a new window, model and tester.
class TestTstok_karti : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void showingFillsListsCountAndGrid();
    void searches_data();
    void searches();
    void emptySearchKeepsTheResultAndNewSearchClears();
    void nothingFoundShowsAllAgain();
    void searchFieldDropsRefusedCharacters_data();
    void searchFieldDropsRefusedCharacters();
    void searchFieldKeysRunAndClear();
    void optionsAreKeptInTheSettings();
    void choosingAColumnFillsTheList();
    void titleSortKeepsFilterAndSurvivesShowing();
    void gridLayoutIsStoredOnClose();
    void openingCards();
    void editorFollowsTheSteps();
    void changedEditorIsLeftAlone();
    void savedCardShowsAtOnceInItsRow();
    void reportsAndExportTakeTheListedRows();
    void notReadyItemsAreDisabledWithATip();
};

// Showing the window reads the definition tables into the three check lists, all left unchecked,
// and the cards into the grid, with no SQL error recorded along the way.
void TestTstok_karti::showingFillsListsCountAndGrid()
{
    Browser b;
    QVERIFY(b.seed());
    b.window.show();
    QCOMPARE(b.child<QListWidget>("chkBirim")->count(), 3);
    QCOMPARE(b.child<QListWidget>("chkSinif")->count(), 2);
    QCOMPARE(b.child<QListWidget>("chkGrup")->item(0)->text(), QStringLiteral("Gıda"));
    QCOMPARE(b.child<QListWidget>("chkGrup")->item(0)->checkState(), Qt::Unchecked);
    QCOMPARE(b.child<QLabel>("lblStokSayisi")->text(), QStringLiteral("5"));
    QCOMPARE(b.codes(), (QStringList{"K01", "K02", "K03", "K04", "K05"}));
    QCOMPARE(b.child<QLabel>("lblAranan")->text(), QStringLiteral("Aranan Bilgi  [ Stok Adı ]"));
    QCOMPARE(b.window.windowTitle(), QStringLiteral("Stok Kayıt Gezgini"));
    // Fourteen columns shown with the designed titles; prices and numbers fetched but hidden.
    int shown = 0;
    for (int c = 0; c < b.window.model()->columnCount(); ++c)
        shown += b.window.grid()->isColumnHidden(c) ? 0 : 1;
    QCOMPARE(shown, 14);
    QCOMPARE(b.window.model()->headerData(13, Qt::Horizontal).toString(), QStringLiteral("Kayıt Tarihi"));
    QCOMPARE(b.child<QListWidget>("chkBirim")->focusPolicy(), Qt::ClickFocus); // Tab skips the lists
    grabTo(&b.window, QStringLiteral("stok_karti_cards"));
    QVERIFY(b.company.errors.isEmpty());
}

// Each row gives the entries to check in the three lists, the text, whether the joker is on, and
// the codes expected. Traced on the seed: with ADET and KG checked and group Gıda, K01 (ADET,
// Gıda) and K02 (KG, Gıda) pass, while K04 and K05 fail on the group. So the entries of one list
// are alternatives, and all the lists must match together.
void TestTstok_karti::searches_data()
{
    QTest::addColumn<QStringList>("units");
    QTest::addColumn<QStringList>("classes");
    QTest::addColumn<QStringList>("groups");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("joker");
    QTest::addColumn<QStringList>("codes");
    const QStringList none;
    // With the joker on, "M" matches names starting with m in either case, Masa, mum and M, but
    // not Kalem, whose m is at the end; without it "m" matches only the name equal to it, K04.
    QTest::newRow("M with joker, either case")
        << none << none << none << "M" << true << QStringList{"K01", "K02", "K04"};
    QTest::newRow("m exact, either case") << none << none << none << "m" << false << QStringList{"K04"};
    QTest::newRow("ı finds I") << none << none << none << "ılık" << true << QStringList{"K05"};
    QTest::newRow("classes, no unit checked")
        << none << QStringList{"B"} << none << "" << false << QStringList{"K02", "K04"};
    QTest::newRow("two units and a group")
        << QStringList{"ADET", "KG"} << none << QStringList{"Gıda"} << "" << false << QStringList{"K01", "K02"};
    QTest::newRow("list and text") << QStringList{"ADET", "KG"} << none << none << "m" << true
                                   << QStringList{"K01", "K02", "K04"};
}

void TestTstok_karti::searches()
{
    QFETCH(QStringList, units);
    QFETCH(QStringList, classes);
    QFETCH(QStringList, groups);
    QFETCH(QString, text);
    QFETCH(bool, joker);
    QFETCH(QStringList, codes);
    Browser b;
    QVERIFY(b.seed());
    b.window.show();
    // The joker action is triggered only for the rows that want it, so the other rows rely on it
    // starting off.
    if (joker)
        b.action("stokjoker")->trigger();
    b.check("chkBirim", units);
    b.check("chkSinif", classes);
    b.check("chkGrup", groups);
    // Nothing is expected, so a message box raised by any of these searches fails the check below.
    MessageScript script;
    b.search(text);
    QCOMPARE(b.codes(), codes);
    QVERIFY(b.window.filterOn());
    if (QTest::currentDataTag() == QLatin1String("two units and a group"))
        grabTo(&b.window, QStringLiteral("stok_karti_filtered"));
    VERIFY_MESSAGES(script);
    QVERIFY(b.company.errors.isEmpty());
}

// After the class A search the rows are K01, K03 and K05. A second run with nothing checked or
// typed keeps them rather than showing all, while Esc clears the text and every check and brings
// back all five cards.
void TestTstok_karti::emptySearchKeepsTheResultAndNewSearchClears()
{
    Browser b;
    QVERIFY(b.seed());
    b.window.show();
    b.check("chkSinif", {QStringLiteral("A")});
    b.button("MBtn11")->click();
    QCOMPARE(b.codes(), (QStringList{"K01", "K03", "K05"}));
    b.child<QListWidget>("chkSinif")->item(0)->setCheckState(Qt::Unchecked);
    b.button("MBtn11")->click(); // nothing checked, nothing typed: the result stays
    QCOMPARE(b.codes(), (QStringList{"K01", "K03", "K05"}));
    b.check("chkGrup", {QStringLiteral("Temizlik")});
    b.child<QComboBox>("aranan_bilgi")->setEditText(QStringLiteral("x"));
    QTest::keyClick(b.child<QComboBox>("aranan_bilgi"), Qt::Key_Escape); // Esc is "Yeni Sorgu"
    QCOMPARE(b.codes().size(), 5);
    QVERIFY(!b.window.filterOn());
    QCOMPARE(b.child<QComboBox>("aranan_bilgi")->currentText(), QString());
    QCOMPARE(b.child<QListWidget>("chkGrup")->item(1)->checkState(), Qt::Unchecked);
}

// A search that finds nothing shows one information message, then falls back to the whole list
// with the filter off and the search button still enabled.
void TestTstok_karti::nothingFoundShowsAllAgain()
{
    Browser b;
    QVERIFY(b.seed());
    b.window.show();
    b.action("stokjoker")->trigger();
    b.search(QStringLiteral("Kal"));
    QCOMPARE(b.codes(), QStringList{"K03"});
    MessageScript script;
    script.expect(QStringLiteral("\r\nBelirlenen kriterlere uyan kayıt bulunamadı."));
    b.search(QStringLiteral("Yok"));
    VERIFY_MESSAGES(script);
    QCOMPARE(script.recorded().first().kind, Msg::Kind::Information);
    QCOMPARE(b.codes().size(), 5);
    QVERIFY(!b.window.filterOn());
    QVERIFY(b.button("MBtn11")->isEnabled());
}

void TestTstok_karti::searchFieldDropsRefusedCharacters_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    // The refused characters are ! " % ' * ; and ^, as the third row lists; they vanish from the
    // typed text while the letters around them stay in order.
    QTest::newRow("joker and wildcard among letters") << u"ma*s%a"_s << u"masa"_s;
    QTest::newRow("semicolon and apostrophe") << u"o'n;un"_s << u"onun"_s;
    QTest::newRow("every refused character") << u"!\"%'*;^"_s << QString();
    QTest::newRow("Turkish letters pass") << u"ığdır"_s << u"ığdır"_s;
}

// Typing into the search field as the keys really arrive: the combo box has the
// focus and hands the keys to its line edit itself.
void TestTstok_karti::searchFieldDropsRefusedCharacters()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    Browser b;
    QVERIFY(b.seed());
    QWidget *focus = focusSearchField(b);
    QCOMPARE(focus, b.child<QComboBox>("aranan_bilgi"));
    CardScreen::typeText(focus, typed);
    QCOMPARE(b.child<QComboBox>("aranan_bilgi")->currentText(), shown);
}

void TestTstok_karti::searchFieldKeysRunAndClear()
{
    Browser b;
    QVERIFY(b.seed());
    QWidget *focus = focusSearchField(b);
    QCOMPARE(focus, b.child<QComboBox>("aranan_bilgi"));
    MessageScript script;
    // A pasted star passes (only typing is filtered) and is the joker.
    QGuiApplication::clipboard()->setText(QStringLiteral("ka*"));
    QTest::keyClick(focus, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(b.child<QComboBox>("aranan_bilgi")->currentText(), QStringLiteral("ka*"));
    QTest::keyClick(focus, Qt::Key_Return); // Enter runs the search
    QVERIFY(b.window.filterOn());
    QCOMPARE(b.codes(), QStringList{"K03"});
    grabTo(&b.window, QStringLiteral("stok_karti_typed"));
    // Typing "x" after the pasted text gives a search with no match, so exactly one message is
    // recorded and the full list comes back.
    CardScreen::typeText(focus, QStringLiteral("x"));
    QTest::keyClick(focus, Qt::Key_Enter, Qt::KeypadModifier); // the keypad's Enter as well: nothing found
    QCOMPARE(script.recorded().size(), 1);
    QCOMPARE(script.recorded().first().text, QStringLiteral("\r\nBelirlenen kriterlere uyan kayıt bulunamadı."));
    b.check("chkSinif", {QStringLiteral("B")});
    CardScreen::typeText(focus, QStringLiteral("m"));
    QTest::keyClick(focus, Qt::Key_Escape); // Esc is "Yeni Sorgu"
    QVERIFY(!b.window.filterOn());
    QCOMPARE(b.child<QComboBox>("aranan_bilgi")->currentText(), QString());
    QCOMPARE(b.child<QListWidget>("chkSinif")->item(1)->checkState(), Qt::Unchecked);
    QCOMPARE(b.codes().size(), 5);
    // Esc clears the query without moving the focus out of the field or closing the window.
    QCOMPARE(QApplication::focusWidget(), focus);
    QVERIFY(b.window.isVisible());
    QVERIFY(b.company.errors.isEmpty());
}

void TestTstok_karti::optionsAreKeptInTheSettings()
{
    Browser b;
    QVERIFY(b.seed());
    // Written to the settings file before the window is shown, so the checked state found on
    // showing comes from the file; triggering the actions afterwards writes each new state back.
    IniFile(session().settingsPath()).writeBool(QStringLiteral("AYARLAR"), QStringLiteral("szasirala"), true);
    b.window.show();
    QVERIFY(b.action("szasirala")->isChecked());
    QVERIFY(!b.action("stokjoker")->isChecked());
    b.action("stokjoker")->trigger();
    b.action("szasirala")->trigger();
    const IniFile ini(session().settingsPath());
    QVERIFY(ini.readBool(QStringLiteral("AYARLAR"), QStringLiteral("stokjoker"), false));
    QVERIFY(!ini.readBool(QStringLiteral("AYARLAR"), QStringLiteral("szasirala"), true));

    // Searching at every change: typing and ticking run the search.
    b.action("seask")->trigger();
    QVERIFY(ini.readBool(QStringLiteral("AYARLAR"), QStringLiteral("seask"), false));
    // The joker is already on from above, so typing "ma" runs a search at each key and ends with
    // Masa alone; mum and M fail on the second letter.
    QTest::keyClicks(b.child<QComboBox>("aranan_bilgi")->lineEdit(), QStringLiteral("ma"));
    QCOMPARE(b.codes(), QStringList{"K01"});
    b.child<QComboBox>("aranan_bilgi")->setEditText({});
    // Checking LT alone runs the search as well and leaves Kalem, the only LT card.
    b.check("chkBirim", {QStringLiteral("LT")});
    QCOMPARE(b.codes(), QStringList{"K03"});
    // "Tümünü Seç" on the list last clicked, then one search.
    auto *classes = b.child<QListWidget>("chkSinif");
    QTest::mouseClick(classes->viewport(), Qt::LeftButton, {}, classes->visualItemRect(classes->item(0)).center());
    b.action("TumunuSec")->trigger();
    QCOMPARE(classes->item(1)->checkState(), Qt::Checked);
    QCOMPARE(b.child<QListWidget>("chkBirim")->item(0)->checkState(), Qt::Unchecked);
    QCOMPARE(b.codes(), QStringList{"K03"}); // LT, and class A or B
    // Removing the selections acts on the same last-clicked list, so class A is unchecked again.
    b.action("SecimleriKaldir")->trigger();
    QCOMPARE(classes->item(0)->checkState(), Qt::Unchecked);
}

// Choosing a query column clears the typed text and names the column in the label; after
// stokotolist is triggered, it also fills the field's drop-down with values of that column. The
// search then finds the card by its description in another letter case.
void TestTstok_karti::choosingAColumnFillsTheList()
{
    Browser b;
    QVERIFY(b.seed());
    QVERIFY(addCard(6, QStringLiteral("K06"), QStringLiteral("Tel"), {}, {}, {}, QStringLiteral("Kırmızı")));
    b.window.show();
    b.child<QComboBox>("aranan_bilgi")->setEditText(QStringLiteral("eski"));
    b.action("stokotolist")->trigger();
    b.action("sorgu_ACIKLAMA1")->trigger();
    QCOMPARE(b.child<QLabel>("lblAranan")->text(), QStringLiteral("Aranan Bilgi  [ Açıklama 1 ]"));
    QCOMPARE(b.child<QComboBox>("aranan_bilgi")->currentText(), QString());
    auto *field = b.child<QComboBox>("aranan_bilgi");
    QStringList items;
    for (int i = 0; i < field->count(); ++i)
        items << field->itemText(i);
    QVERIFY2(items.contains(QStringLiteral("Kırmızı")), qPrintable(items.join(u',')));
    QVERIFY(b.action("sorgu_ACIKLAMA1")->isChecked());
    QVERIFY(!b.action("sorgu_CINSI")->isChecked());
    b.search(QStringLiteral("kırmızı"));
    QCOMPARE(b.codes(), QStringList{"K06"});
}

// Class A leaves Masa, Kalem and Ilık. A click on the name title sorts them ascending as K05, K03,
// K01; the next click, after szasirala is toggled, sorts them descending. Closing and showing
// again drops the filter but keeps the last order, so all five come back from mum down to Ilık.
void TestTstok_karti::titleSortKeepsFilterAndSurvivesShowing()
{
    Browser b;
    QVERIFY(b.seed());
    b.window.show();
    b.check("chkSinif", {QStringLiteral("A")});
    b.button("MBtn11")->click();
    QHeaderView *header = b.window.grid()->horizontalHeader();
    // Section 2 is the name column, as the order lines below show.
    const int name = 2;
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionViewportPosition(name) + 5, 5));
    QCOMPARE(b.codes(), (QStringList{"K05", "K03", "K01"})); // Ilık, Kalem, Masa
    QCOMPARE(b.window.orderLine(), QStringLiteral("Order By CINSI ASC;"));
    b.action("szasirala")->trigger();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionViewportPosition(name) + 5, 5));
    QCOMPARE(b.codes(), (QStringList{"K01", "K03", "K05"}));
    QCOMPARE(b.window.orderLine(), QStringLiteral("Order By CINSI DESC;"));
    b.window.close();
    b.window.show();
    QVERIFY(!b.window.filterOn());
    QCOMPARE(b.codes(), (QStringList{"K02", "K01", "K04", "K03", "K05"})); // mum, Masa, M, Kalem, Ilık
}

// F12 hides the window and closes its model. Moving the name column to the front and widening it
// to 333 is stored on close under the browser's section, keyed by field name, as visual position,
// width and caption separated by double semicolons.
void TestTstok_karti::gridLayoutIsStoredOnClose()
{
    Browser b;
    QVERIFY(b.seed());
    b.window.show();
    // F12 closes from the search field as from anywhere.
    QTest::keyClick(b.child<QComboBox>("aranan_bilgi")->lineEdit(), Qt::Key_F12);
    QVERIFY(!b.window.isVisible());
    QVERIFY(!b.window.model()->isOpen());
    b.window.show();
    QHeaderView *header = b.window.grid()->horizontalHeader();
    header->moveSection(2, 0);
    header->resizeSection(2, 333);
    b.window.close();
    QVERIFY(QFile::exists(session().gridSettingsPath()));
    const QString entry = IniFile(session().gridSettingsPath())
                              .readString(QStringLiteral("StokKayitGezgini"), QStringLiteral("CINSI"), {});
    QVERIFY2(entry.startsWith(QStringLiteral("0;;333;;Cinsi")), qPrintable(entry));

    // A second window, built without the fixture, reads that layout when shown, and the number
    // column stays hidden.
    Tstok_karti second;
    second.show();
    QCOMPARE(second.grid()->horizontalHeader()->visualIndex(2), 0);
    QCOMPARE(second.grid()->columnWidth(2), 333);
    QVERIFY(second.grid()->isColumnHidden(int(StockBrowserModel::fieldNames().indexOf(QStringLiteral("OTOSN")))));
}

// Runs with no seed, so the first open meets an empty list. The rows added next cover each
// refusal: K00 has no number, K02 and K02B share number 2, and K01 is deleted after the list is
// read.
void TestTstok_karti::openingCards()
{
    Browser b;
    QVERIFY(b.company.ready);
    b.window.show();
    {
        MessageScript script;
        script.expect(QStringLiteral("\r\nKAYIT YOK..."));
        b.button("MBtn13")->click();
        VERIFY_MESSAGES(script);
    }
    QVERIFY(addCard(1, QStringLiteral("K01"), QStringLiteral("Masa")));
    QVERIFY(addCard(2, QStringLiteral("K02"), QStringLiteral("Sandalye")));
    QVERIFY(addCard(2, QStringLiteral("K02B"), QStringLiteral("İkinci")));
    QVERIFY(CardCompany::exec(
        QStringLiteral("INSERT INTO anastokgirisi_7 (STOK_KODU, CINSI) VALUES ('K00', 'Numarasız')")));
    // MBtn12 reads the list again, so the cards added after showing appear, ordered by code.
    b.button("MBtn12")->click();
    QCOMPARE(b.codes(), (QStringList{"K00", "K01", "K02", "K02B"}));

    const struct
    {
        int row;
        const char *message;
    } refusals[] = {
        {0, "\r\nGeçersiz Kayıt Numarası."},
        {2, "\r\nBirden fazla Stok kaydı bulundu..."},
    };
    for (const auto &r : refusals) {
        b.window.grid()->setCurrentIndex(b.window.model()->index(r.row, 0));
        MessageScript script;
        script.expect(QString::fromUtf8(r.message));
        QTest::keyClick(b.window.grid(), Qt::Key_F3);
        VERIFY_MESSAGES(script);
        // Each refused row leaves the editor unopened or hidden.
        QVERIFY(!b.editor || !b.editor->isVisible());
    }
    // A card deleted since the list was read.
    b.window.grid()->setCurrentIndex(b.window.model()->index(1, 0));
    QVERIFY(CardCompany::exec(QStringLiteral("DELETE FROM anastokgirisi_7 WHERE OTOSN = 1")));
    {
        MessageScript script;
        script.expect(QStringLiteral("\r\nStok kaydı bulunamadı..."));
        b.button("MBtn13")->click();
        VERIFY_MESSAGES(script);
    }
    QVERIFY(addCard(1, QStringLiteral("K01"), QStringLiteral("Masa")));
    MessageScript script;
    // The signal is emitted directly, so the opening path runs without a real double click; the
    // editor then holds K01 in edit status.
    b.window.grid()->doubleClicked(b.window.model()->index(1, 0));
    QVERIFY(b.editor && b.editor->isVisible());
    QCOMPARE(b.editor->SCRD.STOK_KODU, QStringLiteral("K01"));
    QCOMPARE(b.editor->RECSTATUS, EDIT__);
    QVERIFY(b.window.findChild<QWidget *>(QStringLiteral("panel"))->isEnabled());
    VERIFY_MESSAGES(script);
    b.editor->hide();
}

// MBtn6, MBtn7, MBtn8 and MBtn9 step to the first, previous, next and last row, and MBtn13 opens
// the current card. Traced from K01: next gives K02 with no editor made, open shows K02, next K03,
// last K05, and next on the last row only warns. Then first gives K01, and last followed by
// previous gives K04.
void TestTstok_karti::editorFollowsTheSteps()
{
    Browser b;
    QVERIFY(b.seed());
    b.window.show();
    b.button("MBtn8")->click(); // no editor yet: only the grid moves
    QCOMPARE(b.currentCode(), QStringLiteral("K02"));
    QVERIFY(!b.editor);
    b.button("MBtn13")->click();
    QVERIFY(b.editor && b.editor->isVisible());
    QCOMPARE(b.editor->SCRD.STOK_KODU, QStringLiteral("K02"));
    b.button("MBtn8")->click();
    QCOMPARE(b.editor->SCRD.STOK_KODU, QStringLiteral("K03"));
    b.button("MBtn9")->click();
    QCOMPARE(b.editor->SCRD.STOK_KODU, QStringLiteral("K05"));
    {
        MessageScript script;
        script.expect(QStringLiteral("\r\nGeçiş yapmaya çalıştığınız Stok şuan zaten aktif."));
        b.button("MBtn8")->click(); // on the last row
        VERIFY_MESSAGES(script);
    }
    QCOMPARE(b.currentCode(), QStringLiteral("K05"));
    b.button("MBtn6")->click();
    QCOMPARE(b.editor->SCRD.STOK_KODU, QStringLiteral("K01"));
    b.button("MBtn9")->click();
    b.button("MBtn7")->click();
    QCOMPARE(b.editor->SCRD.STOK_KODU, QStringLiteral("K04"));
    // A hidden editor stays hidden while the grid moves.
    b.editor->hide();
    b.button("MBtn7")->click();
    QCOMPARE(b.currentCode(), QStringLiteral("K03"));
    QVERIFY(!b.editor->isVisible());
    QCOMPARE(b.editor->SCRD.STOK_KODU, QStringLiteral("K04"));
}

// After the name is changed in the open editor, stepping moves only the grid, with no message.
// Opening the new row is refused with a message, and the edited text stays in the editor.
void TestTstok_karti::changedEditorIsLeftAlone()
{
    Browser b;
    QVERIFY(b.seed());
    b.window.show();
    b.button("MBtn13")->click();
    QVERIFY(b.editor && b.editor->isVisible());
    b.editor->findChild<QLineEdit *>(QStringLiteral("Q2"))->setText(QStringLiteral("Değişti"));
    QVERIFY(!b.editor->SModif());
    MessageScript script;
    b.button("MBtn8")->click(); // the grid moves, the editor keeps its card, nothing is said
    QCOMPARE(b.currentCode(), QStringLiteral("K02"));
    QCOMPARE(b.editor->SCRD.STOK_KODU, QStringLiteral("K01"));
    VERIFY_MESSAGES(script);
    script.expect(
        QStringLiteral("\r\nStok kaydına geçişi yapılamadı.\r\n\r\nStok formu açık ve stok kaydında değişilikler "
                       "yapılmış.\r\n\r\nGeçiş öncesinde stok bilgilerini kaydetmeniz gerekiyor."));
    b.button("MBtn13")->click();
    VERIFY_MESSAGES(script);
    QCOMPARE(b.editor->findChild<QLineEdit *>(QStringLiteral("Q2"))->text(), QStringLiteral("Değişti"));
    b.editor->recdel_ = true; // lets it hide without asking
    b.editor->hide();
}

// A card saved in the editor shows its new code and name in its row at once;
// the list is not read again, so the row, the scroll position and the rows
// read so far stay.
void TestTstok_karti::savedCardShowsAtOnceInItsRow()
{
    Browser b;
    QVERIFY(b.seed());
    // The extra cards go in under one transaction on the shared connection. Codes are zero-padded
    // to four digits, so their text order is their number order, L0010 onward after K01 to K05.
    QSqlDatabase db = Database::connection();
    db.transaction();
    for (int i = 10; i < 10 + StockBrowserModel::kPageSize + 50; ++i)
        QVERIFY(addCard(i, QStringLiteral("L%1").arg(i, 4, 10, QChar(u'0')), QStringLiteral("Ad %1").arg(i)));
    QVERIFY(db.commit());
    b.window.resize(980, 600);
    b.window.show();
    b.button("MBtn9")->click(); // the last row, every page read
    QTableView *grid = b.window.grid();
    const int rows = b.window.model()->rowCount();
    b.button("MBtn7")->click();
    b.button("MBtn7")->click();
    const int row = b.window.currentRow();
    // The last row is rows - 1, so two steps back leave rows - 3, card L(10 + kPageSize + 47); the
    // row above it, checked below, holds number 46.
    QCOMPARE(row, rows - 3);
    const int scrolled = grid->verticalScrollBar()->value();
    QVERIFY(scrolled > 0);
    const QString code = b.currentCode();

    b.button("MBtn13")->click();
    QVERIFY(b.editor && b.editor->isVisible());
    QCOMPARE(b.editor->SCRD.STOK_KODU, code);
    // The code is typed in lowercase and comes back in capitals with the dotted capital İ, hence
    // "YENİ-1".
    b.editor->findChild<QLineEdit *>(QStringLiteral("Q1"))->setText(QStringLiteral("yeni-1"));
    b.editor->findChild<QLineEdit *>(QStringLiteral("Q2"))->setText(QStringLiteral("Yeni ad"));
    MessageScript script;
    b.editor->saveCard();
    VERIFY_MESSAGES(script);
    QCOMPARE(b.editor->SCRD.STOK_KODU, QStringLiteral("YENİ-1"));

    // The row keeps its place although its new code would sort elsewhere, since the list is not
    // read again.
    QCOMPARE(b.window.model()->rowCount(), rows);
    QCOMPARE(b.window.currentRow(), row);
    QCOMPARE(grid->verticalScrollBar()->value(), scrolled);
    const int codeColumn = int(StockBrowserModel::fieldNames().indexOf(QStringLiteral("STOK_KODU")));
    const int nameColumn = int(StockBrowserModel::fieldNames().indexOf(QStringLiteral("CINSI")));
    QCOMPARE(b.window.model()->index(row, codeColumn).data().toString(), QStringLiteral("YENİ-1"));
    QCOMPARE(b.window.model()->index(row, nameColumn).data().toString(), QStringLiteral("Yeni ad"));
    grabTo(&b.window, QStringLiteral("stok_karti_refreshed"));
    // The rows around it are untouched.
    QCOMPARE(b.window.model()->value(row - 1, QStringLiteral("STOK_KODU")).toString(),
             QStringLiteral("L%1").arg(10 + StockBrowserModel::kPageSize + 46, 4, 10, QChar(u'0')));
    // A price (not shown) reaches the row as well, for the reports that read it.
    b.editor->findChild<CurrencyEdit *>(QStringLiteral("Q12"))->setValue(Currency::fromDouble(12.5));
    b.editor->saveCard();
    QCOMPARE(b.window.model()->value(row, QStringLiteral("FIYAT1")).toDouble(), 12.5);
    VERIFY_MESSAGES(script);
    QVERIFY(b.company.errors.isEmpty());
    b.editor->hide();
}

// Units ADET and KG leave K01, K02, K04 and K05, and the name-title click orders them Ilık su, M,
// Masa, mum. The export dialog, its CSV file and the first list report are each expected to take
// those rows in that order.
void TestTstok_karti::reportsAndExportTakeTheListedRows()
{
    Browser b;
    QVERIFY(b.seed());
    b.window.show();
    b.check("chkBirim", {QStringLiteral("ADET"), QStringLiteral("KG")});
    b.button("MBtn11")->click();
    QTest::mouseClick(b.window.grid()->horizontalHeader()->viewport(), Qt::LeftButton, {},
                      QPoint(b.window.grid()->horizontalHeader()->sectionViewportPosition(2) + 5, 5));
    QStringList exported, listed;
    QString title, header;
    QTemporaryDir out;
    {
        // Called with the dialog that the action opens; it reads what the dialog offers, runs a
        // CSV export of every column and returns Rejected as the dialog's result.
        ModalScope modal([&](QDialog *d) {
            auto *dialog = qobject_cast<ExportDialog *>(d);
            if (dialog) {
                for (int r = 0; r < dialog->rows().rowCount(); ++r)
                    exported << dialog->rows().value(r, QStringLiteral("STOK_KODU")).toString();
                auto *list = dialog->findChild<QListWidget *>(QStringLiteral("columnList"));
                for (int i = 0; i < list->count(); ++i)
                    listed << list->item(i)->text();
                title = dialog->title();
                // Every column into a file: its header row is what the list showed.
                for (int c = 0; c < dialog->rows().columnCount(); ++c)
                    dialog->setColumnChecked(c, true);
                dialog->setFormat(Export::Format::Csv);
                dialog->setFileName(out.filePath(QStringLiteral("stoklar.csv")));
                if (dialog->exportNow()) {
                    QFile f(out.filePath(QStringLiteral("stoklar.csv")));
                    if (f.open(QIODevice::ReadOnly))
                        header = QString::fromUtf8(f.readLine().mid(3)).trimmed();
                }
            }
            return int(QDialog::Rejected);
        });
        b.action("Export")->trigger();
    }
    QCOMPARE(exported, (QStringList{"K05", "K04", "K01", "K02"})); // Ilık su, M, Masa, mum
    QCOMPARE(title, QStringLiteral("Stok Listesi"));
    // The columns the grid does not show are offered under captions too, never
    // under their field names.
    QCOMPARE(listed.size(), StockBrowserModel::fieldNames().size());
    for (const QString &field : StockBrowserModel::fieldNames())
        QVERIFY2(!listed.contains(field), qPrintable(field));
    for (const char *caption : {"Stok No", "Fiyat 1", "Fiyat 4", "Kritik Stok Seviyesi", "KDV Oranı", "İskonto Oranı",
                                "Yılbaşı Devir Miktarı"})
        QVERIFY2(listed.contains(QString::fromUtf8(caption)), caption);
    // The header is split on semicolons, giving one caption per listed column.
    QCOMPARE(header.split(u';').size(), listed.size());
    QVERIFY(header.contains(QStringLiteral("Fiyat 1")));
    QVERIFY(!header.contains(QStringLiteral("FIYAT1")) && !header.contains(QStringLiteral("KRITIK")));

    b.action("STOK_LISTE_1")->trigger();
    auto *preview = b.window.findChild<ReportPreview *>();
    QVERIFY(preview);
    // The preview counts four records; the codes on its first page are picked out as the
    // three-character texts starting with "K0".
    QCOMPARE(preview->pageModel().recordCount, 4);
    QStringList printed;
    for (const Report::PageText &t : preview->pageModel().pages.first().texts) {
        if (t.text.size() == 3 && t.text.startsWith(QStringLiteral("K0")))
            printed << t.text;
    }
    QCOMPARE(printed, exported);
    // The preview is found as a child of the window and deleted here.
    delete preview;
}

// Before the window is even shown, two actions are disabled and carry a tooltip, and the report
// and export actions are enabled. With no cards the count reads 0, stepping raises no message, and
// only showRecord reports the empty list.
void TestTstok_karti::notReadyItemsAreDisabledWithATip()
{
    Browser b;
    for (const char *name : {"AktifStokHareketListesi", "mnekKayitHareketleri"}) {
        QAction *a = b.action(name);
        QVERIFY2(a, name);
        QVERIFY2(!a->isEnabled() && !a->toolTip().isEmpty(), name);
    }
    for (const char *name :
         {"STOK_LISTE_1", "STOK_LISTE_2", "STOKLIS1X", "STOK_LISTE_3", "STOK_LISTE_4", "Export", "StokKarZarar",
          "KritikSeviye", "BakiyeStandart", "BakiyeDetayli", "StokDeger", "MevcutDurum", "SonuclariExport"})
        QVERIFY2(b.action(name)->isEnabled(), name);
    QVERIFY(b.action("YilbasiDahil")->isChecked());
    QVERIFY(b.action("SonuclariExport")->isCheckable() && !b.action("SonuclariExport")->isChecked());
    QVERIFY(b.company.ready);
    b.window.show();
    grabTo(&b.window, QStringLiteral("stok_karti_empty"));
    for (const char *name : {"MNLISTELE", "mnsorgu"}) {
        auto *menu = b.child<QMenu>(name);
        // The menu is never popped up here, so it is sized to its items before the grab.
        menu->adjustSize();
        grabTo(menu, QStringLiteral("stok_karti_") + QString::fromLatin1(name));
    }
    QCOMPARE(b.child<QLabel>("lblStokSayisi")->text(), QStringLiteral("0"));
    MessageScript script;
    script.expect(QStringLiteral("\r\nKAYIT YOK..."));
    b.button("MBtn8")->click(); // stepping an empty list does nothing
    b.window.showRecord();
    VERIFY_MESSAGES(script);
}

VR_TEST(TestTstok_karti)
#include "tst_Tstok_karti.moc"
