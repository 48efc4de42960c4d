/*
 * Adapts the movement browser model to an export row source. Fields and captions come from the
 * model's static column list, and kinds from the "stokhareketi" table's column types. Rows stream
 * through the model's forEachRow. All three lists walk fieldNames in the same order, so position c
 * means the same column in each.
 */
#include "movements/core/MovementExportSource.h"

#include "data/TableCatalogue.h"
#include "movements/core/MovementBrowserModel.h"

QStringList MovementExportSource::fields() const
{
    return MovementBrowserModel::fieldNames();
}

QStringList MovementExportSource::captions() const
{
    QStringList out;
    for (int c = 0; c < MovementBrowserModel::fieldNames().size(); ++c)
        out.append(MovementBrowserModel::title(c));
    return out;
}

QList<Report::ValueKind> MovementExportSource::kinds()
{
    using TableCatalogue::ColumnType;
    // If the catalogue has no such table, i stays -1 for every field and every column is exported
    // as Text.
    const TableCatalogue::Table *table = TableCatalogue::findTable(QStringLiteral("stokhareketi"));
    QList<Report::ValueKind> out;
    for (const QString &field : MovementBrowserModel::fieldNames()) {
        const qsizetype i = table ? TableCatalogue::columnIndex(*table, field) : -1;
        Report::ValueKind kind = Report::ValueKind::Text; // "G/Ç" and unknown columns
        if (i >= 0) {
            switch (table->columns.at(i).type) {
            case ColumnType::Number:
            case ColumnType::Integer:
            case ColumnType::AutoIncrement:
            // Logical columns are exported as numbers, like the numeric types.
            case ColumnType::Logical: kind = Report::ValueKind::Number; break;
            case ColumnType::Date:
            case ColumnType::Timestamp: kind = Report::ValueKind::Date; break;
            case ColumnType::Alpha: break;
            }
        }
        out.append(kind);
    }
    return out;
}

qint64 MovementExportSource::rowCount()
{
    return m_model.listedCount();
}

bool MovementExportSource::forEachRow(const std::function<bool(const QVariantList &)> &fn, QString *error)
{
    // The model also passes the count of rows given so far; it is dropped here. A false from fn
    // still stops the model's read.
    const bool ok = m_model.forEachRow([&fn](const QVariantList &row, int) { return fn(row); });
    // The error text is written only when reading failed and the caller passed a place for it.
    if (!ok && error)
        *error = QStringLiteral("Hareketler okunamadı.");
    return ok;
}
