/*
 * Makes, lists, checks and thins out backups of the program's data folder. make() copies each file
 * into a hidden scratch folder, proving each copy by reading it back (databases through a write
 * log, other files through a fingerprint), writes a JSON manifest and only then renames the folder
 * to its final Yedek_ name, so that name appears only after the copy and its manifest are
 * finished. Databases are copied byte for byte under a held read snapshot where the source allows
 * it, otherwise through SQLite's online backup. list(), readContents() and verify() read backups
 * back from their manifests, and prune() drops automatic backups that expired() no longer keeps.
 */
#include "admin/core/Backup.h"

#include "admin/core/SqliteFile.h"
#include "data/CompanyFiles.h"
#include "data/Session.h"
#include "data/TableCatalogue.h"
#include "platform/ini/IniFile.h"
#include "platform/number/Formats.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <QStorageInfo>

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

// Messages below info level, which covers every qCDebug line here, stay off unless the category is
// enabled.
Q_LOGGING_CATEGORY(lcBackup, "vr.backup", QtInfoMsg)

namespace Backup {

namespace {

// Prefixes of in-progress folders; the leading dot keeps them out of list()'s listing, and
// removeLeftovers() clears any left behind by an interrupted run.
const QString kMaking = QStringLiteral(".yedekleniyor-");
const QString kRemoving = QStringLiteral(".siliniyor-");
const QString kNamePrefix = QStringLiteral("Yedek_");
const QString kStampFormat = QStringLiteral("yyyy-MM-dd_HH-mm-ss");

// An optional callback that step() runs between stages of make() and removeFolder(); empty by
// default, so step() then does nothing.
std::function<void()> &hook()
{
    static std::function<void()> h;
    return h;
}

// Out of space, file too large or quota exceeded; each of these turns the error into the disk-full
// message and sets the diskFull flag.
bool isRoomError(int err)
{
    return err == ENOSPC || err == EFBIG || err == EDQUOT;
}

QString roomMessage()
{
    return QStringLiteral("Yedekleme diskinde yer kalmadı.");
}

bool isBackupName(const QString &name)
{
    // Matches the names make() gives: the prefix, the stamp in kStampFormat and, for a further
    // backup in the same second, a -2, -3 and so on suffix.
    static const QRegularExpression pattern(
        QStringLiteral("^Yedek_\\d{4}-\\d\\d-\\d\\d_\\d\\d-\\d\\d-\\d\\d(-\\d+)?$"));
    return pattern.match(name).hasMatch();
}

QString kindKey(Kind kind)
{
    switch (kind) {
    case Kind::Automatic: return QStringLiteral("otomatik");
    case Kind::BeforeRestore: return QStringLiteral("geri-yukleme-oncesi");
    case Kind::Manual: break;
    }
    // Manual and any unknown kind share the key "el"; kindOf() likewise reads every unknown key as
    // Manual.
    return QStringLiteral("el");
}

Kind kindOf(const QString &key)
{
    if (key == u"otomatik")
        return Kind::Automatic;
    if (key == u"geri-yukleme-oncesi")
        return Kind::BeforeRestore;
    return Kind::Manual;
}

QString stripSlash(QString path)
{
    // Only trailing slashes go, and a lone "/" is kept, e.g. "/a/b//" becomes "/a/b".
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    return path;
}

} // namespace

void setStepHook(std::function<void()> h)
{
    hook() = std::move(h);
}

void step()
{
    if (hook())
        hook()();
}

// Sums over all companies; an empty list gives 0.
qint64 Contents::cards() const
{
    qint64 n = 0;
    for (const Company &c : companies)
        n += c.cards;
    return n;
}

qint64 Contents::movements() const
{
    qint64 n = 0;
    for (const Company &c : companies)
        n += c.movements;
    return n;
}

// Latest valid date over the companies; invalid when none has one.
QDate Contents::lastMovement() const
{
    QDate last;
    for (const Company &c : companies)
        if (c.lastMovement.isValid() && (!last.isValid() || c.lastMovement > last))
            last = c.lastMovement;
    return last;
}

// ---- folders -------------------------------------------------------------------

QString localFolder(const QString &setting, const QString &programDir, const QString &fallbackName)
{
    // Turns a setting, possibly written for Windows, into a folder on this system. A plain
    // absolute path is kept after cleaning. Anything else, a Windows path included, is put under
    // the program folder: the drive letter goes, backslashes become slashes, and empty, "." and
    // ".." parts are dropped. E.g. C:\Yedek\..\Arsiv with program folder /opt/p/ gives
    // /opt/p/Yedek/Arsiv; an empty setting gives /opt/p/ plus the fallback name.
    const QString base = stripSlash(programDir);
    QString text = setting.trimmed();
    // A backslash or a leading drive letter such as D: marks a path written for Windows.
    const bool foreign = text.contains(u'\\') || (text.size() >= 2 && text[1] == u':' && text[0].isLetter());
    if (!foreign && text.startsWith(u'/'))
        return QDir::cleanPath(text);
    if (foreign && text.size() >= 2 && text[1] == u':')
        text = text.mid(2);
    text.replace(u'\\', u'/');
    QStringList parts;
    for (const QString &part : text.split(u'/', Qt::SkipEmptyParts))
        if (part != u"." && part != u"..")
            parts << part;
    if (parts.isEmpty())
        parts << fallbackName;
    return base + u'/' + parts.join(u'/');
}

QString defaultFolder()
{
    // An empty setting puts the folder "DE5 Yedek" under the program folder; automaticFolder()
    // falls back to "DE5 OTO Yedek".
    return localFolder(session().defaultBackupFolder, session().programDir, QStringLiteral("DE5 Yedek"));
}

QString automaticFolder()
{
    return localFolder(session().autoBackupFolder, session().programDir, QStringLiteral("DE5 OTO Yedek"));
}

// ---- copying -------------------------------------------------------------------

QList<SourceFile> dataFiles(const Folders &folders)
{
    // Lists the files of the data folder, top level only and in name order, each with a path
    // relative to the program folder for the copy, then the two settings files of the program
    // folder when they exist.
    QList<SourceFile> files;
    const QDir program(folders.programDir);
    const QDir data(folders.dataDir);
    const QString dataRelative = program.relativeFilePath(folders.dataDir);
    for (const QString &name : data.entryList(QDir::Files, QDir::Name)) {
        // The log files belong to their database, which the online backup reads whole.
        if (name.endsWith(QStringLiteral("-wal")) || name.endsWith(QStringLiteral("-shm"))
            || name.endsWith(QStringLiteral("-journal")))
            continue;
        files.append({dataRelative + u'/' + name, data.filePath(name)});
    }
    for (const QString &name : {QStringLiteral("Ayarlar.ini"), QStringLiteral("GridAyarlari.ini")})
        if (QFileInfo(program.filePath(name)).isFile())
            files.append({name, program.filePath(name)});
    return files;
}

namespace {

// Result of the byte copy: NotHere sends copyDatabase() on to the online backup.
enum class Direct { Copied, Failed, NotHere };

// Holds a read transaction on the source whose snapshot is the database file
// itself: in rollback journal mode the shared lock keeps every writer out of
// the file; in WAL mode a checkpoint first leaves the log empty, and a reader
// that reads nothing from the log keeps any later checkpoint from writing
// frames back into the file until it ends. False (the transaction not held)
// when the log could not be emptied or a writer came between.
bool holdFileSnapshot(SqliteFile &from, bool *wal)
{
    // Reads the journal mode in lower case; false when the query fails or gives nothing.
    const auto mode = [&from](QString *m) {
        bool ok = false;
        *m = from.text(QStringLiteral("PRAGMA journal_mode"), &ok).toLower();
        return ok && !m->isEmpty();
    };
    QString before, now;
    if (!mode(&before))
        return false;
    *wal = before == u"wal";
    const QString log = from.path() + QStringLiteral("-wal");
    // Up to three rounds: only a WAL log found non-empty after the read, a writer having come
    // between, leads to another round.
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (*wal) {
            const int rc = sqlite3_wal_checkpoint_v2(from.handle(), "main", SQLITE_CHECKPOINT_TRUNCATE, nullptr,
                                                     nullptr);
            // Busy: a reader holds the log; waiting longer would hold the program's writers back.
            if (rc != SQLITE_OK) {
                qCDebug(lcBackup) << "the log of" << from.path() << "could not be emptied:" << sqlite3_errstr(rc);
                return false;
            }
        }
        if (!from.exec(QStringLiteral("BEGIN")))
            return false;
        bool read = false;
        // BEGIN alone takes no lock; this first read is what starts the read transaction and fixes
        // its snapshot.
        from.number(QStringLiteral("SELECT count(*) FROM sqlite_master"), &read);
        // The mode cannot change under a held read. The log cannot be
        // restarted or cut while a reader uses it, so an empty log now means
        // the snapshot taken above had nothing in it.
        if (read && mode(&now) && now == before && (!*wal || QFileInfo(log).size() == 0))
            return true;
        from.exec(QStringLiteral("ROLLBACK"));
        // A failed read or a changed mode will not mend by retrying.
        if (!read || now != before)
            return false;
        qCDebug(lcBackup) << "a writer came before the read of" << from.path();
    }
    return false;
}

// The database file's bytes copied into target under a held snapshot, each
// block recorded into log as written (the copy's header marks it a rollback
// journal file: a copy stands alone). NotHere: the snapshot is not the file,
// nothing was written.
Direct copyFileBytes(const QString &source, const QString &target, QString *error, bool *diskFull,
                     Digest::WriteLog *log)
{
    SqliteFile from;
    // Writing is needed for the checkpoint only; the busy wait is kept short
    // for it holds the program's writers back while it waits.
    if (!from.open(source, SqliteFile::Mode::ReadWrite, 1000))
        return Direct::NotHere;
    bool wal = false;
    if (!holdFileSnapshot(from, &wal))
        return Direct::NotHere;
    bool ok = false;
    const qint64 pageSize = from.number(QStringLiteral("PRAGMA page_size"), &ok);
    const qint64 pages = ok ? from.number(QStringLiteral("PRAGMA page_count"), &ok) : 0;
    // The engine's own handle on the file: a second descriptor of this
    // process, once closed, would drop every lock the process holds on it.
    sqlite3_file *file = nullptr;
    // The page size must be a whole number of Digest blocks, so the copy's length is too, and the
    // engine must hand out its file handle; otherwise the online backup takes over.
    if (!ok || pageSize <= 0 || pageSize % Digest::kBlock != 0
        || sqlite3_file_control(from.handle(), "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file
        || !file->pMethods) {
        from.exec(QStringLiteral("ROLLBACK"));
        return Direct::NotHere;
    }
    // The copy covers exactly the database's pages, e.g. 4096-byte pages times 250 give 1,024,000
    // bytes, which fits in one 1,048,576-byte chunk.
    const qint64 bytes = pageSize * pages;
    qCDebug(lcBackup) << "file copy of" << source << (wal ? "(WAL emptied)" : "(rollback journal)");

    // Any earlier file at the target goes first, and O_TRUNC empties it anyway if the removal
    // failed.
    QFile::remove(target);
    const int out = ::open(QFile::encodeName(target).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0) {
        *error = QStringLiteral("Yedek dosyası oluşturulamadı: ") + QString::fromLocal8Bit(strerror(errno));
        return Direct::Failed;
    }
    // Every failure after the target is open ends the read transaction and closes the copy; the
    // partial file stays at the target.
    auto failed = [&](const QString &why) {
        *error = why;
        from.exec(QStringLiteral("ROLLBACK"));
        ::close(out);
        return Direct::Failed;
    };
    constexpr int kChunk = 1 << 20;
    QByteArray buffer(kChunk, Qt::Uninitialized);
    for (qint64 at = 0; at < bytes;) {
        const int n = int(qMin<qint64>(kChunk, bytes - at));
        // Reads through the engine's own file methods at the page offset, under the snapshot held
        // since holdFileSnapshot().
        const int rc = file->pMethods->xRead(file, buffer.data(), n, at);
        if (rc != SQLITE_OK)
            return failed(QStringLiteral("Dosya okunamadı: ") + QString::fromUtf8(sqlite3_errstr(rc)));
        if (at == 0 && n >= 20) {
            // Bytes 18 and 19: 2 in WAL mode, 1 with a rollback journal.
            buffer[18] = 1;
            buffer[19] = 1;
        }
        // write() may take fewer bytes than asked; the loop goes on from where it stopped and
        // repeats a call cut off by a signal. A return of 0 counts as a failure without setting
        // diskFull.
        for (int written = 0; written < n;) {
            const ssize_t w = ::write(out, buffer.constData() + written, size_t(n - written));
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0) {
                *diskFull = w < 0 && isRoomError(errno);
                return failed(*diskFull ? roomMessage()
                                        : QStringLiteral("Yedek dosyası yazılamadı: ")
                                      + QString::fromLocal8Bit(strerror(errno)));
            }
            written += int(w);
        }
        // The log records the block as written, with the patched header, so a read-back of the
        // copy can match it.
        if (log)
            log->wrote(at, buffer.constData(), n);
        at += n;
    }
    // The source is free again before the copy is flushed.
    from.exec(QStringLiteral("ROLLBACK"));
    from.close();
    // A failed fsync fails the copy too, and a room error from it counts as a full disk.
    if (::fsync(out) != 0) {
        *diskFull = isRoomError(errno);
        *error = *diskFull ? roomMessage() : QStringLiteral("Yedek dosyası diske yazılamadı.");
        ::close(out);
        return Direct::Failed;
    }
    ::close(out);
    return Direct::Copied;
}

} // namespace

