/*
 * Tests making, listing, verifying, rotating and restoring backups, plus the maintenance check and
 * compaction. Most tests start from a TestCompany holding company 7, add stock movements through
 * BackupFixture, call Backup::make into a folder under the company directory, and then damage,
 * list, verify or prune what was written. A restore is split into two steps. Restore::prepare
 * checks the backup and marks it pending, and Restore::finishPending replaces the data only after
 * Database::close. The tests close the database before editing database files directly, so no open
 * connection writes over the change. The static helpers are tested on their own with data rows:
 * localFolder maps a stored folder setting to a path, expired picks backups to rotate away, and
 * Digest::WriteLog compares logged writes with a file.
 */
#include "BackupFixture.h"
#include "admin/core/Backup.h"
#include "admin/core/BackupCheck.h"
#include "admin/core/Maintenance.h"
#include "admin/core/Restore.h"
#include "data/Session.h"
#include "platform/ini/IniFile.h"
#include "platform/sqlite/Database.h"
#include "support/TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

#include <sys/resource.h>

using namespace BackupFixture;

class TestBackup : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void localFolder_data();
    void localFolder();
    void expired_data();
    void expired();
    void writeLogMatchesBlocks_data();
    void writeLogMatchesBlocks();
    void backupIsCheckedDescribedAndListed();
    void halfMadeBackupsAreNeverListed();
    void fullDiskLeavesDataAndNoHalfBackup();
    void damagedBackupIsRefused_data();
    void damagedBackupIsRefused();
    void backupWithoutFingerprintsIsCheckedInFull_data();
    void backupWithoutFingerprintsIsCheckedInFull();
    void damagedSourceNeitherRotatesNorRestores();
    void backgroundCheckDecidesTheRestore_data();
    void backgroundCheckDecidesTheRestore();
    void workerChecksInTheBackground();
    void restoreReplacesAtNextStartAndKeepsTheOldAside();
    void restoreThatCannotFinishStaysDue();
    void pruneKeepsSevenDaysAndFourWeeks();
    void maintenanceChecksCompactsAndReports();
    void maintenanceFindsADamagedFile();

private:
    // Every make, prepare, finish and maintenance call here takes its folder set from
    // Backup::Folders::current(), read afresh on each call.
    static Backup::Folders folders() { return Backup::Folders::current(); }
};

// A Windows-style setting is placed under the program folder: its drive letter and any ".." parts
// are dropped. An empty setting, or one that is only a drive, falls back to the default name
// passed in. An absolute Unix path is kept, with its trailing slash removed.
void TestBackup::localFolder_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("expected"); // relative to the program folder unless absolute
    QTest::newRow("default") << "C:\\DE5 Yedek\\"
                             << "DE5 Yedek";
    QTest::newRow("automatic default") << "C:\\DE5 OTO Yedek\\"
                                       << "DE5 OTO Yedek";
    QTest::newRow("other drive, nested") << "D:\\Yedek\\Dükkan"
                                         << "Yedek/Dükkan";
    QTest::newRow("climbing out is dropped") << "C:\\..\\..\\etc\\"
                                             << "etc";
    QTest::newRow("relative") << "yedekler/gunluk"
                              << "yedekler/gunluk";
    QTest::newRow("empty") << ""
                           << "DE5 Yedek";
    QTest::newRow("only a drive") << "E:\\"
                                  << "DE5 Yedek";
    QTest::newRow("absolute here") << "/mnt/usb/yedek/"
                                   << "/mnt/usb/yedek";
}

// Relative expectations are prefixed with the program folder. For example, "Yedek/Dükkan" becomes
// "/opt/vr/Yedek/Dükkan".
void TestBackup::localFolder()
{
    QFETCH(QString, setting);
    QFETCH(QString, expected);
    const QString program = QStringLiteral("/opt/vr/");
    const QString want = expected.startsWith(u'/') ? expected : QStringLiteral("/opt/vr/") + expected;
    QCOMPARE(Backup::localFolder(setting, program, QStringLiteral("DE5 Yedek")), want);
}

