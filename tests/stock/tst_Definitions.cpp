/*
 * Tests the definitions dialog Tbirimler_formu on its three pages (units, classes, groups). Each
 * page is a one-column table of company 7 shown in a DefinitionGrid. Every test creates a
 * DefinitionsCompany fixture, seeds the page's table with storeValues and drives the dialog
 * through buttons named yeni, kaydet, sil and cikis followed by the page name, and through grid
 * keys. Its questions are answered through MessageScript or ModalScope, and the table is read back
 * with storedValues to compare what was really stored. pageInfo lets data-driven rows share one
 * test body. The last test drives DefinitionListModel directly under QAbstractItemModelTester.
 */
#include "stock/core/DefinitionListModel.h"
#include "stock/definitions/DefinitionGrid.h"
#include "stock/definitions/Tbirimler_formu.h"
#include "support/MessageScript.h"
#include "support/TestRegistry.h"
#include "support/TestWidgets.h"
#include "tst_DefinitionsFixture.h"

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTest>

namespace {

// Table, column and Sil question of one page, so data rows need only the page name.
struct PageInfo
{
    QString table;
    QString column;
    // The full text the page's Sil button asks, given to MessageScript::expect.
    QString question;
};

// Any name other than SINIF and GRUP falls through to the unit table, so BIRIM and any unknown
// name get birimtanimlari_7.
PageInfo pageInfo(const QString &page)
{
    if (page == u"SINIF")
        return {QStringLiteral("siniflar_7"), QStringLiteral("SINIF"), QStringLiteral("\r\nAKTİF SINIF SİLİNECEK.")};
    if (page == u"GRUP")
        return {QStringLiteral("gruplar_7"), QStringLiteral("GRUP_ADI"),
                QStringLiteral("\r\nAKTİF GRUP SİLİNECEK.\r\n\r\nDEVAM EDİLSİN Mİ?\r\r\nNot:Bu Gruba bağlı kayıtlar "
                               "etkilenmeyecektir.")};
    return {QStringLiteral("birimtanimlari_7"), QStringLiteral("BIRIMADI"),
            QStringLiteral("\r\nAKTİF BİRİM SİLİNECEK.")};
}

using TestWidgets::button;

// Grids are named "grid" plus the page name, for example gridBIRIM. The result is nullptr when the
// dialog did not build that page.
DefinitionGrid *grid(QWidget *dialog, const QString &page)
{
    return dialog->findChild<DefinitionGrid *>(QStringLiteral("grid") + page);
}

// Types into the current cell: the first key opens the editor, the rest go to it.
void typeInto(DefinitionGrid *g, const QString &text)
{
    // The first key is sent as a Latin-1 character, so the text must be non-empty and start with a
    // Latin-1 letter. Every typed text in these tests does.
    QTest::keyClick(g, text.at(0).toLatin1());
    // A failed QVERIFY returns only from this helper. The caller goes on, but the test is already
    // marked failed.
    QWidget *editor = g->indexWidget(g->currentIndex());
    QVERIFY(editor);
    QTest::keyClicks(editor, text.mid(1));
}

// Opens the current cell's editor and pastes the text into it.
void pasteInto(DefinitionGrid *g, const QString &text)
{
    // Inserting straight into the editor skips per-key filtering. That is why pasted rows keep
    // apostrophes while the typed "K'G*!%" row is stored as "KG".
    g->edit(g->currentIndex());
    auto *editor = qobject_cast<QLineEdit *>(g->indexWidget(g->currentIndex()));
    QVERIFY(editor);
    // Selecting everything first makes insert replace any text already in the cell.
    editor->selectAll();
    editor->insert(text);
}

} // namespace

class TestDefinitions : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void opensOnlyTheNamedPage_data();
    void opensOnlyTheNamedPage();
    void addSaveAndDelete_data();
    void addSaveAndDelete();
    void valuesAreStoredAsEntered_data();
    void valuesAreStoredAsEntered();
    void emptyListAsksNothingAndSavesAnEmptyRow();
    void leavingARowPostsItAndDropsAnUntouchedNewRow();
    void escapeUndoesTheRowOfTheGrid();
    void closingAsksBeforeDroppingTypedRows_data();
    void closingAsksBeforeDroppingTypedRows();
    void listModelKeepsTheModelContract();
};

