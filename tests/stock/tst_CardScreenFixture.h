#pragma once

// The card fixture (company 7 entered, card and movement writers) and the
// helpers of the stock screen tests.
#include "../stock_core/tst_CardStoreFixture.h"

#include "data/DataReport.h"
#include "support/TestWidgets.h"

#include <QStringList>
#include <QTest>
#include <QWidget>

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
        DataReport::setErrorDialog(
            [this](const QString &text, const QString &label) { shown << label + u": " + text; });
        DataReport::setErrorBox(
            [this](const QString &caption, const QString &text) { shown << caption + u": " + text; });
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
