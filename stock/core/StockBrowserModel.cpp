/*
 * A lazily paged table model over a stock card table, using keyset paging: each page continues
 * after a cursor made of the order value, OTOSN and rowid of the previous page's last row. plan
 * builds the SELECT for the current table, order column, condition and optional key range, walking
 * a sort-key index when the key table is ready; readRows runs it and collects rows, cursors or
 * both. reload resets the model and reads the first page, fetchMore appends one page, and fetchAll
 * records only where each remaining page begins. page() serves a held page or reads it again from
 * its saved start. m_fetching is set while rows or a reset are announced, so canFetchMore refuses
 * any nested fetch.
 */
#include "stock/core/StockBrowserModel.h"

#include "data/DataReport.h"
#include "data/SqlSupport.h"
#include "platform/sqlite/Database.h"

#include <QDate>
#include <QScopedValueRollback>
#include <QSqlError>
#include <QSqlQuery>

#include "platform/report/RowSet.h"

namespace {

// One card column: its field name, its caption, its width in characters (0 for columns not shown)
// and whether it is ordered as text.
struct Column
{
    const char *name;
    const char16_t *title; // also for the columns not shown: the export dialog lists them
    int width;
    bool text;
};

// The position in this list is the model's column number and the order of the card fields in every
// SELECT. The first 14 entries are shown, and index 13, KYTR, is the date column.
const Column kColumns[] = {
    {"STOK_KODU", u"Stok No", 13, true},
    {"BARKODNO", u"Barkod No", 17, true},
    {"CINSI", u"Cinsi", 30, true},
    {"BIRIMI", u"Birimi", 7, true},
    {"SINIFI", u"Sınıfı", 10, true},
    {"GRUBU", u"Grubu", 15, true},
    {"ACIKLAMA1", u"Açıklama - 1", 12, true},
    {"ACIKLAMA2", u"Açıklama - 2", 12, true},
    {"ACIKLAMA3", u"Açıklama - 3", 10, true},
    {"OZELKOD1", u"Özel Kod 1", 22, true},
    {"OZELKOD2", u"Özel Kod 2", 22, true},
    {"RAFNO", u"Raf No", 20, true},
    {"GOZNO", u"Göz No", 20, true},
    {"KYTR", u"Kayıt Tarihi", 10, false},
    {"FIYAT1", u"Fiyat 1", 0, false},
    {"FIYAT2", u"Fiyat 2", 0, false},
    {"FIYAT3", u"Fiyat 3", 0, false},
    {"FIYAT4", u"Fiyat 4", 0, false},
    {"KRITIK", u"Kritik Stok Seviyesi", 0, false},
    {"KDV", u"KDV Oranı", 0, false},
    {"ISKONTO", u"İskonto Oranı", 0, false},
    {"YILB_MIK", u"Yılbaşı Devir Miktarı", 0, false},
    {"YILB_TUT", u"Yılbaşı Devir Tutarı", 0, false},
    {"OTOSN", u"Kayıt No", 0, false},
    {"RESADI", u"Resim Adı", 0, true},
};
constexpr int kShown = 14;
constexpr int kColumnCount = int(std::size(kColumns));
constexpr int kDateColumn = 13;

// Compared case-insensitively; a name not in the list is not treated as text.
bool isTextColumn(const QString &name)
{
    for (const Column &c : kColumns) {
        if (name.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0)
            return c.text;
    }
    return false;
}

} // namespace

StockBrowserModel::StockBrowserModel(QObject *parent) : QAbstractTableModel(parent) { }

const QStringList &StockBrowserModel::fieldNames()
{
    // Built once from kColumns, so the index of a name is its model column.
    static const QStringList names = [] {
        QStringList n;
        for (const Column &c : kColumns)
            n.append(QString::fromLatin1(c.name));
        return n;
    }();
    return names;
}

int StockBrowserModel::shownColumnCount()
{
    return kShown;
}

QString StockBrowserModel::title(int column)
{
    if (column < 0 || column >= kColumnCount)
        return {};
    return QString::fromUtf16(kColumns[column].title);
}

