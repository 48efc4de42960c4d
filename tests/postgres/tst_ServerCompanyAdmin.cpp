#include "TestServer.h"

#include "data/CompanyList.h"
#include "data/CompanyService.h"
#include "data/ServerCompany.h"
#include "data/Session.h"
#include "data/Workspace.h"
#include "platform/crypto/PasswordDigest.h"
#include "platform/sqlite/Database.h"
#include "support/TestProgramDir.h"
#include "support/TestRegistry.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTest>

#include <memory>

// Looking after a company on a server from the company list: the list is read
// and written while the one connection is the server's, the server's answers
// to a connection are told apart, and a deletion never drops a table without
// its safety copy.
class TestServerCompanyAdmin : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestServer> m_server;
    int m_nextCode = 300;

    QString nextCode() { return QString::number(m_nextCode++); }

    static CompanyRow rowOf(const QString &code)
    {
        for (const CompanyRow &row : CompanyList::load())
            if (row.KOD == code)
                return row;
        return {};
    }

    // Lists the company on the engine and enters it as the login does; the
    // workspace's connection is then the company's (the server's, or the list
    // file with the company attached).
    bool enter(const QString &engine, TestProgramDir &dir, const QString &code)
    {
        if (!dir.openCompanyList() || !CompanyList::ensureTable())
            return false;
        if (engine == u"file")
            return dir.createCompany(code, QStringLiteral("Firma"), QStringLiteral("x")) && dir.enterCompany(code);
        CompanyService::NewCompany company{code, QStringLiteral("Firma"), QStringLiteral("x"), {}};
        if (CompanyService::validate(company, CompanyService::Folders::current()) != CompanyService::CreateCheck::Ok
            || !CompanyService::createOnServer(company, m_server->address).created)
            return false;
        CompanyService::enterCompany(rowOf(code), CompanyService::PasswordMatch::First);
        Workspace::setUp(DataModules{}, session());
        return ServerDatabase::isServer(Database::connection());
    }

    // A port on this machine where nothing listens (a privileged one no test server takes).
    static int closedPort() { return 1; }

    // Tables of the company on the server, counted through a connection of its own.
    int serverTables(const QString &code)
    {
        const QString conn = QStringLiteral("count");
        QString error;
        int n = -1;
        if (ServerCompany::open(m_server->address, {}, &error, conn)) {
            QSqlQuery q(Database::connection(conn));
            if (q.exec(QStringLiteral("SELECT COUNT(*) FROM pg_tables WHERE tablename LIKE '%\\_") + code
                       + QStringLiteral("'"))
                && q.next())
                n = q.value(0).toInt();
        }
        Database::close(conn);
        return n;
    }

