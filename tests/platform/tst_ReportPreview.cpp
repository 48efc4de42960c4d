/*
 * Drives the ReportPreview window on page models built by the pages helper, which makes one KOD
 * column with one row per code K0, K1 and so on. The tests check the opening mode and zoom, paging
 * through the preview's methods and its pageSpin box, the single page an empty report still gets,
 * and PDF saving with its status text and remembered folder. They also check printing of a page
 * range through paint, the suggested PDF file name, and that each tool bar action shows with its
 * name at the default size. Tests that read or write settings first create a TestHome and build
 * their paths under it.
 */
#include "platform/ini/SettingsFile.h"
#include "platform/ini/IniFile.h"
#include "platform/report/Paginator.h"
#include "platform/report/ReportPainter.h"
#include "platform/widgets/ReportPreview.h"
#include "support/TestHome.h"
#include "support/TestRegistry.h"

#include <QFile>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QSpinBox>
#include <QTest>
#include <QAccessible>
#include <QToolBar>
#include <QDir>

using namespace Report;

namespace {

// Codes are not padded, and the title given here becomes the preview's window title.
PageModel pages(int rows, Orientation orientation = Orientation::Portrait,
                const QString &title = QStringLiteral("Önizleme Denemesi"))
{
    RowSet set({QStringLiteral("KOD")});
    for (int i = 0; i < rows; ++i)
        set.appendRow({QStringLiteral("K%1").arg(i)});
    Layout l;
    l.name = QStringLiteral("ONIZLEME");
    l.title = title;
    l.columns = {Column::text(QStringLiteral("Kod"), QStringLiteral("KOD"), 40)};
    l.orientation = orientation;
    return paginate(l, set);
}

} // namespace

class TestReportPreview : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void opensAsTheCallerSays_data();
    void opensAsTheCallerSays();
    void navigatesWithinThePages();
    void emptyReportShowsOnePage();
    void savesPdfAndRemembersTheFolder();
    void failedPdfIsShownNotHidden();
    void printsTheChosenPageRange();
    void pdfIsOfferedUnderTheReportsName_data();
    void pdfIsOfferedUnderTheReportsName();
    void everyButtonShowsAtTheDefaultSize_data();
    void everyButtonShowsAtTheDefaultSize();
};

void TestReportPreview::opensAsTheCallerSays_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("maximised");
    QTest::addColumn<int>("zoomMode");
    QTest::newRow("maximised at page width")
        << int(ReportPreview::PageWidthMaximised) << true << int(QPrintPreviewWidget::FitToWidth);
    QTest::newRow("normal window, whole page")
        << int(ReportPreview::WholePageNormal) << false << int(QPrintPreviewWidget::FitInView);
}

void TestReportPreview::opensAsTheCallerSays()
{
    QFETCH(int, mode);
    QFETCH(bool, maximised);
    QFETCH(int, zoomMode);
    ReportPreview preview(pages(10), ReportPreview::Mode(mode));
    preview.show();
    QCOMPARE(preview.windowTitle(), QStringLiteral("Önizleme Denemesi"));
    QCOMPARE(preview.isMaximized(), maximised);
    QCOMPARE(int(preview.view()->zoomMode()), zoomMode);
    QVERIFY(!preview.isModal());
}

void TestReportPreview::navigatesWithinThePages()
{
    ReportPreview preview(pages(200), ReportPreview::WholePageNormal);
    preview.show();
    // Pending events run before the preview's page count is compared with the count held by its
    // view.
    QCoreApplication::processEvents();
    QVERIFY(preview.pageCount() >= 3);
    QCOMPARE(preview.view()->pageCount(), preview.pageCount());
    auto *spin = preview.findChild<QSpinBox *>(QStringLiteral("pageSpin"));
    QVERIFY(spin);
    QCOMPARE(preview.currentPage(), 1);
    preview.nextPage();
    QCOMPARE(preview.currentPage(), 2);
    QCOMPARE(spin->value(), 2);
    preview.lastPage();
    QCOMPARE(preview.currentPage(), preview.pageCount());
    // nextPage on the last page leaves the current page unchanged.
    preview.nextPage();
    QCOMPARE(preview.currentPage(), preview.pageCount());
    // The spin box drives the preview as well, so the spin box and currentPage follow each other
    // both ways.
    spin->setValue(2);
    QCOMPARE(preview.currentPage(), 2);
    preview.firstPage();
    // previousPage on page 1 stays on page 1.
    preview.previousPage();
    QCOMPARE(preview.currentPage(), 1);
}

