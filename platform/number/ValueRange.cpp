#include "platform/number/ValueRange.h"

#include "platform/number/Formats.h"

namespace ValueRange {

namespace {

QString between(const QString &field, Currency max)
{
    const QString pattern = QStringLiteral(",0.####");
    return field + QStringLiteral(" %1 ile %2 arasında olmalıdır.")
                       .arg(FormatFloat(pattern, Currency::fromScaled(-max.scaled())), FormatFloat(pattern, max));
}

} // namespace

QString rateError(const QString &field)
{
    return field + QStringLiteral(" 0 ile 100 arasında olmalıdır.");
}

QString figureError(const QString &field)
{
    return between(field, kFigureMax);
}

QString amountError(const QString &field)
{
    return between(field, kAmountMax);
}

} // namespace ValueRange
