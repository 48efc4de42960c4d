/*
 * Checks the fixed-point Currency type and the Turkish number and date helpers. Currency holds a
 * 64-bit integer in units of 0.0001, so 12.0 is stored as 120000. The plain conversions and
 * operators saturate at the 64-bit limits, while the checked forms return an empty optional, and
 * several tests compare the two on the same inputs. Formatting is tested with '#', '0', ',' and
 * '.' masks and ';'-separated sections that give '.' group points and ',' decimals, and each shown
 * text is parsed back to confirm it names the same value. Parsing tests cover typed or pasted
 * text, telling a group point from a decimal point and reporting errors through NumberError.
 */
#include "platform/number/Currency.h"
#include "platform/number/Formats.h"
#include "platform/number/Int128.h"
#include "support/TestRegistry.h"

#include <QTest>

#include <cmath>
#include <limits>

class TestNumbers : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void currencyFromDouble_data();
    void currencyFromDouble();
    void fromDoubleRoundsAsTheCheckedForm_data();
    void fromDoubleRoundsAsTheCheckedForm();
    void currencyArithmetic();
    void nothingWraps_data();
    void nothingWraps();
    void rounded_data();
    void rounded();
    void currToSql_data();
    void currToSql();
    void formatFloat_data();
    void formatFloat();
    void everyMaskAtEveryWidth_data();
    void everyMaskAtEveryWidth();
    void extremesReadBack_data();
    void extremesReadBack();
    void parseNumber_data();
    void parseNumber();
    void currencyTypedOrPasted_data();
    void currencyTypedOrPasted();
    void numberErrorsAreTurkish();
    void dates();
    void datesTypedOrPasted_data();
    void datesTypedOrPasted();
};

// Expected values are in 0.0001 units. Rounding goes to the nearest unit with halves away from
// zero, so 0.00005 gives 1, -0.00005 gives -1 and 1.23444 gives 12344.
void TestNumbers::currencyFromDouble_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<qint64>("scaled");
    QTest::newRow("whole") << 12.0 << qint64(120000);
    // As a double, 0.1 + 0.2 is 0.30000000000000004. The excess is far below half a unit, so the
    // result is 3000.
    QTest::newRow("binary fraction noise") << 0.1 + 0.2 << qint64(3000);
    QTest::newRow("half rounds away from zero") << 0.00005 << qint64(1);
    QTest::newRow("negative half") << -0.00005 << qint64(-1);
    QTest::newRow("below half") << 1.23444 << qint64(12344);
    QTest::newRow("large") << 123456789.1234 << qint64(1234567891234);
    // NaN has no sign to saturate toward, so it maps to 0.
    QTest::newRow("not a number") << std::nan("") << qint64(0);
    // Out of range saturates instead of wrapping to a large negative value.
    QTest::newRow("too large") << 1e20 << std::numeric_limits<qint64>::max();
    // 8555578584584574 times 10000 is about 8.6e19, past the qint64 maximum of about 9.2e18, so
    // the result saturates.
    QTest::newRow("critical quantity typed") << 8555578584584574.0 << std::numeric_limits<qint64>::max();
    QTest::newRow("too small") << -1e20 << std::numeric_limits<qint64>::min();
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << std::numeric_limits<qint64>::max();
}

void TestNumbers::currencyFromDouble()
{
    QFETCH(double, value);
    QFETCH(qint64, scaled);
    QCOMPARE(Currency::fromDouble(value).scaled(), scaled);
}

