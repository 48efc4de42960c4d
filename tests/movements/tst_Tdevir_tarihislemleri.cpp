/*
 * Drives the Tdevir_tarihislemleri dialog, which shows and saves the HAREKET_DEVRI and
 * YILLIK_DEVIR dates of devirtarih_7. Each test makes a MovementCompany, optionally inserts a
 * stored row, and calls runDialog. runDialog catches the modal dialog that
 * Tdevir_tarihislemleri::run opens and hands it to a step, which sets the shown date and clicks
 * buttons or presses keys. Afterwards storedRows reads the table back, and MessageScript checks
 * that exactly the expected messages were shown.
 */
#include "movements/core/TransferDates.h"
#include "movements/transfer/Tdevir_tarihislemleri.h"
#include "support/MessageScript.h"
#include "support/ModalScope.h"
#include "support/TestRegistry.h"
#include "tst_MovementFixture.h"

#include <QDateEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Runs the dialog through runModal; the step gets it shown and drives it.
void runDialog(const std::function<void(Tdevir_tarihislemleri *)> &step)
{
    // The handler shows the dialog before the step so that visibility checks and key presses work.
    // It then returns the result the step left on the dialog, so accepting or rejecting inside the
    // step decides what run receives.
    ModalScope modal([&](QDialog *d) {
        auto *dialog = qobject_cast<Tdevir_tarihislemleri *>(d);
        d->show();
        step(dialog);
        const int result = d->result();
        d->hide();
        return result;
    });
    Tdevir_tarihislemleri::run();
}

QString storedRows()
{
    // Each row becomes "HAREKET_DEVRI/YILLIK_DEVIR" from the values' string form, for example
    // "2024-05-01/2003-01-01", and rows are joined with '|'. finish releases the query before the
    // next test uses the connection.
    QSqlQuery q(Database::connection());
    q.exec(QStringLiteral("SELECT HAREKET_DEVRI, YILLIK_DEVIR FROM devirtarih_7"));
    QStringList rows;
    while (q.next())
        rows << q.value(0).toString() + u'/' + q.value(1).toString();
    q.finish();
    return rows.join(u'|');
}

} // namespace

class TestTdevir_tarihislemleri : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void firstDateStartsTheRow();
    void saveWithoutChangesKeepsTheDialogOpen();
    void closingWithChanges_data();
    void closingWithChanges();
    void emptyDatesOfAStoredRowAreFilled_data();
    void emptyDatesOfAStoredRowAreFilled();
    void enterMovesOnAndCaptionsAreTied();
};

// On an empty table, setting a date marks the dialog changed, and Kaydet accepts it. A new row is
// written in which YILLIK_DEVIR gets 2003-01-01 although no yearly date was typed.
void TestTdevir_tarihislemleri::firstDateStartsTheRow()
{
    MovementCompany c;
    QVERIFY(c.ready);
    MessageScript script;
    bool finished = false;
    runDialog([&](Tdevir_tarihislemleri *d) {
        QCOMPARE(d->windowTitle(), QStringLiteral("Devir Tarihleri"));
        QVERIFY(!d->shownDate().isValid()); // empty table: no date shown
        QVERIFY(!d->changed());
        d->setShownDate(QDate(2024, 5, 1));
        QVERIFY(d->changed());
        QTest::mouseClick(d->Kaydet, Qt::LeftButton);
        finished = d->result() == QDialog::Accepted;
    });
    QVERIFY(finished);
    QCOMPARE(storedRows(), QStringLiteral("2024-05-01/2003-01-01"));
    VERIFY_MESSAGES(script);
    QVERIFY(c.errors.isEmpty());
}

// With a stored row and no edits, Kaydet writes nothing and leaves the dialog visible, and the row
// still reads "2020-02-02/2019-01-01" afterwards.
void TestTdevir_tarihislemleri::saveWithoutChangesKeepsTheDialogOpen()
{
    MovementCompany c;
    QVERIFY(c.ready);
    QVERIFY(c.exec(QStringLiteral("INSERT INTO devirtarih_7 VALUES ('2020-02-02', '2019-01-01')")));
    MessageScript script;
    runDialog([&](Tdevir_tarihislemleri *d) {
        QCOMPARE(d->shownDate(), QDate(2020, 2, 2));
        QTest::mouseClick(d->Kaydet, Qt::LeftButton);
        QVERIFY(d->isVisible());
        QTest::keyClick(d, Qt::Key_F12); // closes without a question
        QVERIFY(!d->isVisible());
    });
    QCOMPARE(storedRows(), QStringLiteral("2020-02-02/2019-01-01"));
    VERIFY_MESSAGES(script);
}

