/*
 * Drives a CurrencyEdit through focus events sent straight to it, key clicks and clipboard pastes,
 * and checks both its text and its value. The value's scaled() form is the amount times 10000, so
 * 12,5 reads back as 125000. Out of focus the field shows grouped text rounded to its display
 * format, two decimals by default. In focus it shows the plain value with every stored decimal. No
 * window is shown, so each test sends FocusIn before typing and FocusOut before checking the shown
 * text. Input that would not fit is refused, leaves the value as it was and is reported through
 * inputRefused.
 */
#include "platform/widgets/CurrencyEdit.h"
#include "support/TestRegistry.h"

#include <QClipboard>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>

class TestCurrencyEdit : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void typedTextBecomesTheValue_data();
    void typedTextBecomesTheValue();
    void displayOutOfFocusPlainInFocus();
    void wholeNumbersOnly();
    void shownTextPastesBackAsTheValue_data();
    void shownTextPastesBackAsTheValue();
    void tooLargeIsRefusedWithAMessage_data();
    void tooLargeIsRefusedWithAMessage();
};

namespace {

// Gives the field focus without a window and selects its whole text, so a following paste or key
// click replaces what was there instead of adding to it.
void focusIn(CurrencyEdit &edit)
{
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    QCoreApplication::sendEvent(&edit, &in);
    edit.selectAll();
}

} // namespace

void TestCurrencyEdit::typedTextBecomesTheValue_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<qint64>("scaled");
    QTest::addColumn<QString>("shown");
    // The shown text is rounded to two decimals and grouped with dots once focus leaves.
    QTest::newRow("decimal comma") << "12,5" << qint64(125000) << "12,50";
    QTest::newRow("grouped") << "1.234,5" << qint64(12345000) << "1.234,50";
    QTest::newRow("negative") << "-1,5" << qint64(-15000) << "-1,50";
    // Four decimals are stored and the fifth rounds: 0,12345 is 1234,5 ten-thousandths, kept as
    // 1235, then shown rounded to 0,12.
    QTest::newRow("four decimals kept") << "0,12345" << qint64(1235) << "0,12";
    // Only the letter is refused, so 1 and 2 join into 12.
    QTest::newRow("letters refused") << "1a2" << qint64(120000) << "12,00";
    // The second comma is refused and its 3 joins the decimals, giving 1,23, scaled 12300.
    QTest::newRow("second comma refused") << "1,2,3" << qint64(12300) << "1,23";
    // Clearing the field gives zero, not the 7 set before.
    QTest::newRow("emptied") << "" << qint64(0) << "0,00";
}

void TestCurrencyEdit::typedTextBecomesTheValue()
{
    QFETCH(QString, typed);
    QFETCH(qint64, scaled);
    QFETCH(QString, shown);
    CurrencyEdit edit;
    // A non-zero start value lets the emptied row show that an empty field means zero.
    edit.setValue(Currency::fromInt(7));
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    QCoreApplication::sendEvent(&edit, &in);
    edit.selectAll();
    // Deletes the selection so typing starts from an empty field.
    edit.del();
    QTest::keyClicks(&edit, typed);
    // The value follows the text while typing, before any focus out.
    QCOMPARE(edit.value().scaled(), scaled);
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(&edit, &out);
    QCOMPARE(edit.text(), shown);
    // Leaving focus only reformats the text; rounding the display to two decimals must not change
    // the stored value.
    QCOMPARE(edit.value().scaled(), scaled);
}

void TestCurrencyEdit::displayOutOfFocusPlainInFocus()
{
    CurrencyEdit edit;
    QSignalSpy changed(&edit, &CurrencyEdit::valueChanged);
    // -12345678 scaled is -1234,5678; out of focus it shows rounded to two decimals with a group
    // dot.
    edit.setValue(Currency::fromScaled(-12345678));
    QCOMPARE(edit.text(), QStringLiteral("-1.234,57"));
    QCOMPARE(changed.count(), 1);
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    QCoreApplication::sendEvent(&edit, &in);
    // In focus the text is plain and ungrouped and keeps all four decimals, so the exact value is
    // edited.
    QCOMPARE(edit.text(), QStringLiteral("-1234,5678"));
    QCOMPARE(edit.value(), Currency::fromScaled(-12345678));
    // A three-decimal format set while focused takes effect on the next focus out: -1234,5678
    // rounds to -1.234,568.
    edit.setDisplayFormat(QStringLiteral(",0.###;-,0.###"));
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(&edit, &out);
    QCOMPARE(edit.text(), QStringLiteral("-1.234,568"));
    // Focus and format changes only redraw the text, so valueChanged was emitted once, by
    // setValue.
    QCOMPARE(changed.count(), 1);
}

