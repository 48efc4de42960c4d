// Stock figures on a generated company (by default 20,000 cards and
// 1,000,000 movements), measured as users have their files: without ANALYZE
// statistics.
//
//   bench_stock_figures [--cards N] [--movements N] [folder]
//
// The sizes may also come from VR_BENCH_CARDS and VR_BENCH_MOVEMENTS. The
// folder (default: one per size under the system's temp dir) is used as the
// program directory; the company is generated there once and reused by later
// runs, with any statistics dropped first. Prints the time of one card's full
// figures and of the all-cards passes the balance reports need, each beside
// its floors timed in the same run on the same file: a plain scan of the
// movements' covering index, and one grouped pass over it.

#include "bench/support/BenchCompany.h"
#include "data/SqlSupport.h"
#include "data/StockFigures.h"
#include "platform/sqlite/Database.h"

#include <QCoreApplication>
#include <QSqlQuery>

#include <algorithm>

using namespace BenchCompany;

namespace {

void printPlan(const QString &title, const QString &sql, const QVariantList &values = {})
{
    QSqlQuery q(Database::connection());
    q.prepare(QStringLiteral("EXPLAIN QUERY PLAN ") + sql);
    for (qsizetype i = 0; i < values.size(); ++i)
        q.bindValue(int(i), values.at(i));
    if (!q.exec())
        return;
    out() << "  plan of " << title << ':';
    while (q.next())
        out() << " [" << q.value(3).toString() << ']';
    out() << Qt::endl;
}

// One card's figures as the card screen asks for them, through the routines.
bool cardFiguresByRoutines(const QString &code, StockCardFigures &f)
{
    return GetStokBakiye(code, f.balance, f.critical) && GetStokOrtalama(QStringLiteral("GIREN"), code, {}, f.entries)
        && GetStokOrtalama(QStringLiteral("CIKAN"), code, {}, f.exits) && GetStokSonHareket(code, f.last)
        && GetStokEnuEnP(code, f.extremes);
}

void benchOneCard()
{
    out() << "\nOne card's full figures (balance, both averages, last movements, extremes):" << Qt::endl;
    const QString table = QStringLiteral("stokhareketi_") + kCode;
    QSqlQuery q(Database::connection());
    QList<QPair<QString, int>> picks;
    // The busiest card, one of the busiest tenth, a median one and one without movements.
    q.exec(QStringLiteral("SELECT STOK_KODU, COUNT(*) AS n FROM %1 GROUP BY STOK_KODU ORDER BY n DESC").arg(table));
    QList<QPair<QString, int>> all;
    while (q.next())
        all.append({q.value(0).toString(), q.value(1).toInt()});
    q.finish();
    if (all.isEmpty())
        return;
    picks << all.first() << all.at(all.size() / 10) << all.at(all.size() / 2);
    for (int i = 1; i <= kCards; ++i) {
        const QString c = cardCode(i);
        if (std::none_of(all.begin(), all.end(), [&](const auto &p) { return p.first == c; })) {
            picks.append({c, 0});
            break;
        }
    }

    for (const auto &[code, count] : std::as_const(picks)) {
        StockCardFigures f;
        cardFiguresByRoutines(code, f); // warm the cache
        const Timing routines = meanTime(50, [&] { cardFiguresByRoutines(code, f); });
        const Currency balance = f.balance;
        Timing screen, screenOnce;
        {
            // As a card screen does it: one read transaction, one StockFigures per showing.
            screenOnce = meanTime(50, [&] {
                ReadTransaction read;
                StockFigures figures;
                figures.cardFigures(code, f);
            });
            StockFigures figures;
            ReadTransaction read;
            screen = meanTime(50, [&] { figures.cardFigures(code, f); });
        }
        out() << QStringLiteral("  %1 (%2 movements), balance %3:\n"
                                "      through the six routines             %4\n"
                                "      cardFigures, statements prepared now %5\n"
                                "      cardFigures, statements prepared     %6")
                     .arg(code)
                     .arg(count)
                     .arg(CurrToSQL(balance), routines.text(), screenOnce.text(), screen.text())
              << Qt::endl;
        if (balance != f.balance)
            out() << "  MISMATCH: cardFigures gives " << CurrToSQL(f.balance) << Qt::endl;
    }
    const QString code = picks.first().first;
    const QString period1 = QStringLiteral("2022-01-01"), period2 = QStringLiteral("2022-12-31");
    printPlan(QStringLiteral("balance"), StockFigureSql::balance(), {code});
    printPlan(QStringLiteral("card figures"), StockFigureSql::cardFigures(), {code, code});
    printPlan(QStringLiteral("last entry"), StockFigureSql::lastMovement(QStringLiteral("GIREN")), {code});
    printPlan(QStringLiteral("entry totals in a period"), StockFigureSql::totalsInPeriod(QStringLiteral("GIREN")),
              {code, period1, period2});
}

struct CardRow
{
    QString code;
    Currency opening;
    Currency critical;
};

QList<CardRow> loadCards()
{
    QList<CardRow> cards;
    cards.reserve(kCards);
    QSqlQuery q(Database::connection());
    q.setForwardOnly(true);
    q.exec(QStringLiteral("SELECT STOK_KODU, YILB_MIK, KRITIK FROM anastokgirisi_%1 ORDER BY STOK_KODU").arg(kCode));
    while (q.next())
        cards.append(
            {q.value(0).toString(), SqlSupport::storedCurrency(q.value(1)), SqlSupport::storedCurrency(q.value(2))});
    q.finish();
    return cards;
}

QString ratio(const Timing &figure, const Timing &floor)
{
    return QStringLiteral("ratio %1 (cpu %2)")
        .arg(figure.wallMs / floor.wallMs, 0, 'f', 2)
        .arg(figure.cpuMs / std::max(floor.cpuMs, 1e-3), 0, 'f', 2);
}

void benchAllCards()
{
    out() << "\nAll " << kCards
          << " cards: balance, entry and exit totals (as the balance reports need them):" << Qt::endl;
    const QString table = QStringLiteral("stokhareketi_") + kCode;
    const QString covering = table + QStringLiteral(" INDEXED BY ") + StockFigureSql::coveringIndex();
    const QList<QPair<QDate, QDate>> periods = {{QDate(), QDate()}, {QDate(2022, 1, 1), QDate(2022, 12, 31)}};
    for (const auto &[from, to] : periods) {
        const bool period = from.isValid();
        const QString what = period ? QStringLiteral("year 2022") : QStringLiteral("all movements");
        const QString where = period ? QStringLiteral(" WHERE TARIHI BETWEEN ? AND ?") : QString();
        const QVariantList values = period ? QVariantList{from.toString(Qt::ISODate), to.toString(Qt::ISODate)}
                                           : QVariantList{};
        // The floors: one plain pass over the covering index, and the same sums
        // grouped by stock in one pass over it.
        const QString scanSql = QStringLiteral("SELECT sum(GIREN) FROM ") + covering + where;
        const QString groupedSql = QStringLiteral(
                                       "SELECT STOK_KODU, SUM(GIREN), SUM(CIKAN), SUM(TUTAR), COUNT(*) FROM ")
            + covering + where + QStringLiteral(" GROUP BY STOK_KODU");

        Currency total;
        // The balance report's pass: the cards, then every stock's totals.
        auto figure = [&] {
            ReadTransaction read;
            const QList<CardRow> cards = loadCards();
            QHash<QString, StockTotals> totals;
            QString error;
            if (!GetAllStockTotals(totals, from, to, &error))
                out() << "FAILED: " << error << Qt::endl;
            total = {};
            for (const CardRow &c : cards) {
                const StockTotals s = totals.value(c.code);
                total += c.opening + s.entries.quantity - s.exits.quantity;
            }
        };
        const int rounds = 5;
        const QList<Timing> t = bestTimes(
            rounds, {[&] { readThrough(scanSql, values); }, [&] { readThrough(groupedSql, values); }, figure});
        const Timing &scan = t.at(0), &grouped = t.at(1), &pass = t.at(2);
        const bool met = pass.wallMs <= 2.5 * grouped.wallMs || pass.cpuMs <= 2.5 * grouped.cpuMs;
        out() << QStringLiteral("  %1 (best of %2 rounds):\n"
                                "      all-cards pass (cards + GetAllStockTotals)  %3; sum of balances %4\n"
                                "      floor (a) scan of the covering index          %5  %6\n"
                                "      floor (b) grouped sums on the covering index  %7  %8  %9")
                     .arg(what)
                     .arg(rounds)
                     .arg(pass.text(), CurrToSQL(total), scan.text(), ratio(pass, scan), grouped.text(),
                          ratio(pass, grouped),
                          met ? QStringLiteral("(target 2.5: met)") : QStringLiteral("(target 2.5: MISSED)"))
              << Qt::endl;
        printPlan(QStringLiteral("the pass"), StockFigureSql::allStockTotals(period), values);
        printPlan(QStringLiteral("floor (a)"), scanSql, values);
        printPlan(QStringLiteral("floor (b)"), groupedSql, values);

        // The same figures stock by stock with prepared statements, for comparison.
        Currency perStock;
        const Timing byStock = meanTime(1, [&] {
            ReadTransaction read;
            StockFigures figures;
            for (const CardRow &c : loadCards()) {
                TStokOrtalama in, outTotals;
                figures.totals(QStringLiteral("GIREN"), c.code, in, from, to);
                figures.totals(QStringLiteral("CIKAN"), c.code, outTotals, from, to);
                perStock += c.opening + in.GC - outTotals.GC;
            }
        });
        out() << QStringLiteral("      stock by stock (2 prepared statements per card) %1; sum of balances %2%3")
                     .arg(byStock.text(), CurrToSQL(perStock),
                          perStock == total ? QString() : QStringLiteral("  MISMATCH"))
              << Qt::endl;
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (const int failed = start(app.arguments(), QStringLiteral("bench_stock_figures")))
        return failed;
    out() << "Movements: " << scalar(QStringLiteral("SELECT COUNT(*) FROM stokhareketi_") + kCode).toLongLong()
          << ", cards: " << scalar(QStringLiteral("SELECT COUNT(*) FROM anastokgirisi_") + kCode).toLongLong()
          << ", entries: "
          << scalar(QStringLiteral("SELECT COUNT(*) FROM stokhareketi_%1 WHERE GIREN <> 0").arg(kCode)).toLongLong()
          << Qt::endl;
    benchOneCard();
    benchAllCards();
    Database::close();
    return 0;
}
