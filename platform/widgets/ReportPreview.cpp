/*
 * Shows a report's pages in a print preview dialog, with a tool bar for paging, zoom, printing and
 * saving as PDF. The preview widget draws on a printer the dialog owns, and redraws by asking
 * paintRequested, which paints the page model through Report::paint. The page spin box and total
 * label are kept in step with the widget by updateNavigation. Printing uses a second printer set
 * up the same way, and a saved PDF records its folder in the same place the export dialog reads it
 * from.
 */
#include "platform/widgets/ReportPreview.h"

#include "platform/report/ReportPainter.h"
#include "platform/widgets/ExportDialog.h"
#include "platform/widgets/ScreenKeys.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QShortcut>
#include <QSpinBox>
#include <QToolBar>
#include <QVBoxLayout>

// The page and zoom symbols of the tool bar, drawn in a 24 x 24 box in the
// colour of button texts, at 1x and 2x.
QIcon ReportPreview::barIcon(BarIcon kind, const QColor &ink)
{
    // Each symbol is drawn twice; with the device pixel ratio set, the 2x pixmap is drawn in the
    // same 24-unit coordinates, and the icon offers whichever pixmap suits the screen.
    QIcon icon;
    for (int scale : {1, 2}) {
        QPixmap pixmap(24 * scale, 24 * scale);
        pixmap.setDevicePixelRatio(scale);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        QPen pen(ink, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        p.setPen(pen);
        // A filled triangle whose tip is at tipX and whose back edge lies 8 units away.
        // triangle(8, true) points left: tip at (8, 12), back edge at x = 16 from y 6 to 18.
        const auto triangle = [&p, &ink](double tipX, bool left) {
            QPainterPath path;
            const double back = left ? tipX + 8 : tipX - 8;
            path.moveTo(tipX, 12);
            path.lineTo(back, 6);
            path.lineTo(back, 18);
            path.closeSubpath();
            p.fillPath(path, ink);
        };
        const auto page = [&p](const QRectF &r) {
            p.setBrush(Qt::NoBrush);
            p.drawRect(r);
        };
        // The handle is drawn at width 3 and the pen is set back to 1.6 for the bar inside the
        // lens. The horizontal bar alone is the minus; plus adds the vertical one.
        const auto magnifier = [&p](bool plus) {
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(QPointF(10, 10), 6.5, 6.5);
            QPen handle = p.pen();
            handle.setWidthF(3);
            p.setPen(handle);
            p.drawLine(QPointF(15, 15), QPointF(21, 21));
            handle.setWidthF(1.6);
            p.setPen(handle);
            p.drawLine(QPointF(7, 10), QPointF(13, 10));
            if (plus)
                p.drawLine(QPointF(10, 7), QPointF(10, 13));
        };
        switch (kind) {
        case BarIcon::FirstPage:
            // A bar at x = 6, then two left triangles, tips at 8 and 15.
            p.drawLine(QPointF(6, 6), QPointF(6, 18));
            triangle(8, true);
            triangle(15, true);
            break;
        case BarIcon::PreviousPage: triangle(8, true); break;
        case BarIcon::NextPage: triangle(16, false); break;
        case BarIcon::LastPage:
            triangle(9, false);
            triangle(16, false);
            p.drawLine(QPointF(18, 6), QPointF(18, 18));
            break;
        case BarIcon::FitWidth:
            page(QRectF(2.5, 4.5, 19, 15));
            p.drawLine(QPointF(6, 12), QPointF(18, 12));
            p.drawPolyline(QPolygonF({QPointF(9, 9), QPointF(6, 12), QPointF(9, 15)}));
            p.drawPolyline(QPolygonF({QPointF(15, 9), QPointF(18, 12), QPointF(15, 15)}));
            break;
        case BarIcon::WholePage:
            page(QRectF(6.5, 2.5, 11, 19));
            p.drawLine(QPointF(9, 7), QPointF(15, 7));
            p.drawLine(QPointF(9, 10), QPointF(15, 10));
            p.drawLine(QPointF(9, 13), QPointF(15, 13));
            p.drawLine(QPointF(9, 16), QPointF(13, 16));
            break;
        case BarIcon::ZoomIn: magnifier(true); break;
        case BarIcon::ZoomOut: magnifier(false); break;
        case BarIcon::None: break;
        }
        // The painter must be ended before the pixmap is copied into the icon.
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

ReportPreview::ReportPreview(Report::PageModel model, Mode mode, QWidget *parent)
    : QDialog(parent), m_model(std::move(model))
{
    setObjectName(QStringLiteral("ReportPreview"));
    // An untitled report gets a fixed Turkish title, which is also the printer's document name.
    setWindowTitle(m_model.title.isEmpty() ? QStringLiteral("Rapor Önizleme") : m_model.title);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                   | Qt::WindowCloseButtonHint);

    // This printer is created here and deleted in the destructor; it is the device the preview
    // widget draws on.
    m_printer = new QPrinter(QPrinter::HighResolution);
    m_printer->setPageLayout(Report::pageLayout(m_model));
    // The page model carries its own margins; the printable-area origin would shift it.
    m_printer->setFullPage(true);
    m_printer->setDocName(windowTitle());

    // Page and zoom buttons show drawn icons (their names in the tool tip and
    // for screen readers), so the whole bar fits even a window opened on the
    // whole page of a portrait report; a narrower window folds the rest
    // behind the bar's extension button.
    m_bar = new QToolBar(this);
    m_bar->setObjectName(QStringLiteral("previewToolBar"));
    m_bar->setToolButtonStyle(Qt::ToolButtonIconOnly); // actions without an icon show their text
    QAction *printAction = addBarAction(QStringLiteral("printAction"), QStringLiteral("Yazdır"),
                                        QStringLiteral("Yazıcıya gönder"));
    QAction *pdfAction = addBarAction(QStringLiteral("pdfAction"), QStringLiteral("PDF Olarak Kaydet"),
                                      QStringLiteral("Raporu PDF dosyası olarak kaydet"));
    m_bar->addSeparator();
    // An empty tip leaves the tool tip as the button's text alone.
    QAction *firstAction = addBarAction(QStringLiteral("firstPageAction"), QStringLiteral("İlk Sayfa"), {},
                                        BarIcon::FirstPage);
    QAction *prevAction = addBarAction(QStringLiteral("previousPageAction"), QStringLiteral("Önceki Sayfa"),
                                       QStringLiteral("Page Up"), BarIcon::PreviousPage);
    auto *pageLabel = new QLabel(QStringLiteral(" Sayfa "), m_bar);
    m_bar->addWidget(pageLabel);
    m_page = new QSpinBox(m_bar);
    m_page->setObjectName(QStringLiteral("pageSpin"));
    // The range never drops below 1, so a report with no pages still shows page 1.
    m_page->setRange(1, qMax(1, m_model.pageCount()));
    m_page->setAccessibleName(QStringLiteral("Sayfa"));
    pageLabel->setBuddy(m_page);
    m_bar->addWidget(m_page);
    m_pageTotal = new QLabel(m_bar);
    m_bar->addWidget(m_pageTotal);
    QAction *nextAction = addBarAction(QStringLiteral("nextPageAction"), QStringLiteral("Sonraki Sayfa"),
                                       QStringLiteral("Page Down"), BarIcon::NextPage);
    QAction *lastAction = addBarAction(QStringLiteral("lastPageAction"), QStringLiteral("Son Sayfa"), {},
                                       BarIcon::LastPage);
    m_bar->addSeparator();
    QAction *widthAction = addBarAction(QStringLiteral("fitWidthAction"), QStringLiteral("Sayfa Genişliği"), {},
                                        BarIcon::FitWidth);
    QAction *wholeAction = addBarAction(QStringLiteral("wholePageAction"), QStringLiteral("Tüm Sayfa"), {},
                                        BarIcon::WholePage);
    QAction *inAction = addBarAction(QStringLiteral("zoomInAction"), QStringLiteral("Yakınlaştır"), {},
                                     BarIcon::ZoomIn);
    QAction *outAction = addBarAction(QStringLiteral("zoomOutAction"), QStringLiteral("Uzaklaştır"), {},
                                      BarIcon::ZoomOut);
    m_bar->addSeparator();
    QAction *closeAction = addBarAction(QStringLiteral("closeAction"), QStringLiteral("Kapat [F12]"),
                                        QStringLiteral("Önizlemeyi kapat"));

    m_view = new QPrintPreviewWidget(m_printer, this);
    m_view->setObjectName(QStringLiteral("previewView"));
    m_view->setAccessibleName(QStringLiteral("Rapor Önizleme"));
    // The widget calls paintRequested each time it needs the pages drawn; previewChanged then
    // refreshes the page spin box and total.
    connect(m_view, &QPrintPreviewWidget::paintRequested, this, &ReportPreview::paintRequested);
    connect(m_view, &QPrintPreviewWidget::previewChanged, this, &ReportPreview::updateNavigation);

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("statusLabel"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_bar);
    layout->addWidget(m_view, 1);
    layout->addWidget(m_status);

    connect(printAction, &QAction::triggered, this, &ReportPreview::print);
    connect(pdfAction, &QAction::triggered, this, &ReportPreview::saveAsPdf);
    connect(firstAction, &QAction::triggered, this, &ReportPreview::firstPage);
    connect(prevAction, &QAction::triggered, this, &ReportPreview::previousPage);
    connect(nextAction, &QAction::triggered, this, &ReportPreview::nextPage);
    connect(lastAction, &QAction::triggered, this, &ReportPreview::lastPage);
    connect(widthAction, &QAction::triggered, this, &ReportPreview::fitToWidth);
    connect(wholeAction, &QAction::triggered, this, &ReportPreview::fitWholePage);
    connect(inAction, &QAction::triggered, this, &ReportPreview::zoomIn);
    connect(outAction, &QAction::triggered, this, &ReportPreview::zoomOut);
    connect(closeAction, &QAction::triggered, this, &ReportPreview::close);
    // Editing the spin box jumps to that page; updateNavigation blocks the box's signals so its
    // own writes do not come back here.
    connect(m_page, &QSpinBox::valueChanged, this, &ReportPreview::goToPage);
    ScreenKeys::closeOnF12(this, [this] { close(); }); // as "Kapat"
    // Page Down and Page Up work as the tool tips of the next and previous buttons say.
    connect(new QShortcut(QKeySequence(Qt::Key_PageDown), this), &QShortcut::activated, this, &ReportPreview::nextPage);
    connect(new QShortcut(QKeySequence(Qt::Key_PageUp), this), &QShortcut::activated, this,
            &ReportPreview::previousPage);

    if (mode == PageWidthMaximised) {
        m_view->fitToWidth();
        resize(1000, 800);
        setWindowState(Qt::WindowMaximized);
    } else {
        m_view->fitInView();
        // A landscape report opens wider than it is tall and a portrait report the other way
        // round.
        QSize size = m_model.orientation == Report::Orientation::Landscape ? QSize(1000, 760) : QSize(760, 960);
        // Never so narrow that a button starts out folded away.
        size.setWidth(qMax(size.width(), m_bar->sizeHint().width()));
        resize(size);
    }
    // Fills in the page number and total before the dialog is first shown.
    updateNavigation();
}

ReportPreview::~ReportPreview()
{
    delete m_printer;
}

QAction *ReportPreview::addBarAction(const QString &objectName, const QString &text, const QString &tip, BarIcon icon)
{
    QAction *a = m_bar->addAction(text);
    a->setObjectName(objectName);
    if (icon != BarIcon::None)
        a->setIcon(barIcon(icon, palette().color(QPalette::ButtonText)));
    // For example "Önceki Sayfa (Page Up)".
    a->setToolTip(tip.isEmpty() ? text : text + QStringLiteral(" (") + tip + u')');
    return a;
}

int ReportPreview::currentPage() const
{
    return m_view->currentPage();
}

int ReportPreview::pageCount() const
{
    return m_model.pageCount();
}

QString ReportPreview::statusText() const
{
    return m_status->text();
}

void ReportPreview::paintRequested(QPrinter *printer)
{
    // A painting failure is shown in the status line; the preview stays open.
    QString error;
    if (!Report::paint(m_model, printer, &error))
        m_status->setText(error);
}

void ReportPreview::updateNavigation()
{
    // The widget's page is clamped to 1..pageCount (at least 1), so an empty report still shows
    // page 1.
    const int page = qBound(1, m_view->currentPage(), qMax(1, pageCount()));
    // Without the blocker, setValue would emit valueChanged and call goToPage again.
    const QSignalBlocker block(m_page);
    m_page->setValue(page);
    m_pageTotal->setText(QStringLiteral("/ %1").arg(pageCount()));
}

void ReportPreview::goToPage(int page)
{
    // Clamping makes stepping past either end stay put: with 5 pages, next on page 5 asks for 6
    // and stays on 5; previous on page 1 stays on 1.
    m_view->setCurrentPage(qBound(1, page, qMax(1, pageCount())));
    updateNavigation();
}

void ReportPreview::firstPage()
{
    goToPage(1);
}

void ReportPreview::previousPage()
{
    goToPage(currentPage() - 1);
}

void ReportPreview::nextPage()
{
    goToPage(currentPage() + 1);
}

void ReportPreview::lastPage()
{
    goToPage(pageCount());
}

void ReportPreview::fitToWidth()
{
    m_view->fitToWidth();
}

void ReportPreview::fitWholePage()
{
    m_view->fitInView();
}

void ReportPreview::zoomIn()
{
    // Each step scales by 1.2, so zooming in then out returns to the same size.
    m_view->zoomIn(1.2);
}

void ReportPreview::zoomOut()
{
    m_view->zoomOut(1.2);
}

void ReportPreview::print()
{
    // A separate printer, so what the user picks in the print dialog leaves the preview's own
    // printer untouched.
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(Report::pageLayout(m_model));
    printer.setFullPage(true);
    printer.setDocName(windowTitle());
    QPrintDialog dialog(&printer, this);
    // Limits the page range the dialog accepts to the report's pages.
    dialog.setMinMax(1, qMax(1, pageCount()));
    // The system's own dialog, not one of ours: it runs its own loop.
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Only an explicit page range or the current page changes these; any other choice passes from
    // 1 and to 0 to Report::paint.
    int from = 1, to = 0;
    if (printer.printRange() == QPrinter::PageRange) {
        from = printer.fromPage();
        to = printer.toPage();
    } else if (printer.printRange() == QPrinter::CurrentPage) {
        from = to = currentPage();
    }
    QString error;
    m_status->setText(Report::paint(m_model, &printer, &error, from, to) ? QStringLiteral("Yazıcıya gönderildi.")
                                                                         : error);
}

void ReportPreview::setDocumentName(const QString &name)
{
    m_documentName = name;
}

QString ReportPreview::documentName() const
{
    // A name set by the caller comes first, then the report title, then "Rapor".
    if (!m_documentName.isEmpty())
        return m_documentName;
    return m_model.title.isEmpty() ? QStringLiteral("Rapor") : m_model.title;
}

QString ReportPreview::suggestedPdfPath() const
{
    // The file is dated by the report's print time when it has one, otherwise by today.
    const QDate day = m_model.printedAt.isValid() ? m_model.printedAt.date() : QDate::currentDate();
    return QDir(ExportDialog::lastFolder())
        .filePath(Export::defaultFileName(documentName(), day) + QStringLiteral(".pdf"));
}

void ReportPreview::saveAsPdf()
{
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("PDF Olarak Kaydet"), suggestedPdfPath(),
                                                      QStringLiteral("PDF Belgesi (*.pdf)"));
    // An empty path means the user cancelled, and nothing is written.
    if (!path.isEmpty())
        savePdf(path);
}

bool ReportPreview::savePdf(const QString &path)
{
    QString error;
    if (!Report::writePdf(m_model, path, &error)) {
        m_status->setText(QStringLiteral("PDF kaydedilemedi: ") + error);
        return false;
    }
    // The folder is remembered only after a successful write, so the next export or PDF is offered
    // in that folder.
    ExportDialog::rememberFolder(QFileInfo(path).absolutePath());
    m_status->setText(QStringLiteral("PDF kaydedildi: ") + QDir::toNativeSeparators(path));
    return true;
}
