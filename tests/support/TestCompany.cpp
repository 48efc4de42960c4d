/*
 * Sets up a company inside a TestProgramDir by opening the company list, creating the company and
 * optionally entering it. While the object lives, it routes DataReport's error dialog and error
 * box into errors. The data modules are built lazily and set to this company's code. Static
 * helpers run prepared SQL on the single Database connection to seed stock cards and movements.
 */
#include "support/TestCompany.h"

#include "data/DataReport.h"
#include "data/Dataset.h"
#include "data/Session.h"
#include "data/TDATALAR.h"
#include "data/TDATAMOD_TMP.h"
#include "data/TDATA_TABLOLAR.h"
#include "data/Workspace.h"
#include "platform/sqlite/Database.h"

#include <QSqlQuery>

TestCompany::TestCompany() : TestCompany(Setup{}) { }

// The && chain stops at the first failing step, leaving ready false; with enter false, entering is
// skipped.
TestCompany::TestCompany(const Setup &setup) : code(setup.code)
{
    ready = dir.openCompanyList() && dir.createCompany(setup.code, setup.name, setup.password)
        && (!setup.enter || dir.enterCompany(setup.code));
    // Both handlers capture this, so the destructor must clear them.
    DataReport::setErrorDialog([this](const QString &, const QString &label) { errors << label; });
    DataReport::setErrorBox([this](const QString &, const QString &text) { errors << text; });
}

TestCompany::~TestCompany()
{
    DataReport::setErrorDialog({});
    DataReport::setErrorBox({});
}

// Built once and reused; the company suffix is applied with this object's code.
TDATALAR &TestCompany::datalar()
{
    if (!m_datalar) {
        m_datalar = std::make_unique<TDATALAR>();
        Workspace::applyCompanySuffix(*m_datalar, code);
    }
    return *m_datalar;
}

TDATA_TABLOLAR &TestCompany::tablolar()
{
    if (!m_tablolar) {
        m_tablolar = std::make_unique<TDATA_TABLOLAR>();
        Workspace::applyCompanySuffix(*m_tablolar, code);
    }
    return *m_tablolar;
}

// Each dataset of the module is pointed at the session's work folder.
TDATAMOD_TMP &TestCompany::tmp()
{
    if (!m_tmp) {
        m_tmp = std::make_unique<TDATAMOD_TMP>();
        for (Dataset *d : m_tmp->datasets())
            d->setDatabaseName(session().workDir);
    }
    return *m_tmp;
}

// Values bind positionally in order; finish releases the query before returning.
bool TestCompany::exec(const QString &sql, const QVariantList &values)
{
    QSqlQuery q(Database::connection());
    q.prepare(sql);
    for (const QVariant &v : values)
        q.addBindValue(v);
    const bool ok = q.exec();
    q.finish();
    return ok;
}

QVariant TestCompany::scalar(const QString &sql)
{
    QSqlQuery q(Database::connection());
    // Returns the first column of the first row, or an invalid QVariant when execution fails or
    // there are no rows.
    const QVariant v = q.exec(sql) && q.next() ? q.value(0) : QVariant();
    q.finish();
    return v;
}

// After the insert, the ref table is emptied and refilled with the highest OTOSN, so a later card
// numbers past it.
bool TestCompany::addCard(int otosn, const QString &code, const QString &name, double opening, double openingAmount,
                          const QString &resadi)
{
    return exec(QStringLiteral("INSERT INTO anastokgirisi_7 VALUES (?,?,?,'ADET','','','','','',1,2,3,4,0,18,0,?,'','',"
                               "?,?,'','','','2024-01-01')"),
                {otosn, code, name, resadi, opening, openingAmount})
        && exec(QStringLiteral("DELETE FROM ref_anastokgirisi_7"))
        && exec(QStringLiteral("INSERT INTO ref_anastokgirisi_7 VALUES ((SELECT MAX(OTOSN) FROM anastokgirisi_7))"));
}

bool TestCompany::addMovement(int n, const QString &code, const QString &name, const QString &date, double in,
                              double out, double price)
{
    // The final value is (in + out) * price; for example, in 2, out 0 and price 5 store 10.
    return exec(QStringLiteral("INSERT INTO stokhareketi_7 VALUES (?,?,?,?,'Cari','','E',?,?,?,?,0,0,'NORMAL','',0,0,"
                               "'Stok','',0,0,'ADET',0)"),
                {n, code, name, date, in, out, price, (in + out) * price});
}

TStokValueAllOf TestCompany::card(const QString &code, const QString &name)
{
    TStokValueAllOf c;
    c.STOK_KODU = code;
    c.CINSI = name;
    return c;
}
