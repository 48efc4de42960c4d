#pragma once

#include "platform/sqlite/Database.h"

#include <QSqlDatabase>
#include <QString>

struct pg_conn;

// A company database on a PostgreSQL server: where it is and who logs in.
// The password is never part of it: libpq reads it from the user's password
// file (~/.pgpass, or the file PGPASSFILE names), or the login asks for it.
struct ServerAddress
{
    QString host;
    int port = 5432;
    QString database;
    QString user;

    bool isValid() const
    {
        return !host.isEmpty() && !database.isEmpty() && !user.isEmpty() && port > 0 && port < 65536;
    }
    bool operator==(const ServerAddress &) const = default;
};

// The server engine behind the same connection names as the SQLite one.
namespace ServerDatabase {

inline constexpr char kDriver[] = "QPSQL";

// ICU's Turkish collation; initdb imports it on a server built with ICU.
inline constexpr char kTurkishCollation[] = "tr-TR-x-icu";
// " COLLATE \"tr-TR-x-icu\"", to follow a column in an ORDER BY. It orders
// the letters as the program does (A B C Ç D ... I İ ... Ş T U Ü); words that
// differ only in case come lower case first, as the program orders them, but
// for i/İ, which the program gives İ first.
QString collateTurkish();

// Whether Qt's PostgreSQL driver is installed.
bool isAvailable();

// Opens a connection to the address. With an empty password libpq looks in
// the password file. False with the server's message in *error.
bool open(const ServerAddress &address, const QString &password, QString *error,
          const QString &connectionName = QLatin1String(Database::kConnectionName));

// Whether a failed open's message means the server wants a password that was
// not given, or refused the one given: the login then asks for it.
bool needsPassword(const QString &openError);

// libpq's handle of an open server connection; null for any other.
pg_conn *connectionHandle(const QSqlDatabase &db);

// Whether the connection is one to a server (QPSQL).
bool isServer(const QSqlDatabase &db);

// Whether the server has the Turkish collation every ordering needs.
// False with the reason in *error.
bool hasTurkishCollation(QSqlDatabase &db, QString *error = nullptr);

// Whether a transaction is open on the connection (also one that failed and
// waits for its rollback).
bool inTransaction(QSqlDatabase &db);

// A table in the connection's search path; unquoted names fold to lower case
// on the server, so the lookup ignores case as the SQLite one does.
bool tableExists(QSqlDatabase &db, const QString &table);

// Whether the error is one after which the same transaction may succeed when
// run again (a serialization failure or a deadlock).
bool isRetryable(const QString &sqlState);

} // namespace ServerDatabase
