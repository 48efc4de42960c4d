#pragma once

#include "platform/report/PageModel.h"
#include "platform/report/ReportLayout.h"
#include "platform/report/RowSet.h"

#include <QDateTime>
#include <QImage>
#include <QString>

// The report of one stock's movements (RAP1x, portrait): the stock's code and
// name, the moment of printing, the page number and the record count on every
// page, one line per listed movement, and the sums of the quantities, prices
// and amounts at the end. It prints the rows it is given: the list as the
// window shows it, narrowed or not.
namespace StockMovementsReport {

QString layoutName(); // "RAP1x"

// chart, when given, is printed after the sums on a page of its own width
// (the balance history of the stock).
Report::Layout layout(const QString &stockCode, const QString &stockName, const QImage &chart = {});

Report::PageModel render(const QString &stockCode, const QString &stockName, const Report::RowSet &rows,
                         const QImage &chart = {}, const QDateTime &printedAt = QDateTime::currentDateTime());

} // namespace StockMovementsReport
