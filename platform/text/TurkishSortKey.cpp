#include "platform/text/TurkishSortKey.h"

#include <vector>

namespace {

// The weight of one UTF-16 unit as trCompare sees it: the Turkish folding,
// then the place in the Turkish alphabet or the folded unit itself.
constexpr int kLetterBase = 0x10000;

struct Tables
{
    std::vector<int> weight;            // per unit
    std::vector<unsigned char> tieRank; // per unit: place among the units of one weight, highest code first
};

const Tables &tables()
{
    static const Tables t = [] {
        static const QString kAlphabet = QStringLiteral("ABCÇDEFGĞHIİJKLMNOÖPQRSŞTUÜVWXYZ");
        Tables out;
        out.weight.resize(0x10000);
        out.tieRank.resize(0x10000);
        for (int u = 0; u < 0x10000; ++u) {
            const QChar c{char16_t(u)};
            const QChar folded = u == u'i' ? QChar(u'İ') : u == u'ı' ? QChar(u'I') : c.toUpper();
            const qsizetype pos = kAlphabet.indexOf(folded);
            out.weight[size_t(u)] = pos >= 0 ? kLetterBase + int(pos) : folded.unicode();
        }
        // trCompare breaks a tie of equal weights at the first differing unit,
        // the higher code first: rank 0 is the highest code of its weight.
        std::vector<int> seen(size_t(kLetterBase + 64), 0);
        for (int u = 0xFFFF; u >= 0; --u) {
            int &n = seen[size_t(out.weight[size_t(u)])];
            out.tieRank[size_t(u)] = static_cast<unsigned char>(qMin(n, 255));
            ++n;
        }
        return out;
    }();
    return t;
}

// Weights as bytes in their order, no code a prefix of another, none starting
// with 0x00 (the separator) or 0xFF (the prefix range's end):
//   below 0x7F      one byte 0x01..0x7F (blanks, digits, signs)
//   0x7F..0xFFFF    0x80, high byte, low byte
//   alphabet        one byte 0xC0 + place (0xC0..0xE0)
void appendWeight(QByteArray &out, int w)
{
    if (w >= kLetterBase) {
        out.append(char(0xC0 + (w - kLetterBase)));
    } else if (w < 0x7F) {
        out.append(char(w + 1));
    } else {
        out.append(char(0x80));
        out.append(char((w >> 8) & 0xFF));
        out.append(char(w & 0xFF));
    }
}

void appendWeights(QByteArray &out, const QString &text)
{
    const Tables &t = tables();
    for (const QChar c : text)
        appendWeight(out, t.weight[c.unicode()]);
}

} // namespace

QByteArray trSortKey(const QString &text)
{
    QByteArray key;
    key.reserve(text.size() * 2 + 1);
    appendWeights(key, text);
    key.append('\0');
    const Tables &t = tables();
    qsizetype kept = key.size();
    for (const QChar c : text) {
        const unsigned char r = t.tieRank[c.unicode()];
        key.append(char(r));
        if (r != 0)
            kept = key.size();
    }
    // Keys that reach the tie-break have the same number of units, so zero
    // ranks at the end order alike whether written or not.
    key.truncate(kept);
    return key;
}

QByteArray trSortKeyPrefix(const QString &prefix)
{
    QByteArray key;
    appendWeights(key, prefix);
    return key;
}

QByteArray trSortKeyPrefixEnd(const QString &prefix)
{
    return trSortKeyPrefix(prefix) + char(0xFF);
}