private Q_SLOTS:
    void initTestCase() { m_server = std::make_unique<TestServer>(); }
    void cleanupTestCase() { m_server.reset(); }
    void cleanup()
    {
        Database::close();
        ServerCompany::activeServer() = {};
    }

    void listWorksAfterEntering_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::newRow("file") << QStringLiteral("file");
        QTest::newRow("server") << QStringLiteral("server");
    }
    // Renaming and the password change after the company was entered: the
    // list file is reached whatever the one connection holds.
    void listWorksAfterEntering()
    {
        QFETCH(QString, engine);
        if (engine == u"server")
            VR_REQUIRE_SERVER(*m_server);
        TestProgramDir dir;
        const QString code = nextCode();
        QVERIFY(enter(engine, dir, code));
        QCOMPARE(ServerDatabase::isServer(Database::connection()), engine == u"server");

        CompanyRow row = rowOf(code);
        QCOMPARE(row.KOD, code);
        QCOMPARE(row.onServer(), engine == u"server");
        QVERIFY(CompanyService::rename(row, QStringLiteral("Yeni Ad Şirketi")));
        QCOMPARE(CompanyService::changePassword(row, QStringLiteral("x"), QStringLiteral("yeni"),
                                                QStringLiteral("yeni"), QStringLiteral("ipucu")),
                 CompanyService::PasswordChange::Changed);
        QVERIFY(CompanyList::recordLogin(row.rowId, QDateTime::currentDateTime()));

        row = rowOf(code);
        QCOMPARE(row.AD, QStringLiteral("Yeni Ad Şirketi"));
        QCOMPARE(row.SIFRE, passwordDigest(QStringLiteral("yeni")));
        QCOMPARE(row.GSORU, QStringLiteral("ipucu"));
        QVERIFY(row.SGRS.isValid());
        QCOMPARE(CompanyService::matchPassword(row, QStringLiteral("x")), CompanyService::PasswordMatch::None);
        QCOMPARE(row.onServer(), engine == u"server");
        if (engine == u"server")
            QCOMPARE(row.server, m_server->address);
        // The workspace's connection was left as it was.
        QCOMPARE(ServerDatabase::isServer(Database::connection()), engine == u"server");
    }

    void checkServerTellsWhy_data()
    {
        QTest::addColumn<QString>("passwordFile"); // "cluster" or "empty"
        QTest::addColumn<QString>("password");     // "right", "wrong" or ""
        QTest::addColumn<QString>("where");        // "server", "closed port", "no database"
        QTest::addColumn<int>("expected");
        using C = CompanyService::ServerCheck;
        QTest::newRow("password file") << "cluster"
                                       << ""
                                       << "server" << int(C::Ok);
        QTest::newRow("no password anywhere") << "empty"
                                              << ""
                                              << "server" << int(C::NeedsPassword);
        QTest::newRow("typed, right") << "empty"
                                      << "right"
                                      << "server" << int(C::Ok);
        QTest::newRow("typed, wrong") << "empty"
                                      << "wrong"
                                      << "server" << int(C::WrongPassword);
        QTest::newRow("typed wrong beats the file") << "cluster"
                                                    << "wrong"
                                                    << "server" << int(C::WrongPassword);
        QTest::newRow("nothing listens") << "cluster"
                                         << ""
                                         << "closed port" << int(C::Unreachable);
        QTest::newRow("no such database") << "cluster"
                                          << ""
                                          << "no database" << int(C::Failed);
    }
    void checkServerTellsWhy()
    {
        VR_REQUIRE_SERVER(*m_server);
        QFETCH(QString, passwordFile);
        QFETCH(QString, password);
        QFETCH(QString, where);
        QFETCH(int, expected);
        TestProgramDir dir;
        const QByteArray saved = qgetenv("PGPASSFILE");
        if (passwordFile == u"empty") {
            const QString empty = dir.file(QStringLiteral("empty-pgpass"));
            QFile(empty).open(QIODevice::WriteOnly);
            QFile::setPermissions(empty, QFile::ReadOwner | QFile::WriteOwner);
            qputenv("PGPASSFILE", QFile::encodeName(empty));
        }
        ServerAddress server = m_server->address;
        if (where == u"closed port")
            server.port = closedPort();
        else if (where == u"no database")
            server.database = QStringLiteral("yok_boyle_bir_veritabani");
        const QString typed = password == u"right" ? m_server->password
            : password == u"wrong"                 ? QStringLiteral("yanlis-parola")
                                                   : QString();
        QString error;
        const auto check = CompanyService::checkServer(server, typed, &error);
        qputenv("PGPASSFILE", saved);
        QVERIFY2(int(check) == expected, qPrintable(error));
        if (expected != int(CompanyService::ServerCheck::Ok))
            QVERIFY(!error.isEmpty());
        // The check leaves no connection behind.
        for (const QString &name : QSqlDatabase::connectionNames())
            QVERIFY2(!name.startsWith(QStringLiteral("check-")), qPrintable(name));
    }

    void checkServerSeesTheCompanysTables()
    {
        VR_REQUIRE_SERVER(*m_server);
        TestProgramDir dir;
        QVERIFY(dir.openCompanyList() && CompanyList::ensureTable());
        const QString code = nextCode();
        bool there = true;
        QString error;
        QCOMPARE(CompanyService::checkServer(m_server->address, {}, &error, code, &there),
                 CompanyService::ServerCheck::Ok);
        QVERIFY(!there);
        QVERIFY(
            CompanyService::createOnServer({code, QStringLiteral("Firma"), QStringLiteral("x"), {}}, m_server->address)
                .created);
        QCOMPARE(CompanyService::checkServer(m_server->address, {}, &error, code, &there),
                 CompanyService::ServerCheck::Ok);
        QVERIFY(there);
    }

    // Without its safety copy nothing is dropped and the company stays listed.
    void deletionRefusedWithoutSafetyCopy()
    {
        VR_REQUIRE_SERVER(*m_server);
        TestProgramDir dir;
        QVERIFY(dir.openCompanyList() && CompanyList::ensureTable());
        const QString code = nextCode();
        QVERIFY(
            CompanyService::createOnServer({code, QStringLiteral("Firma"), QStringLiteral("x"), {}}, m_server->address)
                .created);
        const int tables = serverTables(code);
        QVERIFY(tables > 0);

        QString path, error;
        // A copy that fails for its own reason stops the deletion.
        QCOMPARE(CompanyService::removeFromServer(rowOf(code), {}, &path, &error,
                                                  [](const CompanyRow &, QString *, QString *why) {
                                                      *why = QStringLiteral("disk dolu");
                                                      return false;
                                                  }),
                 CompanyService::ServerDeletion::NoSafetyCopy);
        QCOMPARE(error, QStringLiteral("disk dolu"));
        QCOMPARE(serverTables(code), tables);
        QVERIFY(rowOf(code).onServer());

        // The program's own copy: a company file here with the server's tables,
        // taken before anything is dropped.
        QCOMPARE(CompanyService::removeFromServer(rowOf(code), {}, &path, &error),
                 CompanyService::ServerDeletion::Deleted);
        QVERIFY2(QFileInfo(path).isFile() && QFileInfo(path).size() > 0, qPrintable(path + error));
        QCOMPARE(serverTables(code), 0);
        QCOMPARE(rowOf(code).rowId, qint64(-1));
    }

    // With its copy made first, every table of the company goes, then its row;
    // another company on the same server keeps its tables.
    void deletionDropsTablesAfterTheCopy()
    {
        VR_REQUIRE_SERVER(*m_server);
        const QString code = nextCode();
        const QString other = nextCode();
        {
            // Another till's company on the same database (a list of its own).
            TestProgramDir till;
            QVERIFY(till.openCompanyList() && CompanyList::ensureTable());
            QVERIFY(CompanyService::createOnServer({other, QStringLiteral("Öteki"), QStringLiteral("x"), {}},
                                                   m_server->address)
                        .created);
        }
        TestProgramDir dir;
        QVERIFY(dir.openCompanyList() && CompanyList::ensureTable());
        QVERIFY(
            CompanyService::createOnServer({code, QStringLiteral("Firma"), QStringLiteral("x"), {}}, m_server->address)
                .created);
        const int otherTables = serverTables(other);
        const CompanyRow row = rowOf(code);
        QVERIFY(row.onServer());

        int tablesAtCopy = -1;
        ServerCompany::ActiveServer seen;
        const QString copyFile = dir.file(QStringLiteral("tsfdb/guvenlik.db"));
        QString path, error;
        const auto outcome = CompanyService::removeFromServer(row, m_server->password, &path, &error,
                                                              [&](const CompanyRow &r, QString *p, QString *) {
                                                                  tablesAtCopy = serverTables(r.KOD);
                                                                  seen = ServerCompany::activeServer();
                                                                  *p = copyFile;
                                                                  return true;
                                                              });
        QVERIFY2(outcome == CompanyService::ServerDeletion::Deleted, qPrintable(error));
        QCOMPARE(path, copyFile);
        QVERIFY(tablesAtCopy > 0);
        // The copy reached the server as the login would, and that was undone after.
        QCOMPARE(seen.code, code);
        QCOMPARE(seen.address, m_server->address);
        QCOMPARE(seen.password, m_server->password);
        QVERIFY(!ServerCompany::activeServer().address.isValid());
        QCOMPARE(serverTables(code), 0);
        QCOMPARE(rowOf(code).rowId, qint64(-1));
        QCOMPARE(serverTables(other), otherTables);
    }
};

VR_TEST(TestServerCompanyAdmin)

#include "tst_ServerCompanyAdmin.moc"
