#pragma once

#include "platform/sqlite/Database.h"

#include <QString>

#include <memory>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;
class ServerStatement;

namespace Database {

// A prepared statement run straight on the connection's engine, for the few
// loops that read or write tens of thousands of rows: no QVariant is made per
// value. It shares the connection, its transaction and its busy timeout with
// QSqlQuery. Bind positions and columns count from 0, as in QSqlQuery.
// A failure leaves the engine's message in error().
// On a server connection (QPSQL) the same calls run a prepared statement
// there (ServerStatement); "?" stays the placeholder.
class Statement
{
public:
    explicit Statement(const QString &sql, const QSqlDatabase &db = connection());
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    bool isValid() const;
    const QString &error() const;

    void bind(int position, double value);
    void bind(int position, const QString &text);         // copied: the text may go right after
    void bindBlob(int position, const QByteArray &bytes); // copied; an empty one is x'', not NULL
    void bindNull(int position);
    // The value of "LIMIT ?": a negative one means no limit (-1 for SQLite,
    // NULL for the server, which refuses a negative limit).
    void bindLimit(int position, qint64 limit);

    // Steps to the next row: false at the end or on a failure (see failed()).
    bool next();
    // Runs a statement that returns no rows and makes it ready to run again.
    bool exec();
    bool failed() const { return !error().isEmpty(); }
    // Ends a read early or a run, keeping the bound values.
    void reset();

    bool isNull(int column) const;
    // A number as the program reads stored numbers: null, and a text that is
    // not a number, read as 0.
    double number(int column) const;
    // Valid until the next step.
    std::string_view utf8(int column) const;
    QString text(int column) const;

private:
    void fail();

    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_stmt = nullptr;
    std::unique_ptr<ServerStatement> m_server;
    QString m_error;
};

} // namespace Database
