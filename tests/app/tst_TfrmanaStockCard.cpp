/*
 * Checks that the main menu's new stock card item makes one editor for the run, in NEW__ state and
 * titled for a new card, and refuses with a warning while that editor is visible. After a
 * confirmed close, a trigger hands back the same editor with its record state, OTOSN and Q1 field
 * reset for a new card.
 */
#include "app/Tfrmana.h"
#include "stock/card/Tyeni_stok_karti.h"
#include "support/MessageScript.h"
#include "support/TestCompany.h"
#include "support/TestRegistry.h"

#include <QAction>
#include <QLineEdit>
#include <QTest>

// "Yeni Stok Kartı" in the main menu: one editor for the run, opened empty,
// refused while it is visible.
class TestTfrmanaStockCard : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void newStockCardItem();
};

// Opens the editor, checks the refusal while it is visible, dirties it as if a saved card were
// being edited, closes it, and checks that reopening resets it.
void TestTfrmanaStockCard::newStockCardItem()
{
    TestCompany company;
    QVERIFY(company.ready);
    Tfrmana window;
    QAction *item = window.action(QStringLiteral("YeniStokKarti"));
    QVERIFY(item && item->isEnabled());
    QVERIFY(!window.stockCardEditor());

    item->trigger();
    Tyeni_stok_karti *editor = window.stockCardEditor();
    QVERIFY(editor && editor->isVisible());
    QCOMPARE(editor->RECSTATUS, NEW__);
    QCOMPARE(editor->windowTitle(), QStringLiteral("Yeni Stok Kartı"));
    {
        MessageScript script;
        script.expect(QStringLiteral("\r\nSTOK FORMU AÇIK."));
        item->trigger();
        VERIFY_MESSAGES(script);
        QCOMPARE(script.recorded().first().kind, Msg::Kind::Warning);
    }
    editor->findChild<QLineEdit *>(QStringLiteral("Q1"))->setText(QStringLiteral("X"));
    // With the Q1 text, OTOSN 5 and EDIT__ make the editor look like a changed saved card, which
    // gives the reset below values to clear.
    editor->SCRD.OTOSN = 5;
    editor->RECSTATUS = EDIT__;
    {
        MessageScript script;
        // Yes lets the close proceed, after which the editor is only hidden.
        script.expect(QStringLiteral("Stok kartında değişiklikler olmuş."), Msg::Yes);
        editor->close();
        VERIFY_MESSAGES(script);
    }
    QVERIFY(!editor->isVisible());
    // The same editor comes back, cleared for a new card.
    item->trigger();
    QCOMPARE(window.stockCardEditor(), editor);
    QCOMPARE(editor->RECSTATUS, NEW__);
    QCOMPARE(editor->SCRD.OTOSN, 0);
    QCOMPARE(editor->findChild<QLineEdit *>(QStringLiteral("Q1"))->text(), QString());
}

VR_TEST(TestTfrmanaStockCard)
#include "tst_TfrmanaStockCard.moc"