// fromDouble rounds the common range itself; it must give the checked form's
// value (the library's rounding) for every double, at the halves and at the
// ends of that range above all.
void TestNumbers::fromDoubleRoundsAsTheCheckedForm_data()
{
    QTest::addColumn<double>("value");
    // From 2^52 upward, adjacent doubles are a whole number or more apart. The values just below,
    // at and just above edge test both sides of that point once they are multiplied by the scale.
    const double edge = 4503599627370496.0 / Currency::kScale; // 2^52 scaled back
    const double values[] = {0.0,
                             -0.0,
                             0.00005,
                             -0.00005,
                             0.000049999999999999996,
                             0.00015,
                             -0.00025,
                             1.00005,
                             -1.00005,
                             2.5e-5,
                             0.49999999999999994,
                             123456789.12345,
                             -123456789.12345,
                             1e-300,
                             std::nextafter(edge, 0.0),
                             edge,
                             std::nextafter(edge, 1e300),
                             -edge,
                             std::nextafter(-edge, 0.0),
                             9.2233720368547758e14,
                             -9.2233720368547758e14,
                             1e16,
                             -1e16,
                             std::numeric_limits<double>::max(),
                             std::numeric_limits<double>::lowest()};
    // Row names give the value to 17 significant digits, which is enough to tell neighbouring
    // doubles apart.
    for (const double v : values)
        QTest::newRow(qPrintable(QString::number(v, 'g', 17))) << v;
    // Every half step of the last kept decimal around 0 and around 1,000,000.
    for (const double base : {0.0, 1e6, -1e6})
        for (int i = -20; i <= 20; ++i) {
            // i * 0.00005 reaches every half and whole step of the fourth decimal from -0.001 to
            // 0.001 around each base. The sums are not exact in binary, and both forms must agree
            // on whatever double results.
            const double v = base + i * 0.00005;
            QTest::newRow(qPrintable(QStringLiteral("half steps %1").arg(v, 0, 'g', 17))) << v;
        }
}

// Where the checked form refuses a value, fromDouble must give max for positive input and min
// otherwise.
void TestNumbers::fromDoubleRoundsAsTheCheckedForm()
{
    QFETCH(double, value);
    const std::optional<Currency> checked = Currency::fromDoubleChecked(value);
    QCOMPARE(Currency::fromDouble(value), checked ? *checked : value > 0 ? Currency::max() : Currency::min());
}

// 3 × 1.3333 = 3.9999 gives 39999. 10 / 3 gives 33333, and -2 / 3 gives -6667 rather than -6666,
// so the quotient is rounded, not cut off. Division by zero gives 0 rather than saturating.
void TestNumbers::currencyArithmetic()
{
    const Currency qty = Currency::fromDouble(3);
    const Currency price = Currency::fromDouble(1.3333);
    QCOMPARE((qty * price).scaled(), qint64(39999));
    QCOMPARE((Currency::fromInt(10) / Currency::fromInt(3)).scaled(), qint64(33333));
    QCOMPARE((Currency::fromInt(-2) / Currency::fromInt(3)).scaled(), qint64(-6667));
    QCOMPARE((Currency::fromInt(5) / Currency{}).scaled(), qint64(0));
    QCOMPARE((Currency::fromInt(10) + Currency::fromInt(5) - Currency::fromInt(1)).scaled(), qint64(140000));
    // The checked conversions refuse what does not fit.
    QVERIFY(!Currency::fromDoubleChecked(8555578584584574.0));
    QVERIFY(!Currency::fromDoubleChecked(-1e20));
    QVERIFY(!Currency::fromDoubleChecked(std::nan("")));
    // The largest value is 922337203685477.5807, so .6 is already past it while the whole
    // 922337203685477.0 still fits.
    QVERIFY(!Currency::fromDoubleChecked(922337203685477.6));
    QVERIFY(Currency::fromDoubleChecked(922337203685477.0));
    QCOMPARE(Currency::fromDoubleChecked(1e14)->scaled(), qint64(1000000000000000000));
    QCOMPARE(Currency::fromIntChecked(922337203685477)->scaled(), qint64(9223372036854770000));
    // 922337203685478 × 10000 exceeds the qint64 maximum, so the checked form refuses it and
    // fromInt saturates to max.
    QVERIFY(!Currency::fromIntChecked(922337203685478));
    QCOMPARE(Currency::fromInt(922337203685478), Currency::max());
}