void TestBackup::expired_data()
{
    QTest::addColumn<QStringList>("taken");
    QTest::addColumn<QStringList>("removed");
    QStringList november;
    for (int d = 1; d <= 30; ++d)
        november << QStringLiteral("2026-11-%1 18:00").arg(d, 2, 10, QLatin1Char('0'));
    QStringList gone;
    for (int d = 1; d <= 23; ++d)
        if (d != 15 && d != 22)
            gone << QStringLiteral("2026-11-%1 18:00").arg(d, 2, 10, QLatin1Char('0'));
    // Last seven days (24-30) and the newest of weeks 46-49 (15, 22, 29, 30).
    QTest::newRow("one a day for a month") << november << gone;
    // Three backups on one day: only the 18:00 one, the latest of that day, is kept.
    QTest::newRow("several a day: the last of the day stays")
        << QStringList{"2026-11-30 18:00", "2026-11-30 09:00", "2026-11-30 12:30"}
        << QStringList{"2026-11-30 09:00", "2026-11-30 12:30"};
    // Four backups weeks apart are all kept.
    QTest::newRow("few and far apart stay")
        << QStringList{"2026-10-01 10:00", "2026-10-20 10:00", "2026-11-10 10:00", "2026-11-30 10:00"} << QStringList{};
    // There are eight weekly backups. Only 1 September goes, so the seven newest days are kept
    // even though they lie weeks apart.
    QTest::newRow("a fifth old week goes")
        << QStringList{"2026-09-01 10:00", "2026-09-09 10:00", "2026-09-16 10:00", "2026-09-23 10:00",
                       "2026-09-30 10:00", "2026-10-07 10:00", "2026-10-14 10:00", "2026-10-21 10:00"}
        << QStringList{"2026-09-01 10:00"};
    // The rows are given out of order. The 24th to the 30th are the last seven days, and the 22nd
    // is the newest of its week, so it stays. The 21st is in the same week as the 22nd, and the
    // 23rd is in the 29th's week, so both go.
    QTest::newRow("eight days: the oldest goes unless its week is among the last four")
        << QStringList{"2026-11-23 10:00", "2026-11-24 10:00", "2026-11-25 10:00", "2026-11-26 10:00",
                       "2026-11-27 10:00", "2026-11-28 10:00", "2026-11-29 10:00", "2026-11-30 10:00",
                       "2026-11-22 10:00", "2026-11-21 10:00"}
        << QStringList{"2026-11-21 10:00", "2026-11-23 10:00"};
}

// Backup::expired returns indexes into the list it is given. They are mapped back to the input
// strings, and both sides are sorted because the order of the result is not checked.
void TestBackup::expired()
{
    QFETCH(QStringList, taken);
    QFETCH(QStringList, removed);
    QList<QDateTime> times;
    for (const QString &t : taken)
        times << QDateTime::fromString(t, QStringLiteral("yyyy-MM-dd HH:mm"));
    QStringList got;
    for (int i : Backup::expired(times))
        got << taken[i];
    got.sort();
    removed.sort();
    QCOMPARE(got, removed);
}

// The outcome depends on how the logged writes cover the file. When every block is logged and the
// disk matches, the result is Same. A changed byte gives Differs. A block never logged, a write
// that is not aligned to a block, or a file shorter than the log all give Unknown.
void TestBackup::writeLogMatchesBlocks_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("outcome");
    using O = Digest::WriteLog::Outcome;
    QTest::newRow("as written") << "none" << int(O::Same);
    QTest::newRow("a byte changed on the disk") << "byte" << int(O::Differs);
    QTest::newRow("a block never written") << "gap" << int(O::Unknown);
    QTest::newRow("a write across block bounds") << "unaligned" << int(O::Unknown);
    QTest::newRow("cut short") << "truncated" << int(O::Unknown);
}

// The file is four blocks long, filled with a pattern that varies from byte to byte. Each block is
// logged as one write. The "gap" case skips block 2. The "unaligned" case adds a 10-byte write at
// offset 100. The "byte" case changes offset 3·kBlock+5 on disk after logging. The "truncated"
// case cuts the file to 3·kBlock+10.
void TestBackup::writeLogMatchesBlocks()
{
    QFETCH(QString, change);
    QFETCH(int, outcome);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("f.db"));
    QByteArray bytes(4 * Digest::kBlock, Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 7 + i / 4096);
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
    f.close();

    Digest::WriteLog log;
    for (int b = 0; b < 4; ++b)
        if (change != u"gap" || b != 2)
            log.wrote(qint64(b) * Digest::kBlock, bytes.constData() + b * Digest::kBlock, Digest::kBlock);
    if (change == u"unaligned")
        log.wrote(100, bytes.constData() + 100, 10);
    if (change == u"byte") {
        QVERIFY(f.open(QIODevice::ReadWrite) && f.seek(3 * Digest::kBlock + 5) && f.putChar('!'));
        f.close();
    }
    if (change == u"truncated")
        QVERIFY(f.resize(3 * Digest::kBlock + 10));

    QString fingerprint, reason;
    QCOMPARE(int(log.compare(path, &fingerprint, &reason)), outcome);
    // Whatever the answer, the fingerprint is that of the file as it is.
    QCOMPARE(fingerprint, Digest::ofFile(path));
    // For a changed byte, the reason must name 3·kBlock, the start of the block that no longer
    // matches.
    if (outcome == int(Digest::WriteLog::Outcome::Differs))
        QVERIFY2(reason.contains(QString::number(3 * Digest::kBlock)), qPrintable(reason));
}

