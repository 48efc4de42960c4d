/*
 * Shows one SQLite rate table as an editable three-column model. m_rows holds the values as they
 * stand now and m_stored the same rows as last read or written, index for index. setData() changes
 * only m_rows and marks the row modified. post() writes the row by its rowid and copies it into
 * m_stored, and cancelRow() copies it back the other way. append() and deleteRow() go to the
 * database first and change both lists only after it succeeds, so the two lists always stay the
 * same length.
 */
#include "modules/core/RateTableModel.h"

#include "platform/number/Formats.h"
#include "platform/number/ValueRange.h"
#include "platform/sqlite/Database.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

const QString kRatePattern = QStringLiteral(",0.######;-,0.######");

QString ident(const QString &name)
{
    // Double quotes make the name an SQL identifier, since a table name cannot be a bound
    // parameter.
    return u'"' + name + u'"';
}

QVariant isoDate(const QDate &date)
{
    // An invalid date is bound as a NULL string.
    return date.isValid() ? QVariant(date.toString(Qt::ISODate)) : QVariant(QMetaType(QMetaType::QString));
}

QVariant rateValue(bool has, double value)
{
    // A rate the row does not have is bound as a NULL double.
    return has ? QVariant(value) : QVariant(QMetaType(QMetaType::Double));
}

} // namespace

RateTableModel::RateTableModel(const QString &table, QObject *parent) : QAbstractTableModel(parent), m_table(table) { }

bool RateTableModel::open(QString *error)
{
    QList<Row> rows;
    {
        // The query lives in its own block, so it is destroyed before the model is reset. On
        // failure the model keeps its old rows.
        QSqlQuery q(Database::connection());
        q.setForwardOnly(true);
        if (!q.exec(
                QStringLiteral("SELECT rowid, KAYIT_TARIHI, USD, EURO FROM %1 ORDER BY rowid").arg(ident(m_table)))) {
            if (error)
                *error = q.lastError().text();
            return false;
        }
        while (q.next()) {
            Row r;
            r.rowid = q.value(0).toLongLong();
            // Only the first 10 characters are parsed, so a stored "yyyy-MM-dd" with a time after
            // it still reads. Text that cannot be parsed gives an invalid date, which shows as
            // empty.
            r.date = QDate::fromString(q.value(1).toString().left(10), Qt::ISODate);
            r.hasUsd = !q.value(2).isNull();
            r.usd = q.value(2).toDouble();
            r.hasEuro = !q.value(3).isNull();
            r.euro = q.value(3).toDouble();
            rows.append(r);
        }
    }
    beginResetModel();
    m_rows = rows;
    m_stored = rows;
    m_open = true;
    endResetModel();
    return true;
}

void RateTableModel::close()
{
    beginResetModel();
    m_rows.clear();
    m_stored.clear();
    m_open = false;
    endResetModel();
}

int RateTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int RateTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 3;
}

QVariant RateTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !validRow(index.row()))
        return {};
    const Row &r = m_rows.at(index.row());
    // Both rate columns are right-aligned; the date column keeps the default alignment.
    if (role == Qt::TextAlignmentRole && index.column() != DateColumn)
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    const bool edit = role == Qt::EditRole;
    switch (index.column()) {
    case DateColumn: return r.date.isValid() ? formatDate(r.date) : QString();
    // The edit role uses the plain pattern, so an editor gets different text from the display
    // pattern kRatePattern.
    case UsdColumn: return r.hasUsd ? FormatFloat(edit ? QStringLiteral("0.######") : kRatePattern, r.usd) : QString();
    case EuroColumn:
        return r.hasEuro ? FormatFloat(edit ? QStringLiteral("0.######") : kRatePattern, r.euro) : QString();
    }
    return {};
}

QVariant RateTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
        switch (section) {
        case DateColumn: return QStringLiteral("KUR TARİHİ");
        case UsdColumn: return QStringLiteral("USD");
        case EuroColumn: return QStringLiteral("EURO");
        }
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags RateTableModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Every valid cell is editable, the date cell included.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