// a, b and result are raw scaled units. result is the checked value when the operation fits, and
// otherwise what the plain operator saturates to.
void TestNumbers::nothingWraps_data()
{
    QTest::addColumn<qint64>("a");
    QTest::addColumn<qint64>("b");
    QTest::addColumn<char>("op");
    QTest::addColumn<bool>("fits");
    QTest::addColumn<qint64>("result"); // the checked result, or what the operator saturates to
    const qint64 max = std::numeric_limits<qint64>::max(), min = std::numeric_limits<qint64>::min();
    QTest::newRow("sum at the top") << max - 1 << qint64(1) << '+' << true << max;
    QTest::newRow("sum past the top") << max << qint64(1) << '+' << false << max;
    QTest::newRow("sum past the bottom") << min << qint64(-1) << '+' << false << min;
    QTest::newRow("difference past the bottom") << min + 5 << qint64(6) << '-' << false << min;
    QTest::newRow("difference past the top") << max << qint64(-1) << '-' << false << max;
    // 30000 and 13333 stand for 3 and 1.3333, so the product in scaled units is 39999.
    QTest::newRow("product fits") << qint64(30000) << qint64(13333) << '*' << true << qint64(39999);
    QTest::newRow("product too large") << qint64(8555578584584574) << qint64(8555578584584574) << '*' << false << max;
    QTest::newRow("product too small") << qint64(-10000000000000) << qint64(10000000000000) << '*' << false << min;
    // A scaled b of 1 is 0.0001, so the quotient would be max × 10000.
    QTest::newRow("quotient too large") << max << qint64(1) << '/' << false << max; // divided by 0.0001
    QTest::newRow("quotient by zero") << qint64(10000) << qint64(0) << '/' << false << qint64(0);
    // 'n' compares unary minus with 0 - x. The minimum has no positive counterpart, so its
    // negation saturates to max.
    QTest::newRow("negated bottom") << min << qint64(0) << 'n' << false << max;
}

void TestNumbers::nothingWraps()
{
    QFETCH(qint64, a);
    QFETCH(qint64, b);
    QFETCH(char, op);
    QFETCH(bool, fits);
    QFETCH(qint64, result);
    const Currency x = Currency::fromScaled(a), y = Currency::fromScaled(b);
    std::optional<Currency> checked;
    Currency plain;
    switch (op) {
    case '+':
        checked = x.checkedAdd(y);
        plain = x + y;
        break;
    case '-':
        checked = x.checkedSub(y);
        plain = x - y;
        break;
    case '*':
        checked = x.checkedMul(y);
        plain = x * y;
        break;
    case '/':
        checked = x.checkedDiv(y);
        plain = x / y;
        break;
    case 'n':
        // The checked form of negation is taken as subtraction from zero.
        checked = Currency::fromScaled(0).checkedSub(x);
        plain = -x;
        break;
    }
    QCOMPARE(checked.has_value(), fits);
    if (checked)
        QCOMPARE(checked->scaled(), result);
    QCOMPARE(plain.scaled(), result);
}

// decimals is the number of decimals kept out of four. 3 rounds to a multiple of 10 scaled units,
// 2 to 100 and 0 to 10000, with halves away from zero. Four or more leave the value unchanged, and
// a negative count acts as 0. For example, 99950 at 2 decimals is 9.995, which rounds to 10.00, or
// 100000.
void TestNumbers::rounded_data()
{
    QTest::addColumn<qint64>("scaled");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<qint64>("expected");
    const qint64 max = std::numeric_limits<qint64>::max(), min = std::numeric_limits<qint64>::min();
    QTest::newRow("3: down") << qint64(12344) << 3 << qint64(12340);
    QTest::newRow("3: up") << qint64(123456) << 3 << qint64(123460);
    QTest::newRow("3: half away from zero") << qint64(5) << 3 << qint64(10);
    QTest::newRow("3: negative half away from zero") << qint64(-5) << 3 << qint64(-10);
    QTest::newRow("3: negative just under half") << qint64(-4) << 3 << qint64(0);
    QTest::newRow("3: already there") << qint64(-71250) << 3 << qint64(-71250);
    QTest::newRow("2: half") << qint64(12350) << 2 << qint64(12400);
    QTest::newRow("2: just under half") << qint64(12349) << 2 << qint64(12300);
    QTest::newRow("2: negative half") << qint64(-12350) << 2 << qint64(-12400);
    QTest::newRow("2: carries into the units") << qint64(99950) << 2 << qint64(100000);
    QTest::newRow("1: half") << qint64(2500) << 1 << qint64(3000);
    QTest::newRow("1: negative") << qint64(-2499) << 1 << qint64(-2000);
    QTest::newRow("0: half") << qint64(25000) << 0 << qint64(30000);
    QTest::newRow("0: negative half") << qint64(-25000) << 0 << qint64(-30000);
    QTest::newRow("0: under half") << qint64(14999) << 0 << qint64(10000);
    QTest::newRow("4: unchanged") << qint64(12345) << 4 << qint64(12345);
    QTest::newRow("more than 4: unchanged") << qint64(-12345) << 6 << qint64(-12345);
    QTest::newRow("below 0 counts as 0") << qint64(15000) << -1 << qint64(20000);
    QTest::newRow("zero") << qint64(0) << 2 << qint64(0);
    // At the ends a value rounds toward zero where away would not fit, and
    // away where it still fits.
    QTest::newRow("3: max, up would not fit") << max << 3 << max - 7;
    QTest::newRow("3: just under max, up fits") << max - 9 << 3 << max - 7;
    // The last four digits of max are 5807. Rounding up to the next whole unit would pass the
    // limit, so those digits are dropped.
    QTest::newRow("0: max") << max << 0 << max - 5807;
    // min ends in 808. Rounding away from zero would need a value ending in 810 below min, so it
    // goes to the value ending in 800, which is min + 8. min + 13 ends in 795, a half, and rounds
    // away to that same value.
    QTest::newRow("3: min, away would not fit") << min << 3 << min + 8;
    QTest::newRow("3: near min, away fits") << min + 13 << 3 << min + 8;
    QTest::newRow("2: min, under half") << min << 2 << min + 8;
}

