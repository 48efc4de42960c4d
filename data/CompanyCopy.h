#pragma once

#include "data/CompanyList.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>

// Moving a company between its file here and a database on a server, and the
// copy of a server company into a file that its deletion keeps.
//
// Every move copies every catalogue table in one transaction on the target,
// then compares source and target table by table (rows, and per column the
// non-null values; for numbers the sum of the doubles, within the rounding that
// adding them in another order can make, and the exact sum of the values in
// ten-thousandths; the length of texts, true flags and days of dates; and where
// the next automatic number goes). Only when all of it matches is the target committed and the company
// list switched (one transaction on the list). The source is never changed:
// - a file company moved to a server keeps its files, moved out of the data
//   folder into dbs/sunucuya-tasindi-<code>-<time>/ once the list points at
//   the server, so that nothing takes them for the company's live files
//   again (a move back, a creation of that number, the deletion's file list)
//   while the user can still open or restore them by hand;
// - a server company moved here keeps its tables on the server: other tills
//   list it there, and only whoever runs the server may drop them.
// A process killed at any moment leaves the source listed and whole; the
// target is then absent (nothing committed), or complete but unlisted.
namespace CompanyCopy {

// Rows copied so far out of the source's total.
using Progress = std::function<void(qint64 done, qint64 total)>;

// The figures of one table that the comparison looks at.
struct ColumnFigures
{
    QString column;
    qint64 values = 0;    // non-null
    double sum = 0;       // numbers, true flags, days of dates from 2000-01-01, text lengths
    double magnitude = 0; // numbers: the sum of absolute values, for the rounding bound
    qint64 units = 0;     // numbers: the exact sum of value x 10000 rounded (below 1e11), which
                          // sees a change the rounding of a large double sum would hide
};
struct TableFigures
{
    QString table; // physical name
    qint64 rows = 0;
    qint64 nextNumber = 0; // the last automatic number given out, 0 without one
    QList<ColumnFigures> columns;
};

// The figures of every catalogue table of the company on the connection
// (either engine). False with the engine's message in *error.
bool figures(QSqlDatabase &db, const QString &code, QList<TableFigures> *out, QString *error);

// One line per difference ("stokhareketi_7: 1000 satır, hedefte 999"); empty
// when the two agree. Sums of doubles agree within the rounding that adding
// the same values in another order can make.
QStringList compare(const QList<TableFigures> &source, const QList<TableFigures> &target);

struct MoveResult
{
    bool moved = false;
    QString error;                // why it did not start or failed, for the message
    QStringList mismatches;       // when the comparison refused the switch
    QString setAside;             // where the source files went (file to server)
    qint64 rows = 0;              // rows copied
    QList<TableFigures> compared; // the source's figures, as the target matched them
};

// Moves a file company to a database on a server. Refused when the company is
// already on a server, its file is not whole or is in use by another writer,
// or the server already holds any table of the company. The password is used
// for this connection only; empty: the user's password file.
MoveResult moveToServer(const CompanyRow &row, const ServerAddress &server, const QString &password,
                        const Progress &progress = {});

// Moves a server company into a new file here, made from the template set as
// company creation makes it. Refused when the company is a file already, a
// file of the company is already here, another till is connected to its
// database, or another transaction holds its tables.
MoveResult moveToFile(const CompanyRow &row, const QString &password, const Progress &progress = {});

// Copies a server company into a new SQLite file at the path (which must not
// exist), made from the template set and compared as a move is. The file is
// written under a scratch name and renamed when verified.
MoveResult copyServerCompanyToFile(const CompanyRow &row, const QString &password, const QString &file,
                                   const Progress &progress = {});

// Whether another client of the program is connected to the server database
// the connection is on (this process's own connections excluded); *count says
// how many.
bool otherTillsConnected(QSqlDatabase &db, int *count, QString *error);

// Test hooks; the program sets none. The step hook is called at each point
// where a kill leaves a new state (the source locked, the tables made, each
// table copied, the target committed, the list switched, the source set
// aside); the comparison hook runs on the target connection, inside its
// transaction, just before the comparison.
using StepHook = std::function<void(const QString &step)>;
void setStepHook(StepHook hook);
using TargetHook = std::function<void(QSqlDatabase &target, const QString &code)>;
void setBeforeComparisonHook(TargetHook hook);

// The folder a moved file company's files are kept in.
inline constexpr char kSetAsidePrefix[] = "sunucuya-tasindi-";

} // namespace CompanyCopy
