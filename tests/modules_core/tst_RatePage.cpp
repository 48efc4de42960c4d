/*
 * Checks the static RatePage helpers on saved rate page fixtures. decode turns bytes into text by
 * the declared or guessed encoding, and lines splits that text. read then picks the dollar and
 * euro buy and sell texts out of fixed columns given by a Layout, starting from the texts already
 * shown. The tests also cover carryOver, which turns a rate text into a scaled number;
 * looksComplete, which tells a cut page; and readPastRates, which reads a twelve-row currency
 * table.
 */
#include "RatePagesFixture.h"
#include "modules/core/RatePage.h"
#include "support/TestRegistry.h"

#include <QTest>

using RateSettings::Layout;
using RateSettings::RateTexts;

namespace {

// Builds RateTexts in the order dollar buy, dollar sell, euro buy, euro sell, the order every data
// row below uses.
RateTexts texts(const QString &ub, const QString &us, const QString &eb, const QString &es)
{
    RateTexts t;
    t.usdBuy = ub;
    t.usdSell = us;
    t.eurBuy = eb;
    t.eurSell = es;
    return t;
}

// Decodes a fixture without a content type, since readPastRates takes text rather than bytes.
QString page(const QString &name)
{
    return RatePage::decode(ratePage(name));
}

} // namespace

