#pragma once

#include "platform/number/Currency.h"

#include <QString>

#include <initializer_list>

// The ranges a number typed into a stored field keeps, on every screen that
// stores one. A rate (VAT, discount) is a per cent; a price is never negative;
// quantities and amounts may be negative (returns, corrections). The ends lie
// far enough below Currency's limits that a quantity times a price never
// saturates unnoticed: such a product falls outside the amount range instead.
enum class ValueKind { Rate, Price, Quantity, Amount };

struct ValueRange
{
    Currency low;
    Currency high;
};
ValueRange valueRange(ValueKind kind);
bool inRange(ValueKind kind, Currency value);

// The range named for a field, e.g. "KDV oranı 0 ile 100 arasında olmalıdır."
// (for messages that put their own words before it, such as a line number).
QString rangeText(ValueKind kind, const QString &caption);

// One typed field of a record, for checking a record's fields in screen order.
struct RangedField
{
    const char *column;
    ValueKind kind;
    Currency value;
    const char16_t *caption;
};

// The message for the first field outside its range, naming its column; empty
// when every field fits.
QString firstRangeMessage(std::initializer_list<RangedField> fields, QString *column);

// Empty when the value lies within its kind's range (ends included); otherwise
// the message the screen shows, e.g. "\r\nKDV oranı 0 ile 100 arasında olmalıdır.".
QString rangeMessage(ValueKind kind, Currency value, const QString &caption);
