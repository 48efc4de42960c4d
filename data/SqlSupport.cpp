/*
 * Shared helpers for SQL on either a SQLite company file or a PostgreSQL server. They give the
 * active company's table names, planner hints and sort keys that are dropped or changed on a
 * server, stored values converted to program types, and detection of an open transaction.
 * ReadTransaction wraps a block of reads in one transaction, beginning one only when none is open.
 */
#include "data/SqlSupport.h"

#include "data/CompanyFiles.h"
#include "data/DataReport.h"
#include "data/Session.h"
#include "data/Workspace.h"
#include "data/WriteTransaction.h"
#include "platform/postgres/ServerDatabase.h"
#include "platform/sqlite/Database.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <sqlite3.h>

namespace SqlSupport {

QString companyTable(const QString &base)
{
    return CompanyFiles::tableName(base, session().companyCode);
}

QString workTable(const QString &name)
{
    // On a server the work tables are temporary tables of the connection.
    if (ServerDatabase::isServer(Database::connection()))
        return QStringLiteral("pg_temp.") + name;
    return QLatin1String(Workspace::kWorkSchema) + u'.' + name;
}

QString indexedBy(const QString &index)
{
    if (index.isEmpty() || ServerDatabase::isServer(Database::connection()))
        return {};
    return QStringLiteral(" INDEXED BY ") + index;
}

QString notIndexed()
{
    if (ServerDatabase::isServer(Database::connection()))
        return {};
    return QStringLiteral(" NOT INDEXED");
}

QString emptyFirst(const QString &column, bool isDate)
{
    if (isDate && ServerDatabase::isServer(Database::connection()))
        return QStringLiteral("COALESCE(%1, DATE '0001-01-01')").arg(column);
    // In SQLite a number sorts before any text, so -1e308 comes ahead of every stored number and
    // ISO date text.
    return QStringLiteral("ifnull(%1, -1e308)").arg(column);
}

QString engineMessage(const QSqlError &error)
{
    return error.databaseText().isEmpty() ? error.text() : error.databaseText();
}

void reportError(const QSqlError &error, const QString &sql, const QString &label)
{
    if (WriteTransaction::holdsBack(error))
        return;
    DataReport::showErrorDialog(engineMessage(error) + QStringLiteral("\r\r\n") + sql, label);
}

Currency storedCurrency(const QVariant &value)
{
    if (value.isNull())
        return {};
    // A value that does not read as a number gives zero rather than failing.
    bool ok = false;
    const double d = value.toDouble(&ok);
    return ok ? Currency::fromDouble(d) : Currency{};
}

QDate storedDate(const QVariant &value)
{
    if (value.isNull())
        return {};
    if (value.typeId() == QMetaType::QDate || value.typeId() == QMetaType::QDateTime)
        return value.toDate();
    // "YYYY-MM-DD", possibly followed by a time.
    return QDate::fromString(value.toString().left(10), Qt::ISODate);
}

int storedInt(const QVariant &value)
{
    if (value.isNull())
        return 0;
    // Read through double and rounded, so a stored 2.6 gives 3 and a text "7" gives 7.
    return int(qRound64(value.toDouble()));
}

bool storedBool(const QVariant &value)
{
    if (value.isNull())
        return false;
    const QString text = value.toString().trimmed();
    // The words true and false count in any case; otherwise any nonzero number is true, so "1" is
    // true and "0" or "abc" false.
    if (text.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QStringLiteral("false"), Qt::CaseInsensitive) == 0)
        return false;
    return value.toDouble() != 0;
}

bool inTransaction(QSqlDatabase &db)
{
    if (!db.isOpen())
        return false;
    // No engine handle means the connection is not SQLite, so the server layer answers.
    sqlite3 *h = Database::engineHandle(db);
    if (!h)
        return ServerDatabase::inTransaction(db);
    return sqlite3_get_autocommit(h) == 0;
}

} // namespace SqlSupport

ReadTransaction::ReadTransaction(QSqlDatabase db) : m_db(db.isValid() ? db : Database::connection())
{
    // Closed or already inside a transaction: m_own stays false and the destructor ends nothing.
    if (!m_db.isOpen() || SqlSupport::inTransaction(m_db))
        return;
    // The server's default isolation gives each statement its own snapshot.
    m_own = Database::exec(m_db,
                           ServerDatabase::isServer(m_db) ? QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ")
                                                          : QStringLiteral("BEGIN"));
}

ReadTransaction::~ReadTransaction()
{
    // A failed commit must not leave the connection inside the transaction.
    if (m_own && !Database::exec(m_db, QStringLiteral("COMMIT")))
        Database::exec(m_db, QStringLiteral("ROLLBACK"));
}
