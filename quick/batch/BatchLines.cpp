#include "quick/batch/BatchLines.h"

#include "data/RecordHelpers.h"
#include "data/SqlSupport.h"
#include "data/WriteTransaction.h"
#include "platform/sqlite/Database.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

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

Currency readCurrency(const QVariant &v)
{
    return v.isNull() ? Currency() : Currency::fromDouble(v.toDouble());
}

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
    WriteTransaction batch(Database::connection());
    if (!batch.isActive()) {
        SqlSupport::reportError(QSqlError({}, batch.error(), QSqlError::TransactionError), batch.beginStatement(),
                                QStringLiteral("InsertSQL"));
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
        SqlSupport::reportError(QSqlError({}, batch.error(), QSqlError::TransactionError), QStringLiteral("COMMIT"),
                                QStringLiteral("InsertSQL"));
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
    QSqlQuery q(db);
    if (!q.prepare(QStringLiteral("INSERT INTO HizliHarket (BARKODNO, STOK_KODU, CINSI, MIKTAR, BIRIMI, FIYAT, "
                                  "ISKONTO, ISK_TUT, KDV, KDV_TUT, TUTAR, ACIKLAMA1, ISLEMYAPILAN, EVRAKNO, OZELNO, "
                                  "DRM, KRITIK) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)")))
        return false;
    for (const BatchLine &l : lines) {
        const QVariantList values = {l.BARKODNO,           l.STOK_KODU,        l.CINSI,
                                     l.MIKTAR.toDouble(),  l.BIRIMI,           l.FIYAT.toDouble(),
                                     l.ISKONTO.toDouble(), l.ISK_TUT.toDouble(), l.KDV.toDouble(),
                                     l.KDV_TUT.toDouble(), l.TUTAR.toDouble(), l.ACIKLAMA1,
                                     l.ISLEMYAPILAN,       l.EVRAKNO,          l.OZELNO,
                                     int(l.DRM),           int(l.KRITIK)};
        for (int i = 0; i < values.size(); ++i)
            q.bindValue(i, values.at(i));
        if (!q.exec())
            return false;
    }
    return tx.commit();
}

QList<BatchLine> readWorkTable(bool *ok)
{
    QList<BatchLine> out;
    QSqlQuery q(Database::connection());
    const bool ran = q.exec(QStringLiteral("SELECT BARKODNO, STOK_KODU, CINSI, MIKTAR, BIRIMI, FIYAT, ISKONTO, "
                                           "ISK_TUT, KDV, KDV_TUT, TUTAR, ACIKLAMA1, ISLEMYAPILAN, EVRAKNO, OZELNO, "
                                           "DRM, KRITIK FROM HizliHarket ORDER BY rowid"));
    while (ran && q.next()) {
        BatchLine l;
        l.BARKODNO = q.value(0).toString();
        l.STOK_KODU = q.value(1).toString();
        l.CINSI = q.value(2).toString();
        l.MIKTAR = readCurrency(q.value(3));
        l.BIRIMI = q.value(4).toString();
        l.FIYAT = readCurrency(q.value(5));
        l.ISKONTO = readCurrency(q.value(6));
        l.ISK_TUT = readCurrency(q.value(7));
        l.KDV = readCurrency(q.value(8));
        l.KDV_TUT = readCurrency(q.value(9));
        l.TUTAR = readCurrency(q.value(10));
        l.ACIKLAMA1 = q.value(11).toString();
        l.ISLEMYAPILAN = q.value(12).toString();
        l.EVRAKNO = q.value(13).toString();
        l.OZELNO = q.value(14).toString();
        l.DRM = q.value(15).toInt() != 0;
        l.KRITIK = q.value(16).toInt() != 0;
        out << l;
    }
    q.finish();
    if (ok)
        *ok = ran;
    return out;
}

} // namespace BatchLines
