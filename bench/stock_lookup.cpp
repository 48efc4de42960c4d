// The stock lookup list on a generated company (by default 20,000 cards):
// the time from a typed key in "Aranan Veri" until the narrowed list is
// painted, for the search columns and both sort orders, beside the list's
// opening.
//
//   bench_stock_lookup [--cards N] [--movements N] [folder]
//
// The company is the one bench_stock_figures generates (same folder): when it
// is missing, that benchmark is run first (it sits beside this one) to make it.

#include "bench/support/BenchCompany.h"
#include "data/CardSortKeys.h"
#include "data/CompanyList.h"
#include "data/Session.h"
#include "data/TDATA_TABLOLAR.h"
#include "data/Workspace.h"
#include "platform/sqlite/Database.h"
#include "stock/core/StockLookup.h"
#include "stock/lookup/Tstok_sorgulama_listesi.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QKeyEvent>
#include <QTextStream>

#include <algorithm>
#include <ctime>

using namespace BenchCompany;

namespace {

// A key as the keyboard delivers it: press and release, through the field's filters.
void sendKey(QWidget *w, int key, const QString &text = {})
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &release);
}

// Wall and processor time: the machine may be shared, and the processor
// time says what the work itself costs.
struct Sample
{
    QStringList ms; // per key: wall, cpu and the floor
    double worst = 0;
    double worstCpu = 0;
    double total = 0;
    int keys = 0;
};

// The floor of a typed prefix: a screenful of it straight from its key index.
double prefixFloor(const QString &column, const QString &typed)
{
    const std::optional<CardSortKeys::Range> range = CardSortKeys::prefixRange(
        StockLookupModel::filterText(column, typed));
    if (!range)
        return 0;
    const QString cards = QStringLiteral("anastokgirisi_") + kCode;
    const QString sql = QStringLiteral("SELECT k.rid, c.STOK_KODU, c.CINSI FROM %1 k INDEXED BY %2 CROSS JOIN %3 c ON "
                                       "c.rowid = k.rid WHERE k.%4 >= ? AND k.%4 < ? LIMIT 40")
                            .arg(CardSortKeys::keyTable(cards), CardSortKeys::keyIndex(cards, column), cards,
                                 CardSortKeys::keyColumn(column));
    return bestTimes(3, {[&] { readThrough(sql, {range->from, range->to}); }}).at(0).wallMs;
}

// Types the text key by key into the search field; each key is timed until
// the narrowed list has been painted, beside the floor of the prefix typed.
Sample typeTimed(Tstok_sorgulama_listesi &list, const QString &text, const QString &column = {})
{
    auto *field = list.findChild<QLineEdit *>(QStringLiteral("ArananVeri"));
    auto *grid = list.findChild<QTableView *>(QStringLiteral("DBGrid1"));
    Sample s;
    for (qsizetype i = 0; i < text.size(); ++i) {
        QElapsedTimer t;
        t.start();
        const std::clock_t c0 = std::clock();
        sendKey(field, Qt::Key_unknown, QString(text.at(i)));
        grid->viewport()->repaint();
        const double ms = double(t.nsecsElapsed()) / 1e6;
        const double cpu = double(std::clock() - c0) * 1000.0 / CLOCKS_PER_SEC;
        s.worstCpu = std::max(s.worstCpu, cpu);
        QString shown = QString::number(ms, 'f', 2) + QStringLiteral(" (cpu ") + QString::number(cpu, 'f', 1);
        if (!column.isEmpty())
            shown += QStringLiteral(", floor ") + QString::number(prefixFloor(column, text.left(i + 1)), 'f', 2);
        s.ms << shown + u')';
        s.worst = std::max(s.worst, ms);
        s.total += ms;
        ++s.keys;
    }
    return s;
}