bool copyDatabase(const QString &source, const QString &target, QString *error, bool *diskFull, Digest::WriteLog *log,
                  bool *direct)
{
    // direct turns true only when the byte copy succeeded; a Failed byte copy is final and never
    // falls back to the online backup.
    if (direct)
        *direct = false;
    switch (copyFileBytes(source, target, error, diskFull, log)) {
    case Direct::Copied:
        if (direct)
            *direct = true;
        return true;
    case Direct::Failed: return false;
    case Direct::NotHere: break;
    }
    qCDebug(lcBackup) << "online backup of" << source;

    SqliteFile from, to;
    if (!from.open(source, SqliteFile::Mode::ReadOnly)) {
        *error = QStringLiteral("Dosya açılamadı: ") + from.lastError();
        return false;
    }
    QFile::remove(target);
    // Its lifetime spans the opening, copying and mode switch of the target below, which is opened
    // through the write log's VFS when a log is given.
    const Digest::WriteLog::Recording recording(log);
    if (!to.open(target, SqliteFile::Mode::Create, 10000, log ? Digest::WriteLog::vfsName() : nullptr)) {
        *error = QStringLiteral("Yedek dosyası oluşturulamadı: ") + to.lastError();
        return false;
    }
    // The source's pages are read through a memory map rather than a read
    // call each (the backup walks every page once).
    from.exec(QStringLiteral("PRAGMA mmap_size=1073741824"));
    // The copy is flushed once as a whole when it is complete.
    to.exec(QStringLiteral("PRAGMA journal_mode=OFF"));
    to.exec(QStringLiteral("PRAGMA synchronous=OFF"));
    sqlite3_backup *b = sqlite3_backup_init(to.handle(), "main", from.handle(), "main");
    if (!b) {
        *error = QString::fromUtf8(sqlite3_errmsg(to.handle()));
        return false;
    }
    // All pages in one step: one read transaction, one snapshot of the file.
    int rc = SQLITE_OK;
    // A step of -1 copies every page at once; a busy or locked source is retried 50 times 100 ms
    // apart, about 5 seconds in all, before the copy gives up.
    for (int attempt = 0; attempt < 50; ++attempt) {
        rc = sqlite3_backup_step(b, -1);
        if (rc != SQLITE_BUSY && rc != SQLITE_LOCKED)
            break;
        sqlite3_sleep(100);
    }
    // Finished even on failure so the backup handle is freed; rc keeps the step's result.
    sqlite3_backup_finish(b);
    if (rc != SQLITE_DONE) {
        // rc & 0xff reduces an extended result code to its primary one, so any SQLITE_FULL variant
        // counts as a full disk, as does a room error from the operating system.
        const int err = sqlite3_system_errno(to.handle());
        *diskFull = (rc & 0xff) == SQLITE_FULL || isRoomError(err);
        *error = *diskFull ? roomMessage() : QString::fromUtf8(sqlite3_errstr(rc));
        return false;
    }
    // A copy of a file in WAL mode is marked so too; the backup stands alone.
    // The first read after the copy opens the file as it now is, so the
    // switch then really leaves WAL mode and rewrites the header.
    bool read = false;
    to.number(QStringLiteral("SELECT count(*) FROM sqlite_master"), &read);
    if (!read || to.text(QStringLiteral("PRAGMA journal_mode=DELETE")) != u"delete") {
        const int err = sqlite3_system_errno(to.handle());
        *diskFull = isRoomError(err);
        *error = *diskFull ? roomMessage() : to.lastError();
        return false;
    }
    to.close();
    // The target is synced once, complete, since synchronous was off during the copy.
    syncToDisk(target);
    return true;
}

