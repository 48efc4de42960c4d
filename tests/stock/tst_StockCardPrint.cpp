/*
 * Tests the stock card report. renderStockCard turns a StockCardPrintData, whose fields hold texts
 * already formatted for display, into a PageModel of named texts plus one picture box. The tests
 * look texts up by name, check the layout (one page, nothing outside the paper, nothing
 * overlapping) and write the model to PDF. printStockCard adds the picture question and the
 * refusal for a new record, and returns a ReportPreview. previewStockCard opens the preview
 * window. When pdftotext is installed, it reads the written PDF back to check that the Turkish
 * letters survive.
 */
#include "platform/report/ReportPainter.h"
#include "platform/widgets/ReportPreview.h"
#include "stock/card/StockCardPrint.h"
#include "support/MessageScript.h"
#include "support/TestRegistry.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Report;

namespace {

// The question printStockCard must ask when a stored picture file can be opened. Rows marked asked
// expect exactly this text.
const QString kPictureQuestion = QStringLiteral("STOK RESMİNİN RAPORDA GÖSTERİLMESİNİ İSTER MİSİNİZ?");

// A card as the editor shows it: texts in the controls' display formats.
StockCardPrintData sampleCard()
{
    StockCardPrintData d;
    d.Q1 = QStringLiteral("ŞK-0001");
    d.Q2 = QStringLiteral("Çelik İğne ğüşıöç");
    d.Q4 = QStringLiteral("ADET");
    d.Q5 = QStringLiteral("HIRDAVAT");
    d.Q6 = QStringLiteral("İĞNE");
    d.Q9 = QStringLiteral("Birinci açıklama");
    d.Q10 = QStringLiteral("İkinci açıklama");
    d.Q11 = QStringLiteral("Üçüncü açıklama");
    d.Q12 = QStringLiteral("1.234,5");
    d.Q13 = QStringLiteral("0,125");
    d.Q14 = QStringLiteral("12");
    d.Q15 = QStringLiteral("1.000.000");
    d.Q16 = QStringLiteral("ÖZ1");
    d.Q17 = QStringLiteral("ÖZ2");
    d.Q18 = QStringLiteral("5,00");
    d.Q19 = QStringLiteral("18,00");
    d.Q20 = QStringLiteral("2,50");
    d.D1 = QStringLiteral("10,00");
    d.D2 = QStringLiteral("100,00");
    d.D3 = QStringLiteral("10");
    d.G1 = QStringLiteral("4");
    d.G2 = QStringLiteral("48");
    d.G3 = QStringLiteral("12");
    d.G4 = QStringLiteral("2");
    d.C1 = QStringLiteral("20");
    d.C2 = QStringLiteral("300");
    d.C3 = QStringLiteral("15");
    d.C4 = QStringLiteral("3");
    d.B1 = QStringLiteral("-6");
    d.B2 = QStringLiteral("-152");
    d.B3 = QStringLiteral("25,333");
    d.W1 = QStringLiteral("05.03.2024");
    d.W2 = QStringLiteral("12");
    d.W3 = QStringLiteral("24");
    d.W4 = QStringLiteral("2");
    d.W5 = QStringLiteral("06.03.2024");
    d.W6 = QStringLiteral("15");
    d.W7 = QStringLiteral("150");
    d.W8 = QStringLiteral("10");
    d.cheapestPurchase = QStringLiteral("24");
    d.cheapestSale = QStringLiteral("75");
    d.dearestPurchase = QStringLiteral("24");
    d.dearestSale = QStringLiteral("150");
    return d;
}

QString pdfText(const QString &path)
{
    // -layout keeps the page layout and -enc UTF-8 keeps the Turkish letters. The final "-" sends
    // the text to standard output. A run that does not finish within 30 s yields an empty string.
    QProcess p;
    p.start(QStringLiteral("pdftotext"),
            {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-")});
    if (!p.waitForFinished(30000))
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

bool writeJpeg(const QString &path, int width, int height)
{
    // A uniform grey image of the given size. It returns false if Qt cannot save it as JPEG.
    QImage image(width, height, QImage::Format_Grayscale8);
    image.fill(140);
    return image.save(path, "JPG");
}

} // namespace

class TestStockCardPrint : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void everyValueLandsInItsPlace();
    void onePageWithNoOverlaps();
    void longValuesAreCutToTheirBoxes();
    void pdfCarriesTheCard();
    void pictureFiles_data();
    void pictureFiles();
    void newCardIsNotPrinted();
    void previewIsMaximisedAndNotModal();
};

void TestStockCardPrint::everyValueLandsInItsPlace()
{
    const StockCardPrintData d = sampleCard();
    const PageModel model = renderStockCard(d);
    QCOMPARE(model.title, QStringLiteral("STOK RAPOR"));
    QCOMPARE(model.orientation, Orientation::Portrait);
    const Page &page = model.pages.first();
    // A selection of fields, each paired with the name of the page text that must carry it
    // verbatim.
    const QList<std::pair<QString, QString>> expected{
        {u"Q1"_qs, d.Q1},
        {u"Q2"_qs, d.Q2},
        {u"Q4"_qs, d.Q4},
        {u"Q5"_qs, d.Q5},
        {u"Q6"_qs, d.Q6},
        {u"Q9"_qs, d.Q9},
        {u"Q10"_qs, d.Q10},
        {u"Q11"_qs, d.Q11},
        {u"Q12"_qs, d.Q12},
        {u"Q13"_qs, d.Q13},
        {u"Q14"_qs, d.Q14},
        {u"Q15"_qs, d.Q15},
        {u"Q16"_qs, d.Q16},
        {u"Q17"_qs, d.Q17},
        {u"Q18"_qs, d.Q18},
        {u"Q19"_qs, d.Q19},
        {u"Q20"_qs, d.Q20},
        {u"D1"_qs, d.D1},
        {u"D2"_qs, d.D2},
        {u"D3"_qs, d.D3},
        {u"G1"_qs, d.G1},
        {u"G4"_qs, d.G4},
        {u"C2"_qs, d.C2},
        {u"C4"_qs, d.C4},
        {u"B1"_qs, d.B1},
        {u"B3"_qs, d.B3},
        {u"W1"_qs, d.W1},
        {u"W4"_qs, d.W4},
        {u"W5"_qs, d.W5},
        {u"W8"_qs, d.W8},
        {u"cheapestPurchase"_qs, d.cheapestPurchase},
        {u"cheapestSale"_qs, d.cheapestSale},
        {u"dearestPurchase"_qs, d.dearestPurchase},
        {u"dearestSale"_qs, d.dearestSale},
    };
    for (const auto &[name, value] : expected) {
        const PageText *t = page.text(name);
        // The field name goes into the message, so a missing text says which one.
        QVERIFY2(t, qPrintable(name));
        QCOMPARE(t->text, value);
    }
    // Captions as the card's form writes them, each followed by its colon.
    QCOMPARE(page.text(u"cap_Q9"_qs)->text, u"Açıklma-1"_qs);
    QCOMPARE(page.text(u"cap_Q18"_qs)->text, u"Kritik Stok Seviyesi"_qs);
    QCOMPARE(page.text(u"colon_Q18"_qs)->text, u":"_qs);
    QCOMPARE(page.text(u"heading"_qs)->text, u" D E T A Y L I   S T O K   R A P O R U "_qs);
    QCOMPARE(page.text(u"headB"_qs)->text, u" B A K İ Y E "_qs);
    QCOMPARE(page.text(u"row4"_qs)->text, u"İŞLEM S."_qs);
    // Figures are right-aligned, in their own column under their head.
    for (const QString &cell : {u"D1"_qs, u"G2"_qs, u"C3"_qs, u"B1"_qs, u"W2"_qs, u"W7"_qs}) {
        QVERIFY2(page.text(cell)->alignment & Qt::AlignRight, qPrintable(cell));
    }
    // B1's right edge equals the right edge of the "B A K İ Y E" heading, so the figure sits flush
    // under its head.
    QCOMPARE(page.text(u"B1"_qs)->rect.right(), page.text(u"headB"_qs)->rect.right());
    // D4 is laid out even though it prints empty for this card.
    QCOMPARE(page.text(u"D4"_qs)->text, QString());
    // The picture box is there, empty, when no picture is given.
    QCOMPARE(page.pictures.size(), 1);
    QCOMPARE(page.pictures.first().name, u"qstok_resmi"_qs);
    QVERIFY(page.pictures.first().image.isNull());
}

void TestStockCardPrint::onePageWithNoOverlaps()
{
    const PageModel model = renderStockCard(sampleCard());
    QCOMPARE(model.pageCount(), 1);
    const Page &page = model.pages.first();
    // A4 portrait in millimetres, 210 by 297, is the bound every box must stay inside.
    const QRectF paper(0, 0, 210, 297);
    const QRectF picture = page.pictures.first().rect;
    QVERIFY(paper.contains(picture));
    // Each pair of texts is compared once (j starts after i). Every text is also checked against
    // the paper and the picture box.
    for (int i = 0; i < page.texts.size(); ++i) {
        const PageText &a = page.texts[i];
        QVERIFY2(paper.contains(a.rect), qPrintable(a.name));
        QVERIFY2(!a.rect.intersects(picture), qPrintable(a.name));
        for (int j = i + 1; j < page.texts.size(); ++j) {
            const PageText &b = page.texts[j];
            QVERIFY2(!a.rect.intersects(b.rect), qPrintable(a.name + u" / "_qs + b.name));
        }
    }
}

void TestStockCardPrint::longValuesAreCutToTheirBoxes()
{
    StockCardPrintData d = sampleCard();
    // 200 'Ş' characters, far wider than the name box.
    d.Q2 = QString(200, QChar(u'Ş'));
    d.Q12 = u"999.999.999.999,9999"_qs;
    const PageModel model = renderStockCard(d);
    QCOMPARE(model.pageCount(), 1);
    const PageText *name = model.pages.first().text(u"Q2"_qs);
    QVERIFY(name->text.size() < 200);
    // A cut value ends with an ellipsis (U+2026).
    QVERIFY(name->text.endsWith(QChar(0x2026)));
    // Even after the cut, the name box ends before the picture box begins.
    QVERIFY(name->rect.right() < model.pages.first().pictures.first().rect.left());
}

void TestStockCardPrint::pdfCarriesTheCard()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"kart.pdf"_qs);
    QString error;
    QVERIFY2(writePdf(renderStockCard(sampleCard()), path, &error), qPrintable(error));
    // The PDF is written before the skip, so writePdf is still checked on machines without
    // pdftotext.
    if (QStandardPaths::findExecutable(u"pdftotext"_qs).isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    const QString text = pdfText(path);
    // pdftotext ends each page with a form feed, so exactly one means exactly one page.
    QCOMPARE(text.count(QChar(u'\f')), 1);
    for (const QString &part : {u"ŞK-0001"_qs, u"Çelik İğne ğüşıöç"_qs, u"Açıklma-2"_qs, u"Üçüncü açıklama"_qs,
                                u"1.000.000"_qs, u"İskonto Oranı"_qs, u"YILBAŞI DEVİR"_qs, u"Y.B.B. ÇIKAN"_qs,
                                u"25,333"_qs, u"Son Satış Miktarı"_qs, u"06.03.2024"_qs, u"En Pahalı Satış Fiyatı"_qs})
        QVERIFY2(text.contains(part), qPrintable(part));
}

void TestStockCardPrint::pictureFiles_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("printed");
    // asked means the picture question is expected, answer is the button it gets, and printed
    // means the model ends up holding an image. A missing file asks nothing. A broken or empty
    // file is asked about but prints no image.
    QTest::newRow("no stored picture") << u"none"_qs << false << int(Msg::Yes) << false;
    QTest::newRow("stored, Yes") << u"good"_qs << true << int(Msg::Yes) << true;
    QTest::newRow("stored, No") << u"good"_qs << true << int(Msg::No) << false;
    QTest::newRow("stored name, file gone") << u"missing"_qs << false << int(Msg::Yes) << false;
    QTest::newRow("not a picture") << u"broken"_qs << true << int(Msg::Yes) << false;
    QTest::newRow("empty file") << u"empty"_qs << true << int(Msg::Yes) << false;
    QTest::newRow("8000 x 8000") << u"huge"_qs << true << int(Msg::Yes) << true;
}

