/*
 * Tests Thareketleri_gosterem, the window listing one stock's movements, together with its kind
 * menu, first and last buttons, report, export and balance chart. seed writes three cards and six
 * movements through CardCompany. Window sets the stock and shows the window, and its list is read
 * on show. The tests check the caption, which captionFor builds from the listed count, as well as
 * the grid model, the chart, and what ModalScope captures from the report preview or the export
 * dialog. The last tests open the window from the card editor and from the stock browser, through
 * their setMovementsOpener hooks.
 */
#include "movements/onestock/Thareketleri_gosterem.h"
#include "platform/report/ReportPainter.h"
#include "platform/widgets/ExportDialog.h"
#include "platform/widgets/ReportPreview.h"
#include "data/StockFigures.h"
#include "stock/browser/Tstok_karti.h"
#include "stock/chart/BalanceChart.h"
#include "stock/card/Tyeni_stok_karti.h"
#include "stock/core/StockBrowserModel.h"
#include "movements/core/StockMovementsReport.h"
#include "support/MessageScript.h"
#include "support/ModalScope.h"
#include "support/TestRegistry.h"
#include "tst_MovementFixture.h"

#include <QAction>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using TestWidgets::button;
using TestWidgets::child;

namespace {

// Stock K1 "Kırmızı Kalem": two entries, an exit, a movement with no quantity
// and one the browser hides; K2 has one entry, K3 none.
bool seed()
{
    // Every movement gets the card name "Kırmızı Kalem", including movement 6 of K2.
    const auto move = [](int n, const QString &code, const QString &date, double in, double out, double price) {
        return CardCompany::addMovement(n, code, QStringLiteral("Kırmızı Kalem"), date, in, out, price);
    };
    // K1 gets entries 20 at 2.5 and 5 at 2.25, exits 12 at 4 and 3 at 4.5, and movement 4 with no
    // quantity. Movement 5 gets NORMAL_DEGIL = 1 and ISLEMYAPILAN 'Şükrü Öztürk'; this window
    // still lists it, as row 4 in date order, so K1's count is 5.
    return CardCompany::addCard(1, u"K1"_s, u"Kırmızı Kalem"_s, 10) && CardCompany::addCard(2, u"K2"_s, u"Silgi"_s)
        && CardCompany::addCard(3, u"K3"_s, u"Cetvel"_s) && move(1, u"K1"_s, u"2024-02-01"_s, 20, 0, 2.5)
        && move(2, u"K1"_s, u"2024-01-15"_s, 5, 0, 2.25) && move(3, u"K1"_s, u"2024-03-01"_s, 0, 12, 4)
        && move(4, u"K1"_s, u"2024-03-02"_s, 0, 0, 0) && move(5, u"K1"_s, u"2024-04-10"_s, 0, 3, 4.5)
        && CardCompany::exec(u"UPDATE stokhareketi_7 SET NORMAL_DEGIL = 1, ISLEMYAPILAN = 'Şükrü Öztürk' "
                             "WHERE GIZLI_NO = 5"_s)
        && move(6, u"K2"_s, u"2024-05-05"_s, 1, 0, 7);
}

// Builds the window for a stock and shows it at once. The code is passed twice, and both STOKNO__
// and the stock number text read it back; the default is K1.
struct Window
{
    Thareketleri_gosterem w;
    explicit Window(const QString &code = u"K1"_s, const QString &name = u"Kırmızı Kalem"_s)
    {
        w.setStock(code, code, name);
        w.show();
    }
    QAction *kindItem(const char *name) const { return child<QAction>(&w, name); }
    // The grid's current row, which is -1 when no index is current.
    int currentRow() const { return w.grid()->currentIndex().row(); }
};

} // namespace

