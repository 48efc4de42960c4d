/*
 * Builds each statement as text from a company table name, column names checked against
 * TableCatalogue, and literals written by SqlValue or passed in as SqlLiterals, then runs it on
 * the connection Database::connection() returns. The helpers in the anonymous namespace form the
 * shared path. namesKnown stops a statement before it runs, firstRow and countOf read one row or
 * one count and finish the query, and run executes statements that return no rows. All of them
 * report failures through reportError with the SQL and a routine label. Record numbers are drawn
 * inside a WriteTransaction: on a server database by ServerCompany::drawRecordNumber, and
 * otherwise by reading the counter and then updating or inserting it.
 */
#include "data/RecordHelpers.h"

#include "data/DataReport.h"
#include "data/ServerCompany.h"
#include "data/SqlSupport.h"
#include "data/TableCatalogue.h"
#include "data/WriteTransaction.h"
#include "platform/sqlite/Database.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QRegularExpression>
#include <QVariant>

using namespace SqlSupport;

namespace {

QSqlDatabase db()
{
    return Database::connection();
}

// Lets every routine take ok as optional; a null pointer means the caller does not need to tell a
// failure from a real 0.
void setOk(bool *ok, bool value)
{
    if (ok)
        *ok = value;
}

// The gate every name passes on its way into a statement: names the catalogue
// does not know get the error report with the statement, which is not run.
bool namesKnown(const QString &table, const QStringList &columns, const QString &sql, const QString &label)
{
    QString error;
    if (TableCatalogue::checkNames(table, columns, &error))
        return true;
    // The catalogue's message becomes the driver text of a StatementError, so a name error goes
    // through the same report as an engine failure.
    reportError(QSqlError(QString(), error, QSqlError::StatementError), sql, label);
    return false;
}

// Column names out of a column-list text such as " (A, B)".
QStringList columnsOf(const QString &columnList)
{
    // Example: " (A, B)" trims to "(A, B)", loses its parentheses to become "A, B", and splits
    // into "A" and " B", which are trimmed to A and B; text without parentheses is split as it
    // stands.
    QString inner = columnList.trimmed();
    if (inner.startsWith(u'(') && inner.endsWith(u')'))
        inner = inner.mid(1, inner.size() - 2);
    QStringList out;
    for (const QString &name : inner.split(u','))
        out << name.trimmed();
    return out;
}

// The column an "A = literal" item assigns.
QString assignedColumn(const QString &item)
{
    // Takes the text before the first '=': "FIYAT1 = 5" gives FIYAT1, and an item with no '='
    // gives the whole trimmed item.
    return item.section(u'=', 0, 0).trimmed();
}

// Runs a statement that returns at most what its first row says; the query is
// finished before returning so no read lock outlives the routine.
// With an empty label the failure is only handed back in *error.
bool firstRow(QSqlQuery &q, const QString &sql, QVariantList *row, const QString &label, QSqlError *error = nullptr)
{
    // Only the first row is read, so the query need not keep earlier rows for moving back.
    q.setForwardOnly(true);
    if (!q.exec(sql)) {
        const QSqlError err = q.lastError();
        // Finished before reportError, so the query is already released while the error dialog is
        // shown.
        q.finish();
        if (error)
            *error = err;
        if (!label.isEmpty())
            reportError(err, sql, label);
        return false;
    }
    // A statement that returns no row leaves row empty; callers use that to tell no match from a
    // value.
    row->clear();
    if (q.next())
        for (int i = 0; i < q.record().count(); ++i)
            row->append(q.value(i));
    q.finish();
    return true;
}

bool run(const QString &sql, const QString &label)
{
    QSqlQuery q(db());
    if (q.exec(sql))
        return true;
    const QSqlError err = q.lastError();
    q.finish();
    reportError(err, sql, label);
    return false;
}

int countOf(const QString &sql, const QString &label, bool *ok)
{
    QSqlQuery q(db());
    QVariantList row;
    const bool ran = firstRow(q, sql, &row, label);
    setOk(ok, ran);
    // A COUNT(*) always gives a row, but a counter table may have none, so an empty counter reads
    // as 0 with ok still true.
    if (!ran || row.isEmpty())
        return 0;
    return storedInt(row.first());
}

// Maps SQLFILTER's op code to a comparison padded with spaces so it fits between column and
// literal; codes other than 1 and 2 fall back to equality.
QString filterOperator(int op)
{
    switch (op) {
    case 1: return QStringLiteral(" != ");
    case 2: return QStringLiteral(" Like ");
    default: return QStringLiteral(" = ");
    }
}

} // namespace

