/*
 * Drives the main window Tfrmana for a logged-in company. The tests cover its first showing, its
 * menu and toolbar items, the toolbar font read from Ayarlar.ini and the reset to the designed
 * look. They also cover the one-row bar layout, record counting, the exit dialog and accessible
 * names. LoggedIn sets up the company, session values and data modules as start-up leaves them.
 * Every test shows the window, since the first showing prepares table names and writes the
 * settings template. Dialogs opened by actions are caught with setModalHandler and inspected
 * instead of shown.
 */
#include "app/Tfrmana.h"
#include "admin/Tork_genel_ayarlar.h"
#include "modules/notes/NotesScreens.h"
#include "modules/notes/Tcek_uyari_sistemi_uyari.h"
#include "modules/notes/Tfrm_notlar.h"
#include "data/DataReport.h"
#include "dialogs/ModalRunner.h"
#include "data/TDATALAR.h"
#include "data/TDATAMOD_TMP.h"
#include "data/TDATA_TABLOLAR.h"
#include "data/Session.h"
#include "platform/ini/IniFile.h"
#include "platform/sqlite/Database.h"
#include "support/MessageScript.h"
#include "support/TestFiles.h"
#include "support/TestCompany.h"
#include "support/TestRegistry.h"
#include "support/TestWidgets.h"

#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QMenu>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QMenuBar>
#include <QScreen>
#include <QToolBar>
#include <QTest>

namespace {

// A logged-in company 7 with its data modules, as start-up leaves them.
struct LoggedIn
{
    // Members are built in declaration order, so the company exists before the data modules and
    // the window; the constructor body then fills the session and hands the modules to the window.
    LoggedIn()
    {
        QVERIFY(company.ready);
        session().companyCode = QStringLiteral("7");
        session().companyName = QStringLiteral("Öz Çağ Ltd.");
        window.setDataModules({&datalar, &tablolar, &tmp});
    }
    TestCompany company{{.name = QStringLiteral("Öz Çağ Ltd."), .enter = false}};
    TDATALAR datalar;
    TDATA_TABLOLAR tablolar;
    TDATAMOD_TMP tmp;
    Tfrmana window;
};

// The bar lies across the top of the screen, its menu items on one row, and
// is no taller than that row and the icon toolbar need.
void verifyOneRowBar(Tfrmana &w)
{
    // The frame's top-left corner must sit at the top-left of the screen's available area.
    const QRect avail = w.screen()->availableGeometry();
    QCOMPARE(w.frameGeometry().topLeft(), avail.topLeft());
    // As wide as the screen, unless the one row of menus and icons needs more
    // (the offscreen test screen is only 800 pixels wide).
    const int frame = w.frameGeometry().width() - w.width();
    // For example, with an 800 pixel screen, a minimum width of 900 and an 8 pixel frame, the
    // frame must be 908 wide.
    QCOMPARE(w.frameGeometry().width(), qMax(avail.width(), w.minimumWidth() + frame));
    auto *menu = w.findChild<QMenuBar *>(QStringLiteral("MainMenu1"));
    auto *tools = w.findChild<QToolBar *>(QStringLiteral("ToolBar2"));
    int top = -1, rowHeight = 0;
    // Each visible menu item must lie inside the bar and share the first item's top, which proves
    // the items form one row; the tallest item sets the row height.
    for (QAction *a : menu->actions()) {
        if (!a->isVisible())
            continue;
        const QRect r = menu->actionGeometry(a);
        QVERIFY2(r.isValid() && r.right() < menu->width(), qPrintable(a->text()));
        if (top < 0)
            top = r.top();
        QCOMPARE(r.top(), top);
        rowHeight = qMax(rowHeight, r.height());
    }
    QVERIFY(rowHeight > 0);
    // The window may be at most 8 pixels taller than the taller of the menu row and the toolbar's
    // size hint.
    const int oneRow = qMax(rowHeight, tools->sizeHint().height());
    QVERIFY2(w.height() <= oneRow + 8, qPrintable(QStringLiteral("%1 > %2").arg(w.height()).arg(oneRow)));
    // The menu bar must end above the bottom edge of the window.
    QVERIFY(menu->geometry().bottom() < w.height());
}

} // namespace

