/*
 * Tests for the notes window Tfrm_notlar. Each test builds a fresh TestCompany database, seeds
 * rows with direct SQL through addNote, and then drives the window through its toolbar actions,
 * its public slots or key presses. Modal dialogs are answered by a ModalScope handler, and message
 * boxes by a MessageScript. Results are checked twice: on the window's own model and widgets, and
 * on what really reached the table. For the table, storedRows reads through a separate NotesModel,
 * so unsaved edits in the window never count as stored.
 */
#include "modules/core/NotesModel.h"
#include "modules/notes/Tfrm_notlar.h"
#include "modules/notes/Ttarih_secimi.h"
#include "platform/widgets/ReportPreview.h"
#include "support/MessageScript.h"
#include "support/ModalScope.h"
#include "support/TestCompany.h"
#include "support/TestRegistry.h"
#include "support/TestWidgets.h"

#include <QAction>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTest>
#include <QToolBar>

namespace {

// Every stored note in table order.
QList<Note> storedRows()
{
    // A second model, apart from the window's, so only posted rows are seen; if it cannot open,
    // the empty list makes the size checks fail.
    NotesModel m;
    return m.open() ? m.storedNotes() : QList<Note>();
}

// Writes straight to Notlar_7 with a fixed TARIH, bypassing the window, so tests must seed before
// the window is built or call refresh afterwards; read becomes DURUM.
bool addNote(int sn, int d, int m, int y, const QString &text, bool read = false)
{
    return TestCompany::exec(QStringLiteral("INSERT INTO Notlar_7 (SN, TARIH, UDAY, UMON, UYEA, ACIKLAMA, DURUM) "
                                            "VALUES (?, '2026-11-20', ?, ?, ?, ?, ?)"),
                             {sn, d, m, y, text, read});
}

// Goes through the toolbar's QAction found by object name, so the test fires the same action the
// button does.
void trigger(Tfrm_notlar &w, const char *name)
{
    w.toolbar->findChild<QAction *>(QString::fromLatin1(name))->trigger();
}

// Answers the reminder date dialog: the date, and the month and year boxes.
ModalHandler chooseReminder(const QDate &date, bool zeroMonth, bool zeroYear, QDate *startedAt = nullptr)
{
    // Any dialog that is not a Ttarih_secimi is rejected rather than accepted. startedAt is read
    // before the date is overwritten, so it records the date the dialog opened on.
    return [=](QDialog *d) {
        auto *dialog = qobject_cast<Ttarih_secimi *>(d);
        if (!dialog)
            return int(QDialog::Rejected);
        if (startedAt)
            *startedAt = dialog->trhx->selectedDate();
        dialog->trhx->setSelectedDate(date);
        dialog->_month->setChecked(zeroMonth);
        dialog->_year->setChecked(zeroYear);
        TestWidgets::grabTo(dialog, QStringLiteral("tarih_secimi"));
        return int(QDialog::Accepted);
    };
}

} // namespace

class TestTfrm_notlar : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void writingANoteStoresIt();
    void reminderDialogStartsAndZeroes_data();
    void reminderDialogStartsAndZeroes();
    void cancelledReminderChangesNothing();
    void pastedTextKeepsItsLettersAndTheWidth();
    void deleteAsksFirst();
    void movingAndClosingPostTheEdits();
    void cancelUndoesTheEdits();
    void previewShowsTheStoredNotes();
};