void TestDefinitions::opensOnlyTheNamedPage_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("saveCaption");
    QTest::addColumn<QString>("title");
    // The save caption and header text are compared exactly as each page shows them.
    QTest::newRow("units") << "BIRIM"
                           << "Kaydet"
                           << "BİRİM LİSTESİ";
    QTest::newRow("classes") << "SINIF"
                             << "Kayet"
                             << "SINIF LİSTESİ";
    QTest::newRow("groups") << "GRUP"
                            << "Kayet"
                            << "GRUP ADI";
}

void TestDefinitions::opensOnlyTheNamedPage()
{
    QFETCH(QString, page);
    QFETCH(QString, saveCaption);
    QFETCH(QString, title);
    DefinitionsCompany c;
    QVERIFY(c.ready);
    const PageInfo info = pageInfo(page);
    QVERIFY(storeValues(info.table, info.column, {QStringLiteral("ADET"), QStringLiteral("KOLİ")}));

    bool shown = false;
    {
        // The handler gets the dialog once run() shows it modally. shown proves the handler ran at
        // all.
        ModalScope modal([&](QDialog *d) {
            shown = true;
            auto *dialog = qobject_cast<Tbirimler_formu *>(d);
            // QVERIFY and QCOMPARE run `return;` on failure. The outer lambda returns an int, so
            // they sit in an inner lambda that is called at once. A failed check then leaves only
            // the inner lambda, and the cikis click below still closes the dialog, so run() does
            // not block.
            [&] {
                QVERIFY(dialog);
                QCOMPARE(dialog->windowTitle(), QStringLiteral("Tanımlar"));
                QCOMPARE(dialog->activePageName(), page);
                QVERIFY(!dialog->findChild<QTabBar *>()); // no way to another page
                QCOMPARE(button(dialog, QStringLiteral("kaydet") + page)->text(), saveCaption);
                DefinitionGrid *g = grid(dialog, page);
                QCOMPARE(g->model()->headerData(0, Qt::Horizontal).toString(), title);
                QCOMPARE(g->model()->rowCount(), 2);
                QCOMPARE(g->model()->index(1, 0).data().toString(), QStringLiteral("KOLİ"));
                // Only the page's own table is open.
                const Dataset *own = page == u"BIRIM" ? c.modules.TBIRIMLER
                    : page == u"SINIF"                ? c.modules.TSINIFLAR
                                                      : c.modules.TGRUP;
                // While the dialog is open, only the dataset of the named page is active.
                for (const Dataset *table : {c.modules.TBIRIMLER, c.modules.TSINIFLAR, c.modules.TGRUP})
                    QCOMPARE(table->isActive(), table == own);
            }();
            button(dialog, QStringLiteral("cikis") + page)->click();
            return dialog->result();
        });
        // The block ends the ModalScope before the checks after it. Once run() returns, all three
        // datasets must be closed again.
        Tbirimler_formu::run(page, &c.modules);
    }
    QVERIFY(shown);
    QVERIFY(!c.modules.TBIRIMLER->isActive());
    QVERIFY(!c.modules.TSINIFLAR->isActive());
    QVERIFY(!c.modules.TGRUP->isActive());
}

void TestDefinitions::addSaveAndDelete_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<bool>("gridKey"); // Ctrl+Delete in the grid instead of "Sil"
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("value");
    // Each page is tried with both answers to the Sil question. The last two rows use Ctrl+Delete
    // in the group grid instead.
    QTest::newRow("unit, yes") << "BIRIM" << false << int(Msg::Yes) << "ADET";
    QTest::newRow("unit, no") << "BIRIM" << false << int(Msg::No) << "ADET";
    QTest::newRow("class, yes") << "SINIF" << false << int(Msg::Yes) << "A SINIFI";
    QTest::newRow("class, no") << "SINIF" << false << int(Msg::No) << "A SINIFI";
    QTest::newRow("group, yes") << "GRUP" << false << int(Msg::Yes) << "HIRDAVAT";
    QTest::newRow("group, no") << "GRUP" << false << int(Msg::No) << "HIRDAVAT";
    QTest::newRow("grid key, yes") << "GRUP" << true << int(Msg::Yes) << "BOYA";
    QTest::newRow("grid key, no") << "GRUP" << true << int(Msg::No) << "BOYA";
}

