/*
 * Tests for the login window Tsifreyigirin. Most tests build a TestProgramDir first, so the
 * company database and the settings file land in a throwaway folder. Many then open the company
 * list and add rows through addCompany before showing the window. Dialogs are intercepted with
 * setModalHandler, or with the NoDialogs guard, so nothing blocks. Messages are matched in order
 * by MessageScript, whose expectations are set before the action and checked afterwards with
 * VERIFY_MESSAGES. The session() object outlives each test, so init resets showCompanyNumbers, and
 * cleanup removes any modal handler a test left installed.
 */
#include "data/CompanyList.h"
#include "data/CompanyService.h"
#include "app/company/Tkullanici_islemleri.h"
#include "dialogs/Tiletisim_formu.h"
#include "app/login/Tsifreyigirin.h"
#include "dialogs/ModalRunner.h"
#include "data/Session.h"
#include "platform/crypto/PasswordDigest.h"
#include "platform/ini/IniFile.h"
#include "platform/sqlite/Database.h"
#include "support/MessageScript.h"
#include "support/TestFiles.h"
#include "support/TestCompany.h"
#include "support/TestProgramDir.h"
#include "support/TestRegistry.h"
#include "support/TestWidgets.h"

#include <QAbstractButton>
#include <QColorDialog>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QSqlQuery>
#include <QTest>
#include <QTime>
#include <QTimer>

namespace {

// Message expected whenever an action needs a company but the list is empty. The leading CR LF
// pairs are part of the exact text that the script compares.
const QString kNoCompany = QStringLiteral(
    "\r\nTANIMLI HİÇBİR KULLANICI YOK...\r\n\r\nKullanıcı işlemlerini kullanarak Yeni bir kullanıcı tanımlayınız.");
// Expected once for every rejected attempt in wrongPasswordHasNoLimit, and each one is recorded as
// an error.
const QString kWrongPassword = QStringLiteral("\r\nHatalı Parola girişi yaptınız.");

// sifre and sifre2 are plain text, stored as their digests (an empty sifre2 stays empty).
bool addCompany(const QString &kod, const QString &ad, const QString &sifre, const QString &sifre2 = {},
                const QString &gsoru = {}, bool sSor = true)
{
    // SGRS is not set here. The login tests expect it to load back invalid for any company that
    // has not been entered.
    CompanyRow row;
    row.KOD = kod;
    row.AD = ad;
    row.SIFRE = passwordDigest(sifre);
    // The "second password only" login row relies on this column. When sifre2 is set, typing it
    // enters the company, but the session then keeps no digest.
    row.SIFRE2 = sifre2.isEmpty() ? QString() : passwordDigest(sifre2);
    row.GSORU = gsoru;
    // Passing false makes the window hide the password panel for that row, as checked by the "does
    // not ask" row of rowChange.
    row.S_SOR = sSor;
    // The result is returned so that callers can wrap the call in QVERIFY. Every caller in this
    // file opens the company list before adding rows.
    return CompanyList::append(row);
}

using TestWidgets::child;

// Fails the test when any of the program's own dialogs is shown; restores on exit.
struct NoDialogs
{
    // Class names of the intercepted dialogs, in the order they were opened. They are joined into
    // the failure text when the list is not empty.
    QStringList shown;
    NoDialogs()
    {
        // The handler takes the place of running the dialog. Each dialog is reported as rejected
        // without being shown, so the test never waits on user input.
        setModalHandler([this](QDialog *d) {
            shown << QString::fromLatin1(d->metaObject()->className());
            return int(QDialog::Rejected);
        });
    }
    // Clearing the handler on destruction stops the interception from leaking into the next test
    // row.
    ~NoDialogs() { setModalHandler({}); }
};

// Returns the first action whose text matches exactly, or nullptr. Callers QVERIFY the result
// before triggering it, so a renamed menu entry fails cleanly instead of crashing.
QAction *findAction(QMenu *menu, const QString &text)
{
    const auto actions = menu->actions();
    for (QAction *a : actions) {
        if (a->text() == text)
            return a;
    }
    return nullptr;
}

} // namespace

// Each slot ending in _data supplies the rows for the slot of the same name. Qt Test runs init and
// cleanup around every row.
class TestTsifreyigirin : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void firstRunCreatesListAndGuardsActions_data();
    void firstRunCreatesListAndGuardsActions();
    void login_data();
    void login();
    void wrongPasswordHasNoLimit();
    void listText_data();
    void listText();
    void rowChange_data();
    void rowChange();
    void mouseReleaseOnListFocusesPassword();
    void cancel_data();
    void cancel();
    void damagedCompanyListWarnsAndStaysOpen();
    void interruptedDeletionIsPutBackOnShowing();
    void connectionFailureEndsTheModalLoop();
    void themes_data();
    void themes();
    void colourChoice_data();
    void colourChoice();
    void unwritableSettingsAreReported_data();
    void unwritableSettingsAreReported();
    void settingsAndPictureAreApplied();
    void companyOperationsReloadTheList_data();
    void companyOperationsReloadTheList();
    void widenButtonSlidesBothWays();
    void aboutAndContact_data();
    void aboutAndContact();
    void dragMovesTheWindow_data();
    void dragMovesTheWindow();
};

