#pragma once

#include <QDate>

// The company's one-row table devirtarih: the movement transfer date
// HAREKET_DEVRI and the yearly transfer date YILLIK_DEVIR. No widgets.
namespace TransferDates {

struct Row
{
    bool exists = false; // the table has its row
    QDate HAREKET_DEVRI; // null when empty
    QDate YILLIK_DEVIR;
};

// The first row of the table; false after an error report.
bool load(Row &row);

// The date every empty date of the row takes when it is saved.
QDate emptyDate(); // 01.01.2003

// Saves the movement transfer date: starts the row when the table is empty,
// and every date of the row left empty (the given one included) becomes
// emptyDate(). One write, committed at once. False after an error report.
bool save(const QDate &hareketDevri);

} // namespace TransferDates