class TestTfrmana : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void firstShowingRunsOnceAndPreparesTheWorkspace();
    void menusHoldTheirItemsAndHiddenOnesStayHidden();
    void notesItemAndAlertButtonAct();
    void toolbarFontFromSettings_data();
    void toolbarFontFromSettings();
    void resetWritesTheDesignedLook();
    void barKeepsOneRowAfterARestart_data();
    void barKeepsOneRowAfterARestart();
    void recordCount();
    void closingAsksTheExitDialog();
    void menuItemsOpenTheirDialogs_data();
    void menuItemsOpenTheirDialogs();
    void buttonsAndItemsNameTheirAmpersand_data();
    void buttonsAndItemsNameTheirAmpersand();
};

// The first showing adds the company suffix to table names and writes Ayarlar.ini, which does not
// exist before show.
void TestTfrmana::firstShowingRunsOnceAndPreparesTheWorkspace()
{
    LoggedIn s;
    QVERIFY(!QFile::exists(s.company.dir.file(QStringLiteral("Ayarlar.ini"))));
    s.window.show();
    QVERIFY(s.window.firstShowingDone());
    QCOMPARE(s.window.windowTitle(), QStringLiteral("Vari Roviz 1.9.2 [ Aktif Şirket: Öz Çağ Ltd. ]"));
    QCOMPARE(s.tablolar.TBIRIMLER->tableName(), QStringLiteral("birimtanimlari_7"));
    QVERIFY(QFile::exists(s.company.dir.file(QStringLiteral("Ayarlar.ini"))));
    // Hidden and shown again (as around the screen lock): the suffix is not added twice.
    s.window.hide();
    s.window.show();
    QCOMPARE(s.tablolar.TBIRIMLER->tableName(), QStringLiteral("birimtanimlari_7"));
    // The widened window is saved as a picture to look at; nothing is checked on it.
    s.window.resize(1280, s.window.height());
    s.window.grab().save(QStringLiteral("/tmp/frmana.png"));
}

// Five items stay hidden after showing, and a doubled ampersand in a caption stands for one shown
// ampersand. Every disabled named action carries a tooltip, and the Notes item and its button
// share one enabled state.
void TestTfrmana::menusHoldTheirItemsAndHiddenOnesStayHidden()
{
    LoggedIn s;
    s.window.show();
    for (const char *hidden : {"StokFiyatlandir", "HizliStokCikisi", "KurGirisi", "GecmisKurlar", "DevirIslemleri"})
        QVERIFY2(!s.window.action(QString::fromLatin1(hidden))->isVisible(), hidden);
    QCOMPARE(s.window.action(QStringLiteral("KayitliStoklar"))->text(),
             QStringLiteral("Kayıtlı Stoklar && Stok Raporları"));
    QCOMPARE(s.window.action(QStringLiteral("btnEkranKilitle"))->toolTip(),
             QStringLiteral("Ekran Kilitle [ Ctrl + L ]"));
    // A screen that does not exist yet is offered disabled with a hint, never as an empty window.
    for (QAction *a : s.window.findChildren<QAction *>())
        if (!a->objectName().isEmpty() && !a->isEnabled())
            QVERIFY2(!a->toolTip().isEmpty(), qPrintable(a->objectName()));
    QAction *notes = s.window.action(QStringLiteral("Notlar"));
    QVERIFY(notes->isEnabled());
    // The toolbar button must follow the menu item's enabled state.
    QCOMPARE(s.window.action(QStringLiteral("btnNotlar"))->isEnabled(), notes->isEnabled());
    QVERIFY(s.window.action(QStringLiteral("btnUyariSistemi"))->isEnabled());
}

