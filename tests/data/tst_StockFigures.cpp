/*
 * Checks the stock figure routines against a small company whose cards and movements are set up by
 * hand. The figures covered are the balance, per-direction totals and averages, last movements,
 * lowest and highest amounts, whole card and movement rows, the one-pass card figures and the pass
 * over all stocks. Several tests reach the same figures two ways: the routines taking a condition
 * string against StockFigures taking dates, and the card or all-stocks pass against the per-stock
 * routines. Other tests check that the statements use the stock index without ANALYZE statistics.
 * The last test checks how failures come back: as a labelled dialog or as an error string.
 */
#include "ReportRecorder.h"

#include "data/SqlSupport.h"
#include "data/StockFigures.h"
#include "platform/sqlite/Database.h"
#include "support/TestCompany.h"
#include "support/TestRegistry.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <memory>

namespace {

// One stokhareketi_7 row. in and out are quantities, and amount is stored on its own rather than
// as price times quantity. For example, C's second entry is 2 at 50 but has amount 250, which
// keeps amount-based figures apart from price-based ones.
struct Move
{
    const char *code;
    QDate date;
    double in;
    double out;
    double price;
    double amount;
    // Written as 1 or 0 into NORMAL_DEGIL. The balance and totals tests expect such movements to
    // be counted like any other.
    bool notNormal = false;
};

// Fills every column of a card by position, so the values must follow the table's column order.
// wholeCardRow shows where they land: the opening quantity goes to YILB_MIK and twice it to
// YILB_TUT, so O'K, opened with 1, reads back 1 and 2. The four prices read back as 1.5, 2, 3 and
// 4.
bool addCard(int otosn, const QString &code, double opening, double critical)
{
    QSqlQuery q(Database::connection());
    q.prepare(QStringLiteral("INSERT INTO anastokgirisi_7 VALUES (?,?,?,'ADET','S','G','a1','a2','a3',1.5,2,3,4,?,18,5,"
                             "'r.jpg','o1','o2',?,?,'R','G','B',?)"));
    q.addBindValue(otosn);
    q.addBindValue(code);
    q.addBindValue(QString(QStringLiteral("Kart ") + code));
    q.addBindValue(critical);
    q.addBindValue(opening);
    q.addBindValue(opening * 2);
    q.addBindValue(QStringLiteral("2018-01-02"));
    return q.exec();
}

bool addMoves(const QList<Move> &moves)
{
    QSqlQuery q(Database::connection());
    q.prepare(QStringLiteral("INSERT INTO stokhareketi_7 (GIZLI_NO, STOK_KODU, TARIHI, GIREN, CIKAN, FIYAT, TUTAR, "
                             "NORMAL_DEGIL) VALUES (?,?,?,?,?,?,?,?)"));
    // GIZLI_NO numbers start at 100 on each call. wholeMovementRow uses 500 and 501, which stay
    // clear of the 15 movements numbered 100 to 114.
    int n = 100;
    for (const Move &m : moves) {
        q.addBindValue(n++);
        q.addBindValue(QString::fromUtf8(m.code));
        // Dates are stored as ISO text, so the string BETWEEN conditions in the tests compare them
        // in date order.
        q.addBindValue(m.date.toString(Qt::ISODate));
        q.addBindValue(m.in);
        q.addBindValue(m.out);
        q.addBindValue(m.price);
        q.addBindValue(m.amount);
        q.addBindValue(m.notNormal ? 1 : 0);
        if (!q.exec())
            return false;
    }
    return true;
}

// The three movement dates, in increasing order; the period tests also use them as the ends of a
// period.
const QDate d1(2018, 3, 5);
const QDate d2(2018, 4, 9);
const QDate d3(2018, 6, 1);

// A: opening 10, entries 5 and 3, exit 4 -> balance 14.
// B: a card without movements. C: entries all on one date, one marked NORMAL_DEGIL.
// O'K: a code with an apostrophe. M: movements without a card.
// D: entries of 35, 50 and 80 and exits of 30, 45, 12 and 20, neither amount
// order following the dates, so lowest and highest cannot be mixed up unseen.
const QList<Move> kMoves = {
    {"A", d1, 5, 0, 10, 50},        {"A", d2, 3, 0, 20, 60}, {"A", d2, 0, 4, 30, 120}, {"C", d3, 2, 0, 50, 100},
    {"C", d3, 2, 0, 50, 250, true}, {"C", d1, 0, 1, 40, 40}, {"O'K", d1, 7, 0, 2, 14}, {"M", d2, 0, 2.5, 4, 10},
    {"D", d1, 5, 0, 7, 35},         {"D", d2, 5, 0, 10, 50}, {"D", d3, 8, 0, 10, 80},  {"D", d1, 0, 2, 15, 30},
    {"D", d2, 0, 3, 15, 45},        {"D", d2, 0, 1, 12, 12}, {"D", d3, 0, 1, 20, 20},
};

// Covers a card with movements, a card without them (B), an apostrophe in a code and M, which has
// movements but no card. The unknown code YOK is added separately where a test needs it.
const char *const kCodes[] = {"A", "B", "C", "D", "O'K", "M"};

QString figures(const TStokOrtalama &t)
{
    // The fourth part is added by a separate arg because it is an int. CurrToSQL gives the text
    // the expected strings use, without trailing zeros, e.g. "13.75" and "14".
    return QStringLiteral("%1/%2/%3/%4").arg(CurrToSQL(t.GC), CurrToSQL(t.GCT), CurrToSQL(t.GCO)).arg(t.ROWC);
}

// Quantity, amount and average: what the pass over all stocks gives (it does
// not count the movements).
QString sums(const TStokOrtalama &t)
{
    return QStringLiteral("%1/%2/%3").arg(CurrToSQL(t.GC), CurrToSQL(t.GCT), CurrToSQL(t.GCO));
}

QString sums(const DirectionTotals &t)
{
    // Formatting DirectionTotals the same way as TStokOrtalama lets the all-stocks pass be
    // compared part by part with the per-stock totals.
    return QStringLiteral("%1/%2/%3").arg(CurrToSQL(t.quantity), CurrToSQL(t.amount), CurrToSQL(t.average));
}

} // namespace

