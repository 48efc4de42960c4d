/*
 * Tests the stock balance and profit report fills against a small SQLite company. Helpers insert
 * cards into anastokgirisi_7 and movements into stokhareketi_7. Each test lists cards the way the
 * browser would and fills the work table through fillBalanceTable or fillProfitTable. It then
 * reads work.bakiyerporu back in REC_ID order and compares it row by row with figures worked out
 * independently, either through the per-card routines GetStokOrtalama and GetStokBakiye or by
 * plain SQL over the movements. init builds a TestCompany and the temp tables before every test,
 * and cleanup deletes the company afterwards. The layout test also renders pages, writes a PDF and
 * reads its text back through pdftotext.
 */
#include "data/SqlSupport.h"
#include "data/StockFigures.h"
#include "data/WorkTables.h"
#include "platform/report/ReportPainter.h"
#include "platform/sqlite/Database.h"
#include "stock/core/StockReports.h"
#include "support/TestCompany.h"
#include "support/TestRegistry.h"

#include <QProcess>
#include <QRegularExpression>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QStandardPaths>
#include <QTest>

#include <algorithm>

using namespace Report;
using namespace StockReports;
using SqlSupport::storedCurrency;

namespace {

// A fixed print time lets the "Rapor Tarihi" line of every PDF page be matched exactly.
const QDateTime kPrinted(QDate(2024, 2, 29), QTime(9, 30, 0));

// Inserts one card by column position: otosn, code, a name "Kart " plus the code, four prices, the
// critical level, the opening quantity and the opening amount. All other columns are literals.
// Passing {} as prices gives four zero prices.
bool addCard(int otosn, const QString &code, double opening, double openingAmount, double critical,
             const std::array<double, 4> &prices)
{
    QSqlQuery q(Database::connection());
    // The VALUES list follows the table's column order, so a schema whose columns move would bind
    // these values to other fields without any error.
    q.prepare(QStringLiteral("INSERT INTO anastokgirisi_7 VALUES (?,?,?,'ADET','S','G','','','',?,?,?,?,?,18,0,"
                             "'','','',?,?,'R','G','B','2023-01-02')"));
    for (const QVariant &v : QVariantList{QVariant(otosn), code, QString(QStringLiteral("Kart ") + code), prices[0],
                                          prices[1], prices[2], prices[3], critical, opening, QVariant(openingAmount)})
        q.addBindValue(v);
    if (!q.exec())
        qWarning() << q.lastError().text();
    // Returns false when the insert failed, after the driver's message has been logged.
    return !q.lastError().isValid();
}

// Inserts one movement. Incoming and outgoing quantities are separate columns; the tests set only
// one of them. notNormal is stored as NORMAL_DEGIL 1, which the profit query below leaves out. The
// date is written as ISO text, so the string comparisons in BETWEEN, >= and <= order dates
// correctly.
bool addMove(int no, const QString &code, const QDate &date, double in, double out, double price, double amount,
             bool notNormal = false, const QString &name = {})
{
    QSqlQuery q(Database::connection());
    q.prepare(QStringLiteral("INSERT INTO stokhareketi_7 (GIZLI_NO, STOK_KODU, CINSI, TARIHI, GIREN, CIKAN, FIYAT, "
                             "TUTAR, NORMAL_DEGIL) VALUES (?,?,?,?,?,?,?,?,?)"));
    for (const QVariant &v :
         QVariantList{QVariant(no), code, name.isEmpty() ? QString(QStringLiteral("Hareket ") + code) : name,
                      date.toString(Qt::ISODate), in, out, price, amount, notNormal ? 1 : 0})
        q.addBindValue(v);
    if (!q.exec())
        qWarning() << q.lastError().text();
    return !q.lastError().isValid();
}

// A number with up to four decimals, as a user may type it.
double randomAmount(QRandomGenerator &r, int whole)
{
    // bounded gives an integer in [0, whole*10000), so the result lies in [0, whole) with at most
    // four decimals. For example, whole 100 and a draw of 123456 give 12.3456.
    return double(r.bounded(whole * 10000)) / 10000.0;
}

// A few hundred cards, some without movements, one code with an apostrophe,
// and a few thousand movements spread over two years.
bool generateCompany(int cards, int moves)
{
    // A fixed seed generates the same company on every run of the same build, so a failing row can
    // be reproduced.
    QRandomGenerator r(20240229);
    QStringList codes;
    // One transaction holds all the inserts, which commit together at the end.
    Database::connection().transaction();
    for (int i = 0; i < cards; ++i) {
        // Index 7 gets a code containing an apostrophe, so SQL built by pasting the code as text
        // would break. The other codes are zero-padded to four digits (K0000 to K0299 for 300
        // cards), so their text order is their numeric order.
        const QString code = i == 7 ? QStringLiteral("O'K-7") : QStringLiteral("K%1").arg(i, 4, 10, QLatin1Char('0'));
        codes.append(code);
        // bounded(4)==0 makes about a quarter of the opening quantities and amounts zero. This
        // exercises both the carry-over guard and cards that start empty.
        if (!addCard(i + 1, code, r.bounded(4) == 0 ? 0 : randomAmount(r, 100),
                     r.bounded(4) == 0 ? 0 : randomAmount(r, 5000), randomAmount(r, 60),
                     {randomAmount(r, 500), randomAmount(r, 500), randomAmount(r, 500), randomAmount(r, 500)}))
            return false;
    }
    const QDate start(2023, 1, 1);
    for (int n = 0; n < moves; ++n) {
        // Every fifth card has no movements at all.
        int c = r.bounded(cards);
        // Indexes 0, 5, 10 and so on are moved to the next card. With 300 cards this leaves 60
        // cards without any movement.
        if (c % 5 == 0)
            c = (c + 1) % cards;
        const bool in = r.bounded(2) == 0;
        const double quantity = randomAmount(r, 40);
        const double price = randomAmount(r, 300);
        // One movement in ten gets a TUTAR unrelated to quantity times price. A profit figure
        // built from TUTAR instead of CIKAN times FIYAT would then differ from the expected one.
        const double amount = r.bounded(10) == 0 ? randomAmount(r, 9000) : quantity * price;
        // Dates run from 2023-01-01 to 2024-12-30, because bounded(730) gives offsets 0 to 729.
        // One movement in eight is flagged as not normal.
        if (!addMove(n + 1, codes[c], start.addDays(r.bounded(730)), in ? quantity : 0, in ? 0 : quantity, price,
                     amount, r.bounded(8) == 0))
            return false;
    }
    return Database::connection().commit();
}

// The browser's result set: narrowed and in its own order.
QList<ListedCard> listed(const QString &where = {}, const QString &order = QStringLiteral("STOK_KODU DESC"))
{
    // The WHERE and ORDER BY texts are pasted into the card query. listedCards then takes the
    // cards in the model's row order, which is the order the report has to follow.
    QSqlQueryModel model;
    model.setQuery(QStringLiteral("SELECT * FROM anastokgirisi_7 ") + where + QStringLiteral(" ORDER BY ") + order,
                   Database::connection());
    return listedCards(&model);
}

// Builds the date filter text that GetStokOrtalama appends. It is empty when from is invalid,
// meaning the whole history, and BETWEEN takes in both end days.
QString condition(const QDate &from, const QDate &to)
{
    if (!from.isValid())
        return {};
    return QStringLiteral(" and ( TARIHI BETWEEN '%1' AND '%2')")
        .arg(from.toString(Qt::ISODate), to.toString(Qt::ISODate));
}

// Mirrors one work-table row in the column order that workTable reads. The defaulted == compares
// every field, so any single differing figure fails the row. The profit tests reuse cikan for the
// sold quantity, devirTut for the sales total and fiyat for the profit.
struct Row
{
    QString code, name;
    Currency devirMik, devirTut, giren, cikan, bakiye, fiyat, gToplam, cToplam, giOrt, ciOrt, kritik;
    friend bool operator==(const Row &, const Row &) = default;
};

// Joins the code, the name and all eleven figures, in CurrToSQL form, so a failure message shows
// the actual and expected rows side by side.
QString describe(const Row &r)
{
    QStringList parts{r.code, r.name};
    for (Currency c : {r.devirMik, r.devirTut, r.giren, r.cikan, r.bakiye, r.fiyat, r.gToplam, r.cToplam, r.giOrt,
                       r.ciOrt, r.kritik})
        parts << CurrToSQL(c);
    return parts.join(u' ');
}

// Reading in REC_ID order makes row i the i-th row the fill wrote. This is what lets the tests
// check that the report keeps the listed card order.
QList<Row> workTable()
{
    QList<Row> rows;
    QSqlQuery q(Database::connection());
    if (!q.exec(QStringLiteral("SELECT STOKKODU, STOKADI, DEVIRMIK, DEVIRTUT, GIREN, CIKAN, BAKIYE, FIYAT, GTOPLAM, "
                               "CTOPLAM, GI_ORT_FIY, CI_ORT_FIY, KIRITIK FROM work.bakiyerporu ORDER BY REC_ID")))
        qWarning() << q.lastError().text();
    while (q.next()) {
        Row r;
        r.code = q.value(0).toString();
        r.name = q.value(1).toString();
        Currency *fields[] = {&r.devirMik, &r.devirTut, &r.giren, &r.cikan, &r.bakiye, &r.fiyat,
                              &r.gToplam,  &r.cToplam,  &r.giOrt, &r.ciOrt, &r.kritik};
        // Eleven figures follow STOKKODU and STOKADI in the SELECT, matching the fields array;
        // each goes through storedCurrency.
        for (int i = 0; i < 11; ++i)
            *fields[i] = storedCurrency(q.value(i + 2));
        rows.append(r);
    }
    return rows;
}

// What the per-card routines give for one card, row by row as the report reads.
bool expectedBalanceRow(const ListedCard &card, const BalanceOptions &o, Row &row)
{
    TStokOrtalama in, out;
    const QString cond = condition(o.from, o.to);
    if (!GetStokOrtalama(QStringLiteral("GIREN"), card.code, cond, in)
        || !GetStokOrtalama(QStringLiteral("CIKAN"), card.code, cond, out))
        return false;
    row = Row();
    row.code = card.code;
    row.name = card.name;
    if (o.openingIncluded) {
        row.devirMik = card.opening;
        row.devirTut = card.openingAmount;
    }
    row.giren = in.GC;
    row.cikan = out.GC;
    row.gToplam = in.GCT;
    row.cToplam = out.GCT;
    row.bakiye = row.devirMik + in.GC - out.GC;
    if (o.kind == State) {
        row.giOrt = in.GCO;
        row.ciOrt = out.GCO;
    }
    // The carry-over unit price is opening amount over opening quantity, for example 29 / 7.25 =
    // 4. It is added whatever the kind and even when the opening is not included. Requiring both
    // figures to be positive keeps the division away from zero.
    if (o.addCarryOver && card.openingAmount > Currency() && card.opening > Currency())
        row.giOrt += card.openingAmount / card.opening;
    if (o.kind == Value && o.priceColumn > 0)
        row.fiyat = card.prices[size_t(o.priceColumn - 1)];
    row.kritik = card.critical;
    return true;
}

// Removes all white space, so the text comparisons ignore how pdftotext spaces or wraps a line.
QString squeezed(QString text)
{
    text.remove(QRegularExpression(QStringLiteral("\\s+")));
    return text;
}

// Runs pdftotext with layout and UTF-8 output to standard output, waiting at most 60 seconds, and
// splits the text at form feeds into pages. Empty pieces are dropped, so the count can be compared
// with the model's page count.
QStringList pdfPages(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"),
            {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-")});
    p.waitForFinished(60000);
    // Without white space: captions may wrap and spaced headings close up.
    QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(QChar(u'\f'), Qt::SkipEmptyParts);
    for (QString &page : pages)
        page = squeezed(page);
    return pages;
}

// The bar moves during the pass over the movements, never back, and ends full.
void checkProgress(const QList<int> &steps, qsizetype cards)
{
    QVERIFY2(steps.size() >= 2, "no progress during the pass");
    QVERIFY(std::is_sorted(steps.cbegin(), steps.cend()));
    QVERIFY(steps.first() > 0);
    QCOMPARE(steps.last(), int(cards));
}

} // namespace

// Each test slot runs between init and cleanup, which own m_company.
class TestStockReports : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void balanceRowsEqualTheCardFigures_data();
    void balanceRowsEqualTheCardFigures();
    void criticalLevelBoundary();
    void zeroBalanceRuleLeavesOutNegativeToo();
    void cardWithoutMovementsKeepsItsOpening();
    void wholeNumbersAverageWithDecimals();
    void profitEqualsTheSaleMovements_data();
    void profitEqualsTheSaleMovements();
    void profitEdgeCases();
    void profitPeriodTakesBothEnds_data();
    void profitPeriodTakesBothEnds();
    void profitOfCardsSharingACode();
    void profitFindsCodesOfEveryLength_data();
    void profitFindsCodesOfEveryLength();
    void everyLayoutToPdf_data();
    void everyLayoutToPdf();

private:
    TestCompany *m_company = nullptr;
};

