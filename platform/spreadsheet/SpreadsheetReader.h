#pragma once

#include <QList>
#include <QString>

#include <memory>

// Reading the first worksheet of a workbook row by row, whatever program made
// it: .xls (BIFF), .xlsx, .ods and .csv. Rows stream out one at a time, so a
// long sheet costs memory for the rows kept by the caller only.
//
// A number cell comes out as a number (never through the text it shows), so a
// price such as 13,75 cannot turn into 1375 on the way; a text cell comes out
// as its text, which the caller reads with the program's number parser.
namespace Spreadsheet {

struct Cell
{
    enum class Kind { Empty, Number, Text };
    Kind kind = Kind::Empty;
    double number = 0;
    QString text; // Text cells; dates as dd.mm.yyyy

    bool isEmpty() const { return kind == Kind::Empty || (kind == Kind::Text && text.trimmed().isEmpty()); }
    // The cell as a sheet shows it in a text column: whole numbers without
    // decimals (a barcode of 13 digits stays whole), others with a decimal comma.
    QString displayText() const;
};

struct Row
{
    int index = 0;     // 0-based row of the sheet
    QList<Cell> cells; // from column A; trailing empty cells may be missing
};

// Columns beyond this are dropped: an import needs a handful, and a damaged
// file claiming thousands must not cost memory per row.
inline constexpr int kMaxColumns = 64;
// The most rows a sheet may have (the largest any spreadsheet program writes).
inline constexpr int kMaxRows = 1048576;

class Reader
{
public:
    virtual ~Reader();
    // The next row holding at least one non-empty cell, in sheet order. False
    // at the end, and after a failure with error() set.
    virtual bool next(Row &row) = 0;
    // A Turkish reason when reading failed; empty at a clean end.
    QString error() const { return m_error; }
    // How far reading has got, for a progress bar: done out of total (any unit).
    virtual qint64 progressTotal() const { return 0; }
    virtual qint64 progressDone() const { return 0; }

protected:
    QString m_error;
};

enum class Format { Unknown, Xls, Xlsx, Ods, Csv };

// The format by the file's first bytes (an .xls named .xlsx is still read),
// falling back on the extension for text files.
Format detectFormat(const QString &path);

// Opens the workbook at its first sheet. nullptr with a Turkish reason in
// *error when the file cannot be read (missing, damaged, protected by a
// password, not a workbook, no sheet).
std::unique_ptr<Reader> open(const QString &path, QString *error);

// The filter of the open dialog: every format above.
QString fileDialogFilter();

// One reader per format (open() chooses); nullptr with a reason on failure.
std::unique_ptr<Reader> openXls(const QString &path, QString *error);
std::unique_ptr<Reader> openXlsx(const QString &path, QString *error);
std::unique_ptr<Reader> openOds(const QString &path, QString *error);
std::unique_ptr<Reader> openCsv(const QString &path, QString *error);

} // namespace Spreadsheet
