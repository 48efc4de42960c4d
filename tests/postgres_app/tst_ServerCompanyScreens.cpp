/*
 * Drives the login window (Tsifreyigirin) and the company screens (Tkullanici_islemleri) against a
 * PostgreSQL test server, with the company list kept in a TestProgramDir. Tests list a file
 * company and a server company, then fill widgets found by object name and click buttons found by
 * caption. They answer dialogs through setModalHandler and message boxes through MessageScript,
 * and check the messages shown, the page reached, the session and ServerCompany::activeServer.
 * NoPasswordFile swaps PGPASSFILE for an empty file while it lives, so the server's password has
 * to be typed. cleanup resets the modal handler, the active server and the default connection, so
 * no test leaks into the next.
 */
#include "postgres/TestServer.h"

#include "app/company/Tkullanici_islemleri.h"
#include "app/login/ServerPasswordDialog.h"
#include "app/login/Tsifreyigirin.h"
#include "data/CompanyList.h"
#include "data/CompanyService.h"
#include "data/ServerCompany.h"
#include "data/Session.h"
#include "dialogs/ModalRunner.h"
#include "platform/sqlite/Database.h"
#include "support/MessageScript.h"
#include "support/TestProgramDir.h"
#include "support/TestRegistry.h"
#include "support/TestWidgets.h"

#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTest>

#include <memory>

using TestWidgets::child;

namespace {

using Page = Tkullanici_islemleri::Page;

// Reads the list as it stands now. An unlisted code gives a default CompanyRow, whose rowId of -1
// the tests take as proof the row is gone.
CompanyRow rowOf(const QString &code)
{
    for (const CompanyRow &row : CompanyList::load())
        if (row.KOD == code)
            return row;
    return {};
}

// Only buttons under the named page are searched, so a caption used on two pages cannot click the
// wrong one. QVERIFY2 or QFAIL here only leaves this helper; the calling test runs on but is
// already marked failed.
void click(QWidget *dialog, const QString &page, const QString &caption)
{
    auto *pageWidget = dialog->findChild<QWidget *>(page);
    QVERIFY2(pageWidget, qPrintable(page));
    for (QPushButton *b : pageWidget->findChildren<QPushButton *>()) {
        if (b->text() == caption) {
            b->click();
            return;
        }
    }
    QFAIL(qPrintable(QStringLiteral("no button ") + caption + QStringLiteral(" on ") + page));
}

QString currentPage(QWidget *dialog)
{
    // Takes the first QStackedWidget found; the object name of its shown page tells which step the
    // dialog is on, such as SONN after a creation.
    return dialog->findChild<QStackedWidget *>()->currentWidget()->objectName();
}

// Screenshots for a person to look at, when VR_SCREENSHOT_DIR names a folder.
void shoot(QWidget *w, const QString &name)
{
    // With the variable unset or empty, nothing is saved, so ordinary runs write no images.
    const QString folder = qEnvironmentVariable("VR_SCREENSHOT_DIR");
    if (!folder.isEmpty())
        w->grab().save(folder + u'/' + name + QStringLiteral(".png"));
}

// Whether any file under the folder holds the text.
QStringList filesHolding(const QString &folder, const QByteArray &text)
{
    // Hidden files are included and every subfolder walked, so text written anywhere under the
    // folder is found.
    QStringList found;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        // A file that cannot be opened is skipped, not reported.
        if (f.open(QIODevice::ReadOnly) && f.readAll().contains(text))
            found << f.fileName();
    }
    return found;
}

// A password file with no entry, so the server's password must be asked.
struct NoPasswordFile
{
    explicit NoPasswordFile(const TestProgramDir &dir) : saved(qgetenv("PGPASSFILE"))
    {
        // The process id in the name keeps test processes running at the same time from sharing
        // one file.
        const QString empty = dir.path() + QStringLiteral("../empty-pgpass-") + QString::number(qApp->applicationPid());
        QFile(empty).open(QIODevice::WriteOnly);
        // Owner-only permissions, as the client library reads a password file only when others
        // cannot.
        QFile::setPermissions(empty, QFile::ReadOwner | QFile::WriteOwner);
        qputenv("PGPASSFILE", QFile::encodeName(empty));
        path = empty;
    }
    // The old value comes back and the file goes when the object is destroyed, so holding it in a
    // unique_ptr ties the swap to the test's scope.
    ~NoPasswordFile()
    {
        qputenv("PGPASSFILE", saved);
        QFile::remove(path);
    }
    QByteArray saved;
    QString path;
};

} // namespace

