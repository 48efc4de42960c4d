/*
 * Tests of the company service in a throwaway program folder: checking and matching passwords,
 * creating companies, changing passwords and deleting companies, then reading back the list rows,
 * the files on disk and what the next start repairs. Each test builds a TestProgramDir, opens the
 * company list and calls the service directly; the helpers below read the outcome back.
 * CompanyListLock holds the list's write lock to force a list failure after files have moved, and
 * ReportRecorder catches the reports the data layer raises. killRuns starts the crash child
 * program, kills it at each service step and then at random moments, and checks that the next
 * start finds the company either listed and usable, deleted with a whole backup, or able to be
 * created again.
 */
#include "CompanyListLock.h"
#include "ReportRecorder.h"

#include "data/CompanyFiles.h"
#include "data/CompanyList.h"
#include "data/CompanyService.h"
#include "data/RecordHelpers.h"
#include "data/Session.h"
#include "data/TableCatalogue.h"
#include "platform/crypto/PasswordDigest.h"
#include "platform/sqlite/Database.h"
#include "support/TestFiles.h"
#include "support/TestCompany.h"
#include "support/TestProgramDir.h"
#include "support/TestRegistry.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTime>

#include <algorithm>

using namespace CompanyService;

// Registers PasswordChange as a metatype so that a QTest data column can hold it, as
// changePasswordTakesOnlyTheFirstPassword_data does.
Q_DECLARE_METATYPE(CompanyService::PasswordChange)

namespace {

// Returns the first loaded row whose KOD equals the code, or a default row when none does; callers
// read rowId >= 0 as "listed".
CompanyRow rowOf(const QString &code)
{
    for (const CompanyRow &r : CompanyList::load())
        if (r.KOD == code)
            return r;
    // Unlisted: the default row, whose rowId the checks below treat as negative.
    return {};
}

// Path of a company's main database file; code "7" gives <dataDir>/sirket_7.db.
QString companyDb(const QString &code)
{
    return session().dataDir() + QStringLiteral("/sirket_") + code + QStringLiteral(".db");
}

QString integrityOf(const QString &file)
{
    const QString conn = QStringLiteral("integrity");
    QString result;
    if (Database::open(file, nullptr, conn)) {
        QSqlQuery q(Database::connection(conn));
        if (q.exec(QStringLiteral("PRAGMA integrity_check")) && q.next())
            result = q.value(0).toString();
    }
    // Closed in every case, also after a failed open, so the name can be reused by the next call.
    Database::close(conn);
    return result;
}

// What the login does before it lists the companies.
QStringList nextStart()
{
    // Closes the default connection so the list is reopened from disk, as a fresh process would
    // see it.
    Database::close();
    QString error;
    // A failure comes back as a one-element list, which never equals the empty or name lists the
    // callers compare against.
    if (!CompanyList::openConnection(&error) || !CompanyList::ensureTable(&error))
        return {QStringLiteral("kblg açılamadı: ") + error};
    // Leftovers of interrupted creations are cleared before interrupted deletions are put back;
    // the result lists what was put back, e.g. {"Yedi"} in
    // interruptedDeletionIsPutBackAtNextStart.
    removeLeftovers(Folders::current());
    return restoreInterruptedDeletions(Folders::current());
}

// A listed company can be entered and its first stock movement number drawn.
bool isUsable(TestProgramDir &dir, const QString &code)
{
    // A file that is not whole fails at once, before the company is entered.
    if (!isWholeCompanyFile(companyDb(code), code))
        return false;
    // Catches any error dialog raised while entering and drawing, so the check below can see it
    // and nothing reaches the application's handler.
    ReportRecorder reports;
    dir.enterCompany(code);
    // The first draw on a fresh company must give a number of at least 1 with no dialog.
    const int n = GetRecID(QStringLiteral("ref_stokhareketi"));
    return n >= 1 && reports.dialogs.isEmpty();
}

} // namespace

