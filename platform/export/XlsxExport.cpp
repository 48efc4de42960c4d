/*
 * Writes a list of rows as an xlsx workbook, streaming it into a zip file through minizip.
 * writeXlsx picks and checks the columns, then feeds each row from a RowSource to a
 * WorkbookWriter. The writer holds back the first rows to size the columns. It turns each value
 * into a boolean, number, date or shared-string cell and appends sheet XML to a buffer flushed
 * into the open zip entry. Texts go to SharedStrings, which numbers them and spools their XML to a
 * temporary file. finish adds the package parts and the shared-string part last, and the .part
 * file is renamed over the target only when every step succeeded.
 */
#include "platform/export/TableExport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryFile>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <zip.h>

// The workbook is written as it is made: each row goes into the sheet's XML
// and through the compressor into the zip file at once, and texts go to the
// shared-string part (a temporary file, added to the zip at the end). Memory
// stays that of a row and of a bounded table of repeated texts, whatever the
// length of the list.
namespace Export {

namespace {

// When m_row reaches this, writeRow closes the sheet and starts the next, whose row 1 is the
// caption row again, so each later sheet holds at most 1048575 data rows.
constexpr int kSheetRows = 1048576; // the most rows a sheet holds (caption row included)
constexpr int kCellChars = 32767;   // the most characters a cell holds
// Only rows before the first sheet starts are measured. The widths then stay fixed and go into the
// <cols> of every later sheet as well.
constexpr int kWidthRows = 1000;    // rows read before the column widths are fixed
// Once the table is full, a new text still gets a new number and an item of its own. The output
// grows with repeats, but memory does not.
constexpr int kSharedKept = 65536;  // texts remembered to be shared; later new ones are written again
// Threshold for both the sheet buffer and the shared-string buffer: a buffer this large is written
// out to the zip or the temporary file. It is also the size of the pieces read back in addTo.
constexpr qsizetype kFlushBytes = 256 * 1024;

// Excel refuses sheet names with []:*?/\ or longer than 31 characters.
QString sheetName(const QString &title)
{
    QString name;
    for (QChar c : title) {
        // Forbidden characters are dropped, not replaced; e.g. "Q1/Q2: Sales" becomes "Q1Q2
        // Sales".
        if (!QStringLiteral("[]:*?/\\").contains(c))
            name += c;
    }
    // The name is trimmed after the removal, so a title made only of forbidden characters and
    // blanks ends up empty and falls back to the default name. left(31) counts UTF-16 units.
    name = name.trimmed().left(31);
    return name.isEmpty() ? QStringLiteral("Liste") : name;
}

QByteArray columnName(int column)
{
    QByteArray name;
    // Letters are made from column + 1, taking one off before each digit because there is no zero
    // letter. E.g. column 27: n = 28 gives 'B', then n = 1 gives 'A', so "AB"; column 25 gives
    // "Z".
    for (int n = column + 1; n > 0; n = (n - 1) / 26)
        name.prepend(char('A' + (n - 1) % 26));
    return name;
}

void appendNumber(QByteArray &out, double value)
{
    char buffer[32];
    // With no format given, to_chars writes the shortest text that reads back to the same double,
    // always with '.' whatever the locale, as the XML needs.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr - buffer);
}

void appendNumber(QByteArray &out, qint64 value)
{
    char buffer[24];
    // 24 bytes hold any qint64 with its sign, which takes at most 20 characters.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr - buffer);
}

// XML text: the markup characters escaped; control characters, which XML
// cannot hold, and the carriage return, which an XML reader would turn into
// a line feed, as the workbook format's _xHHHH_ escapes.
void appendXmlText(QByteArray &out, const QByteArray &utf8)
{
    const char *run = utf8.constData();
    const char *const end = run + utf8.size();
    // Works byte by byte, so every byte of a multibyte UTF-8 sequence (each 0x80 or above) passes
    // through untouched.
    for (const char *p = run; p != end; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        if (c >= 0x20 && c != '&' && c != '<' && c != '>')
            continue;
        // XML text allows tab and line feed as they are.
        if (c == '\t' || c == '\n')
            continue;
        // Plain bytes go in runs; only the few that need it are replaced.
        out.append(run, p - run);
        run = p + 1;
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        default: {
            char escape[8];
            // E.g. byte 0x0D becomes _x000D_; the eight-byte buffer holds those seven characters
            // and the terminator. Double quotes are not escaped here.
            std::snprintf(escape, sizeof escape, "_x%04X_", unsigned(c));
            out += escape;
        }
        }
    }
    out.append(run, end - run);
}

// Cuts a text to the cell limit and returns it as UTF-8. Callers write no cell when the result is
// empty.
QByteArray cellText(const QString &text)
{
    // At a surrogate pair's middle the cut keeps the pair whole or drops it.
    qsizetype size = qMin<qsizetype>(text.size(), kCellChars);
    // E.g. if unit 32767 is the high half of a pair, size becomes 32766, so toUtf8 never sees a
    // lone surrogate.
    if (size < text.size() && size > 0 && text.at(size - 1).isHighSurrogate())
        --size;
    return text.left(size).toUtf8();
}

// Day number of a date in a workbook of the 1900 system, which counts a 29
// February 1900 that never was; 0 for dates it cannot show (before 1900).
double daySerial(const QDate &date)
{
    static const QDate first(1900, 1, 1), leapGap(1900, 3, 1), base(1899, 12, 30);
    if (!date.isValid() || date < first)
        return 0;
    // Counting from 30 December 1899 gives the 1900 system's numbers from 1 March 1900 on (serial
    // 61). Before that date the missing 29 February is not yet counted, so one is taken off: 1
    // January 1900 is 2 - 1 = 1.
    return double(base.daysTo(date) - (date < leapGap ? 1 : 0));
}

// A zip file written entry by entry through minizip, entries deflated at the
// fastest level: a long sheet's XML is large and repetitive, and speed counts
// more here than the last few percent of size.
class ZipWriter
{
public:
    // A null handle from zipOpen64 keeps ok() false for the object's whole life, so begin and
    // write do nothing.
    explicit ZipWriter(const QString &path)
        : m_zip(zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE))
    {
        // One timestamp, taken when the zip is opened, is stamped on every entry. tm_mon is
        // zero-based as in struct tm, and tm_year holds the full year.
        const QDateTime now = QDateTime::currentDateTime();
        m_info.tmz_date.tm_sec = unsigned(now.time().second());
        m_info.tmz_date.tm_min = unsigned(now.time().minute());
        m_info.tmz_date.tm_hour = unsigned(now.time().hour());
        m_info.tmz_date.tm_mday = unsigned(now.date().day());
        m_info.tmz_date.tm_mon = unsigned(now.date().month() - 1);
        m_info.tmz_date.tm_year = unsigned(now.date().year());
    }
    ~ZipWriter() { close(); }
    ZipWriter(const ZipWriter &) = delete;
    ZipWriter &operator=(const ZipWriter &) = delete;

