/*
 * Runs one prepared statement either on the raw SQLite handle or, on a server connection, through
 * a ServerStatement; when m_server is set, each call forwards to it. Failures are kept in m_error,
 * which nothing here clears, so on the SQLite path one failure makes next() return false and
 * exec() report failure for the rest of the statement's life. Calls go bind, then next repeated
 * while it yields rows, then reset; or bind, then exec for statements that return no rows.
 */
#include "platform/sqlite/Statement.h"

#include "platform/postgres/ServerDatabase.h"
#include "platform/postgres/ServerStatement.h"

#include <QSqlDriver>
#include <QVariant>

#include <sqlite3.h>

namespace Database {

Statement::Statement(const QString &sql, const QSqlDatabase &db) : m_db(engineHandle(db))
{
    // A null engine handle means either a closed SQLite connection or another driver; only the
    // server case gets a ServerStatement.
    if (!m_db && ServerDatabase::isServer(db)) {
        if (pg_conn *conn = ServerDatabase::connectionHandle(db))
            m_server = std::make_unique<ServerStatement>(conn, db.driver(), sql);
        else
            m_error = QStringLiteral("Veritabanı açık değil.");
        return;
    }
    if (!m_db) {
        m_error = QStringLiteral("Veritabanı açık değil.");
        return;
    }
    const QByteArray utf8 = sql.toUtf8();
    if (sqlite3_prepare_v2(m_db, utf8.constData(), int(utf8.size()), &m_stmt, nullptr) != SQLITE_OK || !m_stmt) {
        // The message is read before finalizing; finalizing a null statement does nothing.
        fail();
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
    }
}

Statement::~Statement()
{
    sqlite3_finalize(m_stmt);
}

bool Statement::isValid() const
{
    return m_server ? m_server->isValid() : m_stmt != nullptr;
}

const QString &Statement::error() const
{
    // The constructor's own message takes precedence over the server statement's.
    return m_server && m_error.isEmpty() ? m_server->error() : m_error;
}

void Statement::fail()
{
    m_error = QString::fromUtf8(sqlite3_errmsg(m_db));
    if (m_error.isEmpty())
        m_error = QStringLiteral("SQLite hatası");
}

void Statement::bind(int position, double value)
{
    if (m_server)
        return m_server->bind(position, value);
    // Positions count from 0 here and from 1 in the engine: bind(0, x) fills the first "?".
    if (m_stmt && sqlite3_bind_double(m_stmt, position + 1, value) != SQLITE_OK)
        fail();
}

void Statement::bind(int position, const QString &text)
{
    if (m_server)
        return m_server->bind(position, text);
    // As UTF-8: the engine takes a UTF-16 text that begins with U+FEFF or
    // U+FFFE for a byte-order mark, dropping it or reading the rest swapped.
    const QByteArray utf8 = text.toUtf8();
    if (m_stmt
        && sqlite3_bind_text(m_stmt, position + 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT) != SQLITE_OK)
        fail();
}

void Statement::bindBlob(int position, const QByteArray &bytes)
{
    if (m_server)
        return m_server->bindBlob(position, bytes);
    if (m_stmt
        && sqlite3_bind_blob(m_stmt, position + 1, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT) != SQLITE_OK)
        fail();
}

void Statement::bindNull(int position)
{
    if (m_server)
        return m_server->bindNull(position);
    if (m_stmt && sqlite3_bind_null(m_stmt, position + 1) != SQLITE_OK)
        fail();
}

bool Statement::next()
{
    if (m_server)
        return m_server->next();
    // Any earlier failure, such as a failed bind, stops the run before a step.
    if (!m_stmt || failed())
        return false;
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc != SQLITE_DONE)
        fail();
    return false;
}

void Statement::bindLimit(int position, qint64 limit)
{
    // bindLimit(p, 50) binds 50.0, while bindLimit(p, -5) binds -1.0 on SQLite, where a negative
    // limit means none.
    if (limit >= 0)
        bind(position, double(limit));
    else if (m_server)
        bindNull(position);
    else
        bind(position, -1.0);
}

bool Statement::exec()
{
    // Only the first step runs; reset then readies the statement for the next bound run.
    next();
    reset();
    return !failed();
}

void Statement::reset()
{
    if (m_server)
        return m_server->reset();
    if (m_stmt)
        sqlite3_reset(m_stmt);
}

bool Statement::isNull(int column) const
{
    if (m_server)
        return m_server->isNull(column);
    // Column reads need a statement positioned on a row: call them only after next() has returned
    // true.
    return sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

double Statement::number(int column) const
{
    if (m_server)
        return m_server->number(column);
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_INTEGER: return double(sqlite3_column_int64(m_stmt, column));
    case SQLITE_FLOAT: return sqlite3_column_double(m_stmt, column);
    case SQLITE_TEXT: {
        bool ok = false;
        const double d = text(column).toDouble(&ok);
        return ok ? d : 0;
    }
    default: return 0;
    }
}

std::string_view Statement::utf8(int column) const
{
    if (m_server)
        return m_server->utf8(column);
    const auto *data = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
    return data ? std::string_view(data, size_t(sqlite3_column_bytes(m_stmt, column))) : std::string_view();
}

QString Statement::text(int column) const
{
    const std::string_view v = utf8(column);
    // Copies the bytes, so unlike utf8() the result outlives the next step.
    return QString::fromUtf8(v.data(), qsizetype(v.size()));
}

} // namespace Database