class TestThareketleri_gosterem : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void opensWithTheCountInItsCaption();
    void chartFollowsTheFirstScreenful();
    void kindMenuNarrowsAndCounts_data();
    void kindMenuNarrowsAndCounts();
    void noMovements();
    void firstAndLastMovement();
    void reportPreviewsTheShownList();
    void exportTakesTheShownList();
    void closingUndoesTheNarrowingAndF12Closes();
    void cardEditorOpensItForTheStoredCard();
    void browserOpensItForTheCurrentCard();
    void screenshots();
};

void TestThareketleri_gosterem::opensWithTheCountInItsCaption()
{
    MovementCompany c;
    QVERIFY(c.ready);
    QVERIFY(seed());
    Window win;
    // Five movements of K1 give the count in the caption, the NORMAL_DEGIL one included.
    QCOMPARE(win.w.windowTitle(), u"AKTİF STOK HAREKETLERİ [ Hareket Sayısı: 5 ]"_s);
    QCOMPARE(win.w.STOKNO__, u"K1"_s);
    // Its balance chart, from the same movements: the whole history ends on the card's balance.
    win.w.chart()->setPeriod(BalanceHistory::Period::All);
    Currency balance, critical;
    QVERIFY(GetStokBakiye(u"K1"_s, balance, critical));
    QCOMPARE(win.w.chart()->series().endBalance, balance);
    QCOMPARE(win.w.chart()->stockCode(), u"K1"_s);
    QCOMPARE(win.w.stockNumberText(), u"K1"_s);
    QCOMPARE(win.w.stockNameText(), u"Kırmızı Kalem"_s);
    QCOMPARE(win.currentRow(), 0);
    // Date order: 15 January first; the grid shows seven columns.
    const QAbstractItemModel *m = win.w.grid()->model();
    // The list runs by date rather than by number: movement 2, dated 15 January, is row 0, and
    // movement 5, dated 10 April, is row 4.
    QCOMPARE(m->data(m->index(0, 0)).toString(), u"15.01.2024"_s);
    QCOMPARE(m->data(m->index(4, StockMovementsModel::ISLEMYAPILAN)).toString(), u"Şükrü Öztürk"_s);
    // Only seven of the model's columns are left visible; the rest are hidden in the grid.
    int shown = 0;
    for (int col = 0; col < m->columnCount(); ++col)
        shown += win.w.grid()->isColumnHidden(col) ? 0 : 1;
    QCOMPARE(shown, 7);
    // A whole date and an amount in the millions fit their columns.
    const QFontMetrics metrics = win.w.grid()->fontMetrics();
    // The columns must exceed the text width by more than 6 pixels, so neither a full date nor an
    // eight-digit amount is cut off.
    QVERIFY(win.w.grid()->columnWidth(0) > metrics.horizontalAdvance(u"31.12.2024"_s) + 6);
    QVERIFY(win.w.grid()->columnWidth(StockMovementsModel::TUTAR) > metrics.horizontalAdvance(u"99.999.999,999"_s) + 6);
    for (const char *name : {"Raporla", "IlkHareket", "SonHareket", "HareketTuru", "Export", "Cikis"})
        QVERIFY2(button(&win.w, name), name);
    QCOMPARE(button(&win.w, "Cikis")->text(), u"ÇIKIŞ [F12]"_s);
    QVERIFY(win.kindItem("Tumu")->isChecked());
    QVERIFY(c.errors.isEmpty());
}

// Separates the list load from the chart fill. Right after showing, the count is already 5 while
// the chart has no stock code yet. grab paints the window, and rowsRead stays within one PageSize.
// QTRY then waits up to 2 seconds for the chart to take K1.
void TestThareketleri_gosterem::chartFollowsTheFirstScreenful()
{
    MovementCompany c;
    QVERIFY(c.ready);
    QVERIFY(seed());
    Window win;
    auto *panel = win.w.findChild<BalanceChart *>();
    QVERIFY(panel);
    // The list is counted and its first screenful read when the window shows;
    // the chart under it waits for the next turn of the event loop.
    QCOMPARE(win.w.model()->rowCount(), 5);
    QVERIFY(panel->stockCode().isEmpty());
    win.w.grab();
    QVERIFY(win.w.model()->rowsRead() <= StockMovementsModel::PageSize);
    QTRY_COMPARE_WITH_TIMEOUT(panel->stockCode(), u"K1"_s, 2000);
    QVERIFY(panel->series().hasMovements());
    // Closed before it was filled, the chart is not filled for a stock no longer shown.
    Window closed;
    closed.w.reject();
    QCoreApplication::processEvents();
    QVERIFY(closed.w.findChild<BalanceChart *>()->stockCode().isEmpty());
}

