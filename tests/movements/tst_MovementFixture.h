#pragma once

// Company 7 entered, with the card and movement writers of the stock tests,
// and the helpers the movement screen tests share.
#include "../stock/tst_CardStoreFixture.h"

#include "movements/entry/Tyeni_stok_hareketi.h"
#include "platform/widgets/CurrencyEdit.h"

using MovementCompany = CardCompany;

inline CurrencyEdit *num(QWidget *w, const char *name)
{
    return w->findChild<CurrencyEdit *>(QString::fromLatin1(name));
}

using TestWidgets::edit;
using TestWidgets::grabTo;
using TestWidgets::showActive;

// A movement of stock ABC made on the entry screen (source "STOK").
inline bool addOwnMovement(int n, double in, double out, double price, const QString &party = QStringLiteral("Cari"))
{
    return CardCompany::addMovement(n, QStringLiteral("ABC"), QStringLiteral("Alpha"), QStringLiteral("2024-01-02"), in,
                                    out, price)
        && CardCompany::exec(QStringLiteral("UPDATE stokhareketi_7 SET ISLEMYAPILAN = ?, KAYNAK = 'STOK' WHERE GIZLI_NO = ?"),
                             {party, n});
}

// The entry screen opened on the stored movement n, as its callers open it.
inline bool showStored(Tyeni_stok_hareketi &w, int n)
{
    w.RECSTATUS = EDIT__;
    w.HCRD.GIZLI_NO = n;
    return showActive(&w);
}
