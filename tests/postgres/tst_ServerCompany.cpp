/*
 * Tests that a company created on the server is entered through the same service and workspace
 * paths as a file company, and that the record routines behave alike on both engines. All tests
 * share one TestServer, made in initTestCase and released in cleanupTestCase, and each draws a
 * fresh company code from nextCode(). enter() brings a company up on either engine. The _data
 * functions add "file" and "server" rows, and VR_REQUIRE_ENGINE skips the server rows when no
 * server is available. Most tests finish by checking that their ReportRecorder is quiet.
 */
#include "TestServer.h"
#include "data/ReportRecorder.h"

#include "data/CompanyList.h"
#include "data/CompanyService.h"
#include "data/RecordHelpers.h"
#include "data/ServerCompany.h"
#include "data/Session.h"
#include "data/SqlSupport.h"
#include "data/TableCatalogue.h"
#include "data/WorkTables.h"
#include "data/Workspace.h"
#include "data/WriteTransaction.h"
#include "platform/sqlite/Database.h"
#include "support/TestProgramDir.h"
#include "support/TestRegistry.h"

#include <QFile>
#include <QProcess>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

#include <memory>

// A company made on the server and entered through the same service and
// workspace paths as a file company, and the record routines on both engines.
class TestServerCompany : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestServer> m_server;
    // The first test's code is "100" and the next is "101", so no two tests in a run reuse a code
    // in the shared database.
    int m_nextCode = 100;

    // Every test makes a company of its own in the one test database.
    QString nextCode() { return QString::number(m_nextCode++); }

    // Lists and enters a company on the engine, as the login does.
    bool enter(const QString &engine, TestProgramDir &dir, const QString &code)
    {
        // Both engines need the company list open and its table present before a company can be
        // created or found.
        if (!dir.openCompanyList() || !CompanyList::ensureTable())
            return false;
        // A file company is created and entered through the test folder, with name "Firma" and
        // password "x".
        if (engine == u"file")
            return dir.createCompany(code, QStringLiteral("Firma"), QStringLiteral("x")) && dir.enterCompany(code);
        // A server company gets a name such as "Firma 100" for code 100.
        CompanyService::NewCompany company{code, QStringLiteral("Firma ") + code, QStringLiteral("x"), {}};
        // A company that fails validation against the current folders is never sent to the server.
        if (CompanyService::validate(company, CompanyService::Folders::current()) != CompanyService::CreateCheck::Ok)
            return false;
        // On failure the detail is printed as a warning, so a failed test shows what the server
        // said.
        const CompanyService::CreateResult made = CompanyService::createOnServer(company, m_server->address);
        if (!made.created) {
            qWarning("%s", qPrintable(made.detail));
            return false;
        }
        // createOnServer lists the new company, so the row is found by matching KOD against the
        // code.
        for (const CompanyRow &row : CompanyList::load()) {
            if (row.KOD == code) {
                CompanyService::enterCompany(row, CompanyService::PasswordMatch::First);
                Workspace::setUp(DataModules{}, session());
                // Entering succeeds only if the workspace's connection is now a server connection;
                // a list without the code falls through to false.
                return ServerDatabase::isServer(Database::connection());
            }
        }
        return false;
    }

    // The data table has a single "engine" column with one row per engine, so each data-driven
    // test runs once on the file and once on the server.
    static void engines()
    {
        QTest::addColumn<QString>("engine");
        QTest::newRow("file") << QStringLiteral("file");
        QTest::newRow("server") << QStringLiteral("server");
    }

    // Skips the server rows without a server (and fails them in CI).
#define VR_REQUIRE_ENGINE(engine)                                                                                      \
    do {                                                                                                               \
        if ((engine) == u"server")                                                                                     \
            VR_REQUIRE_SERVER(*m_server);                                                                              \
    } while (false)

