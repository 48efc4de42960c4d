/*
 * Exercises the movement store against a fixture company database. It covers the amount arithmetic
 * and its three-decimal rounding, the order of the save checks and range checks, and how a new
 * movement draws its number from the ref_stokhareketi_7 counter. It also covers how corrections
 * keep columns the screen never shows, the critical stock questions, change detection and removal.
 * Most cases build a MovementCompany, add stock cards, call save (or prepare then write), and read
 * the tables back through the fixture's scalar queries and load. CommitWatch hooks SQLite commits
 * on the program's connection to count them or turn one into a rollback, while a second connection
 * taking a write lock blocks the program's write. The fixture's errors list must stay empty unless
 * a failure is expected, and then it holds exactly the failing step's label.
 */
#include "movements/core/MovementStore.h"
#include "platform/number/Formats.h"
#include "support/TestRegistry.h"
#include "tst_MovementStoreFixture.h"

#include <QSqlDriver>
#include <QTest>

#include <sqlite3.h>

using namespace MovementStore;

// Lets SaveResult serve as a QTest data column and QFETCH target, as checksRunInOrder_data and
// transactionFailuresAreReportedUnderTheirStep_data use it.
Q_DECLARE_METATYPE(MovementStore::SaveResult)

namespace {

// Counts the commits on the program's connection and, when told, turns the
// next one into a rollback: a crash before the data reach the disk.
struct CommitWatch
{
    // Commits attempted since construction; a refused commit is counted too, since the hook runs
    // before SQLite rolls back.
    int commits = 0;
    // Read at each commit, so setting it after construction still takes effect; that is how the
    // tests arm a watch.
    bool refuse = false;
    // The raw connection the hook sits on, kept so the destructor removes the hook from that same
    // connection.
    sqlite3 *handle = nullptr;

    // Needs the program's default connection open, so a watch is built only after the fixture
    // reports ready. SQLite keeps one commit hook per connection, so nesting two watches would
    // leave the outer one without a hook once the inner is destroyed.
    CommitWatch()
    {
        // The QSQLITE driver's handle is a QVariant holding an sqlite3 pointer; data() points at
        // that stored pointer, hence the cast to sqlite3** and the dereference.
        handle = *static_cast<sqlite3 **>(Database::connection().driver()->handle().data());
        sqlite3_commit_hook(handle, &CommitWatch::hook, this);
    }
    // Clearing the hook at scope exit is why each watch sits in its own block: saves after the
    // block commit normally.
    ~CommitWatch() { sqlite3_commit_hook(handle, nullptr, nullptr); }
    // SQLite calls this just before each commit on the connection; a non-zero return makes SQLite
    // roll the transaction back, so the save sees its commit fail.
    static int hook(void *self)
    {
        auto *w = static_cast<CommitWatch *>(self);
        ++w->commits;
        return w->refuse ? 1 : 0;
    }
};

// Shorthand for currency literals with a decimal comma, as in "3,24"; the parsed value is
// dereferenced directly, so it is used only with text that parses.
Currency cur(const char *text)
{
    return *parseCurrency(QString::fromLatin1(text));
}

// Every field the entry screen shows, each with a change the smallest the
// screen can hold (a letter, a day, 0,0001).
using FieldChange = void (*)(TStokHareketAllOf &);
// Each entry pairs a field name with a mutator; everyShownFieldCounts_data makes one row per
// entry, so adding a shown field here adds a test row with no other change.
const std::pair<const char *, FieldChange> kShownFields[] = {
    {"STOK_KODU", [](TStokHareketAllOf &m) { m.STOK_KODU += u'X'; }},
    {"CINSI", [](TStokHareketAllOf &m) { m.CINSI += u'X'; }},
    {"TARIHI", [](TStokHareketAllOf &m) { m.TARIHI = m.TARIHI.addDays(1); }},
    {"ISLEMYAPILAN", [](TStokHareketAllOf &m) { m.ISLEMYAPILAN += u'X'; }},
    {"ACIKLAMA1", [](TStokHareketAllOf &m) { m.ACIKLAMA1 += u'X'; }},
    {"EVRAKNO", [](TStokHareketAllOf &m) { m.EVRAKNO += u'X'; }},
    {"GIREN", [](TStokHareketAllOf &m) { m.GIREN += Currency::fromScaled(1); }},
    {"CIKAN", [](TStokHareketAllOf &m) { m.CIKAN += Currency::fromScaled(1); }},
    {"FIYAT", [](TStokHareketAllOf &m) { m.FIYAT += Currency::fromScaled(1); }},
    {"ISKONTO", [](TStokHareketAllOf &m) { m.ISKONTO += Currency::fromScaled(1); }},
    {"ISK_TUT", [](TStokHareketAllOf &m) { m.ISK_TUT += Currency::fromScaled(1); }},
    {"KDV", [](TStokHareketAllOf &m) { m.KDV += Currency::fromScaled(1); }},
    {"KDV_TUT", [](TStokHareketAllOf &m) { m.KDV_TUT += Currency::fromScaled(1); }},
    {"TUTAR", [](TStokHareketAllOf &m) { m.TUTAR += Currency::fromScaled(1); }},
    {"BIRIMI", [](TStokHareketAllOf &m) { m.BIRIMI += u'X'; }},
    {"ISLEMCINSI", [](TStokHareketAllOf &m) { m.ISLEMCINSI += u'X'; }},
    {"OZELNO", [](TStokHareketAllOf &m) { m.OZELNO += u'X'; }},
};
} // namespace

// Each name_data slot fills the QTest table for the slot of the same name; every database test
// builds its own MovementCompany at its start.
class TestMovementStore : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void amounts_data();
    void amounts();
    void shownRoundsToThreeDecimals_data();
    void shownRoundsToThreeDecimals();
    void checksRunInOrder_data();
    void checksRunInOrder();
    void storedAmountIsTheShownAmount_data();
    void storedAmountIsTheShownAmount();
    void numbersKeepTheirRanges_data();
    void numbersKeepTheirRanges();
    void newMovementTakesTheNextNumberAndAllColumns();
    void failedInsertUsesUpItsNumberAndLeavesNoRow();
    void numberAndRowAreOneCommit();
    void transactionFailuresAreReportedUnderTheirStep_data();
    void transactionFailuresAreReportedUnderTheirStep();
    void updateKeepsTheHiddenColumns();
    void updateOfAMovementThatHasGoneFails();
    void criticalQuestions_data();
    void criticalQuestions();
    void criticalCheckReadsTheStockFigures();
    void criticalAnswerIsCheckedAtCommit_data();
    void criticalAnswerIsCheckedAtCommit();
    void fourDecimalValueCountsAsChangedOnceShown();
    void everyShownFieldCounts_data();
    void everyShownFieldCounts();
    void removeDeletesTheRow();
};

