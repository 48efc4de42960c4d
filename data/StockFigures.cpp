#include "data/StockFigures.h"

#include "data/DataReport.h"
#include "data/SqlSupport.h"
#include "data/TableCatalogue.h"
#include "platform/sqlite/Database.h"
#include "platform/sqlite/EngineRows.h"
#include "platform/sqlite/Statement.h"
#include "platform/text/TurkishText.h"

#include <QSqlError>
#include <QVariant>

using namespace SqlSupport;

namespace {

QString movementTable()
{
    return companyTable(QStringLiteral("stokhareketi"));
}

QString isoDate(const QDate &date)
{
    return date.toString(Qt::ISODate);
}

// The statement as it would read with its values written in, for the error
// report; placeholders inside quoted texts are left alone.
QString literalSql(const QString &sql, const QVariantList &values)
{
    QString out;
    out.reserve(sql.size() + 32);
    bool quoted = false;
    qsizetype next = 0;
    for (QChar c : sql) {
        if (c == u'\'')
            quoted = !quoted;
        if (c == u'?' && !quoted && next < values.size()) {
            const QVariant &v = values.at(next++);
            const bool number = v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int
                || v.typeId() == QMetaType::Double;
            out += number ? v.toString() : quoteSql(v.toString());
            continue;
        }
        out += c;
    }
    return out;
}

bool bindAndRun(QSqlQuery &q, const QVariantList &values)
{
    for (qsizetype i = 0; i < values.size(); ++i)
        q.bindValue(int(i), values.at(i));
    return q.exec();
}

TStokOrtalama readTotals(QSqlQuery &q)
{
    TStokOrtalama t;
    if (q.next()) {
        t.GC = storedCurrency(q.value(0));
        t.GCT = storedCurrency(q.value(1));
        t.GCO = storedCurrency(q.value(2));
        t.ROWC = storedInt(q.value(3));
    }
    return t;
}

// A one-off statement with bound values for the labelled routines: on failure
// the error report shows the statement with its values written in.
bool runReported(QSqlQuery &q, const QString &sql, const QVariantList &values, const QString &label)
{
    q.setForwardOnly(true);
    if (q.prepare(sql) && bindAndRun(q, values))
        return true;
    const QSqlError err = q.lastError();
    q.finish();
    reportError(err, literalSql(sql, values), label);
    return false;
}

} // namespace

// --- the statements -----------------------------------------------------------

QString StockFigureSql::coveringIndex()
{
    static const QString name = [] {
        const QStringList columns{QStringLiteral("STOK_KODU"), QStringLiteral("TARIHI"), QStringLiteral("GIREN"),
                                  QStringLiteral("CIKAN"), QStringLiteral("TUTAR")};
        if (const TableCatalogue::Table *t = TableCatalogue::findTable(QStringLiteral("stokhareketi")))
            for (const TableCatalogue::Index &ix : t->indexes)
                if (ix.columns == columns)
                    return ix.name;
        return QString();
    }();
    return name;
}

QString StockFigureSql::cardQuantities()
{
    return QStringLiteral("SELECT  KRITIK, YILB_MIK FROM ") + companyTable(QStringLiteral("anastokgirisi"))
        + QStringLiteral(" WHERE STOK_KODU = ?");
}

QString StockFigureSql::balance()
{
    return QStringLiteral("SELECT SUM(GIREN) AS GIREN_MIK, SUM(CIKAN) AS CIKAN_MIK\nFROM ") + movementTable()
        + QStringLiteral("\nWHERE STOK_KODU = ?");
}

QString StockFigureSql::totals(const QString &quantityColumn, const QString &condition)
{
    return QStringLiteral("select SUM(") + quantityColumn
        + QStringLiteral(") AS GC, TOTAL(TUTAR) AS GCT, TOTAL(TUTAR) / NULLIF(SUM(") + quantityColumn
        + QStringLiteral("), 0) AS GCO, COUNT(*) AS ROWC from ") + movementTable()
        + QStringLiteral("\nWhere (STOK_KODU = ?) and ( ") + quantityColumn + QStringLiteral(" <> 0 )") + condition;
}

QString StockFigureSql::totalsInPeriod(const QString &quantityColumn)
{
    return totals(quantityColumn, QStringLiteral(" and ( TARIHI BETWEEN ? AND ?)"));
}

