#pragma once

#include <QByteArray>
#include <QString>

// Sort keys for the Turkish order: bytes whose plain binary order (memcmp,
// then the shorter first, as SQLite compares BLOBs) is the order of
// trCompare. Stored beside the rows they belong to, they let an ordinary
// index give the Turkish order and Turkish case-folded prefix searches, with
// nothing of ours inside the stored schema.
//
// A key is the folded letters' weights, a zero byte, then the case tie-break
// of trCompare (trailing zero bytes dropped, which keeps the order).
QByteArray trSortKey(const QString &text);
// The weights part alone: every text whose folded form begins with the folded
// prefix has a key in [trSortKeyPrefix(p), trSortKeyPrefix(p) + 0xFF).
QByteArray trSortKeyPrefix(const QString &prefix);
// The end of that range (exclusive).
QByteArray trSortKeyPrefixEnd(const QString &prefix);
