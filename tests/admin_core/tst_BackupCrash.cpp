/*
 * Drives a separate child program through backups, restores, maintenance and batch writes, and
 * checks what each one leaves on disk. killRuns first times three undisturbed runs of a child
 * command. It then repeats the command with a random kill delay handed to the child, and calls the
 * test's check after every run. runChild starts one child and times it from its first output. Each
 * test builds a company with a known number of movements, closes the database, and passes prepare
 * and check lambdas that reset the state and assert that the data folder, listed backups or
 * set-aside copy are whole.
 */
#include "BackupFixture.h"
#include "admin/core/Backup.h"
#include "admin/core/Restore.h"
#include "data/Session.h"
#include "platform/sqlite/Database.h"
#include "support/TestRegistry.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>

#include <algorithm>
#include <functional>

using namespace BackupFixture;

// Backups, restores and maintenance runs killed at random moments: whatever
// the moment, the data folder and every listed backup are whole, and a backup
// cut short is never listed. Seeded: VR_CRASH_SEED repeats a random series.
class TestBackupCrash : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void killedBackupLeavesDataAndListedBackupsWhole();
    void killedRestoreLeavesOldOrRestoredData();
    void killedMaintenanceLeavesDataWhole();
    void backupDuringBatchesHoldsWholeBatches_data();
    void backupDuringBatchesHoldsWholeBatches();

private:
    // Outcome of one child run. finished is set only when the child's standard output contained
    // "done". us stays -1 when the child did not start or wrote nothing within its timeouts.
    struct Run
    {
        bool finished = false;
        qint64 us = -1; // from "ready" to the end
    };
    static Run runChild(const QStringList &args, qint64 killAfterUs);
    // Kills `runs` runs at random moments over the length of an undisturbed run.
    // prepare() sets up a run (false fails), check() looks at what it left.
    void killRuns(const QString &what, int runs, const std::function<QStringList()> &prepare,
                  const std::function<void(const QString &context)> &check);
};

TestBackupCrash::Run TestBackupCrash::runChild(const QStringList &args, qint64 killAfterUs)
{
    Run run;
    QProcess child;
    QStringList all = args;
    // A delay of zero or more is passed to the child as one extra argument, '@' followed by the
    // microseconds, so 1500 becomes "@1500". A delay of -1 runs the child undisturbed.
    if (killAfterUs >= 0)
        all << u'@' + QString::number(killAfterUs);
    child.start(QStringLiteral(VR_BACKUP_CRASH_CHILD), all);
    // The clock starts only after the child's first output, so start-up time is left out of the
    // measured length. If either wait times out, the returned run keeps finished false and us -1.
    if (!child.waitForStarted(5000) || !child.waitForReadyRead(10000))
        return run;
    QElapsedTimer clock;
    clock.start();
    // Waiting for ready-read does not consume the first bytes, so the read below still sees all
    // output.
    child.waitForFinished(20000);
    run.finished = child.readAllStandardOutput().contains("done");
    run.us = clock.nsecsElapsed() / 1000;
    return run;
}