void TestNumbers::rounded()
{
    QFETCH(qint64, scaled);
    QFETCH(int, decimals);
    QFETCH(qint64, expected);
    QCOMPARE(Currency::fromScaled(scaled).rounded(decimals).scaled(), expected);
}

// SQL text uses a '.' decimal, no group points and no trailing zeros. The minimum keeps all four
// decimals.
void TestNumbers::currToSql_data()
{
    QTest::addColumn<qint64>("scaled");
    QTest::addColumn<QString>("sql");
    QTest::newRow("zero") << qint64(0) << "0";
    QTest::newRow("twelve and a half") << qint64(125000) << "12.5";
    QTest::newRow("minus one and a half") << qint64(-15000) << "-1.5";
    QTest::newRow("smallest step") << qint64(1) << "0.0001";
    QTest::newRow("minus smallest step") << qint64(-1) << "-0.0001";
    QTest::newRow("no grouping") << qint64(12345678900000) << "1234567890";
    QTest::newRow("extreme") << std::numeric_limits<qint64>::min() << "-922337203685477.5808";
}

void TestNumbers::currToSql()
{
    QFETCH(qint64, scaled);
    QFETCH(QString, sql);
    QCOMPARE(CurrToSQL(Currency::fromScaled(scaled)), sql);
}

// ';' separates the positive, negative and zero sections. '#' is an optional digit, '0' a required
// one, ',' turns on grouping and '.' marks the decimal place. Output uses '.' for groups and ','
// for decimals, and other text, such as " TL" or a quoted word, is copied as it is.
void TestNumbers::formatFloat_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    const QString general = QStringLiteral("#,###0.###");
    QTest::newRow("general, grouping") << general << 1234567.5 << "1.234.567,5";
    QTest::newRow("general, three decimals") << general << 0.1235 << "0,124";
    QTest::newRow("general, whole") << general << 1000.0 << "1.000";
    QTest::newRow("general, zero") << general << 0.0 << "0";
    QTest::newRow("general, negative") << general << -1234.25 << "-1.234,25";
    // A value that rounds to zero at the shown decimals prints without a minus sign.
    QTest::newRow("general, tiny negative is zero") << general << -0.0001 << "0";
    const QString twoDec = QStringLiteral(",0.00;-,0.00");
    QTest::newRow("two decimals") << twoDec << 18.0 << "18,00";
    QTest::newRow("two decimals, grouping") << twoDec << 12345.678 << "12.345,68";
    QTest::newRow("two decimals, negative section") << twoDec << -0.5 << "-0,50";
    // The nearest double to 2.675 lies just below it, yet the row expects 2,68.
    QTest::newRow("two decimals, half away from zero") << twoDec << 2.675 << "2,68";
    QTest::newRow("two decimals, tiny negative is zero") << twoDec << -0.001 << "0,00";
    const QString price = QStringLiteral(",0.###;-,0.###");
    QTest::newRow("price") << price << 1.5 << "1,5";
    QTest::newRow("price, negative") << price << -1500.125 << "-1.500,125";
    QTest::newRow("no grouping") << QStringLiteral("###0.##") << 12345.678 << "12345,68";
    QTest::newRow("no grouping, below one") << QStringLiteral("###0.##") << 0.5 << "0,5";
    // The third section is used for zero, and its quoted text replaces the number.
    QTest::newRow("zero section") << QStringLiteral("0.00;-0.00;'yok'") << 0.0 << "yok";
    QTest::newRow("literal suffix") << QStringLiteral("#,##0.00 TL") << 1500.0 << "1.500,00 TL";
    // With '#' as the only integer digit, a value below one shows no leading 0.
    QTest::newRow("optional integer digit") << QStringLiteral("#.##") << 0.25 << ",25";
}