void TestThareketleri_gosterem::kindMenuNarrowsAndCounts_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("firstDate");
    // Entries are movements 1 and 2 (first 15.01.2024), and exits are 3 and 5 (first 01.03.2024).
    // All five rows include movement 4, which is in neither narrowed list.
    QTest::newRow("Girişler") << u"Girisler"_s << 2 << u"15.01.2024"_s;
    QTest::newRow("Çıkışlar") << u"Cikislar"_s << 2 << u"01.03.2024"_s;
    QTest::newRow("Tümü") << u"Tumu"_s << 5 << u"15.01.2024"_s;
}

void TestThareketleri_gosterem::kindMenuNarrowsAndCounts()
{
    QFETCH(QString, item);
    QFETCH(int, count);
    QFETCH(QString, firstDate);
    MovementCompany c;
    QVERIFY(c.ready);
    QVERIFY(seed());
    Window win;
    // Stepping to the last row first shows that narrowing sets the current row back to 0.
    win.w.lastMovement();
    auto *menu = child<QMenu>(&win.w, "mnHareketTuru");
    QAction *a = child<QAction>(&win.w, item);
    QVERIFY(menu && a);
    a->trigger();
    QVERIFY(a->isChecked());
    // After triggering, exactly one menu action may be checked.
    int checked = 0;
    for (QAction *other : menu->actions())
        checked += other->isChecked() ? 1 : 0;
    QCOMPARE(checked, 1);
    QCOMPARE(win.w.windowTitle(), Thareketleri_gosterem::captionFor(count));
    QCOMPARE(win.w.grid()->model()->rowCount(), count);
    QCOMPARE(win.w.grid()->model()->index(0, 0).data().toString(), firstDate);
    QCOMPARE(win.currentRow(), 0);
    // "Tümü" shows every movement again, the one with no quantity included.
    win.kindItem("Tumu")->trigger();
    QCOMPARE(win.w.windowTitle(), Thareketleri_gosterem::captionFor(5));
}

// K3 has no movements. Raporla shows a Warning-kind message, and no dialog reaches the ModalScope
// handler.
void TestThareketleri_gosterem::noMovements()
{
    MovementCompany c;
    QVERIFY(c.ready);
    QVERIFY(seed());
    Window win(u"K3"_s, u"Cetvel"_s);
    QCOMPARE(win.w.windowTitle(), u"AKTİF STOK HAREKETLERİ [ Hareket Sayısı: 0 ]"_s);
    MessageScript script;
    script.expect(u"\r\nKAYIT YOK."_s);
    bool previewed = false;
    ModalScope modal([&](QDialog *) {
        previewed = true;
        return int(QDialog::Rejected);
    });
    QTest::mouseClick(button(&win.w, "Raporla"), Qt::LeftButton);
    VERIFY_MESSAGES(script);
    QCOMPARE(script.recorded().first().kind, Msg::Kind::Warning);
    QVERIFY(!previewed);
    // Stepping and narrowing an empty list is harmless.
    win.w.lastMovement();
    win.w.firstMovement();
    win.kindItem("Cikislar")->trigger();
    QCOMPARE(win.w.windowTitle(), Thareketleri_gosterem::captionFor(0));
}

