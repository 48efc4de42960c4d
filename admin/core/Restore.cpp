#include "admin/core/Restore.h"

#include "admin/core/BackupCheck.h"
#include "admin/core/SqliteFile.h"
#include "platform/ini/IniFile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace Restore {

namespace {

const QString kStaging = QStringLiteral(".yedekten-donus");
const QString kPlan = QStringLiteral("plan.json");
// Written last by prepare(): the restore is due.
const QString kReady = QStringLiteral(".hazir");
// Written when the current data is aside: only the moving into place is left.
const QString kAside = QStringLiteral(".kenarda");
const QString kAyarlar = QStringLiteral("AYARLAR");

QString stagingOf(const Folders &folders)
{
    return folders.programDir + u'/' + kStaging;
}

bool writeMark(const QString &path, const QByteArray &content = {})
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(content) != content.size() || !f.commit())
        return false;
    syncToDisk(path);
    syncToDisk(QFileInfo(path).absolutePath());
    return true;
}

bool moveReplacing(const QString &from, const QString &to)
{
    QDir().mkpath(QFileInfo(to).absolutePath());
    if (QFileInfo::exists(to) && !QFile::remove(to))
        return false;
    return QFile::rename(from, to);
}

// Never over a file already aside: that one is the older data.
bool moveAside(const QString &from, const QString &to)
{
    QDir().mkpath(QFileInfo(to).absolutePath());
    return !QFileInfo::exists(to) && QFile::rename(from, to);
}

const QStringList &sideSuffixes()
{
    static const QStringList s{QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")};
    return s;
}

} // namespace

QString asideFolderName()
{
    return QStringLiteral("Geri Yükleme Öncesi");
}