void TestNumbers::formatFloat()
{
    QFETCH(QString, pattern);
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(FormatFloat(pattern, value), text);
}

// Every mask the program shows numbers with, at 1, 2, 3, 4, 6 and 7 integer
// digits: a group point in the wrong place (150 as ".150") shows up here.
// Each shown text must also read back as the shown value.
void TestNumbers::everyMaskAtEveryWidth_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    // The values have 1, 2, 3, 4, 6 and 7 integer digits. 7.25, 42.5 and 150000.5 are exact
    // halves, so masks that cut them give 7,3, 43 and 150001.
    const QList<double> values{7.25, 42.5, 150, 2277, 150000.5, 1234567.125};
    const QList<std::pair<QString, QStringList>> masks{
        {QStringLiteral("#,###0.###"), {"7,25", "42,5", "150", "2.277", "150.000,5", "1.234.567,125"}},
        {QStringLiteral(",0.00;-,0.00"), {"7,25", "42,50", "150,00", "2.277,00", "150.000,50", "1.234.567,13"}},
        {QStringLiteral(",0.###;-,0.###"), {"7,25", "42,5", "150", "2.277", "150.000,5", "1.234.567,125"}},
        {QStringLiteral(",0.######;-,0.######"), {"7,25", "42,5", "150", "2.277", "150.000,5", "1.234.567,125"}},
        {QStringLiteral("###0.###"), {"7,25", "42,5", "150", "2277", "150000,5", "1234567,125"}},
        {QStringLiteral("###0.##"), {"7,25", "42,5", "150", "2277", "150000,5", "1234567,13"}},
        {QStringLiteral("###0.#"), {"7,3", "42,5", "150", "2277", "150000,5", "1234567,1"}},
        {QStringLiteral("###0"), {"7", "43", "150", "2277", "150001", "1234567"}},
        {QStringLiteral("###"), {"7", "43", "150", "2277", "150001", "1234567"}},
        {QStringLiteral("0"), {"7", "43", "150", "2277", "150001", "1234567"}},
    };
    for (const auto &[mask, texts] : masks) {
        for (qsizetype i = 0; i < values.size(); ++i) {
            const QString name = mask + QStringLiteral(" %1").arg(values[i], 0, 'f');
            QTest::newRow(qPrintable(name)) << mask << values[i] << texts[i];
            // Every mask shows a negative value as a minus before the positive text.
            QTest::newRow(qPrintable(name + QStringLiteral(" negative"))) << mask << -values[i] << u'-' + texts[i];
        }
    }
}

// Each text is checked from the double and from its Currency form. parseCurrency must then give a
// value that formats to the same text, and the double from parseTurkishNumber must convert to that
// same Currency.
void TestNumbers::everyMaskAtEveryWidth()
{
    QFETCH(QString, mask);
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(FormatFloat(mask, value), text);
    QCOMPARE(FormatFloat(mask, Currency::fromDouble(value)), text);
    const auto back = ::parseCurrency(text);
    QVERIFY2(back, qPrintable(text));
    QCOMPARE(FormatFloat(mask, *back), text);
    double d = 0;
    QVERIFY(parseTurkishNumber(text, &d));
    QCOMPARE(Currency::fromDouble(d), *back);
}