class TestCompanyService : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();

    void passwordMatch_data();
    void passwordMatch();
    void createMakesWholeFilesAndRow();
    void createKeepsWholeFileAndSetsAsideUnfinishedOne();
    void createTakesItsFilesBackWhenTheListCannotBeWritten();
    void changePasswordTakesOnlyTheFirstPassword_data();
    void changePasswordTakesOnlyTheFirstPassword();
    void leftoversOfAnInterruptedCreationAreNeverListed();
    void failedMoveRestoresWithoutFalseAlarm_data();
    void failedMoveRestoresWithoutFalseAlarm();
    void deletionLeavesBackupAndBin();
    void deletionPutsFilesBackWhenTheListRowStays_data();
    void deletionPutsFilesBackWhenTheListRowStays();
    void interruptedDeletionIsPutBackAtNextStart();

    void killedCreationLeavesWholeOrNothing();
    void killedDeletionLeavesWholeOrBackedUp();

private:
    void killRuns(const QString &mode, int randomRuns);
    // Its path becomes XDG_DATA_HOME in initTestCase, so the recycle bin lives at <m_xdg>/Trash
    // for the whole run.
    QTemporaryDir m_xdg; // the recycle bin of these tests
};

void TestCompanyService::initTestCase()
{
    // Set before any test runs, so each bin move lands under m_xdg; the crash children started by
    // killRuns inherit it too.
    qputenv("XDG_DATA_HOME", m_xdg.path().toUtf8());
}

void TestCompanyService::passwordMatch_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<bool>("asks");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("expected");

    // Enum values are stored as ints, so the expected column needs no metatype.
    const auto none = int(PasswordMatch::None), first = int(PasswordMatch::First), second = int(PasswordMatch::Second);
    QTest::newRow("first password") << "gizli"
                                    << "" << true << "gizli" << first;
    QTest::newRow("second password") << "gizli"
                                     << "yedek" << true << "yedek" << second;
    QTest::newRow("wrong") << "gizli"
                           << "yedek" << true << "Gizli" << none;
    QTest::newRow("empty typed, no second") << "gizli"
                                            << "" << true << "" << none;
    // A row that does not ask is entered with the empty box, still compared.
    QTest::newRow("not asked, empty password stored") << ""
                                                      << "" << false << "" << first;
    // With asking off, a stored password is still compared against the empty box, so it does not
    // match.
    QTest::newRow("not asked, password stored") << "gizli"
                                                << "" << false << "" << none;
}

void TestCompanyService::passwordMatch()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(bool, asks);
    QFETCH(QString, typed);
    QFETCH(int, expected);
    CompanyRow row;
    // The row holds digests, so the clear text from the data is digested here; an empty second
    // password leaves SIFRE2 null.
    row.SIFRE = passwordDigest(first);
    row.SIFRE2 = second.isEmpty() ? QString() : passwordDigest(second);
    row.S_SOR = asks;
    QCOMPARE(int(matchPassword(row, typed)), expected);
}

void TestCompanyService::createMakesWholeFilesAndRow()
{
    TestProgramDir dir;
    QVERIFY(dir.openCompanyList());
    // The name carries spaces around it on purpose.
    NewCompany company{QStringLiteral("5"), QStringLiteral("  Deneme  "), QStringLiteral("gizli"),
                       QStringLiteral("not")};
    // validate trims the name in place: "  Deneme  " becomes "Deneme", as the next check shows.
    QCOMPARE(validate(company, Folders::current()), CreateCheck::Ok);
    QCOMPARE(company.name, QStringLiteral("Deneme"));
    QList<int> steps;
    // The progress callback records each done count; a creation from this template reports a
    // single step.
    const CreateResult r = create(company, Folders::current(), [&](int done, int) { steps << done; });
    QVERIFY2(r.created, qPrintable(r.detail));
    QCOMPARE(steps, QList<int>{1});
    QCOMPARE(rowOf(QStringLiteral("5")).AD, QStringLiteral("Deneme"));
    // The .olusturuluyor folder used while creating must be gone once creation succeeds.
    QVERIFY(!QFileInfo::exists(session().dataDir() + QStringLiteral("/.olusturuluyor")));
    QCOMPARE(CompanyFiles::companyFiles(session().dataDir(), QStringLiteral("5")).size(), 1);
    QVERIFY(isUsable(dir, QStringLiteral("5")));

    // Once listed, the same number or name is refused.
    NewCompany again{QStringLiteral("6"), QStringLiteral("DENEME"), QStringLiteral("x"), {}};
    // The name check ignores case: "DENEME" is refused against the listed "Deneme".
    QCOMPARE(validate(again, Folders::current()), CreateCheck::NameTaken);
    again = {QStringLiteral("5"), QStringLiteral("Başka"), QStringLiteral("x"), {}};
    QCOMPARE(validate(again, Folders::current()), CreateCheck::NumberTaken);
}

