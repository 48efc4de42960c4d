/*
 * Tests the stock balance chart against stock figures seeded into a test company. Each test builds
 * a CardCompany fixture and seeds three cards with seed(). It then drives a BalanceChart by
 * pinning its today with setToday, choosing a period and setting a stock code. Its line series,
 * bar sets, title, empty text and readouts are compared with what GetStokBakiye and
 * GetStokOrtalama report for the same card. The last test uses the chart as a page of the
 * Tyeni_stok_karti card editor, where it loads a card only once its page is shown.
 */
#include "data/StockFigures.h"
#include "platform/number/Formats.h"
#include "stock/card/Tyeni_stok_karti.h"
#include "stock/chart/BalanceChart.h"
#include "support/TestRegistry.h"
#include "tst_CardScreenFixture.h"

#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDateEdit>
#include <QLineSeries>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using TestWidgets::grabTo;

namespace {

// Passed to every chart so periods measured from today fall on known dates. With it the default
// twelve-month period starts on 2023-07-01, as periodChoiceAndDateRange checks.
const QDate kToday(2024, 6, 20);

// Compares names exactly and casts with qobject_cast, so it returns nullptr when no series has the
// name or the match is not a line series. Callers that use the result without a check expect the
// named series to exist, even for a stock with no movements.
QLineSeries *line(BalanceChart &chart, const QString &name)
{
    for (QAbstractSeries *s : chart.balanceView()->chart()->series())
        if (s->name() == name)
            return qobject_cast<QLineSeries *>(s);
    return nullptr;
}

// The busy card B (a movement every few days over two and a half years), card
// T with one movement, card N with none.
bool seed()
{
    // The && chain stops at the first failing step. The critical level of 25 is written straight
    // into card 1's row. The transaction opened last lets the hundreds of movements of card B go
    // to the database in one commit.
    bool ok = CardCompany::addCard(1, u"B"_s, u"Beyaz Peynir"_s, 40) && CardCompany::addCard(2, u"T"_s, u"Tek"_s, 2)
        && CardCompany::addCard(3, u"N"_s, u"Hiç"_s, 5)
        && CardCompany::exec(u"UPDATE anastokgirisi_7 SET KRITIK = 25 WHERE OTOSN = 1"_s)
        && Database::connection().transaction();
    int n = 0;
    // Runs every third day up to 2024-06-18, two days before kToday, so every movement of B falls
    // before the chart's today. A false ok ends the loop at the first failed insert.
    for (QDate d(2022, 1, 3); ok && d <= QDate(2024, 6, 18); d = d.addDays(3)) {
        // Remainders 0 to 2 of the day of year modulo 7 make an entry of 9; the rest make an exit
        // of 3.5. For example, 2022-01-03 is day 3, remainder 3, so B's first movement is an exit.
        const bool entry = (d.dayOfYear() % 7) < 3;
        // The pre-increment gives each movement its own number. The count carries on after the
        // loop, so card T's movement gets the next one.
        ok = CardCompany::addMovement(++n, u"B"_s, u"Beyaz Peynir"_s, d.toString(Qt::ISODate), entry ? 9 : 0,
                                      entry ? 0 : 3.5, 80);
    }
    // Card T's single movement is written after the commit, outside the transaction. Its date,
    // 2024-03-05, lies outside the 2023 range used in stockWithoutMovementsShowsASentence.
    return ok && Database::connection().commit()
        && CardCompany::addMovement(++n, u"T"_s, u"Tek"_s, u"2024-03-05"_s, 10, 0, 5);
}

} // namespace

class TestBalanceChart : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void drawsTheFiguresOfTheStock_data();
    void drawsTheFiguresOfTheStock();
    void stockWithoutMovementsShowsASentence();
    void periodChoiceAndDateRange();
    void mouseShowsDateAndBalance();
    void savesAPicture();
    void cardEditorPage();
};