// The notes button opens the notes screen. With a note due today and AY9 ticked, the alert button
// shows the alert page and writes its text and HTML files into the company folder.
void TestTfrmana::notesItemAndAlertButtonAct()
{
    LoggedIn s;
    s.window.show();
    s.window.action(QStringLiteral("btnNotlar"))->trigger();
    QVERIFY(s.window.notesScreens()->notesScreen()->isVisible());
    QCOMPARE(s.window.notesScreens()->notesScreen()->windowTitle(), QStringLiteral("NOTLAR"));
    // With today's notes counted and one due, the alert page comes up.
    const QDate today = QDate::currentDate();
    // Only the day of month is set to today's; month and year are written as 0.
    QVERIFY(
        QSqlQuery(Database::connection())
            .exec(QStringLiteral("INSERT INTO Notlar_7 (SN, UDAY, UMON, UYEA, ACIKLAMA, DURUM) VALUES (1, %1, 0, 0, "
                                 "'bugün', 0)")
                      .arg(today.day())));
    s.window.generalSettings()->findChild<QCheckBox *>(QStringLiteral("AY9"))->setChecked(true);
    s.window.action(QStringLiteral("btnUyariSistemi"))->trigger();
    QVERIFY(s.window.notesScreens()->alertPage()->isVisible());
    QVERIFY(QFile::exists(s.company.dir.file(QStringLiteral("alertsystem.txt"))));
    QVERIFY(QFile::exists(s.company.dir.file(QStringLiteral("alerts.htm"))));
}

// The rows show how the [Coolbar] values fall back. A size that is not a number gives 8, style 3
// gives bold and italic, style 2 italic, and an unknown style neither. An empty font keeps the
// designed font at 10 and ignores size and style. A picture path that does not exist is not
// loaded.
void TestTfrmana::toolbarFontFromSettings_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");
    QTest::newRow("bold and italic") << QByteArray("[Coolbar]\r\nfont=DejaVu Serif\r\nsize=12\r\nstyle=3\r\n")
                                     << "DejaVu Serif" << 12 << true << true;
    QTest::newRow("size not a number") << QByteArray("[Coolbar]\r\nfont=DejaVu Serif\r\nsize=büyük\r\nstyle=2\r\n")
                                       << "DejaVu Serif" << 8 << false << true;
    QTest::newRow("unknown style") << QByteArray("[Coolbar]\r\nfont=DejaVu Serif\r\nsize=9\r\nstyle=77\r\n")
                                   << "DejaVu Serif" << 9 << false << false;
    QTest::newRow("empty font keeps the design")
        << QByteArray("[Coolbar]\r\nfont=\r\nsize=20\r\nstyle=1\r\n") << "MS Sans Serif" << 10 << false << false;
    QTest::newRow("missing picture ignored")
        << QByteArray("[Coolbar]\r\nPicturepath=/yok/resim.bmp\r\n") << "MS Sans Serif" << 10 << false << false;
}

void TestTfrmana::toolbarFontFromSettings()
{
    QFETCH(QByteArray, settings);
    QFETCH(QString, family);
    QFETCH(int, size);
    QFETCH(bool, bold);
    QFETCH(bool, italic);
    LoggedIn s;
    // The file is written before show because the first showing reads it.
    QVERIFY(writeFile(s.company.dir.file(QStringLiteral("Ayarlar.ini")), settings));
    s.window.show();
    const QFont f = s.window.toolbarFont();
    QCOMPARE(f.family(), family);
    QCOMPARE(f.pointSize(), size);
    QCOMPARE(f.bold(), bold);
    QCOMPARE(f.italic(), italic);
    QVERIFY(!s.window.hasToolbarPicture());
}

// The reset writes the designed Coolbar values (font, size 8, style 4 and a Picturepath key) and
// applies size 8 at once.
void TestTfrmana::resetWritesTheDesignedLook()
{
    LoggedIn s;
    s.window.show();
    s.window.action(QStringLiteral("VarsayilanAyarlar"))->trigger();
    const IniFile ini(s.company.dir.file(QStringLiteral("Ayarlar.ini")));
    QCOMPARE(ini.readString(QStringLiteral("Coolbar"), QStringLiteral("font")), QStringLiteral("MS Sans Serif"));
    QCOMPARE(ini.readString(QStringLiteral("Coolbar"), QStringLiteral("size")), QStringLiteral("8"));
    QCOMPARE(ini.readInteger(QStringLiteral("Coolbar"), QStringLiteral("style"), 0), 4);
    QVERIFY(ini.valueExists(QStringLiteral("Coolbar"), QStringLiteral("Picturepath")));
    QCOMPARE(s.window.toolbarFont().pointSize(), 8);
}

