#pragma once

#include "data/StockRecords.h"
#include "platform/number/Currency.h"

#include <QDate>
#include <QString>

// The one-key stock exit: finding one card by barcode or code and writing one
// exit movement of it. No widgets.
namespace QuickExit {

enum class Found { None, One, Several };
struct Search
{
    Found found = Found::None;
    TStokValue stock; // filled when found is One; the price is the chosen column at two decimals
};
// column is "BARKODNO" or "STOK_KODU"; a failed count finds nothing.
Search find(const QString &column, const QString &text, int priceChoice);

// The exit movement as it is written: today (or `day`), quantity and price at
// two decimals, TUTAR their plain product, no discount or VAT, "NORMAL", source "STOK".
TStokHareketAllOf exitMovement(const QString &code, const QString &name, const QString &unit, Currency price,
                               Currency quantity, const QDate &day = QDate::currentDate());

enum class WriteResult { Written, NoStock, Failed, OutOfRange };
// Writes the exit when exactly one card has the code (nothing otherwise, and
// nothing is shown); the record number and its row go in one transaction.
// Failed: the routines have reported. OutOfRange: the price, the quantity or
// their product is outside its range; nothing is written, and *message and
// *column (when given) say which.
WriteResult write(const TStokHareketAllOf &exit, QString *message = nullptr, QString *column = nullptr);

} // namespace QuickExit