void TestBackupCrash::killRuns(const QString &what, int runs, const std::function<QStringList()> &prepare,
                               const std::function<void(const QString &)> &check)
{
    // A fixed default seed makes every run of the suite use the same kill moments. Setting
    // VR_CRASH_SEED to the seed printed in a failure's context repeats that series.
    const quint32 seed = qEnvironmentVariableIsSet("VR_CRASH_SEED")
        ? quint32(qEnvironmentVariableIntValue("VR_CRASH_SEED"))
        : 20261213u;
    QRandomGenerator random(seed);
    QList<qint64> undisturbed;
    // Three undisturbed runs must each finish and pass check. Their times give the length that the
    // random kills are spread over.
    for (int i = 0; i < 3; ++i) {
        const QStringList args = prepare();
        QVERIFY(!args.isEmpty());
        const Run r = runChild(args, -1);
        QVERIFY2(r.finished, qPrintable(what + QStringLiteral(": an undisturbed run failed")));
        undisturbed << r.us;
        check(what + QStringLiteral(", undisturbed"));
        // QVERIFY inside the check lambda returns only from the lambda, so the failure flag is
        // read here to stop further runs.
        if (QTest::currentTestFailed())
            return;
    }
    std::sort(undisturbed.begin(), undisturbed.end());
    // The median of the three sorted times is used, raised to at least 1000 us so the kill range
    // is never tiny.
    const qint64 fullUs = qMax<qint64>(undisturbed[1], 1000);
    int midway = 0;
    for (int run = 1; run <= runs; ++run) {
        const QStringList args = prepare();
        QVERIFY(!args.isEmpty());
        // Delays are drawn from zero up to 110% of that length. A 40,000 us median gives kills at
        // 0 to 43,999 us, so some runs may finish before their kill.
        const Run r = runChild(args, qint64(random.bounded(quint32(fullUs * 11 / 10))));
        // A negative time means the child never started or never printed anything.
        QVERIFY(r.us >= 0);
        midway += r.finished ? 0 : 1;
        check(QStringLiteral("%1, seed %2, run %3").arg(what).arg(seed).arg(run));
        if (QTest::currentTestFailed())
            return;
    }
    qInfo("%s: %d of %d random kills before the end (full run %lld us)", qPrintable(what), midway, runs, fullUs);
    // At least a fifth of the runs, 6 of 30, must end before the child finished, so the kills
    // really fall inside the work.
    QVERIFY(midway >= runs / 5);
}

void TestBackupCrash::killedBackupLeavesDataAndListedBackupsWhole()
{
    TestCompany c;
    QVERIFY(c.ready);
    QVERIFY(addMovements(1, 3000));
    const QString target = c.dir.path() + QStringLiteral("oto");
    // One manual backup exists before the first run, which is why listed starts at 1 and a manual
    // copy must always be listed.
    QVERIFY(Backup::make(Backup::Folders::current(), target, Backup::Kind::Manual).ok);
    Database::close();
    const QString data = c.dir.path() + QStringLiteral("dbs/");
    const QByteArray before = digestOf(data);
    int listed = 1;

    killRuns(
        QStringLiteral("backup"), 30,
        [&] {
            return QStringList{c.dir.path(), QStringLiteral("backup"), target};
        },
        [&](const QString &context) {
            // A backup, finished or killed, must leave the data folder with the same digest as
            // before any run.
            QVERIFY2(digestOf(data) == before, qPrintable(context));
            const QList<Backup::Contents> backups = Backup::list(target);
            // One new backup at most per run; a finished run's prune keeps
            // the newest automatic copy of the day, so the count may also drop,
            // but the manual copy is never pruned.
            QVERIFY2(backups.size() <= listed + 1,
                     qPrintable(context + QStringLiteral(": %1 listed, %2 before").arg(backups.size()).arg(listed)));
            QVERIFY2(std::any_of(backups.cbegin(), backups.cend(),
                                 [](const Backup::Contents &b) { return b.kind == Backup::Kind::Manual; }),
                     qPrintable(context));
            // The bound is against the previous check, so a prune in one run lowers the baseline
            // for the next.
            listed = int(backups.size());
            for (const Backup::Contents &b : backups) {
                Backup::Contents checked;
                QString reason;
                QVERIFY2(Backup::verify(b.folder, &checked, &reason), qPrintable(context + u' ' + reason));
                // Every listed backup, old or new, must verify and hold all 3000 movements.
                QVERIFY2(checked.movements() == 3000, qPrintable(context));
            }
        });
}