    // m_ok is sticky: after any minizip call fails, begin and write return false without touching
    // the zip.
    bool ok() const { return m_zip && m_ok; }

    bool begin(const char *name)
    {
        // A begin while an entry is open is ignored and only reports the state, so callers must
        // call end() first.
        if (ok() && !m_entryOpen) {
            m_ok = zipOpenNewFileInZip64(m_zip, name, &m_info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                         Z_BEST_SPEED, 0)
                == ZIP_OK;
            m_entryOpen = m_ok;
        }
        return ok();
    }
    bool write(const char *data, qsizetype size)
    {
        while (ok() && size > 0) {
            // zipWriteInFileInZip takes an unsigned length, so a large buffer goes in slices of at
            // most 2^30 bytes.
            const unsigned n = unsigned(qMin<qsizetype>(size, 1 << 30));
            m_ok = zipWriteInFileInZip(m_zip, data, n) == ZIP_OK;
            data += n;
            size -= n;
        }
        return ok();
    }
    bool write(const QByteArray &bytes) { return write(bytes.constData(), bytes.size()); }
    bool end()
    {
        // An open entry is closed even after a failure. The result keeps any earlier failure
        // because m_ok is and-ed in.
        if (m_zip && m_entryOpen) {
            m_entryOpen = false;
            m_ok = zipCloseFileInZip(m_zip) == ZIP_OK && m_ok;
        }
        return ok();
    }
    // The calls short-circuit: a failed begin skips the write, and a failed write skips end, which
    // leaves the entry for close() to end.
    bool entry(const char *name, const QByteArray &bytes) { return begin(name) && write(bytes) && end(); }
    bool close()
    {
        // The destructor calls this too, so an abandoned writer still ends its entry and closes
        // the file. A second call returns false because m_zip is already null.
        if (m_zip) {
            end();
            m_ok = zipClose(m_zip, nullptr) == ZIP_OK && m_ok;
            m_zip = nullptr;
            return m_ok;
        }
        return false;
    }

private:
    zipFile m_zip;
    zip_fileinfo m_info{};
    bool m_ok = true;
    bool m_entryOpen = false;
};

