/*
 * Writes a report's rows as an ODF text document: a bold title followed by a table with one
 * caption row. Qt's document writer builds the package in memory. The package is then unzipped,
 * its content.xml gets the first row marked as a header row, and it is zipped again with
 * "mimetype" first. The result reaches the target path only through a QSaveFile commit.
 */
#include "platform/export/TableExport.h"

#include "platform/report/ReportLayout.h"

#include <QBuffer>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryFile>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentWriter>
#include <QTextTable>

#include <unzip.h>
#include <zip.h>

namespace Export {

namespace {

struct ZipEntry
{
    QByteArray name;
    QByteArray data;
};

// Reads every entry of the zip at path into memory, in archive order, and returns false on any
// read error.
bool readZip(const QString &path, QList<ZipEntry> *entries)
{
    unzFile zip = unzOpen64(QFile::encodeName(path).constData());
    if (!zip)
        return false;
    bool ok = unzGoToFirstFile(zip) == UNZ_OK;
    while (ok) {
        char name[512];
        unz_file_info64 info;
        if (unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK
            || unzOpenCurrentFile(zip) != UNZ_OK) {
            ok = false;
            break;
        }
        ZipEntry e{QByteArray(name), {}};
        char buffer[16384];
        int n = 0;
        // A negative result from unzReadCurrentFile is an error; it ends the loop and makes ok
        // false.
        while ((n = unzReadCurrentFile(zip, buffer, sizeof buffer)) > 0)
            e.data.append(buffer, n);
        ok = n == 0 && unzCloseCurrentFile(zip) == UNZ_OK;
        entries->append(e);
        const int next = unzGoToNextFile(zip);
        // Reaching the end after the last entry is normal and keeps the current ok.
        if (next == UNZ_END_OF_LIST_OF_FILE)
            break;
        ok = ok && next == UNZ_OK;
    }
    unzClose(zip);
    return ok;
}

// The package with "mimetype" first and stored, as ODF asks, the rest deflated.
QByteArray writeZip(const QList<ZipEntry> &entries, QString *error)
{
    // The temporary file is only used for its name: it is closed so that minizip can create the
    // archive there.
    QTemporaryFile tmp;
    if (!tmp.open()) {
        *error = tmp.errorString();
        return {};
    }
    tmp.close();
    zipFile zip = zipOpen64(QFile::encodeName(tmp.fileName()).constData(), APPEND_STATUS_CREATE);
    bool ok = zip != nullptr;
    for (const ZipEntry &e : entries) {
        if (!ok)
            break;
        // The "mimetype" entry is stored uncompressed; every other entry is deflated.
        const bool stored = e.name == "mimetype";
        zip_fileinfo info{};
        ok = zipOpenNewFileInZip64(zip, e.name.constData(), &info, nullptr, 0, nullptr, 0, nullptr,
                                   stored ? 0 : Z_DEFLATED, stored ? 0 : Z_DEFAULT_COMPRESSION, 0)
                == ZIP_OK
            && zipWriteInFileInZip(zip, e.data.constData(), unsigned(e.data.size())) == ZIP_OK
            && zipCloseFileInZip(zip) == ZIP_OK;
    }
    // The archive is closed even after a failed entry. A failed close also counts as a failure.
    if (zip && zipClose(zip, nullptr) != ZIP_OK)
        ok = false;
    QFile in(tmp.fileName());
    if (!ok || !in.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("Belge oluşturulamadı.");
        return {};
    }
    return in.readAll();
}

// Qt's document writer does not mark a table's header rows; wrap the first
// row in table:table-header-rows so a word processor repeats it on every page.
QByteArray markHeaderRow(const QByteArray &content)
{
    // Only the first row of the first table is marked. Content without a table, or without a
    // closed row, is returned unchanged.
    const qsizetype table = content.indexOf("<table:table ");
    const qsizetype row = table < 0 ? -1 : content.indexOf("<table:table-row", table);
    const QByteArray close("</table:table-row>");
    const qsizetype end = row < 0 ? -1 : content.indexOf(close, row);
    if (end < 0)
        return content;
    QByteArray out = content;
    // The closing tag is inserted first, because inserting the opening tag at row would shift the
    // offset end points to.
    out.insert(end + close.size(), "</table:table-header-rows>");
    out.insert(row, "<table:table-header-rows>");
    return out;
}

QByteArray withHeaderRow(const QByteArray &package, QString *error)
{
    QTemporaryFile tmp;
    // Flushed so that readZip, which reopens the file by name, sees all the bytes.
    if (!tmp.open() || tmp.write(package) != package.size() || !tmp.flush()) {
        *error = tmp.errorString();
        return {};
    }
    QList<ZipEntry> entries;
    if (!readZip(tmp.fileName(), &entries)) {
        *error = QStringLiteral("Belge oluşturulamadı.");
        return {};
    }
    // The comparison puts "mimetype" before every other entry and keeps the others in their
    // original order.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const ZipEntry &a, const ZipEntry &b) { return a.name == "mimetype" && b.name != "mimetype"; });
    for (ZipEntry &e : entries) {
        if (e.name == "content.xml")
            e.data = markHeaderRow(e.data);
    }
    return writeZip(entries, error);
}

} // namespace

bool writeOdt(const Report::RowSet &rows, const Options &options, const QString &path, QString *error)
{
    // With no columns chosen, every column is exported; chosen numbers outside the row set are
    // dropped.
    QList<int> columns = options.columns;
    if (columns.isEmpty()) {
        for (int c = 0; c < rows.columnCount(); ++c)
            columns.append(c);
    }
    columns.removeIf([&](int c) { return c < 0 || c >= rows.columnCount(); });

    QTextDocument doc;
    doc.setDefaultFont(QFont(QString::fromLatin1(Report::kFontFamily), 9));
    QTextCursor cursor(&doc);
    QTextCharFormat titleFormat;
    titleFormat.setFontWeight(QFont::Bold);
    titleFormat.setFontPointSize(13);
    cursor.insertText(options.title, titleFormat);

    if (!columns.isEmpty()) {
        QTextTableFormat tableFormat;
        tableFormat.setHeaderRowCount(1);
        tableFormat.setCellPadding(2);
        tableFormat.setCellSpacing(0);
        tableFormat.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
        tableFormat.setBorderCollapse(true);
        // One extra row holds the captions.
        QTextTable *table = cursor.insertTable(rows.rowCount() + 1, int(columns.size()), tableFormat);
        QTextCharFormat captionFormat;
        captionFormat.setFontWeight(QFont::Bold);
        QTextBlockFormat right;
        right.setAlignment(Qt::AlignRight);
        QList<Report::ValueKind> kinds;
        // Each column's kind is worked out once, then used for the alignment and the text of all
        // its cells.
        for (int c : columns)
            kinds.append(columnKind(rows, c));
        for (int i = 0; i < columns.size(); ++i) {
            QTextCursor cell = table->cellAt(0, i).firstCursorPosition();
            // Number columns are right-aligned, in their caption as well as in every row.
            if (kinds[i] == Report::ValueKind::Number)
                cell.setBlockFormat(right);
            cell.insertText(rows.captions().value(columns[i]), captionFormat);
        }
        for (int r = 0; r < rows.rowCount(); ++r) {
            for (int i = 0; i < columns.size(); ++i) {
                QTextCursor cell = table->cellAt(r + 1, i).firstCursorPosition();
                if (kinds[i] == Report::ValueKind::Number)
                    cell.setBlockFormat(right);
                cell.insertText(textValue(rows.value(r, columns[i]), kinds[i], options.numberFormat));
            }
        }
    }

    // The zip writer closes the device it is given, which a QSaveFile must
    // never be; build the package in memory and save it in one go.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QTextDocumentWriter writer(&buffer, "odf");
    if (!writer.write(&doc)) {
        if (error)
            *error = QStringLiteral("Belge oluşturulamadı.");
        return false;
    }
    QString zipError;
    // An empty package means the repackaging failed, with its reason in zipError.
    const QByteArray package = withHeaderRow(buffer.data(), &zipError);
    if (package.isEmpty()) {
        if (error)
            *error = zipError;
        return false;
    }
    // The target file keeps its old contents until commit() succeeds.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(package) != package.size() || !file.commit()) {
        if (error)
            *error = fileError(file, path);
        return false;
    }
    return true;
}

} // namespace Export