// Copies any file with plain reads and writes; fingerprint, when asked for, is hashed over the
// bytes as read from the source, so make() can compare it with a fresh digest of the copy. It is
// set only on success.
bool copyFile(const QString &source, const QString &target, QString *error, bool *diskFull, QString *fingerprint)
{
    const int in = ::open(QFile::encodeName(source).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        *error = QStringLiteral("Dosya okunamadı: ") + QString::fromLocal8Bit(strerror(errno));
        return false;
    }
    const int out = ::open(QFile::encodeName(target).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0) {
        *error = QStringLiteral("Yedek dosyası oluşturulamadı: ") + QString::fromLocal8Bit(strerror(errno));
        ::close(in);
        return false;
    }
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    Digest::Hasher hasher;
    bool ok = true;
    for (;;) {
        const ssize_t n = ::read(in, buffer.data(), size_t(buffer.size()));
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            *error = QStringLiteral("Dosya okunamadı: ") + QString::fromLocal8Bit(strerror(errno));
            ok = false;
            break;
        }
        if (fingerprint)
            hasher.add(buffer.constData(), n);
        for (ssize_t written = 0; written < n;) {
            const ssize_t w = ::write(out, buffer.constData() + written, size_t(n - written));
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0) {
                *diskFull = w < 0 && isRoomError(errno);
                *error = *diskFull
                    ? roomMessage()
                    : QStringLiteral("Yedek dosyası yazılamadı: ") + QString::fromLocal8Bit(strerror(errno));
                ok = false;
                break;
            }
            written += w;
        }
        // A write failure leaves only the inner loop, so the outer loop is ended here.
        if (!ok)
            break;
    }
    // fsync runs only after a clean copy; its failure with a room error also counts as a full
    // disk.
    if (ok && ::fsync(out) != 0) {
        *diskFull = isRoomError(errno);
        *error = *diskFull ? roomMessage() : QStringLiteral("Yedek dosyası diske yazılamadı.");
        ok = false;
    }
    ::close(in);
    ::close(out);
    if (ok && fingerprint)
        *fingerprint = hasher.result();
    return ok;
}

