/*
 * Tests the stock list reports. Cards are inserted straight into anastokgirisi_7 and read back
 * through a QSqlQueryModel into a RowSet, as the browser's result set would be. renderStockList
 * lays each StockList kind out as a PageModel with a heading, record count, print date, page
 * number, column captions and cells. The tests check every list kind's columns and alignment, the
 * empty case, a thousand cards written to PDF and read back with pdftotext, and the non-modal
 * maximised preview. init and cleanup give each test function a fresh TestCompany.
 */
#include "platform/report/ReportPainter.h"
#include "platform/sqlite/Database.h"
#include "platform/widgets/ReportPreview.h"
#include "stock/StockListReports.h"
#include "support/TestCompany.h"
#include "support/TestRegistry.h"

#include <QElapsedTimer>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QStandardPaths>
#include <QTest>

using namespace Report;

namespace {

// A fixed print time, so the printDate text can be compared exactly.
const QDateTime kPrinted(QDate(2024, 2, 29), QTime(9, 30, 0));

struct Card
{
    QString code, name, unit, klass, group, desc1, desc2, desc3;
    // The four prices, in the order the lists print them.
    double prices[4];
    QString shelf, box, barcode;
};

bool insertCards(const QList<Card> &cards)
{
    QSqlDatabase db = Database::connection();
    // All inserts run in one transaction. Any failing row logs the error, rolls back every row of
    // the call and returns false.
    if (!db.transaction())
        return false;
    QSqlQuery q(db);
    q.prepare(QStringLiteral(
        "INSERT INTO anastokgirisi_7 VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,0,18,0,'','','',0,0,?,?,?,'2024-01-02')"));
    // Rows are numbered 1, 2, … within one call.
    int otosn = 1;
    for (const Card &c : cards) {
        const QVariantList values{otosn++,     c.code,  c.name,  c.unit,      c.klass,     c.group,
                                  c.desc1,     c.desc2, c.desc3, c.prices[0], c.prices[1], c.prices[2],
                                  c.prices[3], c.shelf, c.box,   c.barcode};
        for (int i = 0; i < values.size(); ++i)
            q.bindValue(i, values[i]);
        if (!q.exec()) {
            qWarning() << q.lastError().text();
            db.rollback();
            return false;
        }
    }
    return db.commit();
}

Card sampleCard(int i)
{
    // Values are derived from i. For i = 2: code "ŞK-0002", shelf "R2" (2 % 7), box "G2" (2 % 3),
    // barcode "869" plus 2 padded to ten digits, "8690000000002", and first price 1236.5.
    return {QStringLiteral("ŞK-%1").arg(i, 4, 10, QLatin1Char('0')),
            QStringLiteral("Çelik İğne Ölçü %1 ğüşıöç").arg(i),
            QStringLiteral("ADET"),
            QStringLiteral("SINIF"),
            QStringLiteral("GRUP Ğ"),
            QStringLiteral("Açıklama bir"),
            QStringLiteral("Açıklama iki"),
            QStringLiteral("Açıklama üç"),
            {1234.5 + i, 0.125, 12, 1000000},
            QStringLiteral("R%1").arg(i % 7),
            QStringLiteral("G%1").arg(i % 3),
            QStringLiteral("869%1").arg(i, 10, 10, QLatin1Char('0'))};
}

// The browser's result set: every card of the company, narrowed and ordered as the user asked.
RowSet resultSet(const QString &where = {}, const QString &order = QStringLiteral("STOK_KODU"))
{
    QSqlQueryModel model;
    // where must be empty or begin with WHERE. Both where and order are pasted into the SQL as
    // given.
    model.setQuery(QStringLiteral("SELECT * FROM anastokgirisi_7 ") + where + QStringLiteral(" ORDER BY ") + order,
                   Database::connection());
    return RowSet::fromModel(&model);
}

QStringList captions(const Page &page)
{
    QStringList out;
    for (const PageText &t : page.texts) {
        // Keeps only texts named "caption", in page order.
        if (t.name == QLatin1String("caption"))
            out.append(t.text);
    }
    return out;
}

} // namespace

class TestStockListReports : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void listsPrintTheirColumns_data();
    void listsPrintTheirColumns();
    void emptyResultSetStillGivesTheHeadings();
    void thousandCardsToPdf();
    void previewIsNotModalAndMaximised();

private:
    TestCompany *m_company = nullptr;
};

void TestStockListReports::init()
{
    // A fresh company per test function, deleted in cleanup, so each test starts with no cards.
    m_company = new TestCompany;
    QVERIFY(m_company->ready);
}

