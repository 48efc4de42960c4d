/*
 * Reads one stock's movements from the company's stokhareketi table, mostly through the covering
 * index that StockFigureSql names. keys() and days() walk the stock's whole index range once.
 * pageAfter() and pageBefore() read by key ranges, splitting list order into pieces that each have
 * their own LIMIT. rows() then fetches full list rows by rowid for what is shown. Every failure
 * passes the statement's message out through failWith().
 */
#include "data/StockMovementList.h"

#include "data/SqlSupport.h"
#include "data/StockFigures.h"
#include "platform/sqlite/Statement.h"

#include <algorithm>

using namespace SqlSupport;

namespace StockMovementList {

namespace {

QString movementTable()
{
    return companyTable(QStringLiteral("stokhareketi"));
}

// Parses count ASCII digits starting at from, giving -1 at the first non-digit; the caller must
// already have checked that from + count fits in s. With at most four digits the value cannot
// overflow: "2018" gives 2018.
int digits(std::string_view s, size_t from, size_t count)
{
    int v = 0;
    for (size_t i = from; i < from + count; ++i) {
        const char c = s[i];
        if (c < '0' || c > '9')
            return -1;
        v = v * 10 + (c - '0');
    }
    return v;
}

// "YYYY-MM-DD" (a time may follow) without a QString per row; anything else is no date.
QDate isoDate(std::string_view s)
{
    // The size check guards every index read below. "2018-03-05 10:00" gives 5 March 2018, while
    // "2018-3-5" fails the dash test; digits that form no real day, such as month 13, leave
    // QDate's invalid date.
    if (s.size() < 10 || s[4] != '-' || s[7] != '-')
        return {};
    const int y = digits(s, 0, 4), m = digits(s, 5, 2), d = digits(s, 8, 2);
    if (y < 0 || m < 0 || d < 0)
        return {};
    return QDate(y, m, d);
}

// The list's fields from column `first` on.
QVariantList listValues(const Database::Statement &q, int first)
{
    const int n = int(fields().size());
    QVariantList values;
    values.reserve(n);
    for (int c = 0; c < n; ++c) {
        const int at = first + c;
        if (q.isNull(at)) {
            values.append(QVariant());
            continue;
        }
        // c indexes fields(), so case 2 is TARIHI and cases 3 to 6 are GIREN, CIKAN, FIYAT and
        // TUTAR. A NULL column stays a null QVariant whatever its kind.
        switch (c) {
        case 2: values.append(isoDate(q.utf8(at))); break;
        case 3:
        case 4:
        case 5:
        case 6: values.append(Currency::fromDouble(q.number(at)).toDouble()); break;
        default: values.append(q.text(at)); break;
        }
    }
    return values;
}

bool failWith(const Database::Statement &q, QString *error)
{
    if (error)
        *error = q.error();
    return false;
}

} // namespace

QString keysSql()
{
    return QStringLiteral("SELECT rowid, TARIHI, GIREN, CIKAN FROM ") + movementTable()
        + indexedBy(StockFigureSql::coveringIndex()) + QStringLiteral(" WHERE STOK_KODU = ?");
}

QString rowSql()
{
    return QStringLiteral("SELECT ") + fields().join(u',') + QStringLiteral(" FROM ") + movementTable()
        + QStringLiteral(" WHERE rowid = ?");
}

const QStringList &fields()
{
    static const QStringList list{
        QStringLiteral("STOK_KODU"), QStringLiteral("CINSI"),        QStringLiteral("TARIHI"),
        QStringLiteral("GIREN"),     QStringLiteral("CIKAN"),        QStringLiteral("FIYAT"),
        QStringLiteral("TUTAR"),     QStringLiteral("ISLEMYAPILAN"), QStringLiteral("ACIKLAMA1")};
    return list;
}

bool keys(const QString &stockCode, QList<Key> &out, QString *error)
{
    // A read that fails midway returns false with the keys read so far, unsorted.
    out.clear();
    Database::Statement q(keysSql());
    q.bind(0, stockCode);
    while (q.next()) {
        Key k;
        k.rowId = qint64(q.number(0));
        if (!q.isNull(1))
            k.date = isoDate(q.utf8(1));
        k.in = Currency::fromDouble(q.number(2));
        k.out = Currency::fromDouble(q.number(3));
        out.append(k);
    }
    if (q.failed())
        return failWith(q, error);
    // The index gives date order already, but within a date it orders by the
    // quantities; the stored order (row id) is what a reader expects there.
    std::sort(out.begin(), out.end(), [](const Key &a, const Key &b) {
        // For (2018-01-02, rowid 9), (undated, rowid 5) and (2018-01-02, rowid 3), the result is
        // rowid 5, then 3, then 9.
        if (a.date != b.date)
            return a.date < b.date; // an invalid date sorts first
        return a.rowId < b.rowId;
    });
    return true;
}

bool rows(const QList<qint64> &rowIds, QList<QVariantList> &out, QString *error)
{
    out.clear();
    out.reserve(rowIds.size());
    // One statement serves every id: it is bound, stepped once and reset, so out follows the order
    // of rowIds, duplicates included.
    Database::Statement q(rowSql());
    const int n = int(fields().size());
    for (qint64 id : rowIds) {
        q.bind(0, double(id));
        QVariantList values;
        if (q.next()) {
            values = listValues(q, 0);
        } else {
            if (q.failed())
                return failWith(q, error);
            for (int c = 0; c < n; ++c)
                values.append(QVariant());
        }
        q.reset();
        out.append(values);
    }
    return true;
}

bool cardQuantities(const QString &stockCode, Currency &opening, Currency &critical, QString *error)
{
    // Column 0 is read as the critical level and column 1 as the opening quantity, the reverse of
    // the parameter order; only the first matching card is read.
    opening = critical = {};
    Database::Statement q(StockFigureSql::cardQuantities());
    q.bind(0, stockCode);
    if (q.next()) {
        critical = Currency::fromDouble(q.number(0));
        opening = Currency::fromDouble(q.number(1));
    }
    if (q.failed())
        return failWith(q, error);
    return true;
}

// --- Key ranges ------------------------------------------------------------

namespace {

QString narrowingCondition(Narrowing narrowing)
{
    switch (narrowing) {
    case Narrowing::All: return {};
    case Narrowing::Entries: return QStringLiteral(" AND GIREN <> 0");
    case Narrowing::Exits: return QStringLiteral(" AND CIKAN <> 0");
    }
    return {};
}

QString rangeSql(bool keysOnly, Narrowing narrowing, const QString &condition, const QString &order)
{
    // The placeholders come in the order readPieces binds them: stock code, then the piece's date
    // and row id when it has them, then the limit. A keys-only read takes rowid and TARIHI alone,
    // which the index holds; otherwise the list fields follow from column 2.
    QString columns = QStringLiteral("rowid, TARIHI");
    if (!keysOnly)
        columns += u',' + fields().join(u',');
    return QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM ") + movementTable()
        + indexedBy(StockFigureSql::coveringIndex()) + QStringLiteral(" WHERE STOK_KODU = ?")
        + narrowingCondition(narrowing) + QStringLiteral(" AND ") + condition + QStringLiteral(" ORDER BY ") + order
        + QStringLiteral(" LIMIT ?");
}

// One piece of a page: a range of the index in one direction.
struct Piece
{
    QString condition;
    QString order;
    // These say whether the condition has a ? for the cursor's stored date and, after it, one for
    // its row id.
    bool bindDate = false;
    bool bindRowId = false;
};

// Reads the pieces in turn until `limit` rows are read.
bool readPieces(const QString &stockCode, Narrowing narrowing, const QList<Piece> &pieces, const Cursor *at, int limit,
                bool keysOnly, QList<Row> &out, QString *error)
{
    out.clear();
    for (const Piece &piece : pieces) {
        if (limit >= 0 && out.size() >= limit)
            break;
        Database::Statement q(rangeSql(keysOnly, narrowing, piece.condition, piece.order));
        int p = 0;
        q.bind(p++, stockCode);
        // The cursor is read only for pieces that ask for binds, and pageAfter and pageBefore
        // build such pieces only when it is not null.
        if (piece.bindDate)
            q.bind(p++, QString::fromUtf8(at->date));
        if (piece.bindRowId)
            q.bind(p++, double(at->rowId));
        // Each piece is limited to what is still missing. With limit 50 and 12 rows from the first
        // piece, the second runs with LIMIT 38; a negative limit binds -1 for every piece.
        q.bindLimit(p, limit < 0 ? -1 : limit - int(out.size()));
        while (q.next()) {
            Row r;
            r.at.rowId = qint64(q.number(0));
            r.at.undated = q.isNull(1);
            if (!r.at.undated) {
                // The date is kept as the stored bytes, not parsed, so that a later TARIHI = ? or
                // TARIHI > ? compares exactly the text the engine ordered by, time included.
                const std::string_view d = q.utf8(1);
                r.at.date = QByteArray(d.data(), qsizetype(d.size()));
            }
            if (!keysOnly)
                r.values = listValues(q, 2);
            out.append(std::move(r));
        }
        // A failure in a later piece returns false with the earlier pieces' rows still in out.
        if (q.failed())
            return failWith(q, error);
    }
    return true;
}

} // namespace

bool count(const QString &stockCode, Narrowing narrowing, int &out, QString *error)
{
    out = 0;
    Database::Statement q(QStringLiteral("SELECT count(*) FROM ") + movementTable()
                          + indexedBy(StockFigureSql::coveringIndex()) + QStringLiteral(" WHERE STOK_KODU = ?")
                          + narrowingCondition(narrowing));
    q.bind(0, stockCode);
    if (q.next())
        out = int(q.number(0));
    if (q.failed())
        return failWith(q, error);
    return true;
}

bool pageAfter(const QString &stockCode, Narrowing narrowing, const Cursor *after, int limit, QList<Row> &out,
               bool keysOnly, QString *error)
{
    const QString byDate = QStringLiteral("TARIHI, rowid");
    const QString byRowId = QStringLiteral("rowid");
    QList<Piece> pieces;
    // List order is undated movements by rowid, then dated ones by TARIHI and rowid. After an
    // undated cursor, the rest of the undated block comes before every dated movement. After a
    // dated cursor, only larger rowids on the same date and then later dates follow, and no
    // undated movement.
    if (!after)
        pieces = {{QStringLiteral("TARIHI IS NULL"), byRowId}, {QStringLiteral("TARIHI IS NOT NULL"), byDate}};
    else if (after->undated)
        pieces = {{QStringLiteral("TARIHI IS NULL AND rowid > ?"), byRowId, false, true},
                  {QStringLiteral("TARIHI IS NOT NULL"), byDate}};
    else
        pieces = {{QStringLiteral("TARIHI = ? AND rowid > ?"), byRowId, true, true},
                  {QStringLiteral("TARIHI > ?"), byDate, true}};
    return readPieces(stockCode, narrowing, pieces, after, limit, keysOnly, out, error);
}

bool pageBefore(const QString &stockCode, Narrowing narrowing, const Cursor *before, int limit, QList<Row> &out,
                bool keysOnly, QString *error)
{
    const QString byDate = QStringLiteral("TARIHI DESC, rowid DESC");
    const QString byRowId = QStringLiteral("rowid DESC");
    QList<Piece> pieces;
    // Backwards, the dated block comes first, latest date first, then the undated movements by
    // falling rowid. Before an undated cursor only smaller undated rowids remain. Before a dated
    // one come the same date's smaller rowids, then earlier dates, then every undated movement.
    if (!before)
        pieces = {{QStringLiteral("TARIHI IS NOT NULL"), byDate}, {QStringLiteral("TARIHI IS NULL"), byRowId}};
    else if (before->undated)
        pieces = {{QStringLiteral("TARIHI IS NULL AND rowid < ?"), byRowId, false, true}};
    else
        pieces = {{QStringLiteral("TARIHI = ? AND rowid < ?"), byRowId, true, true},
                  {QStringLiteral("TARIHI < ?"), byDate, true},
                  {QStringLiteral("TARIHI IS NULL"), byRowId}};
    return readPieces(stockCode, narrowing, pieces, before, limit, keysOnly, out, error);
}

// --- Days -------------------------------------------------------------------

QString daysSql()
{
    return QStringLiteral("SELECT TARIHI, GIREN, CIKAN FROM ") + movementTable()
        + indexedBy(StockFigureSql::coveringIndex()) + QStringLiteral(" WHERE STOK_KODU = ?");
}

bool days(const QString &stockCode, QList<Day> &out, QString *error)
{
    out.clear();
    Database::Statement q(daysSql());
    q.bind(0, stockCode);
    // Undated movements, and texts that are not dates, collect here wherever they sort in the
    // index range, and are put first only at the end.
    Day undated;
    // The index gives the dates in order: a date is parsed only when its text changes.
    std::string last;
    bool haveLast = false;
    while (q.next()) {
        const Currency in = Currency::fromDouble(q.number(1));
        const Currency out_ = Currency::fromDouble(q.number(2));
        Day *day = &undated;
        if (!q.isNull(0)) {
            const std::string_view text = q.utf8(0);
            if (haveLast && text == last) {
                day = out.isEmpty() ? &undated : &out.last();
            } else {
                last.assign(text);
                haveLast = true;
                const QDate date = isoDate(text);
                if (date.isValid()) {
                    // A stored time after the date gives a new text, not a new day.
                    if (out.isEmpty() || out.last().date != date)
                        out.append(Day{date, {}, {}, 0});
                    day = &out.last();
                } else {
                    // Not a date: counted with the undated, wherever it sorts.
                    last.clear();
                    haveLast = false;
                }
            }
        }
        day->in += in;
        day->out += out_;
        ++day->movements;
    }
    // Unlike keys() and rows(), a failure here leaves out empty rather than partly filled.
    if (q.failed()) {
        out.clear();
        return failWith(q, error);
    }
    // The invalid-date Day exists only when some movement fell into it.
    if (undated.movements > 0)
        out.prepend(undated);
    return true;
}

} // namespace StockMovementList
