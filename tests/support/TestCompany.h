#pragma once

#include "data/StockRecords.h"
#include "support/TestProgramDir.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

class TDATALAR;
class TDATAMOD_TMP;
class TDATA_TABLOLAR;

// One company in a temporary program folder, as the screens find it after
// login: the company list open on the one connection, the company made from
// the real template and entered (its files and the work file attached). What
// the data layer reports goes to `errors` instead of a window. Widget-free, so
// tests of the core libraries use it as the screen tests do.
//
//   TestCompany c;                                   // company 7 "Firma", entered
//   TestCompany c({.name = u"Öz Çağ Ltd."_s, .enter = false}); // listed only
//   QVERIFY(c.ready);
struct TestCompany
{
    struct Setup
    {
        QString code = QStringLiteral("7");
        QString name = QStringLiteral("Firma");
        QString password = QStringLiteral("x");
        // false: only in the company list, as before login.
        bool enter = true;
    };

    TestCompany();
    explicit TestCompany(const Setup &setup);
    ~TestCompany();
    TestCompany(const TestCompany &) = delete;
    TestCompany &operator=(const TestCompany &) = delete;

    TestProgramDir dir;
    const QString code;
    bool ready = false;
    QStringList errors; // the error dialog's labels and the error boxes' texts

    // The data modules a screen is handed, pointed at this company's tables
    // and the work file as the workspace set-up does; made on first use.
    TDATALAR &datalar();
    TDATA_TABLOLAR &tablolar();
    TDATAMOD_TMP &tmp();

    // Statements on the one connection, finished before they return.
    static bool exec(const QString &sql, const QVariantList &values = {});
    static QVariant scalar(const QString &sql);

    // Writers for company 7's tables. A stored card, with the counter moved past it:
    static bool addCard(int otosn, const QString &code, const QString &name, double opening = 0,
                        double openingAmount = 0, const QString &resadi = {});
    static bool addMovement(int n, const QString &code, const QString &name, const QString &date, double in, double out,
                            double price);
    static TStokValueAllOf card(const QString &code, const QString &name);

private:
    std::unique_ptr<TDATALAR> m_datalar;
    std::unique_ptr<TDATA_TABLOLAR> m_tablolar;
    std::unique_ptr<TDATAMOD_TMP> m_tmp;
};
