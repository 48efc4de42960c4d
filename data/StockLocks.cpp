/*
 * Inside the caller's write transaction on a server, this takes row locks on the stock cards of
 * the given codes by selecting their anastokgirisi rows FOR UPDATE in code order. On SQLite, or
 * with no codes, it does nothing and succeeds. The codes are written into the statement as
 * literals, with duplicates removed.
 */
#include "data/StockLocks.h"

#include "data/SqlSupport.h"
#include "data/SqlValue.h"
#include "platform/postgres/ServerDatabase.h"
#include "platform/sqlite/Database.h"

#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

namespace StockLocks {

bool lock(const QStringList &stockCodes)
{
    QSqlDatabase db = Database::connection();
    if (!ServerDatabase::isServer(db) || stockCodes.isEmpty())
        return true;
    QStringList codes = stockCodes;
    codes.removeDuplicates();
    QStringList literals;
    literals.reserve(codes.size());
    for (const QString &code : std::as_const(codes))
        literals << SqlValue::exact(code).literal();
    // The rows are locked as the sort hands them over: in code order.
    const QString sql = QStringLiteral("SELECT OTOSN FROM ") + SqlSupport::companyTable(QStringLiteral("anastokgirisi"))
        + QStringLiteral(" WHERE STOK_KODU IN (") + literals.join(u',')
        + QStringLiteral(") ORDER BY STOK_KODU, OTOSN FOR UPDATE");
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(sql)) {
        SqlSupport::reportError(q.lastError(), sql, QStringLiteral("STOK_KILIDI"));
        return false;
    }
    // Every row is stepped through before finishing, so each selected card has been handed over,
    // and so locked, before true is returned.
    while (q.next()) { }
    q.finish();
    return true;
}

} // namespace StockLocks
