#pragma once

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

// Barcode symbols as dark rectangles, measured in modules (X-dimensions) from
// the symbol's top left corner with its quiet zones, so a label draws them as
// vectors at any size and at the printer's own resolution.
namespace Barcode {

enum class Kind { Ean13, Ean8, Code128, Qr };

struct Symbol
{
    Kind kind = Kind::Code128;
    QString data;
    QSizeF size;        // modules, quiet zones included
    QList<QRectF> bars; // dark parts, in modules
    bool isMatrix() const { return kind == Kind::Qr; }
};

// EAN-13 for 13 digits, EAN-8 for 8, Code 128 for any other code; QR when asked.
Kind kindFor(const QString &code, bool qr);

QString kindName(Kind kind);

// Whether the last digit of an EAN-13 or EAN-8 code is its check digit;
// expected gets the right one.
bool eanCheckDigitValid(const QString &digits, QChar *expected = nullptr);

// The symbol for the code, or an empty optional with a Turkish reason (a wrong
// check digit, letters Code 128 cannot carry, an empty code).
bool encode(const QString &code, Kind kind, Symbol *symbol, QString *error);

} // namespace Barcode
