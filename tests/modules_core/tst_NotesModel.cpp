/*
 * Tests for NotesModel, the editable item model over the Notlar_7 table of a test company
 * database. A row is added with appendNote, filled with setNote and written with post. post draws
 * a new SN for new rows, normalises dates and text, and leaves the screen row equal to what was
 * stored. cancel, remove and markRead act on single rows, while open and reopen run the default
 * query or a given one. Results are read back through a second model and through direct SQL on the
 * table and its counter.
 */
#include "modules/core/NotesModel.h"
#include "modules/core/ReminderCondition.h"
#include "support/TestCompany.h"
#include "support/TestRegistry.h"

#include <QAbstractItemModelTester>
#include <QSqlQuery>
#include <QTest>

#include "platform/sqlite/Database.h"

namespace {

// Every stored note in table order.
QList<Note> storedRows()
{
    // A separate model, so the check sees the database rather than the edited model's rows.
    NotesModel m;
    if (!m.open())
        return {};
    return m.storedNotes();
}

int counter()
{
    // The tests expect 2 here after two new notes, and 0 when only stored notes were edited.
    return TestCompany::scalar(QStringLiteral("SELECT REC_ID FROM ref_Notlar_7")).toInt();
}

} // namespace

class TestNotesModel : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void postingRules_data();
    void postingRules();
    void newNotesDrawNumbersAndStartUnread();
    void textIsStoredAsGiven_data();
    void textIsStoredAsGiven();
    void editKeepsTheNumberAndTheRow();
    void failedInsertGivesTheNumberBack();
    void cancelDeleteAndMarkRead();
    void messageListQueryHoldsTheDueNotes();
    void modelIsConsistent();
};

void TestNotesModel::postingRules_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<int>("day");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("year");
    QTest::addColumn<QDate>("storedDate");
    QTest::addColumn<int>("storedDay");
    QTest::addColumn<int>("storedMonth");
    QTest::addColumn<int>("storedYear");

    const QDate d(2026, 5, 4);
    const QDate today = QDate::currentDate();
    // Each row gives TARIH, day, month and year as typed, then as they must be stored.
    QTest::newRow("kept as given") << d << 15 << 3 << 2027 << d << 15 << 3 << 2027;
    // An empty date is stored as today's date.
    QTest::newRow("no date: today") << QDate() << 1 << 1 << 2030 << today << 1 << 1 << 2030;
    // Years up to 1900 are stored as 0, which means every year; this covers 0, negative and small
    // years. 1901 is kept.
    QTest::newRow("year 1900: every year") << d << 15 << 3 << 1900 << d << 15 << 3 << 0;
    QTest::newRow("year 1901 kept") << d << 15 << 3 << 1901 << d << 15 << 3 << 1901;
    QTest::newRow("year 0 stays every year") << d << 15 << 3 << 0 << d << 15 << 3 << 0;
    QTest::newRow("negative year") << d << 15 << 3 << -5 << d << 15 << 3 << 0;
    QTest::newRow("year 5") << d << 15 << 3 << 5 << d << 15 << 3 << 0;
    // Negative months and days become 0. Day and month are not checked against the calendar, so 31
    // April and 29 February 2027 are kept.
    QTest::newRow("negative month") << d << 15 << -2 << 2027 << d << 15 << 0 << 2027;
    QTest::newRow("negative day") << d << -1 << 3 << 2027 << d << 0 << 3 << 2027;
    QTest::newRow("day that does not exist kept") << d << 31 << 4 << 2026 << d << 31 << 4 << 2026;
    QTest::newRow("29 February of a common year kept") << d << 29 << 2 << 2027 << d << 29 << 2 << 2027;
}