void TestReportPreview::emptyReportShowsOnePage()
{
    ReportPreview preview(pages(0));
    preview.show();
    QCoreApplication::processEvents();
    // Zero rows still give one page, and that page carries a caption text item.
    QCOMPARE(preview.pageCount(), 1);
    QCOMPARE(preview.view()->pageCount(), 1);
    QVERIFY(preview.pageModel().pages.first().text(QStringLiteral("caption")));
}

void TestReportPreview::savesPdfAndRemembersTheFolder()
{
    TestHome dir;
    IniFile settings(SettingsFile::path());
    QVERIFY(settings.writeString(QStringLiteral("DUV_GENEL"), QStringLiteral("GDisplayFormat"),
                                 QStringLiteral("#,###0.###")));
    // The folder has non-ASCII letters and is created first, because saving into a missing folder
    // fails (see the next test).
    QDir().mkpath(dir.file(QStringLiteral("çıktı")));
    const QString path = dir.file(QStringLiteral("çıktı/rapor.pdf"));
    ReportPreview preview(pages(5));
    QVERIFY(preview.savePdf(path));
    QVERIFY(QFile(path).size() > 0);
    QVERIFY(preview.statusText().contains(QStringLiteral("PDF kaydedildi")));
    // After a successful save, the folder is stored under EXPORT/sonklasor, not the full file
    // path.
    QCOMPARE(settings.readString(QStringLiteral("EXPORT"), QStringLiteral("sonklasor")),
             dir.file(QStringLiteral("çıktı")));
}

void TestReportPreview::failedPdfIsShownNotHidden()
{
    TestHome dir;
    ReportPreview preview(pages(5));
    // The failure must show in the status text and not leave it empty.
    QVERIFY(!preview.savePdf(dir.file(QStringLiteral("yok/rapor.pdf"))));
    QVERIFY(preview.statusText().startsWith(QStringLiteral("PDF kaydedilemedi")));
}

void TestReportPreview::printsTheChosenPageRange()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    QTemporaryDir dir;
    const PageModel model = pages(200);
    QVERIFY(model.pageCount() >= 3);
    // What the print button does after the system's dialog, on a printer that writes a file.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("yazici.pdf")));
    // The page layout comes from the model, and full-page mode puts the printer's origin at the
    // paper corner instead of the printable area.
    printer.setPageLayout(pageLayout(model));
    printer.setFullPage(true);
    // The range is one-based and inclusive, so pages 2 and 3 come out as two PDF pages holding
    // model.pages[1] and model.pages[2].
    QVERIFY(paint(model, &printer, nullptr, 2, 3));
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {dir.filePath(QStringLiteral("yazici.pdf")), QStringLiteral("-")});
    QVERIFY(p.waitForFinished(30000));
    const QStringList printed = QString::fromUtf8(p.readAllStandardOutput()).split(QChar(u'\f'), Qt::SkipEmptyParts);
    QCOMPARE(printed.size(), 2);
    QVERIFY(printed[0].contains(QStringLiteral("K%1").arg(model.pages[1].firstRow)));
    QVERIFY(printed[1].contains(QStringLiteral("K%1").arg(model.pages[2].firstRow)));
}

void TestReportPreview::pdfIsOfferedUnderTheReportsName_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("documentName");
    QTest::addColumn<QString>("file");
    // The expected name is the title or the caller's document name, then a blank, the report's
    // creation day as day.month.year, and .pdf. A slash becomes a hyphen, and an empty title falls
    // back to Rapor.
    QTest::newRow("report title") << "Stok Bakiye Listesi (Standart)" << QString()
                                  << "Stok Bakiye Listesi (Standart) 13.12.2026.pdf";
    QTest::newRow("slash in the title") << "Stok Kar / Zarar Durum" << QString()
                                        << "Stok Kar - Zarar Durum 13.12.2026.pdf";
    QTest::newRow("no title") << "" << QString() << "Rapor 13.12.2026.pdf";
    // A document name set by the caller wins over the title STOK RAPOR, and neither row ever uses
    // the layout name BAKIYE_LIS2.
    QTest::newRow("named by the caller") << "STOK RAPOR"
                                         << "Stok Kartı A/12"
                                         << "Stok Kartı A-12 13.12.2026.pdf";
}

