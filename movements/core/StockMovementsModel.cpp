/*
 * Backs a table view of one stock's movements, fetching rows a page of PageSize at a time as
 * data() asks for them. setStock and setKind reset the model, drop the cached pages and borders,
 * and recount through StockMovementList::count. storedRow then loads a missing page with readPage
 * and keeps at most PagesKept pages, evicting the least recently used first. A page is read from a
 * Cursor in m_borders for the row just before or just after it; when neither is known, walkTo
 * first reads keys across the smaller gap to reach one. Count and read errors are shown in a
 * dialog once, until the next setStock.
 */
#include "movements/core/StockMovementsModel.h"

#include "data/DataReport.h"
#include "platform/number/Formats.h"

#include <algorithm>

namespace {

// Mask for the number columns under DisplayRole; EditRole returns the stored value untouched.
const QString kDisplayFormat = QStringLiteral("#,###0.###");

// Positions of the columns in StockMovementList::fields().
int storedPosition(int column)
{
    // Maps the enum order to the field order, for example TARIHI (enum 0) to field 2 and STOK_KODU
    // (enum 7) to field 0. ColumnCount or any other value gives -1, which field() turns into an
    // empty name and data() into a null value.
    switch (column) {
    case StockMovementsModel::STOK_KODU: return 0;
    case StockMovementsModel::CINSI: return 1;
    case StockMovementsModel::TARIHI: return 2;
    case StockMovementsModel::GIREN: return 3;
    case StockMovementsModel::CIKAN: return 4;
    case StockMovementsModel::FIYAT: return 5;
    case StockMovementsModel::TUTAR: return 6;
    case StockMovementsModel::ISLEMYAPILAN: return 7;
    case StockMovementsModel::ACIKLAMA1: return 8;
    default: return -1;
    }
}

} // namespace

StockMovementsModel::StockMovementsModel(QObject *parent) : QAbstractTableModel(parent) { }

bool StockMovementsModel::setStock(const QString &stockCode, QString *error)
{
    // The whole change sits between beginResetModel and endResetModel so attached views drop every
    // row. m_reported is cleared so a failure for this stock is shown again. A failed count leaves
    // an empty list, and its message goes to the caller instead of a dialog.
    beginResetModel();
    m_code = stockCode;
    m_reported = false;
    m_rowsRead = 0;
    forget();
    const bool ok = StockMovementList::count(m_code, narrowing(), m_count, error);
    if (!ok)
        m_count = 0;
    endResetModel();
    return ok;
}

void StockMovementsModel::clear()
{
    // m_kind and m_reported are kept, so the next setStock lists with the same kind.
    beginResetModel();
    m_code.clear();
    m_count = 0;
    m_rowsRead = 0;
    forget();
    endResetModel();
}

void StockMovementsModel::setKind(Kind kind)
{
    // The kind changes what both the count and the page reads narrow by. Pages and borders of the
    // old kind would point at the wrong rows, so they are dropped before the recount. A failing
    // count here goes to the one-time dialog rather than to a caller.
    beginResetModel();
    m_kind = kind;
    forget();
    recount();
    endResetModel();
}

void StockMovementsModel::recount()
{
    // No stock means no rows, and no query is run.
    if (m_code.isEmpty()) {
        m_count = 0;
        return;
    }
    QString error;
    if (!StockMovementList::count(m_code, narrowing(), m_count, &error)) {
        m_count = 0;
        if (!m_reported)
            DataReport::showErrorDialog(error, QStringLiteral("SQL_STOKHAR"));
        m_reported = true;
    }
}

void StockMovementsModel::forget()
{
    // Borders are row numbers within one narrowing and one count, so they must go together with
    // the pages.
    m_pages.clear();
    m_recent.clear();
    m_borders.clear();
}

StockMovementList::Narrowing StockMovementsModel::narrowing() const
{
    // Kind::All breaks out of the switch to the shared return below.
    switch (m_kind) {
    case Kind::All: break;
    case Kind::Entries: return StockMovementList::Narrowing::Entries;
    case Kind::Exits: return StockMovementList::Narrowing::Exits;
    }
    return StockMovementList::Narrowing::All;
}

QString StockMovementsModel::kindCaption(Kind kind)
{
    switch (kind) {
    case Kind::All: return QStringLiteral("Tümü");
    case Kind::Entries: return QStringLiteral("Girişler");
    case Kind::Exits: return QStringLiteral("Çıkışlar");
    }
    return {};
}

int StockMovementsModel::rowsKept() const
{
    // At most PagesKept * PageSize = 12 * 128 = 1536 rows, fewer when the last page is short.
    int n = 0;
    for (const QList<QVariantList> &page : std::as_const(m_pages))
        n += int(page.size());
    return n;
}

