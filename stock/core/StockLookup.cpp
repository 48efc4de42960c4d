/*
 * Implements the stock lookup list as a keyset-paged table model over one card table named by the
 * dataset's SQL. shape() reads that SQL into a plain "select * from" table and an order line, then
 * builds a statement that walks either the stored sort-key table (CardSortKeys) or the card table
 * under the engine's Turkish collation. pageSql() adds the cursor and limit, and readPage() runs
 * it, dropping rows the filter refuses and reading on until a page is full. reopen() must run
 * first: it stores the shape in m_shape and reads page zero. fetchMore() appends later pages, and
 * page() serves value() and data(), reading a dropped page again from its recorded start.
 */
#include "stock/core/StockLookup.h"

#include "data/CardSortKeys.h"
#include "data/DataReport.h"
#include "data/Dataset.h"
#include "data/RecordFilter.h"
#include "data/SqlSupport.h"
#include "platform/sqlite/Database.h"
#include "platform/text/TurkishText.h"

#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// Matches a whole line of the form "order by COLUMN [asc|desc] [;]" in any case, capturing the
// column and the optional direction; e.g. "Order By CINSI DESC;" captures CINSI and DESC.
const QRegularExpression &orderPattern()
{
    static const QRegularExpression re(QStringLiteral("^\\s*order\\s+by\\s+(\\w+)\\s*(asc|desc)?\\s*;?\\s*$"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re;
}

// The same filter machinery as the stock browser's; an empty text is no filter.
RecordFilter::CompiledFilter compiledFilter(const QString &filter)
{
    return RecordFilter::compile(filter, QStringLiteral("anastokgirisi"));
}

// The row layout: every read row holds these values in this order. readPage() finds the cursor's
// three values and the filter flag right after them, by position.
const QStringList &listedColumns()
{
    static const QStringList c{u"OTOSN"_qs,  u"STOK_KODU"_qs, u"CINSI"_qs, u"BIRIMI"_qs,  u"FIYAT1"_qs,  u"FIYAT2"_qs,
                               u"FIYAT3"_qs, u"FIYAT4"_qs,    u"KDV"_qs,   u"ISKONTO"_qs, u"BARKODNO"_qs};
    return c;
}
// Must equal the size of listedColumns(); readPage() reads the order value, sn and rowid at 11, 12
// and 13, and the filter flag at 14.
const int kListedCount = 11;

// A typed prefix that finds at most this many cards is read through its own
// key index and its rows sorted; a wider one is tested along the order's
// index. Either way costs about one key-table row per card visited: sorting
// visits every match, the walk every card until a page of matches is found,
// which can be most of the catalogue when the matches sit at the far end of
// the order (a name that follows its code, sorted by code descending).
constexpr int kNarrowRange = 12000;

// Decides whether a typed prefix's range is narrow enough to drive the scan by its own index. The
// inner LIMIT stops counting at kNarrowRange + 1 keys, so a wide range costs no more than that to
// test. A failed query counts as wide.
bool narrowRange(const QString &cardTable, const CardSortKeys::Range &range)
{
    QSqlQuery q(Database::connection());
    q.setForwardOnly(true);
    // Counted on the key index alone: no table row is read.
    q.prepare(QStringLiteral("SELECT count(*) FROM (SELECT 1 FROM %1 INDEXED BY %2 WHERE %3 >= ? AND %3 < ? LIMIT %4)")
                  .arg(CardSortKeys::keyTable(cardTable), CardSortKeys::keyIndex(cardTable, range.column),
                       CardSortKeys::keyColumn(range.column))
                  .arg(kNarrowRange + 1));
    q.addBindValue(range.from);
    q.addBindValue(range.to);
    // E.g. 12000 keys found gives narrow; 12001, the cap, gives wide.
    const bool narrow = q.exec() && q.next() && q.value(0).toInt() <= kNarrowRange;
    q.finish();
    return narrow;
}

} // namespace

// Pairs by position with searchCaptions(); both hold eleven entries in the same order.
const QStringList &StockLookupModel::searchColumns()
{
    static const QStringList c{u"STOK_KODU"_qs, u"CINSI"_qs,     u"BIRIMI"_qs,    u"SINIFI"_qs,
                               u"GRUBU"_qs,     u"ACIKLAMA1"_qs, u"ACIKLAMA2"_qs, u"ACIKLAMA3"_qs,
                               u"OZELKOD1"_qs,  u"OZELKOD2"_qs,  u"BARKODNO"_qs};
    return c;
}

const QStringList &StockLookupModel::searchCaptions()
{
    static const QStringList c{u"STOK KODU"_qs,  u"CİNSİ"_qs,      u"BİRİMİ"_qs,     u"SINIFI"_qs,
                               u"GRUBU"_qs,      u"AÇIKLAMA 1"_qs, u"AÇIKLAMA 2"_qs, u"AÇIKLAMA 3"_qs,
                               u"ÖZEL KOD-1"_qs, u"ÖZEL KOD-2"_qs, u"BARKOD NO"_qs};
    return c;
}

// Five choices: indexes 0 to 3 are the ones valuesAt() turns into FIYAT1 to FIYAT4, and 4 gives no
// price.
const QStringList &StockLookupModel::priceCaptions()
{
    static const QStringList c{u"1.Fiyatı Kullan"_qs, u"2.Fiyatı Kullan"_qs, u"3.Fiyatı Kullan"_qs,
                               u"4.Fiyatı Kullan"_qs, u"Fiyat Belirleme"_qs};
    return c;
}

// Reads the order line from the dataset's current text, so a list built after a descending sort
// starts at 'Z'.
StockLookupModel::StockLookupModel(Dataset *query, QObject *parent) : QAbstractTableModel(parent), m_query(query)
{
    // The order line outlives a list made anew: the direction follows it, so
    // the next click still flips what is shown.
    if (orderLine().contains(QStringLiteral("DESC"), Qt::CaseInsensitive))
        SIRALAMANO = QLatin1Char('Z');
}

// E.g. column CINSI and typed "ab" give "CINSI = " followed by quoteSql("ab*"); the trailing star
// makes it a prefix match in the filter machinery.
QString StockLookupModel::filterText(const QString &column, const QString &typed)
{
    if (typed.isEmpty())
        return {};
    return column + QStringLiteral(" = ") + quoteSql(typed + u'*');
}

// The first line of the dataset's SQL that orderPattern() matches, trimmed; empty when there is
// none.
QString StockLookupModel::orderLine() const
{
    const QStringList lines = m_query->sql().split(u'\n');
    for (const QString &line : lines)
        if (orderPattern().match(line).hasMatch())
            return line.trimmed();
    return {};
}

// Any failure returns a Shape with ok false and an error text, and reopen() then leaves the list
// closed and empty.
StockLookupModel::Shape StockLookupModel::shape() const
{
    Shape s;
    s.filter = compiledFilter(m_filter);
    if (!s.filter.ok) {
        s.error = s.filter.error;
        return s;
    }
    QStringList select;
    QString column;
    for (const QString &line : m_query->sql().split(u'\n')) {
        const QRegularExpressionMatch m = orderPattern().match(line);
        if (m.hasMatch()) {
            // When several lines match, the last one sets the column and direction.
            column = m.captured(1).toUpper();
            s.descending = m.captured(2).compare(u"desc", Qt::CaseInsensitive) == 0;
        } else if (!line.trimmed().isEmpty()) {
            select << line.trimmed();
        }
    }
    // The list pages by the rowid of one card table; the query names it.
    static const QRegularExpression star(QStringLiteral("^select\\s+\\*\\s+from\\s+(\\w+)$"),
                                         QRegularExpression::CaseInsensitiveOption);
    // The remaining lines, joined by spaces, must be exactly "select * from NAME"; e.g. "SELECT *"
    // and "FROM cards" on two lines pass, while a column list, WHERE or JOIN fails.
    const QRegularExpressionMatch plain = star.match(select.join(u' '));
    if (!plain.hasMatch()) {
        s.error = QStringLiteral("Stok listesi sorgusu okunamadı: ") + select.join(u' ');
        return s;
    }
    const QString cards = plain.captured(1).toLower();
    QStringList fields;
    for (const QString &f : listedColumns())
        fields.append(QStringLiteral("c.") + f);
    QString from;
    // Keys written by any card writer since are brought up to date first;
    // without a key table (a file that cannot be written) the rows still
    // come, sorted by the engine.
    if (CardSortKeys::hasKey(column) && CardSortKeys::ensure(cards)) {
        // The key row first, then its card: the order comes from the key
        // index and a typed prefix is a key range on another.
        const std::optional<CardSortKeys::Range> range = CardSortKeys::prefixRange(m_filter);
        // The range's own index drives the scan only when it is on a column other than the order's
        // and holds at most kNarrowRange keys. Otherwise the order column's key index is walked
        // and the range is still applied as a condition.
        const bool byRange = range && range->column != column && narrowRange(cards, *range);
        const QString index = CardSortKeys::keyIndex(cards, byRange ? range->column : column);
        s.order = QStringLiteral("k.") + CardSortKeys::keyColumn(column);
        s.sn = QStringLiteral("k.sn");
        s.rid = QStringLiteral("k.rid");
        // With a range, the key rows are cursored, ordered and limited inside a subquery, and only
        // the cards of that page are joined. The filter moves into the select list as a pass flag,
        // so refused rows are still returned.
        if (range) {
            // The key rows alone are ordered and cut to a page; a card is read
            // only for a row that is listed.
            const QString k = CardSortKeys::keyColumn(range->column);
            s.keyRows = QStringLiteral("SELECT rid, sn, %1 FROM %2 k INDEXED BY %3 WHERE %4 >= ? AND %4 < ?")
                            .arg(CardSortKeys::keyColumn(column), CardSortKeys::keyTable(cards), index, k);
            s.keyValues = {range->from, range->to};
            // "1" passes every row when there is no filter. It becomes the fifteenth value, which
            // readPage() reads at kListedCount + 3.
            const QString passes = s.filter.where.isEmpty() ? QStringLiteral("1") : u'(' + s.filter.where + u')';
            s.select = QStringLiteral("SELECT ") + fields.join(QStringLiteral(", ")) + QStringLiteral(", ") + s.order
                + QStringLiteral(", ") + s.sn + QStringLiteral(", ") + s.rid + QStringLiteral(", ") + passes
                + QStringLiteral(" FROM (");
            s.keyJoin = QStringLiteral(") k CROSS JOIN ") + cards + QStringLiteral(" c ON c.rowid = k.rid");
            s.ok = true;
            return s;
        }
        // No typed range: the order column's key index is walked and each key row is joined to its
        // card by rowid.
        from = CardSortKeys::keyTable(cards) + QStringLiteral(" k INDEXED BY ") + index + QStringLiteral(" CROSS JOIN ")
            + cards + QStringLiteral(" c ON c.rowid = k.rid");
    } else {
        // No sort key for the column, or CardSortKeys::ensure() failed: the card table is read
        // directly and the engine sorts.
        from = cards + QStringLiteral(" c");
        if (column.isEmpty()) {
            // No order line: the rowid serves as order value, record number and tiebreak all at
            // once.
            s.order = s.sn = s.rid = QStringLiteral("c.rowid");
        } else {
            // ifnull turns NULLs into empty text, so the row-value cursor comparison never meets
            // NULL; -1 does the same for a missing OTOSN.
            s.order = QStringLiteral("ifnull(c.") + column + QStringLiteral(", '')") + Database::collateTurkish();
            s.sn = QStringLiteral("ifnull(c.OTOSN, -1)");
            s.rid = QStringLiteral("c.rowid");
        }
    }
    s.select = QStringLiteral("SELECT ") + fields.join(QStringLiteral(", ")) + QStringLiteral(", ") + s.order
        + QStringLiteral(", ") + s.sn + QStringLiteral(", ") + s.rid + QStringLiteral(" FROM ") + from;
    s.ok = true;
    return s;
}

// All three order terms share one direction, and the cursor compares the row value with the same
// sense. E.g. descending gives "(order, sn, rid) < (?, ?, ?)", which starts each page strictly
// after the last row of the one before.
QString StockLookupModel::pageSql(const Shape &s, bool after) const
{
    const QString dir = s.descending ? QStringLiteral(" DESC") : QStringLiteral(" ASC");
    const QString order = QStringLiteral(" ORDER BY ") + s.order + dir + QStringLiteral(", ") + s.sn + dir
        + QStringLiteral(", ") + s.rid + dir;
    const QString cursor = QStringLiteral("(%1, %2, %3) %4 (?, ?, ?)")
                               .arg(s.order, s.sn, s.rid, s.descending ? QStringLiteral("<") : QStringLiteral(">"));
    if (!s.keyRows.isEmpty()) {
        // On the key path, the cursor and LIMIT sit inside the key subquery. The outer ORDER BY is
        // repeated, so the joined cards come back in key order.
        const QString keys = s.keyRows + (after ? QStringLiteral(" AND ") + cursor : QString()) + order
            + QStringLiteral(" LIMIT ?");
        return s.select + keys + s.keyJoin + order;
    }
    QStringList where;
    if (!s.filter.where.isEmpty())
        where.append(u'(' + s.filter.where + u')');
    if (after)
        where.append(cursor);
    QString sql = s.select;
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    return sql + order + QStringLiteral(" LIMIT ?");
}

// Placeholders appear in the text as filter values, then key range values, then cursor, then
// limit. The values given here follow that order, with no cursor, since this is the first page.
QString StockLookupModel::selectSql(QVariantList *values, QString *error) const
{
    const Shape s = shape();
    if (!s.ok) {
        if (error)
            *error = s.error;
        return {};
    }
    if (values)
        *values = s.filter.values + s.keyValues + QVariantList{kPageSize};
    return pageSql(s, false);
}

// Rows are appended to the caller's list. With error given, a failure is reported only there;
// otherwise the error dialog is shown, as it is for page().
bool StockLookupModel::readPage(const Cursor *after, QList<QVariantList> &rows, std::optional<Cursor> *last,
                                QString *error) const
{
    const bool byKeys = !m_shape.keyRows.isEmpty();
    std::optional<Cursor> from = after ? std::optional<Cursor>(*after) : std::nullopt;
    // Key rows the filter refuses leave a page short: the next key rows are
    // read until the page is full or the range ends.
    for (;;) {
        QSqlQuery q(Database::connection());
        q.setForwardOnly(true);
        const QString sql = pageSql(m_shape, from.has_value());
        QString problem;
        bool ok = RecordFilter::prepare(q, sql, m_shape.filter, &problem);
        if (ok) {
            for (const QVariant &v : m_shape.keyValues)
                q.addBindValue(v);
            if (from) {
                q.addBindValue(from->order);
                q.addBindValue(from->sn);
                q.addBindValue(from->rid);
            }
            q.addBindValue(kPageSize);
            ok = q.exec();
            if (!ok)
                problem = q.lastError().text();
        }
        if (!ok) {
            q.finish();
            if (error)
                *error = problem;
            else
                DataReport::showErrorDialog(problem + QStringLiteral("\r\r\n") + sql, QStringLiteral("SQLSTOKLIST"));
            return false;
        }
        int read = 0;
        while (rows.size() < kPageSize && q.next()) {
            ++read;
            // The order value goes through CardSortKeys::pagingValue() before it is kept, because
            // it is bound back later as the next cursor's first value.
            const Cursor c{CardSortKeys::pagingValue(q.value(kListedCount)), q.value(kListedCount + 1),
                           q.value(kListedCount + 2)};
            from = c;
            // A refused key row still moves the cursor past itself but is not listed, and last
            // stays at the last listed row.
            if (byKeys && !q.value(kListedCount + 3).toBool())
                continue;
            QVariantList row;
            row.reserve(kListedCount);
            for (int v = 0; v < kListedCount; ++v)
                row.append(q.value(v));
            rows.append(std::move(row));
            if (last)
                *last = c;
        }
        q.finish();
        // A pass that returned fewer than kPageSize rows means the range or table has ended; only
        // the key path ever loops.
        if (!byKeys || rows.size() >= kPageSize || read < kPageSize)
            return true;
    }
}

// With m_atEnd true, canFetchMore() stays false until reopen() reads a page.
void StockLookupModel::dropRows()
{
    m_rowCount = 0;
    m_pageStarts.clear();
    m_end.reset();
    m_held.clear();
    m_atEnd = true;
}

bool StockLookupModel::reopen(QString *error)
{
    // Holding m_fetching through the reset keeps views from calling fetchMore() from their reset
    // slots.
    const QScopedValueRollback fetching(m_fetching, true);
    beginResetModel();
    dropRows();
    // The shape is rebuilt here, so filter and order line changes take effect only through
    // reopen().
    m_shape = shape();
    QList<QVariantList> rows;
    std::optional<Cursor> last;
    QString problem = m_shape.error;
    m_open = m_shape.ok && readPage(nullptr, rows, &last, &problem);
    if (m_open) {
        // A first page shorter than kPageSize means there is nothing more to fetch. An empty
        // result records no page start and leaves zero rows.
        m_atEnd = rows.size() < kPageSize;
        if (!rows.isEmpty()) {
            m_pageStarts.append(std::nullopt);
            m_rowCount = int(rows.size());
            m_held.hold(0, std::move(rows));
            m_end = last;
        }
    }
    endResetModel();
    // The dataset's active flag follows whether the list opened.
    m_query->setActive(m_open);
    if (!m_open && error)
        *error = problem;
    return m_open;
}

void StockLookupModel::close()
{
    const QScopedValueRollback fetching(m_fetching, true);
    beginResetModel();
    dropRows();
    m_open = false;
    endResetModel();
    m_query->setActive(false);
}

QList<QVariantList> StockLookupModel::page(int number) const
{
    // Numbers outside the pages read give an empty list.
    if (number < 0 || number >= m_pageStarts.size())
        return {};
    if (const QList<QVariantList> *held = m_held.find(number))
        return *held;
    // A page scrolled away: read again from where it began.
    QList<QVariantList> rows;
    const std::optional<Cursor> &start = m_pageStarts.at(number);
    // A failed re-read shows the error dialog and holds an empty page, which value() then answers
    // with invalid values.
    readPage(start ? &*start : nullptr, rows, nullptr);
    m_held.hold(number, rows);
    return rows;
}

int StockLookupModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rowCount;
}

int StockLookupModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : kListedCount;
}

QVariant StockLookupModel::value(int row, const QString &field) const
{
    // The field is uppercased before lookup, so "stok_kodu" finds STOK_KODU.
    const int c = int(listedColumns().indexOf(field.toUpper()));
    if (row < 0 || row >= m_rowCount || c < 0)
        return {};
    // E.g. row 250 lies on page 2 at position 50. The bounds check below covers a re-read page
    // that comes back shorter.
    const QList<QVariantList> rows = page(row / kPageSize);
    const qsizetype at = row % kPageSize;
    return at < rows.size() ? rows.at(at).at(c) : QVariant();
}

QSqlRecord StockLookupModel::record() const
{
    // Built once and shared by all instances: field names only, with no values.
    static const QSqlRecord r = [] {
        QSqlRecord made;
        for (const QString &f : listedColumns())
            made.append(QSqlField(f));
        return made;
    }();
    return r;
}

QVariant StockLookupModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rowCount || index.column() >= kListedCount
        || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    return value(index.row(), listedColumns().at(index.column()));
}

bool StockLookupModel::canFetchMore(const QModelIndex &parent) const
{
    // Not again while a page is being announced (a view may ask from its slots).
    return !parent.isValid() && m_open && !m_atEnd && !m_fetching;
}