void TestStockCardPrint::pictureFiles()
{
    QFETCH(QString, kind);
    QFETCH(bool, asked);
    QFETCH(int, answer);
    QFETCH(bool, printed);
    QTemporaryDir dir;
    StockCardPrintData d = sampleCard();
    if (kind != u"none"_qs)
        d.storedPicture = dir.filePath(u"12.jpg"_qs);
    if (kind == u"good"_qs) {
        QVERIFY(writeJpeg(d.storedPicture, 300, 200));
    } else if (kind == u"huge"_qs) {
        QVERIFY(writeJpeg(d.storedPicture, 8000, 8000));
    } else if (kind == u"broken"_qs || kind == u"empty"_qs) {
        QFile f(d.storedPicture);
        QVERIFY(f.open(QIODevice::WriteOnly));
        if (kind == u"broken"_qs)
            f.write(QByteArray("\xff\xd8\xff\xe0 this is no picture at all ", 30).repeated(50));
    }

    MessageScript script;
    if (asked)
        script.expect(kPictureQuestion, Msg::Button(answer));
    QElapsedTimer timer;
    timer.start();
    // The second argument is false: not a new record, in contrast with newCardIsNotPrinted. The
    // timer covers the picture question and the picture reading.
    QPointer<ReportPreview> preview = printStockCard(d, false);
    const qint64 ms = timer.elapsed();
    VERIFY_MESSAGES(script);
    QVERIFY(preview);
    const PagePicture &pic = preview->pageModel().pages.first().pictures.first();
    QCOMPARE(!pic.image.isNull(), printed);
    if (printed) // shrunk on reading, never held at full size
        QVERIFY(pic.image.width() <= 1200 && pic.image.height() <= 1200);
    if (kind == u"huge"_qs)
        qInfo("8000 x 8000 picture to preview: %lld ms", ms);

    // The painted report, picture included, still writes.
    const QString pdf = dir.filePath(u"kart.pdf"_qs);
    QString error;
    QVERIFY2(writePdf(preview->pageModel(), pdf, &error), qPrintable(error));
    QVERIFY(QFileInfo(pdf).size() > 0);
    preview->close();
    // The QPointer turns null once the closed preview has been destroyed. QTRY_VERIFY keeps
    // polling the event loop until then.
    QTRY_VERIFY(preview.isNull());
}

