/*
 * Checks the balance history of one stock card against the stock figures routines, and against
 * series built in memory. seed() writes card Ç1 and its movements into the company each test
 * opens, with another card's movements interleaved. read() then fills a Series for a period and a
 * fixed today. Its period bounds, months, daily steps and start and end balances are compared with
 * StockFigures totals and GetStokBakiye. The Turkish month texts are checked on their own.
 * stepLine is fed hand-built series to check that a line reduced to a number of pixel columns
 * keeps its ends and every extreme.
 */
#include "data/SqlSupport.h"
#include "data/StockFigures.h"
#include "stock/core/BalanceHistory.h"
#include "support/TestRegistry.h"
#include "tst_CardStoreFixture.h"

#include <QMap>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace BalanceHistory;
// Lets Period go through QTest::addColumn and QFETCH; without it the data tables cannot hold the
// period.
Q_DECLARE_METATYPE(BalanceHistory::Period)

namespace {

// The card every check reads; its code starts with a Turkish letter, so all lookups go through a
// non-ASCII code.
const QString kCode = u"Ç1"_s;

// Card Ç1 (opening 10.5, critical 4) with movements over two years: several on
// one day, fractions of four decimals, an undated one, one the browser hides,
// one with no quantity; and another stock's movements in between.
bool seed()
{
    // One movement of Ç1: a date text and the quantities in and out.
    struct M
    {
        const char *date;
        double in, out;
    };
    const M moves[] = {
        {"2023-03-10", 20, 0},   {"2023-03-10", 0, 7.3333}, {"2023-07-01", 0, 12.5},    {"2023-12-31", 4.0001, 0},
        {"2024-01-01", 0, 3},    {"2024-02-29", 100, 0},    {"2024-02-29", 0, 99.9999}, {"2024-02-29", 0, 0},
        {"2024-06-15", 0, 1.25}, {"2024-11-30", 7, 0},      {"2025-01-02", 0, 2},
    };
    // Card 1 is Ç1 and card 2 is B; the UPDATE sets the critical level 4 on card 1 by its record
    // number.
    bool ok = CardCompany::addCard(1, kCode, u"Çay"_s, 10.5) && CardCompany::addCard(2, u"B"_s, u"Başka"_s)
        && CardCompany::exec(u"UPDATE anastokgirisi_7 SET KRITIK = 4 WHERE OTOSN = 1"_s);
    int n = 0;
    // Each Ç1 movement is followed by one of B on the same date with 1 in, so record numbers
    // alternate: Ç1 gets 1, 3, …, 21 and B gets 2, 4, …, 22. GIZLI_NO 3 is therefore Ç1's 7.3333
    // exit on 2023-03-10.
    for (const M &m : moves)
        ok = ok && CardCompany::addMovement(++n, kCode, u"Çay"_s, QString::fromLatin1(m.date), m.in, m.out, 2)
            && CardCompany::addMovement(++n, u"B"_s, u"Başka"_s, QString::fromLatin1(m.date), 1, 0, 1);
    // Record 23 is a 0.5 entry that is written with a date and then has its date set to NULL
    // through GIZLI_NO = n, which becomes the undated movement.
    return ok && CardCompany::addMovement(++n, kCode, u"Çay"_s, u"2024-01-01"_s, 0.5, 0, 2)
        && CardCompany::exec(u"UPDATE stokhareketi_7 SET TARIHI = NULL WHERE GIZLI_NO = ?"_s, {n})
        && CardCompany::exec(u"UPDATE stokhareketi_7 SET NORMAL_DEGIL = 1 WHERE GIZLI_NO = 3"_s);
}

// The balance at the end of a date through the stock figures routines: the
// whole balance less what came and went after the date.
Currency figuresBalanceAt(StockFigures &figures, const QDate &date)
{
    // On any failure the function returns Currency::min(), so the comparison fails instead of
    // matching a zero balance.
    Currency balance, critical;
    TStokOrtalama inAfter, outAfter;
    if (!figures.balance(kCode, balance, critical)
        || !figures.totals(u"GIREN"_s, kCode, inAfter, date.addDays(1), QDate(9999, 12, 31))
        || !figures.totals(u"CIKAN"_s, kCode, outAfter, date.addDays(1), QDate(9999, 12, 31)))
        return Currency::min();
    // The totals run from the day after the date to 9999-12-31, so undated movements, which fall
    // in no range, stay in the balance.
    return balance - inAfter.GC + outAfter.GC;
}

} // namespace

