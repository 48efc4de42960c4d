/*
 * Reads the first worksheet of an .xlsx archive as a Reader. start() reads the workbook part for
 * the date system and the first sheet's relation id, and resolves that id through the workbook
 * relations to a part path. It then loads the shared strings and date styles and opens the sheet
 * as streamed XML. Each next() call pulls tokens from the ZipArchive stream until it has a row
 * with at least one value. readCell uses the shared strings, dateStyles and base1904 that start()
 * filled, so openXlsx calls start() before handing out the reader.
 */
#include "platform/spreadsheet/SpreadsheetReader.h"

#include "platform/spreadsheet/ZipArchive.h"

#include <QDate>
#include <QHash>
#include <QSet>
#include <QStringList>

#include <cmath>

namespace Spreadsheet {

namespace {

const QString kDamaged = QStringLiteral("Dosya bozuk ya da bir .xlsx çalışma kitabı değil");

// 0-based column of a cell reference such as "AB12"; -1 when it has no letters.
int columnOf(QStringView ref)
{
    // Letters are read as base-26 digits counting from 1: AB gives 1 * 26 + 2 = 28, returned as
    // 27. More than three letters gives -1, lower case counts like upper case, and reading stops
    // at the first non-letter.
    int col = 0;
    int letters = 0;
    for (QChar ch : ref) {
        const char16_t c = ch.unicode();
        if (c >= u'A' && c <= u'Z')
            col = col * 26 + (c - u'A' + 1);
        else if (c >= u'a' && c <= u'z')
            col = col * 26 + (c - u'a' + 1);
        else
            break;
        if (++letters > 3)
            return -1;
    }
    return letters ? col - 1 : -1;
}

// Built-in number formats that show dates, and a custom format's code.
bool isDateFormat(int id, const QString &code)
{
    // Built-in format ids 14..22 and 45..47 are dates whatever the code says.
    if ((id >= 14 && id <= 22) || (id >= 45 && id <= 47))
        return true;
    if (code.isEmpty())
        return false;
    // Text in quotes and colour or locale brackets are not date letters.
    bool quoted = false, bracket = false;
    // Example: [Red]0.00 has no date letter outside brackets and gives false, while dd/mm gives
    // true.
    for (QChar ch : code) {
        if (ch == u'"')
            quoted = !quoted;
        else if (!quoted && ch == u'[')
            bracket = true;
        else if (!quoted && ch == u']')
            bracket = false;
        else if (!quoted && !bracket && QStringLiteral("dmyDMY").contains(ch))
            return true;
    }
    return false;
}

QString dateText(double serial, bool base1904)
{
    // Serials below 0, above 2958466 or not finite give empty text, and floor drops the time of
    // day. The base is chosen by the date system, so serial 2 is two days after that base.
    if (!std::isfinite(serial) || serial < 0 || serial > 2958466)
        return {};
    const QDate base = base1904 ? QDate(1904, 1, 1) : QDate(1899, 12, 30);
    return base.addDays(qint64(std::floor(serial))).toString(QStringLiteral("dd.MM.yyyy"));
}

class XlsxReader : public Reader
{
public:
    ZipArchive zip;
    QStringList shared;
    QSet<int> dateStyles;
    bool base1904 = false;
    int nextRowIndex = 0;
    bool done = false;

    explicit XlsxReader(const QString &path) : zip(path) { }

    // Progress is counted in bytes of the sheet stream; the const_cast is needed because the
    // archive's accessors are not const.
    qint64 progressTotal() const override { return const_cast<ZipArchive &>(zip).streamSize(); }
    qint64 progressDone() const override { return const_cast<ZipArchive &>(zip).streamDone(); }

    // Stores the message and sets done, so every later next() returns false at once.
    bool fail(const QString &why)
    {
        m_error = kDamaged + QStringLiteral(" (") + why + u')';
        done = true;
        return false;
    }