// Each slot runs between init and cleanup, so every test sees the same freshly built company with
// its cards and movements.
class TestStockFigures : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void balance_data();
    void balance();
    void directionTotals_data();
    void directionTotals();
    void lastMovements_data();
    void lastMovements();
    void extremes_data();
    void extremes();
    void lastEntryAmongSeveralOnOneDate();
    void wholeCardRow();
    void wholeMovementRow();
    void allStocksPassAgreesWithPerStockFigures_data();
    void allStocksPassAgreesWithPerStockFigures();
    void cardFiguresAgreeWithTheRoutines_data();
    void cardFiguresAgreeWithTheRoutines();
    void plansWithoutStatistics_data();
    void plansWithoutStatistics();
    void failures();

private:
    std::unique_ptr<TestCompany> m_company;
};

void TestStockFigures::init()
{
    // A new company for each test; cleanup drops it, so the table rename in failures does not
    // reach later tests.
    m_company = std::make_unique<TestCompany>();
    QVERIFY(m_company->ready);
    QSqlDatabase db = Database::connection();
    QVERIFY(Database::exec(db, QStringLiteral("BEGIN")));
    // M gets no card, so its movements stand alone. B gets a card but no movements.
    QVERIFY(addCard(1, QStringLiteral("A"), 10, 3));
    QVERIFY(addCard(2, QStringLiteral("B"), 6.5, 1));
    QVERIFY(addCard(3, QStringLiteral("C"), 0, 0));
    QVERIFY(addCard(4, QStringLiteral("O'K"), 1, 0));
    QVERIFY(addCard(5, QStringLiteral("D"), 0, 0));
    QVERIFY(addMoves(kMoves));
    QVERIFY(Database::exec(db, QStringLiteral("COMMIT")));
}

void TestStockFigures::cleanup()
{
    m_company.reset();
}

