/*
 * Checks the pages that Report::paginate builds from a layout and a row set, with the print time
 * held fixed. Each check builds a Layout, usually the list below, and fills it with numbered rows.
 * It then reads the resulting PageModel: which rows land on which page, which bands repeat, and
 * where texts and pictures are placed. Expected page counts come from rowsPerPage, which measures
 * how many rows fit. The cases therefore follow the layout's geometry instead of a hard-coded
 * count.
 */
#include "platform/number/Formats.h"
#include "platform/report/Paginator.h"
#include "support/TestRegistry.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Report;

namespace {

const QDateTime kPrinted(QDate(2024, 2, 29), QTime(14, 5, 9));

// Row i gets code K<i> and quantity 0.1 * (i + 1), so the MIKTAR total for n rows is 0.05 * n * (n
// + 1). For example, 3 rows give 0.1 + 0.2 + 0.3 = 0,6.
RowSet numberedRows(int count)
{
    RowSet rows({QStringLiteral("KOD"), QStringLiteral("AD"), QStringLiteral("MIKTAR"), QStringLiteral("TARIH")});
    for (int i = 0; i < count; ++i)
        rows.appendRow({QStringLiteral("K%1").arg(i), QStringLiteral("Ürün %1").arg(i), 0.1 * (i + 1),
                        QStringLiteral("2018-03-05")});
    return rows;
}

// A list like the program's: header with count and date, captions, page footer with the page number.
Layout listLayout()
{
    Layout l;
    l.name = QStringLiteral("TEST");
    l.pageHeader.height = 12;
    l.pageHeader.items = {
        Item::system(QStringLiteral("recordCount"), Content::RecordCount, QStringLiteral("Kayıt Sayısı : "),
                     QRectF(0, 0, 80, 5)),
        Item::system(QStringLiteral("printDate"), Content::PrintDateTime, QStringLiteral("Rapor Tarihi : "),
                     QRectF(0, 0, 0, 5), Qt::AlignRight),
    };
    // The order of the columns matters: the first caption found is "Kod", the quantity column is
    // index 2, and computed columns appended later take index 4.
    l.columns = {Column::text(QStringLiteral("Kod"), QStringLiteral("KOD"), 30),
                 Column::text(QStringLiteral("Ad"), QStringLiteral("AD"), 80),
                 Column::number(QStringLiteral("Miktar"), QStringLiteral("MIKTAR"), 30),
                 Column::date(QStringLiteral("Tarih"), QStringLiteral("TARIH"), 30)};
    l.pageFooter.height = 8;
    l.pageFooter.items = {Item::system(QStringLiteral("pageNumber"), Content::PageNumber, QStringLiteral("Sayfa No : "),
                                       QRectF(0, 2, 0, 5), Qt::AlignRight)};
    return l;
}

// Five hundred rows are assumed to overflow one page, so the first page's rowCount is the page's
// capacity.
int rowsPerPage(const Layout &layout)
{
    return paginate(layout, numberedRows(500), kPrinted).pages.first().rowCount;
}

} // namespace

class TestReportPagination : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void pagesHoldEveryRowOnce_data();
    void pagesHoldEveryRowOnce();
    void rowsStayBetweenHeaderAndFooter();
    void summaryComesOnceAfterTheLastRow_data();
    void summaryComesOnceAfterTheLastRow();
    void bandFlagsForFirstAndLastPage();
    void cellTexts_data();
    void cellTexts();
    void longTextIsCutToItsColumn();
    void pageCountIsKnownOnEveryPage();
    void picturesComeFromTheItemOrTheRowsFile();
};

void TestReportPagination::pagesHoldEveryRowOnce_data()
{
    const int perPage = rowsPerPage(listLayout());
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("pages");
    // Even with no rows there is one page, because the header, captions and footer still print.
    QTest::newRow("empty list still prints its headers") << 0 << 1;
    QTest::newRow("one row") << 1 << 1;
    QTest::newRow("exactly one page") << perPage << 1;
    QTest::newRow("one row over") << perPage + 1 << 2;
    // Ceiling division. If perPage were 40, then (1000 + 39) / 40 = 25 pages.
    QTest::newRow("thousand rows") << 1000 << (1000 + perPage - 1) / perPage;
}

