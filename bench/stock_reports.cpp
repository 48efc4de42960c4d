// The stock browser's computed reports on the generated company (by default
// 20,000 cards and 1,000,000 movements, without ANALYZE statistics):
//
//   bench_stock_reports [--cards N] [--movements N] [folder]
//
// For each balance report kind, without and with a period: the computation
// and the fill of the work table bakiyerporu from the browser's listed cards
// (all of them, read through the browser's own model), beside the floor timed
// in the same run: the movements' sums grouped by stock in one pass over the
// covering index. Then the profit and loss report beside one plain scan of
// the movements. Every report is held to at most 2.0 times its floor.
//
// VR_BENCH_ONLY=balance or =profit runs only that part.

#include "bench/support/BenchCompany.h"
#include "data/SqlSupport.h"
#include "data/StockFigures.h"
#include "data/WorkTables.h"
#include "platform/report/ReportPainter.h"
#include "platform/sqlite/Database.h"
#include "stock/core/StockBrowserModel.h"
#include "stock/core/StockReports.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlQuery>

#include <algorithm>
#include <functional>

using namespace BenchCompany;
using namespace StockReports;

namespace {

int workRows()
{
    QSqlQuery q(Database::connection());
    return q.exec(QStringLiteral("SELECT COUNT(*) FROM ") + SqlSupport::workTable(QStringLiteral("bakiyerporu")))
            && q.next()
        ? q.value(0).toInt()
        : -1;
}

bool wanted(const char *part)
{
    const QString only = qEnvironmentVariable("VR_BENCH_ONLY");
    return only.isEmpty() || only.split(u',').contains(QLatin1String(part));
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (const int failed = start(app.arguments(), QStringLiteral("bench_stock_reports")))
        return failed;
    if (!CreateTempTable(9))
        return fail(QStringLiteral("CreateTempTable(9)")) ? 0 : 1;

    // The browser's result set, every card in code order.
    StockBrowserModel model;
    model.setTable(QStringLiteral("anastokgirisi_") + kCode);
    model.reload();
    QElapsedTimer listing;
    listing.start();
    const QList<ListedCard> cards = listedCards(&model);
    out() << "Listed cards: " << cards.size() << " (read from the browser's model in " << listing.elapsed()
          << " ms, before the report starts)" << Qt::endl;

    // A report in the program reports its progress; what working that out
    // costs is counted, the repaint (at most 30 a second) is not.
    const Progress progressShown = [](int) {};

    const QString covering = SqlSupport::companyTable(QStringLiteral("stokhareketi")) + QStringLiteral(" INDEXED BY ")
        + StockFigureSql::coveringIndex();
    const QList<QPair<QDate, QDate>> periods = {{QDate(), QDate()}, {QDate(2022, 1, 1), QDate(2022, 12, 31)}};
    bool allMet = true;
    for (const auto &[from, to] : wanted("balance") ? periods : decltype(periods){}) {
        const bool period = from.isValid();
        const QString where = period ? QStringLiteral(" WHERE TARIHI BETWEEN ? AND ?") : QString();
        const QVariantList values = period ? QVariantList{from.toString(Qt::ISODate), to.toString(Qt::ISODate)}
                                           : QVariantList{};
        const QString groupedSql = QStringLiteral(
                                       "SELECT STOK_KODU, SUM(GIREN), SUM(CIKAN), SUM(TUTAR), COUNT(*) FROM ")
            + covering + where + QStringLiteral(" GROUP BY STOK_KODU");
        out() << "\n" << (period ? "Year 2022" : "All movements") << " (best of 3 rounds):" << Qt::endl;
        QList<std::function<void()>> steps{[&] { readThrough(groupedSql, values); },
                                           [&] {
                                               QHash<QString, StockTotals> totals;
                                               ReadTransaction read;
                                               GetAllStockTotals(totals, from, to);
                                           }};
        QList<int> rows;
        for (int kind = 1; kind <= 5; ++kind) {
            steps.append([&, kind] {
                BalanceOptions o;
                o.kind = kind;
                o.from = from;
                o.to = to;
                o.addCarryOver = kind == State;
                o.priceColumn = kind == Value ? 2 : 0;
                QString error;
                if (!fillBalanceTable(cards, o, progressShown, &error))
                    out() << "FAILED: " << error << Qt::endl;
            });
        }
        const QList<Timing> t = bestTimes(3, steps);
        const Timing &floor = t.at(0);
        out() << "  floor: grouped sums on the covering index      " << floor.text(8, 1) << Qt::endl;
        out() << "  of a report: GetAllStockTotals alone             " << t.at(1).text(8, 1) << Qt::endl;
        for (int kind = 1; kind <= 5; ++kind) {
            const Timing &k = t.at(kind + 1);
            const double ratio = k.wallMs / floor.wallMs;
            const double cpuRatio = k.cpuMs / std::max(floor.cpuMs, 1e-3);
            const bool met = ratio <= 2.0 || cpuRatio <= 2.0;
            allMet = allMet && met;
            out() << QStringLiteral("  kind %1 (%2): compute + fill  %3  ratio %4 (cpu %5)  %6")
                         .arg(kind)
                         .arg(balanceLayoutName(kind), -11)
                         .arg(k.text(8, 1))
                         .arg(ratio, 0, 'f', 2)
                         .arg(cpuRatio, 0, 'f', 2)
                         .arg(met ? QStringLiteral("(2.0x: met)") : QStringLiteral("(2.0x: MISSED)"))
                  << Qt::endl;
        }
        out() << "  rows of the last fill: " << workRows() << Qt::endl;
    }

    if (wanted("profit"))
        out() << "\nProfit and loss (best of 3 rounds), beside its floor: one plain scan of the movements summing "
                 "the sales in the engine (target 2.0x):"
              << Qt::endl;
    for (const auto &[from, to] : wanted("profit") ? periods : decltype(periods){}) {
        const bool period = from.isValid();
        // The floor as set when the target was: the flag near the end of the
        // row tested first. Beside it the same scan testing the exit first,
        // as the report's own pass does, a floor lower by what that order saves.
        const auto scan = [&](bool exitFirst) -> QString {
            const QString exit = QStringLiteral("CIKAN <> 0"),
                          normal = QStringLiteral("COALESCE(NORMAL_DEGIL, 0) <> 1");
            return QStringLiteral("SELECT COUNT(*), TOTAL(CIKAN), TOTAL(CIKAN * FIYAT) FROM ")
                + SqlSupport::companyTable(QStringLiteral("stokhareketi")) + QStringLiteral(" NOT INDEXED WHERE ")
                + (exitFirst ? exit : normal) + QStringLiteral(" AND ") + (exitFirst ? normal : exit)
                + (period ? QStringLiteral(" AND TARIHI >= ? AND TARIHI <= ?") : QString());
        };
        const QVariantList values = period ? QVariantList{from.toString(Qt::ISODate), to.toString(Qt::ISODate)}
                                           : QVariantList{};
        const QList<Timing> t = bestTimes(3,
                                          {[&] { readThrough(scan(false), values); },
                                           [&] { readThrough(scan(true), values); },
                                           [&] {
                                               ReadTransaction read;
                                               forEachSale(from, to, [](const SaleMovement &) {});
                                           },
                                           [&] {
                                               QString error;
                                               if (!fillProfitTable(cards, 1, from, to, progressShown, &error))
                                                   out() << "FAILED: " << error << Qt::endl;
                                           }});
        const Timing &floor = t.at(0);
        const Timing &exitFirst = t.at(1);
        const Timing &fill = t.at(3);
        const double ratio = fill.wallMs / floor.wallMs;
        const double cpuRatio = fill.cpuMs / std::max(floor.cpuMs, 1e-3);
        const bool met = ratio <= 2.0 || cpuRatio <= 2.0;
        allMet = allMet && met;
        out() << "  " << (period ? "year 2022    " : "all movements") << "  floor " << floor.text(8, 1) << "  report "
              << fill.text(8, 1) << "  ratio " << QString::number(ratio, 'f', 2) << " (cpu "
              << QString::number(cpuRatio, 'f', 2) << ")  rows " << workRows() << "  (of it: the sales handed over, "
              << t.at(2).text(0, 1) << ")" << (met ? "  (2.0x: met)" : "  (2.0x: MISSED)") << Qt::endl;
        out() << "                 floor testing the exit first " << exitFirst.text(8, 1) << "  ratio "
              << QString::number(fill.wallMs / exitFirst.wallMs, 'f', 2) << " (cpu "
              << QString::number(fill.cpuMs / std::max(exitFirst.cpuMs, 1e-3), 'f', 2) << ")" << Qt::endl;
    }
    out() << (allMet ? "\nAll targets met." : "\nSome target MISSED.") << Qt::endl;

    // With VR_BENCH_PDF_DIR set, every layout over all cards is written there
    // as a PDF, to be looked at.
    const QString pdfDir = qEnvironmentVariable("VR_BENCH_PDF_DIR");
    if (!pdfDir.isEmpty()) {
        const QDate from(2022, 1, 1), to(2022, 12, 31);
        for (int kind = 0; kind <= 4; ++kind) {
            QElapsedTimer t;
            t.start();
            Report::PageModel pages;
            if (kind == 0) {
                fillProfitTable(cards, 1, from, to);
                pages = renderProfit(workTableRows());
            } else {
                BalanceOptions o;
                o.kind = kind;
                o.from = from;
                o.to = to;
                o.priceColumn = 2;
                o.addCarryOver = true;
                fillBalanceTable(cards, o);
                pages = renderBalance(kind, periodText(from, to), workTableRows());
            }
            const QString path = pdfDir + u'/' + pages.name + QStringLiteral(".pdf");
            QString error;
            const bool written = Report::writePdf(pages, path, &error);
            out() << "  " << path << ": " << pages.pageCount() << " pages, " << t.elapsed() << " ms"
                  << (written ? QString() : QStringLiteral(" FAILED: ") + error) << Qt::endl;
        }
    }
    Database::close();
    return 0;
}