class TestBalanceHistory : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void periodBounds_data();
    void periodBounds();
    void figuresEqualTheStockFigures_data();
    void figuresEqualTheStockFigures();
    void oneStepPerDayAndMouseBalance();
    void stockWithoutMovements();
    void turkishMonthNames_data();
    void turkishMonthNames();
    void reducedLineKeepsEveryExtreme_data();
    void reducedLineKeepsEveryExtreme();
};

void TestBalanceHistory::periodBounds_data()
{
    QTest::addColumn<Period>("period");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QDate>("rangeFrom");
    QTest::addColumn<QDate>("rangeTo");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    const QDate leap(2024, 2, 29);
    QTest::newRow("this year") << Period::ThisYear << leap << QDate() << QDate() << QDate(2024, 1, 1)
                               << QDate(2024, 12, 31);
    // Last 12 months runs from the first day of the month eleven months before today's month
    // through today: 2024-02-29 gives 2023-03-01.
    QTest::newRow("last 12 months") << Period::Last12Months << leap << QDate() << QDate() << QDate(2023, 3, 1)
                                    << QDate(2024, 2, 29);
    // In January, the start falls in the previous year's February.
    QTest::newRow("last 12 months in January")
        << Period::Last12Months << QDate(2024, 1, 31) << QDate() << QDate() << QDate(2023, 2, 1) << QDate(2024, 1, 31);
    // From the month of the first dated movement to the month of the last, later than today.
    QTest::newRow("all") << Period::All << leap << QDate() << QDate() << QDate(2023, 3, 1) << QDate(2025, 1, 31);
    // With today after the last movement, All extends to the end of today's month.
    QTest::newRow("all, today later") << Period::All << QDate(2026, 5, 5) << QDate() << QDate() << QDate(2023, 3, 1)
                                      << QDate(2026, 5, 31);
    QTest::newRow("range") << Period::Range << leap << QDate(2024, 1, 15) << QDate(2024, 3, 1) << QDate(2024, 1, 15)
                           << QDate(2024, 3, 1);
    // A reversed range comes back with its ends swapped.
    QTest::newRow("range reversed") << Period::Range << leap << QDate(2024, 3, 1) << QDate(2024, 1, 15)
                                    << QDate(2024, 1, 15) << QDate(2024, 3, 1);
}

// Each row seeds its own company and reads Ç1 with the row's today; the first and last months must
// be the first days of the from and to months.
void TestBalanceHistory::periodBounds()
{
    QFETCH(Period, period);
    QFETCH(QDate, today);
    QFETCH(QDate, rangeFrom);
    QFETCH(QDate, rangeTo);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    // seed() runs only once the company reports ready.
    CardCompany c;
    QVERIFY(c.ready);
    QVERIFY(seed());
    Series s;
    QVERIFY(read(kCode, period, today, s, rangeFrom, rangeTo));
    QCOMPARE(s.from, from);
    QCOMPARE(s.to, to);
    QCOMPARE(s.months.first().first, QDate(from.year(), from.month(), 1));
    QCOMPARE(s.months.last().first, QDate(to.year(), to.month(), 1));
}

void TestBalanceHistory::figuresEqualTheStockFigures_data()
{
    QTest::addColumn<Period>("period");
    QTest::addColumn<QDate>("rangeFrom");
    QTest::addColumn<QDate>("rangeTo");
    QTest::newRow("this year") << Period::ThisYear << QDate() << QDate();
    QTest::newRow("last 12 months") << Period::Last12Months << QDate() << QDate();
    QTest::newRow("all") << Period::All << QDate() << QDate();
    QTest::newRow("one day") << Period::Range << QDate(2024, 2, 29) << QDate(2024, 2, 29);
    QTest::newRow("before every movement") << Period::Range << QDate(2020, 1, 1) << QDate(2020, 12, 31);
    QTest::newRow("after every movement") << Period::Range << QDate(2030, 1, 1) << QDate(2030, 3, 31);
}

