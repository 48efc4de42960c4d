#pragma once

#include <QStringList>

// Inside a write transaction: the stock cards of these codes are held until
// it ends, so that what is decided from their balances (the critical level)
// still holds when the movements commit. On a server the rows are locked in
// code order, whatever order the codes come in, so two tills locking
// overlapping stocks wait for each other instead of deadlocking. SQLite's
// write transaction already holds the whole file: nothing to do there.
namespace StockLocks {

// False after the error report when the lock could not be taken.
bool lock(const QStringList &stockCodes);

} // namespace StockLocks