// Each row pairs a way of closing with the answer to the changed-data question. Yes stores the
// typed 2021-03-04, and No keeps 2020-02-02; YILLIK_DEVIR stays 2019-01-01 either way.
void TestTdevir_tarihislemleri::closingWithChanges_data()
{
    QTest::addColumn<int>("how"); // 0 Vazgeç, 1 F12, 2 Esc
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QString>("expected");
    QTest::newRow("Vazgeç, No keeps the stored date") << 0 << false << "2020-02-02/2019-01-01";
    QTest::newRow("F12, No") << 1 << false << "2020-02-02/2019-01-01";
    QTest::newRow("Esc, Yes saves") << 2 << true << "2021-03-04/2019-01-01";
    QTest::newRow("Vazgeç, Yes saves") << 0 << true << "2021-03-04/2019-01-01";
}

void TestTdevir_tarihislemleri::closingWithChanges()
{
    QFETCH(int, how);
    QFETCH(bool, yes);
    QFETCH(QString, expected);
    MovementCompany c;
    QVERIFY(c.ready);
    QVERIFY(c.exec(QStringLiteral("INSERT INTO devirtarih_7 VALUES ('2020-02-02', '2019-01-01')")));
    MessageScript script;
    // The question is expected once in every case, whichever way the dialog is closed, and is
    // answered with the row's yes flag.
    script.expect(QStringLiteral("\r\nBİLGİLER DEĞİŞMİŞ.\r\n\r\nKAYDEDİLSİN Mİ?"), yes ? Msg::Yes : Msg::No);
    runDialog([&](Tdevir_tarihislemleri *d) {
        d->setShownDate(QDate(2021, 3, 4));
        if (how == 0)
            QTest::mouseClick(d->Vazgec, Qt::LeftButton);
        else
            QTest::keyClick(d->HAREKET_DEVRI, how == 1 ? Qt::Key_F12 : Qt::Key_Escape);
        QVERIFY(!d->isVisible());
    });
    QCOMPARE(storedRows(), expected);
    VERIFY_MESSAGES(script);
    // The question is shown as a Warning-kind message.
    QCOMPARE(script.recorded().first().kind, Msg::Kind::Warning);
}

// Saving fills a NULL YILLIK_DEVIR with 2003-01-01. A cleared date, typed as an invalid QDate, is
// stored as 2003-01-01 in HAREKET_DEVRI while the stored 2019-01-01 is kept.
void TestTdevir_tarihislemleri::emptyDatesOfAStoredRowAreFilled_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<QDate>("typed");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty yearly date") << "'2020-02-02', NULL" << QDate(2022, 1, 5) << "2022-01-05/2003-01-01";
    QTest::newRow("date cleared") << "'2020-02-02', '2019-01-01'" << QDate() << "2003-01-01/2019-01-01";
}

void TestTdevir_tarihislemleri::emptyDatesOfAStoredRowAreFilled()
{
    QFETCH(QString, row);
    QFETCH(QDate, typed);
    QFETCH(QString, expected);
    MovementCompany c;
    QVERIFY(c.ready);
    // The row text is spliced into the INSERT as given, so NULL reaches the table as an SQL NULL.
    QVERIFY(c.exec(QStringLiteral("INSERT INTO devirtarih_7 VALUES (") + row + u')'));
    MessageScript script;
    runDialog([&](Tdevir_tarihislemleri *d) {
        d->setShownDate(typed);
        QTest::mouseClick(d->Kaydet, Qt::LeftButton);
        QVERIFY(!d->isVisible());
    });
    QCOMPARE(storedRows(), expected);
    VERIFY_MESSAGES(script);
}

// The date field carries its caption as its accessible name and uses the dd.MM.yyyy display
// format. Return moves focus on to Kaydet instead of closing the dialog.
void TestTdevir_tarihislemleri::enterMovesOnAndCaptionsAreTied()
{
    MovementCompany c;
    QVERIFY(c.ready);
    MessageScript script;
    runDialog([&](Tdevir_tarihislemleri *d) {
        QCOMPARE(d->HAREKET_DEVRI->accessibleName(), QStringLiteral("Son Hareket Devri"));
        QCOMPARE(d->HAREKET_DEVRI->displayFormat(), QStringLiteral("dd.MM.yyyy"));
        // The result of the wait is not checked; focus is then set on the field directly.
        [[maybe_unused]] const bool active = QTest::qWaitForWindowActive(d);
        d->HAREKET_DEVRI->setFocus();
        QTest::keyClick(d->HAREKET_DEVRI, Qt::Key_Return);
        QVERIFY(d->isVisible()); // Enter does not close the dialog
        QCOMPARE(QApplication::focusWidget(), d->Kaydet);
        grabTo(d, QStringLiteral("transfer-dates"));
        // reject closes the dialog so that run returns and the test can finish.
        d->reject();
    });
    VERIFY_MESSAGES(script);
}

VR_TEST(TestTdevir_tarihislemleri)
#include "tst_Tdevir_tarihislemleri.moc"