void TestBalanceHistory::figuresEqualTheStockFigures()
{
    QFETCH(Period, period);
    QFETCH(QDate, rangeFrom);
    QFETCH(QDate, rangeTo);
    CardCompany c;
    QVERIFY(c.ready);
    QVERIFY(seed());
    Series s;
    // A fixed today of 2024-06-20 keeps This year and Last 12 months the same on any run date.
    QVERIFY(read(kCode, period, QDate(2024, 6, 20), s, rangeFrom, rangeTo));
    StockFigures figures;
    ReadTransaction snapshot;
    QCOMPARE(s.opening, Currency::fromDouble(10.5));
    QCOMPARE(s.critical, Currency::fromInt(4));
    // Twelve movements: the eleven dated ones, including the hidden one and the one with no
    // quantity, plus the undated one. B's movements are not counted.
    QCOMPARE(s.movementsAll, 12);
    // The balance before the period, after each of its days and at its end.
    // Undated movements count in the balance but in no period: the start carries them, as the routines' do.
    QCOMPARE(s.startBalance, figuresBalanceAt(figures, s.from.addDays(-1)));
    for (const Step &st : std::as_const(s.steps))
        QCOMPARE(s.balanceAt(st.date), figuresBalanceAt(figures, st.date));
    QCOMPARE(s.endBalance, figuresBalanceAt(figures, s.to));
    // Each month's entries and exits, and the period's.
    Currency in, out;
    for (const Month &m : std::as_const(s.months)) {
        TStokOrtalama entries, exits;
        // The month's last day, so the totals cover the whole calendar month.
        const QDate last(m.first.year(), m.first.month(), m.first.daysInMonth());
        QVERIFY(figures.totals(u"GIREN"_s, kCode, entries, m.first, last));
        QVERIFY(figures.totals(u"CIKAN"_s, kCode, exits, m.first, last));
        QCOMPARE(m.in, entries.GC);
        QCOMPARE(m.out, exits.GC);
        in += m.in;
        out += m.out;
    }
    TStokOrtalama entries, exits;
    QVERIFY(figures.totals(u"GIREN"_s, kCode, entries, s.from, s.to));
    QVERIFY(figures.totals(u"CIKAN"_s, kCode, exits, s.from, s.to));
    QCOMPARE(in, entries.GC);
    QCOMPARE(out, exits.GC);
    // Ties the month totals to the balances: the end is the start plus the period's entries less
    // its exits.
    QCOMPARE(s.endBalance, s.startBalance + in - out);
    QVERIFY(c.errors.isEmpty());
}

void TestBalanceHistory::oneStepPerDayAndMouseBalance()
{
    CardCompany c;
    QVERIFY(c.ready);
    QVERIFY(seed());
    Series s;
    QVERIFY(read(kCode, Period::All, QDate(2024, 6, 20), s));
    // The whole history ends on the balance of the stock's card.
    Currency balance, critical;
    // The card's own balance, which the full history must end on.
    QVERIFY(GetStokBakiye(kCode, balance, critical));
    QCOMPARE(s.endBalance, balance);
    QCOMPARE(critical, s.critical);
    // Eight dated days with movements; the undated one in the start balance.
    QCOMPARE(s.steps.size(), 8);
    // The opening 10.5 plus the undated 0.5 entry.
    QCOMPARE(s.startBalance, Currency::fromDouble(11));
    QCOMPARE(s.steps.first().date, QDate(2023, 3, 10));
    QCOMPARE(s.steps.first().balance, Currency::fromDouble(11 + 20 - 7.3333));
    // Under the mouse: the balance at the end of the day, unchanged until the next step.
    QCOMPARE(s.balanceAt(QDate(2023, 3, 9)), s.startBalance);
    QCOMPARE(s.balanceAt(QDate(2023, 3, 10)), s.steps.first().balance);
    QCOMPARE(s.balanceAt(QDate(2023, 6, 30)), s.steps.first().balance);
    // Through 2024-02-29, the three same-day movements are all applied: 12.1669.
    QCOMPARE(s.balanceAt(QDate(2024, 2, 29)),
             Currency::fromDouble(11 + 20 - 7.3333 - 12.5 + 4.0001 - 3 + 100 - 99.9999));
    // Any date after the last step gives the final balance, 15.9169.
    QCOMPARE(s.balanceAt(QDate(2099, 1, 1)), balance);
    // Here the critical level 4 is the smallest of the three, so lowest is 4.
    QCOMPARE(s.lowest, std::min({s.startBalance, critical, Currency::fromDouble(11 + 20 - 7.3333 - 12.5)}));
    // March 2023 through January 2025, the month of the last movement: 10 + 12 + 1 = 23.
    QCOMPARE(s.months.size(), 23);
}