void TestStockFigures::balance_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("balance");
    QTest::addColumn<QString>("critical");
    QTest::newRow("opening plus entries minus exits") << "A"
                                                      << "14"
                                                      << "3";
    QTest::newRow("no movements: the opening quantity") << "B"
                                                        << "6.5"
                                                        << "1";
    // C: opening 0, plus entries 2 and 2 (one marked NORMAL_DEGIL), minus the exit of 1, gives 3.
    QTest::newRow("NORMAL_DEGIL movements count") << "C"
                                                  << "3"
                                                  << "0";
    QTest::newRow("apostrophe in the code") << "O'K"
                                            << "8"
                                            << "0";
    // D: entries 5 + 5 + 8 = 18, less exits 2 + 3 + 1 + 1 = 7, gives 11.
    QTest::newRow("several movements each way") << "D"
                                                << "11"
                                                << "0";
    // M has no card, so it has no opening or critical quantity; its single exit of 2.5 gives -2.5.
    QTest::newRow("movements without a card") << "M"
                                              << "-2.5"
                                              << "0";
    QTest::newRow("unknown code") << "YOK"
                                  << "0"
                                  << "0";
    // "a" finds nothing, although a card "A" exists: codes match case by case.
    QTest::newRow("codes compare exactly") << "a"
                                           << "0"
                                           << "0";
}

void TestStockFigures::balance()
{
    QFETCH(QString, code);
    QFETCH(QString, balance);
    QFETCH(QString, critical);
    ReportRecorder report;
    // Both outputs are seeded with 99, so the zeros expected for YOK show that the outputs are set
    // and not left as they were.
    Currency b = Currency::fromInt(99), c = Currency::fromInt(99);
    QVERIFY(GetStokBakiye(code, b, c));
    QCOMPARE(CurrToSQL(b), balance);
    QCOMPARE(CurrToSQL(c), critical);
    // No dialog may appear when the routine succeeds.
    QVERIFY(report.quiet());
}

void TestStockFigures::directionTotals_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("condition");
    QTest::addColumn<QString>("expected"); // GC/GCT/GCO/ROWC
    // A's entries: quantity 5 + 3 = 8, amount 50 + 60 = 110, average 110 / 8 = 13.75, over 2 rows.
    QTest::newRow("entries") << "GIREN"
                             << "A"
                             << ""
                             << "8/110/13.75/2";
    QTest::newRow("exits") << "CIKAN"
                           << "A"
                           << ""
                           << "4/120/30/1";
    // O'K has no exits, so the average would be 0 / 0. The expected result is all zeros.
    QTest::newRow("no exits: zeros, no division error") << "CIKAN"
                                                        << "O'K"
                                                        << ""
                                                        << "0/0/0/0";
    QTest::newRow("no movements at all") << "GIREN"
                                         << "B"
                                         << ""
                                         << "0/0/0/0";
    // C's entries: quantity 4, amount 100 + 250 = 350, average 350 / 4 = 87.5. The NORMAL_DEGIL
    // row is one of the two.
    QTest::newRow("NORMAL_DEGIL included") << "GIREN"
                                           << "C"
                                           << ""
                                           << "4/350/87.5/2";
    // Only A's d1 entry falls on 2018-03-05: 5 at amount 50, average 10.
    QTest::newRow("period: first day only") << "GIREN"
                                            << "A"
                                            << " and ( TARIHI BETWEEN '2018-03-05' AND '2018-03-05')"
                                            << "5/50/10/1";
    QTest::newRow("period without movements") << "GIREN"
                                              << "A"
                                              << " and ( TARIHI BETWEEN '2019-01-01' AND '2019-12-31')"
                                              << "0/0/0/0";
}

void TestStockFigures::directionTotals()
{
    QFETCH(QString, column);
    QFETCH(QString, code);
    QFETCH(QString, condition);
    QFETCH(QString, expected);
    TStokOrtalama t;
    // Seeded so that the expected count of 0 for an empty result shows the field is set.
    t.ROWC = 99;
    QVERIFY(GetStokOrtalama(column, code, condition, t));
    QCOMPARE(figures(t), expected);

    // The prepared form with dates gives the same figures.
    QDate from, to;
    if (!condition.isEmpty()) {
        // from is the 10 characters after the first apostrophe, and to is the 10 characters before
        // the last one. For example, " and ( TARIHI BETWEEN '2018-03-05' AND '2018-03-05')" gives
        // 2018-03-05 for both. An empty condition leaves both dates null, and the unchanged
        // expected figures show that null dates mean no limit.
        from = QDate::fromString(condition.mid(condition.indexOf(u'\'') + 1, 10), Qt::ISODate);
        to = QDate::fromString(condition.mid(condition.lastIndexOf(u'\'') - 10, 10), Qt::ISODate);
        QVERIFY(from.isValid() && to.isValid());
    }
    StockFigures f;
    TStokOrtalama p;
    QVERIFY(f.totals(column, code, p, from, to));
    QCOMPARE(figures(p), expected);
}

