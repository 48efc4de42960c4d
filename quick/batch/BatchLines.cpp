/*
 * Works out, checks and stores the lines of a movement batch. compute fills a line's discount, VAT
 * and amount from its quantity, price and two rates, and totals adds those three up over a list.
 * valueError and rangeError check the four typed figures and the quantity x price product against
 * ValueRange kinds. write inserts every line into stokhareketi inside one outer WriteTransaction,
 * with a nested one per line and a record number drawn per line. storeInWorkTable replaces the
 * rows of the HizliHarket work table with the lines, in the column order kept in kWorkColumns.
 */
#include "quick/batch/BatchLines.h"

#include "data/RecordHelpers.h"
#include "data/SqlSupport.h"
#include "data/WriteTransaction.h"
#include "platform/number/ValueRange.h"
#include "platform/sqlite/Database.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

#include <iterator>

namespace BatchLines {

namespace {

// Divisor that turns the percentage rates into fractions in compute.
const Currency kHundred = Currency::fromInt(100);

// A work-table column name and its text width, used both to build the INSERT and to cut text in
// fitWorkColumn.
struct WorkColumn
{
    const char *name;
    int size; // 0: a number or a flag
};
// HizliHarket's columns in stored order, with the text widths of the script.
constexpr WorkColumn kWorkColumns[] = {
    {"BARKODNO", 25}, {"STOK_KODU", 22}, {"CINSI", 75}, {"MIKTAR", 0}, {"BIRIMI", 10}, {"FIYAT", 0},
    {"ISKONTO", 0}, {"ISK_TUT", 0}, {"KDV", 0}, {"KDV_TUT", 0}, {"TUTAR", 0}, {"ACIKLAMA1", 40},
    {"ISLEMYAPILAN", 40}, {"EVRAKNO", 15}, {"OZELNO", 6}, {"DRM", 0}, {"KRITIK", 0}};

// Builds the positional values InsertSQL stores for one line. The quantity goes into the first of
// two quantity slots for Direction::In and into the second for Out, with zero in the other. For
// example, Out with MIKTAR 3 gives 0 then 3. Typed texts pass through SqlValue::cleaned, while the
// fixed texts are passed with SqlValue::exact.
SqlValues insertValues(const BatchLine &l, int n, const QDate &date, Direction d)
{
    // The default Currency, used as the empty quantity slot.
    const Currency zero;
    return {n,
            SqlValue::cleaned(l.STOK_KODU),
            SqlValue::cleaned(l.CINSI),
            date,
            SqlValue::cleaned(l.ISLEMYAPILAN),
            SqlValue::cleaned(l.ACIKLAMA1),
            SqlValue::cleaned(l.EVRAKNO),
            d == Direction::In ? l.MIKTAR : zero,
            d == Direction::In ? zero : l.MIKTAR,
            l.FIYAT,
            l.TUTAR,
            l.ISKONTO,
            l.KDV,
            SqlValue::exact(QStringLiteral("NORMAL")),
            SqlValue::cleaned(l.OZELNO),
            l.ISK_TUT,
            l.KDV_TUT,
            SqlValue::exact(QStringLiteral("STOK")),
            SqlValue::exact(QString()),
            0,
            false, // NORMAL_DEGIL, stored as 0
            SqlValue::cleaned(l.BIRIMI),
            0};
}

} // namespace

// The order matters: the discount comes off first and VAT is charged on what is left. For example,
// MIKTAR 2, FIYAT 50, ISKONTO 10 and KDV 18 give gross 100, ISK_TUT 10, net 90, KDV_TUT 16.2 and
// TUTAR 106.2.
void compute(BatchLine &l)
{
    const Currency gross = l.MIKTAR * l.FIYAT;
    l.ISK_TUT = gross * l.ISKONTO / kHundred;
    const Currency net = gross - l.ISK_TUT;
    l.KDV_TUT = l.KDV * net / kHundred;
    l.TUTAR = net + l.KDV_TUT;
}

// Sums the stored derived amounts as they are, without recomputing them. An empty list gives
// default-constructed totals.
BatchTotals totals(const QList<BatchLine> &lines)
{
    BatchTotals t;
    for (const BatchLine &l : lines) {
        t.ISK_TUT = t.ISK_TUT + l.ISK_TUT;
        t.KDV_TUT = t.KDV_TUT + l.KDV_TUT;
        t.TUTAR = t.TUTAR + l.TUTAR;
    }
    return t;
}

// Maps a column name to its ValueKind. Both rates share the Rate range. Any other column, text or
// derived amount, gets an empty string, so it is never refused here.
QString valueError(const QString &column, Currency value)
{
    if (column == QLatin1String("MIKTAR"))
        return inRange(ValueKind::Quantity, value) ? QString() : rangeText(ValueKind::Quantity, QStringLiteral("Miktar"));
    if (column == QLatin1String("FIYAT"))
        return inRange(ValueKind::Price, value) ? QString() : rangeText(ValueKind::Price, QStringLiteral("Fiyat"));
    if (column == QLatin1String("ISKONTO"))
        return inRange(ValueKind::Rate, value) ? QString() : rangeText(ValueKind::Rate, QStringLiteral("İskonto oranı"));
    if (column == QLatin1String("KDV"))
        return inRange(ValueKind::Rate, value) ? QString() : rangeText(ValueKind::Rate, QStringLiteral("KDV oranı"));
    return {};
}

// Checks quantity, price, discount rate and VAT rate in that order and returns the first message
// found. The product check comes last.
QString rangeError(const BatchLine &l)
{
    const std::pair<const char *, Currency> values[] = {
        {"MIKTAR", l.MIKTAR}, {"FIYAT", l.FIYAT}, {"ISKONTO", l.ISKONTO}, {"KDV", l.KDV}};
    for (const auto &[column, value] : values)
        if (QString e = valueError(QLatin1String(column), value); !e.isEmpty())
            return e;
    // Each within its range, the two together still make the amount the discount and VAT are worked out on.
    const std::optional<Currency> gross = l.MIKTAR.checkedMul(l.FIYAT);
    // checkedMul gives no value when the product overflows, which is refused just like an
    // out-of-range amount.
    if (!gross || !inRange(ValueKind::Amount, *gross))
        return rangeText(ValueKind::Amount, QStringLiteral("Miktar x Fiyat"));
    return {};
}

// An empty list returns at once with ok true and nothing written, and progress is never called.
WriteOutcome write(const QList<BatchLine> &lines, const QDate &date, Direction direction,
                   const std::function<void(int)> &progress)
{
    WriteOutcome out;
    if (lines.isEmpty())
        return out;
    // Resets the outcome to "nothing written": ok false, written 0, and every row index 0..n-1
    // listed as failed. It throws away any counts made so far.
    auto nothingWritten = [&out, &lines] {
        out.ok = false;
        out.written = 0;
        out.failed.clear();
        for (int i = 0; i < lines.size(); ++i)
            out.failed << i;
    };
    QSqlDatabase db = Database::connection();
    // The outer transaction the per-line transactions nest in. If it cannot begin, the failure is
    // reported with the begin statement and no line is tried.
    WriteTransaction batch(db);
    if (!batch.isActive()) {
        SqlSupport::reportError(QSqlError({}, batch.error(), QSqlError::TransactionError), batch.beginStatement(),
                                QStringLiteral("InsertSQL"));
        nothingWritten();
        return out;
    }
    for (int i = 0; i < lines.size(); ++i) {
        bool drawn = false;
        // Drawn outside the line's savepoint: a failed line still uses its number up.
        const int n = GetRecID(QStringLiteral("ref_stokhareketi"), &drawn);
        bool written = false;
        if (drawn) {
            // written becomes true only when the line's transaction is active, InsertSQL reports
            // exactly one row and that inner commit succeeds. A line whose number could not be
            // drawn is never tried and counts as failed.
            WriteTransaction line(db);
            if (line.isActive() && InsertSQL(insertValues(lines.at(i), n, date, direction),
                                             QStringLiteral("stokhareketi")) == 1)
                written = line.commit();
        }
        // A full disk or an I/O error makes SQLite roll the whole transaction
        // back by itself: every line so far is undone, and the lines after it
        // would each commit on their own (and fail one by one). The failing
        // routine has reported it; the batch ends here with nothing written.
        if (!SqlSupport::inTransaction(db)) {
            nothingWritten();
            return out;
        }
        // A failed line is only listed; the loop goes on with the next one.
        if (written)
            ++out.written;
        else
            out.failed << i;
        // Called once per line, written or failed, with the 0-based row index.
        if (progress)
            progress(i);
    }
    // Lines counted as written above are undone in the outcome when the outer commit fails.
    if (!batch.commit()) {
        SqlSupport::reportError(QSqlError({}, batch.error(), QSqlError::TransactionError), QStringLiteral("COMMIT"),
                                QStringLiteral("InsertSQL"));
        nothingWritten();
    }
    return out;
}

// Matching ignores case. For example, "evrakno" with a 20-character text returns its first 15
// characters, while columns of size 0 and unknown names return the text unchanged.
QString fitWorkColumn(const QString &column, const QString &text)
{
    for (const WorkColumn &c : kWorkColumns)
        if (column.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0 && c.size > 0 && text.size() > c.size)
            return text.left(c.size);
    return text;
}

// error may be null; fail stores the reason only when a pointer is given, and always returns
// false.
bool storeInWorkTable(const QList<BatchLine> &lines, QString *error)
{
    const auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    QSqlDatabase db = Database::connection();
    WriteTransaction tx(db);
    if (!tx.isActive())
        return fail(tx.error());
    const QString table = SqlSupport::workTable(QStringLiteral("HizliHarket"));
    QSqlQuery del(db);
    if (!del.exec(QStringLiteral("DELETE FROM ") + table))
        return fail(SqlSupport::engineMessage(del.lastError()));
    // Names and "?" marks come from the same table, so their counts always agree: 17 each here.
    QStringList names;
    QStringList marks;
    for (const WorkColumn &c : kWorkColumns) {
        names << QLatin1String(c.name);
        marks << QStringLiteral("?");
    }
    QSqlQuery q(db);
    if (!q.prepare(QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + names.join(QStringLiteral(", "))
                   + QStringLiteral(") VALUES (") + marks.join(QLatin1Char(',')) + QLatin1Char(')')))
        return fail(SqlSupport::engineMessage(q.lastError()));
    // Currency values are bound as doubles and the two flags as 0 or 1.
    for (const BatchLine &l : lines) {
        // In the order of kWorkColumns.
        const QVariantList values = {l.BARKODNO,           l.STOK_KODU,        l.CINSI,
                                     l.MIKTAR.toDouble(),  l.BIRIMI,           l.FIYAT.toDouble(),
                                     l.ISKONTO.toDouble(), l.ISK_TUT.toDouble(), l.KDV.toDouble(),
                                     l.KDV_TUT.toDouble(), l.TUTAR.toDouble(), l.ACIKLAMA1,
                                     l.ISLEMYAPILAN,       l.EVRAKNO,          l.OZELNO,
                                     int(l.DRM),           int(l.KRITIK)};
        Q_ASSERT(values.size() == qsizetype(std::size(kWorkColumns)));
        for (int i = 0; i < values.size(); ++i)
            q.bindValue(i, values.at(i));
        if (!q.exec())
            return fail(SqlSupport::engineMessage(q.lastError()));
    }
    // True only on a successful commit; otherwise the transaction's error is recorded and false is
    // returned.
    return tx.commit() || fail(tx.error());
}

} // namespace BatchLines