void TestReportPagination::pagesHoldEveryRowOnce()
{
    QFETCH(int, rows);
    QFETCH(int, pages);
    const PageModel model = paginate(listLayout(), numberedRows(rows), kPrinted);
    QCOMPARE(model.pageCount(), pages);
    QCOMPARE(model.recordCount, rows);
    // The next row each page should start at. Pages without rows skip the firstRow check but must
    // still carry every band.
    int next = 0;
    for (const Page &page : model.pages) {
        if (page.rowCount > 0)
            QCOMPARE(page.firstRow, next);
        next += page.rowCount;
        // Every page repeats the header, the captions and its own number.
        QCOMPARE(page.text(QStringLiteral("recordCount"))->text, QStringLiteral("Kayıt Sayısı : %1").arg(rows));
        QCOMPARE(page.text(QStringLiteral("printDate"))->text, QStringLiteral("Rapor Tarihi : 29.02.2024 14:05:09"));
        QCOMPARE(page.text(QStringLiteral("pageNumber"))->text, QStringLiteral("Sayfa No : %1").arg(page.number));
        // The page's caption text is "Kod", the caption of the first column.
        QCOMPARE(page.text(QStringLiteral("caption"))->text, QStringLiteral("Kod"));
        QCOMPARE(page.cells(0).size(), page.rowCount);
        if (page.rowCount > 0)
            QCOMPARE(page.cells(0).first(), QStringLiteral("K%1").arg(page.firstRow));
    }
    // The row counts add up to the input, so no row was dropped or printed twice.
    QCOMPARE(next, rows);
}

void TestReportPagination::rowsStayBetweenHeaderAndFooter()
{
    const Layout layout = listLayout();
    const PageModel model = paginate(layout, numberedRows(200), kPrinted);
    // Rows must end above the footer band. Its top is the page height less the bottom margin and
    // the footer's height.
    const double footerTop = layout.pageSize().height() - layout.margins.bottom() - layout.pageFooter.height;
    for (const Page &page : model.pages) {
        const double captionBottom = page.text(QStringLiteral("caption"))->rect.bottom();
        double previousBottom = captionBottom;
        for (const PageText &t : page.texts) {
            // Only first-column cells are checked. Each must start at or below the previous one's
            // bottom, with the captions as the first bound, so rows never overlap. The 1e-6
            // tolerance absorbs floating-point error.
            if (t.name != QLatin1String("cell") || t.column != 0)
                continue;
            QVERIFY(t.rect.top() >= previousBottom - 1e-6);
            QVERIFY(t.rect.bottom() <= footerTop + 1e-6);
            previousBottom = t.rect.bottom();
        }
    }
}

void TestReportPagination::summaryComesOnceAfterTheLastRow_data()
{
    const int perPage = rowsPerPage(listLayout());
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("summaryPage");
    QTest::addColumn<QString>("sum");
    // With no rows the column sum still prints, as "0".
    QTest::newRow("no rows: zero sums") << 0 << 1 << QStringLiteral("0");
    QTest::newRow("fixed point: 0,1 + 0,2 + 0,3") << 3 << 1 << QStringLiteral("0,6");
    // A full last page pushes the summary onto a page of its own.
    QTest::newRow("summary needs a new page")
        << perPage << 2 << FormatFloat(QStringLiteral("#,###0.###"), 0.05 * perPage * (perPage + 1));
}

void TestReportPagination::summaryComesOnceAfterTheLastRow()
{
    QFETCH(int, rows);
    QFETCH(int, summaryPage);
    QFETCH(QString, sum);
    Layout layout = listLayout();
    // The summary band needs 12 units of height. When the last page is full, this is what moves
    // the summary to a page of its own.
    layout.summary.height = 12;
    layout.summary.items = {
        Item::columnSum(QStringLiteral("MIKTAR"), 0),
        Item::computedLine(
            QStringLiteral("average"), QStringLiteral("Ortalama : "),
            [](const Totals &t) {
                // qMax(1, count) keeps the average defined when there are no rows.
                return FormatFloat(QStringLiteral("#,###0.###"),
                                   t.sum(QStringLiteral("MIKTAR")) / Currency::fromInt(qMax(1, t.count())));
            },
            QRectF(0, 6, 80, 5)),
    };
    const PageModel model = paginate(layout, numberedRows(rows), kPrinted);
    QCOMPARE(model.pageCount(), summaryPage);
    for (const Page &page : model.pages)
        QCOMPARE(page.hasSummary, page.number == summaryPage);
    const Page &last = model.pages.last();
    const PageText *sumText = last.text(QStringLiteral("sum_MIKTAR"));
    QVERIFY(sumText);
    QCOMPARE(sumText->text, sum);
    QVERIFY(sumText->alignment & Qt::AlignRight);
    // Placed under its column, below the last row.
    const PageText *caption = nullptr;
    // The caption of column 2 (Miktar) gives the horizontal place the sum must share.
    for (const PageText &t : last.texts) {
        if (t.name == QLatin1String("caption") && t.column == 2)
            caption = &t;
    }
    QVERIFY(caption);
    QCOMPARE(sumText->rect.left(), caption->rect.left());
    QCOMPARE(sumText->rect.width(), caption->rect.width());
    // Every cell on the last page ends at or above the top of the sum, so the summary follows the
    // last row.
    for (const PageText &t : last.texts) {
        if (t.name == QLatin1String("cell"))
            QVERIFY(t.rect.bottom() <= sumText->rect.top() + 1e-6);
    }
    QVERIFY(last.text(QStringLiteral("average")));
}

