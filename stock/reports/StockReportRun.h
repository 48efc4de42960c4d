#pragma once

class QAbstractItemModel;
class QWidget;

// The questions and windows of the stock browser's computed reports, around
// the work-table fill of StockReports.
namespace StockReports {

// The browser's parts a report reads or holds still.
struct BrowserParts
{
    QWidget *owner = nullptr; // parent of the dialogs and the preview
    QAbstractItemModel *resultSet = nullptr;
    QWidget *grid = nullptr;  // hidden while the rows are computed
    QWidget *page = nullptr;  // disabled meanwhile
    QWidget *panel = nullptr; // disabled meanwhile
};

// Balance report of a kind (1 to 5): asks its questions, fills bakiyerporu and
// previews it (modally), or runs the export dialog on it when exportResults is
// set. The browser is usable again on every way out.
void runBalanceReport(int kind, const BrowserParts &browser, bool openingIncluded, bool exportResults);

// The profit and loss report; it ignores both check items of the menu.
void runProfitReport(const BrowserParts &browser);

} // namespace StockReports