void TestCompanyService::createKeepsWholeFileAndSetsAsideUnfinishedOne()
{
    TestProgramDir dir;
    QVERIFY(dir.openCompanyList());
    // A whole file from an earlier attempt is kept as it is (with its data).
    QVERIFY(create({QStringLiteral("5"), QStringLiteral("Beş"), QStringLiteral("x"), {}}, Folders::current()).created);
    // Removes only the row, so sirket_5.db stays where an earlier attempt left it.
    QVERIFY(CompanyList::remove(rowOf(QStringLiteral("5")).rowId));
    QStringList reported;
    // The last argument is told of each existing file kept as it is; here that is sirket_5.db,
    // once.
    CreateResult r = create({QStringLiteral("5"), QStringLiteral("Beş"), QStringLiteral("x"), {}}, Folders::current(),
                            {}, [&](const QString &path) { reported << path; });
    QVERIFY(r.created);
    QCOMPARE(reported, QStringList{companyDb(QStringLiteral("5"))});

    // A plain copy of the template (tables never renamed) is what a kill in
    // the middle of the old creation left: it is set aside, not used.
    const QString broken = companyDb(QStringLiteral("7"));
    QVERIFY(QFile::copy(session().templateDir() + QStringLiteral("/sirket.db"), broken));
    // Kept to prove below that the set-aside copy is the very same bytes.
    const QByteArray brokenBytes = bytesOf(broken);
    reported.clear();
    r = create({QStringLiteral("7"), QStringLiteral("Yedi"), QStringLiteral("x"), {}}, Folders::current(), {},
               [&](const QString &path) { reported << path; });
    QVERIFY2(r.created, qPrintable(r.detail));
    // Nothing reported as kept: the unfinished copy was not taken for a whole file.
    QVERIFY(reported.isEmpty());
    QVERIFY(isUsable(dir, QStringLiteral("7")));
    // The unfinished file is moved into exactly one "eksik-*" folder under workDir.
    const QStringList aside = QDir(session().workDir).entryList({QStringLiteral("eksik-*")}, QDir::Dirs);
    QCOMPARE(aside.size(), 1);
    QCOMPARE(bytesOf(session().workDir + aside[0] + QStringLiteral("/sirket_7.db")), brokenBytes);
}

// Files moved into place for a company the list never names would be taken
// for a stray company at the next attempt (or kept as its "whole" files).
void TestCompanyService::createTakesItsFilesBackWhenTheListCannotBeWritten()
{
    TestProgramDir dir;
    QVERIFY(dir.openCompanyList());
    // A second template file, so that more than one file is placed and taken back.
    QVERIFY(writeFile(session().templateDir() + QStringLiteral("/anastokgirisi.PX"), "px"));
    NewCompany company{QStringLiteral("5"), QStringLiteral("Beş"), QStringLiteral("gizli"), {}};
    QCOMPARE(validate(company, Folders::current()), CreateCheck::Ok);

    // While held, the list append waits out the busy timeout and fails, after the files have
    // already been placed.
    CompanyListLock lock;
    QVERIFY(lock.isHeld());
    const CreateResult r = create(company, Folders::current());
    QVERIFY(!r.created);
    // listFailed tells this case apart from a failure on the files.
    QVERIFY(r.listFailed);
    // Released before the checks, which read the list and later write to it.
    lock.release();
    QVERIFY(CompanyList::isEmpty());
    const QString data = session().dataDir();
    // The pattern "*_5*" catches any file or folder of company 5 left in the data folder; none may
    // remain.
    QCOMPARE(QDir(data).entryList({QStringLiteral("*_5*")}, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot),
             QStringList());
    QVERIFY(!QFileInfo::exists(data + QStringLiteral("/.olusturuluyor")));

    // Once the list can be written, the same company is made from scratch.
    QStringList kept;
    const CreateResult again = create(company, Folders::current(), {}, [&](const QString &path) { kept << path; });
    QVERIFY2(again.created, qPrintable(again.detail));
    // Nothing from the failed attempt survives to be kept as whole.
    QVERIFY(kept.isEmpty());
    QVERIFY(isUsable(dir, QStringLiteral("5")));
}

