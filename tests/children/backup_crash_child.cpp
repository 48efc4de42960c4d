// Runs one backup, restore or maintenance run through the administration core,
// so that a test can kill it at any moment and look at what the next start
// finds; or writes batches of movements until it is killed.
//   backup_crash_child <program folder> backup <target folder> [@us]
//   backup_crash_child <program folder> restore <backup folder> [@us]
//   backup_crash_child <program folder> maintain - [@us]
//   backup_crash_child <program folder> batches <rows per batch> [pause ms]
// Prints "ready" just before the operation starts and "done" after it; with
// @us it kills itself that many microseconds after "ready". A restore runs its
// preparation and then what the next start does, as two runs would.
#include "admin/core/Backup.h"
#include "admin/core/Maintenance.h"
#include "admin/core/Restore.h"
#include "admin/core/SqliteFile.h"
#include "data/Session.h"

#include <QCoreApplication>

#include <csignal>
#include <cstdio>
#include <ctime>

#include <sqlite3.h>

namespace {

void say(const char *what)
{
    std::puts(what);
    std::fflush(stdout);
}

// A kill at a moment, armed on a timer of the kernel rather than timed by the
// test: no pipe or scheduling delay between "ready" and the kill.
void killAfter(long long us)
{
    sigevent event{};
    event.sigev_notify = SIGEV_SIGNAL;
    event.sigev_signo = SIGKILL;
    timer_t timer;
    itimerspec when{};
    when.it_value.tv_sec = time_t(us / 1000000);
    when.it_value.tv_nsec = long(us % 1000000) * 1000;
    if (timer_create(CLOCK_MONOTONIC, &event, &timer) != 0 || timer_settime(timer, 0, &when, nullptr) != 0)
        ::raise(SIGKILL);
}

// Batches of movements, each in one transaction, as the batch dialog writes
// them. With a pause, the writer rests between batches and folds its log into
// the file after every batch, so a checkpoint runs during any backup.
int writeBatches(const QString &companyFile, int rows, int pauseMs)
{
    SqliteFile db;
    if (!db.open(companyFile, SqliteFile::Mode::ReadWrite) || !db.exec(QStringLiteral("PRAGMA journal_mode=WAL")))
        return 3;
    if (pauseMs > 0 && !db.exec(QStringLiteral("PRAGMA wal_autocheckpoint=1")))
        return 3;
    for (int batch = 1;; ++batch) {
        if (!db.exec(QStringLiteral("BEGIN IMMEDIATE")))
            continue;
        for (int i = 0; i < rows; ++i)
            db.exec(QStringLiteral("INSERT INTO stokhareketi_7 (GIZLI_NO, STOK_KODU, TARIHI, GIREN, CIKAN) "
                                   "VALUES (%1, 'TOPLU%2', '2026-01-01', 1, 0)")
                        .arg(batch * 100000 + i)
                        .arg(batch));
        db.exec(QStringLiteral("COMMIT"));
        if (batch == 1)
            say("ready");
        if (pauseMs > 0)
            sqlite3_sleep(pauseMs);
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4)
        return 2;
    session().setProgramDir(args[1]);
    const QString mode = args[2];
    const QString arg = args[3];
    const Backup::Folders folders = Backup::Folders::current();
    if (mode == u"batches")
        return writeBatches(folders.dataDir + QStringLiteral("/sirket_7.db"), arg.toInt(),
                            args.size() > 4 ? args[4].toInt() : 0);

    say("ready");
    if (args.size() == 5 && args[4].startsWith(u'@'))
        killAfter(qMax(1LL, args[4].mid(1).toLongLong()));
    bool ok = false;
    if (mode == u"backup") {
        const Backup::Result r = Backup::make(folders, arg, Backup::Kind::Automatic);
        ok = r.ok && (Backup::prune(arg), true);
    } else if (mode == u"restore") {
        ok = Restore::prepare(folders, arg).ok && Restore::finishPending(folders).applied;
    } else if (mode == u"maintain") {
        ok = Maintenance::run(folders).allWhole();
    }
    say(ok ? "done" : "failed");
    return ok ? 0 : 4;
}