void TestCurrencyEdit::wholeNumbersOnly()
{
    CurrencyEdit edit;
    edit.setDecimalsAllowed(false);
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    QCoreApplication::sendEvent(&edit, &in);
    // With decimals off the comma is refused, so 12,5 arrives as 125.
    QTest::keyClicks(&edit, QStringLiteral("12,5"));
    QCOMPARE(edit.value(), Currency::fromInt(125));
}

// What one field shows, copied and pasted into another, is the same value.
void TestCurrencyEdit::shownTextPastesBackAsTheValue_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<qint64>("scaled");
    // 12505000 scaled is 1250,5, so this row has a group separator and a padded trailing zero to
    // read back.
    QTest::newRow("grouped with decimals") << ",0.00;-,0.00" << qint64(12505000);
    QTest::newRow("whole thousands") << "#,###0.###" << qint64(22770000);
    // -12345671250 scaled is -1234567,125: two group separators, a sign and three decimals.
    QTest::newRow("millions, negative") << ",0.###;-,0.###" << qint64(-12345671250);
    // 22770 scaled is 2,277, which fills all three optional decimals of the format.
    QTest::newRow("three decimals") << "#,###0.###" << qint64(22770);
    QTest::newRow("no grouping") << "###0.##" << qint64(22770000);
}

void TestCurrencyEdit::shownTextPastesBackAsTheValue()
{
    QFETCH(QString, format);
    QFETCH(qint64, scaled);
    CurrencyEdit source;
    source.setDisplayFormat(format);
    source.setValue(Currency::fromScaled(scaled));
    CurrencyEdit target;
    focusIn(target);
    QGuiApplication::clipboard()->setText(source.text());
    // The source's formatted text, grouping dots included, must parse back to the same scaled
    // value.
    target.paste();
    QCOMPARE(target.text(), source.text());
    QCOMPARE(target.value().scaled(), scaled);
}

void TestCurrencyEdit::tooLargeIsRefusedWithAMessage_data()
{
    QTest::addColumn<bool>("paste");
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("scaled"); // the value after the refusal
    QTest::addColumn<QString>("shown"); // the field's text after it
    // Typed digit by digit, the digit that would not fit is refused.
    QTest::newRow("typed") << false << "8555578584584574" << qint64(8555578584584570000) << "855557858458457";
    // The 15th and 16th nines would each overflow, leaving 14: -99999999999999 times 10000 is
    // -999999999999990000.
    QTest::newRow("typed negative") << false << "-9999999999999999" << qint64(-999999999999990000) << "-99999999999999";
    // A paste that does not fit is refused as a whole, so the field keeps 7 and, still focused,
    // shows it plainly.
    QTest::newRow("pasted") << true << "8555578584584574" << qint64(70000) << "7";
    // Grouping dots are read as in shown text: 922337203685478 times 10000 is 9223372036854780000,
    // just past the 64-bit limit 9223372036854775807.
    QTest::newRow("pasted grouped") << true << "922.337.203.685.478" << qint64(70000) << "7";
}

void TestCurrencyEdit::tooLargeIsRefusedWithAMessage()
{
    QFETCH(bool, paste);
    QFETCH(QString, text);
    QFETCH(qint64, scaled);
    QFETCH(QString, shown);
    CurrencyEdit edit;
    edit.setValue(Currency::fromInt(7));
    QSignalSpy refused(&edit, &CurrencyEdit::inputRefused);
    focusIn(edit);
    if (paste) {
        QGuiApplication::clipboard()->setText(text);
        edit.paste();
    } else {
        edit.del();
        QTest::keyClicks(&edit, text);
    }
    QCOMPARE(edit.text(), shown);
    QCOMPARE(edit.value().scaled(), scaled);
    // Typing can refuse more than one character, so at least one signal is required and only the
    // first message is checked.
    QVERIFY(refused.count() >= 1);
    QVERIFY(refused.first().first().toString().startsWith(QStringLiteral("Sayı çok büyük.")));
}

VR_TEST(TestCurrencyEdit)
#include "tst_CurrencyEdit.moc"
