/*
 * Test helpers for the definitions dialogs. One gives a fixture company whose definitions module
 * points at its tables. The other two work on a table directly with plain SQL: one appends rows
 * that fill a single column, and one reads that column back in insertion order. Tests seed a table
 * with storeValues before running a dialog and compare storedValues afterwards.
 */
#pragma once

#include "data/TDATA_TABLOLAR.h"
#include "dialogs/ModalRunner.h"
#include "platform/sqlite/Database.h"
#include "support/ModalScope.h"
#include "support/TestCompany.h"

#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

// Company 7 entered, with its definitions module pointed at its tables.
struct DefinitionsCompany : TestCompany
{
    TDATA_TABLOLAR &modules = tablolar();
};

// The column's values in stored order; a NULL reads as "<null>".
inline QStringList storedValues(const QString &table, const QString &column)
{
    QStringList out;
    QSqlQuery q(Database::connection());
    // Table and column are pasted in as quoted identifiers, not bound. On a failed query, the lone
    // "<error>" entry makes any comparison fail.
    if (!q.exec(QStringLiteral("SELECT \"%1\" FROM \"%2\" ORDER BY rowid").arg(column, table)))
        return {QStringLiteral("<error>")};
    while (q.next())
        out << (q.value(0).isNull() ? QStringLiteral("<null>") : q.value(0).toString());
    return out;
}

inline bool storeValues(const QString &table, const QString &column, const QVariantList &values)
{
    QSqlQuery q(Database::connection());
    for (const QVariant &v : values) {
        // Each value is its own single-column INSERT. The first failure returns false at once and
        // leaves the rows inserted before it in place.
        q.prepare(QStringLiteral("INSERT INTO \"%1\" (\"%2\") VALUES (?)").arg(table, column));
        q.addBindValue(v);
        if (!q.exec())
            return false;
    }
    return true;
}
