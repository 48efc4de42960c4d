#pragma once

#include "platform/barcode/BarcodeSymbol.h"
#include "platform/number/Currency.h"
#include "platform/report/PageModel.h"

#include <QList>
#include <array>
#include <QPointF>
#include <QSizeF>
#include <QString>

// Product and shelf labels laid out on A4 sheets or label rolls, as a page
// model of the report engine (preview, print and PDF like every report).
namespace Labels {

enum class Layout { A4_3x7, A4_2x7, A4_5x13, Roll40x30, Roll58x40 };
enum class Content { Product, Shelf };

struct Geometry
{
    QSizeF page; // mm
    int columns = 1;
    int rows = 1;
    QSizeF label;   // mm
    QPointF origin; // top left corner of the first label, mm
    QSizeF pitch;   // from one label to the next, across and down, mm

    int perPage() const { return columns * rows; }
};

QList<Layout> layouts();
Geometry geometry(Layout layout);
QString layoutName(Layout layout);

struct Settings
{
    Layout layout = Layout::A4_3x7;
    Content content = Content::Product;
    bool qr = false;       // QR instead of EAN / Code 128
    int priceColumn = 1;   // FIYAT1..FIYAT4 on shelf labels
    double margin = 2.0;   // blank inside each label's edge, mm
    double offsetX = 0;    // the whole sheet moved right (printer's own shift), mm
    double offsetY = 0;    // ... and down
    int firstPosition = 1; // first free label on a part-used sheet, 1-based across the rows
};

// Kept in Ayarlar.ini under [Etiket]; a missing or unreadable value gives its default.
Settings loadSettings(const QString &iniPath);
bool saveSettings(const Settings &settings, const QString &iniPath);

struct Item
{
    QString code;    // STOK_KODU
    QString barcode; // BARKODNO; the code is printed when it is empty
    QString name;
    QString unit;
    std::array<Currency, 4> prices; // FIYAT1..FIYAT4
    int count = 1;                  // labels to print (0 prints none)
};

// Items for the cards of received lines: each line's code is looked up among
// the cards (barcode, name, unit and prices); a line whose code names no card
// keeps what the line itself says. One label per whole unit received.
struct Received
{
    QString code;
    QString barcode;
    QString name;
    QString unit;
    Currency quantity;
};
QList<Item> itemsFor(const QList<Received> &lines);

// What the symbol carries: the card's barcode, or its code when it has none.
QString symbolText(const Item &item);

// How many labels a received quantity asks for: one per whole unit; a
// fraction (weighed goods) gets one label; nothing received, none.
int labelCount(Currency quantity);

// The top left corner of the label at a 0-based position on its sheet.
QPointF labelPosition(const Geometry &geometry, const Settings &settings, int position);

struct Sheet
{
    Report::PageModel model;
    int labels = 0;
};

constexpr int kMaxLabels = 20000;

// Lays out every item's labels, starting at the first free position. Every
// symbol is checked first: a code that cannot be drawn (a wrong EAN check
// digit, letters Code 128 cannot carry) is refused with its row (1-based) and
// reason, and nothing is printed.
bool build(const QList<Item> &items, const Settings &settings, Sheet *sheet, QString *error);

} // namespace Labels