// Rows give typed quantities, price and rates as text, and the discount, VAT and amount
// computeAmounts must produce. First row: 2 × 10 = 20, 10 % discount 2, net 18, 18 % VAT 3,24,
// amount 18 + 3,24 = 21,24.
void TestMovementStore::amounts_data()
{
    QTest::addColumn<QString>("giren");
    QTest::addColumn<QString>("cikan");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("discountRate");
    QTest::addColumn<QString>("vatRate");
    QTest::addColumn<QString>("discount");
    QTest::addColumn<QString>("vat");
    QTest::addColumn<QString>("amount");

    QTest::newRow("2 x 10, 10 %, 18 %") << "2"
                                        << "0"
                                        << "10"
                                        << "10"
                                        << "18"
                                        << "2"
                                        << "3,24"
                                        << "21,24";
    // An exit quantity gives the same figures as an entry, so the amount does not take the
    // direction's sign.
    QTest::newRow("exit quantity counts the same") << "0"
                                                   << "2"
                                                   << "10"
                                                   << "10"
                                                   << "18"
                                                   << "2"
                                                   << "3,24"
                                                   << "21,24";
    QTest::newRow("no discount, no VAT") << "3"
                                         << "0"
                                         << "1,5"
                                         << "0"
                                         << "0"
                                         << "0"
                                         << "0"
                                         << "4,5";
    QTest::newRow("VAT only") << "1"
                              << "0"
                              << "100"
                              << "0"
                              << "8"
                              << "0"
                              << "8"
                              << "108";
    // 1,235 × 10 % = 0,1235, rounded half away from zero to 0,124; the amount is 1,235 − 0,124 =
    // 1,111.
    QTest::newRow("discount half rounds away from zero") << "1"
                                                         << "0"
                                                         << "1,235"
                                                         << "10"
                                                         << "0"
                                                         << "0,124"
                                                         << "0"
                                                         << "1,111";
    // The same figures with quantity −1: −0,1235 becomes −0,124, so halves round away from zero on
    // both sides.
    QTest::newRow("negative quantity, halves away from zero") << "-1"
                                                              << "0"
                                                              << "1,235"
                                                              << "10"
                                                              << "0"
                                                              << "-0,124"
                                                              << "0"
                                                              << "-1,111";
    // 3 × 0,333 = 0,999; 18 % of it is 0,17982, rounded to 0,18 before adding, so the amount is
    // 0,999 + 0,18 = 1,179.
    QTest::newRow("VAT on the rounded net") << "3"
                                            << "0"
                                            << "0,333"
                                            << "0"
                                            << "18"
                                            << "0"
                                            << "0,18"
                                            << "1,179";
    // 0,5 × 7,99 = 3,995; 5 % discount 0,19975 becomes 0,2; net 3,795; 18 % VAT 0,6831 becomes
    // 0,683; amount 3,795 + 0,683 = 4,478.
    QTest::newRow("fractional quantity") << "0,5"
                                         << "0"
                                         << "7,99"
                                         << "5"
                                         << "18"
                                         << "0,2"
                                         << "0,683"
                                         << "4,478";
    // 0,1665 has a fourth decimal: the amount field holds three.
    QTest::newRow("amount rounded to three decimals") << "0,5"
                                                      << "0"
                                                      << "0,333"
                                                      << "0"
                                                      << "0"
                                                      << "0"
                                                      << "0"
                                                      << "0,167";
    // A negative exit quantity: −0,5 × 0,333 = −0,1665, which becomes −0,167.
    QTest::newRow("negative amount rounded away from zero") << "0"
                                                            << "-0,5"
                                                            << "0,333"
                                                            << "0"
                                                            << "0"
                                                            << "0"
                                                            << "0"
                                                            << "-0,167";
    // 4 × 25 = 100, fully discounted, so VAT on a zero net is 0 and so is the amount.
    QTest::newRow("full discount") << "4"
                                   << "0"
                                   << "25"
                                   << "100"
                                   << "18"
                                   << "100"
                                   << "0"
                                   << "0";
    QTest::newRow("zero quantity gives zeros") << "0"
                                               << "0"
                                               << "10"
                                               << "10"
                                               << "18"
                                               << "0"
                                               << "0"
                                               << "0";
    // 1 000 000 × 12345,678 = 12 345 678 000; 2,5 % is 308 641 950; net 12 037 036 050; 18 % VAT 2
    // 166 666 489; amount 14 203 702 539, which must come back exact to the unit.
    QTest::newRow("large amounts stay exact") << "1000000"
                                              << "0"
                                              << "12345,678"
                                              << "2,5"
                                              << "18"
                                              << "308641950"
                                              << "2166666489"
                                              << "14203702539";
}

// Only quantities, price and rates are set; computeAmounts fills ISK_TUT, KDV_TUT and TUTAR,
// compared as text, so FloatToStr's output (decimal comma, no trailing zeros as in "0,2") is part
// of what is checked.
void TestMovementStore::amounts()
{
    QFETCH(QString, giren);
    QFETCH(QString, cikan);
    QFETCH(QString, price);
    QFETCH(QString, discountRate);
    QFETCH(QString, vatRate);
    QFETCH(QString, discount);
    QFETCH(QString, vat);
    QFETCH(QString, amount);
    TStokHareketAllOf m;
    m.GIREN = *parseCurrency(giren);
    m.CIKAN = *parseCurrency(cikan);
    m.FIYAT = *parseCurrency(price);
    m.ISKONTO = *parseCurrency(discountRate);
    m.KDV = *parseCurrency(vatRate);
    computeAmounts(m);
    QCOMPARE(FloatToStr(m.ISK_TUT), discount);
    QCOMPARE(FloatToStr(m.KDV_TUT), vat);
    QCOMPARE(FloatToStr(m.TUTAR), amount);
}