void TestNotesModel::postingRules()
{
    QFETCH(QDate, date);
    QFETCH(int, day);
    QFETCH(int, month);
    QFETCH(int, year);
    TestCompany company;
    QVERIFY(company.ready);
    NotesModel m;
    QVERIFY(m.open());
    const int row = m.appendNote();
    Note n;
    n.TARIH = date;
    n.UDAY = day;
    n.UMON = month;
    n.UYEA = year;
    n.ACIKLAMA = QStringLiteral("kural");
    m.setNote(row, n);
    QVERIFY(m.post(row));
    const QList<Note> stored = storedRows();
    QCOMPARE(stored.size(), 1);
    QTEST(stored[0].TARIH, "storedDate");
    QTEST(stored[0].UDAY, "storedDay");
    QTEST(stored[0].UMON, "storedMonth");
    QTEST(stored[0].UYEA, "storedYear");
    // The screen shows what was stored.
    QCOMPARE(m.note(row), stored[0]);
    QVERIFY(!m.isModified(row));
    QVERIFY(company.errors.isEmpty());
}

void TestNotesModel::newNotesDrawNumbersAndStartUnread()
{
    TestCompany company;
    QVERIFY(company.ready);
    NotesModel m;
    QVERIFY(m.open());
    const int a = m.appendNote();
    QVERIFY(m.isNew(a));
    // A new row that was never edited is not modified, yet post still stores it: SN drawn, DURUM
    // false, TARIH today.
    QVERIFY(!m.isModified(a)); // nothing typed yet
    QVERIFY(m.post(a));
    const int b = m.appendNote();
    QVERIFY(m.post(b));
    const QList<Note> stored = storedRows();
    QCOMPARE(stored.size(), 2);
    // Numbers are drawn in the order of posting, starting from 1.
    QCOMPARE(stored[0].SN, 1);
    QCOMPARE(stored[1].SN, 2);
    QCOMPARE(stored[0].DURUM, false);
    QCOMPARE(stored[0].TARIH, QDate::currentDate());
    QCOMPARE(counter(), 2);
    // Joining typeof with the value shows that DURUM is stored as the integer 0, not as text or
    // another type.
    QCOMPARE(TestCompany::scalar(QStringLiteral("SELECT typeof(DURUM) || DURUM FROM Notlar_7 WHERE SN = 1")),
             QVariant(QStringLiteral("integer0")));
}

void TestNotesModel::textIsStoredAsGiven_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::newRow("Turkish letters and apostrophes") << QStringLiteral("Ağaç'ın İĞÜŞÖÇ ığüşöç \"çift\" %50; *!^")
                                                     << QStringLiteral("Ağaç'ın İĞÜŞÖÇ ığüşöç \"çift\" %50; *!^");
    // The statement reaches the table only as literal text in the note.
    QTest::newRow("statement inside") << QStringLiteral("x'); DROP TABLE Notlar_7; --")
                                      << QStringLiteral("x'); DROP TABLE Notlar_7; --");
    // NUL, ESC and DEL are dropped, while tab, CR and LF are kept, as the next row shows.
    QTest::newRow("pasted control characters") << QStringLiteral("a") + QChar(0) + QStringLiteral("b") + QChar(0x1b)
            + QChar(0x7f) + QStringLiteral("c") << QStringLiteral("abc");
    QTest::newRow("tab and line breaks kept")
        << QStringLiteral("bir\tiki\r\nüç\ndört") << QStringLiteral("bir\tiki\r\nüç\ndört");
    QTest::newRow("240 characters whole") << QString(240, QChar(u'ğ')) << QString(240, QChar(u'ğ'));
    // The limit counts characters: 239 letters a plus Ş reach 240, so XYZ is cut.
    QTest::newRow("longer cut to 240") << QString(239, u'a') + QStringLiteral("ŞXYZ") << QString(239, u'a') + u'Ş';
}

void TestNotesModel::textIsStoredAsGiven()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    TestCompany company;
    QVERIFY(company.ready);
    NotesModel m;
    QVERIFY(m.open());
    const int row = m.appendNote();
    Note n;
    n.ACIKLAMA = typed;
    m.setNote(row, n);
    QVERIFY(m.isModified(row));
    QVERIFY(m.post(row));
    QCOMPARE(m.note(row).ACIKLAMA, stored);
    const QList<Note> rows = storedRows();
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].ACIKLAMA, stored);
    QVERIFY(company.errors.isEmpty());
}

