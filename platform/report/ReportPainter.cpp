/*
 * Turns a paginated PageModel into painted output: pageLayout picks the paper, paintPage draws one
 * page's lines, pictures, filled boxes and texts in that order, and paint walks a range of pages
 * on any paged device. writePdf sets up a PDF writer on a device, and its path overload wraps that
 * in a QSaveFile so a failed write leaves an existing file as it was. Model coordinates are
 * millimetres, scaled to device pixels by the device's logical DPI.
 */
#include "platform/report/ReportPainter.h"

#include "platform/report/TextMeasure.h"

#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include <cmath>

namespace Report {

QPageLayout pageLayout(const PageModel &model)
{
    const QSizeF &size = model.pageSize;
    // Compares within half a millimetre in either orientation, so 210×297 and 297×210 both count
    // as A4.
    const bool a4 = qAbs(qMin(size.width(), size.height()) - 210) < 0.5
        && qAbs(qMax(size.width(), size.height()) - 297) < 0.5;
    // Any other non-empty size becomes an exact custom page size; an empty size falls through to
    // A4.
    if (!a4 && !size.isEmpty()) {
        // A label roll: the page is the label itself.
        return QPageLayout(QPageSize(size, QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                           QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    }
    // Zero margins put the painter's origin at the sheet's top left corner.
    return QPageLayout(QPageSize(QPageSize::A4),
                       model.orientation == Orientation::Landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

void paintPage(QPainter &painter, const Page &page)
{
    // E.g. at 1200 dpi k = 1200 / 25.4 ≈ 47.24, so a 0.2 mm frame is about 9.4 pixels wide.
    const double k = painter.device()->logicalDpiX() / 25.4; // device pixels per millimetre
    auto px = [k](const QRectF &r) { return QRectF(r.x() * k, r.y() * k, r.width() * k, r.height() * k); };

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    for (const PageLine &l : page.lines) {
        QPen pen(Qt::black);
        // Line widths are in millimetres too and scale with k.
        pen.setWidthF(l.width * k);
        painter.setPen(pen);
        painter.drawLine(QLineF(l.line.p1() * k, l.line.p2() * k));
    }
    for (const PagePicture &p : page.pictures) {
        const QRectF box = px(p.rect);
        if (!p.image.isNull()) {
            QRectF target = box;
            // When the aspect ratio is kept, the image is fitted inside the box and centred: a
            // 200×100 image in a 40×40 box becomes 40×20, leaving 10 above and below.
            if (!p.stretch) {
                QSizeF size = QSizeF(p.image.size()).scaled(box.size(), Qt::KeepAspectRatio);
                target = QRectF(box.center() - QPointF(size.width() / 2, size.height() / 2), size);
            }
            painter.drawImage(target, p.image);
        }
        // The frame is drawn even when the image is null, so an empty box still shows its outline.
        if (p.frame) {
            QPen pen(Qt::black);
            pen.setWidthF(0.2 * k);
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(box);
        }
    }
    if (!page.boxes.isEmpty()) {
        // Edges on whole device pixels: at a printer's resolution every bar of
        // one width prints with the same number of dots.
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        for (const PageBox &b : page.boxes) {
            const QRectF r = px(b.rect);
            // Both edges are rounded rather than the width, so adjacent bars still meet; the size
            // is at least one pixel so a thin bar never disappears.
            const double left = std::round(r.left());
            const double top = std::round(r.top());
            painter.drawRect(QRectF(left, top, std::max(1.0, std::round(r.right()) - left),
                                    std::max(1.0, std::round(r.bottom()) - top)));
        }
        painter.setBrush(Qt::NoBrush);
        painter.setRenderHint(QPainter::Antialiasing, true);
    }
    painter.setPen(Qt::black);
    // A point size of -1 matches no real style, so the first text always sets the font; after that
    // the font changes only when the style does.
    TextStyle current{-1};
    for (const PageText &t : page.texts) {
        if (t.text.isEmpty())
            continue;
        if (!(t.style == current)) {
            painter.setFont(reportFont(t.style));
            current = t.style;
        }
        const int flags = int(t.alignment) | (t.wordWrap ? int(Qt::TextWordWrap) : 0);
        painter.drawText(px(t.rect), flags, t.text);
    }
    painter.restore();
}

bool paint(const PageModel &model, QPagedPaintDevice *device, QString *error, int fromPage, int toPage)
{
    // Pages are numbered from 1; a toPage of zero or less means through the last page, and larger
    // values are clamped to the page count.
    const int last = toPage <= 0 ? model.pageCount() : qMin(toPage, model.pageCount());
    const int first = qMax(1, fromPage);
    QPainter painter;
    if (!painter.begin(device)) {
        if (error)
            *error = QStringLiteral("Yazdırma başlatılamadı.");
        return false;
    }
    for (int n = first; n <= last; ++n) {
        // The device starts on a page already, so newPage is called only between pages; on failure
        // the painter is ended before returning.
        if (n > first && !device->newPage()) {
            painter.end();
            if (error)
                *error = QStringLiteral("Yeni sayfaya geçilemedi.");
            return false;
        }
        paintPage(painter, model.pages.at(n - 1));
    }
    // A failure while finishing the output is reported through end()'s result.
    return painter.end();
}

bool writePdf(const PageModel &model, QIODevice *device, QString *error)
{
    QPdfWriter writer(device);
    writer.setResolution(1200);
    writer.setPageLayout(pageLayout(model));
    // The document title falls back to the layout name when the title is empty.
    writer.setTitle(model.title.isEmpty() ? model.name : model.title);
    writer.setCreator(QStringLiteral("Vari Roviz"));
    return paint(model, &writer, error);
}

bool writePdf(const PageModel &model, const QString &path, QString *error)
{
    // QSaveFile writes to a temporary file and replaces the target only on commit.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    if (!writePdf(model, &file, error)) {
        // The partial output is discarded, so the file at path keeps its previous contents.
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace Report
