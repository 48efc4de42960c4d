/*
 * Implements Currency's conversions and arithmetic by widening the scaled value to Int128, doing
 * the exact integer work there, and narrowing back. fitted() gives nullopt for a wide result
 * outside qint64, for the checked forms; saturated() clamps to min()/max(), for the plain forms
 * and operators. Products and quotients are rescaled through roundedDiv.
 */
#include "platform/number/Currency.h"

#include "platform/number/Int128.h"

#include <cmath>

namespace {

constexpr qint64 kMax = std::numeric_limits<qint64>::max();
constexpr qint64 kMin = std::numeric_limits<qint64>::min();

std::optional<Currency> fitted(Int128 v)
{
    if (v > kMax || v < kMin)
        return std::nullopt;
    return Currency::fromScaled(qint64(v));
}

Currency saturated(Int128 v)
{
    return Currency::fromScaled(v > kMax ? kMax : v < kMin ? kMin : qint64(v));
}

// Works on magnitudes so that adding half the divisor rounds halves away from zero whatever the
// signs: -25 / 10 becomes (25 + 5) / 10 = 3, then -3.
Int128 roundedDiv(Int128 num, Int128 den)
{
    const bool negative = (num < 0) != (den < 0);
    if (num < 0)
        num = -num;
    if (den < 0)
        den = -den;
    const Int128 q = (num + den / 2) / den;
    return negative ? -q : q;
}

// value x 10000 rounded half away from zero, as a double (may be out of range).
double scaledDouble(double value)
{
    return std::round(value * Currency::kScale);
}

} // namespace

std::optional<Currency> Currency::fromDoubleChecked(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    const double s = scaledDouble(value);
    // 2^63 is exactly representable; every double below it converts safely.
    if (s >= 9223372036854775808.0 || s < -9223372036854775808.0)
        return std::nullopt;
    return fromScaled(qint64(s));
}

std::optional<Currency> Currency::fromIntChecked(qint64 value)
{
    return fitted(Int128(value) * kScale);
}

Currency Currency::fromDouble(double value)
{
    // Every stored number read passes here. Below 2^52 the fraction of the
    // scaled double is exact, so rounding half away from zero needs no
    // library call; the rest (and NaN, which fails both tests) as below.
    constexpr double kExact = 4503599627370496.0; // 2^52
    const double s = value * kScale;
    // Worked on the scaled value: s = -12.5 gives whole -12 and rest -0.5, so the result is -13.
    if (s > -kExact && s < kExact) {
        const qint64 whole = qint64(s); // toward zero
        const double rest = s - double(whole);
        return fromScaled(whole + (rest >= 0.5 ? 1 : rest <= -0.5 ? -1 : 0));
    }
    // Only large or non-finite values get here; infinities fail the checked form and saturate by
    // sign.
    if (std::isnan(value))
        return {};
    if (const auto c = fromDoubleChecked(value))
        return *c;
    return value > 0 ? max() : min();
}

Currency Currency::fromInt(qint64 value)
{
    return saturated(Int128(value) * kScale);
}

std::optional<Currency> Currency::checkedAdd(Currency o) const
{
    return fitted(Int128(m_scaled) + o.m_scaled);
}

std::optional<Currency> Currency::checkedSub(Currency o) const
{
    return fitted(Int128(m_scaled) - o.m_scaled);
}

std::optional<Currency> Currency::checkedMul(Currency o) const
{
    // Both factors carry the scale, so the product is divided once by kScale: 1.5 x 2 is 15000 x
    // 20000 = 300000000, then 30000, i.e. 3.
    return fitted(roundedDiv(Int128(m_scaled) * o.m_scaled, kScale));
}

std::optional<Currency> Currency::checkedDiv(Currency o) const
{
    if (o.m_scaled == 0)
        return std::nullopt;
    return fitted(roundedDiv(Int128(m_scaled) * kScale, o.m_scaled));
}

Currency Currency::operator+(Currency o) const
{
    return saturated(Int128(m_scaled) + o.m_scaled);
}

Currency Currency::operator-(Currency o) const
{
    return saturated(Int128(m_scaled) - o.m_scaled);
}

Currency Currency::operator-() const
{
    return saturated(-Int128(m_scaled));
}

Currency Currency::operator*(Currency o) const
{
    return saturated(roundedDiv(Int128(m_scaled) * o.m_scaled, kScale));
}

Currency Currency::operator/(Currency o) const
{
    if (o.m_scaled == 0)
        return {};
    return saturated(roundedDiv(Int128(m_scaled) * kScale, o.m_scaled));
}

Currency Currency::rounded(int decimals) const
{
    if (decimals >= 4)
        return *this;
    // unit is the scaled step for the wanted decimals, negative decimals counting as 0: decimals 2
    // gives 100, so 12345 (1.2345) has rest 45, and since 90 < 100 it stays at 12300.
    qint64 unit = 1;
    for (int i = decimals < 0 ? 0 : decimals; i < 4; ++i)
        unit *= 10;
    const qint64 rest = m_scaled % unit; // carries the value's sign
    if (rest == 0)
        return *this;
    const Int128 down = Int128(m_scaled) - rest;
    // Ties go away from zero: -12350 has rest -50, down -12300, and -100 <= -100, so it becomes
    // -12400.
    const bool away = rest > 0 ? rest * 2 >= unit : rest * 2 <= -unit;
    const Int128 up = rest > 0 ? down + unit : down - unit;
    return fromScaled(qint64(away && up >= kMin && up <= kMax ? up : down));
}

QString CurrToSQL(Currency value)
{
    const qint64 v = value.scaled();
    // -(v + 1) + 1 takes the magnitude without negating the smallest qint64, which has no positive
    // counterpart.
    const quint64 a = v < 0 ? quint64(-(v + 1)) + 1 : quint64(v);
    QString out = QString::number(a / Currency::kScale);
    // 125000 gives 12 and "5000", which trims to "5", so "12.5"; an all-zero fraction leaves no
    // point.
    QString frac = QStringLiteral("%1").arg(a % Currency::kScale, 4, 10, QChar(u'0'));
    while (frac.endsWith(u'0'))
        frac.chop(1);
    if (!frac.isEmpty())
        out += u'.' + frac;
    return v < 0 ? u'-' + out : out;
}
