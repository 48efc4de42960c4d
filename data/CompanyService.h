#pragma once

#include "data/CompanyList.h"

#include <QString>
#include <QStringList>

#include <functional>

// What the login window and the company dialog do with companies, without a
// widget: the password check, creating, renaming, changing the password,
// deleting with a backup, and putting back what an interrupted deletion left.
//
// Crash safety, as the next start sees it:
// - Creation builds every file in a scratch folder beside the company data
//   folder, renames its tables there and checks them, then moves the files into
//   place and only then writes the list row. A kill before the row leaves an
//   unlisted company, never a listed one without its tables.
// - Deletion takes every file out of the data folder only once a complete
//   copy is in the backup folder (a rename when deleting for good; a copy and
//   then the recycle bin otherwise), and removes the row last. A kill before
//   the row leaves a listed company whose missing files are in a backup
//   folder; restoreInterruptedDeletions() puts them back at the next start.
namespace CompanyService {

// The folders the service works in; all end without a separator.
struct Folders
{
    QString programDir;
    QString dataDir;     // company list and company files
    QString templateDir; // the empty template set
    QString workDir;     // work tables and deletion backups

    // From the application context of this run.
    static Folders current();
};

// Called at every point of creation and deletion where the files on disk are
// in a new state (a file made, moved, the row written...). Crash tests stop
// the process there, one point after another; the program sets none.
using StepHook = std::function<void()>;
void setStepHook(StepHook hook);

// Progress of a long step: files done so far out of total. The caller may
// repaint; the service itself never runs the event loop.
using Progress = std::function<void(int done, int total)>;

// ---- Login ---------------------------------------------------------------

enum class PasswordMatch { None, First, Second };

// The typed password against the row's first and second digests. The row's
// S_SOR (whether the login asks for a password) does not matter here: a row
// that does not ask is entered with the empty text, compared like any other.
PasswordMatch matchPassword(const CompanyRow &row, const QString &password);

// ---- Creation ------------------------------------------------------------

struct NewCompany
{
    QString number; // the company code, digits
    QString name;   // trimmed by validate()
    QString password;
    QString reminder;
};

// The checks before creation, in the order the dialog makes them.
enum class CreateCheck {
    Ok,
    BadNumber, // empty, not digits or beyond a signed 32-bit integer
    NoName,
    NoPassword,
    NameTaken, // ignoring Turkish case
    NumberTaken,
    FolderExists,   // program folder + number is a directory
    NoTemplate,     // the template folder is missing or holds no file
    ListUnreadable, // the company list could not be read: nothing can be checked
};

// A company number is digits only and fits a signed 32-bit integer; the code
// becomes part of file and table names, so nothing else may pass.
bool isCompanyNumber(const QString &text);

// Trims the name in place and runs the checks in order.
CreateCheck validate(NewCompany &company, const Folders &folders);

struct CreateResult
{
    bool created = false;
    QString failedFile;      // the company file (its final path) that could not be made
    QString detail;          // the reason, for the message
    bool listFailed = false; // the files were made but the row could not be written
};

// Called for a company file that is already in place and whole: it is kept
// as it is and used by the new company.
using ExistingFile = std::function<void(const QString &path)>;

// Makes the company's files from the template set and writes its list row,
// all or nothing (see above). Assumes validate() passed.
CreateResult create(const NewCompany &company, const Folders &folders, const Progress &progress = {},
                    const ExistingFile &existing = {});

// The scratch folders of an earlier, interrupted creation or restore are
// removed; their files were never listed. Safe to call at any start.
void removeLeftovers(const Folders &folders);

// Whether a company file holds every table of the catalogue under the
// company's names and passes SQLite's quick check.
bool isWholeCompanyFile(const QString &file, const QString &code, QString *error = nullptr);

// ---- Companies on a server -------------------------------------------------

// Makes the company's tables on the server from the table catalogue (one
// transaction there) and writes its list row with the server's address.
// A company whose tables are all there already (made from another till) is
// listed as it is, and `existing` is told; one with only some of them is
// refused. The password is used for this connection only; empty: the user's
// password file. Assumes validate() passed.
CreateResult createOnServer(const NewCompany &company, const ServerAddress &server, const QString &password = {},
                            const ExistingFile &existing = {});

// The company entered at login, with where it lives. A server password typed
// at login is kept in memory for this run only (never written anywhere).
void enterCompany(const CompanyRow &row, PasswordMatch match, const QString &serverPassword = {});

// The server fields of the creation page, checked in screen order.
enum class ServerFields { Ok, NoHost, BadPort, NoDatabase, NoUser };
ServerFields checkServerFields(const QString &host, const QString &port, const QString &database, const QString &user,
                               ServerAddress *address);

// "host:port/database", how the screens show where a server company lives.
QString serverPlace(const ServerAddress &server);

// What trying a server's connection found.
enum class ServerCheck {
    Ok,
    NeedsPassword, // no password given, and the password file has none for it
    WrongPassword, // the password given was refused
    Unreachable,   // no server answers at that host and port
    Failed,        // it answered but refused otherwise (no such database, no Turkish collation...)
};

// Opens a connection of its own to the server and closes it again. With an
// empty password libpq looks in the user's password file. *error holds the
// server's message. With a code, *tablesThere tells whether that company's
// tables are already on the server.
ServerCheck checkServer(const ServerAddress &server, const QString &password, QString *error, const QString &code = {},
                        bool *tablesThere = nullptr);

// ---- Deleting a company on a server ------------------------------------------

enum class ServerDeletion {
    Deleted,
    NoSafetyCopy, // refused: no copy, nothing dropped
    CannotConnect,
    DropFailed, // nothing dropped (one transaction on the server)
    ListFailed, // the tables are gone, the list row could not be removed
};

// Takes the safety copy, then drops the company's tables on the server in one
// transaction, then removes its list row. The password as at login (empty:
// the password file); while the copy runs it is the active server's, so the
// copy reaches the server the same way. *copyPath: where the copy went.
// copy replaces safetyCopyOfServerCompany (a test's).
using SafetyCopy = std::function<bool(const CompanyRow &row, QString *path, QString *error)>;
ServerDeletion removeFromServer(const CompanyRow &row, const QString &password, QString *copyPath, QString *error,
                                const SafetyCopy &copy = {});

// ---- Password and name -----------------------------------------------------

enum class PasswordChange { Changed, WrongOldPassword, Mismatch, Failed };

PasswordChange changePassword(const CompanyRow &row, const QString &oldPassword, const QString &newPassword,
                              const QString &confirmation, const QString &reminder);

// The name as typed (rows are addressed by their number). False on a database error.
bool rename(const CompanyRow &row, const QString &newName);

// ---- Deletion --------------------------------------------------------------

enum class BackupFolder { Ready, CannotClear, CannotCreate };

// The backup folder of a deletion started at the given time: work folder +
// "mm-ss-zzz" (minutes, seconds, milliseconds).
QString backupFolderFor(const Folders &folders, const QTime &time);

// Empties (by removing) a folder of that name left from before and creates it.
BackupFolder prepareBackupFolder(const QString &folder);

enum class Disposal { RecycleBin, ForGood };

// Takes one company file out of the data folder, leaving its copy in the
// backup folder. Replaces the disposal's own way; a test may make it fail.
using Mover = std::function<bool(const QString &file, const QString &backupCopy)>;

struct DeleteResult
{
    bool deleted = false;
    QStringList notRestored; // after a failure: files that are neither back nor in place
};

// Takes the files out into the backup folder (for good, or to the recycle
// bin with a copy kept), then removes the row; the backup copies stay. When a
// file cannot be taken out, or the row cannot be removed, every file taken is
// put back and the row stays. The connection must not hold the files (detach first).
DeleteResult remove(const CompanyRow &row, const QStringList &files, const QString &backupFolder, Disposal disposal,
                    const Folders &folders, const Progress &progress = {}, const Mover &mover = {});

// The file a deletion leaves in its backup folder until the company's row is
// gone; it holds the company code.
inline constexpr char kDeletionMarker[] = ".silme-suruyor";

// The copy a deletion keeps of a company on a server: its tables copied into a
// SQLite company file (made from the template set, compared table by table
// with the server as a move is) in a new backup folder of the work folder,
// where a file company's deletion leaves its copies. *path is the file. The
// server password, when the password file has none, is the one typed at
// login for the active company, or the one given. False with the reason.
bool safetyCopyOfServerCompany(const CompanyRow &row, QString *path, QString *error, const QString &password = {});

// For every backup folder of a deletion that did not finish (its company is
// still listed), copies back the company's files that are missing from the
// data folder. Returns the names of the companies restored.
QStringList restoreInterruptedDeletions(const Folders &folders);

} // namespace CompanyService