// Texts of the workbook, each written once to a temporary file as the
// shared-string part's items; a text seen before is given its number again
// (as long as the table of texts remembered has room).
class SharedStrings
{
public:
    // This must succeed before index or addTo is used. The QTemporaryFile opened here is removed
    // when the object is destroyed.
    bool open() { return m_file.open(); }
    bool ok() const { return !m_failed; }

    quint32 index(const QByteArray &utf8)
    {
        // Lookup is by exact bytes, so texts that differ only in case or blanks get separate
        // items.
        const auto found = m_seen.constFind(utf8);
        if (found != m_seen.cend())
            return found.value();
        // Numbers follow first appearance: the first new text is 0, the next 1, and so on. m_count
        // is also the uniqueCount later written in the head.
        const quint32 i = m_count++;
        if (m_seen.size() < kSharedKept)
            m_seen.insert(utf8, i);
        // A reader drops blanks at either end unless xml:space="preserve" is set; e.g. " abc" is
        // written with it, "abc" without.
        const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
        const bool blankEnds = !utf8.isEmpty() && (blank(utf8.front()) || blank(utf8.back()));
        m_buffer += blankEnds ? "<si><t xml:space=\"preserve\">" : "<si><t>";
        appendXmlText(m_buffer, utf8);
        m_buffer += "</t></si>";
        if (m_buffer.size() >= kFlushBytes)
            flush();
        return i;
    }

    // Adds the part to the zip, read back from the temporary file a piece at a time.
    bool addTo(ZipWriter &zip)
    {
        // Pending items are written first, so the file holds every item before it is read back.
        flush();
        if (m_failed || !m_file.seek(0) || !zip.begin("xl/sharedStrings.xml"))
            return false;
        QByteArray head = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                          "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" uniqueCount=\"";
        appendNumber(head, qint64(m_count));
        head += "\">";
        // The head carries uniqueCount, which is only known now; that is why the items are spooled
        // and the head written last. A failed zip.write needs no check here, since it makes
        // ZipWriter fail and the closing write and end then return false.
        zip.write(head);
        QByteArray piece(int(kFlushBytes), Qt::Uninitialized);
        qint64 n = 0;
        // read returns 0 at the end of the file and -1 on an error; only reaching the end counts
        // as success below.
        while ((n = m_file.read(piece.data(), piece.size())) > 0)
            zip.write(piece.constData(), n);
        return n == 0 && zip.write(QByteArray("</sst>")) && zip.end();
    }

private:
    void flush()
    {
        // A short write marks the object failed for good. The buffer is cleared either way, so
        // memory stays bounded.
        if (!m_failed && !m_buffer.isEmpty() && m_file.write(m_buffer) != m_buffer.size())
            m_failed = true;
        m_buffer.clear();
    }

    QTemporaryFile m_file;
    QByteArray m_buffer;
    QHash<QByteArray, quint32> m_seen;
    quint32 m_count = 0;
    bool m_failed = false;
};

