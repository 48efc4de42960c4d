#pragma once

#include "platform/number/Currency.h"

#include <QDate>
#include <QList>
#include <QString>
#include <functional>

// The lines of a batch of movements (the rows of the work table HizliHarket),
// their arithmetic and the batch write. No widgets: the batch dialog edits a
// list of these, the quick entry screen writes the accepted list.

struct BatchLine
{
    QString BARKODNO;
    QString STOK_KODU;
    QString CINSI;
    Currency MIKTAR = Currency::fromInt(1);
    QString BIRIMI;
    Currency FIYAT;
    Currency ISKONTO;
    Currency ISK_TUT;
    Currency KDV;
    Currency KDV_TUT;
    Currency TUTAR;
    QString ACIKLAMA1;
    QString ISLEMYAPILAN;
    QString EVRAKNO;
    QString OZELNO;
    bool DRM = false;    // no stock card has this code
    bool KRITIK = false; // the stock is, or would fall, under its critical level

    // What a scanned or typed code that found no card (or several) still has
    // to ask; asked once the scans have stopped, never in their midst. Not stored.
    enum class Pending : quint8 { Nothing, DefineCard, SeveralCards };
    Pending pending = Pending::Nothing;
};

struct BatchTotals
{
    Currency ISK_TUT;
    Currency KDV_TUT;
    Currency TUTAR;
};

namespace BatchLines {

// discount = quantity x price x discount rate / 100; net = quantity x price -
// discount; VAT = VAT rate x net / 100; amount = net + VAT. Every step at four
// decimals, so the totals are the sums of exactly what is written.
void compute(BatchLine &line);

BatchTotals totals(const QList<BatchLine> &lines);

// The message for a value of the line's column (MIKTAR, FIYAT, ISKONTO, KDV)
// outside its range (platform/number/ValueRange: rates 0 to 100, prices 0 to
// a billion, quantities within a billion either way); empty when it fits (and
// for the other columns).
QString valueError(const QString &column, Currency value);
// The first such message of the line, or the one for a quantity x price
// outside the amount range; empty when every value fits.
QString rangeError(const BatchLine &line);

struct Examination
{
    bool missing = false;  // some line's code names no card (DRM)
    bool critical = false; // some line's stock is, or would fall, under its critical level (KRITIK)
    bool ok = true;        // false when a balance could not be read (reported); the batch stops there
};

// Marks each line before the batch is written: the description and party typed
// below the grid replace the lines' own when given; DRM when no card has the
// line's code; KRITIK, when checkCritical, by the movement store's critical
// rule (a line with no quantity is never critical). progress(i) after line i.
Examination examine(QList<BatchLine> &lines, const QString &aciklama, const QString &party, bool checkCritical,
                    const std::function<void(int)> &progress = {});

enum class Direction { In, Out };

struct WriteOutcome
{
    int written = 0;
    QList<int> failed; // rows (0-based) whose insert failed and was skipped
    bool ok = true;    // false when the batch itself could not begin or commit (nothing written)
    // A line not marked KRITIK would now take its stock below the critical
    // level (another till's exit came first): nothing written; examine and ask again.
    bool criticalChanged = false;
    bool connectionLost = false; // the server went away meanwhile (nothing written)
};

// What the screen tells after a batch that was not written (ok false): that
// none of its lines was kept, and why when the server went away. Empty when ok.
QString failureMessage(const WriteOutcome &outcome);

// Writes every line as one movement of stokhareketi dated `date`, in ONE write
// transaction with a savepoint per line: a crash leaves no line or all of
// them; a line whose insert fails is reported by InsertSQL, its savepoint is
// undone, and the next line follows (its drawn number stays used, as for a
// failed single insert). progress(i) is called after line i.
// The batch's stocks are held while it is written (StockLocks); with
// recheckCritical (the lines were examined with checkCritical) every line not
// marked KRITIK is checked again inside the transaction. A conflict with
// another till on a server reruns the whole batch (WriteTransaction::retrying).
WriteOutcome write(const QList<BatchLine> &lines, const QDate &date, Direction direction,
                   const std::function<void(int)> &progress = {}, bool recheckCritical = false);

// Empties HizliHarket and stores the lines there (the work-table copy of the
// batch), all or nothing. False with the engine's message in *error on failure.
bool storeInWorkTable(const QList<BatchLine> &lines, QString *error = nullptr);

} // namespace BatchLines
