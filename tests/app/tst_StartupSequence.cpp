/*
 * Runs runSession from start to end inside the test process. setModalHandler intercepts each modal
 * dialog, so the login can be cancelled or filled in and the exit dialog answered without a user.
 * cleanup clears that handler and the DataReport hooks after each test so that none of them
 * carries into the next.
 */
#include "app/Startup.h"
#include "app/Tfrmana.h"
#include "app/login/Tsifreyigirin.h"
#include "data/DataReport.h"
#include "dialogs/ModalRunner.h"
#include "data/Session.h"
#include "platform/sqlite/Database.h"
#include "support/MessageScript.h"
#include "support/TestCompany.h"
#include "support/TestProgramDir.h"
#include "support/TestRegistry.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>

// The whole start-up sequence, run in the test process with the login answered
// by a modal handler and the main window closed from a timer.
class TestStartupSequence : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cleanup();
    void cancelledLoginEndsQuietlyWithoutMainWindow();
    void loginOpensTheMainWindowWhichEndsTheProgram();
};

void TestStartupSequence::cleanup()
{
    setModalHandler({});
    DataReport::setErrorBox({});
    DataReport::setErrorDialog({});
}

// Cancelling the login must return 0 with no message and no main window. By then, start-up has
// already prepared the work-table folder and the source company database.
void TestStartupSequence::cancelledLoginEndsQuietlyWithoutMainWindow()
{
    TestProgramDir dir;
    // The work-table folder is deleted first, so finding it afterwards proves that runSession
    // created it.
    QDir(dir.file(QStringLiteral("tsfdb"))).removeRecursively();
    MessageScript script;
    bool mainWindowSeen = false;
    // At every modal, the handler notes whether a main window exists; it rejects the login and
    // returns -1 for any other dialog.
    setModalHandler([&](QDialog *d) {
        for (QWidget *w : QApplication::topLevelWidgets())
            mainWindowSeen = mainWindowSeen || qobject_cast<Tfrmana *>(w);
        return qobject_cast<Tsifreyigirin *>(d) ? int(QDialog::Rejected) : -1;
    });
    QCOMPARE(runSession(), 0);
    QVERIFY(!mainWindowSeen);
    VERIFY_MESSAGES(script);
    // The work-table folder and the template exist before the login window opens.
    QVERIFY(QFileInfo(dir.file(QStringLiteral("tsfdb"))).isDir());
    QVERIFY(QFile::exists(dir.file(QStringLiteral("KaynakVeri/sirket.db"))));
    // Only the main window writes the settings template.
    QVERIFY(!QFile::exists(dir.file(QStringLiteral("Ayarlar.ini"))));
    // An empty company code shows that no login took effect.
    QVERIFY(session().companyCode.isEmpty());
}

// Logs company 1 in through the real login dialog and closes the main window from a timer once it
// is up, then answers the exit dialog. Afterwards it checks the caption, the closed database, the
// settings file and the stored login time.
void TestStartupSequence::loginOpensTheMainWindowWhichEndsTheProgram()
{
    TestCompany company({.code = QStringLiteral("1"),
                         .name = QStringLiteral("Çağ Gıda"),
                         .password = QStringLiteral("parola"),
                         .enter = false});
    QVERIFY(company.ready);
    // The database is closed so that runSession opens it itself, as on a real start.
    Database::close();
    MessageScript script;
    QString caption;
    bool exitAsked = false;
    setModalHandler([&](QDialog *d) {
        if (auto *login = qobject_cast<Tsifreyigirin *>(d)) {
            // The dialog is filled in and submitted inside the handler; login->result() then hands
            // runSession the dialog's own outcome.
            login->show();
            login->findChild<QLineEdit *>(QStringLiteral("sifre"))->setText(QStringLiteral("parola"));
            login->findChild<QAbstractButton *>(QStringLiteral("giris"))->click();
            // Once the main window has finished its first showing, look at it and close it.
            auto *poll = new QTimer(qApp);
            // The timer runs in the event loop the main window starts, and it deletes itself once
            // it has found and closed a fully shown main window.
            QObject::connect(poll, &QTimer::timeout, [&, poll] {
                for (QWidget *w : QApplication::topLevelWidgets()) {
                    auto *main = qobject_cast<Tfrmana *>(w);
                    if (!main || !main->firstShowingDone())
                        continue;
                    poll->deleteLater();
                    caption = main->windowTitle();
                    main->close();
                }
            });
            poll->start(20);
            return login->result();
        }
        // Every other modal is accepted; the one named cikis_formu is the exit dialog, and
        // accepting it lets the close go ahead.
        exitAsked = d->objectName() == u"cikis_formu";
        return int(QDialog::Accepted);
    });
    QCOMPARE(runSession(), 0);
    VERIFY_MESSAGES(script);
    // The caption names the active company, which proves the session carried the company into the
    // main window.
    QCOMPARE(caption, QStringLiteral("Vari Roviz 1.9.2 [ Aktif Şirket: Çağ Gıda ]"));
    QVERIFY(exitAsked);
    QVERIFY(!Database::isOpen());
    QVERIFY(QFile::exists(company.dir.file(QStringLiteral("Ayarlar.ini"))));
    // The login time was recorded in the company list.
    QString error;
    // Reopened here because the session closed the database when the program ended.
    QVERIFY(Database::open(company.dir.file(QStringLiteral("dbs/kblg.db")), &error));
    QSqlQuery q(Database::connection());
    QVERIFY(q.exec(QStringLiteral("SELECT SGRS FROM kblg WHERE KOD = '1'")) && q.next());
    QVERIFY(!q.value(0).toString().isEmpty());
}

VR_TEST(TestStartupSequence)
#include "tst_StartupSequence.moc"