// ---- describing and checking --------------------------------------------------

bool describe(const QString &root, Contents *contents, QString *reason)
{
    // Fills companies from the company list root/dbs/kblg.db and from each company's own database
    // under root/dbs; a missing list file or table is no error and leaves the list empty.
    contents->companies.clear();
    const QString list = root + QStringLiteral("/dbs/kblg.db");
    if (!QFileInfo::exists(list))
        return true; // no company made yet
    SqliteFile kblg;
    if (!kblg.open(list, SqliteFile::Mode::ReadOnly)) {
        *reason = QStringLiteral("Şirket listesi açılamadı: ") + kblg.lastError();
        return false;
    }
    sqlite3_stmt *stmt = nullptr;
    if (!kblg.hasTable(QStringLiteral("kblg")))
        return true;
    if (sqlite3_prepare_v2(kblg.handle(), "SELECT KOD, AD FROM kblg ORDER BY rowid", -1, &stmt, nullptr) != SQLITE_OK) {
        *reason = QStringLiteral("Şirket listesi okunamadı: ") + QString::fromUtf8(sqlite3_errmsg(kblg.handle()));
        return false;
    }
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        Company c;
        // The code is trimmed because isCompanyNumber(), the file name and the table names all use
        // it.
        c.code = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0))).trimmed();
        c.name = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 1)));
        contents->companies << c;
    }
    sqlite3_finalize(stmt);

    for (Company &c : contents->companies) {
        // Codes that are not company numbers, and companies without a database file, stay in the
        // list without their counts being read.
        if (!CompanyService::isCompanyNumber(c.code))
            continue;
        const QString file = root + QStringLiteral("/dbs/")
            + CompanyFiles::perCompanyFileName(QString::fromLatin1(TableCatalogue::kTemplateFileName), c.code);
        if (!QFileInfo::exists(file))
            continue;
        SqliteFile db;
        bool ok = db.open(file, SqliteFile::Mode::ReadOnly);
        const QString cards = SqliteFile::quoted(CompanyFiles::tableName(QStringLiteral("anastokgirisi"), c.code));
        const QString moves = SqliteFile::quoted(CompanyFiles::tableName(QStringLiteral("stokhareketi"), c.code));
        if (ok)
            c.cards = db.number(QStringLiteral("SELECT count(*) FROM ") + cards, &ok);
        if (ok)
            c.movements = db.number(QStringLiteral("SELECT count(*) FROM ") + moves, &ok);
        // Only the first ten characters of the newest TARIHI are parsed, as an ISO date.
        if (ok)
            c.lastMovement = QDate::fromString(
                db.text(QStringLiteral("SELECT max(TARIHI) FROM ") + moves, &ok).left(10), Qt::ISODate);
        // Any failed open or query stops the whole description, with the file's name in the
        // reason.
        if (!ok) {
            *reason = QFileInfo(file).fileName() + QStringLiteral(" okunamadı: ") + db.lastError();
            return false;
        }
    }
    return true;
}

