/*
 * Lays out a report's rows into a PageModel in one pass. The constructor fixes the column
 * positions and the caption height. run() first sums the number columns, so bands can show totals.
 * It then places each row at the running position m_y and starts a new page when the next row
 * would cross m_bottom. After the rows come the summary band and, once the page count is known,
 * the page footers and the page-count texts. newPage() places the title band (first page only),
 * the page header and the captions. Cell texts are formatted, elided and cached per column by
 * value.
 */
#include "platform/report/Paginator.h"

#include "platform/number/Formats.h"
#include "platform/report/TextMeasure.h"

#include <QFileInfo>
#include <QHash>

#include <bit>

namespace Report {

namespace {

constexpr double kCellPadding = 1.0; // mm on each side of a table cell
constexpr int kProgressRows = 256;   // rows placed between progress reports

struct ColumnGeometry
{
    // Absolute from the page's left edge in millimetres, left margin included.
    double x = 0;
    double width = 0;
};

class Paginator
{
public:
    Paginator(const Layout &layout, const RowSet &rows, const QDateTime &printedAt, const Progress &progress)
        : m_layout(layout), m_rows(rows), m_progress(progress)
    {
        m_model.name = layout.name;
        m_model.title = layout.title;
        m_model.orientation = layout.orientation;
        m_model.pageSize = layout.pageSize();
        m_model.printedAt = printedAt;
        m_model.recordCount = rows.rowCount();
        m_model.totals.setCount(rows.rowCount());
        // Rows stop above the footer band's space on every page, including a last page that prints
        // no footer.
        m_bottom = m_model.pageSize.height() - layout.margins.bottom() - layout.pageFooter.height;
        layoutColumns();
        for (const Column &c : layout.columns)
            m_fieldIndex.append(c.expression ? -1 : rows.fieldIndex(c.field));
        m_cellTexts.resize(layout.columns.size());
        // After layoutColumns, because the caption wrapping is measured at the column widths.
        captionLines();
    }

    PageModel run()
    {
        // Totals come first, so a ColumnSum or Computed item in a band on page 1 already shows the
        // final sums.
        computeTotals();
        newPage();
        // A row takes the taller of the cell height and the detail band; with no columns only the
        // band counts.
        const double rowHeight = qMax(m_layout.columns.isEmpty() ? 0.0 : m_layout.effectiveRowHeight(),
                                      m_layout.detail.height);
        for (int r = 0; r < m_rows.rowCount(); ++r) {
            // The 1e-9 absorbs rounding when rows fill a page exactly. The rowCount test places at
            // least one row on each page, so a row taller than the page gets a page of its own
            // instead of endless empty pages.
            if (m_y + rowHeight > m_bottom + 1e-9 && page().rowCount > 0)
                newPage();
            if (page().rowCount == 0)
                page().firstRow = r;
            placeRow(r, rowHeight);
            ++page().rowCount;
            // Reports after every 256th row and then once more with the full count, so 512 rows
            // report 256, 512 and 512 again.
            if (m_progress && (r + 1) % kProgressRows == 0)
                m_progress(r + 1);
        }
        if (m_progress)
            m_progress(m_rows.rowCount());
        if (!m_layout.summary.isEmpty()) {
            // The summary moves to a new page when it does not fit below the last row.
            if (m_y + m_layout.summary.height > m_bottom + 1e-9)
                newPage();
            placeBand(page(), m_layout.summary, m_y, -1);
            m_y += m_layout.summary.height;
            page().hasSummary = true;
        }
        placeFooters();
        // m_model is moved out, so run() serves only once per Paginator, as in paginate().
        return std::move(m_model);
    }

private:
    Page &page() { return m_model.pages.last(); }

    void layoutColumns()
    {
        double total = 0;
        for (const Column &c : m_layout.columns)
            total += qMax(0.0, c.width);
        // Widths are proportional: columns of 20 and 30 on a 190 mm content width get 76 and 114
        // mm. If every width is zero or negative, every column is 0 wide.
        const double scale = total > 0 ? m_layout.contentWidth() / total : 0;
        double x = m_layout.margins.left();
        for (const Column &c : m_layout.columns) {
            const double w = qMax(0.0, c.width) * scale;
            m_columns.append({x, w});
            x += w;
        }
    }

