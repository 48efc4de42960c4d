/*
 * Checks two main-menu items. The new stock movement item makes one entry screen for the run, in
 * NEW__ state and titled for a new movement, and it warns instead of reopening while that screen
 * is visible. After a confirmed close it hands back the same screen with its fields cleared. The
 * transfer date fix item runs the transfer dates dialog modally, even though its parent transfer
 * menu is hidden.
 */
#include "app/Tfrmana.h"
#include "movements/entry/Tyeni_stok_hareketi.h"
#include "movements/transfer/Tdevir_tarihislemleri.h"
#include "support/MessageScript.h"
#include "support/ModalScope.h"
#include "support/TestCompany.h"
#include "support/TestRegistry.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

// "Yeni Stok Hareketi" in the main menu: one entry screen for the run, opened
// for a new movement, refused while it is visible; the hidden transfer menu's
// "Devir Tarihini Düzelt" opens the transfer dates dialog.
class TestTfrmanaMovementEntry : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void newMovementItem();
    void transferDatesItemStaysHidden();
};

// Opens the entry screen, types into it, and then checks that a second trigger only warns, that
// closing asks about changes, and that reopening clears the screen.
void TestTfrmanaMovementEntry::newMovementItem()
{
    TestCompany company;
    QVERIFY(company.ready);
    Tfrmana window;
    QAction *item = window.action(QStringLiteral("YeniStokHareketi"));
    QVERIFY(item && item->isEnabled());
    QVERIFY(!window.movementEntry());

    item->trigger();
    Tyeni_stok_hareketi *entry = window.movementEntry();
    QVERIFY(entry && entry->isVisible());
    QCOMPARE(entry->RECSTATUS, NEW__);
    QCOMPARE(entry->windowTitle(), QStringLiteral("Yeni Stok Hareketi"));
    // Text typed into Q5 gives the warning path something it must leave untouched and gives the
    // later close a change to ask about.
    entry->findChild<QLineEdit *>(QStringLiteral("Q5"))->setText(QStringLiteral("yazılan"));
    {
        MessageScript script;
        script.expect(QStringLiteral("\r\nSTOK HAREKET FORMU AÇIK."));
        item->trigger();
        VERIFY_MESSAGES(script);
        // The refusal is checked by kind as well as text: it must come as a warning box.
        QCOMPARE(script.recorded().first().kind, Msg::Kind::Warning);
    }
    QCOMPARE(entry->findChild<QLineEdit *>(QStringLiteral("Q5"))->text(), QStringLiteral("yazılan")); // untouched
    {
        MessageScript script;
        // Yes to the changed-card question lets the close go on; the screen is then hidden, not
        // destroyed.
        script.expect(QStringLiteral("Stok Hareket kartında değişiklikler olmuş."), Msg::Yes);
        entry->close();
        VERIFY_MESSAGES(script);
    }
    QVERIFY(!entry->isVisible());
    item->trigger();
    // The same object comes back with Q5 emptied, so reopening resets the screen for a new
    // movement.
    QCOMPARE(window.movementEntry(), entry);
    QCOMPARE(entry->findChild<QLineEdit *>(QStringLiteral("Q5"))->text(), QString());
    entry->hide();
}

void TestTfrmanaMovementEntry::transferDatesItemStaysHidden()
{
    TestCompany company;
    QVERIFY(company.ready);
    Tfrmana window;
    QAction *menu = window.action(QStringLiteral("DevirIslemleri"));
    // The transfer menu is hidden, yet its date fix item exists as an action and still runs when
    // triggered directly.
    QVERIFY(menu && !menu->isVisible());
    QAction *item = window.action(QStringLiteral("DevirTarihiDuzelt"));
    QVERIFY(item);
    QString shown;
    bool transferDialog = false;
    // Records the title and type of the modal dialog and returns 0, so the dialog ends at once and
    // does not block the test.
    ModalScope modal([&](QDialog *d) {
        shown = d->windowTitle();
        transferDialog = qobject_cast<Tdevir_tarihislemleri *>(d) != nullptr;
        return 0;
    });
    item->trigger();
    QVERIFY(transferDialog);
    QCOMPARE(shown, QStringLiteral("Devir Tarihleri"));
}

VR_TEST(TestTfrmanaMovementEntry)
#include "tst_TfrmanaMovementEntry.moc"
