/*
 * Finds one stock card by an exact barcode or code, then builds and writes a single exit movement
 * for it through MovementStore, keeping two decimals. find counts the matching cards before
 * reading one, so several matches are told apart from one. write repeats the count and runs the
 * movement store's range check before saving.
 */
#include "quick/core/QuickExit.h"

#include "data/RecordHelpers.h"
#include "movements/core/MovementStore.h"

namespace QuickExit {

namespace {
const QString kCards = QStringLiteral("anastokgirisi");
// The quick exit's number fields hold two decimals.
constexpr int kDecimals = 2;
} // namespace

Search find(const QString &column, const QString &text, int priceChoice)
{
    Search s;
    bool ok = false;
    // A failed count or no match returns found None; more than one match returns Several without
    // reading any card.
    const int count = SQLFILTER(SqlValue::exact(text), column, kCards, 0, &ok);
    if (!ok || count == 0)
        return s;
    if (count > 1) {
        s.found = Found::Several;
        return s;
    }
    QString error;
    if (!GetStokValue(column, text, priceChoice, s.stock, &error))
        return s; // read failed: as if nothing was found
    // Only the chosen price is rounded; the card's other values stay as read.
    s.stock.FIYAT1 = s.stock.FIYAT1.rounded(kDecimals);
    s.found = Found::One;
    return s;
}

TStokHareketAllOf exitMovement(const QString &code, const QString &name, const QString &unit, Currency price,
                               Currency quantity, const QDate &day)
{
    TStokHareketAllOf m = MovementStore::newMovement();
    m.STOK_KODU = code;
    m.CINSI = name;
    m.TARIHI = day;
    // Quantity and price are rounded before TUTAR is formed, so the amount is the product of the
    // rounded values: a price of 1.50 times a quantity of 3 gives 4.50.
    m.CIKAN = quantity.rounded(kDecimals);
    m.FIYAT = price.rounded(kDecimals);
    m.TUTAR = m.FIYAT * m.CIKAN;
    m.BIRIMI = unit;
    return m;
}

WriteResult write(const TStokHareketAllOf &exit, QString *message, QString *column)
{
    if (exit.STOK_KODU.isEmpty())
        return WriteResult::NoStock;
    bool ok = false;
    // Exactly one card must carry the code; none, several or a failed count all give NoStock.
    if (SQLFILTER(SqlValue::exact(exit.STOK_KODU), QStringLiteral("STOK_KODU"), kCards, 0, &ok) != 1 || !ok)
        return WriteResult::NoStock;
    // The same ranges as the movement entry screen keeps.
    QString badColumn;
    const QString problem = MovementStore::rangeMessage(exit, &badColumn);
    if (!problem.isEmpty()) {
        if (message)
            *message = problem;
        if (column)
            *column = badColumn;
        return WriteResult::OutOfRange;
    }
    const MovementStore::SaveOutcome o = MovementStore::write(exit, {}, NEW__);
    // Any save result other than Saved becomes Failed.
    return o.result == MovementStore::SaveResult::Saved ? WriteResult::Written : WriteResult::Failed;
}

} // namespace QuickExit