// shown rounds to the three decimals the screen holds, half away from zero: 0,0005 gives 0,001 and
// −0,0005 gives −0,001.
void TestMovementStore::shownRoundsToThreeDecimals_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("four decimals up") << "12,3456"
                                      << "12,346";
    QTest::newRow("four decimals down") << "1,2344"
                                        << "1,234";
    QTest::newRow("half up") << "0,0005"
                             << "0,001";
    QTest::newRow("negative half away from zero") << "-0,0005"
                                                  << "-0,001";
    QTest::newRow("three decimals stay") << "-7,125"
                                         << "-7,125";
}

void TestMovementStore::shownRoundsToThreeDecimals()
{
    QFETCH(QString, value);
    QFETCH(QString, expected);
    QCOMPARE(FloatToStr(shown(*parseCurrency(value))), expected);
}

// Rows fix the check order by pairing two faults and seeing which wins. Another module's movement
// is refused even with an empty code, and an unknown code is NoCard though both quantities are
// set. storedCode is the code after clean-up; empty means the trimmed typed code.
void TestMovementStore::checksRunInOrder_data()
{
    QTest::addColumn<bool>("otherModule");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("giren");
    QTest::addColumn<QString>("cikan");
    QTest::addColumn<SaveResult>("expected");
    QTest::addColumn<QString>("storedCode");

    QTest::newRow("other module first") << true << ""
                                        << "1"
                                        << "1" << SaveResult::OtherModule << "";
    QTest::newRow("empty code") << false << ""
                                << "1"
                                << "1" << SaveResult::EmptyCode << "";
    QTest::newRow("blank code") << false << "   "
                                << "1"
                                << "0" << SaveResult::EmptyCode << "";
    QTest::newRow("no card before both quantities") << false << "X9"
                                                    << "1"
                                                    << "1" << SaveResult::NoCard << "X9";
    QTest::newRow("both quantities") << false << "abc"
                                     << "1"
                                     << "2" << SaveResult::BothQuantities << "ABC";
    // The code is trimmed and upper-cased before the card lookup, so " abc " finds card ABC.
    QTest::newRow("lower case code is found") << false << " abc "
                                              << "1"
                                              << "0" << SaveResult::Saved << "ABC";
    // Upper-casing follows Turkish rules: "istanbul" becomes "İSTANBUL" with a dotted capital, the
    // code of card 2; plain ASCII upper-casing would give ISTANBUL and miss it.
    QTest::newRow("Turkish upper case") << false << "istanbul"
                                        << "0"
                                        << "1" << SaveResult::Saved << "İSTANBUL";
    QTest::newRow("both zero pass") << false << "ABC"
                                    << "0"
                                    << "0" << SaveResult::Saved << "ABC";
    // The apostrophe is dropped before the lookup, so "A'BC" is found and stored as ABC.
    QTest::newRow("pasted apostrophe dropped as stored") << false << "A'BC"
                                                         << "1"
                                                         << "0" << SaveResult::Saved << "ABC";
    // Cards 3 and 4 share TWIN; a code on more than one card is not refused.
    QTest::newRow("shared code passes") << false << "TWIN"
                                        << "1"
                                        << "0" << SaveResult::Saved << "TWIN";
}

void TestMovementStore::checksRunInOrder()
{
    QFETCH(bool, otherModule);
    QFETCH(QString, code);
    QFETCH(QString, giren);
    QFETCH(QString, cikan);
    QFETCH(SaveResult, expected);
    QFETCH(QString, storedCode);
    MovementCompany c;
    QVERIFY(c.ready);
    // The same four cards back every row, including two with the same code.
    QVERIFY(c.addCard(1, QStringLiteral("ABC"), QStringLiteral("Alpha")));
    QVERIFY(c.addCard(2, QStringLiteral("İSTANBUL"), QStringLiteral("City")));
    QVERIFY(c.addCard(3, QStringLiteral("TWIN"), QStringLiteral("One")));
    QVERIFY(c.addCard(4, QStringLiteral("TWIN"), QStringLiteral("Two")));
    TStokHareketAllOf typed = newMovement();
    typed.STOK_KODU = code;
    typed.GIREN = *parseCurrency(giren);
    typed.CIKAN = *parseCurrency(cikan);
    typed.FIYAT = cur("10");
    // The empty braces give a default-constructed baseline; the last argument marks the movement
    // as another module's.
    const SaveOutcome o = save(typed, {}, NEW__, otherModule);
    QCOMPARE(o.result, expected);
    QVERIFY2(c.errors.isEmpty(), qPrintable(c.errors.join(u'|')));
    // The cleaned-up code comes back even when the save is refused (the X9 and abc rows), so
    // clean-up runs before the card and quantity checks.
    QCOMPARE(o.movement.STOK_KODU, storedCode.isEmpty() ? typed.STOK_KODU.trimmed() : storedCode);
    // Only a saved movement leaves a row; every refusal writes nothing.
    QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM stokhareketi_7")).toInt(),
             expected == SaveResult::Saved ? 1 : 0);
    if (expected == SaveResult::Saved)
        QCOMPARE(c.scalar(QStringLiteral("SELECT STOK_KODU FROM stokhareketi_7")).toString(), storedCode);
}

// The half-unit rows give 0,5 × 0,333 = 0,1665, which must be written as 0,167 whether the goods
// enter or leave; 3 × 0,333 = 0,999 needs no rounding.
void TestMovementStore::storedAmountIsTheShownAmount_data()
{
    QTest::addColumn<bool>("exit");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("amount");
    QTest::newRow("half a unit at 0,333 enters") << false << "0,5"
                                                 << "0,333"
                                                 << "0,167";
    QTest::newRow("half a unit at 0,333 leaves") << true << "0,5"
                                                 << "0,333"
                                                 << "0,167";
    QTest::newRow("three decimals stay") << false << "3"
                                         << "0,333"
                                         << "0,999";
}