const char kXmlHead[] = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
const char kMainNs[] = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const char kRelNs[] = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// Cell styles: 0 plain, 1 bold (captions), 2 the date format.
const char kStyles[] = "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                       "<numFmts count=\"1\"><numFmt numFmtId=\"164\" formatCode=\"dd.mm.yyyy\"/></numFmts>"
                       "<fonts count=\"2\">"
                       "<font><sz val=\"11\"/><color theme=\"1\"/><name val=\"Calibri\"/><family val=\"2\"/></font>"
                       "<font><b/><sz val=\"11\"/><color theme=\"1\"/><name val=\"Calibri\"/><family val=\"2\"/></font>"
                       "</fonts>"
                       "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
                       "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
                       "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
                       "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/>"
                       "</cellStyleXfs>"
                       "<cellXfs count=\"3\">"
                       "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>"
                       "<xf numFmtId=\"0\" fontId=\"1\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyFont=\"1\"/>"
                       "<xf numFmtId=\"164\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" "
                       "applyNumberFormat=\"1\"/>"
                       "</cellXfs>"
                       "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
                       "</styleSheet>";

// One workbook being written: sheets one after another (a list longer than
// a sheet holds goes on in the next, under the same captions).
class WorkbookWriter
{
public:
    // Rows come whole; columns says which of their values are written, in order.
    WorkbookWriter(ZipWriter &zip, SharedStrings &strings, const QString &title, const QList<int> &columns,
                   const QStringList &captions, const QList<Report::ValueKind> &kinds)
        : m_zip(zip),
          m_strings(strings),
          m_title(sheetName(title)),
          m_columns(columns),
          m_captions(captions),
          m_kinds(kinds)
    {
        // One column name and one starting width (the caption's length) per caption. add and
        // writeRow index these by m_kinds, so captions, kinds and columns must have the same
        // length, as writeXlsx builds them.
        for (int i = 0; i < captions.size(); ++i) {
            m_names.append(columnName(i));
            m_widths.append(qMax<qsizetype>(captions.at(i).size(), 0));
        }
    }

    bool add(const QVariantList &row)
    {
        // Rows are held back only before any sheet has started. The row after the 1000th triggers
        // flushPending, which starts sheet 1 with the widths known so far, writes the held rows
        // and then that row; later rows go straight to writeRow.
        if (m_pending.size() < kWidthRows && m_sheets == 0) {
            // The first rows wait until the column widths are known.
            for (int i = 0; i < m_kinds.size(); ++i)
                m_widths[i] = qMax(m_widths[i], width(valueOf(row, i), m_kinds[i]));
            m_pending.append(row);
            return true;
        }
        return flushPending() && writeRow(row);
    }

    bool finish()
    {
        // flushPending also starts the first sheet when no row came, so an empty list still gives
        // one sheet with its caption row.
        if (!flushPending() || !endSheet())
            return false;
        QByteArray workbook = kXmlHead;
        workbook += "<workbook xmlns=\"";
        workbook += kMainNs;
        workbook += "\" xmlns:r=\"";
        workbook += kRelNs;
        workbook += "\"><bookViews><workbookView/></bookViews><sheets>";
        QByteArray rels = kXmlHead;
        rels += "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
        QByteArray types = kXmlHead;
        types +=
            "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
            "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
            "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
            "<Override PartName=\"/xl/workbook.xml\" "
            "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
            "<Override PartName=\"/xl/styles.xml\" "
            "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
            "<Override PartName=\"/xl/sharedStrings.xml\" "
            "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml\"/>";
        // Sheet s is part sheet<s>.xml with relationship id rId<s>. Later sheets have the title
        // cut so the " (s)" suffix still fits in 31 characters; e.g. a 31-character title becomes
        // its first 27 characters + " (2)".
        for (int s = 1; s <= m_sheets; ++s) {
            const QByteArray n = QByteArray::number(s);
            QString name = m_title;
            if (s > 1) {
                const QString suffix = QStringLiteral(" (") + QString::number(s) + u')';
                name = name.left(31 - suffix.size()) + suffix;
            }
            QByteArray escaped;
            appendXmlText(escaped, name.toUtf8());
            // appendXmlText leaves double quotes alone, so they are escaped here for the attribute
            // value.
            workbook += "<sheet name=\"" + escaped.replace('"', "&quot;") + "\" sheetId=\"" + n + "\" r:id=\"rId" + n
                + "\"/>";
            rels += "<Relationship Id=\"rId" + n
                + "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
                  "Target=\"worksheets/sheet"
                + n + ".xml\"/>";
            types += "<Override PartName=\"/xl/worksheets/sheet" + n
                + ".xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>";
        }
        workbook += "</sheets></workbook>";
        // Styles and shared strings take the two ids after the sheets' rId1..rIdN; e.g. with 2
        // sheets they are rId3 and rId4.
        const QByteArray next = QByteArray::number(m_sheets + 1), last = QByteArray::number(m_sheets + 2);
        rels += "<Relationship Id=\"rId" + next
            + "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
              "Target=\"styles.xml\"/>"
              "<Relationship Id=\"rId"
            + last
            + "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" "
              "Target=\"sharedStrings.xml\"/></Relationships>";
        types += "</Types>";
        QByteArray rootRels = kXmlHead;
        rootRels += "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                    "<Relationship Id=\"rId1\" "
                    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
                    "Target=\"xl/workbook.xml\"/></Relationships>";
        // The sheet parts are already in the zip. The shared strings go last because their count
        // and items are final only after the last row.
        return m_zip.entry("[Content_Types].xml", types) && m_zip.entry("_rels/.rels", rootRels)
            && m_zip.entry("xl/workbook.xml", workbook) && m_zip.entry("xl/_rels/workbook.xml.rels", rels)
            && m_zip.entry("xl/styles.xml", QByteArray(kXmlHead) + kStyles) && m_strings.addTo(m_zip);
    }

private:
    const QVariant &valueOf(const QVariantList &row, int i) const
    {
        // A row shorter than the chosen column yields this invalid QVariant, which callers treat
        // as an empty cell. It is returned by reference, so it lives in a static.
        static const QVariant none;
        const int c = m_columns.at(i);
        return c < row.size() ? row.at(c) : none;
    }

