/*
 * Drives the Tsirket_tasi move dialog against a running test server. Each test builds a company in
 * a temporary program directory, copies the test server's address into the dialog's fields, then
 * calls startMove while a MessageScript answers and checks every expected message box. The first
 * test puts a table of the company on the server beforehand and checks that the move is refused
 * and the listing is unchanged. The second moves a company to the server, checks the report and
 * the widgets, then moves it back through a second dialog built from the re-read listing.
 */
#include "../postgres/CompanyCopyFixture.h"
#include "../postgres/TestServer.h"

#include "app/move/Tsirket_tasi.h"
#include "data/CompanyList.h"
#include "data/ServerCompany.h"
#include "platform/sqlite/Database.h"
#include "support/MessageScript.h"
#include "support/TestProgramDir.h"
#include "support/TestRegistry.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace CompanyCopyFixture;

// The move dialog over the copy service, against a real server. With
// VR_SCREENSHOT_DIR set it leaves its look before and after a move there.
class TestTsirketTasi : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestServer> m_server;

    // Each step runs only if the one before succeeded, so the first failure makes the whole call
    // false for the caller's QVERIFY. The company list table must exist before createCompany. fill
    // writes the copy fixture's data into the company file before the company is entered, and its
    // error text is dropped.
    bool makeCompany(TestProgramDir &dir, const QString &code)
    {
        QString error;
        return dir.openCompanyList() && CompanyList::ensureTable()
            && dir.createCompany(code, QStringLiteral("Öztürk Hırdavat"), QStringLiteral("x"))
            && fill(companyFile(code), code, &error) && dir.enterCompany(code);
    }

    // Widgets are looked up by object name. Only host, port, database and user are set, so the
    // password field keeps whatever the dialog put there.
    void fillAddress(Tsirket_tasi &dialog)
    {
        dialog.findChild<QLineEdit *>(QStringLiteral("sunucu"))->setText(m_server->address.host);
        dialog.findChild<QLineEdit *>(QStringLiteral("port"))->setText(QString::number(m_server->address.port));
        dialog.findChild<QLineEdit *>(QStringLiteral("veritabani"))->setText(m_server->address.database);
        dialog.findChild<QLineEdit *>(QStringLiteral("kullanici"))->setText(m_server->address.user);
    }

    // Does nothing unless VR_SCREENSHOT_DIR is non-empty. The grab is taken after show, so the
    // image shows the dialog as laid out.
    static void shoot(QWidget &w, const QString &name)
    {
        const QString dir = qEnvironmentVariable("VR_SCREENSHOT_DIR");
        if (!dir.isEmpty())
            w.grab().save(dir + u'/' + name);
    }

