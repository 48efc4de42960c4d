/*
 * Drives label sheets end to end: which barcode kind a code gets and whether it can be drawn,
 * label counts from quantities, the refusals from build, where each label sits on the page, the
 * settings file, and a full round trip. In that round trip a built sheet is written to PDF,
 * rasterised, cut into one image per label cell and read by a barcode reader. geometry() and
 * labelPosition() are shared by the placement test and by readBack, so a cell is cut exactly where
 * a label should be drawn. The round trip needs the rasteriser and zbarimg on the path, and a
 * missing reader fails the test rather than skipping it.
 */
#include "platform/barcode/BarcodeSymbol.h"
#include "platform/report/ReportPainter.h"
#include "stock/core/LabelSheet.h"
#include "support/TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Labels;

// Lets Layout travel in a QTest data column and come back out through QFETCH in
// everyLabelDecodesInItsPlace.
Q_DECLARE_METATYPE(Labels::Layout)

namespace {

// Raster resolution of the PDF pages; readBack turns millimetres into pixels with it, at 300 /
// 25.4 ≈ 11.81 px per mm.
constexpr int kDpi = 300;

// What a barcode reader finds in each label cell of each page of the PDF:
// the pages are rasterised, every cell is cut out on its own, and the reader
// reads them all in one run, so a symbol counts only in the cell it is in.
// Key: page * cells per page + cell; value: "TYPE:data" per symbol found.
QMap<int, QStringList> readBack(const QString &pdf, const Geometry &g, const Settings &s, int *pageCount,
                                QString *problem)
{
    // A cell whose image holds no symbol never gets a key, so the caller's value() lookup returns
    // an empty list for it, which compares equal to an expected empty cell.
    QMap<int, QStringList> out;
    const QString dir = QFileInfo(pdf).absolutePath();
    QProcess raster;
    // Pages are written as grey PNGs named from the prefix page, in the PDF's own directory; any
    // other page*.png already there would be counted too, so each run uses its own temporary
    // directory.
    raster.start(QStringLiteral("pdftoppm"),
                 {QStringLiteral("-r"), QString::number(kDpi), QStringLiteral("-gray"), QStringLiteral("-png"), pdf,
                  dir + QStringLiteral("/page")});
    // A timeout or a non-zero exit stops here with the tool's error text, and pageCount is left
    // untouched.
    if (!raster.waitForFinished(60000) || raster.exitCode() != 0) {
        *problem = QStringLiteral("pdftoppm: ") + QString::fromLocal8Bit(raster.readAllStandardError());
        return out;
    }
    // Sorted by name so the page order follows the numbered file names; the number of files is the
    // page count.
    const QStringList pictures = QDir(dir).entryList({QStringLiteral("page*.png")}, QDir::Files, QDir::Name);
    *pageCount = int(pictures.size());
    const double px = kDpi / 25.4;
    QStringList cells;
    for (qsizetype p = 0; p < pictures.size(); ++p) {
        const QImage page(dir + u'/' + pictures.at(p));
        for (int pos = 0; pos < g.perPage(); ++pos) {
            const QRectF mm(labelPosition(g, s, pos), g.label);
            // Converts the millimetre rectangle to whole pixels by truncating each value; for
            // example, a left edge at 4.75 mm becomes int(4.75 * 11.81) = 56 px.
            const QRect cell(int(mm.left() * px), int(mm.top() * px), int(mm.width() * px), int(mm.height() * px));
            // The file name carries the global cell number, zero-padded to five digits; the XML
            // parse below reads that number back out of the href and uses it as the map key.
            const QString file = dir + QStringLiteral("/cell-%1.png").arg(p * g.perPage() + pos, 5, 10, QChar(u'0'));
            page.copy(cell).save(file);
            cells << file;
        }
    }
    QProcess reader;
    // All the cells are read in one run; the reader's exit code is never looked at, only whether
    // the run ended in time.
    reader.start(QStringLiteral("zbarimg"), QStringList{QStringLiteral("--xml"), QStringLiteral("-q")} + cells);
    if (!reader.waitForFinished(120000)) {
        *problem = QStringLiteral("zbarimg did not finish");
        return out;
    }
    const QString xml = QString::fromUtf8(reader.readAllStandardOutput());
    // Each source element is one cell file and its body holds that file's symbols; the lazy match
    // keeps one source from swallowing the next.
    const QRegularExpression sourceRx(QStringLiteral(R"(<source href='[^']*cell-(\d+)\.png'>(.*?)</source>)"),
                                      QRegularExpression::DotMatchesEverythingOption);
    // Captures the type attribute and the CDATA payload of each symbol, which are joined below as
    // TYPE:data.
    const QRegularExpression symbolRx(
        QStringLiteral(R"(<symbol type='([^']+)'[^>]*>\s*<data><!\[CDATA\[(.*?)\]\]></data>)"),
        QRegularExpression::DotMatchesEverythingOption);
    for (auto it = sourceRx.globalMatch(xml); it.hasNext();) {
        const auto source = it.next();
        QStringList found;
        for (auto sym = symbolRx.globalMatch(source.captured(2)); sym.hasNext();) {
            const auto m = sym.next();
            found << m.captured(1) + u':' + m.captured(2);
        }
        out.insert(source.captured(1).toInt(), found);
    }
    return out;
}

// Makes a card for the label tests: the name is built from the code, two prices are set and two
// left empty, and count is the number of labels wanted.
Item item(const QString &code, const QString &barcode, int count = 1)
{
    Item i;
    i.code = code;
    i.barcode = barcode;
    i.name = QStringLiteral("Ürün ") + code;
    i.unit = QStringLiteral("ADET");
    i.prices = {Currency::fromDouble(12.5), Currency::fromDouble(14), {}, {}};
    i.count = count;
    return i;
}

} // namespace

