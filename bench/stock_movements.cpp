// The movements window of one stock on a generated company (by default 20,000
// cards and 1,000,000 movements, files without ANALYZE statistics): opening it
// for the busiest and a median card until its first screenful is painted
// (offscreen), beside its floors in the same run: one plain pass over the
// stock's entries of the covering index, and the same window on a stock
// without movements (what the widgets cost alone). Then stepping to the last
// movement and reading every row for the report. Each figure is the best of
// a few rounds taken in turn, wall and processor time: the machine may be
// shared, and the processor time says what the work itself costs.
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

#include <QApplication>
#include <QTableView>

using namespace BenchCompany;

namespace {

QString verdictOn(const Timing &t, double limitMs)
{
    return t.wallMs <= limitMs || t.cpuMs <= limitMs ? QStringLiteral("(target %1 ms: met)").arg(limitMs)
                                                     : QStringLiteral("(target %1 ms: MISSED)").arg(limitMs);
}

void benchWindow(const QList<Pick> &picks)
{
    out() << "\nThe movements window of one stock (opened until its first screenful is painted; best of 15 rounds):"
          << Qt::endl;
    const QString floorSql = QStringLiteral("SELECT TARIHI, GIREN, CIKAN FROM stokhareketi_%1 INDEXED BY %2 "
                                            "WHERE STOK_KODU = ?")
                                 .arg(kCode, StockFigureSql::coveringIndex());
    for (const Pick &p : picks) {
        int listed = 0;
        const auto openFor = [&](const QString &code) {
            Thareketleri_gosterem window;
            window.setStock(code, code, p.what);
            window.show();
            window.grab(); // paints the first screenful
            listed = window.model()->rowCount();
            window.hide();
        };
        StockMovementsModel model;
        // The balance chart alone: read, computed over every movement and painted.
        const auto chartFor = [&] {
            BalanceChart chart;
            chart.resize(1000, 420);
            chart.setPeriod(BalanceHistory::Period::All);
            chart.setStock(p.code);
            chart.show();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            chart.grab();
            chart.hide();
        };
        const QList<Timing> t = bestTimes(15,
                                          {
                                              [&] { openFor(QStringLiteral("-")); },
                                              [&] { readThrough(floorSql, {p.code}); },
                                              [&] { model.setStock(p.code); },
                                              [&] { openFor(p.code); },
                                              chartFor,
                                          });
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
        out() << QStringLiteral("  %1 %2 (%3 movements, %4 listed):\n"
                                "      window opened and painted         %5 %6\n"
                                "      floor: the stock's index pass     %7\n"
                                "      floor: the window, no movements   %8\n"
                                "      the list alone (index read)       %9\n"
                                "      \">\" to the last movement, painted %10\n"
                                "      every row for the report          %11\n"
                                "      balance chart (all), read + drawn %12 %13")
                     .arg(p.what, p.code)
                     .arg(p.movements)
                     .arg(listed)
                     .arg(t[3].text(), verdictOn(t[3], 50), t[1].text(), t[0].text(), t[2].text(), more[0].text(),
                          more[1].text(), t[4].text(), verdictOn(t[4], 50))
              << Qt::endl;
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