void TestTsifreyigirin::init()
{
    // The list shows "name [ code ]" while this flag is set. listText clears it for its second
    // row, so it has to be restored before each test.
    session().showCompanyNumbers = true;
}

void TestTsifreyigirin::cleanup()
{
    // Handlers installed directly with setModalHandler are not cleared by any guard object, so
    // they are removed here.
    setModalHandler({});
}

void TestTsifreyigirin::firstRunCreatesListAndGuardsActions_data()
{
    // Object name of the button to click. The row with an empty name calls showReminder instead,
    // because the reminder has no button of its own to test here.
    QTest::addColumn<QString>("button");
    QTest::newRow("login") << "giris";
    QTest::newRow("password change") << "sifredegistir";
    QTest::newRow("password change (column)") << "aktifsifre";
    QTest::newRow("rename") << "aktifad";
    QTest::newRow("delete") << "aktifsil";
    QTest::newRow("reminder") << QString();
}

void TestTsifreyigirin::firstRunCreatesListAndGuardsActions()
{
    QFETCH(QString, button);
    TestProgramDir dir;
    // A fresh program folder starts with no company database, so any file found after show() was
    // created by the window.
    QVERIFY(!QFile::exists(dir.file(QStringLiteral("dbs/kblg.db"))));
    NoDialogs dialogs;
    MessageScript script;
    script.expect(kNoCompany);

    Tsifreyigirin w;
    w.show();
    // By the time show() returns, both the database file and its kblg table exist, even though the
    // list is still empty.
    QVERIFY(QFile::exists(dir.file(QStringLiteral("dbs/kblg.db"))));
    QSqlDatabase db = Database::connection();
    QVERIFY(Database::tableExists(db, QStringLiteral("kblg")));
    QCOMPARE(child<QListWidget>(w, "kullanicilar")->count(), 0);

    // Each guarded action has to warn on its own when the list is empty. It must not fall through
    // to a login or open a company dialog.
    if (button.isEmpty())
        w.showReminder();
    else
        child<QAbstractButton>(w, qPrintable(button))->click();

    VERIFY_MESSAGES(script);
    // Exactly one message shows that the guard warns once and does nothing further.
    QCOMPARE(script.recorded().size(), 1);
    QCOMPARE(script.recorded().first().caption, QStringLiteral("Dikkat"));
    QCOMPARE(script.recorded().first().kind, Msg::Kind::Warning);
    QVERIFY2(dialogs.shown.isEmpty(), qPrintable(dialogs.shown.join(u',')));
    QVERIFY(w.isVisible());
    // klnc_SDR stays false because no login took place.
    QVERIFY(!w.klnc_SDR());
}

void TestTsifreyigirin::login_data()
{
    QTest::addColumn<QString>("sifre");
    QTest::addColumn<QString>("sifre2");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("viaEnter");
    // Whether session().companyDigest keeps the digest of the first password. Entering with the
    // second password leaves it empty.
    QTest::addColumn<bool>("keepsDigest");
    QTest::newRow("first password, button") << "Gizli1"
                                            << ""
                                            << "Gizli1" << false << true;
    QTest::newRow("first password, Enter") << "Gizli1"
                                           << ""
                                           << "Gizli1" << true << true;
    QTest::newRow("second password only") << "Gizli1"
                                          << "Yedek2"
                                          << "Yedek2" << false << false;
    QTest::newRow("Turkish letters") << "şİfRe_ğü"
                                     << ""
                                     << "şİfRe_ğü" << true << true;
    // Both the stored password and the typed text are empty here. An empty box is therefore
    // accepted when the stored digest is that of an empty password.
    QTest::newRow("empty password") << ""
                                    << ""
                                    << "" << true << true;
}

void TestTsifreyigirin::login()
{
    QFETCH(QString, sifre);
    QFETCH(QString, sifre2);
    QFETCH(QString, typed);
    QFETCH(bool, viaEnter);
    QFETCH(bool, keepsDigest);
    TestProgramDir dir;
    QVERIFY(dir.openCompanyList());
    // A company listed ahead of the one used. It shows that only the selected row gets its SGRS
    // stamp.
    QVERIFY(addCompany(QStringLiteral("3"), QStringLiteral("Önceki"), QStringLiteral("x")));
    QVERIFY(addCompany(QStringLiteral("7"), QStringLiteral("Deneme Ltd."), sifre, sifre2));
    MessageScript script;

    Tsifreyigirin w;
    w.show();
    auto *list = child<QListWidget>(w, "kullanicilar");
    // Row 1 is company "7", the second one added.
    list->setCurrentRow(1);
    auto *password = child<QLineEdit>(w, "sifre");
    password->setText(typed);
    // The bounds run from one second before the action to one second after it, and they bracket
    // the SGRS stamp checked below.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    if (viaEnter)
        QTest::keyClick(password, Qt::Key_Return);
    else
        child<QAbstractButton>(w, "giris")->click();

    VERIFY_MESSAGES(script);
    QVERIFY(w.klnc_SDR());
    QVERIFY(!w.isVisible());
    QCOMPARE(session().companyCode, QStringLiteral("7"));
    QCOMPARE(session().companyName, QStringLiteral("Deneme Ltd."));
    // Worked case: the "first password" rows expect passwordDigest("Gizli1"), while the "second
    // password only" row expects an empty string.
    QCOMPARE(session().companyDigest, keepsDigest ? passwordDigest(sifre) : QString());

    const QList<CompanyRow> rows = CompanyList::load();
    // A login updates the existing row in place. It neither adds nor removes rows.
    QCOMPARE(rows.size(), 2);
    QVERIFY(!rows[0].SGRS.isValid()); // only the entered company is stamped
    QVERIFY(rows[1].SGRS >= before);
    QVERIFY(rows[1].SGRS <= QDateTime::currentDateTime().addSecs(1));
}