// The two addMovements calls give 42 movements, the newest dated 2 May. The folder name comes from
// the time passed in. The copy is proved by one digest per file, three in all, and needs no engine
// structure check.
void TestBackup::backupIsCheckedDescribedAndListed()
{
    TestCompany c;
    QVERIFY(c.ready);
    QVERIFY(addMovements(1, 40, QStringLiteral("2026-03-14")));
    QVERIFY(addMovements(41, 2, QStringLiteral("2026-05-02")));
    IniFile(session().settingsPath())
        .writeString(QStringLiteral("AYARLAR"), QStringLiteral("ILETI"), QStringLiteral("30"));
    const QString target = c.dir.path() + QStringLiteral("yedekler");
    const QDateTime when(QDate(2026, 6, 1), QTime(9, 30, 15));

    const Backup::Result r = Backup::make(folders(), target, Backup::Kind::Manual, when);
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(r.contents.folder, target + QStringLiteral("/Yedek_2026-06-01_09-30-15"));
    QCOMPARE(
        r.contents.files,
        (QStringList{QStringLiteral("dbs/kblg.db"), QStringLiteral("dbs/sirket_7.db"), QStringLiteral("Ayarlar.ini")}));
    QCOMPARE(r.contents.companies.size(), 1);
    QCOMPARE(r.contents.companies[0].name, QStringLiteral("Firma"));
    QCOMPARE(r.contents.cards(), 2);
    QCOMPARE(r.contents.movements(), 42);
    QCOMPARE(r.contents.lastMovement(), QDate(2026, 5, 2));
    // Each copy was proved faithful page by page, with no need for the engine's check.
    QCOMPARE(r.contents.digests.size(), 3);
    QVERIFY(!r.contents.structureChecked);
    QCOMPARE(r.steps.structure, 0);

    // Self-contained copies: no log beside them, none needed to read them.
    const QString copy = r.contents.folder + QStringLiteral("/dbs/sirket_7.db");
    QVERIFY(!QFileInfo::exists(copy + QStringLiteral("-wal")));
    SqliteFile db;
    QVERIFY(db.open(copy, SqliteFile::Mode::ReadOnly));
    QCOMPARE(db.text(QStringLiteral("PRAGMA journal_mode")), QStringLiteral("delete"));
    db.close();

    // A second backup in the same second gets a name of its own.
    const Backup::Result again = Backup::make(folders(), target, Backup::Kind::Manual, when);
    QVERIFY(again.ok);
    QCOMPARE(again.contents.folder, target + QStringLiteral("/Yedek_2026-06-01_09-30-15-2"));

    const QList<Backup::Contents> listed = Backup::list(target);
    QCOMPARE(listed.size(), 2);
    QCOMPARE(listed[0].movements(), 42);
    QCOMPARE(listed[0].taken, when);
    Backup::Contents checked;
    QString reason;
    QVERIFY2(Backup::verify(listed[1].folder, &checked, &reason), qPrintable(reason));
    // The folder "yok" does not exist. It must be ignored rather than fail the lookup of the
    // newest day.
    QCOMPARE(Backup::newestBackupDay({target, c.dir.path() + QStringLiteral("yok")}), QDate(2026, 6, 1));
}

// Three leftovers are set up: a hidden folder of a backup in progress, a named folder without its
// manifest, and a hidden folder that was being deleted. None of them is listed. A later successful
// backup removes both hidden folders.
void TestBackup::halfMadeBackupsAreNeverListed()
{
    TestCompany c;
    QVERIFY(c.ready);
    const QString target = c.dir.path() + QStringLiteral("yedekler");
    QVERIFY(QDir().mkpath(target + QStringLiteral("/.yedekleniyor-2026-06-01_09-00-00/dbs")));
    QVERIFY(QDir().mkpath(target + QStringLiteral("/Yedek_2026-06-01_09-00-00/dbs"))); // no manifest
    QVERIFY(QDir().mkpath(target + QStringLiteral("/.siliniyor-Yedek_2026-05-01_09-00-00")));
    QVERIFY(Backup::list(target).isEmpty());

    QVERIFY(Backup::make(folders(), target, Backup::Kind::Manual).ok);
    QCOMPARE(Backup::list(target).size(), 1);
    QVERIFY(!QFileInfo::exists(target + QStringLiteral("/.yedekleniyor-2026-06-01_09-00-00")));
    QVERIFY(!QFileInfo::exists(target + QStringLiteral("/.siliniyor-Yedek_2026-05-01_09-00-00")));
}

// Lowering the soft RLIMIT_FSIZE to 24 KiB makes writes past that size fail. With SIGXFSZ ignored,
// the process gets a write error instead of being killed. The limit and the handler are restored
// straight after the call and before any check, so a failing check cannot leave them in force. The
// source digest and the earlier backup must be unchanged, and with hidden entries counted, no
// half-written folder may remain.
void TestBackup::fullDiskLeavesDataAndNoHalfBackup()
{
    TestCompany c;
    QVERIFY(c.ready);
    QVERIFY(addMovements(1, 300));
    const QString target = c.dir.path() + QStringLiteral("yedekler");
    QVERIFY(Backup::make(folders(), target, Backup::Kind::Manual, QDateTime(QDate(2026, 1, 1), QTime(8, 0))).ok);
    Database::close(); // nothing of the program writes meanwhile
    const QByteArray before = digestOf(c.dir.path() + QStringLiteral("dbs"));

    // The disk fills up after a few kilobytes: writes past the limit fail as on a full disk.
    rlimit old{};
    QVERIFY(getrlimit(RLIMIT_FSIZE, &old) == 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = 24 * 1024;
    QVERIFY(setrlimit(RLIMIT_FSIZE, &small) == 0);
    const Backup::Result r = Backup::make(folders(), target, Backup::Kind::Manual);
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    QVERIFY(!r.ok);
    QVERIFY(r.diskFull);
    QVERIFY2(r.error.contains(QStringLiteral("yer kalmadı")), qPrintable(r.error));
    QCOMPARE(digestOf(c.dir.path() + QStringLiteral("dbs")), before);
    QCOMPARE(QDir(target).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("Yedek_2026-01-01_08-00-00")});
    QCOMPARE(Backup::list(target).size(), 1);
}

