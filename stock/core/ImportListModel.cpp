/*
 * Serves the import grid over the work table, reading rows in REC_ID order in batches of kFetch.
 * fetchMore appends batches until a short or failed batch sets m_atEnd, and reload starts again
 * from the first row. setData, saveRow and deleteRow each run one statement keyed by the row's
 * REC_ID. The cached row is replaced or removed only after that statement succeeds, so the grid
 * never shows a value the table refused. Any failing statement leaves the engine's message in
 * m_error for lastError.
 */
#include "stock/core/ImportListModel.h"

#include "data/SqlSupport.h"
#include "data/TableCatalogue.h"
#include "platform/number/Formats.h"
#include "platform/sqlite/Database.h"
#include "stock/core/SpreadsheetImport.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

// Rows per batch; a batch shorter than this means the table has no more rows.
constexpr int kFetch = 2000;
// Indexed by Column, so the order must match the enum, the SELECT in fetch and the SET list in
// write.
const char *const kNames[] = {"STOK_KODU", "BARKODNO", "CINSI",  "BIRIMI", "SINIFI", "GRUBU",
                              "FIYAT1",    "FIYAT2",   "FIYAT3", "FIYAT4", "KDVOR",  "DRM"};
const char16_t *const kCaptions[] = {u"Stok Kodu", u"Bakod Numarası", u"Stok Adı", u"Birimi",  u"Sınıfı",  u"Grubu",
                                     u"Fiyat 1",   u"Fiyat 2",        u"Fiyat 3",  u"Fiyat 4", u"Kdv Or.", u"Durum"};
// Indexed by Column; an out-of-range column gets 10 from widthInCharacters.
const int kWidths[] = {22, 15, 30, 9, 9, 9, 10, 10, 10, 10, 5, 40};

// The work table's name as SqlSupport resolves it, built again for every statement.
QString table()
{
    return SqlSupport::workTable(QString::fromLatin1(SpreadsheetImport::kWorkTable));
}

} // namespace

QString ImportListModel::columnName(int column)
{
    return column >= 0 && column < ColumnCount ? QString::fromLatin1(kNames[column]) : QString();
}

QString ImportListModel::caption(int column)
{
    return column >= 0 && column < ColumnCount ? QString::fromUtf16(kCaptions[column]) : QString();
}

int ImportListModel::widthInCharacters(int column)
{
    return column >= 0 && column < ColumnCount ? kWidths[column] : 10;
}

ImportListModel::ImportListModel(QObject *parent) : QAbstractTableModel(parent) { }

int ImportListModel::rowCount(const QModelIndex &parent) const
{
    // A flat table: a valid parent has no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int ImportListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ImportListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Row &r = m_rows.at(index.row());
    const int c = index.column();
    if (role == Qt::TextAlignmentRole && isNumber(c))
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    // The first six columns are the texts, so CINSI (2) reads texts[2]. Numbers are offset from
    // FIYAT1, so KDVOR (10) reads numbers[4].
    if (c < FIYAT1)
        return r.texts[c];
    if (c == DRM)
        return r.status;
    const Currency v = r.numbers[c - FIYAT1];
    // The editor gets the plain number; the grid shows it grouped with up to four decimals.
    return role == Qt::EditRole ? FloatToStr(v) : FormatFloat(QStringLiteral(",0.####"), v);
}

QVariant ImportListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return caption(section);
    return section + 1;
}

Qt::ItemFlags ImportListModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable;
}

bool ImportListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !checkIndex(index, CheckIndexOption::IndexIsValid))
        return false;
    // The edit works on a copy, so a refused value or a failed UPDATE leaves the cached row as it
    // was.
    Row r = m_rows.at(index.row());
    const int c = index.column();
    const QString text = value.toString();
    if (c < FIYAT1) {
        // Text is trimmed, then cut to the column's width as the catalogue gives it.
        r.texts[c] = TableCatalogue::fitColumn(QString::fromLatin1(SpreadsheetImport::kWorkTable), columnName(c),
                                               text.trimmed());
    } else if (c == DRM) {
        r.status = TableCatalogue::fitColumn(QString::fromLatin1(SpreadsheetImport::kWorkTable), columnName(c), text);
    } else {
        // A blank cell stores zero. Text that does not parse as a number refuses the edit, and
        // nothing is written.
        const std::optional<Currency> v = text.trimmed().isEmpty() ? Currency() : parseCurrency(text);
        if (!v)
            return false;
        r.numbers[c - FIYAT1] = *v;
        // The number its row was held back for is now typed in.
        if (SpreadsheetImport::isHeldBack(r.status) && r.status.contains(caption(c) + QStringLiteral(" okunamadı")))
            r.status.clear();
    }
    if (!write(r))
        return false;
    m_rows[index.row()] = r;
    // The whole row is signalled because a number edit can also clear the DRM column.
    Q_EMIT dataChanged(this->index(index.row(), 0), this->index(index.row(), ColumnCount - 1));
    return true;
}

