/*
 * Lays out labels for a list of items on pages of the report page model. Settings are read from
 * and written to one ini section through loadSettings and saveSettings. itemsFor fills items from
 * received lines and their stock cards. build then encodes every symbol and checks the total
 * first, and places labels position by position using geometry and labelPosition. addLabel draws
 * each label's text and bars inside its margin.
 */
#include "stock/core/LabelSheet.h"

#include "data/SqlSupport.h"
#include "platform/ini/IniFile.h"
#include "platform/sqlite/Database.h"
#include "platform/number/Formats.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <cmath>

namespace Labels {

namespace {

// The one ini section that holds every label setting.
const QString kSection = QStringLiteral("Etiket");
// One typographic point in millimetres, about 0.3528.
constexpr double kPointMm = 25.4 / 72.0;

// Unreadable or non-finite text gives the default; anything else is clamped, so a margin of 15
// becomes 10.
double readMillimetres(const IniFile &ini, const QString &key, double def, double low, double high)
{
    double value = 0;
    if (!parseTurkishNumber(ini.readString(kSection, key), &value) || !std::isfinite(value))
        return def;
    return std::clamp(value, low, high);
}

QString millimetres(double value)
{
    // At most two decimals, in the form readMillimetres reads back through parseTurkishNumber.
    return FormatFloat(QStringLiteral("0.##"), value);
}

// A font size as a share of a box's height. A 10 mm box at 0.4 gives 4 / 0.3528 ≈ 11.3 pt, clamped
// to the high bound.
double fittingPoints(double heightMm, double share, double low, double high)
{
    return std::clamp(heightMm * share / kPointMm, low, high);
}

void addText(Report::Page &page, const QString &name, const QRectF &rect, const QString &text, double points, bool bold,
             Qt::Alignment alignment = Qt::AlignCenter, bool wrap = false)
{
    Report::PageText t;
    t.name = name;
    t.rect = rect;
    t.text = text;
    t.alignment = alignment;
    // Sizes go to the nearest half point: 7.3 becomes round(14.6) / 2 = 7.5.
    t.style.pointSize = std::round(points * 2) / 2;
    t.style.bold = bold;
    t.wordWrap = wrap;
    page.texts.append(t);
}

// The symbol drawn as large as its area allows: linear symbols keep their
// modules at most half a millimetre wide and take the area's height.
void addSymbol(Report::Page &page, const Barcode::Symbol &symbol, const QRectF &area)
{
    // An empty symbol or area draws nothing.
    if (symbol.size.isEmpty() || area.isEmpty())
        return;
    double x = 0, y = 0;
    if (symbol.isMatrix()) {
        // A matrix symbol keeps equal scales across and down, taken from the area's shorter side
        // divided by the symbol's width.
        x = y = std::min(area.width(), area.height()) / symbol.size.width();
    } else {
        // A 95-wide linear symbol in a 66 mm area would get 0.69 mm per unit, but is capped at
        // 0.5. Its bars still stretch to the area's full height.
        x = std::min(area.width() / symbol.size.width(), 0.5);
        y = area.height() / symbol.size.height();
    }
    // The scaled symbol is centred in the area.
    const QPointF origin(area.center().x() - symbol.size.width() * x / 2,
                         area.center().y() - symbol.size.height() * y / 2);
    for (const QRectF &bar : symbol.bars)
        page.boxes.append(
            {QRectF(origin.x() + bar.x() * x, origin.y() + bar.y() * y, bar.width() * x, bar.height() * y)});
}

void addLabel(Report::Page &page, const QRectF &label, const Item &item, const Barcode::Symbol &symbol,
              const Settings &settings)
{
    // A label no larger than twice the margin gets nothing drawn.
    const QRectF r = label.adjusted(settings.margin, settings.margin, -settings.margin, -settings.margin);
    if (r.width() <= 0 || r.height() <= 0)
        return;
    const double h = r.height();
    // The gap is 2% of the inner height, but never more than 0.8 mm.
    const double gap = std::min(0.8, h * 0.02);
    const QString code = symbolText(item);
    if (settings.content == Content::Product) {
        // Product label: name in the top 28%, code in the bottom 14%, bars between. At h = 38.3
        // that gives 10.72, 5.36 and 38.3 − 16.08 − 1.53 ≈ 20.69 mm.
        const QRectF name(r.left(), r.top(), r.width(), h * 0.28);
        const QRectF caption(r.left(), r.bottom() - h * 0.14, r.width(), h * 0.14);
        const QRectF bars(r.left(), name.bottom() + gap, r.width(), caption.top() - name.bottom() - 2 * gap);
        addText(page, QStringLiteral("ad"), name, item.name, fittingPoints(name.height(), 0.4, 5, 10), true,
                Qt::AlignCenter, true);
        addSymbol(page, symbol, bars);
        addText(page, QStringLiteral("kod"), caption, code, fittingPoints(caption.height(), 0.75, 5, 9), false);
        return;
    }
    // Shelf label: name in the top 22%; below it the price takes 74% of the width with the unit
    // beside it; the code takes the bottom 11%; bars fill the rest.
    const QRectF name(r.left(), r.top(), r.width(), h * 0.22);
    const QRectF price(r.left(), name.bottom(), r.width() * 0.74, h * 0.32);
    const QRectF unit(price.right(), price.top(), r.width() - price.width(), price.height());
    const QRectF caption(r.left(), r.bottom() - h * 0.11, r.width(), h * 0.11);
    const QRectF bars(r.left(), price.bottom() + gap, r.width(), caption.top() - price.bottom() - 2 * gap);
    addText(page, QStringLiteral("ad"), name, item.name, fittingPoints(name.height(), 0.42, 5, 12), true,
            Qt::AlignCenter, true);
    addText(page, QStringLiteral("fiyat"), price,
            FormatFloat(QStringLiteral(",0.00"), item.prices.at(size_t(std::clamp(settings.priceColumn, 1, 4) - 1)))
                + QStringLiteral(" TL"),
            fittingPoints(price.height(), 0.72, 6, 48), true, Qt::AlignRight | Qt::AlignVCenter);
    addText(page, QStringLiteral("birim"), unit, item.unit.isEmpty() ? QString() : QStringLiteral("/ ") + item.unit,
            fittingPoints(price.height(), 0.3, 5, 14), false, Qt::AlignLeft | Qt::AlignVCenter);
    addSymbol(page, symbol, bars);
    addText(page, QStringLiteral("kod"), caption, code, fittingPoints(caption.height(), 0.75, 5, 9), false);
}

} // namespace

QList<Layout> layouts()
{
    // A layout's index in this list is what the ini stores under Yerlesim, so reordering the list
    // changes what saved settings mean.
    return {Layout::A4_3x7, Layout::A4_2x7, Layout::A4_5x13, Layout::Roll40x30, Layout::Roll58x40};
}

Geometry geometry(Layout layout)
{
    Geometry g;
    switch (layout) {
    // Fields in order: page, columns, rows, label, origin and pitch. On A4_2x7 the second column
    // starts at 4.65 + 101.6 = 106.25 mm.
    case Layout::A4_3x7: g = {{210, 297}, 3, 7, {70, 42.3}, {0, 0.45}, {70, 42.3}}; break;
    case Layout::A4_2x7: g = {{210, 297}, 2, 7, {99.1, 38.1}, {4.65, 15.15}, {101.6, 38.1}}; break;
    case Layout::A4_5x13: g = {{210, 297}, 5, 13, {38.1, 21.2}, {4.75, 10.7}, {40.6, 21.2}}; break;
    case Layout::Roll40x30: g = {{40, 30}, 1, 1, {40, 30}, {0, 0}, {40, 30}}; break;
    case Layout::Roll58x40: g = {{58, 40}, 1, 1, {58, 40}, {0, 0}, {58, 40}}; break;
    }
    return g;
}

QString layoutName(Layout layout)
{
    switch (layout) {
    case Layout::A4_3x7: return QStringLiteral("A4 yaprak, 3 x 7 (70 x 42,3 mm)");
    case Layout::A4_2x7: return QStringLiteral("A4 yaprak, 2 x 7 (99,1 x 38,1 mm)");
    case Layout::A4_5x13: return QStringLiteral("A4 yaprak, 5 x 13 (38,1 x 21,2 mm)");
    case Layout::Roll40x30: return QStringLiteral("Rulo, 40 x 30 mm");
    case Layout::Roll58x40: return QStringLiteral("Rulo, 58 x 40 mm");
    }
    // Reached only for a value outside the listed layouts.
    return {};
}

Settings loadSettings(const QString &iniPath)
{
    const IniFile ini(iniPath);
    Settings s;
    const int layout = ini.readInteger(kSection, QStringLiteral("Yerlesim"), 0);
    // A stored index outside the list falls back to A4_3x7.
    s.layout = layout >= 0 && layout < layouts().size() ? layouts().at(layout) : Layout::A4_3x7;
    // Only 1 selects shelf labels; any other value gives product labels.
    s.content = ini.readInteger(kSection, QStringLiteral("Icerik"), 0) == 1 ? Content::Shelf : Content::Product;
    s.qr = ini.readBool(kSection, QStringLiteral("QR"), false);
    s.priceColumn = std::clamp(ini.readInteger(kSection, QStringLiteral("Fiyat"), 1), 1, 4);
    s.margin = readMillimetres(ini, QStringLiteral("KenarBosluk"), 2.0, 0, 10);
    s.offsetX = readMillimetres(ini, QStringLiteral("YatayKaydirma"), 0, -20, 20);
    s.offsetY = readMillimetres(ini, QStringLiteral("DikeyKaydirma"), 0, -20, 20);
    return s;
}

bool saveSettings(const Settings &s, const QString &iniPath)
{
    IniFile ini(iniPath);
    // The && chain stops at the first write that fails and returns false.
    return ini.writeInteger(kSection, QStringLiteral("Yerlesim"), int(layouts().indexOf(s.layout)))
        && ini.writeInteger(kSection, QStringLiteral("Icerik"), s.content == Content::Shelf ? 1 : 0)
        && ini.writeBool(kSection, QStringLiteral("QR"), s.qr)
        && ini.writeInteger(kSection, QStringLiteral("Fiyat"), s.priceColumn)
        && ini.writeString(kSection, QStringLiteral("KenarBosluk"), millimetres(s.margin))
        && ini.writeString(kSection, QStringLiteral("YatayKaydirma"), millimetres(s.offsetX))
        && ini.writeString(kSection, QStringLiteral("DikeyKaydirma"), millimetres(s.offsetY));
}

QString symbolText(const Item &item)
{
    const QString barcode = item.barcode.trimmed();
    return barcode.isEmpty() ? item.code.trimmed() : barcode;
}

int labelCount(Currency quantity)
{
    // Zero or a negative quantity asks for no label.
    if (quantity <= Currency())
        return 0;
    const Currency whole = quantity.rounded(0);
    // A quantity with a fraction, such as 2.5, differs from its rounded value and gets one label.
    if (whole != quantity)
        return 1;
    // Whole units are the scaled value divided by the scale of 1, so 12 gives 12, capped at
    // kMaxLabels.
    return int(std::min<qint64>(whole.scaled() / Currency::fromInt(1).scaled(), kMaxLabels));
}

QList<Item> itemsFor(const QList<Received> &lines)
{
    QList<Item> items;
    // One prepared statement serves every line. If it fails to prepare, the error is reported once
    // and every line keeps only its own data.
    QSqlQuery q(Database::connection());
    const QString sql = QStringLiteral("SELECT BARKODNO, CINSI, BIRIMI, FIYAT1, FIYAT2, FIYAT3, FIYAT4 FROM ")
        + SqlSupport::companyTable(QStringLiteral("anastokgirisi")) + QStringLiteral(" WHERE STOK_KODU = ? LIMIT 1");
    const bool prepared = q.prepare(sql);
    if (!prepared)
        SqlSupport::reportError(q.lastError(), sql, QStringLiteral("Etiket"));
    for (const Received &line : lines) {
        Item item;
        item.code = line.code;
        item.barcode = line.barcode;
        item.name = line.name;
        item.unit = line.unit;
        item.count = labelCount(line.quantity);
        // A line without a code is not looked up.
        if (prepared && !line.code.isEmpty()) {
            q.bindValue(0, line.code);
            if (q.exec() && q.next()) {
                // The card's own barcode wins: the line's may be the code typed.
                const QString barcode = q.value(0).toString().trimmed();
                if (!barcode.isEmpty())
                    item.barcode = barcode;
                if (item.name.isEmpty())
                    item.name = q.value(1).toString();
                if (item.unit.isEmpty())
                    item.unit = q.value(2).toString();
                // Prices come only from a card; a line with no card keeps the default Currency in
                // all four.
                for (int p = 0; p < 4; ++p)
                    item.prices[size_t(p)] = SqlSupport::storedCurrency(q.value(3 + p));
            }
            // Finished so the same statement can be executed again for the next line.
            q.finish();
        }
        items.append(item);
    }
    return items;
}

QPointF labelPosition(const Geometry &g, const Settings &s, int position)
{
    // Each position from the sheet's origin, never from its neighbour, so no
    // column or row drifts by the rounding of the ones before it.
    const int column = position % g.columns;
    // Position 4 on a 3-column sheet is column 1, row 1.
    const int row = position / g.columns;
    return {g.origin.x() + column * g.pitch.width() + s.offsetX, g.origin.y() + row * g.pitch.height() + s.offsetY};
}

bool build(const QList<Item> &items, const Settings &settings, Sheet *sheet, QString *error)
{
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    qint64 total = 0;
    // One slot per item, indexed like items. Items with no labels leave their slot unused.
    QList<Barcode::Symbol> symbols(items.size());
    for (qsizetype i = 0; i < items.size(); ++i) {
        const Item &item = items.at(i);
        if (item.count <= 0)
            continue;
        total += item.count;
        const QString text = symbolText(item);
        QString why;
        // Any encoding failure ends the build before a page exists. The row number counts skipped
        // items too.
        if (!Barcode::encode(text, Barcode::kindFor(text, settings.qr), &symbols[i], &why))
            return fail(QStringLiteral("%1. satır (%2): %3").arg(i + 1).arg(item.code, why));
    }
    // The total is a qint64 so that summed counts cannot overflow before the limit check.
    if (total == 0)
        return fail(QStringLiteral("Basılacak etiket yok."));
    if (total > kMaxLabels)
        return fail(
            QStringLiteral("Bir seferde en çok %1 etiket basılabilir; %2 etiket istendi.").arg(kMaxLabels).arg(total));

    const Geometry g = geometry(settings.layout);
    Sheet out;
    out.model.name = QStringLiteral("ETIKET");
    out.model.title = settings.content == Content::Shelf ? QStringLiteral("Raf Etiketleri")
                                                         : QStringLiteral("Ürün Etiketleri");
    out.model.pageSize = g.page;
    out.model.printedAt = QDateTime::currentDateTime();
    // The first free position affects the first page only; after it, position keeps counting
    // across pages. A first free position of 5 on 3 × 7 starts at column 1, row 1.
    int position = std::clamp(settings.firstPosition, 1, g.perPage()) - 1;
    for (qsizetype i = 0; i < items.size(); ++i) {
        for (int n = 0; n < items.at(i).count; ++n) {
            // Pages are added as the position crosses perPage: position 21 on a 21-label sheet
            // opens page 2.
            const int pageIndex = position / g.perPage();
            while (out.model.pages.size() <= pageIndex) {
                Report::Page page;
                page.number = int(out.model.pages.size()) + 1;
                out.model.pages.append(page);
            }
            const QPointF at = labelPosition(g, settings, position % g.perPage());
            addLabel(out.model.pages[pageIndex], QRectF(at, g.label), items.at(i), symbols.at(i), settings);
            ++position;
            ++out.labels;
        }
    }
    // The page model's record count is the number of labels placed.
    out.model.recordCount = out.labels;
    *sheet = std::move(out);
    return true;
}

} // namespace Labels