class TestLabelSheet : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void symbolKinds_data();
    void symbolKinds();
    void labelCounts_data();
    void labelCounts();
    void badCodeNamesItsRowAndPrintsNothing();
    void positionsDoNotDrift();
    void settingsRoundTrip();
    void everyLabelDecodesInItsPlace_data();
    void everyLabelDecodesInItsPlace();
};

// For refused codes, the error column holds a fragment the refusal text must contain: the
// check-digit rows expect the correct digit to be named, and Turkish letters in Code 128 point the
// user to QR.
void TestLabelSheet::symbolKinds_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("qr");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("error"); // part of the refusal; empty when drawn

    using K = Barcode::Kind;
    QTest::newRow("EAN-13") << "8690000000012" << false << int(K::Ean13) << "";
    QTest::newRow("EAN-13 wrong check digit") << "8690000000011" << false << int(K::Ean13) << "2 olmalı";
    QTest::newRow("EAN-8") << "96385074" << false << int(K::Ean8) << "";
    QTest::newRow("EAN-8 wrong check digit") << "96385075" << false << int(K::Ean8) << "4 olmalı";
    QTest::newRow("12 digits: Code 128") << "869000000001" << false << int(K::Code128) << "";
    QTest::newRow("letters: Code 128") << "S01234-ab" << false << int(K::Code128) << "";
    QTest::newRow("Turkish letters refused by Code 128") << "ŞEKER" << false << int(K::Code128) << "QR seçin";
    QTest::newRow("Turkish letters in QR") << "ŞEKER" << true << int(K::Qr) << "";
    QTest::newRow("EAN digits in QR") << "8690000000011" << true << int(K::Qr) << "";
    QTest::newRow("empty") << "" << false << int(K::Code128) << "kod yok";
}

