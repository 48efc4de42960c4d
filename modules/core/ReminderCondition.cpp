/*
 * Builds the WHERE text that selects the notes due on a date, from four day, month and year
 * matches and an extra range on a short month's last day. The leading "((" opened here is closed
 * only at the return, so the optional range stays inside the outer group and the DURUM test
 * applies to every branch.
 */
#include "modules/core/ReminderCondition.h"

QString hatirlatma_kosulu(const QDate &date)
{
    const QString d = QString::number(date.day());
    const QString m = QString::number(date.month());
    const QString y = QString::number(date.year());
    QString sql = QStringLiteral("Where ((UDAY = ") + d + QStringLiteral(" and UMON = ") + m
        + QStringLiteral(" and UYEA = ") + y + QStringLiteral(")") + QStringLiteral(" OR (UDAY = ") + d
        + QStringLiteral(" and UMON = ") + m + QStringLiteral(" and UYEA = 0)") + QStringLiteral(" OR (UDAY = ") + d
        + QStringLiteral(" and UMON = 0 and UYEA = 0)") + QStringLiteral(" OR (UDAY = ") + d
        + QStringLiteral(" and UMON = 0 and UYEA = ") + y + QStringLiteral(")");
    // The last day of a short month also answers for the days it lacks.
    if (date.day() == date.daysInMonth() && date.day() < 31)
        sql += QStringLiteral(" OR (UDAY > ") + d + QStringLiteral(" and UDAY <= 31 and (UMON = ") + m
            + QStringLiteral(" or UMON = 0) and (UYEA = ") + y + QStringLiteral(" or UYEA = 0))");
    return sql + QStringLiteral(") and DURUM = FALSE");
}