void TestBackup::damagedBackupIsRefused_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("reason");
    QTest::newRow("a file missing") << "remove"
                                    << "eksik dosya";
    QTest::newRow("a file grown") << "append"
                                  << "boyu değişmiş";
    QTest::newRow("pages overwritten") << "overwrite"
                                       << "bozuk";
    QTest::newRow("no manifest") << "manifest"
                                 << "bulunamadı";
    QTest::newRow("a bit flipped in a page") << "flip"
                                             << "bozuk";
}

// Every kind of damage is applied to the copy of sirket_7.db only. Then both verify and prepare
// must refuse it with the same reason, and no restore may be left pending.
void TestBackup::damagedBackupIsRefused()
{
    QFETCH(QString, damage);
    QFETCH(QString, reason);
    TestCompany c;
    QVERIFY(c.ready);
    QVERIFY(addMovements(1, 300));
    const Backup::Result r = Backup::make(folders(), c.dir.path() + QStringLiteral("yedekler"), Backup::Kind::Manual);
    QVERIFY(r.ok);
    const QString file = r.contents.folder + QStringLiteral("/dbs/sirket_7.db");
    QFile f(file);
    if (damage == u"remove") {
        QVERIFY(f.remove());
    } else if (damage == u"append") {
        QVERIFY(f.open(QIODevice::Append));
        f.write("x");
    } else if (damage == u"overwrite") {
        QVERIFY(f.open(QIODevice::ReadWrite));
        const qint64 size = f.size();
        f.seek(size / 2);
        f.write(QByteArray(int(size / 4), '\x5a'));
    } else if (damage == u"flip") {
        // One bit of a record in a middle page: the file still opens and counts.
        QVERIFY(f.open(QIODevice::ReadWrite));
        // Picks a byte 3000 bytes into the middle 4096-byte page. For a 40960-byte file, that is
        // 40960/4096/2 = 5 pages in, so offset 5·4096+3000 = 23480, and one bit of it is flipped.
        const qint64 at = (f.size() / 4096 / 2) * 4096 + 3000;
        QVERIFY(f.seek(at));
        char byte = 0;
        QVERIFY(f.getChar(&byte));
        QVERIFY(f.seek(at));
        QVERIFY(f.putChar(char(byte ^ 0x10)));
    } else {
        QVERIFY(QFile::remove(r.contents.folder + QStringLiteral("/yedek.json")));
    }
    f.close();

    Backup::Contents contents;
    QString why;
    QVERIFY(!Backup::verify(r.contents.folder, &contents, &why));
    QVERIFY2(why.contains(reason), qPrintable(why));
    const Restore::Prepared p = Restore::prepare(folders(), r.contents.folder);
    QVERIFY(!p.ok);
    QCOMPARE(p.error, why);
    QVERIFY(!Restore::isPending(folders()));
    QVERIFY(!QFileInfo::exists(c.dir.path() + QStringLiteral(".yedekten-donus")));
}

namespace {

// Writes the manifest as backups made before fingerprints were kept wrote it.
bool dropFingerprints(const QString &backupFolder)
{
    Backup::Contents contents;
    QString reason;
    if (!Backup::readContents(backupFolder, &contents, &reason))
        return false;
    contents.digests.clear();
    QFile::remove(backupFolder + QStringLiteral("/yedek.json"));
    if (!Backup::writeManifest(backupFolder, contents, &reason))
        return false;
    QFile f(backupFolder + QStringLiteral("/yedek.json"));
    return f.open(QIODevice::ReadOnly) && !f.readAll().contains("ozet");
}

} // namespace

void TestBackup::backupWithoutFingerprintsIsCheckedInFull_data()
{
    QTest::addColumn<bool>("damaged");
    QTest::newRow("whole: listed and restored") << false;
    QTest::newRow("pages overwritten: refused by the engine's check") << true;
}

// Without fingerprints, the backup is still listed with its counts. verify and prepare must then
// fall back to the engine's full check, which alone decides whether the damaged copy is refused.
void TestBackup::backupWithoutFingerprintsIsCheckedInFull()
{
    QFETCH(bool, damaged);
    TestCompany c;
    QVERIFY(c.ready);
    QVERIFY(addMovements(1, 300));
    const QString target = c.dir.path() + QStringLiteral("yedekler");
    const Backup::Result r = Backup::make(folders(), target, Backup::Kind::Manual);
    QVERIFY(r.ok);
    QCOMPARE(r.contents.digests.size(), r.contents.files.size());
    QVERIFY(dropFingerprints(r.contents.folder));
    if (damaged) {
        QFile f(r.contents.folder + QStringLiteral("/dbs/sirket_7.db"));
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.seek(f.size() / 2));
        f.write(QByteArray(int(f.size() / 4), '\x5a'));
    }

    const QList<Backup::Contents> listed = Backup::list(target);
    QCOMPARE(listed.size(), 1);
    QVERIFY(listed[0].digests.isEmpty());
    QCOMPARE(listed[0].movements(), 300);
    Backup::Contents contents;
    QString why;
    QCOMPARE(Backup::verify(r.contents.folder, &contents, &why), !damaged);
    const Restore::Prepared p = Restore::prepare(folders(), r.contents.folder);
    QCOMPARE(p.ok, !damaged);
    if (damaged) {
        QVERIFY2(why.startsWith(QStringLiteral("dbs/sirket_7.db bozuk: ")), qPrintable(why));
        QVERIFY2(!why.contains(QStringLiteral("yedeklendiği andakiyle")), qPrintable(why));
        QCOMPARE(p.error, why);
        QVERIFY(!Restore::isPending(folders()));
        return;
    }
    // The restore takes effect only through finishPending, and that runs after the database is
    // closed.
    Database::close();
    QVERIFY(Restore::finishPending(folders()).applied);
    QCOMPARE(movementsIn(c.dir.path()), 300);
}