Prepared prepare(const Folders &folders, const QString &backupFolder, const QDateTime &now)
{
    Prepared p;
    const QString staging = stagingOf(folders);
    QDir(staging).removeRecursively();
    QString reason;
    if (!Backup::readContents(backupFolder, &p.contents, &reason)) {
        p.error = reason;
        return p;
    }
    auto fail = [&](const QString &why) {
        QDir(staging).removeRecursively();
        p.error = why;
        return p;
    };
    if (!QDir().mkpath(staging))
        return fail(QStringLiteral("Program klasörüne yazılamıyor."));
    Backup::step();

    // One read of the backup: each file is matched with its fingerprint as it is copied.
    QElapsedTimer clock;
    clock.start();
    QStringList databases;
    for (qsizetype i = 0; i < p.contents.files.size(); ++i) {
        const QString &file = p.contents.files[i];
        const QString copy = staging + u'/' + file;
        QDir().mkpath(QFileInfo(copy).absolutePath());
        QString error, fingerprint;
        bool full = false;
        if (!Backup::copyFile(backupFolder + u'/' + file, copy, &error, &full, &fingerprint))
            return fail(file + QStringLiteral(": ") + error);
        if (!p.contents.digests.isEmpty() && fingerprint != p.contents.digests[i])
            return fail(Backup::changedText(file));
        if (SqliteFile::isDatabase(copy))
            databases << file;
        Backup::step();
    }
    p.copyNs = clock.nsecsElapsed();
    // Faithful to the backup is not enough: a copy of a file that was already
    // damaged when it was taken passes every fingerprint. The engine's full
    // check decides before anything is replaced: the one the backup passed in
    // the background for exactly these fingerprints (which the copies were
    // just matched with), or else one of the prepared files now.
    const std::optional<BackupCheck::Outcome> checked = BackupCheck::remembered(p.contents);
    if (checked && !checked->ok)
        return fail(checked->reason);
    p.checkedBefore = checked.has_value();
    clock.restart();
    if (!checked)
        for (const QString &file : std::as_const(databases))
            if (!Backup::checkStructure(staging + u'/' + file, file, &reason))
                return fail(reason);
    p.checkNs = clock.nsecsElapsed();
    Backup::step();
    // What the settings say about backups and maintenance stays true.
    const QString stagedSettings = staging + QStringLiteral("/Ayarlar.ini");
    if (QFileInfo::exists(stagedSettings)) {
        const IniFile current(folders.programDir + QStringLiteral("/Ayarlar.ini"));
        IniFile staged(stagedSettings);
        for (const QString &key : {QStringLiteral("SONYEDEKLEME"), QStringLiteral("SONBAKIM")})
            if (current.valueExists(kAyarlar, key)
                && !staged.writeString(kAyarlar, key, current.readString(kAyarlar, key)))
                return fail(QStringLiteral("Ayarlar dosyası hazırlanamadı."));
        syncToDisk(stagedSettings);
    }
    // Byte copies of checked files, each flushed: their sizes say they are whole.
    for (qsizetype i = 0; i < p.contents.files.size(); ++i) {
        const QString file = p.contents.files[i];
        if (file != u"Ayarlar.ini" && QFileInfo(staging + u'/' + file).size() != p.contents.sizes[i])
            return fail(file + QStringLiteral(": kopya eksik kaldı."));
    }
    syncToDisk(staging);
    syncToDisk(staging + QStringLiteral("/dbs"));

    QJsonObject plan;
    plan[QStringLiteral("yedek")] = backupFolder;
    plan[QStringLiteral("kenar")] = QString(asideFolderName() + QStringLiteral("/Yedek_")
                                            + now.toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss")));
    plan[QStringLiteral("alindi")] = now.toString(Qt::ISODate);
    plan[QStringLiteral("dosyalar")] = QJsonArray::fromStringList(p.contents.files);
    if (!writeMark(staging + u'/' + kPlan, QJsonDocument(plan).toJson()))
        return fail(QStringLiteral("Geri yükleme planı yazılamadı."));
    Backup::step();
    if (!writeMark(staging + u'/' + kReady))
        return fail(QStringLiteral("Geri yükleme planı yazılamadı."));
    Backup::step();
    p.ok = true;
    return p;
}

bool isPending(const Folders &folders)
{
    return QFileInfo::exists(stagingOf(folders) + u'/' + kReady);
}

Finished finishPending(const Folders &folders)
{
    Finished f;
    const QString staging = stagingOf(folders);
    if (!QFileInfo::exists(staging))
        return f;
    if (!isPending(folders)) {
        // A preparation cut short: nothing was replaced.
        QDir(staging).removeRecursively();
        return f;
    }
    QFile planFile(staging + u'/' + kPlan);
    const QJsonObject plan = planFile.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(planFile.readAll()).object()
                                                                : QJsonObject();
    const QString asideRelative = plan.value(QStringLiteral("kenar")).toString();
    QStringList files;
    for (const QJsonValue v : plan.value(QStringLiteral("dosyalar")).toArray())
        files << v.toString();
    if (asideRelative.isEmpty() || files.isEmpty()) {
        f.error = QStringLiteral("Geri yükleme planı okunamadı.");
        return f;
    }
    f.asideFolder = folders.programDir + u'/' + asideRelative;
    const QDir program(folders.programDir);
    const QString dataRelative = program.relativeFilePath(folders.dataDir);

    if (!QFileInfo::exists(staging + u'/' + kAside)) {
        // The current data files, their logs included, go aside as they are.
        QDir().mkpath(f.asideFolder + u'/' + dataRelative);
        const QDir data(folders.dataDir);
        for (const QString &name : data.entryList(QDir::Files | QDir::Hidden, QDir::Name)) {
            if (!moveAside(data.filePath(name), f.asideFolder + u'/' + dataRelative + u'/' + name)) {
                f.error = QStringLiteral("Şu anki veriler kenara alınamadı: ") + name;
                return f;
            }
            Backup::step();
        }
        for (const QString &file : std::as_const(files)) {
            if (file.startsWith(dataRelative + u'/'))
                continue;
            const QString current = program.filePath(file);
            if (QFileInfo::exists(current) && !moveAside(current, f.asideFolder + u'/' + file)) {
                f.error = QStringLiteral("Şu anki ayarlar kenara alınamadı: ") + file;
                return f;
            }
        }
        syncToDisk(folders.dataDir);
        syncToDisk(f.asideFolder + u'/' + dataRelative);
        syncToDisk(f.asideFolder);
        syncToDisk(folders.programDir);
        Backup::step();
        if (!writeMark(staging + u'/' + kAside)) {
            f.error = QStringLiteral("Geri yükleme işareti yazılamadı.");
            return f;
        }
        Backup::step();
    }

    // The prepared files move into place; one already moved is in place.
    for (const QString &file : std::as_const(files)) {
        const QString staged = staging + u'/' + file;
        const QString target = program.filePath(file);
        if (!QFileInfo::exists(staged))
            continue;
        for (const QString &side : sideSuffixes())
            QFile::remove(target + side);
        if (!moveReplacing(staged, target)) {
            f.error = QStringLiteral("Yedekteki dosya yerine konamadı: ") + file;
            return f;
        }
        Backup::step();
    }
    syncToDisk(folders.dataDir);
    syncToDisk(folders.programDir);
    QFile::remove(staging + u'/' + kReady);
    syncToDisk(staging);
    Backup::step();
    QDir(staging).removeRecursively();

    // The data set aside becomes a backup of its own, so the restore can be undone.
    QString reason;
    Backup::Contents aside;
    aside.taken = QDateTime::fromString(plan.value(QStringLiteral("alindi")).toString(), Qt::ISODate);
    aside.kind = Backup::Kind::BeforeRestore;
    const QDir asideDir(f.asideFolder);
    for (const QString &name : QDir(f.asideFolder + u'/' + dataRelative).entryList(QDir::Files, QDir::Name)) {
        const QString path = f.asideFolder + u'/' + dataRelative + u'/' + name;
        if (SqliteFile::isDatabase(path)) {
            // Folds a log left beside it into the file, so the copy stands alone.
            SqliteFile db;
            if (db.open(path, SqliteFile::Mode::ReadWrite))
                db.exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
        }
    }
    for (const QString &name : QDir(f.asideFolder + u'/' + dataRelative).entryList(QDir::Files, QDir::Name))
        aside.files << dataRelative + u'/' + name;
    for (const QString &name : QDir(f.asideFolder).entryList(QDir::Files, QDir::Name))
        if (name != QLatin1String(Backup::kManifest))
            aside.files << name;
    for (const QString &file : std::as_const(aside.files)) {
        aside.sizes << QFileInfo(asideDir.filePath(file)).size();
        aside.bytes += aside.sizes.last();
    }
    if (aside.taken.isValid() && Backup::describe(f.asideFolder, &aside, &reason))
        Backup::writeManifest(f.asideFolder, aside, &reason);

    Backup::Contents restored;
    Backup::describe(folders.programDir, &restored, &reason);
    f.contents = restored;
    f.applied = true;
    return f;
}

} // namespace Restore
