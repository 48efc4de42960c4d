#pragma once

#include "admin/core/Digest.h"
#include "data/CompanyService.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>

// Backups of the company list, every company file and the settings files,
// taken while the program runs. Each database is copied under one consistent
// snapshot (so a batch being written is in it wholly or not at all): its
// file's bytes under a held read transaction when the snapshot is the file,
// else through SQLite's online backup; into a hidden folder inside the chosen
// folder, flushed and proved faithful: read back and compared with what was
// written, page by page, opened on its own, its size matched with its page
// count and every table counted. Its size and fingerprint go into a manifest;
// only then is the folder renamed to its dated name. A backup folder is listed
// only under that name and with its manifest, so a copy cut short at any
// moment is never offered. The engine's structural check, which reads every
// record and costs many copies' time, is left to the restore (in the
// background while the backup is looked at: BackupCheck) and the maintenance
// run (and to the automatic backup whose arrival lets older ones be removed).
//
// Inside a backup the files keep their places under the program folder:
// "dbs/kblg.db", "dbs/sirket_7.db", "Ayarlar.ini", "GridAyarlari.ini".
namespace Backup {

using Folders = CompanyService::Folders;

inline constexpr char kManifest[] = "yedek.json";

enum class Kind { Manual, Automatic, BeforeRestore };

struct Company
{
    QString code;
    QString name;
    qint64 cards = 0;
    qint64 movements = 0;
    QDate lastMovement; // invalid when the company has no movement
};

struct Contents
{
    QString folder; // the backup folder, full path
    QDateTime taken;
    Kind kind = Kind::Manual;
    QList<Company> companies;
    QStringList files;   // relative to the backup folder
    QList<qint64> sizes; // bytes, one per file
    // Fingerprints (Digest::kKind), one per file; empty for a backup taken
    // before they were kept, whose databases are then checked in full.
    QStringList digests;
    // The databases passed the engine's structural check when the backup was taken.
    bool structureChecked = false;
    qint64 bytes = 0;

    qint64 cards() const;
    qint64 movements() const;
    QDate lastMovement() const;
};

// Where a backup's time went, in nanoseconds.
struct Steps
{
    qint64 copy = 0;           // online copies and byte copies, flushed
    qint64 readBack = 0;       // reading every copy back and comparing it with what was written
    qint64 count = 0;          // opening every copy and counting its tables
    qint64 structure = 0;      // the structural check (automatic backups that let older ones go)
    QStringList copiedAsFiles; // databases copied byte for byte under a held read (the rest: online backup)
};

struct Result
{
    bool ok = false;
    bool diskFull = false; // the copy ran out of room (or hit a size limit)
    QString error;         // why not, in Turkish, for the message
    Contents contents;
    Steps steps;
};

// The folder a backup setting names on this system. Settings written for
// another system name a drive ("C:\DE5 Yedek\"): such a path, or any path with
// backslashes, becomes the same folder names under the program folder
// (programDir/"DE5 Yedek"); "." and ".." are dropped so it stays there. An
// absolute path of this system is kept; a relative one is taken under the
// program folder; an empty one gives the fallback name there.
QString localFolder(const QString &setting, const QString &programDir, const QString &fallbackName);
// The two folders of this run's settings.
QString defaultFolder();
QString automaticFolder();

// Takes a backup of the program's data into a new dated folder inside
// targetFolder (made when missing).
Result make(const Folders &from, const QString &targetFolder, Kind kind,
            const QDateTime &now = QDateTime::currentDateTime());

// The complete backups in a folder, newest first (their manifests read, the
// files not checked).
QList<Contents> list(const QString &folder);
// Reads one backup's manifest and checks that every file is there with its size.
bool readContents(const QString &backupFolder, Contents *contents, QString *reason);
// readContents() and every file read and matched with its fingerprint (a
// backup without fingerprints: every database checked in full).
bool verify(const QString &backupFolder, Contents *contents, QString *reason);
// The engine's check of one database (the full one unless quick) and every
// table counted; shownName names the file in the reason. stop, set from
// another thread, ends the check early (false).
bool checkStructure(const QString &file, const QString &shownName, QString *reason, bool quick = false,
                    const std::atomic_bool *stop = nullptr);
// The reason given for a file that no longer matches its fingerprint.
QString changedText(const QString &shownName);

// Which automatic backups to remove: the newest of each of the last seven days
// that have one and the newest of each of the last four weeks stay. Returns
// indexes into `taken`.
QList<int> expired(const QList<QDateTime> &taken);
// Removes the expired automatic backups of a folder, only while the newest
// automatic backup there passed the structural check (make() runs it whenever
// its new copy lets older ones expire), so a source damaged unnoticed never
// rotates the last sound copies away. Returns the folders removed.
QStringList prune(const QString &folder);
// Removes what backups and removals cut short left in a folder (hidden, never listed).
void removeLeftovers(const QString &folder);

// The day of the newest complete backup in any of the folders (invalid when none).
QDate newestBackupDay(const QStringList &folders);

// Stores a day ("dd.mm.yyyy") under [AYARLAR] of the settings file.
bool recordDay(const QString &settingsPath, const QString &key, const QDate &day);

// "812 KB", "12,3 MB", "1,20 GB".
QString sizeText(qint64 bytes);
QString kindText(Kind kind);

// Called at every point where the files on disk are in a new state. Crash
// tests stop the process there; the program sets none.
void setStepHook(std::function<void()> hook);
void step();

// ---- shared with restore and maintenance ------------------------------------

// The data files of the program folder: relative name -> full path.
struct SourceFile
{
    QString relative;
    QString path;
};
QList<SourceFile> dataFiles(const Folders &folders);
// Copies one database into target (a new file, self-contained: rollback
// journal, no log file needed to read it), its writes recorded into log when
// one is given. The file's bytes are copied as they are under a read
// transaction held on the source, when that transaction's snapshot is the file
// itself (rollback journal, or a write-ahead log left empty by a checkpoint);
// otherwise (the log could not be emptied: another reader holds it, a writer
// came first) through the online backup. *direct tells which.
bool copyDatabase(const QString &source, const QString &target, QString *error, bool *diskFull,
                  Digest::WriteLog *log = nullptr, bool *direct = nullptr);
// Copies a plain file, flushed; fingerprint: that of the bytes read.
bool copyFile(const QString &source, const QString &target, QString *error, bool *diskFull,
              QString *fingerprint = nullptr);
// Counts what a folder laid out like a backup holds (companies, cards,
// movements). False with the reason when a database cannot be read.
bool describe(const QString &root, Contents *contents, QString *reason);
bool writeManifest(const QString &root, const Contents &contents, QString *error);

} // namespace Backup
