/*
 * Tests CompanyCopy's moves of a company between its SQLite file and a PostgreSQL server, and
 * CompanyService's safety copy of a server company, against the database that one shared
 * TestServer makes in initTestCase. Each test builds its own TestProgramDir and fills a listed
 * file company from CompanyCopyFixture under a fresh code. After each move it checks the company
 * list, the kept file and the server tables, and compares values through dump. Two tests drive
 * child processes: one draws record numbers as another till, and one runs a move that stops at a
 * given step. The step and comparison hooks are cleared after every test.
 */
#include "CompanyCopyFixture.h"
#include "TestServer.h"
#include "data/ReportRecorder.h"

#include "data/CompanyCopy.h"
#include "data/CompanyFiles.h"
#include "data/CompanyList.h"
#include "data/CompanyService.h"
#include "data/RecordHelpers.h"
#include "data/ServerCompany.h"
#include "data/Session.h"
#include "data/SqlSupport.h"
#include "data/Workspace.h"
#include "platform/sqlite/Database.h"
#include "support/TestProgramDir.h"
#include "support/TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTest>

#include <memory>

using namespace CompanyCopyFixture;

// Moving a company between its file and a server, and the copy a server
// company's deletion keeps, against a real server.
class TestCompanyCopy : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestServer> m_server;
    // Codes grow across tests because the server database lives for the whole case and keeps a
    // company's tables after a move back, so a reused code would meet an earlier test's tables.
    int m_nextCode = 300;

    QString nextCode() { return QString::number(m_nextCode++); }

    // A listed file company filled with the fixture's values.
    bool makeFileCompany(TestProgramDir &dir, const QString &code)
    {
        QString error;
        if (!dir.openCompanyList() || !CompanyList::ensureTable()
            || !dir.createCompany(code, QStringLiteral("Firma"), QStringLiteral("x")))
            return false;
        if (!fill(companyFile(code), code, &error)) {
            qWarning("%s", qPrintable(error));
            return false;
        }
        return true;
    }

    // Opens the check-server connection on the first call and hands the same connection back
    // later; cleanupTestCase closes it, and killedMidwayLeavesTheSourceListed closes it before
    // starting its child.
    QSqlDatabase serverConnection()
    {
        QString error;
        if (!Database::isOpen(QStringLiteral("check-server")))
            ServerCompany::open(m_server->address, {}, &error, QStringLiteral("check-server"));
        return Database::connection(QStringLiteral("check-server"));
    }

    bool serverHasAnyTable(const QString &code)
    {
        QSqlDatabase db = serverConnection();
        return ServerCompany::hasAnyTable(db, code);
    }

    // Enters the listed company on whatever it lives on, as the login does.
    bool enter(const QString &code)
    {
        // A negative rowId counts as no listed row, and the method then reports failure without
        // entering.
        const CompanyRow row = listed(code);
        if (row.rowId < 0)
            return false;
        CompanyService::enterCompany(row, CompanyService::PasswordMatch::First);
        Workspace::setUp(DataModules{}, session());
        return true;
    }

