/*
 * Checks that the byte keys from trSortKey, which can be stored and compared as plain bytes, agree
 * with trCompare on every pair in a list of awkward names. It also checks that the bounds from
 * trSortKeyPrefix and trSortKeyPrefixEnd select exactly the names whose folded form starts with
 * the folded prefix. Both test slots use the same list from awkwardNames.
 */
#include "platform/text/TurkishSortKey.h"
#include "platform/text/TurkishText.h"
#include "support/TestRegistry.h"

#include <QTest>

// Stored sort keys must order exactly as trCompare does, and their prefix
// ranges must find exactly the texts whose folded form begins with the prefix.
class TestTurkishSortKey : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void keyOrderIsTurkishOrderOnEveryPair();
    void prefixRangeFindsFoldedPrefixes_data();
    void prefixRangeFindsFoldedPrefixes();

private:
    static QStringList awkwardNames();
};

QStringList TestTurkishSortKey::awkwardNames()
{
    // Names chosen to stress key building: empty and blank texts, leading and trailing blanks,
    // each Turkish letter beside its ASCII twin in both cases, digits with leading zeros,
    // apostrophes, characters above ASCII, U+FFFF, and characters outside the Basic Multilingual
    // Plane that need surrogate pairs.
    return {
        u""_qs,
        u" "_qs,
        u"  "_qs,
        u" A"_qs,
        u"A "_qs,
        u"A"_qs,
        u"a"_qs,
        u"Ç"_qs,
        u"ç"_qs,
        u"C"_qs,
        u"c"_qs,
        u"Ğ"_qs,
        u"ğ"_qs,
        u"G"_qs,
        u"İ"_qs,
        u"i"_qs,
        u"I"_qs,
        u"ı"_qs,
        u"Ö"_qs,
        u"ö"_qs,
        u"O"_qs,
        u"Ş"_qs,
        u"ş"_qs,
        u"S"_qs,
        u"ſ"_qs,
        u"Ü"_qs,
        u"ü"_qs,
        u"U"_qs,
        u"Q"_qs,
        u"W"_qs,
        u"x"_qs,
        u"Z"_qs,
        u"z"_qs,
        u"0"_qs,
        u"00"_qs,
        u"01"_qs,
        u"1"_qs,
        u"10"_qs,
        u"9"_qs,
        u"ELMA"_qs,
        u"Elma"_qs,
        u"elma"_qs,
        u"ELMA "_qs,
        u"ELMA'NIN"_qs,
        u"Elma'nın"_qs,
        u"elmanın"_qs,
        u"IĞDIR"_qs,
        u"Iğdır"_qs,
        u"ığdır"_qs,
        u"İSTANBUL"_qs,
        u"istanbul"_qs,
        u"Istanbul"_qs,
        u"ŞEKER"_qs,
        u"şeker"_qs,
        u"SEKER"_qs,
        u"ÇAY"_qs,
        u"çay"_qs,
        u"CAY"_qs,
        u"ÖRNEK"_qs,
        u"örnek"_qs,
        u"ÜZÜM"_qs,
        u"üzüm"_qs,
        u"O'NUN"_qs,
        u"'"_qs,
        u"''"_qs,
        u"-"_qs,
        u"_"_qs,
        u"é"_qs,
        u"É"_qs,
        u"ß"_qs,
        u"ÿ"_qs,
        u"~"_qs,
        u"\u007f"_qs,
        u"\u00a0"_qs,
        u"€"_qs,
        u"\uffff"_qs,
        u"\ufffd"_qs,
        QString::fromUcs4(U"\U0001F34E elma"),
        QString::fromUcs4(U"elma \U0001F34E"),
        QString::fromUcs4(U"\U0001D400"),
        QString::fromUcs4(U"\U00010000"),
        u"elma \u4e2d"_qs,
        u"S00001"_qs,
        u"s00001"_qs,
        u"S0000"_qs,
    };
}

void TestTurkishSortKey::keyOrderIsTurkishOrderOnEveryPair()
{
    const QStringList names = awkwardNames();
    QList<QByteArray> keys;
    for (const QString &n : names)
        keys.append(trSortKey(n));
    // Every ordered pair is checked, including i equal to j, so equal keys for equal texts and
    // both directions of each comparison are covered.
    for (qsizetype i = 0; i < names.size(); ++i) {
        for (qsizetype j = 0; j < names.size(); ++j) {
            const int expected = trCompare(names[i], names[j]);
            // QByteArray compares bytes unsigned, then the shorter first: SQLite's order of BLOBs.
            const int got = keys[i] < keys[j] ? -1 : keys[j] < keys[i] ? 1 : 0;
            // trCompare may return any negative or positive number, so it is reduced to -1, 0 or 1
            // before it is compared with the key result.
            if ((expected < 0 ? -1 : expected > 0 ? 1 : 0) != got)
                QFAIL(qPrintable(
                    u"\"%1\" against \"%2\": trCompare %3, key %4"_qs.arg(names[i], names[j]).arg(expected).arg(got)));
        }
    }
}

void TestTurkishSortKey::prefixRangeFindsFoldedPrefixes_data()
{
    QTest::addColumn<QString>("prefix");
    QTest::newRow("dotted i") << u"i"_qs;
    QTest::newRow("dotless I") << u"I"_qs;
    QTest::newRow("Turkish capitals") << u"ŞEK"_qs;
    QTest::newRow("lower Turkish") << u"çay"_qs;
    QTest::newRow("digits") << u"0"_qs;
    QTest::newRow("blank") << u" "_qs;
    QTest::newRow("apostrophe") << u"elma'"_qs;
    QTest::newRow("4-byte character") << QString::fromUcs4(U"\U0001F34E");
    QTest::newRow("whole name") << u"Elma"_qs;
}

void TestTurkishSortKey::prefixRangeFindsFoldedPrefixes()
{
    QFETCH(QString, prefix);
    const QByteArray from = trSortKeyPrefix(prefix);
    const QByteArray to = trSortKeyPrefixEnd(prefix);
    for (const QString &n : awkwardNames()) {
        const QByteArray key = trSortKey(n);
        // The range is half-open: a key equal to the lower bound is inside, and a key equal to the
        // upper bound is outside.
        const bool inRange = !(key < from) && key < to;
        QCOMPARE(inRange, trFold(n).startsWith(trFold(prefix)));
    }
}

VR_TEST(TestTurkishSortKey)
#include "tst_TurkishSortKey.moc"