bool writeManifest(const QString &root, const Contents &c, QString *error)
{
    QJsonObject o;
    o[QStringLiteral("alindi")] = c.taken.toString(Qt::ISODate);
    o[QStringLiteral("tur")] = kindKey(c.kind);
    // The fingerprint kind and each file's fingerprint are written only when digests were
    // recorded; readContents() then demands one for every file.
    const bool fingerprinted = !c.digests.isEmpty();
    if (fingerprinted)
        o[QStringLiteral("ozet_turu")] = QLatin1String(Digest::kKind);
    o[QStringLiteral("yapi_denetimi")] = c.structureChecked;
    QJsonArray files;
    for (qsizetype i = 0; i < c.files.size(); ++i) {
        // sizes.value(i) gives 0 for a file without a recorded size.
        QJsonObject file{{QStringLiteral("ad"), c.files[i]}, {QStringLiteral("boyut"), c.sizes.value(i)}};
        if (fingerprinted)
            file[QStringLiteral("ozet")] = c.digests.value(i);
        files.append(file);
    }
    o[QStringLiteral("dosyalar")] = files;
    QJsonArray companies;
    for (const Company &co : c.companies)
        companies.append(QJsonObject{{QStringLiteral("kod"), co.code},
                                     {QStringLiteral("ad"), co.name},
                                     {QStringLiteral("kart"), co.cards},
                                     {QStringLiteral("hareket"), co.movements},
                                     {QStringLiteral("son_hareket"), co.lastMovement.toString(Qt::ISODate)}});
    o[QStringLiteral("sirketler")] = companies;
    // QSaveFile writes to a temporary file and replaces the manifest only on commit(), so a failed
    // write leaves no half-written manifest.
    QSaveFile f(root + u'/' + QLatin1String(kManifest));
    if (!f.open(QIODevice::WriteOnly) || f.write(QJsonDocument(o).toJson()) < 0 || !f.commit()) {
        *error = f.errorString();
        return false;
    }
    syncToDisk(root + u'/' + QLatin1String(kManifest));
    return true;
}

bool readContents(const QString &backupFolder, Contents *c, QString *reason)
{
    *c = Contents();
    c->folder = backupFolder;
    QFile f(backupFolder + u'/' + QLatin1String(kManifest));
    if (!f.open(QIODevice::ReadOnly)) {
        *reason = QStringLiteral("Yedeğin içerik dosyası (%1) bulunamadı.").arg(QLatin1String(kManifest));
        return false;
    }
    // Missing or broken JSON gives an empty object, which then fails on the taken time below.
    const QJsonObject o = QJsonDocument::fromJson(f.readAll()).object();
    c->taken = QDateTime::fromString(o.value(QStringLiteral("alindi")).toString(), Qt::ISODate);
    if (!c->taken.isValid()) {
        *reason = QStringLiteral("Yedeğin içerik dosyası okunamadı.");
        return false;
    }
    c->kind = kindOf(o.value(QStringLiteral("tur")).toString());
    c->structureChecked = o.value(QStringLiteral("yapi_denetimi")).toBool();
    // Fingerprints of another kind than ours are not read: such a backup is checked in full.
    const bool fingerprinted = o.value(QStringLiteral("ozet_turu")).toString() == QLatin1String(Digest::kKind);
    for (const QJsonValue v : o.value(QStringLiteral("dosyalar")).toArray()) {
        const QJsonObject file = v.toObject();
        const QString name = file.value(QStringLiteral("ad")).toString();
        const qint64 size = file.value(QStringLiteral("boyut")).toInteger();
        const QString digest = fingerprinted ? file.value(QStringLiteral("ozet")).toString() : QString();
        if (fingerprinted && digest.isEmpty()) {
            *reason = QStringLiteral("Yedeğin içerik dosyasında bir dosyanın özeti eksik: ") + name;
            return false;
        }
        // Names must stay inside the backup folder: no empty, absolute or ".."-containing path.
        if (name.isEmpty() || name.startsWith(u'/') || name.split(u'/').contains(QStringLiteral(".."))) {
            *reason = QStringLiteral("Yedeğin içerik dosyası geçersiz bir dosya adı taşıyor.");
            return false;
        }
        c->files << name;
        c->sizes << size;
        if (fingerprinted)
            c->digests << digest;
        // bytes totals the sizes recorded in the manifest.
        c->bytes += size;
    }
    for (const QJsonValue v : o.value(QStringLiteral("sirketler")).toArray()) {
        const QJsonObject co = v.toObject();
        c->companies.append({co.value(QStringLiteral("kod")).toString(), co.value(QStringLiteral("ad")).toString(),
                             co.value(QStringLiteral("kart")).toInteger(),
                             co.value(QStringLiteral("hareket")).toInteger(),
                             QDate::fromString(co.value(QStringLiteral("son_hareket")).toString(), Qt::ISODate)});
    }
    // Only presence and size are checked here; the content is left to verify().
    for (qsizetype i = 0; i < c->files.size(); ++i) {
        const QFileInfo info(backupFolder + u'/' + c->files[i]);
        if (!info.isFile()) {
            *reason = QStringLiteral("Yedekte eksik dosya: ") + c->files[i];
            return false;
        }
        if (info.size() != c->sizes[i]) {
            *reason = QStringLiteral("Yedekteki dosyanın boyu değişmiş: ") + c->files[i];
            return false;
        }
    }
    return true;
}

