/*
 * Turns a stock's movements into the figures of its balance chart. bounds gives a period's first
 * and last day as seen on a given today. daysOf folds date-ordered movements into one entry per
 * date, with the undated ones gathered in front. compute walks those days once to get the start
 * balance, a step per dated day, each month's sums and the extremes, and stepLine turns the steps
 * into chart points fitted to a pixel width. read chains these for a stock code, and the text
 * helpers give Turkish month names, dates and the sentences of an empty chart.
 */
#include "stock/core/BalanceHistory.h"

#include "platform/number/Formats.h"

#include <QLocale>

#include <algorithm>

namespace BalanceHistory {

namespace {

// A fixed Turkish locale, so month names and dates read the same whatever the system's locale is.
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

// Example for Last12Months on 15 March 2024: from 1 April 2023 to 31 March 2024. For All the last
// movement counts only when it is after today, so the period always reaches today's month; a stock
// without any dated movement gets just today's month.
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
        // The leading undated movements are skipped, so the first valid date is the earliest, and
        // the list's last date is the latest.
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
    // An unset end falls back to today. With only a start of 10 May and today 1 March, the range
    // is swapped into 1 March to 10 May.
    case Period::Range:
        *from = rangeFrom.isValid() ? rangeFrom : today;
        *to = rangeTo.isValid() ? rangeTo : today;
        if (*to < *from)
            std::swap(*from, *to);
        return;
    }
}

// Relies on date order: only a movement whose date differs from the previous day's date starts a
// new Day, so equal dates that are not next to each other would give two Days.
QList<StockMovementList::Day> daysOf(const QList<StockMovementList::Key> &movements)
{
    QList<StockMovementList::Day> days;
    StockMovementList::Day undated;
    for (const StockMovementList::Key &k : movements) {
        // Undated movements sum into one Day with no date; prepending it keeps the order compute
        // reads, undated first.
        StockMovementList::Day *day = &undated;
        if (k.date.isValid()) {
            if (days.isEmpty() || days.last().date != k.date)
                days.append(StockMovementList::Day{k.date, {}, {}, 0});
            // The pointer is taken again for each movement, as appending may move the list's
            // items.
            day = &days.last();
        }
        day->in += k.in;
        day->out += k.out;
        ++day->movements;
    }
    if (undated.movements > 0)
        days.prepend(undated);
    return days;
}

void bounds(Period period, const QDate &today, const QList<StockMovementList::Day> &days, QDate *from, QDate *to,
            const QDate &rangeFrom, const QDate &rangeTo)
{
    // Periods other than All do not look at movements, so the other overload gets an empty list;
    // All repeats that overload's rule over the days.
    if (period != Period::All) {
        bounds(period, today, QList<StockMovementList::Key>(), from, to, rangeFrom, rangeTo);
        return;
    }
    QDate first, last;
    for (const StockMovementList::Day &d : days)
        if (d.date.isValid()) {
            first = d.date;
            break;
        }
    if (!days.isEmpty())
        last = days.last().date;
    *from = monthStart(first.isValid() ? first : today);
    *to = monthEnd(last.isValid() && last > today ? last : today);
}

Series compute(const QList<StockMovementList::Key> &movements, Currency opening, Currency critical, const QDate &from,
               const QDate &to)
{
    return compute(daysOf(movements), opening, critical, from, to);
}

// Needs the days in date order with the undated day first, as daysOf gives them: the two loops
// below share one index, and each stops at the first day that does not fit.
Series compute(const QList<StockMovementList::Day> &days, Currency opening, Currency critical, const QDate &from,
               const QDate &to)
{
    Series s;
    s.from = from;
    s.to = to;
    s.opening = opening;
    s.critical = critical;
    for (const StockMovementList::Day &d : days)
        s.movementsAll += d.movements;
    // Example: from 15 January to 10 March gives the months January, February and March; an
    // invalid from gives no months.
    for (QDate m = monthStart(from); m.isValid() && m <= to; m = m.addMonths(1))
        s.months.append(Month{m, {}, {}});

    Currency balance = opening;
    qsizetype i = 0;
    // Undated movements and those before the period make the start balance.
    for (; i < days.size() && (!days.at(i).date.isValid() || days.at(i).date < from); ++i)
        balance += days.at(i).in - days.at(i).out;
    // Example: an opening of 10 and an earlier day with 5 in give a start balance of 15; a day in
    // the period with 3 in and 8 out then steps to 10.
    s.startBalance = balance;
    s.lowest = s.highest = balance;
    qsizetype month = 0;
    // Days after `to` are left out of the steps and of endBalance, though movementsAll counts
    // them.
    for (; i < days.size() && days.at(i).date <= to; ++i) {
        const StockMovementList::Day &d = days.at(i);
        balance += d.in - d.out;
        s.movementsInPeriod += d.movements;
        // One step per date: the balance at the end of the day.
        s.steps.append(Step{d.date, balance});
        s.lowest = std::min(s.lowest, balance);
        s.highest = std::max(s.highest, balance);
        // The month index only moves forward, since days come in date order; each day lands in the
        // month whose first day is the latest one not after it. The size check covers a period
        // with no months.
        while (month + 1 < s.months.size() && s.months.at(month + 1).first <= d.date)
            ++month;
        if (month < s.months.size()) {
            s.months[month].in += d.in;
            s.months[month].out += d.out;
        }
    }
    // Taking the critical level in keeps its line inside the value range drawn.
    s.lowest = std::min(s.lowest, critical);
    s.highest = std::max(s.highest, critical);
    s.endBalance = balance;
    return s;
}