QStringList StockBrowserModel::columnValues(const QString &listSql, const QString &table)
{
    QSqlQuery q(Database::connection());
    q.setForwardOnly(true);
    QStringList values;
    // The statement is listSql, a space, then the table name; a failed query gives an empty list
    // with no report.
    if (q.exec(listSql + u' ' + table)) {
        while (q.next())
            values.append(q.value(0).toString());
    }
    q.finish();
    return values;
}

int StockBrowserModel::widthInCharacters(int column)
{
    return column >= 0 && column < kColumnCount ? kColumns[column].width : 0;
}

void StockBrowserModel::setTable(const QString &table)
{
    m_table = table;
}

void StockBrowserModel::setOrder(const QString &column, bool descending)
{
    // Only the model's own columns reach the statement.
    if (fieldNames().contains(column, Qt::CaseInsensitive))
        m_orderColumn = column.toUpper();
    m_descending = descending;
}

namespace {

// A search range that finds at most this many cards is walked by its own
// index and its rows sorted; a wider one is tested along the order's index.
constexpr int kNarrowRange = 4000;

} // namespace

void StockBrowserModel::setCondition(const QString &condition, const QVariantList &values)
{
    m_condition = condition;
    m_values = values;
    // Any key range set before is dropped along with the old condition.
    m_range.reset();
}

bool StockBrowserModel::usesKeys() const
{
    // Key ordering needs both a ready key table and a sort key for the order column.
    return m_keysReady && CardSortKeys::hasKey(m_orderColumn);
}

StockBrowserModel::Plan StockBrowserModel::plan(const Cursor *after, bool keysOnly) const
{
    Plan p;
    const QString dir = m_descending ? QStringLiteral(" DESC") : QStringLiteral(" ASC");
    const QString keys = CardSortKeys::keyTable(m_table);
    const bool useRange = m_range && m_keysReady;
    QString order, sn, rid, from;
    if (usesKeys()) {
        order = QStringLiteral("k.") + CardSortKeys::keyColumn(m_orderColumn);
        sn = QStringLiteral("k.sn");
        rid = QStringLiteral("k.rid");
        // A narrow range on a different column walks that column's index and lets the engine sort
        // the few rows found; otherwise the order's index is walked and the range tested on each
        // row.
        const bool byRange = useRange && m_range->column != m_orderColumn && m_narrow;
        from = keys + QStringLiteral(" k INDEXED BY ")
            + CardSortKeys::keyIndex(m_table, byRange ? m_range->column : m_orderColumn);
    } else {
        // Columns without a key: numbers, dates, or no key table at hand.
        const QString c = QStringLiteral("c.") + m_orderColumn;
        // Text columns order NULL as an empty string with Turkish collation; other columns go
        // through emptyFirst, flagged for the date column.
        order = isTextColumn(m_orderColumn)
            ? QString(QStringLiteral("ifnull(%1, '')").arg(c) + Database::collateTurkish())
            : SqlSupport::emptyFirst(
                c, m_orderColumn.compare(QLatin1String(kColumns[kDateColumn].name), Qt::CaseInsensitive) == 0);
        // OTOSN and rowid break ties, so two cards with the same order value still have distinct
        // cursors and no row is skipped or repeated between pages.
        sn = QStringLiteral("ifnull(c.OTOSN, -1)");
        rid = QStringLiteral("c.rowid");
        if (useRange)
            from = keys + QStringLiteral(" k INDEXED BY ") + CardSortKeys::keyIndex(m_table, m_range->column);
    }
    // The key row first, then its card: the order comes from the key index.
    if (from.isEmpty())
        from = m_table + QStringLiteral(" c");
    else
        from += QStringLiteral(" CROSS JOIN ") + m_table + QStringLiteral(" c ON c.rowid = k.rid");

    QStringList where;
    if (!m_condition.trimmed().isEmpty()) {
        where.append(u'(' + m_condition + u')');
        p.values = m_values;
    }
    if (useRange) {
        const QString k = QStringLiteral("k.") + CardSortKeys::keyColumn(m_range->column);
        where.append(k + QStringLiteral(" >= ? AND ") + k + QStringLiteral(" < ?"));
        p.values << m_range->from << m_range->to;
    }
    if (after) {
        where.append(QStringLiteral("(%1, %2, %3) %4 (?, ?, ?)")
                         .arg(order, sn, rid, m_descending ? QStringLiteral("<") : QStringLiteral(">")));
        p.values << after->order << after->sn << after->rid;
    }
    QStringList fields;
    if (!keysOnly) {
        for (const QString &f : fieldNames())
            fields.append(QStringLiteral("c.") + f);
    }
    // order, sn and rid always come last, at column kColumnCount, or at 0 when only keys are read,
    // and readRows builds the cursor from them.
    fields << order << sn << rid;
    p.sql = QStringLiteral("SELECT ") + fields.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + from;
    if (!where.isEmpty())
        p.sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    // The LIMIT placeholder is bound last by readRows, after the plan's values.
    p.sql += QStringLiteral(" ORDER BY ") + order + dir + QStringLiteral(", ") + sn + dir + QStringLiteral(", ") + rid
        + dir + QStringLiteral(" LIMIT ?");
    return p;
}

