/*
 * Builds the one-page detailed stock report from values already taken from the card editor and
 * opens it in a preview. printStockCard refuses an unsaved card, asks whether to print the stored
 * picture, loads it through loadStockCardPicture and hands both to previewStockCard.
 * previewStockCard gets its pages from renderStockCard, which paginates the layout of
 * stockCardLayout against an empty row set. stockCardLayout places every item in the title band at
 * absolute positions, moving down through the page with a running y. The helpers addPair and
 * addRule keep caption, colon and value on one line and draw full-width rules.
 */
#include "stock/card/StockCardPrint.h"

#include "dialogs/Messages.h"
#include "platform/report/Paginator.h"
#include "platform/report/RowSet.h"
#include "platform/widgets/ReportPreview.h"

#include <QFileInfo>
#include <QImageReader>

using namespace Report;

namespace {

// Row height and the step between stacked fields. The picture and the block below it use fixed
// positions, so a larger value can push the six fields beside the picture past its bottom: now
// they end at 14 + 6 × 6 = 50, while the picture ends at 14 + 40.5 = 54.5.
constexpr double kLine = 6;    // height of one printed line
// The widths of the three price columns (60 each), the two halves (90 each) and the figures table
// are all derived from this value.
constexpr double kWidth = 180; // A4 portrait between the margins
const TextStyle kCaption{9};
const TextStyle kValue{9, true};
// kHead holds the same settings as kValue but is kept separate, so table headings can be restyled
// without touching the values.
const TextStyle kHead{9, true};

// Caption, colon and value on one line, the value named after its control.
void addPair(Band &band, const QString &name, const QString &caption, const QString &value, double x, double y,
             double captionWidth, double valueWidth, Qt::Alignment valueAlign = Qt::AlignLeft)
{
    // The value item keeps the bare name, and the caption and colon get the cap_ and colon_
    // prefixes, so the names in the band stay distinct as long as the names passed in do. A pair
    // takes captionWidth + 3 + valueWidth in all.
    band.items.append(Item::label(QStringLiteral("cap_") + name, caption, QRectF(x, y, captionWidth, kLine),
                                  Qt::AlignLeft, kCaption));
    band.items.append(Item::label(QStringLiteral("colon_") + name, QStringLiteral(":"),
                                  QRectF(x + captionWidth, y, 3, kLine), Qt::AlignLeft, kCaption));
    band.items.append(Item::label(name, value, QRectF(x + captionWidth + 3, y, valueWidth, kLine), valueAlign, kValue));
}

void addRule(Band &band, double y)
{
    // A rule spans the full printable width, from 0 to kWidth, at height y.
    band.rules.append(QLineF(0, y, kWidth, y));
}

} // namespace

QImage loadStockCardPicture(const QString &path, int maxSide)
{
    // Gives a null image for an empty path, a path that is not a regular file (a folder, say), a
    // header that gives no usable size, or a failed decode. The caller then prints an empty
    // picture box.
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return {};
    QImageReader reader(path);
    // The orientation stored in the file is applied while reading.
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty())
        return {};
    // Decoders that can scale while reading (JPEG) then never hold the full image.
    if (size.width() > maxSide || size.height() > maxSide)
        reader.setScaledSize(size.scaled(maxSide, maxSide, Qt::KeepAspectRatio));
    QImage image;
    if (!reader.read(&image))
        return {};
    return image;
}

