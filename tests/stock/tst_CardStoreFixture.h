#pragma once

#include "data/DataReport.h"
#include "data/StockRecords.h"
#include "platform/sqlite/Database.h"
#include "support/TestCompany.h"
#include "support/TestWidgets.h"

#include <QSqlQuery>
#include <QStringList>
#include <QTest>
#include <QVariant>
#include <QWidget>

// Company 7 entered, with the card and movement writers and the recorder of
// the data layer's error reports (support/TestCompany.h).
using CardCompany = TestCompany;

// Helpers of the stock screen tests. Their own namespace, so a test file with
// local helpers of the same names still builds; take them in with using.
namespace CardScreen {

using TestWidgets::child;
using TestWidgets::typeText;

// Records every report of the data layer while it lives; a test that expects
// none checks `shown` is empty.
struct NoDataReports
{
    QStringList shown;
    NoDataReports()
    {
        DataReport::setErrorDialog([this](const QString &text, const QString &label) { shown << label + u": " + text; });
        DataReport::setErrorBox([this](const QString &caption, const QString &text) { shown << caption + u": " + text; });
    }
    ~NoDataReports()
    {
        DataReport::setErrorDialog({});
        DataReport::setErrorBox({});
    }
    NoDataReports(const NoDataReports &) = delete;
    NoDataReports &operator=(const NoDataReports &) = delete;
};

} // namespace CardScreen