void StockMovementsModel::remember(int row, const StockMovementList::Cursor &at) const
{
    // Stores cursors only for a page's first row, a page's last row and the list's last row. With
    // 300 rows it keeps rows 0, 127, 128, 255, 256 and 299, so the map stays small while any page
    // can still be started from a neighbour.
    const int inPage = row % PageSize;
    if (inPage == 0 || inPage == PageSize - 1 || row == m_count - 1)
        m_borders.insert(row, at);
}

void StockMovementsModel::keep(int page, const QList<StockMovementList::Row> &rows) const
{
    // n is the page's size as the count expects it: with m_count 300, page 2 starts at 256 and
    // holds 300 - 256 = 44 rows. Rows received beyond n are not stored.
    const int first = page * PageSize;
    const int n = std::min(PageSize, m_count - first);
    QList<QVariantList> values;
    values.reserve(n);
    for (qsizetype i = 0; i < rows.size() && i < n; ++i) {
        remember(first + int(i), rows.at(i).at);
        values.append(rows.at(i).values);
    }
    // Movements deleted since the count leave their places empty instead of shifting the rows.
    while (values.size() < n)
        values.append(QVariantList());
    // Counts every row received, including any past n, so rowsRead can exceed the rows stored.
    m_rowsRead += int(rows.size());
    m_pages.insert(page, values);
    // m_recent orders pages by use, oldest first. Once more than PagesKept pages are held, the
    // oldest is evicted from m_pages. m_borders is never trimmed here, so an evicted page can be
    // read again from its neighbours.
    m_recent.removeOne(page);
    m_recent.append(page);
    while (m_recent.size() > PagesKept)
        m_pages.remove(m_recent.takeFirst());
}

bool StockMovementsModel::walkTo(int page, QString *error) const
{
    // The nearest known places below and above the page (the list's two ends at worst).
    const int first = page * PageSize;
    // below starts at -1, meaning the list's start, and above starts at m_count, meaning its end.
    // The loop picks the nearest known border under first and the nearest at or past next.
    const int next = first + PageSize;
    int below = -1, above = m_count;
    for (auto it = m_borders.cbegin(); it != m_borders.cend(); ++it) {
        if (it.key() < first && it.key() > below)
            below = it.key();
        if (it.key() >= next && it.key() < above)
            above = it.key();
    }
    QList<StockMovementList::Row> keys;
    // Compares the number of keys a forward walk would read with the number a backward walk would
    // read, and on a tie walks forward. For example, with below 383, first 640 and above 1024,
    // forward needs 639 - 383 = 256 keys and backward needs 1024 - 768 = 256, so it walks forward.
    if ((first - 1) - below <= above - next) {
        // A null cursor makes pageAfter start at the list's beginning; this is the case when no
        // border lies under the page.
        const StockMovementList::Cursor *from = below < 0 ? nullptr : &m_borders[below];
        // Passes true here where readPage passes false. Each key read is remembered as rows
        // below+1 onward, so row first-1, the border readPage needs, ends up in m_borders.
        if (!StockMovementList::pageAfter(m_code, narrowing(), from, (first - 1) - below, keys, true, error))
            return false;
        for (qsizetype i = 0; i < keys.size(); ++i)
            remember(below + 1 + int(i), keys.at(i).at);
    } else {
        const StockMovementList::Cursor *from = above >= m_count ? nullptr : &m_borders[above];
        // Walks backward from above, or from the list's end when above is m_count. Key i stands
        // for row above-1-i, which makes row next known.
        if (!StockMovementList::pageBefore(m_code, narrowing(), from, above - next, keys, true, error))
            return false;
        for (qsizetype i = 0; i < keys.size(); ++i)
            remember(above - 1 - int(i), keys.at(i).at);
    }
    return true;
}

bool StockMovementsModel::readPage(int page, QString *error) const
{
    const int first = page * PageSize;
    const int n = std::min(PageSize, m_count - first);
    // A page at or past the counted end reads nothing and stores nothing.
    if (n <= 0)
        return true;
    QList<StockMovementList::Row> rows;
    // Two passes: the first pass may only walk to a border, and the second then reads from that
    // border.
    for (int attempt = 0; attempt < 2; ++attempt) {
        bool ok = false, read = true;
        // Page 0 always reads from the list's start and needs no border.
        if (page == 0) {
            ok = StockMovementList::pageAfter(m_code, narrowing(), nullptr, n, rows, false, error);
        } else if (m_borders.contains(first - 1)) {
            ok = StockMovementList::pageAfter(m_code, narrowing(), &m_borders[first - 1], n, rows, false, error);
        } else if (first + n == m_count || m_borders.contains(first + n)) {
            const StockMovementList::Cursor *after = first + n == m_count ? nullptr : &m_borders[first + n];
            ok = StockMovementList::pageBefore(m_code, narrowing(), after, n, rows, false, error);
            // pageBefore delivers the rows nearest the cursor first, so they are reversed into
            // ascending row order before keep.
            std::reverse(rows.begin(), rows.end());
        } else {
            read = false;
            if (!walkTo(page, error))
                return false;
        }
        if (read) {
            if (!ok)
                return false;
            keep(page, rows);
            return true;
        }
    }
    // The walk reached the page's border, so this is not reached unless the list changed under it.
    keep(page, {});
    return true;
}