    // Text of the element the reader stands on, with rich-text runs joined and
    // phonetic runs left out.
    QString elementText(QXmlStreamReader &x)
    {
        // Called just after an si start tag. depth counts nested elements until the matching end
        // tag, and text from every run is joined except runs inside rPh.
        QString text;
        int depth = 1;
        bool phonetic = false;
        while (depth > 0 && !x.atEnd()) {
            const auto t = x.readNext();
            if (t == QXmlStreamReader::StartElement) {
                ++depth;
                if (x.name() == u"rPh")
                    phonetic = true;
            } else if (t == QXmlStreamReader::EndElement) {
                --depth;
                if (x.name() == u"rPh")
                    phonetic = false;
            } else if (t == QXmlStreamReader::Characters && !phonetic) {
                text += x.text();
            }
        }
        return text;
    }

    bool readShared(const QString &name)
    {
        QByteArray data;
        // A workbook without shared strings is valid; only a part that exists but cannot be read,
        // or bad XML, fails. Strings are kept in order, so a cell value n picks the nth si.
        if (!zip.contains(name))
            return true;
        if (!zip.readAll(name, &data))
            return fail(QStringLiteral("paylaşılan metinler okunamadı"));
        QXmlStreamReader x(data);
        while (!x.atEnd()) {
            if (x.readNext() == QXmlStreamReader::StartElement && x.name() == u"si")
                shared << elementText(x);
        }
        if (x.hasError())
            return fail(QStringLiteral("paylaşılan metinler: ") + x.errorString());
        return true;
    }

    void readStyles(const QString &name)
    {
        QByteArray data;
        // Styles are optional: a missing or unreadable part only means no cell is shown as a date.
        if (!zip.readAll(name, &data))
            return;
        QHash<int, QString> codes;
        QXmlStreamReader x(data);
        bool inXfs = false;
        int xf = 0;
        while (!x.atEnd()) {
            const auto t = x.readNext();
            if (t == QXmlStreamReader::StartElement) {
                // Custom codes are collected as they appear, so only numFmt elements that come
                // before cellXfs are known when the xf entries are checked.
                if (x.name() == u"numFmt")
                    codes.insert(x.attributes().value(QLatin1StringView("numFmtId")).toInt(),
                                 x.attributes().value(QLatin1StringView("formatCode")).toString());
                else if (x.name() == u"cellXfs")
                    inXfs = true;
                else if (inXfs && x.name() == u"xf") {
                    // Only xf elements inside cellXfs are counted; their position is the index a
                    // cell's s attribute refers to.
                    const int id = x.attributes().value(QLatin1StringView("numFmtId")).toInt();
                    if (isDateFormat(id, codes.value(id)))
                        dateStyles.insert(xf);
                    ++xf;
                }
            } else if (t == QXmlStreamReader::EndElement && x.name() == u"cellXfs") {
                inXfs = false;
            }
        }
    }

    // The parts the workbook's relations name, by relation id, as archive paths.
    QHash<QString, QString> relations(QString *sharedPath, QString *stylesPath)
    {
        QHash<QString, QString> targets;
        QByteArray data;
        if (!zip.readAll(QStringLiteral("xl/_rels/workbook.xml.rels"), &data))
            return targets;
        QXmlStreamReader x(data);
        while (!x.atEnd()) {
            if (x.readNext() != QXmlStreamReader::StartElement || x.name() != u"Relationship")
                continue;
            QString target = x.attributes().value(QLatin1StringView("Target")).toString();
            // A leading slash means a path from the archive root; anything else is relative to
            // xl/. Example: worksheets/sheet1.xml becomes xl/worksheets/sheet1.xml.
            target = target.startsWith(u'/') ? target.mid(1) : QStringLiteral("xl/") + target;
            const QStringView type = x.attributes().value(QLatin1StringView("Type"));
            // Relations of the shared-string and style types replace the default paths the caller
            // passed in.
            if (type.endsWith(u"/sharedStrings"))
                *sharedPath = target;
            else if (type.endsWith(u"/styles"))
                *stylesPath = target;
            targets.insert(x.attributes().value(QLatin1StringView("Id")).toString(), target);
        }
        return targets;
    }

