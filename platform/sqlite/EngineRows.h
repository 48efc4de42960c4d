#pragma once

#include "platform/sqlite/Database.h"

#include <QString>
#include <QVariantList>

#include <functional>
#include <string_view>

struct sqlite3;
struct sqlite3_value;

namespace Database {

// One row's values as the engine hands them to a function of ours, valid only
// during the call. Columns count from 0.
class EngineRow
{
public:
    EngineRow(int count, sqlite3_value **values) : m_count(count), m_values(values) { }

    int count() const { return m_count; }
    bool isNull(int column) const;
    // Read as Statement::number reads a column: null, and a text that is not
    // a number, as 0.
    double number(int column) const;
    std::string_view utf8(int column) const;

private:
    int m_count;
    sqlite3_value **m_values;
};

// Visits every row of "SELECT <columns> <rest>" inside the engine's own loop:
// the columns go to an aggregate function of ours instead of coming back row
// by row, which spares a step and a read per value on long passes (a million
// movements). The rows come in the order the engine reads them; rest may bind
// values with "?". Only on a SQLite connection: false with *error otherwise,
// and when the statement fails.
bool visitRows(const QString &columns, const QString &rest, const QVariantList &values,
               const std::function<void(const EngineRow &)> &visit, QString *error = nullptr,
               const QSqlDatabase &db = connection());

} // namespace Database