// A new note gets today's date as TARIH and an unread DURUM, and its SN becomes 1 on an empty
// table.
void TestTfrm_notlar::writingANoteStoresIt()
{
    TestCompany company;
    QVERIFY(company.ready);
    Tfrm_notlar w;
    QVERIFY(TestWidgets::showActive(&w));
    QCOMPARE(w.windowTitle(), QStringLiteral("NOTLAR"));
    QCOMPARE(w.StatusBar1->text(), QStringLiteral("Toplam Açıklama -> 0"));
    trigger(w, "btnYeni");
    QCOMPARE(w.model()->rowCount(), 1);
    QVERIFY(w.TARIH->hasFocus());
    w.ACIKLAMA->setFocus();
    // Typed, the free-text marks are dropped; Turkish letters stay.
    TestWidgets::typeText(w.ACIKLAMA, QStringLiteral("Kira'yı öde; İĞŞ"));
    QCOMPARE(w.ACIKLAMA->toPlainText(), QStringLiteral("Kirayı öde İĞŞ"));
    {
        // The picked date is 2027-03-15 with only the year box checked, so the fields become 15, 3
        // and 0, stored as "15-3-0". The scope ends before the asserts, so the handler cannot
        // answer later dialogs.
        ModalScope modal(chooseReminder(QDate(2027, 3, 15), false, true));
        w.btnUyariTarihi->click();
    }
    QCOMPARE(w.UDAY->text(), QStringLiteral("15"));
    QCOMPARE(w.UMON->text(), QStringLiteral("3"));
    QCOMPARE(w.UYEA->text(), QStringLiteral("0"));
    QVERIFY(w.ACIKLAMA->hasFocus());
    trigger(w, "btnKaydet");
    const QList<Note> rows = storedRows();
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].SN, 1);
    QCOMPARE(rows[0].ACIKLAMA, QStringLiteral("Kirayı öde İĞŞ"));
    QCOMPARE(rows[0].UDMY(), QStringLiteral("15-3-0"));
    QCOMPARE(rows[0].TARIH, QDate::currentDate());
    QCOMPARE(rows[0].DURUM, false);
    QCOMPARE(w.StatusBar1->text(), QStringLiteral("Toplam Açıklama -> 1"));
    QVERIFY(company.errors.isEmpty());
    // The height is fixed before the grab so the screenshot has a stable size.
    w.resize(w.width(), 460);
    TestWidgets::grabTo(&w, QStringLiteral("notlar"));
}

// Each row seeds a stored reminder, gives the date the dialog must open on, and gives what is
// stored after the test picks 2028-05-20. A checked month or year box zeroes that part, as in
// "20-0-2028". A reminder that is not a full valid date opens on today: a zero month, all zeros,
// or 31 April (April has 30 days).
void TestTfrm_notlar::reminderDialogStartsAndZeroes_data()
{
    QTest::addColumn<int>("day");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("year");
    QTest::addColumn<QDate>("start");
    QTest::addColumn<bool>("zeroMonth");
    QTest::addColumn<bool>("zeroYear");
    QTest::addColumn<QString>("stored");

    const QDate today = QDate::currentDate();
    QTest::newRow("from its date, one day") << 15 << 3 << 2027 << QDate(2027, 3, 15) << false << false << "20-5-2028";
    QTest::newRow("every month") << 15 << 3 << 2027 << QDate(2027, 3, 15) << true << false << "20-0-2028";
    QTest::newRow("day only") << 15 << 3 << 2027 << QDate(2027, 3, 15) << true << true << "20-0-0";
    QTest::newRow("month 0 starts today") << 15 << 0 << 0 << today << false << true << "20-5-0";
    QTest::newRow("no reminder starts today") << 0 << 0 << 0 << today << false << false << "20-5-2028";
    QTest::newRow("a day the month lacks starts today") << 31 << 4 << 2026 << today << false << false << "20-5-2028";
}

void TestTfrm_notlar::reminderDialogStartsAndZeroes()
{
    QFETCH(int, day);
    QFETCH(int, month);
    QFETCH(int, year);
    QFETCH(QDate, start);
    QFETCH(bool, zeroMonth);
    QFETCH(bool, zeroYear);
    TestCompany company;
    QVERIFY(company.ready);
    // SN 3 is checked again after saving, to show that choosing a reminder keeps the note's
    // number.
    QVERIFY(addNote(3, day, month, year, QStringLiteral("not")));
    Tfrm_notlar w;
    w.show();
    QCOMPARE(w.currentRow(), 0);
    QDate startedAt;
    {
        ModalScope modal(chooseReminder(QDate(2028, 5, 20), zeroMonth, zeroYear, &startedAt));
        w.chooseReminder();
    }
    QCOMPARE(startedAt, start);
    QVERIFY(w.kaydet());
    QTEST(storedRows().value(0).UDMY(), "stored");
    QCOMPARE(storedRows().value(0).SN, 3);
}

void TestTfrm_notlar::cancelledReminderChangesNothing()
{
    TestCompany company;
    QVERIFY(company.ready);
    QVERIFY(addNote(1, 15, 3, 2027, QStringLiteral("not")));
    Tfrm_notlar w;
    w.show();
    {
        // Rejecting the dialog must leave both the fields and the model's modified flag untouched.
        ModalScope modal([](QDialog *) { return int(QDialog::Rejected); });
        w.chooseReminder();
    }
    QVERIFY(!w.model()->isModified(0));
    QCOMPARE(w.UDAY->text(), QStringLiteral("15"));
}