void TestBalanceHistory::stockWithoutMovements()
{
    CardCompany c;
    QVERIFY(c.ready);
    QVERIFY(seed());
    // A card added after seed, with opening 3.5 and no movements.
    QVERIFY(c.addCard(5, u"BOŞ"_s, u"Boş"_s, 3.5));
    Series s;
    QVERIFY(read(u"BOŞ"_s, Period::All, QDate(2024, 6, 20), s));
    QVERIFY(!s.hasMovements());
    QVERIFY(s.steps.isEmpty());
    QCOMPARE(s.startBalance, Currency::fromDouble(3.5));
    QCOMPARE(s.endBalance, Currency::fromDouble(3.5));
    // With no movements, the period is today's month alone.
    QCOMPARE(s.from, QDate(2024, 6, 1));
    QCOMPARE(s.months.size(), 1);
    // The quantity is written with a decimal comma.
    QCOMPARE(noMovementsText(s.opening), u"Bu stokun henüz hareketi yok: bakiyesi yılbaşı miktarı olan 3,5."_s);
    // A code no card has: zeros, as the stock figures give.
    QVERIFY(read(u"YOK"_s, Period::ThisYear, QDate(2024, 6, 20), s));
    QCOMPARE(s.endBalance, Currency());
}

void TestBalanceHistory::turkishMonthNames_data()
{
    QTest::addColumn<int>("month");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("shortName");
    // Months with Turkish letters (ş, ı, ğ, ü), plus the first and last months.
    QTest::newRow("1") << 1 << u"Ocak"_s << u"Oca"_s;
    QTest::newRow("2") << 2 << u"Şubat"_s << u"Şub"_s;
    QTest::newRow("5") << 5 << u"Mayıs"_s << u"May"_s;
    QTest::newRow("8") << 8 << u"Ağustos"_s << u"Ağu"_s;
    QTest::newRow("9") << 9 << u"Eylül"_s << u"Eyl"_s;
    QTest::newRow("12") << 12 << u"Aralık"_s << u"Ara"_s;
}

void TestBalanceHistory::turkishMonthNames()
{
    QFETCH(int, month);
    QFETCH(QString, name);
    QFETCH(QString, shortName);
    QCOMPARE(monthName(month), name);
    QCOMPARE(shortMonthName(month), shortName);
    QCOMPARE(monthLabel(QDate(2024, month, 1)), shortName + u" 2024"_s);
    // The day is padded to two digits and followed by the full month name.
    QCOMPARE(dayText(QDate(2024, month, 5)), u"05 "_s + name + u" 2024"_s);
}

void TestBalanceHistory::reducedLineKeepsEveryExtreme_data()
{
    QTest::addColumn<int>("days");
    QTest::addColumn<int>("columns");
    QTest::addColumn<double>("start");
    QTest::addColumn<QList<int>>("offsets"); // the steps' days from the first
    QTest::addColumn<QList<double>>("balances");
    QTest::addColumn<QList<QPointF>>("expected"); // empty: only the general rules are checked
    // Without steps, the line is just the start and end points, at x 0 and x days.
    QTest::newRow("no steps") << 30 << 10 << 5.0 << QList<int>{} << QList<double>{} << QList<QPointF>{{0, 5}, {30, 5}};
    // A step is drawn as a vertical jump: the old balance, then the new one, both at the step's
    // day.
    QTest::newRow("one step") << 30 << 10 << 5.0 << QList<int>{3} << QList<double>{8}
                              << QList<QPointF>{{0, 5}, {3, 5}, {3, 8}, {30, 8}};
    // Ten steps on two columns (one pair): entered at 0, the highest (100 on day 1)
    // and the lowest (-20 on day 3) in their order, left at 6.
    QTest::newRow("spike up, then down") << 10 << 2 << 0.0 << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}
                                         << QList<double>{5, 100, 3, -20, 7, 7, 7, 8, 9, 6}
                                         << QList<QPointF>{{0, 0}, {1, 100}, {3, -20}, {9, 6}, {10, 6}};
    // The lowest is the very first step, so it shares x 0 with the start point.
    QTest::newRow("lowest first, highest last")
        << 10 << 2 << 50.0 << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9} << QList<double>{-9, 1, 2, 3, 4, 5, 6, 7, 8, 90}
        << QList<QPointF>{{0, 50}, {0, -9}, {9, 90}, {10, 90}};
    // Equal balances keep only the last step's point between the ends.
    QTest::newRow("flat") << 10 << 2 << 4.0 << QList<int>{0, 2, 4, 6, 8} << QList<double>{4, 4, 4, 4, 4}
                          << QList<QPointF>{{0, 4}, {8, 4}, {10, 4}};
    QList<int> offsets;
    QList<double> zigzag, ramps;
    for (int d = 0; d < 1000; ++d) {
        offsets << d;
        // Multiples of 7 drop below -1000, other multiples of 3 rise above 1000, and the rest stay
        // between 0 and 10.
        zigzag << (d % 7 == 0 ? -1000.0 - d : d % 3 == 0 ? 1000.0 + d : double(d % 11));
        // Fifty-day ramps from -300 up to 49² - 300 = 2101.
        ramps << double((d % 50) * (d % 50)) - 300;
    }
    QTest::newRow("zigzag, 1000 steps on 40 columns") << 1000 << 40 << 0.0 << offsets << zigzag << QList<QPointF>{};
    // With 1096 days, 96 days follow the last step at day 999.
    QTest::newRow("ramps, 1000 steps on 333 columns") << 1096 << 333 << -5.0 << offsets << ramps << QList<QPointF>{};
    // As many steps as columns: every step kept.
    QTest::newRow("as many steps as columns") << 1000 << 1000 << 1.0 << offsets << zigzag << QList<QPointF>{};
}