// The last row is 4 of the five. After narrowing to the two entries, the last row is 1.
void TestThareketleri_gosterem::firstAndLastMovement()
{
    MovementCompany c;
    QVERIFY(c.ready);
    QVERIFY(seed());
    Window win;
    QTest::mouseClick(button(&win.w, "SonHareket"), Qt::LeftButton);
    QCOMPARE(win.currentRow(), 4);
    QTest::mouseClick(button(&win.w, "IlkHareket"), Qt::LeftButton);
    QCOMPARE(win.currentRow(), 0);
    win.kindItem("Girisler")->trigger();
    QTest::mouseClick(button(&win.w, "SonHareket"), Qt::LeftButton);
    QCOMPARE(win.currentRow(), 1);
}

// Narrows to exits and steps to the last row, then previews the report. The handler copies the
// page model and notes the grid's visibility while the preview is open.
void TestThareketleri_gosterem::reportPreviewsTheShownList()
{
    MovementCompany c;
    QVERIFY(c.ready);
    QVERIFY(seed());
    Window win;
    win.kindItem("Cikislar")->trigger();
    win.w.lastMovement();
    Report::PageModel printed;
    bool gridHidden = false;
    ModalScope modal([&](QDialog *d) {
        auto *preview = qobject_cast<ReportPreview *>(d);
        if (preview)
            printed = preview->pageModel();
        gridHidden = !win.w.grid()->isVisible();
        return int(QDialog::Rejected);
    });
    MessageScript script;
    QTest::mouseClick(button(&win.w, "Raporla"), Qt::LeftButton);
    VERIFY_MESSAGES(script);
    QCOMPARE(printed.name, u"RAP1x"_s);
    // The grid is hidden while the preview runs and visible again afterwards, with the current row
    // back at 0.
    QVERIFY(gridHidden);
    QVERIFY(win.w.grid()->isVisible());
    QCOMPARE(win.currentRow(), 0);
    QCOMPARE(printed.recordCount, 2);
    const Report::Page &page = printed.pages.first();
    QCOMPARE(page.text(u"stockCode"_s)->text, u"K1"_s);
    QCOMPARE(page.text(u"stockName"_s)->text, u"Kırmızı Kalem"_s);
    QCOMPARE(page.cells(0), (QStringList{u"01.03.2024"_s, u"10.04.2024"_s}));
    QCOMPARE(page.cells(5).last(), u"Şükrü Öztürk"_s);
    // The sums cover exits 3 and 5 only: CIKAN 12 + 3 = 15 and TUTAR 12 × 4 + 3 × 4.5 = 61.5,
    // printed with a decimal comma.
    QCOMPARE(page.text(u"sum_CIKAN"_s)->text, u"15"_s);
    QCOMPARE(page.text(u"sum_TUTAR"_s)->text, u"61,5"_s);
    // The balance chart prints after the sums.
    bool chart = false;
    // Any page may carry the chart, so every picture on every page is searched for a non-null
    // image named "chart".
    for (const Report::Page &p : printed.pages)
        for (const Report::PagePicture &picture : p.pictures)
            chart = chart || (picture.name == u"chart" && !picture.image.isNull());
    QVERIFY(chart);
}