void TestLabelSheet::symbolKinds()
{
    QFETCH(QString, code);
    QFETCH(bool, qr);
    QFETCH(int, kind);
    QFETCH(QString, error);
    // As the rows show, the kind follows from the text alone (13 digits give EAN-13, 8 digits
    // EAN-8, anything else Code 128), and the QR flag overrides this even for valid EAN digits.
    QCOMPARE(int(Barcode::kindFor(code, qr)), kind);
    Barcode::Symbol symbol;
    QString why;
    const bool drawn = Barcode::encode(code, Barcode::kindFor(code, qr), &symbol, &why);
    // Drawing succeeds exactly for the rows that expect no error text.
    QCOMPARE(drawn, error.isEmpty());
    if (!drawn) {
        QVERIFY2(why.contains(error), qPrintable(why));
        return;
    }
    QVERIFY(!symbol.bars.isEmpty());
    // Quiet zones: no bar touches either side.
    double left = symbol.size.width(), right = 0;
    for (const QRectF &b : symbol.bars) {
        left = std::min(left, b.left());
        right = std::max(right, b.right());
    }
    QVERIFY(left >= (kind == int(Barcode::Kind::Qr) ? 4 : 7));
    QVERIFY(symbol.size.width() - right >= (kind == int(Barcode::Kind::Qr) ? 4 : 7));
}

void TestLabelSheet::labelCounts_data()
{
    QTest::addColumn<double>("quantity");
    QTest::addColumn<int>("labels");
    // Whole quantities give that many labels, any fraction such as 13.75 or 0.25 gives one, zero
    // and negatives give none, and anything above kMaxLabels is cut down to it.
    QTest::newRow("whole") << 12.0 << 12;
    QTest::newRow("one") << 1.0 << 1;
    QTest::newRow("weighed") << 13.75 << 1;
    QTest::newRow("under one") << 0.25 << 1;
    QTest::newRow("none") << 0.0 << 0;
    QTest::newRow("returned") << -3.0 << 0;
    QTest::newRow("huge, capped") << 1e9 << kMaxLabels;
}

void TestLabelSheet::labelCounts()
{
    QFETCH(double, quantity);
    QFETCH(int, labels);
    QCOMPARE(labelCount(Currency::fromDouble(quantity)), labels);
}

void TestLabelSheet::badCodeNamesItsRowAndPrintsNothing()
{
    Sheet sheet;
    QString error;
    const QList<Item> items{item(QStringLiteral("A1"), QStringLiteral("8690000000012")),
                            item(QStringLiteral("B2"), QStringLiteral("8690000000011"))};
    // The second card's EAN-13 has a wrong check digit, so the whole build fails and the good
    // first card is not printed either.
    QVERIFY(!build(items, Settings(), &sheet, &error));
    // Rows are counted from 1 and the card code follows in parentheses.
    QVERIFY2(error.startsWith(QStringLiteral("2. satır (B2): EAN-13 kontrol hanesi yanlış")), qPrintable(error));
    // On refusal the sheet is left empty: no labels counted and no pages in its model.
    QCOMPARE(sheet.labels, 0);
    QVERIFY(sheet.model.pages.isEmpty());

    // A single card with count 0 yields no labels, which is a refusal of its own; the same Sheet
    // is reused across these builds.
    QVERIFY(!build({item(QStringLiteral("A1"), {}, 0)}, Settings(), &sheet, &error));
    QCOMPARE(error, QStringLiteral("Basılacak etiket yok."));
    // kMaxLabels plus one more, spread over two cards, exceeds the cap, so the limit holds for the
    // whole sheet and not per card.
    QVERIFY(!build({item(QStringLiteral("A1"), {}, kMaxLabels), item(QStringLiteral("A2"), {}, 1)}, Settings(), &sheet,
                   &error));
    QVERIFY2(error.contains(QStringLiteral("en çok")), qPrintable(error));
}

