/*
 * Formats numbers by pattern, reads typed numbers back and converts dates. Formatting goes
 * pattern, then parseSection for each ';' part, then a digits callback giving |value| x 10^maxFrac
 * as an integer string (doubleDigits, or currencyDigits exactly from Currency), then formatDigits,
 * which places the comma, trims optional zeros and groups thousands; formatWith chooses the
 * section. Reading goes through splitNumber, which reduces text to sign, significant digits and
 * point position, used by parseCurrency and parseTurkishNumber.
 */
#include "platform/number/Formats.h"

#include "platform/number/Int128.h"

#include <QLocale>
#include <QStringList>

#include <cmath>
#include <limits>

namespace {

// One ';' part of a pattern: literal text before and after the digit run, and the digit counts
// formatDigits works from.
struct Section
{
    QString prefix;
    QString suffix;
    int minInt = 0;  // count of '0' before the decimal point
    int minFrac = 0; // count of '0' after it
    int maxFrac = 0; // count of '0' and '#' after it
    bool grouping = false;
    bool hasDigits = false;
};

Section parseSection(const QString &s)
{
    Section sec;
    // Only the first run of digit characters counts; once a literal or other character ends it,
    // later '0', '#', ',' and '.' are copied into the suffix.
    bool inDigits = false, afterDigits = false, inFrac = false;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == u'"' || c == u'\'') {
            const qsizetype end = s.indexOf(c, i + 1);
            const QString lit = s.mid(i + 1, end < 0 ? -1 : end - i - 1);
            (afterDigits || inDigits ? sec.suffix : sec.prefix) += lit;
            if (inDigits) {
                inDigits = false;
                afterDigits = true;
            }
            i = end < 0 ? s.size() : end;
            continue;
        }
        const bool digitChar = c == u'0' || c == u'#' || c == u',' || c == u'.';
        if (digitChar && !afterDigits) {
            inDigits = true;
            sec.hasDigits = true;
            if (c == u'.') {
                inFrac = true;
            } else if (c == u',') {
                if (!inFrac)
                    sec.grouping = true;
            } else if (inFrac) {
                ++sec.maxFrac;
                // minFrac is the position of the last '0', so ".0#0" gives minFrac 3 and maxFrac
                // 3: a '#' between zeros is still shown.
                if (c == u'0')
                    sec.minFrac = sec.maxFrac;
            } else if (c == u'0') {
                ++sec.minInt;
            }
            continue;
        }
        if (inDigits) {
            inDigits = false;
            afterDigits = true;
        }
        (afterDigits ? sec.suffix : sec.prefix) += c;
    }
    return sec;
}

// The integer digits of |value| x 10^maxFrac, rounded half away from zero.
using ScaledDigits = QString (*)(const Section &sec, const void *value);

QString doubleDigits(const Section &sec, const void *value)
{
    const double absValue = std::fabs(*static_cast<const double *>(value));
    const double factor = std::pow(10.0, sec.maxFrac);
    // Round from the shortest decimal text of the value so that 0.005 stays a half.
    const QString exact = QString::number(absValue, 'f', qMin(15, sec.maxFrac + 3));
    // floor after adding 0.5 rounds the absolute value half up; the 1e-9 nudge takes a product a
    // hair below a half upward.
    const double scaled = std::floor(exact.toDouble() * factor + 0.5 + 1e-9);
    return QString::number(scaled, 'f', 0);
}