// Runs the drawing checks once with many points (card B) and once with the fewest, a single
// movement (card T).
void TestBalanceChart::drawsTheFiguresOfTheStock_data()
{
    QTest::addColumn<QString>("code");
    QTest::newRow("busy card") << u"B"_s;
    QTest::newRow("one movement") << u"T"_s;
}

void TestBalanceChart::drawsTheFiguresOfTheStock()
{
    QFETCH(QString, code);
    CardCompany c;
    QVERIFY(c.ready);
    QVERIFY(seed());
    BalanceChart chart;
    chart.resize(900, 560);
    chart.setToday(kToday);
    // The All period makes the step line cover every movement, so its last point must equal the
    // card's whole balance.
    chart.setPeriod(BalanceHistory::Period::All);
    chart.setStock(code);
    chart.show();
    // The line ends on the card's balance; the critical level is flat at the card's.
    Currency balance, critical;
    QVERIFY(GetStokBakiye(code, balance, critical));
    QLineSeries *steps = line(chart, u"Bakiye"_s);
    // Even card T's single movement must give at least two points, one for the start balance and
    // one for the end.
    QVERIFY(steps && steps->count() >= 2);
    QCOMPARE(Currency::fromDouble(steps->at(steps->count() - 1).y()), balance);
    QCOMPARE(Currency::fromDouble(steps->at(0).y()), chart.series().startBalance);
    QLineSeries *level = line(chart, u"Kritik seviye"_s);
    // The critical level is a flat line of two points whose height is the critical value that
    // GetStokBakiye reads for the card.
    QCOMPARE(level->count(), 2);
    QCOMPARE(Currency::fromDouble(level->at(0).y()), critical);
    // Bars: one pair per month, their sums the stock's entries and exits.
    auto *bars = chart.monthView()->chart()->series().first();
    QVERIFY(bars);
    const QList<QBarSet *> sets = qobject_cast<QBarSeries *>(bars)->barSets();
    QCOMPARE(sets.size(), 2);
    QCOMPARE(sets.at(0)->label(), u"Giriş"_s);
    QCOMPARE(sets.at(1)->label(), u"Çıkış"_s);
    QCOMPARE(sets.at(0)->count(), chart.series().months.size());
    TStokOrtalama in;
    // The entry bars summed over all months must equal in.GC. Both sides go through Currency, so
    // the floating sum is compared at the same precision.
    QVERIFY(GetStokOrtalama(u"GIREN"_s, code, QString(), in));
    double sum = 0;
    for (int i = 0; i < sets.at(0)->count(); ++i)
        sum += sets.at(0)->at(i);
    QCOMPARE(Currency::fromDouble(sum), in.GC);
    // A period with movements leaves the empty text blank and puts the end balance label into the
    // balance chart's title.
    QVERIFY(chart.emptyText().isEmpty());
    QVERIFY(chart.balanceView()->chart()->title().contains(u"Dönem sonu bakiye: "_s));
    // Posted layout requests are delivered first so the grabbed picture shows the laid-out chart.
    // The file name depends on the data row.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    grabTo(&chart, u"bakiye_grafigi_"_s + (code == u"B" ? u"yogun"_s : u"tek_hareket"_s));
}

void TestBalanceChart::stockWithoutMovementsShowsASentence()
{
    CardCompany c;
    QVERIFY(c.ready);
    QVERIFY(seed());
    BalanceChart chart;
    chart.resize(900, 560);
    chart.setToday(kToday);
    chart.setStock(u"N"_s);
    chart.show();
    // Card N has no movements. The sentence ends with 5, the last argument it was added with in
    // seed().
    QCOMPARE(chart.emptyText(), u"Bu stokun henüz hareketi yok: bakiyesi yılbaşı miktarı olan 5."_s);
    QCOMPARE(chart.balanceView()->chart()->title(), chart.emptyText());
    // The "Bakiye" series still exists but has no points. readoutFor still reports the balance for
    // a date in the period.
    QCOMPARE(line(chart, u"Bakiye"_s)->count(), 0);
    QVERIFY(chart.readoutFor(kToday).contains(u"Bakiye: 5"_s));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    grabTo(&chart, u"bakiye_grafigi_hareketsiz"_s);
    // A period with no movements of a stock that has some says that instead.
    chart.setStock(u"T"_s);
    chart.setPeriod(BalanceHistory::Period::Range, QDate(2023, 1, 1), QDate(2023, 12, 31));
    QCOMPARE(chart.emptyText(), u"Seçilen dönemde hareket yok: bakiye dönem boyunca 2."_s);
    // Neither sentence may come from a reported data error.
    QVERIFY(c.errors.isEmpty());
}

