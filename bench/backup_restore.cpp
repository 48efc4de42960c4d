// Backup and restore of a generated company (by default 20,000 cards and
// 1,000,000 movements), each against a plain copy of the same files made in
// the same run (read, write and flush to the disk, no check), with the time
// of each step. A restore is timed twice: from the confirmation once the
// background check of the chosen backup is done (as when the user looked at
// it for a few seconds), and confirmed at once (the check waited for).
//
//   bench_backup_restore [--cards N] [--movements N] [folder]
//
// The company is generated in a folder of its own (a restore exchanges its
// files), by default vr_bench_backup_<cards>_<movements> in the temp dir; an
// existing program folder given as folder is used as it is (give a copy).

#include "admin/core/Backup.h"
#include "admin/core/BackupCheck.h"
#include "admin/core/Restore.h"
#include "admin/core/SqliteFile.h"
#include "bench/support/BenchCompany.h"
#include "data/Session.h"
#include "platform/sqlite/Database.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

#include <ctime>

using namespace BenchCompany;

namespace {

struct Clock
{
    QElapsedTimer wall;
    std::clock_t cpu = std::clock();
    Clock() { wall.start(); }
    Timing elapsed() const
    {
        return {double(wall.nsecsElapsed()) / 1e6, double(std::clock() - cpu) * 1000.0 / CLOCKS_PER_SEC};
    }
};

bool plainCopy(const QList<Backup::SourceFile> &files, const QString &target)
{
    for (const Backup::SourceFile &f : files) {
        const QString copy = target + u'/' + f.relative;
        QDir().mkpath(QFileInfo(copy).absolutePath());
        QString error;
        bool full = false;
        if (!Backup::copyFile(f.path, copy, &error, &full))
            return false;
    }
    return true;
}

double ms(qint64 ns)
{
    return double(ns) / 1e6;
}

// One round's figures, in milliseconds of wall time.
struct Round
{
    Timing plain, backup, restore, atOnce;
    Backup::Steps backupSteps;
    double check = 0; // the background check
    double restoreCopy = 0, restoreCheck = 0, exchange = 0;
    bool checkSkipped = false;
};

// Prepares a restore and finishes it as the next start does; false with fail() called.
bool restore(const Backup::Folders &folders, const QString &backup, Round *r, bool record)
{
    const Restore::Prepared p = Restore::prepare(folders, backup);
    if (!p.ok)
        return fail(QStringLiteral("restore: ") + p.error);
    QElapsedTimer exchange;
    exchange.start();
    const Restore::Finished f = Restore::finishPending(folders);
    if (!f.applied)
        return fail(QStringLiteral("restore: ") + f.error);
    if (record) {
        r->restoreCopy = ms(p.copyNs);
        r->restoreCheck = ms(p.checkNs);
        r->checkSkipped = p.checkedBefore;
        r->exchange = ms(exchange.nsecsElapsed());
    }
    return true;
}

// The data a restore set aside, removed after the restore is timed.
void removeAside(const Backup::Folders &folders)
{
    QDir(folders.programDir + u'/' + Restore::asideFolderName()).removeRecursively();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    bool folderGiven = false;
    QString cards = QStringLiteral("20000"), movements = QStringLiteral("1000000");
    for (qsizetype i = 1; i < args.size(); ++i) {
        if ((args[i] == u"--cards" || args[i] == u"--movements") && i + 1 < args.size())
            (args[i] == u"--cards" ? cards : movements) = args[++i];
        else if (!args[i].startsWith(u'-'))
            folderGiven = true;
    }
    if (!folderGiven)
        args << QDir::temp().filePath(QStringLiteral("vr_bench_backup_%1_%2").arg(cards, movements));
    if (const int failed = start(args, QStringLiteral("bench_backup_restore")))
        return failed;

    const Backup::Folders folders = Backup::Folders::current();
    const QList<Backup::SourceFile> files = Backup::dataFiles(folders);
    qint64 bytes = 0;
    for (const Backup::SourceFile &f : files)
        bytes += QFileInfo(f.path).size();
    const QString work = folders.programDir + QStringLiteral("/bench-yedek");
    QDir(work).removeRecursively();

    const int rounds = 3;
    QList<Round> done;
    double quickCheck = 0;
    for (int round = 0; round < rounds; ++round) {
        Round r;
        {
            const Clock c;
            if (!plainCopy(files, work + QStringLiteral("/plain")))
                return fail(QStringLiteral("plain copy")) ? 0 : 1;
            r.plain = c.elapsed();
        }
        QDir(work + QStringLiteral("/plain")).removeRecursively();
        Backup::Result made;
        {
            const Clock c;
            made = Backup::make(folders, work + QStringLiteral("/yedekler"), Backup::Kind::Manual);
            if (!made.ok)
                return fail(QStringLiteral("backup: ") + made.error) ? 0 : 1;
            r.backup = c.elapsed();
            r.backupSteps = made.steps;
        }
        if (round == 0) {
            // What an automatic backup adds when its arrival lets older copies go.
            QElapsedTimer c;
            c.start();
            QString reason;
            if (!Backup::checkStructure(made.contents.folder + QStringLiteral("/dbs/sirket_") + kCode
                                            + QStringLiteral(".db"),
                                        QStringLiteral("sirket"), &reason, true))
                return fail(QStringLiteral("quick check: ") + reason) ? 0 : 1;
            quickCheck = ms(c.nsecsElapsed());
        }
        // A restore exchanges the files at the next start, with nothing holding them.
        Database::close();
        BackupCheck::forgetAll();
        {
            // What the restore dialog runs while the backup is looked at.
            const Clock c;
            const BackupCheck::Outcome o = BackupCheck::run(made.contents);
            if (!o.ok)
                return fail(QStringLiteral("check: ") + o.reason) ? 0 : 1;
            BackupCheck::remember(made.contents, o);
            r.check = c.elapsed().wallMs;
        }
        {
            const Clock c;
            if (!restore(folders, made.contents.folder, &r, true))
                return 1;
            r.restore = c.elapsed();
        }
        removeAside(folders);
        BackupCheck::forgetAll();
        {
            // Confirmed at once: the dialog waits for the check, then restores.
            const Clock c;
            const BackupCheck::Outcome o = BackupCheck::run(made.contents);
            if (!o.ok)
                return fail(QStringLiteral("check: ") + o.reason) ? 0 : 1;
            BackupCheck::remember(made.contents, o);
            if (!restore(folders, made.contents.folder, &r, false))
                return 1;
            r.atOnce = c.elapsed();
        }
        removeAside(folders);
        QDir(work + QStringLiteral("/yedekler")).removeRecursively();
        if (!prepareCompany())
            return 1;
        done << r;
    }
    QDir(work).removeRecursively();

    // Each figure from its best round; the steps from the round of the best total.
    Timing plain = done[0].plain;
    const Round *bestBackup = &done[0], *bestRestore = &done[0];
    double check = done[0].check, atOnce = done[0].atOnce.wallMs;
    for (const Round &r : std::as_const(done)) {
        check = qMin(check, r.check);
        atOnce = qMin(atOnce, r.atOnce.wallMs);
        if (r.plain.wallMs < plain.wallMs)
            plain = r.plain;
        if (r.backup.wallMs < bestBackup->backup.wallMs)
            bestBackup = &r;
        if (r.restore.wallMs < bestRestore->restore.wallMs)
            bestRestore = &r;
    }
    const auto ratio = [&](double wallMs) { return QStringLiteral("%1x").arg(wallMs / plain.wallMs, 5, 'f', 2); };
    const auto verdict = [&](double wallMs) {
        return wallMs <= 2.0 * plain.wallMs ? QStringLiteral("met") : QStringLiteral("MISSED");
    };
    const auto line = [&](const char *label, double wallMs) {
        out() << label << QStringLiteral("%1 ms  ").arg(wallMs, 9, 'f', 1) << ratio(wallMs) << Qt::endl;
    };
    const Backup::Steps &bs = bestBackup->backupSteps;
    const double backupMs = bestBackup->backup.wallMs;
    const double restoreMs = bestRestore->restore.wallMs;
    const double restoreRest = restoreMs - bestRestore->restoreCopy - bestRestore->restoreCheck - bestRestore->exchange;
    out() << "\nBackup and restore of " << kMovements << " movements (" << files.size() << " files, "
          << Backup::sizeText(bytes) << "), best of " << rounds
          << " rounds; ratios against the plain copy:" << Qt::endl;
    out() << "  plain copy (read, write, flush)         " << plain.text(9, 1) << Qt::endl;
    out() << "  backup (copy, verify, count)            " << bestBackup->backup.text(9, 1) << "  " << ratio(backupMs)
          << "  (limit 2x: " << verdict(backupMs) << ")" << Qt::endl;
    line("    copies, flushed                     ", ms(bs.copy));
    out() << "    (databases copied as files under a held read: " << bs.copiedAsFiles.size()
          << "; the rest through the online backup)" << Qt::endl;
    line("    read back, matched page by page     ", ms(bs.readBack));
    line("    opened, pages matched, tables counted", ms(bs.count));
    line("    listing (contents, manifest, rename)", backupMs - ms(bs.copy + bs.readBack + bs.count + bs.structure));
    line("  + quick check (automatic backup that lets older copies go)", quickCheck);
    line("  background check of the chosen backup (off the wait)", check);
    out() << "  restore from confirmation, check done   " << bestRestore->restore.text(9, 1) << "  " << ratio(restoreMs)
          << "  (limit 2x: " << verdict(restoreMs) << ")" << Qt::endl;
    line("    copy aside, fingerprints matched    ", bestRestore->restoreCopy);
    line(bestRestore->checkSkipped ? "    full check (passed before: skipped)  "
                                   : "    full check of the copies (NOT skipped)",
         bestRestore->restoreCheck);
    line("    exchange at start                   ", bestRestore->exchange);
    line("    the rest (settings, plan, marks)    ", restoreRest);
    line("  restore confirmed at once (waits for the check)", atOnce);
    Database::close();
    return 0;
}