QString StockFigureSql::lastMovement(const QString &quantityColumn)
{
    // The latest dated movement of the direction. Read backwards along the
    // (STOK_KODU, TARIHI, ...) index it stops at the first match instead of
    // scanning the stock's movements for their latest date first.
    return QStringLiteral("SELECT STOK_KODU,GIREN,CIKAN,TARIHI,FIYAT,TUTAR FROM ") + movementTable()
        + QStringLiteral("\nWHERE (STOK_KODU = ?) AND (") + quantityColumn
        + QStringLiteral(">0) AND TARIHI IS NOT NULL\nORDER BY TARIHI DESC LIMIT 1");
}

QString StockFigureSql::extremes(const QString &quantityColumn)
{
    return QStringLiteral("SELECT MAX(TUTAR) AS ENYTUT, MIN(TUTAR) AS ENDTUT FROM ") + movementTable()
        + QStringLiteral("\nWHERE (") + quantityColumn + QStringLiteral(" <> 0) AND ( STOK_KODU = ? )");
}

// Both directions' totals and amount extremes of one stock, one row per
// direction: 0 entries (GIREN <> 0), 1 exits (CIKAN <> 0). Each half seeks the
// stock in the covering index and keeps its aggregates plain. The figures are
// those of GetStokOrtalama and GetStokEnuEnP: same rows, same order, same sums.
QString StockFigureSql::cardFigures()
{
    QStringList halves;
    for (const QString &q : {QStringLiteral("GIREN"), QStringLiteral("CIKAN")}) {
        halves << QStringLiteral("SELECT ") + (q == u"GIREN" ? QStringLiteral("0") : QStringLiteral("1"))
                + QStringLiteral(", SUM(") + q + QStringLiteral("), TOTAL(TUTAR), TOTAL(TUTAR) / NULLIF(SUM(") + q
                + QStringLiteral("), 0), COUNT(*), MIN(TUTAR), MAX(TUTAR) FROM ") + movementTable()
                + QStringLiteral(" WHERE STOK_KODU = ? AND ") + q + QStringLiteral(" <> 0");
    }
    return halves.join(QStringLiteral("\nUNION ALL\n"));
}

// One row per stock: entry quantity, amount and average price (columns 1-3),
// the same for exits (4-6), in one pass grouped in the order of the covering
// index: no sort and no table rows touched. Company files carry no statistics,
// and without them the engine takes the date index for a period and looks up
// every row it finds (several times slower), so the covering index is named.
// A quantity sum over all rows equals the sum over the direction's rows (zeros
// add nothing); amounts are filtered to the direction, so the figures are
// GetStokOrtalama's. Few aggregates: each one is paid on every movement.
QString StockFigureSql::allStockTotals(bool period)
{
    QString sql = QStringLiteral("SELECT STOK_KODU");
    for (const QString &q : {QStringLiteral("GIREN"), QStringLiteral("CIKAN")}) {
        // TOTAL is never an integer, so whole quantities and amounts do not
        // divide as integers; the engine computes the repeated aggregate once.
        const QString amount = QStringLiteral("TOTAL(TUTAR) FILTER (WHERE ") + q + QStringLiteral(" <> 0)");
        sql += QStringLiteral(", SUM(") + q + QStringLiteral("), ") + amount + QStringLiteral(", ") + amount
            + QStringLiteral(" / NULLIF(SUM(") + q + QStringLiteral("), 0)");
    }
    sql += QStringLiteral("\nFROM ") + movementTable();
    sql += SqlSupport::indexedBy(coveringIndex());
    if (period)
        sql += QStringLiteral("\nWHERE TARIHI BETWEEN ? AND ?");
    return sql + QStringLiteral("\nGROUP BY STOK_KODU");
}

// --- StockFigures ---------------------------------------------------------------

StockFigures::StockFigures() = default;

StockFigures::~StockFigures()
{
    qDeleteAll(m_queries);
}

QSqlQuery *StockFigures::prepared(const QString &sql)
{
    if (QSqlQuery *q = m_queries.value(sql))
        return q;
    auto *q = new QSqlQuery(Database::connection());
    q->setForwardOnly(true);
    if (!q->prepare(sql)) {
        m_error = engineMessage(q->lastError());
        delete q;
        return nullptr;
    }
    m_queries.insert(sql, q);
    return q;
}

// A null query is one that did not prepare; prepared() has kept its message.
bool StockFigures::execute(QSqlQuery *q, const QString &reportSql)
{
    if (q && q->exec())
        return true;
    m_sql = reportSql;
    if (q) {
        m_error = engineMessage(q->lastError());
        q->finish();
    }
    return false;
}