// Whatever a Currency holds, the text a mask shows reads back as a value,
// the value it shows, within one step of the last shown decimal: rounding
// must never carry past the largest or smallest value.
void TestNumbers::extremesReadBack_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<qint64>("scaled");
    QTest::addColumn<QString>("text"); // empty: only the read-back is checked
    const qint64 max = std::numeric_limits<qint64>::max(), min = std::numeric_limits<qint64>::min();
    const QList<std::pair<const char *, qint64>> values{{"max", max},
                                                        {"min", min},
                                                        {"max - 1", max - 1},
                                                        {"min + 1", min + 1},
                                                        {"half below max", 9223372036854775000},
                                                        {"just under half below max", 9223372036854774999},
                                                        {"max - 0,005", max - 50},
                                                        {"one below max", max - 10000},
                                                        {"half above min", -9223372036854775000}};
    // Every mask is paired with every extreme value. text stays empty, so only the read-back is
    // checked.
    for (const char *mask :
         {"#,###0.###", ",0.00;-,0.00", ",0.###;-,0.###", "###0.###", "###0.##", "###0", ",0.####"}) {
        for (const auto &[name, v] : values)
            QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(QLatin1String(mask), QLatin1String(name))))
                << QString::fromLatin1(mask) << v << QString();
    }
    // 922337203685477.5807 shown at two decimals rounds down to ,58. The magnitude of min ends in
    // ,5808, which also shows as ,58.
    QTest::newRow("general max") << "#,###0.###" << max << "922.337.203.685.477,58";
    QTest::newRow("general min") << "#,###0.###" << min << "-922.337.203.685.477,58";
    QTest::newRow("two decimals max") << ",0.00;-,0.00" << max << "922.337.203.685.477,58";
    QTest::newRow("whole max") << "###0" << max << "922337203685477";
    QTest::newRow("whole, half below max") << "###0" << qint64(9223372036854775000) << "922337203685477";
    // 9223372036854765000 is 922337203685476.5, which rounds away to 477. 922337203685477.5 cannot
    // round up and stays at 477.
    QTest::newRow("whole, half a step lower rounds up") << "###0" << qint64(9223372036854765000) << "922337203685477";
    QTest::newRow("four decimals max") << ",0.####" << max << "922.337.203.685.477,5807";
}

void TestNumbers::extremesReadBack()
{
    QFETCH(QString, mask);
    QFETCH(qint64, scaled);
    QFETCH(QString, text);
    const Currency value = Currency::fromScaled(scaled);
    const QString shown = FormatFloat(mask, value);
    if (!text.isEmpty())
        QCOMPARE(shown, text);
    NumberError error = NumberError::None;
    const auto back = ::parseCurrency(shown, &error);
    QVERIFY2(back, qPrintable(shown + QStringLiteral(": ") + numberErrorText(error)));
    QCOMPARE(FormatFloat(mask, *back), shown);
    const qsizetype comma = shown.indexOf(u',');
    // decimals counts the digits after the comma, and step is 10^(4 - decimals) scaled units, so
    // ",58" gives a step of 100.
    const int decimals = comma < 0 ? 0 : int(shown.size() - comma - 1);
    qint64 step = 1;
    for (int i = decimals; i < 4; ++i)
        step *= 10;
    // The difference is taken in Int128 because subtracting two qint64 values near opposite limits
    // would overflow.
    const Int128 gap = Int128(back->scaled()) - scaled;
    // For the general max row, back is 9223372036854775800, which is 7 units below max and within
    // the step of 100.
    QVERIFY2(gap < step && gap > -step, qPrintable(shown));
}

// A '.' is read as a group point only where grouping fits. "2.277" and "1.234.567" are thousands,
// while "12.5", "0.75", "0.750" and "12.3456" put the point before decimals, and "1.2.3" fits
// neither reading. Exponents are accepted, but an overflowing one and "inf" are refused.
void TestNumbers::parseNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("value");
    QTest::newRow("comma decimal") << "12,5" << true << 12.5;
    QTest::newRow("grouped") << "1.234,5" << true << 1234.5;
    QTest::newRow("point decimal") << "12.5" << true << 12.5;
    QTest::newRow("grouped without decimals") << "1.234.567" << true << 1234567.0;
    QTest::newRow("negative") << "-3,25" << true << -3.25;
    QTest::newRow("blank") << "  " << false << 0.0;
    QTest::newRow("letters") << "12a" << false << 0.0;
    QTest::newRow("shown thousands") << "2.277" << true << 2277.0;
    QTest::newRow("point before two digits") << "0.75" << true << 0.75;
    QTest::newRow("point after a zero head") << "0.750" << true << 0.75;
    QTest::newRow("point before four digits") << "12.3456" << true << 12.3456;
    QTest::newRow("two points, not groups") << "1.2.3" << false << 0.0;
    QTest::newRow("exponent") << "1e20" << true << 1e20;
    QTest::newRow("huge exponent") << "1e999999" << false << 0.0;
    QTest::newRow("infinity") << "inf" << false << 0.0;
}