    // Width in characters of the cell's text: 0 for a null value, 10 for a boolean or any non-text
    // kind, and otherwise the text's length capped at the cell limit.
    static qsizetype width(const QVariant &v, Report::ValueKind columnKind)
    {
        if (!v.isValid() || v.isNull())
            return 0;
        const Report::ValueKind kind = cellKind(v, columnKind);
        if (v.metaType().id() == QMetaType::Bool || kind != Report::ValueKind::Text)
            return 10;
        return qMin<qsizetype>(textValue(v, kind, QString()).size(), kCellChars);
    }

    bool flushPending()
    {
        if (m_sheets == 0 && !startSheet())
            return false;
        for (const QVariantList &row : std::as_const(m_pending)) {
            if (!writeRow(row))
                return false;
        }
        m_pending.clear();
        return true;
    }

    bool startSheet()
    {
        // m_sheets grows before the part name is built, so the first sheet is sheet1.xml. finish
        // uses the final count to list the sheets.
        ++m_sheets;
        const QByteArray part = "xl/worksheets/sheet" + QByteArray::number(m_sheets) + ".xml";
        if (!m_zip.begin(part.constData()))
            return false;
        m_out = kXmlHead;
        m_out += "<worksheet xmlns=\"";
        m_out += kMainNs;
        m_out += "\" xmlns:r=\"";
        m_out += kRelNs;
        m_out += "\"><sheetViews><sheetView workbookViewId=\"0\"";
        if (m_sheets == 1)
            m_out += " tabSelected=\"1\"";
        // The frozen pane keeps the caption row in view while the data rows scroll.
        m_out += "><pane ySplit=\"1\" topLeftCell=\"A2\" activePane=\"bottomLeft\" state=\"frozen\"/>"
                 "<selection pane=\"bottomLeft\"/></sheetView></sheetViews>"
                 "<sheetFormatPr defaultRowHeight=\"15\"/>";
        if (!m_widths.isEmpty()) {
            m_out += "<cols>";
            for (int i = 0; i < m_widths.size(); ++i) {
                const QByteArray n = QByteArray::number(i + 1);
                m_out += "<col min=\"" + n + "\" max=\"" + n + "\" width=\"";
                // The width is characters + 2, clamped to 8..60, plus a fixed fraction. E.g. a
                // longest value of 20 characters gives 22.7109375, and one of 3 characters gives
                // 8.7109375.
                appendNumber(m_out, double(std::clamp<qsizetype>(m_widths[i] + 2, 8, 60)) + 0.7109375);
                m_out += "\" customWidth=\"1\"/>";
            }
            m_out += "</cols>";
        }
        m_out += "<sheetData>";
        m_row = 0;
        m_out += "<row r=\"1\">";
        for (int i = 0; i < m_captions.size(); ++i) {
            const QByteArray text = cellText(m_captions.at(i));
            // An empty caption gets no cell, the same as an empty text value.
            if (text.isEmpty())
                continue;
            m_out += "<c r=\"" + m_names[i] + "1\" s=\"1\" t=\"s\"><v>";
            // Captions go through the shared strings too, so repeating them on each new sheet adds
            // no new items.
            appendNumber(m_out, qint64(m_strings.index(text)));
            m_out += "</v></c>";
        }
        m_out += "</row>";
        // Row 1 is the caption row, and data rows are numbered from 2.
        m_row = 1;
        return true;
    }

