#include "platform/widgets/CharFilter.h"
#include "support/TestRegistry.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

class TestCharFilter : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void typedRefusedCharactersAreDropped();
    void pastedControlCharactersAreDropped_data();
    void pastedControlCharactersAreDropped();
    void editableComboBoxIsFilteredWhereItsKeysGo_data();
    void editableComboBoxIsFilteredWhereItsKeysGo();
};

void TestCharFilter::typedRefusedCharactersAreDropped()
{
    QLineEdit edit;
    CharFilter::freeText(&edit);
    QTest::keyClicks(&edit, QStringLiteral("a'b;c%d"));
    QCOMPARE(edit.text(), QStringLiteral("abcd"));
}

// A NUL pasted into a field reached the SQL text and made the statement fail.
void TestCharFilter::pastedControlCharactersAreDropped_data()
{
    QTest::addColumn<bool>("byKey"); // Ctrl+V, or the context menu's paste
    QTest::addColumn<bool>("digitsOnly");
    QTest::newRow("free text, Ctrl+V") << true << false;
    QTest::newRow("free text, menu") << false << false;
    QTest::newRow("digits only, Ctrl+V") << true << true;
}

void TestCharFilter::pastedControlCharactersAreDropped()
{
    QFETCH(bool, byKey);
    QFETCH(bool, digitsOnly);
    QLineEdit edit;
    if (digitsOnly)
        CharFilter::digitsOnly(&edit);
    else
        CharFilter::freeText(&edit);
    QSignalSpy edited(&edit, &QLineEdit::textEdited);
    edit.setText(QStringLiteral("[]"));
    edit.setCursorPosition(1);
    QGuiApplication::clipboard()->setText(QStringLiteral("12") + QChar(0) + QStringLiteral("3") + QChar(0x1B)
                                          + QChar(0x7F) + QStringLiteral("4"));
    if (byKey)
        QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    else
        edit.paste();
    QCOMPARE(edit.text(), QStringLiteral("[1234]"));
    QCOMPARE(edit.cursorPosition(), 5);
    QCoreApplication::processEvents();
    QVERIFY(!edited.isEmpty());
    QCOMPARE(edited.last().first().toString(), QStringLiteral("[1234]"));
}

void TestCharFilter::editableComboBoxIsFilteredWhereItsKeysGo_data()
{
    QTest::addColumn<bool>("onLineEdit"); // the filter given the combo box's line edit, or the combo box
    QTest::newRow("given the line edit") << true;
    QTest::newRow("given the combo box") << false;
}

// The combo box has the focus and hands keys to its line edit itself, past the
// line edit's filters: refused characters got in while typing into it.
void TestCharFilter::editableComboBoxIsFilteredWhereItsKeysGo()
{
    QFETCH(bool, onLineEdit);
    QComboBox combo;
    combo.setEditable(true);
    if (onLineEdit)
        CharFilter::freeText(combo.lineEdit());
    else
        CharFilter::freeText(&combo);
    QTest::keyClicks(&combo, QStringLiteral("a'b;c%d*e"));
    QCOMPARE(combo.currentText(), QStringLiteral("abcde"));
    QTest::keyClicks(combo.lineEdit(), QStringLiteral("!f^"));
    QCOMPARE(combo.currentText(), QStringLiteral("abcdef"));
    // Paste passes, without the control characters.
    QGuiApplication::clipboard()->setText(QStringLiteral("*%") + QChar(0) + QStringLiteral("1"));
    QTest::keyClick(&combo, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(combo.currentText(), QStringLiteral("abcdef*%1"));
}

VR_TEST(TestCharFilter)
#include "tst_CharFilter.moc"
