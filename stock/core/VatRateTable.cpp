/*
 * Reads and writes the single VAT rate column through SingleRowTable, turning its row values into
 * an optional Currency and its failures into message text.
 */
#include "stock/core/VatRateTable.h"

#include "data/SingleRowTable.h"

namespace VatRateTable {

namespace {

const QStringList kColumns = {QStringLiteral("KDV_ORANI")};

} // namespace

Reading read(const QString &table)
{
    Reading r;
    const SingleRowTable::Reading row = SingleRowTable::read(table, kColumns);
    if (!row.ok) {
        r.error = row.error.text();
        return r;
    }
    r.ok = true;
    r.hasRow = row.hasRow;
    // A missing row and a NULL field both leave rate empty; hasRow tells them apart.
    if (row.hasRow && !row.values.at(0).isNull())
        r.rate = Currency::fromDouble(row.values.at(0).toDouble());
    return r;
}

bool write(const QString &table, std::optional<Currency> rate, QString *error)
{
    // One statement either way, so it commits (and reaches the disk) on its own.
    const QVariant value = rate ? QVariant(rate->toDouble()) : QVariant(QMetaType(QMetaType::Double));
    SingleRowTable::Failure failure;
    if (SingleRowTable::write(table, kColumns, {value}, &failure))
        return true;
    if (error)
        *error = failure.error.text();
    return false;
}

} // namespace VatRateTable
