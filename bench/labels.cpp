// 1,000 labels (a third each EAN-13, EAN-8 and Code 128) laid out and written
// to PDF, on each layout; beside them the same pages written with their texts
// only, the floor a PDF of that many pages costs without a symbol.
#include "platform/report/ReportPainter.h"
#include "stock/core/LabelSheet.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QGuiApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    // The label count comes from the first argument, or 1000 if none is given. An argument that is
    // not a number gives 0 labels.
    const int count = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 1000;
    QList<Labels::Item> items;
    const QStringList eans{QStringLiteral("8690000000012"), QStringLiteral("96385074")};
    for (int i = 0; i < count; ++i) {
        Labels::Item item;
        item.code = QStringLiteral("STK-%1").arg(i, 5, 10, QChar(u'0'));
        // i % 3 picks the barcode: remainder 0 takes the 13-digit value, remainder 1 the 8-digit
        // one, and remainder 2 leaves it empty. The three kinds therefore come in turn.
        item.barcode = i % 3 < 2 ? eans.at(i % 3) : QString();
        item.name = QStringLiteral("Ürün adı %1, uzunca bir açıklama").arg(i);
        item.unit = QStringLiteral("ADET");
        // Only the first of the four prices is set. It differs per label, e.g. 12.5 for label 0
        // and 13.5 for label 1.
        item.prices = {Currency::fromDouble(12.5 + i), {}, {}, {}};
        items.append(item);
    }
    std::printf("%d labels, best of 3 runs (target: 2 s to PDF)\n", count);
    // Every layout is measured with both product and shelf content.
    for (Labels::Layout layout : Labels::layouts()) {
        for (Labels::Content content : {Labels::Content::Product, Labels::Content::Shelf}) {
            Labels::Settings s;
            s.layout = layout;
            s.content = content;
            qint64 bestBuild = -1, bestPdf = -1, bestFloor = -1;
            int pages = 0;
            for (int run = 0; run < 3; ++run) {
                QElapsedTimer t;
                t.start();
                Labels::Sheet sheet;
                QString error;
                if (!Labels::build(items, s, &sheet, &error)) {
                    std::printf("failed: %s\n", qPrintable(error));
                    return 1;
                }
                // built is the layout time in nanoseconds. written below subtracts it from the
                // same timer, so it holds the PDF time alone.
                const qint64 built = t.nsecsElapsed();
                QBuffer pdf;
                pdf.open(QIODevice::WriteOnly);
                Report::writePdf(sheet.model, &pdf, &error);
                const qint64 written = t.nsecsElapsed() - built;
                pages = int(sheet.model.pages.size());
                // Clearing every page's boxes leaves the rest of the page in place, so the next
                // write gives the floor for the same pages. This must follow the page count and
                // the timed write, because the sheet is changed in place; each run rebuilds it.
                for (Report::Page &p : sheet.model.pages)
                    p.boxes.clear();
                QBuffer floor;
                floor.open(QIODevice::WriteOnly);
                t.restart();
                Report::writePdf(sheet.model, &floor, &error);
                const qint64 floorTime = t.nsecsElapsed();
                // The best run is the one with the smallest layout plus PDF sum, and both parts
                // are kept from that same run. For example, sums of 900 and 850 ms keep the second
                // run. The floor's minimum is chosen on its own.
                if (bestBuild < 0 || built + written < bestBuild + bestPdf) {
                    bestBuild = built;
                    bestPdf = written;
                }
                if (bestFloor < 0 || floorTime < bestFloor)
                    bestFloor = floorTime;
            }
            // The target counts as met when layout plus PDF is at most 2,000,000,000 ns, i.e. 2 s.
            std::printf("  %-36s %-8s %4d pages: layout %7.1f ms, PDF %7.1f ms, total %7.1f ms (%s); "
                        "floor (texts only) %7.1f ms\n",
                        qPrintable(Labels::layoutName(layout)), content == Labels::Content::Shelf ? "shelf" : "product",
                        pages, double(bestBuild) / 1e6, double(bestPdf) / 1e6, double(bestBuild + bestPdf) / 1e6,
                        bestBuild + bestPdf <= 2'000'000'000 ? "met" : "MISSED", double(bestFloor) / 1e6);
        }
    }
    return 0;
}