// The row keeps the amount the screen shows, three decimals, not the product
// with its fourth: reports and balances add up what the user saw.
void TestMovementStore::storedAmountIsTheShownAmount()
{
    QFETCH(bool, exit);
    QFETCH(QString, quantity);
    QFETCH(QString, price);
    QFETCH(QString, amount);
    MovementCompany c;
    QVERIFY(c.ready);
    QVERIFY(c.addCard(1, QStringLiteral("ABC"), QStringLiteral("Alpha")));
    TStokHareketAllOf typed = newMovement();
    typed.STOK_KODU = QStringLiteral("ABC");
    (exit ? typed.CIKAN : typed.GIREN) = *parseCurrency(quantity);
    typed.FIYAT = *parseCurrency(price);
    const SaveOutcome o = save(typed, newMovement(), NEW__);
    QCOMPARE(o.result, SaveResult::Saved);
    QCOMPARE(FloatToStr(o.movement.TUTAR), amount);
    TStokHareketAllOf stored;
    QVERIFY(load(o.movement.GIZLI_NO, stored));
    QCOMPARE(FloatToStr(stored.TUTAR), amount);
    // The raw column is compared with CurrToSQL of the expected amount, so the table holds the
    // rounded value itself, not one rounded on read.
    QCOMPARE(c.scalar(QStringLiteral("SELECT TUTAR FROM stokhareketi_7")).toString(),
             CurrToSQL(*parseCurrency(amount)));
    // differs would report a change if the returned movement kept 0,1665 while the loaded row has
    // 0,167.
    QVERIFY(!differs(o.movement, stored));
    QVERIFY(c.errors.isEmpty());
}

// Each row starts from one unit entered at 10 with VAT 18 % and overwrites the columns it names;
// the save must name only the first field out of range.
void TestMovementStore::numbersKeepTheirRanges_data()
{
    QTest::addColumn<QStringList>("typed"); // column=value over 1 entered at 10, VAT 18 %
    QTest::addColumn<QString>("column");    // the one named, empty when the movement is saved
    QTest::addColumn<QString>("message");

    const QString quantity = QStringLiteral(" -1.000.000.000 ile 1.000.000.000 arasında olmalıdır.");
    const QString amount = QStringLiteral(" -1.000.000.000.000 ile 1.000.000.000.000 arasında olmalıdır.");
    // Both rates may reach 100: full VAT and full discount are saved.
    QTest::newRow("rates at their ends") << QStringList{"KDV=100", "ISKONTO=100"} << ""
                                         << "";
    QTest::newRow("negative quantity is accepted") << QStringList{"GIREN=-3"} << ""
                                                   << "";
    QTest::newRow("VAT of 118") << QStringList{"KDV=118"} << "KDV"
                                << "\r\nKDV oranı 0 ile 100 arasında olmalıdır.";
    QTest::newRow("negative discount") << QStringList{"ISKONTO=-5"} << "ISKONTO"
                                       << "\r\nİskonto oranı 0 ile 100 arasında olmalıdır.";
    // The price floor is 0: even −0,001 is refused.
    QTest::newRow("negative price") << QStringList{"FIYAT=-0,001"} << "FIYAT"
                                    << "\r\nFiyat 0 ile 1.000.000.000 arasında olmalıdır.";
    QTest::newRow("entry too large") << QStringList{"GIREN=1000000001"} << "GIREN"
                                     << QStringLiteral("\r\nGiren miktar") + quantity;
    // GIREN is cleared so the exit quantity is the only fault and the row does not also have both
    // quantities set.
    QTest::newRow("exit too large") << QStringList{"GIREN=0", "CIKAN=-1000000001"} << "CIKAN"
                                    << QStringLiteral("\r\nÇıkan miktar") + quantity;
    // Each fits, their product would not: named as the amount, never saturated.
    QTest::newRow("quantity times price too large") << QStringList{"GIREN=1000000000", "FIYAT=1000000000", "KDV=0"}
                                                    << "TUTAR" << QStringLiteral("\r\nTutar") + amount;
    // Without a price the amounts stay as typed, and are checked as typed.
    QTest::newRow("typed amount too large")
        << QStringList{"FIYAT=0", "TUTAR=2000000000000"} << "TUTAR" << QStringLiteral("\r\nTutar") + amount;
    // With no price, the typed VAT amount is checked as typed, here on its negative end.
    QTest::newRow("typed VAT amount too small")
        << QStringList{"FIYAT=0", "KDV_TUT=-2000000000000"} << "KDV_TUT" << QStringLiteral("\r\nKDV tutarı") + amount;
    // KDV 200 and GIREN 5 000 000 000 are both out of range; the quantity is named, so quantities
    // are checked before rates and only one fault is reported.
    QTest::newRow("the quantity is named before the rate")
        << QStringList{"KDV=200", "GIREN=5000000000"} << "GIREN" << QStringLiteral("\r\nGiren miktar") + quantity;
}

void TestMovementStore::numbersKeepTheirRanges()
{
    QFETCH(QStringList, typed);
    QFETCH(QString, column);
    QFETCH(QString, message);
    MovementCompany c;
    QVERIFY(c.ready);
    QVERIFY(c.addCard(1, QStringLiteral("ABC"), QStringLiteral("Alpha")));
    TStokHareketAllOf m = newMovement();
    m.STOK_KODU = QStringLiteral("ABC");
    m.GIREN = cur("1");
    m.FIYAT = cur("10");
    m.KDV = cur("18");
    // Maps each column name to its field, so row data can set any numeric field by name.
    const QHash<QString, Currency *> numbers{
        {QStringLiteral("GIREN"), &m.GIREN}, {QStringLiteral("CIKAN"), &m.CIKAN},
        {QStringLiteral("FIYAT"), &m.FIYAT}, {QStringLiteral("ISKONTO"), &m.ISKONTO},
        {QStringLiteral("KDV"), &m.KDV},     {QStringLiteral("KDV_TUT"), &m.KDV_TUT},
        {QStringLiteral("TUTAR"), &m.TUTAR}};
    for (const QString &item : typed) {
        const QStringList parts = item.split(u'=');
        // A row naming an unknown column stops the test here and prints that name.
        QVERIFY2(numbers.contains(parts[0]), qPrintable(parts[0]));
        *numbers.value(parts[0]) = *parseCurrency(parts[1]);
    }
    const SaveOutcome o = save(m, newMovement(), NEW__);
    QVERIFY2(c.errors.isEmpty(), qPrintable(c.errors.join(u'|')));
    // Message and column are compared exactly, including the leading CR LF.
    QCOMPARE(o.rangeMessage, message);
    QCOMPARE(o.rangeColumn, column);
    QCOMPARE(o.result, message.isEmpty() ? SaveResult::Saved : SaveResult::OutOfRange);
    QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM stokhareketi_7")).toInt(), message.isEmpty() ? 1 : 0);
    // Refused before a number is drawn.
    QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM ref_stokhareketi_7")).toInt(), message.isEmpty() ? 1 : 0);
}

