// Transfers a list of stock rows for company 7 of a program folder, so that a
// test can kill it midway and look at what is left.
//   import_crash_child <program folder> <rows> <kill after row n, or -1>
// Row 0 is the stored card K0 (a price update), the others new cards of the
// group "Aktarılan". Prints "done" when the transfer committed.
#include "data/CompanyList.h"
#include "data/RowWriters.h"
#include "data/Session.h"
#include "data/WorkTables.h"
#include "data/Workspace.h"
#include "data/WriteTransaction.h"
#include "stock/core/SpreadsheetImport.h"

#include <QCoreApplication>

#include <csignal>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4)
        return 2;
    session().setProgramDir(args[1]);
    QString error;
    if (!CompanyList::openConnection(&error))
        return 3;
    session().companyCode = QStringLiteral("7");
    Workspace::setUp(DataModules{}, session());
    if (!ensureSqlScript() || !CreateTempTable(12))
        return 4;
    const int rows = args[2].toInt();
    const int killAfter = args[3].toInt();
    {
        WriteTransaction tx;
        WorkRowWriter w(QStringLiteral("StokTMP"));
        for (int i = 0; i < rows; ++i) {
            w.set("STOK_KODU", QStringLiteral("K%1").arg(i)).set("CINSI", QStringLiteral("Ürün %1").arg(i));
            w.set("GRUBU", QStringLiteral("Aktarılan")).set("FIYAT1", Currency::fromScaled(75000));
            if (!w.append())
                return 5;
        }
        if (!tx.commit())
            return 6;
    }
    const SpreadsheetImport::TransferOutcome out = SpreadsheetImport::transfer([killAfter](qint64 done, qint64 total) {
        // done rows are written; at done == total only the commit is left.
        if (killAfter > 0 && done == std::min<qint64>(killAfter, total))
            ::raise(SIGKILL);
    });
    std::puts(out.ok ? "done" : "failed");
    std::fflush(stdout);
    return out.ok ? 0 : 7;
}
