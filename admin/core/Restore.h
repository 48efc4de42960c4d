#pragma once

#include "admin/core/Backup.h"

#include <QDateTime>
#include <QString>

// Putting a backup back, all or nothing as the next start sees it.
//
// prepare() runs while the program is open: it checks the backup and copies
// its files into a hidden folder of the program folder; the mark written last
// makes the restore due. The files are exchanged at the next start, before
// anything opens them (finishPending()): the current data files move aside
// into a folder of their own (one rename each, on the same disk) and the
// prepared ones move into place. Each phase leaves a mark, so a start that
// finds a restore cut short at any point finishes it; a preparation cut short
// (no mark) is thrown away and nothing has changed.
namespace Restore {

using Folders = Backup::Folders;

// Where the current data goes before a restore replaces it: program folder +
// this name + "/Yedek_<date>", a complete backup that can itself be restored.
QString asideFolderName();

struct Prepared
{
    bool ok = false;
    QString error; // the backup's fault, or why it could not be prepared
    Backup::Contents contents;
    qint64 copyNs = 0;  // copying the files and matching their fingerprints
    qint64 checkNs = 0; // the engine's full check of the copies
    // The backup had passed the full check in the background (BackupCheck) for
    // the fingerprints its copies matched: not checked again.
    bool checkedBefore = false;
};

// Copies the backup aside, matching every file with its fingerprint, and
// checks the copies' structure in full unless the backup passed that check
// for these fingerprints already (refused with the reason when anything
// fails, or when its remembered check failed; a backup without fingerprints
// is checked in full all the same).
// Settings about backups themselves (the last backup and maintenance days)
// keep their current values.
Prepared prepare(const Folders &folders, const QString &backupFolder,
                 const QDateTime &now = QDateTime::currentDateTime());

// A prepared restore is waiting for the next start.
bool isPending(const Folders &folders);

struct Finished
{
    bool applied = false; // a restore was finished now
    QString asideFolder;  // where the replaced data went
    QString error;        // non-empty: it could not be finished (it stays due)
    Backup::Contents contents;
};

// At start, before the company list or any company file is opened. After an
// error the program must not go on to open the data: the restore stays due.
Finished finishPending(const Folders &folders);

} // namespace Restore
