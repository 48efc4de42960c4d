/*
 * Reads and writes the company's devirtarih row through SingleRowTable, reporting errors under the
 * TTARIHLER label. save() runs inside a WriteTransaction and rereads the row, so the yearly date
 * it does not set is written back unchanged. Both dates are written as ISO strings, and an invalid
 * date becomes emptyDate().
 */
#include "movements/core/TransferDates.h"

#include "data/SingleRowTable.h"
#include "data/SqlSupport.h"
#include "data/WriteTransaction.h"

namespace TransferDates {

namespace {

const QString kLabel = QStringLiteral("TTARIHLER");
const QStringList kColumns = {QStringLiteral("HAREKET_DEVRI"), QStringLiteral("YILLIK_DEVIR")};

QString table()
{
    return SqlSupport::companyTable(QStringLiteral("devirtarih"));
}

} // namespace

QDate emptyDate()
{
    return QDate(2003, 1, 1);
}

bool load(Row &row)
{
    // Cleared first, so on failure the caller holds an empty Row with exists false.
    row = {};
    const SingleRowTable::Reading r = SingleRowTable::read(table(), kColumns);
    if (!r.ok) {
        SqlSupport::reportError(r.error, r.sql, kLabel);
        return false;
    }
    row.exists = r.hasRow;
    row.HAREKET_DEVRI = SqlSupport::storedDate(r.values.at(0));
    row.YILLIK_DEVIR = SqlSupport::storedDate(r.values.at(1));
    return true;
}

bool save(const QDate &hareketDevri)
{
    WriteTransaction tx(kLabel);
    // Without an active transaction nothing is read or written.
    if (!tx.isActive())
        return false;
    Row row;
    // The read happens inside the transaction, so the yearly date written back is the one read
    // under it.
    if (!load(row))
        return false;
    const QString movement = (hareketDevri.isValid() ? hareketDevri : emptyDate()).toString(Qt::ISODate);
    const QString yearly = (row.YILLIK_DEVIR.isValid() ? row.YILLIK_DEVIR : emptyDate()).toString(Qt::ISODate);
    SingleRowTable::Failure failure;
    if (!SingleRowTable::write(table(), kColumns, {movement, yearly}, &failure)) {
        SqlSupport::reportError(failure.error, failure.sql, kLabel);
        return false;
    }
    return tx.commit();
}

} // namespace TransferDates
