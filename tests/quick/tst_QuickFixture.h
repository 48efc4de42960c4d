#pragma once

// Company 7 entered, with the card and movement writers and the screen helpers
// (showActive, grabTo, edit, num) of the movement tests, and the batch lines'
// work table made.
#include "../movements/tst_MovementFixture.h"

#include "data/WorkTables.h"

struct QuickCompany : CardCompany
{
    QuickCompany() { ready = ready && ensureSqlScript() && CreateTempTable(4); }

    // A card with a barcode, prices 1..4 given, a VAT and discount rate and a critical level.
    static bool addBarcodeCard(int otosn, const QString &code, const QString &barcode, double price1, double vat = 18,
                               double discount = 0, double critical = 0, double opening = 0)
    {
        return addCard(otosn, code, QStringLiteral("Ürün ") + code, opening)
            && exec(QStringLiteral("UPDATE anastokgirisi_7 SET BARKODNO = ?, FIYAT1 = ?, KDV = ?, ISKONTO = ?, "
                                   "KRITIK = ? WHERE OTOSN = ?"),
                    {barcode, price1, vat, discount, critical, otosn});
    }
};