// The notlar table gets 2000 rows with 200-character texts and two indexes. A count uses the
// smaller index, so damage to a leaf of notlar_metin leaves counts working and shows only in a
// structure check. Seven automatic backups, for 20 to 26 November, come first.
void TestBackup::damagedSourceNeitherRotatesNorRestores()
{
    TestCompany c;
    QVERIFY(c.ready);
    QVERIFY(addMovements(1, 20));
    // A table whose long second index no count reads: the fast check of a
    // copy cannot see a damaged page of it.
    const QString source = c.dir.path() + QStringLiteral("dbs/sirket_7.db");
    {
        SqliteFile db;
        QVERIFY(db.open(source, SqliteFile::Mode::ReadWrite));
        QVERIFY2(db.exec(QStringLiteral(
                     "CREATE TABLE notlar (no INTEGER, metin TEXT); CREATE INDEX notlar_no ON notlar (no); "
                     "CREATE INDEX notlar_metin ON notlar (metin); WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL "
                     "SELECT i + 1 FROM n WHERE i < 2000) INSERT INTO notlar SELECT i, printf('%0200d', i) FROM n")),
                 qPrintable(db.lastError()));
    }
    const QString target = c.dir.path() + QStringLiteral("oto");
    for (int d = 20; d <= 26; ++d)
        QVERIFY(
            Backup::make(folders(), target, Backup::Kind::Automatic, QDateTime(QDate(2026, 11, d), QTime(18, 0))).ok);
    QCOMPARE(Backup::list(target).size(), 7);

    Database::close();
    // dbstat numbers pages from 1, so leaf number 6 of the index, at OFFSET 5, begins at (page −
    // 1) · pageSize. That whole page is overwritten.
    const qint64 page = countIn(source,
                                QStringLiteral("SELECT pageno FROM dbstat WHERE name = 'notlar_metin' AND "
                                               "pagetype = 'leaf' ORDER BY pageno LIMIT 1 OFFSET 5"));
    const qint64 pageSize = countIn(source, QStringLiteral("PRAGMA page_size"));
    QVERIFY(page > 1);
    {
        QFile f(source);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.seek((page - 1) * pageSize));
        QCOMPARE(f.write(QByteArray(int(pageSize), '\x5a')), pageSize);
    }

    // The next automatic copy would let the oldest go: it is checked in
    // structure first, refused, and nothing is removed.
    const Backup::Result automatic = Backup::make(folders(), target, Backup::Kind::Automatic,
                                                  QDateTime(QDate(2026, 11, 27), QTime(18, 0)));
    QVERIFY(!automatic.ok);
    QVERIFY2(automatic.error.contains(QStringLiteral("bozuk")), qPrintable(automatic.error));
    QVERIFY(Backup::prune(target).isEmpty());
    QCOMPARE(Backup::list(target).size(), 7);

    // A copy made by hand is faithful to the damaged file; the restore's full check refuses it.
    const Backup::Result manual = Backup::make(folders(), c.dir.path() + QStringLiteral("elle"), Backup::Kind::Manual);
    QVERIFY2(manual.ok, qPrintable(manual.error));
    QVERIFY(!manual.contents.structureChecked);
    const Restore::Prepared p = Restore::prepare(folders(), manual.contents.folder);
    QVERIFY(!p.ok);
    QVERIFY2(p.error.startsWith(QStringLiteral("dbs/sirket_7.db bozuk: ")), qPrintable(p.error));
    QVERIFY(!Restore::isPending(folders()));
}

namespace {

// Damages a leaf page of an index that no count reads (a count takes the
// smaller one): the file still opens and counts, only the engine's full check
// sees it.
bool damageAnUnreadIndex(const QString &source)
{
    {
        SqliteFile db;
        if (!db.open(source, SqliteFile::Mode::ReadWrite)
            || !db.exec(
                QStringLiteral("CREATE TABLE notlar (no INTEGER, metin TEXT); CREATE INDEX notlar_no ON notlar (no); "
                               "CREATE INDEX notlar_metin ON notlar (metin); "
                               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
                               "INSERT INTO notlar SELECT i, printf('%0200d', i) FROM n")))
            return false;
    }
    // Finds the sixth leaf page of notlar_metin through dbstat, then overwrites that whole page,
    // which starts at (page − 1) · pageSize.
    const qint64 page = countIn(source,
                                QStringLiteral("SELECT pageno FROM dbstat WHERE name = 'notlar_metin' AND "
                                               "pagetype = 'leaf' ORDER BY pageno LIMIT 1 OFFSET 5"));
    const qint64 pageSize = countIn(source, QStringLiteral("PRAGMA page_size"));
    QFile f(source);
    return page > 1 && f.open(QIODevice::ReadWrite) && f.seek((page - 1) * pageSize)
        && f.write(QByteArray(int(pageSize), '\x5a')) == pageSize;
}

} // namespace

