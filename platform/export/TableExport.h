#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include "platform/export/RowSource.h"
#include "platform/report/ReportLayout.h"
#include "platform/report/RowSet.h"

class QFileDevice;

// Writes the rows a screen shows to a file: a workbook, delimited text, a web
// page, a word-processor document or a PDF. Captions are the grid's captions;
// numbers stay numbers and dates stay dates where the format knows them.
// Every writer replaces the target only after the whole file was written.
namespace Export {

enum class Format { Xlsx, Csv, Html, Odt, Pdf };

struct Options
{
    QList<int> columns;                                  // columns of the row set, in output order; empty = all
    QString title = QStringLiteral("Liste");             // sheet name, page title, report heading
    QString numberFormat = QStringLiteral("#,###0.###"); // numbers as text (HTML, ODT, PDF)
};

QList<Format> formats();
QString formatName(Format format); // as the export dialog lists it
QString fileSuffix(Format format); // without the dot
QString fileFilter(Format format); // for a file dialog

// The file name (without suffix) offered for a report written on a day: its
// name and the date, "Stok Bakiye Listesi (Standart) 13.12.2026". Characters
// that file systems refuse or read as a path (/ \ : * ? " < > | and control
// characters) become "-" or a blank; a name that ends with a date already
// gets no second one; an empty name is "Liste".
QString defaultFileName(const QString &reportName, const QDate &date);

// A column is a number column when every filled value is a number, a date
// column when every filled value is a date (a date value or a stored ISO date);
// otherwise, and when it is empty, text.
Report::ValueKind columnKind(const Report::RowSet &rows, int column);

bool write(Format format, const Report::RowSet &rows, const Options &options, const QString &path,
           QString *error = nullptr);

bool writeXlsx(const Report::RowSet &rows, const Options &options, const QString &path, QString *error = nullptr);
// UTF-8 with a byte-order mark, ";" between fields, CR LF between records,
// decimal comma, dates dd.mm.yyyy: what a Turkish spreadsheet opens directly.
bool writeCsv(const Report::RowSet &rows, const Options &options, const QString &path, QString *error = nullptr);
bool writeHtml(const Report::RowSet &rows, const Options &options, const QString &path, QString *error = nullptr);
bool writeOdt(const Report::RowSet &rows, const Options &options, const QString &path, QString *error = nullptr);
bool writePdf(const Report::RowSet &rows, const Options &options, const QString &path, QString *error = nullptr);

// The plain list report the PDF export prints: heading, record count and date
// on every page, the chosen columns, page numbers; landscape when it is wide.
Report::Layout tableLayout(const Report::RowSet &rows, const Options &options);

// The same writers over rows taken one at a time from a source. CSV, XLSX
// and HTML stream: memory stays that of a row whatever the length of the
// list. ODT and PDF lay out the whole list, so they read it into memory
// first. The target is written under another name and put in place only
// when complete: a failed or stopped export leaves no file, and a file of
// that name written before stays as it was.
bool write(Format format, RowSource &source, const Options &options, const QString &path, QString *error = nullptr);
bool writeXlsx(RowSource &source, const Options &options, const QString &path, QString *error = nullptr);
bool writeCsv(RowSource &source, const Options &options, const QString &path, QString *error = nullptr);
bool writeHtml(RowSource &source, const Options &options, const QString &path, QString *error = nullptr);

// The Turkish reason a file could not be written, with the file's name.
QString fileError(const QFileDevice &file, const QString &path);

// Text of a value in the text formats (CSV, HTML, ODT).
QString textValue(const QVariant &value, Report::ValueKind kind, const QString &numberFormat);

} // namespace Export
