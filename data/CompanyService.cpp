/*
 * Carries out the company actions of the login screens: password matching, checks and creation of
 * a file or server company, server reachability, password and name changes, and deletion with its
 * backup and restore. File work goes through scratch folders and single renames, and each change
 * to the company list comes after the files or server tables it describes, so a process killed
 * midway leaves either the earlier state or one the next start's cleanup handles. step() marks
 * each such point for a test hook. A server company is deleted only after CompanyCopy has made and
 * checked a file copy of it.
 */
#include "data/CompanyService.h"

#include "data/CompanyCopy.h"
#include "data/CompanyFiles.h"
#include "data/ServerCompany.h"
#include "data/Session.h"
#include "data/TableCatalogue.h"
#include "data/WriteTransaction.h"
#include "platform/crypto/PasswordDigest.h"
#include "platform/sqlite/Database.h"
#include "platform/text/TurkishText.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTime>
#include <QUuid>

#include <algorithm>

#include <fcntl.h>
#include <unistd.h>

namespace CompanyService {

namespace {

// Scratch folders inside the data folder: on the same file system as the
// company files, so a finished file is moved into place by one rename. Their
// names never match a company's file pattern, so nothing in them is listed.
const QString kCreating = QStringLiteral(".olusturuluyor");
// Used by copyIntoPlace when deleted files are put back, both in remove() and in
// restoreInterruptedDeletions.
const QString kRestoring = QStringLiteral(".geri-yukleniyor");

QString stripSlash(QString path)
{
    // "a//" becomes "a"; a lone "/" is kept.
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    return path;
}

// Flushes a file, or a folder's entries after renames, to the disk.
void syncPath(const QString &path)
{
    // A folder can be opened read-only for fsync; a path that cannot be opened is skipped without
    // an error.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

bool sameBytes(const QString &a, const QString &b)
{
    QFile fa(a), fb(b);
    // False when either file cannot be opened or the sizes differ; otherwise the bytes are
    // compared 64 KiB at a time.
    if (!fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly) || fa.size() != fb.size())
        return false;
    while (!fa.atEnd()) {
        if (fa.read(1 << 16) != fb.read(1 << 16))
            return false;
    }
    return true;
}

// Copies a file to its target through a scratch copy and a rename, so the
// target is either absent or complete whatever moment the process dies.
bool copyIntoPlace(const QString &source, const QString &target, const QString &scratchDir)
{
    QDir().mkpath(scratchDir);
    const QString scratch = scratchDir + u'/' + QFileInfo(target).fileName();
    // Clears a scratch copy left by an earlier run that died before its rename.
    QFile::remove(scratch);
    if (!QFile::copy(source, scratch))
        return false;
    // A read-only source would otherwise give a read-only target.
    QFile::setPermissions(scratch, QFile::permissions(scratch) | QFile::ReadOwner | QFile::WriteOwner);
    syncPath(scratch);
    // When the rename fails the scratch copy is removed and the target is left as it was.
    if (!QFile::rename(scratch, target)) {
        QFile::remove(scratch);
        return false;
    }
    // Syncing the folder makes the rename itself reach the disk.
    syncPath(QFileInfo(target).absolutePath());
    return true;
}

bool moveFile(const QString &from, const QString &to)
{
    // QFile::rename does not replace an existing file, hence the removal first.
    if (QFileInfo::exists(to) && !QFile::remove(to))
        return false;
    return QFile::rename(from, to);
}

bool isDeletionBackup(const QString &name)
{
    // Matches the names backupFolderFor makes from mm-ss-zzz, such as "05-09-042".
    static const QRegularExpression pattern(QStringLiteral("^\\d\\d-\\d\\d-\\d\\d\\d$"));
    return pattern.match(name).hasMatch();
}

StepHook &stepHook()
{
    // Empty until setStepHook sets it, and step() then does nothing.
    static StepHook hook;
    return hook;
}

// A point where a crash leaves a state the next start must cope with.
void step()
{
    if (stepHook())
        stepHook()();
}

QString reportedError(const QString &text)
{
    // An empty driver or file error still gives the user a message.
    return text.isEmpty() ? QStringLiteral("Dosya yazılamadı.") : text;
}

// The company list's row of a new company (the password kept as its digest).
CompanyRow listRow(const NewCompany &company)
{
    CompanyRow row;
    row.KOD = company.number;
    row.AD = company.name;
    // Only the digest is stored; SIFRE2 stays empty, so a new company has a first password only.
    row.SIFRE = passwordDigest(company.password);
    row.GSORU = company.reminder;
    row.S_SOR = true;
    return row;
}

} // namespace

void setStepHook(StepHook hook)
{
    stepHook() = std::move(hook);
}

Folders Folders::current()
{
    const Session &ctx = session();
    // Trailing slashes are stripped so the paths joined with '/' later have single separators.
    return {stripSlash(ctx.programDir), stripSlash(ctx.dataDir()), stripSlash(ctx.templateDir()),
            stripSlash(ctx.workDir)};
}

// ---- Login -------------------------------------------------------------------

PasswordMatch matchPassword(const CompanyRow &row, const QString &password)
{
    const QString digest = passwordDigest(password);
    // The first password is checked first, so when both digests match the result is First.
    if (digest == row.SIFRE)
        return PasswordMatch::First;
    if (digest == row.SIFRE2)
        return PasswordMatch::Second;
    return PasswordMatch::None;
}

// ---- Creation ----------------------------------------------------------------

bool isCompanyNumber(const QString &text)
{
    // Only ASCII digits pass, and toInt then rejects a value too large for int: "007" passes,
    // "99999999999" does not.
    if (text.isEmpty())
        return false;
    for (const QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    bool ok = false;
    text.toInt(&ok, 10);
    return ok;
}

CreateCheck validate(NewCompany &company, const Folders &folders)
{
    // The trimmed name is written back, so the caller creates the company under the name that was
    // checked.
    company.name = company.name.trimmed();
    if (!isCompanyNumber(company.number))
        return CreateCheck::BadNumber;
    if (company.name.isEmpty())
        return CreateCheck::NoName;
    if (company.password.isEmpty())
        return CreateCheck::NoPassword;
    bool read = false;
    const QList<CompanyRow> rows = CompanyList::load(&read);
    // A list that cannot be read would let every duplicate through.
    if (!read)
        return CreateCheck::ListUnreadable;
    // Names are compared after trFold on both sides, so names that differ only in what it folds
    // count as taken.
    for (const CompanyRow &row : rows)
        if (trFold(row.AD) == trFold(company.name))
            return CreateCheck::NameTaken;
    for (const CompanyRow &row : rows)
        if (trFold(row.KOD) == trFold(company.number))
            return CreateCheck::NumberTaken;
    // A folder named after the number in the program folder blocks the number.
    if (QFileInfo(folders.programDir + u'/' + company.number).isDir())
        return CreateCheck::FolderExists;
    // The data folder is made here, so a first company can be created on an empty install.
    QDir().mkpath(folders.dataDir);
    const QDir templates(folders.templateDir);
    // The template folder must exist and hold at least one file.
    if (!templates.exists() || templates.entryList(QDir::Files).isEmpty())
        return CreateCheck::NoTemplate;
    return CreateCheck::Ok;
}

bool isWholeCompanyFile(const QString &file, const QString &code, QString *error)
{
    if (!QFileInfo(file).isFile()) {
        if (error)
            *error = QStringLiteral("Dosya bulunamadı.");
        return false;
    }
    // Only the company's copy of the main template file gets the check of every catalogue table;
    // other files get only the integrity check.
    const bool isCompanySet = CompanyFiles::perCompanyFileName(QString::fromLatin1(TableCatalogue::kTemplateFileName),
                                                               code)
        == QFileInfo(file).fileName();
    // A plain connection: the check must not change the file it looks at
    // (the program's own opening would switch its journal mode).
    const QString conn = QStringLiteral("check-") + QUuid::createUuid().toString(QUuid::Id128);
    bool whole = false;
    {
        // Opened directly through the driver, without Database::open.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), conn);
        db.setDatabaseName(file);
        whole = db.open();
        if (!whole && error)
            *error = db.lastError().text();
    }
    if (whole) {
        QSqlDatabase db = Database::connection(conn);
        QSqlQuery q(db);
        // quick_check's first row is "ok" only when it finds no problem.
        whole = q.exec(QStringLiteral("PRAGMA quick_check")) && q.next() && q.value(0).toString() == u"ok";
        // The query is ended before the connection is closed.
        q.finish();
        if (!whole && error)
            *error = QStringLiteral("Dosya bozuk.");
        if (whole && isCompanySet) {
            for (const TableCatalogue::Table &t : TableCatalogue::companyTables()) {
                if (!Database::tableExists(db, CompanyFiles::tableName(t.name, code))) {
                    whole = false;
                    if (error)
                        *error = QStringLiteral("Tablo eksik: ") + CompanyFiles::tableName(t.name, code);
                    break;
                }
            }
        }
    }
    Database::close(conn);
    return whole;
}

void removeLeftovers(const Folders &folders)
{
    // A run killed in creation or in a restore leaves these behind; nothing in them is a live
    // company file.
    QDir(folders.dataDir + u'/' + kCreating).removeRecursively();
    QDir(folders.dataDir + u'/' + kRestoring).removeRecursively();
}

CreateResult create(const NewCompany &company, const Folders &folders, const Progress &progress,
                    const ExistingFile &existing)
{
    CreateResult result;
    const QString scratchDir = folders.dataDir + u'/' + kCreating;
    // Starts from an empty scratch folder, whatever an earlier run left.
    removeLeftovers(folders);
    QDir().mkpath(scratchDir);

    const QDir templates(folders.templateDir);
    // Each template file, in name order, gives one company file.
    const QStringList names = templates.entryList(QDir::Files, QDir::Name);
    struct Prepared
    {
        QString scratch, target;
    };
    QList<Prepared> prepared;
    QStringList placed;

    // During the first loop placed is empty, so a failure there removes only the scratch folder;
    // in the second it also removes files already renamed into place by this call, but not the
    // ones kept from earlier.
    auto fail = [&](const QString &target, const QString &why) {
        for (const QString &file : std::as_const(placed))
            QFile::remove(file);
        QDir(scratchDir).removeRecursively();
        result.failedFile = target;
        result.detail = reportedError(why);
        return result;
    };

    // Every file is made and checked in the scratch folder first.
    int done = 0;
    for (const QString &name : names) {
        const QString fileName = CompanyFiles::perCompanyFileName(name, company.number);
        const QString target = folders.dataDir + u'/' + fileName;
        const QFileInfo targetInfo(target);
        bool keep = false;
        if (targetInfo.isFile()) {
            // A whole file left by an earlier creation is kept; an unfinished
            // one is set aside (never deleted) and made anew.
            if (!target.endsWith(QStringLiteral(".db"), Qt::CaseInsensitive)
                || isWholeCompanyFile(target, company.number)) {
                keep = true;
                if (existing)
                    existing(target);
            } else {
                // The folder name holds the time to the millisecond, so two set-asides rarely
                // share a folder.
                const QString aside = folders.workDir + QStringLiteral("/eksik-")
                    + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
                QDir().mkpath(aside);
                if (!moveFile(target, aside + u'/' + fileName))
                    return fail(target, QStringLiteral("Eksik dosya kenara alınamadı."));
                // The side files follow on a best-effort basis: a failed move of one does not stop
                // the creation.
                for (const QString &side : {QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")})
                    if (QFileInfo::exists(target + side))
                        moveFile(target + side, aside + u'/' + fileName + side);
            }
        } else if (targetInfo.exists()) {
            // A folder or other non-file under the target's name stops the creation.
            return fail(target, QStringLiteral("Bu adda bir dizin var."));
        }
        if (!keep) {
            const QString scratch = scratchDir + u'/' + fileName;
            QFile source(templates.filePath(name));
            if (!source.copy(scratch))
                return fail(target, source.errorString());
            // A template installed read-only would otherwise give read-only company tables.
            QFile::setPermissions(scratch, QFile::permissions(scratch) | QFile::ReadOwner | QFile::WriteOwner);
            if (scratch.endsWith(QStringLiteral(".db"), Qt::CaseInsensitive)) {
                QString error;
                // The tables are renamed and then checked inside the scratch folder, before
                // anything reaches the data folder.
                if (!CompanyFiles::suffixTablesInFile(scratch, company.number, &error)
                    || !isWholeCompanyFile(scratch, company.number, &error))
                    return fail(target, error);
                // SQLite folds its log back into the file when the last connection
                // closes; a log still holding pages would be part of the file.
                if (QFileInfo(scratch + QStringLiteral("-wal")).size() > 0)
                    return fail(target, QStringLiteral("Dosya tamamlanamadı."));
                // The log files are empty at this point and are removed so they do not travel with
                // the file.
                QFile::remove(scratch + QStringLiteral("-wal"));
                QFile::remove(scratch + QStringLiteral("-shm"));
            }
            syncPath(scratch);
            prepared.append({scratch, target});
            step();
        }
        // Counts every template file, kept or newly made, out of all of them.
        if (progress)
            progress(++done, int(names.size()));
    }

    // Then each moves into place with one rename; the row comes last.
    for (const Prepared &p : std::as_const(prepared)) {
        // A target that appeared after the first loop is never overwritten.
        if (QFileInfo::exists(p.target) || !QFile::rename(p.scratch, p.target))
            return fail(p.target, QStringLiteral("Dosya yerine taşınamadı."));
        placed << p.target;
        step();
    }
    // The renames reach the disk before the list names the company.
    syncPath(folders.dataDir);
    QDir(scratchDir).removeRecursively();

    CompanyRow row = listRow(company);
    step();
    // When the row cannot be written, the files just placed are removed and files kept from an
    // earlier creation stay; detail stays empty.
    if (!CompanyList::append(row)) {
        for (const QString &file : std::as_const(placed))
            QFile::remove(file);
        result.listFailed = true;
        return result;
    }
    result.created = true;
    return result;
}

// ---- Companies on a server ---------------------------------------------------

CreateResult createOnServer(const NewCompany &company, const ServerAddress &server, const QString &password,
                            const ExistingFile &existing)
{
    CreateResult result;
    // user@host:port/database, used in messages and passed to the existing-tables callback.
    const QString where = server.user + u'@' + server.host + u':' + QString::number(server.port) + u'/'
        + server.database;
    const QString conn = QStringLiteral("create-") + QUuid::createUuid().toString(QUuid::Id128);
    QString error;
    bool made = ServerCompany::open(server, password, &error, conn);
    if (made) {
        QSqlDatabase db = Database::connection(conn);
        // A complete set of tables already there is taken as is; a partial set is refused rather
        // than completed.
        if (ServerCompany::hasAnyTable(db, company.number)) {
            const QString missing = ServerCompany::missingTable(db, company.number);
            if (missing.isEmpty()) {
                if (existing)
                    existing(where);
            } else {
                made = false;
                error = QStringLiteral("Sunucuda bu şirketin tabloları eksik: ") + missing;
            }
        } else {
            // No table of the company on the server: all of them are created.
            made = ServerCompany::createTables(db, company.number, &error);
        }
    }
    // Closed on every path, the failed ones included.
    Database::close(conn);
    if (!made) {
        result.failedFile = where;
        result.detail = reportedError(error);
        return result;
    }
    step();

    CompanyRow row = listRow(company);
    // The server address goes into the row, so append also writes the kblg_sunucu row.
    row.server = server;
    if (!CompanyList::append(row)) {
        // The tables stay on the server: another till may use them, and a
        // second try lists them as they are.
        result.listFailed = true;
        return result;
    }
    result.created = true;
    return result;
}

void enterCompany(const CompanyRow &row, PasswordMatch match, const QString &serverPassword)
{
    // Only the first password gives the screen lock something to compare with.
    session().enterCompany(row.KOD, row.AD, match == PasswordMatch::First ? row.SIFRE : QString());
    // The server password is kept only for a server company; a file company gets an empty one.
    ServerCompany::activeServer() = {row.KOD, row.server, row.onServer() ? serverPassword : QString()};
}

ServerFields checkServerFields(const QString &host, const QString &port, const QString &database, const QString &user,
                               ServerAddress *address)
{
    const QString h = host.trimmed();
    if (h.isEmpty())
        return ServerFields::NoHost;
    bool ok = false;
    // Base 10 after trimming: " 5432 " gives 5432, while "0", "70000" or "54a" give BadPort.
    const int p = port.trimmed().toInt(&ok, 10);
    if (!ok || p < 1 || p > 65535)
        return ServerFields::BadPort;
    if (database.trimmed().isEmpty())
        return ServerFields::NoDatabase;
    if (user.trimmed().isEmpty())
        return ServerFields::NoUser;
    // The address is written only when every field passed, with its parts trimmed.
    if (address)
        *address = {h, p, database.trimmed(), user.trimmed()};
    return ServerFields::Ok;
}

QString serverPlace(const ServerAddress &server)
{
    // Unlike the place shown in creation messages, this one leaves out the user.
    return server.host + u':' + QString::number(server.port) + u'/' + server.database;
}

namespace {

bool isUnreachable(const QString &error)
{
    // Each sign is looked for as a substring of the driver's message, in any case.
    for (const char *sign : {"Connection refused", "timeout expired", "could not translate host name",
                             "No route to host", "Network is unreachable", "could not connect to server"})
        if (error.contains(QLatin1String(sign), Qt::CaseInsensitive))
            return true;
    return false;
}

} // namespace

ServerCheck checkServer(const ServerAddress &server, const QString &password, QString *error, const QString &code,
                        bool *tablesThere)
{
    const QString conn = QStringLiteral("check-") + QUuid::createUuid().toString(QUuid::Id128);
    QString why;
    ServerCheck result = ServerCheck::Ok;
    if (ServerCompany::open(server, password, &why, conn)) {
        // *tablesThere is written only when the connection opened and a code was given; otherwise
        // it keeps its value.
        if (tablesThere && !code.isEmpty()) {
            QSqlDatabase db = Database::connection(conn);
            *tablesThere = ServerCompany::hasAnyTable(db, code);
        }
    } else if (ServerDatabase::needsPassword(why)) {
        // Without a typed password it was the password file's (none, or a stale one): ask.
        result = password.isEmpty() ? ServerCheck::NeedsPassword : ServerCheck::WrongPassword;
    } else {
        // A connection failure that is not about the password is told apart by the wording of the
        // message.
        result = isUnreachable(why) ? ServerCheck::Unreachable : ServerCheck::Failed;
    }
    // Closed whatever the outcome, so the check leaves no connection registered.
    Database::close(conn);
    if (error)
        *error = why;
    return result;
}

// ---- Deleting a company on a server ------------------------------------------

ServerDeletion removeFromServer(const CompanyRow &row, const QString &password, QString *copyPath, QString *error,
                                const SafetyCopy &copy)
{
    // The copy reaches the server as the login would, with this password.
    ServerCompany::ActiveServer &active = ServerCompany::activeServer();
    // The active server is saved and put back right after the copy, so deleting a company does not
    // change the login's server.
    const ServerCompany::ActiveServer before = active;
    active = {row.KOD, row.server, password};
    QString copyError;
    // A SafetyCopy passed in takes the place of the default copy.
    const bool copied = copy ? copy(row, copyPath, &copyError) : safetyCopyOfServerCompany(row, copyPath, &copyError);
    active = before;
    if (!copied) {
        if (error)
            *error = copyError;
        return ServerDeletion::NoSafetyCopy;
    }
    step();

    const QString conn = QStringLiteral("drop-") + QUuid::createUuid().toString(QUuid::Id128);
    QString why;
    ServerDeletion result = ServerDeletion::Deleted;
    // The code becomes part of every table name dropped.
    if (!isCompanyNumber(row.KOD)) {
        why = QStringLiteral("Şirket kodu geçersiz: ") + row.KOD;
        result = ServerDeletion::DropFailed;
    } else if (!ServerCompany::open(row.server, password, &why, conn)) {
        result = ServerDeletion::CannotConnect;
    } else {
        QSqlDatabase db = Database::connection(conn);
        // Every table is dropped in one transaction, and the first failure stops the loop and
        // skips the commit.
        WriteTransaction tx(db);
        bool dropped = tx.isActive();
        if (!dropped)
            why = tx.error();
        for (const TableCatalogue::Table &t : TableCatalogue::companyTables()) {
            if (!dropped)
                break;
            // Table names come from the catalogue and the code is digits only.
            dropped = Database::exec(
                db, QStringLiteral("DROP TABLE IF EXISTS ") + CompanyFiles::tableName(t.name, row.KOD), &why);
        }
        if (dropped && !tx.commit()) {
            dropped = false;
            why = tx.error();
        }
        if (!dropped)
            result = ServerDeletion::DropFailed;
    }
    // Closed before the list is touched, also after a failure.
    Database::close(conn);
    if (result != ServerDeletion::Deleted) {
        if (error)
            *error = why;
        return result;
    }
    step();
    // The tables go first: a row left without them is deleted again, while
    // tables left without a row would come back with the next company of that code.
    if (!CompanyList::remove(row.rowId)) {
        if (error)
            *error = QStringLiteral("Şirket listesi yazılamadı.");
        return ServerDeletion::ListFailed;
    }
    return ServerDeletion::Deleted;
}

// ---- Password and name -------------------------------------------------------

PasswordChange changePassword(const CompanyRow &row, const QString &oldPassword, const QString &newPassword,
                              const QString &confirmation, const QString &reminder)
{
    // Only the first password is checked, so the second one cannot be used to change it.
    if (passwordDigest(oldPassword) != row.SIFRE)
        return PasswordChange::WrongOldPassword;
    if (newPassword != confirmation)
        return PasswordChange::Mismatch;
    // setPassword also sets S_SOR to 1.
    if (!CompanyList::setPassword(row.rowId, passwordDigest(newPassword), reminder))
        return PasswordChange::Failed;
    return PasswordChange::Changed;
}

bool rename(const CompanyRow &row, const QString &newName)
{
    return CompanyList::rename(row.rowId, newName);
}

// ---- Deletion ----------------------------------------------------------------

QString backupFolderFor(const Folders &folders, const QTime &time)
{
    // Only minutes, seconds and milliseconds: 14:05:09.042 gives "05-09-042", and a deletion at
    // the same moment of another hour gets the same folder, which prepareBackupFolder then
    // empties.
    return folders.workDir + u'/' + time.toString(QStringLiteral("mm-ss-zzz"));
}

BackupFolder prepareBackupFolder(const QString &folder)
{
    if (QFileInfo::exists(folder)) {
        // An existing folder of that name is emptied first; one that cannot be removed gives
        // CannotClear.
        QDir(folder).removeRecursively();
        if (QFileInfo::exists(folder))
            return BackupFolder::CannotClear;
    }
    return QDir().mkpath(folder) ? BackupFolder::Ready : BackupFolder::CannotCreate;
}

DeleteResult remove(const CompanyRow &row, const QStringList &files, const QString &backupFolder, Disposal disposal,
                    const Folders &folders, const Progress &progress, const Mover &mover)
{
    DeleteResult result;
    const QString restoreScratch = folders.dataDir + u'/' + kRestoring;
    // The bin's scratch copies are made inside the backup folder, so they end up beside the backup
    // they belong to.
    const QString copyScratch = backupFolder + QStringLiteral("/.kopyalaniyor");
    auto backupOf = [&](const QString &file) -> QString { return backupFolder + u'/' + QFileInfo(file).fileName(); };
    QStringList moved;

    auto putBack = [&]() {
        // Progress counts down from the number of files moved, over the whole list's count.
        int left = int(moved.size());
        for (const QString &file : std::as_const(moved)) {
            const QString copy = backupOf(file);
            // A file still in place with the backup's bytes needs nothing.
            const bool back = QFileInfo::exists(file) ? sameBytes(file, copy)
                                                      : copyIntoPlace(copy, file, restoreScratch);
            if (!back)
                result.notRestored << file;
            if (progress)
                progress(--left, int(files.size()));
        }
        QDir(restoreScratch).removeRecursively();
        QDir(copyScratch).removeRecursively();
        // With any file not restored the marker stays, so restoreInterruptedDeletions tries again
        // at the next start.
        if (result.notRestored.isEmpty())
            QFile::remove(backupFolder + u'/' + QLatin1String(kDeletionMarker));
        return result;
    };

    // For good: one rename into the backup. To the bin: a complete copy in the
    // backup first, then the bin takes the original (and remembers its place).
    auto takeOut = [&](const QString &file) {
        // A Mover passed in replaces both ways of disposal.
        if (mover)
            return mover(file, backupOf(file));
        if (disposal == Disposal::ForGood)
            return moveFile(file, backupOf(file));
        // The copy is complete in the backup before the bin takes the original; a failed move to
        // the bin returns false and the file is put back.
        return copyIntoPlace(file, backupOf(file), copyScratch) && QFile::moveToTrash(file);
    };

    // Until the row is gone, the folder says whose deletion it holds: the next
    // start puts the files back if the process dies on the way.
    const QString marker = backupFolder + u'/' + QLatin1String(kDeletionMarker);
    {
        QFile f(marker);
        // When the marker cannot be written nothing has moved yet, and the result is returned with
        // deleted false.
        if (!f.open(QIODevice::WriteOnly) || f.write(row.KOD.toUtf8()) != row.KOD.toUtf8().size())
            return result;
        f.flush();
        ::fsync(f.handle());
    }
    syncPath(backupFolder);
    step();

    int done = 0;
    // A file that was there is moved; the first failure puts back all the files moved so far and
    // ends the deletion.
    for (const QString &file : files) {
        // A side file may have gone since the list was made; nothing to move then.
        if (QFileInfo::exists(file)) {
            const bool ok = takeOut(file);
            if (!ok)
                return putBack();
            moved << file;
            step();
        }
        if (progress)
            progress(++done, int(files.size()));
    }
    syncPath(backupFolder);
    // Both folders are synced so every move is on the disk before the row goes.
    syncPath(folders.dataDir);

    QDir(copyScratch).removeRecursively();
    // If the row cannot be removed the company is still listed, so its files go back.
    if (!CompanyList::remove(row.rowId))
        return putBack();
    result.deleted = true;
    step();
    // A kill before this leaves a marker whose code is no longer listed, and the next start just
    // removes it.
    QFile::remove(marker);
    return result;
}

bool safetyCopyOfServerCompany(const CompanyRow &row, QString *path, QString *error, const QString &password)
{
    QString why;
    const auto fail = [&](const QString &text) {
        if (error)
            *error = text;
        return false;
    };
    // Only a server company has tables to copy.
    if (!row.onServer())
        return fail(QStringLiteral("Şirket bir sunucuda değil."));
    const Folders folders = Folders::current();
    const QString folder = backupFolderFor(folders, QTime::currentTime());
    switch (prepareBackupFolder(folder)) {
    case BackupFolder::CannotClear: return fail(QStringLiteral("\r\nGeçici dizin silinemiyor...\r\n") + folder);
    case BackupFolder::CannotCreate: return fail(QStringLiteral("\r\nGeçici dizin oluşturulamadı...\r\n") + folder);
    case BackupFolder::Ready: break;
    }
    const ServerCompany::ActiveServer &active = ServerCompany::activeServer();
    // The password passed in comes first; else the active login's password when the login is on
    // this company; else an empty one.
    const QString typed = !password.isEmpty() ? password : active.code == row.KOD ? active.password : QString();
    // The file gets the per-company name of the main template file, inside the fresh backup
    // folder.
    const QString file = folder + u'/'
        + CompanyFiles::perCompanyFileName(QString::fromLatin1(TableCatalogue::kTemplateFileName), row.KOD);
    const CompanyCopy::MoveResult copied = CompanyCopy::copyServerCompanyToFile(row, typed, file);
    if (!copied.moved) {
        QString text = copied.error;
        // The comparison's mismatches follow the error, one per line.
        if (!copied.mismatches.isEmpty())
            text += QStringLiteral("\r\n") + copied.mismatches.join(QStringLiteral("\r\n"));
        return fail(text);
    }
    if (path)
        *path = file;
    return true;
}

QStringList restoreInterruptedDeletions(const Folders &folders)
{
    bool read = false;
    const QList<CompanyRow> rows = CompanyList::load(&read);
    // An unreadable list could not tell finished deletions from interrupted ones, so nothing is
    // touched.
    if (!read)
        return {};

    QStringList restored;
    const QString scratch = folders.dataDir + u'/' + kRestoring;
    const QDir work(folders.workDir);
    // Only folders with a backup's name are looked at, newest first.
    for (const QString &name : work.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Time)) {
        if (!isDeletionBackup(name))
            continue;
        const QDir backup(work.filePath(name));
        QFile markerFile(backup.filePath(QLatin1String(kDeletionMarker)));
        if (!markerFile.open(QIODevice::ReadOnly))
            continue; // a finished deletion, or one from before markers
        const QString code = QString::fromUtf8(markerFile.readAll()).trimmed();
        markerFile.close();
        // The code is matched exactly against each row's KOD.
        const auto row = std::find_if(rows.cbegin(), rows.cend(), [&](const CompanyRow &r) { return r.KOD == code; });
        if (code.isEmpty() || row == rows.cend()) {
            // The row went: the deletion had finished but for this mark.
            markerFile.remove();
            continue;
        }
        // Still listed: every file of the company that left the data folder comes back.
        bool all = true;
        bool any = false;
        const QString suffix = u'_' + code + u'.';
        for (const QString &fileName : backup.entryList(QDir::Files | QDir::Hidden, QDir::Name)) {
            const QString target = folders.dataDir + u'/' + fileName;
            // Only files of this company that are absent from the data folder are copied; a file
            // still there is left alone.
            if (!fileName.contains(suffix) || QFileInfo::exists(target))
                continue;
            any = true;
            // The copy runs before "&& all", so every file is tried even after one fails.
            all = copyIntoPlace(backup.filePath(fileName), target, scratch) && all;
        }
        // After a failed copy the marker stays and the next start tries again.
        if (all)
            markerFile.remove();
        // The company is reported only when at least one file came back and none failed.
        if (any && all)
            restored << row->AD;
    }
    // The scratch folder is cleared once after all the backups.
    QDir(scratch).removeRecursively();
    return restored;
}

} // namespace CompanyService