Layout stockCardLayout(const StockCardPrintData &d, const QImage &picture)
{
    Layout layout;
    layout.name = QStringLiteral("sdrap");
    layout.title = QStringLiteral("STOK RAPOR");
    // There are no detail rows, so no column caption row is printed.
    layout.columnCaptions = false;

    // The whole card sits in the title band, so the report is always one page;
    // its heading comes first, as the page header would print it.
    Band &b = layout.titleBand;
    b.items.append(Item::label(QStringLiteral("heading"), QStringLiteral(" D E T A Y L I   S T O K   R A P O R U "),
                               QRectF(0, 0, 0, 9), Qt::AlignHCenter, TextStyle{14, true}));
    // The rule sits 2 below the 9-high heading, and the content starts at 14.
    addRule(b, 11);

    // Picture box at the top right, 153 x 153 pixels of the screen (40.5 mm).
    const double pic = 40.5;
    // The box is flush with the right margin: x = 180 − 40.5 = 139.5.
    Item box = Item::pictureBox(QStringLiteral("qstok_resmi"), picture, QRectF(kWidth - pic, 14, pic, pic), true);
    box.frame = true;
    b.items.append(box);

    // Fields beside the picture.
    const double left = kWidth - pic - 4;
    double y = 14;
    // left is 180 − 40.5 − 4 = 135.5. A full-row value therefore starts at 24 + 3 = 27 and ends at
    // 27 + 108.5 = 135.5, which leaves a 4 gap before the picture.
    addPair(b, QStringLiteral("Q1"), QStringLiteral("Stok Kodu"), d.Q1, 0, y, 24, left - 27);
    y += kLine;
    addPair(b, QStringLiteral("Q2"), QStringLiteral("Cinsi"), d.Q2, 0, y, 24, left - 27);
    y += kLine;
    // third is about 45.17. Each value width is the third minus its caption, the colon and a small
    // gap. Grubu ends at 2 × 45.17 + 12 + 3 + 30.17 = 135.5, exactly at left.
    const double third = left / 3;
    addPair(b, QStringLiteral("Q4"), QStringLiteral("Birimi"), d.Q4, 0, y, 24, third - 28);
    addPair(b, QStringLiteral("Q5"), QStringLiteral("Sınıfı"), d.Q5, third, y, 12, third - 16);
    addPair(b, QStringLiteral("Q6"), QStringLiteral("Grubu"), d.Q6, 2 * third, y, 12, third - 15);
    y += kLine;
    addPair(b, QStringLiteral("Q9"), QStringLiteral("Açıklma-1"), d.Q9, 0, y, 24, left - 27);
    y += kLine;
    addPair(b, QStringLiteral("Q10"), QStringLiteral("Açıklma-2"), d.Q10, 0, y, 24, left - 27);
    y += kLine;
    addPair(b, QStringLiteral("Q11"), QStringLiteral("Açıklma-3"), d.Q11, 0, y, 24, left - 27);

    // Prices, special codes and rates across the page, below the picture.
    y = 14 + pic + 4;
    // col is 60. Fiyat 1 ends at 24 + 3 + 30 = 57, which leaves 3 before the next column. Özel Kod
    // 1 ends at 120 + 20 + 3 + 37 = 180, the right margin.
    const double col = kWidth / 3;
    addPair(b, QStringLiteral("Q12"), QStringLiteral("Fiyat 1"), d.Q12, 0, y, 24, col - 30, Qt::AlignRight);
    addPair(b, QStringLiteral("Q14"), QStringLiteral("Fiyat 3"), d.Q14, col, y, 18, col - 24, Qt::AlignRight);
    addPair(b, QStringLiteral("Q16"), QStringLiteral("Özel Kod 1"), d.Q16, 2 * col, y, 20, col - 23);
    y += kLine;
    addPair(b, QStringLiteral("Q13"), QStringLiteral("Fiyat 2"), d.Q13, 0, y, 24, col - 30, Qt::AlignRight);
    addPair(b, QStringLiteral("Q15"), QStringLiteral("Fiyat 4"), d.Q15, col, y, 18, col - 24, Qt::AlignRight);
    addPair(b, QStringLiteral("Q17"), QStringLiteral("Özel Kod 2"), d.Q17, 2 * col, y, 20, col - 23);
    y += kLine + 2;
    // The long caption gets 34, so its value shrinks to col − 40 = 20 to end at 57 like the prices
    // above it.
    addPair(b, QStringLiteral("Q18"), QStringLiteral("Kritik Stok Seviyesi"), d.Q18, 0, y, 34, col - 40,
            Qt::AlignRight);
    addPair(b, QStringLiteral("Q19"), QStringLiteral("KDV Oranı"), d.Q19, col, y, 18, col - 24, Qt::AlignRight);
    addPair(b, QStringLiteral("Q20"), QStringLiteral("İskonto Oranı"), d.Q20, 2 * col, y, 24, col - 30, Qt::AlignRight);
    y += kLine + 3;

    // Figures table: row captions, then four right-aligned columns.
    addRule(b, y);
    y += 2;
    const double rowCap = 28;
    // (180 − 28) / 4 = 38 per column. Each heading and cell is 36 wide, which leaves a gap of 2 on
    // its right.
    const double cellW = (kWidth - rowCap) / 4;
    const QStringList heads{QStringLiteral("YILBAŞI DEVİR"), QStringLiteral("Y.B.B. GİREN"),
                            QStringLiteral("Y.B.B. ÇIKAN"), QStringLiteral(" B A K İ Y E ")};
    const QStringList headNames{QStringLiteral("headD"), QStringLiteral("headG"), QStringLiteral("headC"),
                                QStringLiteral("headB")};
    // Headings and cells use the same x positions, so right-aligned figures line up under their
    // heading.
    for (int c = 0; c < 4; ++c)
        b.items.append(Item::label(headNames[c], heads[c], QRectF(rowCap + c * cellW, y, cellW - 2, kLine),
                                   Qt::AlignRight, kHead));
    y += kLine;
    b.rules.append(QLineF(0, y, kWidth, y));
    y += 1;
    const QStringList rowCaps{QStringLiteral("MİKTAR"), QStringLiteral("TUTAR"), QStringLiteral("OR.FİYAT"),
                              QStringLiteral("İŞLEM S.")};
    // The array is row-major: r is the quantity kind (MİKTAR … İŞLEM S.) and c the column
    // (opening, entries, exits, balance). The item name is the column letter plus the row digit,
    // so r = 0, c = 1 gives "G1" holding d.G1.
    const QString cells[4][4] = {
        {d.D1, d.G1, d.C1, d.B1}, {d.D2, d.G2, d.C2, d.B2}, {d.D3, d.G3, d.C3, d.B3}, {d.D4, d.G4, d.C4, d.B4}};
    const QString letters[4] = {QStringLiteral("D"), QStringLiteral("G"), QStringLiteral("C"), QStringLiteral("B")};
    for (int r = 0; r < 4; ++r) {
        b.items.append(Item::label(QStringLiteral("row%1").arg(r + 1), rowCaps[r], QRectF(0, y, rowCap, kLine),
                                   Qt::AlignLeft, kHead));
        for (int c = 0; c < 4; ++c)
            b.items.append(Item::label(letters[c] + QString::number(r + 1), cells[r][c],
                                       QRectF(rowCap + c * cellW, y, cellW - 2, kLine), Qt::AlignRight, kValue));
        y += kLine;
    }
    y += 2;

    // Last purchase on the left, last sale on the right.
    addRule(b, y);
    y += 2;
    const double half = kWidth / 2;
    const QStringList buy{QStringLiteral("Son Alış Tarihi"), QStringLiteral("Son Alış Fiyatı"),
                          QStringLiteral("Son Alış Tutarı"), QStringLiteral("Son Alış Miktarı")};
    const QStringList sell{QStringLiteral("Son Satış Tarihi"), QStringLiteral("Son Satış Fiyatı"),
                           QStringLiteral("Son Satış Tutarı"), QStringLiteral("Son Satış Miktarı")};
    // W1..W4 belong to the purchase side and W5..W8 to the sale side. Sale index i + 4 is
    // therefore named W(i + 5).
    const QString w[8] = {d.W1, d.W2, d.W3, d.W4, d.W5, d.W6, d.W7, d.W8};
    for (int i = 0; i < 4; ++i) {
        addPair(b, QStringLiteral("W%1").arg(i + 1), buy[i], w[i], 0, y, 34, half - 44, Qt::AlignRight);
        // The purchase value ends at 34 + 3 + 46 = 83. The sale pair starts at 94 and ends at 94 +
        // 34 + 3 + 49 = 180.
        addPair(b, QStringLiteral("W%1").arg(i + 5), sell[i], w[i + 4], half + 4, y, 34, half - 41, Qt::AlignRight);
        y += kLine;
    }
    y += 2;

    // Price extremes.
    addRule(b, y);
    y += 2;
    addPair(b, QStringLiteral("cheapestPurchase"), QStringLiteral("En Ucuz Alış Fiyatı"), d.cheapestPurchase, 0, y, 34,
            half - 44, Qt::AlignRight);
    addPair(b, QStringLiteral("dearestPurchase"), QStringLiteral("En Pahalı Alış Fiyatı"), d.dearestPurchase, half + 4,
            y, 34, half - 41, Qt::AlignRight);
    y += kLine;
    addPair(b, QStringLiteral("cheapestSale"), QStringLiteral("En Ucuz Satış Fiyatı"), d.cheapestSale, 0, y, 34,
            half - 44, Qt::AlignRight);
    addPair(b, QStringLiteral("dearestSale"), QStringLiteral("En Pahalı Satış Fiyatı"), d.dearestSale, half + 4, y, 34,
            half - 41, Qt::AlignRight);
    y += kLine + 2;
    addRule(b, y);
    // With kLine at 6 the last rule falls at 160.5, so the band is 162.5 high.
    b.height = y + 2;
    return layout;
}

