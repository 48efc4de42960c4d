#pragma once

#include "data/TableCatalogue.h"
#include "platform/postgres/ServerDatabase.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

// What a company on a PostgreSQL server needs beyond the shared SQL: its
// tables made from the table catalogue with the server's types, record
// numbers drawn in one statement, and the work tables as temporary tables of
// the connection. Table and column names are written unquoted, so they fold to
// lower case on the server and the program's SQL finds them in any spelling.
namespace ServerCompany {

// The server type of a catalogue column: texts VARCHAR (CHAR would come back
// padded with blanks), numbers DOUBLE PRECISION (the server's REAL is single
// precision), an automatic number an identity column.
QString columnType(const TableCatalogue::Column &column);

// The server of the company entered at login, and a server password typed
// there when the password file has none (memory only, never written). The
// workspace opens it when the entered company's code is this one's.
struct ActiveServer
{
    QString code;
    ServerAddress address;
    QString password;
};
ActiveServer &activeServer();

// CREATE TABLE for the table under the given physical name.
QString createTableSql(const TableCatalogue::Table &table, const QString &physicalName);

// Makes every table of the catalogue under the company's names, with their
// indexes and each counter's one row, in one transaction: a failure leaves
// nothing. False with the server's message in *error.
bool createTables(QSqlDatabase &db, const QString &code, QString *error);

// The first catalogue table the company lacks on the server; empty when it
// has them all.
QString missingTable(QSqlDatabase &db, const QString &code);

// Whether any table of the company already exists there.
bool hasAnyTable(QSqlDatabase &db, const QString &code);

// Draws the next record number from a counter table (its physical name) with
// one UPDATE ... RETURNING: the row lock makes every other till wait for this
// transaction, so no number is handed out twice. An empty counter gets its
// first row under a table lock. 0 on failure, with the error and the
// statement that failed.
int drawRecordNumber(QSqlDatabase &db, const QString &counterTable, QSqlError *error, QString *failedSql);

// A CREATE TABLE of the work-table script, rewritten as a temporary table of
// the connection with the server's types ("CREATE TABLE \"X\" (A REAL, ...)"
// becomes "CREATE TEMPORARY TABLE X (A DOUBLE PRECISION, ...)").
QString temporaryTableSql(const QString &createSql);

// Opens the connection to a company's server and checks that it can order
// Turkish text. False with the reason in *error (the connection is then closed).
bool open(const ServerAddress &address, const QString &password, QString *error,
          const QString &connectionName = QLatin1String(Database::kConnectionName));

} // namespace ServerCompany