void TestStockReports::init()
{
    m_company = new TestCompany;
    QVERIFY(m_company->ready);
    // The report temp tables must exist before any fill call writes to the work table.
    QVERIFY(CreateTempTable(9));
}

void TestStockReports::cleanup()
{
    // Deleting the company ends each test's data, so the next init starts again.
    delete m_company;
    m_company = nullptr;
}

void TestStockReports::balanceRowsEqualTheCardFigures_data()
{
    // The rows label kind 1 as detailed, 2 as standard, 3 as value, 4 as state and 5 as critical.
    // priceColumn is one-based, with 0 meaning none.
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("period");
    QTest::addColumn<bool>("opening");
    QTest::addColumn<bool>("carryOver");
    QTest::addColumn<int>("priceColumn");
    QTest::addColumn<double>("margin");
    QTest::newRow("detailed, all") << 1 << false << true << false << 0 << 0.0;
    QTest::newRow("detailed, period") << 1 << true << true << false << 0 << 0.0;
    QTest::newRow("standard, without opening") << 2 << false << false << false << 0 << 0.0;
    QTest::newRow("value, FIYAT3, period") << 3 << true << true << false << 3 << 0.0;
    QTest::newRow("value, no column") << 3 << false << true << false << 0 << 0.0;
    QTest::newRow("state, carry-over") << 4 << false << true << true << 0 << 0.0;
    QTest::newRow("state, carry-over, no opening, period") << 4 << true << false << true << 0 << 0.0;
    QTest::newRow("state, no carry-over") << 4 << true << true << false << 0 << 0.0;
    QTest::newRow("critical, margin 0") << 5 << false << true << false << 0 << 0.0;
    QTest::newRow("critical, margin 12.5, period") << 5 << true << true << false << 0 << 12.5;
}

