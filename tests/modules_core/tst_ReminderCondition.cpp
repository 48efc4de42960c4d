/*
 * Tests hatirlatma_kosulu, which builds the SQL WHERE clause that picks the unread notes due on a
 * given date. The clause runs against a real notes table in one shared test company. A note is due
 * by its day, month and year fields: a 0 month or year means every month or every year, a 0 day
 * means no date, and a day the month lacks falls due on the month's last day. Each case writes
 * notes into Notlar_7 and counts the matches with RCRD_CNT through the clause.
 */
#include "data/RecordHelpers.h"
#include "modules/core/ReminderCondition.h"
#include "support/TestCompany.h"
#include "support/TestRegistry.h"

#include <QTest>

#include <memory>

class TestReminderCondition : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    // Releases the shared company once the last case has run.
    void cleanupTestCase() { m_company.reset(); }
    void ordinaryDayGivesTheFourWayCondition();
    void dueOn_data();
    void dueOn();
    void countsEveryDueNoteOnce();

private:
    // One company for every case; each case empties the notes table first.
    std::unique_ptr<TestCompany> m_company;
};

void TestReminderCondition::initTestCase()
{
    m_company = std::make_unique<TestCompany>();
    QVERIFY(m_company->ready);
}

void TestReminderCondition::ordinaryDayGivesTheFourWayCondition()
{
    // For an ordinary day the clause lists four matches, each limited to unread notes by DURUM =
    // FALSE: the exact date, the date every year, the day every month, and the day every month of
    // that year.
    QCOMPARE(hatirlatma_kosulu(QDate(2026, 3, 5)),
             QStringLiteral("Where ((UDAY = 5 and UMON = 3 and UYEA = 2026) OR (UDAY = 5 and UMON = 3 and UYEA = 0) "
                            "OR (UDAY = 5 and UMON = 0 and UYEA = 0) OR (UDAY = 5 and UMON = 0 and UYEA = 2026)) "
                            "and DURUM = FALSE"));
    // The 31st ends its month with nothing after it to take.
    QVERIFY(!hatirlatma_kosulu(QDate(2026, 1, 31)).contains(QStringLiteral("UDAY >")));
}

void TestReminderCondition::dueOn_data()
{
    QTest::addColumn<int>("day");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("year");
    QTest::addColumn<bool>("read");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<bool>("due");

    // Columns give the note's day, month and year fields, whether it was read, the date checked
    // and whether the note should be counted.
    QTest::newRow("15 every month, on a 15th") << 15 << 0 << 0 << false << QDate(2026, 7, 15) << true;
    QTest::newRow("15 every month, on a 16th") << 15 << 0 << 0 << false << QDate(2026, 7, 16) << false;
    QTest::newRow("15 every month of 2019, in 2019") << 15 << 0 << 2019 << false << QDate(2019, 11, 15) << true;
    QTest::newRow("15 every month of 2019, in 2020") << 15 << 0 << 2019 << false << QDate(2020, 11, 15) << false;
    QTest::newRow("15 March every year, 2031") << 15 << 3 << 0 << false << QDate(2031, 3, 15) << true;
    QTest::newRow("15 March every year, in April") << 15 << 3 << 0 << false << QDate(2031, 4, 15) << false;
    QTest::newRow("one day, that day") << 2 << 9 << 2026 << false << QDate(2026, 9, 2) << true;
    QTest::newRow("one day, a year later") << 2 << 9 << 2026 << false << QDate(2027, 9, 2) << false;
    // A read note is never due, whatever its date.
    QTest::newRow("read note") << 15 << 0 << 0 << true << QDate(2026, 7, 15) << false;
    // Day 0 matches no date, not even the first or last day of a month.
    QTest::newRow("day 0, first of a month") << 0 << 0 << 0 << false << QDate(2026, 7, 1) << false;
    QTest::newRow("day 0, end of April") << 0 << 0 << 0 << false << QDate(2026, 4, 30) << false;
    QTest::newRow("day 0, end of February") << 0 << 2 << 0 << false << QDate(2026, 2, 28) << false;

    // A day the month lacks falls due on its last day.
    QTest::newRow("31 every month, 30 April") << 31 << 0 << 0 << false << QDate(2026, 4, 30) << true;
    QTest::newRow("31 every month, 29 April") << 31 << 0 << 0 << false << QDate(2026, 4, 29) << false;
    QTest::newRow("31 every month, 30 May") << 31 << 0 << 0 << false << QDate(2026, 5, 30) << false;
    QTest::newRow("31 every month, 31 May") << 31 << 0 << 0 << false << QDate(2026, 5, 31) << true;
    // A 31st every month falls on 28 February in a common year, but in a leap year on the 29th,
    // when the 28th is an ordinary day.
    QTest::newRow("31 every month, 28 Feb common year") << 31 << 0 << 0 << false << QDate(2026, 2, 28) << true;
    QTest::newRow("31 every month, 28 Feb leap year") << 31 << 0 << 0 << false << QDate(2028, 2, 28) << false;
    QTest::newRow("31 every month, 29 Feb leap year") << 31 << 0 << 0 << false << QDate(2028, 2, 29) << true;
    QTest::newRow("30 every month, 28 Feb common year") << 30 << 0 << 0 << false << QDate(2027, 2, 28) << true;
    QTest::newRow("30 every month, 29 Feb leap year") << 30 << 0 << 0 << false << QDate(2024, 2, 29) << true;
    QTest::newRow("30 every month, 30 June") << 30 << 0 << 0 << false << QDate(2026, 6, 30) << true;
    QTest::newRow("30 every month, 31 July") << 30 << 0 << 0 << false << QDate(2026, 7, 31) << false;
    QTest::newRow("29 every month, 28 Feb common year") << 29 << 0 << 0 << false << QDate(2025, 2, 28) << true;
    QTest::newRow("29 every month, 28 Feb leap year") << 29 << 0 << 0 << false << QDate(2024, 2, 28) << false;
    QTest::newRow("29 every month, 29 Feb leap year") << 29 << 0 << 0 << false << QDate(2024, 2, 29) << true;
    QTest::newRow("29 every month, 30 April") << 29 << 0 << 0 << false << QDate(2026, 4, 30) << false;
    // 29 February every year falls due on the 28th in years without a 29th.
    QTest::newRow("29 Feb every year, common year") << 29 << 2 << 0 << false << QDate(2025, 2, 28) << true;
    QTest::newRow("29 Feb every year, leap year on the 29th") << 29 << 2 << 0 << false << QDate(2028, 2, 29) << true;
    QTest::newRow("29 Feb every year, leap year on the 28th") << 29 << 2 << 0 << false << QDate(2028, 2, 28) << false;
    QTest::newRow("29 Feb every year, not in March") << 29 << 2 << 0 << false << QDate(2025, 3, 31) << false;
    // A note for a date that does not exist, 29 February 2025, still comes due on 28 February
    // 2025.
    QTest::newRow("29 Feb 2025, a day that does not exist") << 29 << 2 << 2025 << false << QDate(2025, 2, 28) << true;
    QTest::newRow("29 Feb 2025, not in 2026") << 29 << 2 << 2025 << false << QDate(2026, 2, 28) << false;
    QTest::newRow("31 April every year") << 31 << 4 << 0 << false << QDate(2027, 4, 30) << true;
    QTest::newRow("31 June 2026") << 31 << 6 << 2026 << false << QDate(2026, 6, 30) << true;
    QTest::newRow("31 every month of 2026, 30 Nov 2026") << 31 << 0 << 2026 << false << QDate(2026, 11, 30) << true;
    QTest::newRow("31 every month of 2026, 30 Nov 2027") << 31 << 0 << 2026 << false << QDate(2027, 11, 30) << false;
    QTest::newRow("31 every month, read") << 31 << 0 << 0 << true << QDate(2026, 4, 30) << false;
    QTest::newRow("31 December every year") << 31 << 12 << 0 << false << QDate(2026, 12, 31) << true;
    // A day past 31 falls due on no date.
    QTest::newRow("day out of range never") << 32 << 0 << 0 << false << QDate(2026, 4, 30) << false;
}