void TestDefinitions::addSaveAndDelete()
{
    QFETCH(QString, page);
    QFETCH(bool, gridKey);
    QFETCH(int, answer);
    QFETCH(QString, value);
    DefinitionsCompany c;
    QVERIFY(c.ready);
    const PageInfo info = pageInfo(page);
    QVERIFY(storeValues(info.table, info.column, {QStringLiteral("ESKİ")}));

    Tbirimler_formu dialog(page, &c.modules);
    DefinitionGrid *g = grid(&dialog, page);
    button(&dialog, QStringLiteral("yeni") + page)->click();
    // Yeni appends after the single seeded row and moves the cursor to the new row 1.
    QCOMPARE(g->currentIndex().row(), 1);
    typeInto(g, value);
    button(&dialog, QStringLiteral("kaydet") + page)->click();
    // kaydet stores the typed value after the seeded ESKİ.
    QCOMPARE(storedValues(info.table, info.column), QStringList({QStringLiteral("ESKİ"), value}));

    MessageScript script;
    // Ctrl+Delete asks its own shorter question instead of the page's Sil question.
    script.expect(gridKey ? QStringLiteral("silinsin mi?") : info.question, Msg::Button(answer));
    if (gridKey)
        QTest::keyClick(g, Qt::Key_Delete, Qt::ControlModifier);
    else
        button(&dialog, QStringLiteral("sil") + page)->click();
    VERIFY_MESSAGES(script);
    // No is checked as the preselected answer only on the button path.
    if (!gridKey)
        QCOMPARE(script.recorded().first().defaultButton, Msg::No);
    // Yes removes the new value from both the table and the grid. No keeps both.
    const QStringList expected = answer == Msg::Yes ? QStringList({QStringLiteral("ESKİ")})
                                                    : QStringList({QStringLiteral("ESKİ"), value});
    QCOMPARE(storedValues(info.table, info.column), expected);
    QCOMPARE(g->model()->rowCount(), expected.size());
    // Rejecting the dialog afterwards neither writes nor removes anything.
    dialog.reject();
    QCOMPARE(storedValues(info.table, info.column), expected);
}

void TestDefinitions::valuesAreStoredAsEntered_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<bool>("typed");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("stored");
    // Quotes and SQL-like text must be stored literally, and Turkish letters unchanged.
    QTest::newRow("pasted apostrophe") << "GRUP" << false << "D'AVİ; 'X'"
                                       << "D'AVİ; 'X'";
    QTest::newRow("SQL-like text") << "BIRIM" << false << "'); DROP--"
                                   << "'); DROP--";
    QTest::newRow("Turkish letters") << "SINIF" << false << "ÇİĞ ŞÜÖ ıi"
                                     << "ÇİĞ ŞÜÖ ıi";
    // Text is cut to the column width: 15 characters on the group page and 10 on the unit page.
    QTest::newRow("cut to group width") << "GRUP" << false << "ABCDEFGHIJKLMNOPQRST"
                                        << "ABCDEFGHIJKLMNO";
    QTest::newRow("cut to unit width") << "BIRIM" << false << "ABCDEFGHIJKL"
                                       << "ABCDEFGHIJ";
    // The first 10 characters, "KUTU KOLİ ", end in a blank, and trimming stores "KUTU KOLİ".
    QTest::newRow("cut at a blank: stored trimmed") << "BIRIM" << false << "KUTU KOLİ ADET"
                                                    << "KUTU KOLİ";
    // Trailing blanks typed into the cell are dropped.
    QTest::newRow("typed trailing blanks dropped") << "SINIF" << true << "A SINIFI  "
                                                   << "A SINIFI";
    // Typing filters characters key by key, so only K and G reach the cell.
    QTest::newRow("typed: filtered characters dropped") << "BIRIM" << true << "K'G*!%"
                                                        << "KG";
}

void TestDefinitions::valuesAreStoredAsEntered()
{
    QFETCH(QString, page);
    QFETCH(bool, typed);
    QFETCH(QString, text);
    QFETCH(QString, stored);
    DefinitionsCompany c;
    QVERIFY(c.ready);
    const PageInfo info = pageInfo(page);
    {
        // The dialog lives in its own block so it is gone before the table is read.
        Tbirimler_formu dialog(page, &c.modules);
        DefinitionGrid *g = grid(&dialog, page);
        button(&dialog, QStringLiteral("yeni") + page)->click();
        if (typed)
            typeInto(g, text);
        else
            pasteInto(g, text);
        button(&dialog, QStringLiteral("kaydet") + page)->click();
        dialog.reject();
    }
    QCOMPARE(storedValues(info.table, info.column), QStringList{stored});
    // Read back into a new dialog as stored.
    Tbirimler_formu again(page, &c.modules);
    QCOMPARE(grid(&again, page)->model()->index(0, 0).data().toString(), stored);
}

