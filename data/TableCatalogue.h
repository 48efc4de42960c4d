#pragma once

#include <QAnyStringView>
#include <QList>
#include <QString>
#include <QStringList>

// Every per-company table with its columns in stored order, and the template
// file that new companies are copied from.
namespace TableCatalogue {

enum class ColumnType { Alpha, Number, Integer, AutoIncrement, Date, Timestamp, Logical };

struct Column
{
    QString name;
    ColumnType type;
    int size = 0;              // characters, for Alpha
    const char *key = nullptr; // the name as code spells it: the row writers compare it per value
};

struct Index
{
    QString name;
    QStringList columns;
};

struct Table
{
    QString name; // base name, without the company suffix
    QList<Column> columns;
    QList<Index> indexes;
};

const QList<Table> &companyTables();
const Table *findTable(const QString &baseName); // case-insensitive, nullptr when unknown

// The work tables that code writes row by row, with their columns as the
// embedded work-table script creates them.
const QList<Table> &workTables();
const Table *findWorkTable(const QString &name); // case-insensitive, nullptr when unknown

// Where the column stands in the table (case-insensitive), -1 when it has none.
qsizetype columnIndex(const Table &table, QAnyStringView column);

// A text as the column keeps it: cut to the column's width. Columns without
// a width (numbers, dates, flags) and unknown names keep it whole.
QString fitColumn(const Column &column, const QString &text);
// By name: a company table (base name) or a work table of the catalogue.
QString fitColumn(const QString &table, const QString &column, const QString &text);

// The one check of names that code puts into SQL: the table must be a company
// table of the catalogue and every column one of its columns (both compared
// without regard to case, as SQLite does). False with the reason in *error.
bool checkNames(const QString &baseName, const QStringList &columns, QString *error = nullptr);

// CREATE TABLE for the table under the given physical name.
QString createTableSql(const Table &table, const QString &physicalName);

// The company list; created with exactly this text when missing.
inline constexpr char kCreateKblgSql[] = "CREATE TABLE kblg (KOD CHAR(10),AD CHAR(30),SIFRE CHAR(50),SIFRE2 "
                                         "CHAR(50),GSORU CHAR(50),S_SOR BOOLEAN,SGRS TIMESTAMP);";

inline constexpr char kTemplateFileName[] = "sirket.db";

// Creates the template file in templateDir (the folder too) when it is missing.
// Written under a temporary name and renamed, so a crash leaves no half file.
bool ensureTemplateSet(const QString &templateDir, QString *error);

} // namespace TableCatalogue