void TestCompanyService::changePasswordTakesOnlyTheFirstPassword_data()
{
    QTest::addColumn<QString>("old");
    QTest::addColumn<QString>("confirmation");
    QTest::addColumn<PasswordChange>("expected");
    QTest::newRow("first password") << "gizli"
                                    << "yeni" << PasswordChange::Changed;
    // The second password enters the company but does not own it.
    QTest::newRow("second password") << "yedek"
                                     << "yeni" << PasswordChange::WrongOldPassword;
    QTest::newRow("wrong password") << "Gizli"
                                    << "yeni" << PasswordChange::WrongOldPassword;
    // An empty old password is refused even though the row has one.
    QTest::newRow("empty password") << ""
                                    << "yeni" << PasswordChange::WrongOldPassword;
    // The confirmation differs from the new password by one character.
    QTest::newRow("confirmation differs") << "gizli"
                                          << "yenı" << PasswordChange::Mismatch;
}

void TestCompanyService::changePasswordTakesOnlyTheFirstPassword()
{
    QFETCH(QString, old);
    QFETCH(QString, confirmation);
    QFETCH(PasswordChange, expected);
    // Makes and lists company 7 without entering it.
    TestCompany company({.name = QStringLiteral("Yedi"), .password = QStringLiteral("gizli"), .enter = false});
    QVERIFY(company.ready);
    // The UPDATE has no WHERE and sets SIFRE2 on every row; here the list holds just this one.
    QVERIFY(QSqlQuery(Database::connection())
                .exec(QStringLiteral("UPDATE kblg SET SIFRE2 = '%1'").arg(passwordDigest(QStringLiteral("yedek")))));
    const CompanyRow before = rowOf(QStringLiteral("7"));
    // Confirms the second password is in force before the change is tried.
    QCOMPARE(matchPassword(before, QStringLiteral("yedek")), PasswordMatch::Second);

    QCOMPARE(changePassword(before, old, QStringLiteral("yeni"), confirmation, QStringLiteral("ipucu")), expected);
    const CompanyRow after = rowOf(QStringLiteral("7"));
    const bool changed = expected == PasswordChange::Changed;
    // SIFRE carries the new digest only when the change went through; the hint is stored only
    // then, and SIFRE2 is untouched in every case.
    QCOMPARE(after.SIFRE, passwordDigest(changed ? QStringLiteral("yeni") : QStringLiteral("gizli")));
    QCOMPARE(after.GSORU, changed ? QStringLiteral("ipucu") : QString());
    QCOMPARE(after.SIFRE2, before.SIFRE2);
}

void TestCompanyService::leftoversOfAnInterruptedCreationAreNeverListed()
{
    TestProgramDir dir;
    QVERIFY(dir.openCompanyList());
    // Builds what a kill in the middle of a creation leaves: a half-written file inside the
    // .olusturuluyor folder.
    const QString scratch = session().dataDir() + QStringLiteral("/.olusturuluyor");
    QVERIFY(QDir().mkpath(scratch));
    QVERIFY(writeFile(scratch + QStringLiteral("/sirket_5.db"), "half"));
    // A file inside that folder is not counted among company 5's files.
    QVERIFY(CompanyFiles::companyFiles(session().dataDir(), QStringLiteral("5")).isEmpty());
    // The next start reports nothing and removes the whole folder.
    QVERIFY(nextStart().isEmpty());
    QVERIFY(!QFileInfo::exists(scratch));
    QVERIFY(CompanyList::isEmpty());
}

void TestCompanyService::failedMoveRestoresWithoutFalseAlarm_data()
{
    QTest::addColumn<bool>("copyStaysInPlace");
    // The second file is copied to the backup but stays where it was (a locked file).
    QTest::newRow("copied, not removed") << true;
    // The second file never reached the backup.
    QTest::newRow("not moved at all") << false;
}