// The login, creation and deletion screens with a company on a real server.
class TestServerCompanyScreens : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestServer> m_server;
    // Each test takes fresh codes, so tables left on the shared server by an earlier test never
    // clash with a new company.
    int m_nextCode = 500;

    QString nextCode() { return QString::number(m_nextCode++); }

    // A file company "Merkez Dükkan" (1) and a server company beside it.
    bool listBoth(TestProgramDir &dir, const QString &serverCode, const ServerAddress &server)
    {
        // The file company is listed first, so it is row 0 in the login list and the server
        // company row 1.
        if (!dir.openCompanyList() || !CompanyList::ensureTable()
            || !dir.createCompany(QStringLiteral("1"), QStringLiteral("Merkez Dükkan"), QStringLiteral("dosya")))
            return false;
        // Made on the test server; then pointed elsewhere when the test wants
        // a server that does not answer.
        const CompanyService::CreateResult made = CompanyService::createOnServer(
            {serverCode, QStringLiteral("Şube Kasası"), QStringLiteral("sube"), {}}, m_server->address);
        if (!made.created)
            return false;
        // When the test wants the real server, the row keeps the address it was created with.
        if (server == m_server->address)
            return true;
        // Otherwise the row is replaced by a copy with the other address. The tables then exist on
        // the test server, but the login looks for them where nothing answers.
        const CompanyRow listed = rowOf(serverCode);
        CompanyRow moved = listed;
        moved.server = server;
        return CompanyList::remove(listed.rowId) && CompanyList::append(moved);
    }

    static void typeAndLogin(Tsifreyigirin &w, int row, const QString &password)
    {
        child<QListWidget>(w, "kullanicilar")->setCurrentRow(row);
        child<QLineEdit>(w, "sifre")->setText(password);
        w.login();
    }

