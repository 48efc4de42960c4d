/*
 * Tests for the exchange-rate window Tkur_getir, fed from a local HTTP server instead of the real
 * rate site. Screen points the settings entry KUR_AYAR/kur_sayfasi at that server before building
 * the window. It also shortens the fetch timeout so failures end quickly. Each test registers
 * pages, picks a date, clicks the fetch button and waits until isFetching is false. It then checks
 * the requested paths, the messages shown, the twelve grid rows, the busy cursor and the button
 * state.
 */
#include "../modules_core/RatePagesFixture.h"
#include "data/Session.h"
#include "modules/rates/Tkur_getir.h"
#include "platform/ini/IniFile.h"
#include "support/LoopbackHttpServer.h"
#include "support/MessageScript.h"
#include "support/TestProgramDir.h"
#include "support/TestRegistry.h"
#include "support/TestWidgets.h"

#include <QDateEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using TestWidgets::child;

namespace {

struct Screen
{
    TestProgramDir dir;
    LoopbackHttpServer server;
    std::unique_ptr<Tkur_getir> window;

    Screen()
    {
        // The address is written before the window is made, and the test later checks that
        // requests land on this server.
        IniFile(session().settingsPath()).writeString(u"KUR_AYAR"_qs, u"kur_sayfasi"_qs, server.baseAddress());
        window = std::make_unique<Tkur_getir>();
        // The 400 ms timeout makes a server that never answers fail well inside the 5000 ms wait
        // used by the tests.
        window->fetcher()->setTimeout(400);
    }

    QTableWidget *grid() const { return child<QTableWidget>(window.get(), "KurGrid"); }
    // Each grid row becomes "name buy sell", or an empty string when the name cell is empty, so
    // unfilled rows can be counted with count(QString()).
    QStringList rows() const
    {
        QStringList out;
        for (int r = 0; r < grid()->rowCount(); ++r) {
            const QString name = grid()->item(r, 0)->text();
            out << (name.isEmpty() ? QString()
                                   : name + u' ' + grid()->item(r, 1)->text() + u' ' + grid()->item(r, 2)->text());
        }
        return out;
    }
    bool fetch(const QDate &day)
    {
        child<QDateEdit>(window.get(), "Tarih")->setDate(day);
        child<QPushButton>(window.get(), "KurbilgileriniGetir")->click();
        // Returns false if the fetch is still running after 5 seconds, which fails the QVERIFY
        // around it.
        return QTest::qWaitFor([this] { return !window->isFetching(); }, 5000);
    }
};

} // namespace

class TestTkur_getir : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Today's rates come from /kurlar/today.html, and a past day from a month folder and a dated
    // file. For 2026-03-05 that is /kurlar/202603/05032026.html.
    void showsTheDaysRates_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("today");
        QTest::addColumn<int>("filled");
        QTest::addColumn<bool>("euroRow");
        QTest::newRow("today") << "today.html" << true << 12 << true;
        QTest::newRow("a past day") << "today.html" << false << 12 << true;
        QTest::newRow("another encoding") << "cp1254.html" << true << 12 << true;
        // The euro comes before the dollar on this page: its row stays empty.
        QTest::newRow("euro first") << "euro_first.html" << false << 11 << false;
    }
    void showsTheDaysRates()
    {
        QFETCH(QString, file);
        QFETCH(bool, today);
        QFETCH(int, filled);
        QFETCH(bool, euroRow);
        Screen s;
        const QDate day = today ? QDate::currentDate() : QDate(2026, 3, 5);
        const QString path = today ? u"/kurlar/today.html"_qs : u"/kurlar/202603/05032026.html"_qs;
        s.server.page(path, ratePage(file));
        QVERIFY(TestWidgets::showActive(s.window.get()));
        QCOMPARE(child<QDateEdit>(s.window.get(), "Tarih")->date(), QDate::currentDate());
        MessageScript script;
        QVERIFY(s.fetch(day));
        VERIFY_MESSAGES(script);
        // Exactly one request, for the expected path, proves the date alone chose the URL.
        QCOMPARE(s.server.requested(), QStringList{path});
        const QStringList rows = s.rows();
        QCOMPARE(rows.size(), 12);
        QCOMPARE(rows.size() - rows.count(QString()), filled);
        QCOMPARE(rows.at(0), u"ABD DOLARI 32.1234 32.2345"_qs);
        // Row 3 is the euro's fixed slot. It stays empty when the page lists the euro before the
        // dollar, leaving 11 filled rows.
        QCOMPARE(rows.at(3).isEmpty(), !euroRow);
        QCOMPARE(rows.at(11), u"JAPON YENİ 21.6870 21.8306"_qs);
        QVERIFY(!QApplication::overrideCursor());
        if (file == u"today.html" && today)
            TestWidgets::grabTo(s.window.get(), u"kur_getir"_qs);
    }

    void aFailedFetchSaysSoAndLeavesTheGridEmpty_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("holiday, 404") << "404";
        QTest::newRow("never answers") << "silent";
        QTest::newRow("cut") << "cut";
    }
    void aFailedFetchSaysSoAndLeavesTheGridEmpty()
    {
        QFETCH(QString, kind);
        Screen s;
        // With neither page nor silence registered, this path covers the 404 case. Silent never
        // answers, and cut serves a truncated page.
        const QString path = u"/kurlar/202603/05032026.html"_qs;
        if (kind == u"silent")
            s.server.silent(path);
        else if (kind == u"cut")
            s.server.page(path, ratePage(u"cut.html"_qs));
        // A filled grid from an earlier fetch is emptied first.
        s.server.page(u"/kurlar/today.html"_qs, ratePage(u"today.html"_qs));
        QVERIFY(TestWidgets::showActive(s.window.get()));
        // A successful fetch of today's page fills the grid first, so the failure must be seen to
        // clear it.
        QVERIFY(s.fetch(QDate::currentDate()));
        QVERIFY(!s.rows().at(0).isEmpty());

        MessageScript script;
        script.expect(u"Tatil günü seçtiniz veya internet bağlantınız yok"_qs);
        child<QDateEdit>(s.window.get(), "Tarih")->setDate(QDate(2026, 3, 5));
        child<QPushButton>(s.window.get(), "KurbilgileriniGetir")->click();
        // Right after the click, while the fetch is still running, the cursor is busy and the
        // button is disabled, and both must be restored when it ends.
        QVERIFY(QApplication::overrideCursor()); // busy while it waits
        QVERIFY(!child<QPushButton>(s.window.get(), "KurbilgileriniGetir")->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(!s.window->isFetching(), 5000);
        VERIFY_MESSAGES(script);
        QCOMPARE(script.recorded().at(0).kind, Msg::Kind::Plain);
        // Every failure kind shows one plain message and leaves all 12 rows empty.
        QCOMPARE(s.rows(), QStringList(12, QString()));
        QVERIFY(!QApplication::overrideCursor());
        QVERIFY(child<QPushButton>(s.window.get(), "KurbilgileriniGetir")->isEnabled());
        if (kind == u"404")
            TestWidgets::grabTo(s.window.get(), u"kur_getir_hata"_qs);
    }
};

VR_TEST(TestTkur_getir)
#include "tst_Tkur_getir.moc"