    QVariant columnValue(int column, int row) const
    {
        const Column &c = m_layout.columns.at(column);
        // An expression receives a view of the whole row instead of one field.
        if (c.expression)
            return c.expression(RowView(m_rows, row));
        return m_rows.value(row, m_fieldIndex.at(column));
    }

    // A cell's text as placed (formatted, then cut to its column) depends on
    // the value alone, and a long report repeats its codes, names, dates and
    // quantities on every page: each column remembers the texts of the values
    // it has seen, keyed by the stored text or number.
    struct CellTexts
    {
        // Keyed by the stored string itself.
        QHash<QString, QString> byText;
        QHash<quint64, QString> byNumber;
    };
    static constexpr qsizetype kMaxCellTexts = 50000; // per column, so memory stays bounded

    QString placedText(int column, const QVariant &value, double width)
    {
        const Column &col = m_layout.columns.at(column);
        const auto make = [&] {
            // width is the inner width of the column's cells, the same for every row, so it is not
            // part of the key.
            return m_measure.elided(m_layout.detailStyle, cellText(value, col.kind, col.mask), width);
        };
        CellTexts &cache = m_cellTexts[column];
        // Only strings and doubles are cached; values of any other type are formatted every time.
        switch (value.typeId()) {
        case QMetaType::QString: {
            const QString key = value.toString();
            auto it = cache.byText.constFind(key);
            if (it != cache.byText.constEnd())
                return *it;
            // At the limit the whole map is dropped at once, not entry by entry.
            if (cache.byText.size() >= kMaxCellTexts)
                cache.byText.clear();
            return *cache.byText.insert(key, make());
        }
        case QMetaType::Double: {
            // Keyed by the double's bit pattern, so 0.0 and -0.0 are separate entries.
            const quint64 key = std::bit_cast<quint64>(value.toDouble());
            auto it = cache.byNumber.constFind(key);
            if (it != cache.byNumber.constEnd())
                return *it;
            if (cache.byNumber.size() >= kMaxCellTexts)
                cache.byNumber.clear();
            return *cache.byNumber.insert(key, make());
        }
        default: return make();
        }
    }

    void computeTotals()
    {
        for (int c = 0; c < m_layout.columns.size(); ++c) {
            const Column &col = m_layout.columns.at(c);
            // Only Number columns get a total, stored under the column's key.
            if (col.kind != ValueKind::Number)
                continue;
            Currency sum;
            for (int r = 0; r < m_rows.rowCount(); ++r)
                sum += toCurrency(columnValue(c, r));
            m_model.totals.add(col.key(), sum);
        }
    }

    void newPage()
    {
        Page p;
        // Pages number from 1. The page is appended first, so page() already refers to it when the
        // bands are placed.
        p.number = int(m_model.pages.size()) + 1;
        m_model.pages.append(p);
        m_y = m_layout.margins.top();
        if (p.number == 1 && !m_layout.titleBand.isEmpty()) {
            placeBand(page(), m_layout.titleBand, m_y, -1);
            m_y += m_layout.titleBand.height;
        }
        // On page 1 the header goes below the title band, and only when printOnFirstPage is set.
        if (!m_layout.pageHeader.isEmpty() && (p.number > 1 || m_layout.pageHeader.printOnFirstPage)) {
            placeBand(page(), m_layout.pageHeader, m_y, -1);
            m_y += m_layout.pageHeader.height;
        }
        if (m_layout.columnCaptions && !m_layout.columns.isEmpty())
            placeCaptions();
    }

    // The captions are the same on every page: their wrapping is measured once.
    void captionLines()
    {
        // At least one line, even when every caption is empty.
        m_captionLines = 1;
        if (!m_layout.columnCaptions)
            return;
        for (int c = 0; c < m_layout.columns.size(); ++c) {
            // Measured at the same inner width that cellRect gives.
            const double w = m_columns.at(c).width - 2 * kCellPadding;
            m_captionLines = qMax(m_captionLines,
                                  m_measure.wrappedLines(m_layout.captionStyle, m_layout.columns.at(c).caption, w));
        }
    }

