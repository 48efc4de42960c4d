#pragma once

// Company 7 entered, with the card and movement writers of the stock tests,
// and the helpers the movement screen tests share.
#include "../stock/tst_CardScreenFixture.h"
#include "../movements_core/tst_MovementStoreFixture.h"

#include "movements/entry/Tyeni_stok_hareketi.h"
#include "platform/widgets/CurrencyEdit.h"

inline CurrencyEdit *num(QWidget *w, const char *name)
{
    return w->findChild<CurrencyEdit *>(QString::fromLatin1(name));
}

using TestWidgets::edit;
using TestWidgets::grabTo;
using TestWidgets::showActive;

// The entry screen opened on the stored movement n, as its callers open it.
inline bool showStored(Tyeni_stok_hareketi &w, int n)
{
    w.RECSTATUS = EDIT__;
    w.HCRD.GIZLI_NO = n;
    return showActive(&w);
}
