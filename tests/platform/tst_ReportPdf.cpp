/*
 * Renders a paginated Turkish stock list to PDF with paginate and writePdf, then reads it back
 * with pdftotext to check that the text survived. The pdfText helper returns the tool's UTF-8
 * output, with pages separated by form feeds, or an empty string if the tool fails or runs past 30
 * seconds. turkishList builds the layout shared by every test: a record-count header, a
 * letter-spaced heading, three columns and a page-number footer. All output goes into the one
 * temporary directory held by the fixture.
 */
#include "platform/report/Paginator.h"
#include "platform/report/ReportPainter.h"
#include "support/TestRegistry.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Report;

namespace {

// The text of a PDF as poppler reads it, pages separated by form feeds.
QString pdfText(const QString &path)
{
    QProcess p;
    // -layout keeps each row's cells on one line, and "-" sends the text to standard output
    // instead of a file.
    p.start(QStringLiteral("pdftotext"),
            {QStringLiteral("-enc"), QStringLiteral("UTF-8"), QStringLiteral("-layout"), path, QStringLiteral("-")});
    // A timeout or nonzero exit gives an empty string, so the callers' contains checks fail
    // instead of the run hanging.
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

Layout turkishList()
{
    Layout l;
    l.name = QStringLiteral("TRLISTE");
    l.title = QStringLiteral("Türkçe Liste");
    l.pageHeader.height = 16;
    // The heading is spaced with single and triple blanks, which pdftotext does not reproduce
    // exactly; the first test strips all blanks before matching it.
    l.pageHeader.items = {
        Item::system(QStringLiteral("recordCount"), Content::RecordCount, QStringLiteral("Kayıt Sayısı : "),
                     QRectF(0, 0, 80, 5)),
        Item::label(QStringLiteral("heading"), QStringLiteral(" S T O K   L İ S T E S İ "), QRectF(0, 6, 0, 8),
                    Qt::AlignHCenter, TextStyle{14, true}),
    };
    l.columns = {Column::text(QStringLiteral("Stok Kodu"), QStringLiteral("KOD"), 30),
                 Column::text(QStringLiteral("Cinsi"), QStringLiteral("AD"), 90),
                 Column::number(QStringLiteral("1.Fiyat"), QStringLiteral("FIYAT"), 30)};
    l.pageFooter.height = 8;
    l.pageFooter.items = {Item::system(QStringLiteral("pageNumber"), Content::PageNumber, QStringLiteral("Sayfa No : "),
                                       QRectF(0, 2, 0, 5), Qt::AlignRight)};
    return l;
}

} // namespace

class TestReportPdf : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void turkishLettersReachThePdfText_data();
    void turkishLettersReachThePdfText();
    void everyPageIsWrittenWithItsNumber();
    void missingFolderIsReportedAsFailure();

private:
    // The missing-folder test depends on the yok subfolder never being created here.
    QTemporaryDir m_dir;
};

void TestReportPdf::initTestCase()
{
    // A skip in initTestCase skips the whole class, including the test that never calls pdftotext.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
}

void TestReportPdf::turkishLettersReachThePdfText_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("small letters") << QStringLiteral("ğüşıöç ağaç");
    QTest::newRow("capitals") << QStringLiteral("ĞÜŞİÖÇ IĞDIR");
    QTest::newRow("mixed") << QStringLiteral("Şırnak İğnesi Çözümü");
}

void TestReportPdf::turkishLettersReachThePdfText()
{
    QFETCH(QString, name);
    RowSet rows({QStringLiteral("KOD"), QStringLiteral("AD"), QStringLiteral("FIYAT")});
    // In the number column, 1234.5 must come back as 1.234,5, with dot-grouped thousands and a
    // comma decimal.
    rows.appendRow({QStringLiteral("Ş-1"), name, 1234.5});
    const QString path = m_dir.filePath(QStringLiteral("tr.pdf"));
    QString error;
    QVERIFY2(writePdf(paginate(turkishList(), rows), path, &error), qPrintable(error));
    const QString text = pdfText(path);
    QVERIFY2(text.contains(name), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("Ş-1")));
    QVERIFY(text.contains(QStringLiteral("1.234,5")));
    // Letter-spaced headings come back with poppler's own idea of the gaps.
    QVERIFY(QString(text).remove(QLatin1Char(' ')).contains(QStringLiteral("STOKLİSTESİ")));
}

void TestReportPdf::everyPageIsWrittenWithItsNumber()
{
    RowSet rows({QStringLiteral("KOD"), QStringLiteral("AD"), QStringLiteral("FIYAT")});
    // Codes K000 to K149 are zero-padded to three digits, so a page's first and last code match
    // exactly.
    for (int i = 0; i < 150; ++i)
        rows.appendRow({QStringLiteral("K%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("Ürün"), i});
    const PageModel model = paginate(turkishList(), rows);
    QVERIFY(model.pageCount() >= 3);
    const QString path = m_dir.filePath(QStringLiteral("pages.pdf"));
    QVERIFY(writePdf(model, path));
    // SkipEmptyParts drops the empty piece after the final form feed, which leaves one entry per
    // page.
    const QStringList pages = pdfText(path).split(QChar(u'\f'), Qt::SkipEmptyParts);
    QCOMPARE(pages.size(), model.pageCount());
    for (int i = 0; i < pages.size(); ++i) {
        QVERIFY(pages[i].contains(QStringLiteral("Sayfa No : %1").arg(i + 1)));
        QVERIFY(pages[i].contains(QStringLiteral("Kayıt Sayısı : 150")));
        const Page &page = model.pages.at(i);
        // For a page with firstRow 40 and rowCount 40, the PDF page must hold K040 and K079.
        QVERIFY(pages[i].contains(QStringLiteral("K%1").arg(page.firstRow, 3, 10, QLatin1Char('0'))));
        QVERIFY(
            pages[i].contains(QStringLiteral("K%1").arg(page.firstRow + page.rowCount - 1, 3, 10, QLatin1Char('0'))));
    }
}

void TestReportPdf::missingFolderIsReportedAsFailure()
{
    RowSet rows({QStringLiteral("KOD")});
    QString error;
    // Opening a file in the absent yok folder fails, so writePdf must return false and fill error.
    QVERIFY(!writePdf(paginate(turkishList(), rows), m_dir.filePath(QStringLiteral("yok/yok.pdf")), &error));
    QVERIFY(!error.isEmpty());
}

VR_TEST(TestReportPdf)
#include "tst_ReportPdf.moc"