void TestCompanyService::failedMoveRestoresWithoutFalseAlarm()
{
    QFETCH(bool, copyStaysInPlace);
    TestProgramDir dir;
    QVERIFY(dir.openCompanyList());
    QVERIFY(create({QStringLiteral("7"), QStringLiteral("Yedi"), QStringLiteral("x"), {}}, Folders::current()).created);
    const QString data = session().dataDir() + u'/';
    // A second file for company 7, so the deletion has two moves and the second can fail.
    QVERIFY(writeFile(data + QStringLiteral("zz_7.idx"), "index"));
    const QStringList files = CompanyFiles::companyFiles(session().dataDir(), QStringLiteral("7"));
    QCOMPARE(files.size(), 2);
    const QByteArray first = bytesOf(files[0]);

    const QString backup = backupFolderFor(Folders::current(), QTime(10, 20, 30, 400));
    QCOMPARE(prepareBackupFolder(backup), BackupFolder::Ready);
    int calls = 0;
    // The mover renames the first file into the backup and fails on the second, after copying it
    // first when copyStaysInPlace is set. remove must put the first file back and list nothing as
    // not restored, even with a copy left in the backup.
    const DeleteResult r = remove(rowOf(QStringLiteral("7")), files, backup, Disposal::ForGood, Folders::current(), {},
                                  [&](const QString &file, const QString &copy) {
                                      if (++calls == 1)
                                          return QFile::rename(file, copy);
                                      if (copyStaysInPlace)
                                          QFile::copy(file, copy);
                                      return false;
                                  });
    QVERIFY(!r.deleted);
    QCOMPARE(r.notRestored, QStringList());
    QCOMPARE(bytesOf(files[0]), first);
    // The index file is the second file, as listed by companyFiles.
    QCOMPARE(bytesOf(files[1]), QByteArray("index"));
    QCOMPARE(rowOf(QStringLiteral("7")).AD, QStringLiteral("Yedi"));
    QVERIFY(isUsable(dir, QStringLiteral("7")));
}

void TestCompanyService::deletionLeavesBackupAndBin()
{
    TestProgramDir dir;
    QVERIFY(dir.openCompanyList());
    QVERIFY(create({QStringLiteral("7"), QStringLiteral("Yedi"), QStringLiteral("x"), {}}, Folders::current()).created);
    const QString file = companyDb(QStringLiteral("7"));
    const QByteArray bytes = bytesOf(file);
    // Empties the bin so the file found there below comes from this deletion.
    QDir(m_xdg.path() + QStringLiteral("/Trash")).removeRecursively();

    const QString backup = backupFolderFor(Folders::current(), QTime(1, 2, 3, 4));
    QCOMPARE(prepareBackupFolder(backup), BackupFolder::Ready);
    // For the recycle bin, the file goes both to the backup and to the bin, each with the original
    // bytes.
    const DeleteResult r = remove(rowOf(QStringLiteral("7")), {file}, backup, Disposal::RecycleBin, Folders::current());
    QVERIFY(r.deleted);
    QVERIFY(CompanyList::isEmpty());
    QVERIFY(!QFileInfo::exists(file));
    QCOMPARE(bytesOf(backup + QStringLiteral("/sirket_7.db")), bytes);
    QCOMPARE(bytesOf(m_xdg.path() + QStringLiteral("/Trash/files/sirket_7.db")), bytes);
    // Nothing comes back at the next start: the company is gone, its backup kept.
    QVERIFY(nextStart().isEmpty());
    // The next start did not put the deleted company back.
    QVERIFY(!QFileInfo::exists(file));
}

void TestCompanyService::deletionPutsFilesBackWhenTheListRowStays_data()
{
    QTest::addColumn<bool>("forGood");
    QTest::newRow("for good") << true;
    QTest::newRow("to the recycle bin") << false;
}