void TestNotesModel::editKeepsTheNumberAndTheRow()
{
    TestCompany company;
    QVERIFY(company.ready);
    QVERIFY(TestCompany::exec(QStringLiteral("INSERT INTO Notlar_7 (SN, TARIH, UDAY, UMON, UYEA, ACIKLAMA, DURUM) "
                                             "VALUES (4, '2026-01-02', 3, 0, 0, 'eski', 0)")));
    NotesModel m;
    QVERIFY(m.open());
    QCOMPARE(m.rowCount(), 1);
    QCOMPARE(m.note(0).UDMY(), QStringLiteral("3-0-0"));
    Note n = m.note(0);
    n.ACIKLAMA = QStringLiteral("yeni");
    n.DURUM = true;
    m.setNote(0, n);
    QVERIFY(m.isModified(0));
    QVERIFY(m.post(0));
    const QList<Note> rows = storedRows();
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].SN, 4);
    QCOMPARE(rows[0].ACIKLAMA, QStringLiteral("yeni"));
    QCOMPARE(rows[0].DURUM, true);
    QCOMPARE(counter(), 0); // no number drawn for a stored note
}

// The number and the row are written together: an insert that fails leaves
// the counter as it was, and the note keeps its edits for another try.
void TestNotesModel::failedInsertGivesTheNumberBack()
{
    TestCompany company;
    QVERIFY(company.ready);
    // The trigger aborts every insert into the notes table, so post must fail and report exactly
    // one error.
    QVERIFY(TestCompany::exec(QStringLiteral("CREATE TRIGGER sirket.no_notes BEFORE INSERT ON Notlar_7 "
                                             "BEGIN SELECT RAISE(ABORT, 'kapalı'); END")));
    NotesModel m;
    QVERIFY(m.open());
    const int row = m.appendNote();
    Note n;
    n.ACIKLAMA = QStringLiteral("kalsın");
    m.setNote(row, n);
    QVERIFY(!m.post(row));
    QCOMPARE(company.errors.size(), 1);
    QCOMPARE(counter(), 0);
    QVERIFY(m.isNew(row));
    QCOMPARE(m.note(row).ACIKLAMA, QStringLiteral("kalsın"));
    QVERIFY(TestCompany::exec(QStringLiteral("DROP TRIGGER sirket.no_notes")));
    QVERIFY(m.post(row));
    // The retry gets SN 1, the same number the failed insert had drawn.
    QCOMPARE(storedRows().value(0).SN, 1);
}

void TestNotesModel::cancelDeleteAndMarkRead()
{
    TestCompany company;
    QVERIFY(company.ready);
    QVERIFY(TestCompany::exec(QStringLiteral("INSERT INTO Notlar_7 (SN, UDAY, UMON, UYEA, ACIKLAMA, DURUM) VALUES "
                                             "(1, 5, 0, 0, 'bir', 0), (2, 6, 0, 0, 'iki', 0)")));
    NotesModel m;
    QVERIFY(m.open());
    // A new row disappears on cancel, a stored one gets its values back.
    const int row = m.appendNote();
    QCOMPARE(m.rowCount(), 3);
    m.cancel(row);
    QCOMPARE(m.rowCount(), 2);
    Note n = m.note(0);
    n.ACIKLAMA = QStringLiteral("değişti");
    m.setNote(0, n);
    m.cancel(0);
    QCOMPARE(m.note(0).ACIKLAMA, QStringLiteral("bir"));
    QVERIFY(!m.isModified(0));

    // markRead writes DURUM = 1 straight to the table for model row 1, which is SN 2, and leaves
    // SN 1 unread.
    QVERIFY(m.markRead(1));
    QCOMPARE(TestCompany::scalar(QStringLiteral("SELECT DURUM FROM Notlar_7 WHERE SN = 2")).toInt(), 1);
    QCOMPARE(TestCompany::scalar(QStringLiteral("SELECT DURUM FROM Notlar_7 WHERE SN = 1")).toInt(), 0);

    // remove deletes SN 1 from both the model and the table.
    QVERIFY(m.remove(0));
    QCOMPARE(m.rowCount(), 1);
    QCOMPARE(storedRows().size(), 1);
    QCOMPARE(storedRows().value(0).SN, 2);
    QVERIFY(company.errors.isEmpty());
}

