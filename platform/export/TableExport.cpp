/*
 * Writes a row set or a row source to one of five file formats. CSV and HTML stream: column kinds
 * are fixed once before the first row, and each row becomes a line of text handed to TextTarget,
 * which buffers it and commits the finished file in one step. A cell's text goes through
 * textValue(), then the formula guard for values that are not numbers, then the format's quoting
 * or escaping. ODT and PDF need the whole list, so a source is first collected into memory; PDF
 * lays it out with tableLayout() and paginates it.
 */
#include "platform/export/TableExport.h"

#include "platform/number/Formats.h"
#include "platform/report/Paginator.h"
#include "platform/report/ReportPainter.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

namespace Export {

using Report::ValueKind;

namespace {

// Turns the options' column list into valid indices. An empty list means every column in order;
// indices outside 0..columnCount-1 are dropped and repeats are kept. Example: 3 columns and {2, 5,
// 0} give {2, 0}.
QList<int> chosenColumns(int columnCount, const Options &options)
{
    QList<int> out;
    const QList<int> &wanted = options.columns;
    if (wanted.isEmpty()) {
        for (int c = 0; c < columnCount; ++c)
            out.append(c);
        return out;
    }
    for (int c : wanted) {
        if (c >= 0 && c < columnCount)
            out.append(c);
    }
    return out;
}

// A text file written as it is made: a buffer of a few hundred kilobytes goes
// to a file beside the target, which replaces the target only when the whole
// file was written. Until then (a failure, a stopped export) the target is
// untouched and the file beside it is removed.
class TextTarget
{
public:
    // QSaveFile writes to a file beside the target and renames it over the target only on
    // commit().
    explicit TextTarget(const QString &path) : m_path(path), m_file(path) { }

    bool open(QString *error)
    {
        // The folder is checked first, so a missing folder gets its own message rather than the
        // generic open error.
        if (!QFileInfo(QFileInfo(m_path).absolutePath()).isDir()) {
            if (error)
                *error = QStringLiteral("Klasör bulunamadı: ")
                    + QDir::toNativeSeparators(QFileInfo(m_path).absolutePath());
            return false;
        }
        if (m_file.open(QIODevice::WriteOnly))
            return true;
        if (error)
            *error = fileError(m_file, m_path);
        return false;
    }
    bool add(const QString &text) { return add(text.toUtf8()); }
    bool add(const QByteArray &bytes)
    {
        m_buffer += bytes;
        // Bytes reach the file only once the buffer holds 256 KiB. The result turns false after
        // any failed write, and the writers return it from their row callback, which ends the
        // walk.
        return m_buffer.size() < kFlushBytes || flush();
    }
    // Puts the file in place when the rows were all read and written; false
    // with the reason otherwise (the reader's own reason when it failed).
    bool finish(bool read, QString *error)
    {
        // When read is false the reader has already set *error, so it is not overwritten. Any
        // other failure, including a short final write or a failed rename, gets the file's reason.
        // cancelWriting() discards the file beside the target.
        if (!read || m_failed || !flush() || !m_file.commit()) {
            if (read && error)
                *error = fileError(m_file, m_path);
            m_file.cancelWriting();
            return false;
        }
        return true;
    }

private:
    bool flush()
    {
        // After one failed write nothing more is written; the buffer is cleared either way, so
        // memory stays bounded.
        if (!m_failed && !m_buffer.isEmpty() && m_file.write(m_buffer) != m_buffer.size())
            m_failed = true;
        m_buffer.clear();
        return !m_failed;
    }

