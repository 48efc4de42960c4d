#pragma once

#include "data/StockMovementList.h"
#include "platform/number/Currency.h"

#include <QDate>
#include <QList>
#include <QPointF>
#include <QString>

// A stock's balance over time, computed from its movements every time it is
// drawn (balances are never stored): the opening quantity plus every entry
// minus every exit up to each date, and the entries and exits of every month
// of the period. These are the figures the balance chart shows; the drawing
// is the widgets' part.
namespace BalanceHistory {

enum class Period {
    ThisYear,     // 1 January to 31 December of this year
    Last12Months, // this month and the eleven before it
    All,          // the month of the first movement to this month (or that of the last movement, if later)
    Range,        // the dates given
};

// The first and last day of a period seen on `today`; for All the stock's
// dated movements decide, for Range the dates given (swapped when reversed).
void bounds(Period period, const QDate &today, const QList<StockMovementList::Key> &movements, QDate *from, QDate *to,
            const QDate &rangeFrom = {}, const QDate &rangeTo = {});
// The same from the movements' days (as StockMovementList::days gives them).
void bounds(Period period, const QDate &today, const QList<StockMovementList::Day> &days, QDate *from, QDate *to,
            const QDate &rangeFrom = {}, const QDate &rangeTo = {});

// The balance at the end of a date on which it changed.
struct Step
{
    QDate date;
    Currency balance;
};

// One month of the period: the sums of its entries and exits.
struct Month
{
    QDate first; // the 1st of the month
    Currency in;
    Currency out;
};

struct Series
{
    QDate from, to;
    Currency opening;  // the card's YILB_MIK
    Currency critical; // the card's KRITIK
    // Before `from`: the opening quantity and every earlier movement, undated
    // ones included (they count in the balance wherever they fall).
    Currency startBalance;
    QList<Step> steps;        // one per date of the period with movements, in date order
    QList<Month> months;      // every month of the period, empty ones included
    Currency endBalance;      // at the end of `to`
    Currency lowest, highest; // of the start, the steps and the critical level
    int movementsInPeriod = 0;
    int movementsAll = 0; // of the stock, in any period

    bool hasMovements() const { return movementsAll > 0; }
    // The balance at the end of a date (the start balance before the period).
    Currency balanceAt(const QDate &date) const;
};

// The series of movements in date order (as StockMovementList::keys gives them).
Series compute(const QList<StockMovementList::Key> &movements, Currency opening, Currency critical, const QDate &from,
               const QDate &to);
// The series of the movements' days (as StockMovementList::days gives them).
Series compute(const QList<StockMovementList::Day> &days, Currency opening, Currency critical, const QDate &from,
               const QDate &to);
// The movements' days, summed from movements in date order.
QList<StockMovementList::Day> daysOf(const QList<StockMovementList::Key> &movements);

// The balance line as points (x in days from the period's first day, y the
// balance): a step per date, drawn across `columns` pixel columns. While
// there are no more steps than columns every step is kept (two points each);
// beyond that the columns are taken two by two, and each pair keeps the
// balance it is entered with, its lowest and highest in the order they
// happen, and the balance it is left with: the shape stays exact to two
// pixels, with at most two points a pixel. No reduction when columns <= 0.
QList<QPointF> stepLine(const Series &series, int columns);

// Reads the stock's movements and card and computes the period's series.
// False with the engine's message in *error when they could not be read.
bool read(const QString &stockCode, Period period, const QDate &today, Series &out, const QDate &rangeFrom = {},
          const QDate &rangeTo = {}, QString *error = nullptr);

// Turkish month names: "Ocak" .. "Aralık", and the short forms "Oca" .. "Ara".
QString monthName(int month);
QString shortMonthName(int month);
// "Mar 2024" on a month's bar.
QString monthLabel(const QDate &month);
// "05 Mart 2024" under the mouse.
QString dayText(const QDate &date);

// The sentence a stock without movements shows instead of a chart.
QString noMovementsText(Currency opening);
// And one whose movements all fall outside the period.
QString noMovementsInPeriodText(Currency balance);

} // namespace BalanceHistory