void TestBackupCrash::killedRestoreLeavesOldOrRestoredData()
{
    TestCompany c;
    QVERIFY(c.ready);
    QVERIFY(addMovements(1, 2000));
    const Backup::Result b = Backup::make(Backup::Folders::current(), c.dir.path() + QStringLiteral("yedekler"),
                                          Backup::Kind::Manual);
    QVERIFY(b.ok);
    // Added after the backup, so the live data (2500) and the backup (2000) can be told apart by
    // count.
    QVERIFY(addMovements(2001, 500));
    Database::close();
    // The state every run starts from: 2,500 movements, its WAL folded in.
    const QString data = c.dir.path() + QStringLiteral("dbs");
    const QString start = c.dir.path() + QStringLiteral("baslangic");
    QVERIFY(QDir().mkpath(start));
    // Only plain files are copied; each prepare copies them back to reset the data folder.
    for (const QString &name : QDir(data).entryList(QDir::Files))
        QVERIFY(QFile::copy(data + u'/' + name, start + u'/' + name));
    int restored = 0;

    killRuns(
        QStringLiteral("restore"), 30,
        [&] {
            // The aside folder from an earlier run is removed too, so the check finds only this
            // run's set-aside data.
            QDir(c.dir.path() + Restore::asideFolderName()).removeRecursively();
            QDir(data).removeRecursively();
            QDir().mkpath(data);
            for (const QString &name : QDir(start).entryList(QDir::Files))
                QFile::copy(start + u'/' + name, data + u'/' + name);
            return QStringList{c.dir.path(), QStringLiteral("restore"), b.contents.folder};
        },
        [&](const QString &context) {
            // What the next start does first.
            const Restore::Finished f = Restore::finishPending(Backup::Folders::current());
            QVERIFY2(f.error.isEmpty(), qPrintable(context + u' ' + f.error));
            // After finishing, the file under that name must be gone, whatever the kill moment.
            QVERIFY2(!QFileInfo::exists(c.dir.path() + QStringLiteral(".yedekten-donus")), qPrintable(context));
            QVERIFY2(integrityOf(data + QStringLiteral("/kblg.db")) == u"ok", qPrintable(context));
            QVERIFY2(integrityOf(data + QStringLiteral("/sirket_7.db")) == u"ok", qPrintable(context));
            const qint64 movements = movementsIn(c.dir.path());
            // Either the restore took effect or the old data stayed; any other count would be a
            // partial restore.
            QVERIFY2(movements == 2000 || movements == 2500, qPrintable(context));
            if (movements == 2000) {
                ++restored;
                // The data it replaced is aside, whole.
                const QString aside = QDir(c.dir.path() + Restore::asideFolderName())
                                          .entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)
                                          .value(0)
                                          .filePath();
                // Opened for writing, as a restore of it would open it: a rollback
                // journal set aside with the file (a write cut short by the kill)
                // is rolled back first.
                SqliteFile asideDb;
                bool counted = false;
                const qint64 asideCount = asideDb.open(aside + QStringLiteral("/dbs/sirket_7.db"),
                                                       SqliteFile::Mode::ReadWrite)
                    ? asideDb.number(QStringLiteral("SELECT count(*) FROM stokhareketi_7"), &counted)
                    : -1;
                // -1 marks a file that would not open; counted false marks a failed query.
                QVERIFY2(counted && asideCount == 2500,
                         qPrintable(context + QStringLiteral(": %1 aside").arg(asideCount)));
            }
            Backup::Contents checked;
            QString reason;
            // The backup a restore reads from must still verify after each run.
            QVERIFY2(Backup::verify(b.contents.folder, &checked, &reason), qPrintable(context + u' ' + reason));
        });
    QVERIFY(restored >= 3); // the undisturbed runs at least
}

void TestBackupCrash::killedMaintenanceLeavesDataWhole()
{
    TestCompany c;
    QVERIFY(c.ready);
    QVERIFY(addMovements(1, 3000));
    // Deletes every row whose GIZLI_NO is a multiple of 3, leaving the 2000 rows the check
    // expects.
    QVERIFY(TestCompany::exec(QStringLiteral("DELETE FROM stokhareketi_7 WHERE GIZLI_NO % 3 = 0")));
    Database::close();
    const QString data = c.dir.path() + QStringLiteral("dbs");

    killRuns(
        QStringLiteral("maintenance"), 30,
        [&] {
            return QStringList{c.dir.path(), QStringLiteral("maintain"), QStringLiteral("-")};
        },
        [&](const QString &context) {
            QVERIFY2(integrityOf(data + QStringLiteral("/kblg.db")) == u"ok", qPrintable(context));
            QVERIFY2(integrityOf(data + QStringLiteral("/sirket_7.db")) == u"ok", qPrintable(context));
            // Whatever maintenance does to the files, the row counts stay fixed: 2000 movements
            // and one kblg row.
            QVERIFY2(movementsIn(c.dir.path()) == 2000, qPrintable(context));
            QVERIFY2(countIn(data + QStringLiteral("/kblg.db"), QStringLiteral("SELECT count(*) FROM kblg")) == 1,
                     qPrintable(context));
        });
}