    static constexpr qsizetype kFlushBytes = 256 * 1024;
    QString m_path;
    QSaveFile m_file;
    QByteArray m_buffer;
    bool m_failed = false;
};

// Numbers in delimited text: every digit the value has, decimal comma, no grouping.
QString plainNumber(const QVariant &value)
{
    if (value.metaType().id() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    if (value.metaType().id() != QMetaType::Double && value.metaType().id() != QMetaType::Float)
        return value.toString();
    // Fifteen significant digits, then the dot becomes a comma: 1234.5 gives 1234,5, and 0.1 + 0.2
    // gives 0,3 because the stray binary digits fall beyond the fifteen. Integer types keep their
    // own text.
    return QString::number(value.toDouble(), 'g', 15).replace(u'.', u',');
}

QString csvField(const QString &text)
{
    // A field is quoted when it holds the separator, a quote or a line break, or when it starts or
    // ends with a blank a reader could trim; inner quotes are doubled, so a"b is written as
    // "a""b".
    const bool quote = text.contains(u';') || text.contains(u'"') || text.contains(u'\n') || text.contains(u'\r')
        || text.startsWith(u' ') || text.endsWith(u' ');
    if (!quote)
        return text;
    QString q = text;
    q.replace(u'"', QStringLiteral("\"\""));
    return u'"' + q + u'"';
}

QStringList lines(const QString &text)
{
    // CR LF is tried first, so it counts as one break, not two.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r"));
    return text.split(lineBreak);
}

QString htmlText(const QString &text)
{
    QStringList out = lines(text);
    for (QString &line : out)
        line = line.toHtmlEscaped();
    return out.join(QStringLiteral("<br>"));
}

// A spreadsheet that opens a CSV or HTML file takes a cell starting with "=",
// "+", "-", "@", a tab or a CR (also after blanks, also their full-width
// forms) as a formula and runs it. Such a text gets a leading apostrophe, the
// spreadsheets' mark for "this is text". Number values are never passed here,
// so a negative number keeps its sign.
bool startsLikeFormula(const QString &text)
{
    // Only the first character that is neither a blank nor an ideographic space decides; an empty
    // or all-blank text is not a formula. Example: two blanks then =SUM(A1) is guarded.
    for (QChar c : text) {
        if (c == u' ' || c == u'\u3000')
            continue;
        switch (c.unicode()) {
        case u'=':
        case u'+':
        case u'-':
        case u'@':
        case u'\t':
        case u'\r':
        case u'\n':
        case u'\uFF1D':
        case u'\uFF0B':
        case u'\uFF0D':
        case u'\uFF20': // full-width = + - @
            return true;
        default: return false;
        }
    }
    return false;
}

QString formulaSafe(const QString &text)
{
    // Example: -5 adet becomes '-5 adet, while a text such as Adet is left as it is.
    return startsLikeFormula(text) ? u'\'' + text : text;
}

// A spreadsheet opening a web page puts each line of a cell (each <br>) into
// a cell of its own, so every line is guarded, not only the first. A CSV
// field in quotes stays one cell with its line breaks, and only its start can
// make it a formula; an apostrophe inside it would show as typed.
QString htmlSafe(const QString &text)
{
    QStringList out = lines(text);
    for (QString &line : out)
        line = formulaSafe(line).toHtmlEscaped();
    return out.join(QStringLiteral("<br>"));
}

// A cell's text for CSV: text values guarded against formulas.
QString safeCellText(const QVariant &value, ValueKind kind, const QString &numberFormat)
{
    const QString text = textValue(value, kind, numberFormat);
    // The guard is chosen from the value, not from the kind, so a number value written as text
    // keeps its sign.
    return Report::isNumberValue(value) ? text : formulaSafe(text);
}

// A cell for HTML: escaped, text values guarded line by line.
QString htmlCell(const QVariant &value, ValueKind kind, const QString &numberFormat)
{
    const QString text = textValue(value, kind, numberFormat);
    // As in safeCellText(), only values that are not numbers are guarded; number text is only
    // escaped, with its lines joined by <br>.
    return Report::isNumberValue(value) ? htmlText(text) : htmlSafe(text);
}

} // namespace

QList<Format> formats()
{
    // All five formats, XLSX first.
    return {Format::Xlsx, Format::Csv, Format::Html, Format::Odt, Format::Pdf};
}

QString formatName(Format format)
{
    switch (format) {
    case Format::Xlsx: return QStringLiteral("Excel Çalışma Kitabı (XLSX)");
    case Format::Csv: return QStringLiteral("Noktalı Virgülle Ayrılmış Metin (CSV)");
    case Format::Html: return QStringLiteral("Web Sayfası (HTML)");
    case Format::Odt: return QStringLiteral("Metin Belgesi (ODT)");
    case Format::Pdf: return QStringLiteral("PDF Belgesi (PDF)");
    }
    // An enum value outside the five gives an empty name.
    return {};
}

QString fileSuffix(Format format)
{
    switch (format) {
    case Format::Xlsx: return QStringLiteral("xlsx");
    case Format::Csv: return QStringLiteral("csv");
    case Format::Html: return QStringLiteral("html");
    case Format::Odt: return QStringLiteral("odt");
    case Format::Pdf: return QStringLiteral("pdf");
    }
    // An enum value outside the five gives an empty suffix.
    return {};
}

QString fileFilter(Format format)
{
    // Example: the CSV entry is the format's name followed by (*.csv).
    return formatName(format) + QStringLiteral(" (*.") + fileSuffix(format) + u')';
}

QString defaultFileName(const QString &reportName, const QDate &date)
{
    // The characters file systems refuse or read as part of a path; each becomes a hyphen.
    static const QString refused = QStringLiteral("/\\:*?\"<>|");
    QString name;
    for (QChar c : reportName) {
        if (c.category() == QChar::Other_Control)
            name += u' ';
        else if (refused.contains(c))
            name += u'-';
        else
            name += c;
    }
    // simplified() collapses runs of blanks, including those left by control characters, and trims
    // both ends.
    name = name.simplified();
    // A leading dot hides the file; Windows drops trailing dots and blanks.
    while (name.startsWith(u'.') || name.startsWith(u' '))
        name.remove(0, 1);
    while (name.endsWith(u'.') || name.endsWith(u' '))
        name.chop(1);
    // Room for the date, the suffix and a folder within the usual limits.
    constexpr qsizetype kMaxName = 100;
    if (name.size() > kMaxName) {
        // Cuts to 100 UTF-16 units, or to 99 when the hundredth unit is the first half of a
        // surrogate pair, so a character outside the basic plane is never split.
        name.truncate(name.at(kMaxName - 1).isHighSurrogate() ? kMaxName - 1 : kMaxName);
        name = name.trimmed();
    }
    // Reached for an empty report name or one made only of dots, blanks and control characters.
    if (name.isEmpty())
        name = QStringLiteral("Liste");
    // A name whose last blank-separated word already parses as a date, such as a name offered
    // earlier, gets no second date; an invalid date adds nothing.
    const bool datedAlready = parseDate(name.section(u' ', -1)).isValid();
    if (date.isValid() && !datedAlready)
        name += u' ' + formatDate(date);
    return name;
}

ValueKind columnKind(const Report::RowSet &rows, int column)
{
    // The same decision as ModelRowSource::kinds(), made over every row of the set.
    KindTally tally;
    for (int r = 0; r < rows.rowCount(); ++r)
        tally.add(rows.value(r, column));
    return tally.kind();
}

QString textValue(const QVariant &value, ValueKind kind, const QString &numberFormat)
{
    // Invalid and null values give empty text, and Booleans give one of two fixed words before any
    // number handling.
    if (!value.isValid() || value.isNull())
        return {};
    if (value.metaType().id() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("Evet") : QStringLiteral("Hayır");
    // An empty number format, as CSV passes, means plain digits with a decimal comma; any other
    // format goes to the report layer's formatting.
    if (kind == ValueKind::Number && numberFormat.isEmpty())
        return plainNumber(value);
    return Report::cellText(value, kind, numberFormat);
}

bool write(Format format, const Report::RowSet &rows, const Options &options, const QString &path, QString *error)
{
    switch (format) {
    case Format::Xlsx: return writeXlsx(rows, options, path, error);
    case Format::Csv: return writeCsv(rows, options, path, error);
    case Format::Html: return writeHtml(rows, options, path, error);
    case Format::Odt: return writeOdt(rows, options, path, error);
    case Format::Pdf: return writePdf(rows, options, path, error);
    }
    return false;
}

// Streaming formats read the source once for the rows, plus whatever its kinds() needs; ODT and
// PDF fall through and collect the list first.
bool write(Format format, RowSource &source, const Options &options, const QString &path, QString *error)
{
    switch (format) {
    case Format::Xlsx: return writeXlsx(source, options, path, error);
    case Format::Csv: return writeCsv(source, options, path, error);
    case Format::Html: return writeHtml(source, options, path, error);
    case Format::Odt:
    case Format::Pdf: break;
    }
    Report::RowSet rows;
    if (!collect(source, &rows, error))
        return false;
    // A failed collect, such as a stopped walk, returns before any file is opened.
    return format == Format::Odt ? writeOdt(rows, options, path, error) : writePdf(rows, options, path, error);
}

QString fileError(const QFileDevice &file, const QString &path)
{
    QString reason;
    // Maps the Qt error class to a short reason and appends Qt's own error text, as path: reason
    // (detail).
    switch (file.error()) {
    case QFileDevice::PermissionsError: reason = QStringLiteral("yazma izni yok"); break;
    case QFileDevice::OpenError: reason = QStringLiteral("dosya açılamadı"); break;
    case QFileDevice::WriteError:
    case QFileDevice::ResourceError: reason = QStringLiteral("diske yazılamadı, disk dolu olabilir"); break;
    case QFileDevice::RenameError:
    case QFileDevice::CopyError: reason = QStringLiteral("dosya yerine konamadı"); break;
    default: reason = QStringLiteral("dosya oluşturulamadı"); break;
    }
    return QDir::toNativeSeparators(path) + QStringLiteral(": ") + reason + QStringLiteral(" (") + file.errorString()
        + QStringLiteral(").");
}

bool writeCsv(const Report::RowSet &rows, const Options &options, const QString &path, QString *error)
{
    // The wrapper keeps a reference to rows, which lives for the whole call.
    RowSetSource source(rows);
    return writeCsv(source, options, path, error);
}

bool writeHtml(const Report::RowSet &rows, const Options &options, const QString &path, QString *error)
{
    RowSetSource source(rows);
    return writeHtml(source, options, path, error);
}

bool writeCsv(RowSource &source, const Options &options, const QString &path, QString *error)
{
    const QStringList captions = source.captions();
    // The caption count is taken as the column count; a chosen column past the end of the kinds
    // list is treated as text.
    const QList<int> columns = chosenColumns(int(captions.size()), options);
    const QList<ValueKind> allKinds = source.kinds();
    QList<ValueKind> kinds;
    for (int c : columns)
        kinds.append(allKinds.value(c, ValueKind::Text));
    TextTarget out(path);
    if (!out.open(error))
        return false;
    out.add(QByteArray("\xEF\xBB\xBF"));
    QStringList fields;
    for (int c : columns)
        fields.append(csvField(formulaSafe(captions.value(c))));
    out.add(fields.join(u';') + QStringLiteral("\r\n"));
    // One line buffer is reused for every row.
    QString line;
    const bool read = source.forEachRow(
        [&](const QVariantList &row) {
            line.clear();
            for (int i = 0; i < columns.size(); ++i) {
                if (i > 0)
                    line += u';';
                // A row shorter than the chosen column gives an invalid value, which is written as
                // an empty field.
                const QVariant v = row.value(columns[i]);
                // cellKind() demotes a value that does not fit its column, and the empty format
                // gives plain numbers.
                line += csvField(safeCellText(v, cellKind(v, kinds[i]), QString()));
            }
            line += QStringLiteral("\r\n");
            // A false result from a failed write stops the walk.
            return out.add(line);
        },
        error);
    // The file is committed only when both the walk and every write succeeded.
    return out.finish(read, error);
}

bool writeHtml(RowSource &source, const Options &options, const QString &path, QString *error)
{
    const QStringList captions = source.captions();
    const QList<int> columns = chosenColumns(int(captions.size()), options);
    const QList<ValueKind> allKinds = source.kinds();
    QList<ValueKind> kinds;
    for (int c : columns)
        kinds.append(allKinds.value(c, ValueKind::Text));
    TextTarget out(path);
    if (!out.open(error))
        return false;
    QString head;
    // The title is only escaped inside the title element, but the visible heading goes through the
    // line-by-line formula guard like any cell.
    head += QStringLiteral("<!DOCTYPE html>\n<html lang=\"tr\">\n<head>\n<meta charset=\"utf-8\">\n<title>")
        + htmlText(options.title)
        + QStringLiteral("</title>\n<style>\n"
                         "body { font-family: \"DejaVu Sans\", sans-serif; font-size: 10pt; }\n"
                         "table { border-collapse: collapse; }\n"
                         "th, td { border: 1px solid #999; padding: 2px 6px; }\n"
                         "th { background: #eee; text-align: left; }\n"
                         ".n { text-align: right; }\n"
                         "</style>\n</head>\n<body>\n<h1>")
        + htmlSafe(options.title) + QStringLiteral("</h1>\n<table>\n<thead>\n<tr>");
    for (int i = 0; i < columns.size(); ++i) {
        // Number columns get class n, which the style sheet right-aligns, on the heading and on
        // every cell.
        head += kinds[i] == ValueKind::Number ? QStringLiteral("<th class=\"n\">") : QStringLiteral("<th>");
        head += htmlSafe(captions.value(columns[i])) + QStringLiteral("</th>");
    }
    head += QStringLiteral("</tr>\n</thead>\n<tbody>\n");
    out.add(head);
    QString line;
    const bool read = source.forEachRow(
        [&](const QVariantList &row) {
            line = QStringLiteral("<tr>");
            for (int i = 0; i < columns.size(); ++i) {
                line += kinds[i] == ValueKind::Number ? QStringLiteral("<td class=\"n\">") : QStringLiteral("<td>");
                const QVariant v = row.value(columns[i]);
                // Unlike CSV, the options' number format applies here.
                line += htmlCell(v, cellKind(v, kinds[i]), options.numberFormat) + QStringLiteral("</td>");
            }
            line += QStringLiteral("</tr>\n");
            return out.add(line);
        },
        error);
    // Closing tags are added only after a full walk; after a failed one, finish() discards the
    // file anyway.
    if (read)
        out.add(QStringLiteral("</tbody>\n</table>\n</body>\n</html>\n"));
    return out.finish(read, error);
}

Report::Layout tableLayout(const Report::RowSet &rows, const Options &options)
{
    using namespace Report;
    Layout layout;
    layout.name = QStringLiteral("EXPORT_TABLE");
    layout.title = options.title;
    const TextStyle detail = layout.detailStyle;
    double total = 0;
    for (int c : chosenColumns(rows.columnCount(), options)) {
        // Kinds are found over all rows, widths from the first 200 only.
        const ValueKind kind = columnKind(rows, c);
        // Width from the caption and the longest of the first rows, within reason.
        qsizetype chars = rows.captions().value(c).size();
        for (int r = 0; r < qMin(rows.rowCount(), 200); ++r)
            chars = qMax(chars, textValue(rows.value(r, c), kind, options.numberFormat).size());
        // Width is 4 plus 1.9 per character at a 9-point detail font, scaled by the real size,
        // with characters capped at 45 and the result kept within 12 to 90. Example: 10 characters
        // at 9 points give 4 + 19 = 23.
        const double width = qBound(12.0, 4.0 + double(qMin<qsizetype>(chars, 45)) * 1.9 * detail.pointSize / 9, 90.0);
        Column col = Column::text(rows.captions().value(c), rows.fields().value(c), width);
        col.name = QStringLiteral("c%1").arg(c);
        // The expression reads by the row set's own index c, so a reordered column list still
        // finds its values.
        col.expression = [c](const RowView &row) { return row.value(c); };
        col.kind = kind;
        if (kind == ValueKind::Number) {
            col.alignment = Qt::AlignRight;
            // Number columns take the options' number format as their mask.
            col.mask = options.numberFormat;
        }
        layout.columns.append(col);
        total += width;
    }
    // Columns wider than 180 in total turn the page to landscape.
    if (total > 180)
        layout.orientation = Orientation::Landscape;

    const TextStyle heading{13, true};
    layout.pageHeader.height = 16;
    layout.pageHeader.items = {
        Item::label(QStringLiteral("heading"), options.title, QRectF(0, 0, 0, 7), Qt::AlignHCenter, heading),
        Item::system(QStringLiteral("recordCount"), Content::RecordCount, QStringLiteral("Kayıt Sayısı : "),
                     QRectF(0, 9, 90, 5)),
        Item::system(QStringLiteral("printDate"), Content::PrintDateTime, QStringLiteral("Rapor Tarihi : "),
                     QRectF(0, 9, 0, 5), Qt::AlignRight),
    };
    layout.pageFooter.height = 8;
    // The footer rule spans the layout's content width.
    layout.pageFooter.rules = {QLineF(0, 1, layout.contentWidth(), 1)};
    layout.pageFooter.items = {Item::system(QStringLiteral("pageNumber"), Content::PageNumber,
                                            QStringLiteral("Sayfa No : "), QRectF(0, 2, 0, 5), Qt::AlignRight)};
    return layout;
}

bool writePdf(const Report::RowSet &rows, const Options &options, const QString &path, QString *error)
{
    // The whole row set is laid out and paginated in memory before the PDF is written.
    const Report::PageModel model = Report::paginate(tableLayout(rows, options), rows);
    return Report::writePdf(model, path, error);
}

} // namespace Export