void TestTsifreyigirin::wrongPasswordHasNoLimit()
{
    TestProgramDir dir;
    QVERIFY(dir.openCompanyList());
    // A second password is stored as well, so none of the wrong texts below can be accepted as
    // that password either.
    QVERIFY(
        addCompany(QStringLiteral("7"), QStringLiteral("Deneme"), QStringLiteral("doğru"), QStringLiteral("ikinci")));
    MessageScript script;
    Tsifreyigirin w;
    w.show();
    auto *password = child<QLineEdit>(w, "sifre");
    // Case matters, an empty box is compared like any text, and a digest typed
    // as the password is only text.
    const QStringList wrong = {QStringLiteral("DOĞRU"), QString(), passwordDigest(QStringLiteral("doğru")),
                               QStringLiteral("doğru "), QStringLiteral("x")};
    // Each wrong text gives one error message. The window stays open, the box is emptied and focus
    // returns to it, ready for the next try.
    for (const QString &text : wrong) {
        script.expect(kWrongPassword);
        password->setText(text);
        // The keypad Enter key is used here, and Return further down, because both keys submit
        // from the password box.
        QTest::keyClick(password, Qt::Key_Enter);
        QVERIFY(w.isVisible());
        QVERIFY(!w.klnc_SDR());
        QVERIFY(password->text().isEmpty());
        QCOMPARE(w.focusWidget(), password);
    }
    // One message per attempt, five in all. Failures are never merged into one message or cut off
    // after some count.
    QCOMPARE(script.recorded().size(), wrong.size());
    QCOMPARE(script.recorded().last().kind, Msg::Kind::Error);
    QVERIFY(session().companyCode.isEmpty());
    // Failed attempts leave the SGRS stamp unset.
    QVERIFY(!CompanyList::load().first().SGRS.isValid());

    // After five failures the right password still logs in, so no lockout is applied.
    password->setText(QStringLiteral("doğru"));
    QTest::keyClick(password, Qt::Key_Return);
    VERIFY_MESSAGES(script);
    QVERIFY(w.klnc_SDR());
}

void TestTsifreyigirin::listText_data()
{
    QTest::addColumn<bool>("withCode");
    QTest::addColumn<QStringList>("expected");
    // Codes follow the name inside brackets with a space on each side. Apostrophes, quotes and
    // Turkish capitals are shown unchanged.
    QTest::newRow("names and codes") << true
                                     << QStringList{QStringLiteral("Ali'nin Dükkânı [ 7 ]"),
                                                    QStringLiteral("İĞDIR \"Şube\" [ 12 ]")};
    QTest::newRow("names only") << false
                                << QStringList{QStringLiteral("Ali'nin Dükkânı"), QStringLiteral("İĞDIR \"Şube\"")};
}

void TestTsifreyigirin::listText()
{
    QFETCH(bool, withCode);
    QFETCH(QStringList, expected);
    TestProgramDir dir;
    session().showCompanyNumbers = withCode;
    QVERIFY(dir.openCompanyList());
    QVERIFY(addCompany(QStringLiteral("7"), QStringLiteral("Ali'nin Dükkânı"), QStringLiteral("a")));
    QVERIFY(addCompany(QStringLiteral("12"), QStringLiteral("İĞDIR \"Şube\""), QStringLiteral("b")));
    Tsifreyigirin w;
    w.show();
    auto *list = child<QListWidget>(w, "kullanicilar");
    QStringList shown;
    for (int i = 0; i < list->count(); ++i)
        shown << list->item(i)->text();
    QCOMPARE(shown, expected);
    // After loading, the first row is selected.
    QCOMPARE(list->currentRow(), 0);
}

void TestTsifreyigirin::rowChange_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("panelShown");
    QTest::addColumn<bool>("reminderEnabled");
    QTest::addColumn<QString>("focused");
    // Row 0 asks for a password and has the reminder "kedi".
    QTest::newRow("asks, with reminder") << 0 << true << true << "sifre";
    // Row 1 was added with sSor false. The panel is hidden and focus stays on the list.
    QTest::newRow("does not ask") << 1 << false << false << "kullanicilar";
    // Row 2's reminder is only spaces, so it counts as blank and the reminder button is disabled.
    QTest::newRow("asks, blank reminder") << 2 << true << false << "sifre";
}