void TestStockReports::balanceRowsEqualTheCardFigures()
{
    QFETCH(int, kind);
    QFETCH(bool, period);
    QFETCH(bool, opening);
    QFETCH(bool, carryOver);
    QFETCH(int, priceColumn);
    QFETCH(double, margin);
    QVERIFY(generateCompany(300, 4000));
    BalanceOptions o;
    o.kind = kind;
    if (period) {
        // The period starts mid-March 2023 and ends on a leap day. Movements fall on both sides of
        // it, so the date filter has rows to exclude.
        o.from = QDate(2023, 3, 15);
        o.to = QDate(2024, 2, 29);
    }
    o.openingIncluded = opening;
    o.addCarryOver = carryOver;
    o.priceColumn = priceColumn;
    o.margin = Currency::fromDouble(margin);
    // The browser narrowed the cards and lists them backwards: the report follows.
    const QList<ListedCard> cards = listed(QStringLiteral("WHERE STOK_KODU <> 'K0003'"));
    QCOMPARE(cards.size(), 299);
    QList<int> steps;
    QString error;
    QVERIFY2(fillBalanceTable(
                 cards, o, [&](int done) { steps.append(done); }, &error),
             qPrintable(error));
    checkProgress(steps, cards.size());

    QList<Row> expected;
    int dropped = 0;
    for (const ListedCard &card : cards) {
        Row row;
        QVERIFY(expectedBalanceRow(card, o, row));
        // A critical report keeps a card only while its balance does not exceed the critical level
        // plus the margin. Cards above that limit are expected to be missing.
        if (kind == Critical && row.bakiye > card.critical + o.margin) {
            ++dropped;
            continue;
        }
        expected.append(row);
    }
    // Requiring both dropped and kept cards makes sure the critical filter was really tested in
    // both directions.
    if (kind == Critical)
        QVERIFY(dropped > 0 && !expected.isEmpty());
    const QList<Row> actual = workTable();
    QCOMPARE(actual.size(), expected.size());
    for (int i = 0; i < actual.size(); ++i)
        QVERIFY2(actual[i] == expected[i], qPrintable(describe(actual[i]) + u'\n' + describe(expected[i])));
    // Without a period the balance is the one the card screen shows.
    if (!period && opening) {
        for (const Row &r : actual) {
            Currency balance, critical;
            QVERIFY(GetStokBakiye(r.code, balance, critical));
            QCOMPARE(CurrToSQL(r.bakiye), CurrToSQL(balance));
        }
    }
}