int GetRecID(const QString &counterTable, bool *ok)
{
    return GetRecIDs(counterTable, 1, ok);
}

int GetRecIDs(const QString &counterTable, int count, bool *ok)
{
    static const QString kLabel = QStringLiteral("GetRecID");
    // ok stays false until the very end, so every early return below reads as a failure; a count
    // below 1 draws nothing and returns 0 without a report.
    setOk(ok, false);
    if (count < 1)
        return 0;
    QSqlDatabase conn = db();
    // The statement uses the company table name, while the catalogue check below uses the base
    // counter name.
    const QString table = companyTable(counterTable);
    QString sql = QStringLiteral("Select REC_ID from ") + table;
    if (!namesKnown(counterTable, {QStringLiteral("REC_ID")}, sql, kLabel))
        return 0;
    // Inside a caller's batch the number belongs to that batch (a savepoint);
    // on its own it is committed at once, so a crash between read and write
    // cannot hand the same number out twice.
    WriteTransaction tx(kLabel, conn);
    if (!tx.isActive())
        return 0;

    if (ServerDatabase::isServer(conn)) {
        // One statement draws it: read-then-write would let two tills read the same number.
        QSqlError err;
        const int last = ServerCompany::drawRecordNumber(conn, table, &err, &sql, count);
        // The draw hands back the last number of the range, and 0 is taken as failure; with last
        // 110 and count 10 the caller gets 101, the batch being 101..110.
        if (last == 0) {
            tx.rollback();
            reportError(err, sql, kLabel);
            return 0;
        }
        if (!tx.commit())
            return 0;
        setOk(ok, true);
        return last - count + 1;
    }

    QSqlQuery q(conn);
    q.setForwardOnly(true);
    // Shared failure path for both statements: the engine's error is read before finish(), the
    // rollback keeps the counter's old value, and the report shows whichever statement sql holds
    // at that moment.
    auto fail = [&]() {
        const QSqlError err = q.lastError();
        q.finish();
        tx.rollback();
        reportError(err, sql, kLabel);
        return 0;
    };

    if (!q.exec(sql))
        return fail();
    // An empty counter table starts the numbering at 1.
    int n = 1;
    const bool hasRow = q.next();
    if (hasRow)
        n = storedInt(q.value(0)) + 1;
    // The read is finished before the write, so it does not stay open during the update.
    q.finish();
    // The counter is set to the batch's last number: stored 100 and count 3 give n 101 and write
    // 103, so the caller gets 101, 102 and 103; the sum is taken in qint64 before it becomes text.
    const QString last = QString::number(qint64(n) + count - 1);
    // An existing counter row is overwritten; an empty counter gets its first row by an insert.
    sql = hasRow ? QString(QStringLiteral("Update ") + table + QStringLiteral(" SET REC_ID = ") + last)
                 : QString(QStringLiteral("Insert Into ") + table + QStringLiteral(" Values(") + last + u')');
    if (!q.exec(sql))
        return fail();
    if (!tx.commit())
        return 0;
    setOk(ok, true);
    return n;
}

int GetRecordIDValue(const QString &counterTable, bool *ok)
{
    static const QString kLabel = QStringLiteral("GetRecordIDValue");
    const QString sql = QStringLiteral("SELECT REC_ID FROM ") + companyTable(counterTable);
    if (!namesKnown(counterTable, {QStringLiteral("REC_ID")}, sql, kLabel)) {
        setOk(ok, false);
        return 0;
    }
    // countOf reads the first column of the first row as an int, so REC_ID comes back as stored,
    // and an empty counter gives 0 with ok true.
    return countOf(sql, kLabel, ok);
}