    bool start(QString *error)
    {
        if (!zip.isOpen()) {
            *error = kDamaged + QStringLiteral(" (zip arşivi açılamadı).");
            return false;
        }
        QByteArray workbook;
        if (!zip.readAll(QStringLiteral("xl/workbook.xml"), &workbook)) {
            *error = kDamaged + QStringLiteral(" (xl/workbook.xml yok ya da okunamadı).");
            return false;
        }
        QString firstSheetId;
        bool anySheet = false;
        QXmlStreamReader x(workbook);
        while (!x.atEnd()) {
            if (x.readNext() != QXmlStreamReader::StartElement)
                continue;
            // Both 1 and true select the date system that starts in 1904.
            if (x.name() == u"workbookPr")
                base1904 = x.attributes().value(QLatin1StringView("date1904")) == u"1"
                    || x.attributes().value(QLatin1StringView("date1904")) == u"true";
            if (x.name() == u"sheet" && !anySheet) {
                anySheet = true;
                // The relation id is matched by its local name, id, so its namespace prefix does
                // not matter. Only the first sheet element is used.
                for (const QXmlStreamAttribute &a : x.attributes())
                    if (a.name() == u"id")
                        firstSheetId = a.value().toString();
            }
        }
        if (!anySheet) {
            *error = QStringLiteral("Çalışma kitabında sayfa bulunamadı.");
            return false;
        }
        QString sharedPath = QStringLiteral("xl/sharedStrings.xml");
        QString stylesPath = QStringLiteral("xl/styles.xml");
        const QHash<QString, QString> rel = relations(&sharedPath, &stylesPath);
        QString sheetPath = rel.value(firstSheetId);
        // When the relation is missing or names a part not in the archive, the usual first-sheet
        // path is tried instead.
        if (sheetPath.isEmpty() || !zip.contains(sheetPath))
            sheetPath = QStringLiteral("xl/worksheets/sheet1.xml");
        // A broken shared-string part fails the open, while broken styles only lose date display.
        if (!readShared(sharedPath)) {
            *error = m_error + u'.';
            return false;
        }
        readStyles(stylesPath);
        if (!zip.openStream(sheetPath)) {
            *error = kDamaged + QStringLiteral(" (ilk sayfa okunamadı).");
            return false;
        }
        return true;
    }

    Cell readCell(QXmlStreamReader &x, int *column)
    {
        // Consumes the c element up to its end tag through the archive's token stream, which
        // drives the same reader x. The column comes from the r attribute when it parses;
        // otherwise it keeps the running value passed in. A missing s attribute reads as style 0.
        const QXmlStreamAttributes a = x.attributes();
        const QStringView ref = a.value(QLatin1StringView("r"));
        if (!ref.isEmpty()) {
            const int c = columnOf(ref);
            if (c >= 0)
                *column = c;
        }
        const QString type = a.value(QLatin1StringView("t")).toString();
        const int style = a.value(QLatin1StringView("s")).toInt();
        QString value;
        QString inlineText;
        bool hasValue = false;
        int depth = 1;
        while (depth > 0) {
            const auto t = zip.nextToken();
            // A broken stream gives an empty cell; next() then sees the stream error.
            if (t == QXmlStreamReader::Invalid)
                return {};
            if (t == QXmlStreamReader::StartElement) {
                ++depth;
                if (x.name() == u"v") {
                    // readLeafText consumes the element's end tag, so depth is brought back down
                    // here.
                    value = readLeafText(x);
                    hasValue = true;
                    --depth;
                } else if (x.name() == u"t") {
                    inlineText += readLeafText(x);
                    --depth;
                }
            } else if (t == QXmlStreamReader::EndElement) {
                --depth;
            }
        }
        Cell cell;
        // Inline strings take their text from the t elements; for other types, a cell with no v
        // stays empty.
        if (type == u"inlineStr") {
            cell.kind = Cell::Kind::Text;
            cell.text = inlineText;
        } else if (!hasValue) {
            return cell;
        } else if (type == u"s") {
            bool ok = false;
            const int i = value.toInt(&ok);
            // A shared index that is out of range or not a number leaves the cell empty.
            if (ok && i >= 0 && i < shared.size()) {
                cell.kind = Cell::Kind::Text;
                cell.text = shared.at(i);
            }
        } else if (type == u"str" || type == u"e") {
            cell.kind = Cell::Kind::Text;
            cell.text = value;
        } else if (type == u"b") {
            cell.kind = Cell::Kind::Number;
            cell.number = value.trimmed() == u"1" ? 1 : 0;
        } else {
            bool ok = false;
            const double d = value.trimmed().toDouble(&ok);
            if (ok && std::isfinite(d)) {
                // A number in a date style becomes dd.MM.yyyy text; a value that is not a finite
                // number is kept as text.
                if (dateStyles.contains(style)) {
                    cell.kind = Cell::Kind::Text;
                    cell.text = dateText(d, base1904);
                } else {
                    cell.kind = Cell::Kind::Number;
                    cell.number = d;
                }
            } else {
                cell.kind = Cell::Kind::Text;
                cell.text = value;
            }
        }
        return cell;
    }