PageModel renderStockCard(const StockCardPrintData &data, const QImage &picture, const QDateTime &printedAt)
{
    // An empty row set means no detail rows; only the title band prints.
    return paginate(stockCardLayout(data, picture), RowSet(), printedAt);
}

ReportPreview *previewStockCard(const StockCardPrintData &data, const QImage &picture, QWidget *parent)
{
    // The page model is rendered with the current time, since printedAt takes its default.
    auto *preview = new ReportPreview(renderStockCard(data, picture), ReportPreview::PageWidthMaximised, parent);
    // One file per card: "Stok Kartı K01 13.12.2026.pdf", not one name for every card.
    preview->setDocumentName(QStringLiteral("Stok Kartı ") + data.Q1.trimmed());
    // The preview frees itself when closed, so the caller must not use the returned pointer after
    // that.
    preview->setAttribute(Qt::WA_DeleteOnClose);
    preview->show();
    return preview;
}

ReportPreview *printStockCard(const StockCardPrintData &data, bool newRecord, QWidget *parent)
{
    // A refused card builds no report and returns null.
    if (newRecord) {
        Msg::box(QStringLiteral("Dikkat"), QStringLiteral("\r\nYeni kayıt modundasınız."), Msg::Kind::Warning, Msg::Ok,
                 Msg::NoButton, parent);
        return nullptr;
    }
    QImage picture;
    // The question is asked only when the stored path is non-empty and the file exists. Otherwise
    // the picture stays null and the box prints empty without any question. Yes is the default
    // button.
    if (!data.storedPicture.isEmpty() && QFileInfo::exists(data.storedPicture)
        && Msg::confirm(QStringLiteral("\r\nSTOK RESMİNİN RAPORDA GÖSTERİLMESİNİ İSTER MİSİNİZ?"),
                        Msg::Buttons(Msg::Yes) | Msg::No, Msg::Yes, parent)
            == Msg::Yes)
        picture = loadStockCardPicture(data.storedPicture);
    return previewStockCard(data, picture, parent);
}
