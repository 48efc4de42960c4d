// Moves a company between its file and a server through the copy service, so
// that a test can kill it at each of the move's steps and look at what is left.
//   company_move_child <program folder> server|file <code> <host> <port> <database> <user> <step>
// Prints the name of every step it passes; at the step-th it kills itself.
// Prints "done" when the move finished. The password comes from PGPASSFILE.
#include "data/CompanyCopy.h"
#include "data/CompanyList.h"
#include "data/Session.h"

#include <QCoreApplication>

#include <csignal>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 9)
        return 2;
    session().setProgramDir(args[1]);
    const QString code = args[3];
    const ServerAddress server{args[4], args[5].toInt(), args[6], args[7]};
    static int left = args[8].toInt();
    CompanyCopy::setStepHook([](const QString &step) {
        std::printf("%s\n", qPrintable(step));
        std::fflush(stdout);
        if (--left == 0)
            ::raise(SIGKILL);
    });
    QString error;
    if (!CompanyList::openConnection(&error) || !CompanyList::ensureTable(&error))
        return 3;
    CompanyRow row;
    for (const CompanyRow &r : CompanyList::load())
        if (r.KOD == code)
            row = r;
    if (row.rowId < 0)
        return 4;
    const CompanyCopy::MoveResult r = args[2] == u"server" ? CompanyCopy::moveToServer(row, server, {})
                                                           : CompanyCopy::moveToFile(row, {});
    if (!r.moved) {
        std::fprintf(stderr, "%s\n", qPrintable(r.error));
        return 5;
    }
    std::puts("done");
    return 0;
}