namespace {

// Takes a folder out of the listing at once, then removes it.
bool removeFolder(const QString &folder)
{
    const QFileInfo info(folder);
    // E.g. folder /b/Yedek_X moves to /b/.siliniyor-Yedek_X, a hidden name list() no longer
    // matches, so a removal cut short leaves nothing listed.
    const QString aside = info.absolutePath() + u'/' + kRemoving + info.fileName();
    if (!QDir().rename(folder, aside))
        return false;
    syncToDisk(info.absolutePath());
    step();
    // The removal's own result is not checked: once renamed aside, the folder counts as removed,
    // and removeLeftovers() deletes what remains on a later make().
    QDir(aside).removeRecursively();
    return true;
}

} // namespace

bool checkStructure(const QString &file, const QString &shownName, QString *reason, bool quick,
                    const std::atomic_bool *stop)
{
    SqliteFile db;
    if (!db.open(file, SqliteFile::Mode::ReadOnly)) {
        *reason = shownName + QStringLiteral(" açılamadı: ") + db.lastError();
        return false;
    }
    // With a stop flag, the engine looks at it about every 10000 virtual machine instructions, and
    // a set flag interrupts the running statement.
    if (stop)
        sqlite3_progress_handler(
            db.handle(), 10000, [](void *flag) { return static_cast<const std::atomic_bool *>(flag)->load() ? 1 : 0; },
            const_cast<std::atomic_bool *>(stop));
    // quick picks the quicker integrity check; any answer but "ok" becomes the failure reason.
    const QString check = db.integrityCheck(quick);
    if (check != u"ok") {
        *reason = shownName + QStringLiteral(" bozuk: ") + check;
        return false;
    }
    // Each table must also be countable.
    for (const QString &table : db.tables()) {
        bool ok = false;
        db.number(QStringLiteral("SELECT count(*) FROM ") + SqliteFile::quoted(table), &ok);
        if (!ok) {
            *reason = shownName + QStringLiteral(" okunamadı: ") + db.lastError();
            return false;
        }
    }
    return true;
}

QString changedText(const QString &shownName)
{
    return shownName + QStringLiteral(" bozuk: içeriği yedeklendiği andakiyle aynı değil.");
}

bool verify(const QString &backupFolder, Contents *contents, QString *reason)
{
    if (!readContents(backupFolder, contents, reason))
        return false;
    for (qsizetype i = 0; i < contents->files.size(); ++i) {
        const QString &file = contents->files[i];
        const QString path = backupFolder + u'/' + file;
        // With fingerprints every file is compared with its recorded digest; without them only the
        // databases get a structure check, and other files rest on the size check of
        // readContents().
        if (!contents->digests.isEmpty()) {
            QString error;
            const QString digest = Digest::ofFile(path, &error);
            if (digest.isEmpty()) {
                *reason = file + QStringLiteral(" okunamadı: ") + error;
                return false;
            }
            if (digest != contents->digests[i]) {
                *reason = changedText(file);
                return false;
            }
        } else if (SqliteFile::isDatabase(path) && !checkStructure(path, file, reason)) {
            return false;
        }
    }
    return true;
}

namespace {

// Proves a database copy faithful: it reads back as it was written, opens on
// its own, holds as many pages as its size says and every table counts.
bool checkCopy(const QString &copy, const QString &shownName, const Digest::WriteLog &log, QString *fingerprint,
               Steps *steps, QString *reason)
{
    QElapsedTimer clock;
    clock.start();
    QString why;
    // compare() reads the copy back against the blocks recorded while writing and fills
    // fingerprint; Differs or an empty fingerprint fails the copy.
    const Digest::WriteLog::Outcome outcome = log.compare(copy, fingerprint, &why);
    steps->readBack += clock.nsecsElapsed();
    if (outcome == Digest::WriteLog::Outcome::Differs || fingerprint->isEmpty()) {
        *reason = shownName + QStringLiteral(": ") + why;
        return false;
    }
    if (outcome == Digest::WriteLog::Outcome::Unknown) {
        // No page by page answer: the engine reads every record instead.
        clock.restart();
        const bool whole = checkStructure(copy, shownName, reason, true);
        steps->structure += clock.nsecsElapsed();
        if (!whole)
            return false;
    }
    clock.restart();
    SqliteFile db;
    if (!db.open(copy, SqliteFile::Mode::ReadOnly)) {
        *reason = shownName + QStringLiteral(" açılamadı: ") + db.lastError();
        return false;
    }
    bool ok = false;
    const qint64 pageSize = db.number(QStringLiteral("PRAGMA page_size"), &ok);
    const qint64 pages = ok ? db.number(QStringLiteral("PRAGMA page_count"), &ok) : 0;
    // E.g. 4096-byte pages and a page_count of 250 must give a file of exactly 1,024,000 bytes.
    if (!ok || pageSize * pages != QFileInfo(copy).size()) {
        *reason = shownName + QStringLiteral(": dosyanın boyu sayfa sayısıyla uyuşmuyor.");
        return false;
    }
    for (const QString &table : db.tables()) {
        db.number(QStringLiteral("SELECT count(*) FROM ") + SqliteFile::quoted(table), &ok);
        if (!ok) {
            *reason = shownName + QStringLiteral(" okunamadı: ") + db.lastError();
            return false;
        }
    }
    steps->count += clock.nsecsElapsed();
    return true;
}

// Whether a new automatic backup taken at `now` lets older ones in the folder expire.
bool letsOthersExpire(const QString &folder, const QDateTime &now)
{
    // now stands for the backup being made, so expired() sees the list as it will be once that
    // backup is added.
    QList<QDateTime> taken{now};
    for (const Contents &c : list(folder))
        if (c.kind == Kind::Automatic)
            taken << c.taken;
    return !expired(taken).isEmpty();
}

} // namespace