void TestTsifreyigirin::rowChange()
{
    QFETCH(int, row);
    QFETCH(bool, panelShown);
    QFETCH(bool, reminderEnabled);
    QFETCH(QString, focused);
    TestProgramDir dir;
    QVERIFY(dir.openCompanyList());
    QVERIFY(addCompany(QStringLiteral("1"), QStringLiteral("Bir"), QStringLiteral("a"), {}, QStringLiteral("kedi")));
    // An empty password for the company that does not ask for one, so entering with the empty box
    // must match.
    QVERIFY(addCompany(QStringLiteral("2"), QStringLiteral("İki"), QString(), {}, {}, false));
    QVERIFY(addCompany(QStringLiteral("3"), QStringLiteral("Üç"), QStringLiteral("c"), {}, QStringLiteral("  ")));
    Tsifreyigirin w;
    w.show();
    auto *list = child<QListWidget>(w, "kullanicilar");
    auto *password = child<QLineEdit>(w, "sifre");
    // Start on another row with something typed, so the move itself is what acts.
    list->setCurrentRow(row == 0 ? 1 : 0);
    password->setText(QStringLiteral("yarım"));
    list->setCurrentRow(row);

    // Any change of row clears what was typed for the previous company.
    QVERIFY(password->text().isEmpty());
    QCOMPARE(child(w, "parolapanel")->isVisible(), panelShown);
    QCOMPARE(child(w, "gizlisoru")->isEnabled(), reminderEnabled);
    QCOMPARE(w.focusWidget(), child(w, qPrintable(focused)));

    // The reminder is shown as an information message captioned "Gizlis Sorunuz" whose text is the
    // stored question.
    if (reminderEnabled) {
        MessageScript script;
        script.expect(QStringLiteral("kedi"));
        child<QAbstractButton>(w, "gizlisoru")->click();
        VERIFY_MESSAGES(script);
        QCOMPARE(script.recorded().first().caption, QStringLiteral("Gizlis Sorunuz"));
        QCOMPARE(script.recorded().first().kind, Msg::Kind::Information);
        QCOMPARE(script.recorded().first().text, QStringLiteral("kedi"));
    }
    if (!panelShown) {
        // The row that asks for no password enters with the empty box.
        MessageScript script;
        // Return on the list itself logs in when no password panel is shown.
        QTest::keyClick(list, Qt::Key_Return);
        VERIFY_MESSAGES(script);
        QVERIFY(w.klnc_SDR());
        QCOMPARE(session().companyCode, QStringLiteral("2"));
    }
}

void TestTsifreyigirin::mouseReleaseOnListFocusesPassword()
{
    TestProgramDir dir;
    QVERIFY(dir.openCompanyList());
    QVERIFY(addCompany(QStringLiteral("1"), QStringLiteral("Bir"), QStringLiteral("a")));
    Tsifreyigirin w;
    w.show();
    auto *list = child<QListWidget>(w, "kullanicilar");
    list->setFocus();
    QCOMPARE(w.focusWidget(), list);
    // The centre of the first item's rectangle, in viewport coordinates, which is where
    // QTest::mouseClick expects its position.
    const QPoint onRow = list->visualItemRect(list->item(0)).center();
    // mouseClick sends both a press and a release to the viewport. After the release, focus must
    // have moved to the password box.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, onRow);
    QCOMPARE(w.focusWidget(), child(w, "sifre"));
}

void TestTsifreyigirin::cancel_data()
{
    // The value 0 cannot be a real key here, so it selects the close button instead.
    QTest::addColumn<int>("key"); // 0: the close button
    QTest::addColumn<bool>("closes");
    QTest::newRow("close button") << 0 << true;
    QTest::newRow("F12") << int(Qt::Key_F12) << true;
    // Escape does not cancel. The window stays visible and no result is set.
    QTest::newRow("Escape does nothing") << int(Qt::Key_Escape) << false;
}

void TestTsifreyigirin::cancel()
{
    QFETCH(int, key);
    QFETCH(bool, closes);
    TestProgramDir dir;
    QVERIFY(dir.openCompanyList());
    QVERIFY(addCompany(QStringLiteral("1"), QStringLiteral("Bir"), QStringLiteral("a")));
    MessageScript script;
    Tsifreyigirin w;
    w.show();
    child<QLineEdit>(w, "sifre")->setText(QStringLiteral("a"));
    if (key == 0)
        child<QAbstractButton>(w, "kapat")->click();
    else
        QTest::keyClick(child(w, "sifre"), Qt::Key(key));
    VERIFY_MESSAGES(script);
    // The typed password is never submitted, whichever way the row tries to leave.
    QCOMPARE(w.isVisible(), !closes);
    QVERIFY(!w.klnc_SDR());
    QVERIFY(session().companyCode.isEmpty());
    if (closes)
        QCOMPARE(w.result(), int(QDialog::Rejected));
}

// A deletion stopped after the company's files went to the backup folder and
// before its row was removed: showing the window puts the files back and says
// whose they are.
void TestTsifreyigirin::interruptedDeletionIsPutBackOnShowing()
{
    // The test relies on this company's data file being sirket_7.db in the data folder.
    TestCompany company({.name = QStringLiteral("Yedi"), .password = QStringLiteral("gizli"), .enter = false});
    QVERIFY(company.ready);
    const QString file = session().dataDir() + QStringLiteral("/sirket_7.db");
    const QByteArray bytes = bytesOf(file);
    QVERIFY(!bytes.isEmpty());
    // A fixed time keeps the backup folder name the same on every run.
    const QString backup = CompanyService::backupFolderFor(CompanyService::Folders::current(), QTime(0, 5, 6, 7));
    QCOMPARE(CompanyService::prepareBackupFolder(backup), CompanyService::BackupFolder::Ready);
    // The marker names company 7 as the one whose deletion was under way.
    QVERIFY(writeFile(backup + u'/' + QLatin1String(CompanyService::kDeletionMarker), "7"));
    // Moving the data file into the backup folder leaves the state of a deletion stopped after the
    // move and before the row was removed.
    QVERIFY(QFile::rename(file, backup + QStringLiteral("/sirket_7.db")));

    MessageScript script;
    // The message names the company by its AD from the list, not by its code.
    script.expect(QStringLiteral("\r\nYarıda kalmış bir şirket silme işlemi bulundu.\r\n"
                                 "Şu şirketlerin dosyaları yedekten geri yüklendi:\r\n\r\nYedi"));
    Tsifreyigirin w;
    w.show();
    VERIFY_MESSAGES(script);
    QCOMPARE(script.recorded().first().kind, Msg::Kind::Information);
    // The file is put back byte for byte at its original path.
    QCOMPARE(bytesOf(file), bytes);
    // The company row was never removed, so the list still shows it.
    QCOMPARE(child<QListWidget>(w, "kullanicilar")->count(), 1);
}

