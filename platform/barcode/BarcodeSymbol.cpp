/*
 * Turns a code into a barcode drawing through the zint library. kindFor() chooses the symbology.
 * encode() checks the code against it, has zint build a vector symbol, and copies zint's dark
 * rectangles into a Symbol, scaled from zint units to modules. Every failure returns false with a
 * Turkish reason in error and leaves symbol untouched.
 */
#include "platform/barcode/BarcodeSymbol.h"

#include <zint.h>

#include <memory>

namespace Barcode {

namespace {

bool allDigits(const QString &s)
{
    for (QChar c : s) {
        if (c < u'0' || c > u'9')
            return false;
    }
    // An empty string is not counted as all digits, so an empty code becomes Code 128 and fails
    // the EAN check.
    return !s.isEmpty();
}

struct SymbolDeleter
{
    void operator()(zint_symbol *s) const { ZBarcode_Delete(s); }
};

} // namespace

Kind kindFor(const QString &code, bool qr)
{
    if (qr)
        return Kind::Qr;
    // The length is tested after the digits, so a 13-character code containing a letter becomes
    // Code 128.
    if (allDigits(code) && code.size() == 13)
        return Kind::Ean13;
    if (allDigits(code) && code.size() == 8)
        return Kind::Ean8;
    return Kind::Code128;
}

QString kindName(Kind kind)
{
    switch (kind) {
    case Kind::Ean13: return QStringLiteral("EAN-13");
    case Kind::Ean8: return QStringLiteral("EAN-8");
    case Kind::Code128: return QStringLiteral("Code 128");
    case Kind::Qr: return QStringLiteral("QR");
    }
    return {};
}

bool eanCheckDigitValid(const QString &digits, QChar *expected)
{
    if (!allDigits(digits) || (digits.size() != 13 && digits.size() != 8))
        return false;
    // Weights 3 and 1 alternate from the digit next to the check digit.
    int sum = 0;
    const qsizetype last = digits.size() - 1;
    // The weight flips between 3 and 1 as 4 - weight. For example, with "96385074" the digits from
    // 7 back to 9 give 21+0+15+8+9+6+27 = 86, the check is (10-6)%10 = 4, and the code is valid.
    for (qsizetype i = last - 1, weight = 3; i >= 0; --i, weight = 4 - weight)
        sum += int(weight) * (digits.at(i).unicode() - u'0');
    // The outer % 10 turns a sum that is already a multiple of 10 into check digit 0 instead of
    // 10.
    const QChar check = QChar(u'0' + (10 - sum % 10) % 10);
    if (expected)
        *expected = check;
    return digits.at(last) == check;
}

bool encode(const QString &code, Kind kind, Symbol *symbol, QString *error)
{
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    if (code.isEmpty())
        return fail(QStringLiteral("Barkod için kod yok."));
    if (kind == Kind::Ean13 || kind == Kind::Ean8) {
        QChar expected;
        if (!eanCheckDigitValid(code, &expected))
            return fail(QStringLiteral("%1 kontrol hanesi yanlış: son hane %2 değil %3 olmalı.")
                            .arg(kindName(kind), code.right(1), QString(expected)));
    }
    if (kind == Kind::Code128) {
        for (QChar c : code) {
            // Only printable Latin-1 passes. Characters above 0xFF, control characters below 0x20,
            // and 0x7F through 0x9F are refused.
            if (c.unicode() > 0xFF || c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() < 0xA0))
                return fail(QStringLiteral("Code 128 \"%1\" karakterini taşıyamaz; bu kod için QR seçin.").arg(c));
        }
    }
    std::unique_ptr<zint_symbol, SymbolDeleter> s(ZBarcode_Create());
    if (!s)
        return fail(QStringLiteral("Barkod hazırlanamadı (bellek yetersiz)."));
    // The EAN input already includes its check digit, and this symbology makes zint verify it.
    s->symbology = kind == Kind::Qr ? BARCODE_QRCODE : kind == Kind::Code128 ? BARCODE_CODE128 : BARCODE_EANX_CHK;
    s->input_mode = UNICODE_MODE;
    s->output_options |= BARCODE_QUIET_ZONES;
    s->show_hrt = 0; // the label writes the code itself, in its own type
    if (kind == Kind::Qr)
        s->option_1 = 2; // error correction level M
    const QByteArray utf8 = code.toUtf8();
    const int result = ZBarcode_Encode_and_Buffer_Vector(
        s.get(), reinterpret_cast<const unsigned char *>(utf8.constData()), int(utf8.size()), 0);
    // Results below ZINT_ERROR are warnings and still produce a symbol.
    if (result >= ZINT_ERROR || !s->vector)
        return fail(QStringLiteral("Barkod oluşturulamadı: %1").arg(QString::fromLatin1(s->errtxt)));
    // Vector units are two per module at scale 1.
    const double unit = 2.0 * double(s->scale > 0 ? s->scale : 1.0f);
    Symbol out;
    out.kind = kind;
    out.data = code;
    out.size = QSizeF(double(s->vector->width) / unit, double(s->vector->height) / unit);
    for (const zint_vector_rect *r = s->vector->rectangles; r; r = r->next) {
        if (r->colour != -1 && r->colour != 7)
            continue; // only the dark modules
        out.bars.append(
            QRectF(double(r->x) / unit, double(r->y) / unit, double(r->width) / unit, double(r->height) / unit));
    }
    *symbol = out;
    return true;
}

} // namespace Barcode
