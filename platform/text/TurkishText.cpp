#include "platform/text/TurkishText.h"

#include <vector>

QChar TRUpCaseChar(QChar c)
{
    const char16_t u = c.unicode();
    if (u == u'i')
        return QChar(u'İ');
    if (u == u'ı')
        return QChar(u'I');
    // ASCII lower case moves down by 32, so 'a' (0x61) becomes 'A' (0x41). Accented letters
    // outside the switch below, such as é, stay unchanged.
    if (u >= u'a' && u <= u'z')
        return QChar(char16_t(u - 32));
    switch (u) {
    case u'ç': return QChar(u'Ç');
    case u'ğ': return QChar(u'Ğ');
    case u'ö': return QChar(u'Ö');
    case u'ş': return QChar(u'Ş');
    case u'ü': return QChar(u'Ü');
    default: return c;
    }
}

QString TRUpperCase(const QString &text)
{
    QString out = text;
    for (QChar &c : out)
        c = TRUpCaseChar(c);
    return out;
}

namespace {

bool isDroppedControlChar(QChar c)
{
    const char16_t u = c.unicode();
    if (u == u'\t' || u == u'\n' || u == u'\r')
        return false;
    // This covers the C0 range without tab, LF and CR, then DEL and the C1 range 0x80..0x9F.
    return u < 0x20 || (u >= 0x7F && u <= 0x9F);
}

} // namespace

QString dropControlChars(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A valid surrogate pair is copied whole and the loop skips its low half.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            out.append(c);
            out.append(text[++i]);
            continue;
        }
        // Any surrogate that reaches this point has no partner and is dropped.
        if (!isDroppedControlChar(c) && !c.isSurrogate())
            out.append(c);
    }
    return out;
}

QString ClearSQLText(const QString &text, bool quote)
{
    static const QString kDropped = QStringLiteral("%'\";*^!&");
    QString out;
    out.reserve(text.size() + 2);
    for (QChar c : dropControlChars(text))
        if (!kDropped.contains(c))
            out.append(c);
    // Apostrophes have already been removed, so wrapping the text needs no escaping.
    return quote ? u'\'' + out + u'\'' : out;
}

QString quoteSql(const QString &text)
{
    QString inner = dropControlChars(text);
    // Doubling keeps the apostrophe inside the literal, so O'Neil becomes 'O''Neil'.
    inner.replace(u'\'', QStringLiteral("''"));
    return u'\'' + inner + u'\'';
}

QString trFold(const QString &text)
{
    QString out = text;
    for (QChar &c : out) {
        const char16_t u = c.unicode();
        if (u == u'i')
            c = QChar(u'İ');
        else if (u == u'ı')
            c = QChar(u'I');
        else
            c = c.toUpper();
    }
    return out;
}

namespace {

// Position of a capital letter in the Turkish alphabet, spaced so that the
// Latin letters outside it (Q, W, X) and other capitals sort between.
int letterWeight(QChar upper)
{
    static const QString kAlphabet = QStringLiteral("ABCÇDEFGĞHIİJKLMNOÖPQRSŞTUÜVWXYZ");
    const qsizetype pos = kAlphabet.indexOf(upper);
    // Alphabet letters weigh 0x10000 plus their place, above any code unit. Ç at place 3 gets
    // 0x10003, between C (0x10002) and D (0x10004), and every other unit keeps its own code, so it
    // sorts before all letters.
    if (pos >= 0)
        return 0x10000 + int(pos);
    return upper.unicode();
}

// The sort weight of every UTF-16 code unit after Turkish folding, worked out
// once: sorts compare hundreds of thousands of pairs.
const std::vector<int> &foldedWeights()
{
    // The lambda runs once on first use; C++ static initialisation makes later calls reuse the
    // same table.
    static const std::vector<int> table = [] {
        std::vector<int> t(0x10000);
        for (int u = 0; u < 0x10000; ++u) {
            const QChar c{char16_t(u)};
            const QChar folded = u == u'i' ? QChar(u'İ') : u == u'ı' ? QChar(u'I') : c.toUpper();
            t[size_t(u)] = letterWeight(folded);
        }
        return t;
    }();
    return table;
}

} // namespace

int trCompare(const char16_t *a, qsizetype na, const char16_t *b, qsizetype nb)
{
    const std::vector<int> &weight = foldedWeights();
    const qsizetype n = qMin(na, nb);
    int tieBreak = 0; // the first differing unit: lower case (higher code) first
    for (qsizetype i = 0; i < n; ++i) {
        // Identical units cannot decide the order, so they skip the table lookups.
        if (a[i] == b[i])
            continue;
        const int wa = weight[a[i]];
        const int wb = weight[b[i]];
        if (wa != wb)
            return wa < wb ? -1 : 1;
        if (tieBreak == 0)
            tieBreak = a[i] > b[i] ? -1 : 1;
    }
    // Length decides only after the common part shows no weight difference, so "ab" sorts before
    // "abc". Equal lengths fall back to the recorded tie.
    if (na != nb)
        return na < nb ? -1 : 1;
    return tieBreak;
}

int trCompare(const QString &a, const QString &b)
{
    return trCompare(reinterpret_cast<const char16_t *>(a.utf16()), a.size(),
                     reinterpret_cast<const char16_t *>(b.utf16()), b.size());
}