// On a failed read, m_atEnd becomes true, so paging stops rather than retrying.
void StockLookupModel::fetchMore(const QModelIndex &parent)
{
    if (!canFetchMore(parent))
        return;
    // The rows are read first, then announced, so the view sees them at once.
    QList<QVariantList> rows;
    std::optional<Cursor> last;
    const bool ok = readPage(m_end ? &*m_end : nullptr, rows, &last);
    m_atEnd = !ok || rows.size() < kPageSize;
    if (rows.isEmpty())
        return;
    const int first = m_rowCount;
    const int added = int(rows.size());
    const QScopedValueRollback fetching(m_fetching, true);
    beginInsertRows({}, first, first + added - 1);
    // The new page's start is the old m_end, recorded before m_end moves on to this page's last
    // row.
    m_pageStarts.append(m_end);
    m_held.hold(int(m_pageStarts.size()) - 1, std::move(rows));
    m_rowCount = first + added;
    m_end = last;
    endInsertRows();
}

bool StockLookupModel::setFilter(const QString &filter, QString *error)
{
    // The filter is kept even when reopening fails.
    m_filter = filter;
    return reopen(error);
}

QChar StockLookupModel::sortBy(const QString &column, QString *error)
{
    // The new direction is the opposite of the current one: from 'A', the line written says DESC
    // and SIRALAMANO becomes 'Z'.
    const bool descending = SIRALAMANO == u'A';
    const QString order = QStringLiteral("Order By ") + column + (descending ? u" DESC;"_qs : u" ASC;"_qs);
    QStringList lines;
    bool replaced = false;
    for (const QString &line : m_query->sql().split(u'\n')) {
        // The first order line is replaced and any later ones are dropped; with none, the new line
        // is appended at the end.
        if (orderPattern().match(line).hasMatch()) {
            if (!replaced)
                lines << order;
            replaced = true;
        } else {
            lines << line;
        }
    }
    if (!replaced)
        lines << order;
    const bool wasOpen = m_open;
    // Closed before the text changes; only a list that was open is read again, and the direction
    // returned stands even if that read fails.
    close();
    m_query->setSql(lines.join(u'\n'));
    SIRALAMANO = descending ? QLatin1Char('Z') : QLatin1Char('A');
    if (wasOpen)
        reopen(error);
    return SIRALAMANO;
}