// Exact: from the scaled integer, without passing through a double.
QString currencyDigits(const Section &sec, const void *value)
{
    const qint64 v = static_cast<const Currency *>(value)->scaled();
    const quint64 a = v < 0 ? quint64(-(v + 1)) + 1 : quint64(v);
    // Four or more decimals need no rounding, only zeros past the four stored: maxFrac 6 turns
    // 12345 into "1234500".
    if (sec.maxFrac >= 4)
        return QString::number(a) + QString(sec.maxFrac - 4, u'0');
    quint64 divisor = 1;
    for (int i = sec.maxFrac; i < 4; ++i)
        divisor *= 10;
    const quint64 down = a / divisor;
    // Rounding up next to the ends of the range would show a number that no
    // field can take back (922.337.203.685.477,581); such a value is cut instead.
    const quint64 limit = v < 0 ? quint64(1) << 63 : quint64(std::numeric_limits<qint64>::max());
    // limit / divisor is the largest shown integer whose value still fits back into qint64;
    // negatives may reach 2^63.
    const bool roomToRoundUp = down + 1 <= limit / divisor;
    return QString::number(down + (a % divisor >= divisor / 2 && roomToRoundUp ? 1 : 0));
}

// Pattern ",0.00" with digits "1234567": integer part "12345", fraction "67", grouped to
// "12.345,67". Padding to maxFrac + 1 digits keeps one integer digit.
QString formatDigits(const Section &sec, QString digits)
{
    while (digits.size() <= sec.maxFrac)
        digits.prepend(u'0');
    QString intPart = digits.left(digits.size() - sec.maxFrac);
    QString frac = digits.right(sec.maxFrac);
    while (frac.size() > sec.minFrac && frac.endsWith(u'0'))
        frac.chop(1);
    while (intPart.size() > 1 && intPart.startsWith(u'0'))
        intPart.remove(0, 1);
    // With no required integer digit a zero integer part vanishes: "#.##" shows 0.5 as ",5".
    if (intPart == QStringLiteral("0") && sec.minInt == 0)
        intPart.clear();
    while (intPart.size() < sec.minInt)
        intPart.prepend(u'0');
    if (sec.grouping) {
        for (qsizetype i = intPart.size() - 3; i > 0; i -= 3)
            intPart.insert(i, u'.');
    }
    return frac.isEmpty() ? intPart : intPart + u',' + frac;
}

bool allZero(const QString &digits)
{
    for (QChar c : digits)
        if (c != u'0')
            return false;
    return true;
}

QString formatWith(const QString &pattern, bool negative, bool zero, ScaledDigits digitsOf, const void *value)
{
    const QStringList parts = pattern.split(u';');
    const Section pos = parseSection(parts.value(0));
    // Rounding to zero is judged with the positive section's decimals, so under ",0.00" the value
    // 0.004 counts as zero and takes a third section if there is one.
    const bool roundsToZero = allZero(digitsOf(pos, value));
    if (parts.size() >= 3 && !parts[2].isEmpty() && (zero || roundsToZero)) {
        const Section z = parseSection(parts[2]);
        return z.prefix + (z.hasDigits ? formatDigits(z, QStringLiteral("0")) : QString()) + z.suffix;
    }
    if (negative && parts.size() >= 2 && !parts[1].isEmpty()) {
        // A negative value that rounds to zero is shown as zero, not "-0,00".
        const Section neg = parseSection(parts[1]);
        const QString digits = digitsOf(neg, value);
        // A negative section whose digits round to zero falls through to the positive section,
        // which then shows no minus.
        if (!allZero(digits) || !neg.hasDigits)
            return neg.prefix + (neg.hasDigits ? formatDigits(neg, digits) : QString()) + neg.suffix;
    }
    const QString digits = pos.hasDigits ? formatDigits(pos, digitsOf(pos, value)) : QString();
    const bool showMinus = negative && !roundsToZero;
    return (showMinus ? QStringLiteral("-") : QString()) + pos.prefix + digits + pos.suffix;
}

} // namespace

QString FormatFloat(const QString &pattern, double value)
{
    if (!std::isfinite(value))
        return QString::number(value);
    return formatWith(pattern, value < 0, value == 0, doubleDigits, &value);
}

QString FormatFloat(const QString &pattern, Currency value)
{
    return formatWith(pattern, value.scaled() < 0, value.isZero(), currencyDigits, &value);
}

QString FloatToStr(Currency value)
{
    return CurrToSQL(value).replace(u'.', u',');
}

