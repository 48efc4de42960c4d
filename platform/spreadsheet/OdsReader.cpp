/*
 * Streams the rows of the first sheet of an OpenDocument spreadsheet from the content.xml inside
 * its zip, through an XML token reader. start() rejects archives that do not open, that are
 * encrypted, or that lack content.xml. next() walks the tokens until it reaches a table-row with a
 * non-empty cell, building each cell with cellOf() and cellText(). Repeated columns are expanded.
 * Blank repeated rows only advance the row index, while a repeated non-empty row is kept in
 * pending and returned once per call. Reading stops at the end of the first table, at kMaxRows, or
 * on an XML error, which fail() records.
 */
#include "platform/spreadsheet/SpreadsheetReader.h"

#include "platform/spreadsheet/ZipArchive.h"

#include <QDate>

#include <cmath>

namespace Spreadsheet {

namespace {

const QString kDamaged = QStringLiteral("Dosya bozuk ya da bir .ods çalışma kitabı değil");

class OdsReader : public Reader
{
public:
    ZipArchive zip;
    bool inTable = false;
    bool done = false;
    int rowIndex = 0;
    // A row repeated by the file (identical rows written once): the copies still owed.
    Row pending;
    int pendingCopies = 0;

    explicit OdsReader(const QString &path) : zip(path) { }

    // The ZipArchive stream accessors are not const, so const_cast lets these const overrides call
    // them.
    qint64 progressTotal() const override { return const_cast<ZipArchive &>(zip).streamSize(); }
    qint64 progressDone() const override { return const_cast<ZipArchive &>(zip).streamDone(); }

    // Puts the reason after the damaged-file message and sets done, so every later next() returns
    // false without reading. It returns false so that callers can return its result directly.
    bool fail(const QString &why)
    {
        m_error = kDamaged + QStringLiteral(" (") + why + u')';
        done = true;
        return false;
    }

    bool start(QString *error)
    {
        if (!zip.isOpen()) {
            *error = kDamaged + QStringLiteral(" (zip arşivi açılamadı).");
            return false;
        }
        QByteArray manifest;
        // Encryption is recognised by the manifest naming encryption data. A missing or unreadable
        // manifest is not treated as an error.
        if (zip.readAll(QStringLiteral("META-INF/manifest.xml"), &manifest) && manifest.contains("encryption-data")) {
            *error = QStringLiteral("Çalışma kitabı parola ile korunuyor; parolasız kaydedip yeniden deneyin.");
            return false;
        }
        if (!zip.openStream(QStringLiteral("content.xml"))) {
            *error = kDamaged + QStringLiteral(" (content.xml yok ya da okunamadı).");
            return false;
        }
        return true;
    }

    // A repeat count, or 1 when the attribute is absent, does not parse, or is 1 or less. Example:
    // "3" gives 3, while "0" and "-2" give 1, so a span never holds or moves back a column.
    static int repeat(const QXmlStreamAttributes &a, QLatin1StringView name)
    {
        bool ok = false;
        const int n = a.value(name).toInt(&ok);
        return ok && n > 1 ? n : 1;
    }

    // The text of a cell: its paragraphs joined by line breaks, "<text:s>" as spaces.
    QString cellText(QXmlStreamReader &x, bool *failed)
    {
        QString text;
        // This is called after the cell's start tag has been read, so depth starts at 1 and the
        // loop ends on the cell's own end tag.
        int depth = 1;
        int paragraphs = 0;
        while (depth > 0) {
            const auto t = zip.nextToken();
            if (t == QXmlStreamReader::Invalid) {
                *failed = true;
                return {};
            }
            if (t == QXmlStreamReader::StartElement) {
                ++depth;
                // The first paragraph adds nothing, and each later paragraph starts with a line
                // break. Example: paragraphs "a" and "b" give "a\nb".
                if (x.name() == u"p" && paragraphs++ > 0)
                    text += u'\n';
                else if (x.name() == u"s")
                    text += QString(std::min(repeat(x.attributes(), QLatin1StringView("text:c")), 1000), u' ');
                else if (x.name() == u"tab")
                    text += u'\t';
                else if (x.name() == u"line-break")
                    text += u'\n';
                else if (x.name() == u"annotation") {
                    // The comment's text is left out. skipElement() consumes the comment's end
                    // tag, so depth is lowered here for the start tag that was counted above.
                    skipElement();
                    --depth;
                }
            } else if (t == QXmlStreamReader::EndElement) {
                --depth;
            } else if (t == QXmlStreamReader::Characters) {
                text += x.text();
            }
        }
        return text;
    }

    // Consumes tokens up to the end tag that matches a start tag already read. It stops on an XML
    // error without reporting it.
    void skipElement()
    {
        int depth = 1;
        while (depth > 0) {
            const auto t = zip.nextToken();
            if (t == QXmlStreamReader::Invalid)
                return;
            if (t == QXmlStreamReader::StartElement)
                ++depth;
            else if (t == QXmlStreamReader::EndElement)
                --depth;
        }
    }