// Each case runs the condition on the notes table as the alert page and the
// message list do.
void TestReminderCondition::dueOn()
{
    QFETCH(int, day);
    QFETCH(int, month);
    QFETCH(int, year);
    QFETCH(bool, read);
    QFETCH(QDate, date);
    QFETCH(bool, due);
    // Clears notes left by earlier rows, since all rows share one company.
    QVERIFY(TestCompany::exec(QStringLiteral("DELETE FROM Notlar_7")));
    QVERIFY(TestCompany::exec(
        QStringLiteral(
            "INSERT INTO Notlar_7 (SN, TARIH, UDAY, UMON, UYEA, ACIKLAMA, DURUM) VALUES (1, ?, ?, ?, ?, ?, ?)"),
        {QStringLiteral("2026-01-01"), day, month, year, QStringLiteral("not"), read}));
    bool ok = false;
    // With a single note in the table, a count of 1 means it is due and 0 means it is not.
    QCOMPARE(RCRD_CNT(QStringLiteral("Notlar"), hatirlatma_kosulu(date), &ok), due ? 1 : 0);
    QVERIFY(ok);
    // The company must have collected no errors while the clause ran.
    QVERIFY(m_company->errors.isEmpty());
}

void TestReminderCondition::countsEveryDueNoteOnce()
{
    QVERIFY(TestCompany::exec(QStringLiteral("DELETE FROM Notlar_7")));
    // On 28 February 2027 the 28th, the 29th, 30th and 31st every month and
    // 29 February every year are all due, each once although two rules take it.
    int sn = 0;
    // Of these eight notes, the first six are due on 28 February 2027: the 28th and 29th every
    // month, the 30th of every month in 2027, 31 and 29 February every year by the month's last
    // day, and 28 February 2027 exactly; the 27th every month and 1 March every year are not due.
    for (const auto &[d, m, y] : std::initializer_list<std::tuple<int, int, int>>{
             {28, 0, 0}, {29, 0, 0}, {30, 0, 2027}, {31, 2, 0}, {29, 2, 0}, {28, 2, 2027}, {27, 0, 0}, {1, 3, 0}})
        QVERIFY(TestCompany::exec(
            QStringLiteral("INSERT INTO Notlar_7 (SN, UDAY, UMON, UYEA, DURUM) VALUES (?, ?, ?, ?, ?)"),
            {++sn, d, m, y, false}));
    // A count of exactly six shows that a note matched by two parts of the clause is still counted
    // once.
    QCOMPARE(RCRD_CNT(QStringLiteral("Notlar"), hatirlatma_kosulu(QDate(2027, 2, 28))), 6);
}

#include "tst_ReminderCondition.moc"
VR_TEST(TestReminderCondition)
