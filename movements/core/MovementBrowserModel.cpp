/*
 * Feeds the movement table to a grid one page at a time, using keyset paging: each read continues
 * after the sort key of the last row already read, instead of from a row offset. Orders on
 * GIZLI_NO, TARIHI or STOK_KODU read in two phases, one for the null sort values and one for the
 * filled ones; every other order reads in a single phase, with rowid in stored order breaking
 * ties. Rows read from the start form the head. fetchLast reads one page back from the end as a
 * tail and leaves a gap, which fillGap narrows from either side until the two reads meet on a
 * rowid. Only a bounded, recently used set of pages stays cached, and a dropped page is read again
 * from its start key; the cache and keys belong to the last reload, so a new table, filter or
 * order needs reload before rows are read again.
 */
#include "movements/core/MovementBrowserModel.h"

#include "data/SqlSupport.h"
#include "platform/number/Formats.h"
#include "platform/report/RowSet.h"
#include "platform/sqlite/Database.h"

#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

namespace {

// The kind sets the alignment and the display text in data, the shape of the key expressions for
// orders without an index, and whether distinctValues accepts a field.
enum class Kind { Text, Number, Date, Logical, Computed };

struct Column
{
    const char *name;
    const char16_t *title;
    // Width in characters for the grid; it is 0 for every column after the first sixteen.
    int width;
    Kind kind;
};

// The grid's sixteen columns in their order, then those not shown.
const Column kColumns[] = {
    {"STOKGG", u"G/Ç", 3, Kind::Computed},
    {"GIREN", u"Giren Miktar", 11, Kind::Number},
    {"CIKAN", u"Çıkan Miktar", 11, Kind::Number},
    {"BIRIMI", u"Birimi", 10, Kind::Text},
    {"STOK_KODU", u"Stok Kodu", 15, Kind::Text},
    {"CINSI", u"Cinsi", 30, Kind::Text},
    {"TARIHI", u"Tarihi", 10, Kind::Date},
    {"ISLEMYAPILAN", u"Sat./Müş.Kodu", 25, Kind::Text},
    {"ACIKLAMA1", u"Açıklama", 25, Kind::Text},
    {"EVRAKNO", u"Evrak No", 9, Kind::Text},
    {"FIYAT", u"Fiyat", 14, Kind::Number},
    {"TUTAR", u"Tutar", 16, Kind::Number},
    {"KDV", u"KDV", 5, Kind::Number},
    {"ISKONTO", u"İskonto", 6, Kind::Number},
    {"ISLEMCINSI", u"İşlem Cinsi", 11, Kind::Text},
    {"OZELNO", u"Özel No", 13, Kind::Text},
    {"GIZLI_NO", u"Kayıt No", 0, Kind::Number},
    {"ISK_TUT", u"İskonto Tutarı", 0, Kind::Number},
    {"KDV_TUT", u"KDV Tutarı", 0, Kind::Number},
    {"KAYNAK", u"Kaynak", 0, Kind::Text},
    {"KOD1", u"Kod 1", 0, Kind::Text},
    {"KOD2", u"Kod 2", 0, Kind::Number},
    {"NORMAL_DEGIL", u"Normal Değil", 0, Kind::Logical},
    {"USATIS_SATIR_ID", u"Satış Satır No", 0, Kind::Number},
};
// columnCount reports all the entries, while shownColumnCount reports only kShown of them.
constexpr int kColumnCount = int(std::size(kColumns));
constexpr int kShown = 16;

// Rows with NORMAL_DEGIL = 1 are left out of every statement in this file; a null NORMAL_DEGIL
// counts as 0, so such a row is listed.
const QString kListed = QStringLiteral("COALESCE(NORMAL_DEGIL, 0) <> 1");
const QString kLabel = QStringLiteral("HAREKET_SORGU");

// The match ignores case, so "tarihi" gives 6; an unknown name gives -1.
int columnOf(const QString &field)
{
    for (int i = 0; i < kColumnCount; ++i) {
        if (field.compare(QLatin1String(kColumns[i].name), Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// Orders that walk an index of the movement table: their rows come in
// index order, so a page is a short range read. Rows with an empty sort value
// are a phase of their own there (an empty value compares as unknown).
bool walksIndex(const QString &field)
{
    return field == u"GIZLI_NO" || field == u"TARIHI" || field == u"STOK_KODU";
}

// With an index: ascending lists the empty values first, descending last,
// as the engine orders them.
bool isEmptyPhase(int phase, int phases, bool descending)
{
    // With an index and an ascending order, phase 0 holds the nulls and phase 1 the filled values;
    // with a descending order it is the other way round. With one phase no phase is empty.
    return phases == 2 && (descending ? phase == 1 : phase == 0);
}

QString gg(const QVariant &in, const QVariant &out)
{
    if (in.toDouble() != 0)
        return QStringLiteral("G");
    if (out.toDouble() != 0)
        return QStringLiteral("Ç");
    return QStringLiteral("?");
}

QString selectList()
{
    // Column 0 is skipped because G/Ç is computed and not stored, which leaves the 23 stored
    // columns.
    QStringList names;
    for (int i = 1; i < kColumnCount; ++i)
        names.append(QString::fromLatin1(kColumns[i].name));
    return names.join(QStringLiteral(", "));
}

// Turns a query row (the table's columns, then the key expressions) into
// model order with "G/Ç" in front.
QVariantList modelRow(const QSqlQuery &q)
{
    QVariantList row;
    row.reserve(kColumnCount);
    // Query column i - 1 lands in model column i, so the key expressions begin at query column
    // kColumnCount - 1; read uses that as firstKeyColumn. The placeholder is replaced once GIREN
    // and CIKAN are in place.
    row.append(QVariant());
    for (int i = 1; i < kColumnCount; ++i)
        row.append(q.value(i - 1));
    row[0] = gg(row.at(1), row.at(2));
    return row;
}

} // namespace

MovementBrowserModel::MovementBrowserModel(QObject *parent) : QAbstractTableModel(parent)
{
    // A new model counts as having a valid, empty filter, so reload can read before any setFilter.
    m_filter.ok = true;
}

const QStringList &MovementBrowserModel::fieldNames()
{
    static const QStringList names = [] {
        QStringList n;
        for (const Column &c : kColumns)
            n.append(QString::fromLatin1(c.name));
        return n;
    }();
    return names;
}

int MovementBrowserModel::shownColumnCount()
{
    return kShown;
}

QString MovementBrowserModel::title(int column)
{
    return column >= 0 && column < kColumnCount ? QString::fromUtf16(kColumns[column].title) : QString();
}

int MovementBrowserModel::widthInCharacters(int column)
{
    return column >= 0 && column < kColumnCount ? kColumns[column].width : 0;
}

bool MovementBrowserModel::indexedOrder(const QString &field)
{
    // The field is uppercased first because walksIndex compares names exactly.
    return walksIndex(field.toUpper());
}

void MovementBrowserModel::setTable(const QString &table)
{
    m_table = table;
}

void MovementBrowserModel::setFilter(const RecordFilter::CompiledFilter &filter)
{
    m_filter = filter;
}

bool MovementBrowserModel::setOrder(const QString &field, bool descending)
{
    const int c = columnOf(field);
    // "G/Ç" is no stored column; only the model's own columns reach the statement.
    if (c <= 0)
        return false;
    // The canonical name is stored, so "tarihi" becomes "TARIHI" and the exact comparisons in
    // walksIndex and keyExpressions still match. A refused field leaves the previous order in
    // place.
    m_orderField = QString::fromLatin1(kColumns[c].name);
    m_descending = descending;
    return true;
}

int MovementBrowserModel::phaseCount() const
{
    return walksIndex(m_orderField) ? 2 : 1;
}

bool MovementBrowserModel::phases1() const
{
    return phaseCount() == 1;
}

QStringList MovementBrowserModel::keyExpressions() const
{
    const QString f = m_orderField;
    // STOK_KODU ties are broken by date and then by rowid; a missing date is compared as ''.
    if (f == u"STOK_KODU")
        return {f, QStringLiteral("COALESCE(TARIHI, '')"), QStringLiteral("rowid")};
    // With an index the field is used bare so the engine can walk that index; null values are kept
    // apart by the phases instead of COALESCE.
    if (walksIndex(f))
        return {f, QStringLiteral("rowid")};
    // Without an index COALESCE puts nulls among the empty strings or the zeros, so one phase
    // covers them. Every list here ends in rowid; read depends on that for stopAt and for the key
    // of the empty phase.
    const Kind kind = kColumns[columnOf(f)].kind;
    if (kind == Kind::Text)
        return {QStringLiteral("COALESCE(") + f + QStringLiteral(", '')") + Database::collateTurkish(),
                QStringLiteral("rowid")};
    if (kind == Kind::Date)
        return {QStringLiteral("COALESCE(") + f + QStringLiteral(", '')"), QStringLiteral("rowid")};
    return {QStringLiteral("COALESCE(") + f + QStringLiteral(", 0)"), QStringLiteral("rowid")};
}

QString MovementBrowserModel::orderBy(int phase, bool reverse) const
{
    // Read from the end, every part of the order turns round.
    const QString dir = m_descending != reverse ? QStringLiteral(" DESC") : QStringLiteral(" ASC");
    // In the empty phase every sort value is null, so rowid alone orders the rows.
    if (isEmptyPhase(phase, phaseCount(), m_descending))
        return QStringLiteral("rowid") + dir;
    QStringList parts;
    for (const QString &e : keyExpressions())
        parts.append(e + dir);
    // Without an index the table is read in stored order: equal values keep
    // that order either way, which also spares the sort from replacing its
    // kept rows with every later row of equal value.
    if (phases1())
        parts.last() = reverse ? QStringLiteral("rowid DESC") : QStringLiteral("rowid ASC");
    return parts.join(QStringLiteral(", "));
}

QString MovementBrowserModel::keyCondition(int phase, bool afterKey, bool reverse) const
{
    // An ascending read going forward continues with ">"; a descending one, or an ascending one
    // read backwards, uses "<"; a descending read going backwards uses ">" again.
    const QString op = m_descending != reverse ? QStringLiteral(" < ") : QStringLiteral(" > ");
    const int phases = phaseCount();
    if (isEmptyPhase(phase, phases, m_descending))
        return m_orderField + QStringLiteral(" IS NULL")
            + (afterKey ? QStringLiteral(" AND rowid") + op + u'?' : QString());
    const QStringList exprs = keyExpressions();
    // In a two-phase order the filled phase excludes the nulls, which the other phase lists.
    QString c = phases == 2 ? m_orderField + QStringLiteral(" IS NOT NULL") : QString();
    // Ties in stored order: the row number runs against the value when they differ in direction.
    if (afterKey && phases == 1 && m_descending) {
        const QString e = exprs.first();
        // Its placeholders are bound as value, value, rowid, which is the order read binds them
        // in.
        return u'(' + e + op + QStringLiteral("? OR (") + e + QStringLiteral(" = ? AND rowid")
            + (reverse ? QStringLiteral(" < ") : QStringLiteral(" > ")) + QStringLiteral("?))");
    }
    if (afterKey) {
        QStringList marks;
        for (int i = 0; i < exprs.size(); ++i)
            marks.append(QStringLiteral("?"));
        // Ascending STOK_KODU going forward gives "(STOK_KODU, COALESCE(TARIHI, ''), rowid) > (?,
        // ?, ?)", which SQLite compares element by element.
        const QString rowValue = u'(' + exprs.join(QStringLiteral(", ")) + u')' + op + u'('
            + marks.join(QStringLiteral(", ")) + u')';
        c = c.isEmpty() ? rowValue : c + QStringLiteral(" AND ") + rowValue;
    }
    return c;
}

QString MovementBrowserModel::pageSql(bool afterKey) const
{
    // The phase of the filled values: the one that reads through the index.
    const int phases = phaseCount();
    // That is phase 1 for an ascending order with an index, and phase 0 in every other case.
    return pageSqlFor(isEmptyPhase(0, phases, m_descending) ? 1 : 0, afterKey);
}

QString MovementBrowserModel::pageSqlFor(int phase, bool afterKey, bool limited, bool reverse) const
{
    // The filter's text comes first, so its values are bound before the key values and before the
    // limit; read and forEachRow bind in that order.
    QString where = kListed;
    if (!m_filter.where.isEmpty())
        where += QStringLiteral(" AND ") + m_filter.where;
    const QString key = keyCondition(phase, afterKey, reverse);
    if (!key.isEmpty())
        where += QStringLiteral(" AND ") + key;
    return QStringLiteral("SELECT ") + selectList() + QStringLiteral(", ") + keyExpressions().join(QStringLiteral(", "))
        + QStringLiteral(" FROM ") + m_table + QStringLiteral(" WHERE ") + where + QStringLiteral(" ORDER BY ")
        + orderBy(phase, reverse) + (limited ? QStringLiteral(" LIMIT ?") : QString());
}

// Appends rows to rows in read order, so a reverse read gives them from the end backwards. A
// negative limit reads without a limit. The result is false only when a statement fails, and the
// error is reported only when report is set.
bool MovementBrowserModel::read(const Key &after, int limit, Rows &rows, QList<Key> *keys, bool report, bool reverse,
                                const QVariant &stopAt, bool *met) const
{
    const int phases = phaseCount();
    const int keyColumns = int(keyExpressions().size());
    const int firstKeyColumn = kColumnCount - 1;
    const int step = reverse ? -1 : 1;
    Key from = after;
    if (met)
        *met = false;
    // With a key the read starts in that key's phase; without one it starts in the first phase
    // going forward or in the last going backwards, then steps through the phases until it leaves
    // the range.
    for (int phase = !from.none ? from.phase : reverse ? phases - 1 : 0; phase >= 0 && phase < phases; phase += step) {
        // Only the phase a key came from continues after it; every later phase reads from its own
        // beginning.
        const bool afterKey = !from.none && from.phase == phase;
        const bool emptyPhase = isEmptyPhase(phase, phases, m_descending);
        QSqlQuery q(Database::connection());
        q.setForwardOnly(true);
        const QString sql = pageSqlFor(phase, afterKey, limit >= 0, reverse);
        bool ok = q.prepare(sql);
        if (ok) {
            for (const QVariant &v : m_filter.values)
                q.addBindValue(v);
            if (afterKey) {
                if (emptyPhase)
                    q.addBindValue(from.values.last());
                else if (phases == 1 && m_descending)
                    for (const QVariant &v : {from.values.first(), from.values.first(), from.values.last()})
                        q.addBindValue(v);
                else
                    for (const QVariant &v : from.values)
                        q.addBindValue(v);
            }
            if (limit >= 0)
                q.addBindValue(limit - int(rows.size()));
            ok = q.exec();
        }
        if (!ok) {
            const QSqlError error = q.lastError();
            q.finish();
            if (report)
                SqlSupport::reportError(error, sql, kLabel);
            return false;
        }
        while (q.next()) {
            // stopAt is compared with the rowid column, the last key expression. The matching row
            // is not appended, and met tells the caller that the read has reached rows it already
            // holds.
            if (met && !stopAt.isNull() && q.value(firstKeyColumn + keyColumns - 1) == stopAt) {
                *met = true;
                q.finish();
                return true;
            }
            rows.append(modelRow(q));
            if (keys) {
                Key k;
                k.none = false;
                k.phase = phase;
                for (int i = 0; i < keyColumns; ++i)
                    k.values.append(q.value(firstKeyColumn + i));
                keys->append(std::move(k));
            }
        }
        q.finish();
        if (limit >= 0 && rows.size() >= limit)
            return true;
        // The key is cleared here so the next phase reads from its beginning.
        from = Key();
    }
    return true;
}

void MovementBrowserModel::clear()
{
    beginResetModel();
    // With m_open false and m_atEnd true, canFetchMore refuses until the next reload.
    m_open = false;
    m_atEnd = true;
    m_headRows = 0;
    m_tailRows = 0;
    m_pages.clear();
    m_tail.clear();
    m_gap = false;
    m_endKey = Key();
    m_tailStart = Key();
    m_cache.clear();
    m_recent.clear();
    endResetModel();
}

bool MovementBrowserModel::reload()
{
    beginResetModel();
    m_open = true;
    m_atEnd = false;
    m_headRows = 0;
    m_tailRows = 0;
    m_pages.clear();
    m_tail.clear();
    m_gap = false;
    m_endKey = Key();
    m_tailStart = Key();
    m_cache.clear();
    m_recent.clear();
    // When the filter failed to compile, nothing is read, the model stays empty and at its end,
    // and reload returns false.
    bool ok = m_filter.ok;
    if (ok) {
        Rows rows;
        QList<Key> keys;
        ok = read(Key(), kPageSize, rows, &keys);
        if (ok && !rows.isEmpty()) {
            m_pages.append({Key(), int(rows.size())});
            m_headRows = int(rows.size());
            m_endKey = keys.last();
            keep(0, std::move(rows));
        }
        // A first page shorter than a full page means the whole list has been read.
        m_atEnd = !ok || m_headRows < kPageSize;
    } else {
        m_atEnd = true;
    }
    endResetModel();
    return ok;
}

// m_recent holds cache indexes from the oldest used to the newest used. A page that is kept again
// moves to its end, and beyond kCachedPages the oldest page is dropped.
void MovementBrowserModel::keep(int index, Rows rows) const
{
    m_cache.insert(index, std::move(rows));
    m_recent.removeOne(index);
    m_recent.append(index);
    while (m_recent.size() > kCachedPages)
        m_cache.remove(m_recent.takeFirst());
}

// Pages read from the start are cached under their index, pages read from
// the end under -1 - theirs.
const MovementBrowserModel::Rows *MovementBrowserModel::page(int index) const
{
    const bool tail = index < 0;
    // Index -1 is tail page 0 and -3 is tail page 2.
    const int at = tail ? -1 - index : index;
    const QList<Page> &pages = tail ? m_tail : m_pages;
    if (at >= pages.size())
        return nullptr;
    auto it = m_cache.constFind(index);
    if (it != m_cache.constEnd()) {
        if (m_recent.last() != index) {
            m_recent.removeOne(index);
            m_recent.append(index);
        }
        return &it.value();
    }
    // A page dropped from memory is read again from its key.
    Rows rows;
    // The page is read again quietly; if that read fails, rowAt gets null and the cell shows
    // nothing.
    if (!read(pages.at(at).start, pages.at(at).count, rows, nullptr, false, tail))
        return nullptr;
    if (tail)
        std::reverse(rows.begin(), rows.end());
    keep(index, std::move(rows));
    // The pointer refers into the cache, and a later keep may evict that page.
    return &m_cache.find(index).value();
}

bool MovementBrowserModel::canFetchMore(const QModelIndex &parent) const
{
    // Not while rows are being announced: a view asking from inside the signal would nest the inserts.
    return !parent.isValid() && m_open && !m_atEnd && !m_inserting && m_tail.isEmpty();
}

void MovementBrowserModel::appendHead(Rows rows, const QList<Key> &keys, int first)
{
    // m_inserting stays set between beginInsertRows and endInsertRows, so canFetchMore and fillGap
    // refuse while the views react.
    m_inserting = true;
    beginInsertRows({}, first, first + int(rows.size()) - 1);
    for (int start = 0; start < rows.size(); start += kPageSize) {
        const int n = qMin(kPageSize, int(rows.size()) - start);
        // Each page's start key is the key of the row just before it, so page() can read it again
        // after eviction; the first new page continues from m_endKey.
        const Key startKey = start == 0 ? m_endKey : keys.at(start - 1);
        m_pages.append({startKey, n});
        keep(int(m_pages.size()) - 1, rows.mid(start, n));
    }
    m_headRows += int(rows.size());
    m_endKey = keys.last();
    endInsertRows();
    m_inserting = false;
}

void MovementBrowserModel::fetchMore(const QModelIndex &parent)
{
    if (!canFetchMore(parent))
        return;
    // An order without an index sorts what is left at every read: those read
    // more at once, as much as has been read so far (up to 32 pages).
    const int pages = walksIndex(m_orderField) ? 1 : qBound(1, int(m_pages.size()), 32);
    Rows rows;
    QList<Key> keys;
    if (!read(m_endKey, pages * kPageSize, rows, &keys) || rows.isEmpty()) {
        m_atEnd = true;
        return;
    }
    // This is worked out before rows is moved away.
    const bool atEnd = rows.size() < pages * kPageSize;
    appendHead(std::move(rows), keys, m_headRows);
    m_atEnd = atEnd;
}

void MovementBrowserModel::fetchAll(const std::function<void(int)> &progress)
{
    // While a gap exists the tail is not empty, so canFetchMore is false; the loop then fills from
    // the start until the gap closes.
    while (canFetchMore() || m_gap) {
        if (m_gap)
            fillGap(true);
        else
            fetchMore();
        if (progress)
            progress(rowCount());
    }
}

void MovementBrowserModel::fetchLast()
{
    if (!canFetchMore())
        return;
    Rows rows;
    QList<Key> keys;
    bool met = false;
    // Backwards from the end, as far as the last row read from the start.
    if (!read(Key(), kPageSize, rows, &keys, true, true, m_endKey.values.value(m_endKey.values.size() - 1), &met)) {
        m_atEnd = true;
        return;
    }
    if (met || rows.size() < kPageSize) {
        // The list ends within a page of the rows read: they simply follow them.
        std::reverse(rows.begin(), rows.end());
        std::reverse(keys.begin(), keys.end());
        if (!rows.isEmpty())
            appendHead(std::move(rows), keys, m_headRows);
        m_atEnd = true;
        return;
    }
    const int first = rowCount();
    m_inserting = true;
    beginInsertRows({}, first, first + int(rows.size()) - 1);
    // Tail page 0 starts at the end of the list and has no key.
    m_tail.append({Key(), int(rows.size())});
    m_tailRows = int(rows.size());
    // The last key read backwards is the row furthest from the end, which is where the next
    // backwards read continues.
    m_tailStart = keys.last();
    // From here canFetchMore is false because the tail is not empty, and only fillGap adds rows.
    m_gap = true;
    std::reverse(rows.begin(), rows.end());
    keep(-1, std::move(rows));
    endInsertRows();
    m_inserting = false;
}

void MovementBrowserModel::fillGap(bool fromStart)
{
    if (!m_gap || m_inserting)
        return;
    Rows rows;
    QList<Key> keys;
    bool met = false;
    // Reading from the start stops at the first tail row; reading from the end stops at the last
    // head row.
    const Key &boundary = fromStart ? m_tailStart : m_endKey;
    const QVariant stopAt = boundary.values.value(boundary.values.size() - 1);
    const bool ok = fromStart ? read(m_endKey, kPageSize, rows, &keys, true, false, stopAt, &met)
                              : read(m_tailStart, kPageSize, rows, &keys, true, true, stopAt, &met);
    // A failed read (reported) or the two parts met: nothing is missing any more.
    const bool closes = !ok || met || rows.size() < kPageSize;
    if (ok && !rows.isEmpty()) {
        if (fromStart) {
            appendHead(std::move(rows), keys, m_headRows);
        } else {
            m_inserting = true;
            // Rows read backwards are inserted at m_headRows, between the head and the tail, so
            // the indexes of the head rows do not move.
            beginInsertRows({}, m_headRows, m_headRows + int(rows.size()) - 1);
            m_tail.append({m_tailStart, int(rows.size())});
            m_tailRows += int(rows.size());
            m_tailStart = keys.last();
            std::reverse(rows.begin(), rows.end());
            // -m_tail.size() is the cache index of the tail page just added.
            keep(-int(m_tail.size()), std::move(rows));
            endInsertRows();
            m_inserting = false;
        }
    }
    if (closes) {
        m_gap = false;
        m_atEnd = true;
    }
}

int MovementBrowserModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_headRows + m_tailRows;
}

const QVariantList *MovementBrowserModel::rowAt(int row) const
{
    // Head pages are whole except the last one, because a short read ends the head. With a page
    // size of 50, row 120 is page 2, position 20.
    if (row < m_headRows) {
        const Rows *p = page(row / kPageSize);
        return p && row % kPageSize < p->size() ? &p->at(row % kPageSize) : nullptr;
    }
    // From the end: every page read from there is whole but the one read last.
    const int fromEnd = rowCount() - 1 - row;
    const int index = fromEnd / kPageSize;
    const Rows *p = page(-1 - index);
    const int at = int(p ? p->size() : 0) - 1 - fromEnd % kPageSize;
    return p && at >= 0 ? &p->at(at) : nullptr;
}

int MovementBrowserModel::columnCount(const QModelIndex &parent) const
{
    // All 24 columns are reported, including the eight that are not shown.
    return parent.isValid() ? 0 : kColumnCount;
}

QVariant MovementBrowserModel::value(int row, const QString &field) const
{
    const int c = columnOf(field);
    if (row < 0 || row >= rowCount() || c < 0)
        return {};
    const QVariantList *r = rowAt(row);
    return r ? r->at(c) : QVariant();
}

QVariant MovementBrowserModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= kColumnCount)
        return {};
    if (role == Qt::TextAlignmentRole) {
        const Kind k = kColumns[index.column()].kind;
        return k == Kind::Number  ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
            : k == Kind::Computed ? QVariant(Qt::AlignCenter)
                                  : QVariant();
    }
    // Every other role gets an empty value; EditRole gives the stored value without formatting.
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    const QVariantList *r = rowAt(index.row());
    if (!r)
        return {};
    const QVariant &v = r->at(index.column());
    if (role == Qt::EditRole)
        return v;
    // A null value shows as empty text, whatever the column's kind.
    if (v.isNull())
        return QString();
    const QString name = QLatin1String(kColumns[index.column()].name);
    switch (kColumns[index.column()].kind) {
    case Kind::Number:
        // FIYAT and TUTAR get thousands separators and up to three decimals; other numbers are
        // shown plain.
        if (name == u"FIYAT" || name == u"TUTAR")
            return FormatFloat(QStringLiteral("#,###0.###"), SqlSupport::storedCurrency(v));
        return FloatToStr(SqlSupport::storedCurrency(v));
    case Kind::Date: {
        const QDate d = Report::toDate(v);
        // A date that cannot be read is shown as it is stored.
        return d.isValid() ? formatDate(d) : v.toString();
    }
    case Kind::Logical: return SqlSupport::storedBool(v) ? QStringLiteral("True") : QStringLiteral("False");
    default: return v.toString();
    }
}

QVariant MovementBrowserModel::headerData(int section, Qt::Orientation orientation, int role) const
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

bool MovementBrowserModel::forEachRow(const std::function<bool(const QVariantList &, int)> &fn) const
{
    // Reads every phase in full, going forward, straight from the database and without the page
    // cache. fn gets each row and its 1-based number; when fn returns false the walk stops and the
    // result is still true. The result is false only for a filter that failed to compile or for a
    // failed statement, which is reported.
    if (!m_filter.ok)
        return false;
    int given = 0;
    for (int phase = 0; phase < phaseCount(); ++phase) {
        QSqlQuery q(Database::connection());
        q.setForwardOnly(true);
        const QString sql = pageSqlFor(phase, false, false);
        bool ok = q.prepare(sql);
        if (ok) {
            for (const QVariant &v : m_filter.values)
                q.addBindValue(v);
            ok = q.exec();
        }
        if (!ok) {
            const QSqlError error = q.lastError();
            q.finish();
            SqlSupport::reportError(error, sql, kLabel);
            return false;
        }
        while (q.next()) {
            if (!fn(modelRow(q), ++given)) {
                q.finish();
                return true;
            }
        }
        q.finish();
    }
    return true;
}

int MovementBrowserModel::listedCount() const
{
    // Counts the listed rows that pass the filter, whatever the order; the result is -1 for a
    // filter that failed to compile or for a failed query.
    if (!m_filter.ok)
        return -1;
    QString sql = QStringLiteral("SELECT COUNT(*) FROM ") + m_table + QStringLiteral(" WHERE ") + kListed;
    if (!m_filter.where.isEmpty())
        sql += QStringLiteral(" AND ") + m_filter.where;
    QSqlQuery q(Database::connection());
    q.setForwardOnly(true);
    QString error;
    int count = -1;
    if (RecordFilter::exec(q, sql, m_filter, &error) && q.next())
        count = q.value(0).toInt();
    else
        SqlSupport::reportError(q.lastError(), sql, kLabel);
    q.finish();
    return count;
}

MovementBrowserModel::InOutCounts MovementBrowserModel::inOutCounts(const QString &table)
{
    // One pass counts both directions; a movement with both quantities counts in both.
    const QString sql = QStringLiteral("SELECT COALESCE(SUM(GIREN <> 0), 0), COALESCE(SUM(CIKAN <> 0), 0) FROM ")
        + table + QStringLiteral(" WHERE ") + kListed;
    QSqlQuery q(Database::connection());
    q.setForwardOnly(true);
    InOutCounts counts;
    if (q.exec(sql) && q.next()) {
        counts.in = q.value(0).toInt();
        counts.out = q.value(1).toInt();
    } else {
        SqlSupport::reportError(q.lastError(), sql, QStringLiteral("STOK_KONTROL"));
    }
    q.finish();
    return counts;
}

QStringList MovementBrowserModel::distinctValues(const QString &field, const QString &table)
{
    const int c = columnOf(field);
    // Only stored Text columns are accepted; G/Ç at column 0 and every other kind give an empty
    // list.
    if (c <= 0 || kColumns[c].kind != Kind::Text)
        return {};
    const QString name = QString::fromLatin1(kColumns[c].name);
    // One pass over the table: through the code's index every row would cost a lookup for NORMAL_DEGIL.
    const QString sql = QStringLiteral("SELECT DISTINCT ") + name + QStringLiteral(" FROM ") + table
        + QStringLiteral(" NOT INDEXED WHERE ") + kListed;
    QSqlQuery q(Database::connection());
    q.setForwardOnly(true);
    QStringList values;
    if (q.exec(sql)) {
        while (q.next())
            values.append(q.value(0).toString());
    } else {
        SqlSupport::reportError(q.lastError(), sql, QStringLiteral("HAREKET_SORGU"));
    }
    q.finish();
    return values;
}
