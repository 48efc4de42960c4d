#pragma once

#include "platform/number/Currency.h"

#include <QString>

// The ranges a typed rate, quantity or price is held to, wherever it is typed.
// A rate is a percentage. A quantity or a price stays under ten million and
// their product, a line's amount, under ten billion (either sign): so the
// discount and VAT worked out on it (amount x rate / 100) stay far from
// Currency's limits, and a barcode that lands in a number field is refused.
namespace ValueRange {

inline constexpr Currency kRateMax = Currency::fromScaled(100 * Currency::kScale);
inline constexpr Currency kFigureMax = Currency::fromScaled(10'000'000 * Currency::kScale - 1);       // 9.999.999,9999
inline constexpr Currency kAmountMax = Currency::fromScaled(10'000'000'000 * Currency::kScale - 1);   // 9.999.999.999,9999

constexpr bool isRate(Currency v)
{
    return v >= Currency() && v <= kRateMax;
}

constexpr bool isFigure(Currency v)
{
    return v.scaled() >= -kFigureMax.scaled() && v <= kFigureMax;
}

constexpr bool isAmount(Currency v)
{
    return v.scaled() >= -kAmountMax.scaled() && v <= kAmountMax;
}

// The messages for a value out of range, naming the field ("İskonto oranı", "Fiyat").
QString rateError(const QString &field);
QString figureError(const QString &field);
QString amountError(const QString &field);

} // namespace ValueRange