const QVariantList *StockMovementsModel::storedRow(int row) const
{
    // For example, row 300 is on page 300 / 128 = 2, at position 300 - 256 = 44 within it.
    const int page = row / PageSize;
    auto it = m_pages.constFind(page);
    if (it == m_pages.constEnd()) {
        QString error;
        // A read failure shows its dialog only once per stock and returns null, which data() turns
        // into an empty cell.
        if (!readPage(page, &error)) {
            if (!m_reported)
                DataReport::showErrorDialog(error, QStringLiteral("SQL_STOKHAR"));
            m_reported = true;
            return nullptr;
        }
        it = m_pages.constFind(page);
    } else if (m_recent.last() != page) {
        m_recent.removeOne(page);
        m_recent.append(page);
    }
    return &it->at(row - page * PageSize);
}

bool StockMovementsModel::rowSet(Report::RowSet &out, QString *error) const
{
    QStringList captions;
    // Captions follow the fields' stored order. A field with no matching column leaves column at
    // ColumnCount, and title then gives an empty caption.
    for (const QString &f : StockMovementList::fields()) {
        int column = 0;
        while (column < ColumnCount && field(column) != f)
            ++column;
        captions.append(title(column));
    }
    out = Report::RowSet(StockMovementList::fields(), captions);
    if (m_code.isEmpty())
        return true;
    // Every listed row in one pass, in the list's order.
    QList<StockMovementList::Row> rows;
    // A count of -1 reads the whole narrowed list in one pass. Nothing is paged or cached, so the
    // report does not disturb the view's pages.
    if (!StockMovementList::pageAfter(m_code, narrowing(), nullptr, -1, rows, false, error))
        return false;
    for (const StockMovementList::Row &r : std::as_const(rows))
        out.appendRow(r.values);
    return true;
}

QString StockMovementsModel::field(int column)
{
    const int p = storedPosition(column);
    // An unknown column gives an empty field name instead of indexing fields() out of range.
    return p < 0 ? QString() : StockMovementList::fields().at(p);
}

QString StockMovementsModel::title(int column)
{
    switch (column) {
    case TARIHI: return QStringLiteral("İŞ.TARİHİ");
    case GIREN: return QStringLiteral("GİREN");
    case CIKAN: return QStringLiteral("ÇIKAN");
    case FIYAT: return QStringLiteral("FİYAT");
    case TUTAR: return QStringLiteral("TUTAR");
    case ISLEMYAPILAN: return QStringLiteral("Satıcı / Müşteri Kodu");
    case ACIKLAMA1: return QStringLiteral("AÇIKLAMA");
    case STOK_KODU: return QStringLiteral("Stok Kodu");
    case CINSI: return QStringLiteral("Cinsi");
    default: return {};
    }
}

int StockMovementsModel::widthInCharacters(int column)
{
    // Indexed by enum order, so TARIHI is 10 characters wide and CINSI 30. A column out of range
    // gets 10.
    static const int widths[ColumnCount] = {10, 10, 10, 13, 15, 22, 26, 22, 30};
    return column >= 0 && column < ColumnCount ? widths[column] : 10;
}

bool StockMovementsModel::isNumberColumn(int column)
{
    return column == GIREN || column == CIKAN || column == FIYAT || column == TUTAR;
}

int StockMovementsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_count;
}

int StockMovementsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant StockMovementsModel::data(const QModelIndex &index, int role) const
{
    // Only top-level indexes inside the table get data.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const int column = index.column();
    // Alignment is answered without reading a page, so views can ask for it freely.
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(
            Qt::Alignment((isNumberColumn(column) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter));
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    const QVariantList *row = storedRow(index.row());
    if (!row)
        return {};
    // The row may be empty when a movement was deleted after counting. In that case, as for an
    // unknown column, value() returns a null QVariant, which shows as an empty string below.
    const QVariant value = row->value(storedPosition(column));
    if (role == Qt::EditRole)
        return value;
    if (value.isNull())
        return QString();
    if (column == TARIHI)
        return formatDate(value.toDate());
    // The stored value passes through Currency before it is masked with kDisplayFormat.
    if (isNumberColumn(column))
        return FormatFloat(kDisplayFormat, Currency::fromDouble(value.toDouble()));
    return value;
}

QVariant StockMovementsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and out-of-range sections fall back to the base class.
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return title(section);
    // Lets the report code learn each column's stored field name from the header.
    if (role == Report::FieldNameRole)
        return field(section);
    return {};
}