// ---- making ----------------------------------------------------------------------

Result make(const Folders &from, const QString &targetFolder, Kind kind, const QDateTime &now)
{
    Result r;
    // cleanPath and stripSlash give one spelling of the folder for every name built from it.
    const QString target = stripSlash(QDir::cleanPath(targetFolder));
    if (!QDir().mkpath(target)) {
        r.error = QStringLiteral("Yedekleme klasörü oluşturulamadı: ") + QDir::toNativeSeparators(target);
        return r;
    }
    // Scratch and removal folders left by earlier runs are cleared before anything is written.
    removeLeftovers(target);

    const QList<SourceFile> sources = dataFiles(from);
    qint64 needed = 0;
    // Each source counts with its -wal file too, since a database copy may include pages still in
    // the log.
    for (const SourceFile &s : sources)
        needed += QFileInfo(s.path).size() + QFileInfo(s.path + QStringLiteral("-wal")).size();
    const QStorageInfo disk(target);
    // The copy needs its estimate plus 1 MiB; e.g. 50 MiB of data with 50.5 MiB free fails here.
    // An unknown disk or free size skips the check.
    if (disk.isValid() && disk.bytesAvailable() >= 0 && disk.bytesAvailable() < needed + (1 << 20)) {
        r.diskFull = true;
        r.error = QStringLiteral("Yedekleme diskinde yeterli yer yok: %1 gerekiyor, %2 boş.")
                      .arg(sizeText(needed), sizeText(disk.bytesAvailable()));
        return r;
    }

    const QString scratch = target + u'/' + kMaking + now.toString(kStampFormat);
    QDir(scratch).removeRecursively();
    // Every failure after this point removes the whole scratch folder, so no partial backup stays
    // behind.
    auto fail = [&](const QString &why) {
        QDir(scratch).removeRecursively();
        r.error = why;
        return r;
    };
    if (!QDir().mkpath(scratch))
        return fail(QStringLiteral("Yedekleme klasörüne yazılamıyor: ") + QDir::toNativeSeparators(target));
    step();

    Contents &c = r.contents;
    c.taken = now;
    c.kind = kind;
    const QString notPassed = QStringLiteral("Yedek denetimden geçmedi: ");
    QStringList databases;
    for (const SourceFile &s : sources) {
        const QString copy = scratch + u'/' + s.relative;
        QDir().mkpath(QFileInfo(copy).absolutePath());
        QString error, fingerprint;
        QElapsedTimer clock;
        clock.start();
        // Databases are proved through the write log of their copy, other files through the
        // fingerprint taken while reading the source.
        if (SqliteFile::isDatabase(s.path)) {
            Digest::WriteLog log;
            bool direct = false;
            if (!copyDatabase(s.path, copy, &error, &r.diskFull, &log, &direct))
                return fail(s.relative + QStringLiteral(": ") + error);
            if (direct)
                r.steps.copiedAsFiles << s.relative;
            r.steps.copy += clock.nsecsElapsed();
            step();
            if (!checkCopy(copy, s.relative, log, &fingerprint, &r.steps, &error))
                return fail(notPassed + error);
            databases << copy;
        } else {
            QString read;
            if (!copyFile(s.path, copy, &error, &r.diskFull, &read))
                return fail(s.relative + QStringLiteral(": ") + error);
            r.steps.copy += clock.nsecsElapsed();
            clock.restart();
            fingerprint = Digest::ofFile(copy, &error);
            r.steps.readBack += clock.nsecsElapsed();
            // The digest of the copy on disk must equal the hash of the bytes read from the
            // source.
            if (fingerprint != read)
                return fail(notPassed + s.relative + QStringLiteral(": yazıldığı gibi okunamadı."));
        }
        c.files << s.relative;
        c.sizes << QFileInfo(copy).size();
        // Every copied file gets a fingerprint, so the manifest carries one for each file.
        c.digests << fingerprint;
        c.bytes += c.sizes.last();
        step();
    }
    // Older automatic copies go only after a newer one proved sound in
    // structure, not only faithful to a source that may itself be damaged.
    if (kind == Kind::Automatic && letsOthersExpire(target, now)) {
        QElapsedTimer clock;
        clock.start();
        for (const QString &copy : std::as_const(databases)) {
            QString why;
            if (!checkStructure(copy, QDir(scratch).relativeFilePath(copy), &why, true))
                return fail(notPassed + why);
        }
        // structureChecked is what prune() requires of the newest automatic backup before it
        // removes any.
        c.structureChecked = true;
        r.steps.structure += clock.nsecsElapsed();
    }
    QString reason;
    // The contents are described from the copies in scratch, not from the live data.
    if (!describe(scratch, &c, &reason))
        return fail(reason);
    if (!writeManifest(scratch, c, &reason))
        return fail(QStringLiteral("Yedeğin içerik dosyası yazılamadı: ") + reason);
    // Both the scratch folder and its dbs folder are synced so their new entries are on disk
    // before the rename.
    for (const QString &dir : QSet<QString>{scratch, scratch + QStringLiteral("/dbs")})
        syncToDisk(dir);
    step();

    QString name = kNamePrefix + now.toString(kStampFormat);
    // A name already taken gets -2, -3 and so on, e.g. a second backup in the same second ends in
    // _HH-mm-ss-2.
    for (int n = 2; QFileInfo::exists(target + u'/' + name); ++n)
        name = kNamePrefix + now.toString(kStampFormat) + u'-' + QString::number(n);
    // The rename is the moment the backup appears under its final name; before it, only the hidden
    // scratch folder exists.
    if (!QDir().rename(scratch, target + u'/' + name))
        return fail(QStringLiteral("Yedek klasörü adlandırılamadı."));
    syncToDisk(target);
    c.folder = target + u'/' + name;
    r.ok = true;
    step();
    return r;
}