// "PDF Olarak Kaydet" offers the report's name and the day it was made, in
// the folder written to last, never the layout's internal name.
void TestReportPreview::pdfIsOfferedUnderTheReportsName()
{
    QFETCH(QString, title);
    QFETCH(QString, documentName);
    QFETCH(QString, file);
    TestHome dir;
    // The last export folder is set to the test home, so the suggested path must lie in that
    // folder.
    QVERIFY(
        IniFile(SettingsFile::path()).writeString(QStringLiteral("EXPORT"), QStringLiteral("sonklasor"), dir.path()));
    RowSet set({QStringLiteral("KOD")});
    Layout l;
    l.name = QStringLiteral("BAKIYE_LIS2");
    l.title = title;
    l.columns = {Column::text(QStringLiteral("Kod"), QStringLiteral("KOD"), 40)};
    // A fixed creation time is passed to paginate so the date in the file name does not depend on
    // when the test runs.
    ReportPreview preview(paginate(l, set, QDateTime(QDate(2026, 12, 13), QTime(9, 30))));
    if (!documentName.isEmpty())
        preview.setDocumentName(documentName);
    QCOMPARE(preview.suggestedPdfPath(), QDir(dir.path()).filePath(file));
}

void TestReportPreview::everyButtonShowsAtTheDefaultSize_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("orientation");
    QTest::addColumn<QString>("shot");
    QTest::newRow("whole page, portrait") << int(ReportPreview::WholePageNormal) << int(Orientation::Portrait)
                                          << QStringLiteral("/tmp/shots/preview.png");
    QTest::newRow("whole page, landscape") << int(ReportPreview::WholePageNormal) << int(Orientation::Landscape)
                                           << QStringLiteral("/tmp/shots/preview_landscape.png");
    QTest::newRow("maximised") << int(ReportPreview::PageWidthMaximised) << int(Orientation::Portrait)
                               << QStringLiteral("/tmp/shots/preview_maximised.png");
}

// Nothing of the tool bar may hide behind its extension button when the
// preview opens, "Kapat [F12]" least of all; F12 closes it as well.
void TestReportPreview::everyButtonShowsAtTheDefaultSize()
{
    QFETCH(int, mode);
    QFETCH(int, orientation);
    QFETCH(QString, shot);
    ReportPreview preview(pages(200, Orientation(orientation)), ReportPreview::Mode(mode));
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    QDir().mkpath(QStringLiteral("/tmp/shots"));
    // A screenshot of each case is saved for looking at by hand; the test does not read it back.
    preview.grab().save(shot);
    auto *bar = preview.findChild<QToolBar *>(QStringLiteral("previewToolBar"));
    QVERIFY(bar);
    QStringList hidden;
    for (QAction *a : bar->actions()) {
        if (a->isSeparator())
            continue;
        QWidget *w = bar->widgetForAction(a);
        // An action counts as hidden when it has no widget, its widget is invisible, or the
        // widget's geometry is not wholly inside the bar's rectangle.
        if (!w || !w->isVisible() || !bar->rect().contains(w->geometry()))
            hidden << (a->text().isEmpty() ? w->objectName() : a->text());
        // A button that shows only its symbol still gives its name.
        if (!a->text().isEmpty()) {
            QAccessibleInterface *button = QAccessible::queryAccessibleInterface(w);
            QVERIFY(button);
            QCOMPARE(button->text(QAccessible::Name), a->text());
            // The tooltip may add more after the text but must begin with it.
            QVERIFY(a->toolTip().startsWith(a->text()));
        }
    }
    // The names of all hidden actions are joined into the failure message.
    QVERIFY2(hidden.isEmpty(), qPrintable(hidden.join(QStringLiteral(", "))));
    QAction *close = preview.findChild<QAction *>(QStringLiteral("closeAction"));
    QVERIFY(close);
    // The close button is checked on its own, then F12 sent to the preview window must hide it.
    QVERIFY(bar->widgetForAction(close)->isVisible());
    QTest::keyClick(&preview, Qt::Key_F12);
    QVERIFY(!preview.isVisible());
}

VR_TEST(TestReportPreview)
#include "tst_ReportPreview.moc"