void TestLabelSheet::positionsDoNotDrift()
{
    // 5 x 13 with its 40,6 mm pitch: the last column sits exactly four pitches
    // from the first, whatever the offset, and a part-used sheet starts where asked.
    Settings s;
    s.layout = Layout::A4_5x13;
    s.offsetX = 0.3;
    s.offsetY = -0.2;
    const Geometry g = geometry(s.layout);
    // Positions are indexed from 0: index 4 is the fifth column, placed at the 4.75 mm margin plus
    // the 0.3 mm offset plus four pitches.
    QCOMPARE(labelPosition(g, s, 4).x(), 4.75 + 0.3 + 4 * 40.6);
    // Index 64 is the last cell, in row 12 counted from 0, so its y is the 10.7 mm top margin
    // minus the 0.2 mm offset plus twelve 21.2 mm pitches.
    QCOMPARE(labelPosition(g, s, 64).y(), 10.7 - 0.2 + 12 * 21.2);
    // Even with the offset, the last label must end within the 210 mm page width.
    QVERIFY(labelPosition(g, s, 64).x() + g.label.width() <= 210);

    // firstPosition counts from 1, so position 7 is index 6, which leaves 65 - 6 = 59 free cells
    // on the first sheet.
    s.firstPosition = 7; // second row, second column
    Sheet sheet;
    QString error;
    QVERIFY(build({item(QStringLiteral("A1"), {}, 60)}, s, &sheet, &error));
    QCOMPARE(sheet.model.pages.size(), 2); // 59 on the first sheet, one on the next
    QCOMPARE(sheet.labels, 60);
    // The text item named kod on the first page must lie inside cell index 6; the 0.01 mm slack
    // absorbs rounding of the left edge.
    const Report::PageText *first = sheet.model.pages.first().text(QStringLiteral("kod"));
    QVERIFY(first);
    QVERIFY(first->rect.left() > labelPosition(g, s, 6).x() - 0.01);
    QVERIFY(first->rect.top() > labelPosition(g, s, 6).y());
}

void TestLabelSheet::settingsRoundTrip()
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("Ayarlar.ini"));
    QFile f(ini);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The file uses CRLF line ends and has a key in another section, which saving must keep;
    // KenarBosluk holds text that is not a number, and YatayKaydirma holds a value above its
    // bound.
    f.write("[Genel]\r\nFIY6=2\r\n[Etiket]\r\nKenarBosluk=abc\r\nYatayKaydirma=99\r\n");
    f.close();
    Settings s = loadSettings(ini);
    QCOMPARE(s.margin, 2.0);   // unreadable: the default
    QCOMPARE(s.offsetX, 20.0); // out of bounds: the nearest bound
    s.layout = Layout::Roll58x40;
    s.content = Content::Shelf;
    s.qr = true;
    s.priceColumn = 3;
    s.margin = 1.5;
    s.offsetX = -0.75;
    s.offsetY = 0.25;
    // Every field is moved away from its default before saving, so any field that is not written
    // or not read back shows up as a mismatch.
    QVERIFY(saveSettings(s, ini));
    const Settings back = loadSettings(ini);
    QCOMPARE(back.layout, Layout::Roll58x40);
    QCOMPARE(back.content, Content::Shelf);
    QVERIFY(back.qr);
    QCOMPARE(back.priceColumn, 3);
    QCOMPARE(back.margin, 1.5);
    QCOMPARE(back.offsetX, -0.75);
    QCOMPARE(back.offsetY, 0.25);
    QFile kept(ini);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QVERIFY(kept.readAll().contains("FIY6=2\r\n")); // the rest of the file kept
}

void TestLabelSheet::everyLabelDecodesInItsPlace_data()
{
    QTest::addColumn<Layout>("layout");
    QTest::addColumn<int>("content");
    QTest::addColumn<bool>("qr");
    QTest::addColumn<int>("firstPosition");
    QTest::addColumn<int>("labels");
    // The columns are layout, content kind, QR flag, the 1-based first free cell and the number of
    // labels; the 2x7 row starts at position 4, so cells 1 to 3 must read empty.
    QTest::newRow("A4 3x7 product, full sheet") << Layout::A4_3x7 << int(Content::Product) << false << 1 << 21;
    QTest::newRow("A4 2x7 shelf, from position 4") << Layout::A4_2x7 << int(Content::Shelf) << false << 4 << 11;
    QTest::newRow("A4 5x13 product, full sheet") << Layout::A4_5x13 << int(Content::Product) << false << 1 << 65;
    QTest::newRow("A4 3x7 QR") << Layout::A4_3x7 << int(Content::Shelf) << true << 1 << 21;
    QTest::newRow("roll 40x30") << Layout::Roll40x30 << int(Content::Product) << false << 1 << 3;
    QTest::newRow("roll 58x40 shelf") << Layout::Roll58x40 << int(Content::Shelf) << false << 1 << 2;
}

