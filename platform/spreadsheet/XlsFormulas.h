#pragma once

#include "platform/spreadsheet/SpreadsheetReader.h"

#include <QHash>
#include <QString>

// The values formula cells show in the first sheet of an .xls workbook,
// keyed by (row << 16 | column). FreeXL gives formula cells as empty; the
// result the writing program stored beside each formula is what the sheet
// shows, and an import must take that rather than nothing. Damaged files give
// an empty table (every offset and length is checked).
QHash<quint64, Spreadsheet::Cell> xlsFormulaResults(const QString &path);
