// The movements window of one stock on a generated company (by default 20,000
// cards and 1,000,000 movements, files without ANALYZE statistics): opening it
// for the busiest and a median card until its first screenful is painted
// (offscreen), stepping to the last movement, and reading every row for the
// report, each beside its floor: one plain pass over the stock's entries of
// the covering index in the same run.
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
#include "platform/sqlite/Database.h"

#include <QApplication>
#include <QTableView>

using namespace BenchCompany;

namespace {

void benchWindow(const QList<Pick> &picks)
{
    out() << "\nThe movements window of one stock (opened, first screenful painted):" << Qt::endl;
    const QString floorSql = QStringLiteral("SELECT TARIHI, GIREN, CIKAN FROM stokhareketi_%1 INDEXED BY %2 "
                                            "WHERE STOK_KODU = ?")
                                 .arg(kCode, StockFigureSql::coveringIndex());
    for (const Pick &p : picks) {
        const double limit = p.what.startsWith(u"busiest") ? 50 : 5;
        const auto floor = [&] { readThrough(floorSql, {p.code}); };
        int listed = 0;
        const auto open = [&] {
            Thareketleri_gosterem window;
            window.setStock(p.code, p.code, p.what);
            window.show();
            window.grab(); // paints the first screenful
            listed = window.model()->rowCount();
            window.hide();
        };
        open(); // warm the page cache
        floor();
        const Spread opening = timeRuns(30, open);
        const Spread plain = timeRuns(30, floor);

        Thareketleri_gosterem window;
        window.setStock(p.code, p.code, p.what);
        window.show();
        const Spread last = timeRuns(1, [&] {
            window.lastMovement();
            window.grab();
        });
        Report::RowSet rows;
        const Spread all = timeRuns(1, [&] { window.model()->rowSet(rows); });
        window.hide();
        out() << QStringLiteral("  %1 %2 (%3 movements, %4 listed):\n"
                                "      window opened and painted      %5 %6\n"
                                "      floor: the stock's index pass  %7  ratio %8\n"
                                "      \">\" to the last movement     %9\n"
                                "      every row for the report       %10 (%11 rows)")
                     .arg(p.what, p.code)
                     .arg(p.movements)
                     .arg(listed)
                     .arg(opening.text(), verdict(opening, limit), plain.text())
                     .arg(plain.median > 0 ? opening.median / plain.median : 0, 0, 'f', 2)
                     .arg(last.text(), all.text())
                     .arg(rows.rowCount())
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