    void placeCaptions()
    {
        const TextStyle &style = m_layout.captionStyle;
        const int lines = m_captionLines;
        // Line count times line height plus 1 mm: two lines at a 4 mm line height give 9 mm, and a
        // 0.5 mm gap follows the lower rule.
        const double height = lines * lineHeight(style) + 1.0;
        const double left = m_layout.margins.left();
        const double right = left + m_layout.contentWidth();
        page().lines.append({QLineF(left, m_y, right, m_y), 0.3});
        for (int c = 0; c < m_layout.columns.size(); ++c) {
            const Column &col = m_layout.columns.at(c);
            PageText t;
            t.name = QStringLiteral("caption");
            t.rect = cellRect(c, m_y, height);
            t.text = col.caption;
            // Bottom alignment lines up captions with different line counts on the rule below
            // them.
            t.alignment = col.alignment | Qt::AlignBottom;
            t.style = style;
            t.wordWrap = lines > 1;
            t.column = c;
            page().texts.append(t);
        }
        m_y += height;
        page().lines.append({QLineF(left, m_y, right, m_y), 0.3});
        m_y += 0.5;
    }

    QRectF cellRect(int column, double y, double height) const
    {
        const ColumnGeometry &g = m_columns.at(column);
        // 1 mm of padding on each side; a column narrower than 2 mm gets a zero-width rect.
        return QRectF(g.x + kCellPadding, y, qMax(0.0, g.width - 2 * kCellPadding), height);
    }

    void placeRow(int row, double height)
    {
        const TextStyle &style = m_layout.detailStyle;
        // Cells use the layout's row height even when the detail band makes the row taller, so
        // they sit at the row's top.
        const double cellHeight = m_layout.effectiveRowHeight();
        QList<PageText> &texts = page().texts;
        for (int c = 0; c < m_layout.columns.size(); ++c) {
            const Column &col = m_layout.columns.at(c);
            PageText &t = texts.emplace_back();
            t.name = m_cellName;
            t.rect = cellRect(c, m_y, cellHeight);
            t.text = placedText(c, columnValue(c, row), t.rect.width());
            t.alignment = col.alignment | Qt::AlignVCenter;
            t.style = style;
            t.row = row;
            t.column = c;
        }
        if (!m_layout.detail.isEmpty())
            placeBand(page(), m_layout.detail, m_y, row);
        m_y += height;
    }

    QString itemText(const Item &item, int row, int pageNumber) const
    {
        switch (item.content) {
        case Content::Text: return item.text;
        case Content::Field: {
            const QVariant v = m_rows.value(row, item.field);
            // A mask makes the field format as a number; without one it formats as text.
            return item.text + cellText(v, item.mask.isEmpty() ? ValueKind::Text : ValueKind::Number, item.mask);
        }
        case Content::RecordCount: return item.text + QString::number(m_model.recordCount);
        case Content::PrintDate: return item.text + formatDate(m_model.printedAt.date());
        case Content::PrintDateTime: return item.text + printDateTimeText(m_model.printedAt);
        case Content::PageNumber: return item.text + QString::number(pageNumber);
        case Content::PageCount: return item.text; // completed once the page count is known
        case Content::ColumnSum:
            // The sum is taken from the totals computed before placing, so it is the same on every
            // page.
            return item.text
                + cellText(QVariant(m_model.totals.sum(item.field).toDouble()), ValueKind::Number, item.mask);
        case Content::Computed: return item.text + (item.computed ? item.computed(m_model.totals) : QString());
        case Content::Picture:
        case Content::PictureField: break;
        }
        return {};
    }

    QRectF itemRect(const Item &item, const Band &band, double top) const
    {
        QRectF r = item.rect;
        const double left = m_layout.margins.left();
        // A column sum sits under its column: when the column exists, the cell's band-relative x
        // and width replace the item's own.
        if (item.content == Content::ColumnSum) {
            const int c = m_layout.columnIndex(item.field);
            if (c >= 0) {
                const QRectF cell = cellRect(c, 0, 0);
                r.setX(cell.x() - left);
                r.setWidth(cell.width());
            }
        }
        // A zero width stretches to the content's right edge. A zero height takes one line, but no
        // more than the band leaves below the item's top.
        if (r.width() <= 0)
            r.setWidth(m_layout.contentWidth() - r.x());
        if (r.height() <= 0)
            r.setHeight(qMin(lineHeight(item.style), qMax(0.0, band.height - r.y())));
        // Item rects are relative to the band's top at the left margin.
        return r.translated(left, top);
    }