class TestRatePage : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void readsTheRateLines_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("usdLine");
        QTest::addColumn<bool>("eurLine");
        QTest::addColumn<RateTexts>("after");
        // These are the texts handed to read; rows expect them back wherever a line was not found.
        const RateTexts before = texts(u"1"_qs, u"2"_qs, u"3"_qs, u"4"_qs);
        QTest::newRow("whole page") << "today.html" << true << true
                                    << texts(u"32.1234"_qs, u"32.2345"_qs, u"35.4321"_qs, u"35.5432"_qs);
        // The later of two dollar lines wins.
        QTest::newRow("dollar line twice") << "repeated_dollar.html" << true << true
                                           << texts(u"32.9001"_qs, u"32.9876"_qs, u"35.4321"_qs, u"35.5432"_qs);
        // The euro line moves up to the dollar's place, so the euro texts come out empty.
        QTest::newRow("no dollar line") << "missing_dollar.html" << false << true
                                        << texts(before.usdBuy, before.usdSell, QString(), QString());
        QTest::newRow("no euro line") << "missing_euro.html" << true << false
                                      << texts(u"32.1234"_qs, u"32.2345"_qs, before.eurBuy, before.eurSell);
        // With neither line found, every text comes back exactly as it went in.
        QTest::newRow("no rates") << "no_rates.html" << false << false << before;
        QTest::newRow("code page 1254") << "cp1254.html" << true << true
                                        << texts(u"32.1234"_qs, u"32.2345"_qs, u"35.4321"_qs, u"35.5432"_qs);
    }
    void readsTheRateLines()
    {
        QFETCH(QString, file);
        QFETCH(bool, usdLine);
        QFETCH(bool, eurLine);
        QFETCH(RateTexts, after);
        const QByteArray bytes = ratePage(file);
        QVERIFY(!bytes.isEmpty());
        const RatePage::Reading r = RatePage::read(RatePage::lines(RatePage::decode(bytes)), Layout(),
                                                   texts(u"1"_qs, u"2"_qs, u"3"_qs, u"4"_qs));
        QCOMPARE(r.usdLine, usdLine);
        QCOMPARE(r.eurLine, eurLine);
        QCOMPARE(r.texts.usdBuy, after.usdBuy);
        QCOMPARE(r.texts.usdSell, after.usdSell);
        QCOMPARE(r.texts.eurBuy, after.eurBuy);
        QCOMPARE(r.texts.eurSell, after.eurSell);
    }

    void prefixesAndColumnsFollowTheLayout()
    {
        // Prefixes are matched with their case, so the lower case first line is passed over even
        // though its columns hold numbers.
        const QStringList lines = {
            u"usd      1 abd dolari                  9.9999       9.9999"_qs, // other case: not the dollar line
            u"USD      1 ABD DOLARI  12.5 13.75"_qs,
            u"EUR      1 EURO"_qs, // ends before its columns
        };
        // The default Layout's columns lie past the end of these short lines, so both lines are
        // found yet give empty texts.
        RatePage::Reading r = RatePage::read(lines, Layout(), RateTexts());
        QVERIFY(r.usdLine);
        QVERIFY(r.eurLine);
        QCOMPARE(r.texts.usdBuy, QString()); // beyond the line's end: nothing
        QCOMPARE(r.texts.eurBuy, QString());

        Layout moved;
        // Positions count from 1: in the dollar line, 12.5 starts at character 24 and 13.75 at
        // character 29.
        moved.usdBuyPos = 24;
        moved.usdBuyLen = 4;
        moved.usdSellPos = 29;
        moved.usdSellLen = 50; // longer than what is left
        r = RatePage::read(lines, moved, RateTexts());
        // A length running past the line's end is cut at the end, giving 13.75 rather than
        // nothing.
        QCOMPARE(r.texts.usdBuy, u"12.5"_qs);
        QCOMPARE(r.texts.usdSell, u"13.75"_qs);
    }

    void carriesRateTextsOver_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("scaled");
        // scaled keeps four decimals: 32.1234 becomes 321234 and 1.5 becomes 15000.
        QTest::newRow("point") << "32.1234" << qint64(321234);
        QTest::newRow("point, one and a half") << "1.5" << qint64(15000);
        // Dropping the comma turns 1,5 into 15, which scales to 150000, so a comma is never taken
        // as the decimal mark.
        QTest::newRow("comma is dropped") << "1,5" << qint64(150000);
        QTest::newRow("blanks and letters dropped") << " 35.4 TL " << qint64(354000);
        QTest::newRow("empty") << "" << qint64(0);
        QTest::newRow("no digits") << "yok" << qint64(0);
        // Text that cannot be read as one number, or that overflows, carries over as zero.
        QTest::newRow("two points") << "1.234.5" << qint64(0);
        QTest::newRow("too large") << "99999999999999999999" << qint64(0);
    }
    void carriesRateTextsOver()
    {
        QFETCH(QString, text);
        QFETCH(qint64, scaled);
        QCOMPARE(RatePage::carryOver(text).scaled(), scaled);
    }

    void decodesThePagesEncoding_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("contentType");
        const QByteArray line = "\xDDNG\xDDL\xDDZ STERL\xDDN\xDD"; // code page 1254
        QTest::newRow("utf-8") << QByteArray("İNGİLİZ STERLİNİ") << QByteArray("text/html");
        // With no content type given, the meta tag at the start of the bytes names the encoding.
        QTest::newRow("1254 by meta") << "<meta charset=\"windows-1254\">" + line << QByteArray();
        QTest::newRow("1254 by reply") << line << QByteArray("text/html; charset=windows-1254");
        QTest::newRow("iso-8859-9 by reply") << line << QByteArray("text/html; charset=ISO-8859-9");
        // Nothing declares the encoding here, yet the Turkish letters must still come out right.
        QTest::newRow("1254 undeclared") << line << QByteArray();
        // Only the byte order mark tells the encoding here, and it must not leave the letters
        // mangled.
        QTest::newRow("utf-8 bom") << QByteArray("\xEF\xBB\xBFİNGİLİZ STERLİNİ") << QByteArray();
    }
    void decodesThePagesEncoding()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, contentType);
        QVERIFY(RatePage::decode(bytes, contentType).contains(u"İNGİLİZ STERLİNİ"_qs));
    }

    void tellsACutPage()
    {
        // A page without rates still counts as whole, and so does a bare rate line with no markup;
        // only cut.html and empty bytes are rejected.
        QVERIFY(RatePage::looksComplete(ratePage(u"today.html"_qs)));
        QVERIFY(RatePage::looksComplete(ratePage(u"no_rates.html"_qs)));
        QVERIFY(!RatePage::looksComplete(ratePage(u"cut.html"_qs)));
        QVERIFY(!RatePage::looksComplete(QByteArray()));
        QVERIFY(RatePage::looksComplete("USD      1 ABD DOLARI"));
    }

    void readsPastRates_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("found"); // "name buying selling" per row, "" when empty
        const QStringList all = {
            u"ABD DOLARI 32.1234 32.2345"_qs,
            u"AVUSTRALYA DOLARI 21.0456 21.1829"_qs,
            u"DANİMARKA KRONU 4.7512 4.7745"_qs,
            u"EURO 35.4321 35.5432"_qs,
            u"İNGİLİZ STERLİNİ 40.7788 40.9914"_qs,
            u"İSVİÇRE FRANGI 36.1020 36.3340"_qs,
            u"İSVEÇ KRONU 3.0801 3.1118"_qs,
            u"KANADA DOLARI 23.7350 23.8420"_qs,
            u"KUVEYT DİNARI 104.2210 106.5840"_qs,
            u"NORVEÇ KRONU 3.0025 3.0229"_qs,
            u"SUUDİ ARABİSTAN RİYALİ 8.5655 8.6042"_qs,
            u"JAPON YENİ 21.6870 21.8306"_qs,
        };
        QTest::newRow("whole page") << "today.html" << all;
        QTest::newRow("code page 1254, declared") << "cp1254.html" << all;
        QTest::newRow("code page 1254, undeclared") << "cp1254_undeclared.html" << all;
        QStringList noEuro = all;
        noEuro[3].clear(); // looked for only after the dollar, which comes later
        QTest::newRow("euro before dollar") << "euro_first.html" << noEuro;
        // Even when nothing is found, twelve rows come back, each with an empty name.
        QTest::newRow("no rates") << "no_rates.html" << QStringList(12, QString());
    }
    void readsPastRates()
    {
        QFETCH(QString, file);
        QFETCH(QStringList, found);
        const QList<RatePage::PastRate> rates = RatePage::readPastRates(page(file));
        // Every row of the data expects twelve entries in a fixed currency order, and an unfound
        // entry has an empty name.
        QCOMPARE(rates.size(), 12);
        QStringList got;
        for (const RatePage::PastRate &r : rates)
            got << (r.name.isEmpty() ? QString() : r.name + u' ' + r.buying + u' ' + r.selling);
        QCOMPARE(got, found);
    }
};

VR_TEST(TestRatePage)
#include "tst_RatePage.moc"