void TestStockFigures::lastMovements_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QDate>("entryDate");
    QTest::addColumn<QString>("entry"); // amount/price/quantity
    QTest::addColumn<QDate>("exitDate");
    QTest::addColumn<QString>("exit");
    // A's latest entry is on d2: 3 at 20, amount 60. Its only exit is also on d2: 4 at 30, amount
    // 120.
    QTest::newRow("latest entry and exit") << "A" << d2 << "60/20/3" << d2 << "120/30/4";
    // With no movement in a direction, its date stays null and its figures are zero.
    QTest::newRow("no exits") << "O'K" << d1 << "14/2/7" << QDate() << "0/0/0";
    QTest::newRow("no movements") << "B" << QDate() << "0/0/0" << QDate() << "0/0/0";
}

void TestStockFigures::lastMovements()
{
    QFETCH(QString, code);
    QFETCH(QDate, entryDate);
    QFETCH(QString, entry);
    QFETCH(QDate, exitDate);
    QFETCH(QString, exit);
    ReportRecorder report;
    TStokSonHareket s;
    QVERIFY(GetStokSonHareket(code, s));
    QCOMPARE(s.entryDate, entryDate);
    QCOMPARE(
        QStringLiteral("%1/%2/%3").arg(CurrToSQL(s.entryAmount), CurrToSQL(s.entryPrice), CurrToSQL(s.entryQuantity)),
        entry);
    QCOMPARE(s.exitDate, exitDate);
    QCOMPARE(QStringLiteral("%1/%2/%3").arg(CurrToSQL(s.exitAmount), CurrToSQL(s.exitPrice), CurrToSQL(s.exitQuantity)),
             exit);
    QVERIFY(report.quiet());
}

void TestStockFigures::extremes_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("entries"); // lowest/highest amount
    QTest::addColumn<QString>("exits");
    // Both of C's entries are priced 50, but their amounts are 100 and 250. Lowest and highest
    // differ only if amounts are compared.
    QTest::newRow("amounts, not unit prices") << "C"
                                              << "100/250"
                                              << "40/40";
    // D's exit amounts in date order are 30, 45, 12 and 20, so neither the first nor the last by
    // date is an extreme. Its lowest and highest are 12 and 45.
    QTest::newRow("several exits of different amounts") << "D"
                                                        << "35/80"
                                                        << "12/45";
    // M has a single exit of amount 10, so its lowest and highest are the same, and zeros are
    // expected for entries.
    QTest::newRow("no entries") << "M"
                                << "0/0"
                                << "10/10";
    QTest::newRow("no movements") << "B"
                                  << "0/0"
                                  << "0/0";
}

void TestStockFigures::extremes()
{
    QFETCH(QString, code);
    QFETCH(QString, entries);
    QFETCH(QString, exits);
    auto pair = [](const Currency &low, const Currency &high) {
        return QStringLiteral("%1/%2").arg(CurrToSQL(low), CurrToSQL(high));
    };
    ReportRecorder report;
    TStokEnuEnP e;
    QVERIFY(GetStokEnuEnP(code, e));
    QCOMPARE(pair(e.lowestEntryAmount, e.highestEntryAmount), entries);
    QCOMPARE(pair(e.lowestExitAmount, e.highestExitAmount), exits);

    // The card screen's one-pass figures.
    StockFigures f;
    StockCardFigures card;
    // cardFigures collects in one pass what GetStokEnuEnP gives on its own, and the two must give
    // the same amounts.
    QVERIFY(f.cardFigures(code, card));
    QCOMPARE(pair(card.extremes.lowestEntryAmount, card.extremes.highestEntryAmount), entries);
    QCOMPARE(pair(card.extremes.lowestExitAmount, card.extremes.highestExitAmount), exits);
    QVERIFY(report.quiet());
}

