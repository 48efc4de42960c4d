/*
 * Reads and writes the one row of a keyless table on the program's connection. That row is the
 * lowest rowid: reading takes it with ORDER BY rowid LIMIT 1, and writing updates the min(rowid)
 * row, or inserts one when the update matches nothing. Errors come back with the statement that
 * failed.
 */
#include "data/SingleRowTable.h"

#include "platform/sqlite/Database.h"

#include <QSqlQuery>

namespace SingleRowTable {

namespace {

// Hands the query's error and statement to the caller and releases the query; returns false so
// callers can return it directly.
bool failed(QSqlQuery &q, Failure *failure)
{
    if (failure)
        *failure = {q.lastError(), q.lastQuery()};
    q.finish();
    return false;
}

} // namespace

Reading read(const QString &table, const QStringList &columns)
{
    Reading r;
    r.values = QVariantList(columns.size());
    QSqlQuery q(Database::connection());
    q.setForwardOnly(true);
    r.sql =
        QStringLiteral("SELECT %1 FROM \"%2\" ORDER BY rowid LIMIT 1").arg(columns.join(QStringLiteral(", ")), table);
    if (!q.exec(r.sql)) {
        r.error = q.lastError();
        q.finish();
        return r;
    }
    r.ok = true;
    if (q.next()) {
        r.hasRow = true;
        for (int i = 0; i < columns.size(); ++i)
            r.values[i] = q.value(i);
    }
    q.finish();
    return r;
}

bool write(const QString &table, const QStringList &columns, const QVariantList &values, Failure *failure)
{
    // Checked before any SQL runs: a count mismatch or no columns gives a statement error with
    // empty SQL.
    if (values.size() != columns.size() || columns.isEmpty()) {
        if (failure)
            *failure = {QSqlError({}, QStringLiteral("one value per column expected"), QSqlError::StatementError), {}};
        return false;
    }
    QStringList sets;
    for (const QString &c : columns)
        sets << c + QStringLiteral(" = ?");
    QSqlQuery q(Database::connection());
    q.prepare(QStringLiteral("UPDATE \"%1\" SET %2 WHERE rowid = (SELECT min(rowid) FROM \"%1\")")
                  .arg(table, sets.join(QStringLiteral(", "))));
    for (const QVariant &v : values)
        q.addBindValue(v);
    if (!q.exec())
        return failed(q, failure);
    // On an empty table min(rowid) is NULL, so the UPDATE matches no row and the values go in as
    // the first row.
    if (q.numRowsAffected() > 0) {
        q.finish();
        return true;
    }
    q.prepare(QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
                  .arg(table, columns.join(QStringLiteral(", ")),
                       QStringList(columns.size(), QStringLiteral("?")).join(QStringLiteral(", "))));
    for (const QVariant &v : values)
        q.addBindValue(v);
    if (!q.exec())
        return failed(q, failure);
    q.finish();
    return true;
}

} // namespace SingleRowTable
