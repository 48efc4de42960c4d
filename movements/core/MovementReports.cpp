/*
 * Builds the report layouts of the six movement report kinds and paginates them over the browser's
 * rows. Each kind takes its columns from a few shared column builders, and the in/out, price list
 * and detailed kinds also add a summary band of column sums. The detailed kind computes its two
 * average prices from the rows with detailSums() and prints them as fixed labels, so only it reads
 * the rows while the layout is built. Every layout then gets the same title, page header and
 * footer from addBands(), and render() hands the finished layout and the rows to the paginator.
 */
#include "movements/core/MovementReports.h"

#include "platform/number/Formats.h"
#include "platform/report/Paginator.h"

using namespace Report;

namespace MovementReports {

namespace {

// The number mask for the quantity, price and amount columns of every kind, and for the summary
// sums of the in/out and price list kinds; the detailed kind's sums use the caller's display
// format instead.
const QString kMask = QStringLiteral("#,###0.###");

// The direction column, centred, which is the first column of every kind.
Column gc()
{
    Column c = Column::text(QStringLiteral("G/Ç"), QStringLiteral("STOKGG"), 9);
    c.alignment = Qt::AlignHCenter;
    return c;
}
Column code()
{
    return Column::text(QStringLiteral("Stok Kodu"), QStringLiteral("STOK_KODU"), 28);
}
// Only the name column's width changes between kinds, so each kind passes its own width to fill
// its row.
Column name(double width)
{
    return Column::text(QStringLiteral("Cinsi"), QStringLiteral("CINSI"), width);
}
Column date(const QString &caption)
{
    return Column::date(caption, QStringLiteral("TARIHI"), 24);
}
Column party()
{
    return Column::text(QStringLiteral("Satıcı/Müşteri Kodu"), QStringLiteral("ISLEMYAPILAN"), 34);
}
Column note()
{
    return Column::text(QStringLiteral("Açıklama"), QStringLiteral("ACIKLAMA1"), 34);
}

// Called after the kind's columns and summary are set, so the footer rule is measured with
// contentWidth() once the detailed kind has switched to landscape.
void addBands(Layout &layout)
{
    layout.titleBand.height = 10;
    layout.titleBand.items = {Item::label(QStringLiteral("title"), QStringLiteral("STOK LİSTESİ"), QRectF(0, 0, 0, 8),
                                          Qt::AlignHCenter, TextStyle{14, true})};
    layout.pageHeader.height = 14;
    layout.pageHeader.items = {
        Item::label(QStringLiteral("heading"), QStringLiteral("STOK HAREKET RAPORU"), QRectF(0, 0, 0, 7),
                    Qt::AlignHCenter, TextStyle{12, true}),
        Item::system(QStringLiteral("recordCount"), Content::RecordCount, QStringLiteral("Listelenen Stok Sayısı : "),
                     QRectF(0, 8, 100, 5)),
    };
    layout.pageFooter.height = 8;
    layout.pageFooter.rules = {QLineF(0, 1, layout.contentWidth(), 1)};
    layout.pageFooter.items = {
        Item::system(QStringLiteral("pageNumber"), Content::PageNumber, QStringLiteral("Sayfa No : "),
                     QRectF(0, 2, 60, 5)),
        Item::system(QStringLiteral("printDate"), Content::PrintDateTime, QStringLiteral("Rapor Zamanı : "),
                     QRectF(0, 2, 0, 5), Qt::AlignRight),
    };
}

// None when a product or sum overflowed, or when the quantity is zero, which also avoids dividing
// by zero. Both operands are divided at the same scale, so the scale cancels out: entries of 2 at
// 10 and 3 at 20 give a sum of 80 and a quantity of 5, and so an average of 16.
std::optional<double> weighted(std::optional<Currency> sum, Currency quantity)
{
    if (!sum || quantity.isZero())
        return std::nullopt;
    return double(sum->scaled()) / double(quantity.scaled());
}

} // namespace

// The same caption names and titles the layout; an out-of-range kind gives an empty string.
QString menuCaption(Kind kind)
{
    switch (kind) {
    case Kind::Standard1: return QStringLiteral("Stok Listesi 1 (Standart)");
    case Kind::Standard2: return QStringLiteral("Stok Listesi 2 (Standart)");
    case Kind::Standard3: return QStringLiteral("Stok Listesi 3 (Standart)");
    case Kind::InOut: return QStringLiteral("Stok Listesi 1 (Giriş/Çıkış)");
    case Kind::PriceList: return QStringLiteral("Stok Listesi 2 (Fiyat Listesi)");
    case Kind::Detailed: return QStringLiteral("Detaylı Rapor");
    }
    return {};
}

// Looks up the four column indexes once, then adds up each row. A row counts as an entry only when
// GIREN is above zero. Any other row, including one with both quantities zero, adds its price to
// outPrices and is weighted by CIKAN.
DetailSums detailSums(const RowSet &rows)
{
    DetailSums s;
    const int gi = rows.fieldIndex(QStringLiteral("GIREN"));
    const int ci = rows.fieldIndex(QStringLiteral("CIKAN"));
    const int fi = rows.fieldIndex(QStringLiteral("FIYAT"));
    const int ti = rows.fieldIndex(QStringLiteral("TUTAR"));
    // The value sums start at zero rather than none. Once a product or an addition fails, addTo
    // sets the sum to none, and its early return keeps it none for the remaining rows.
    std::optional<Currency> inValue = Currency(), outValue = Currency();
    Currency inQuantity, outQuantity;
    const auto addTo = [](std::optional<Currency> &sum, Currency q, Currency p) {
        if (!sum)
            return;
        const std::optional<Currency> product = q.checkedMul(p);
        sum = product ? sum->checkedAdd(*product) : std::nullopt;
    };
    for (int r = 0; r < rows.rowCount(); ++r) {
        const Currency in = toCurrency(rows.value(r, gi));
        const Currency out = toCurrency(rows.value(r, ci));
        const Currency price = toCurrency(rows.value(r, fi));
        s.in += in;
        s.out += out;
        s.price += price;
        s.amount += toCurrency(rows.value(r, ti));
        if (in > Currency()) {
            s.inPrices += price;
            inQuantity += in;
            addTo(inValue, in, price);
        } else {
            s.outPrices += price;
            outQuantity += out;
            addTo(outValue, out, price);
        }
    }
    // For example, exits of 4 at 5 and 1 at 10 give 30 / 5 = 6. A direction with no rows gives
    // none, and averageText prints that as "-".
    s.averageIn = weighted(inValue, inQuantity);
    s.averageOut = weighted(outValue, outQuantity);
    return s;
}

// The average is formatted only here, so its precision comes from the display format alone.
QString averageText(const std::optional<double> &average, const QString &displayFormat)
{
    return average ? FormatFloat(displayFormat, *average) : QStringLiteral("-");
}

// The rows are read only by the detailed kind, for its sums; the other kinds take only their
// columns from this call, which is why the rows default to empty in the header.
Layout layout(Kind kind, const RowSet &rows, const QString &displayFormat)
{
    Layout l;
    l.name = menuCaption(kind);
    l.title = menuCaption(kind);
    switch (kind) {
    case Kind::Standard1:
        l.columns = {gc(),
                     code(),
                     name(36),
                     date(QStringLiteral("Haraket T.")),
                     party(),
                     note(),
                     Column::text(QStringLiteral("Evrak No"), QStringLiteral("EVRAKNO"), 18),
                     Column::text(QStringLiteral("Özel No"), QStringLiteral("OZELNO"), 14)};
        break;
    case Kind::Standard2:
        l.columns = {gc(), code(), name(56), date(QStringLiteral("Haraket T.")), party(), note()};
        break;
    case Kind::Standard3: l.columns = {gc(), code(), name(90), date(QStringLiteral("Hareket Tarihi"))}; break;
    case Kind::InOut:
        l.columns = {gc(),
                     code(),
                     name(60),
                     date(QStringLiteral("Hareket Tarihi")),
                     Column::number(QStringLiteral("Giren Miktar"), QStringLiteral("GIREN"), 26, kMask),
                     Column::number(QStringLiteral("Çıkan Miktar"), QStringLiteral("CIKAN"), 26, kMask)};
        // The in/out summary puts sums of GIREN and CIKAN 1.5 below a rule that spans the content
        // width.
        l.summary.height = 8;
        l.summary.rules = {QLineF(0, 0.5, l.contentWidth(), 0.5)};
        l.summary.items = {Item::columnSum(QStringLiteral("GIREN"), 1.5, kMask, TextStyle{9, true}),
                           Item::columnSum(QStringLiteral("CIKAN"), 1.5, kMask, TextStyle{9, true})};
        break;
    case Kind::PriceList:
        l.columns = {gc(),
                     code(),
                     name(50),
                     date(QStringLiteral("Hareket Tarihi")),
                     Column::computed(
                         QStringLiteral("MIKTAR"), QStringLiteral("Miktar"),
                         [](const RowView &r) {
                             // A saved movement has only one non-zero quantity (prepare() clears
                             // the other), so this sum is the row's quantity whichever direction
                             // it has.
                             return QVariant(
                                 (r.number(QStringLiteral("CIKAN")) + r.number(QStringLiteral("GIREN"))).toDouble());
                         },
                         22, kMask),
                     Column::number(QStringLiteral("Fiyat"), QStringLiteral("FIYAT"), 24, kMask),
                     Column::number(QStringLiteral("Tutar"), QStringLiteral("TUTAR"), 26, kMask)};
        l.summary.height = 8;
        l.summary.rules = {QLineF(0, 0.5, l.contentWidth(), 0.5)};
        l.summary.items = {Item::columnSum(QStringLiteral("FIYAT"), 1.5, kMask, TextStyle{9, true}),
                           Item::columnSum(QStringLiteral("TUTAR"), 1.5, kMask, TextStyle{9, true})};
        break;
    case Kind::Detailed: {
        // Landscape gives room for the ten columns.
        l.orientation = Orientation::Landscape;
        l.columns = {gc(),
                     code(),
                     name(54),
                     date(QStringLiteral("Haraket T.")),
                     party(),
                     note(),
                     Column::number(QStringLiteral("Giren M."), QStringLiteral("GIREN"), 22, kMask),
                     Column::number(QStringLiteral("Çıkan M."), QStringLiteral("CIKAN"), 22, kMask),
                     Column::number(QStringLiteral("Fiyat"), QStringLiteral("FIYAT"), 24, kMask),
                     Column::number(QStringLiteral("Tutar"), QStringLiteral("TUTAR"), 26, kMask)};
        // The figures are taken from the rows once, so every run over the same list prints the same.
        const DetailSums s = detailSums(rows);
        const TextStyle bold{9, true};
        // A height of 20 fits the sums line at 1.5 and the two 5-high average lines at 8 and 14.
        l.summary.height = 20;
        l.summary.rules = {QLineF(0, 0.5, l.contentWidth(), 0.5)};
        l.summary.items = {
            Item::columnSum(QStringLiteral("GIREN"), 1.5, displayFormat, bold),
            Item::columnSum(QStringLiteral("CIKAN"), 1.5, displayFormat, bold),
            Item::columnSum(QStringLiteral("FIYAT"), 1.5, displayFormat, bold),
            Item::columnSum(QStringLiteral("TUTAR"), 1.5, displayFormat, bold),
            Item::label(QStringLiteral("averageInCaption"), QStringLiteral("Ortalama Giriş Fiyatı"),
                        QRectF(0, 8, 48, 5), Qt::AlignLeft, bold),
            Item::label(QStringLiteral("averageIn"), QStringLiteral(": ") + averageText(s.averageIn, displayFormat),
                        QRectF(48, 8, 60, 5), Qt::AlignLeft, bold),
            Item::label(QStringLiteral("averageOutCaption"), QStringLiteral("Ortalama Çıkış Fiyatı"),
                        QRectF(0, 14, 48, 5), Qt::AlignLeft, bold),
            Item::label(QStringLiteral("averageOut"), QStringLiteral(": ") + averageText(s.averageOut, displayFormat),
                        QRectF(48, 14, 60, 5), Qt::AlignLeft, bold),
        };
        break;
    }
    }
    addBands(l);
    return l;
}

// Builds the layout from the same rows the paginator prints, so the detailed averages match the
// listed rows; printedAt and progress are passed through to paginate().
PageModel render(Kind kind, const RowSet &rows, const QString &displayFormat, const QDateTime &printedAt,
                 const Report::Progress &progress)
{
    return paginate(layout(kind, rows, displayFormat), rows, printedAt, progress);
}

} // namespace MovementReports