void TestStockReports::criticalLevelBoundary()
{
    // EQ ends at exactly its critical level of 10 and is kept. ABOVE at 10.0001 is dropped. BELOW
    // goes from 4 to -1 after selling 5. The ascending listing ABOVE, BELOW, EQ therefore yields
    // BELOW, EQ.
    QVERIFY(addCard(1, QStringLiteral("EQ"), 10, 0, 10, {}));
    QVERIFY(addCard(2, QStringLiteral("ABOVE"), 10.0001, 0, 10, {}));
    QVERIFY(addCard(3, QStringLiteral("BELOW"), 4, 0, 10, {}));
    QVERIFY(addMove(1, QStringLiteral("BELOW"), QDate(2023, 1, 1), 0, 5, 1, 5));
    BalanceOptions o;
    o.kind = Critical;
    QVERIFY(fillBalanceTable(listed({}, QStringLiteral("STOK_KODU")), o));
    QStringList codes;
    for (const Row &r : workTable())
        codes << r.code;
    QCOMPARE(codes, (QStringList{QStringLiteral("BELOW"), QStringLiteral("EQ")}));
    // A margin lifts the limit for every card.
    o.margin = Currency::fromDouble(0.0001);
    QVERIFY(fillBalanceTable(listed({}, QStringLiteral("STOK_KODU")), o));
    QCOMPARE(workTable().size(), 3);
}

void TestStockReports::zeroBalanceRuleLeavesOutNegativeToo()
{
    QVERIFY(addCard(1, QStringLiteral("POS"), 1, 0, 0, {}));
    QVERIFY(addCard(2, QStringLiteral("ZERO"), 0, 0, 0, {}));
    QVERIFY(addCard(3, QStringLiteral("NEG"), 0, 0, 0, {}));
    // Selling 0.0001 from an empty card leaves NEG at -0.0001, the smallest negative four decimals
    // can hold.
    QVERIFY(addMove(1, QStringLiteral("NEG"), QDate(2023, 1, 1), 0, 0.0001, 1, 0));
    BalanceOptions o;
    QVERIFY(fillBalanceTable(listed({}, QStringLiteral("STOK_KODU")), o));
    // Passing true reads every row. Passing false reads only POS, so both the zero and the
    // negative balance are left out.
    QCOMPARE(workTableRows(true).rowCount(), 3);
    const RowSet positive = workTableRows(false);
    QCOMPARE(positive.rowCount(), 1);
    QCOMPARE(positive.value(0, QStringLiteral("STOKKODU")).toString(), QStringLiteral("POS"));
    // The filter is only on the reading: the table keeps every row.
    QCOMPARE(workTable().size(), 3);
}