void TestReportPagination::bandFlagsForFirstAndLastPage()
{
    Layout layout = listLayout();
    // The title band exists only on the first page. The header is switched off there, and the
    // footer is switched off on the last page.
    layout.titleBand.height = 10;
    layout.titleBand.items = {Item::label(QStringLiteral("title"), QStringLiteral("STOK LİSTESİ"), QRectF(0, 0, 0, 8))};
    layout.pageHeader.printOnFirstPage = false;
    layout.pageFooter.printOnLastPage = false;
    // Three full pages of rows, plus the title band's extra height, give at least three pages, so
    // there is a first, a middle and a last page.
    const PageModel model = paginate(layout, numberedRows(3 * rowsPerPage(listLayout())), kPrinted);
    QVERIFY(model.pageCount() >= 3);
    for (const Page &page : model.pages) {
        const bool first = page.number == 1, last = page.number == model.pageCount();
        QCOMPARE(page.text(QStringLiteral("title")) != nullptr, first);
        // The header is missing on the first page only, and the page number is missing on the last
        // page only.
        QCOMPARE(page.text(QStringLiteral("recordCount")) != nullptr, !first);
        QCOMPARE(page.text(QStringLiteral("pageNumber")) != nullptr, !last);
    }
}

void TestReportPagination::cellTexts_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("expected");
    // The kind is stored as an int in the data table and cast back to ValueKind in cellTexts.
    const int number = int(ValueKind::Number), date = int(ValueKind::Date), text = int(ValueKind::Text);
    const QString mask = QStringLiteral("#,###0.###");
    QTest::newRow("grouping and comma") << QVariant(1234567.125) << number << mask << QStringLiteral("1.234.567,125");
    // The mask keeps three decimals: 2.00049 rounds to 2.000, and the optional # places drop the
    // zeros, leaving "2".
    QTest::newRow("rounded to the mask") << QVariant(2.00049) << number << mask << QStringLiteral("2");
    QTest::newRow("negative") << QVariant(-1500.5) << number << mask << QStringLiteral("-1.500,5");
    QTest::newRow("zero shows") << QVariant(0.0) << number << mask << QStringLiteral("0");
    // A null value gives an empty cell, not "0".
    QTest::newRow("empty stays empty") << QVariant() << number << mask << QString();
    QTest::newRow("no mask: plain form") << QVariant(1234.5) << number << QString() << QStringLiteral("1234,5");
    QTest::newRow("stored date") << QVariant(QStringLiteral("2018-03-05")) << date << QString()
                                 << QStringLiteral("05.03.2018");
    // As a text kind, leading zeros are kept even though the value looks numeric.
    QTest::newRow("code that looks like a number stays")
        << QVariant(QStringLiteral("0012")) << text << QString() << QStringLiteral("0012");
}

void TestReportPagination::cellTexts()
{
    QFETCH(QVariant, value);
    QFETCH(int, kind);
    QFETCH(QString, mask);
    QFETCH(QString, expected);
    QCOMPARE(cellText(value, ValueKind(kind), mask), expected);

    // The same value through a page: numbers right-aligned in their cell.
    RowSet rows({QStringLiteral("V")});
    rows.appendRow({value});
    // A default Layout with one column checks that paginate produces the same cell text as
    // cellText does on its own.
    Layout layout;
    Column c = Column::text(QStringLiteral("Değer"), QStringLiteral("V"), 40);
    c.kind = ValueKind(kind);
    c.mask = mask;
    if (c.kind == ValueKind::Number)
        c.alignment = Qt::AlignRight;
    layout.columns = {c};
    const Page page = paginate(layout, rows, kPrinted).pages.first();
    QCOMPARE(page.cells(0), QStringList{expected});
}

