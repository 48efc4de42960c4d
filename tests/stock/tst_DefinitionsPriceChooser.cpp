/*
 * Drives the Tfiyatbelirle price chooser through its modal loop with keyboard input. The
 * ModalScope handler runs while the dialog is modal, replays each data row's keys and returns the
 * dialog's result. choose() must pass that result on: the chosen column number, or 0 when nothing
 * is confirmed. A second test checks that a caption passed to choose() shows in the group box only
 * while the dialog runs.
 */
#include "stock/definitions/Tfiyatbelirle.h"
#include "support/TestRegistry.h"
#include "tst_DefinitionsFixture.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QTest>

#include <algorithm>

// Registers the key list type so QTest can hold it in a data column.
Q_DECLARE_METATYPE(QList<QKeyCombination>)

class TestFiyatbelirle : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void keysChooseAndConfirm_data();
    void keysChooseAndConfirm();
    void frameCaptionIsReplacedAndPutBack();
};

void TestFiyatbelirle::keysChooseAndConfirm_data()
{
    QTest::addColumn<QList<QKeyCombination>>("keys");
    QTest::addColumn<int>("result"); // 0: not confirmed
    const auto alt = [](Qt::Key k) { return QKeyCombination(Qt::AltModifier, k); };
    const QKeyCombination enter(Qt::Key_Return), esc(Qt::Key_Escape), f12(Qt::Key_F12);
    QTest::newRow("Enter at once: the first price") << QList{enter} << 1;
    QTest::newRow("Alt+3, Enter") << QList{alt(Qt::Key_3), enter} << 3;
    // The last pick before confirming wins. Alt+4 then Alt+2 confirms column 2.
    QTest::newRow("Alt+4, Alt+2, Enter") << QList{alt(Qt::Key_4), alt(Qt::Key_2), enter} << 2;
    QTest::newRow("Alt+4, Alt+A (Tamam)") << QList{alt(Qt::Key_4), alt(Qt::Key_A)} << 4;
    QTest::newRow("Alt+3, Esc") << QList{alt(Qt::Key_3), esc} << 0;
    QTest::newRow("Alt+2, F12") << QList{alt(Qt::Key_2), f12} << 0;
    QTest::newRow("Alt+2, Alt+V (Vazgeç)") << QList{alt(Qt::Key_2), alt(Qt::Key_V)} << 0;
}

void TestFiyatbelirle::keysChooseAndConfirm()
{
    QFETCH(QList<QKeyCombination>, keys);
    QFETCH(int, result);
    Tfiyatbelirle chooser;
    QCOMPARE(chooser.windowTitle(), QStringLiteral(".:: Fiyat Seçimi ::."));
    // Column 4 is checked beforehand so that startedAt can show choose() moving back to the first
    // column when it opens.
    chooser.checkColumn(4); // what an earlier report left checked
    int startedAt = 0;
    {
        ModalScope modal([&](QDialog *d) {
            startedAt = chooser.chosenColumn();
            d->show();
            d->activateWindow();
            // If the dialog never becomes active, it is rejected rather than sending keys to
            // another window.
            if (!QTest::qWaitForWindowActive(d))
                return int(QDialog::Rejected);
            for (const QKeyCombination k : keys) {
                // Stops once a key has closed the dialog (Enter, Esc, F12 or a mnemonic), so later
                // keys never reach a hidden window.
                if (!d->isVisible())
                    break;
                QTest::keyClick(d, k.key(), k.keyboardModifiers());
                // A mnemonic presses its button with a short animation before the
                // click: wait until no button is held down (a loaded machine may
                // take longer than the animation's 100 ms).
                if (k.keyboardModifiers() & Qt::AltModifier) {
                    const QList<QAbstractButton *> buttons = d->findChildren<QAbstractButton *>();
                    const auto held = [&] {
                        return std::any_of(buttons.cbegin(), buttons.cend(),
                                           [](QAbstractButton *b) { return b->isDown(); });
                    };
                    // The outcome is ignored. The 3000 ms only bounds how long the loop waits
                    // before the next key.
                    [[maybe_unused]] const bool released = QTest::qWaitFor([&] { return !held(); }, 3000);
                }
            }
            // A dialog still open after all its keys yields -1, which matches no row's expected
            // result.
            return d->isVisible() ? -1 : d->result();
        });
        QCOMPARE(chooser.choose(), result);
    }
    QCOMPARE(startedAt, 1);
    // confirmed() must be true exactly when a column number came back.
    QCOMPARE(chooser.confirmed(), result != 0);
    QVERIFY(!chooser.isVisible());
}

void TestFiyatbelirle::frameCaptionIsReplacedAndPutBack()
{
    Tfiyatbelirle chooser;
    auto *frame = chooser.findChild<QGroupBox *>();
    QCOMPARE(frame->title(), QStringLiteral(" Fiyat Seçimi "));
    QString shownCaption;
    ModalScope modal([&](QDialog *d) {
        // The caption is read while the dialog is modal, before reject() ends it.
        shownCaption = frame->title();
        d->reject();
        return d->result();
    });
    QCOMPARE(chooser.choose(QStringLiteral("Alış Fiyatınızı Seçiniz")), 0);
    QCOMPARE(shownCaption, QStringLiteral("Alış Fiyatınızı Seçiniz"));
    // Afterwards the frame holds "Fiyat Seçimi" without the surrounding spaces it had at
    // construction.
    QCOMPARE(frame->title(), QStringLiteral("Fiyat Seçimi"));
}

VR_TEST(TestFiyatbelirle)
#include "tst_DefinitionsPriceChooser.moc"
