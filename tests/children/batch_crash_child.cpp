// Writes a batch of movement lines for company 7 of a program folder, so that a
// test can kill it midway and look at what is left.
//   batch_crash_child <program folder> <lines> [kill after line n]
// Prints "ready" just before the write starts and "done" after it. With n it
// kills itself (SIGKILL) after its n-th line, before the commit; with -n it
// prints "midway" after its n-th line and waits there, inside the write, for
// the test to kill it from outside.
#include "data/CompanyList.h"
#include "data/Session.h"
#include "data/Workspace.h"
#include "quick/core/BatchLines.h"

#include <QCoreApplication>

#include <csignal>
#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3 && args.size() != 4)
        return 2;
    session().setProgramDir(args[1]);
    QString error;
    if (!CompanyList::openConnection(&error))
        return 3;
    session().companyCode = QStringLiteral("7");
    Workspace::setUp(DataModules{}, session());

    const int count = args[2].toInt();
    const int killAfter = args.size() == 4 ? args[3].toInt() : -1;
    QList<BatchLine> lines;
    for (int i = 0; i < count; ++i) {
        BatchLine l;
        l.STOK_KODU = QStringLiteral("A1");
        l.CINSI = QStringLiteral("Çay %1").arg(i);
        l.MIKTAR = Currency::fromInt(1 + i % 5);
        l.FIYAT = Currency::fromScaled(12345);
        l.KDV = Currency::fromInt(18);
        BatchLines::compute(l);
        lines << l;
    }
    std::puts("ready");
    std::fflush(stdout);
    const BatchLines::WriteOutcome out = BatchLines::write(
        lines, QDate(2026, 12, 12), BatchLines::Direction::Out, [killAfter](int i) {
            if (i + 1 == killAfter)
                ::raise(SIGKILL);
            if (i + 1 == -killAfter) {
                std::puts("midway");
                std::fflush(stdout);
                std::getchar(); // killed while it waits; a closed input ends the child as killed too
                std::abort();
            }
        });
    std::puts(out.ok && out.written == count ? "done" : "failed");
    std::fflush(stdout);
    return out.ok ? 0 : 4;
}