private Q_SLOTS:
    // One server object is shared by both tests, and each test checks it with VR_REQUIRE_SERVER
    // before use.
    void initTestCase() { m_server = std::make_unique<TestServer>(); }
    void cleanupTestCase() { m_server.reset(); }

    // First: a refusal leaves the run's company where it was.
    void refusesAServerHoldingTheCompany()
    {
        VR_REQUIRE_SERVER(*m_server);
        TestProgramDir dir;
        QVERIFY(makeCompany(dir, QStringLiteral("51")));
        {
            // A separate connection named "occupy" creates notlar_51, so the server already holds
            // a table of company 51 before the dialog runs.
            const QString conn = QStringLiteral("occupy");
            QString error;
            QVERIFY(ServerCompany::open(m_server->address, {}, &error, conn));
            QSqlDatabase db = Database::connection(conn);
            QVERIFY(Database::exec(db, QStringLiteral("CREATE TABLE notlar_51 (SN INTEGER)")));
        }
        // The block above has ended, so the local QSqlDatabase handle is gone before its
        // connection is closed.
        Database::close(QStringLiteral("occupy"));
        Tsirket_tasi dialog(listed(QStringLiteral("51")));
        fillAddress(dialog);
        MessageScript script;
        // Answering Yes lets the move get past the confirmation and reach the check that finds the
        // existing tables, which raises the second expected message.
        script.expect(QStringLiteral("sunucuya taşınacak"), Msg::Yes);
        script.expect(QStringLiteral("tabloları zaten var"));
        QVERIFY(!dialog.startMove());
        VERIFY_MESSAGES(script);
        // companyMoved is static, so it reports on the last move attempt rather than on this
        // dialog object.
        QVERIFY(!Tsirket_tasi::companyMoved());
        QVERIFY(dialog.findChild<QLabel *>(QStringLiteral("sonuc"))->text().contains(QStringLiteral("TAŞINMADI")));
        QVERIFY(!listed(QStringLiteral("51")).onServer());
    }

    void movesAndShowsTheComparison()
    {
        VR_REQUIRE_SERVER(*m_server);
        TestProgramDir dir;
        QVERIFY(makeCompany(dir, QStringLiteral("7")));
        Tsirket_tasi dialog(listed(QStringLiteral("7")));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Sunucuya Taşı"));
        fillAddress(dialog);
        dialog.show();
        shoot(dialog, QStringLiteral("sunucuya-tasi-once.png"));

        MessageScript script;
        // Nothing is asked before the user confirms: a "No" changes nothing.
        script.expect(QStringLiteral("sunucuya taşınacak"), Msg::No);
        // The No answer makes startMove return false before anything is written, and the dialog
        // stays usable for the next attempt.
        QVERIFY(!dialog.startMove());
        script.expect(QStringLiteral("sunucuya taşınacak"), Msg::Yes);
        script.expect(QStringLiteral("Şirket taşındı."));
        QVERIFY(dialog.startMove());
        VERIFY_MESSAGES(script);
        QVERIFY(Tsirket_tasi::companyMoved());
        QVERIFY(listed(QStringLiteral("7")).onServer());
        // Besides listing stokhareketi_7, the report must carry no TUTMAYANLAR section, which the
        // test takes to mean every compared table matched.
        const QString report = dialog.report();
        QVERIFY2(report.contains(QStringLiteral("stokhareketi_7")) && report.contains(QStringLiteral("tutuyor")),
                 qPrintable(report));
        QVERIFY(!report.contains(QStringLiteral("TUTMAYANLAR")));
        QVERIFY(
            dialog.findChild<QLabel *>(QStringLiteral("sonuc"))->text().contains(QStringLiteral("sunucuya taşındı")));
        // After a successful move the tasi button is disabled and the password field is emptied.
        QVERIFY(!dialog.findChild<QPushButton *>(QStringLiteral("tasi"))->isEnabled());
        QVERIFY(dialog.findChild<QLineEdit *>(QStringLiteral("parola"))->text().isEmpty());
        shoot(dialog, QStringLiteral("sunucuya-tasi-sonra.png"));

        // The way back, from the server company's side.
        Tsirket_tasi back(listed(QStringLiteral("7")));
        // The listing now reports the company on the server, so the new dialog takes the way back,
        // with its own title and a disabled server field.
        QCOMPARE(back.windowTitle(), QStringLiteral("Dosyaya Taşı"));
        QVERIFY(!back.findChild<QLineEdit *>(QStringLiteral("sunucu"))->isEnabled());
        back.show();
        shoot(back, QStringLiteral("dosyaya-tasi-once.png"));
        script.expect(QStringLiteral("dosyaya taşınacak"), Msg::Yes);
        script.expect(QStringLiteral("Şirket taşındı."));
        QVERIFY(back.startMove());
        VERIFY_MESSAGES(script);
        QVERIFY(!listed(QStringLiteral("7")).onServer());
        shoot(back, QStringLiteral("dosyaya-tasi-sonra.png"));
    }
};

// VR_TEST registers the class. The moc include is needed because the Q_OBJECT class is declared in
// this .cpp.
VR_TEST(TestTsirketTasi)
#include "tst_Tsirket_tasi.moc"
