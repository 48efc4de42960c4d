#include "platform/ini/IniFile.h"
#include "platform/number/Currency.h"
#include "platform/number/Formats.h"
#include "platform/text/Cp1254.h"
#include "support/TestRegistry.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

// Seeded random input against the parsers that take what users type, paste
// or keep in files. Bounded: a few seconds in all. A failure prints the seed
// and the input, so it can be replayed.
namespace {

constexpr quint32 kSeed = 20240917;

// Mostly characters that mean something to the parser, now and then any other.
QString randomText(QRandomGenerator &rng, const QString &alphabet, int maxLength)
{
    const int n = int(rng.bounded(maxLength + 1));
    QString s;
    s.reserve(n);
    for (int i = 0; i < n; ++i) {
        if (rng.bounded(20) == 0)
            s += QChar(char16_t(rng.bounded(0x10000)));
        else
            s += alphabet[rng.bounded(int(alphabet.size()))];
    }
    return s;
}

// Scaled values spread over every magnitude, the extremes included.
Currency randomCurrency(QRandomGenerator &rng)
{
    switch (rng.bounded(8)) {
    case 0: return Currency::max();
    case 1: return Currency::min();
    default: {
        const int bits = int(rng.bounded(64));
        const qint64 v = qint64(rng.generate64() >> (63 - bits)) >> 1;
        return Currency::fromScaled(rng.bounded(2) ? v : -v);
    }
    }
}

const QStringList kMasks{
    QStringLiteral("#,###0.###"),
    QStringLiteral(",0.00;-,0.00"),
    QStringLiteral(",0.###;-,0.###"),
    QStringLiteral(",0.######;-,0.######"),
    QStringLiteral("###0.###"),
    QStringLiteral("###0.##"),
    QStringLiteral("###0.#"),
    QStringLiteral("###0"),
    QStringLiteral("0"),
    QStringLiteral(",0.####"),
};

} // namespace

class TestParserFuzz : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void numberTextsNeverWrapAndAgree();
    void everyShownNumberReadsBack();
    void datesReadBackAsShown();
    void cp1254BytesSurvive();
    void iniFilesOfAnyShape();
};

void TestParserFuzz::numberTextsNeverWrapAndAgree()
{
    QRandomGenerator rng(kSeed);
    const QString alphabet = QStringLiteral("0123456789999.,.,-+eE ");
    for (int i = 0; i < 200000; ++i) {
        const QString text = randomText(rng, alphabet, 24);
        NumberError error = NumberError::None;
        const auto value = parseCurrency(text, &error);
        double d = 0;
        const bool isDouble = parseTurkishNumber(text, &d);
        // Both forms follow one rule: the same texts are numbers.
        if (error == NumberError::NotANumber || error == NumberError::Empty) {
            QVERIFY2(!isDouble, qPrintable(text));
            continue;
        }
        QVERIFY2(isDouble || error == NumberError::OutOfRange, qPrintable(text));
        if (!value) {
            // Out of range: the double is beyond the type too, never a wrapped value.
            QVERIFY2(!isDouble || std::fabs(d) >= 922337203685477.0, qPrintable(text));
            continue;
        }
        QVERIFY2(std::fabs(d - value->toDouble()) <= 0.00005 + std::fabs(d) * 1e-14, qPrintable(text));
        // What a non-negative text gives is never negative, and the other way round.
        QVERIFY2(value->isZero() || (value->scaled() < 0) == text.trimmed().startsWith(u'-'), qPrintable(text));
        // Shown back, it reads as itself.
        QCOMPARE(parseCurrency(FormatFloat(QStringLiteral(",0.####"), *value)), value);
    }
}

void TestParserFuzz::everyShownNumberReadsBack()
{
    QRandomGenerator rng(kSeed + 1);
    for (int i = 0; i < 200000; ++i) {
        const Currency c = randomCurrency(rng);
        const QString &mask = kMasks[i % kMasks.size()];
        const QString text = FormatFloat(mask, c);
        const auto back = parseCurrency(text);
        if (!back) {
            // Only a value within the last shown decimal of the extremes rounds past them.
            double d = 0;
            QVERIFY2(parseTurkishNumber(text, &d) && std::fabs(d) >= 922337203685477.5, qPrintable(mask + u' ' + text));
            continue;
        }
        // The same text again: the value as shown, rounded to the mask's decimals.
        QCOMPARE(FormatFloat(mask, *back), text);
        const QString first = mask.section(u';', 0, 0);
        if (first.contains(u'.') && first.size() - first.indexOf(u'.') - 1 >= 4) // four decimals or more
            QCOMPARE(*back, c);
    }
}

void TestParserFuzz::datesReadBackAsShown()
{
    QRandomGenerator rng(kSeed + 2);
    const QString alphabet = QStringLiteral("0123456789..-+ ");
    for (int i = 0; i < 200000; ++i) {
        const QString text = randomText(rng, alphabet, 12);
        const QDate d = parseDate(text);
        if (!d.isValid())
            continue;
        QVERIFY2(d.year() >= 1 && d.year() <= 9999, qPrintable(text));
        QVERIFY2(!text.contains(u'-') && !text.contains(u'+'), qPrintable(text));
        QCOMPARE(parseDate(formatDate(d)), d);
    }
}

void TestParserFuzz::cp1254BytesSurvive()
{
    QRandomGenerator rng(kSeed + 3);
    for (int i = 0; i < 20000; ++i) {
        QByteArray bytes(int(rng.bounded(64)), Qt::Uninitialized);
        for (char &b : bytes)
            b = char(rng.bounded(256));
        const QString text = Cp1254::decode(bytes);
        QCOMPARE(text.size(), bytes.size());
        QCOMPARE(Cp1254::encode(text), bytes);
        QVERIFY(Cp1254::canEncode(text));
        decodeTextFile(bytes); // byte-order marks of any length: no crash
    }
}

void TestParserFuzz::iniFilesOfAnyShape()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("f.ini"));
    QRandomGenerator rng(kSeed + 4);
    const QString alphabet = QStringLiteral("[]=;\r\n\r\nAbcİş \"'$0x1");
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < 100; ++i) { // every write is flushed to disk: keep it short
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            const QByteArray prefix = rng.bounded(4) == 0 ? QByteArray("\xEF\xBB\xBF") : QByteArray();
            f.write(prefix + Cp1254::encode(randomText(rng, alphabet, 200)));
        }
        IniFile ini(path);
        const QString section = randomText(rng, QStringLiteral("Abc ["), 3);
        const QString key = randomText(rng, QStringLiteral("Abc="), 3);
        ini.readString(section, key);
        ini.readInteger(section, key, 7);
        ini.readDate(section, key);
        ini.readSectionValues(section);
        // A written value of any content reads back on its one line and adds
        // no section and no key other than its own.
        const QString value = randomText(rng, QStringLiteral("x[]=\r\n;k"), 20);
        if (!ini.writeString(QStringLiteral("Yeni"), QStringLiteral("anahtar"), value))
            continue;
        const QString back = ini.readString(QStringLiteral("Yeni"), QStringLiteral("anahtar"));
        QVERIFY2(!back.contains(u'\r') && !back.contains(u'\n'), qPrintable(value));
        QCOMPARE(ini.readSection(QStringLiteral("Yeni")).count(QStringLiteral("anahtar")), 1);
        QVERIFY(!ini.sectionExists(QStringLiteral("k")));
    }
    QVERIFY2(timer.elapsed() < 5000, "the INI run is meant to stay short");
}

VR_TEST(TestParserFuzz)
#include "tst_ParserFuzz.moc"