void TestStockFigures::lastEntryAmongSeveralOnOneDate()
{
    ReportRecorder report;
    // C: two entries on its latest entry date, amounts 100 and 250.
    TStokSonHareket s;
    QVERIFY(GetStokSonHareket(QStringLiteral("C"), s));
    QCOMPARE(s.entryDate, d3);
    // C's two entries share the date d3. Either one is accepted, since the test does not fix which
    // same-day row is picked.
    QVERIFY(s.entryAmount == Currency::fromInt(100) || s.entryAmount == Currency::fromInt(250));
    QVERIFY(report.quiet());
}

void TestStockFigures::wholeCardRow()
{
    ReportRecorder report;
    TStokValueAllOf byCode, byNumber;
    QVERIFY(GetStokFieldsAllOf(QStringLiteral("STOK_KODU"), QStringLiteral("O'K"), 0, byCode));
    // Both lookups must find the same row. The text is passed but not needed when the lookup is by
    // OTOSN with number 4, and the number 0 is not needed when the lookup is by STOK_KODU.
    QVERIFY(GetStokFieldsAllOf(QStringLiteral("OTOSN"), QStringLiteral("yok sayılır"), 4, byNumber));
    for (const TStokValueAllOf &v : {byCode, byNumber}) {
        QCOMPARE(v.OTOSN, 4);
        QCOMPARE(v.STOK_KODU, QStringLiteral("O'K"));
        QCOMPARE(v.CINSI, QStringLiteral("Kart O'K"));
        QCOMPARE(v.ACIKLAMA3, QStringLiteral("a3"));
        // 1.5 reads back as fromScaled(15000), and later 2.673 as fromScaled(26730): Currency here
        // holds four decimal places.
        QCOMPARE(v.FIYAT1, Currency::fromScaled(15000));
        QCOMPARE(v.FIYAT4, Currency::fromInt(4));
        QCOMPARE(v.ISKONTO, Currency::fromInt(5));
        QCOMPARE(v.RESADI, QStringLiteral("r.jpg"));
        QCOMPARE(v.OZELKOD2, QStringLiteral("o2"));
        QCOMPARE(v.YILB_MIK, Currency::fromInt(1));
        QCOMPARE(v.YILB_TUT, Currency::fromInt(2));
        QCOMPARE(v.GOZNO, QStringLiteral("G"));
        QCOMPARE(v.BARKODNO, QStringLiteral("B"));
    }
    // A miss returns false and clears the struct, wiping what the lookup just before had filled
    // in.
    QVERIFY(!GetStokFieldsAllOf(QStringLiteral("STOK_KODU"), QStringLiteral("YOK"), 0, byCode));
    QCOMPARE(byCode.STOK_KODU, QString());
    QCOMPARE(byCode.OTOSN, 0);
    QVERIFY(report.quiet());
}

void TestStockFigures::wholeMovementRow()
{
    ReportRecorder report;
    QSqlQuery q(Database::connection());
    // A full movement row, given by position; 500 is clear of the numbers addMoves gave out. The
    // NORMAL_DEGIL value of 1 must read back as true.
    QVERIFY(q.exec(QStringLiteral("INSERT INTO stokhareketi_7 VALUES "
                                  "(500,'A','Vida','2018-05-06','Satıcı','açk','E-1',2,0,7.5,15,1,18,'İADE','X1',"
                                  "0.15,2.673,'Stok Giriş','K1',3,1,'ADET',9)")));
    TStokHareketAllOf h;
    QVERIFY(GetStokHareketAllOf(500, h));
    QCOMPARE(h.GIZLI_NO, 500);
    QCOMPARE(h.CINSI, QStringLiteral("Vida"));
    QCOMPARE(h.TARIHI, QDate(2018, 5, 6));
    QCOMPARE(h.ISLEMYAPILAN, QStringLiteral("Satıcı"));
    QCOMPARE(h.EVRAKNO, QStringLiteral("E-1"));
    QCOMPARE(h.GIREN, Currency::fromInt(2));
    QCOMPARE(h.FIYAT, Currency::fromScaled(75000));
    QCOMPARE(h.KDV, Currency::fromInt(18));
    QCOMPARE(h.ISLEMCINSI, QStringLiteral("İADE"));
    QCOMPARE(h.KDV_TUT, Currency::fromScaled(26730));
    QCOMPARE(h.KAYNAK, QStringLiteral("Stok Giriş"));
    QCOMPARE(h.KOD2, 3);
    QCOMPARE(h.NORMAL_DEGIL, true);
    QCOMPARE(h.BIRIMI, QStringLiteral("ADET"));
    QCOMPARE(h.USATIS_SATIR_ID, 9);
    // A miss returns false and resets the number to 0.
    QVERIFY(!GetStokHareketAllOf(501, h));
    QCOMPARE(h.GIZLI_NO, 0);
    QVERIFY(report.quiet());
}