void TestTfrm_notlar::pastedTextKeepsItsLettersAndTheWidth()
{
    TestCompany company;
    QVERIFY(company.ready);
    Tfrm_notlar w;
    w.show();
    w.yeni();
    w.ACIKLAMA->setFocus();
    // A paste keeps apostrophes and the marks typing drops; control characters go.
    w.ACIKLAMA->insertPlainText(QStringLiteral("Ali'nin \"borç\"") + QChar(0) + QChar(7) + QStringLiteral("\tödendi%"));
    QCOMPARE(w.ACIKLAMA->toPlainText(), QStringLiteral("Ali'nin \"borç\"\tödendi%"));
    QVERIFY(w.kaydet());
    QCOMPARE(storedRows().value(0).ACIKLAMA, QStringLiteral("Ali'nin \"borç\"\tödendi%"));

    // The box holds 240 characters; a longer paste is cut there.
    w.ACIKLAMA->selectAll();
    // 300 pasted characters are cut to 240 in the box, and the same 240 reach both the table and
    // the window's model.
    w.ACIKLAMA->insertPlainText(QString(300, QChar(u'ş')));
    QCOMPARE(w.ACIKLAMA->toPlainText(), QString(240, QChar(u'ş')));
    QVERIFY(w.kaydet());
    QCOMPARE(storedRows().value(0).ACIKLAMA, QString(240, QChar(u'ş')));
    QCOMPARE(w.model()->data(w.model()->index(0, NotesModel::ACIKLAMA)).toString(), QString(240, QChar(u'ş')));
}

void TestTfrm_notlar::deleteAsksFirst()
{
    TestCompany company;
    QVERIFY(company.ready);
    Tfrm_notlar w;
    w.show();
    {
        MessageScript none;
        // With no rows, sil returns without a question, which the empty MessageScript checks.
        w.sil(); // an empty table asks nothing
        VERIFY_MESSAGES(none);
    }
    QVERIFY(addNote(1, 1, 0, 0, QStringLiteral("bir")));
    QVERIFY(addNote(2, 2, 0, 0, QStringLiteral("iki")));
    // refresh is needed because the two rows were inserted behind the window's back.
    w.refresh();
    w.setCurrentRow(1);
    {
        MessageScript script;
        // Answering No keeps both rows. The box must carry the DİKKAT caption and have No as its
        // default button.
        script.expect(QStringLiteral("AKTİF AÇIKLAMA SİLİNECEK. ONAYLIYORMUSUZ."), Msg::No);
        trigger(w, "btnSil");
        VERIFY_MESSAGES(script);
        QCOMPARE(script.recorded().first().caption, QStringLiteral("DİKKAT"));
        QCOMPARE(script.recorded().first().defaultButton, Msg::No);
        QCOMPARE(storedRows().size(), 2);
    }
    {
        MessageScript script;
        // Answering Yes removes the current row, "iki", and the window then shows "bir" and a
        // count of 1.
        script.expect(QStringLiteral("AKTİF AÇIKLAMA SİLİNECEK."), Msg::Yes);
        trigger(w, "btnSil");
        VERIFY_MESSAGES(script);
    }
    QCOMPARE(storedRows().size(), 1);
    QCOMPARE(storedRows().value(0).ACIKLAMA, QStringLiteral("bir"));
    QCOMPARE(w.StatusBar1->text(), QStringLiteral("Toplam Açıklama -> 1"));
    QCOMPARE(w.ACIKLAMA->toPlainText(), QStringLiteral("bir"));
}