void TestTfrmana::barKeepsOneRowAfterARestart_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::newRow("as the reset writes it")
        << QByteArray("[Coolbar]\r\nPicturepath=\r\nfont=MS Sans Serif\r\nsize=8\r\nstyle=4\r\n");
    QTest::newRow("bold and italic") << QByteArray("[Coolbar]\r\nfont=DejaVu Sans\r\nsize=9\r\nstyle=3\r\n");
    QTest::newRow("large") << QByteArray("[Coolbar]\r\nfont=DejaVu Serif\r\nsize=14\r\nstyle=4\r\n");
    // An empty row writes no file, so the bar starts with its designed font.
    QTest::newRow("no stored font") << QByteArray();
}

// A run that stored a toolbar font, then a new start: the bar comes up one row
// high across the screen, and the reset brings it back to the designed row.
void TestTfrmana::barKeepsOneRowAfterARestart()
{
    QFETCH(QByteArray, settings);
    LoggedIn s;
    if (!settings.isEmpty())
        QVERIFY(writeFile(s.company.dir.file(QStringLiteral("Ayarlar.ini")), settings));
    s.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&s.window));
    verifyOneRowBar(s.window);
    // Data tags contain spaces, which are replaced to make file names.
    TestWidgets::grabTo(&s.window, QStringLiteral("frmana_%1").arg(QTest::currentDataTag()).replace(u' ', u'_'));
    const int height = s.window.height();
    // Read before the reset so the stored size can decide the height check at the end.
    const int storedSize = s.window.toolbarFont().pointSize();
    s.window.action(QStringLiteral("VarsayilanAyarlar"))->trigger();
    QCoreApplication::processEvents(); // the layout's own pass comes later and must not undo it
    verifyOneRowBar(s.window);
    // Only a stored size above the reset's 8 points requires the bar to be no taller after the
    // reset.
    if (storedSize > 8)
        QVERIFY(s.window.height() <= height);
}

// RC_foras counts rows in the company's table: it appends _7 to the name and adds an optional
// clause. A query that fails is reported through DataReport and gives 0.
void TestTfrmana::recordCount()
{
    LoggedIn s;
    s.window.show();
    QSqlQuery q(Database::connection());
    QVERIFY(q.exec(QStringLiteral("INSERT INTO Notlar_7 (SN, DURUM) VALUES (1, 0), (2, 1), (3, 0)")));
    QCOMPARE(s.window.RC_foras(QStringLiteral("Notlar")), 3);
    // Two of the three rows have DURUM 0.
    QCOMPARE(s.window.RC_foras(QStringLiteral("Notlar"), QStringLiteral("WHERE DURUM = FALSE")), 2);
    QStringList reports;
    // The hook records label and text so the failure report can be checked instead of shown.
    DataReport::setErrorDialog([&](const QString &text, const QString &label) { reports << label + u'|' + text; });
    QCOMPARE(s.window.RC_foras(QStringLiteral("YokTablo")), 0);
    DataReport::setErrorDialog({});
    QCOMPARE(reports.size(), 1);
    QVERIFY(reports.first().startsWith(QStringLiteral("RC_foras|")));
    // The report ends with the SQL that ran, showing the company suffix added to the table name.
    QVERIFY(reports.first().endsWith(QStringLiteral("\r\r\nSELECT count(*) as RECCNT FROM YokTablo_7")));
}

// The exit dialog decides the close. Rejected keeps the window and the database working; Accepted
// closes both. Each close attempt shows the dialog once.
void TestTfrmana::closingAsksTheExitDialog()
{
    LoggedIn s;
    s.window.show();
    QStringList shown;
    setModalHandler([&](QDialog *d) {
        shown << d->objectName();
        return int(QDialog::Rejected); // "Hayır"
    });
    QVERIFY(!s.window.close());
    QVERIFY(s.window.isVisible());
    QVERIFY(Database::isOpen());
    // Counting a table proves the connection still answers after the refused close.
    QCOMPARE(s.window.RC_foras(QStringLiteral("anastokgirisi")), 0); // the datasets keep working
    setModalHandler([&](QDialog *d) {
        shown << d->objectName();
        return int(QDialog::Accepted); // "Evet"
    });
    QVERIFY(s.window.close());
    // Cleared at once, because the handler captures locals by reference and must not answer
    // dialogs after this test.
    setModalHandler({});
    QVERIFY(!Database::isOpen());
    QCOMPARE(shown.size(), 2);
}

