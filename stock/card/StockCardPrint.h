#pragma once

#include <QDateTime>
#include <QImage>
#include <QString>

#include "platform/report/PageModel.h"
#include "platform/report/ReportLayout.h"

class QWidget;
class ReportPreview;

// The one-page detailed stock report printed from the stock card editor. It
// reads nothing from the database: every value is the text of an editor
// control as it is shown at the moment of printing, saved or not. Members
// carry the names of the controls they come from.
struct StockCardPrintData
{
    QString Q1, Q2;             // Stok Kodu, Cinsi
    QString Q4, Q5, Q6;         // Birimi, Sınıfı, Grubu
    QString Q9, Q10, Q11;       // Açıklama 1..3
    QString Q12, Q13, Q14, Q15; // Fiyat 1..4
    QString Q16, Q17;           // Özel Kod 1, 2
    QString Q18, Q19, Q20;      // Kritik, KDV, İskonto
    // Figures table, column by column: opening (D), entries (G), exits (C), balance (B);
    // rows 1..4 = MİKTAR, TUTAR, OR.FİYAT, İŞLEM S.
    QString D1, D2, D3, D4;
    QString G1, G2, G3, G4;
    QString C1, C2, C3, C4;
    QString B1, B2, B3, B4;
    QString W1, W2, W3, W4; // last purchase: date, price, amount, quantity
    QString W5, W6, W7, W8; // last sale: date, price, amount, quantity
    QString cheapestPurchase, cheapestSale, dearestPurchase, dearestSale;
    // The card's stored picture (picture folder + RESADI); empty when the card has
    // none. A picture chosen but not yet saved never goes here.
    QString storedPicture;
};

// Reads a picture for the report, shrunk on reading so that a huge file costs
// little memory; a missing, unreadable or broken file gives a null image.
QImage loadStockCardPicture(const QString &path, int maxSide = 1200);

// The layout of the report with the values filled in; the picture box shows
// `picture` (left empty when it is null).
Report::Layout stockCardLayout(const StockCardPrintData &data, const QImage &picture = {});
Report::PageModel renderStockCard(const StockCardPrintData &data, const QImage &picture = {},
                                  const QDateTime &printedAt = QDateTime::currentDateTime());

// Opens the report in its preview, maximised at page width, not modal; the
// window deletes itself when closed.
ReportPreview *previewStockCard(const StockCardPrintData &data, const QImage &picture, QWidget *parent = nullptr);

// "Kartı Yazdır": a card not stored yet is refused with the editor's warning.
// When the stored picture file exists the user is asked each time whether to
// print it. Returns the open preview, or null when refused.
ReportPreview *printStockCard(const StockCardPrintData &data, bool newRecord, QWidget *parent = nullptr);