// The series is built by hand with no database; steps are placed by day offset from from.
void TestBalanceHistory::reducedLineKeepsEveryExtreme()
{
    QFETCH(int, days);
    QFETCH(int, columns);
    QFETCH(double, start);
    QFETCH(QList<int>, offsets);
    QFETCH(QList<double>, balances);
    QFETCH(QList<QPointF>, expected);
    Series s;
    s.from = QDate(2024, 1, 1);
    // The period covers exactly `days` days, and the end point's x is `days`.
    s.to = s.from.addDays(days - 1);
    s.startBalance = Currency::fromDouble(start);
    for (qsizetype i = 0; i < offsets.size(); ++i)
        s.steps.append(Step{s.from.addDays(offsets.at(i)), Currency::fromDouble(balances.at(i))});
    s.endBalance = s.steps.isEmpty() ? s.startBalance : s.steps.last().balance;

    // Zero columns gives the unreduced line.
    const QList<QPointF> full = stepLine(s, 0);
    const QList<QPointF> reduced = stepLine(s, columns);
    // Two points per step plus start and end: one step gives 4.
    QCOMPARE(full.size(), 2 * offsets.size() + 2);
    if (!expected.isEmpty())
        QCOMPARE(reduced, expected);
    if (offsets.size() <= columns)
        QCOMPARE(reduced, full);
    // At most two points a pixel; the same ends; forward only; nothing made up.
    QVERIFY(reduced.size() <= std::max(full.size(), qsizetype(2 * columns + 2)));
    QCOMPARE(reduced.first(), full.first());
    QCOMPARE(reduced.last(), full.last());
    for (qsizetype i = 1; i < reduced.size(); ++i)
        QVERIFY(reduced.at(i - 1).x() <= reduced.at(i).x());
    for (const QPointF &p : reduced)
        QVERIFY2(full.contains(p), qPrintable(QStringLiteral("(%1, %2)").arg(p.x()).arg(p.y())));
    // Every pair of pixel columns shows the same lowest and highest balance as the whole line.
    const int buckets = std::max(1, columns / 2);
    const auto extremes = [&](const QList<QPointF> &points) {
        QMap<int, std::pair<double, double>> out;
        for (const QPointF &p : points) {
            // The clamp puts the end point, at x = days, into the last bucket: with 1000 days and
            // 20 buckets, 1000 / 50 = 20 becomes 19.
            const int b = std::min(buckets - 1, int(p.x() / (qreal(days) / buckets)));
            auto it = out.find(b);
            if (it == out.end())
                out.insert(b, {p.y(), p.y()});
            else
                *it = {std::min(it->first, p.y()), std::max(it->second, p.y())};
        }
        return out;
    };
    // Each bucket's lowest and highest y must be the same in the reduced line as in the full one.
    QCOMPARE(extremes(reduced), extremes(full));
}

VR_TEST(TestBalanceHistory)
#include "tst_BalanceHistory.moc"