// Each row says whether the background check ran, and what happened to the copy afterwards, before
// the restore is prepared.
void TestBackup::backgroundCheckDecidesTheRestore_data()
{
    QTest::addColumn<QString>("situation");
    QTest::addColumn<bool>("restored");
    QTest::newRow("passed: the restore checks no more") << "passed" << true;
    QTest::newRow("not checked yet: the restore checks in full") << "unchecked" << true;
    QTest::newRow("changed after it passed: refused by its fingerprint") << "changed" << false;
    QTest::newRow("damaged when taken: refused with the check's reason") << "damaged" << false;
}

// forgetAll clears outcomes remembered by earlier rows and tests. Without it, remembered() could
// already hold a result for this backup.
void TestBackup::backgroundCheckDecidesTheRestore()
{
    QFETCH(QString, situation);
    QFETCH(bool, restored);
    BackupCheck::forgetAll();
    TestCompany c;
    QVERIFY(c.ready);
    QVERIFY(addMovements(1, 300));
    Database::close();
    // The source is damaged before the backup is made, so the copy matches the source and only the
    // structure check can catch it.
    if (situation == u"damaged")
        QVERIFY(damageAnUnreadIndex(c.dir.path() + QStringLiteral("dbs/sirket_7.db")));
    const Backup::Result b = Backup::make(folders(), c.dir.path() + QStringLiteral("yedekler"), Backup::Kind::Manual);
    QVERIFY2(b.ok, qPrintable(b.error));
    const QString copy = b.contents.folder + QStringLiteral("/dbs/sirket_7.db");

    QVERIFY(!BackupCheck::remembered(b.contents));
    BackupCheck::Outcome checked;
    // The check is run and its outcome remembered in every case except "unchecked". It is expected
    // to fail only for the damaged source.
    if (situation != u"unchecked") {
        checked = BackupCheck::run(b.contents);
        QCOMPARE(checked.ok, situation != u"damaged");
        BackupCheck::remember(b.contents, checked);
        QVERIFY(BackupCheck::remembered(b.contents).has_value());
    }
    if (situation == u"changed") {
        // One bit of a record: the file still opens and counts.
        QFile f(copy);
        QVERIFY(f.open(QIODevice::ReadWrite));
        const qint64 at = (f.size() / 4096 / 2) * 4096 + 3000;
        char byte = 0;
        QVERIFY(f.seek(at) && f.getChar(&byte) && f.seek(at) && f.putChar(char(byte ^ 0x10)));
    }

    // A copy changed after it passed is refused by its fingerprint, with changedText. A damaged
    // copy is refused with the reason the background check recorded. checkedBefore is true only
    // when a remembered pass saved the restore from checking again.
    const Restore::Prepared p = Restore::prepare(folders(), b.contents.folder);
    QCOMPARE(p.ok, restored);
    if (situation == u"damaged") {
        QVERIFY2(checked.reason.startsWith(QStringLiteral("dbs/sirket_7.db bozuk: ")), qPrintable(checked.reason));
        QCOMPARE(p.error, checked.reason);
    } else if (situation == u"changed") {
        QCOMPARE(p.error, Backup::changedText(QStringLiteral("dbs/sirket_7.db")));
    }
    if (!restored) {
        QVERIFY(!Restore::isPending(folders()));
        return;
    }
    QCOMPARE(p.checkedBefore, situation == u"passed");
    QVERIFY(Restore::finishPending(folders()).applied);
    QCOMPARE(movementsIn(c.dir.path()), 300);
}

// The worker checks one backup in the background and emits finished with its folder. The test
// waits up to ten seconds for that signal.
void TestBackup::workerChecksInTheBackground()
{
    BackupCheck::forgetAll();
    TestCompany c;
    QVERIFY(c.ready);
    QVERIFY(addMovements(1, 50));
    const Backup::Result b = Backup::make(folders(), c.dir.path() + QStringLiteral("yedekler"), Backup::Kind::Manual);
    QVERIFY(b.ok);
    BackupCheck::Worker worker;
    QSignalSpy finished(&worker, &BackupCheck::Worker::finished);
    QVERIFY(worker.check(b.contents));
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 10000);
    QCOMPARE(finished.first().first().toString(), b.contents.folder);
    const std::optional<BackupCheck::Outcome> o = BackupCheck::remembered(b.contents);
    QVERIFY(o && o->ok);
    QVERIFY(worker.wait(b.contents).ok);
    // Known already: not checked again.
    QVERIFY(worker.check(b.contents));
    QTest::qWait(0);
    QCOMPARE(finished.size(), 1);
    // Nothing to remember an outcome against: left to the restore.
    Backup::Contents unmarked = b.contents;
    unmarked.digests.clear();
    QVERIFY(!worker.check(unmarked));
}