void TestNumbers::parseNumber()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(double, value);
    double v = 0;
    QCOMPARE(parseTurkishNumber(text, &v), ok);
    if (ok)
        QCOMPARE(v, value);
}

// Errors separate blank text (Empty), text that is not a number (NotANumber) and numbers past the
// Currency limits (OutOfRange). scaled is checked only when parsing succeeds.
void TestNumbers::currencyTypedOrPasted_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("error");
    QTest::addColumn<qint64>("scaled");
    const int ok = int(NumberError::None), nan = int(NumberError::NotANumber), big = int(NumberError::OutOfRange);
    QTest::newRow("shown with grouping and decimals") << "1.250,50" << ok << qint64(12505000);
    QTest::newRow("shown whole thousands") << "2.277" << ok << qint64(22770000);
    QTest::newRow("shown millions") << "-1.234.567" << ok << qint64(-12345670000);
    QTest::newRow("point as decimal, one digit") << "2.5" << ok << qint64(25000);
    QTest::newRow("point as decimal, zero head") << "0.750" << ok << qint64(7500);
    QTest::newRow("point as decimal, two digits") << "1.25" << ok << qint64(12500);
    QTest::newRow("point as decimal, four digits") << "12.3456" << ok << qint64(123456);
    // A head of four digits cannot be a group, so the point is a decimal.
    QTest::newRow("point as decimal, long head") << "1234.567" << ok << qint64(12345670);
    QTest::newRow("leading comma") << ",25" << ok << qint64(2500);
    QTest::newRow("trailing comma") << "5," << ok << qint64(50000);
    QTest::newRow("plus sign and blanks") << " +3,5 " << ok << qint64(35000);
    QTest::newRow("fifth decimal rounds up") << "0,00005" << ok << qint64(1);
    QTest::newRow("fifth decimal rounds down") << "-0,00004" << ok << qint64(0);
    // -1,23455 rounds half away from zero at the fifth decimal, giving -1,2346.
    QTest::newRow("negative half away from zero") << "-1,23455" << ok << qint64(-12346);
    QTest::newRow("exponent") << "1,5e3" << ok << qint64(15000000);
    QTest::newRow("negative exponent") << "25e-4" << ok << qint64(25);
    QTest::newRow("largest") << "922.337.203.685.477,5807" << ok << std::numeric_limits<qint64>::max();
    QTest::newRow("smallest") << "-922337203685477,5808" << ok << std::numeric_limits<qint64>::min();
    QTest::newRow("many leading zeros") << "000000000000000000012" << ok << qint64(120000);
    QTest::newRow("one step too large") << "922337203685477,5808" << big << qint64(0);
    // ,58075 rounds to ,5808, one step past the largest value, so the text is refused rather than
    // clamped.
    QTest::newRow("rounds past the top") << "922337203685477,58075" << big << qint64(0);
    QTest::newRow("critical quantity typed") << "8555578584584574" << big << qint64(0);
    QTest::newRow("VAT rate typed") << "1e20" << big << qint64(0);
    // Four hundred nines are reported as out of range, not as invalid text.
    QTest::newRow("very long") << QString(400, u'9') << big << qint64(0);
    QTest::newRow("empty") << " " << int(NumberError::Empty) << qint64(0);
    // A group after the first point must hold three digits, and a group cannot follow a head of 0.
    QTest::newRow("misplaced group") << "1.25,5" << nan << qint64(0);
    QTest::newRow("group with zero head") << "0.250,5" << nan << qint64(0);
    QTest::newRow("point after comma") << "1,5.3" << nan << qint64(0);
    QTest::newRow("two commas") << "1,2,3" << nan << qint64(0);
    QTest::newRow("two points, not groups") << "1.234.5" << nan << qint64(0);
    QTest::newRow("sign only") << "-" << nan << qint64(0);
    QTest::newRow("two signs") << "--5" << nan << qint64(0);
    QTest::newRow("inner blank") << "1 000" << nan << qint64(0);
    // Only ASCII digits count, so digits from other scripts are refused.
    QTest::newRow("Arabic-Indic digits") << QStringLiteral("\u0661\u0662") << nan << qint64(0);
    QTest::newRow("bare exponent") << "e5" << nan << qint64(0);
    QTest::newRow("hex") << "0x10" << nan << qint64(0);
    QTest::newRow("NUL inside") << (QStringLiteral("1") + QChar(0) + u'2') << nan << qint64(0);
}

