/*
 * Turns the downloaded rate page from bytes into text and reads rates out of it. decode() settles
 * the encoding, looksComplete() rejects a page cut short, lines() splits the text, and read()
 * takes the dollar and euro texts from fixed columns using a settings Layout. carryOver() turns a
 * rate text into a Currency. readPastRates() walks the twelve past-rate currencies in order over
 * one shrinking piece of text. The anonymous helpers hold no state, so the calls can come in any
 * order.
 */
#include "modules/core/RatePage.h"

#include "platform/number/Formats.h"
#include "platform/text/Cp1254.h"

#include <QRegularExpression>
#include <QStringDecoder>

namespace RatePage {

namespace {

// The charset named in a Content-Type value, e.g. "text/html; charset=ISO-8859-9".
QByteArray charsetOf(const QByteArray &contentType)
{
    // Parts are split on ';' and trimmed, and the key is matched in lower case, so "text/html;
    // Charset=UTF-8" still gives UTF-8; only the first charset part counts.
    for (QByteArray part : contentType.split(';')) {
        part = part.trimmed();
        if (part.toLower().startsWith("charset=")) {
            QByteArray name = part.mid(8).trimmed();
            // A quoted name loses its first and last characters, so "\"utf-8\"" gives utf-8.
            if (name.size() >= 2 && (name.startsWith('"') || name.startsWith('\'')))
                name = name.mid(1, name.size() - 2);
            return name;
        }
    }
    // No charset part gives an empty name, which makes decode() look for a meta tag.
    return {};
}

// The decoded text is thrown away; only the decoder's error flag is used.
bool isValidUtf8(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(bytes);
    return !decoder.hasError();
}

// Blanks and control characters off both ends, as the page's lines are trimmed.
QString trimControls(const QString &s)
{
    qsizetype begin = 0;
    qsizetype end = s.size();
    // Any character at or below the space counts as blank, so tabs, CR and LF go as well as
    // spaces.
    while (begin < end && s.at(begin) <= u' ')
        ++begin;
    while (end > begin && s.at(end - 1) <= u' ')
        --end;
    return s.mid(begin, end - begin);
}

// `length` characters from the 1-based `position`; a range beyond the end gives what is there.
QString columnText(const QString &line, int position, int length)
{
    if (length <= 0)
        return {};
    // A position of 0 or less counts as 1. Position 40 with length 9 gives from = 39, so the 9
    // characters are the 40th to the 48th, trimmed.
    const qsizetype from = qMax(position, 1) - 1;
    if (from >= line.size())
        return {};
    return trimControls(line.mid(from, length));
}

} // namespace

QString decode(const QByteArray &bytes, const QByteArray &contentType)
{
    // A byte-order mark of UTF-8, UTF-16 LE or UTF-16 BE wins over any charset and is handed to
    // decodeTextFile.
    if (bytes.startsWith("\xEF\xBB\xBF") || bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
        return decodeTextFile(bytes);
    QByteArray charset = charsetOf(contentType);
    if (charset.isEmpty()) {
        // A meta tag near the top names it, in either of HTML's two forms.
        static const QRegularExpression meta(QStringLiteral(R"(<meta[^>]*charset\s*=\s*["']?([A-Za-z0-9_\-:.]+))"),
                                             QRegularExpression::CaseInsensitiveOption);
        // Only the first 4096 bytes are searched. They are read as Latin-1 so that every byte maps
        // to one character whatever the real encoding is.
        const QRegularExpressionMatch m = meta.match(QString::fromLatin1(bytes.left(4096)));
        if (m.hasMatch())
            charset = m.captured(1).toLatin1();
    }
    const QByteArray name = charset.toLower();
    // The three names are compared in lower case and go to Cp1254::decode, not to QStringDecoder.
    if (name == "windows-1254" || name == "cp1254" || name == "x-cp1254")
        return Cp1254::decode(bytes);
    if (!charset.isEmpty()) {
        QStringDecoder decoder(charset.constData());
        // A name that QStringDecoder does not know gives an invalid decoder and falls through to
        // the UTF-8 test below.
        if (decoder.isValid())
            return decoder.decode(bytes);
    }
    return isValidUtf8(bytes) ? QString::fromUtf8(bytes) : Cp1254::decode(bytes);
}

bool looksComplete(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return false;
    // When no "<html" (in any case) is found in the first 4096 bytes, the body is taken as plain
    // text and counts as whole.
    if (!bytes.left(4096).toLower().contains("<html"))
        return true;
    return bytes.toLower().contains("</html>");
}

QStringList lines(const QString &text)
{
    // "\r\n" is tried first, so a CRLF pair counts as one break and not two breaks with an empty
    // line between them.
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    QStringList out = text.split(breaks);
    // Only the one empty piece left by a final newline is dropped. Empty text splits to a single
    // empty string, so it gives an empty list.
    if (!out.isEmpty() && out.last().isEmpty())
        out.removeLast();
    return out;
}

Reading read(const QStringList &pageLines, const RateSettings::Layout &layout, const RateSettings::RateTexts &before)
{
    Reading r;
    r.texts = before;
    QString usd;
    QString eur;
    for (const QString &line : pageLines) {
        // An empty prefix turns that currency off. One line can match both prefixes when one
        // prefix starts the other.
        if (!layout.usdPrefix.isEmpty() && line.startsWith(layout.usdPrefix)) {
            usd = line;
            r.usdLine = true;
        }
        if (!layout.eurPrefix.isEmpty() && line.startsWith(layout.eurPrefix)) {
            eur = line;
            r.eurLine = true;
        }
    }
    // The two lines as one text, trimmed as a whole.
    const QStringList two =
        trimControls(usd + QStringLiteral("\r\n") + eur + QStringLiteral("\r\n")).split(QStringLiteral("\r\n"));
    // value() gives an empty string for a missing part, so a missing second line reads as empty
    // columns.
    const QString first = two.value(0);
    const QString second = two.value(1);
    if (r.usdLine) {
        r.texts.usdBuy = columnText(first, layout.usdBuyPos, layout.usdBuyLen);
        r.texts.usdSell = columnText(first, layout.usdSellPos, layout.usdSellLen);
    }
    if (r.eurLine) {
        r.texts.eurBuy = columnText(second, layout.eurBuyPos, layout.eurBuyLen);
        r.texts.eurSell = columnText(second, layout.eurSellPos, layout.eurSellLen);
    }
    return r;
}

Currency carryOver(const QString &text)
{
    QString kept;
    for (const QChar c : text) {
        // Digits are kept, points become commas and anything else is dropped, so "TL 32.12"
        // becomes "32,12" before it is parsed.
        if (c >= u'0' && c <= u'9')
            kept += c;
        else if (c == u'.')
            kept += u',';
    }
    const std::optional<Currency> value = parseCurrency(kept);
    // A text that parseCurrency cannot read, an empty one included, gives a default Currency.
    return value ? *value : Currency();
}

const QStringList &pastCurrencies()
{
    // Built once, on the first call; the order here is the search order readPastRates uses.
    static const QStringList names = {
        QStringLiteral("ABD DOLARI"),   QStringLiteral("AVUSTRALYA DOLARI"),      QStringLiteral("DANİMARKA KRONU"),
        QStringLiteral("EURO"),         QStringLiteral("İNGİLİZ STERLİNİ"),       QStringLiteral("İSVİÇRE FRANGI"),
        QStringLiteral("İSVEÇ KRONU"),  QStringLiteral("KANADA DOLARI"),          QStringLiteral("KUVEYT DİNARI"),
        QStringLiteral("NORVEÇ KRONU"), QStringLiteral("SUUDİ ARABİSTAN RİYALİ"), QStringLiteral("JAPON YENİ"),
    };
    return names;
}

QList<PastRate> readPastRates(const QString &pageText)
{
    QList<PastRate> rates;
    QString rest = pageText;
    for (const QString &name : pastCurrencies()) {
        PastRate rate;
        // The search runs in what is left after the last currency found. A name that is not found
        // leaves rest as it was, so the next name is searched over the same text.
        const qsizetype at = rest.indexOf(name);
        if (at >= 0) {
            // What follows the name, without the page's last character, trimmed.
            const qsizetype from = at + name.size();
            // Each find cuts away the name and everything before it, and also the last character
            // of the current rest, so every later find drops one more character off the end.
            rest = trimControls(rest.mid(from, qMax<qsizetype>(0, rest.size() - 1 - from)));
            rate.name = name;
            rate.buying = rest.mid(0, 9).trimmed();
            // Buying is the first 9 characters after the name; selling is the 9 characters from
            // offset 13. Both are trimmed.
            rate.selling = rest.mid(13, 9).trimmed();
        }
        rates << rate;
    }
    return rates;
}

} // namespace RatePage
