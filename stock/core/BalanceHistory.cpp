#include "stock/core/BalanceHistory.h"

#include "platform/number/Formats.h"

#include <QLocale>

#include <algorithm>

namespace BalanceHistory {

namespace {

QLocale turkish()
{
    return QLocale(QLocale::Turkish, QLocale::Turkey);
}

QDate monthStart(const QDate &d)
{
    return QDate(d.year(), d.month(), 1);
}

QDate monthEnd(const QDate &d)
{
    return QDate(d.year(), d.month(), d.daysInMonth());
}

} // namespace

void bounds(Period period, const QDate &today, const QList<StockMovementList::Key> &movements, QDate *from, QDate *to,
            const QDate &rangeFrom, const QDate &rangeTo)
{
    switch (period) {
    case Period::ThisYear:
        *from = QDate(today.year(), 1, 1);
        *to = QDate(today.year(), 12, 31);
        return;
    case Period::Last12Months:
        *from = monthStart(today).addMonths(-11);
        *to = monthEnd(today);
        return;
    case Period::All: {
        // Movements come in date order, undated ones first.
        QDate first, last;
        for (const StockMovementList::Key &k : movements)
            if (k.date.isValid()) {
                first = k.date;
                break;
            }
        if (!movements.isEmpty())
            last = movements.last().date;
        *from = monthStart(first.isValid() ? first : today);
        *to = monthEnd(last.isValid() && last > today ? last : today);
        return;
    }
    case Period::Range:
        *from = rangeFrom.isValid() ? rangeFrom : today;
        *to = rangeTo.isValid() ? rangeTo : today;
        if (*to < *from)
            std::swap(*from, *to);
        return;
    }
}

Series compute(const QList<StockMovementList::Key> &movements, Currency opening, Currency critical, const QDate &from,
               const QDate &to)
{
    Series s;
    s.from = from;
    s.to = to;
    s.opening = opening;
    s.critical = critical;
    s.movementsAll = int(movements.size());
    for (QDate m = monthStart(from); m.isValid() && m <= to; m = m.addMonths(1))
        s.months.append(Month{m, {}, {}});

    Currency balance = opening;
    qsizetype i = 0;
    // Undated movements and those before the period make the start balance.
    for (; i < movements.size() && (!movements.at(i).date.isValid() || movements.at(i).date < from); ++i)
        balance += movements.at(i).in - movements.at(i).out;
    s.startBalance = balance;
    s.lowest = s.highest = balance;
    qsizetype month = 0;
    for (; i < movements.size() && movements.at(i).date <= to; ++i) {
        const StockMovementList::Key &k = movements.at(i);
        balance += k.in - k.out;
        ++s.movementsInPeriod;
        // One step per date: the balance at the end of the day.
        if (!s.steps.isEmpty() && s.steps.last().date == k.date)
            s.steps.last().balance = balance;
        else
            s.steps.append(Step{k.date, balance});
        while (month + 1 < s.months.size() && s.months.at(month + 1).first <= k.date)
            ++month;
        if (month < s.months.size()) {
            s.months[month].in += k.in;
            s.months[month].out += k.out;
        }
    }
    for (const Step &st : std::as_const(s.steps)) {
        s.lowest = std::min(s.lowest, st.balance);
        s.highest = std::max(s.highest, st.balance);
    }
    s.lowest = std::min(s.lowest, critical);
    s.highest = std::max(s.highest, critical);
    s.endBalance = balance;
    return s;
}

Currency Series::balanceAt(const QDate &date) const
{
    // The last step on or before the date.
    auto it = std::upper_bound(steps.cbegin(), steps.cend(), date,
                               [](const QDate &d, const Step &st) { return d < st.date; });
    return it == steps.cbegin() ? startBalance : std::prev(it)->balance;
}

bool read(const QString &stockCode, Period period, const QDate &today, Series &out, const QDate &rangeFrom,
          const QDate &rangeTo, QString *error)
{
    QList<StockMovementList::Key> movements;
    Currency opening, critical;
    if (!StockMovementList::keys(stockCode, movements, error)
        || !StockMovementList::cardQuantities(stockCode, opening, critical, error)) {
        out = Series();
        return false;
    }
    QDate from, to;
    bounds(period, today, movements, &from, &to, rangeFrom, rangeTo);
    out = compute(movements, opening, critical, from, to);
    return true;
}

QString monthName(int month)
{
    return turkish().monthName(month, QLocale::LongFormat);
}

QString shortMonthName(int month)
{
    return turkish().monthName(month, QLocale::ShortFormat);
}

QString monthLabel(const QDate &month)
{
    return shortMonthName(month.month()) + u' ' + QString::number(month.year());
}

QString dayText(const QDate &date)
{
    return turkish().toString(date, QStringLiteral("dd MMMM yyyy"));
}

QString noMovementsText(Currency opening)
{
    return QStringLiteral("Bu stokun henüz hareketi yok: bakiyesi yılbaşı miktarı olan ")
        + FormatFloat(QStringLiteral("#,###0.###"), opening) + QStringLiteral(".");
}

QString noMovementsInPeriodText(Currency balance)
{
    return QStringLiteral("Seçilen dönemde hareket yok: bakiye dönem boyunca ")
        + FormatFloat(QStringLiteral("#,###0.###"), balance) + QStringLiteral(".");
}

} // namespace BalanceHistory