// The counter is seeded with 41; the new movement must take 42 and leave the counter row at 42.
void TestMovementStore::newMovementTakesTheNextNumberAndAllColumns()
{
    MovementCompany c;
    QVERIFY(c.ready);
    QVERIFY(c.addCard(1, QStringLiteral("ABC"), QStringLiteral("Alpha")));
    QVERIFY(c.exec(QStringLiteral("INSERT INTO ref_stokhareketi_7 VALUES (41)")));
    TStokHareketAllOf typed = newMovement();
    typed.STOK_KODU = QStringLiteral("abc");
    typed.CINSI = QStringLiteral("Alpha");
    typed.TARIHI = QDate(2024, 3, 5);
    // The apostrophe here and in ACIKLAMA1, and the semicolons there, exercise how text is cleaned
    // before it is stored.
    typed.ISLEMYAPILAN = QStringLiteral("O'Neil");
    typed.ACIKLAMA1 = QStringLiteral("a'); DROP TABLE stokhareketi_7; --");
    typed.EVRAKNO = QString(30, u'E');
    typed.CIKAN = cur("2");
    typed.FIYAT = cur("10");
    typed.ISKONTO = cur("10");
    typed.KDV = cur("18");
    typed.ISK_TUT = cur("99"); // typed by hand: replaced, since the price is not 0
    typed.BIRIMI = QStringLiteral("ADET");
    typed.OZELNO = QStringLiteral("77");
    const SaveOutcome o = save(typed, newMovement(), NEW__);
    QCOMPARE(o.result, SaveResult::Saved);
    QCOMPARE(o.movement.GIZLI_NO, 42);
    QCOMPARE(c.scalar(QStringLiteral("SELECT REC_ID FROM ref_stokhareketi_7")).toInt(), 42);

    TStokHareketAllOf stored;
    QVERIFY(load(42, stored));
    QCOMPARE(stored.STOK_KODU, QStringLiteral("ABC"));
    QCOMPARE(stored.TARIHI, QDate(2024, 3, 5));
    // Apostrophes and semicolons are gone from the stored text; every other character is kept as
    // typed.
    QCOMPARE(stored.ISLEMYAPILAN, QStringLiteral("ONeil"));
    QCOMPARE(stored.ACIKLAMA1, QStringLiteral("a) DROP TABLE stokhareketi_7 --"));
    QCOMPARE(stored.EVRAKNO, QString(15, u'E')); // cut to its column
    // GIREN was never set, so it loads as a zero Currency.
    QCOMPARE(stored.GIREN, Currency());
    QCOMPARE(stored.CIKAN, cur("2"));
    // The hand-typed 99 is replaced: 2 × 10 = 20, 10 % discount 2, 18 % VAT on 18 is 3,24, amount
    // 21,24.
    QCOMPARE(stored.ISK_TUT, cur("2"));
    QCOMPARE(stored.KDV_TUT, cur("3,24"));
    QCOMPARE(stored.TUTAR, cur("21,24"));
    // ISLEMCINSI, KAYNAK and the hidden columns were never typed; these are the values a new row
    // gets.
    QCOMPARE(stored.ISLEMCINSI, QStringLiteral("NORMAL"));
    QCOMPARE(stored.KAYNAK, QStringLiteral("STOK"));
    QCOMPARE(stored.KOD1, QString());
    QCOMPARE(stored.KOD2, 0);
    QCOMPARE(stored.USATIS_SATIR_ID, 0);
    // Stored as the number 0, never NULL or a word, so every query that reads it sees the row.
    QCOMPARE(
        c.scalar(QStringLiteral("SELECT typeof(NORMAL_DEGIL) || ':' || NORMAL_DEGIL FROM stokhareketi_7")).toString(),
        QStringLiteral("integer:0"));
    // What the screen keeps as its baseline is what a load gives back.
    QVERIFY(!differs(o.movement, stored));
    QVERIFY(c.errors.isEmpty());
}

void TestMovementStore::failedInsertUsesUpItsNumberAndLeavesNoRow()
{
    MovementCompany c;
    QVERIFY(c.ready);
    QVERIFY(c.addCard(1, QStringLiteral("ABC"), QStringLiteral("Alpha")));
    // A temporary trigger aborts every insert into the movement table, so the number is drawn but
    // the row statement fails.
    QVERIFY(c.exec(QStringLiteral("CREATE TEMP TRIGGER t_refuse BEFORE INSERT ON stokhareketi_7 "
                                  "BEGIN SELECT RAISE(ABORT, 'refused'); END")));
    TStokHareketAllOf typed = newMovement();
    typed.STOK_KODU = QStringLiteral("ABC");
    typed.GIREN = cur("1");
    SaveOutcome o = save(typed, newMovement(), NEW__);
    QCOMPARE(o.result, SaveResult::InsertFailed);
    // Exactly one error, labelled with the insert step.
    QCOMPARE(c.errors, QStringList{QStringLiteral("InsertSQL")});
    // saveMessage maps the result to the text shown to the user, with its CR LF prefix.
    QCOMPARE(saveMessage(o.result).text, QStringLiteral("\r\nKayıt işlemi gerçekleştirilemedi."));
    QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM stokhareketi_7")).toInt(), 0);
    // The counter reads 1 though no row exists: a number drawn for an insert statement that failed
    // is not handed out again.
    QCOMPARE(c.scalar(QStringLiteral("SELECT REC_ID FROM ref_stokhareketi_7")).toInt(), 1);
    // No transaction is left open behind the failure.
    QVERIFY(c.exec(QStringLiteral("BEGIN")) && c.exec(QStringLiteral("COMMIT")));

    QVERIFY(c.exec(QStringLiteral("DROP TRIGGER t_refuse")));
    // With the trigger dropped, the next save gets 2, the number after the spent one.
    o = save(typed, newMovement(), NEW__);
    QCOMPARE(o.result, SaveResult::Saved);
    QCOMPARE(o.movement.GIZLI_NO, 2);
}

