#pragma once

#include "data/StockRecords.h"

#include <QDate>
#include <QHash>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

#include <functional>
#include <string_view>

// The figures of a stock, computed from its movements whenever they are needed
// (balances are never stored), and whole card and movement rows.
//
// Routines with an error label (GetStokFieldsAllOf, GetStokHareketAllOf,
// GetStokSonHareket, GetStokEnuEnP) show the error report of the record
// routines and return false with the record filled as far as it got. The others
// report nothing: they return false with the engine's message in *error.

// The stock card whose column equals the text value (number < 1) or the number.
// True when a card was read; no card leaves empty texts and zeros.
bool GetStokFieldsAllOf(const QString &column, const QString &value, qint64 number, TStokValueAllOf &out);

// The movement with this GIZLI_NO. True when one was read.
bool GetStokHareketAllOf(qint64 recordNumber, TStokHareketAllOf &out);

// Balance = the card's opening quantity YILB_MIK + all entries - all exits
// (movements marked NORMAL_DEGIL included), and the card's critical quantity.
// An unknown code gives zeros.
bool GetStokBakiye(const QString &stockCode, Currency &balance, Currency &critical, QString *error = nullptr);

// Totals of one direction: quantityColumn "GIREN" (entries) or "CIKAN" (exits),
// over the stock's movements whose quantity is not 0. condition is SQL from
// code appended as it is, e.g. " and ( TARIHI BETWEEN '2018-01-01' AND '2018-12-31')".
// No movement gives zeros (no division by zero).
bool GetStokOrtalama(const QString &quantityColumn, const QString &stockCode, const QString &condition,
                     TStokOrtalama &out, QString *error = nullptr);

// The last entry and the last exit: the movement on the latest date with a
// positive quantity of that direction (one of them when several share the date).
bool GetStokSonHareket(const QString &stockCode, TStokSonHareket &out);

// Lowest and highest movement amounts per direction.
bool GetStokEnuEnP(const QString &stockCode, TStokEnuEnP &out);

// Everything a stock card shows beside its fields.
struct StockCardFigures
{
    Currency balance;
    Currency critical;
    TStokOrtalama entries;
    TStokOrtalama exits;
    TStokSonHareket last;
    TStokEnuEnP extremes;
};

// One direction's totals of a stock in the pass over all stocks: the GC, GCT
// and GCO of GetStokOrtalama. The pass does not count each direction's
// movements: counting would cost a third of it.
struct DirectionTotals
{
    Currency quantity; // GC
    Currency amount;   // GCT
    Currency average;  // GCO
};

// Entry and exit totals of one stock, as the balance reports need them.
struct StockTotals
{
    DirectionTotals entries;
    DirectionTotals exits;
};

// The same figures for screens and reports that compute many stocks: each
// statement is prepared once and bound per stock. Hold a ReadTransaction
// (data/SqlSupport.h) around the loop so all statements share one snapshot.
// Failures are not reported here: a method returns false and lastError() says why.
class StockFigures
{
public:
    StockFigures();
    ~StockFigures();
    StockFigures(const StockFigures &) = delete;
    StockFigures &operator=(const StockFigures &) = delete;

    bool balance(const QString &stockCode, Currency &balance, Currency &critical);
    // Dates limit the movements to a period (both ends included) when both are valid.
    bool totals(const QString &quantityColumn, const QString &stockCode, TStokOrtalama &out, const QDate &from = {},
                const QDate &to = {});
    bool lastMovements(const QString &stockCode, TStokSonHareket &out);
    bool extremes(const QString &stockCode, TStokEnuEnP &out);
    // All of the above for one card, with one pass over the stock's movements.
    bool cardFigures(const QString &stockCode, StockCardFigures &out);

    const QString &lastError() const { return m_error; }
    // The failed statement with the stock code written in, for an error report.
    const QString &lastSql() const { return m_sql; }

private:
    bool cardQuantities(const QString &stockCode, Currency &critical, Currency &opening);
    QSqlQuery *prepared(const QString &sql);
    bool execute(QSqlQuery *q, const QString &reportSql);
    // Prepares (once), binds and runs; null after a failure, whose message is kept.
    QSqlQuery *run(const QString &sql, const QVariantList &values);

    QHash<QString, QSqlQuery *> m_queries;
    QString m_error;
    QString m_sql;
};

// Entry and exit totals of every stock that has movements (in the period, when
// both dates are valid), keyed by stock code, in one grouped pass over the
// movements' covering index. A stock missing from the map has no movements.
// The pass names that index, so its plan does not depend on statistics.
// reached, when given, is called every 64 stocks with the code the
// pass has come to (codes come in the engine's binary order), so a caller can
// show how far it is.
bool GetAllStockTotals(QHash<QString, StockTotals> &out, const QDate &from = {}, const QDate &to = {},
                       QString *error = nullptr, const std::function<void(const QString &code)> &reached = {});

// A sale as the profit report reads it: an exit of a movement not marked
// NORMAL_DEGIL. The texts are the engine's UTF-8 bytes, valid during the call.
struct SaleMovement
{
    std::string_view code; // STOK_KODU
    std::string_view name; // CINSI
    Currency quantity;     // CIKAN
    Currency price;        // FIYAT
    double recordNumber;   // GIZLI_NO
};

// Calls visit for every sale (in the period, when both dates are valid), in
// one pass in storage order, and passed, when given, every 256 sales with the
// share of the movements walked (0 to 1). False with the engine's message in
// *error when reading failed.
bool forEachSale(const QDate &from, const QDate &to, const std::function<void(const SaleMovement &)> &visit,
                 const std::function<void(double passed)> &passed = {}, QString *error = nullptr);

// The statements behind the figures, for the active company, with ? for the
// stock code (and the dates where a period is asked for). Exposed so that their
// plans can be checked: on a file without ANALYZE statistics every one of them
// must still read the movements along the covering index.
namespace StockFigureSql {
QString cardQuantities();
QString balance();
// GetStokOrtalama's statement; condition is appended as it is.
QString totals(const QString &quantityColumn, const QString &condition);
QString totalsInPeriod(const QString &quantityColumn);
QString lastMovement(const QString &quantityColumn);
QString extremes(const QString &quantityColumn);
QString cardFigures();
QString allStockTotals(bool period);
// The index every statement above reads the movements through.
QString coveringIndex();
} // namespace StockFigureSql