bool GetLastRecordInf(const QString &table, const QString &columnA, const QString &columnB, const QString &keyColumn,
                      QString *a, QString *b)
{
    static const QString kLabel = QStringLiteral("GetLastRecordInf");
    bool ok = false;
    // The number last drawn from ref_<table> names the most recent row: a counter at 57 looks up
    // keyColumn = 57.
    const int n = GetRecordIDValue(QStringLiteral("ref_") + table, &ok);
    if (!ok)
        return false; // reported; the outputs stay as they were
    const QString sql = QStringLiteral("SELECT ") + columnA + QStringLiteral(", ") + columnB + QStringLiteral(" FROM ")
        + companyTable(table) + QStringLiteral(" Where ") + keyColumn + QStringLiteral(" = ") + QString::number(n);
    if (!namesKnown(table, {columnA, columnB, keyColumn}, sql, kLabel))
        return false;
    QSqlQuery q(db());
    QVariantList row;
    if (!firstRow(q, sql, &row, kLabel))
        return false;
    // Reached only after a successful read, so a failed lookup leaves *a and *b as they were,
    // while a missing row empties them.
    if (a)
        *a = row.isEmpty() ? QString() : row.at(0).toString();
    if (b)
        *b = row.isEmpty() ? QString() : row.at(1).toString();
    return !row.isEmpty();
}

Currency GetFieldValueR(const QString &table, const QString &keyColumn, const QString &key, const QString &valueColumn,
                        qint64 keyNumber, bool *ok)
{
    static const QString kLabel = QStringLiteral("GetFieldValueR");
    setOk(ok, false);
    // A key number below 1 means the text key is compared: keyNumber 0 matches keyColumn against
    // the key text written by SqlValue::exact, and keyNumber 42 matches it against the number 42.
    const SqlValue value = keyNumber < 1 ? SqlValue::exact(key) : SqlValue(keyNumber);
    const QString sql = QStringLiteral("SELECT  ") + valueColumn + QStringLiteral(" FROM ") + companyTable(table)
        + QStringLiteral(" WHERE ") + keyColumn + QStringLiteral(" = ") + value.literal();
    if (!namesKnown(table, {valueColumn, keyColumn}, sql, kLabel))
        return {};
    QSqlQuery q(db());
    QVariantList row;
    if (!firstRow(q, sql, &row, kLabel))
        return {};
    setOk(ok, true);
    // No matching row gives a default Currency with ok true, so only ok tells a failed read from
    // no match.
    return row.isEmpty() ? Currency() : storedCurrency(row.first());
}

int SQLFILTER(const SqlValue &value, const QString &column, const QString &table, int op, bool *ok)
{
    static const QString kLabel = QStringLiteral("SQLFILTER");
    const QString sql = QStringLiteral("SELECT COUNT(*) AS RECC FROM ") + companyTable(table)
        + QStringLiteral(" WHERE ") + column + filterOperator(op) + value.literal();
    if (!namesKnown(table, {column}, sql, kLabel)) {
        setOk(ok, false);
        return 0;
    }
    return countOf(sql, kLabel, ok);
}

DuplicateCheck checkDuplicate(const SqlValue &value, const QString &column, const QString &table, int ownRows)
{
    bool ok = false;
    // Counts with equality, op 0.
    const int n = SQLFILTER(value, column, table, 0, &ok);
    if (!ok)
        return DuplicateCheck::Failed;
    // With ownRows 1, a count of 1 gives Free and a count of 2 gives Taken; a failed count is
    // never read as Free.
    return n > ownRows ? DuplicateCheck::Taken : DuplicateCheck::Free;
}

int RCRD_CNT(const QString &table, const QString &condition, bool *ok, const QString &label)
{
    const QString kLabel = label.isEmpty() ? QStringLiteral("RCRD_CNT") : label;
    QString sql = QStringLiteral("SELECT count(*) as RECCNT FROM ") + companyTable(table);
    // The condition goes on its own line after the table, exactly as written; the name check below
    // covers only the table, not the condition.
    if (!condition.isEmpty())
        sql += u'\n' + condition;
    if (!namesKnown(table, {}, sql, kLabel)) {
        setOk(ok, false);
        return 0;
    }
    return countOf(sql, kLabel, ok);
}