void TestStockCardPrint::newCardIsNotPrinted()
{
    QTemporaryDir dir;
    StockCardPrintData d = sampleCard();
    d.storedPicture = dir.filePath(u"1.jpg"_qs);
    QVERIFY(writeJpeg(d.storedPicture, 10, 10));
    MessageScript script;
    script.expect(u"\r\nYeni kayıt modundasınız."_qs);
    // true marks a new record. Nothing is previewed, and a null pointer comes back even though a
    // picture file exists.
    QVERIFY(!printStockCard(d, true));
    VERIFY_MESSAGES(script);
    // The recorded message must be a warning box captioned "Dikkat".
    QCOMPARE(script.recorded().first().caption, u"Dikkat"_qs);
    QCOMPARE(script.recorded().first().kind, Msg::Kind::Warning);
}

void TestStockCardPrint::previewIsMaximisedAndNotModal()
{
    // An empty second argument is passed.
    QPointer<ReportPreview> preview = previewStockCard(sampleCard(), {});
    QVERIFY(preview->isVisible());
    QVERIFY(preview->isMaximized());
    QVERIFY(!preview->isModal());
    QCOMPARE(preview->windowTitle(), u"STOK RAPOR"_qs);
    // Saved as a PDF, each card has a file of its own.
    QCOMPARE(preview->documentName(), u"Stok Kartı ŞK-0001"_qs);
    // The suggested PDF file name starts with the document name and a space. The rest of the name
    // is not checked.
    QVERIFY(QFileInfo(preview->suggestedPdfPath()).fileName().startsWith(u"Stok Kartı ŞK-0001 "_qs));
    QCOMPARE(preview->pageCount(), 1);
    preview->close();
    QTRY_VERIFY(preview.isNull());
}

VR_TEST(TestStockCardPrint)
#include "tst_StockCardPrint.moc"