void TestNumbers::currencyTypedOrPasted()
{
    QFETCH(QString, text);
    QFETCH(int, error);
    QFETCH(qint64, scaled);
    NumberError e = NumberError::None;
    const auto value = ::parseCurrency(text, &e);
    QCOMPARE(int(e), error);
    // has_value must match None exactly, so a value never comes back together with an error.
    QCOMPARE(value.has_value(), error == int(NumberError::None));
    if (value)
        QCOMPARE(value->scaled(), scaled);
}

// The range message quotes both limits in the shown format.
void TestNumbers::numberErrorsAreTurkish()
{
    QCOMPARE(numberErrorText(NumberError::OutOfRange),
             QStringLiteral("Sayı çok büyük. Yazılabilecek en büyük değer 922.337.203.685.477,5807, "
                            "en küçük değer -922.337.203.685.477,5808."));
    QCOMPARE(numberErrorText(NumberError::NotANumber), QStringLiteral("Geçerli bir sayı yazın."));
    QVERIFY(numberErrorText(NumberError::None).isEmpty());
}

// Dates show as dd.MM.yyyy, and SQL dates as quoted yyyy-MM-dd. parseDate takes a one- or
// two-digit day and month, and refuses ISO text and days that do not exist.
void TestNumbers::dates()
{
    QCOMPARE(formatDate(QDate(2018, 3, 5)), QStringLiteral("05.03.2018"));
    QCOMPARE(parseDate(QStringLiteral("5.3.2018")), QDate(2018, 3, 5));
    QCOMPARE(parseDate(QStringLiteral("05.03.18")), QDate(2018, 3, 5));
    QVERIFY(!parseDate(QStringLiteral("2018-03-05")).isValid());
    QVERIFY(!parseDate(QStringLiteral("31.02.2018")).isValid());
    QCOMPARE(DateToSQL(QDate(2018, 3, 5)), QStringLiteral("'2018-03-05'"));
    QCOMPARE(formatDateLong(QDate(2018, 3, 5)), QStringLiteral("05 Mart 2018 Pazartesi"));
}

// A two-digit year maps 18 to 2018 and 75 to 1975. Blanks around the whole text are allowed.
// Signs, inner blanks, years of three or five digits, year zero, a three-digit day and an empty
// part are all refused.
void TestNumbers::datesTypedOrPasted_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("date"); // invalid: refused
    QTest::newRow("full") << "5.3.2018" << QDate(2018, 3, 5);
    QTest::newRow("two-digit year, this century") << "05.03.18" << QDate(2018, 3, 5);
    QTest::newRow("two-digit year, last century") << "1.1.75" << QDate(1975, 1, 1);
    QTest::newRow("blanks around") << " 8.8.2025 " << QDate(2025, 8, 8);
    QTest::newRow("minus in the year") << "8.8.-25" << QDate();
    QTest::newRow("plus in the year") << "8.8.+25" << QDate();
    QTest::newRow("minus in the day") << "-8.8.2025" << QDate();
    QTest::newRow("blank inside") << "8. 8.2025" << QDate();
    QTest::newRow("three-digit year") << "8.8.218" << QDate();
    QTest::newRow("five-digit year") << "8.8.20250" << QDate();
    QTest::newRow("year zero") << "1.1.0000" << QDate();
    QTest::newRow("long day") << "008.8.2025" << QDate();
    QTest::newRow("empty part") << "8..2025" << QDate();
    QTest::newRow("ISO") << "2018-03-05" << QDate();
    QTest::newRow("no such day") << "31.02.2018" << QDate();
}

void TestNumbers::datesTypedOrPasted()
{
    QFETCH(QString, text);
    QFETCH(QDate, date);
    QCOMPARE(::parseDate(text), date);
}

VR_TEST(TestNumbers)
#include "tst_Numbers.moc"
