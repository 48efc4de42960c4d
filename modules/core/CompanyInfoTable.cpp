/*
 * Reads and writes the company's single particulars row through SingleRowTable, with one fixed
 * column list used in both directions. Position i in any value list belongs to columns()[i]. read
 * fills in one empty text per column before asking the table, so callers can index the values even
 * after a failed read. write rejects a list of the wrong length and maps null texts to empty ones
 * before storing.
 */
#include "modules/core/CompanyInfoTable.h"

#include "data/SingleRowTable.h"

namespace CompanyInfoTable {

const QStringList &columns()
{
    // Built once and returned by reference. Its order is the order of the values in read, write
    // and the dialog, so a change here reorders all three.
    static const QStringList names = {
        QStringLiteral("YETKILI_ADI_SOYADI"),
        QStringLiteral("UNVANI"),
        QStringLiteral("FIRMA_ADI"),
        QStringLiteral("FIRMAADRESI"),
        QStringLiteral("FIRMAADRESI2"),
        QStringLiteral("FIRMA_TEL1"),
        QStringLiteral("FIRMA_TEL2"),
        QStringLiteral("FIRMA_TEL3"),
        QStringLiteral("FAX1"),
        QStringLiteral("FAX2"),
    };
    return names;
}

Reading read(const QString &table)
{
    Reading r;
    r.values = QStringList(columns().size(), QString());
    // On failure the error is copied and the prefilled empty values are returned with ok false.
    const SingleRowTable::Reading row = SingleRowTable::read(table, columns());
    if (!row.ok) {
        r.error = row.error.text();
        return r;
    }
    r.ok = true;
    r.hasRow = row.hasRow;
    for (int i = 0; i < columns().size(); ++i)
        r.values[i] = row.values.at(i).toString();
    return r;
}

bool write(const QString &table, const QStringList &values, QString *error)
{
    // A list of the wrong length is refused before the table is touched, for example nine values
    // for the ten columns.
    if (values.size() != columns().size()) {
        if (error)
            *error = QStringLiteral("Alan sayısı tutmuyor.");
        return false;
    }
    QVariantList bound;
    for (const QString &v : values)
        bound << (v.isNull() ? QStringLiteral("") : v); // empty boxes store empty text rather than NULL
    SingleRowTable::Failure failure;
    if (SingleRowTable::write(table, columns(), bound, &failure))
        return true;
    if (error)
        *error = failure.error.text();
    return false;
}

} // namespace CompanyInfoTable