void TestStockFigures::allStocksPassAgreesWithPerStockFigures_data()
{
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    // Null dates take every movement.
    QTest::newRow("all movements") << QDate() << QDate();
    // From d2 to d3, every d1 movement drops out, e.g. D keeps entries 5 and 8 and exits 3, 1 and
    // 1.
    QTest::newRow("a period") << d2 << d3;
    // Only d1: M, whose single movement is on d2, has nothing in the period.
    QTest::newRow("one day") << d1 << d1;
}

void TestStockFigures::allStocksPassAgreesWithPerStockFigures()
{
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QHash<QString, StockTotals> all;
    QVERIFY(GetAllStockTotals(all, from, to));
    StockFigures f;
    int withMovements = 0;
    for (const char *c : kCodes) {
        const QString code = QString::fromUtf8(c);
        TStokOrtalama in, out;
        QVERIFY(f.totals(QStringLiteral("GIREN"), code, in, from, to));
        QVERIFY(f.totals(QStringLiteral("CIKAN"), code, out, from, to));
        // No movement in the period: no entry, and zeros where it is looked up.
        QCOMPARE(all.contains(code), in.ROWC + out.ROWC > 0);
        withMovements += all.contains(code);
        const StockTotals t = all.value(code);
        QCOMPARE(sums(t.entries), sums(in));
        QCOMPARE(sums(t.exits), sums(out));
    }
    // The map's size equals the number of codes found, so the pass adds no key outside kCodes.
    QCOMPARE(all.size(), withMovements);
}

void TestStockFigures::cardFiguresAgreeWithTheRoutines_data()
{
    QTest::addColumn<QString>("code");
    for (const char *c : kCodes)
        QTest::newRow(c) << QString::fromUtf8(c);
    QTest::newRow("YOK") << QStringLiteral("YOK");
}

void TestStockFigures::cardFiguresAgreeWithTheRoutines()
{
    QFETCH(QString, code);
    ReportRecorder report;
    StockCardFigures card;
    {
        // ReadTransaction keeps a transaction open for this block, and cardFigures must work
        // inside it. After the block the connection must be out of a transaction again.
        ReadTransaction read;
        QSqlDatabase db = Database::connection();
        QVERIFY(SqlSupport::inTransaction(db));
        StockFigures f;
        QVERIFY(f.cardFigures(code, card));
    }
    QSqlDatabase db = Database::connection();
    QVERIFY(!SqlSupport::inTransaction(db));

    // The same figures, filled one routine at a time, for comparing field by field.
    StockCardFigures r;
    QVERIFY(GetStokBakiye(code, r.balance, r.critical));
    QVERIFY(GetStokOrtalama(QStringLiteral("GIREN"), code, {}, r.entries));
    QVERIFY(GetStokOrtalama(QStringLiteral("CIKAN"), code, {}, r.exits));
    QVERIFY(GetStokSonHareket(code, r.last));
    QVERIFY(GetStokEnuEnP(code, r.extremes));
    QCOMPARE(card.balance, r.balance);
    QCOMPARE(card.critical, r.critical);
    QCOMPARE(figures(card.entries), figures(r.entries));
    QCOMPARE(figures(card.exits), figures(r.exits));
    QCOMPARE(card.last.entryDate, r.last.entryDate);
    QCOMPARE(card.last.exitQuantity, r.last.exitQuantity);
    QCOMPARE(card.extremes.lowestEntryAmount, r.extremes.lowestEntryAmount);
    QCOMPARE(card.extremes.highestEntryAmount, r.extremes.highestEntryAmount);
    QCOMPARE(card.extremes.lowestExitAmount, r.extremes.lowestExitAmount);
    QCOMPARE(card.extremes.highestExitAmount, r.extremes.highestExitAmount);
    QVERIFY(report.quiet());
}