void TestBalanceChart::periodChoiceAndDateRange()
{
    CardCompany c;
    QVERIFY(c.ready);
    QVERIFY(seed());
    BalanceChart chart;
    chart.setToday(kToday);
    chart.setStock(u"B"_s);
    chart.show();
    // The period choice and both date edits are found by object name, so renaming them in the
    // chart breaks these lookups.
    auto *period = chart.findChild<QComboBox *>(u"Donem"_s);
    auto *from = chart.findChild<QDateEdit *>(u"Baslangic"_s);
    auto *to = chart.findChild<QDateEdit *>(u"Bitis"_s);
    QVERIFY(period && from && to);
    // The default "Son 12 Ay" starts on 2023-07-01. That is the first of the month eleven months
    // before June 2024, so the current month counts as the twelfth.
    QCOMPARE(period->currentText(), u"Son 12 Ay"_s);
    QCOMPARE(chart.series().from, QDate(2023, 7, 1));
    // The date edits stay hidden until the custom range entry, index 3, is chosen.
    QVERIFY(!from->isVisible());
    // Choosing an index recomputes the series at once. Index 0, "Bu Yıl", runs to the end of 2024,
    // past kToday.
    period->setCurrentIndex(0);
    QCOMPARE(period->currentText(), u"Bu Yıl"_s);
    QCOMPARE(chart.series().to, QDate(2024, 12, 31));
    // Index 2 starts on 2022-01-01, the first of the year in which B's first movement (2022-01-03)
    // falls.
    period->setCurrentIndex(2);
    QCOMPARE(chart.series().from, QDate(2022, 1, 1));
    period->setCurrentIndex(3);
    QVERIFY(from->isVisible() && to->isVisible());
    // Each date edit change recomputes the series. February 2023 alone gives a single month of
    // bars.
    from->setDate(QDate(2023, 2, 1));
    to->setDate(QDate(2023, 2, 28));
    QCOMPARE(chart.series().from, QDate(2023, 2, 1));
    QCOMPARE(chart.series().to, QDate(2023, 2, 28));
    QCOMPARE(chart.series().months.size(), 1);
}