private Q_SLOTS:
    void initTestCase()
    {
        // One server handle serves every test and is released only after the last one.
        m_server = std::make_unique<TestServer>();
    }
    void cleanupTestCase()
    {
        m_server.reset();
    }

    void createsEveryCatalogueTable()
    {
        VR_REQUIRE_SERVER(*m_server);
        ReportRecorder report;
        TestProgramDir dir;
        const QString code = nextCode();
        QVERIFY(enter(QStringLiteral("server"), dir, code));
        QSqlDatabase db = Database::connection();
        // An empty result means no catalogue table is missing for this code.
        QCOMPARE(ServerCompany::missingTable(db, code), QString());
        // Every column of the catalogue, under its name, and each counter at 0.
        for (const TableCatalogue::Table &t : TableCatalogue::companyTables()) {
            QSqlQuery q(db);
            // LIMIT 0 returns no rows, but the record still describes every column.
            QVERIFY(q.exec(QStringLiteral("SELECT * FROM ") + t.name + u'_' + code + QStringLiteral(" LIMIT 0")));
            // and the row id SQLite would give, last.
            QCOMPARE(q.record().count(), int(t.columns.size()) + 1);
            QCOMPARE(q.record().fieldName(int(t.columns.size())), QStringLiteral("rowid"));
            for (const TableCatalogue::Column &c : t.columns)
                QVERIFY2(q.record().indexOf(c.name) >= 0, qPrintable(t.name + u'.' + c.name));
            // A ref_ table must start with exactly one row whose REC_ID is 0.
            if (t.name.startsWith(u"ref_")) {
                QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*), MAX(REC_ID) FROM ") + t.name + u'_' + code));
                QVERIFY(q.next());
                QCOMPARE(q.value(0).toInt(), 1);
                QCOMPARE(q.value(1).toInt(), 0);
            }
        }
        // The list says where it lives (the connection holds the server now,
        // so the list file is opened again, as the next start would).
        QVERIFY(dir.openCompanyList());
        const QList<CompanyRow> rows = CompanyList::load();
        // Only this test's company is in this folder's list, so it has exactly one row, marked as
        // on the server at the test server's address.
        QCOMPARE(rows.size(), 1);
        QVERIFY(rows.first().onServer());
        QCOMPARE(rows.first().server, m_server->address);
        QVERIFY(report.quiet());
    }

    void secondTillListsTheSameCompany()
    {
        VR_REQUIRE_SERVER(*m_server);
        const QString code = nextCode();
        {
            TestProgramDir first;
            // The first till draws number 1 from ref_Notlar; the block ends that till's folder
            // before the second one starts.
            QVERIFY(enter(QStringLiteral("server"), first, code));
            bool ok = false;
            QCOMPARE(GetRecID(QStringLiteral("ref_Notlar"), &ok), 1);
        }
        // Another till's own company list: the tables are there, so they are
        // listed as they are and keep their rows.
        TestProgramDir second;
        QVERIFY(second.openCompanyList() && CompanyList::ensureTable());
        QStringList existing;
        CompanyService::NewCompany company{code, QStringLiteral("Firma"), QStringLiteral("y"), {}};
        const CompanyService::CreateResult made = CompanyService::createOnServer(
            company, m_server->address, {}, [&](const QString &where) { existing << where; });
        QVERIFY2(made.created, qPrintable(made.detail));
        QCOMPARE(existing.size(), 1);
        QVERIFY(existing.first().endsWith(m_server->address.database));
        CompanyService::enterCompany(CompanyList::load().first(), CompanyService::PasswordMatch::First);
        Workspace::setUp(DataModules{}, session());
        // The next number is 2, so the counter row written by the first till was kept and not
        // recreated.
        QCOMPARE(GetRecID(QStringLiteral("ref_Notlar")), 2);
    }

    void refusesACompanyMissingTables()
    {
        VR_REQUIRE_SERVER(*m_server);
        const QString code = nextCode();
        const QString conn = QStringLiteral("half");
        QString error;
        // A separate connection named "half" builds a complete set of tables and then drops one,
        // leaving an incomplete company.
        QVERIFY(ServerCompany::open(m_server->address, {}, &error, conn));
        {
            // The handle lives in its own block so it is released before the named connection is
            // closed.
            QSqlDatabase db = Database::connection(conn);
            QVERIFY(ServerCompany::createTables(db, code, &error));
            QVERIFY(Database::exec(db, QStringLiteral("DROP TABLE Kasam_") + code));
        }
        Database::close(conn);
        TestProgramDir dir;
        QVERIFY(dir.openCompanyList() && CompanyList::ensureTable());
        const CompanyService::CreateResult made = CompanyService::createOnServer(
            {code, QStringLiteral("Firma"), QStringLiteral("x"), {}}, m_server->address);
        QVERIFY(!made.created);
        // The detail must name the dropped table, compared case-insensitively.
        QVERIFY2(made.detail.contains(QStringLiteral("kasam_") + code, Qt::CaseInsensitive), qPrintable(made.detail));
        // A refused company is not added to the list.
        QVERIFY(CompanyList::load().isEmpty());
    }

    void typedPasswordIsNeverStored()
    {
        VR_REQUIRE_SERVER(*m_server);
        // No password file: the password typed at login opens the server and
        // is written nowhere in the program folder.
        const QByteArray saved = qgetenv("PGPASSFILE");
        TestProgramDir dir;
        const QString empty = dir.file(QStringLiteral("empty-pgpass"));
        QFile(empty).open(QIODevice::WriteOnly);
        // The empty password file gets owner-only read and write permissions, so the only password
        // that can work is the one passed in.
        QFile::setPermissions(empty, QFile::ReadOwner | QFile::WriteOwner);
        qputenv("PGPASSFILE", QFile::encodeName(empty));
        QVERIFY(dir.openCompanyList() && CompanyList::ensureTable());
        const QString code = nextCode();
        CompanyService::NewCompany company{code, QStringLiteral("Firma"), QStringLiteral("x"), {}};
        // Without a typed password the creation fails, and its detail must be one that
        // needsPassword recognises.
        const CompanyService::CreateResult without = CompanyService::createOnServer(company, m_server->address);
        QVERIFY(!without.created);
        QVERIFY2(ServerDatabase::needsPassword(without.detail), qPrintable(without.detail));
        const CompanyService::CreateResult with = CompanyService::createOnServer(company, m_server->address,
                                                                                 m_server->password);
        // The variable is restored before the next check, because a failing QVERIFY returns at
        // once and would leave it changed.
        qputenv("PGPASSFILE", saved);
        QVERIFY2(with.created, qPrintable(with.detail));
        // The connection is closed before the list file is read back as raw bytes.
        Database::close();
        QFile list(session().dataDir() + QStringLiteral("/kblg.db"));
        QVERIFY(list.open(QIODevice::ReadOnly));
        const QByteArray bytes = list.readAll();
        // The file records the database name but contains no byte sequence matching the typed
        // password.
        QVERIFY(bytes.contains(m_server->address.database.toUtf8()));
        QVERIFY(!bytes.contains(m_server->password.toUtf8()));
    }

    void recordNumbers_data()
    {
        engines();
    }
    void recordNumbers()
    {
        QFETCH(QString, engine);
        VR_REQUIRE_ENGINE(engine);
        ReportRecorder report;
        TestProgramDir dir;
        QVERIFY(enter(engine, dir, nextCode()));
        const QString counter = QStringLiteral("ref_stokhareketi");
        // Outside a batch each draw advances the counter: 1, then 2.
        QCOMPARE(GetRecID(counter), 1);
        QCOMPARE(GetRecID(counter), 2);
        {
            // Inside a batch the number belongs to it: a batch given up gives it back.
            WriteTransaction batch;
            // The batch is checked to be active, so the numbers below are drawn inside it.
            QVERIFY(batch.isActive());
            QCOMPARE(GetRecID(counter), 3);
            QCOMPARE(GetRecID(counter), 4);
        }
        // The batch was destroyed without a commit, so 3 and 4 are given back and the stored value
        // reads 2 again.
        QCOMPARE(GetRecordIDValue(counter), 2);
        {
            WriteTransaction batch;
            // The released number 3 is drawn again and this time committed, leaving the stored
            // value at 3.
            QCOMPARE(GetRecID(counter), 3);
            QVERIFY(batch.commit());
        }
        QCOMPARE(GetRecordIDValue(counter), 3);
        QVERIFY(report.quiet());
    }

    void emptiedCounterStartsAtOne_data()
    {
        engines();
    }
    void emptiedCounterStartsAtOne()
    {
        QFETCH(QString, engine);
        VR_REQUIRE_ENGINE(engine);
        ReportRecorder report;
        TestProgramDir dir;
        QVERIFY(enter(engine, dir, nextCode()));
        QSqlDatabase db = Database::connection();
        // Every row of the ref_kasam counter table is deleted, including the one it started with.
        QVERIFY(
            Database::exec(db, QStringLiteral("DELETE FROM ") + SqlSupport::companyTable(QStringLiteral("ref_kasam"))));
        // Even with no row left, drawing starts again at 1 and then gives 2.
        QCOMPARE(GetRecID(QStringLiteral("ref_kasam")), 1);
        QCOMPARE(GetRecID(QStringLiteral("ref_kasam")), 2);
        QVERIFY(report.quiet());
    }

    void dateLiterals_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QDate>("date");
        // Two engines times three dates give six rows, named like "file 2024-02-29". The dates
        // include a leap day and a year end, so adding one day crosses a month or a year:
        // 2024-02-29 becomes 2024-03-01 and 1999-12-31 becomes 2000-01-01.
        for (const char *engine : {"file", "server"}) {
            for (const QDate &d : {QDate(2024, 2, 29), QDate(1999, 12, 31), QDate(2026, 1, 1)})
                QTest::addRow("%s %s", engine, qPrintable(d.toString(Qt::ISODate))) << QString::fromLatin1(engine) << d;
        }
    }
    void dateLiterals()
    {
        QFETCH(QString, engine);
        QFETCH(QDate, date);
        VR_REQUIRE_ENGINE(engine);
        ReportRecorder report;
        TestProgramDir dir;
        QVERIFY(enter(engine, dir, nextCode()));
        // Each insert reports one row; the row on the date is marked true and the row on the next
        // day false.
        QCOMPARE(InsertSQL({1, date, SqlValue(true)}, QStringLiteral("Notlar"),
                           {QStringLiteral("SN"), QStringLiteral("TARIH"), QStringLiteral("DURUM")}),
                 1);
        QCOMPARE(InsertSQL({2, date.addDays(1), SqlValue(false)}, QStringLiteral("Notlar"),
                           {QStringLiteral("SN"), QStringLiteral("TARIH"), QStringLiteral("DURUM")}),
                 1);
        const QString table = SqlSupport::companyTable(QStringLiteral("Notlar"));
        QSqlQuery q(Database::connection());
        // The literal compares as a date on both engines, in equality and in ranges.
        QVERIFY(q.exec(QStringLiteral("SELECT TARIH, DURUM FROM ") + table + QStringLiteral(" WHERE TARIH = ")
                       + DateToSQL(date)));
        QVERIFY(q.next());
        QCOMPARE(SqlSupport::storedDate(q.value(0)), date);
        QCOMPARE(SqlSupport::storedBool(q.value(1)), true);
        QVERIFY(!q.next());
        // The range from the day before (exclusive) to the day after (inclusive) covers both
        // inserted rows.
        QCOMPARE(RCRD_CNT(QStringLiteral("Notlar"),
                          QStringLiteral(" WHERE TARIH > ") + DateToSQL(date.addDays(-1))
                              + QStringLiteral(" AND TARIH <= ") + DateToSQL(date.addDays(1))),
                 2);
        // Filtering on the next day's date finds exactly one row, the second insert.
        QCOMPARE(SQLFILTER(date.addDays(1), QStringLiteral("TARIH"), QStringLiteral("Notlar"), 0), 1);
        QVERIFY(report.quiet());
    }

    void fourTillsNeverShareANumber()
    {
        VR_REQUIRE_SERVER(*m_server);
        TestProgramDir dir;
        const QString code = nextCode();
        // The parent creates and enters the company first, so every child opens tables that
        // already exist.
        QVERIFY(enter(QStringLiteral("server"), dir, code));
        constexpr int kTills = 4;
        // Four tills drawing 150 numbers each give 600 numbers in all.
        constexpr int kEach = 150;
        const ServerAddress &a = m_server->address;
        std::vector<std::unique_ptr<QProcess>> tills;
        for (int i = 0; i < kTills; ++i) {
            auto p = std::make_unique<QProcess>();
            // The children's error output goes to the test output, and their standard output is
            // read for the drawn numbers.
            p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            // Each child gets the server address, the company code, the counter table and how many
            // numbers to draw, and prints one number per line.
            p->start(QStringLiteral(VR_RECORD_NUMBER_CHILD),
                     {a.host, QString::number(a.port), a.database, a.user, code, QStringLiteral("ref_stokhareketi"),
                      QString::number(kEach)});
            tills.push_back(std::move(p));
        }
        QSet<int> seen;
        for (auto &p : tills) {
            // Each child has 60 seconds to finish, and must exit normally with code 0.
            QVERIFY(p->waitForFinished(60000));
            QCOMPARE(p->exitStatus(), QProcess::NormalExit);
            QCOMPARE(p->exitCode(), 0);
            for (const QByteArray &line : p->readAllStandardOutput().split('\n')) {
                if (line.isEmpty())
                    continue;
                const int n = line.toInt();
                // Any number seen twice fails the test and names that number.
                QVERIFY2(!seen.contains(n), qPrintable(QStringLiteral("number %1 drawn twice").arg(n)));
                seen.insert(n);
            }
        }
        // With 600 distinct numbers, the counter at 600 and every number from 1 to 600 present,
        // the draws left no gap and no repeat.
        QCOMPARE(seen.size(), kTills * kEach);
        QCOMPARE(GetRecordIDValue(QStringLiteral("ref_stokhareketi")), kTills * kEach);
        for (int n = 1; n <= kTills * kEach; ++n)
            QVERIFY(seen.contains(n));
    }

    void workTablesAreTemporary()
    {
        VR_REQUIRE_SERVER(*m_server);
        ReportRecorder report;
        TestProgramDir dir;
        QVERIFY(enter(QStringLiteral("server"), dir, nextCode()));
        QSqlDatabase db = Database::connection();
        // Every table of the work-table script, made twice (dropped in between).
        for (int n : {1, 4, 6, 7, 8, 9, 11, 12}) {
            QVERIFY2(CreateTempTable(n), qPrintable(QString::number(n)));
            QVERIFY2(CreateTempTable(n), qPrintable(QString::number(n)));
        }
        QSqlQuery q(db);
        // The automatic number of the script's tables numbers the rows.
        for (int i = 0; i < 2; ++i)
            QVERIFY(q.exec(QStringLiteral("INSERT INTO ") + SqlSupport::workTable(QStringLiteral("bakiyerporu"))
                           + QStringLiteral(" (STOKKODU, STOKADI, BAKIYE) VALUES ('A1', 'Çay', 2.5)")));
        QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*), SUM(BAKIYE), MAX(REC_ID) FROM ")
                       + SqlSupport::workTable(QStringLiteral("bakiyerporu"))));
        QVERIFY(q.next());
        // Two rows of 2.5 give a sum of 5.0, and a highest REC_ID of 2 shows that the rows were
        // numbered 1 and 2.
        QCOMPARE(q.value(0).toInt(), 2);
        QCOMPARE(q.value(1).toDouble(), 5.0);
        QCOMPARE(q.value(2).toInt(), 2);
        // The query is finished so that it holds no open result while a second connection is
        // opened.
        q.finish();
        // Another till's connection has its own.
        const QString other = QStringLiteral("other-till");
        QString error;
        QVERIFY(ServerCompany::open(m_server->address, {}, &error, other));
        {
            QSqlDatabase o = Database::connection(other);
            // A fresh connection under another name cannot see bakiyerporu, so the work table
            // belongs only to the connection that made it.
            QVERIFY(!ServerDatabase::tableExists(o, QStringLiteral("bakiyerporu")));
        }
        Database::close(other);
        QVERIFY(report.quiet());
    }
};

VR_TEST(TestServerCompany)

#include "tst_ServerCompany.moc"