void TestStockListReports::cleanup()
{
    delete m_company;
    m_company = nullptr;
}

void TestStockListReports::listsPrintTheirColumns_data()
{
    QTest::addColumn<int>("list");
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QStringList>("firstRow");
    const QStringList base{QStringLiteral("Stok Kodu"), QStringLiteral("Cinsi")};
    const QStringList prices{QStringLiteral("1.Fiyat"), QStringLiteral("2.Fiyat"), QStringLiteral("3.Fiyat"),
                             QStringLiteral("4.Fiyat")};
    // Card 3 is filtered out and the order is descending, so card 2 is the first printed row.
    const QString code = QStringLiteral("ŞK-0002"), name = QStringLiteral("Çelik İğne Ölçü 2 ğüşıöç");
    // Card 2's prices as printed: 1236.5 as "1.236,5", 0.125 as "0,125", 12 as "12" and 1000000 as
    // "1.000.000".
    const QStringList priceCells{QStringLiteral("1.236,5"), QStringLiteral("0,125"), QStringLiteral("12"),
                                 QStringLiteral("1.000.000")};
    QTest::newRow("STOK_LISTE_1") << int(StockList::STOK_LISTE_1) << false
                                  << base
            + QStringList{QStringLiteral("Birimi"), QStringLiteral("Sınıfı"), QStringLiteral("Grubu")}
                                  << QStringList{code, name, QStringLiteral("ADET"), QStringLiteral("SINIF"),
                                                 QStringLiteral("GRUP Ğ")};
    QTest::newRow("STOK_LISTE_2") << int(StockList::STOK_LISTE_2) << true
                                  << base
            + QStringList{QStringLiteral("Birimi"), QStringLiteral("Sınıfı"), QStringLiteral("Açıklama - 1"),
                          QStringLiteral("Açıklama - 2"), QStringLiteral("Açıklama - 3")}
                                  << QStringList{code,
                                                 name,
                                                 QStringLiteral("ADET"),
                                                 QStringLiteral("SINIF"),
                                                 QStringLiteral("Açıklama bir"),
                                                 QStringLiteral("Açıklama iki"),
                                                 QStringLiteral("Açıklama üç")};
    QTest::newRow("STOKLIS1X") << int(StockList::STOKLIS1X) << false
                               << base
            + QStringList{QStringLiteral("Raf No"), QStringLiteral("Göz No"), QStringLiteral("Barkod No")}
                               << QStringList{code, name, QStringLiteral("R2"), QStringLiteral("G2"),
                                              QStringLiteral("8690000000002")};
    QTest::newRow("STOK_LISTE_3") << int(StockList::STOK_LISTE_3) << false << base + prices
                                  << QStringList{code, name} + priceCells;
    QTest::newRow("STOK_LISTE_4") << int(StockList::STOK_LISTE_4) << true
                                  << base + prices + QStringList{QStringLiteral("Açıklama")}
                                  << QStringList{code, name} + priceCells + QStringList{QStringLiteral("Açıklama bir")};
}

void TestStockListReports::listsPrintTheirColumns()
{
    QFETCH(int, list);
    QFETCH(bool, landscape);
    QFETCH(QStringList, captions);
    QFETCH(QStringList, firstRow);
    QVERIFY(insertCards({sampleCard(1), sampleCard(2), sampleCard(3)}));
    // The browser narrowed the list and sorts it backwards: the report follows.
    const PageModel model = renderStockList(
        StockList(list), resultSet(QStringLiteral("WHERE STOK_KODU <> 'ŞK-0003'"), QStringLiteral("STOK_KODU DESC")),
        kPrinted);
    QCOMPARE(model.name, stockListName(StockList(list)));
    QCOMPARE(model.orientation == Orientation::Landscape, landscape);
    QCOMPARE(model.pageCount(), 1);
    const Page &page = model.pages.first();
    QCOMPARE(page.text(QStringLiteral("heading"))->text, QStringLiteral(" S T O K   L İ S T E S İ "));
    QCOMPARE(page.text(QStringLiteral("heading"))->style.bold, true);
    // Two cards are counted: the three inserted minus the excluded one.
    QCOMPARE(page.text(QStringLiteral("recordCount"))->text, QStringLiteral("Kayıt Sayısı : 2"));
    QCOMPARE(page.text(QStringLiteral("printDate"))->text, QStringLiteral("Rapor Tarihi : 29.02.2024 09:30:00"));
    QCOMPARE(page.text(QStringLiteral("pageNumber"))->text, QStringLiteral("Sayfa No : 1"));
    QCOMPARE(::captions(page), captions);
    QCOMPARE(page.rowCount, 2);
    for (int c = 0; c < firstRow.size(); ++c) {
        // The top cell of column c must hold the expected value.
        QCOMPARE(page.cells(c).first(), firstRow[c]);
        const PageText *cell = nullptr;
        // Keeps the last text named "cell" in column c.
        for (const PageText &t : page.texts) {
            if (t.name == QLatin1String("cell") && t.column == c)
                cell = &t;
        }
        // Prices right-aligned, everything else left.
        QCOMPARE(bool(cell->alignment & Qt::AlignRight), captions[c].endsWith(QStringLiteral("Fiyat")));
    }
    // Under the descending order, card 1 is the last row.
    QCOMPARE(page.cells(0).last(), QStringLiteral("ŞK-0001"));
}

