// The movements window of one stock and its balance chart on a generated
// company (by default 20,000 cards and 1,000,000 movements, files without
// ANALYZE statistics), for the busiest and a median card, beside their floor
// in the same run: one plain pass over the stock's range of the covering
// index (date and quantities of every movement, read straight from the
// engine).
//
// - The window: opened until its first screenful is painted (offscreen).
//   The list counts the stock's index range and reads its first page; the
//   chart panel under it is filled on the next turn of the event loop, so
//   this figure is the list's; "with its chart" is the window until the
//   chart is drawn too.
// - The chart: the card editor's page (made once) given the stock, period
//   "Tümü", computed and painted; and the same made from nothing.
// Then stepping to the last movement and reading every row for the report.
// Each figure is the best of a few rounds taken in turn, wall and processor
// time: the machine may be shared, and the processor time says what the
// work itself costs.
//
//   bench_stock_movements [--cards N] [--movements N] [folder]
//
// The company is the one bench_stock_figures generates (same folder, same
// seed): made here when missing, reused otherwise. Nothing is written.
#include "bench/support/BenchCompany.h"
#include "bench/support/BenchWindows.h"
#include "data/StockFigures.h"
#include "data/StockMovementList.h"
#include "movements/onestock/Thareketleri_gosterem.h"
#include "stock/chart/BalanceChart.h"
#include "platform/sqlite/Database.h"
#include "platform/sqlite/Statement.h"

#include <QApplication>
#include <QTableView>

using namespace BenchCompany;

namespace {

QString verdictOn(const Timing &t, double limitMs)
{
    return t.wallMs <= limitMs || t.cpuMs <= limitMs ? QStringLiteral("(target %1 ms: met)").arg(limitMs)
                                                     : QStringLiteral("(target %1 ms: MISSED)").arg(limitMs);
}

// The floor: every entry of the stock's index range, its date and quantities read.
double indexPass(const QString &code)
{
    Database::Statement q(QStringLiteral("SELECT TARIHI, GIREN, CIKAN FROM stokhareketi_%1 INDEXED BY %2 "
                                         "WHERE STOK_KODU = ?")
                              .arg(kCode, StockFigureSql::coveringIndex()));
    q.bind(0, code);
    double sum = 0;
    while (q.next())
        sum += double(q.utf8(0).size()) + q.number(1) - q.number(2);
    return sum;
}

void benchWindow(const QList<Pick> &picks)
{
    out() << "\nThe movements window of one stock and its balance chart (best of 15 rounds):" << Qt::endl;
    for (const Pick &p : picks) {
        int listed = 0;
        double sink = 0;
        const auto openFor = [&](const QString &code, bool withChart) {
            Thareketleri_gosterem window;
            window.setStock(code, code, p.what);
            window.show();
            if (withChart)
                window.chart();
            window.grab(); // paints the first screenful
            listed = window.model()->rowCount();
            window.hide();
        };
        // The card editor's page: made once, given one stock after another.
        BalanceChart page;
        page.resize(1000, 420);
        page.setPeriod(BalanceHistory::Period::All);
        page.show();
        const auto chartFor = [&] {
            page.setStock(p.code);
            page.grab();
        };
        const auto freshChart = [&] {
            BalanceChart chart;
            chart.resize(1000, 420);
            chart.setPeriod(BalanceHistory::Period::All);
            chart.setStock(p.code);
            chart.show();
            chart.grab();
            chart.hide();
        };
        StockMovementsModel model;
        const QList<Timing> t = bestTimes(15,
                                          {
                                              [&] { sink += indexPass(p.code); },
                                              [&] { openFor(QStringLiteral("-"), false); },
                                              [&] { model.setStock(p.code); },
                                              [&] { openFor(p.code, false); },
                                              [&] { openFor(p.code, true); },
                                              [&] {
                                                  page.setStock(QStringLiteral("-"));
                                                  page.grab();
                                              },
                                              chartFor,
                                              freshChart,
                                          });
        page.hide();
        Thareketleri_gosterem window;
        window.setStock(p.code, p.code, p.what);
        window.show();
        const QList<Timing> more = bestTimes(3,
                                             {
                                                 [&] {
                                                     window.firstMovement();
                                                     window.lastMovement();
                                                     window.grab();
                                                 },
                                                 [&] {
                                                     Report::RowSet rows;
                                                     window.model()->rowSet(rows);
                                                 },
                                             });
        window.hide();
        const auto line = [](const char *what, const Timing &time, const QString &tail = {}) {
            return QStringLiteral("      %1 %2 %3\n").arg(QLatin1String(what), -40).arg(time.text(), tail);
        };
        out() << QStringLiteral("  %1 %2 (%3 movements, %4 listed):\n").arg(p.what, p.code).arg(p.movements).arg(listed)
              << line("floor: the stock's index pass", t[0])
              << line("window opened, first screenful painted", t[3], verdictOn(t[3], 50))
              << line("  of which the count (index range)", t[2]) << line("  floor: the window, no movements", t[1])
              << line("window with its chart drawn too", t[4])
              << line("chart (all): read, computed, painted", t[6], verdictOn(t[6], 50))
              << line("  floor: the chart, no movements", t[5]) << line("  the chart made from nothing", t[7])
              << line("\">\" to the last movement, painted", more[0]) << line("every row for the report", more[1])
              << Qt::flush;
        if (sink == 1.5)
            out() << ' ';
    }
}

} // namespace

int main(int argc, char **argv)
{
    useOffscreen();
    QApplication app(argc, argv);
    if (const int failed = start(app.arguments(), QStringLiteral("bench_stock_movements")))
        return failed;
    printMessages(Msg::Ok);
    const QList<Pick> picks = pickCards();
    if (picks.isEmpty())
        return fail(QStringLiteral("no movements")) ? 0 : 1;
    benchWindow(picks);
    Database::close();
    return 0;
}
