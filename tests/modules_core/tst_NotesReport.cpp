/*
 * Tests for NotesReport, which lays notes out as a Report::PageModel. Its pages carry named texts
 * and cell columns for day, month, year and text. The tests read the heading, page number and
 * captions by name, and gather each column over all pages to check wrapping and paging.
 */
#include "modules/core/NotesReport.h"
#include "support/TestRegistry.h"

#include <QTest>

namespace {

// Builds a note with only the reminder day, month, year and text set; every other field keeps its
// default.
Note note(int d, int m, int y, const QString &text)
{
    Note n;
    n.UDAY = d;
    n.UMON = m;
    n.UYEA = y;
    n.ACIKLAMA = text;
    return n;
}

// Every text of the column over all pages, top to bottom.
QStringList column(const Report::PageModel &model, int c)
{
    QStringList out;
    for (const Report::Page &p : model.pages)
        out += p.cells(c);
    return out;
}

} // namespace

class TestNotesReport : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void headingsAndColumns();
    void longNotesArePrintedWhole_data();
    void longNotesArePrintedWhole();
    void manyNotesGoOnOverPages();
};

void TestNotesReport::headingsAndColumns()
{
    const Report::PageModel model = NotesReport::render(
        {note(15, 0, 0, QStringLiteral("Kira öde")), note(1, 3, 2027, QStringLiteral("Vergi"))});
    QCOMPARE(model.pages.size(), 1);
    const Report::Page &page = model.pages.first();
    // The page heading differs from the layout title checked at the end.
    QCOMPARE(page.text(QStringLiteral("heading"))->text, QStringLiteral("NOT & AÇIKLAMA LİSTESİ"));
    QCOMPARE(page.text(QStringLiteral("pageNumber"))->text, QStringLiteral("Sayfa -> 1"));
    QStringList captions;
    for (const Report::PageText &t : page.texts)
        if (t.name == QLatin1String("caption"))
            captions << t.text;
    QCOMPARE(
        captions,
        (QStringList{QStringLiteral("Gün"), QStringLiteral("Ay"), QStringLiteral("Yıl"), QStringLiteral("AÇIKLAMA")}));
    QCOMPARE(column(model, 0), (QStringList{QStringLiteral("15"), QStringLiteral("1")}));
    // A zero month or year is printed as 0, not left blank.
    QCOMPARE(column(model, 1), (QStringList{QStringLiteral("0"), QStringLiteral("3")}));
    QCOMPARE(column(model, 2), (QStringList{QStringLiteral("0"), QStringLiteral("2027")}));
    QCOMPARE(column(model, 3), (QStringList{QStringLiteral("Kira öde"), QStringLiteral("Vergi")}));
    QCOMPARE(NotesReport::layout().title, QStringLiteral("NOT & AÇIKLAMA RAPOR GÖRÜNÜMÜ"));
    QCOMPARE(NotesReport::layout().orientation, Report::Orientation::Portrait);
}

void TestNotesReport::longNotesArePrintedWhole_data()
{
    QTest::addColumn<QString>("text");
    QString words;
    while (words.size() < 240)
        words += QStringLiteral("Şükrü'nün çağrısı ");
    // The repeated phrase fills at least 240 characters, which are then cut to 240 and trimmed.
    QTest::newRow("240 characters of words") << words.left(240).trimmed();
    QTest::newRow("240 characters without a space") << QString(240, QChar(u'Ğ'));
    QTest::newRow("line breaks") << QStringLiteral("birinci satır\r\nikinci satır\nüçüncü");
}

// Nothing of a note is cut off: its lines, joined again, give the whole text.
void TestNotesReport::longNotesArePrintedWhole()
{
    QFETCH(QString, text);
    const Report::PageModel model = NotesReport::render({note(31, 0, 0, text), note(2, 0, 0, QStringLiteral("son"))});
    const QStringList days = column(model, 0);
    const QStringList lines = column(model, 3);
    QVERIFY(lines.size() >= 2);
    QCOMPARE(days.first(), QStringLiteral("31"));
    QCOMPARE(days.last(), QStringLiteral("2"));
    QCOMPARE(lines.last(), QStringLiteral("son"));
    QString joined;
    // The last line belongs to the second note, so the loop stops before it; every earlier line is
    // part of the long note.
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        QVERIFY2(!lines[i].contains(u'…'), qPrintable(lines[i]));
        if (i > 0)
            QCOMPARE(days[i], QString()); // continuation lines leave the date empty
        joined += lines[i];
    }
    QString expected = text;
    // Spaces and line breaks may fall at wrap points, so both sides drop them before the
    // comparison; every other character must survive.
    expected.remove(u' ').remove(u'\r').remove(u'\n');
    QCOMPARE(joined.remove(u' '), expected);
}

void TestNotesReport::manyNotesGoOnOverPages()
{
    QList<Note> notes;
    for (int i = 1; i <= 120; ++i)
        notes << note(i % 28 + 1, 0, 0, QStringLiteral("Not %1").arg(i));
    const Report::PageModel model = NotesReport::render(notes);
    QVERIFY(model.pages.size() > 1);
    QCOMPARE(model.pages.last().text(QStringLiteral("pageNumber"))->text,
             QStringLiteral("Sayfa -> %1").arg(model.pages.size()));
    // Each short note takes exactly one line, and the notes keep their order to the last one.
    QCOMPARE(column(model, 3).size(), 120);
    QCOMPARE(column(model, 3).last(), QStringLiteral("Not 120"));
}

#include "tst_NotesReport.moc"
VR_TEST(TestNotesReport)