void TestStockFigures::plansWithoutStatistics_data()
{
    // Each statement (built in the test: the table names need the company),
    // the index its plan must name for the table, and whether it must seek one
    // stock (SEARCH) rather than read the index through (SCAN).
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("index");
    QTest::addColumn<bool>("seek");
    const QString moves = QStringLiteral("stokhareketi_7");
    const QString covering = QStringLiteral("COVERING INDEX ") + StockFigureSql::coveringIndex();
    // The last movement's price is not in the index: one row is read, found backwards.
    const QString reading = QStringLiteral("INDEX ") + StockFigureSql::coveringIndex();
    // Card quantities must seek a single code through ix_anastok_kod on the card table.
    QTest::newRow("card quantities") << "card"
                                     << ""
                                     << "anastokgirisi_7"
                                     << "INDEX ix_anastok_kod" << true;
    QTest::newRow("balance") << "balance"
                             << "" << moves << covering << true;
    for (const char *q : {"GIREN", "CIKAN"}) {
        QTest::addRow("%s totals", q) << "totals" << q << moves << covering << true;
        QTest::addRow("%s totals in a period", q) << "period" << q << moves << covering << true;
        QTest::addRow("%s totals, a report's date condition", q) << "condition" << q << moves << covering << true;
        QTest::addRow("last %s", q) << "last" << q << moves << reading << true;
        QTest::addRow("%s extremes", q) << "extremes" << q << moves << covering << true;
    }
    QTest::newRow("card figures") << "cardFigures"
                                  << "" << moves << covering << true;
    // The pass over all stocks reads the whole covering index (SCAN) and still needs no temporary
    // sort.
    QTest::newRow("all stocks") << "all"
                                << "" << moves << covering << false;
    QTest::newRow("all stocks in a period") << "allPeriod"
                                            << "" << moves << covering << false;
}

void TestStockFigures::plansWithoutStatistics()
{
    QFETCH(QString, statement);
    QFETCH(QString, column);
    QFETCH(QString, table);
    QFETCH(QString, index);
    QFETCH(bool, seek);
    const QHash<QString, QString> statements{
        {QStringLiteral("card"), StockFigureSql::cardQuantities()},
        {QStringLiteral("balance"), StockFigureSql::balance()},
        {QStringLiteral("totals"), StockFigureSql::totals(column, {})},
        {QStringLiteral("period"), StockFigureSql::totalsInPeriod(column)},
        {QStringLiteral("condition"),
         StockFigureSql::totals(column, QStringLiteral(" and ( TARIHI BETWEEN '2018-01-01' AND '2018-12-31')"))},
        {QStringLiteral("last"), StockFigureSql::lastMovement(column)},
        {QStringLiteral("extremes"), StockFigureSql::extremes(column)},
        {QStringLiteral("cardFigures"), StockFigureSql::cardFigures()},
        {QStringLiteral("all"), StockFigureSql::allStockTotals(false)},
        {QStringLiteral("allPeriod"), StockFigureSql::allStockTotals(true)},
    };
    const QString sql = statements.value(statement);
    QVERIFY(!sql.isEmpty());
    QVERIFY(!StockFigureSql::coveringIndex().isEmpty());
    QSqlDatabase db = Database::connection();
    // A company file as users have it: no ANALYZE statistics anywhere.
    QSqlQuery q(db);
    QVERIFY(q.exec(QStringLiteral("SELECT name FROM pragma_database_list")));
    QStringList schemas;
    while (q.next())
        schemas << q.value(0).toString();
    QVERIFY(schemas.size() > 1);
    for (const QString &schema : std::as_const(schemas)) {
        // No sqlite_stat table in any schema, so the planner chooses by the schema and the
        // statement alone.
        QVERIFY(q.exec(
            QStringLiteral("SELECT count(*) FROM \"%1\".sqlite_master WHERE name LIKE 'sqlite_stat%'").arg(schema)));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 0);
    }

    QVERIFY2(q.prepare(QStringLiteral("EXPLAIN QUERY PLAN ") + sql), qPrintable(q.lastError().text()));
    // The plan does not depend on the values; every placeholder needs one.
    for (int i = 0; i < int(sql.count(u'?')); ++i)
        q.bindValue(i, QStringLiteral("A"));
    QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
    QStringList plan;
    while (q.next())
        plan << q.value(3).toString();
    q.finish();
    const QString shown = plan.join(QStringLiteral(" | "));
    int reads = 0;
    for (const QString &step : std::as_const(plan)) {
        // TEMP B-TREE in any step means a sort or grouping done outside the index.
        QVERIFY2(!step.contains(QStringLiteral("TEMP B-TREE")), qPrintable(shown));
        if (!step.contains(table))
            continue;
        ++reads;
        // The index name must be followed by a space or end the step, so an index whose name only
        // begins with the expected one does not pass.
        QVERIFY2(step.contains(index + u' ') || step.endsWith(index), qPrintable(shown));
        QVERIFY2(step.startsWith(seek ? QStringLiteral("SEARCH") : QStringLiteral("SCAN")), qPrintable(shown));
    }
    // At least one step must read the table; otherwise the loop above would check nothing.
    QVERIFY2(reads > 0, qPrintable(shown));
}