bool ImportListModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && !m_atEnd;
}

void ImportListModel::fetchMore(const QModelIndex &parent)
{
    if (parent.isValid() || m_atEnd)
        return;
    bool ok = false;
    // Paging is keyed on REC_ID, not on an offset. If the last cached row has REC_ID 2000, the
    // next batch reads REC_ID > 2000 even if rows before it were deleted.
    const QList<Row> more = fetch(m_rows.isEmpty() ? 0 : m_rows.last().recId, kFetch, &ok);
    // A failed query also stops fetching, so the grid does not retry it endlessly; m_error holds
    // why.
    m_atEnd = !ok || more.size() < kFetch;
    if (more.isEmpty())
        return;
    beginInsertRows({}, int(m_rows.size()), int(m_rows.size() + more.size() - 1));
    m_rows += more;
    endInsertRows();
}

void ImportListModel::reload()
{
    beginResetModel();
    m_rows.clear();
    bool ok = false;
    m_rows = fetch(0, kFetch, &ok);
    m_atEnd = !ok || m_rows.size() < kFetch;
    endResetModel();
}

bool ImportListModel::isEmpty() const
{
    if (!m_rows.isEmpty())
        return false;
    QSqlQuery q(Database::connection());
    q.setForwardOnly(true);
    // A query that fails is counted as an empty table.
    const bool any = q.exec(QStringLiteral("SELECT 1 FROM %1 LIMIT 1").arg(table())) && q.next();
    q.finish();
    return !any;
}

QList<ImportListModel::Row> ImportListModel::fetch(qint64 after, int limit, bool *ok)
{
    QList<Row> rows;
    QSqlQuery q(Database::connection());
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT REC_ID, STOK_KODU, BARKODNO, CINSI, BIRIMI, SINIFI, GRUBU, FIYAT1, FIYAT2, "
                             "FIYAT3, FIYAT4, KDVOR, DRM FROM %1 WHERE REC_ID > ? ORDER BY REC_ID LIMIT ?")
                  .arg(table()));
    q.addBindValue(after);
    q.addBindValue(limit);
    *ok = q.exec();
    if (!*ok)
        m_error = SqlSupport::engineMessage(q.lastError());
    while (*ok && q.next()) {
        Row r;
        r.recId = q.value(0).toLongLong();
        // Result columns 1–6 are the texts, 7–11 the numbers and 12 the status, in the SELECT's
        // order.
        for (int i = 0; i < 6; ++i)
            r.texts[i] = q.value(1 + i).toString();
        for (int i = 0; i < 5; ++i)
            r.numbers[i] = SqlSupport::storedCurrency(q.value(7 + i));
        r.status = q.value(12).toString();
        rows << r;
    }
    q.finish();
    return rows;
}

bool ImportListModel::write(const Row &r)
{
    QSqlQuery q(Database::connection());
    q.prepare(QStringLiteral("UPDATE %1 SET STOK_KODU = ?, BARKODNO = ?, CINSI = ?, BIRIMI = ?, SINIFI = ?, "
                             "GRUBU = ?, FIYAT1 = ?, FIYAT2 = ?, FIYAT3 = ?, FIYAT4 = ?, KDVOR = ?, DRM = ? "
                             "WHERE REC_ID = ?")
                  .arg(table()));
    // Bound in the SET list's order: six texts, five numbers as doubles, the status, then REC_ID
    // for the WHERE.
    for (const QString &t : r.texts)
        q.addBindValue(t);
    for (Currency n : r.numbers)
        q.addBindValue(n.toDouble());
    q.addBindValue(r.status);
    q.addBindValue(r.recId);
    const bool ok = q.exec();
    if (!ok)
        m_error = SqlSupport::engineMessage(q.lastError());
    q.finish();
    return ok;
}

bool ImportListModel::saveRow(int row)
{
    if (row < 0 || row >= m_rows.size())
        return false;
    Row r = m_rows.at(row);
    // The row is written even when nothing in it changed, so a held-back status is cleared in the
    // table as well.
    if (SpreadsheetImport::isHeldBack(r.status))
        r.status.clear();
    if (!write(r))
        return false;
    m_rows[row] = r;
    Q_EMIT dataChanged(index(row, 0), index(row, ColumnCount - 1));
    return true;
}

bool ImportListModel::deleteRow(int row)
{
    if (row < 0 || row >= m_rows.size())
        return false;
    QSqlQuery q(Database::connection());
    q.prepare(QStringLiteral("DELETE FROM %1 WHERE REC_ID = ?").arg(table()));
    // The row leaves the model only after the DELETE succeeds; on failure it stays and lastError
    // says why.
    q.addBindValue(m_rows.at(row).recId);
    const bool ok = q.exec();
    if (!ok)
        m_error = SqlSupport::engineMessage(q.lastError());
    q.finish();
    if (!ok)
        return false;
    beginRemoveRows({}, row, row);
    m_rows.removeAt(row);
    endRemoveRows();
    return true;
}