    bool endSheet()
    {
        m_out += "</sheetData></worksheet>";
        // The rest of the buffer and the closing tags are written before the entry is closed. The
        // buffer is cleared even on failure.
        const bool ok = m_zip.write(m_out) && m_zip.end();
        m_out.clear();
        return ok;
    }

    bool writeRow(const QVariantList &row)
    {
        // A full sheet is closed and a new one started before the row is written, so this row
        // becomes row 2 of the next sheet.
        if (m_row >= kSheetRows && !(endSheet() && startSheet()))
            return false;
        ++m_row;
        char rowNumber[16];
        // The row number is formatted once and reused in every cell reference; e.g. column index 2
        // of row 15 is C15.
        const auto end = std::to_chars(rowNumber, rowNumber + sizeof rowNumber, m_row).ptr;
        const qsizetype rowChars = end - rowNumber;
        m_out += "<row r=\"";
        m_out.append(rowNumber, rowChars);
        m_out += "\">";
        for (int i = 0; i < m_kinds.size(); ++i) {
            const QVariant &v = valueOf(row, i);
            // Null and missing values leave no cell, so a row holds only cells that have values.
            if (!v.isValid() || v.isNull())
                continue;
            const auto cellStart = [&](const char *attributes) {
                m_out += "<c r=\"";
                m_out += m_names[i];
                m_out.append(rowNumber, rowChars);
                m_out += attributes;
            };
            // A value that does not fit its column is text; so is a date
            // before the workbook's first day, in the date's own form.
            Report::ValueKind kind = m_kinds[i];
            Report::ValueKind textKind = Report::ValueKind::Text;
            double serial = 0;
            // The serial is computed once here. A valid date before 1900 is written as text in its
            // date form, and an invalid date as plain text.
            if (kind == Report::ValueKind::Date) {
                const QDate date = Report::toDate(v);
                serial = daySerial(date);
                if (!(serial > 0)) {
                    kind = Report::ValueKind::Text;
                    textKind = date.isValid() ? Report::ValueKind::Date : Report::ValueKind::Text;
                }
            } else if (kind == Report::ValueKind::Number && !Report::isNumberValue(v)) {
                kind = Report::ValueKind::Text;
            }
            // A bool becomes a boolean cell whatever the column's kind.
            if (v.metaType().id() == QMetaType::Bool) {
                cellStart("\" t=\"b\"><v>");
                m_out += v.toBool() ? '1' : '0';
            } else if (kind == Report::ValueKind::Number) {
                const double d = v.toDouble();
                // NaN and infinities have no cell form and are left out.
                if (!std::isfinite(d))
                    continue;
                cellStart("\"><v>");
                // Integer types are written from the integer itself, so large values keep digits a
                // double would lose; e.g. 2^53 + 1.
                if (v.metaType().id() == QMetaType::LongLong || v.metaType().id() == QMetaType::Int)
                    appendNumber(m_out, v.toLongLong());
                else
                    appendNumber(m_out, d);
            } else if (kind == Report::ValueKind::Date) {
                // Style 2 is the date format in kStyles.
                cellStart("\" s=\"2\"><v>");
                appendNumber(m_out, serial);
            } else {
                const QByteArray text = cellText(textValue(v, textKind, QString()));
                if (text.isEmpty())
                    continue;
                cellStart("\" t=\"s\"><v>");
                appendNumber(m_out, qint64(m_strings.index(text)));
            }
            m_out += "</v></c>";
        }
        m_out += "</row>";
        // The buffer is flushed only when it is large, so most rows just append to memory.
        if (m_out.size() >= kFlushBytes) {
            if (!m_zip.write(m_out))
                return false;
            m_out.clear();
        }
        // A failed write to the shared-string file shows here and stops the export at this row.
        return m_strings.ok();
    }