void TestBalanceChart::mouseShowsDateAndBalance()
{
    CardCompany c;
    QVERIFY(c.ready);
    QVERIFY(seed());
    BalanceChart chart;
    chart.resize(900, 560);
    chart.setToday(kToday);
    chart.setStock(u"B"_s);
    QVERIFY(TestWidgets::showActive(&chart));
    QChart *plot = chart.balanceView()->chart();
    // The middle of the plot area is the middle of the period.
    const QRectF area = plot->plotArea();
    // mapToValue gives x as days counted from series().from, so from plus the floor of x is the
    // date under the plot's centre.
    const QPointF value = plot->mapToValue(area.center(), plot->series().first());
    const QDate date = chart.series().from.addDays(qint64(std::floor(value.x())));
    const QPoint at = chart.balanceView()->mapFromScene(plot->mapToScene(area.center()));
    // A plain move with no button is sent straight to the viewport, which is where the view takes
    // its mouse input.
    QMouseEvent move(QEvent::MouseMove, at, chart.balanceView()->viewport()->mapToGlobal(at), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(chart.balanceView()->viewport(), &move);
    QCOMPARE(chart.readout(), chart.readoutFor(date));
    // The readout names the month through BalanceHistory::monthName and ends with balanceAt of the
    // date, formatted with the pattern the titles use.
    QVERIFY2(chart.readout().contains(BalanceHistory::monthName(date.month())), qPrintable(chart.readout()));
    QVERIFY(chart.readout().endsWith(FormatFloat(u"#,###0.###"_s, chart.series().balanceAt(date))));
    // Off the period: nothing.
    QVERIFY(chart.readoutFor(chart.series().to.addDays(1)).isEmpty());
}

void TestBalanceChart::savesAPicture()
{
    CardCompany c;
    QVERIFY(c.ready);
    QVERIFY(seed());
    BalanceChart chart;
    chart.setToday(kToday);
    chart.setStock(u"B"_s);
    QTemporaryDir dir;
    const QString file = dir.filePath(u"grafik.png"_s);
    // The chart is never shown here; savePng must still render at exactly the requested 800 by 500
    // size.
    QVERIFY(chart.savePng(file, QSize(800, 500)));
    const QImage image(file);
    QCOMPARE(image.size(), QSize(800, 500));
    // Not a blank picture: the line's colour is on it.
    bool drawn = false;
    // Samples every second pixel in both directions for the exact line colour. The loops stop at
    // the first hit.
    for (int y = 0; y < image.height() && !drawn; y += 2)
        for (int x = 0; x < image.width() && !drawn; x += 2)
            drawn = image.pixelColor(x, y) == QColor(0x1f, 0x5f, 0xa8);
    QVERIFY(drawn);
}

void TestBalanceChart::cardEditorPage()
{
    CardCompany c;
    QVERIFY(c.ready);
    QVERIFY(seed());
    Tyeni_stok_karti w;
    // Puts the editor in edit mode on card 1, which seed() added with code B.
    w.RECSTATUS = EDIT__;
    w.SCRD.OTOSN = 1;
    w.show();
    auto *chart = w.findChild<BalanceChart *>();
    QVERIFY(chart);
    // Not drawn until its page is shown.
    QVERIFY(chart->stockCode().isEmpty());
    const int height = w.height();
    // SAYBTN4 switches SAYFALAR to the chart page, which loads the current card's code.
    QTest::mouseClick(w.findChild<QWidget *>(u"SAYBTN4"_s), Qt::LeftButton);
    QCOMPARE(w.findChild<QStackedWidget *>(u"SAYFALAR"_s)->currentWidget(), chart);
    QCOMPARE(chart->stockCode(), u"B"_s);
    // The window must grow by more than 150 pixels for the chart page. The height is polled for up
    // to two seconds because the growth need not come at once.
    QTRY_VERIFY_WITH_TIMEOUT(w.height() > height + 150, 2000);
    Currency balance, critical;
    QVERIFY(GetStokBakiye(u"B"_s, balance, critical));
    // With the All period, the series' end balance must equal the card balance that GetStokBakiye
    // reads.
    chart->setPeriod(BalanceHistory::Period::All);
    QCOMPARE(chart->series().endBalance, balance);
    QVERIFY(chart->emptyText().isEmpty());
    QVERIFY(chart->balanceView()->chart()->title().endsWith(FormatFloat(u"#,###0.###"_s, balance)));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    grabTo(&w, u"card_chart_page"_s);
    // Another card loads into the shown chart; a new card empties it.
    w.GooSRecord(3);
    QCOMPARE(chart->stockCode(), u"N"_s);
    w.newCard();
    QVERIFY(chart->stockCode().isEmpty());
    // Going back to the first page must return the window to its height from before the chart
    // page.
    QTest::mouseClick(w.findChild<QWidget *>(u"SAYBTN1"_s), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(w.height(), height, 2000);
}

VR_TEST(TestBalanceChart)
#include "tst_BalanceChart.moc"
