#pragma once

// Company 7 entered, with the card and movement writers of the stock tests.
#include "../stock_core/tst_CardStoreFixture.h"

using MovementCompany = CardCompany;

// A movement of stock ABC made on the entry screen (source "STOK").
inline bool addOwnMovement(int n, double in, double out, double price, const QString &party = QStringLiteral("Cari"))
{
    return CardCompany::addMovement(n, QStringLiteral("ABC"), QStringLiteral("Alpha"), QStringLiteral("2024-01-02"), in,
                                    out, price)
        && CardCompany::exec(
               QStringLiteral("UPDATE stokhareketi_7 SET ISLEMYAPILAN = ?, KAYNAK = 'STOK' WHERE GIZLI_NO = ?"),
               {party, n});
}
