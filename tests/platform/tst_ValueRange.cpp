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
    QTest::addColumn<bool>("figure");
    QTest::newRow("0") << "0" << true << true;
    QTest::newRow("100") << "100" << true << true;
    QTest::newRow("just over 100") << "100,0001" << false << true;
    QTest::newRow("just under 0") << "-0,0001" << false << true;
    QTest::newRow("three decimals") << "12,345" << true << true;
    QTest::newRow("largest figure") << "9.999.999,9999" << false << true;
    QTest::newRow("smallest figure") << "-9.999.999,9999" << false << true;
    QTest::newRow("ten million") << "10.000.000" << false << false;
    QTest::newRow("minus ten million") << "-10.000.000" << false << false;
    QTest::newRow("a barcode") << "8690000000042" << false << false;
}

void TestValueRange::bounds()
{
    QFETCH(QString, value);
    const std::optional<Currency> v = parseCurrency(value);
    QVERIFY(v);
    QTEST(ValueRange::isRate(*v), "rate");
    QTEST(ValueRange::isFigure(*v), "figure");
}

void TestValueRange::largestLineStaysInRange()
{
    // The largest amount with a full discount or VAT worked out on it (amount x rate, then / 100) fits.
    const std::optional<Currency> rated = ValueRange::kAmountMax.checkedMul(ValueRange::kRateMax);
    QVERIFY(rated);
    QVERIFY(ValueRange::kAmountMax.checkedAdd(*rated / ValueRange::kRateMax));
    // Each figure alone fits too; together they may make an amount out of range.
    QVERIFY(ValueRange::isAmount(ValueRange::kFigureMax));
    QVERIFY(!ValueRange::isAmount(ValueRange::kFigureMax * ValueRange::kFigureMax));
    QVERIFY(!ValueRange::isAmount(-(ValueRange::kAmountMax + Currency::fromScaled(1))));
}

void TestValueRange::messagesNameTheField()
{
    QCOMPARE(ValueRange::rateError(QStringLiteral("KDV oranı")), QStringLiteral("KDV oranı 0 ile 100 arasında olmalıdır."));
    QCOMPARE(ValueRange::figureError(QStringLiteral("Fiyat")),
             QStringLiteral("Fiyat -9.999.999,9999 ile 9.999.999,9999 arasında olmalıdır."));
    QCOMPARE(ValueRange::amountError(QStringLiteral("Tutar")),
             QStringLiteral("Tutar -9.999.999.999,9999 ile 9.999.999.999,9999 arasında olmalıdır."));
}

VR_TEST(TestValueRange)
#include "tst_ValueRange.moc"
