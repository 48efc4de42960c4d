/*
 * Tests several tills working on one server company at the same time. Each test enters a fresh
 * company, with codes counted from 300 so that no two tests share tables within a run. The other
 * till is either a second connection named "other_till" or child processes started from
 * VR_TILLS_CHILD, which take the server address, the company code and counts as arguments.
 * DataReport's error dialog and error box are redirected into m_reports so each test can assert
 * which reports reached the user. init clears that list, and cleanup drops the second connection
 * and closes the default one. The data-driven conflict test also runs once on a file company,
 * where nothing is retried.
 */
#include "postgres/TestServer.h"

#include "data/CompanyList.h"
#include "data/CompanyService.h"
#include "data/DataReport.h"
#include "data/MovementNotice.h"
#include "data/RecordHelpers.h"
#include "data/ServerCompany.h"
#include "data/Session.h"
#include "data/StockFigures.h"
#include "data/Workspace.h"
#include "data/WriteTransaction.h"
#include "movements/core/MovementStore.h"
#include "platform/sqlite/Database.h"
#include "quick/core/BatchLines.h"
#include "stock/core/CardStore.h"
#include "support/TestProgramDir.h"
#include "support/TestRegistry.h"

#include <QElapsedTimer>
#include <QHash>
#include <QProcess>
#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <memory>

