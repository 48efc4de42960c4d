/*
 * Reads and writes the single devirtarih row of the current company. The row holds two dates: the
 * movement transfer date and the yearly transfer date. load() fills a Row from the first row, if
 * there is one. save() rewrites that row, or inserts one, inside a write transaction. In that
 * write it replaces the movement date, keeps the yearly date as read, and stores emptyDate() for
 * any missing date. Each failure is reported under the label "TTARIHLER" and returned as false.
 */
#include "movements/transfer/TransferDates.h"

#include "data/SqlSupport.h"
#include "data/WriteTransaction.h"
#include "platform/sqlite/Database.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace TransferDates {

namespace {

QString table()
{
    return SqlSupport::companyTable(QStringLiteral("devirtarih"));
}

// Takes the error and the statement text, releases the query, reports both, and returns false so
// callers can return its result directly.
bool fail(QSqlQuery &q, const QString &label)
{
    const QSqlError err = q.lastError();
    const QString sql = q.lastQuery();
    q.finish();
    SqlSupport::reportError(err, sql, label);
    return false;
}

} // namespace

QDate emptyDate()
{
    // The value written in place of a missing date; load() does not map it back to null.
    return QDate(2003, 1, 1);
}

bool load(Row &row)
{
    // Reset first, so an empty table or a failed read leaves exists false and both dates null.
    row = {};
    QSqlQuery q(Database::connection());
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT HAREKET_DEVRI, YILLIK_DEVIR FROM ") + table() + QStringLiteral(" LIMIT 1")))
        return fail(q, QStringLiteral("TTARIHLER"));
    if (q.next()) {
        row.exists = true;
        row.HAREKET_DEVRI = SqlSupport::storedDate(q.value(0));
        row.YILLIK_DEVIR = SqlSupport::storedDate(q.value(1));
    }
    q.finish();
    return true;
}

bool save(const QDate &hareketDevri)
{
    static const QString kLabel = QStringLiteral("TTARIHLER");
    // The read and the write run in one transaction, so the yearly date written back is the one
    // read just before.
    WriteTransaction tx(Database::connection());
    if (!tx.isActive()) {
        SqlSupport::reportError(QSqlError({}, tx.error(), QSqlError::TransactionError), tx.beginStatement(), kLabel);
        return false;
    }
    Row row;
    if (!load(row))
        return false;
    const QString movement = (hareketDevri.isValid() ? hareketDevri : emptyDate()).toString(Qt::ISODate);
    // The yearly date is not edited here; it is written back as read, with a null one replaced by
    // emptyDate().
    const QString yearly = (row.YILLIK_DEVIR.isValid() ? row.YILLIK_DEVIR : emptyDate()).toString(Qt::ISODate);
    QSqlQuery q(Database::connection());
    // The table has no key: its first row is the one the dialog shows.
    const QString sql = row.exists
        ? QString(QStringLiteral("UPDATE ") + table()
                  + QStringLiteral(" SET HAREKET_DEVRI = ?, YILLIK_DEVIR = ? WHERE rowid = (SELECT rowid FROM ")
                  + table() + QStringLiteral(" LIMIT 1)"))
        : QString(QStringLiteral("INSERT INTO ") + table() + QStringLiteral(" (HAREKET_DEVRI, YILLIK_DEVIR) VALUES (?, ?)"));
    q.prepare(sql);
    q.addBindValue(movement);
    q.addBindValue(yearly);
    // Both the UPDATE and the INSERT bind the movement date first and the yearly date second, in
    // column order.
    if (!q.exec())
        return fail(q, kLabel);
    q.finish();
    if (!tx.commit()) {
        SqlSupport::reportError(QSqlError({}, tx.error(), QSqlError::TransactionError), QStringLiteral("COMMIT"), kLabel);
        return false;
    }
    return true;
}

} // namespace TransferDates
