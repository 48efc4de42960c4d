/*
 * Holds one text column of a table as an editable single-column list model. Each row keeps its
 * rowid, the text shown, the text last stored and a modified flag. open() reads every row in rowid
 * order. setData changes only memory. post() writes one row, by INSERT when its rowid is negative
 * and by UPDATE otherwise, and then takes the written text as stored. leaveRow, cancelRow and
 * deleteRow decide for each row whether to write it, revert it or drop it.
 */
#include "stock/core/DefinitionListModel.h"

#include "platform/sqlite/Database.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

// Table and column names come from code only; quoting keeps odd names working.
QString ident(const QString &name)
{
    return u'"' + name + u'"';
}

// An empty row stores empty text rather than NULL, so every row reads back the same way.
QVariant textValue(const QString &text)
{
    return text.isNull() ? QVariant(QStringLiteral("")) : QVariant(text);
}

} // namespace

DefinitionListModel::DefinitionListModel(const QString &table, const QString &column, int maxLength,
                                         const QString &title, QObject *parent)
    : QAbstractTableModel(parent), m_table(table), m_column(column), m_maxLength(maxLength), m_title(title)
{
}

bool DefinitionListModel::open(QString *error)
{
    // The rows are read into a local list first, so a failed query leaves the rows on screen and
    // m_open as they were.
    QList<Row> rows;
    {
        QSqlQuery q(Database::connection());
        if (!q.exec(QStringLiteral("SELECT rowid, %1 FROM %2 ORDER BY rowid").arg(ident(m_column), ident(m_table)))) {
            if (error)
                *error = q.lastError().text();
            return false;
        }
        while (q.next()) {
            Row r;
            r.rowid = q.value(0).toLongLong();
            r.value = r.stored = q.value(1).toString();
            rows.append(r);
        }
    }
    // The whole list is swapped inside one model reset, so attached views drop any indexes they
    // held into the old rows.
    beginResetModel();
    m_rows = rows;
    m_open = true;
    endResetModel();
    return true;
}

void DefinitionListModel::close()
{
    beginResetModel();
    m_rows.clear();
    m_open = false;
    endResetModel();
}

int DefinitionListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int DefinitionListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 1;
}

QVariant DefinitionListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !validRow(index.row()) || index.column() != 0)
        return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return m_rows.at(index.row()).value;
    return {};
}

QVariant DefinitionListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && section == 0 && role == Qt::DisplayRole)
        return m_title;
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags DefinitionListModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

bool DefinitionListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || !validRow(index.row()) || index.column() != 0)
        return false;
    Row &r = m_rows[index.row()];
    // The text is cut to m_maxLength before trailing whitespace is removed, and leading spaces
    // stay. For example, with a maximum of 5, "ab   cd" becomes "ab   " and then "ab".
    QString text = value.toString().left(m_maxLength);
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    text.truncate(end);
    // Text equal to the current value is accepted without setting modified or emitting a signal.
    if (text == r.value)
        return true;
    r.value = text;
    r.modified = true;
    Q_EMIT dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    return true;
}

int DefinitionListModel::appendRow()
{
    const int row = int(m_rows.size());
    beginInsertRows({}, row, row);
    m_rows.append(Row{});
    endInsertRows();
    return row;
}

bool DefinitionListModel::isNew(int row) const
{
    return validRow(row) && m_rows.at(row).rowid < 0;
}

bool DefinitionListModel::isModified(int row) const
{
    return validRow(row) && m_rows.at(row).modified;
}

QString DefinitionListModel::value(int row) const
{
    return validRow(row) ? m_rows.at(row).value : QString();
}

bool DefinitionListModel::hasUnsavedRows() const
{
    // A row typed back to what is stored, or a new row left empty, loses nothing.
    for (const Row &r : m_rows)
        if (r.modified && (r.rowid < 0 ? !r.value.isEmpty() : r.value != r.stored))
            return true;
    return false;
}

bool DefinitionListModel::post(int row, QString *error)
{
    if (!validRow(row))
        return false;
    Row &r = m_rows[row];
    // A stored row that was not edited needs no write. A new row is always written, even when its
    // text is empty.
    if (r.rowid >= 0 && !r.modified)
        return true;
    QSqlQuery q(Database::connection());
    if (r.rowid < 0) {
        q.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (?)").arg(ident(m_table), ident(m_column)));
        // textValue turns a null QString into empty text, so the column never receives NULL from
        // here.
        q.addBindValue(textValue(r.value));
    } else {
        q.prepare(QStringLiteral("UPDATE %1 SET %2 = ? WHERE rowid = ?").arg(ident(m_table), ident(m_column)));
        q.addBindValue(textValue(r.value));
        q.addBindValue(r.rowid);
    }
    if (!q.exec()) {
        if (error)
            *error = q.lastError().text();
        return false;
    }
    // The rowid from lastInsertId makes the row a stored one, so the next post updates it instead
    // of inserting it a second time.
    if (r.rowid < 0)
        r.rowid = q.lastInsertId().toLongLong();
    r.stored = r.value;
    r.modified = false;
    return true;
}

bool DefinitionListModel::leaveRow(int row, QString *error)
{
    if (!validRow(row))
        return true;
    const Row &r = m_rows.at(row);
    // A new row that was never edited is removed from the list instead of being inserted as an
    // empty row.
    if (r.rowid < 0 && !r.modified) {
        dropRow(row);
        return true;
    }
    // Every other row goes through post(). A failed write leaves the row in memory with its edit,
    // and the error is in *error.
    return post(row, error);
}

void DefinitionListModel::cancelRow(int row)
{
    if (!validRow(row))
        return;
    Row &r = m_rows[row];
    // Cancelling a new row removes it from the list. A stored row gets its stored text back and
    // loses its modified flag.
    if (r.rowid < 0) {
        dropRow(row);
        return;
    }
    if (!r.modified)
        return;
    r.value = r.stored;
    r.modified = false;
    const QModelIndex i = index(row, 0);
    Q_EMIT dataChanged(i, i, {Qt::DisplayRole, Qt::EditRole});
}

bool DefinitionListModel::deleteRow(int row, QString *error)
{
    if (!validRow(row))
        return false;
    const qint64 rowid = m_rows.at(row).rowid;
    // A row that is not stored yet has nothing in the table, so it is only dropped from memory.
    if (rowid >= 0) {
        QSqlQuery q(Database::connection());
        q.prepare(QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(ident(m_table)));
        q.addBindValue(rowid);
        if (!q.exec()) {
            if (error)
                *error = q.lastError().text();
            return false;
        }
    }
    // The row leaves the model only after a successful DELETE. After a failure it stays, with the
    // error in *error.
    dropRow(row);
    return true;
}

// dropRow does no bounds check of its own; each caller checks validRow first.
void DefinitionListModel::dropRow(int row)
{
    beginRemoveRows({}, row, row);
    m_rows.removeAt(row);
    endRemoveRows();
}
