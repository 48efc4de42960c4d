#pragma once

#include "platform/number/Currency.h"

#include <QString>

#include <functional>

namespace Spreadsheet {
struct Cell;
}

// Reading a stock list from a workbook into the work table StokTMP and
// transferring it to the stock cards. No widgets: the import screen chooses
// the file, asks its questions and shows the outcome.
//
// Sheet columns A-K: code, barcode, name, unit, class, group, four prices and
// the VAT rate; the first row of the used range is a heading. Numbers are
// never guessed: a number cell is taken as the number it holds, a text cell is
// read with the program's one number parser, and a text that is no number
// leaves the row marked (its status names the column and the text) and held
// back from the transfer until it is corrected.
namespace SpreadsheetImport {

// The work table the screen shows and edits.
inline constexpr char kWorkTable[] = "StokTMP";

// How far a long step has got; the screen moves its progress bar and lets the
// window repaint. total may be 0 when it is not known yet.
using Progress = std::function<void(qint64 done, qint64 total)>;

// A number of the list at the chosen decimals (0-3), rounded half away from
// zero. An empty cell is 0. A text that is no number, or a number out of
// range, gives 0 with the reason in *problem.
Currency readNumber(const Spreadsheet::Cell &cell, int decimals, QString *problem);

// Status texts of a row. A read problem starts with "! " and holds the row back.
QString readProblemStatus(const QString &columnCaption, const QString &text, const QString &reason = {});
bool isHeldBack(const QString &status);

struct ReadOutcome
{
    bool ok = false;
    int rows = 0;     // rows appended to StokTMP
    int heldBack = 0; // of them, rows with a number that could not be read
    QString message;  // after a failure: the Turkish message naming the file and the reason
    bool noSheet = false;
};

// Appends the data rows of the file's first sheet to StokTMP in one write
// (a failure leaves the table as it was). Rows with an empty first cell are
// skipped.
ReadOutcome readIntoWorkTable(const QString &path, int decimals, const Progress &progress = {});

struct TransferOutcome
{
    bool ok = false; // every transferable row written and committed
    int added = 0;
    int updated = 0;
    int heldBack = 0;
    QString message; // after a failure: why nothing was kept
};

// Transfers StokTMP to the active company in one write transaction: groups and
// classes it names are added once when missing, an existing card (by code in
// Turkish upper case) gets its four prices, any other row becomes a new card
// (through CardStore::addCard). A failed row, a failed commit or a crash
// leaves the company's tables as they were. Afterwards every row's status and
// its upper-cased code are written back to StokTMP.
TransferOutcome transfer(const Progress &progress = {});

// Row statuses after a transfer.
QString addedStatus();      // "Eklendi..."
QString updatedStatus();    // "Fiyat Güncellendi..."
QString addFailedStatus();  // "!!! EKLENEMEDİ"
QString rolledBackStatus(); // nothing of the list was kept
QString updateFailedStatus();

// Writes the sample workbook (heading row and a few rows, columns A-K) as an
// .xls file; false with the reason in *error.
bool writeSampleWorkbook(const QString &path, QString *error = nullptr);

} // namespace SpreadsheetImport