TStokValue StockLookupModel::valuesAt(int row, int priceChoice) const
{
    TStokValue v;
    if (row < 0 || row >= rowCount())
        return v;
    const auto field = [&](const QString &name) { return value(row, name); };
    v.STOK_KODU = field(QStringLiteral("STOK_KODU")).toString();
    v.CINSI = field(QStringLiteral("CINSI")).toString();
    // The chosen price always lands in FIYAT1; any other choice, such as 4, leaves it at its
    // default.
    if (priceChoice >= 0 && priceChoice < 4)
        v.FIYAT1 = SqlSupport::storedCurrency(field(QStringLiteral("FIYAT%1").arg(priceChoice + 1)));
    v.BIRIMI = field(QStringLiteral("BIRIMI")).toString();
    v.KDV = SqlSupport::storedCurrency(field(QStringLiteral("KDV")));
    v.ISKONTO = SqlSupport::storedCurrency(field(QStringLiteral("ISKONTO")));
    v.OTOSN = field(QStringLiteral("OTOSN")).toInt();
    v.BARKODNO = field(QStringLiteral("BARKODNO")).toString();
    return v;
}

QString StockLookupModel::codeAt(int row) const
{
    return value(row, QStringLiteral("STOK_KODU")).toString();
}

// Only STOK_KODU and CINSI get titles; the other columns show their field names.
QVariant StockLookupModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < kListedCount) {
        const QString name = listedColumns().at(section);
        if (name == u"STOK_KODU")
            return QStringLiteral("Stok Kodu");
        if (name == u"CINSI")
            return QStringLiteral("Cinsi");
        return name;
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}
