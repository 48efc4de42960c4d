#pragma once

#include "platform/number/Currency.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

// The movements of one stock as the screens that follow one stock read them:
// first the few fields the covering index holds for every movement (enough to
// order, count, narrow to entries or exits and draw the balance), then the
// whole list rows only for the movements that are shown or printed. A stock
// with tens of thousands of movements opens without reading its rows.
// Failures are not reported here: a call returns false with the engine's
// message in *error.
namespace StockMovementList {

// One movement as the covering index holds it.
struct Key
{
    qint64 rowId = 0;
    QDate date;   // TARIHI; invalid when the movement has none
    Currency in;  // GIREN
    Currency out; // CIKAN
};

// Every movement of the stock (whatever its NORMAL_DEGIL or source), in date
// order: undated ones first, as the engine orders an empty date, and the
// movements of one date in the order they were stored. One pass over the
// covering index; no row is read.
bool keys(const QString &stockCode, QList<Key> &out, QString *error = nullptr);

// The list's fields, in this order: STOK_KODU, CINSI, TARIHI, GIREN, CIKAN,
// FIYAT, TUTAR, ISLEMYAPILAN, ACIKLAMA1.
const QStringList &fields();

// The list rows of the movements with these row ids, in the order given:
// TARIHI as a QDate (null when empty), the numbers as the program reads stored
// numbers (four decimals), texts as stored. A movement deleted meanwhile
// gives a row of null values, so positions stay.
bool rows(const QList<qint64> &rowIds, QList<QVariantList> &out, QString *error = nullptr);

// The card's opening quantity (YILB_MIK) and critical level (KRITIK), of the
// first card with the code; zeros when there is none.
bool cardQuantities(const QString &stockCode, Currency &opening, Currency &critical, QString *error = nullptr);

// The statements, for the active company, with ? for the stock code and the
// row id. Exposed so that a test can check their plans.
QString keysSql();
QString rowSql();

// --- Reading by key ranges -------------------------------------------------
// The list is ordered by TARIHI as stored (undated ones first), then by the
// order the movements were stored (row id). A Cursor is one movement's place
// in that order; pages are read after or before it through the covering
// index, so that any page costs the same wherever it lies (no OFFSET).

// Which movements are listed: all, entries (GIREN <> 0) or exits (CIKAN <> 0).
enum class Narrowing { All, Entries, Exits };

struct Cursor
{
    bool undated = true; // TARIHI is NULL
    QByteArray date;     // TARIHI as stored otherwise
    qint64 rowId = 0;
};

struct Row
{
    Cursor at;
    QVariantList values; // in fields() order, as rows() gives them; empty for keys-only reads
};

// How many movements the stock has with the narrowing: a count over its
// range of the covering index.
bool count(const QString &stockCode, Narrowing narrowing, int &out, QString *error = nullptr);

// Up to `limit` movements (all of them when negative) following `after`
// (from the first when null) in list order, or, backwards, preceding
// `before` (from the last when null) in reverse list order. With keysOnly
// only the cursors are read (the index alone), for walking to a far place.
bool pageAfter(const QString &stockCode, Narrowing narrowing, const Cursor *after, int limit, QList<Row> &out,
               bool keysOnly = false, QString *error = nullptr);
bool pageBefore(const QString &stockCode, Narrowing narrowing, const Cursor *before, int limit, QList<Row> &out,
                bool keysOnly = false, QString *error = nullptr);

// --- The balance's figures ---------------------------------------------------
// The movements' quantities summed per date, read in one pass over the
// stock's range of the covering index (date and quantities only, no row, no
// sort). Each quantity is taken as the program reads stored numbers before
// it is added, as keys() gives them. The undated movements (and any whose
// TARIHI is not a date) make one first Day with an invalid date.
struct Day
{
    QDate date;
    Currency in;
    Currency out;
    int movements = 0;
};
bool days(const QString &stockCode, QList<Day> &out, QString *error = nullptr);
QString daysSql();

} // namespace StockMovementList
