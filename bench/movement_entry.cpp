// The movement entry on a generated company (by default 20,000 cards and
// 1,000,000 movements, files without ANALYZE statistics): loading a movement
// of the busiest card with that card's figures, and saving a movement (a new
// one with its drawn number, and a correction), through the movement store.
//
//   bench_movement_entry [--cards N] [--movements N] [folder]
//
// The company is the one bench_stock_figures generates (same folder, same
// seed): made here when missing, reused otherwise. Movements saved for the
// measurement are deleted again and corrections put back.

#include "bench/support/BenchCompany.h"
#include "bench/support/BenchWindows.h"
#include "data/SqlSupport.h"
#include "data/StockFigures.h"
#include "movements/core/MovementStore.h"
#include "platform/sqlite/Database.h"

#include <QApplication>

using namespace BenchCompany;

namespace {

int movementOf(const QString &code)
{
    return scalar(QStringLiteral("SELECT MAX(GIZLI_NO) FROM stokhareketi_%1 WHERE STOK_KODU = '%2'").arg(kCode, code))
        .toInt();
}

void benchLoading(const QList<Pick> &picks)
{
    out() << "\nLoading a movement with its card's figures:" << Qt::endl;
    StockFigures figures;
    for (const Pick &p : picks) {
        const double limit = p.what.startsWith(u"busiest") ? 50 : 5;
        const int n = movementOf(p.code);
        TStokHareketAllOf m;
        StockCardFigures f;
        auto load = [&] {
            MovementStore::load(n, m);
            ReadTransaction read;
            figures.cardFigures(m.STOK_KODU, f);
        };
        load(); // warm the page cache
        const Spread s = timeRuns(50, load);
        out() << QStringLiteral("  %1 %2 (%3 movements), movement %4, balance %5:\n"
                                "      movement row + card figures   %6 %7")
                     .arg(p.what, p.code)
                     .arg(p.movements)
                     .arg(n)
                     .arg(CurrToSQL(f.balance), s.text(), verdict(s, limit))
              << Qt::endl;
    }
}

void benchSaving(const QList<Pick> &picks)
{
    out() << "\nSaving a movement (each save one committed write, synchronous=FULL):" << Qt::endl;
    const Pick &p = picks.first();
    // New movements: the card check, a drawn number and the insert in one transaction.
    QList<int> made;
    int round = 0;
    const Spread insert = timeRuns(30, [&] {
        TStokHareketAllOf typed = MovementStore::newMovement();
        typed.STOK_KODU = p.code;
        typed.CINSI = QStringLiteral("Ölçüm");
        typed.GIREN = Currency::fromInt(++round);
        typed.FIYAT = Currency::fromInt(10);
        typed.KDV = Currency::fromInt(18);
        const MovementStore::SaveOutcome o = MovementStore::save(typed, MovementStore::newMovement(), NEW__);
        if (o.result == MovementStore::SaveResult::Saved)
            made.append(o.movement.GIZLI_NO);
        else
            out() << "FAILED: new movement" << Qt::endl;
    });
    // The same with an exit of the busiest card, whose critical level is read first.
    const Spread exit = timeRuns(30, [&] {
        TStokHareketAllOf typed = MovementStore::newMovement();
        typed.STOK_KODU = p.code;
        typed.CIKAN = Currency::fromInt(1);
        typed.FIYAT = Currency::fromInt(10);
        MovementStore::criticalCheck(p.code, typed.CIKAN);
        const MovementStore::SaveOutcome o = MovementStore::save(typed, MovementStore::newMovement(), NEW__);
        if (o.result == MovementStore::SaveResult::Saved)
            made.append(o.movement.GIZLI_NO);
        else
            out() << "FAILED: new exit" << Qt::endl;
    });
    // Corrections of a stored movement, put back afterwards.
    const int n = movementOf(p.code);
    TStokHareketAllOf original;
    MovementStore::load(n, original);
    TStokHareketAllOf baseline = original;
    const Spread update = timeRuns(30, [&] {
        TStokHareketAllOf typed = baseline;
        typed.ACIKLAMA1 = QStringLiteral("düzeltme %1").arg(++round);
        const MovementStore::SaveOutcome o = MovementStore::save(typed, baseline, EDIT__);
        if (o.result != MovementStore::SaveResult::Saved)
            out() << "FAILED: correction" << Qt::endl;
        baseline = o.movement;
    });
    MovementStore::save(original, baseline, EDIT__);
    for (int m : std::as_const(made))
        MovementStore::remove(m);
    out() << QStringLiteral("  %1 %2:\n"
                            "      new entry (card check, number, insert)   %3 %4\n"
                            "      new exit with the critical-level read    %5 %6\n"
                            "      correction of a stored movement          %7 %8")
                 .arg(p.what, p.code, insert.text(), verdict(insert, 10), exit.text(), verdict(exit, 10), update.text(),
                      verdict(update, 10))
          << Qt::endl;
}

} // namespace
int main(int argc, char **argv)
{
    useOffscreen();
    QApplication app(argc, argv);
    if (const int failed = start(app.arguments(), QStringLiteral("bench_movement_entry")))
        return failed;
    printMessages(Msg::Yes);
    const QList<Pick> picks = pickCards();
    if (picks.isEmpty())
        return fail(QStringLiteral("no movements")) ? 0 : 1;
    benchLoading(picks);
    benchSaving(picks);
    Database::close();
    return 0;
}
