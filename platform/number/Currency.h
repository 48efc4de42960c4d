#pragma once

#include <QtGlobal>
#include <QString>

#include <limits>
#include <optional>

// Quantities, prices, amounts and rates in memory: value x 10000 in a
// 64-bit integer. Stored numbers are 8-byte floats; they are scaled and
// rounded to nearest (halves away from zero) when read.
//
// Nothing wraps: the checked forms give nullopt for a value that does not
// fit; the plain forms and the operators saturate at min()/max(), so a value
// too large for the type can never come out as a large negative one.
class Currency
{
public:
    static constexpr qint64 kScale = 10000;

    constexpr Currency() = default;
    static constexpr Currency fromScaled(qint64 scaled)
    {
        Currency c;
        c.m_scaled = scaled;
        return c;
    }
    static constexpr Currency max() { return fromScaled(std::numeric_limits<qint64>::max()); }
    static constexpr Currency min() { return fromScaled(std::numeric_limits<qint64>::min()); }

    // nullopt for NaN, infinities and values outside [min(), max()].
    static std::optional<Currency> fromDoubleChecked(double value);
    static std::optional<Currency> fromIntChecked(qint64 value);
    // Not-a-number gives zero; out-of-range values saturate.
    static Currency fromDouble(double value);
    static Currency fromInt(qint64 value);

    constexpr qint64 scaled() const { return m_scaled; }
    double toDouble() const { return double(m_scaled) / kScale; }
    constexpr bool isZero() const { return m_scaled == 0; }

    std::optional<Currency> checkedAdd(Currency o) const;
    std::optional<Currency> checkedSub(Currency o) const;
    std::optional<Currency> checkedMul(Currency o) const;
    // nullopt also for division by zero.
    std::optional<Currency> checkedDiv(Currency o) const;

    Currency operator+(Currency o) const;
    Currency operator-(Currency o) const;
    Currency operator-() const;
    Currency &operator+=(Currency o) { return *this = *this + o; }
    Currency &operator-=(Currency o) { return *this = *this - o; }
    // Products and quotients are rounded to four decimals, halves away from zero.
    Currency operator*(Currency o) const;
    Currency operator/(Currency o) const; // division by zero gives zero

    // The value at `decimals` decimals (0 to 4; 4 and more leave it as it is),
    // halves away from zero. Where that would not fit, it rounds toward zero.
    Currency rounded(int decimals) const;
    friend constexpr auto operator<=>(Currency a, Currency b) = default;

private:
    qint64 m_scaled = 0;
};

// The value written for SQL: shortest decimal form, "." as decimal point,
// no grouping (125000 -> "12.5", -15000 -> "-1.5", 0 -> "0").
QString CurrToSQL(Currency value);