    Cell cellOf(QXmlStreamReader &x, bool *failed)
    {
        const QXmlStreamAttributes a = x.attributes();
        const QStringView type = a.value(QLatin1StringView("office:value-type"));
        Cell cell;
        // The content of a covered cell is skipped and gives empty text. The comma operator runs
        // skipElement() before the empty QString is chosen.
        const QString text = x.name() == u"covered-table-cell" ? (skipElement(), QString()) : cellText(x, failed);
        // Numeric types take office:value rather than the displayed text. When that value does not
        // parse or is not finite, the cell falls back to its text below.
        if (type == u"float" || type == u"currency" || type == u"percentage") {
            bool ok = false;
            const double d = a.value(QLatin1StringView("office:value")).toDouble(&ok);
            if (ok && std::isfinite(d)) {
                cell.kind = Cell::Kind::Number;
                cell.number = d;
                return cell;
            }
        } else if (type == u"boolean") {
            cell.kind = Cell::Kind::Number;
            // A boolean becomes 1 for "true" and 0 for anything else, including a missing
            // attribute.
            cell.number = a.value(QLatin1StringView("office:boolean-value")) == u"true" ? 1 : 0;
            return cell;
        } else if (type == u"date") {
            // Only the first ten characters are read, so a value of the form yyyy-MM-ddThh:mm:ss
            // comes out as dd.MM.yyyy, without the time.
            const QDate d = QDate::fromString(a.value(QLatin1StringView("office:date-value")).left(10).toString(),
                                              Qt::ISODate);
            if (d.isValid()) {
                cell.kind = Cell::Kind::Text;
                cell.text = d.toString(QStringLiteral("dd.MM.yyyy"));
                return cell;
            }
        }
        // A cell with neither a usable value nor text stays Empty. A cell holding only blanks
        // becomes Text, which isEmpty() still counts as empty.
        if (!text.isEmpty()) {
            cell.kind = Cell::Kind::Text;
            cell.text = text;
        }
        return cell;
    }

    bool next(Row &row) override
    {
        // Copies still owed for a repeated row are returned before any more XML is read, each with
        // the next index.
        if (pendingCopies > 0) {
            --pendingCopies;
            row = pending;
            row.index = rowIndex++;
            return true;
        }
        QXmlStreamReader &x = zip.xml();
        while (!done) {
            const auto t = zip.nextToken();
            if (t == QXmlStreamReader::Invalid)
                return fail(zip.streamError());
            if (t == QXmlStreamReader::EndDocument) {
                done = true;
                return false;
            }
            if (t == QXmlStreamReader::EndElement && x.name() == u"table" && inTable) {
                // Only the first sheet is read.
                done = true;
                return false;
            }
            if (t != QXmlStreamReader::StartElement)
                continue;
            // Only a table element in the table namespace counts, recognised by the end of its
            // URI.
            if (x.name() == u"table" && x.namespaceUri().endsWith(u":table:1.0")) {
                inTable = true;
                continue;
            }
            if (!inTable || x.name() != u"table-row")
                continue;
            // The attribute is read here because the attributes of the row's start tag are lost
            // once the loop below moves on.
            const int copies = repeat(x.attributes(), QLatin1StringView("table:number-rows-repeated"));
            row.cells.clear();
            bool any = false;
            int column = 0;
            int depth = 1;
            // depth counts the row's open elements other than cells. cellOf() consumes each cell
            // up to its end tag, so a cell's end tag never reaches this loop.
            while (depth > 0) {
                const auto u = zip.nextToken();
                if (u == QXmlStreamReader::Invalid)
                    return fail(zip.streamError());
                if (u == QXmlStreamReader::EndElement) {
                    --depth;
                    continue;
                }
                if (u != QXmlStreamReader::StartElement)
                    continue;
                if (x.name() != u"table-cell" && x.name() != u"covered-table-cell") {
                    ++depth;
                    continue;
                }
                const int span = repeat(x.attributes(), QLatin1StringView("table:number-columns-repeated"));
                bool failed = false;
                const Cell cell = cellOf(x, &failed);
                if (failed)
                    return fail(zip.streamError());
                // An empty cell only advances column. A non-empty cell fills every column of its
                // span, up to kMaxColumns. Example: at column 2 with span 3, columns 2 to 4 are
                // filled and column becomes 5.
                if (!cell.isEmpty() && column < kMaxColumns) {
                    const int end = int(std::min<qint64>(qint64(column) + span, kMaxColumns));
                    if (row.cells.size() < end)
                        row.cells.resize(end);
                    for (int c = column; c < end; ++c)
                        row.cells[c] = cell;
                    any = true;
                }
                // The sum is clamped in 64 bits, so a huge span cannot overflow int.
                column = int(std::min<qint64>(qint64(column) + span, kMaxColumns));
            }
            // A row at or past kMaxRows ends reading, including when blank rows have already
            // pushed rowIndex to the limit.
            if (rowIndex >= kMaxRows) {
                done = true;
                return false;
            }
            if (!any) {
                // Empty rows, often a million of them written as one, cost nothing.
                rowIndex = int(std::min<qint64>(qint64(rowIndex) + copies, kMaxRows));
                continue;
            }
            row.index = rowIndex++;
            if (copies > 1) {
                pending = row;
                // The copies owed are limited to the rows left before kMaxRows. Example: a row at
                // index 4 repeated 3 times is returned now with index 4 and leaves 2 copies owed,
                // which get indices 5 and 6.
                pendingCopies = int(std::min<qint64>(copies - 1, kMaxRows - rowIndex));
            }
            return true;
        }
        return false;
    }
};

} // namespace

// The constructor opens the archive and start() checks it, so a reader is returned only when
// content.xml is open as a stream.
std::unique_ptr<Reader> openOds(const QString &path, QString *error)
{
    auto reader = std::make_unique<OdsReader>(path);
    QString why;
    if (!reader->start(&why)) {
        if (error)
            *error = why;
        return nullptr;
    }
    return reader;
}

} // namespace Spreadsheet