void TestMovementStore::numberAndRowAreOneCommit()
{
    MovementCompany c;
    QVERIFY(c.ready);
    QVERIFY(c.addCard(1, QStringLiteral("ABC"), QStringLiteral("Alpha")));
    // Counter seeded at 7, so the first save must draw 8.
    QVERIFY(c.exec(QStringLiteral("INSERT INTO ref_stokhareketi_7 VALUES (7)")));
    TStokHareketAllOf typed = newMovement();
    typed.STOK_KODU = QStringLiteral("ABC");
    typed.GIREN = cur("1");
    {
        // Scoped so its hook is removed before the refused save below installs a new one.
        CommitWatch watch;
        QCOMPARE(save(typed, newMovement(), NEW__).result, SaveResult::Saved);
        QCOMPARE(watch.commits, 1); // the drawn number and its row reach the disk together
    }
    {
        // Lost at the commit: neither the number nor the row is kept.
        CommitWatch watch;
        // The refused commit makes the save report InsertFailed, the same result as a failing
        // insert statement.
        watch.refuse = true;
        QCOMPARE(save(typed, newMovement(), NEW__).result, SaveResult::InsertFailed);
    }
    // The counter stays 8 and only row 8 exists: the number drawn in the rolled-back transaction
    // went with it, unlike the statement failure in failedInsertUsesUpItsNumberAndLeavesNoRow.
    QCOMPARE(c.scalar(QStringLiteral("SELECT REC_ID FROM ref_stokhareketi_7")).toInt(), 8);
    QCOMPARE(c.scalar(QStringLiteral("SELECT GROUP_CONCAT(CAST(GIZLI_NO AS INTEGER)) FROM stokhareketi_7")).toString(),
             QStringLiteral("8"));
    // So the next save takes 9, not 10.
    QCOMPARE(save(typed, newMovement(), NEW__).movement.GIZLI_NO, 9);
}

void TestMovementStore::updateKeepsTheHiddenColumns()
{
    MovementCompany c;
    QVERIFY(c.ready);
    QVERIFY(c.addCard(1, QStringLiteral("ABC"), QStringLiteral("Alpha")));
    // A row written by an older program: NORMAL_DEGIL left NULL.
    QVERIFY(c.exec(QStringLiteral("INSERT INTO stokhareketi_7 VALUES (9,'ABC','Alpha','2024-01-02','Cari','','E',5,0,"
                                  "10,50,0,0,'NORMAL','',0,0,'STOK','K1',3,NULL,'ADET',12)")));
    // The baseline is loaded from the row itself, as the screen would hold it before a correction.
    TStokHareketAllOf baseline;
    QVERIFY(load(9, baseline));
    TStokHareketAllOf typed = baseline;
    typed.GIREN = cur("6");
    typed.ACIKLAMA1 = QStringLiteral("düzeltildi");
    // EDIT__ with the loaded baseline updates row 9 in place; the counter is not touched.
    const SaveOutcome o = save(typed, baseline, EDIT__);
    QCOMPARE(o.result, SaveResult::Saved);
    QCOMPARE(o.movement.GIZLI_NO, 9);
    TStokHareketAllOf stored;
    QVERIFY(load(9, stored));
    QCOMPARE(stored.GIREN, cur("6"));
    // Amounts are recomputed on update: the new quantity 6 at the row's price 10 gives 60.
    QCOMPARE(stored.TUTAR, cur("60"));
    QCOMPARE(stored.ACIKLAMA1, QStringLiteral("düzeltildi"));
    // KOD1, KOD2 and USATIS_SATIR_ID are never typed; the update must keep their values K1, 3 and
    // 12.
    QCOMPARE(stored.KOD1, QStringLiteral("K1"));
    QCOMPARE(stored.KOD2, 3);
    QCOMPARE(stored.USATIS_SATIR_ID, 12);
    // The NULL left in NORMAL_DEGIL is replaced by the integer 0 on update.
    QCOMPARE(
        c.scalar(QStringLiteral("SELECT typeof(NORMAL_DEGIL) || ':' || NORMAL_DEGIL FROM stokhareketi_7")).toString(),
        QStringLiteral("integer:0"));
    QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM stokhareketi_7")).toInt(), 1);
    QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM ref_stokhareketi_7")).toInt(), 0); // no number drawn
    QVERIFY(!differs(o.movement, stored));
}

void TestMovementStore::updateOfAMovementThatHasGoneFails()
{
    MovementCompany c;
    QVERIFY(c.ready);
    QVERIFY(c.addCard(1, QStringLiteral("ABC"), QStringLiteral("Alpha")));
    QVERIFY(c.addMovement(9, QStringLiteral("ABC"), QStringLiteral("Alpha"), QStringLiteral("2024-01-02"), 5, 0, 10));
    TStokHareketAllOf baseline;
    QVERIFY(load(9, baseline));
    // The row is deleted after it is loaded, so the correction targets a row that no longer
    // exists.
    QVERIFY(c.exec(QStringLiteral("DELETE FROM stokhareketi_7")));
    TStokHareketAllOf typed = baseline;
    typed.STOK_KODU = QStringLiteral("ABC");
    typed.KAYNAK = QStringLiteral("STOK");
    const SaveOutcome o = save(typed, baseline, EDIT__);
    // An update that matches no row counts as failed, and no row is inserted in its place.
    QCOMPARE(o.result, SaveResult::UpdateFailed);
    QCOMPARE(saveMessage(o.result).text, QStringLiteral("\r\nKayıt Güncelleme işlemi gerçekleştirilemedi."));
    // The message for this result carries the error flag, so the caller shows it with an error
    // icon.
    QVERIFY(saveMessage(o.result).errorIcon);
    QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM stokhareketi_7")).toInt(), 0);
}

// balance is the stock on hand, critical the card's level and exit this movement's quantity;
// expectedEndings lists the questions in order, each checked only by how it ends.
void TestMovementStore::criticalQuestions_data()
{
    QTest::addColumn<QString>("balance");
    QTest::addColumn<QString>("critical");
    QTest::addColumn<QString>("exit");
    QTest::addColumn<QStringList>("expectedEndings");

    const QString now = QStringLiteral("KRİTİK SEVİYENİN ALTINA DÜŞMÜŞ.\r\n\r\nDEVAM EDİLSİN Mİ?");
    const QString after = QStringLiteral("KRİTİK SEVİYENİN ALTINA DÜŞECEK.\r\n\r\nDEVAM EDİLSİN Mİ?");
    // 8 is already under 10 and 8 − 1 = 7 will be too: both questions, the present one first.
    QTest::newRow("already below: both") << "8"
                                         << "10"
                                         << "1" << QStringList{now, after};
    // 12 is not under 10 but 12 − 5 = 7 is: only the question about after the exit.
    QTest::newRow("falls below: second only") << "12"
                                              << "10"
                                              << "5" << QStringList{after};
    // 15 − 5 = 10 equals the level; only a figure strictly under it asks.
    QTest::newRow("stays at the level: none") << "15"
                                              << "10"
                                              << "5" << QStringList{};
    // A level of 0 asks nothing, even though −3 − 5 = −8 is below it.
    QTest::newRow("no critical level: none") << "-3"
                                             << "0"
                                             << "5" << QStringList{};
}

