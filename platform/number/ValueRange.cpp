/*
 * Maps each value kind to its inclusive bounds and builds the range messages on top of them.
 * inRange and rangeText both call valueRange, and rangeMessage joins the two. firstRangeMessage
 * walks a record's fields in the order given and stops at the first one out of range.
 */
#include "platform/number/ValueRange.h"

#include "platform/number/Formats.h"

ValueRange valueRange(ValueKind kind)
{
    // The amount ends are 1000 * billion, that is 10^12, computed in qint64, where it fits with
    // room to spare.
    constexpr qint64 billion = 1'000'000'000;
    switch (kind) {
    case ValueKind::Rate: return {Currency(), Currency::fromInt(100)};
    case ValueKind::Price: return {Currency(), Currency::fromInt(billion)};
    case ValueKind::Quantity: return {Currency::fromInt(-billion), Currency::fromInt(billion)};
    case ValueKind::Amount: return {Currency::fromInt(-1000 * billion), Currency::fromInt(1000 * billion)};
    }
    // Reached only for a value outside the enumerators. Both ends are then default Currency
    // values, the same value the rate and price ranges use as their low end, so only that one
    // value fits.
    return {};
}

bool inRange(ValueKind kind, Currency value)
{
    const ValueRange r = valueRange(kind);
    return value >= r.low && value <= r.high;
}

QString rangeText(ValueKind kind, const QString &caption)
{
    const ValueRange r = valueRange(kind);
    const QString format = QStringLiteral(",0.###");
    return caption + u' ' + FormatFloat(format, r.low) + QStringLiteral(" ile ") + FormatFloat(format, r.high)
        + QStringLiteral(" arasında olmalıdır.");
}

QString rangeMessage(ValueKind kind, Currency value, const QString &caption)
{
    // The leading CR LF lets a caller append the message after text of its own.
    return inRange(kind, value) ? QString() : QStringLiteral("\r\n") + rangeText(kind, caption);
}

QString firstRangeMessage(std::initializer_list<RangedField> fields, QString *column)
{
    for (const RangedField &f : fields) {
        const QString message = rangeMessage(f.kind, f.value, QString::fromUtf16(f.caption));
        if (!message.isEmpty()) {
            if (column)
                *column = QString::fromLatin1(f.column);
            return message;
        }
    }
    return {};
}