void TestBackupCrash::backupDuringBatchesHoldsWholeBatches_data()
{
    // A writer that never rests keeps the log from being emptied: the online
    // backup copies the company. One that rests between batches lets the file
    // itself be copied, while its checkpoints after every batch try to fold
    // newer batches into that file.
    QTest::addColumn<int>("pauseMs");
    // fileCopied says whether at least one of the six backups must report the company file among
    // those copied as files.
    QTest::addColumn<bool>("fileCopied");
    QTest::newRow("writer never resting: online backup") << 0 << false;
    QTest::newRow("writer resting between batches: the file copied") << 2 << true;
}

void TestBackupCrash::backupDuringBatchesHoldsWholeBatches()
{
    QFETCH(int, pauseMs);
    QFETCH(bool, fileCopied);
    TestCompany c;
    QVERIFY(c.ready);
    QVERIFY(addMovements(1, 1000));
    Database::close();
    QProcess writer;
    // The writer child gets the batch size 250 and the pause in milliseconds; its first output
    // marks it ready.
    writer.start(QStringLiteral(VR_BACKUP_CRASH_CHILD),
                 {c.dir.path(), QStringLiteral("batches"), QStringLiteral("250"), QString::number(pauseMs)});
    QVERIFY(writer.waitForStarted(5000));
    QVERIFY(writer.waitForReadyRead(10000));

    const QString target = c.dir.path() + QStringLiteral("yedekler");
    QList<qint64> seen;
    int copiedAsFile = 0;
    for (int i = 0; i < 6; ++i) {
        // Each backup is stamped one second after the previous one, from 09:00:00, so the six do
        // not share a time.
        const Backup::Result r = Backup::make(Backup::Folders::current(), target, Backup::Kind::Manual,
                                              QDateTime(QDate(2026, 1, 1), QTime(9, 0, i)));
        QVERIFY2(r.ok, qPrintable(r.error));
        // Counted when the backup lists the company file among those it copied as plain files.
        copiedAsFile += r.steps.copiedAsFiles.contains(QStringLiteral("dbs/sirket_7.db")) ? 1 : 0;
        const QString copy = r.contents.folder + QStringLiteral("/dbs/sirket_7.db");
        // Every batch in the copy is whole.
        QCOMPARE(countIn(copy,
                         QStringLiteral("SELECT count(*) FROM (SELECT STOK_KODU FROM stokhareketi_7 WHERE "
                                        "STOK_KODU GLOB 'TOPLU*' GROUP BY STOK_KODU HAVING count(*) <> 250)")),
                 0);
        // Batch rows carry a STOK_KODU starting with TOPLU; the query above already checked that
        // each batch has exactly 250 rows.
        const qint64 batches = countIn(copy,
                                       QStringLiteral("SELECT count(DISTINCT STOK_KODU) FROM stokhareketi_7 "
                                                      "WHERE STOK_KODU GLOB 'TOPLU*'"));
        // The movement count the backup reports must match the copy. Three whole batches give 1000
        // + 750 = 1750.
        QCOMPARE(r.contents.movements(), 1000 + 250 * batches);
        seen << batches;
    }
    // Killed only after all six backups, so every one ran while the writer was active.
    writer.kill();
    writer.waitForFinished(5000);
    // The first backup must already hold a batch and the last must hold more, showing writes went
    // on throughout.
    QVERIFY2(seen.first() >= 1 && seen.last() > seen.first(), "the batches were not being written meanwhile");
    qInfo("the company file copied as a file in %d of 6 backups", copiedAsFile);
    // Only the resting writer must let the file copy happen at least once; for the other row the
    // count is just printed.
    if (fileCopied)
        QVERIFY2(copiedAsFile >= 1, "every backup fell back to the online copy");
}

VR_TEST(TestBackupCrash)
#include "tst_BackupCrash.moc"
