/*
 * Sets up one company for a test on either the file engine or the server engine, and removes the
 * server company's tables afterwards. The constructor does not fail the test. It records success
 * in ready and the cause of any failure in reason, so the test can choose to skip or fail. The
 * destructor drops the server tables for the same code.
 */
#include "EngineCompany.h"

#include "data/CompanyFiles.h"
#include "data/CompanyList.h"
#include "data/CompanyService.h"
#include "data/ServerCompany.h"
#include "data/Session.h"
#include "data/TableCatalogue.h"
#include "data/Workspace.h"
#include "platform/sqlite/Database.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

EngineCompany::EngineCompany(const QString &engine_, TestServer *server, const QString &code_)
    : engine(engine_), code(code_)
{
    // Both engines need the company list table in the temporary program folder first.
    if (!dir.openCompanyList() || !CompanyList::ensureTable()) {
        reason = QStringLiteral("the company list did not open");
        return;
    }
    if (!onServer()) {
        ServerCompany::activeServer() = {}; // a server company entered before under the same code
        ready = dir.createCompany(code, QStringLiteral("Firma"), QStringLiteral("x")) && dir.enterCompany(code);
        if (!ready)
            reason = QStringLiteral("the file company was not made");
        return;
    }
    // Without a ready server, the server's own reason is passed on.
    if (!server || !server->ready) {
        reason = server ? server->reason : QStringLiteral("no server");
        return;
    }
    const CompanyService::NewCompany company{code, QStringLiteral("Firma ") + code, QStringLiteral("x"), {}};
    const CompanyService::CreateResult made = CompanyService::createOnServer(company, server->address);
    if (!made.created) {
        reason = made.detail;
        return;
    }
    // The server company is entered from its list row. ready becomes true only if, after entering,
    // the default connection is a server connection.
    for (const CompanyRow &row : CompanyList::load()) {
        if (row.KOD != code)
            continue;
        CompanyService::enterCompany(row, CompanyService::PasswordMatch::First);
        Workspace::setUp(DataModules{}, session());
        ready = ServerDatabase::isServer(Database::connection());
    }
    if (!ready)
        reason = QStringLiteral("the server company was not entered");
}

EngineCompany::~EngineCompany()
{
    // File companies live in the temporary folder and are left in place, and a server company that
    // never became ready has nothing to drop.
    if (!onServer() || !ready)
        return;
    // The test database outlives each test: the next one makes the same code.
    QSqlDatabase db = Database::connection();
    for (const TableCatalogue::Table &t : TableCatalogue::companyTables())
        Database::exec(db, QStringLiteral("DROP TABLE IF EXISTS ") + CompanyFiles::tableName(t.name, code));
}

QString EngineCompany::table(const QString &base) const
{
    return CompanyFiles::tableName(base, code);
}

QVariant EngineCompany::scalar(const QString &sql)
{
    QSqlQuery q(Database::connection());
    if (!q.exec(sql)) {
        qWarning("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
        return {};
    }
    // Only the first column of the first row is returned. An empty result gives a null value, the
    // same as a failure, although only a failure is logged.
    return q.next() ? q.value(0) : QVariant();
}

void EngineCompany::engines()
{
    QTest::addColumn<QString>("engine");
    QTest::newRow("file") << QStringLiteral("file");
    QTest::newRow("server") << QStringLiteral("server");
}
