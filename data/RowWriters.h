#pragma once

#include "data/SqlValue.h"
#include "data/StockRecords.h"
#include "data/TableCatalogue.h"
#include "platform/number/Currency.h"

#include <QList>
#include <QString>

#include <memory>

namespace Database {
class Statement;
}

// Rows written by column name: the table catalogue gives the stored order and
// the text widths, so no caller counts positions or cuts texts itself.

// The values of one row of a catalogue table, in its stored order. A text is
// cut to its column's width, after it is cleaned as typed fields are
// (ClearSQLText) when the row is made with Texts::Cleaned. A column left
// unset is NULL.
class TableRow
{
public:
    // AsGiven: the texts are already in the form they are stored in (only quoted).
    enum class Texts { Cleaned, AsGiven };
    explicit TableRow(const TableCatalogue::Table &table, Texts texts = Texts::Cleaned);

    TableRow &set(const char *column, const QString &text);
    // Numbers, dates, flags; a text given this way is written as it is.
    TableRow &set(const char *column, const SqlValue &value);

    // For InsertSQL without a column list.
    const SqlValues &values() const { return m_values; }

private:
    qsizetype position(const char *column);

    const TableCatalogue::Table *m_table;
    Texts m_texts;
    SqlValues m_values;
    qsizetype m_next = 0; // columns are usually set in stored order: try there first
};

// The row of stokhareketi that holds the movement, all 23 columns.
SqlValues movementRow(const TStokHareketAllOf &m, TableRow::Texts texts);
// Inserts it with InsertSQL: 1 on success, 0 after InsertSQL's error report.
int insertMovement(const TStokHareketAllOf &m, TableRow::Texts texts);

// Appends rows to a work table of the catalogue through one statement prepared
// straight on the engine (no QVariant per value), naming every column but an
// AUTOINC key. Values are bound by column name: texts cut to their column's
// width and otherwise as given, numbers as value / 10000, flags as 0 or 1, a
// column left unset as NULL. Hold a transaction around the rows. A failure
// keeps the engine's message in error().
class WorkRowWriter
{
public:
    explicit WorkRowWriter(const QString &workTable);
    ~WorkRowWriter();
    WorkRowWriter(const WorkRowWriter &) = delete;
    WorkRowWriter &operator=(const WorkRowWriter &) = delete;

    bool isValid() const;
    QString error() const;

    WorkRowWriter &set(const char *column, const QString &text);
    WorkRowWriter &set(const char *column, Currency value);
    WorkRowWriter &set(const char *column, bool value);

    // Writes the row set so far and starts the next one empty.
    bool append();

private:
    // The bind position of the column, -1 when it takes no value.
    int bindPosition(const char *column);

    const TableCatalogue::Table *m_table = nullptr;
    QList<int> m_bindPosition; // per catalogue column; -1 for the AUTOINC key
    QList<bool> m_set;
    qsizetype m_firstBound = 0; // the first column after an AUTOINC key
    qsizetype m_next = 0;
    std::unique_ptr<Database::Statement> m_insert;
    QString m_error;
};