// The three definitions items share birimler_formu and differ only in the stacked page shown
// first.
void TestTfrmana::menuItemsOpenTheirDialogs_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("page"); // the page shown, for the definitions
    QTest::newRow("units") << "Birimler"
                           << "birimler_formu"
                           << "BIRIM";
    QTest::newRow("classes") << "Siniflar"
                             << "birimler_formu"
                             << "SINIF";
    QTest::newRow("groups") << "Gruplar"
                            << "birimler_formu"
                            << "GRUP";
    QTest::newRow("vat rate") << "GenelKdvOrani"
                              << "kdv_orani_degis" << QString();
    QTest::newRow("company information") << "FirmaBilgileri"
                                         << "f_blg" << QString();
    QTest::newRow("general settings") << "GenelAyarlar"
                                      << "ork_genel_ayarlar" << QString();
}

void TestTfrmana::menuItemsOpenTheirDialogs()
{
    QFETCH(QString, item);
    QFETCH(QString, dialog);
    QFETCH(QString, page);
    LoggedIn s;
    s.window.show();
    QString shown, shownPage;
    // Rejecting lets the test record the dialog's name and current page without the dialog
    // changing anything.
    setModalHandler([&](QDialog *d) {
        shown = d->objectName();
        if (auto *pages = d->findChild<QStackedWidget *>())
            shownPage = pages->currentWidget()->objectName();
        return int(QDialog::Rejected);
    });
    s.window.action(item)->trigger();
    setModalHandler({});
    QCOMPARE(shown, dialog);
    if (!page.isEmpty())
        QCOMPARE(shownPage, page);
}

void TestTfrmana::buttonsAndItemsNameTheirAmpersand_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("name");
    QTest::newRow("tool bar button") << "btnKayitliStoklar"
                                     << "Kayıtlı Stoklar & Stok Raporları";
    QTest::newRow("menu item") << "KayitliStoklar"
                               << "Kayıtlı Stoklar & Stok Raporları";
    QTest::newRow("button without ampersand") << "btnTopluGirisCikis"
                                              << "Toplu Stok Giriş/Çıkış";
}

// "&&" in a caption shows one "&", and a screen reader must hear it too,
// not "Kayıtlı Stoklar  Stok Raporları".
void TestTfrmana::buttonsAndItemsNameTheirAmpersand()
{
    QFETCH(QString, action);
    QFETCH(QString, name);
    LoggedIn s;
    s.window.show();
    QAction *a = s.window.action(action);
    QVERIFY(a);
    QAccessibleInterface *shown = nullptr;
    // A toolbar action is checked through its button's accessible interface and its tooltip; a
    // menu action through the accessible child of its menu whose object is the action.
    if (auto *tools = s.window.findChild<QToolBar *>(QStringLiteral("ToolBar2")); tools->actions().contains(a)) {
        QWidget *button = tools->widgetForAction(a);
        QVERIFY(button);
        shown = QAccessible::queryAccessibleInterface(button);
        QCOMPARE(a->toolTip(), name);
    } else {
        // associatedObjects lists the widgets the action was added to, and the first is taken as
        // its menu.
        auto *menu = qobject_cast<QMenu *>(a->associatedObjects().value(0));
        QVERIFY(menu);
        QAccessibleInterface *menuAccess = QAccessible::queryAccessibleInterface(menu);
        for (int i = 0; menuAccess && i < menuAccess->childCount(); ++i) {
            QAccessibleInterface *item = menuAccess->child(i);
            if (item && item->object() == a)
                shown = item;
        }
    }
    QVERIFY(shown);
    // The accessible name must contain the single ampersand that the doubled one in the caption
    // displays.
    QCOMPARE(shown->text(QAccessible::Name), name);
}

VR_TEST(TestTfrmana)
#include "tst_Tfrmana.moc"
