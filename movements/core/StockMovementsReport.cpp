/*
 * Builds the portrait report layout for one stock's movements and paginates the given rows with
 * it. layout() sets seven columns whose widths add up to 180, and a page header with the stock's
 * code and name, the print time, the page number and the record count between two horizontal
 * rules. It also sets a summary band of column sums, with the chart added below the sums when one
 * is given. render() only passes that layout, the rows and the print moment to paginate.
 */
#include "movements/core/StockMovementsReport.h"

#include "platform/report/Paginator.h"

using namespace Report;

namespace StockMovementsReport {

namespace {

// Bold eight-point text for the header captions and the sums.
const TextStyle kBold{8, true};

} // namespace

QString layoutName()
{
    // Each layout built below carries this name.
    return QStringLiteral("RAP1x");
}

Layout layout(const QString &stockCode, const QString &stockName, const QImage &chart)
{
    Layout l;
    l.name = layoutName();
    l.title = QStringLiteral("Stok Hareketleri");
    l.orientation = Orientation::Portrait;
    // Eight points: seven columns of values in the millions fit across portrait A4.
    l.detailStyle = TextStyle{8};
    l.captionStyle = TextStyle{8, true};
    // The printable width drives the rules, the right-hand header items and the chart's size.
    const double width = l.contentWidth();
    // Widths 22 + 19 + 19 + 23 + 27 + 31 + 39 = 180. The second string of each column names the
    // row field it prints, so it must match the field names of the RowSet passed to render.
    l.columns = {
        Column::date(QStringLiteral("İŞ.TARİHİ"), QStringLiteral("TARIHI"), 22),
        Column::number(QStringLiteral("GİREN"), QStringLiteral("GIREN"), 19),
        Column::number(QStringLiteral("ÇIKAN"), QStringLiteral("CIKAN"), 19),
        Column::number(QStringLiteral("FİYAT"), QStringLiteral("FIYAT"), 23),
        Column::number(QStringLiteral("TUTAR"), QStringLiteral("TUTAR"), 27),
        Column::text(QStringLiteral("SATICI/MÜŞTERİ"), QStringLiteral("ISLEMYAPILAN"), 31),
        Column::text(QStringLiteral("AÇIKLAMA"), QStringLiteral("ACIKLAMA1"), 39),
    };

    // The stock on the left, the moment of printing and the page on the right,
    // the record count under them, between two rules.
    Band &header = l.pageHeader;
    // Height 20 leaves room for the three lines of items at 1, 7 and 13, each 5 high, and for the
    // lower rule at 19.
    header.height = 20;
    header.printOnFirstPage = true;
    header.items = {
        Item::label(QStringLiteral("codeCaption"), QStringLiteral("STOK KODU"), QRectF(0, 1, 24, 5), Qt::AlignLeft,
                    kBold),
        Item::label(QStringLiteral("stockCode"), stockCode, QRectF(25, 1, 90, 5)),
        Item::label(QStringLiteral("nameCaption"), QStringLiteral("STOK CİNSİ"), QRectF(0, 7, 24, 5), Qt::AlignLeft,
                    kBold),
        Item::label(QStringLiteral("stockName"), stockName, QRectF(25, 7, 110, 5)),
        Item::system(QStringLiteral("printDate"), Content::PrintDateTime, QString(), QRectF(width - 50, 1, 50, 5),
                     Qt::AlignRight),
        Item::system(QStringLiteral("pageNumber"), Content::PageNumber, QStringLiteral("Sayfa No: "),
                     QRectF(width - 50, 7, 50, 5), Qt::AlignRight),
        Item::system(QStringLiteral("recordCount"), Content::RecordCount, QStringLiteral("Kayıt Sayısı : "),
                     QRectF(0, 13, 80, 5)),
    };
    header.rules = {QLineF(0, 0, width, 0), QLineF(0, 19, width, 19)};

    // The sums under their columns: quantities in their plain form, prices and amounts masked.
    Band &summary = l.summary;
    // Height 8 covers the rule at 1 and one line of sums.
    summary.height = 8;
    summary.rules = {QLineF(0, 1, width, 1)};
    summary.items = {
        Item::columnSum(QStringLiteral("GIREN"), 2, QString(), kBold),
        Item::columnSum(QStringLiteral("CIKAN"), 2, QString(), kBold),
        Item::columnSum(QStringLiteral("FIYAT"), 2, QStringLiteral("#,###0.###"), kBold),
        Item::columnSum(QStringLiteral("TUTAR"), 2, QStringLiteral("#,###0.###"), kBold),
    };
    if (!chart.isNull()) {
        // The chart keeps its proportions across the page width.
        const double chartHeight = width * chart.height() / qMax(1, chart.width());
        summary.items.append(
            Item::pictureBox(QStringLiteral("chart"), chart, QRectF(0, 10, width, chartHeight), false));
        // The band grows by the 4-unit gap and the chart's height, so 8 + 4 + 60 = 72 in the
        // example above.
        summary.height += 4 + chartHeight;
    }
    return l;
}

PageModel render(const QString &stockCode, const QString &stockName, const RowSet &rows, const QImage &chart,
                 const QDateTime &printedAt)
{
    // A new layout is built for each call, so the stock's code, name and chart belong to that
    // render only.
    return paginate(layout(stockCode, stockName, chart), rows, printedAt);
}

} // namespace StockMovementsReport