    ZipWriter &m_zip;
    SharedStrings &m_strings;
    QString m_title;
    QList<int> m_columns;
    QStringList m_captions;
    QList<Report::ValueKind> m_kinds;
    QList<QByteArray> m_names;
    QList<qsizetype> m_widths;
    QList<QVariantList> m_pending;
    QByteArray m_out;
    int m_sheets = 0;
    int m_row = 0;
};

} // namespace

bool writeXlsx(const Report::RowSet &rows, const Options &options, const QString &path, QString *error)
{
    // Wraps the row set in a RowSetSource and uses the streaming overload.
    RowSetSource source(rows);
    return writeXlsx(source, options, path, error);
}

bool writeXlsx(RowSource &source, const Options &options, const QString &path, QString *error)
{
    const QStringList allCaptions = source.captions();
    QList<int> columns = options.columns;
    // No chosen columns means all of them, in source order. Indices out of range are dropped;
    // duplicates are kept as repeated columns.
    if (columns.isEmpty()) {
        for (int c = 0; c < allCaptions.size(); ++c)
            columns.append(c);
    }
    columns.removeIf([&](int c) { return c < 0 || c >= allCaptions.size(); });
    const QList<Report::ValueKind> allKinds = source.kinds();
    QStringList captions;
    QList<Report::ValueKind> kinds;
    for (int c : columns) {
        captions.append(allCaptions.at(c));
        // A column with no kind given is treated as text.
        kinds.append(allKinds.value(c, Report::ValueKind::Text));
    }

    // Written beside the target and moved over it at the end, so a failed
    // export never leaves half a workbook where a good file stood.
    const QString folder = QFileInfo(path).absolutePath();
    // These checks give specific messages before anything is created.
    if (!QFileInfo(folder).isDir()) {
        if (error)
            *error = QStringLiteral("Klasör bulunamadı: ") + QDir::toNativeSeparators(folder);
        return false;
    }
    if (QFileInfo(path).isDir()) {
        if (error)
            *error = QDir::toNativeSeparators(path) + QStringLiteral(": bu adda bir klasör var.");
        return false;
    }
    // The suffix is added to the full name; e.g. list.xlsx is written as list.xlsx.part.
    const QString partPath = path + QStringLiteral(".part");
    QString reason;
    bool read = false;
    bool written = false;
    {
        // The block's end destroys the writer and the temporary file before the rename, so the
        // .part file is complete and closed when it is moved.
        ZipWriter zip(partPath);
        SharedStrings strings;
        if (!zip.ok()) {
            reason = QDir::toNativeSeparators(path) + QStringLiteral(": dosya oluşturulamadı.");
        } else if (!strings.open()) {
            reason = QStringLiteral("Geçici dosya oluşturulamadı.");
        } else {
            WorkbookWriter book(zip, strings, options.title, columns, captions, kinds);
            bool failed = false;
            read = source.forEachRow(
                [&](const QVariantList &row) {
                    // Returning false stops the walk at the first row that could not be written.
                    // reason is also passed on, for forEachRow to fill.
                    failed = !book.add(row);
                    return !failed;
                },
                &reason);
            // Order matters: finish adds the remaining parts, and only a successful zip.close
            // makes the file complete.
            written = read && !failed && book.finish() && zip.close();
            // A read failure keeps the message the source left in reason; a write failure after a
            // good read gets the disk message instead.
            if (read && !written)
                reason = QDir::toNativeSeparators(path) + QStringLiteral(": diske yazılamadı, disk dolu olabilir.");
        }
    }
    if (written && std::rename(QFile::encodeName(partPath).constData(), QFile::encodeName(path).constData()) == 0)
        return true;
    // Any failure removes the partial file and leaves an existing target as it was.
    QFile::remove(partPath);
    if (written)
        reason = QDir::toNativeSeparators(path) + QStringLiteral(": dosya yerine konamadı.");
    if (error)
        *error = reason;
    return false;
}

} // namespace Export
