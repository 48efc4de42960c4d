#pragma once

#include "platform/number/Currency.h"
#include "platform/report/PageModel.h"
#include "platform/report/ReportLayout.h"
#include "platform/report/RowSet.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <array>
#include <functional>

class QAbstractItemModel;

// The computed reports of the stock browser: the balance reports (kinds 1 to 5)
// and the profit and loss report. Both fill the work table bakiyerporu from the
// cards the browser lists, in its order, with four-decimal fixed point, and
// print that table. Nothing here shows a window.
namespace StockReports {

// The kind a balance report's menu item carries.
enum BalanceKind { Detailed = 1, Standard = 2, Value = 3, State = 4, Critical = 5 };

// The fields of a listed card the reports read.
struct ListedCard
{
    QString code;
    QString name;
    QString barcode;                // BARKODNO
    QString unit;                   // BIRIMI
    Currency opening;               // YILB_MIK
    Currency openingAmount;         // YILB_TUT
    Currency critical;              // KRITIK
    std::array<Currency, 4> prices; // FIYAT1..FIYAT4
};

// The rows of the browser's result set (every page read), in its order.
QList<ListedCard> listedCards(QAbstractItemModel *resultSet);

struct BalanceOptions
{
    int kind = Detailed;
    QDate from, to;              // a period when both are valid
    bool openingIncluded = true; // "Yılbaşı Bakiye Miktarı Dahil"
    bool addCarryOver = false;   // kind 4: carried-over unit price added to the entry average
    Currency margin;             // kind 5: critical margin
    int priceColumn = 0;         // kind 3: 1..4 for FIYAT1..FIYAT4, 0 none
};

// Called often during a report with how many of the listed cards are as good
// as done, rising to their number; the callee decides when to repaint.
using Progress = std::function<void(int done)>;

// Empties bakiyerporu and writes one row per listed card (kind 5: only those
// at or below their critical quantity plus the margin). False with the
// engine's message in *error when reading or writing failed; the table then
// holds what was written before.
bool fillBalanceTable(const QList<ListedCard> &cards, const BalanceOptions &options, const Progress &progress = {},
                      QString *error = nullptr);

// Empties bakiyerporu and writes one row per listed card with sale movements
// (exits of normal movements, in the period when both dates are valid):
// quantity sold, sales amount and profit against the chosen purchase price
// column (1..4, 0 none).
bool fillProfitTable(const QList<ListedCard> &cards, int priceColumn, const QDate &from, const QDate &to,
                     const Progress &progress = {}, QString *error = nullptr);

// The rows of bakiyerporu in their order; without zero balances only the rows
// whose balance is above 0.
Report::RowSet workTableRows(bool zeroBalances = true, QString *error = nullptr);

// The work table's rows under the captions the kind's report prints them
// with, the fields it does not print under Turkish names of their own; the
// field names stay the keys. For the export dialog.
Report::RowSet withReportCaptions(int kind, const Report::RowSet &rows);

// "start / end" for a period, else empty.
QString periodText(const QDate &from, const QDate &to);

// The layout a balance kind prints with: BAKIYE_LIS (kinds 1 and 5),
// BAKIYE_LIS2, BAKIYE_LIS3, BAKIYE_LIS4.
QString balanceLayoutName(int kind);
Report::Layout balanceLayout(int kind, const QString &period);
Report::Layout profitLayout(); // qrepkz

Report::PageModel renderBalance(int kind, const QString &period, const Report::RowSet &rows,
                                const QDateTime &printedAt = QDateTime::currentDateTime());
Report::PageModel renderProfit(const Report::RowSet &rows, const QDateTime &printedAt = QDateTime::currentDateTime());

} // namespace StockReports
