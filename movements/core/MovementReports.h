#pragma once

#include "platform/number/Currency.h"
#include "platform/report/PageModel.h"
#include "platform/report/Paginator.h"
#include "platform/report/ReportLayout.h"
#include "platform/report/RowSet.h"

#include <QDateTime>
#include <QString>

#include <optional>

// The six report layouts of the movement browser over its listed rows (the
// browser model's fields, filter and order as they stand).
namespace MovementReports {

enum class Kind { Standard1, Standard2, Standard3, InOut, PriceList, Detailed };

QString menuCaption(Kind kind); // "Stok Listesi 1 (Standart)" ... "Detaylı Rapor"

// The running sums of the detailed report over the printed rows, and its two
// average prices. An average is the quantity-weighted unit price of its
// direction: the sum of quantity x price over the rows of that direction
// divided by their quantity; a row is an entry when GIREN > 0, otherwise an
// exit (weighted by CIKAN). None when the direction's quantity sums to 0
// (there is no price to average) or the sums do not fit.
struct DetailSums
{
    Currency in, out, price, amount; // sums of GIREN, CIKAN, FIYAT, TUTAR
    Currency inPrices, outPrices;    // sums of FIYAT over entry rows and over the others
    // Divided without rounding on the way, so the display format alone rounds.
    std::optional<double> averageIn, averageOut;
};
DetailSums detailSums(const Report::RowSet &rows);

// The average line's value as printed: the general display format, or "-".
QString averageText(const std::optional<double> &average, const QString &displayFormat);

Report::Layout layout(Kind kind, const Report::RowSet &rows = {},
                      const QString &displayFormat = QStringLiteral("#,###0.###"));
Report::PageModel render(Kind kind, const Report::RowSet &rows,
                         const QString &displayFormat = QStringLiteral("#,###0.###"),
                         const QDateTime &printedAt = QDateTime::currentDateTime(),
                         const Report::Progress &progress = {});

} // namespace MovementReports