// Exports the list narrowed to entries as CSV through the ExportDialog that ModalScope drives.
void TestThareketleri_gosterem::exportTakesTheShownList()
{
    MovementCompany c;
    QVERIFY(c.ready);
    QVERIFY(seed());
    Window win;
    win.kindItem("Girisler")->trigger();
    QTemporaryDir out;
    const QString file = out.filePath(u"hareketler.csv"_s);
    bool written = false;
    ModalScope modal([&](QDialog *d) {
        auto *dialog = qobject_cast<ExportDialog *>(d);
        if (!dialog)
            return int(QDialog::Rejected);
        dialog->setFormat(Export::Format::Csv);
        dialog->setFileName(file);
        written = dialog->exportNow();
        return int(QDialog::Accepted);
    });
    MessageScript script;
    QTest::mouseClick(button(&win.w, "Export"), Qt::LeftButton);
    VERIFY_MESSAGES(script);
    QVERIFY(written);
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The BOM is removed and lines are split on CRLF, dropping empty lines, so the header and the
    // two rows remain.
    const QStringList lines = QString::fromUtf8(f.readAll()).remove(QChar(0xFEFF)).split(u"\r\n"_s, Qt::SkipEmptyParts);
    // The grid's captions and its seven columns, then the two entries in date order.
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines.at(0), u"İŞ.TARİHİ;GİREN;ÇIKAN;FİYAT;TUTAR;Satıcı / Müşteri Kodu;AÇIKLAMA"_s);
    // The row values match the seed: 5 × 2.25 = 11.25 and 20 × 2.5 = 50, with ';' as separator and
    // a decimal comma.
    QVERIFY2(lines.at(1).startsWith(u"15.01.2024;5;0;2,25;11,25;Cari"_s), qPrintable(lines.at(1)));
    QVERIFY2(lines.at(2).startsWith(u"01.02.2024;20;0;2,5;50;Cari"_s), qPrintable(lines.at(2)));
}

// After F12 the window is hidden, its model is emptied and set back to Kind::All, and Tumu is
// checked again. Shown once more, it counts all five movements.
void TestThareketleri_gosterem::closingUndoesTheNarrowingAndF12Closes()
{
    MovementCompany c;
    QVERIFY(c.ready);
    QVERIFY(seed());
    Window win;
    win.kindItem("Cikislar")->trigger();
    QVERIFY(TestWidgets::showActive(&win.w));
    QTest::keyClick(&win.w, Qt::Key_F12);
    QVERIFY(!win.w.isVisible());
    QCOMPARE(win.w.model()->rowCount(), 0);
    QCOMPARE(win.w.model()->kind(), StockMovementsModel::Kind::All);
    QVERIFY(win.kindItem("Tumu")->isChecked());
    // Shown again, it reads the list anew.
    win.w.show();
    QCOMPARE(win.w.windowTitle(), Thareketleri_gosterem::captionFor(5));
}

// MBtn17 is disabled until an opener is set. In NEW__ status, pressing it shows a message
// captioned "Dikkat" and opens nothing. In EDIT__ status with OTOSN set to 1, it opens the window
// for K1, and the heading takes the name typed into Q2, not the stored one.
void TestThareketleri_gosterem::cardEditorOpensItForTheStoredCard()
{
    MovementCompany c;
    QVERIFY(c.ready);
    QVERIFY(seed());
    Tyeni_stok_karti card;
    // Without the movements window the button says it is not there.
    QVERIFY(!button(&card, "MBtn17")->isEnabled());
    card.setMovementsOpener(&Thareketleri_gosterem::open);
    QVERIFY(button(&card, "MBtn17")->isEnabled());

    QStringList seen;
    ModalScope modal([&](QDialog *d) {
        auto *w = qobject_cast<Thareketleri_gosterem *>(d);
        if (!w)
            return int(QDialog::Rejected);
        w->show();
        seen << w->STOKNO__ << w->stockNumberText() << w->stockNameText() << w->windowTitle();
        w->reject();
        return int(QDialog::Rejected);
    });
    // A new card has no movements to list.
    card.RECSTATUS = NEW__;
    card.show();
    MessageScript script;
    script.expect(u"\r\nYeni kayıt modundasınız."_s);
    QTest::mouseClick(button(&card, "MBtn17"), Qt::LeftButton);
    VERIFY_MESSAGES(script);
    QCOMPARE(script.recorded().first().caption, u"Dikkat"_s);
    QVERIFY(seen.isEmpty());
    card.hide();

    // The stored code lists; the headings show the fields as they stand.
    card.RECSTATUS = EDIT__;
    card.SCRD.OTOSN = 1;
    card.show();
    edit(&card, "Q2")->setText(u"Kırmızı Kalem (yeni ad)"_s);
    MessageScript quiet;
    QTest::mouseClick(button(&card, "MBtn17"), Qt::LeftButton);
    VERIFY_MESSAGES(quiet);
    QCOMPARE(seen, (QStringList{u"K1"_s, u"K1"_s, u"Kırmızı Kalem (yeni ad)"_s, Thareketleri_gosterem::captionFor(5)}));
}

