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

enum class Direction { In, Out };

struct WriteOutcome
{
    int written = 0;
    QList<int> failed;   // rows (0-based) whose insert failed and was skipped
    bool ok = true;      // false when the batch itself could not begin or commit (nothing written)
};

// Writes every line as one movement of stokhareketi dated `date`, in ONE write
// transaction with a savepoint per line: a crash leaves no line or all of
// them; a line whose insert fails is reported by InsertSQL, its savepoint is
// undone, and the next line follows (its drawn number stays used, as for a
// failed single insert). progress(i) is called after line i.
WriteOutcome write(const QList<BatchLine> &lines, const QDate &date, Direction direction,
                   const std::function<void(int)> &progress = {});

// Empties HizliHarket and stores the lines there (the work-table copy of the batch).
bool storeInWorkTable(const QList<BatchLine> &lines);

} // namespace BatchLines
