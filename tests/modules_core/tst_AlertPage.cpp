/*
 * Tests for AlertPage, which keeps an editable HTML template in the program folder and builds the
 * alert page from it. ensureTemplate writes the shipped template only when no template exists.
 * build reads the template and asks a counting callback how many notes are due today and on a day
 * ahead. It keeps the head and end sections, adds only the sections whose count is above zero, and
 * writes the page as code page 1254. The tests compare the result's text, height and path, and the
 * bytes on disk.
 */
#include "data/Session.h"
#include "modules/core/AlertPage.h"
#include "platform/text/Cp1254.h"
#include "support/TestFiles.h"
#include "support/TestProgramDir.h"
#include "support/TestRegistry.h"

#include <QRegularExpression>
#include <QTest>

namespace {

// A small template of the four sections, with text outside them and placeholders in both cases.
const QByteArray kTemplate = Cp1254::encode(
    QStringLiteral("dışarıda\r\n"
                   "<thead>\r\n<html><body>\r\n</thead>\r\n"
                   "<t10>\r\n<p>Bugün %ilt not, yine %ILT <a href=\"ileti1\">aç</a></p>\r\n</t10>\r\n"
                   "<t11>\r\n<p>%Git günü %ilt not <a href=\"ileti2\">aç</a></p>\r\n</t11>\r\n"
                   "<tend>\r\n</body></html>\r\n</tend>\r\n"));

// Returns the text from the line holding open up to, but not including, the line holding close. It
// is empty when open is missing, or when close is missing or comes first. Each tag must follow a
// line feed and be followed by CR LF, so a tag on the very first line is not found.
QString section(const QString &text, const QString &open, const QString &close)
{
    const qsizetype a = text.indexOf(u'\n' + open + QStringLiteral("\r\n"));
    const qsizetype b = text.indexOf(u'\n' + close + QStringLiteral("\r\n"));
    return a < 0 || b < a ? QString() : text.mid(a, b - a);
}

} // namespace

class TestAlertPage : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void shippedTemplateIsWrittenWhenMissing();
    void editedTemplateIsKept();
    void sectionsFollowTheCounts_data();
    void sectionsFollowTheCounts();
    void pageIsCodePage1254();
};

void TestAlertPage::shippedTemplateIsWrittenWhenMissing()
{
    TestProgramDir dir;
    const QString path = dir.file(AlertPage::kTemplateFile);
    QVERIFY(!QFile::exists(path));
    // The fresh program folder has no template, so ensureTemplate must create one.
    QVERIFY(AlertPage::ensureTemplate(session().programDir));
    const QByteArray bytes = bytesOf(path);
    QVERIFY(!bytes.isEmpty());
    // Code page 1254 with CR LF: no byte-order mark, "ı" as one byte, no lone line feed.
    QVERIFY(!bytes.startsWith("\xEF\xBB\xBF"));
    QVERIFY(bytes.contains("Uyar\xFD Sistemi"));
    QCOMPARE(bytes.count("\n"), bytes.count("\r\n"));
    QVERIFY(bytes.endsWith("\r\n"));
    const QString text = Cp1254::decode(bytes);
    const QString t10 = section(text, QStringLiteral("<t10>"), QStringLiteral("</t10>"));
    const QString t11 = section(text, QStringLiteral("<t11>"), QStringLiteral("</t11>"));
    QVERIFY(!section(text, QStringLiteral("<thead>"), QStringLiteral("</thead>")).isEmpty());
    QVERIFY(!section(text, QStringLiteral("<tend>"), QStringLiteral("</tend>")).isEmpty());
    QVERIFY(t10.contains(QStringLiteral("%ilt")));
    QVERIFY(t10.contains(QStringLiteral("href=\"ileti1\"")));
    QVERIFY(!t10.contains(QStringLiteral("ileti2")));
    QVERIFY(t11.contains(QStringLiteral("%ilt")));
    // The shipped placeholders are lower case here, and these comparisons are case-sensitive.
    QVERIFY(t11.contains(QStringLiteral("%git")));
    QVERIFY(t11.contains(QStringLiteral("href=\"ileti2\"")));

    // Built from it, the page is whole HTML with the numbers in place.
    const AlertPage::Result r = AlertPage::build(session().programDir, {true, 3, QDate(2026, 12, 13)},
                                                 [](const QDate &d) { return d.day() == 13 ? 2 : 5; });
    QVERIFY(r.written);
    QCOMPARE(r.height, 2 * AlertPage::kSectionHeight);
    QVERIFY(r.text.startsWith(QStringLiteral("<html>")));
    QVERIFY(r.text.trimmed().endsWith(QStringLiteral("</html>")));
    QVERIFY(r.text.contains(QStringLiteral("Bugün uyarı günü gelen <b class=\"sayi\">2</b> notunuz var.")));
    QVERIFY(r.text.contains(QStringLiteral("<b>16.12.2026</b>")));
    // The placeholders are gone in every letter case.
    QVERIFY(!r.text.contains(QStringLiteral("%ilt"), Qt::CaseInsensitive));
    QVERIFY(!r.text.contains(QStringLiteral("%git"), Qt::CaseInsensitive));
    QVERIFY(!r.text.contains(QStringLiteral("Vari Roviz uyarı sayfası şablonu")));
}