// Both browser actions are enabled once an opener is set. The three cards load asynchronously,
// hence the wait. Grid row 1 opens K2 with one movement, and row 0 opens K1 with five.
void TestThareketleri_gosterem::browserOpensItForTheCurrentCard()
{
    MovementCompany c;
    QVERIFY(c.ready);
    QVERIFY(seed());
    Tstok_karti browser;
    browser.setMovementsOpener(&Thareketleri_gosterem::open);
    for (const char *name : {"AktifStokHareketListesi", "mnekKayitHareketleri"})
        QVERIFY2(child<QAction>(&browser, name)->isEnabled(), name);
    browser.show();
    QTRY_COMPARE_WITH_TIMEOUT(browser.model()->rowCount(), 3, 2000);
    QStringList seen;
    ModalScope modal([&](QDialog *d) {
        auto *w = qobject_cast<Thareketleri_gosterem *>(d);
        if (!w)
            return int(QDialog::Rejected);
        w->show();
        seen << w->STOKNO__ << w->stockNumberText() << w->stockNameText() << w->windowTitle();
        return int(QDialog::Rejected);
    });
    browser.grid()->setCurrentIndex(browser.model()->index(1, 0));
    MessageScript script;
    child<QAction>(&browser, "mnekKayitHareketleri")->trigger();
    QCOMPARE(seen, (QStringList{u"K2"_s, u"K2"_s, u"Silgi"_s, Thareketleri_gosterem::captionFor(1)}));
    seen.clear();
    browser.grid()->setCurrentIndex(browser.model()->index(0, 0));
    child<QAction>(&browser, "AktifStokHareketListesi")->trigger();
    QCOMPARE(seen.value(3), Thareketleri_gosterem::captionFor(5));
    VERIFY_MESSAGES(script);

    // No row: the browser says so and opens nothing.
    seen.clear();
    // With no current index, the browser shows a message and the handler is never reached.
    browser.grid()->setCurrentIndex(QModelIndex());
    MessageScript none;
    none.expect(u"\r\nKAYIT YOK..."_s);
    child<QAction>(&browser, "AktifStokHareketListesi")->trigger();
    VERIFY_MESSAGES(none);
    QVERIFY(seen.isEmpty());
}

void TestThareketleri_gosterem::screenshots()
{
    MovementCompany c;
    QVERIFY(c.ready);
    QVERIFY(seed());
    Window win;
    win.w.chart()->setPeriod(BalanceHistory::Period::All);
    // Posted layout requests are delivered first, so the grab shows settled layouts.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    TestWidgets::grabTo(&win.w, u"hareketleri_gosterem"_s);
    // One page of the report as paper shows it, for looking at.
    const QString dir = qEnvironmentVariable("VR_SCREENSHOT_DIR");
    // The PDF is written only when VR_SCREENSHOT_DIR is set. It is rendered from the model's row
    // set and a 1400×820 picture of the chart.
    if (dir.isEmpty())
        return;
    Report::RowSet rows;
    QVERIFY(win.w.model()->rowSet(rows));
    const QString pdf = QDir(dir).filePath(u"RAP1x.pdf"_s);
    QVERIFY(Report::writePdf(
        StockMovementsReport::render(u"K1"_s, u"Kırmızı Kalem"_s, rows, win.w.chart()->picture(QSize(1400, 820))),
        pdf));
}

VR_TEST(TestThareketleri_gosterem)
#include "tst_Thareketleri_gosterem.moc"