static int insertRow(const QStringList &literals, const QString &table, const QString &columnList,
                     const QStringList &columns)
{
    static const QString kLabel = QStringLiteral("InsertSQL");
    // The column list sits between the table and VALUES as given, so an empty one inserts in the
    // table's stored column order.
    const QString sql = QStringLiteral("INSERT INTO ") + companyTable(table) + columnList
        + QStringLiteral(" VALUES( \n") + literals.join(QStringLiteral(",\n")) + QStringLiteral("\n);");
    if (!namesKnown(table, columns, sql, kLabel))
        return 0;
    return run(sql, kLabel) ? 1 : 0;
}

int InsertSQL(const SqlValues &values, const QString &table, const QStringList &columns)
{
    QStringList literals;
    literals.reserve(values.size());
    for (const SqlValue &v : values)
        literals << v.literal(true);
    // Example: {"BIRIMADI"} gives " (BIRIMADI)", the same text form the SqlLiterals overload
    // takes.
    const QString columnList = columns.isEmpty() ? QString()
                                                 : QStringLiteral(" (") + columns.join(QStringLiteral(", ")) + u')';
    return insertRow(literals, table, columnList, columns);
}

int InsertSQL(const SqlLiterals &values, const QString &table, const QString &columns)
{
    // The column text is split into names only for the catalogue check; the statement keeps the
    // text as the caller wrote it.
    return insertRow(values.items(), table, columns, columns.isEmpty() ? QStringList() : columnsOf(columns));
}

static int updateRow(const QStringList &items, const QStringList &columns, const QString &table, qint64 key,
                     const QString &keyColumn)
{
    static const QString kLabel = QStringLiteral("Update_SQL_");
    const QString sql = QStringLiteral("UPDATE ") + companyTable(table) + QStringLiteral(" SET\n")
        + items.join(QStringLiteral(",\n")) + QStringLiteral("\nWhere ") + keyColumn + QStringLiteral(" = ")
        + QString::number(key);
    // The key column is checked along with the assigned columns, since it is also written into the
    // statement.
    if (!namesKnown(table, columns + QStringList{keyColumn}, sql, kLabel))
        return 0;
    return run(sql, kLabel) ? 1 : 0;
}

int Update_SQL_(const SqlAssignments &items, const QString &table, qint64 key, const QString &keyColumn)
{
    QStringList written, columns;
    for (const auto &[column, value] : items) {
        // Written without spaces around '=', unlike Update_SimpleSQL: the pair FIYAT1 and price
        // becomes FIYAT1=<literal>.
        written << column + u'=' + value.literal(true);
        columns << column;
    }
    return updateRow(written, columns, table, key, keyColumn);
}

int Update_SQL_(const SqlLiterals &items, const QString &table, qint64 key, const QString &keyColumn)
{
    QStringList columns;
    // Names for the check come from the text before '=' in each item.
    for (const QString &item : items.items())
        columns << assignedColumn(item);
    return updateRow(items.items(), columns, table, key, keyColumn);
}

bool Update_SimpleSQL(const QString &sql)
{
    return run(sql, QStringLiteral("Update_SimpleSQL"));
}

bool Update_SimpleSQL(const QString &table, const SqlAssignments &items, const QString &keyColumn, const SqlValue &key)
{
    static const QString kLabel = QStringLiteral("Update_SimpleSQL");
    QStringList written, columns{keyColumn};
    for (const auto &[column, value] : items) {
        written << column + QStringLiteral(" = ") + value.literal();
        columns << column;
    }
    const QString sql = QStringLiteral("Update ") + companyTable(table) + QStringLiteral(" SET ")
        + written.join(QStringLiteral(" , ")) + QStringLiteral(" Where ") + keyColumn + QStringLiteral(" = ")
        + key.literal();
    // The statement is built before this check so that the report can show it; with no items its
    // SET clause would be empty, and nothing runs.
    if (items.isEmpty()) {
        reportError(QSqlError({}, QStringLiteral("no column to update"), QSqlError::StatementError), sql, kLabel);
        return false;
    }
    // The && keeps run from being reached when a name is unknown.
    return namesKnown(table, columns, sql, kLabel) && run(sql, kLabel);
}