// A company whose files went while its row stayed would be listed, entered
// and found empty.
void TestCompanyService::deletionPutsFilesBackWhenTheListRowStays()
{
    QFETCH(bool, forGood);
    TestProgramDir dir;
    QVERIFY(dir.openCompanyList());
    QVERIFY(create({QStringLiteral("7"), QStringLiteral("Yedi"), QStringLiteral("x"), {}}, Folders::current()).created);
    QVERIFY(writeFile(session().dataDir() + QStringLiteral("/notlar_7.MB"), "memo"));
    const QStringList files = CompanyFiles::companyFiles(session().dataDir(), QStringLiteral("7"));
    QCOMPARE(files.size(), 2);
    QMap<QString, QByteArray> bytes;
    for (const QString &f : files)
        bytes.insert(f, bytesOf(f));

    const QString backup = backupFolderFor(Folders::current(), QTime(3, 4, 5, 6));
    QCOMPARE(prepareBackupFolder(backup), BackupFolder::Ready);
    // The lock makes the row removal fail after the files were already moved to the backup.
    CompanyListLock lock;
    QVERIFY(lock.isHeld());
    const DeleteResult r = remove(rowOf(QStringLiteral("7")), files, backup,
                                  forGood ? Disposal::ForGood : Disposal::RecycleBin, Folders::current());
    lock.release();
    QVERIFY(!r.deleted);
    // Every moved file was put back, so the list of files not restored is empty.
    QCOMPARE(r.notRestored, QStringList());
    QCOMPARE(rowOf(QStringLiteral("7")).AD, QStringLiteral("Yedi"));
    for (auto it = bytes.cbegin(); it != bytes.cend(); ++it)
        QVERIFY2(bytesOf(it.key()) == it.value(), qPrintable(it.key()));
    // Nothing left for the next start to put back, and the company works.
    QVERIFY(!QFileInfo::exists(backup + u'/' + QLatin1String(kDeletionMarker)));
    // No marker is left, so the next start has nothing to put back.
    QVERIFY(nextStart().isEmpty());
    QVERIFY(isUsable(dir, QStringLiteral("7")));
}

void TestCompanyService::interruptedDeletionIsPutBackAtNextStart()
{
    TestProgramDir dir;
    QVERIFY(dir.openCompanyList());
    QVERIFY(create({QStringLiteral("7"), QStringLiteral("Yedi"), QStringLiteral("x"), {}}, Folders::current()).created);
    QVERIFY(
        create({QStringLiteral("8"), QStringLiteral("Sekiz"), QStringLiteral("x"), {}}, Folders::current()).created);
    const QString data = session().dataDir() + u'/';
    QVERIFY(writeFile(data + QStringLiteral("notlar_7.MB"), "memo"));

    // As a kill after the moves and before the row leaves it.
    const QString backup = backupFolderFor(Folders::current(), QTime(0, 5, 6, 7));
    QCOMPARE(prepareBackupFolder(backup), BackupFolder::Ready);
    // The marker names company 7, as a kill would leave it after the moves and before the row
    // removal.
    QVERIFY(writeFile(backup + u'/' + QLatin1String(kDeletionMarker), "7"));
    // A finished deletion of another company: its files stay in its backup.
    const QString finished = backupFolderFor(Folders::current(), QTime(0, 1, 2, 3));
    QCOMPARE(prepareBackupFolder(finished), BackupFolder::Ready);
    // A backup folder without a marker is a finished deletion; its file must stay where it is.
    QVERIFY(writeFile(finished + QStringLiteral("/sirket_9.db"), "old company"));
    for (const QString &name : {QStringLiteral("sirket_7.db"), QStringLiteral("notlar_7.MB")})
        QVERIFY(QFile::rename(data + name, backup + u'/' + name));
    // Company 8 lost its file with no backup anywhere: nothing to put back.
    QVERIFY(QFile::remove(companyDb(QStringLiteral("8"))));

    // Only company 7 is put back, reported by its name.
    QCOMPARE(nextStart(), QStringList{QStringLiteral("Yedi")});
    QCOMPARE(bytesOf(data + QStringLiteral("notlar_7.MB")), QByteArray("memo"));
    QVERIFY(isUsable(dir, QStringLiteral("7")));
    // The files are copied back, not moved: the backup file is still there.
    QVERIFY(QFileInfo::exists(backup + QStringLiteral("/sirket_7.db"))); // the backup stays
    QVERIFY(!QFileInfo::exists(companyDb(QStringLiteral("8"))));
    QVERIFY(!QFileInfo::exists(companyDb(QStringLiteral("9"))));
    // The marker goes once the company is whole, so the second start below finds nothing to do.
    QVERIFY(!QFileInfo::exists(backup + u'/' + QLatin1String(kDeletionMarker)));
    QVERIFY(nextStart().isEmpty()); // once whole, nothing more to do
}