    void placeBand(Page &p, const Band &band, double top, int row)
    {
        const double left = m_layout.margins.left();
        for (const QLineF &rule : band.rules)
            p.lines.append({rule.translated(left, top), 0.3});
        for (const Item &item : band.items) {
            const QRectF rect = itemRect(item, band, top);
            if (item.content == Content::Picture || item.content == Content::PictureField) {
                PagePicture pic;
                pic.name = item.name;
                pic.rect = rect;
                pic.stretch = item.stretch;
                pic.frame = item.frame;
                if (item.content == Content::Picture) {
                    pic.image = item.picture;
                } else {
                    // The row holds a file path. A missing file or an empty path leaves the image
                    // empty, and the picture is added all the same.
                    const QString file = m_rows.value(row, item.field).toString();
                    if (!file.isEmpty() && QFileInfo::exists(file))
                        pic.image.load(file);
                }
                p.pictures.append(pic);
                continue;
            }
            PageText t;
            t.name = item.name;
            t.rect = rect;
            t.text = itemText(item, row, p.number);
            // Text that does not wrap is elided to the rect's width here, so painting needs no
            // cutting.
            if (!item.wordWrap)
                t.text = m_measure.elided(item.style, t.text, rect.width());
            t.alignment = item.alignment;
            // With no vertical flag given, wrapped text starts at the top and single lines are
            // centred.
            if (!(t.alignment & Qt::AlignVertical_Mask))
                t.alignment |= item.wordWrap ? Qt::AlignTop : Qt::AlignVCenter;
            t.style = item.style;
            t.wordWrap = item.wordWrap;
            t.row = row;
            p.texts.append(t);
            if (item.content == Content::PageCount)
                m_pageCountTexts.append({int(&p - m_model.pages.data()), int(p.texts.size()) - 1});
        }
    }

    void placeFooters()
    {
        const int count = int(m_model.pages.size());
        if (!m_layout.pageFooter.isEmpty()) {
            // The footer has the same position on every page, in the space m_bottom kept free.
            const double top = m_model.pageSize.height() - m_layout.margins.bottom() - m_layout.pageFooter.height;
            for (int i = 0; i < count; ++i) {
                // Only the last page can lose its footer.
                if (i == count - 1 && !m_layout.pageFooter.printOnLastPage)
                    break;
                placeBand(m_model.pages[i], m_layout.pageFooter, top, -1);
            }
        }
        // itemText gave these texts only their prefix; the count is appended now, so a prefix "of
        // " becomes "of 12" in a 12-page report.
        for (const auto &[pageIndex, textIndex] : m_pageCountTexts)
            m_model.pages[pageIndex].texts[textIndex].text += QString::number(count);
    }

    const Layout &m_layout;
    const RowSet &m_rows;
    const Progress &m_progress;
    PageModel m_model;
    QList<ColumnGeometry> m_columns;
    QList<int> m_fieldIndex;
    QList<QPair<int, int>> m_pageCountTexts;
    QList<CellTexts> m_cellTexts;
    const QString m_cellName = QStringLiteral("cell");
    int m_captionLines = 1;
    TextMeasure m_measure;
    double m_y = 0;
    double m_bottom = 0;
};

} // namespace

PageModel paginate(const Layout &layout, const RowSet &rows, const QDateTime &printedAt, const Progress &progress)
{
    // A new Paginator for each call, since run() moves the model out.
    return Paginator(layout, rows, printedAt, progress).run();
}

QString printDateTimeText(const QDateTime &when)
{
    // 24-hour time with seconds, e.g. 14:05:09.
    return formatDate(when.date()) + u' ' + when.time().toString(QStringLiteral("HH:mm:ss"));
}

} // namespace Report