bool DELETE_RECORD_(const QString &table, qint64 key, const QString &keyColumn)
{
    const QString sql = QStringLiteral("delete from ") + companyTable(table) + QStringLiteral(" where ") + keyColumn
        + QStringLiteral(" = ") + QString::number(key);
    QString message;
    // An unknown name and an engine failure both end in the one error box below, with the
    // catalogue's or the engine's message and without the SQL.
    if (TableCatalogue::checkNames(table, {keyColumn}, &message)) {
        QSqlQuery q(db());
        if (q.exec(sql))
            return true;
        message = engineMessage(q.lastError());
    }
    DataReport::showErrorBox(QStringLiteral("Hata"),
                             QStringLiteral("Hata Oluştu [DELETE_RECORD_] :\r\n\r\n") + message);
    return false;
}

void DELETE_ALL_OF_TMP_TABLE(const QString &workTableName)
{
    static const QString kLabel = QStringLiteral("DELETE_ALL_OF_TMP_TABLE");
    // Work tables are not in the company catalogue; a plain name is all a statement can take.
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    const QString sql = QStringLiteral("delete from ") + workTable(workTableName);
    // workTable adds no catalogue check, so the name is matched first: "tmp_list" passes, while
    // "tmp list" or "x;y" gets a report and nothing runs.
    if (!plainName.match(workTableName).hasMatch()) {
        reportError(QSqlError({}, QStringLiteral("not a work table name: ") + workTableName, QSqlError::StatementError),
                    sql, kLabel);
        return;
    }
    run(sql, kLabel);
}

bool GetStokValue(const QString &column, const QString &value, int priceChoice, TStokValue &out, QString *error)
{
    static const QString kTable = QStringLiteral("anastokgirisi");
    // out is reset first, so a missing card and a failure both leave empty texts and zeros.
    out = TStokValue{};
    const QString sql = QStringLiteral("SELECT OTOSN,STOK_KODU,CINSI,FIYAT1,FIYAT2,FIYAT3,FIYAT4,BIRIMI,KDV,ISKONTO,"
                                       "BARKODNO FROM ")
        + companyTable(kTable) + QStringLiteral(" where ") + column + QStringLiteral(" = ")
        + SqlValue::exact(value).literal();
    QString unknown;
    // Only the lookup column is checked; the selected columns are fixed in the statement.
    if (!TableCatalogue::checkNames(kTable, {column}, &unknown)) {
        if (error)
            *error = unknown;
        return false;
    }
    QSqlQuery q(db());
    QVariantList row;
    QSqlError err;
    // An empty label makes firstRow report nothing; the engine's error comes back in err, and its
    // message goes to the caller.
    if (!firstRow(q, sql, &row, {}, &err)) {
        if (error)
            *error = engineMessage(err);
        return false;
    }
    // No matching card is not a failure: the result is true with out still reset.
    if (row.isEmpty())
        return true;
    out.OTOSN = storedInt(row.at(0));
    out.STOK_KODU = row.at(1).toString();
    out.CINSI = row.at(2).toString();
    // Price choice 1..3 picks FIYAT2..FIYAT4 (columns 4..6); anything else FIYAT1.
    const int priceColumn = priceChoice >= 1 && priceChoice <= 3 ? 3 + priceChoice : 3;
    // Whichever price was picked is stored in FIYAT1: priceChoice 2 gives column 5, FIYAT3.
    out.FIYAT1 = storedCurrency(row.at(priceColumn));
    out.BIRIMI = row.at(7).toString();
    out.KDV = storedCurrency(row.at(8));
    out.ISKONTO = storedCurrency(row.at(9));
    out.BARKODNO = row.at(10).toString();
    return true;
}