QList<QPointF> stepLine(const Series &s, int columns)
{
    QList<QPointF> points;
    // x runs from 0 on `from` to the period's length in days at the end of `to`, e.g. 366 for 1
    // January to 31 December 2024; an invalid from gives 1.
    const qreal days = s.from.isValid() ? qreal(s.from.daysTo(s.to) + 1) : 1;
    const auto xOf = [&s](const Step &st) { return qreal(s.from.daysTo(st.date)); };
    points.append(QPointF(0, s.startBalance.toDouble()));
    const qsizetype n = s.steps.size();
    // Up to two points a pixel as they are; beyond that, buckets of two
    // pixels keep their four points (as many again).
    if (columns <= 0 || 2 * n <= 2 * qsizetype(columns)) {
        // Every step: the balance holds until the next date, then moves.
        points.reserve(2 * n + 2);
        Currency previous = s.startBalance;
        for (const Step &st : s.steps) {
            points.append(QPointF(xOf(st), previous.toDouble()));
            points.append(QPointF(xOf(st), st.balance.toDouble()));
            previous = st.balance;
        }
    } else {
        // Example: 500 columns give 250 buckets, each of 1.464 days over 366 days; the min in
        // columnOf keeps a step from falling past the last bucket.
        const int buckets = std::max(1, columns / 2);
        points.reserve(4 * qsizetype(buckets) + 2);
        const qreal perColumn = days / buckets;
        const auto columnOf = [&](const Step &st) { return std::min(buckets - 1, int(xOf(st) / perColumn)); };
        // A point that repeats the one before adds nothing.
        const auto add = [&points](const QPointF &p) {
            if (points.last() != p)
                points.append(p);
        };
        Currency previous = s.startBalance;
        for (qsizetype first = 0; first < n;) {
            const int column = columnOf(s.steps.at(first));
            // A run of consecutive steps in one bucket; with equal balances low and high keep the
            // earlier step, as the comparisons are strict.
            qsizetype last = first, low = first, high = first;
            while (last + 1 < n && columnOf(s.steps.at(last + 1)) == column) {
                ++last;
                if (s.steps.at(last).balance < s.steps.at(low).balance)
                    low = last;
                if (s.steps.at(last).balance > s.steps.at(high).balance)
                    high = last;
            }
            // Entered with the previous balance, left with the last one; the
            // extremes in between in the order they happen.
            add(QPointF(xOf(s.steps.at(first)), previous.toDouble()));
            // Example: steps of 8, 3, 9 and 5 in one bucket, entered at 6, give the points 6, 3, 9
            // and 5, so a bucket adds at most four points.
            const qsizetype earlier = std::min(low, high), later = std::max(low, high);
            if (earlier != last)
                add(QPointF(xOf(s.steps.at(earlier)), s.steps.at(earlier).balance.toDouble()));
            if (later != earlier && later != last)
                add(QPointF(xOf(s.steps.at(later)), s.steps.at(later).balance.toDouble()));
            add(QPointF(xOf(s.steps.at(last)), s.steps.at(last).balance.toDouble()));
            previous = s.steps.at(last).balance;
            first = last + 1;
        }
    }
    // The line ends at the end of `to` with the balance the period closes on.
    points.append(QPointF(days, s.endBalance.toDouble()));
    return points;
}

// Needs steps in date order. Example with steps on 5 March at 12 and on 9 March at 7: 7 March
// gives 12, 1 March gives the start balance, and any date after 9 March gives 7.
Currency Series::balanceAt(const QDate &date) const
{
    // The last step on or before the date.
    auto it = std::upper_bound(steps.cbegin(), steps.cend(), date,
                               [](const QDate &d, const Step &st) { return d < st.date; });
    return it == steps.cbegin() ? startBalance : std::prev(it)->balance;
}

// The card is not read when the days fail, and either failure leaves an empty Series in out. The
// period is bounded from the days read, so All follows the stock's own movements.
bool read(const QString &stockCode, Period period, const QDate &today, Series &out, const QDate &rangeFrom,
          const QDate &rangeTo, QString *error)
{
    QList<StockMovementList::Day> days;
    Currency opening, critical;
    if (!StockMovementList::days(stockCode, days, error)
        || !StockMovementList::cardQuantities(stockCode, opening, critical, error)) {
        out = Series();
        return false;
    }
    QDate from, to;
    bounds(period, today, days, &from, &to, rangeFrom, rangeTo);
    out = compute(days, opening, critical, from, to);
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