void TestTsifreyigirin::damagedCompanyListWarnsAndStaysOpen()
{
    TestProgramDir dir;
    QVERIFY(QDir().mkpath(dir.file(QStringLiteral("dbs"))));
    {
        QFile f(dir.file(QStringLiteral("dbs/kblg.db")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // A short text header followed by 8192 filler bytes, so the file exists but cannot be
        // opened as a database.
        f.write(QByteArray(8192, '\x5a').prepend("bozuk dosya, veritabani degil"));
    }
    MessageScript script;
    // The exact text is compared, including its spelling.
    script.expect(QStringLiteral("Kullanıcı dosyası blunamadı."));
    Tsifreyigirin w;
    w.show();
    VERIFY_MESSAGES(script);
    QCOMPARE(script.recorded().first().kind, Msg::Kind::Warning);
    // A damaged list does not close the window. It stays open with an empty list.
    QVERIFY(w.isVisible());
    QCOMPARE(child<QListWidget>(w, "kullanicilar")->count(), 0);

    // With nothing loaded, Return on the list gives the same no-company warning as a fresh folder.
    script.expect(kNoCompany);
    QTest::keyClick(child(w, "kullanicilar"), Qt::Key_Return);
    VERIFY_MESSAGES(script);
    QVERIFY(!w.klnc_SDR());
}

void TestTsifreyigirin::connectionFailureEndsTheModalLoop()
{
    TestProgramDir dir;
    // A file where the data folder belongs: the company list cannot be opened.
    {
        // A plain file named dbs takes the place of the data folder, so the folder and the
        // database inside it cannot be created.
        QFile f(dir.file(QStringLiteral("dbs")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    MessageScript script;
    script.expect(QStringLiteral("Hata Oluştu ! BDE 'yi yönetici modunda kurduğunuzdan emin olunuz !\r\n\r\n"));
    Tsifreyigirin w;
    bool rescued = false;
    // A safety net. If the window does not end its own modal loop within five seconds, the timer
    // ends it and sets rescued, which fails the test.
    QTimer::singleShot(5000, &w, [&] {
        rescued = true;
        w.done(QDialog::Accepted);
    });
    // exec() has to return by itself once the connection error has been shown.
    w.exec();
    QVERIFY2(!rescued, "the failed connection left the modal loop running");
    VERIFY_MESSAGES(script);
    QCOMPARE(script.recorded().first().caption, QStringLiteral("Hata"));
    QCOMPARE(script.recorded().first().kind, Msg::Kind::Error);
    QVERIFY(script.recorded().first().text.size() > 70); // the driver's message follows
    QVERIFY(!w.klnc_SDR());
    QVERIFY(!w.isVisible());
}

void TestTsifreyigirin::themes_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QStringList>("expected"); // the nine colour keys, then interface
    // The set of values written by the defaults entry, including its picture path.
    const QStringList r1 = {"$00B3B5BD", "clWhite",   "clYellow",  "$00D9A8AE", "$00000040",
                            "$00EACED1", "$00D5C8C8", "$0080FFFF", "$00A46A59", "interface\\r1.jpg"};
    QTest::newRow("R2") << "R2" << QStringList{"$00B3B5BD", "$00A56D3A", "clNavy",    "$00D8E2E2", "$00000040",
                                               "$00D5E7EA", "$00404080", "$00404080", "$00BFCECE", "interface\\r2.jpg"};
    QTest::newRow("R4") << "R4" << QStringList{"$00B3B5BD", "$00A56D3A", "clYellow", "clGray",  "clWhite",
                                               "$00D5E7EA", "$00D5C8C8", "clWhite",  "clBlack", "interface\\r4.jpg"};
    QTest::newRow("defaults") << "Varsayılan Renk Ayarları" << r1;
}

void TestTsifreyigirin::themes()
{
    QFETCH(QString, action);
    QFETCH(QStringList, expected);
    TestProgramDir dir;
    // Start from other values so every key has to be rewritten.
    IniFile ini(session().settingsPath());
    // Writing different starting values shows that the theme rewrites keys that already exist, not
    // only missing ones.
    QVERIFY(ini.writeString(QStringLiteral("KLST_C"), QStringLiteral("pzemin"), QStringLiteral("clRed")));
    QVERIFY(ini.writeString(QStringLiteral("KLST_C"), QStringLiteral("interface"), QStringLiteral("yok.jpg")));
    Tsifreyigirin w;
    w.show();
    // unique_ptr deletes the menu when the scope ends. Deleting a QObject removes it from its
    // parent w first, so it is not deleted twice.
    std::unique_ptr<QMenu> menu(w.buildColourMenu(&w));
    QAction *a = findAction(menu.get(), action);
    QVERIFY(a);
    a->trigger();

    // Same order as the expected columns: the nine colour keys, then interface.
    const QStringList keys = {"mcizgirenk", "myazirenk",       "myazirenkuzerinde", "pzemin",          "petiket",
                              "peditcolor", "digeretiketrenk", "tanimlikulyazi",    "tanimlikulzemin", "interface"};
    for (qsizetype i = 0; i < keys.size(); ++i)
        QCOMPARE(ini.readString(QStringLiteral("KLST_C"), keys[i]), expected[i]);
    // Applied at once, not only stored.
    QCOMPARE(child(w, "kullanicilar")->palette().color(QPalette::Base), w.colours()[LoginColours::tanimlikulzemin]);
    QCOMPARE(child(w, "parolapanel")->palette().color(QPalette::Window), w.colours()[LoginColours::pzemin]);
    // The picture path kept in colours() is the stored interface value as written, backslash
    // included.
    QCOMPARE(w.colours().picture, expected.last());
}

void TestTsifreyigirin::colourChoice_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("accept");
    // Each row gives the menu text, the INI key it maps to, and whether the colour dialog is
    // accepted.
    QTest::newRow("panel background") << "Zemin rengi"
                                      << "pzemin" << true;
    QTest::newRow("list text") << "Tanımlı Kullanıcılar yazı rengi"
                               << "tanimlikulyazi" << true;
    QTest::newRow("other labels") << "Diğer etiketler için yazı rengi"
                                  << "digeretiketrenk" << true;
    QTest::newRow("cancelled") << "Çizgi rengi"
                               << "mcizgirenk" << false;
}

void TestTsifreyigirin::colourChoice()
{
    QFETCH(QString, action);
    QFETCH(QString, key);
    QFETCH(bool, accept);
    TestProgramDir dir;
    Tsifreyigirin w;
    w.show();
    const LoginColours before = w.colours();
    QColor preset;
    // Only a QColorDialog is answered. The handler records the colour the dialog opened with,
    // picks 0x12 0x34 0x56, and then accepts or rejects.
    setModalHandler([&](QDialog *d) {
        auto *cd = qobject_cast<QColorDialog *>(d);
        if (!cd)
            return int(QDialog::Rejected);
        preset = cd->currentColor();
        cd->setCurrentColor(QColor(0x12, 0x34, 0x56));
        return int(accept ? QDialog::Accepted : QDialog::Rejected);
    });
    std::unique_ptr<QMenu> menu(w.buildColourMenu(&w));
    QAction *a = findAction(menu.get(), action);
    QVERIFY(a);
    a->trigger();
    // A valid preset proves the colour dialog really opened, starting from a colour.
    QVERIFY(preset.isValid());

    const IniFile ini(session().settingsPath());
    if (!accept) {
        // Cancelling writes nothing at all, not even an empty settings file.
        QVERIFY(!ini.exists());
        QCOMPARE(w.colours().colour, before.colour);
        return;
    }
    // Worked case: red 0x12, green 0x34 and blue 0x56 are stored as $00 followed by blue, green
    // and red, giving $00563412.
    QCOMPARE(ini.readString(QStringLiteral("KLST_C"), key), QStringLiteral("$00563412"));
    // All nine keys are written, the picture key is left alone.
    QCOMPARE(ini.readSection(QStringLiteral("KLST_C")).size(), 9);
    QVERIFY(!ini.valueExists(QStringLiteral("KLST_C"), QStringLiteral("interface")));
    // In a fresh folder the untouched myazirenkuzerinde key is written with its built-in value
    // clYellow, the third entry of the r1 list.
    QCOMPARE(ini.readString(QStringLiteral("KLST_C"), QStringLiteral("myazirenkuzerinde")), QStringLiteral("clYellow"));
    int changed = 0;
    // Exactly one role may differ. Its old value must be the colour the dialog opened with, and
    // its key name must be the one given for this row.
    for (int r = 0; r < LoginColours::RoleCount; ++r) {
        if (w.colours().colour[r] != before.colour[r]) {
            ++changed;
            QCOMPARE(before.colour[r], preset);
            QCOMPARE(LoginColours::keyName(LoginColours::Role(r)), key);
        }
    }
    QCOMPARE(changed, 1);
}

void TestTsifreyigirin::unwritableSettingsAreReported_data()
{
    QTest::addColumn<QString>("action");
    QTest::newRow("theme") << "R2";
    QTest::newRow("one colour") << "Zemin rengi";
}

void TestTsifreyigirin::unwritableSettingsAreReported()
{
    QFETCH(QString, action);
    TestProgramDir dir;
    // A directory in the file's place cannot be written as any user.
    QVERIFY(QDir().mkpath(session().settingsPath()));
    Tsifreyigirin w;
    w.show();
    // Colour dialogs are accepted, so the "one colour" row goes on to the write that fails.
    setModalHandler(
        [](QDialog *d) { return int(qobject_cast<QColorDialog *>(d) ? QDialog::Accepted : QDialog::Rejected); });
    MessageScript script;
    // Both the theme path and the single-colour path report this error once.
    script.expect(QStringLiteral("Ayar dosyasına yazılamadı."));
    std::unique_ptr<QMenu> menu(w.buildColourMenu(&w));
    QAction *a = findAction(menu.get(), action);
    QVERIFY(a);
    a->trigger();
    VERIFY_MESSAGES(script);
    QCOMPARE(script.recorded().first().kind, Msg::Kind::Error);
}

void TestTsifreyigirin::settingsAndPictureAreApplied()
{
    TestProgramDir dir;
    QVERIFY(QDir().mkpath(dir.file(QStringLiteral("interface"))));
    // A solid red 40 by 30 image, so any pixel of the picture reads back as pure red.
    QImage red(40, 30, QImage::Format_RGB32);
    red.fill(Qt::red);
    QVERIFY(red.save(dir.file(QStringLiteral("interface/arka.png"))));
    IniFile ini(session().settingsPath());
    // The section and key are written in a different case from the one the window reads. pzemin
    // still comes back as clNavy, so lookup ignores case.
    ini.writeString(QStringLiteral("klst_c"), QStringLiteral("PZEMIN"), QStringLiteral("clNavy"));
    // "mavi" is not a colour value the window accepts.
    ini.writeString(QStringLiteral("KLST_C"), QStringLiteral("tanimlikulzemin"), QStringLiteral("mavi"));
    // A relative path with a backslash, resolved against the program folder.
    ini.writeString(QStringLiteral("KLST_C"), QStringLiteral("interface"), QStringLiteral("interface\\arka.png"));

    Tsifreyigirin w;
    w.show();
    // clNavy reads back as red 0, green 0, blue 128.
    QCOMPARE(w.colours()[LoginColours::pzemin], QColor(0, 0, 128));
    // An unreadable value keeps the built-in colour.
    QCOMPARE(w.colours()[LoginColours::tanimlikulzemin], LoginColours::theme(1)[LoginColours::tanimlikulzemin]);
    const QImage shot = w.grab().toImage();
    // (18, 200) is the same background point that dragMovesTheWindow presses on.
    QCOMPARE(shot.pixelColor(18, 200), QColor(Qt::red));

    // Without the picture the background is painted, never left blank.
    QVERIFY(QFile::remove(dir.file(QStringLiteral("interface/arka.png"))));
    // Hiding and showing again reloads the settings and picture, so the removed file is noticed.
    w.hide();
    w.show();
    const QColor painted = w.grab().toImage().pixelColor(18, 200);
    QVERIFY(painted != QColor(Qt::red));
    // The fallback fill differs from the picture and from plain white or black.
    QVERIFY(painted != QColor(Qt::white) && painted != QColor(Qt::black));
}

void TestTsifreyigirin::companyOperationsReloadTheList_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("withCompany");
    // A new company can be added with the list empty. The other buttons act on the selected
    // company, so they get two rows.
    QTest::newRow("new company") << "yenisirket" << false;
    QTest::newRow("password change") << "sifredegistir" << true;
    QTest::newRow("password change (column)") << "aktifsifre" << true;
    QTest::newRow("rename") << "aktifad" << true;
    QTest::newRow("delete") << "aktifsil" << true;
}

void TestTsifreyigirin::companyOperationsReloadTheList()
{
    QFETCH(QString, button);
    QFETCH(bool, withCompany);
    TestProgramDir dir;
    QVERIFY(dir.openCompanyList());
    if (withCompany) {
        QVERIFY(addCompany(QStringLiteral("1"), QStringLiteral("Bir"), QStringLiteral("a")));
        QVERIFY(addCompany(QStringLiteral("2"), QStringLiteral("İki"), QStringLiteral("b")));
    }
    MessageScript script;
    Tsifreyigirin w;
    w.show();
    auto *list = child<QListWidget>(w, "kullanicilar");
    // Selecting the second row lets the test check below that the selection survives the reload.
    if (withCompany)
        list->setCurrentRow(1);
    int opened = 0;
    // Any other dialog is rejected. For the company operations dialog, the handler appends company
    // 9 before accepting, so the reload has a visible effect.
    setModalHandler([&](QDialog *d) {
        if (!qobject_cast<Tkullanici_islemleri *>(d))
            return int(QDialog::Rejected);
        ++opened;
        // Stand in for what the dialog writes, so the reload can be seen.
        CompanyRow row;
        row.KOD = QStringLiteral("9");
        row.AD = QStringLiteral("Yeni");
        row.S_SOR = true;
        CompanyList::append(row);
        return int(QDialog::Accepted);
    });
    child<QAbstractButton>(w, qPrintable(button))->click();
    VERIFY_MESSAGES(script);
    QCOMPARE(opened, 1);
    // Worked case: two companies plus the appended one gives 3, while the empty list gives 1.
    QCOMPARE(list->count(), withCompany ? 3 : 1);
    // The text includes " [ 9 ]" because init turned showCompanyNumbers on.
    QCOMPARE(list->item(list->count() - 1)->text(), QStringLiteral("Yeni [ 9 ]"));
    // The company acted on stays selected.
    QCOMPARE(list->currentRow(), withCompany ? 1 : 0);
}

void TestTsifreyigirin::widenButtonSlidesBothWays()
{
    TestProgramDir dir;
    Tsifreyigirin w;
    w.show();
    // The window starts narrow with the operations column hidden.
    QCOMPARE(w.width(), Tsifreyigirin::kNarrowWidth);
    QWidget *column = child(w, "sirketislemleri");
    QVERIFY(!column->isVisible());
    auto *widen = child<QAbstractButton>(w, "genislet");
    widen->click();
    // Widening is animated, so QTRY waits up to three seconds for the final width.
    QTRY_COMPARE_WITH_TIMEOUT(w.width(), Tsifreyigirin::kWideWidth, 3000);
    QTRY_VERIFY(column->isVisible());
    // The column lies inside the window once it is wide.
    QVERIFY(w.rect().contains(column->geometry()));
    // The last entry opens the temporary files window.
    QString opened;
    // Records which dialog opens by its object name, rejecting it so the test goes on.
    setModalHandler([&](QDialog *d) {
        opened = d->objectName();
        return int(QDialog::Rejected);
    });
    child<QAbstractButton>(w, "gecicidosyalar")->click();
    // The handler is removed before narrowing, so nothing later is intercepted by it.
    setModalHandler({});
    QCOMPARE(opened, QStringLiteral("gecici_dosyalar"));
    widen->click();
    QTRY_COMPARE_WITH_TIMEOUT(w.width(), Tsifreyigirin::kNarrowWidth, 3000);
    QTRY_VERIFY(!column->isVisible());
    // Sliding in either direction changes only the width, never the height.
    QCOMPARE(w.height(), Tsifreyigirin::kHeight);
}

void TestTsifreyigirin::aboutAndContact_data()
{
    QTest::addColumn<QString>("button"); // or empty: the list menu entry
    QTest::addColumn<QString>("menuEntry");
    QTest::addColumn<bool>("contact");
    QTest::newRow("about button") << "hakkinda"
                                  << "" << false;
    QTest::newRow("about from list menu") << ""
                                          << "Hakkında" << false;
    QTest::newRow("contact button") << "iletisim"
                                    << "" << true;
    QTest::newRow("contact from list menu") << ""
                                            << "İletişim Formu" << true;
}

void TestTsifreyigirin::aboutAndContact()
{
    QFETCH(QString, button);
    QFETCH(QString, menuEntry);
    QFETCH(bool, contact);
    TestProgramDir dir;
    MessageScript script;
    if (!contact)
        script.expect(QStringLiteral("1.9.2"));
    QStringList shown;
    // Records the class of every dialog opened, so the about rows can show that no dialog opened
    // at all.
    setModalHandler([&](QDialog *d) {
        shown << QString::fromLatin1(d->metaObject()->className());
        return int(QDialog::Rejected);
    });
    Tsifreyigirin w;
    w.show();
    if (button.isEmpty()) {
        // The list's context menu is built directly, so its entries can be triggered without
        // popping it up.
        std::unique_ptr<QMenu> menu(w.buildListMenu(&w));
        QAction *a = findAction(menu.get(), menuEntry);
        QVERIFY(a);
        a->trigger();
    } else {
        child<QAbstractButton>(w, qPrintable(button))->click();
    }
    VERIFY_MESSAGES(script);
    // The contact rows open Tiletisim_formu exactly once, and the about rows open no dialog.
    QCOMPARE(shown, contact ? QStringList{QStringLiteral("Tiletisim_formu")} : QStringList{});
    if (!contact)
        QCOMPARE(script.recorded().first().caption, QStringLiteral("Hakkında"));
    // Neither action closes or hides the login window.
    QVERIFY(w.isVisible());
}

void TestTsifreyigirin::dragMovesTheWindow_data()
{
    QTest::addColumn<QString>("target"); // empty: the background
    QTest::newRow("background") << "";
    QTest::newRow("date label") << "tarih";
    QTest::newRow("password panel") << "parolapanel";
}

void TestTsifreyigirin::dragMovesTheWindow()
{
    QFETCH(QString, target);
    TestProgramDir dir;
    QVERIFY(dir.openCompanyList());
    QVERIFY(addCompany(QStringLiteral("1"), QStringLiteral("Bir"), QStringLiteral("a")));
    Tsifreyigirin w;
    w.show();
    // The same drag is tried on the window itself and on two of its children, and all of them must
    // move the window.
    QWidget *on = target.isEmpty() ? static_cast<QWidget *>(&w) : child(w, qPrintable(target));
    QVERIFY(on && on->isVisible());
    // (18, 200) is a point on the window background, and (3, 3) lies just inside the child widget.
    const QPoint local = target.isEmpty() ? QPoint(18, 200) : QPoint(3, 3);
    const QPoint start = w.pos();
    const QPointF global = on->mapToGlobal(QPointF(local));
    const QPointF to = global + QPointF(30, 20);
    // The events are built by hand so the move carries the left button as held, which a plain
    // QTest::mouseMove does not set.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(local), global, Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(on, &press);
    QMouseEvent move(QEvent::MouseMove, QPointF(local) + QPointF(30, 20), to, Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(on, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(local) + QPointF(30, 20), to, Qt::LeftButton, Qt::NoButton,
                        {});
    QApplication::sendEvent(on, &release);
    // The window moves by exactly the mouse offset (30, 20), whichever widget received the press.
    QCOMPARE(w.pos(), start + QPoint(30, 20));
}

VR_TEST(TestTsifreyigirin)
#include "tst_Tsifreyigirin.moc"