void TestAlertPage::editedTemplateIsKept()
{
    TestProgramDir dir;
    QVERIFY(writeFile(dir.file(AlertPage::kTemplateFile), kTemplate));
    QVERIFY(AlertPage::ensureTemplate(session().programDir));
    QCOMPARE(bytesOf(dir.file(AlertPage::kTemplateFile)), kTemplate);
}

void TestAlertPage::sectionsFollowTheCounts_data()
{
    QTest::addColumn<bool>("today");
    QTest::addColumn<int>("daysAhead");
    QTest::addColumn<int>("todayCount");
    QTest::addColumn<int>("aheadCount");
    QTest::addColumn<QStringList>("asked");
    QTest::addColumn<QString>("page");
    QTest::addColumn<int>("height");

    const QString head = QStringLiteral("<html><body>\r\n"), end = QStringLiteral("</body></html>\r\n");
    // Both %ilt and %ILT become the count, so the replacement ignores case. The text dışarıda,
    // which lies outside every section, never reaches the page.
    const QString today = QStringLiteral("<p>Bugün 4 not, yine 4 <a href=\"ileti1\">aç</a></p>\r\n");
    // %Git becomes the day ahead written as dd.MM.yyyy: 13 December plus 7 days gives 20.12.2026.
    const QString ahead = QStringLiteral("<p>20.12.2026 günü 7 not <a href=\"ileti2\">aç</a></p>\r\n");
    // With today off and no days ahead, the callback is never called; the page is only head and
    // end, with a height of 0.
    QTest::newRow("nothing asked") << false << 0 << 4 << 7 << QStringList() << head + end << 0;
    QTest::newRow("today only") << true << 0 << 4 << 7 << QStringList{QStringLiteral("13.12.2026")}
                                << head + today + end << 33;
    // The date is still asked about, but a count of 0 leaves its section out. Each section shown
    // adds 33 to the height.
    QTest::newRow("today, none due") << true << 0 << 0 << 7 << QStringList{QStringLiteral("13.12.2026")} << head + end
                                     << 0;
    QTest::newRow("ahead only") << false << 7 << 4 << 7 << QStringList{QStringLiteral("20.12.2026")}
                                << head + ahead + end << 33;
    QTest::newRow("both") << true << 7 << 4 << 7
                          << QStringList{QStringLiteral("13.12.2026"), QStringLiteral("20.12.2026")}
                          << head + today + ahead + end << 66;
    QTest::newRow("both, ahead none due")
        << true << 7 << 4 << 0 << QStringList{QStringLiteral("13.12.2026"), QStringLiteral("20.12.2026")}
        << head + today + end << 33;
}

void TestAlertPage::sectionsFollowTheCounts()
{
    QFETCH(bool, today);
    QFETCH(int, daysAhead);
    QFETCH(int, todayCount);
    QFETCH(int, aheadCount);
    QFETCH(QString, page);
    TestProgramDir dir;
    QVERIFY(writeFile(dir.file(AlertPage::kTemplateFile), kTemplate));
    // An old page is always replaced, even by one with nothing due.
    QVERIFY(writeFile(dir.file(AlertPage::kPageFile), "eski sayfa"));
    const QDate date(2026, 12, 13);
    QStringList asked;
    // The callback records each date it is asked about, in order, and answers by date: the today
    // count for the given date, the ahead count for any other.
    const AlertPage::Result r = AlertPage::build(session().programDir, {today, daysAhead, date}, [&](const QDate &d) {
        asked << d.toString(QStringLiteral("dd.MM.yyyy"));
        return d == date ? todayCount : aheadCount;
    });
    QTEST(asked, "asked");
    QCOMPARE(r.text, page);
    QTEST(r.height, "height");
    QVERIFY(r.written);
    QCOMPARE(r.path, dir.file(AlertPage::kPageFile));
    // The file holds exactly the returned text, encoded as code page 1254.
    QCOMPARE(bytesOf(r.path), Cp1254::encode(page));
}

void TestAlertPage::pageIsCodePage1254()
{
    TestProgramDir dir;
    // A template saved as UTF-8 with its mark is read as such; the page is still code page 1254.
    QVERIFY(
        writeFile(dir.file(AlertPage::kTemplateFile),
                  QByteArray("\xEF\xBB\xBF") + QStringLiteral("<thead>\r\nŞükrü'nün ığdır\r\n</thead>\r\n").toUtf8()));
    // Default settings and a callback answering 0 leave only the head section. The page is that
    // section's text, read as UTF-8 and written as code page 1254.
    const AlertPage::Result r = AlertPage::build(session().programDir, {}, [](const QDate &) { return 0; });
    QVERIFY(r.written);
    QCOMPARE(bytesOf(r.path), QByteArray("\xDE\xFCkr\xFC'n\xFCn \xFD\xF0\x64\xFDr\r\n"));
}

#include "tst_AlertPage.moc"
VR_TEST(TestAlertPage)
