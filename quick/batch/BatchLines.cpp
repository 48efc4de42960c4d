#include "quick/batch/BatchLines.h"

#include "data/RecordHelpers.h"
#include "data/WriteTransaction.h"
#include "platform/sqlite/Database.h"

#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

#include <iterator>

namespace BatchLines {

namespace {

const Currency kHundred = Currency::fromInt(100);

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

SqlValues insertValues(const BatchLine &l, int n, const QDate &date, Direction d)
{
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

void compute(BatchLine &l)
{
    const Currency gross = l.MIKTAR * l.FIYAT;
    l.ISK_TUT = gross * l.ISKONTO / kHundred;
    const Currency net = gross - l.ISK_TUT;
    l.KDV_TUT = l.KDV * net / kHundred;
    l.TUTAR = net + l.KDV_TUT;
}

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

WriteOutcome write(const QList<BatchLine> &lines, const QDate &date, Direction direction,
                   const std::function<void(int)> &progress)
{
    WriteOutcome out;
    if (lines.isEmpty())
        return out;
    WriteTransaction batch(QStringLiteral("InsertSQL"));
    if (!batch.isActive()) {
        out.ok = false;
        return out;
    }
    for (int i = 0; i < lines.size(); ++i) {
        bool drawn = false;
        // Drawn outside the line's savepoint: a failed line still uses its number up.
        const int n = GetRecID(QStringLiteral("ref_stokhareketi"), &drawn);
        bool written = false;
        if (drawn) {
            WriteTransaction line(Database::connection());
            if (line.isActive() && InsertSQL(insertValues(lines.at(i), n, date, direction),
                                             QStringLiteral("stokhareketi")) == 1)
                written = line.commit();
        }
        if (written)
            ++out.written;
        else
            out.failed << i;
        if (progress)
            progress(i);
    }
    if (!batch.commit()) {
        out.ok = false;
        out.failed.clear();
        for (int i = 0; i < lines.size(); ++i)
            out.failed << i;
        out.written = 0;
    }
    return out;
}

QString fitWorkColumn(const QString &column, const QString &text)
{
    for (const WorkColumn &c : kWorkColumns)
        if (column.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0 && c.size > 0 && text.size() > c.size)
            return text.left(c.size);
    return text;
}

bool storeInWorkTable(const QList<BatchLine> &lines)
{
    QSqlDatabase db = Database::connection();
    WriteTransaction tx(db);
    if (!tx.isActive())
        return false;
    QSqlQuery del(db);
    if (!del.exec(QStringLiteral("DELETE FROM HizliHarket")))
        return false;
    QStringList names;
    QStringList marks;
    for (const WorkColumn &c : kWorkColumns) {
        names << QLatin1String(c.name);
        marks << QStringLiteral("?");
    }
    QSqlQuery q(db);
    if (!q.prepare(QStringLiteral("INSERT INTO HizliHarket (") + names.join(QStringLiteral(", "))
                   + QStringLiteral(") VALUES (") + marks.join(QLatin1Char(',')) + QLatin1Char(')')))
        return false;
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
            return false;
    }
    return tx.commit();
}

} // namespace BatchLines
