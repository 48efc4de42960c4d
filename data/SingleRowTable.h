#pragma once

#include <QSqlError>
#include <QString>
#include <QStringList>
#include <QVariantList>

// Tables that hold one row and no key (the VAT rate, the company's
// particulars, the transfer dates): the row is the first one in storage
// order. Table and column names come from code; values are bound.
namespace SingleRowTable {

struct Reading
{
    bool ok = false; // false: error and sql say what failed
    bool hasRow = false;
    QVariantList values; // one per column; null values when there is no row
    QSqlError error;
    QString sql;
};

Reading read(const QString &table, const QStringList &columns);

struct Failure
{
    QSqlError error;
    QString sql; // the statement that failed
};

// Writes the values (one per column) into the first row, or inserts the row
// when the table has none. Each way is one statement, so outside a
// transaction it commits on its own. False with *failure set on an error.
bool write(const QString &table, const QStringList &columns, const QVariantList &values, Failure *failure = nullptr);

} // namespace SingleRowTable