private Q_SLOTS:
    void initTestCase() { m_server = std::make_unique<TestServer>(); }
    void cleanupTestCase() { m_server.reset(); }
    void cleanup()
    {
        // The handler is cleared first, so no later dialog is answered by a lambda that refers to
        // the locals of a finished test.
        setModalHandler({});
        ServerCompany::activeServer() = {};
        Database::close();
    }

    void loginListsWhereEachCompanyLives()
    {
        VR_REQUIRE_SERVER(*m_server);
        TestProgramDir dir;
        QVERIFY(listBoth(dir, nextCode(), m_server->address));
        Tsifreyigirin w;
        w.show();
        auto *list = child<QListWidget>(w, "kullanicilar");
        // One row per listed company: the file company at 0, the server company at 1.
        QCOMPARE(list->count(), 2);
        // The file company shows as it always has; the server one says where it is.
        QVERIFY(list->item(0)->toolTip().isEmpty());
        const QString place = CompanyService::serverPlace(m_server->address);
        QVERIFY2(list->item(1)->toolTip().contains(m_server->address.user + u'@' + place),
                 qPrintable(list->item(1)->toolTip()));
        QVERIFY(list->visualItemRect(list->item(1)).height() > list->visualItemRect(list->item(0)).height());
        list->setCurrentRow(1);
        shoot(&w, QStringLiteral("login-file-and-server"));
    }

    void loginAsksForTheServerPassword_data()
    {
        QTest::addColumn<bool>("passwordFile");
        QTest::addColumn<QStringList>("answers"); // "right", "wrong", "" (empty), "cancel"
        QTest::addColumn<bool>("entered");
        QTest::addColumn<QString>("message");
        // answers are used in order, one per password prompt. message is the start of the text
        // expected when the login gives up, and is empty when the company is entered.
        QTest::newRow("password file has it") << true << QStringList{} << true << "";
        QTest::newRow("asked, right") << false << QStringList{"right"} << true << "";
        QTest::newRow("wrong, then right") << false << QStringList{"wrong", "right"} << true << "";
        QTest::newRow("empty, then right") << false << QStringList{"", "right"} << true << "";
        QTest::newRow("wrong, then cancelled")
            << false << QStringList{"wrong", "cancel"} << false << "Sunucu parolası girilmediği için";
        QTest::newRow("cancelled") << false << QStringList{"cancel"} << false << "Sunucu parolası girilmediği için";
    }
    void loginAsksForTheServerPassword()
    {
        VR_REQUIRE_SERVER(*m_server);
        QFETCH(bool, passwordFile);
        QFETCH(QStringList, answers);
        QFETCH(bool, entered);
        QFETCH(QString, message);
        TestProgramDir dir;
        const QString code = nextCode();
        QVERIFY(listBoth(dir, code, m_server->address));
        // Without an entry in the password file, the server demands a password and the prompt
        // appears.
        std::unique_ptr<NoPasswordFile> noFile;
        if (!passwordFile)
            noFile = std::make_unique<NoPasswordFile>(dir);

        QList<bool> refusedShown;
        QStringList asked;
        // Each ServerPasswordDialog is answered from the front of answers, and anything else is
        // rejected. A prompt beyond the list is rejected too. The prompt's place label and whether
        // its refusal note shows are recorded before the answer is typed.
        setModalHandler([&](QDialog *d) {
            auto *prompt = qobject_cast<ServerPasswordDialog *>(d);
            if (!prompt || answers.isEmpty())
                return int(QDialog::Rejected);
            asked << d->findChild<QLabel *>(QStringLiteral("sunucuYeri"))->text();
            refusedShown << !d->findChild<QLabel *>(QStringLiteral("parolaReddedildi"))->isHidden();
            auto *field = d->findChild<QLineEdit *>(QStringLiteral("sunucuParola"));
            // A password field that shows its text is rejected, which makes the test fail later on
            // the leftover answers or on entering.
            if (field->echoMode() != QLineEdit::Password)
                return int(QDialog::Rejected);
            const QString answer = answers.takeFirst();
            if (answer == u"cancel")
                return int(QDialog::Rejected);
            field->setText(answer == u"right"       ? m_server->password
                               : answer == u"wrong" ? QStringLiteral("yanlis-parola")
                                                    : QString());
            // Only the second prompt is captured: the first one that shows the refusal note.
            if (refusedShown.size() == 2) {
                d->show();
                shoot(d, QStringLiteral("server-password-prompt"));
            }
            return int(QDialog::Accepted);
        });
        MessageScript script;
        if (!message.isEmpty())
            script.expect(message);
        Tsifreyigirin w;
        w.show();
        typeAndLogin(w, 1, QStringLiteral("sube"));
        VERIFY_MESSAGES(script);
        // Every scripted answer must have been used, so fewer prompts than answers leaves some
        // behind and fails here.
        QVERIFY2(answers.isEmpty(), qPrintable(answers.join(u',')));
        // For example, with wrong then right there are two prompts. The first has no refusal note
        // and the second has one, and the company is entered.
        QCOMPARE(w.klnc_SDR(), entered);
        // The first ask says why; each one after a refusal says it was refused.
        for (qsizetype i = 0; i < refusedShown.size(); ++i)
            QCOMPARE(refusedShown[i], i > 0);
        for (const QString &text : std::as_const(asked))
            QVERIFY2(text.contains(CompanyService::serverPlace(m_server->address)), qPrintable(text));
        if (entered) {
            QCOMPARE(session().companyCode, code);
            QCOMPARE(ServerCompany::activeServer().address, m_server->address);
            // With the password file, the stored password stays empty. With a prompt, the accepted
            // password is kept in activeServer for later connections.
            QCOMPARE(ServerCompany::activeServer().password, passwordFile ? QString() : m_server->password);
        } else {
            QVERIFY(!ServerCompany::activeServer().address.isValid());
        }
        // Kept in memory only: no file of the program folder holds it.
        Database::close();
        QCOMPARE(filesHolding(dir.path(), m_server->password.toUtf8()), QStringList());
    }

    // Nothing answers at the server's port: the message names host and port,
    // and the file company is still entered from the same window.
    void unreachableServerLeavesLoginUsable()
    {
        VR_REQUIRE_SERVER(*m_server);
        TestProgramDir dir;
        // The company is made on the test server, then listed at port 1, where nothing listens.
        ServerAddress closed = m_server->address;
        closed.port = 1;
        QVERIFY(listBoth(dir, nextCode(), closed));
        // Every dialog is rejected, a password prompt included, so no prompt can lead to entering
        // the company.
        setModalHandler([](QDialog *) { return int(QDialog::Rejected); });
        MessageScript script;
        script.expect(QStringLiteral("Sunucuya ulaşılamadı: ") + closed.host + QStringLiteral(":1"));
        Tsifreyigirin w;
        w.show();
        typeAndLogin(w, 1, QStringLiteral("sube"));
        VERIFY_MESSAGES(script);
        // Being unreachable is shown as an error, not as a question or a notice.
        QCOMPARE(script.recorded().first().kind, Msg::Kind::Error);
        QVERIFY(!w.klnc_SDR());
        // The window stays open after the failure, so another company can still be chosen.
        QVERIFY(w.isVisible());

        // Row 0 is the file company with its own password. Entering it must leave no server active
        // from the failed attempt.
        typeAndLogin(w, 0, QStringLiteral("dosya"));
        QVERIFY(w.klnc_SDR());
        QCOMPARE(session().companyCode, QStringLiteral("1"));
        QVERIFY(!ServerCompany::activeServer().address.isValid());
    }

    void createsOnTheServer()
    {
        VR_REQUIRE_SERVER(*m_server);
        TestProgramDir dir;
        QVERIFY(dir.openCompanyList() && CompanyList::ensureTable());
        const QString code = nextCode();
        Tkullanici_islemleri d(Page::Yeni_Kullanici, {});
        // File is the choice until the server is chosen.
        QVERIFY(child<QRadioButton>(d, "yerDosya")->isChecked());
        // The server fields stay disabled until the server radio button is chosen.
        QVERIFY(!child(d, "sunucuAlanlari")->isEnabled());
        child<QLineEdit>(d, "sirketNo")->setText(code);
        child<QLineEdit>(d, "sirketAdi")->setText(QStringLiteral("Şube Kasası"));
        child<QLineEdit>(d, "parola")->setText(QStringLiteral("sube"));
        child<QRadioButton>(d, "yerSunucu")->setChecked(true);
        QVERIFY(child(d, "sunucuAlanlari")->isEnabled());
        // The port field starts at 5432, the usual PostgreSQL port; it is then overwritten with
        // the test server's port.
        QCOMPARE(child<QLineEdit>(d, "port")->text(), QStringLiteral("5432"));
        child<QLineEdit>(d, "sunucu")->setText(m_server->address.host);
        child<QLineEdit>(d, "port")->setText(QString::number(m_server->address.port));
        child<QLineEdit>(d, "veritabani")->setText(m_server->address.database);
        child<QLineEdit>(d, "sunucuKullanici")->setText(m_server->address.user);
        // The server password field hides what is typed.
        QCOMPARE(child<QLineEdit>(d, "sunucuParola")->echoMode(), QLineEdit::Password);
        d.show();
        shoot(&d, QStringLiteral("create-on-server"));
        {
            MessageScript script;
            script.expect(QStringLiteral("Sunucuya bağlanıldı: ") + CompanyService::serverPlace(m_server->address));
            click(&d, QStringLiteral("Yeni_Kullanici"), QStringLiteral("Bağlantıyı Dene"));
            VERIFY_MESSAGES(script);
        }
        MessageScript none;
        click(&d, QStringLiteral("Yeni_Kullanici"), QStringLiteral("OLUŞTUR"));
        // An empty script: creating on the server must finish without any message box, and the
        // result shows on the SONN page instead.
        VERIFY_MESSAGES(none);
        QCOMPARE(currentPage(&d), QStringLiteral("SONN"));
        QVERIFY2(d.resultLine().contains(QStringLiteral("sunucuda başarıyla oluşturuldu")), qPrintable(d.resultLine()));
        const CompanyRow row = rowOf(code);
        QCOMPARE(row.AD, QStringLiteral("Şube Kasası"));
        QCOMPARE(row.server, m_server->address);
        bool there = false;
        QString error;
        // Given a code, checkServer reports in there whether that company's tables exist on the
        // server.
        QCOMPARE(CompanyService::checkServer(m_server->address, {}, &error, code, &there),
                 CompanyService::ServerCheck::Ok);
        QVERIFY(there);
        // No company file was made here.
        QVERIFY(!QFile::exists(session().dataDir() + QStringLiteral("/sirket_") + code + QStringLiteral(".db")));
    }

    void creationOnServerRefuses_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("port"); // "server": the test server's
        QTest::addColumn<QString>("database");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("passwordFile");
        QTest::addColumn<QString>("message");
        // Each row fills the server fields, with "server" standing for the test server's own
        // value. It gives the start of the one message expected and the field that must then hold
        // focus. An empty focus means the server, not a field check, did the refusing.
        QTest::addColumn<QString>("focus");
        QTest::newRow("no host") << ""
                                 << "server"
                                 << "db"
                                 << "u"
                                 << "" << true << "SUNUCU ADINI"
                                 << "sunucu";
        QTest::newRow("port 0") << "h"
                                << "0"
                                << "db"
                                << "u"
                                << "" << true << "Port numarası 1 ile 65535"
                                << "port";
        QTest::newRow("port too big") << "h"
                                      << "70000"
                                      << "db"
                                      << "u"
                                      << "" << true << "Port numarası"
                                      << "port";
        QTest::newRow("empty port") << "h"
                                    << ""
                                    << "db"
                                    << "u"
                                    << "" << true << "Port numarası"
                                    << "port";
        // A database name of only a space counts as missing.
        QTest::newRow("no database") << "h"
                                     << "server"
                                     << " "
                                     << "u"
                                     << "" << true << "VERİTABANI ADINI"
                                     << "veritabani";
        QTest::newRow("no user") << "h"
                                 << "server"
                                 << "db"
                                 << ""
                                 << "" << true << "SUNUCU KULLANICI ADINI"
                                 << "sunucuKullanici";
        // Every field is right but the password, and without the password file the server itself
        // refuses.
        QTest::newRow("wrong password") << "server"
                                        << "server"
                                        << "server"
                                        << "server"
                                        << "yanlis" << false << "Sunucu parolayı kabul etmedi"
                                        << "";
        QTest::newRow("no password anywhere") << "server"
                                              << "server"
                                              << "server"
                                              << "server"
                                              << "" << false << "Sunucu parola istiyor"
                                              << "";
        QTest::newRow("nothing listens") << "server"
                                         << "1"
                                         << "server"
                                         << "server"
                                         << "" << true << "Sunucuya ulaşılamadı: "
                                         << "";
    }
    void creationOnServerRefuses()
    {
        VR_REQUIRE_SERVER(*m_server);
        QFETCH(QString, host);
        QFETCH(QString, port);
        QFETCH(QString, database);
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(bool, passwordFile);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        TestProgramDir dir;
        QVERIFY(dir.openCompanyList() && CompanyList::ensureTable());
        std::unique_ptr<NoPasswordFile> noFile;
        if (!passwordFile)
            noFile = std::make_unique<NoPasswordFile>(dir);
        // Maps "server" to the test server's value and keeps any other text as typed.
        const auto orServer = [](const QString &v, const QString &server) { return v == u"server" ? server : v; };
        const QString code = nextCode();
        Tkullanici_islemleri d(Page::Yeni_Kullanici, {});
        d.show();
        child<QLineEdit>(d, "sirketNo")->setText(code);
        child<QLineEdit>(d, "sirketAdi")->setText(QStringLiteral("Şube"));
        child<QLineEdit>(d, "parola")->setText(QStringLiteral("sube"));
        child<QRadioButton>(d, "yerSunucu")->setChecked(true);
        child<QLineEdit>(d, "sunucu")->setText(orServer(host, m_server->address.host));
        child<QLineEdit>(d, "port")->setText(orServer(port, QString::number(m_server->address.port)));
        child<QLineEdit>(d, "veritabani")->setText(orServer(database, m_server->address.database));
        child<QLineEdit>(d, "sunucuKullanici")->setText(orServer(user, m_server->address.user));
        child<QLineEdit>(d, "sunucuParola")->setText(password);
        MessageScript script;
        script.expect(message);
        click(&d, QStringLiteral("Yeni_Kullanici"), QStringLiteral("OLUŞTUR"));
        VERIFY_MESSAGES(script);
        // Exactly one message: the refusal stops the creation at its first problem.
        QCOMPARE(script.recorded().size(), 1);
        QCOMPARE(currentPage(&d), QStringLiteral("Yeni_Kullanici"));
        if (!focus.isEmpty())
            QCOMPARE(d.focusWidget() ? d.focusWidget()->objectName() : QString(), focus);
        // A refused creation adds nothing to the company list.
        QVERIFY(CompanyList::load().isEmpty());
        bool there = true;
        QString error;
        // The real password is given so this check reaches the server even while the password file
        // is swapped away. It then shows no tables were made.
        QCOMPARE(CompanyService::checkServer(m_server->address, m_server->password, &error, code, &there),
                 CompanyService::ServerCheck::Ok);
        QVERIFY(!there);
    }

    // The delete page lists the server's tables; without a safety copy the
    // deletion is refused and nothing goes; with one, the tables and the row go.
    void deletesFromTheServerOnlyWithItsCopy()
    {
        VR_REQUIRE_SERVER(*m_server);
        TestProgramDir dir;
        QVERIFY(dir.openCompanyList() && CompanyList::ensureTable());
        const QString code = nextCode();
        QVERIFY(CompanyService::createOnServer({code, QStringLiteral("Şube"), QStringLiteral("sube"), {}},
                                               m_server->address)
                    .created);
        // Every deletion first asks for the company password, then confirms deleting the active
        // company. It then asks whether to give up, and that is answered No so the deletion goes
        // on.
        const auto askAndConfirm = [](MessageScript &script) {
            script.expect(QStringLiteral("Şirketi silebilmeniz için"), Msg::Ok, QStringLiteral("sube"))
                .expect(QStringLiteral("Aktif Şirket Silinecek"), Msg::Yes)
                .expect(QStringLiteral("vazgeçilsin mi?"), Msg::No);
        };
        bool there = false;
        QString error;
        {
            Tkullanici_islemleri d(Page::Sil, rowOf(code));
            auto *list = child<QListWidget>(d, "dosyaListesi");
            // The page lists the company's tables on the server, led by the server's place; a
            // newly created company has more than ten.
            QVERIFY(list->count() > 10);
            QVERIFY(list->item(0)->text().startsWith(CompanyService::serverPlace(m_server->address)));
            // The deletion options are hidden for a server company.
            QVERIFY(child(d, "silmeSecenekleri")->isHidden());
            d.show();
            shoot(&d, QStringLiteral("delete-server-company"));
            // A safety copy that fails with its own reason, which must stop the deletion.
            d.setSafetyCopy([](const CompanyRow &, QString *, QString *why) {
                *why = QStringLiteral("disk dolu");
                return false;
            });
            MessageScript script;
            askAndConfirm(script);
            // The copy's failure is reported after the three confirmations.
            script.expect(QStringLiteral("güvenlik kopyası alınamadı"));
            click(&d, QStringLiteral("Sil"), QStringLiteral("SON"));
            VERIFY_MESSAGES(script);
            QCOMPARE(d.resultLine(), QStringLiteral("Sonuç : Şirket SİLİNEMEDİ..."));
        }
        // After the refusal, the row is still listed and the tables are still on the server.
        QVERIFY(rowOf(code).onServer());
        QCOMPARE(CompanyService::checkServer(m_server->address, {}, &error, code, &there),
                 CompanyService::ServerCheck::Ok);
        QVERIFY(there);

        // The program's own safety copy, then the tables and the row.
        Tkullanici_islemleri d(Page::Sil, rowOf(code));
        MessageScript script;
        askAndConfirm(script);
        click(&d, QStringLiteral("Sil"), QStringLiteral("SON"));
        VERIFY_MESSAGES(script);
        QVERIFY2(d.resultLine().contains(QStringLiteral("tabloları silindi")), qPrintable(d.resultLine()));
        // The program's copy is written under tsfdb in the program folder, and the result line
        // gives its path.
        QVERIFY2(d.resultLine().contains(dir.file(QStringLiteral("tsfdb/"))), qPrintable(d.resultLine()));
        // A rowId of -1 means the code is no longer listed.
        QCOMPARE(rowOf(code).rowId, qint64(-1));
        QCOMPARE(CompanyService::checkServer(m_server->address, {}, &error, code, &there),
                 CompanyService::ServerCheck::Ok);
        QVERIFY(!there);
    }
};

VR_TEST(TestServerCompanyScreens)

#include "tst_ServerCompanyScreens.moc"