void TestMovementStore::criticalQuestions()
{
    QFETCH(QString, balance);
    QFETCH(QString, critical);
    QFETCH(QString, exit);
    QFETCH(QStringList, expectedEndings);
    const QStringList q = MovementStore::criticalQuestions(QStringLiteral("ABC"), *parseCurrency(balance),
                                                           *parseCurrency(critical), *parseCurrency(exit));
    QCOMPARE(q.size(), expectedEndings.size());
    for (int i = 0; i < q.size(); ++i)
        QVERIFY2(q.at(i).endsWith(expectedEndings.at(i)), qPrintable(q.at(i)));
}

void TestMovementStore::criticalCheckReadsTheStockFigures()
{
    MovementCompany c;
    QVERIFY(c.ready);
    // The card's fourth argument counts in the stock figure: the balance read is 3 + 6,5 − 1,5 =
    // 8.
    QVERIFY(c.addCard(1, QStringLiteral("ABC"), QStringLiteral("Alpha"), 3));
    QVERIFY(c.exec(QStringLiteral("UPDATE anastokgirisi_7 SET KRITIK = 10")));
    QVERIFY(c.addMovement(1, QStringLiteral("ABC"), QStringLiteral("Alpha"), QStringLiteral("2024-01-02"), 6.5, 0, 1));
    QVERIFY(c.addMovement(2, QStringLiteral("ABC"), QStringLiteral("Alpha"), QStringLiteral("2024-01-03"), 0, 1.5, 1));
    // criticalCheck reads balance and level from the tables itself; exit 1 leaves 7, under 10, and
    // 8 is already under it, so both questions.
    const CriticalCheck k = criticalCheck(QStringLiteral("ABC"), cur("1"));
    QVERIFY(k.ok);
    QCOMPARE(k.balance, cur("8"));
    QCOMPARE(k.critical, cur("10"));
    QCOMPARE(k.questions.size(), 2);
    // The full texts fix the layout, including the lone CR before each CR LF pair.
    QCOMPARE(k.questions.first(),
             QStringLiteral("MEVCUT STOK MİKTARI : 8\r\nÇIKIŞ SONRASI MİKTAR: 7\r\r\n"
                            "ABC STOK NUMARALI KAYDIN \r\nSTOK MİKTARI KRİTİK SEVİYENİN ALTINA "
                            "DÜŞMÜŞ.\r\n\r\nDEVAM EDİLSİN Mİ?"));
    QCOMPARE(k.questions.last(),
             QStringLiteral("MEVCUT STOK MİKTARI : 8\r\nÇIKIŞ SONRASI MİKTAR: 7\r\r\n"
                            "AKTİF STOK HAREKETİ SONRASI\r\r\nABC STOK NUMARALI KAYDIN \r\n"
                            "STOK MİKTARI KRİTİK SEVİYENİN ALTINA DÜŞECEK.\r\n\r\nDEVAM EDİLSİN Mİ?"));
    // Decimal comma in the figures.
    QVERIFY(criticalCheck(QStringLiteral("ABC"), cur("0,5")).questions.first().contains(u"MİKTAR: 7,5"));
}

// answer is the user's reply to the questions asked before writing; otherExit is another exit
// written in between; saved says whether write goes ahead.
void TestMovementStore::criticalAnswerIsCheckedAtCommit_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("otherExit"); // written between the question and the save
    QTest::addColumn<bool>("saved");
    const int nothing = int(CriticalAnswer::NothingAsked), goOn = int(CriticalAnswer::GoOn),
              unchecked = int(CriticalAnswer::NotChecked);
    QTest::newRow("nothing asked, nothing changed") << nothing << "0" << true;
    // 20 − 2 = 18 and 18 − 6 = 12, still not under 10, so the earlier "nothing to ask" holds.
    QTest::newRow("nothing asked, other exit keeps it above") << nothing << "2" << true;
    // 20 − 5 = 15 and 15 − 6 = 9, under 10: a question that was not asked now applies, so write
    // refuses with CriticalChanged.
    QTest::newRow("nothing asked, other exit takes it below: ask again") << nothing << "5" << false;
    // Once the user chose to go on, a later drop does not stop the write.
    QTest::newRow("asked and went on, other exit: still goes on") << goOn << "5" << true;
    QTest::newRow("no check (quick exit): never refused") << unchecked << "5" << true;
}

// Balance 20, critical level 10, this exit 6: no question at first. Another
// till's exit in between may make the answer wrong; then nothing is written.
void TestMovementStore::criticalAnswerIsCheckedAtCommit()
{
    QFETCH(int, answer);
    QFETCH(QString, otherExit);
    QFETCH(bool, saved);
    MovementCompany c;
    QVERIFY(c.ready);
    QVERIFY(c.addCard(1, QStringLiteral("ABC"), QStringLiteral("Alpha"), 20));
    QVERIFY(c.exec(QStringLiteral("UPDATE anastokgirisi_7 SET KRITIK = 10")));
    // No question at the outset: 20 − 6 = 14.
    QVERIFY(criticalCheck(QStringLiteral("ABC"), cur("6")).questions.isEmpty());

    TStokHareketAllOf other = newMovement();
    other.STOK_KODU = QStringLiteral("ABC");
    other.CIKAN = cur(qPrintable(otherExit));
    // A zero other exit means nothing is written in between.
    if (!other.CIKAN.isZero())
        QCOMPARE(save(other, newMovement(), NEW__).result, SaveResult::Saved);

    TStokHareketAllOf mine = newMovement();
    mine.STOK_KODU = QStringLiteral("ABC");
    mine.CIKAN = cur("6");
    // prepare runs the checks and the computation alone; write then stores the prepared movement
    // and checks the given answer against the stock figures at that point.
    const SaveOutcome prepared = prepare(mine, false);
    QCOMPARE(prepared.result, SaveResult::Saved);
    const SaveOutcome o = write(prepared.movement, newMovement(), NEW__, CriticalAnswer(answer));
    QCOMPARE(o.result, saved ? SaveResult::Saved : SaveResult::CriticalChanged);
    // Rows expected: the other exit if one was written, plus this one if it was saved.
    const int expected = (other.CIKAN.isZero() ? 0 : 1) + (saved ? 1 : 0);
    QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM stokhareketi_7")).toInt(), expected);
    QVERIFY(c.errors.isEmpty());
    if (!saved) {
        // Asked again, the question now stands, and going on saves it.
        QCOMPARE(criticalCheck(QStringLiteral("ABC"), cur("6")).questions.size(), 1);
        // 15 is not under 10 but 9 will be, so exactly one question stands; answering GoOn then
        // writes the same prepared movement.
        QCOMPARE(write(prepared.movement, newMovement(), NEW__, CriticalAnswer::GoOn).result, SaveResult::Saved);
    }
}