void TestDefinitions::emptyListAsksNothingAndSavesAnEmptyRow()
{
    DefinitionsCompany c;
    QVERIFY(c.ready);
    MessageScript script;
    Tbirimler_formu dialog(QStringLiteral("SINIF"), &c.modules);
    // On an empty list, both Sil and Ctrl+Delete return without a question and delete nothing.
    button(&dialog, QStringLiteral("silSINIF"))->click();
    QTest::keyClick(grid(&dialog, QStringLiteral("SINIF")), Qt::Key_Delete, Qt::ControlModifier);
    VERIFY_MESSAGES(script);
    QVERIFY(script.recorded().isEmpty());
    QCOMPARE(storedValues(QStringLiteral("siniflar_7"), QStringLiteral("SINIF")), QStringList());
    // Saving with nothing in the list posts a new empty row.
    button(&dialog, QStringLiteral("kaydetSINIF"))->click();
    QCOMPARE(storedValues(QStringLiteral("siniflar_7"), QStringLiteral("SINIF")), QStringList{QString()});
    QCOMPARE(grid(&dialog, QStringLiteral("SINIF"))->model()->rowCount(), 1);
}

void TestDefinitions::leavingARowPostsItAndDropsAnUntouchedNewRow()
{
    DefinitionsCompany c;
    QVERIFY(c.ready);
    const QString table = QStringLiteral("gruplar_7"), column = QStringLiteral("GRUP_ADI");
    // The lists have no key: two equal texts must stay two rows.
    QVERIFY(storeValues(table, column, {QStringLiteral("AYNI"), QStringLiteral("AYNI"), QStringLiteral("SON")}));
    MessageScript script;
    Tbirimler_formu dialog(QStringLiteral("GRUP"), &c.modules);
    DefinitionGrid *g = grid(&dialog, QStringLiteral("GRUP"));
    // The tester checks every signal the model emits while the grid drives it.
    QAbstractItemModelTester tester(g->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(g->currentIndex().row(), 0);
    g->setCurrentIndex(g->model()->index(1, 0));
    typeInto(g, QStringLiteral("YENI"));
    // Text typed into a row is not stored while the cursor stays on that row.
    QCOMPARE(storedValues(table, column),
             QStringList({QStringLiteral("AYNI"), QStringLiteral("AYNI"), QStringLiteral("SON")}));
    g->setCurrentIndex(g->model()->index(2, 0)); // leaving the row posts it
    QCOMPARE(storedValues(table, column),
             QStringList({QStringLiteral("AYNI"), QStringLiteral("YENI"), QStringLiteral("SON")}));

    button(&dialog, QStringLiteral("yeniGRUP"))->click();
    QCOMPARE(g->model()->rowCount(), 4);
    // Leaving an appended row with nothing typed into it removes it from the grid.
    g->setCurrentIndex(g->model()->index(0, 0)); // nothing typed: the new row goes away
    QCOMPARE(g->model()->rowCount(), 3);
    // "Yeni" twice leaves one new row, not two.
    button(&dialog, QStringLiteral("yeniGRUP"))->click();
    // A second Yeni while the new row is still untouched adds no second row. The cursor stays on
    // row 3 and the table keeps 3 rows.
    button(&dialog, QStringLiteral("yeniGRUP"))->click();
    QCOMPARE(g->model()->rowCount(), 4);
    QCOMPARE(g->currentIndex().row(), 3);
    QCOMPARE(storedValues(table, column).size(), 3);
    // Deleting the not yet stored row touches no stored one.
    script.expect(QStringLiteral("AKTİF GRUP SİLİNECEK"), Msg::Yes);
    button(&dialog, QStringLiteral("silGRUP"))->click();
    VERIFY_MESSAGES(script);
    QCOMPARE(storedValues(table, column),
             QStringList({QStringLiteral("AYNI"), QStringLiteral("YENI"), QStringLiteral("SON")}));
    QCOMPARE(g->model()->rowCount(), 3);
}

void TestDefinitions::escapeUndoesTheRowOfTheGrid()
{
    DefinitionsCompany c;
    QVERIFY(c.ready);
    const QString table = QStringLiteral("birimtanimlari_7"), column = QStringLiteral("BIRIMADI");
    QVERIFY(storeValues(table, column, {QStringLiteral("ADET"), QStringLiteral("KG")}));
    Tbirimler_formu dialog(QStringLiteral("BIRIM"), &c.modules);
    dialog.show();
    DefinitionGrid *g = grid(&dialog, QStringLiteral("BIRIM"));
    // The cursor starts on row 0, so LT is typed over ADET. commitEdit moves it into the model.
    typeInto(g, QStringLiteral("LT"));
    g->commitEdit();
    QCOMPARE(g->model()->index(0, 0).data().toString(), QStringLiteral("LT"));
    // The dialog must stay open after Escape.
    QTest::keyClick(g, Qt::Key_Escape); // outside the editor: the row's change is undone
    QVERIFY(dialog.isVisible());
    QCOMPARE(g->model()->index(0, 0).data().toString(), QStringLiteral("ADET"));
    // After the undo, leaving the row stores nothing, because the row again matches its stored
    // text.
    g->setCurrentIndex(g->model()->index(1, 0));
    QCOMPARE(storedValues(table, column), QStringList({QStringLiteral("ADET"), QStringLiteral("KG")}));
}

void TestDefinitions::closingAsksBeforeDroppingTypedRows_data()
{
    QTest::addColumn<QString>("how");     // "F12", "Çıkış" or the close box
    QTest::addColumn<QString>("change");  // "new", "edited", "untouched new", "edited back"
    QTest::addColumn<bool>("editorOpen"); // the text is still in the cell editor
    QTest::addColumn<bool>("asks");
    // Each row names how the dialog is closed, what was changed, whether the text is still in the
    // cell editor, and whether a question is expected.
    QTest::newRow("F12, typed new row") << "F12"
                                        << "new" << false << true;
    QTest::newRow("F12, text still in the editor") << "F12"
                                                   << "new" << true << true;
    QTest::newRow("Çıkış, edited stored row") << "Çıkış"
                                              << "edited" << false << true;
    QTest::newRow("close box, typed new row") << "close"
                                              << "new" << true << true;
    // An untouched new row and a row typed back to its stored text both match what is stored, so
    // the dialog closes without asking.
    QTest::newRow("untouched new row") << "F12"
                                       << "untouched new" << false << false;
    QTest::newRow("row typed back to its stored text") << "Çıkış"
                                                       << "edited back" << false << false;
}

// A row typed but not stored is not thrown away without a word: No (the
// preselected answer) keeps the dialog and the row, Yes closes without storing.
void TestDefinitions::closingAsksBeforeDroppingTypedRows()
{
    QFETCH(QString, how);
    QFETCH(QString, change);
    QFETCH(bool, editorOpen);
    QFETCH(bool, asks);
    DefinitionsCompany c;
    QVERIFY(c.ready);
    const QString table = QStringLiteral("birimtanimlari_7"), column = QStringLiteral("BIRIMADI");
    const QStringList stored{QStringLiteral("ADET"), QStringLiteral("KG")};
    QVERIFY(storeValues(table, column, {stored.at(0), stored.at(1)}));
    Tbirimler_formu dialog(QStringLiteral("BIRIM"), &c.modules);
    dialog.show();
    DefinitionGrid *g = grid(&dialog, QStringLiteral("BIRIM"));
    QString typed = QStringLiteral("PAKET");
    // "new" and "untouched new" append a row first. The other changes type over row 0, where the
    // cursor starts.
    if (change == u"new" || change == u"untouched new")
        button(&dialog, QStringLiteral("yeniBIRIM"))->click();
    // "edited back" types ADET over ADET, leaving the row as it was stored.
    if (change == u"edited back")
        typed = stored.at(0);
    if (change != u"untouched new")
        typeInto(g, typed);
    // Without commitEdit the text stays in the editor, so the question must also take account of
    // uncommitted editor text.
    if (!editorOpen)
        g->commitEdit();
    // The row count and cursor row are saved to show that a No answer leaves the grid exactly as
    // it was.
    const int rows = g->model()->rowCount();
    const int row = g->currentIndex().row();

    const auto close = [&] {
        if (how == u"F12")
            QTest::keyClick(g, Qt::Key_F12);
        else if (how == u"Çıkış")
            button(&dialog, QStringLiteral("cikisBIRIM"))->click();
        else
            dialog.close();
    };
    const QString question = QStringLiteral("Kaydedilmemiş değişiklikler var");
    // The first close is answered No: the dialog stays open, the row keeps its typed text and the
    // table is unchanged.
    if (asks) {
        MessageScript script;
        script.expect(question, Msg::No);
        close();
        VERIFY_MESSAGES(script);
        const Msg::Message &m = script.recorded().first();
        QCOMPARE(m.caption, QStringLiteral("Dikkat"));
        QCOMPARE(m.buttons, Msg::Buttons(Msg::Yes) | Msg::No);
        QCOMPARE(m.defaultButton, Msg::No);
        QVERIFY(dialog.isVisible());
        QCOMPARE(g->model()->rowCount(), rows);
        QCOMPARE(g->model()->index(row, 0).data().toString(), typed);
        QCOMPARE(storedValues(table, column), stored);
    }
    // The second close is answered Yes when a question is expected; otherwise the script expects
    // no message at all.
    MessageScript script;
    if (asks)
        script.expect(question, Msg::Yes);
    close();
    VERIFY_MESSAGES(script);
    QVERIFY(!dialog.isVisible());
    // Every way of closing ends rejected, with the unit dataset closed and the table as seeded, so
    // closing never stores a row.
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(!c.modules.TBIRIMLER->isActive());
    QCOMPARE(storedValues(table, column), stored);
}

// Every change a grid makes to a list (reading, appending, typing, posting,
// undoing, dropping, deleting, closing) keeps the model contract the views
// rely on; the tester fails the test at the first broken signal or index.
void TestDefinitions::listModelKeepsTheModelContract()
{
    DefinitionsCompany c;
    QVERIFY(c.ready);
    const PageInfo info = pageInfo(QStringLiteral("BIRIM"));
    QVERIFY(storeValues(info.table, info.column, {QStringLiteral("ADET"), QStringLiteral("KG")}));
    // Built directly from table, column, width 15 and header text, without a dialog.
    DefinitionListModel model(info.table, info.column, 15, QStringLiteral("BİRİM LİSTESİ"));
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QString error;
    // open reads the two seeded rows and fills error on failure.
    QVERIFY2(model.open(&error), qPrintable(error));
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("BİRİM LİSTESİ"));

    // appendRow returns the new row's index, here 2, after the two stored rows.
    const int row = model.appendRow();
    QCOMPARE(row, 2);
    // The text ends in two blanks. post stores it trimmed, as the later read of "LİTRE" shows.
    QVERIFY(model.setData(model.index(row, 0), QStringLiteral("LİTRE  ")));
    QVERIFY2(model.post(row, &error), qPrintable(error));
    // Writes to column 1 or with the display role are refused, which leaves only the default edit
    // role on column 0.
    QVERIFY(!model.setData(model.index(row, 1), QStringLiteral("x"))); // one column only
    QVERIFY(!model.setData(model.index(row, 0), QStringLiteral("x"), Qt::DisplayRole));
    QVERIFY(model.setData(model.index(0, 0), QStringLiteral("ADET2")));
    // cancelRow restores the stored text of a row whose change was not posted.
    model.cancelRow(0);
    QCOMPARE(model.value(0), QStringLiteral("ADET"));
    // leaveRow drops an appended row with nothing in it and still reports success, so the count
    // returns to 3.
    QVERIFY(model.leaveRow(model.appendRow(), &error)); // untouched: dropped
    QCOMPARE(model.rowCount(), 3);
    QVERIFY2(model.deleteRow(1, &error), qPrintable(error));
    // deleteRow(1) removed KG from the table, keeping ADET and the posted LİTRE.
    QCOMPARE(storedValues(info.table, info.column), QStringList({QStringLiteral("ADET"), QStringLiteral("LİTRE")}));
    model.close();
    // close empties the model. Reopening reads the two stored rows again.
    QCOMPARE(model.rowCount(), 0);
    QVERIFY2(model.open(&error), qPrintable(error));
    QCOMPARE(model.rowCount(), 2);
}

VR_TEST(TestDefinitions)
#include "tst_Definitions.moc"
