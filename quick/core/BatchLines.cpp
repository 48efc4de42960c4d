#include "quick/core/BatchLines.h"

#include "data/MovementNotice.h"
#include "data/RecordHelpers.h"
#include "data/RowWriters.h"
#include "data/SqlSupport.h"
#include "data/StockLocks.h"
#include "data/WriteTransaction.h"
#include "movements/core/MovementStore.h"
#include "platform/number/ValueRange.h"
#include "platform/postgres/ServerDatabase.h"
#include "platform/sqlite/Database.h"

#include <QSqlError>
#include <QSqlQuery>

namespace BatchLines {

namespace {

const Currency kHundred = Currency::fromInt(100);

const QString kWorkTable = QStringLiteral("HizliHarket");

// The movement a line becomes: an ordinary entry or exit of the stock module.
TStokHareketAllOf movementOf(const BatchLine &l, int n, const QDate &date, Direction d)
{
    TStokHareketAllOf m;
    m.GIZLI_NO = n;
    m.STOK_KODU = l.STOK_KODU;
    m.CINSI = l.CINSI;
    m.TARIHI = date;
    m.ISLEMYAPILAN = l.ISLEMYAPILAN;
    m.ACIKLAMA1 = l.ACIKLAMA1;
    m.EVRAKNO = l.EVRAKNO;
    (d == Direction::In ? m.GIREN : m.CIKAN) = l.MIKTAR;
    m.FIYAT = l.FIYAT;
    m.TUTAR = l.TUTAR;
    m.ISKONTO = l.ISKONTO;
    m.KDV = l.KDV;
    m.ISLEMCINSI = QStringLiteral("NORMAL");
    m.OZELNO = l.OZELNO;
    m.ISK_TUT = l.ISK_TUT;
    m.KDV_TUT = l.KDV_TUT;
    m.KAYNAK = QStringLiteral("STOK");
    m.BIRIMI = l.BIRIMI;
    return m;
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

QString valueError(const QString &column, Currency value)
{
    if (column == QLatin1String("MIKTAR"))
        return inRange(ValueKind::Quantity, value) ? QString()
                                                   : rangeText(ValueKind::Quantity, QStringLiteral("Miktar"));
    if (column == QLatin1String("FIYAT"))
        return inRange(ValueKind::Price, value) ? QString() : rangeText(ValueKind::Price, QStringLiteral("Fiyat"));
    if (column == QLatin1String("ISKONTO"))
        return inRange(ValueKind::Rate, value) ? QString()
                                               : rangeText(ValueKind::Rate, QStringLiteral("İskonto oranı"));
    if (column == QLatin1String("KDV"))
        return inRange(ValueKind::Rate, value) ? QString() : rangeText(ValueKind::Rate, QStringLiteral("KDV oranı"));
    return {};
}

QString rangeError(const BatchLine &l)
{
    const std::pair<const char *, Currency> values[] = {
        {"MIKTAR", l.MIKTAR}, {"FIYAT", l.FIYAT}, {"ISKONTO", l.ISKONTO}, {"KDV", l.KDV}};
    for (const auto &[column, value] : values)
        if (QString e = valueError(QLatin1String(column), value); !e.isEmpty())
            return e;
    // Each within its range, the two together still make the amount the discount and VAT are worked out on.
    const std::optional<Currency> gross = l.MIKTAR.checkedMul(l.FIYAT);
    if (!gross || !inRange(ValueKind::Amount, *gross))
        return rangeText(ValueKind::Amount, QStringLiteral("Miktar x Fiyat"));
    return {};
}

namespace {

WriteOutcome writeOnce(const QList<BatchLine> &lines, const QDate &date, Direction direction,
                       const std::function<void(int)> &progress, bool recheckCritical)
{
    WriteOutcome out;
    auto nothingWritten = [&out, &lines] {
        out.ok = false;
        out.written = 0;
        out.failed.clear();
        for (int i = 0; i < lines.size(); ++i)
            out.failed << i;
    };
    QSqlDatabase db = Database::connection();
    WriteTransaction batch(QStringLiteral("InsertSQL"), db);
    if (!batch.isActive()) {
        nothingWritten();
        return out;
    }
    // Every stock of the batch is held until it commits, so the balances the
    // critical level was checked against are the ones the exits land on.
    QStringList stocks;
    for (const BatchLine &l : lines)
        stocks << l.STOK_KODU;
    if (!StockLocks::lock(stocks)) {
        nothingWritten();
        return out;
    }
    if (recheckCritical) {
        for (const BatchLine &l : lines) {
            if (l.KRITIK || l.MIKTAR.isZero())
                continue;
            const MovementStore::CriticalCheck check = MovementStore::criticalCheck(l.STOK_KODU, l.MIKTAR);
            if (!check.ok || !check.questions.isEmpty()) {
                nothingWritten();
                out.criticalChanged = check.ok;
                return out;
            }
        }
    }
    // The batch's numbers are drawn at once, outside the lines' savepoints: a
    // failed line still uses its number up. The counter stays held until the
    // batch commits, so they are the same numbers one draw per line would give
    // (a round trip per line less on a server).
    bool drawn = false;
    const int first = GetRecIDs(QStringLiteral("ref_stokhareketi"), int(lines.size()), &drawn);
    if (!drawn) {
        nothingWritten();
        return out;
    }
    for (int i = 0; i < lines.size(); ++i) {
        bool written = false;
        {
            // Labelled: a line that cannot begin or end (a lost connection)
            // is reported, as the number drawn per line used to report it.
            WriteTransaction line(QStringLiteral("InsertSQL"), db);
            if (line.isActive()
                && insertMovement(movementOf(lines.at(i), first + i, date, direction), TableRow::Texts::Cleaned) == 1)
                written = line.commit();
        }
        // A full disk or an I/O error makes SQLite roll the whole transaction
        // back by itself: every line so far is undone, and the lines after it
        // would each commit on their own (and fail one by one). The failing
        // routine has reported it; the batch ends here with nothing written.
        // A conflict with another till ends it too: the whole batch runs again.
        if (!SqlSupport::inTransaction(db) || WriteTransaction::holdsBack()) {
            nothingWritten();
            return out;
        }
        if (written)
            ++out.written;
        else
            out.failed << i;
        if (progress)
            progress(i);
    }
    MovementNotice::announce();
    if (!batch.commit())
        nothingWritten();
    return out;
}

} // namespace

WriteOutcome write(const QList<BatchLine> &lines, const QDate &date, Direction direction,
                   const std::function<void(int)> &progress, bool recheckCritical)
{
    if (lines.isEmpty())
        return {};
    WriteOutcome out = WriteTransaction::retrying(
        [&] { return writeOnce(lines, date, direction, progress, recheckCritical); });
    if (!out.ok && !out.criticalChanged) {
        QSqlDatabase db = Database::connection();
        if (ServerDatabase::isServer(db)) {
            QSqlQuery ping(db);
            out.connectionLost = !ping.exec(QStringLiteral("SELECT 1"));
        }
    }
    return out;
}

QString failureMessage(const WriteOutcome &outcome)
{
    if (outcome.ok)
        return {};
    if (outcome.connectionLost)
        return QStringLiteral("\r\nSunucuyla bağlantı kesildi.\r\n\r\nToplu hareketlerin hiçbiri kaydedilmedi; "
                              "bağlantı kurulduktan sonra hareketleri yeniden işleyin.");
    return QStringLiteral("\r\nToplu hareketler kaydedilemedi.\r\n\r\nHareketlerin hiçbiri kaydedilmedi.");
}

Examination examine(QList<BatchLine> &lines, const QString &aciklama, const QString &party, bool checkCritical,
                    const std::function<void(int)> &progress)
{
    Examination out;
    const bool newDescription = !aciklama.trimmed().isEmpty();
    const bool newParty = !party.trimmed().isEmpty();
    for (int i = 0; i < lines.size(); ++i) {
        BatchLine &l = lines[i];
        if (newDescription)
            l.ACIKLAMA1 = aciklama;
        if (newParty)
            l.ISLEMYAPILAN = party;
        l.DRM = SQLFILTER(SqlValue::exact(l.STOK_KODU), QStringLiteral("STOK_KODU"), QStringLiteral("anastokgirisi"), 0)
            < 1;
        l.KRITIK = false;
        if (checkCritical && !l.MIKTAR.isZero()) {
            const MovementStore::CriticalCheck check = MovementStore::criticalCheck(l.STOK_KODU, l.MIKTAR);
            if (!check.ok) {
                out.ok = false;
                return out;
            }
            l.KRITIK = !check.questions.isEmpty();
        }
        out.missing = out.missing || l.DRM;
        out.critical = out.critical || l.KRITIK;
        if (progress)
            progress(i);
    }
    return out;
}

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
    const QString table = SqlSupport::workTable(kWorkTable);
    QSqlQuery del(db);
    if (!del.exec(QStringLiteral("DELETE FROM ") + table))
        return fail(SqlSupport::engineMessage(del.lastError()));
    WorkRowWriter w(kWorkTable);
    if (!w.isValid())
        return fail(w.error());
    for (const BatchLine &l : lines) {
        w.set("BARKODNO", l.BARKODNO)
            .set("STOK_KODU", l.STOK_KODU)
            .set("CINSI", l.CINSI)
            .set("ACIKLAMA1", l.ACIKLAMA1)
            .set("ISLEMYAPILAN", l.ISLEMYAPILAN)
            .set("EVRAKNO", l.EVRAKNO)
            .set("MIKTAR", l.MIKTAR)
            .set("BIRIMI", l.BIRIMI)
            .set("FIYAT", l.FIYAT)
            .set("TUTAR", l.TUTAR)
            .set("ISKONTO", l.ISKONTO)
            .set("KDV", l.KDV)
            .set("ISK_TUT", l.ISK_TUT)
            .set("KDV_TUT", l.KDV_TUT)
            .set("OZELNO", l.OZELNO)
            .set("DRM", l.DRM)
            .set("KRITIK", l.KRITIK);
        if (!w.append())
            return fail(w.error());
    }
    return tx.commit() || fail(tx.error());
}

} // namespace BatchLines