QString StockBrowserModel::selectText() const
{
    // The first page's statement with its placeholders unfilled.
    return plan(nullptr, false).sql;
}

void StockBrowserModel::clear()
{
    const QScopedValueRollback fetching(m_fetching, true);
    beginResetModel();
    m_rowCount = 0;
    m_pageStarts.clear();
    m_end.reset();
    m_held.clear();
    // m_open false makes canFetchMore refuse until the next reload.
    m_open = false;
    m_atEnd = true;
    endResetModel();
}

bool StockBrowserModel::reload()
{
    const QScopedValueRollback fetching(m_fetching, true);
    beginResetModel();
    m_rowCount = 0;
    m_pageStarts.clear();
    m_end.reset();
    m_held.clear();
    m_open = true;
    m_atEnd = false;
    // Keys written by any card writer since are brought up to date first;
    // without a key table (a file that cannot be written) the rows still come,
    // sorted by the engine.
    m_keysReady = CardSortKeys::ensure(m_table);
    m_narrow = false;
    if (m_range && m_keysReady && m_range->column != m_orderColumn) {
        QSqlQuery q(Database::connection());
        q.setForwardOnly(true);
        const QString k = CardSortKeys::keyColumn(m_range->column);
        q.prepare(QStringLiteral("SELECT count(*) FROM (SELECT 1 FROM %1 WHERE %2 >= ? AND %2 < ? LIMIT %3)")
                      .arg(CardSortKeys::keyTable(m_table), k)
                      .arg(kNarrowRange + 1));
        q.addBindValue(m_range->from);
        q.addBindValue(m_range->to);
        // The inner LIMIT stops counting at 4001, so a range of 4000 cards or fewer is narrow; a
        // failed count leaves it not narrow.
        m_narrow = q.exec() && q.next() && q.value(0).toInt() <= kNarrowRange;
        q.finish();
    }
    QList<QVariantList> rows;
    std::optional<Cursor> last;
    const bool ok = readRows(nullptr, kPageSize, &rows, &last);
    // A short first page, or a failed read, means there is nothing more to fetch.
    m_atEnd = !ok || rows.size() < kPageSize;
    if (ok && !rows.isEmpty()) {
        // A page start of nullopt means the page is read from the beginning.
        m_pageStarts.append(std::nullopt);
        m_rowCount = int(rows.size());
        m_held.hold(0, std::move(rows));
        m_end = last;
    }
    endResetModel();
    return ok;
}

