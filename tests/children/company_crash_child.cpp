// Runs one company creation or deletion through the company service, so that a
// test can kill it at any moment and look at what the next start finds.
//   company_crash_child <program folder> create|delete|delete-bin <code> [step | @us]
// Prints "ready" just before the operation starts and "done" after it. With
// a step number n it kills itself at the service's n-th step instead; with @us
// it kills itself that many microseconds after "ready", wherever it then is.
#include "data/CompanyFiles.h"
#include "data/CompanyList.h"
#include "data/CompanyService.h"
#include "data/Session.h"
#include "data/TableCatalogue.h"

#include <QCoreApplication>
#include <QTime>

#include <csignal>
#include <cstdio>
#include <ctime>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4 && args.size() != 5)
        return 2;
    // A kill at a moment, armed here on a timer of the kernel rather than
    // timed by the test: no pipe or scheduling delay between "ready" and the
    // kill, and nobody sleeps.
    const auto killAtMoment = [&] {
        if (args.size() != 5 || !args[4].startsWith(u'@'))
            return;
        const long long us = qMax(1LL, args[4].mid(1).toLongLong());
        sigevent event{};
        event.sigev_notify = SIGEV_SIGNAL;
        event.sigev_signo = SIGKILL;
        timer_t timer;
        itimerspec when{};
        when.it_value.tv_sec = time_t(us / 1000000);
        when.it_value.tv_nsec = long(us % 1000000) * 1000;
        if (timer_create(CLOCK_MONOTONIC, &event, &timer) != 0 || timer_settime(timer, 0, &when, nullptr) != 0)
            ::raise(SIGKILL);
    };
    if (args.size() == 5 && !args[4].startsWith(u'@')) {
        static int left = args[4].toInt();
        CompanyService::setStepHook([] {
            if (--left == 0)
                ::raise(SIGKILL);
        });
    }
    session().setProgramDir(args[1]);
    const QString mode = args[2];
    const QString code = args[3];
    const CompanyService::Folders folders = CompanyService::Folders::current();
    QString error;
    if (!CompanyList::openConnection(&error) || !CompanyList::ensureTable(&error))
        return 3;

    if (mode == u"create") {
        std::puts("ready");
        std::fflush(stdout);
        killAtMoment();
        const CompanyService::CreateResult r = CompanyService::create(
            {code, QStringLiteral("Firma ") + code, QStringLiteral("gizli"), {}}, folders);
        std::puts(r.created ? "done" : "failed");
        return r.created ? 0 : 4;
    }

    CompanyRow row;
    for (const CompanyRow &r : CompanyList::load())
        if (r.KOD == code)
            row = r;
    if (row.rowId < 0)
        return 5;
    const QString backup = CompanyService::backupFolderFor(folders, QTime::currentTime());
    if (CompanyService::prepareBackupFolder(backup) != CompanyService::BackupFolder::Ready)
        return 6;
    const QStringList files = CompanyFiles::companyFiles(folders.dataDir, code);
    std::puts("ready");
    std::fflush(stdout);
    killAtMoment();
    const CompanyService::DeleteResult r = CompanyService::remove(
        row, files, backup,
        mode == u"delete-bin" ? CompanyService::Disposal::RecycleBin : CompanyService::Disposal::ForGood, folders);
    std::puts(r.deleted ? "done" : "failed");
    return r.deleted ? 0 : 4;
}
