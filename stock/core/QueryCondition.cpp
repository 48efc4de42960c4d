/*
 * Builds filter text for the query wizard. Each comparison maps to an operator and a Turkish
 * caption. The text, number and date functions quote or format their values and hand them to
 * build, which brackets the field. join chains the non-empty parts with AND.
 */
#include "stock/core/QueryCondition.h"

#include "platform/number/Formats.h"
#include "platform/text/TurkishText.h"

namespace QueryCondition {

namespace {

QString bracket(const QString &field)
{
    return u'[' + field + u']';
}

// Either form the wizard writes: one comparison, or a closed range.
QString build(const QString &field, Comparison comparison, const QString &value, const QString &end)
{
    // For example, Between on FIYAT1 with 1 and 5 gives "(([FIYAT1] >= 1) AND ([FIYAT1] <= 5))".
    // Every other comparison is written without spaces, as "([FIYAT1]>1)".
    if (comparison == Comparison::Between)
        return QStringLiteral("((%1 >= %2) AND (%1 <= %3))").arg(bracket(field), value, end);
    return u'(' + bracket(field) + operatorOf(comparison) + value + u')';
}

} // namespace

QString operatorOf(Comparison comparison)
{
    switch (comparison) {
    case Comparison::BeginsWith: return QStringLiteral("*");
    case Comparison::Equal: return QStringLiteral("=");
    case Comparison::NotEqual: return QStringLiteral("<>");
    case Comparison::Greater: return QStringLiteral(">");
    case Comparison::Less: return QStringLiteral("<");
    case Comparison::GreaterOrEqual: return QStringLiteral(">=");
    case Comparison::LessOrEqual: return QStringLiteral("<=");
    // Between has no single operator and yields empty text; build writes it as two comparisons
    // instead.
    case Comparison::Between: break;
    }
    return {};
}

QString captionOf(Comparison comparison)
{
    switch (comparison) {
    case Comparison::BeginsWith: return QStringLiteral("İle Başlar");
    case Comparison::Equal: return QStringLiteral("Eşittir");
    case Comparison::NotEqual: return QStringLiteral("Eşit Değildir");
    case Comparison::Greater: return QStringLiteral("Büyüktür");
    case Comparison::Less: return QStringLiteral("Küçüktür");
    case Comparison::GreaterOrEqual: return QStringLiteral("Büyük Eşittir");
    case Comparison::LessOrEqual: return QStringLiteral("Küçük Eşittir");
    case Comparison::Between: return QStringLiteral("Arasında");
    }
    return {};
}

bool allowedFor(Comparison comparison, ColumnKind kind)
{
    // Begins-with is allowed only for text columns; every other comparison is allowed for all
    // kinds.
    return comparison != Comparison::BeginsWith || kind == ColumnKind::Text;
}

QString textCondition(const QString &field, Comparison comparison, const QString &value, const QString &end)
{
    // A trailing asterisk is what "begins with" means to the record filter.
    if (comparison == Comparison::BeginsWith)
        return u'(' + bracket(field) + u'=' + quoteSql(value + u'*') + u')';
    // Both values are quoted; end is used only by Between.
    return build(field, comparison, quoteSql(value), quoteSql(end));
}

QString numberCondition(const QString &field, Comparison comparison, Currency value, Currency end)
{
    if (comparison == Comparison::BeginsWith)
        comparison = Comparison::Equal; // never offered for numbers; stay a valid comparison
    // Numbers go in unquoted, as FloatToStr writes them.
    return build(field, comparison, FloatToStr(value), FloatToStr(end));
}

QString dateCondition(const QString &field, Comparison comparison, const QDate &value, const QDate &end)
{
    if (comparison == Comparison::BeginsWith)
        comparison = Comparison::Equal;
    // Dates are written by formatDate and then quoted like text.
    return build(field, comparison, quoteSql(formatDate(value)), quoteSql(formatDate(end)));
}

QString dateRange(const QString &field, const QDate &start, const QDate &end)
{
    // Inclusive at both ends.
    return dateCondition(field, Comparison::Between, start, end);
}

QString join(const QString &dateCondition, const QString &fixedCondition, const QString &condition)
{
    QStringList parts;
    // Empty parts are skipped, so join("", "", "x") gives "x", and all empty gives empty text.
    for (const QString &p : {dateCondition, fixedCondition, condition})
        if (!p.isEmpty())
            parts << p;
    return parts.join(QStringLiteral(" AND ")).trimmed();
}

} // namespace QueryCondition