void clearTimed(Tstok_sorgulama_listesi &list, Sample &s)
{
    auto *field = list.findChild<QLineEdit *>(QStringLiteral("ArananVeri"));
    auto *grid = list.findChild<QTableView *>(QStringLiteral("DBGrid1"));
    QElapsedTimer t;
    t.start();
    const std::clock_t c0 = std::clock();
    sendKey(field, Qt::Key_Escape); // empties the text: every card again
    grid->viewport()->repaint();
    const double ms = double(t.nsecsElapsed()) / 1e6;
    s.worstCpu = std::max(s.worstCpu, double(std::clock() - c0) * 1000.0 / CLOCKS_PER_SEC);
    s.ms << u"Esc "_qs + QString::number(ms, 'f', 2);
    s.worst = std::max(s.worst, ms);
}

} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (const int failed = start(app.arguments(), QStringLiteral("bench_stock_lookup")))
        return failed;
    TDATA_TABLOLAR tablolar;
    // The company files are attached already; the module only needs its table names.
    Workspace::applyCompanySuffix(tablolar, kCode);
    {
        QSqlQuery q(Database::connection());
        q.exec(QStringLiteral("SELECT COUNT(*) FROM anastokgirisi_") + kCode);
        out() << "Cards: " << (q.next() ? q.value(0).toLongLong() : -1) << Qt::endl;
    }

    {
        // What a login does once for a company from before the sort keys.
        const Timing build = meanTime(1, [] { CardSortKeys::build(QStringLiteral("anastokgirisi_") + kCode); });
        out() << "Sort keys built anew (once, at login): " << build.text(0, 1) << Qt::endl;
    }
    Tstok_sorgulama_listesi list(tablolar.SQLSTOKLIST);
    QElapsedTimer t;
    t.start();
    const std::clock_t c0 = std::clock();
    list.prepare();
    list.show();
    list.repaint();
    out() << "Opening the list (first screenful painted): " << QString::number(double(t.nsecsElapsed()) / 1e6, 'f', 2)
          << " ms (cpu " << QString::number(double(std::clock() - c0) * 1000.0 / CLOCKS_PER_SEC, 'f', 2)
          << " ms; target 50 ms)" << Qt::endl;

    auto *columns = list.findChild<QComboBox *>(QStringLiteral("AramaAlani"));
    auto *byName = list.findChild<QPushButton *>(QStringLiteral("BtnStokAdi"));
    auto *byCode = list.findChild<QPushButton *>(QStringLiteral("BtnStokNo"));
    struct Case
    {
        QString title;
        QString column;
        QString text;
        QPushButton *sort; // clicked before typing, or none
    };
    // Every generated name begins with "Stok ": the first keys match all cards.
    const QList<Case> cases{
        {u"name, by code ascending"_qs, u"CİNSİ"_qs, u"stok 1234"_qs, nullptr},
        {u"code, by code ascending"_qs, u"STOK KODU"_qs, u"s01234"_qs, nullptr},
        {u"barcode"_qs, u"BARKOD NO"_qs, u"869000012"_qs, nullptr},
        {u"unit (all ADET), lower case"_qs, u"BİRİMİ"_qs, u"adet"_qs, nullptr},
        {u"name, by name descending"_qs, u"CİNSİ"_qs, u"stok 1234"_qs, byName},
        {u"name, by code descending"_qs, u"CİNSİ"_qs, u"stok 1234"_qs, byCode},
        {u"nothing matches"_qs, u"CİNSİ"_qs, u"zzzz"_qs, nullptr},
    };
    double worst = 0, worstCpu = 0;
    out() << "\nPer typed key, until the narrowed list is painted: wall ms (cpu ms, floor: a screenful of the "
             "prefix typed so far straight from its key index, ms):"
          << Qt::endl;
    for (const Case &c : cases) {
        if (c.sort) {
            // One click makes the column descending when the shared direction is "A".
            if (list.model()->SIRALAMANO != QLatin1Char('A'))
                c.sort->click();
            c.sort->click();
        }
        columns->setCurrentIndex(columns->findText(c.column));
        typeTimed(list, c.text.left(1)); // warm up
        {
            Sample ignored;
            clearTimed(list, ignored);
        }
        const QString column = StockLookupModel::searchColumns().at(
            StockLookupModel::searchCaptions().indexOf(c.column));
        Sample s = typeTimed(list, c.text, column);
        clearTimed(list, s);
        worst = std::max(worst, s.worst);
        worstCpu = std::max(worstCpu, s.worstCpu);
        out() << "  " << c.title << " \"" << c.text << "\" (" << list.model()->orderLine() << "): " << s.ms.join(u", ")
              << "; mean " << QString::number(s.total / std::max(1, s.keys), 'f', 2) << ", worst "
              << QString::number(s.worst, 'f', 2) << " (cpu " << QString::number(s.worstCpu, 'f', 2) << ")" << Qt::endl;
    }
    out() << "\nWorst key: " << QString::number(worst, 'f', 2) << " ms wall, " << QString::number(worstCpu, 'f', 2)
          << " ms cpu (target 30 ms) -> "
          << (worst <= 30          ? "within"
                  : worstCpu <= 30 ? "within on cpu, machine busy"
                                   : "OVER")
          << Qt::endl;
    {
        // The floor: a screenful of a typed prefix straight from its key index.
        const QString keys = QStringLiteral("stokanahtar_") + kCode;
        const QList<Timing> floor = bestTimes(
            5, {[&] {
                readThrough(
                    QStringLiteral("SELECT k.rid, c.STOK_KODU FROM %1 k INDEXED BY ix_%1_CINSI CROSS JOIN "
                                   "anastokgirisi_%2 c ON c.rowid = k.rid WHERE k.k_CINSI >= ? AND k.k_CINSI < ? "
                                   "LIMIT 40")
                        .arg(keys, kCode),
                    {CardSortKeys::prefixRange(QStringLiteral("CINSI = 'stok 12*'"))->from,
                     CardSortKeys::prefixRange(QStringLiteral("CINSI = 'stok 12*'"))->to});
            }});
        out() << "Floor (a screenful of \"stok 12\" from the key index): " << floor.at(0).text(0, 2) << Qt::endl;
    }

    QVariantList values;
    list.model()->setFilter(StockLookupModel::filterText(u"CINSI"_qs, u"stok 12"_qs));
    const QString sql = list.model()->selectSql(&values);
    QSqlQuery plan(Database::connection());
    plan.prepare(QStringLiteral("EXPLAIN QUERY PLAN ") + sql);
    for (qsizetype i = 0; i < values.size(); ++i)
        plan.bindValue(int(i), values.at(i));
    if (plan.exec()) {
        out() << "Plan of " << sql << ':';
        while (plan.next())
            out() << " [" << plan.value(3).toString() << ']';
        out() << Qt::endl;
    }
    list.hide();
    list.model()->close();
    Database::close();
    return 0;
}