    QString readLeafText(QXmlStreamReader &x)
    {
        // Collects character data until the current element's end tag; on a stream error it
        // returns what it has so far.
        QString text;
        int depth = 1;
        while (depth > 0) {
            const auto t = zip.nextToken();
            if (t == QXmlStreamReader::Invalid)
                break;
            if (t == QXmlStreamReader::StartElement)
                ++depth;
            else if (t == QXmlStreamReader::EndElement)
                --depth;
            else if (t == QXmlStreamReader::Characters)
                text += x.text();
        }
        return text;
    }

    bool next(Row &row) override
    {
        QXmlStreamReader &x = zip.xml();
        while (!done) {
            const auto t = zip.nextToken();
            if (t == QXmlStreamReader::Invalid)
                return fail(zip.streamError());
            // The end of sheetData or of the document ends the read for good.
            if (t == QXmlStreamReader::EndDocument || (t == QXmlStreamReader::EndElement && x.name() == u"sheetData")) {
                done = true;
                return false;
            }
            if (t != QXmlStreamReader::StartElement || x.name() != u"row")
                continue;
            bool ok = false;
            const int r = x.attributes().value(QLatin1StringView("r")).toInt(&ok);
            // The r attribute is 1-based, so r=5 gives index 4; rows without it follow the last
            // one read.
            const int index = ok && r >= 1 ? r - 1 : nextRowIndex;
            // A row at or past kMaxRows ends the whole read, not just that row.
            if (index >= kMaxRows) {
                done = true;
                return false;
            }
            nextRowIndex = index + 1;
            row.index = index;
            row.cells.clear();
            bool any = false;
            int column = 0;
            // depth counts elements other than c. readCell consumes each c up to its end tag, so
            // only the row's own end tag brings depth to 0.
            int depth = 1;
            while (depth > 0) {
                const auto u = zip.nextToken();
                if (u == QXmlStreamReader::Invalid)
                    return fail(zip.streamError());
                if (u == QXmlStreamReader::EndElement) {
                    --depth;
                } else if (u == QXmlStreamReader::StartElement) {
                    if (x.name() == u"c") {
                        const Cell cell = readCell(x, &column);
                        if (!zip.streamError().isEmpty())
                            return fail(zip.streamError());
                        // Empty cells and cells past kMaxColumns are dropped, but the column still
                        // advances by one, so a following cell without r lands in the next column.
                        if (column < kMaxColumns && !cell.isEmpty()) {
                            if (row.cells.size() <= column)
                                row.cells.resize(column + 1);
                            row.cells[column] = cell;
                            any = true;
                        }
                        ++column;
                    } else {
                        ++depth;
                    }
                }
            }
            // A row with no values is skipped and the loop moves on to the next row.
            if (any)
                return true;
        }
        return false;
    }
};

} // namespace

std::unique_ptr<Reader> openXlsx(const QString &path, QString *error)
{
    // The constructor opens the archive; start() reports a failed open along with every other
    // setup error.
    auto reader = std::make_unique<XlsxReader>(path);
    QString why;
    if (!reader->start(&why)) {
        if (error)
            *error = why;
        return nullptr;
    }
    return reader;
}

} // namespace Spreadsheet
