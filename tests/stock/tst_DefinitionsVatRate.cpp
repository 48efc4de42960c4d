/*
 * Tests the Tkdv_orani_degis VAT-rate dialog against the company's kdvoran_7 table. runDialog
 * opens the dialog through its static run() entry point. Its handler runs while the dialog is
 * modal, edits the KDV_ORANI field and presses Tamam or Vazgec. Afterwards the table is read back
 * with storedValues. The cases cover a comma or a point as the decimal mark, an emptied field,
 * cancelling by button or F12, and text that gets into the field but is not a storable rate, each
 * checked against the messages the script expects.
 */
#include "stock/definitions/Tkdv_orani_degis.h"
#include "support/MessageScript.h"
#include "support/TestRegistry.h"
#include "tst_DefinitionsFixture.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

const QString kTable = QStringLiteral("kdvoran_7");
const QString kColumn = QStringLiteral("KDV_ORANI");

// Runs the dialog from its entry point; the handler gets it with its table open.
void runDialog(DefinitionsCompany &c, const std::function<void(QDialog *)> &inside)
{
    // Set inside the handler, it shows that the settings table is open while the dialog runs. The
    // check after run() shows it is closed again once the dialog is gone.
    bool tableOpen = false;
    {
        ModalScope modal([&](QDialog *d) {
            tableOpen = c.modules.TAYARLAR_T->isActive();
            inside(d);
            return d->result();
        });
        Tkdv_orani_degis::run(&c.modules);
    }
    QVERIFY(tableOpen);
    QVERIFY(!c.modules.TAYARLAR_T->isActive());
}

QLineEdit *rateEdit(QDialog *d)
{
    return d->findChild<QLineEdit *>(QStringLiteral("KDV_ORANI"));
}

} // namespace

class TestKdvOrani : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void rateIsStoredAndReread_data();
    void rateIsStoredAndReread();
    void vazgecKeepsTheStoredRate_data();
    void vazgecKeepsTheStoredRate();
    void rateThatDoesNotFitIsRefused_data();
    void rateThatDoesNotFitIsRefused();
};

void TestKdvOrani::rateIsStoredAndReread_data()
{
    // When before is valid, one row holding it is seeded before the dialog opens.
    QTest::addColumn<QVariant>("before"); // invalid: the table is empty
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");
    QTest::newRow("first rate on a new company") << QVariant() << "18"
                                                 << "18"
                                                 << "18";
    // The comma is stored as a point ("0,5" becomes "0.5") and shown as a comma again when the
    // dialog is reopened.
    QTest::newRow("decimal comma") << QVariant(18.0) << "0,5"
                                   << "0.5"
                                   << "0,5";
    QTest::newRow("decimal point") << QVariant(18.0) << "8.25"
                                   << "8.25"
                                   << "8,25";
    QTest::newRow("four decimals kept") << QVariant(1.0) << "7,1234"
                                        << "7.1234"
                                        << "7,1234";
    // Emptying the field stores NULL, which storedValues reads as "<null>". The reopened field is
    // empty.
    QTest::newRow("emptied") << QVariant(8.0) << ""
                             << "<null>"
                             << "";
}

void TestKdvOrani::rateIsStoredAndReread()
{
    QFETCH(QVariant, before);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    DefinitionsCompany c;
    QVERIFY(c.ready);
    if (before.isValid())
        QVERIFY(storeValues(kTable, kColumn, {before}));
    MessageScript script;

    runDialog(c, [&](QDialog *d) {
        QCOMPARE(d->windowTitle(), QStringLiteral("KDV Oranı"));
        QLineEdit *edit = rateEdit(d);
        QVERIFY(edit);
        // The field starts with the seeded number as QString::number gives it. For example, 18.0
        // shows as "18" and 1.0 as "1".
        QCOMPARE(edit->text(), before.isValid() ? QString::number(before.toDouble()) : QString());
        // The field is cleared with keys rather than setText, so the field's input check sees
        // every character typed.
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, typed);
        // Each typed text passes the field's check unchanged.
        QCOMPARE(edit->text(), typed);
        d->findChild<QPushButton *>(QStringLiteral("Tamam"))->click();
        QCOMPARE(d->result(), int(QDialog::Accepted));
    });
    // No expectation was set on script before this check.
    VERIFY_MESSAGES(script);
    // Still the one row, now holding the new rate.
    QCOMPARE(storedValues(kTable, kColumn), QStringList{stored});

    // A second run reopens the dialog to check how the stored rate is read back and displayed.
    runDialog(c, [&](QDialog *d) {
        QCOMPARE(rateEdit(d)->text(), shown);
        d->findChild<QPushButton *>(QStringLiteral("Vazgec"))->click();
    });
}

void TestKdvOrani::vazgecKeepsTheStoredRate_data()
{
    QTest::addColumn<bool>("byF12");
    QTest::newRow("Vazgeç") << false;
    QTest::newRow("F12 in the field") << true;
}

void TestKdvOrani::vazgecKeepsTheStoredRate()
{
    QFETCH(bool, byF12);
    DefinitionsCompany c;
    QVERIFY(c.ready);
    QVERIFY(storeValues(kTable, kColumn, {18.0}));
    MessageScript script;
    runDialog(c, [&](QDialog *d) {
        QLineEdit *edit = rateEdit(d);
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, QStringLiteral("x1,5,3")); // letters and a second comma are refused
        QCOMPARE(edit->text(), QStringLiteral("1,53"));
        // F12 is sent to the line edit itself, not to the dialog.
        if (byF12)
            QTest::keyClick(edit, Qt::Key_F12);
        else
            d->findChild<QPushButton *>(QStringLiteral("Vazgec"))->click();
        QCOMPARE(d->result(), int(QDialog::Rejected));
    });
    VERIFY_MESSAGES(script);
    // The seeded 18.0 reads back as "18", so neither way of cancelling wrote anything.
    QCOMPARE(storedValues(kTable, kColumn), QStringList{QStringLiteral("18")});
}

// A pasted "1e20" was stored as -922337203685477.5808.
void TestKdvOrani::rateThatDoesNotFitIsRefused_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    // Each text is refused on Tamam with the message given in the row.
    QTest::newRow("too large") << "1e20"
                               << "Sayı çok büyük.";
    QTest::newRow("not a number") << "1.2.3"
                                  << "Geçerli bir oran yazın.";
}

void TestKdvOrani::rateThatDoesNotFitIsRefused()
{
    QFETCH(QString, text);
    QFETCH(QString, message);
    DefinitionsCompany c;
    QVERIFY(c.ready);
    QVERIFY(storeValues(kTable, kColumn, {18.0}));
    MessageScript script;
    script.expect(message);
    runDialog(c, [&](QDialog *d) {
        // setText bypasses the per-key check that typing goes through.
        rateEdit(d)->setText(text); // as a paste that passed the field's check would
        d->findChild<QPushButton *>(QStringLiteral("Tamam"))->click();
        QCOMPARE(d->result(), 0); // still open
        // Vazgec closes the dialog so that run() returns.
        d->findChild<QPushButton *>(QStringLiteral("Vazgec"))->click();
    });
    VERIFY_MESSAGES(script);
    // The seeded rate is untouched after the refusal.
    QCOMPARE(storedValues(kTable, kColumn), QStringList{QStringLiteral("18")});
}

VR_TEST(TestKdvOrani)
#include "tst_DefinitionsVatRate.moc"
