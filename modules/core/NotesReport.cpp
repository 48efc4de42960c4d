/*
 * Produces the printable notes report. layout describes a heading, a page number and four columns.
 * rows turns each note into one report row per wrapped line, where only the first line carries the
 * day, month and year. Lines are wrapped to the text column's width, measured in the layout's
 * detail style, so they match the printed font. render passes the layout and the rows to the
 * paginator with the print time.
 */
#include "modules/core/NotesReport.h"

#include "platform/report/Paginator.h"
#include "platform/report/TextMeasure.h"

#include <QRegularExpression>

using namespace Report;

namespace NotesReport {

namespace {

// The text column's width, shared by the column itself and by the wrapping limit.
constexpr double kTextWidth = 134;
// The cell's padding on both sides and a little room, so no wrapped line is cut short.
constexpr double kWrapWidth = kTextWidth - 3;

// The text as lines that fit the column: line breaks kept, long lines broken
// at spaces, and a word longer than the line broken where it must be.
QStringList wrapped(const QString &text, const TextStyle &style)
{
    TextMeasure measure;
    QStringList out;
    // "\r\n" is the first alternative, so a Windows line break splits once, without leaving an
    // empty line.
    static const QRegularExpression breaks(QStringLiteral("\r\n|\n|\r"));
    QString flat = text;
    // Tabs become spaces so they also separate words.
    flat.replace(u'\t', u' ');
    for (const QString &paragraph : flat.split(breaks)) {
        QString line;
        for (const QString &word : paragraph.split(u' ')) {
            const QString candidate = line.isEmpty() ? word : line + u' ' + word;
            // The whole candidate line is measured, not the sum of its words, so the width of the
            // joining space is counted.
            if (measure.width(style, candidate) <= kWrapWidth) {
                line = candidate;
                continue;
            }
            if (!line.isEmpty())
                out.append(line);
            line = word;
            // Shrinks one character at a time to find the longest prefix that fits. Every piece
            // keeps at least one character, so the loop ends even when a single glyph is too wide.
            // The remainder stays in line so that the following words can join it.
            while (line.size() > 1 && measure.width(style, line) > kWrapWidth) {
                qsizetype fit = line.size() - 1;
                while (fit > 1 && measure.width(style, line.left(fit)) > kWrapWidth)
                    --fit;
                out.append(line.left(fit));
                line = line.mid(fit);
            }
        }
        // Each paragraph adds its last line even when it is empty, so blank lines inside a note
        // are kept.
        out.append(line);
    }
    // Trailing empty lines are dropped but one line always remains, so a note with no text still
    // prints its date on one row.
    while (out.size() > 1 && out.last().isEmpty())
        out.removeLast();
    return out;
}

} // namespace

Layout layout()
{
    Layout l;
    l.name = QStringLiteral("NOTLAR");
    l.title = QStringLiteral("NOT & AÇIKLAMA RAPOR GÖRÜNÜMÜ");
    l.orientation = Orientation::Portrait;
    l.pageHeader.height = 12;
    l.pageHeader.items = {
        Item::label(QStringLiteral("heading"), QStringLiteral("NOT & AÇIKLAMA LİSTESİ"), QRectF(0, 1, 0, 8),
                    Qt::AlignHCenter, TextStyle{13, true}),
        Item::system(QStringLiteral("pageNumber"), Content::PageNumber, QStringLiteral("Sayfa -> "),
                     QRectF(140, 3, 0, 5), Qt::AlignRight),
    };
    Column day = Column::text(QStringLiteral("Gün"), QStringLiteral("UDAY"), 14);
    Column month = Column::text(QStringLiteral("Ay"), QStringLiteral("UMON"), 14);
    Column year = Column::text(QStringLiteral("Yıl"), QStringLiteral("UYEA"), 18);
    for (Column *c : {&day, &month, &year})
        c->alignment = Qt::AlignRight;
    l.columns = {day, month, year, Column::text(QStringLiteral("AÇIKLAMA"), QStringLiteral("ACIKLAMA"), kTextWidth)};
    return l;
}

RowSet rows(const QList<Note> &notes)
{
    RowSet set({QStringLiteral("UDAY"), QStringLiteral("UMON"), QStringLiteral("UYEA"), QStringLiteral("ACIKLAMA")},
               {QStringLiteral("Gün"), QStringLiteral("Ay"), QStringLiteral("Yıl"), QStringLiteral("AÇIKLAMA")});
    // The detail style comes from the layout, so wrapping uses the same font the report prints
    // with.
    const TextStyle style = layout().detailStyle;
    for (const Note &n : notes) {
        const QStringList lines = wrapped(n.ACIKLAMA, style);
        for (qsizetype i = 0; i < lines.size(); ++i) {
            // Only the first line carries the numbers; the continuation lines leave those cells
            // blank.
            if (i == 0)
                set.appendRow({QString::number(n.UDAY), QString::number(n.UMON), QString::number(n.UYEA), lines[i]});
            else
                set.appendRow({QString(), QString(), QString(), lines[i]});
        }
    }
    return set;
}

PageModel render(const QList<Note> &notes, const QDateTime &printedAt)
{
    return paginate(layout(), rows(notes), printedAt);
}

} // namespace NotesReport
