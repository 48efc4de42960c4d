/*
 * Collects the database files of the data folder, leaving out their side files. For each file it
 * runs the engine's integrity check, then VACUUMs files found whole when the disk has room. It
 * records each file's size, log included, before and after. Report::text then turns the results
 * into the lines shown to the user.
 */
#include "admin/core/Maintenance.h"

#include "admin/core/SqliteFile.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

namespace Maintenance {

// Also true when there are no files. text() handles that case first, with its own message.
bool Report::allWhole() const
{
    for (const FileReport &f : files)
        if (!f.whole)
            return false;
    return true;
}

QString Report::text() const
{
    QStringList lines;
    if (files.isEmpty())
        return QStringLiteral("Bakımı yapılacak veri tabanı bulunamadı.");
    lines << (allWhole() ? QStringLiteral("Bütün veri tabanları sağlam.")
                         : QStringLiteral("DİKKAT! Bozuk veri tabanı bulundu. Son sağlam yedeği geri yüklemeniz "
                                          "önerilir (Diğer İşlemler > Yedekten Geri Yükle)."));
    lines << QString();
    for (const FileReport &f : files) {
        QString line = f.name + QStringLiteral(" : ");
        if (!f.whole)
            line += QStringLiteral("BOZUK (") + f.check + u')';
        else if (f.compacted)
            line += QStringLiteral("sağlam, sıkıştırıldı (") + Backup::sizeText(f.before) + QStringLiteral(" → ")
                + Backup::sizeText(f.after) + u')';
        else
            line += QStringLiteral("sağlam, ") + Backup::sizeText(f.before) + QStringLiteral("; ") + f.note;
        lines << line;
    }
    return lines.join(QStringLiteral("\r\n"));
}

// Names come sorted. Side files are excluded by suffix before the database probe opens anything.
Report run(const Folders &folders, const FreeSpace &freeSpace, const Progress &progress)
{
    Report report;
    const QDir data(folders.dataDir);
    QStringList names;
    for (const QString &name : data.entryList(QDir::Files, QDir::Name))
        if (!name.endsWith(QStringLiteral("-wal")) && !name.endsWith(QStringLiteral("-shm"))
            && !name.endsWith(QStringLiteral("-journal")) && SqliteFile::isDatabase(data.filePath(name)))
            names << name;

    int done = 0;
    for (const QString &name : std::as_const(names)) {
        // Called before each file with the count done so far, and once more at the end with an
        // empty name.
        if (progress)
            progress(done, int(names.size()), name);
        const QString path = data.filePath(name);
        FileReport f;
        f.name = name;
        // The log beside the file counts too. A missing file adds 0.
        f.before = QFileInfo(path).size() + QFileInfo(path + QStringLiteral("-wal")).size();
        SqliteFile db;
        // A file that fails to open keeps whole false, and its error is shown as the finding.
        if (!db.open(path, SqliteFile::Mode::ReadWrite)) {
            f.check = db.lastError();
        } else {
            f.check = db.integrityCheck();
            f.whole = f.check == u"ok";
        }
        if (f.whole) {
            // The rebuilt copy and, in WAL mode, a log as large as the file.
            const qint64 room = freeSpace ? freeSpace(folders.dataDir) : QStorageInfo(folders.dataDir).bytesAvailable();
            // Example: a 100 MB file needs at least 208 MB free. A negative room means the free
            // space is unknown, and the VACUUM is still tried.
            if (room >= 0 && room < 2 * f.before + (8 << 20)) {
                f.note = QStringLiteral("diskte yer az olduğu için sıkıştırılmadı");
            } else if (!db.exec(QStringLiteral("VACUUM"))) {
                f.note = QStringLiteral("sıkıştırılamadı (") + db.lastError() + u')';
            } else {
                f.compacted = true;
                // Folds the log back into the file, so the after size reflects the compacted file.
                // Its result is not checked.
                db.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
            }
            Backup::step();
        }
        // Closed before measuring, so the after sizes are those the closed file leaves.
        db.close();
        f.after = QFileInfo(path).size() + QFileInfo(path + QStringLiteral("-wal")).size();
        report.files << f;
        ++done;
    }
    if (progress)
        progress(done, int(names.size()), QString());
    return report;
}

} // namespace Maintenance