// Five movements are backed up and three more are added afterwards. Both settings are changed
// after the backup, to see which of them the restore brings back.
void TestBackup::restoreReplacesAtNextStartAndKeepsTheOldAside()
{
    TestCompany c;
    QVERIFY(c.ready);
    QVERIFY(addMovements(1, 5));
    IniFile ini(session().settingsPath());
    ini.writeString(QStringLiteral("AYARLAR"), QStringLiteral("SONYEDEKLEME"), QStringLiteral("01.01.2026"));
    ini.writeString(QStringLiteral("AYARLAR"), QStringLiteral("stokjoker"), QStringLiteral("1"));
    const QDateTime taken(QDate(2026, 1, 1), QTime(10, 0));
    const Backup::Result b = Backup::make(folders(), c.dir.path() + QStringLiteral("yedekler"), Backup::Kind::Manual,
                                          taken);
    QVERIFY(b.ok);
    QVERIFY(addMovements(6, 3));
    ini.writeString(QStringLiteral("AYARLAR"), QStringLiteral("SONYEDEKLEME"), QStringLiteral("05.02.2026"));
    ini.writeString(QStringLiteral("AYARLAR"), QStringLiteral("stokjoker"), QStringLiteral("0"));

    const QDateTime now(QDate(2026, 2, 5), QTime(11, 0));
    const Restore::Prepared p = Restore::prepare(folders(), b.contents.folder, now);
    QVERIFY2(p.ok, qPrintable(p.error));
    QVERIFY(Restore::isPending(folders()));
    // prepare only marks the restore pending. The live data keeps all eight movements until
    // finishPending runs.
    QCOMPARE(movementsIn(c.dir.path()), 8); // nothing replaced while the program runs
    Database::close();

    const Restore::Finished f = Restore::finishPending(folders());
    QVERIFY2(f.applied, qPrintable(f.error));
    QVERIFY(!Restore::isPending(folders()));
    QVERIFY(!QFileInfo::exists(c.dir.path() + QStringLiteral(".yedekten-donus")));
    QCOMPARE(movementsIn(c.dir.path()), 5);
    QCOMPARE(integrityOf(c.dir.path() + QStringLiteral("dbs/sirket_7.db")), QStringLiteral("ok"));
    QCOMPARE(f.contents.movements(), 5);
    // Settings come back, but what they say about backups stays as it is now.
    QCOMPARE(ini.readString(QStringLiteral("AYARLAR"), QStringLiteral("stokjoker")), QStringLiteral("1"));
    QCOMPARE(ini.readString(QStringLiteral("AYARLAR"), QStringLiteral("SONYEDEKLEME")), QStringLiteral("05.02.2026"));

    // The replaced data is a backup of its own.
    const QList<Backup::Contents> aside = Backup::list(c.dir.path() + Restore::asideFolderName());
    QCOMPARE(aside.size(), 1);
    QCOMPARE(aside[0].kind, Backup::Kind::BeforeRestore);
    QCOMPARE(aside[0].movements(), 8);
    Backup::Contents checked;
    QString reason;
    QVERIFY2(Backup::verify(aside[0].folder, &checked, &reason), qPrintable(reason));
    QVERIFY(!Restore::finishPending(folders()).applied); // once only
}

// The folder for setting the current data aside is named from the time passed to prepare,
// "Yedek_2026-02-05_11-00-00". A file already placed there blocks the move.
void TestBackup::restoreThatCannotFinishStaysDue()
{
    TestCompany c;
    QVERIFY(c.ready);
    QVERIFY(addMovements(1, 5));
    const Backup::Result b = Backup::make(folders(), c.dir.path() + QStringLiteral("yedekler"), Backup::Kind::Manual);
    QVERIFY(b.ok);
    QVERIFY(addMovements(6, 2));
    const QDateTime now(QDate(2026, 2, 5), QTime(11, 0));
    QVERIFY(Restore::prepare(folders(), b.contents.folder, now).ok);
    Database::close();
    // Something already lies where the current company list would go aside.
    const QString aside = c.dir.path() + Restore::asideFolderName() + QStringLiteral("/Yedek_2026-02-05_11-00-00");
    QVERIFY(QDir().mkpath(aside + QStringLiteral("/dbs")));
    QFile blocker(aside + QStringLiteral("/dbs/kblg.db"));
    QVERIFY(blocker.open(QIODevice::WriteOnly) && blocker.write("eski") == 4);
    blocker.close();

    // The finish must fail without moving or overwriting anything and stay pending. Once the file
    // in the way is removed, a second call applies the restore.
    const Restore::Finished f = Restore::finishPending(folders());
    QVERIFY(!f.applied);
    QVERIFY2(f.error.contains(QStringLiteral("kenara alınamadı")), qPrintable(f.error));
    QVERIFY(Restore::isPending(folders()));
    QCOMPARE(movementsIn(c.dir.path()), 7); // nothing moved
    QCOMPARE(blocker.size(), 4);            // nothing overwritten

    QVERIFY(blocker.remove());
    QVERIFY(Restore::finishPending(folders()).applied);
    QCOMPARE(movementsIn(c.dir.path()), 5);
}