bool RateTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || !validRow(index.row()))
        return false;
    Row &r = m_rows[index.row()];
    const QString text = value.toString().trimmed();
    if (index.column() == DateColumn) {
        const QDate d = parseDate(text);
        if (!d.isValid()) {
            Q_EMIT editRefused(QStringLiteral("\r\nKur tarihi gg.aa.yyyy biçiminde olmalıdır."));
            return false;
        }
        // Retyping the same date succeeds without marking the row modified.
        if (d == r.date)
            return true;
        r.date = d;
    } else {
        const QString caption = index.column() == UsdColumn ? QStringLiteral("USD") : QStringLiteral("EURO");
        NumberError why = NumberError::None;
        const std::optional<Currency> rate = parseCurrency(text, &why);
        if (!rate) {
            Q_EMIT editRefused(QStringLiteral("\r\n") + caption + QStringLiteral(": ") + numberErrorText(why));
            return false;
        }
        // A number that parses can still be refused when rangeMessage reports it out of range for
        // a price.
        const QString range = rangeMessage(ValueKind::Price, *rate, caption);
        if (!range.isEmpty()) {
            Q_EMIT editRefused(range);
            return false;
        }
        double &target = index.column() == UsdColumn ? r.usd : r.euro;
        bool &has = index.column() == UsdColumn ? r.hasUsd : r.hasEuro;
        // The values are compared as Currency, so retyping an equal rate is not a change. A NULL
        // rate always counts as changed.
        if (has && Currency::fromDouble(target) == *rate)
            return true;
        target = rate->toDouble();
        // Setting has turns a NULL rate into a value, so post() will bind a number for it.
        has = true;
    }
    r.modified = true;
    Q_EMIT dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    return true;
}

QDate RateTableModel::date(int row) const
{
    return validRow(row) ? m_rows.at(row).date : QDate();
}

double RateTableModel::usd(int row) const
{
    return validRow(row) ? m_rows.at(row).usd : 0;
}

double RateTableModel::euro(int row) const
{
    return validRow(row) ? m_rows.at(row).euro : 0;
}

bool RateTableModel::isModified(int row) const
{
    return validRow(row) && m_rows.at(row).modified;
}

int RateTableModel::append(const QDate &date, Currency usd, Currency euro, QString *error)
{
    QSqlQuery q(Database::connection());
    q.prepare(QStringLiteral("INSERT INTO %1 (KAYIT_TARIHI, USD, EURO) VALUES (?, ?, ?)").arg(ident(m_table)));
    // isoDate stores an invalid date as NULL. Both rates are always stored with a value.
    q.addBindValue(isoDate(date));
    q.addBindValue(usd.toDouble());
    q.addBindValue(euro.toDouble());
    if (!q.exec()) {
        if (error)
            *error = q.lastError().text();
        return -1;
    }
    Row r;
    // The new rowid is taken from the insert, so later post() and deleteRow() calls can find the
    // row.
    r.rowid = q.lastInsertId().toLongLong();
    r.date = date;
    r.usd = usd.toDouble();
    r.euro = euro.toDouble();
    r.hasUsd = r.hasEuro = true;
    const int row = int(m_rows.size());
    // The row goes at the end of the model, whatever rowid order open() would later give it.
    beginInsertRows({}, row, row);
    m_rows.append(r);
    m_stored.append(r);
    endInsertRows();
    return row;
}

bool RateTableModel::post(int row, QString *error)
{
    // Returns true with nothing to write for an invalid row or an unmodified one.
    if (!validRow(row) || !m_rows.at(row).modified)
        return true;
    Row &r = m_rows[row];
    QSqlQuery q(Database::connection());
    q.prepare(QStringLiteral("UPDATE %1 SET KAYIT_TARIHI = ?, USD = ?, EURO = ? WHERE rowid = ?").arg(ident(m_table)));
    q.addBindValue(isoDate(r.date));
    q.addBindValue(rateValue(r.hasUsd, r.usd));
    q.addBindValue(rateValue(r.hasEuro, r.euro));
    q.addBindValue(r.rowid);
    if (!q.exec()) {
        if (error)
            *error = q.lastError().text();
        return false;
    }
    // When no row matches the rowid, the row stays modified and m_stored is left as it was.
    if (q.numRowsAffected() != 1) {
        // The row is gone from under us; keep the typed values for the user to see.
        if (error)
            *error = QStringLiteral("Kur kaydı bulunamadı.");
        return false;
    }
    r.modified = false;
    // The snapshot now matches the database, so a later cancelRow() goes back to these values.
    m_stored[row] = r;
    return true;
}

void RateTableModel::cancelRow(int row)
{
    if (!validRow(row) || !m_rows.at(row).modified)
        return;
    m_rows[row] = m_stored.at(row);
    // All three columns are signalled, because the restored row can differ in any of them.
    Q_EMIT dataChanged(index(row, 0), index(row, 2), {Qt::DisplayRole, Qt::EditRole});
}

bool RateTableModel::deleteRow(int row, QString *error)
{
    if (!validRow(row))
        return false;
    QSqlQuery q(Database::connection());
    q.prepare(QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(ident(m_table)));
    q.addBindValue(m_rows.at(row).rowid);
    if (!q.exec()) {
        if (error)
            *error = q.lastError().text();
        return false;
    }
    // The model changes only after the delete succeeded. Both lists lose the same index, so they
    // stay aligned.
    beginRemoveRows({}, row, row);
    m_rows.removeAt(row);
    m_stored.removeAt(row);
    endRemoveRows();
    return true;
}
