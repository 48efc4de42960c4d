#pragma once

#include <QList>
#include <QString>
#include <QVariant>

// Writes one sheet of texts and numbers as an Excel 97-2003 workbook (.xls,
// BIFF8 in a compound file), for files that must open in any spreadsheet
// program, old ones included. Small sheets only (up to 60 KB of records), as
// a sample list needs. False with the reason in *error.
bool writeXlsSheet(const QString &path, const QString &sheetName, const QList<QVariantList> &rows,
                   QString *error = nullptr);