void TestLabelSheet::everyLabelDecodesInItsPlace()
{
    QFETCH(Layout, layout);
    QFETCH(int, content);
    QFETCH(bool, qr);
    QFETCH(int, firstPosition);
    QFETCH(int, labels);
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty(), "zbar-tools is not installed");

    // EAN-13, EAN-8 and Code 128 codes in turn; each label its own card.
    QList<Item> items;
    // Items cycle on i % 3: an EAN-13 (4006381333931 when (i / 3) % 3 is 1, for example i = 3, and
    // otherwise 8690000000012), then the EAN-8, then a card with no barcode at all.
    const QStringList eans{QStringLiteral("8690000000012"), QStringLiteral("96385074"),
                           QStringLiteral("4006381333931")};
    for (int i = 0; i < labels; ++i) {
        switch (i % 3) {
        case 0: items.append(item(QStringLiteral("K%1").arg(i), eans.at((i / 3) % 3 == 1 ? 2 : 0))); break;
        case 1: items.append(item(QStringLiteral("K%1").arg(i), eans.at(1))); break;
        default: items.append(item(QStringLiteral("STK-%1").arg(i), {})); break;
        }
    }
    Settings s;
    s.layout = layout;
    s.content = Content(content);
    s.qr = qr;
    s.firstPosition = firstPosition;
    Sheet sheet;
    QString error;
    QVERIFY2(build(items, s, &sheet, &error), qPrintable(error));
    QTemporaryDir dir;
    // Setting VR_KEEP_LABELS keeps the directory, with its PDF, page and cell images, after the
    // run.
    dir.setAutoRemove(qEnvironmentVariableIsEmpty("VR_KEEP_LABELS"));
    const QString pdf = dir.filePath(QStringLiteral("labels.pdf"));
    QVERIFY2(Report::writePdf(sheet.model, pdf, &error), qPrintable(error));
    const Geometry g = geometry(layout);
    int pageCount = 0;
    const QMap<int, QStringList> cells = readBack(pdf, g, s, &pageCount, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // Pages needed, rounded up: skipped cells plus labels, divided by the cells per page; for
    // example, 60 labels from position 7 on a 65-cell sheet give (6 + 60 + 64) / 65 = 2.
    QCOMPARE(pageCount, (firstPosition - 1 + labels + g.perPage() - 1) / g.perPage());

    // Every used cell holds exactly its item's symbol; the cells before the
    // first free position and after the last label hold none.
    for (int cell = 0; cell < pageCount * g.perPage(); ++cell) {
        // index maps a cell to its item; cells before the first free position or past the last
        // label get an index out of range and expect no symbol.
        const int index = cell - (firstPosition - 1);
        QStringList expected;
        if (index >= 0 && index < labels) {
            const QString text = symbolText(items.at(index));
            // Uses the reader's type names: QR when asked for, otherwise EAN-13 for 13-character
            // text, EAN-8 where kindFor says so, and Code 128 for everything else.
            const QString type = qr                                    ? QStringLiteral("QR-Code")
                : text.size() == 13                                    ? QStringLiteral("EAN-13")
                : Barcode::kindFor(text, false) == Barcode::Kind::Ean8 ? QStringLiteral("EAN-8")
                                                                       : QStringLiteral("CODE-128");
            expected << type + u':' + text;
        }
        // The message gives the 1-based column, so a drift across the page is easy to spot.
        QVERIFY2(cells.value(cell) == expected,
                 qPrintable(QStringLiteral("cell %1 (column %2): found [%3], expected [%4]")
                                .arg(cell)
                                .arg(cell % g.columns + 1)
                                .arg(cells.value(cell).join(u','), expected.join(u','))));
    }
}

VR_TEST(TestLabelSheet)
#include "tst_LabelSheet.moc"