QSqlQuery *StockFigures::run(const QString &sql, const QVariantList &values)
{
    QSqlQuery *q = prepared(sql);
    if (q)
        for (qsizetype i = 0; i < values.size(); ++i)
            q->bindValue(int(i), values.at(i));
    return execute(q, literalSql(sql, values)) ? q : nullptr;
}

bool StockFigures::cardQuantities(const QString &stockCode, Currency &critical, Currency &opening)
{
    critical = opening = {};
    // The first card with the code, as a lookup by code finds it.
    QSqlQuery *card = run(StockFigureSql::cardQuantities(), {stockCode});
    if (!card)
        return false;
    if (card->next()) {
        critical = storedCurrency(card->value(0));
        opening = storedCurrency(card->value(1));
    }
    card->finish();
    return true;
}

bool StockFigures::balance(const QString &stockCode, Currency &balance, Currency &critical)
{
    balance = {};
    Currency opening;
    if (!cardQuantities(stockCode, critical, opening))
        return false;
    QSqlQuery *sums = run(StockFigureSql::balance(), {stockCode});
    if (!sums)
        return false;
    balance = opening;
    if (sums->next())
        balance = Currency::fromDouble(sums->value(0).toDouble() - sums->value(1).toDouble()) + opening;
    sums->finish();
    return true;
}

bool StockFigures::totals(const QString &quantityColumn, const QString &stockCode, TStokOrtalama &out,
                          const QDate &from, const QDate &to)
{
    out = {};
    const bool period = from.isValid() && to.isValid();
    const QString sql = period ? StockFigureSql::totalsInPeriod(quantityColumn)
                               : StockFigureSql::totals(quantityColumn, QString());
    QVariantList values{stockCode};
    if (period)
        values << isoDate(from) << isoDate(to);
    QSqlQuery *q = run(sql, values);
    if (!q)
        return false;
    out = readTotals(*q);
    q->finish();
    return true;
}

bool StockFigures::lastMovements(const QString &stockCode, TStokSonHareket &out)
{
    out = {};
    for (const bool entry : {true, false}) {
        const QString column = entry ? QStringLiteral("GIREN") : QStringLiteral("CIKAN");
        QSqlQuery *q = run(StockFigureSql::lastMovement(column), {stockCode});
        if (!q)
            return false;
        if (q->next()) {
            const QDate date = storedDate(q->value(3));
            const Currency price = storedCurrency(q->value(4));
            const Currency amount = storedCurrency(q->value(5));
            if (entry) {
                out.entryDate = date;
                out.entryAmount = amount;
                out.entryPrice = price;
                out.entryQuantity = storedCurrency(q->value(1));
            } else {
                out.exitDate = date;
                out.exitAmount = amount;
                out.exitPrice = price;
                out.exitQuantity = storedCurrency(q->value(2));
            }
        }
        q->finish();
    }
    return true;
}

bool StockFigures::extremes(const QString &stockCode, TStokEnuEnP &out)
{
    out = {};
    for (const bool entry : {true, false}) {
        const QString column = entry ? QStringLiteral("GIREN") : QStringLiteral("CIKAN");
        QSqlQuery *q = run(StockFigureSql::extremes(column), {stockCode});
        if (!q)
            return false;
        if (q->next()) {
            (entry ? out.highestEntryAmount : out.highestExitAmount) = storedCurrency(q->value(0));
            (entry ? out.lowestEntryAmount : out.lowestExitAmount) = storedCurrency(q->value(1));
        }
        q->finish();
    }
    return true;
}

namespace {

TStokOrtalama directionFrom(const QSqlQuery &q, int first)
{
    TStokOrtalama t;
    t.GC = storedCurrency(q.value(first));
    t.GCT = storedCurrency(q.value(first + 1));
    t.GCO = storedCurrency(q.value(first + 2));
    t.ROWC = storedInt(q.value(first + 3));
    return t;
}

} // namespace

bool StockFigures::cardFigures(const QString &stockCode, StockCardFigures &out)
{
    out = {};
    Currency opening;
    if (!cardQuantities(stockCode, out.critical, opening))
        return false;
    QSqlQuery *q = run(StockFigureSql::cardFigures(), {stockCode, stockCode});
    if (!q)
        return false;
    double entered = 0, issued = 0;
    while (q->next()) {
        if (q->value(0).toInt() == 0) {
            entered = q->value(1).toDouble();
            out.entries = directionFrom(*q, 1);
            out.extremes.lowestEntryAmount = storedCurrency(q->value(5));
            out.extremes.highestEntryAmount = storedCurrency(q->value(6));
        } else {
            issued = q->value(1).toDouble();
            out.exits = directionFrom(*q, 1);
            out.extremes.lowestExitAmount = storedCurrency(q->value(5));
            out.extremes.highestExitAmount = storedCurrency(q->value(6));
        }
    }
    q->finish();
    // Zero quantities add nothing, so these sums are those of all movements.
    out.balance = Currency::fromDouble(entered - issued) + opening;
    return lastMovements(stockCode, out.last);
}