void TestNotesModel::messageListQueryHoldsTheDueNotes()
{
    TestCompany company;
    QVERIFY(company.ready);
    // For 15 March 2026 the query keeps two notes: SN 1, due on the 15th of every month, and SN 2,
    // due on 15 March. SN 3 is already read, SN 4 has day 0, and SN 5 falls on the 16th.
    QVERIFY(TestCompany::exec(QStringLiteral("INSERT INTO Notlar_7 (SN, UDAY, UMON, UYEA, ACIKLAMA, DURUM) VALUES "
                                             "(1, 15, 0, 0, 'her ay', 0), (2, 15, 3, 0, 'mart', 0), "
                                             "(3, 15, 0, 0, 'okundu', 1), (4, 0, 0, 0, 'uyarısız', 0), "
                                             "(5, 16, 0, 0, 'ertesi', 0)")));
    NotesModel m;
    QVERIFY(m.open(QStringLiteral("select * from Notlar_7\n") + hatirlatma_kosulu(QDate(2026, 3, 15))));
    QCOMPARE(m.rowCount(), 2);
    QCOMPARE(m.note(0).ACIKLAMA, QStringLiteral("her ay"));
    QCOMPARE(m.note(1).UDMY(), QStringLiteral("15-3-0"));
    QVERIFY(m.markRead(0));
    // reopen runs the same query again, so the note just marked read drops out.
    QVERIFY(m.reopen());
    QCOMPARE(m.rowCount(), 1);
    QCOMPARE(m.note(0).ACIKLAMA, QStringLiteral("mart"));

    QString error;
    // A failing query makes open return false with an error message, and leaves the model empty
    // and closed.
    QVERIFY(!m.open(QStringLiteral("select * from YokTablo"), &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(m.rowCount(), 0);
    QVERIFY(!m.isOpen());
}

void TestNotesModel::modelIsConsistent()
{
    TestCompany company;
    QVERIFY(company.ready);
    QVERIFY(TestCompany::exec(QStringLiteral("INSERT INTO Notlar_7 (SN, TARIH, UDAY, UMON, UYEA, ACIKLAMA, DURUM) "
                                             "VALUES (1, '2026-03-04', 1, 2, 2027, 'satır\r\nikinci', 0)")));
    NotesModel m;
    // The tester watches every signal and index of the model through the steps below, and fails
    // the test on any inconsistency.
    QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QVERIFY(m.open());
    QCOMPARE(m.data(m.index(0, NotesModel::TARIH)).toString(), QStringLiteral("04.03.2026"));
    // The display turns the CR LF into a single space, while TARIH shows as dd.MM.yyyy.
    QCOMPARE(m.data(m.index(0, NotesModel::ACIKLAMA)).toString(), QStringLiteral("satır ikinci"));
    QCOMPARE(m.headerData(NotesModel::ACIKLAMA, Qt::Horizontal).toString(), QStringLiteral("AÇIKLAMA & NOT"));
    const int row = m.appendNote();
    // Fields follow the order SN, TARIH, UDAY, UMON, UYEA, ACIKLAMA, DURUM, the same columns the
    // insert above uses.
    m.setNote(row, Note{0, QDate(2026, 1, 1), 3, 0, 0, QStringLiteral("x"), false});
    QVERIFY(m.post(row));
    m.cancel(m.appendNote());
    QVERIFY(m.remove(0));
    QVERIFY(m.reopen());
    m.close();
}

#include "tst_NotesModel.moc"
VR_TEST(TestNotesModel)
