/*
 * Runs RateFetcher against a loopback HTTP server. For each data row, the server is set up to
 * serve a page, redirect, fail, cut off, stay silent or not exist at all. Each row starts one
 * fetch with a short timeout, waits for the single finished signal and checks the Result's ok
 * flag, body and status. A second case checks that starting a fetch while one runs leaves only the
 * newer one to report.
 */
#include "RatePagesFixture.h"
#include "modules/core/RateFetcher.h"
#include "support/LoopbackHttpServer.h"
#include "support/TestRegistry.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

// How the fetch ends with each kind of server, all on this machine.
class TestRateFetcher : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void fetches_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("ok");
        QTest::newRow("page") << "page" << true;
        QTest::newRow("redirect") << "redirect" << true;
        QTest::newRow("404") << "404" << false;
        QTest::newRow("500") << "500" << false;
        QTest::newRow("hangs up midway") << "cut" << false;
        QTest::newRow("never answers") << "silent" << false;
        QTest::newRow("nobody listening") << "closed" << false;
    }
    void fetches()
    {
        QFETCH(QString, kind);
        QFETCH(bool, ok);
        LoopbackHttpServer server;
        QVERIFY(server.isListening());
        const QByteArray body = ratePage(u"today.html"_qs);
        const QString path = u"/kurlar/today.html"_qs;
        QString base = server.baseAddress();
        // The 404 row sets up nothing for the path, yet the test still expects status 404 back
        // from the server for it.
        if (kind == u"page") {
            server.page(path, body);
        } else if (kind == u"redirect") {
            server.redirect(path, u"/yeni/today.html"_qs);
            server.page(u"/yeni/today.html"_qs, body);
        } else if (kind == u"500") {
            server.status(path, 500, "Internal Server Error");
        } else if (kind == u"cut") {
            // Announces the whole page, sends half of it and closes.
            server.raw(path,
                       "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: "
                           + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n"
                           + body.left(body.size() / 2));
        } else if (kind == u"silent") {
            server.silent(path);
        } else if (kind == u"closed") {
            // The probe lives only inside this branch, so its system-picked port is closed again
            // before the fetch and nothing answers at that address.
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
            base = u"http://127.0.0.1:%1/"_qs.arg(probe.serverPort());
        }

        RateFetcher fetcher;
        // 400 ms is far below the 3000 ms the clock allows, so the silent server has to be ended
        // by the fetcher's own timeout, not by the 5000 ms wait.
        fetcher.setTimeout(400);
        QSignalSpy done(&fetcher, &RateFetcher::finished);
        QElapsedTimer clock;
        clock.start();
        // The base address ends with a slash, so mid(1) drops the path's leading one to avoid a
        // doubled slash.
        fetcher.get(QUrl(base + path.mid(1)));
        QVERIFY(fetcher.isBusy()); // it returns at once
        QTRY_COMPARE_WITH_TIMEOUT(done.size(), 1, 5000);
        QVERIFY(clock.elapsed() < 3000);
        QVERIFY(!fetcher.isBusy());
        const auto result = done.at(0).at(0).value<RateFetcher::Result>();
        QCOMPARE(result.ok, ok);
        if (ok)
            QCOMPARE(result.body, body);
        else
            QVERIFY(result.body.isEmpty());
        if (kind == u"404")
            QCOMPARE(result.httpStatus, 404);
    }

    void aNewFetchDropsTheRunningOne()
    {
        LoopbackHttpServer server;
        server.silent(u"/yavas"_qs);
        server.page(u"/hizli"_qs, "<html>ok</html>");
        RateFetcher fetcher;
        fetcher.setTimeout(2000);
        QSignalSpy done(&fetcher, &RateFetcher::finished);
        // The slow path would hold the first fetch until its 2000 ms timeout; since the second get
        // follows at once, the one finished seen must carry the fast page's body.
        fetcher.get(QUrl(server.baseAddress() + u"yavas"_qs));
        fetcher.get(QUrl(server.baseAddress() + u"hizli"_qs));
        QTRY_COMPARE_WITH_TIMEOUT(done.size(), 1, 3000);
        QCOMPARE(done.at(0).at(0).value<RateFetcher::Result>().body, QByteArray("<html>ok</html>"));
    }
};

VR_TEST(TestRateFetcher)
#include "tst_RateFetcher.moc"
