/*
 * Checks the limits each kind of value may take, how those limits combine when a line amount is
 * worked out, and the Turkish range messages built from them. Inputs are written the way the
 * program parses them, with a comma for decimals and dots for thousands.
 */
#include "platform/number/Formats.h"
#include "platform/number/ValueRange.h"
#include "support/TestRegistry.h"

#include <QTest>

class TestValueRange : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void bounds_data();
    void bounds();
    void largestLineStaysInRange();
    void messagesNameTheField();
};

void TestValueRange::bounds_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("rate");
    QTest::addColumn<bool>("price");
    QTest::addColumn<bool>("quantity");
    // As these rows show, rates run from 0 to 100, prices from 0 to a billion, and quantities from
    // minus to plus a billion, with each bound included.
    QTest::newRow("0") << "0" << true << true << true;
    QTest::newRow("100") << "100" << true << true << true;
    QTest::newRow("just over 100") << "100,0001" << false << true << true;
    QTest::newRow("just under 0") << "-0,0001" << false << false << true;
    QTest::newRow("three decimals") << "12,345" << true << true << true;
    QTest::newRow("a billion") << "1.000.000.000" << false << true << true;
    QTest::newRow("minus a billion") << "-1.000.000.000" << false << false << true;
    QTest::newRow("just over a billion") << "1.000.000.000,0001" << false << false << false;
    QTest::newRow("a barcode") << "8690000000042" << false << false << false;
}

void TestValueRange::bounds()
{
    QFETCH(QString, value);
    const std::optional<Currency> v = parseCurrency(value);
    QVERIFY(v);
    // QTEST compares the result against the named column of the current row.
    QTEST(inRange(ValueKind::Rate, *v), "rate");
    QTEST(inRange(ValueKind::Price, *v), "price");
    QTEST(inRange(ValueKind::Quantity, *v), "quantity");
}

void TestValueRange::largestLineStaysInRange()
{
    // The largest amount with a full discount or VAT worked out on it (amount x rate, then / 100) fits.
    const Currency amountMax = valueRange(ValueKind::Amount).high;
    const Currency rateMax = valueRange(ValueKind::Rate).high;
    // The amount limit is 1.000.000.000.000 and the rate limit is 100, as the messages below show.
    // Their product, 100.000.000.000.000, must not overflow, and adding a hundredth of it back to
    // the amount must not overflow either.
    const std::optional<Currency> rated = amountMax.checkedMul(rateMax);
    QVERIFY(rated);
    QVERIFY(amountMax.checkedAdd(*rated / rateMax));
    // The largest quantity and price each fit; together they make an amount out of range, without overflow.
    const std::optional<Currency> gross =
        valueRange(ValueKind::Quantity).high.checkedMul(valueRange(ValueKind::Price).high);
    // A billion times a billion may overflow and give no value, or give an amount over the limit.
    // Either passes, as long as the result is not accepted as in range.
    QVERIFY(!gross || !inRange(ValueKind::Amount, *gross));
}

void TestValueRange::messagesNameTheField()
{
    QCOMPARE(rangeText(ValueKind::Rate, QStringLiteral("KDV oranı")),
             QStringLiteral("KDV oranı 0 ile 100 arasında olmalıdır."));
    // rangeMessage is empty for a value inside the range and starts with a line break for a value
    // outside it, while rangeText gives the sentence alone.
    QCOMPARE(rangeMessage(ValueKind::Price, Currency::fromInt(-1), QStringLiteral("Fiyat")),
             QStringLiteral("\r\nFiyat 0 ile 1.000.000.000 arasında olmalıdır."));
    QCOMPARE(rangeMessage(ValueKind::Price, Currency::fromInt(5), QStringLiteral("Fiyat")), QString());
    QCOMPARE(rangeText(ValueKind::Amount, QStringLiteral("Tutar")),
             QStringLiteral("Tutar -1.000.000.000.000 ile 1.000.000.000.000 arasında olmalıdır."));
}

VR_TEST(TestValueRange)
#include "tst_ValueRange.moc"
