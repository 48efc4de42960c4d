#pragma once

#include "data/DataReport.h"
#include "data/StockRecords.h"
#include "platform/sqlite/Database.h"
#include "support/TestProgramDir.h"

#include <QSqlQuery>
#include <QStringList>
#include <QTest>
#include <QVariant>
#include <QWidget>

// Company 7 entered, with helpers that write cards and movements directly,
// and a recorder of the data layer's error reports.
struct CardCompany
{
    TestProgramDir dir;
    bool ready = false;
    QStringList errors; // labels of the error reports shown

    CardCompany()
    {
        ready = dir.openCompanyList() && dir.createCompany(QStringLiteral("7"), QStringLiteral("Firma"), QStringLiteral("x"))
            && dir.enterCompany(QStringLiteral("7"));
        DataReport::setErrorDialog([this](const QString &, const QString &label) { errors << label; });
        DataReport::setErrorBox([this](const QString &, const QString &text) { errors << text; });
    }
    ~CardCompany()
    {
        DataReport::setErrorDialog({});
        DataReport::setErrorBox({});
    }

    static bool exec(const QString &sql, const QVariantList &values = {})
    {
        QSqlQuery q(Database::connection());
        q.prepare(sql);
        for (const QVariant &v : values)
            q.addBindValue(v);
        const bool ok = q.exec();
        q.finish();
        return ok;
    }
    static QVariant scalar(const QString &sql)
    {
        QSqlQuery q(Database::connection());
        const QVariant v = q.exec(sql) && q.next() ? q.value(0) : QVariant();
        q.finish();
        return v;
    }

    // A stored card with the counter moved past it.
    static bool addCard(int otosn, const QString &code, const QString &name, double opening = 0, double openingAmount = 0,
                        const QString &resadi = {})
    {
        return exec(QStringLiteral("INSERT INTO anastokgirisi_7 VALUES (?,?,?,'ADET','','','','','',1,2,3,4,0,18,0,?,'','',"
                                   "?,?,'','','','2024-01-01')"),
                    {otosn, code, name, resadi, opening, openingAmount})
            && exec(QStringLiteral("DELETE FROM ref_anastokgirisi_7"))
            && exec(QStringLiteral("INSERT INTO ref_anastokgirisi_7 VALUES ((SELECT MAX(OTOSN) FROM anastokgirisi_7))"));
    }
    static bool addMovement(int n, const QString &code, const QString &name, const QString &date, double in, double out,
                            double price)
    {
        return exec(QStringLiteral("INSERT INTO stokhareketi_7 VALUES (?,?,?,?,'Cari','','E',?,?,?,?,0,0,'NORMAL','',0,0,"
                                   "'Stok','',0,0,'ADET',0)"),
                    {n, code, name, date, in, out, price, (in + out) * price});
    }
    static TStokValueAllOf card(const QString &code, const QString &name)
    {
        TStokValueAllOf c;
        c.STOK_KODU = code;
        c.CINSI = name;
        return c;
    }
};

// Helpers of the stock screen tests. Their own namespace, so a test file with
// local helpers of the same names still builds; take them in with using.
namespace CardScreen {

// The named child control; a warning names a missing one.
template<typename T>
T *child(QWidget *w, const char *name)
{
    T *c = w->findChild<T *>(QString::fromLatin1(name));
    if (!c)
        qWarning("no control %s", name);
    return c;
}

// Types text key by key, Turkish letters included (QTest::keyClicks takes ASCII only).
inline void typeText(QWidget *w, const QString &text)
{
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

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
