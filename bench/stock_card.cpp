// The stock card editor on a generated company (by default 20,000 cards and
// 1,000,000 movements, files without ANALYZE statistics): opening the busiest
// and a median card with its figures, and saving a card, each through the
// card store and through the real window (offscreen).
//
//   bench_stock_card [--cards N] [--movements N] [folder]
//
// The company is the one bench_stock_figures generates (same folder, same
// seed): made here when missing, reused otherwise. Saves change the file only
// for the time of the measurement: renamed cards are renamed back and new
// cards deleted again.

#include "bench/support/BenchCompany.h"
#include "bench/support/BenchWindows.h"
#include "data/Session.h"
#include "platform/sqlite/Database.h"
#include "platform/widgets/CurrencyEdit.h"
#include "stock/card/Tyeni_stok_karti.h"
#include "stock/core/CardStore.h"

#include <QApplication>

using namespace BenchCompany;

namespace {

void benchOpening(const QList<Pick> &picks, Tyeni_stok_karti &window)
{
    out() << "\nOpening a card with its figures:" << Qt::endl;
    CardStore::FigureReader reader;
    for (const Pick &p : picks) {
        const double limit = p.what.startsWith(u"busiest") ? 50 : 5;
        TStokValueAllOf card;
        StockCardFigures f;
        auto storeOpen = [&] {
            CardStore::load(p.otosn, card);
            reader.read(card.STOK_KODU, f);
            CardStore::figureTexts(card, f, session().displayFormat);
        };
        storeOpen(); // warm the page cache
        const Spread store = timeRuns(50, storeOpen);
        window.GooSRecord(p.otosn);
        const Spread screen = timeRuns(50, [&] { window.GooSRecord(p.otosn); });
        out() << QStringLiteral("  %1 %2 (%3 movements), balance %4:\n"
                                "      card store (row, figures, texts)   %5 %6\n"
                                "      editor window GooSRecord           %7 %8")
                     .arg(p.what, p.code)
                     .arg(p.movements)
                     .arg(CurrToSQL(f.balance), store.text(), verdict(store, limit), screen.text(),
                          verdict(screen, limit))
              << Qt::endl;
    }
}

void benchSaving(const QList<Pick> &picks, Tyeni_stok_karti &window)
{
    out() << "\nSaving a card (each save one committed write, synchronous=FULL):" << Qt::endl;
    for (const Pick &p : picks) {
        TStokValueAllOf baseline;
        CardStore::load(p.otosn, baseline);
        int round = 0;
        // A price change: the card row only.
        const Spread price = timeRuns(30, [&] {
            TStokValueAllOf typed = baseline;
            typed.FIYAT4 = baseline.FIYAT4 + Currency::fromInt(++round);
            const CardStore::SaveOutcome o = CardStore::save(typed, baseline, EDIT__);
            if (o.result != CardStore::SaveResult::Saved)
                out() << "FAILED: price save" << Qt::endl;
            baseline = o.card;
        });
        // A rename: the card and every movement of the stock, in one transaction; renamed back each time.
        const QString original = baseline.STOK_KODU;
        bool toggled = false;
        const Spread rename = timeRuns(10, [&] {
            TStokValueAllOf typed = baseline;
            toggled = !toggled;
            typed.STOK_KODU = toggled ? original + QStringLiteral("X") : original;
            const CardStore::SaveOutcome o = CardStore::save(typed, baseline, EDIT__);
            if (o.result != CardStore::SaveResult::Saved)
                out() << "FAILED: rename" << Qt::endl;
            baseline = o.card;
        });
        if (toggled) {
            TStokValueAllOf typed = baseline;
            typed.STOK_KODU = original;
            CardStore::save(typed, baseline, EDIT__);
        }
        // Through the window: F6 on a changed price.
        window.GooSRecord(p.otosn);
        auto *q15 = window.findChild<CurrencyEdit *>(QStringLiteral("Q15"));
        const Spread screen = timeRuns(30, [&] {
            q15->setValue(q15->value() + Currency::fromInt(1));
            window.saveCard();
        });
        out() << QStringLiteral("  %1 %2 (%3 movements):\n"
                                "      price change, card store   %4 %5\n"
                                "      price change, editor F6    %6 %7\n"
                                "      code change with renames   %8")
                     .arg(p.what, p.code)
                     .arg(p.movements)
                     .arg(price.text(), verdict(price, 20), screen.text(), verdict(screen, 20), rename.text())
              << Qt::endl;
    }
    // New cards: a drawn number and an insert; deleted again afterwards.
    QList<TStokValueAllOf> made;
    int n = 0;
    const Spread insert = timeRuns(30, [&] {
        TStokValueAllOf typed;
        typed.STOK_KODU = QStringLiteral("BENCH%1").arg(++n);
        typed.CINSI = QStringLiteral("Ölçüm kartı %1").arg(n);
        typed.FIYAT1 = Currency::fromInt(10);
        const CardStore::SaveOutcome o = CardStore::save(typed, {}, NEW__);
        if (o.result == CardStore::SaveResult::Saved)
            made.append(o.card);
        else
            out() << "FAILED: new card" << Qt::endl;
    });
    for (const TStokValueAllOf &c : std::as_const(made))
        CardStore::remove(c);
    out() << QStringLiteral("  new card (number drawn + insert)  %1 %2").arg(insert.text(), verdict(insert, 20))
          << Qt::endl;
}

} // namespace

int main(int argc, char **argv)
{
    useOffscreen();
    QApplication app(argc, argv);
    if (const int failed = start(app.arguments(), QStringLiteral("bench_stock_card")))
        return failed;
    printMessages(Msg::Yes);
    const QList<Pick> picks = pickCards();
    if (picks.isEmpty())
        return fail(QStringLiteral("no movements")) ? 0 : 1;
    Tyeni_stok_karti window;
    window.RECSTATUS = EDIT__;
    window.SCRD.OTOSN = picks.first().otosn;
    window.show();
    benchOpening(picks, window);
    benchSaving(picks, window);
    window.hide();
    Database::close();
    return 0;
}
