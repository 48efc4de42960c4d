/*
 * Drives RateUpdate end to end against a loopback server. start checks the connection, downloads
 * today's page into a file in a temporary directory, and reads the dollar and euro lines by the
 * layout in kur_gulcelle.ini or its defaults. Along the way it emits status texts and one finished
 * Result. The data rows map each served page to an Outcome, the four rate texts after, and whether
 * the downloaded page stays on disk. Both texts and date are remembered in the layout file only
 * when both lines were found. Other cases pin the order of status texts, the no-connection path, a
 * layout that moves the columns, and the RateSettings readers and writers.
 */
#include "RatePagesFixture.h"
#include "modules/core/RateUpdate.h"
#include "platform/ini/IniFile.h"
#include "support/LoopbackHttpServer.h"
#include "support/TestRegistry.h"

#include <QDate>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using Outcome = RateUpdate::Outcome;
using RateSettings::RateTexts;

namespace {

// The same path RateSettings::todayPage appends to a base address, as settingsAndAddresses checks.
const QString kPath = u"/kurlar/today.html"_qs;

// The texts shown before an update; a result keeps them wherever its line is not found.
RateTexts shown()
{
    RateTexts t;
    t.usdBuy = u"30.0000"_qs;
    t.usdSell = u"30.1000"_qs;
    t.eurBuy = u"33.0000"_qs;
    t.eurSell = u"33.1000"_qs;
    return t;
}

// Serves one kind of today's page.
void serve(LoopbackHttpServer &server, const QString &kind)
{
    // Named kinds are set up here, and any other kind falls through to be served as a fixture file
    // name.
    if (kind == u"404") {
        server.status(kPath, 404, "Not Found");
    } else if (kind == u"redirect") {
        server.redirect(kPath, u"/tasindi/today.html"_qs);
        server.page(u"/tasindi/today.html"_qs, ratePage(u"today.html"_qs));
    } else if (kind == u"cut, short length") {
        // The server believes the cut page is whole: only the page itself can tell.
        server.page(kPath, ratePage(u"cut.html"_qs));
    } else if (kind == u"cut, connection") {
        const QByteArray body = ratePage(u"today.html"_qs);
        server.raw(kPath,
                   "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body.size())
                       + "\r\nConnection: close\r\n\r\n" + body.left(600));
    } else if (kind == u"silent") {
        server.silent(kPath);
    } else if (kind == u"cp1254 by reply") {
        // This fixture carries no charset of its own, so it only decodes right if the Content-Type
        // header's charset reaches the decoder.
        server.page(kPath, ratePage(u"cp1254_undeclared.html"_qs), "text/html; charset=windows-1254");
    } else {
        server.page(kPath, ratePage(kind));
    }
}

} // namespace

