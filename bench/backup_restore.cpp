// Backup and restore of a generated company (by default 20,000 cards and
// 1,000,000 movements), each against a plain copy of the same files made in
// the same run (read, write and flush to the disk, no check).
//
//   bench_backup_restore [--cards N] [--movements N] [folder]
//
// The company is generated in a folder of its own (a restore exchanges its
// files), by default vr_bench_backup_<cards>_<movements> in the temp dir.

#include "admin/core/Backup.h"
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

Timing best(const Timing &a, const Timing &b)
{
    return {a.wallMs == 0 ? b.wallMs : qMin(a.wallMs, b.wallMs), a.cpuMs == 0 ? b.cpuMs : qMin(a.cpuMs, b.cpuMs)};
}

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

    Timing plain, backup, onlineCopy, check, restore;
    const int rounds = 3;
    for (int round = 0; round < rounds; ++round) {
        {
            const Clock c;
            if (!plainCopy(files, work + QStringLiteral("/plain")))
                return fail(QStringLiteral("plain copy")) ? 0 : 1;
            plain = best(plain, c.elapsed());
        }
        QDir(work + QStringLiteral("/plain")).removeRecursively();
        {
            // The parts of a backup: the online copy alone, then the check alone.
            const QString copy = work + QStringLiteral("/parts/sirket.db");
            QDir().mkpath(work + QStringLiteral("/parts"));
            const QString source = folders.dataDir + QStringLiteral("/sirket_") + kCode + QStringLiteral(".db");
            QString error;
            bool full = false;
            Clock c;
            if (!Backup::copyDatabase(source, copy, &error, &full))
                return fail(QStringLiteral("online copy: ") + error) ? 0 : 1;
            onlineCopy = best(onlineCopy, c.elapsed());
            const Clock c2;
            SqliteFile db;
            if (!db.open(copy, SqliteFile::Mode::ReadOnly) || db.integrityCheck() != u"ok")
                return fail(QStringLiteral("check")) ? 0 : 1;
            check = best(check, c2.elapsed());
            QDir(work + QStringLiteral("/parts")).removeRecursively();
        }
        Backup::Result made;
        {
            const Clock c;
            made = Backup::make(folders, work + QStringLiteral("/yedekler"), Backup::Kind::Manual);
            if (!made.ok)
                return fail(QStringLiteral("backup: ") + made.error) ? 0 : 1;
            backup = best(backup, c.elapsed());
        }
        // A restore exchanges the files at the next start, with nothing holding them.
        Database::close();
        {
            const Clock c;
            const Restore::Prepared p = Restore::prepare(folders, made.contents.folder);
            if (!p.ok)
                return fail(QStringLiteral("restore: ") + p.error) ? 0 : 1;
            const Restore::Finished f = Restore::finishPending(folders);
            if (!f.applied)
                return fail(QStringLiteral("restore: ") + f.error) ? 0 : 1;
            restore = best(restore, c.elapsed());
        }
        QDir(folders.programDir + u'/' + Restore::asideFolderName()).removeRecursively();
        QDir(work + QStringLiteral("/yedekler")).removeRecursively();
        if (!prepareCompany())
            return 1;
    }
    QDir(work).removeRecursively();

    const auto ratio = [&](const Timing &t) { return t.wallMs / plain.wallMs; };
    const auto verdict = [&](const Timing &t) {
        return ratio(t) <= 2.0 ? QStringLiteral("met") : QStringLiteral("MISSED");
    };
    out() << "\nBackup and restore of " << kMovements << " movements (" << files.size() << " files, "
          << Backup::sizeText(bytes) << "), best of " << rounds << " rounds:" << Qt::endl;
    out() << "  plain copy (read, write, flush)   " << plain.text(9, 1) << Qt::endl;
    out() << "  backup                            " << backup.text(9, 1)
          << QStringLiteral("  %1x the plain copy (limit 2x: %2)").arg(ratio(backup), 0, 'f', 2).arg(verdict(backup))
          << Qt::endl;
    out() << "    its online copy (company file)  " << onlineCopy.text(9, 1)
          << QStringLiteral("  %1x").arg(ratio(onlineCopy), 0, 'f', 2) << Qt::endl;
    out() << "    its integrity check (same file) " << check.text(9, 1)
          << QStringLiteral("  %1x").arg(ratio(check), 0, 'f', 2) << Qt::endl;
    out() << "  restore (check, copy, exchange)   " << restore.text(9, 1)
          << QStringLiteral("  %1x the plain copy (limit 2x: %2)").arg(ratio(restore), 0, 'f', 2).arg(verdict(restore))
          << Qt::endl;
    Database::close();
    return 0;
}