// --- the routines -----------------------------------------------------------------

bool GetStokFieldsAllOf(const QString &column, const QString &value, qint64 number, TStokValueAllOf &out)
{
    out = {};
    const QString sql = QStringLiteral("SELECT * FROM ") + companyTable(QStringLiteral("AnaStokgirisi"))
        + QStringLiteral(" where ") + column + QStringLiteral(" = ?");
    QSqlQuery q(Database::connection());
    if (!runReported(q, sql, {number < 1 ? QVariant(value) : QVariant(number)}, QStringLiteral("GetStokFieldsAllOf")))
        return false;
    const bool found = q.next();
    if (found) {
        int i = 0;
        auto text = [&] { return q.value(i++).toString(); };
        auto fp = [&] { return storedCurrency(q.value(i++)); };
        out.OTOSN = storedInt(q.value(i++));
        out.STOK_KODU = text();
        out.CINSI = text();
        out.BIRIMI = text();
        out.SINIFI = text();
        out.GRUBU = text();
        out.ACIKLAMA1 = text();
        out.ACIKLAMA2 = text();
        out.ACIKLAMA3 = text();
        out.FIYAT1 = fp();
        out.FIYAT2 = fp();
        out.FIYAT3 = fp();
        out.FIYAT4 = fp();
        out.KRITIK = fp();
        out.KDV = fp();
        out.ISKONTO = fp();
        out.RESADI = text();
        out.OZELKOD1 = text();
        out.OZELKOD2 = text();
        out.YILB_MIK = fp();
        out.YILB_TUT = fp();
        out.RAFNO = text();
        out.GOZNO = text();
        out.BARKODNO = text();
    }
    q.finish();
    return found;
}

bool GetStokHareketAllOf(qint64 recordNumber, TStokHareketAllOf &out)
{
    out = {};
    const QString sql = QStringLiteral("SELECT * FROM ") + movementTable() + QStringLiteral(" where GIZLI_NO = ?");
    QSqlQuery q(Database::connection());
    if (!runReported(q, sql, {recordNumber}, QStringLiteral("GetStokHareketAllOf")))
        return false;
    const bool found = q.next();
    if (found) {
        int i = 0;
        auto text = [&] { return q.value(i++).toString(); };
        auto fp = [&] { return storedCurrency(q.value(i++)); };
        auto whole = [&] { return storedInt(q.value(i++)); };
        out.GIZLI_NO = whole();
        out.STOK_KODU = text();
        out.CINSI = text();
        out.TARIHI = storedDate(q.value(i++));
        out.ISLEMYAPILAN = text();
        out.ACIKLAMA1 = text();
        out.EVRAKNO = text();
        out.GIREN = fp();
        out.CIKAN = fp();
        out.FIYAT = fp();
        out.TUTAR = fp();
        out.ISKONTO = fp();
        out.KDV = fp();
        out.ISLEMCINSI = text();
        out.OZELNO = text();
        out.ISK_TUT = fp();
        out.KDV_TUT = fp();
        out.KAYNAK = text();
        out.KOD1 = text();
        out.KOD2 = whole();
        out.NORMAL_DEGIL = storedBool(q.value(i++));
        out.BIRIMI = text();
        out.USATIS_SATIR_ID = whole();
    }
    q.finish();
    return found;
}

bool GetStokBakiye(const QString &stockCode, Currency &balance, Currency &critical, QString *error)
{
    StockFigures f;
    if (f.balance(stockCode, balance, critical))
        return true;
    if (error)
        *error = f.lastError();
    return false;
}

bool GetStokOrtalama(const QString &quantityColumn, const QString &stockCode, const QString &condition,
                     TStokOrtalama &out, QString *error)
{
    out = {};
    QSqlQuery q(Database::connection());
    q.setForwardOnly(true);
    if (!q.prepare(StockFigureSql::totals(quantityColumn, condition)) || !bindAndRun(q, {stockCode})) {
        if (error)
            *error = engineMessage(q.lastError());
        q.finish();
        return false;
    }
    out = readTotals(q);
    q.finish();
    return true;
}