void TestStockListReports::emptyResultSetStillGivesTheHeadings()
{
    const PageModel model = renderStockList(StockList::STOK_LISTE_1, resultSet(), kPrinted);
    QCOMPARE(model.pageCount(), 1);
    const Page &page = model.pages.first();
    QCOMPARE(page.rowCount, 0);
    // STOK_LISTE_1's five captions are printed even with no rows.
    QCOMPARE(::captions(page).size(), 5);
    QCOMPARE(page.text(QStringLiteral("recordCount"))->text, QStringLiteral("Kayıt Sayısı : 0"));
    QVERIFY(page.text(QStringLiteral("pageNumber")));
}

void TestStockListReports::thousandCardsToPdf()
{
    QList<Card> cards;
    for (int i = 0; i < 1000; ++i)
        cards.append(sampleCard(i));
    QVERIFY(insertCards(cards));
    const QString path = m_company->dir.file(QStringLiteral("liste.pdf"));
    QElapsedTimer timer;
    timer.start();
    // No print time is passed here, and the print date is not checked.
    const PageModel model = renderStockList(StockList::STOK_LISTE_3, resultSet());
    QString error;
    QVERIFY2(writePdf(model, path, &error), qPrintable(error));
    const qint64 ms = timer.elapsed();
    qInfo("1000 cards, %d pages: %lld ms", model.pageCount(), ms);
    // Generous for a loaded machine; it takes a fraction of this.
    QVERIFY2(ms < 5000, qPrintable(QString::number(ms)));

    int rows = 0;
    for (const Page &page : model.pages)
        rows += page.rowCount;
    // Rows summed across all pages must equal the number of cards inserted.
    QCOMPARE(rows, 1000);

    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    QProcess p;
    // Without -layout. Pages are split on the form feed that ends each page, with empty pieces
    // dropped.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-")});
    QVERIFY(p.waitForFinished(30000));
    const QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(QChar(u'\f'), Qt::SkipEmptyParts);
    QCOMPARE(pages.size(), model.pageCount());
    for (int i = 0; i < pages.size(); ++i) {
        QVERIFY(pages[i].contains(QStringLiteral("Sayfa No : %1").arg(i + 1)));
        // Every page carries the total record count, not that page's own rows.
        QVERIFY(pages[i].contains(QStringLiteral("Kayıt Sayısı : 1000")));
    }
    // The default STOK_KODU ascending order puts card 0 on the first page and ŞK-0999 on the last.
    QVERIFY(pages.last().contains(QStringLiteral("ŞK-0999")));
    QVERIFY(pages.first().contains(QStringLiteral("Çelik İğne Ölçü 0 ğüşıöç")));
}

void TestStockListReports::previewIsNotModalAndMaximised()
{
    QVERIFY(insertCards({sampleCard(1)}));
    QSqlQueryModel model;
    model.setQuery(QStringLiteral("SELECT * FROM anastokgirisi_7"), Database::connection());
    // The query model is handed over directly instead of a RowSet.
    QPointer<ReportPreview> preview = previewStockList(StockList::STOK_LISTE_2, &model);
    QVERIFY(preview);
    QVERIFY(preview->isVisible());
    QVERIFY(!preview->isModal());
    QVERIFY(preview->isMaximized());
    // The preview's view must open at fit-to-width zoom.
    QCOMPARE(preview->view()->zoomMode(), QPrintPreviewWidget::FitToWidth);
    QCOMPARE(preview->windowTitle(), QStringLiteral("Stok Listesi (Detaylı)"));
    QCOMPARE(preview->pageModel().recordCount, 1);
    preview->close();
    QTRY_VERIFY(preview.isNull());
}

VR_TEST(TestStockListReports)
#include "tst_StockListReports.moc"
