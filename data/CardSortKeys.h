#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>

// Stored Turkish sort keys of the stock cards, so that the card lists sort
// and search by the Turkish alphabet through ordinary indexes.
//
// Beside the card table (anastokgirisi_N) sits its key table (stokanahtar_N):
// one row per card, keyed by the card's rowid (rid), with its OTOSN (sn) and,
// for each listed text column, the trSortKey of its value (NULL gives x'').
// Each key column has an index on (key, sn), so (key, sn, rid) orders every
// card once. The card table itself is left as it is (callers insert by
// position) and nothing of ours is inside the stored schema: the file stays
// readable and checkable by any SQLite tool.
//
// Plain SQL triggers on the card table mark the key row of every inserted or
// changed card (its k_STOK_KODU set to NULL) and drop it with its card, so a
// card written by any means is known; refresh() writes the marked keys.
// Every card writer calls refresh() inside its own write transaction, after
// its inserts and updates (CardStore does), so the keys commit with the card.
// The lists call ensure() before reading, which mends anything left marked.
namespace CardSortKeys {

// The columns with a key, in the key table's order.
const QStringList &columns();
bool hasKey(const QString &column);

// "anastokgirisi_7" -> "stokanahtar_7".
QString keyTable(const QString &cardTable);
// "CINSI" -> "k_CINSI".
QString keyColumn(const QString &column);
// The index of a key column ("ix_stokanahtar_7_CINSI").
QString keyIndex(const QString &cardTable, const QString &column);

// The stored key of a value of a key column.
QByteArray keyOf(const QString &column, const QVariant &value);
// A value read back to page on from: the driver reads a stored empty key
// (x'', a card without that value) as a null byte array, which it would bind
// again as NULL, and a comparison with NULL matches no row.
QVariant pagingValue(const QVariant &read);

// Whether the key table, its indexes and triggers are in place and hold one
// row per card in the current format (a few quick reads).
bool isBuilt(const QString &cardTable);

// Progress of a build: cards done out of total.
using Progress = std::function<void(int done, int total)>;
// Makes the key table anew from every card, in one write transaction.
bool build(const QString &cardTable, const Progress &progress = {}, QString *error = nullptr);
// Writes the keys of the cards marked since; a single indexed read when none
// are. Runs in the caller's write transaction (as a savepoint) or its own.
bool refresh(const QString &cardTable, QString *error = nullptr);
// build() when not built, else refresh().
bool ensure(const QString &cardTable, const Progress &progress = {}, QString *error = nullptr);

// A key range on one key column that every row a filter text passes lies in:
// from a top-level "COLUMN = 'text*'" (or "= 'text'") term of the filter, with
// only AND between the top-level terms. The filter still decides; the range
// only lets an index find the candidates.
struct Range
{
    QString column;
    QByteArray from; // inclusive
    QByteArray to;   // exclusive
};
std::optional<Range> prefixRange(const QString &filterText);

} // namespace CardSortKeys