void TestStockFigures::failures()
{
    QSqlDatabase db = Database::connection();
    // After the rename, every statement on stokhareketi_7 fails with "no such table".
    QVERIFY(Database::exec(db, QStringLiteral("ALTER TABLE stokhareketi_7 RENAME TO eski_hareket")));
    ReportRecorder report;

    // Labelled routines show the error report with the statement as it ran.
    TStokSonHareket s;
    QVERIFY(!GetStokSonHareket(QStringLiteral("O'K"), s));
    TStokEnuEnP e;
    QVERIFY(!GetStokEnuEnP(QStringLiteral("A"), e));
    QCOMPARE(report.dialogs.size(), 2);
    QCOMPARE(report.dialogs[0].label, QStringLiteral("GetStokSonHareket"));
    // The dialog text is the engine's message, then "\r\r\n", then the statement as it ran, with
    // the code's apostrophe doubled inside the SQL literal.
    QCOMPARE(report.dialogs[0].text,
             QStringLiteral("no such table: stokhareketi_7\r\r\n"
                            "SELECT STOK_KODU,GIREN,CIKAN,TARIHI,FIYAT,TUTAR FROM stokhareketi_7\n"
                            "WHERE (STOK_KODU = 'O''K') AND (GIREN>0) AND TARIHI IS NOT NULL\n"
                            "ORDER BY TARIHI DESC LIMIT 1"));
    QCOMPARE(report.dialogs[1].label, QStringLiteral("GetStokEnuEnP"));
    report.clear();

    TStokHareketAllOf h;
    QVERIFY(!GetStokHareketAllOf(7, h));
    QCOMPARE(report.dialogs.size(), 1);
    QCOMPARE(report.dialogs[0].label, QStringLiteral("GetStokHareketAllOf"));
    // The whole-row routine uses the same layout, ending in its statement with the number pasted
    // in.
    QVERIFY(report.dialogs[0].text.endsWith(QStringLiteral("\r\r\nSELECT * FROM stokhareketi_7 where GIZLI_NO = 7")));
    report.clear();

    // The others hand the error to their caller and show nothing.
    Currency b, c;
    QString error;
    // These routines put the engine's message into the error string instead of showing a dialog.
    QVERIFY(!GetStokBakiye(QStringLiteral("A"), b, c, &error));
    QVERIFY2(error.contains(QStringLiteral("stokhareketi_7")), qPrintable(error));
    error.clear();
    TStokOrtalama t;
    QVERIFY(!GetStokOrtalama(QStringLiteral("GIREN"), QStringLiteral("A"), {}, t, &error));
    QVERIFY(!error.isEmpty());
    error.clear();
    QHash<QString, StockTotals> all;
    QVERIFY(!GetAllStockTotals(all, {}, {}, &error));
    QVERIFY2(error.contains(QStringLiteral("stokhareketi_7")), qPrintable(error));
    QVERIFY(report.quiet());
    // A failing routine leaves no transaction open on the connection.
    QVERIFY(!SqlSupport::inTransaction(db));
}

VR_TEST(TestStockFigures)
#include "tst_StockFigures.moc"
