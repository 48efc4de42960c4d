#pragma once

// Company 7 entered, with the card and movement writers of the stock tests,
// and the helpers the movement screen tests share.
#include "../stock/tst_CardStoreFixture.h"

#include "movements/entry/Tyeni_stok_hareketi.h"
#include "platform/widgets/CurrencyEdit.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QTest>

using MovementCompany = CardCompany;

inline QLineEdit *edit(QWidget *w, const char *name)
{
    return w->findChild<QLineEdit *>(QString::fromLatin1(name));
}

inline CurrencyEdit *num(QWidget *w, const char *name)
{
    return w->findChild<CurrencyEdit *>(QString::fromLatin1(name));
}

inline bool showActive(QWidget *w)
{
    w->show();
    QApplication::setActiveWindow(w);
    return QTest::qWaitForWindowActive(w);
}

// Saves a picture of the widget when VR_SCREENSHOT_DIR names a folder.
inline void grabTo(QWidget *w, const QString &name)
{
    const QString dir = qEnvironmentVariable("VR_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        w->grab().save(QDir(dir).filePath(name + QStringLiteral(".png")));
}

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