namespace {

bool allDigits(QStringView s)
{
    for (QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// "1.234", "12.345.678": a 1-3 digit head not starting with 0, then groups of three.
bool wellGrouped(QStringView s)
{
    const auto groups = s.split(u'.');
    // At least two groups are needed and a head starting with 0 is refused, so "0.750" reads as a
    // decimal.
    if (groups.size() < 2 || groups[0].isEmpty() || groups[0].size() > 3 || groups[0][0] == u'0')
        return false;
    for (qsizetype i = 0; i < groups.size(); ++i) {
        if ((i > 0 && groups[i].size() != 3) || !allDigits(groups[i]))
            return false;
    }
    return true;
}

// A number as sign, significant digits and the position of the decimal point
// among them (value = 0.digits x 10^point).
struct NumberParts
{
    bool negative = false;
    QString digits;
    qint64 point = 0;
};

NumberError splitNumber(const QString &text, NumberParts *out)
{
    const QString s = text.trimmed();
    if (s.isEmpty())
        return NumberError::Empty;
    QStringView rest(s);
    if (rest[0] == u'-' || rest[0] == u'+') {
        out->negative = rest[0] == u'-';
        rest = rest.mid(1);
    }
    qint64 exponent = 0;
    // The exponent is split off first and only moves the point; six digits at most keep toLongLong
    // from overflowing.
    const qsizetype e = rest.indexOf(u'e', 0, Qt::CaseInsensitive);
    if (e >= 0) {
        QStringView ex = rest.mid(e + 1);
        bool negativeExp = false;
        if (!ex.isEmpty() && (ex[0] == u'-' || ex[0] == u'+')) {
            negativeExp = ex[0] == u'-';
            ex = ex.mid(1);
        }
        if (ex.isEmpty() || ex.size() > 6 || !allDigits(ex))
            return NumberError::NotANumber;
        exponent = negativeExp ? -ex.toLongLong() : ex.toLongLong();
        rest = rest.left(e);
    }
    QStringView intPart = rest, fracPart;
    // With a comma, dots before it must form valid groups. Without one, well-grouped text keeps
    // all its dots as thousands points, removed below; other dotted text splits at the first '.',
    // and any further dot then fails allDigits.
    const qsizetype comma = rest.indexOf(u',');
    if (comma >= 0) {
        intPart = rest.left(comma);
        fracPart = rest.mid(comma + 1);
        if (intPart.contains(u'.') && !wellGrouped(intPart))
            return NumberError::NotANumber;
    } else if (rest.contains(u'.') && !wellGrouped(rest)) {
        const qsizetype dot = rest.indexOf(u'.');
        intPart = rest.left(dot);
        fracPart = rest.mid(dot + 1);
    }
    QString intDigits = intPart.toString();
    intDigits.remove(u'.');
    if (!allDigits(intDigits) || !allDigits(fracPart) || (intDigits.isEmpty() && fracPart.isEmpty()))
        return NumberError::NotANumber;
    out->digits = intDigits + fracPart;
    // "1,5E-3" gives digits "15" and point 1 - 3 = -2, i.e. 0.15 x 10^-2 = 0.0015.
    out->point = intDigits.size() + exponent;
    // Leading zeros carry nothing.
    qsizetype lead = 0;
    while (lead < out->digits.size() && out->digits[lead] == u'0')
        ++lead;
    out->digits.remove(0, lead);
    // Each dropped zero moves the point left: "0,05" gives "005" with point 1, then "5" with point
    // -1, i.e. 0.05. All zeros leave no digits, read as zero.
    out->point -= lead;
    return NumberError::None;
}

} // namespace

std::optional<Currency> parseCurrency(const QString &text, NumberError *error)
{
    NumberParts p;
    NumberError result = splitNumber(text, &p);
    auto fail = [&](NumberError e) -> std::optional<Currency> {
        if (error)
            *error = e;
        return std::nullopt;
    };
    if (result != NumberError::None)
        return fail(result);
    if (error)
        *error = NumberError::None;
    if (p.digits.isEmpty())
        return Currency();
    // The largest value has 15 integer digits.
    if (p.point > 15)
        return fail(NumberError::OutOfRange);
    // kept digits form value x 10000: "12,34567" has digits 1234567 and point 2, so kept 6 gives
    // 123456, and the seventh digit 7 rounds it to 123457.
    const qint64 kept = p.point + 4; // digits that make up the scaled integer
    // Below zero the value is under 10^-5 and rounds to zero; at zero only the first digit's
    // rounding decides.
    if (kept < 0)
        return Currency();
    UInt128 scaled = 0;
    for (qint64 i = 0; i < kept; ++i)
        scaled = scaled * 10 + (i < p.digits.size() ? p.digits[i].unicode() - u'0' : 0);
    if (kept < p.digits.size() && p.digits[kept] >= u'5')
        scaled += 1;
    // A negative magnitude may reach 2^63, one more than the positive limit, so min() reads back.
    const UInt128 limit = p.negative ? (UInt128)(1) << 63 : ((UInt128)(1) << 63) - 1;
    if (scaled > limit)
        return fail(NumberError::OutOfRange);
    return Currency::fromScaled(p.negative ? qint64(-(Int128)scaled) : qint64(scaled));
}

bool parseTurkishNumber(const QString &text, double *value)
{
    NumberParts p;
    if (splitNumber(text, &p) != NumberError::None)
        return false;
    if (p.digits.isEmpty() || p.point < -300) { // nothing a user means; toDouble() fails on underflow
        *value = 0;
        return true;
    }
    const QString plain = (p.negative ? QStringLiteral("-0.") : QStringLiteral("0.")) + p.digits + u'e'
        + QString::number(p.point);
    bool ok = false;
    const double v = plain.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return false;
    *value = v;
    return true;
}

QString numberErrorText(NumberError error)
{
    switch (error) {
    case NumberError::None: return {};
    case NumberError::Empty: return QStringLiteral("Bir sayı yazın.");
    case NumberError::NotANumber: return QStringLiteral("Geçerli bir sayı yazın.");
    case NumberError::OutOfRange:
        return QStringLiteral("Sayı çok büyük. Yazılabilecek en büyük değer %1, en küçük değer %2.")
            .arg(FormatFloat(QStringLiteral(",0.####"), Currency::max()),
                 FormatFloat(QStringLiteral(",0.####"), Currency::min()));
    }
    return {};
}

QString formatDate(const QDate &date)
{
    return date.isValid() ? date.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

QDate parseDate(const QString &text)
{
    const QStringList parts = text.trimmed().split(u'.');
    if (parts.size() != 3)
        return {};
    // Digits only: toInt() would also take a sign ("8.8.-25") or blanks.
    for (const QString &p : parts) {
        if (p.isEmpty() || !allDigits(p))
            return {};
    }
    // A three-digit year is a typo, not the year 218.
    if (parts[0].size() > 2 || parts[1].size() > 2 || parts[2].size() == 3 || parts[2].size() > 4)
        return {};
    const int d = parts[0].toInt(), m = parts[1].toInt();
    int y = parts[2].toInt();
    // "8.8.25" gives 8 August 2025; two-digit years under 50 fall in the 2000s, the rest in the
    // 1900s, and QDate makes impossible days invalid.
    if (parts[2].size() <= 2)
        y += y < 50 ? 2000 : 1900;
    return QDate(y, m, d);
}

QString formatDateLong(const QDate &date)
{
    return QLocale(QLocale::Turkish, QLocale::Turkey).toString(date, QStringLiteral("dd MMMM yyyy dddd"));
}

QString DateToSQL(const QDate &date)
{
    return u'\'' + date.toString(Qt::ISODate) + u'\'';
}

QString DateTimeToSQL(const QDateTime &dateTime)
{
    return u'\'' + dateTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + u'\'';
}