void TestStockReports::cardWithoutMovementsKeepsItsOpening()
{
    QVERIFY(addCard(1, QStringLiteral("IDLE"), 7.25, 29, 0, {}));
    // This movement lies before the 2023 period, so the card shows no incoming quantity and keeps
    // its opening of 7.25 as balance. giOrt is 4 from 29 / 7.25.
    QVERIFY(addMove(1, QStringLiteral("IDLE"), QDate(2022, 1, 1), 3, 0, 1, 3)); // before the period
    BalanceOptions o;
    o.kind = State;
    o.from = QDate(2023, 1, 1);
    o.to = QDate(2023, 12, 31);
    o.addCarryOver = true;
    QVERIFY(fillBalanceTable(listed(), o));
    QList<Row> rows = workTable();
    QCOMPARE(rows.size(), 1);
    QCOMPARE(CurrToSQL(rows[0].bakiye), QStringLiteral("7.25"));
    QCOMPARE(CurrToSQL(rows[0].giren), QStringLiteral("0"));
    QCOMPARE(CurrToSQL(rows[0].giOrt), QStringLiteral("4"));
    // Without the opening the carried-over unit price still counts.
    o.openingIncluded = false;
    // Without the opening, the balance and opening amount drop to zero, but the carry-over price
    // is still taken from the card's own figures.
    QVERIFY(fillBalanceTable(listed(), o));
    rows = workTable();
    QCOMPARE(CurrToSQL(rows[0].bakiye), QStringLiteral("0"));
    QCOMPARE(CurrToSQL(rows[0].devirTut), QStringLiteral("0"));
    QCOMPARE(CurrToSQL(rows[0].giOrt), QStringLiteral("4"));
}

void TestStockReports::wholeNumbersAverageWithDecimals()
{
    // Quantities and amounts stored as whole numbers must not divide as integers.
    QVERIFY(addCard(1, QStringLiteral("W"), 0, 0, 0, {}));
    // The incoming average is the amount over the quantity, 10 / 3 = 3.3333, and the outgoing one
    // is 7 / 2 = 3.5. Integer division would give 3 for both, and averaging the FIYAT values would
    // give 3 and 5.
    QVERIFY(addMove(1, QStringLiteral("W"), QDate(2023, 1, 1), 3, 0, 3, 10));
    QVERIFY(addMove(2, QStringLiteral("W"), QDate(2023, 1, 2), 0, 2, 5, 7));
    BalanceOptions o;
    o.kind = State;
    QVERIFY(fillBalanceTable(listed(), o));
    const QList<Row> rows = workTable();
    QCOMPARE(rows.size(), 1);
    QCOMPARE(CurrToSQL(rows[0].giOrt), QStringLiteral("3.3333"));
    QCOMPARE(CurrToSQL(rows[0].ciOrt), QStringLiteral("3.5"));
    TStokOrtalama in;
    // The per-card routine, called without a date condition, must give the same four-decimal
    // average that the report stored.
    QVERIFY(GetStokOrtalama(QStringLiteral("GIREN"), QStringLiteral("W"), {}, in));
    QCOMPARE(CurrToSQL(in.GCO), QStringLiteral("3.3333"));
}

void TestStockReports::profitEqualsTheSaleMovements_data()
{
    QTest::addColumn<bool>("period");
    QTest::addColumn<int>("priceColumn");
    // A price column of 0 means no purchase price, so each card's profit equals its sales total.
    QTest::newRow("all, FIYAT1") << false << 1;
    QTest::newRow("period, FIYAT4") << true << 4;
    QTest::newRow("no column") << false << 0;
}

void TestStockReports::profitEqualsTheSaleMovements()
{
    QFETCH(bool, period);
    QFETCH(int, priceColumn);
    QVERIFY(generateCompany(300, 4000));
    // Invalid dates leave the profit report unrestricted by date.
    const QDate from = period ? QDate(2023, 5, 1) : QDate(), to = period ? QDate(2023, 10, 31) : QDate();
    // Codes compare as text, so only K0000 to K0199 pass, and the apostrophe code O'K-7 sorts
    // after them.
    const QList<ListedCard> cards = listed(QStringLiteral("WHERE STOK_KODU < 'K0200'"));
    QList<int> steps;
    QString error;
    QVERIFY2(fillProfitTable(
                 cards, priceColumn, from, to, [&](int done) { steps.append(done); }, &error),
             qPrintable(error));
    checkProgress(steps, cards.size());

    // Card by card: the sale movements in record number order, as the report filters them.
    QList<Row> expected;
    QSqlQuery q(Database::connection());
    // Sales are movements with a nonzero CIKAN that are not flagged as not normal, within
    // inclusive date bounds. Ordering by GIZLI_NO makes the last row's CINSI the card's name, as
    // the report takes it.
    q.prepare(QStringLiteral("SELECT CINSI, CIKAN, FIYAT FROM stokhareketi_7 WHERE STOK_KODU = ? AND CIKAN <> 0 "
                             "AND NORMAL_DEGIL <> 1 AND TARIHI >= ? AND TARIHI <= ? ORDER BY GIZLI_NO"));
    for (const ListedCard &card : cards) {
        q.addBindValue(card.code);
        // Without a period, the bounds 1900-01-01 and 9999-12-31 take in every ISO date the
        // generator writes.
        q.addBindValue(period ? from.toString(Qt::ISODate) : QStringLiteral("1900-01-01"));
        q.addBindValue(period ? to.toString(Qt::ISODate) : QStringLiteral("9999-12-31"));
        QVERIFY(q.exec());
        Row row;
        row.code = card.code;
        bool any = false;
        // The purchase price comes from the chosen one-based price column, or is zero when there
        // is none.
        const Currency purchase = priceColumn ? card.prices[size_t(priceColumn - 1)] : Currency();
        while (q.next()) {
            any = true;
            const Currency sold = storedCurrency(q.value(1)), price = storedCurrency(q.value(2));
            row.name = q.value(0).toString();
            row.cikan += sold;
            // The sales total adds sold times FIYAT, never TUTAR. The profit subtracts sold times
            // purchase price for each sale, in the same order the report adds them.
            row.devirTut += sold * price;
            row.fiyat += sold * price - sold * purchase;
        }
        // A card with no sale in the period gets no row at all.
        if (any)
            expected.append(row);
    }
    // More than 50 rows are needed for the comparison to cover a real spread of cards.
    QVERIFY(expected.size() > 50);
    const QList<Row> actual = workTable();
    QCOMPARE(actual.size(), expected.size());
    for (int i = 0; i < actual.size(); ++i)
        QVERIFY2(actual[i] == expected[i], qPrintable(describe(actual[i]) + u'\n' + describe(expected[i])));
}