// Tills working together on one company on a server: conflicts rerun,
// a card saved at two tills, the critical level at commit time, other tills'
// movements announced, a server gone mid-batch, and four tills at once.
class TestTills : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestServer> m_server;
    // Shared by every test and never reset, so each call to nextCode in the run gives a code not
    // used before.
    int m_nextCode = 300;
    // Holds the error dialog's label or the error box's text for each report raised during the
    // current test.
    QStringList m_reports;

    QString nextCode() { return QString::number(m_nextCode++); }

    // Lists and enters a new company on the engine, as the login does.
    bool enter(bool server, TestProgramDir &dir, const QString &code)
    {
        // A file company only needs to be created and entered. A server company is validated
        // against the current folders and created on the server. It is then found in the reloaded
        // list by KOD, entered and given a workspace. The result is whether the default connection
        // is on a server, and false if the code never shows up in the list.
        if (!dir.openCompanyList() || !CompanyList::ensureTable())
            return false;
        if (!server)
            return dir.createCompany(code, QStringLiteral("Firma"), QStringLiteral("x")) && dir.enterCompany(code);
        CompanyService::NewCompany company{code, QStringLiteral("Firma ") + code, QStringLiteral("x"), {}};
        if (CompanyService::validate(company, CompanyService::Folders::current()) != CompanyService::CreateCheck::Ok)
            return false;
        const CompanyService::CreateResult made = CompanyService::createOnServer(company, m_server->address);
        if (!made.created) {
            qWarning("%s", qPrintable(made.detail));
            return false;
        }
        for (const CompanyRow &row : CompanyList::load()) {
            if (row.KOD == code) {
                CompanyService::enterCompany(row, CompanyService::PasswordMatch::First);
                Workspace::setUp(DataModules{}, session());
                return ServerDatabase::isServer(Database::connection());
            }
        }
        return false;
    }

    // Cards S01..S<n> with an opening quantity and a critical level.
    static bool addCards(int n, int opening, int critical)
    {
        // Codes are padded to two digits, so 3 gives S03 and 12 gives S12. Each card must get the
        // id equal to its position, which holds only when the company has no cards yet.
        for (int i = 1; i <= n; ++i) {
            TStokValueAllOf c;
            c.STOK_KODU = QStringLiteral("S%1").arg(i, 2, 10, QLatin1Char('0'));
            c.CINSI = QStringLiteral("Ürün %1").arg(i);
            c.YILB_MIK = Currency::fromInt(opening);
            c.KRITIK = Currency::fromInt(critical);
            if (CardStore::addCard(c) != i)
                return false;
        }
        return true;
    }

    // A second till's connection to the same company.
    QSqlDatabase otherTill()
    {
        // On failure only a warning is logged. The returned handle is then not open, which callers
        // test with isOpen, and database(name, false) does not try to open it again.
        QString error;
        if (!ServerDatabase::open(m_server->address, {}, &error, QStringLiteral("other_till")))
            qWarning("%s", qPrintable(error));
        return QSqlDatabase::database(QStringLiteral("other_till"), false);
    }

    // Returns the first column of the first row. On an error, or when there is no row, it warns
    // and returns an invalid QVariant, whose toInt is 0.
    static QVariant scalar(QSqlDatabase db, const QString &sql)
    {
        QSqlQuery q(db);
        if (!q.exec(sql) || !q.next()) {
            qWarning("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
            return {};
        }
        return q.value(0);
    }

    // The children take host, port, database, user and company code in this order. Callers append
    // the till number, movement count, card count and edit count, for example 1, 1, 1, 0 for a
    // single movement and no card edits.
    QStringList tillArgs(const QString &code) const
    {
        const ServerAddress &a = m_server->address;
        return {a.host, QString::number(a.port), a.database, a.user, code};
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_server = std::make_unique<TestServer>();
        // The dialog hook records only the label and logs the text, while the box hook records
        // only the text. The expected lists below therefore hold a label such as Update_SimpleSQL
        // or a message text such as the conflict message.
        DataReport::setErrorDialog([this](const QString &text, const QString &label) {
            m_reports << label;
            qInfo("%s: %s", qPrintable(label), qPrintable(text));
        });
        DataReport::setErrorBox([this](const QString &, const QString &text) { m_reports << text; });
    }
    void init() { m_reports.clear(); }
    void cleanup()
    {
        // Runs after each test function has returned, so that test's QSqlDatabase handles no
        // longer exist when the connection is removed.
        QSqlDatabase::removeDatabase(QStringLiteral("other_till"));
        Database::close();
    }
    void cleanupTestCase()
    {
        DataReport::setErrorDialog({});
        DataReport::setErrorBox({});
        m_server.reset();
    }

    // The server rows raise PostgreSQL SQLSTATEs: 40001 is a serialization failure, 40P01 a
    // deadlock, and 23505 a unique violation. failures is how many attempts run the failing
    // statement, and attempts is how many times the unit is expected to be called. For example,
    // four deadlocks followed by one clean attempt gives five calls.
    void conflictsAreRunAgain_data()
    {
        QTest::addColumn<bool>("server");
        QTest::addColumn<QString>("sqlState");
        QTest::addColumn<int>("failures");
        QTest::addColumn<int>("attempts");
        QTest::addColumn<bool>("written");
        QTest::newRow("serialization failure once") << true << "40001" << 1 << 2 << true;
        QTest::newRow("deadlock four times") << true << "40P01" << 4 << 5 << true;
        QTest::newRow("deadlock every time: given up, said") << true << "40P01" << 99 << 5 << false;
        QTest::newRow("another error: once, reported") << true << "23505" << 99 << 1 << false;
        QTest::newRow("file: never run again") << false << "" << 99 << 1 << false;
    }

    // The whole unit runs again, so nothing of a failed attempt is kept and
    // the attempt that goes through writes once.
    void conflictsAreRunAgain()
    {
        QFETCH(bool, server);
        QFETCH(QString, sqlState);
        QFETCH(int, failures);
        QFETCH(int, attempts);
        QFETCH(bool, written);
        if (server)
            VR_REQUIRE_SERVER(*m_server);
        TestProgramDir dir;
        QVERIFY(enter(server, dir, nextCode()));
        // The DO block raises an exception carrying the row's SQLSTATE. The file company instead
        // runs a statement that fails on a missing function, an error with no conflict state.
        const QString failing = server
            ? QStringLiteral("DO $$ BEGIN RAISE EXCEPTION 'çakışma' USING ERRCODE = '%1'; END $$").arg(sqlState)
            : QStringLiteral("SELECT no_such_function()");
        int tried = 0;
        // Each attempt opens its own transaction and inserts one row named after the attempt
        // number. It then runs the failing statement while tried is at most failures, and returns
        // false before commit when either step fails.
        const bool done = WriteTransaction::retrying([&] {
            ++tried;
            WriteTransaction tx(QStringLiteral("TEST"));
            if (InsertSQL({QStringLiteral("kalem %1").arg(tried)}, QStringLiteral("birimtanimlari")) != 1
                || (tried <= failures && !Update_SimpleSQL(failing)))
                return false;
            return tx.commit();
        });
        QCOMPARE(tried, attempts);
        QCOMPARE(done, written);
        // Exactly one row after success, none after giving up, so no insert from a failed attempt
        // survives.
        QCOMPARE(RCRD_CNT(QStringLiteral("birimtanimlari")), written ? 1 : 0);
        // A write that went through leaves no report. Stopping after the full number of attempts
        // shows only the conflict message. An error that is not retried shows only the statement's
        // own report.
        if (written)
            QCOMPARE(m_reports, QStringList());
        else if (attempts == WriteTransaction::kAttempts)
            QCOMPARE(m_reports, QStringList{WriteTransaction::conflictMessage()});
        else
            QCOMPARE(m_reports, QStringList{QStringLiteral("Update_SimpleSQL")});
    }

    void cardSavedAtTwoTills()
    {
        VR_REQUIRE_SERVER(*m_server);
        TestProgramDir dir;
        const QString code = nextCode();
        QVERIFY(enter(true, dir, code));
        QVERIFY(addCards(1, 0, 0));
        // mine is the snapshot the edit started from and is passed to save as the original, so
        // save can notice that the stored row moved on since it was loaded.
        TStokValueAllOf mine;
        QVERIFY(CardStore::load(1, mine));
        QSqlDatabase other = otherTill();
        QVERIFY(other.isOpen());
        QSqlQuery q(other);
        // The second connection changes FIYAT1 of card 1 directly in the company's table, between
        // this till's load and its save.
        QVERIFY2(q.exec(QStringLiteral("UPDATE anastokgirisi_%1 SET FIYAT1 = 12.5 WHERE OTOSN = 1").arg(code)),
                 qPrintable(q.lastError().text()));
        TStokValueAllOf typed = mine;
        typed.FIYAT2 = Currency::fromInt(7);
        // The save is refused and writes nothing. The stored row keeps the other till's FIYAT1 and
        // an empty FIYAT2.
        const CardStore::SaveOutcome o = CardStore::save(typed, mine, EDIT__);
        QCOMPARE(o.result, CardStore::SaveResult::ChangedElsewhere);
        QVERIFY(CardStore::saveMessage(o.result, EDIT__).text.contains(QStringLiteral("kaydedilmedi")));
        TStokValueAllOf stored;
        QVERIFY(CardStore::load(1, stored));
        QCOMPARE(stored.FIYAT1, Currency::fromDouble(12.5));
        QCOMPARE(stored.FIYAT2, Currency());
        // Reloaded, the edit goes through on top of the other till's.
        typed = stored;
        // Built on the reloaded row, the edit now starts from the current state, so it is saved
        // and both prices are kept.
        typed.FIYAT2 = Currency::fromInt(7);
        QCOMPARE(CardStore::save(typed, stored, EDIT__).result, CardStore::SaveResult::Saved);
        QVERIFY(CardStore::load(1, stored));
        QCOMPARE(stored.FIYAT1, Currency::fromDouble(12.5));
        QCOMPARE(stored.FIYAT2, Currency::fromInt(7));
        QCOMPARE(m_reports, QStringList());
    }

    // Balance 20, critical level 10: an exit of 6 asks nothing, until another
    // till's exit of 5 lands between the question and the save.
    void criticalLevelAtCommitTime()
    {
        VR_REQUIRE_SERVER(*m_server);
        TestProgramDir dir;
        const QString code = nextCode();
        QVERIFY(enter(true, dir, code));
        // Opening 20 and critical 10: an exit of 6 leaves 14, still at or above 10, so the first
        // check asks nothing.
        QVERIFY(addCards(1, 20, 10));
        const Currency six = Currency::fromInt(6);
        QVERIFY(MovementStore::criticalCheck(QStringLiteral("S01"), six).questions.isEmpty());
        QSqlDatabase other = otherTill();
        QSqlQuery q(other);
        // The other till's exit of 5 leaves 15, so the same exit of 6 would now leave 9, below the
        // critical level.
        QVERIFY2(q.exec(QStringLiteral("INSERT INTO stokhareketi_%1 (GIZLI_NO, STOK_KODU, TARIHI, GIREN, CIKAN) "
                                       "VALUES (900, 'S01', '2024-05-01', 0, 5)")
                            .arg(code)),
                 qPrintable(q.lastError().text()));
        TStokHareketAllOf m = MovementStore::newMovement();
        m.STOK_KODU = QStringLiteral("S01");
        m.CIKAN = six;
        const MovementStore::SaveOutcome prepared = MovementStore::prepare(m, false);
        QCOMPARE(prepared.result, MovementStore::SaveResult::Saved);
        // Written as if nothing had been asked, the save is turned back with CriticalChanged
        // because the check at commit time now finds a question. Only the other till's row is in
        // the table.
        QCOMPARE(MovementStore::write(prepared.movement, MovementStore::newMovement(), NEW__,
                                      MovementStore::CriticalAnswer::NothingAsked)
                     .result,
                 MovementStore::SaveResult::CriticalChanged);
        QCOMPARE(RCRD_CNT(QStringLiteral("stokhareketi")), 1);
        QCOMPARE(MovementStore::criticalCheck(QStringLiteral("S01"), six).questions.size(), 1);
        // With the answer GoOn the same prepared movement is saved, giving two rows.
        QCOMPARE(MovementStore::write(prepared.movement, MovementStore::newMovement(), NEW__,
                                      MovementStore::CriticalAnswer::GoOn)
                     .result,
                 MovementStore::SaveResult::Saved);
        QCOMPARE(RCRD_CNT(QStringLiteral("stokhareketi")), 2);
        QCOMPARE(m_reports, QStringList());
    }

    // Another till's movement reaches this till's lists within a second of its commit.
    void otherTillsMovementsAreAnnounced()
    {
        VR_REQUIRE_SERVER(*m_server);
        TestProgramDir dir;
        const QString code = nextCode();
        QVERIFY(enter(true, dir, code));
        QVERIFY(addCards(1, 0, 0));
        // The watcher is created before this till's own save, so any announcement of that save
        // would reach the spy.
        MovementNotice::Watcher watcher;
        QVERIFY(watcher.isListening());
        QSignalSpy changed(&watcher, &MovementNotice::Watcher::changed);
        // This till's own writes are not announced back to it.
        TStokHareketAllOf own = MovementStore::newMovement();
        own.STOK_KODU = QStringLiteral("S01");
        own.GIREN = Currency::fromInt(1);
        QCOMPARE(MovementStore::save(own, MovementStore::newMovement(), NEW__).result,
                 MovementStore::SaveResult::Saved);

        QProcess till;
        till.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // The child writes one movement on one card with no card edits, then exits.
        till.start(
            QStringLiteral(VR_TILLS_CHILD),
            tillArgs(code)
                + QStringList{QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("0")});
        QVERIFY(till.waitForFinished(30000));
        QCOMPARE(till.exitCode(), 0);
        // The timer starts only after the child has exited, so the measured time is an upper bound
        // on the delay since its commit.
        QElapsedTimer sinceCommit;
        sinceCommit.start();
        // Waits up to five seconds for exactly one announcement, but the check below still
        // requires that it came within one second.
        QTRY_COMPARE_WITH_TIMEOUT(changed.size(), 1, 5000);
        QVERIFY2(sinceCommit.elapsed() < 1000, qPrintable(QString::number(sinceCommit.elapsed())));
        // The signal's first argument is the stock code of the movement that changed.
        QCOMPARE(changed.first().first().toString(), QStringLiteral("S01"));
    }

    // The connection is cut halfway through a batch: none of its lines stays,
    // and what the screen says tells so.
    void serverGoneMidBatch()
    {
        VR_REQUIRE_SERVER(*m_server);
        TestProgramDir dir;
        const QString code = nextCode();
        QVERIFY(enter(true, dir, code));
        QVERIFY(addCards(3, 0, 0));
        // The backend process id of this till's own connection, used later to cut exactly that
        // connection from the other one.
        const int pid = scalar(Database::connection(), QStringLiteral("SELECT pg_backend_pid()")).toInt();
        QVERIFY(pid > 0);
        QSqlDatabase other = otherTill();
        QVERIFY(other.isOpen());
        QList<BatchLine> lines;
        for (int i = 0; i < 200; ++i) {
            BatchLine l;
            l.STOK_KODU = QStringLiteral("S0%1").arg(1 + i % 3);
            l.MIKTAR = Currency::fromInt(2);
            BatchLines::compute(l);
            lines << l;
        }
        const BatchLines::WriteOutcome o = BatchLines::write(
            lines, QDate(2024, 5, 1), BatchLines::Direction::In, [&](int line) {
                if (line == 99)
                    scalar(other, QStringLiteral("SELECT pg_terminate_backend(%1)").arg(pid));
            });
        QVERIFY(!o.ok);
        QCOMPARE(o.written, 0);
        QVERIFY(o.connectionLost);
        QVERIFY(BatchLines::failureMessage(o).contains(QStringLiteral("hiçbiri kaydedilmedi")));
        QVERIFY(BatchLines::failureMessage(o).contains(QStringLiteral("bağlantı kesildi")));
        // The count is read through the other connection because this till's connection is gone,
        // and it shows that no line of the batch was kept.
        QCOMPARE(scalar(other, QStringLiteral("SELECT COUNT(*) FROM stokhareketi_%1").arg(code)).toInt(), 0);
        QVERIFY(!m_reports.isEmpty()); // the failing statement was reported
    }

    // Four tills write 10,000 movements and edit the same cards at once.
    void fourTillsAtOnce()
    {
        VR_REQUIRE_SERVER(*m_server);
        TestProgramDir dir;
        const QString code = nextCode();
        QVERIFY(enter(true, dir, code));
        // Four tills with 2500 movements each write 10,000 movements over 12 cards, and each till
        // also makes 60 card edits.
        constexpr int kTills = 4, kMovements = 2500, kCards = 12, kEdits = 60;
        QVERIFY(addCards(kCards, 100, 95));
        std::vector<std::unique_ptr<QProcess>> tills;
        for (int i = 0; i < kTills; ++i) {
            auto p = std::make_unique<QProcess>();
            p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            // Each child gets its till number from 1 to 4 followed by the counts. All four are
            // started before any is waited on, so they run at the same time.
            p->start(QStringLiteral(VR_TILLS_CHILD),
                     tillArgs(code)
                         + QStringList{QString::number(i + 1), QString::number(kMovements), QString::number(kCards),
                                       QString::number(kEdits)});
            tills.push_back(std::move(p));
        }
        QHash<QString, qint64> net;
        int edits = 0, refused = 0;
        for (auto &p : tills) {
            QVERIFY(p->waitForFinished(240000));
            const QByteArray out = p->readAllStandardOutput();
            // The child's standard output is the failure message, so a failing child's own lines
            // show up in the test log.
            QVERIFY2(p->exitStatus() == QProcess::NormalExit && p->exitCode() == 0, out.constData());
            for (const QByteArray &line : out.split('\n')) {
                const QList<QByteArray> f = line.split(' ');
                // Children print "net <stock> <amount>", "edits <n>" and "refused <n>". net
                // amounts are summed per stock code and the two counts are summed over all tills.
                if (f.size() == 3 && f[0] == "net")
                    net[QString::fromLatin1(f[1])] += f[2].toLongLong();
                else if (f.size() == 2 && f[0] == "edits")
                    edits += f[1].toInt();
                else if (f.size() == 2 && f[0] == "refused")
                    refused += f[1].toInt();
            }
        }
        qInfo("card saves %d, refused and reloaded %d", edits, refused);
        QSqlDatabase db = Database::connection();
        const QString movements = QStringLiteral("stokhareketi_") + code;
        QCOMPARE(scalar(db, QStringLiteral("SELECT COUNT(*) FROM ") + movements).toInt(), kTills * kMovements);
        // A distinct count equal to the total shows that no GIZLI_NO was handed out twice across
        // the tills.
        QCOMPARE(scalar(db, QStringLiteral("SELECT COUNT(DISTINCT GIZLI_NO) FROM ") + movements).toInt(),
                 kTills * kMovements);
        // No card edit lost: every save that went through raised FIYAT4 by one.
        QCOMPARE(edits, kTills * kEdits);
        // Each edit that went through raised FIYAT4 by one, so the column total must equal the
        // summed edit count of 240.
        QCOMPARE(scalar(db, QStringLiteral("SELECT SUM(FIYAT4) FROM anastokgirisi_") + code).toInt(), edits);
        // Every balance is the opening plus what the tills say they wrote.
        for (int i = 1; i <= kCards; ++i) {
            const QString stock = QStringLiteral("S%1").arg(i, 2, 10, QLatin1Char('0'));
            Currency balance, critical;
            QVERIFY(GetStokBakiye(stock, balance, critical));
            // net is read as a scaled amount, so each balance is the opening 100 plus that card's
            // net movement summed over all four tills.
            QCOMPARE(balance, Currency::fromInt(100) + Currency::fromScaled(net.value(stock)));
        }
        QCOMPARE(m_reports, QStringList());
    }
};

// VR_TEST registers the class. The moc include is needed for the Q_OBJECT class declared in this
// .cpp.
VR_TEST(TestTills)
#include "tst_Tills.moc"