bool StockBrowserModel::readRows(const Cursor *after, int limit, QList<QVariantList> *rows, std::optional<Cursor> *last,
                                 const std::function<void(const Cursor &)> &each) const
{
    // Without a rows list, only the order value, OTOSN and rowid are selected.
    const bool keysOnly = rows == nullptr;
    const Plan p = plan(after, keysOnly);
    QSqlQuery q(Database::connection());
    q.setForwardOnly(true);
    bool ok = q.prepare(p.sql);
    if (ok) {
        for (const QVariant &v : p.values)
            q.addBindValue(v);
        // A limit of -1 is no limit in SQLite, which fetchAll relies on.
        q.addBindValue(limit);
        ok = q.exec();
    }
    if (!ok) {
        const QString message = q.lastError().text();
        q.finish();
        // A failed read ends fetching, reports the engine text with the statement, and returns
        // false.
        m_atEnd = true;
        DataReport::showErrorDialog(message + QStringLiteral("\r\r\n") + p.sql, QStringLiteral("KAYIT_SORGULA"));
        return false;
    }
    const int at = keysOnly ? 0 : kColumnCount;
    int read = 0;
    while (q.next()) {
        if (rows) {
            QVariantList row;
            row.reserve(kColumnCount);
            for (int c = 0; c < kColumnCount; ++c)
                row.append(q.value(c));
            rows->append(std::move(row));
        }
        // The cursor of every row read; each sees it in order, and last ends up with the final
        // one.
        const Cursor c{CardSortKeys::pagingValue(q.value(at)), q.value(at + 1), q.value(at + 2)};
        if (each)
            each(c);
        if (last)
            *last = c;
        ++read;
    }
    q.finish();
    return true;
}

QList<QVariantList> StockBrowserModel::page(int number) const
{
    // A page number that was never fetched gives no rows.
    if (number < 0 || number >= m_pageStarts.size())
        return {};
    if (const QList<QVariantList> *held = m_held.find(number))
        return *held;
    // A page scrolled away: read again from where it began.
    const bool atEnd = m_atEnd;
    QList<QVariantList> rows;
    const std::optional<Cursor> &start = m_pageStarts.at(number);
    readRows(start ? &*start : nullptr, kPageSize, &rows, nullptr);
    m_atEnd = atEnd;
    m_held.hold(number, rows);
    return rows;
}

int StockBrowserModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rowCount;
}

int StockBrowserModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : kColumnCount;
}

QVariant StockBrowserModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rowCount || index.column() >= kColumnCount)
        return {};
    // Row kPageSize+3 is row 3 of page 1.
    const QList<QVariantList> rows = page(index.row() / kPageSize);
    const qsizetype at = index.row() % kPageSize;
    if (at >= rows.size())
        return {};
    const QVariant v = rows.at(at).at(index.column());
    // EditRole gives the stored value unchanged; only DisplayRole is formatted.
    if (role == Qt::EditRole)
        return v;
    if (role != Qt::DisplayRole)
        return {};
    if (index.column() == kDateColumn) {
        // The date may come as a QDate or as ISO text; a value that is neither is shown as it
        // stands.
        const QDate d = v.typeId() == QMetaType::QDate ? v.toDate() : QDate::fromString(v.toString(), Qt::ISODate);
        return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : v.toString();
    }
    return v.isNull() ? QString() : v.toString();
}

QVariant StockBrowserModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= kColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return title(section);
    // The layout store keys columns by Qt::UserRole, the reports by FieldNameRole.
    if (role == Report::FieldNameRole || role == Qt::UserRole)
        return fieldNames().at(section);
    return {};
}

bool StockBrowserModel::canFetchMore(const QModelIndex &parent) const
{
    // Not again while rows or a reset are being announced (a view, or the
    // model tester, may ask from its slots).
    return !parent.isValid() && m_open && !m_atEnd && !m_fetching;
}

void StockBrowserModel::fetchMore(const QModelIndex &parent)
{
    if (!canFetchMore(parent))
        return;
    // The rows are read first, then announced, so the view sees them at once.
    QList<QVariantList> rows;
    std::optional<Cursor> last;
    const bool ok = readRows(m_end ? &*m_end : nullptr, kPageSize, &rows, &last);
    m_atEnd = !ok || rows.size() < kPageSize;
    // An empty read still sets m_atEnd, so no further fetch is offered.
    if (rows.isEmpty())
        return;
    const int first = m_rowCount;
    const QScopedValueRollback fetching(m_fetching, true);
    beginInsertRows({}, first, first + int(rows.size()) - 1);
    // The new page begins after the previous page's last cursor.
    m_pageStarts.append(m_end);
    m_rowCount = first + int(rows.size());
    m_held.hold(int(m_pageStarts.size()) - 1, std::move(rows));
    m_end = last;
    endInsertRows();
}