void TestStockReports::profitEdgeCases()
{
    QVERIFY(addCard(1, QStringLiteral("LOSS"), 0, 0, 0, {10, 0, 0, 0}));
    QVERIFY(addCard(2, QStringLiteral("NOSALE"), 0, 0, 0, {10, 0, 0, 0}));
    QVERIFY(addCard(3, QStringLiteral("HIDDEN"), 0, 0, 0, {10, 0, 0, 0}));
    // The name comes from the last sale by record number, whatever the storage order.
    QVERIFY(addMove(9, QStringLiteral("LOSS"), QDate(2023, 1, 1), 0, 2, 8, 16, false, QStringLiteral("son ad")));
    // LOSS sells 2 at 8 and 1 at 12 against a purchase price of 10. This gives a quantity of 3, a
    // total of 28, and a profit of (16 - 20) + (12 - 10) = -2.
    QVERIFY(addMove(3, QStringLiteral("LOSS"), QDate(2023, 1, 2), 0, 1, 12, 12, false, QStringLiteral("ilk ad")));
    // NOSALE has only an incoming movement and HIDDEN's sale is not normal, so neither card gets a
    // row.
    QVERIFY(addMove(4, QStringLiteral("NOSALE"), QDate(2023, 1, 1), 5, 0, 8, 40));
    QVERIFY(addMove(5, QStringLiteral("HIDDEN"), QDate(2023, 1, 1), 0, 5, 8, 40, true));
    // A code beyond ASCII is found among the movements as well.
    QVERIFY(addCard(4, QStringLiteral("ÇAY-İĞ"), 0, 0, 0, {1, 0, 0, 0}));
    // 4 sold at 2 against a purchase price of 1 gives a profit of 8 - 4 = 4.
    QVERIFY(addMove(6, QStringLiteral("ÇAY-İĞ"), QDate(2023, 1, 1), 0, 4, 2, 8));
    QVERIFY(fillProfitTable(listed({}, QStringLiteral("STOK_KODU")), 1, {}, {}));
    QList<Row> rows = workTable();
    QCOMPARE(rows.size(), 2);
    // The order of the non-ASCII code against LOSS depends on how SQLite compares the codes, so
    // the tea row is picked by code rather than by position.
    const Row tea = rows.takeAt(rows[0].code == QStringLiteral("LOSS") ? 1 : 0);
    QCOMPARE(tea.code, QStringLiteral("ÇAY-İĞ"));
    QCOMPARE(CurrToSQL(tea.fiyat), QStringLiteral("4"));
    QCOMPARE(rows[0].code, QStringLiteral("LOSS"));
    QCOMPARE(rows[0].name, QStringLiteral("son ad"));
    QCOMPARE(CurrToSQL(rows[0].cikan), QStringLiteral("3"));
    QCOMPARE(CurrToSQL(rows[0].devirTut), QStringLiteral("28"));
    QCOMPARE(CurrToSQL(rows[0].fiyat), QStringLiteral("-2"));
}

void TestStockReports::profitPeriodTakesBothEnds_data()
{
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QDate>("sold");
    QTest::addColumn<bool>("counted");
    const QDate first(2024, 1, 1), last(2024, 1, 31);
    QTest::newRow("on the last day") << first << last << last << true;
    QTest::newRow("on the first day") << first << last << first << true;
    QTest::newRow("the day before") << first << last << first.addDays(-1) << false;
    QTest::newRow("the day after") << first << last << last.addDays(1) << false;
    QTest::newRow("a one-day period") << QDate(2024, 2, 29) << QDate(2024, 2, 29) << QDate(2024, 2, 29) << true;
    QTest::newRow("a leap day ends it") << QDate(2024, 2, 1) << QDate(2024, 2, 29) << QDate(2024, 2, 29) << true;
}

// The period of the date range dialog takes in both its days.
void TestStockReports::profitPeriodTakesBothEnds()
{
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(QDate, sold);
    QFETCH(bool, counted);
    QVERIFY(addCard(1, QStringLiteral("S"), 0, 0, 0, {4, 0, 0, 0}));
    // 2 sold at 5 against a purchase price of 4 gives a profit of 2 when the sale is counted.
    QVERIFY(addMove(1, QStringLiteral("S"), sold, 0, 2, 5, 10));
    QString error;
    QVERIFY2(fillProfitTable(listed(), 1, from, to, {}, &error), qPrintable(error));
    const QList<Row> rows = workTable();
    QCOMPARE(rows.size(), counted ? 1 : 0);
    if (counted) {
        QCOMPARE(CurrToSQL(rows[0].cikan), QStringLiteral("2"));
        QCOMPARE(CurrToSQL(rows[0].fiyat), QStringLiteral("2"));
    }
}