// Automatic backups run from 20 to 30 November at 18:00, with an extra one on the 30th at 08:00
// and a manual one on 1 November. The 24th to the 30th at 18:00 are kept as the last days. The
// 22nd is the newest of its week, so the 20th and 21st go, and the 23rd shares a week with the
// 29th and goes too. The manual backup is not rotated.
void TestBackup::pruneKeepsSevenDaysAndFourWeeks()
{
    TestCompany c;
    QVERIFY(c.ready);
    const QString target = c.dir.path() + QStringLiteral("oto");
    // Eleven days of automatic backups, two on the last day, and one made by hand.
    for (int d = 20; d <= 30; ++d)
        QVERIFY(
            Backup::make(folders(), target, Backup::Kind::Automatic, QDateTime(QDate(2026, 11, d), QTime(18, 0))).ok);
    QVERIFY(Backup::make(folders(), target, Backup::Kind::Automatic, QDateTime(QDate(2026, 11, 30), QTime(8, 0))).ok);
    QVERIFY(Backup::make(folders(), target, Backup::Kind::Manual, QDateTime(QDate(2026, 11, 1), QTime(8, 0))).ok);
    QCOMPARE(Backup::prune(target).size(), 4); // 20, 21, 23 and the morning of the 30th
    QStringList left;
    for (const Backup::Contents &b : Backup::list(target))
        left << b.taken.toString(QStringLiteral("dd HH"));
    // The list comes out newest first. Counting hidden entries, the directory holds exactly nine
    // folders, so the pruned ones left nothing behind.
    QCOMPARE(left, (QStringList{"30 18", "29 18", "28 18", "27 18", "26 18", "25 18", "24 18", "22 18", "01 08"}));
    QCOMPARE(QDir(target).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot).size(), 9);
}

void TestBackup::maintenanceChecksCompactsAndReports()
{
    TestCompany c;
    QVERIFY(c.ready);
    // Deleting all but 100 of 2000 movements leaves free pages for compaction to reclaim. The size
    // before counts the WAL file too.
    QVERIFY(addMovements(1, 2000));
    QVERIFY(TestCompany::exec(QStringLiteral("DELETE FROM stokhareketi_7 WHERE GIZLI_NO > 100")));
    const QString file = c.dir.path() + QStringLiteral("dbs/sirket_7.db");
    const qint64 before = QFileInfo(file).size() + QFileInfo(file + QStringLiteral("-wal")).size();

    // The callback reports 1000 bytes of space for every path it is given. With that little room,
    // both files are checked and found whole but not compacted, and each carries a note.
    const Maintenance::Report tight = Maintenance::run(folders(), [](const QString &) { return qint64(1000); });
    QVERIFY(tight.allWhole());
    QCOMPARE(tight.files.size(), 2);
    for (const Maintenance::FileReport &f : tight.files)
        QVERIFY2(!f.compacted && f.note.contains(QStringLiteral("yer az")), qPrintable(f.name));

    // With the default space reading, sirket_7.db (the second file, after the company list) is
    // compacted to under half its size. Its new size is the one on disk including WAL, and the 100
    // movements survive.
    const Maintenance::Report r = Maintenance::run(folders());
    QVERIFY(r.allWhole());
    QCOMPARE(r.files[1].name, QStringLiteral("sirket_7.db"));
    QVERIFY(r.files[1].compacted);
    QCOMPARE(r.files[1].before, before);
    QVERIFY(r.files[1].after < before / 2);
    QCOMPARE(QFileInfo(file).size() + QFileInfo(file + QStringLiteral("-wal")).size(), r.files[1].after);
    QCOMPARE(movementsIn(c.dir.path()), 100);
    QVERIFY2(r.text().startsWith(QStringLiteral("Bütün veri tabanları sağlam.")), qPrintable(r.text()));
    QVERIFY(r.text().contains(QStringLiteral("sirket_7.db : sağlam, sıkıştırıldı")));
    QCOMPARE(TestCompany::scalar(QStringLiteral("SELECT count(*) FROM stokhareketi_7")).toInt(), 100);
}

// Half-way into the file, a quarter of its length is overwritten. Maintenance must report the
// company list as whole and sirket_7.db as damaged, and it must not compact the damaged file.
void TestBackup::maintenanceFindsADamagedFile()
{
    TestCompany c;
    QVERIFY(c.ready);
    QVERIFY(addMovements(1, 500));
    Database::close();
    QFile f(c.dir.path() + QStringLiteral("dbs/sirket_7.db"));
    QVERIFY(f.open(QIODevice::ReadWrite));
    f.seek(f.size() / 2);
    f.write(QByteArray(int(f.size() / 4), '\x5a'));
    f.close();

    const Maintenance::Report r = Maintenance::run(folders());
    QVERIFY(!r.allWhole());
    QVERIFY(r.files[0].whole); // the company list
    QVERIFY(!r.files[1].whole);
    QVERIFY(!r.files[1].compacted); // a damaged file is never rebuilt
    QVERIFY(r.text().startsWith(QStringLiteral("DİKKAT! Bozuk veri tabanı bulundu.")));
    QVERIFY(r.text().contains(QStringLiteral("sirket_7.db : BOZUK (")));
}

VR_TEST(TestBackup)
#include "tst_Backup.moc"
