// Draws record numbers from a company on a server, as one till would, so that
// a test can run several at once and look for a number handed out twice.
//   record_number_child <host> <port> <database> <user> <code> <counter> <count>
// Prints each number on its own line; exits 0 when every draw succeeded.
// The password comes from the password file (PGPASSFILE).
#include "data/DataReport.h"
#include "data/RecordHelpers.h"
#include "data/ServerCompany.h"
#include "data/Session.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 8)
        return 2;
    DataReport::setErrorDialog([](const QString &text, const QString &label) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(label), qPrintable(text));
    });
    const ServerAddress address{args[1], args[2].toInt(), args[3], args[4]};
    session().enterCompany(args[5], QStringLiteral("Firma"), {});
    ServerCompany::activeServer() = {args[5], address, {}};
    QString error;
    if (!ServerCompany::open(address, {}, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 3;
    }
    const int count = args[7].toInt();
    for (int i = 0; i < count; ++i) {
        bool ok = false;
        const int n = GetRecID(args[6], &ok);
        if (!ok)
            return 4;
        std::printf("%d\n", n);
    }
    std::fflush(stdout);
    return 0;
}
