#pragma once

#include <QString>

#include <functional>

class QWidget;

// Opens the movements window of one stock, modally: code is the stock whose
// movements it lists and the text beside "Stok Numarası", name the text
// beside "Stok Adı". The window lives in the movement screens, above the stock
// screens, so the program hands it to the card editor and the browser.
using StockMovementsOpener =
    std::function<void(const QString &code, const QString &number, const QString &name, QWidget *parent)>;