void TestReportPagination::longTextIsCutToItsColumn()
{
    RowSet rows({QStringLiteral("AD")});
    const QString longName = QStringLiteral(
        "Çok uzun bir ürün adı ki hiçbir sütuna sığmaz, İğdır Şırnak Ödemiş Gölcük");
    rows.appendRow({longName});
    Layout layout;
    layout.columns = {Column::text(QStringLiteral("Ad"), QStringLiteral("AD"), 30),
                      Column::text(QStringLiteral("Boş"), QStringLiteral("YOK"), 150)};
    const Page page = paginate(layout, rows, kPrinted).pages.first();
    const QString cell = page.cells(0).first();
    // The name does not fit in 30 units, so it ends in an ellipsis (U+2026). What precedes the
    // ellipsis must be an unchanged prefix of the name.
    QVERIFY(cell.endsWith(QChar(0x2026)));
    QVERIFY(longName.startsWith(cell.chopped(1)));
    // A field the rows lack prints empty rather than failing.
    QCOMPARE(page.cells(1), QStringList{QString()});
}

void TestReportPagination::pageCountIsKnownOnEveryPage()
{
    // "/ 3" is expected on the first page as well. The total page count must therefore be known
    // before any page's texts are filled in.
    Layout layout = listLayout();
    layout.pageFooter.items.append(
        Item::system(QStringLiteral("pageCount"), Content::PageCount, QStringLiteral("/ "), QRectF(0, 2, 30, 5)));
    // A computed column and its sum, as the stock value report multiplies price by balance.
    layout.columns.append(Column::computed(
        QStringLiteral("DEGER"), QStringLiteral("Değer"),
        [](const RowView &row) { return (row.number(QStringLiteral("MIKTAR")) * Currency::fromInt(3)).toDouble(); },
        30));
    // Two full pages plus one row force exactly three pages.
    const int rows = 2 * rowsPerPage(listLayout()) + 1;
    const PageModel model = paginate(layout, numberedRows(rows), kPrinted);
    QCOMPARE(model.pageCount(), 3);
    for (const Page &page : model.pages)
        QCOMPARE(page.text(QStringLiteral("pageCount"))->text, QStringLiteral("/ 3"));
    // 3 x (0,1 + ... + rows/10) in fixed point.
    QCOMPARE(model.totals.sum(QStringLiteral("DEGER")), Currency::fromScaled(3 * 1000LL * rows * (rows + 1) / 2));
    // Column 4 is the computed one. Row 0 gives 0.1 * 3 = 0,3.
    QCOMPARE(model.pages.first().cells(4).first(), QStringLiteral("0,3"));
}

void TestReportPagination::picturesComeFromTheItemOrTheRowsFile()
{
    QTemporaryDir dir;
    QImage red(30, 20, QImage::Format_RGB32);
    red.fill(Qt::red);
    const QString file = dir.filePath(QStringLiteral("resim.png"));
    QVERIFY(red.save(file));

    Layout layout;
    layout.titleBand.height = 45;
    // A picture box held in the item itself. Its rect is relative to the band and is shifted by
    // the page margins when placed.
    layout.titleBand.items = {Item::pictureBox(QStringLiteral("qstok_resmi"), red, QRectF(130, 0, 40, 40))};
    layout.detail.height = 30;
    Item perRow;
    perRow.name = QStringLiteral("kisiResmi");
    // A picture loaded per row from the file path in the RESADI field.
    perRow.content = Content::PictureField;
    perRow.field = QStringLiteral("RESADI");
    perRow.rect = QRectF(0, 0, 25, 25);
    layout.detail.items = {
        perRow,
        Item::fieldValue(QStringLiteral("ad"), QStringLiteral("Adı : "), QStringLiteral("AD"), QRectF(30, 0, 80, 5))};
    RowSet rows({QStringLiteral("AD"), QStringLiteral("RESADI")});
    rows.appendRow({QStringLiteral("Ayşe"), file});
    // The second row names a file that does not exist.
    rows.appendRow({QStringLiteral("Işık"), dir.filePath(QStringLiteral("yok.png"))});

    const Page page = paginate(layout, rows, kPrinted).pages.first();
    // Three pictures: the title picture first, then one per detail row in row order.
    QCOMPARE(page.pictures.size(), 3);
    QCOMPARE(page.pictures[0].name, QStringLiteral("qstok_resmi"));
    QCOMPARE(page.pictures[0].rect, QRectF(layout.margins.left() + 130, layout.margins.top(), 40, 40));
    QCOMPARE(page.pictures[1].image.size(), QSize(30, 20));
    // A missing file leaves the box empty instead of failing the report.
    QVERIFY(page.pictures[2].image.isNull());
    // Each detail row is 30 units high, so the second row's picture sits exactly 30 units below
    // the first.
    QCOMPARE(page.pictures[2].rect.top() - page.pictures[1].rect.top(), 30.0);
    // The first "ad" text on the page belongs to the first row.
    QCOMPARE(page.text(QStringLiteral("ad"))->text, QStringLiteral("Adı : Ayşe"));
}

VR_TEST(TestReportPagination)
#include "tst_ReportPagination.moc"
