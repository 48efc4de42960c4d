#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

#include "platform/number/Currency.h"

#include <optional>

// Display of numbers and dates as on a Turkish desktop, whatever the host says:
// decimal comma, thousands point, "dd.mm.yyyy".

// Number display patterns: up to three sections "positive;negative;zero";
// in a section "0" is a required digit, "#" an optional one, a "," anywhere in
// the integer part groups thousands, "." is the decimal point; other characters
// (and text in quotes) are copied. A negative value formatted by the first
// section gets a leading "-"; the second section gets the absolute value.
// Examples: "#,###0.###", ",0.00;-,0.00", ",0.###;-,0.###", "###0.##".
QString FormatFloat(const QString &pattern, double value);
QString FormatFloat(const QString &pattern, Currency value);

// The general number form: shortest decimal form with a decimal comma and no grouping.
QString FloatToStr(Currency value);

// How a number is read, wherever one is typed, pasted or imported, so that
// every text FormatFloat shows reads back as the value it shows:
// - an optional sign, ASCII digits, surrounding blanks ignored;
// - with a comma: the comma is the decimal point and every "." before it is a
//   thousands point ("1.250,50" is 1250.5); the groups must be well formed;
// - without a comma: "." is a thousands point when the text is a 1-3 digit
//   head not starting with 0 followed by groups of exactly three digits
//   ("2.277" is 2277, "1.234.567" is 1234567); otherwise a single "." is the
//   decimal point as users type it ("2.5", "0.750", "12.3456");
// - an exponent ("1e20", "1,5E-3") is accepted after the digits.
enum class NumberError { None, Empty, NotANumber, OutOfRange };

// Exact, without passing through a double; more than four decimals round half
// away from zero. nullopt with the reason when the text is empty, no number or
// outside Currency's range.
std::optional<Currency> parseCurrency(const QString &text, NumberError *error = nullptr);

// The same rule into a double. Returns false when it is no (finite) number.
bool parseTurkishNumber(const QString &text, double *value);

// The message shown when a number cannot be taken, in the program's words.
QString numberErrorText(NumberError error);

QString formatDate(const QDate &date);     // dd.mm.yyyy
QDate parseDate(const QString &text);      // d.m.yyyy or d.m.yy, digits only; invalid when unreadable
QString formatDateLong(const QDate &date); // "05 Mart 2018 Pazartesi"

// SQL literals for SQLite: dates as quoted ISO text, timestamps likewise.
QString DateToSQL(const QDate &date);
QString DateTimeToSQL(const QDateTime &dateTime);