QList<Contents> list(const QString &folder)
{
    QList<Contents> found;
    const QDir dir(folder);
    // Hidden folders are not listed, and names off the pattern or with an unreadable manifest are
    // skipped without a reason.
    for (const QString &name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        if (!isBackupName(name))
            continue;
        Contents c;
        QString reason;
        if (readContents(dir.filePath(name), &c, &reason))
            found << c;
    }
    // Newest first; equal times fall back to the folder name in descending order, so a -3 suffix
    // comes before -2, and -2 before the unsuffixed name.
    std::sort(found.begin(), found.end(), [](const Contents &a, const Contents &b) {
        return a.taken != b.taken ? a.taken > b.taken : a.folder > b.folder;
    });
    return found;
}

void removeLeftovers(const QString &folder)
{
    const QDir dir(folder);
    // QDir::Hidden is needed because both prefixes start with a dot.
    for (const QString &name : dir.entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot))
        if (name.startsWith(kMaking) || name.startsWith(kRemoving))
            QDir(dir.filePath(name)).removeRecursively();
}

QList<int> expired(const QList<QDateTime> &taken)
{
    // Ranks the times newest first, then keeps the newest backup of each of the seven latest days
    // and the newest of each of the four latest ISO weeks; the indices of all the others are
    // returned in input order. E.g. of three backups taken on one day only the latest is kept,
    // since it is also the one its week keeps.
    QList<int> order(taken.size());
    for (qsizetype i = 0; i < taken.size(); ++i)
        order[i] = int(i);
    std::sort(order.begin(), order.end(), [&](int a, int b) { return taken[a] > taken[b]; });
    QSet<int> kept;
    QSet<QDate> days;
    QSet<QPair<int, int>> weeks;
    for (int i : std::as_const(order)) {
        const QDate day = taken[i].date();
        int year = 0;
        // The ISO week is paired with its own year, so week 1 of a new year differs from week 1 of
        // the year before.
        const int week = day.weekNumber(&year);
        if (!days.contains(day) && days.size() < 7) {
            days.insert(day);
            kept.insert(i);
        }
        if (!weeks.contains({year, week}) && weeks.size() < 4) {
            weeks.insert({year, week});
            kept.insert(i);
        }
    }
    QList<int> gone;
    for (qsizetype i = 0; i < taken.size(); ++i)
        if (!kept.contains(int(i)))
            gone << int(i);
    return gone;
}

QStringList prune(const QString &folder)
{
    QList<Contents> automatic;
    for (const Contents &c : list(folder))
        if (c.kind == Kind::Automatic)
            automatic << c;
    // Nothing is removed unless the newest automatic backup passed the structure check, and
    // backups of other kinds are never touched.
    if (automatic.isEmpty() || !automatic.first().structureChecked)
        return {};
    QList<QDateTime> taken;
    for (const Contents &c : std::as_const(automatic))
        taken << c.taken;
    QStringList removed;
    // Indices into automatic; only folders that could be moved aside are reported as removed.
    for (int i : expired(taken))
        if (removeFolder(automatic[i].folder))
            removed << automatic[i].folder;
    return removed;
}

QDate newestBackupDay(const QStringList &folders)
{
    QDate newest;
    for (const QString &folder : folders) {
        const QList<Contents> found = list(folder);
        // list() sorts newest first, so the first entry of each folder is its newest; an invalid
        // date means no backup in any folder.
        if (!found.isEmpty() && (!newest.isValid() || found.first().taken.date() > newest))
            newest = found.first().taken.date();
    }
    return newest;
}

bool recordDay(const QString &settingsPath, const QString &key, const QDate &day)
{
    // The day goes into section AYARLAR in formatDate()'s form; the return is the write's success.
    return IniFile(settingsPath).writeString(QStringLiteral("AYARLAR"), key, formatDate(day));
}

QString sizeText(qint64 bytes)
{
    const QLocale tr(QLocale::Turkish, QLocale::Turkey);
    // Below 1 MiB the size is whole KB rounded up, at least 1: 1500 bytes gives 2 KB and 0 gives 1
    // KB. Larger sizes get MB with one decimal or GB with two, written with the Turkish decimal
    // comma, e.g. 1,5 MB.
    if (bytes < 1024 * 1024)
        return tr.toString(qMax<qint64>(1, (bytes + 1023) / 1024)) + QStringLiteral(" KB");
    if (bytes < 1024LL * 1024 * 1024)
        return tr.toString(double(bytes) / (1024.0 * 1024.0), 'f', 1) + QStringLiteral(" MB");
    return tr.toString(double(bytes) / (1024.0 * 1024.0 * 1024.0), 'f', 2) + QStringLiteral(" GB");
}

QString kindText(Kind kind)
{
    // Display text for each kind; Manual and any other value read "Elle".
    switch (kind) {
    case Kind::Automatic: return QStringLiteral("Otomatik");
    case Kind::BeforeRestore: return QStringLiteral("Geri yükleme öncesi");
    case Kind::Manual: break;
    }
    return QStringLiteral("Elle");
}

} // namespace Backup