// Runs the operation in a child process and kills it, first at each of the
// service's steps in turn (until the operation gets through), then at random
// moments; after every kill it checks what the next start finds.
// Seeded: VR_CRASH_SEED repeats a random series.
void TestCompanyService::killRuns(const QString &mode, int randomRuns)
{
    // A fixed default seed keeps the random series the same on every run unless VR_CRASH_SEED is
    // set.
    const quint32 seed = qEnvironmentVariableIsSet("VR_CRASH_SEED")
        ? quint32(qEnvironmentVariableIntValue("VR_CRASH_SEED"))
        : 20261212u;
    QRandomGenerator random(seed);
    // Any mode other than "create" is a deletion, so "delete" and "delete-bin" share the deletion
    // setup and checks.
    const bool deleting = mode != u"create";
    const QString code = QStringLiteral("7");

    // One run: killAtStep > 0 stops the child there, killAfterUs >= 0 has it
    // killed that long after "ready". Returns the time from "ready" to the end,
    // and whether it finished.
    auto runChild = [&](TestProgramDir &dir, int killAtStep, qint64 killAfterUs, bool *finished) -> qint64 {
        *finished = false;
        if (!dir.openCompanyList())
            return -1;
        // A deletion needs company 7 to exist first, with a 200000-byte memo file, so that its
        // move takes a measurable share of the run.
        if (deleting) {
            if (!create({code, QStringLiteral("Yedi"), QStringLiteral("gizli"), {}}, Folders::current()).created
                || !writeFile(session().dataDir() + QStringLiteral("/notlar_7.MB"), QByteArray(200000, 'm')))
                return -1;
        }
        // Closes the test's connection so that only the child holds the list while it runs.
        Database::close();
        QProcess child;
        QStringList args{dir.path(), mode, code};
        // A step number wins over a delay; with neither, the child runs undisturbed.
        if (killAtStep > 0)
            args << QString::number(killAtStep);
        else if (killAfterUs >= 0)
            args << u'@' + QString::number(killAfterUs);
        child.start(QStringLiteral(VR_COMPANY_CRASH_CHILD), args);
        // -1 means the child did not start or print "ready"; callers check for >= 0.
        if (!child.waitForStarted(5000) || !child.waitForReadyRead(10000))
            return -1;
        // The clock starts once "ready" has arrived, so it measures the rest of the child's run.
        QElapsedTimer clock;
        clock.start();
        // A killed child prints nothing after "ready", so only a completed run reads as finished.
        child.waitForFinished(20000);
        *finished = child.readAllStandardOutput().contains("done");
        return clock.nsecsElapsed() / 1000;
    };

    auto checkNextStart = [&](TestProgramDir &dir, const QString &context) {
        nextStart();
        // No deletion marker may survive the next start in any folder under workDir.
        for (const QString &folder : QDir(session().workDir).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            QVERIFY2(!QFileInfo::exists(session().workDir + folder + u'/' + QLatin1String(kDeletionMarker)),
                     qPrintable(context));
        // The list database itself must stay sound after any kill.
        QCOMPARE(integrityOf(session().dataDir() + QStringLiteral("/kblg.db")), QStringLiteral("ok"));
        if (rowOf(code).rowId >= 0) {
            // Listed: whole and usable.
            QVERIFY2(isUsable(dir, code), qPrintable(context));
            QCOMPARE(integrityOf(companyDb(code)), QStringLiteral("ok"));
            // A listed deletion that was put back must have its memo file back at full size.
            if (deleting)
                QVERIFY2(bytesOf(session().dataDir() + QStringLiteral("/notlar_7.MB")).size() == 200000,
                         qPrintable(context));
        } else if (deleting) {
            // Gone and unlisted, with its backup kept whole.
            const QStringList backups = QDir(session().workDir)
                                            .entryList({QStringLiteral("[0-9][0-9]-[0-9][0-9]-[0-9][0-9][0-9]")},
                                                       QDir::Dirs | QDir::NoDotAndDotDot);
            // Exactly one backup folder, matching the time-named pattern, holds the deleted
            // company.
            QVERIFY2(backups.size() == 1, qPrintable(context));
            const QString kept = session().workDir + backups[0] + QStringLiteral("/sirket_7.db");
            QVERIFY2(isWholeCompanyFile(kept, code), qPrintable(context));
            QCOMPARE(bytesOf(session().workDir + backups[0] + QStringLiteral("/notlar_7.MB")).size(), 200000);
        } else {
            // Never listed: a new attempt makes it whole.
            const CreateResult again = create({code, QStringLiteral("Yedi"), QStringLiteral("gizli"), {}},
                                              Folders::current());
            QVERIFY2(again.created, qPrintable(context + u' ' + again.detail));
            QVERIFY2(isUsable(dir, code), qPrintable(context));
        }
        // Closed so the next run's TestProgramDir starts with no open connection.
        Database::close();
    };

    // Every step, in turn.
    int steps = 0;
    // Each pass kills at step steps + 1 in a fresh folder and ends on the first run that prints
    // "done". With N steps, the kill at step N + 1 never fires and the loop leaves steps at N + 1,
    // so the log below prints N. The limit of 50 stops a child that never finishes.
    for (bool finished = false; !finished; ++steps) {
        QVERIFY2(steps < 50, "the operation never got through");
        TestProgramDir dir;
        QVERIFY(runChild(dir, steps + 1, -1, &finished) >= 0);
        checkNextStart(dir, QStringLiteral("%1, killed at step %2").arg(mode).arg(steps + 1));
        // Stops at the first failure so that its context names the killing step.
        if (QTest::currentTestFailed())
            return;
    }

    // Random moments, over the length of undisturbed runs (median of three).
    QList<qint64> undisturbed;
    // Three undisturbed runs; after sorting, element 1 is their median length.
    for (int i = 0; i < 3; ++i) {
        TestProgramDir dir;
        bool finished = false;
        undisturbed << runChild(dir, 0, -1, &finished);
        QVERIFY(finished);
    }
    std::sort(undisturbed.begin(), undisturbed.end());
    // At least 1000 us, so the random range below is never empty.
    const qint64 fullRunUs = qMax<qint64>(undisturbed[1], 1000);
    int killedMidway = 0;
    for (int run = 1; run <= randomRuns; ++run) {
        TestProgramDir dir;
        bool finished = false;
        // Delays are drawn from 0 up to 110% of the median; a median of 8000 us gives delays below
        // 8800. Late delays let the run finish, and those outcomes are checked too.
        QVERIFY(runChild(dir, 0, qint64(random.bounded(quint32(fullRunUs * 11 / 10))), &finished) >= 0);
        // Counts only the runs killed before printing "done".
        killedMidway += finished ? 0 : 1;
        checkNextStart(dir, QStringLiteral("%1, seed %2, run %3").arg(mode).arg(seed).arg(run));
        if (QTest::currentTestFailed())
            return;
    }
    // Reports steps - 1 as the number of steps, per the trace above.
    qInfo("%s: %d steps; %d of %d random kills before the end (full run %lld us)", qPrintable(mode), steps - 1,
          killedMidway, randomRuns, fullRunUs);
    // Timing on a loaded machine varies; many kills must still land midway.
    QVERIFY(killedMidway >= randomRuns / 5);
}

void TestCompanyService::killedCreationLeavesWholeOrNothing()
{
    // Forty random kills after every step has been tried.
    killRuns(QStringLiteral("create"), 40);
}

void TestCompanyService::killedDeletionLeavesWholeOrBackedUp()
{
    // Both disposals are covered, since a bin move and a move for good go through different paths.
    killRuns(QStringLiteral("delete"), 25);
    killRuns(QStringLiteral("delete-bin"), 15);
}

VR_TEST(TestCompanyService)
#include "tst_CompanyService.moc"
