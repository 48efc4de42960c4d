#pragma once

#include "platform/number/Currency.h"

#include <QDate>
#include <QString>

// The condition the query wizard builds on one column of the movement list,
// and the filter text it hands back to its caller. Widget-free, so the texts
// are tested without a screen; the wizard only collects the values.
namespace QueryCondition {

// What the caller says the column holds.
enum class ColumnKind { Text, Number, Date };

// The eight comparisons of the wizard's first page, in their on-screen order.
enum class Comparison { BeginsWith, Equal, NotEqual, Greater, Less, GreaterOrEqual, LessOrEqual, Between };

// The operator a comparison puts into the condition: "*" for "begins with",
// empty for "between" (which writes two comparisons).
QString operatorOf(Comparison comparison);

// The radio button's caption ("İle Başlar", "Eşittir", ...).
QString captionOf(Comparison comparison);

// "begins with" makes sense for text columns only.
bool allowedFor(Comparison comparison, ColumnKind kind);

// The condition for a text column: "([F]='ELMA*')" for begins-with,
// "([F]<>'X')" and the like, "(([F] >= 'A') AND ([F] <= 'M'))" for between
// (`end` is used only then). Texts are quoted with inner apostrophes doubled.
QString textCondition(const QString &field, Comparison comparison, const QString &value, const QString &end = {});

// Numbers are written in the general number form with the decimal comma ("5,5").
QString numberCondition(const QString &field, Comparison comparison, Currency value, Currency end = {});

// Dates are written quoted in the short date form ('05.03.2018').
QString dateCondition(const QString &field, Comparison comparison, const QDate &value, const QDate &end = {});

// The fixed date range a caller may hand in: "(([TARIHI] >= 'd1') AND ([TARIHI] <= 'd2'))".
QString dateRange(const QString &field, const QDate &start, const QDate &end);

// The parts that are not empty, in this order, joined with " AND " and trimmed.
QString join(const QString &dateCondition, const QString &fixedCondition, const QString &condition);

} // namespace QueryCondition