void TestMovementStore::fourDecimalValueCountsAsChangedOnceShown()
{
    MovementCompany c;
    QVERIFY(c.ready);
    QVERIFY(c.addCard(1, QStringLiteral("ABC"), QStringLiteral("Alpha")));
    // The fixture writes a price of 12,3456, four decimals, directly into the table.
    QVERIFY(
        c.addMovement(3, QStringLiteral("ABC"), QStringLiteral("Alpha"), QStringLiteral("2024-01-02"), 1, 0, 12.3456));
    TStokHareketAllOf stored;
    QVERIFY(load(3, stored));
    QCOMPARE(stored.FIYAT, cur("12,3456"));
    TStokHareketAllOf onScreen = stored;
    // The screen's 12,346 differs from the stored 12,3456, so a form opened on such a row and left
    // alone counts as changed.
    onScreen.FIYAT = shown(stored.FIYAT);
    QVERIFY(differs(onScreen, stored));
    onScreen = stored;
    onScreen.KAYNAK = QStringLiteral("other"); // the source label is not compared
    QVERIFY(!differs(onScreen, stored));
}

void TestMovementStore::everyShownFieldCounts_data()
{
    QTest::addColumn<int>("field");
    for (int i = 0; i < int(std::size(kShownFields)); ++i)
        QTest::newRow(kShownFields[i].first) << i;
}

void TestMovementStore::everyShownFieldCounts()
{
    QFETCH(int, field);
    // Starts from an empty new movement so the one mutated field is the only difference.
    const TStokHareketAllOf baseline = newMovement();
    TStokHareketAllOf onScreen = baseline;
    kShownFields[field].second(onScreen);
    QVERIFY(differs(onScreen, baseline));
}

void TestMovementStore::removeDeletesTheRow()
{
    MovementCompany c;
    QVERIFY(c.ready);
    QVERIFY(c.addMovement(3, QStringLiteral("ABC"), QStringLiteral("Alpha"), QStringLiteral("2024-01-02"), 1, 0, 1));
    QVERIFY(c.addMovement(4, QStringLiteral("ABC"), QStringLiteral("Alpha"), QStringLiteral("2024-01-02"), 1, 0, 1));
    // No stock card exists in this company, and remove still deletes row 3 and leaves row 4.
    QVERIFY(remove(3));
    QCOMPARE(c.scalar(QStringLiteral("SELECT GROUP_CONCAT(CAST(GIZLI_NO AS INTEGER)) FROM stokhareketi_7")).toString(),
             QStringLiteral("4"));
}

// locked means a second connection holds the write lock during the save; otherwise the commit hook
// rolls the save back. label is the single error the fixture must record.
void TestMovementStore::transactionFailuresAreReportedUnderTheirStep_data()
{
    QTest::addColumn<bool>("correction");
    QTest::addColumn<bool>("locked"); // another writer holds the file; else the commit is lost
    QTest::addColumn<QString>("label");
    QTest::addColumn<SaveResult>("result");
    // A new movement first draws a number, so the lock stops it at the GetRecID step with
    // NumberFailed.
    QTest::newRow("new, file held by another writer") << false << true << "GetRecID" << SaveResult::NumberFailed;
    QTest::newRow("new, lost at the commit") << false << false << "InsertSQL" << SaveResult::InsertFailed;
    // A correction draws no number, so both kinds of failure land on the update step.
    QTest::newRow("correction, file held by another writer")
        << true << true << "Update_SQL_" << SaveResult::UpdateFailed;
    QTest::newRow("correction, lost at the commit") << true << false << "Update_SQL_" << SaveResult::UpdateFailed;
}

void TestMovementStore::transactionFailuresAreReportedUnderTheirStep()
{
    QFETCH(bool, correction);
    QFETCH(bool, locked);
    QFETCH(QString, label);
    QFETCH(SaveResult, result);
    MovementCompany c;
    QVERIFY(c.ready);
    QVERIFY(c.addCard(1, QStringLiteral("ABC"), QStringLiteral("Alpha")));
    // Row 3 with 1 unit entered; it must be intact after every failure.
    QVERIFY(addOwnMovement(3, 1, 0, 10));
    TStokHareketAllOf baseline = newMovement();
    if (correction)
        QVERIFY(load(3, baseline));
    TStokHareketAllOf typed = baseline;
    typed.STOK_KODU = QStringLiteral("ABC");
    typed.GIREN = cur("2");
    // The checks run before any lock is taken, so only write meets the failure.
    const SaveOutcome prepared = prepare(typed, false);
    QCOMPARE(prepared.result, SaveResult::Saved);

    const QString other = QStringLiteral("other-writer");
    QString error;
    if (locked) {
        // Opens the same company file on a second, separately named connection.
        QVERIFY2(Database::open(c.dir.file(QStringLiteral("dbs/sirket_7.db")), &error, other), qPrintable(error));
        QSqlDatabase db = Database::connection(other);
        // BEGIN IMMEDIATE takes SQLite's reserved lock at once, so the program's connection cannot
        // write until this one ends.
        QVERIFY(Database::exec(db, QStringLiteral("BEGIN IMMEDIATE")));
    }
    SaveOutcome o;
    {
        CommitWatch watch;
        // The hook refuses only in the unlocked rows; with the lock held the watch just counts.
        watch.refuse = !locked;
        o = write(prepared.movement, baseline, correction ? EDIT__ : NEW__);
    }
    // Closing the other connection ends its open transaction and releases the lock before the
    // tables are read back.
    if (locked)
        Database::close(other);
    QCOMPARE(o.result, result);
    QCOMPARE(c.errors, QStringList{label});
    // Either way the table still holds its one row, with entry quantity 1.
    QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM stokhareketi_7")).toInt(), 1);
    QCOMPARE(c.scalar(QStringLiteral("SELECT GIREN FROM stokhareketi_7")).toInt(), 1);
}

VR_TEST(TestMovementStore)
#include "tst_MovementStore.moc"