class TestRateUpdate : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void updates_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<Outcome>("outcome");
        QTest::addColumn<QStringList>("rates"); // the four texts after
        QTest::addColumn<bool>("pageKept");     // Kurlar.html written
        const QStringList before = {u"30.0000"_qs, u"30.1000"_qs, u"33.0000"_qs, u"33.1000"_qs};
        const QStringList fetched = {u"32.1234"_qs, u"32.2345"_qs, u"35.4321"_qs, u"35.5432"_qs};
        // In each row, the rates column lists dollar buy, dollar sell, euro buy and euro sell.
        QTest::newRow("whole page") << "today.html" << Outcome::BothFound << fetched << true;
        QTest::newRow("redirect") << "redirect" << Outcome::BothFound << fetched << true;
        QTest::newRow("another encoding") << "cp1254.html" << Outcome::BothFound << fetched << true;
        QTest::newRow("another encoding, told by the reply")
            << "cp1254 by reply" << Outcome::BothFound << fetched << true;
        QTest::newRow("dollar line twice")
            << "repeated_dollar.html" << Outcome::BothFound
            << QStringList{u"32.9001"_qs, u"32.9876"_qs, u"35.4321"_qs, u"35.5432"_qs} << true;
        // The euro line takes the dollar's place, so the dollar texts stay as before and the euro
        // texts come back empty, and the update counts it as OneMissing.
        QTest::newRow("no dollar line") << "missing_dollar.html" << Outcome::OneMissing
                                        << QStringList{before[0], before[1], QString(), QString()} << true;
        QTest::newRow("no euro line") << "missing_euro.html" << Outcome::OneMissing
                                      << QStringList{fetched[0], fetched[1], before[2], before[3]} << true;
        // A page that downloads but holds no rate lines is kept on disk but changes no text.
        QTest::newRow("no rates published") << "no_rates.html" << Outcome::NoneFound << before << true;
        // Every download failure leaves the shown texts and removes the old page, so no earlier
        // day's file is left behind.
        QTest::newRow("404") << "404" << Outcome::DownloadFailed << before << false;
        QTest::newRow("cut, short length") << "cut, short length" << Outcome::DownloadFailed << before << false;
        QTest::newRow("cut, connection") << "cut, connection" << Outcome::DownloadFailed << before << false;
        QTest::newRow("never answers") << "silent" << Outcome::DownloadFailed << before << false;
    }
    void updates()
    {
        QFETCH(QString, kind);
        QFETCH(Outcome, outcome);
        QFETCH(QStringList, rates);
        QFETCH(bool, pageKept);
        QTemporaryDir dir;
        LoopbackHttpServer server;
        serve(server, kind);
        // What an earlier day left: an old page and an earlier update.
        RateUpdate update(dir.path());
        // A stale page from an earlier day; after the update it must be either gone or replaced.
        QVERIFY(writeFile(update.downloadPath(), "eski sayfa"));
        const QDate earlier(2026, 1, 2);
        RateTexts old;
        old.usdBuy = u"29.5"_qs;
        // A remembered earlier update, which only a BothFound outcome may overwrite.
        QVERIFY(RateSettings::writeLastUpdate(update.layoutPath(), earlier, old));

        update.setBaseAddress(server.baseAddress());
        // 300 ms lets the silent server fail well within the 5000 ms wait.
        update.setTimeout(300);
        QSignalSpy statuses(&update, &RateUpdate::status);
        QSignalSpy done(&update, &RateUpdate::finished);
        update.start(shown());
        QTRY_COMPARE_WITH_TIMEOUT(done.size(), 1, 5000);
        const auto result = done.at(0).at(0).value<RateUpdate::Result>();
        QCOMPARE(result.outcome, outcome);
        QCOMPARE((QStringList{result.texts.usdBuy, result.texts.usdSell, result.texts.eurBuy, result.texts.eurSell}),
                 rates);
        // The last status emitted is the same text finalStatus gives for that outcome.
        QCOMPARE(statuses.last().at(0).toString(), RateUpdate::finalStatus(outcome));
        QVERIFY(!update.isRunning());

        // The old page never stands in for today's.
        QCOMPARE(QFile::exists(update.downloadPath()), pageKept);
        if (pageKept)
            QVERIFY(bytesOf(update.downloadPath()) != "eski sayfa");

        // Only a page with both rates is remembered.
        const RateSettings::LastUpdate last = RateSettings::readLastUpdate(update.layoutPath());
        QCOMPARE(result.remembered, outcome == Outcome::BothFound);
        if (outcome == Outcome::BothFound) {
            // A remembered update carries the date from QDate::currentDate at run time.
            QCOMPARE(last.date, QDate::currentDate());
            QCOMPARE(last.texts, result.texts);
        } else {
            QCOMPARE(last.date, earlier);
            QCOMPARE(last.texts, old);
        }
    }

    void statusTextsInOrder()
    {
        QTemporaryDir dir;
        LoopbackHttpServer server;
        server.page(kPath, ratePage(u"today.html"_qs));
        RateUpdate update(dir.path());
        update.setBaseAddress(server.baseAddress());
        QSignalSpy statuses(&update, &RateUpdate::status);
        QSignalSpy done(&update, &RateUpdate::finished);
        update.start(shown());
        QTRY_COMPARE_WITH_TIMEOUT(done.size(), 1, 5000);
        QStringList seen;
        for (const QList<QVariant> &s : statuses)
            seen << s.at(0).toString();
        // These texts must match character for character, including the double blanks after some
        // colons and the blank before others.
        QCOMPARE(seen,
                 (QStringList{
                     u"Durum:"_qs,
                     u"Durum:  Bağlantı durumu kontrol ediliyor..."_qs,
                     u"Durum:  Dosya indiriliyor..."_qs,
                     u"Durum : Ayarlar Yükleniyor..."_qs,
                     u"Durum : Alanlar Aratılıyor..."_qs,
                     u"Durum : Ayarlar Ekleniyor..."_qs,
                     u"Durum : USD Alış+Satış Aranıyor..."_qs,
                     u"Durum : EUR Alış+Satış Aranıyor..."_qs,
                     u"Durum : İŞLEM TAMAMLANDI..."_qs,
                 }));
        // The update asks for today's page once and for nothing else.
        QCOMPARE(server.requested(), QStringList{kPath});
    }

    void noConnectionFetchesNothing()
    {
        QTemporaryDir dir;
        LoopbackHttpServer server;
        server.page(kPath, ratePage(u"today.html"_qs));
        RateUpdate update(dir.path());
        QVERIFY(writeFile(update.downloadPath(), "dünün sayfası"));
        update.setBaseAddress(server.baseAddress());
        // A check that always reports no connection, so start must end at once without any
        // request.
        update.setConnectionCheck([](const QUrl &) { return false; });
        QSignalSpy done(&update, &RateUpdate::finished);
        update.start(shown());
        // No waiting here: finished has already been emitted by the time start returns.
        QCOMPARE(done.size(), 1);
        const auto result = done.at(0).at(0).value<RateUpdate::Result>();
        QCOMPARE(result.outcome, Outcome::NoConnection);
        QCOMPARE(result.texts, shown());
        QVERIFY(server.requested().isEmpty());
        QVERIFY(QFile::exists(update.downloadPath())); // only a started download deletes it
        // With nothing remembered, the layout file is not even created.
        QVERIFY(!QFile::exists(update.layoutPath()));
    }

    // Without kur_gulcelle.ini the defaults are used, and the first update
    // writes only its own section, which makes the file.
    void missingLayoutFileGetsOnlyTheLastUpdate()
    {
        QTemporaryDir dir;
        LoopbackHttpServer server;
        server.page(kPath, ratePage(u"today.html"_qs));
        RateUpdate update(dir.path());
        QVERIFY(!QFile::exists(update.layoutPath()));
        update.setBaseAddress(server.baseAddress());
        QSignalSpy done(&update, &RateUpdate::finished);
        update.start(shown());
        QTRY_COMPARE_WITH_TIMEOUT(done.size(), 1, 5000);
        QCOMPARE(done.at(0).at(0).value<RateUpdate::Result>().outcome, Outcome::BothFound);
        const IniFile ini(update.layoutPath());
        QVERIFY(ini.exists());
        // Defaults are not written into the file, so the KUR_AYAR section stays absent.
        QVERIFY(!ini.sectionExists(u"KUR_AYAR"_qs));
        QCOMPARE(ini.readSection(u"SON_GUNCELLEME"_qs),
                 (QStringList{u"USD_A"_qs, u"USD_S"_qs, u"EUR_A"_qs, u"EUR_S"_qs, u"TARIH"_qs}));
        QCOMPARE(ini.readString(u"SON_GUNCELLEME"_qs, u"EUR_S"_qs), u"35.5432"_qs);
    }

    void layoutFileMovesTheColumns()
    {
        QTemporaryDir dir;
        LoopbackHttpServer server;
        // A semicolon-separated page whose columns fit no default layout, so only the file's
        // values can find the rates.
        server.page(kPath, "<html><pre>\r\nDOLAR;1;27.5;27.6\r\nAVRO;1;30.25;30.5\r\n</pre></html>");
        RateUpdate update(dir.path());
        IniFile ini(update.layoutPath());
        // Positions count from 1: in DOLAR;1;27.5;27.6 the buy text starts at 9 for 4 characters
        // and the sell text at 14 for 4, and in AVRO;1;30.25;30.5 at 8 for 5 and 14 for 4; the
        // prefixes include their semicolons.
        const QList<QPair<QString, QString>> keys = {
            {u"1"_qs, u"DOLAR;"_qs}, {u"2"_qs, u"9"_qs}, {u"3"_qs, u"4"_qs}, {u"4"_qs, u"14"_qs}, {u"5"_qs, u"4"_qs},
            {u"6"_qs, u"AVRO;"_qs},  {u"7"_qs, u"8"_qs}, {u"8"_qs, u"5"_qs}, {u"9"_qs, u"14"_qs}, {u"0"_qs, u"4"_qs},
        };
        for (const auto &[key, value] : keys)
            QVERIFY(ini.writeString(u"KUR_AYAR"_qs, key, value));
        update.setBaseAddress(server.baseAddress());
        QSignalSpy done(&update, &RateUpdate::finished);
        update.start(shown());
        QTRY_COMPARE_WITH_TIMEOUT(done.size(), 1, 5000);
        const auto result = done.at(0).at(0).value<RateUpdate::Result>();
        QCOMPARE(result.outcome, Outcome::BothFound);
        QCOMPARE(result.texts.usdBuy, u"27.5"_qs);
        QCOMPARE(result.texts.usdSell, u"27.6"_qs);
        QCOMPARE(result.texts.eurBuy, u"30.25"_qs);
        QCOMPARE(result.texts.eurSell, u"30.5"_qs);
    }

    void settingsAndAddresses()
    {
        QTemporaryDir dir;
        const QString settings = dir.filePath(u"Ayarlar.ini"_qs);
        // Without a settings file the default base address is used, and it ends with a slash so
        // page paths can be appended directly.
        QCOMPARE(RateSettings::readBaseAddress(settings), RateSettings::defaultBaseAddress());
        QVERIFY(RateSettings::defaultBaseAddress().endsWith(u'/'));
        QVERIFY(IniFile(settings).writeString(u"KUR_AYAR"_qs, u"kur_sayfasi"_qs, u"http://127.0.0.1:8080/ayna"_qs));
        // A base address read from the file gains a trailing slash when it lacks one.
        QCOMPARE(RateSettings::readBaseAddress(settings), u"http://127.0.0.1:8080/ayna/"_qs);
        QCOMPARE(RateSettings::todayPage(u"http://h/"_qs), QUrl(u"http://h/kurlar/today.html"_qs));
        // Day pages go under a yyyyMM folder with a ddMMyyyy file name: 5 March 2026 gives
        // 202603/05032026.html.
        QCOMPARE(RateSettings::dayPage(u"http://h/"_qs, QDate(2026, 3, 5)),
                 QUrl(u"http://h/kurlar/202603/05032026.html"_qs));

        QCOMPARE(RateSettings::readAction(settings), 0);
        QCOMPARE(RateSettings::readFixedRate(settings), false);
        QVERIFY(RateSettings::writeAction(settings, 2));
        QVERIFY(RateSettings::writeFixedRate(settings, true));
        QCOMPARE(RateSettings::readAction(settings), 2);
        QCOMPARE(RateSettings::readFixedRate(settings), true);
        QVERIFY(RateSettings::writeAction(settings, 7)); // not an item of the list
        // An action outside the list is stored but reads back as 0, the same as when none is
        // stored.
        QCOMPARE(RateSettings::readAction(settings), 0);

        // Reading the layout never makes the file.
        const QString layout = dir.filePath(u"kur_gulcelle.ini"_qs);
        const RateSettings::Layout l = RateSettings::readLayout(layout);
        QCOMPARE(l.usdPrefix, u"USD      1 ABD DOLARI"_qs);
        QCOMPARE(l.eurPrefix, u"EUR      1 EURO"_qs);
        // Both currencies share the same default column positions and lengths; only their prefixes
        // differ.
        QCOMPARE((QList<int>{l.usdBuyPos, l.usdBuyLen, l.usdSellPos, l.usdSellLen, l.eurBuyPos, l.eurBuyLen,
                             l.eurSellPos, l.eurSellLen}),
                 (QList<int>{40, 9, 53, 9, 40, 9, 53, 9}));
        QVERIFY(!QFile::exists(layout));
        QVERIFY(!RateSettings::readLastUpdate(layout).exists);
    }
};

VR_TEST(TestRateUpdate)
#include "tst_RateUpdate.moc"