bool GetStokSonHareket(const QString &stockCode, TStokSonHareket &out)
{
    StockFigures f;
    if (f.lastMovements(stockCode, out))
        return true;
    DataReport::showErrorDialog(f.lastError() + QStringLiteral("\r\r\n") + f.lastSql(),
                                QStringLiteral("GetStokSonHareket"));
    return false;
}

bool GetStokEnuEnP(const QString &stockCode, TStokEnuEnP &out)
{
    StockFigures f;
    if (f.extremes(stockCode, out))
        return true;
    DataReport::showErrorDialog(f.lastError() + QStringLiteral("\r\r\n") + f.lastSql(),
                                QStringLiteral("GetStokEnuEnP"));
    return false;
}

bool GetAllStockTotals(QHash<QString, StockTotals> &out, const QDate &from, const QDate &to, QString *error,
                       const std::function<void(const QString &code)> &reached)
{
    out.clear();
    // Straight on the engine: a QVariant for each of the 20,000 x 7 values
    // would cost a good part of the pass itself.
    Database::Statement q(StockFigureSql::allStockTotals(from.isValid() && to.isValid()));
    if (from.isValid() && to.isValid()) {
        q.bind(0, isoDate(from));
        q.bind(1, isoDate(to));
    }
    const auto direction = [&q](int first) {
        return DirectionTotals{Currency::fromDouble(q.number(first)), Currency::fromDouble(q.number(first + 1)),
                               Currency::fromDouble(q.number(first + 2))};
    };
    while (q.next()) {
        const QString code = q.text(0);
        out.insert(code, StockTotals{direction(1), direction(4)});
        if (reached && out.size() % 64 == 0)
            reached(code);
    }
    if (q.failed()) {
        out.clear();
        if (error)
            *error = q.error();
        return false;
    }
    return true;
}

bool forEachSale(const QDate &from, const QDate &to, const std::function<void(const SaleMovement &)> &visit,
                 const std::function<void(double passed)> &passed, QString *error)
{
    // Rows come in rowid order, so the rowid tells how far the pass is.
    double lastRow = 0;
    if (passed) {
        Database::Statement last(QStringLiteral("SELECT MAX(rowid) FROM ") + movementTable());
        lastRow = last.next() ? last.number(0) : 0;
    }
    // A straight scan: through the date index a period would visit the rows
    // out of order, each looked up on its own. A logical field left empty
    // reads as false, as everywhere else in the program. The exit is tested
    // first: a movement that is no sale is then left before the engine reads
    // its row as far as the flag near the end.
    QString rest = QStringLiteral("FROM ") + movementTable() + SqlSupport::notIndexed()
        + QStringLiteral(" WHERE CIKAN <> 0 AND COALESCE(NORMAL_DEGIL, FALSE) <> TRUE");
    const bool period = from.isValid() && to.isValid();
    if (period)
        rest += QStringLiteral(" AND TARIHI >= ? AND TARIHI <= ?");
    const QString columns = QStringLiteral("STOK_KODU, CINSI, CIKAN, FIYAT, GIZLI_NO, rowid");
    // On a company file the engine hands each sale over inside its own loop
    // (no step and no read per value): a third of the pass on a million
    // movements.
    if (Database::engineHandle(Database::connection())) {
        int rows = 0;
        const QVariantList dates = period ? QVariantList{isoDate(from), isoDate(to)} : QVariantList{};
        return Database::visitRows(
            columns, rest, dates,
            [&](const Database::EngineRow &row) {
                visit(SaleMovement{row.utf8(0), row.utf8(1), Currency::fromDouble(row.number(2)),
                                   Currency::fromDouble(row.number(3)), row.number(4)});
                if (passed && (++rows & 0xff) == 0 && lastRow > 0)
                    passed(row.number(5) / lastRow);
            },
            error);
    }
    Database::Statement q(QStringLiteral("SELECT ") + columns + QLatin1Char(' ') + rest);
    if (period) {
        q.bind(0, isoDate(from));
        q.bind(1, isoDate(to));
    }
    int rows = 0;
    while (q.next()) {
        visit(SaleMovement{q.utf8(0), q.utf8(1), Currency::fromDouble(q.number(2)), Currency::fromDouble(q.number(3)),
                           q.number(4)});
        if (passed && (++rows & 0xff) == 0 && lastRow > 0)
            passed(q.number(5) / lastRow);
    }
    if (q.failed()) {
        if (error)
            *error = q.error();
        return false;
    }
    return true;
}
