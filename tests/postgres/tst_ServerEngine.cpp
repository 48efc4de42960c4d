/*
 * Checks the data layer's link to a PostgreSQL server through the shared TestServer. It covers
 * opening the default connection with and without a password file, telling a missing password from
 * an unreachable server, ordering Turkish text the way trCompare does, nesting WriteTransaction,
 * and turning a work script's CREATE TABLE into a temporary table. Each server test starts with
 * VR_REQUIRE_SERVER and opens the one default connection through ServerCompany::open or
 * ServerDatabase::open. cleanup closes that connection after every test, so temporary tables and
 * open transactions never reach the next one. The one test that swaps PGPASSFILE restores it
 * before any check can return early.
 */
#include "TestServer.h"

#include "data/ServerCompany.h"
#include "data/SqlSupport.h"
#include "data/WriteTransaction.h"
#include "platform/sqlite/Database.h"
#include "platform/text/TurkishText.h"
#include "support/TestRegistry.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>

// The connection to a server: opening it, the password, the Turkish order and
// transactions as the data layer uses them.
class TestServerEngine : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestServer> m_server;

private Q_SLOTS:
    // The server is made once and shared by every test of the class.
    void initTestCase() { m_server = std::make_unique<TestServer>(); }
    void cleanupTestCase()
    {
        // The default connection is closed before the server object is released, so no open
        // connection is left pointing at it.
        Database::close();
        m_server.reset();
    }
    // Closing the connection also drops the session's temporary tables (words, t), so tests can
    // reuse those names.
    void cleanup() { Database::close(); }

    void opensWithThePasswordFile()
    {
        VR_REQUIRE_SERVER(*m_server);
        QString error;
        // An empty password leaves it to the password file in the environment to supply one for
        // the test server's address.
        QVERIFY2(ServerCompany::open(m_server->address, {}, &error), qPrintable(error));
        QSqlDatabase db = Database::connection();
        QVERIFY(ServerDatabase::isServer(db));
        QVERIFY(ServerDatabase::hasTurkishCollation(db));
        // This is the exact clause the data layer appends to ORDER BY. It names an ICU collation,
        // and hasTurkishCollation confirms just above that the server offers it.
        QCOMPARE(ServerDatabase::collateTurkish(), QStringLiteral(" COLLATE \"tr-TR-x-icu\""));
    }

    void asksForAPasswordTheFileLacks()
    {
        VR_REQUIRE_SERVER(*m_server);
        // The saved value is put back before the first QVERIFY. Otherwise a failing check would
        // return early and leave the empty file set for the later tests.
        const QByteArray saved = qgetenv("PGPASSFILE");
        QTemporaryDir dir;
        const QString empty = dir.filePath(QStringLiteral("pgpass"));
        QFile(empty).open(QIODevice::WriteOnly);
        // Owner-only permissions, since the client library reads a password file only when others
        // cannot. The empty file then supplies no entry at all.
        QFile::setPermissions(empty, QFile::ReadOwner | QFile::WriteOwner);
        qputenv("PGPASSFILE", QFile::encodeName(empty));
        QString error;
        const bool withoutPassword = ServerDatabase::open(m_server->address, {}, &error);
        // needsPassword judges by the error text, so this failure must be told apart from others
        // by its message alone.
        const bool needs = ServerDatabase::needsPassword(error);
        QString wrongError;
        // A wrong password must also read as needing one (checked below), so a caller asks again
        // rather than treating the server as broken.
        const bool wrong = ServerDatabase::open(m_server->address, QStringLiteral("yanlış"), &wrongError);
        QString rightError;
        const bool right = ServerDatabase::open(m_server->address, m_server->password, &rightError);
        qputenv("PGPASSFILE", saved);
        QVERIFY(!withoutPassword);
        QVERIFY2(needs, qPrintable(error));
        QVERIFY(!wrong);
        QVERIFY2(ServerDatabase::needsPassword(wrongError), qPrintable(wrongError));
        QVERIFY2(right, qPrintable(rightError));
    }

    void reportsAServerThatIsNotThere()
    {
        VR_REQUIRE_SERVER(*m_server);
        ServerAddress nowhere = m_server->address;
        // A failure at the network level here must not read as a password request, or the login
        // would ask for a password that cannot help.
        nowhere.port = 1; // nothing listens there
        QString error;
        QVERIFY(!ServerDatabase::open(nowhere, {}, &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!ServerDatabase::needsPassword(error));
        // A failed open leaves no default connection behind.
        QVERIFY(!Database::isOpen());
        // An empty address is refused with its own message before any attempt to connect.
        QVERIFY(!ServerDatabase::open(ServerAddress{}, {}, &error));
        QCOMPARE(error, QStringLiteral("Sunucu adresi eksik."));
    }

    // The server orders Turkish text as the program's own comparison does.
    void turkishOrderMatchesTheProgram()
    {
        VR_REQUIRE_SERVER(*m_server);
        QString error;
        QVERIFY2(ServerCompany::open(m_server->address, {}, &error), qPrintable(error));
        QSqlDatabase db = Database::connection();
        const QStringList words = {
            QStringLiteral("Üzüm"),  QStringLiteral("ırmak"),  QStringLiteral("Işık"),  QStringLiteral("İnci"),
            QStringLiteral("incir"), QStringLiteral("Çay"),    QStringLiteral("cam"),   QStringLiteral("Ceviz"),
            QStringLiteral("Ğ"),     QStringLiteral("gül"),    QStringLiteral("Hamur"), QStringLiteral("Öykü"),
            QStringLiteral("oda"),   QStringLiteral("Şeker"),  QStringLiteral("sabun"), QStringLiteral("Tuz"),
            QStringLiteral("uçak"),  QStringLiteral("zeytin"), QStringLiteral("Ağaç"),  QStringLiteral("Acı"),
            QStringLiteral("Ç"),     QStringLiteral("ç"),      QStringLiteral("İ"),     QStringLiteral("I"),
            QStringLiteral("ı"),     QStringLiteral("iğne"),   QStringLiteral("Ş"),     QStringLiteral("Ü"),
            QStringLiteral("Ö"),     QStringLiteral("Z"),      QStringLiteral("a"),     QStringLiteral("K2"),
            QStringLiteral("K10"),   QStringLiteral("kalem"),  QStringLiteral("A"),     QStringLiteral("ab"),
            QStringLiteral("Ab"),    QStringLiteral("AB"),
        };
        QVERIFY(Database::exec(db, QStringLiteral("CREATE TEMPORARY TABLE words (w VARCHAR(20))")));
        for (const QString &w : words) {
            QSqlQuery q(db);
            // Bound values keep the Turkish letters out of the SQL text and its quoting.
            q.prepare(QStringLiteral("INSERT INTO words VALUES (?)"));
            q.addBindValue(w);
            QVERIFY(q.exec());
        }
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("SELECT w FROM words ORDER BY w") + ServerDatabase::collateTurkish()));
        QStringList server;
        while (q.next())
            server << q.value(0).toString();
        QStringList program = words;
        // stable_sort keeps the list's own order for any words trCompare calls equal, so a tie
        // broken differently by the server makes the QCOMPARE fail.
        std::stable_sort(program.begin(), program.end(),
                         [](const QString &a, const QString &b) { return trCompare(a, b) < 0; });
        QCOMPARE(server, program);

        // The one tie the two break differently: words equal but for the case
        // of i/İ come i first from the server, İ first from the program.
        QVERIFY(q.exec(QStringLiteral("SELECT w FROM (VALUES ('İ'), ('i')) v(w) ORDER BY w")
                       + ServerDatabase::collateTurkish()));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("i"));
        QVERIFY(trCompare(QStringLiteral("İ"), QStringLiteral("i")) < 0);
    }

    void transactionsNest()
    {
        VR_REQUIRE_SERVER(*m_server);
        QString error;
        QVERIFY2(ServerCompany::open(m_server->address, {}, &error), qPrintable(error));
        QSqlDatabase db = Database::connection();
        QVERIFY(Database::exec(db, QStringLiteral("CREATE TEMPORARY TABLE t (n INTEGER)")));
        // With no transaction open, the first WriteTransaction is the outer one and issues BEGIN.
        QVERIFY(!SqlSupport::inTransaction(db));
        {
            WriteTransaction outer;
            QVERIFY(outer.isActive());
            QCOMPARE(outer.beginStatement(), QStringLiteral("BEGIN"));
            QVERIFY(SqlSupport::inTransaction(db));
            QVERIFY(Database::exec(db, QStringLiteral("INSERT INTO t VALUES (1)")));
            {
                WriteTransaction inner;
                // While a transaction is open, a second WriteTransaction nests inside it instead
                // of beginning another.
                QVERIFY(inner.isNested());
                QVERIFY(Database::exec(db, QStringLiteral("INSERT INTO t VALUES (2)")));
                // A failed statement spoils only the savepoint, not the batch.
                QVERIFY(!Database::exec(db, QStringLiteral("INSERT INTO t VALUES ('x')")));
            }
            // Row 3 goes in after the inner failure, so the outer transaction must still work. On
            // PostgreSQL, a failed statement outside a savepoint aborts the whole transaction.
            QVERIFY(Database::exec(db, QStringLiteral("INSERT INTO t VALUES (3)")));
            // The inner one was never committed, so leaving its scope undid row 2 with its
            // savepoint. The outer commit keeps 1 and 3, giving "1,3".
            QVERIFY(outer.commit());
        }
        QVERIFY(!SqlSupport::inTransaction(db));
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("SELECT string_agg(n::text, ',' ORDER BY n) FROM t")));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("1,3"));
    }

    void workScriptBecomesTemporaryTables_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("expected");
        // The rows show what temporaryTableSql must produce. The table becomes temporary and the
        // name loses its quotes or work schema. REAL becomes DOUBLE PRECISION, CHAR becomes
        // VARCHAR (with a space before the size removed), INTEGER becomes BIGINT, and an
        // AUTOINCREMENT key becomes an identity column. DATE and BOOLEAN pass unchanged, and the
        // final line break is dropped while inner CR LF pairs stay.
        QTest::newRow("quoted name, numbers, texts")
            << QStringLiteral("CREATE TABLE \"HizliHarket\"\r\n(\r\nA REAL,\r\nB CHAR(22),\r\nC INTEGER);\r\n")
            << QStringLiteral("CREATE TEMPORARY TABLE HizliHarket\r\n(\r\nA DOUBLE PRECISION,\r\nB VARCHAR(22),\r\nC "
                              "BIGINT);");
        QTest::newRow("automatic number")
            << QStringLiteral("CREATE TABLE x (REC_ID INTEGER PRIMARY KEY AUTOINCREMENT, REAL_ISIM CHAR (5))")
            << QStringLiteral(
                   "CREATE TEMPORARY TABLE x (REC_ID BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY, REAL_ISIM "
                   "VARCHAR(5))");
        QTest::newRow("in the work schema") << QStringLiteral("create table work.y (D DATE, L BOOLEAN)")
                                            << QStringLiteral("CREATE TEMPORARY TABLE y (D DATE, L BOOLEAN)");
    }
    void workScriptBecomesTemporaryTables()
    {
        QFETCH(QString, script);
        QFETCH(QString, expected);
        // A pure text conversion, so this test runs with or without a server.
        QCOMPARE(ServerCompany::temporaryTableSql(script), expected);
    }
};

VR_TEST(TestServerEngine)

#include "tst_ServerEngine.moc"
