#pragma once

#include "data/DataReport.h"
#include "data/StockRecords.h"
#include "platform/sqlite/Database.h"
#include "support/TestCompany.h"

#include <QSqlQuery>
#include <QStringList>
#include <QTest>
#include <QVariant>

// Company 7 entered, with the card and movement writers and the recorder of
// the data layer's error reports (support/TestCompany.h).
using CardCompany = TestCompany;