// Stored notes are numbered 1 to 3 in order, and the window opens on the first one.
void TestTfrm_notlar::movingAndClosingPostTheEdits()
{
    TestCompany company;
    QVERIFY(company.ready);
    for (int i = 1; i <= 3; ++i)
        QVERIFY(addNote(i, i, 0, 0, QStringLiteral("not %1").arg(i)));
    Tfrm_notlar w;
    QVERIFY(TestWidgets::showActive(&w));
    QCOMPARE(w.ACIKLAMA->toPlainText(), QStringLiteral("not 1"));
    trigger(w, "btnSon");
    QCOMPARE(w.currentRow(), 2);
    QVERIFY(w.TARIH->hasFocus());
    trigger(w, "btnOnceki");
    QCOMPARE(w.ACIKLAMA->toPlainText(), QStringLiteral("not 2"));
    w.DURUM->setChecked(true);
    // Leaving row 1 posts its checked DURUM, so the table already holds it before the test
    // returns.
    trigger(w, "btnIlk"); // leaving the note stores it
    QCOMPARE(storedRows().value(1).DURUM, true);
    trigger(w, "btnSonraki");
    QCOMPARE(w.currentRow(), 1);
    QVERIFY(w.DURUM->isChecked());

    w.ACIKLAMA->selectAll();
    w.ACIKLAMA->insertPlainText(QStringLiteral("kapanırken"));
    // Moving to a new note posts the edit on row 1. The blank new row is dropped on close, which
    // is why three rows remain.
    trigger(w, "btnYeni"); // a new note nobody fills in is not stored
    QCOMPARE(storedRows().value(1).ACIKLAMA, QStringLiteral("kapanırken"));
    // Closing hides the window and also closes its model.
    trigger(w, "btnGeriDon");
    QVERIFY(!w.isVisible());
    QCOMPARE(storedRows().size(), 3);
    QVERIFY(!w.model()->isOpen());

    // Shown again, it reads the table afresh.
    w.show();
    QCOMPARE(w.model()->rowCount(), 3);
    w.ACIKLAMA->selectAll();
    w.ACIKLAMA->insertPlainText(QStringLiteral("F12 ile"));
    // F12 closes like btnGeriDon and posts the pending edit on row 0 first.
    QTest::keyClick(&w, Qt::Key_F12);
    QVERIFY(!w.isVisible());
    QCOMPARE(storedRows().value(0).ACIKLAMA, QStringLiteral("F12 ile"));
    QVERIFY(company.errors.isEmpty());
}

void TestTfrm_notlar::cancelUndoesTheEdits()
{
    TestCompany company;
    QVERIFY(company.ready);
    QVERIFY(addNote(1, 5, 0, 0, QStringLiteral("ilk")));
    Tfrm_notlar w;
    w.show();
    w.ACIKLAMA->selectAll();
    w.ACIKLAMA->insertPlainText(QStringLiteral("vazgeç"));
    // btnIptal on an existing note restores its stored text.
    trigger(w, "btnIptal");
    QCOMPARE(w.ACIKLAMA->toPlainText(), QStringLiteral("ilk"));
    w.yeni();
    // The second yeni adds nothing while the first new note is still empty, so the count stays at
    // 2.
    w.yeni(); // one empty new note at a time
    QCOMPARE(w.model()->rowCount(), 2);
    // Cancelling the unsaved new note removes it and moves back to row 0.
    trigger(w, "btnIptal");
    QCOMPARE(w.model()->rowCount(), 1);
    QCOMPARE(w.currentRow(), 0);
    w.close();
    QCOMPARE(storedRows().size(), 1);
    QCOMPARE(storedRows().value(0).ACIKLAMA, QStringLiteral("ilk"));
}

void TestTfrm_notlar::previewShowsTheStoredNotes()
{
    TestCompany company;
    QVERIFY(company.ready);
    QVERIFY(addNote(1, 15, 0, 0, QStringLiteral("önizleme")));
    QString full;
    // The sentence is repeated until it passes 240 characters and then cut to exactly 240, the
    // most a note holds.
    while (full.size() < 240)
        full += QStringLiteral("Şubat sonu kira ve aidat ödemesi, Ahmet'e haber ver. ");
    QVERIFY(addNote(2, 31, 0, 0, full.left(240)));
    Tfrm_notlar w;
    w.show();
    trigger(w, "btnOnizle");
    auto *preview = w.findChild<ReportPreview *>();
    QVERIFY(preview);
    QCOMPARE(preview->windowTitle(), QStringLiteral("NOT & AÇIKLAMA RAPOR GÖRÜNÜMÜ"));
    // The test reads the strings the preview's first page lists under cells(3). More than two
    // lines there means the 240-character note wraps over several lines after "önizleme".
    const QStringList lines = preview->pageModel().pages.value(0).cells(3);
    QCOMPARE(lines.first(), QStringLiteral("önizleme"));
    QVERIFY(lines.size() > 2); // the long note goes on over its lines
    preview->resize(700, 900);
    TestWidgets::grabTo(preview, QStringLiteral("not_raporu"));
    preview->close();
}

#include "tst_Tfrm_notlar.moc"
VR_TEST(TestTfrm_notlar)