private Q_SLOTS:
    // One TestServer serves every test, so tests are kept apart by company code rather than by
    // database.
    void initTestCase() { m_server = std::make_unique<TestServer>(); }
    void cleanupTestCase()
    {
        Database::close(QStringLiteral("check-server"));
        m_server.reset();
    }
    void cleanup()
    {
        // The hooks are set through static calls, and the lambdas given to them capture test
        // locals by reference, so they are cleared after each test.
        CompanyCopy::setStepHook({});
        CompanyCopy::setBeforeComparisonHook({});
    }

    void roundTripKeepsEveryValue()
    {
        VR_REQUIRE_SERVER(*m_server);
        TestProgramDir dir;
        const QString code = nextCode();
        QVERIFY(makeFileCompany(dir, code));
        const QStringList before = dump(companyFile(code), code);
        QVERIFY(before.size() > 10);

        // Each progress call appends done and then total, so the last two entries are the final
        // call's pair.
        QList<qint64> seen;
        const CompanyCopy::MoveResult there = CompanyCopy::moveToServer(
            listed(code), m_server->address, {}, [&](qint64 done, qint64 total) { seen << done << total; });
        QVERIFY2(there.moved, qPrintable(there.error + there.mismatches.join(u'\n')));
        QVERIFY(listed(code).onServer());
        QCOMPARE(listed(code).server, m_server->address);
        QVERIFY(!seen.isEmpty());
        QCOMPARE(seen.last(), seen.at(seen.size() - 2)); // ends at done == total
        // The file is kept, out of the data folder's company files.
        QVERIFY(CompanyFiles::companyFiles(session().dataDir(), code).isEmpty());
        QVERIFY2(QFileInfo(there.setAside).fileName().startsWith(QStringLiteral("sunucuya-tasindi-") + code + u'-'),
                 qPrintable(there.setAside));
        // The set-aside folder keeps the file under its usual name, and its values must still
        // equal the ones dumped before the move.
        const QString kept = there.setAside + u'/' + QFileInfo(companyFile(code)).fileName();
        QCOMPARE(dump(kept, code), before);

        const CompanyCopy::MoveResult back = CompanyCopy::moveToFile(listed(code), {});
        QVERIFY2(back.moved, qPrintable(back.error + back.mismatches.join(u'\n')));
        QVERIFY(!listed(code).onServer());
        QVERIFY(CompanyService::isWholeCompanyFile(companyFile(code), code));
        const QStringList after = dump(companyFile(code), code);
        // Comparing element by element first points at the first differing row; the size check
        // after it catches extra or missing rows.
        for (qsizetype i = 0; i < qMin(before.size(), after.size()); ++i)
            QCOMPARE(after.at(i), before.at(i));
        QCOMPARE(after.size(), before.size());
        // The server keeps its copy: other tills may list it there.
        QVERIFY(serverHasAnyTable(code));
    }

    void recordNumbersGoOnAfterAMove()
    {
        VR_REQUIRE_SERVER(*m_server);
        ReportRecorder report;
        TestProgramDir dir;
        const QString code = nextCode();
        QVERIFY(makeFileCompany(dir, code));
        const CompanyCopy::MoveResult there = CompanyCopy::moveToServer(listed(code), m_server->address, {});
        QVERIFY2(there.moved, qPrintable(there.error));
        QVERIFY(enter(code));
        QVERIFY(ServerDatabase::isServer(Database::connection()));
        // The expected values follow the fixture's counters: the next movement number is 43 on the
        // server, and 44 after the move back below, because 43 was drawn here.
        QCOMPARE(GetRecID(QStringLiteral("ref_stokhareketi")), 43);
        QCOMPARE(GetRecID(QStringLiteral("ref_Notlar")), 4);
        // The counter nobody drew from starts at 1, on either engine.
        QCOMPARE(GetRecID(QStringLiteral("ref_museri_cek")), 1);
        // The address book's automatic number passes the deleted 9.
        {
            QSqlQuery q(Database::connection());
            QVERIFY(q.exec(QStringLiteral("INSERT INTO ") + SqlSupport::companyTable(QStringLiteral("Adresler"))
                           + QStringLiteral(" (ADI_SOYADI) VALUES ('Yeni') RETURNING SN")));
            QVERIFY(q.next());
            QCOMPARE(q.value(0).toLongLong(), 10);
        }

        // And back in a file they go on from there.
        Database::close();
        // After enter the default connection is on the server, so it is closed and the company
        // list is reopened before the move back.
        QVERIFY(dir.openCompanyList());
        const CompanyCopy::MoveResult back = CompanyCopy::moveToFile(listed(code), {});
        QVERIFY2(back.moved, qPrintable(back.error + back.mismatches.join(u'\n')));
        QVERIFY(enter(code));
        QVERIFY(!ServerDatabase::isServer(Database::connection()));
        QCOMPARE(GetRecID(QStringLiteral("ref_stokhareketi")), 44);
        QCOMPARE(GetRecID(QStringLiteral("ref_museri_cek")), 2);
        {
            QSqlQuery f(Database::connection());
            QVERIFY(f.exec(QStringLiteral("INSERT INTO ") + SqlSupport::companyTable(QStringLiteral("Adresler"))
                           + QStringLiteral(" (ADI_SOYADI) VALUES ('Dosyada')")));
            // 11 follows the 10 drawn on the server, which shows that the automatic number came
            // back with the file.
            QCOMPARE(f.lastInsertId().toLongLong(), 11);
        }
        // The ReportRecorder made at the start must have recorded nothing during the moves and
        // draws.
        QVERIFY(report.quiet());
    }

    void aMismatchRefusesTheSwitch_data()
    {
        // Each row gives the direction, a change made to the target copy just before comparison,
        // and the text that must appear among the mismatches: a column name, or satır, which the
        // row lost and row added cases share.
        QTest::addColumn<QString>("direction");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("expected");
        QTest::newRow("number") << "server"
                                << "UPDATE %1 SET GIREN = GIREN + 0.01 WHERE GIZLI_NO = 40"
                                << "GIREN";
        QTest::newRow("text") << "server"
                              << "UPDATE %1 SET EVRAKNO = 'E-2' || EVRAKNO WHERE GIZLI_NO = 40"
                              << "EVRAKNO";
        QTest::newRow("empty made null") << "server"
                                         << "UPDATE %1 SET ISLEMYAPILAN = NULL WHERE GIZLI_NO = 40"
                                         << "ISLEMYAPILAN";
        QTest::newRow("flag") << "server"
                              << "UPDATE %1 SET NORMAL_DEGIL = NOT NORMAL_DEGIL WHERE GIZLI_NO = 41"
                              << "NORMAL_DEGIL";
        QTest::newRow("date") << "server"
                              << "UPDATE %1 SET TARIHI = TARIHI + 1 WHERE GIZLI_NO = 41"
                              << "TARIHI";
        QTest::newRow("row lost") << "server"
                                  << "DELETE FROM %1 WHERE GIZLI_NO = 42"
                                  << "satır";
        // A third beside 1e15 hides in the double sum's rounding; the exact sum sees it.
        QTest::newRow("file: number") << "file"
                                      << "UPDATE \"%1\" SET CIKAN = CIKAN * 2 WHERE GIZLI_NO = 41"
                                      << "CIKAN";
        QTest::newRow("file: row added") << "file"
                                         << "INSERT INTO \"%1\" (GIZLI_NO) VALUES (99)"
                                         << "satır";
    }
    void aMismatchRefusesTheSwitch()
    {
        QFETCH(QString, direction);
        QFETCH(QString, change);
        QFETCH(QString, expected);
        VR_REQUIRE_SERVER(*m_server);
        TestProgramDir dir;
        const QString code = nextCode();
        QVERIFY(makeFileCompany(dir, code));
        // A move back to a file needs the company on the server first, and in that case the hook
        // alters the new file instead of the server tables.
        if (direction == u"file") {
            const CompanyCopy::MoveResult there = CompanyCopy::moveToServer(listed(code), m_server->address, {});
            QVERIFY2(there.moved, qPrintable(there.error));
        }
        const QStringList before = direction == u"server" ? dump(companyFile(code), code) : QStringList();
        QString hookError;
        // The hook receives the target connection and the company code; the server rows use an
        // unquoted table name and the file rows a quoted one.
        CompanyCopy::setBeforeComparisonHook([&](QSqlDatabase &target, const QString &c) {
            QSqlQuery q(target);
            if (!q.exec(change.arg(QStringLiteral("stokhareketi_") + c)))
                hookError = q.lastError().text();
        });
        const CompanyRow row = listed(code);
        const CompanyCopy::MoveResult r = direction == u"server" ? CompanyCopy::moveToServer(row, m_server->address, {})
                                                                 : CompanyCopy::moveToFile(row, {});
        // A change that failed would leave nothing to detect, so it is checked before the refusal
        // is.
        QVERIFY2(hookError.isEmpty(), qPrintable(hookError));
        QVERIFY(!r.moved);
        QVERIFY2(r.mismatches.join(u'\n').contains(expected), qPrintable(r.mismatches.join(u'\n')));
        // The list still points at the source, which is whole; nothing half made stays.
        QCOMPARE(listed(code).onServer(), direction == u"file");
        if (direction == u"server") {
            QCOMPARE(dump(companyFile(code), code), before);
            QVERIFY(!serverHasAnyTable(code));
        } else {
            // After a refused move back, no company file and no .tasiniyor folder may remain in
            // the data folder.
            QVERIFY(CompanyFiles::companyFiles(session().dataDir(), code).isEmpty());
            QVERIFY(!QFileInfo::exists(session().dataDir() + QStringLiteral("/.tasiniyor")));
        }
    }

    void refusals()
    {
        VR_REQUIRE_SERVER(*m_server);
        TestProgramDir dir;
        const QString code = nextCode();
        QVERIFY(makeFileCompany(dir, code));
        const QStringList before = dump(companyFile(code), code);

        // A writer holding the file elsewhere.
        {
            const QString conn = QStringLiteral("elsewhere");
            QString error;
            QVERIFY(Database::open(companyFile(code), &error, conn));
            {
                QSqlDatabase other = Database::connection(conn);
                // BEGIN IMMEDIATE takes SQLite's write lock on the file and holds it while the
                // move is tried, so the move meets a writer elsewhere.
                QVERIFY(Database::exec(other, QStringLiteral("BEGIN IMMEDIATE")));
                const CompanyCopy::MoveResult r = CompanyCopy::moveToServer(listed(code), m_server->address, {});
                QVERIFY(!r.moved);
                QVERIFY2(r.error.contains(QStringLiteral("başka bir yerde açık")), qPrintable(r.error));
            }
            Database::close(conn);
        }
        QVERIFY(!serverHasAnyTable(code));

        // A server that already holds a table of the company.
        {
            QSqlDatabase db = serverConnection();
            // One stray table named like one of the company's tables is enough to make the move
            // refuse.
            QVERIFY(Database::exec(db, QStringLiteral("CREATE TABLE kasam_") + code + QStringLiteral(" (X INTEGER)")));
            const CompanyCopy::MoveResult r = CompanyCopy::moveToServer(listed(code), m_server->address, {});
            QVERIFY(!r.moved);
            QVERIFY2(r.error.contains(QStringLiteral("tabloları zaten var")), qPrintable(r.error));
            QVERIFY(Database::exec(db, QStringLiteral("DROP TABLE kasam_") + code));
        }
        QVERIFY(!listed(code).onServer());
        QCOMPARE(dump(companyFile(code), code), before);

        // Back to a file while a file of the company is here, or while another till is connected.
        const CompanyCopy::MoveResult there = CompanyCopy::moveToServer(listed(code), m_server->address, {});
        QVERIFY2(there.moved, qPrintable(there.error));
        // Copying the set-aside file back puts a company file in the data folder while the company
        // is still listed on the server.
        QVERIFY(QFile::copy(there.setAside + u'/' + QFileInfo(companyFile(code)).fileName(), companyFile(code)));
        CompanyCopy::MoveResult r = CompanyCopy::moveToFile(listed(code), {});
        QVERIFY(!r.moved);
        QVERIFY2(r.error.contains(QStringLiteral("dosyası burada zaten var")), qPrintable(r.error));
        QVERIFY(QFile::remove(companyFile(code)));
        QVERIFY(listed(code).onServer());

        // Another till of the program connected to the database (the child draws numbers until killed).
        QProcess other;
        // The child gets the connection details, the company code and a counter name, and writes a
        // line once it has drawn.
        other.start(QStringLiteral(VR_RECORD_NUMBER_CHILD),
                    {m_server->address.host, QString::number(m_server->address.port), m_server->address.database,
                     m_server->address.user, code, QStringLiteral("ref_kasam"), QStringLiteral("2000000000")});
        QVERIFY(other.waitForStarted());
        // Wait until it draws: then it is connected.
        QTRY_VERIFY_WITH_TIMEOUT(other.canReadLine() || other.state() != QProcess::Running, 10000);
        r = CompanyCopy::moveToFile(listed(code), {});
        // The child is killed only after the attempt, so it stays connected for the whole move.
        other.kill();
        other.waitForFinished();
        QVERIFY(!r.moved);
        QVERIFY2(r.error.contains(QStringLiteral("başka kasa var")), qPrintable(r.error));
        QVERIFY(listed(code).onServer());
        QVERIFY(CompanyFiles::companyFiles(session().dataDir(), code).isEmpty());
    }

    void killedMidwayLeavesTheSourceListed_data()
    {
        QTest::addColumn<QString>("direction");
        QTest::addColumn<int>("step");
        // Steps, to the server: source-locked, tables-made, 21 tables, committed, listed, set-aside;
        // to a file: source-locked, 21 tables, file-made, file-placed, listed.
        for (int s : {1, 2, 3, 12, 23, 24, 25, 26})
            QTest::addRow("to server, step %d", s) << QStringLiteral("server") << s;
        for (int s : {1, 2, 13, 22, 23, 24, 25})
            QTest::addRow("to file, step %d", s) << QStringLiteral("file") << s;
    }
    void killedMidwayLeavesTheSourceListed()
    {
        QFETCH(QString, direction);
        QFETCH(int, step);
        VR_REQUIRE_SERVER(*m_server);
        TestProgramDir dir;
        const QString code = nextCode();
        QVERIFY(makeFileCompany(dir, code));
        if (direction == u"file") {
            const CompanyCopy::MoveResult there = CompanyCopy::moveToServer(listed(code), m_server->address, {});
            QVERIFY2(there.moved, qPrintable(there.error));
        }
        const QStringList fileBefore = direction == u"server" ? dump(companyFile(code), code) : QStringList();
        // Both connections are closed so this process holds neither the company file nor a server
        // session while the child moves the company.
        Database::close();
        // The child would take this process's connection for another till's.
        Database::close(QStringLiteral("check-server"));

        QProcess child;
        child.start(QStringLiteral(VR_COMPANY_MOVE_CHILD),
                    {dir.path(), direction, code, m_server->address.host, QString::number(m_server->address.port),
                     m_server->address.database, m_server->address.user, QString::number(step)});
        QVERIFY(child.waitForFinished(60000));
        const QString said = QString::fromUtf8(child.readAllStandardOutput() + child.readAllStandardError());
        // A crash exit means the child was stopped at its step; a normal exit means the whole move
        // ran, and then the child must have printed done.
        const bool killed = child.exitStatus() == QProcess::CrashExit;
        QVERIFY(dir.openCompanyList());
        const CompanyRow row = listed(code);
        QVERIFY(row.rowId >= 0);
        const QStringList steps = said.split(u'\n', Qt::SkipEmptyParts);
        // The child prints each step it passes, so listed among its lines means the switch
        // happened before it was stopped.
        const bool switched = steps.contains(QStringLiteral("listed")) || !killed;
        QVERIFY2(killed || said.contains(QStringLiteral("done")), qPrintable(said));

        if (direction == u"server") {
            if (!switched) {
                // The file is still the company, whole and unchanged.
                QVERIFY2(!row.onServer(), qPrintable(said));
                QCOMPARE(dump(companyFile(code), code), fileBefore);
            } else {
                // Listed on the server: every table is there, and the file is kept.
                QVERIFY(row.onServer());
                QSqlDatabase db = serverConnection();
                QCOMPARE(ServerCompany::missingTable(db, code), QString());
                QString kept = companyFile(code);
                // If the child was stopped after listing but before setting aside, the file is
                // still in place; otherwise exactly one folder named sunucuya-tasindi- plus the
                // code holds it.
                if (!QFileInfo::exists(kept)) {
                    const QStringList aside = QDir(session().dataDir())
                                                  .entryList({QStringLiteral("sunucuya-tasindi-") + code + u'*'},
                                                             QDir::Dirs);
                    QCOMPARE(aside.size(), 1);
                    kept = session().dataDir() + u'/' + aside.first() + u'/' + QFileInfo(kept).fileName();
                }
                QCOMPARE(dump(kept, code), fileBefore);
            }
        } else {
            if (!switched) {
                QVERIFY2(row.onServer(), qPrintable(said));
                QVERIFY(serverHasAnyTable(code));
            } else {
                QVERIFY(!row.onServer());
                QVERIFY(CompanyService::isWholeCompanyFile(companyFile(code), code));
            }
            // The server's tables stay in both cases.
            QSqlDatabase db = serverConnection();
            QCOMPARE(ServerCompany::missingTable(db, code), QString());
        }
        // A company listed on a file always has its whole file.
        if (!row.onServer())
            QVERIFY(CompanyService::isWholeCompanyFile(companyFile(code), code));
    }

    void safetyCopyOfAServerCompany()
    {
        VR_REQUIRE_SERVER(*m_server);
        TestProgramDir dir;
        const QString code = nextCode();
        QVERIFY(makeFileCompany(dir, code));
        const QStringList values = dump(companyFile(code), code);
        const CompanyCopy::MoveResult there = CompanyCopy::moveToServer(listed(code), m_server->address, {});
        QVERIFY2(there.moved, qPrintable(there.error));

        QString path, error;
        QVERIFY2(CompanyService::safetyCopyOfServerCompany(listed(code), &path, &error), qPrintable(error));
        // Where a file company's deletion leaves its copies: work folder + "mm-ss-zzz".
        const QFileInfo info(path);
        // The copy sits two levels under the work folder: first a folder named by minutes, seconds
        // and milliseconds, then the company file under its usual name.
        QCOMPARE(QFileInfo(info.absolutePath()).dir().absolutePath(), QDir(session().workDir).absolutePath());
        QVERIFY(QRegularExpression(QStringLiteral("^\\d\\d-\\d\\d-\\d\\d\\d$")).match(info.dir().dirName()).hasMatch());
        QCOMPARE(info.fileName(), QFileInfo(companyFile(code)).fileName());
        QVERIFY(CompanyService::isWholeCompanyFile(path, code));
        QCOMPARE(dump(path, code), values);
        QVERIFY(!QFileInfo::exists(info.absolutePath() + QStringLiteral("/.tasiniyor")));
        // Nothing else changes: still listed on the server.
        QVERIFY(listed(code).onServer());

        // A file company has no server copy to take.
        QVERIFY(!CompanyService::safetyCopyOfServerCompany(CompanyRow{}, &path, &error));
    }
};

VR_TEST(TestCompanyCopy)
#include "tst_CompanyCopy.moc"