void TestStockReports::profitOfCardsSharingACode()
{
    // Two cards may share a code: each lists the code's sales, its profit
    // against its own purchase price.
    QVERIFY(addCard(1, QStringLiteral("TWIN"), 0, 0, 0, {10, 0, 0, 0}));
    // Both sales total 16 + 5 = 21 for 3 units. Against purchase prices of 10, 4 and 6 this gives
    // profits of -9, 9 and 3, listed in OTOSN order.
    QVERIFY(addCard(2, QStringLiteral("TWIN"), 0, 0, 0, {4, 0, 0, 0}));
    QVERIFY(addCard(3, QStringLiteral("TWIN"), 0, 0, 0, {6, 0, 0, 0}));
    QVERIFY(addMove(1, QStringLiteral("TWIN"), QDate(2023, 1, 1), 0, 2, 8, 16));
    QVERIFY(addMove(2, QStringLiteral("TWIN"), QDate(2023, 1, 2), 0, 1, 5, 5));
    QVERIFY(fillProfitTable(listed({}, QStringLiteral("OTOSN")), 1, {}, {}));
    QStringList profits;
    for (const Row &r : workTable()) {
        QCOMPARE(r.code, QStringLiteral("TWIN"));
        QCOMPARE(CurrToSQL(r.cikan), QStringLiteral("3"));
        QCOMPARE(CurrToSQL(r.devirTut), QStringLiteral("21"));
        profits << CurrToSQL(r.fiyat);
    }
    QCOMPARE(profits, (QStringList{QStringLiteral("-9"), QStringLiteral("9"), QStringLiteral("3")}));
}

void TestStockReports::profitFindsCodesOfEveryLength_data()
{
    QTest::addColumn<QString>("code");
    QTest::newRow("one letter") << QStringLiteral("A");
    // The rows reach byte lengths on both sides of 18 and 19, in ASCII and in two-byte UTF-8
    // letters.
    QTest::newRow("18 bytes") << QStringLiteral("ABCDEFGHIJKLMNOPQR");
    QTest::newRow("19 bytes") << QStringLiteral("ABCDEFGHIJKLMNOPQRS");
    QTest::newRow("22 letters") << QStringLiteral("ABCDEFGHIJKLMNOPQRSTUV");
    QTest::newRow("Turkish, 17 bytes") << QStringLiteral("ÇĞİÖŞÜ-çğ");              // 8 x 2 + 1
    QTest::newRow("Turkish, 19 bytes") << QStringLiteral("ÇĞİÖŞÜ-çğı");             // 9 x 2 + 1
    QTest::newRow("Turkish, 44 bytes") << QStringLiteral("ÇĞİÖŞÜçğıöşüÇĞİÖŞÜçğıö"); // 22 x 2
}

// Each card gets exactly its own code's sales, whatever the code's length:
// a code one byte longer or shorter, or differing in its last byte, is
// another card, and cards sharing the code each get all of them.
void TestStockReports::profitFindsCodesOfEveryLength()
{
    QFETCH(QString, code);
    const QString shorter = code.chopped(1), longer = code + u'X';
    QString last = code;
    // The last character moves up by one code point, for example "...QR" becomes "...QS", giving a
    // code that differs only in its last byte or bytes.
    last.back() = QChar(last.back().unicode() + 1);
    int otosn = 0;
    for (const QString &c : {code, shorter, longer, last, code})
        QVERIFY(addCard(++otosn, c, 0, 0, 0, {1, 0, 0, 0}));
    int no = 0;
    // The first and fifth cards share the code, so each of them must show 3 + 13 = 16. The
    // neighbouring codes keep only their own 5, 7 and 11.
    const QList<std::pair<QString, double>> sold{{code, 3}, {shorter, 5}, {longer, 7}, {last, 11}, {code, 13}};
    for (const auto &[c, quantity] : sold)
        QVERIFY(addMove(++no, c, QDate(2023, 1, 1), 0, quantity, 2, 2 * quantity));
    QVERIFY(fillProfitTable(listed({}, QStringLiteral("OTOSN")), 1, {}, {}));
    QStringList got;
    for (const Row &r : workTable())
        got << r.code + u'=' + CurrToSQL(r.cikan);
    QCOMPARE(got,
             (QStringList{code + QStringLiteral("=16"), shorter + QStringLiteral("=5"), longer + QStringLiteral("=7"),
                          last + QStringLiteral("=11"), code + QStringLiteral("=16")}));
}