void StockBrowserModel::fetchAll()
{
    // One walk over the rest reading only where each page begins; the pages
    // themselves are read when shown.
    if (!canFetchMore())
        return;
    QList<std::optional<Cursor>> starts;
    std::optional<Cursor> end = m_end;
    int read = 0;
    const bool ok = readRows(m_end ? &*m_end : nullptr, -1, nullptr, nullptr, [&](const Cursor &c) {
        // canFetchMore refuses after a short page, so the rows already fetched fill whole pages
        // and each new start falls on a page boundary. The start recorded is the cursor of the row
        // before, nullopt only when nothing was read before.
        if (read % kPageSize == 0)
            starts.append(end);
        end = c;
        ++read;
    });
    m_atEnd = true;
    // The pages found are not held; data() reads each one through page() when it is shown.
    if (!ok || read == 0)
        return;
    const int first = m_rowCount;
    const QScopedValueRollback fetching(m_fetching, true);
    beginInsertRows({}, first, first + read - 1);
    m_pageStarts.append(starts);
    m_rowCount = first + read;
    m_end = end;
    endInsertRows();
}

bool StockBrowserModel::refreshRecord(int otosn)
{
    // The OTOSN column's index in every held row.
    const int key = int(fieldNames().indexOf(QStringLiteral("OTOSN")));
    // Only the pages held carry what the view shows; the others are read afresh anyway.
    QList<int> carrying;
    const auto &held = m_held.all();
    for (auto it = held.cbegin(); it != held.cend(); ++it) {
        for (int r = 0; r < it->size(); ++r) {
            const QVariant &v = it->at(r).at(key);
            if (!v.isNull() && v.toLongLong() == otosn)
                carrying.append(it.key() * kPageSize + r);
        }
    }
    if (carrying.isEmpty())
        return false;
    QSqlQuery q(Database::connection());
    q.setForwardOnly(true);
    const QString sql = QStringLiteral("SELECT ") + fieldNames().join(QStringLiteral(", ")) + QStringLiteral(" FROM ")
        + m_table + QStringLiteral(" WHERE OTOSN = ?");
    q.prepare(sql);
    q.addBindValue(otosn);
    if (!q.exec()) {
        const QString message = q.lastError().text();
        q.finish();
        DataReport::showErrorDialog(message + QStringLiteral("\r\r\n") + sql, QStringLiteral("KAYIT_SORGULA"));
        return false;
    }
    QList<QVariantList> found;
    // At most two rows are read, which is enough to tell one card from several.
    while (q.next() && found.size() < 2) {
        QVariantList row;
        row.reserve(kColumnCount);
        for (int c = 0; c < kColumnCount; ++c)
            row.append(q.value(c));
        found.append(std::move(row));
    }
    q.finish();
    // Two cards with one number cannot be told apart; none has gone since.
    if (found.size() != 1)
        return false;
    for (const int r : std::as_const(carrying)) {
        // Every held row carrying this card gets the fresh values, and the view is told row by
        // row.
        m_held.all()[r / kPageSize][r % kPageSize] = found.front();
        Q_EMIT dataChanged(index(r, 0), index(r, kColumnCount - 1));
    }
    return true;
}

QVariant StockBrowserModel::value(int row, const QString &field) const
{
    // The field name is upper-cased before the lookup, so any letter case finds its column; an
    // unknown field or a row out of range gives an invalid value.
    const int c = int(fieldNames().indexOf(field.toUpper()));
    if (row < 0 || row >= m_rowCount || c < 0)
        return {};
    const QList<QVariantList> rows = page(row / kPageSize);
    const qsizetype at = row % kPageSize;
    return at < rows.size() ? rows.at(at).at(c) : QVariant();
}