void TestStockReports::everyLayoutToPdf_data()
{
    // Kind 1 to 4 selects the balance layout of the same kind. captions lists headings that must
    // appear on every page.
    QTest::addColumn<int>("kind"); // 0: profit
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("captions");
    QTest::newRow("BAKIYE_LIS") << 1 << "BAKIYE_LIS"
                                << QStringList{"Devir Miktarı", "Giren Mik.", "Çıkan Mik.", "Bakiye Mik."};
    QTest::newRow("BAKIYE_LIS2") << 2 << "BAKIYE_LIS2" << QStringList{"Bakiye Mik.", "Kritik Miktar"};
    QTest::newRow("BAKIYE_LIS3") << 3 << "BAKIYE_LIS3" << QStringList{"Fiyat", "Stok Değeri"};
    QTest::newRow("BAKIYE_LIS4") << 4 << "BAKIYE_LIS4" << QStringList{"Devir Tutarı", "F a r k", "Giriş Toplam Tutar"};
    QTest::newRow("qrepkz") << 0 << "qrepkz" << QStringList{"Satış Miktarı", "Toplam Kar", "Toplam Satış"};
}

void TestStockReports::everyLayoutToPdf()
{
    QFETCH(int, kind);
    QFETCH(QString, name);
    QFETCH(QStringList, captions);
    QVERIFY(generateCompany(300, 4000));
    const QList<ListedCard> cards = listed({}, QStringLiteral("STOK_KODU"));
    // The period text printed on page one is checked below in squeezed form as
    // 01.01.2023/31.12.2024.
    const QString period = periodText(QDate(2023, 1, 1), QDate(2024, 12, 31));
    PageModel model;
    if (kind == 0) {
        QVERIFY(fillProfitTable(cards, 1, {}, {}));
        model = renderProfit(workTableRows(), kPrinted);
    } else {
        BalanceOptions o;
        o.kind = kind;
        o.priceColumn = 2;
        o.addCarryOver = true;
        o.from = QDate(2023, 1, 1);
        o.to = QDate(2024, 12, 31);
        QVERIFY(fillBalanceTable(cards, o));
        model = renderBalance(kind, period, workTableRows(), kPrinted);
    }
    QCOMPARE(model.name, name);
    // At least two pages are needed to test the per-page headers and a summary that prints only
    // once.
    QVERIFY(model.pageCount() > 1);
    const Totals &totals = model.totals;
    const QString path = m_company->dir.file(name + QStringLiteral(".pdf"));
    QString error;
    QVERIFY2(writePdf(model, path, &error), qPrintable(error));
    // Setting VR_KEEP_PDF copies the PDF into that directory so it can be viewed after the run.
    if (qEnvironmentVariableIsSet("VR_KEEP_PDF"))
        QFile::copy(path, qEnvironmentVariable("VR_KEEP_PDF") + u'/' + name + QStringLiteral(".pdf"));
    // The skip comes after writePdf, so writing the PDF is still tested on machines without
    // pdftotext.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    const QStringList pages = pdfPages(path);
    QCOMPARE(pages.size(), model.pageCount());
    // Every page must carry the record count, the page number and the print time.
    const QString records = squeezed(QStringLiteral("Kayıt Sayısı : %1").arg(totals.count()));
    for (int i = 0; i < pages.size(); ++i) {
        QVERIFY2(pages[i].contains(squeezed(QStringLiteral("Sayfa No : %1").arg(i + 1))),
                 qPrintable(pages[i].left(400)));
        QVERIFY(pages[i].contains(records));
        QVERIFY(pages[i].contains(squeezed(QStringLiteral("Rapor Tarihi : 29.02.2024 09:30:00"))));
        for (const QString &c : captions)
            QVERIFY2(pages[i].contains(squeezed(c)), qPrintable(c));
    }
    // The titles are compared without their spaces because the pages were squeezed.
    QVERIFY(pages.first().contains(kind == 0 ? QStringLiteral("KAR/ZARARLİSTESİ") : QStringLiteral("STOKLİSTESİ")));
    if (kind != 0)
        QVERIFY(pages.first().contains(QStringLiteral("01.01.2023/31.12.2024")));
    // The summary prints once, after the last row.
    const QString sumColumn = kind == 0 ? QStringLiteral("FIYAT") : QStringLiteral("BAKIYE");
    // The expected sum is formatted with the same cellText pattern as the report, so the text
    // matches digit for digit.
    const QString sum = cellText(totals.sum(sumColumn).toDouble(), ValueKind::Number, QStringLiteral("#,###0.###"));
    QVERIFY2(pages.last().contains(sum), qPrintable(sum));
    // Nothing cut short: no cell or sum too wide for its column.
    for (const QString &page : pages)
        QVERIFY(!page.contains(QChar(0x2026)));
    for (int i = 0; i < model.pageCount(); ++i)
        QCOMPARE(model.pages[i].text(QStringLiteral("sum_") + sumColumn) != nullptr, i == model.pageCount() - 1);
    // For the state kind the FARK total must equal the opening amount plus the incoming total
    // minus the outgoing total.
    if (kind == State)
        QCOMPARE(totals.sum(QStringLiteral("FARK")),
                 totals.sum(QStringLiteral("DEVIRTUT")) + totals.sum(QStringLiteral("GTOPLAM"))
                     - totals.sum(QStringLiteral("CTOPLAM")));
    const RowSet rows = workTableRows();
    // The last row's code on the last page shows that no rows were lost at a page break.
    const QString lastCode = rows.value(rows.rowCount() - 1, QStringLiteral("STOKKODU")).toString();
    QVERIFY(pages.last().contains(lastCode));
}

VR_TEST(TestStockReports)
#include "tst_StockReports.moc"
