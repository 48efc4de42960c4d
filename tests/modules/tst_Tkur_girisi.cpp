/*
 * Drives the rate entry window Tkur_girisi through its named widgets, against a fresh test company
 * database and a loopback HTTP server that serves recorded rate pages. Each test builds a Screen,
 * which writes the server's address into the settings file before it creates the window. The tests
 * then show the window, press buttons by object name, and check four things: the status label, the
 * four rate texts, the Para_Kuru_7 rows read back by storedRates, and the messages declared in a
 * MessageScript. An update runs asynchronously, so every update check first waits until the
 * window's update object stops running.
 */
#include "../modules_core/RatePagesFixture.h"
#include "data/Session.h"
#include "data/TDATALAR.h"
#include "modules/core/RateSettings.h"
#include "modules/core/RateTableModel.h"
#include "modules/rates/Tkur_girisi.h"
#include "platform/ini/IniFile.h"
#include "platform/sqlite/Database.h"
#include "platform/widgets/CurrencyEdit.h"
#include "support/LoopbackHttpServer.h"
#include "support/MessageScript.h"
#include "support/TestCompany.h"
#include "support/TestRegistry.h"
#include "support/TestWidgets.h"

#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>

using TestWidgets::button;
using TestWidgets::child;
using TestWidgets::edit;

namespace {

// This is the path where the window fetches today's page. Tests either register a recorded page
// here, make it silent, or leave it unregistered, which is the row this file calls the 404 case.
const QString kToday = u"/kurlar/today.html"_qs;

// One company, a loopback rate site named in Ayarlar.ini, and the window on them.
struct Screen
{
    // The members are built in declaration order, so the company and the server exist before the
    // constructor body creates the window on them.
    TestCompany company;
    LoopbackHttpServer server;
    std::unique_ptr<Tkur_girisi> window;

    Screen()
    {
        // This is written before the window is constructed, so the window finds the loopback
        // server's base address under KUR_AYAR/kur_sayfasi rather than any real site.
        IniFile(session().settingsPath()).writeString(u"KUR_AYAR"_qs, u"kur_sayfasi"_qs, server.baseAddress());
        window = std::make_unique<Tkur_girisi>(&company.datalar());
        // The short timeout lets the never-answering case end well inside the 5000 ms waits used
        // by update() and failedUpdateOffersTheLastRates.
        window->update()->setTimeout(400);
        // Replaces the file-opening action with a recorder. Each path is appended to opened, and
        // returning true reports success, so nothing is launched during the tests.
        window->setFileOpener([this](const QString &path) {
            opened << path;
            return true;
        });
    }
    // Resets the window explicitly so it goes first, while the company, the server and opened
    // still exist. Plain member destruction would destroy opened, which is declared after the
    // window, before the window itself.
    ~Screen() { window.reset(); }

    QStringList opened;

    QString status() const { return child<QLabel>(window.get(), "Durum")->text(); }
    // The order is USD_ALIS, USD_SATIS, EUR_ALIS, EUR_SATIS; the expected lists in the tests
    // follow the same order.
    QStringList texts() const
    {
        return {edit(window.get(), "USD_ALIS")->text(), edit(window.get(), "USD_SATIS")->text(),
                edit(window.get(), "EUR_ALIS")->text(), edit(window.get(), "EUR_SATIS")->text()};
    }
    CurrencyEdit *euro() const { return child<CurrencyEdit>(window.get(), "EURO"); }
    CurrencyEdit *dollar() const { return child<CurrencyEdit>(window.get(), "DOLAR"); }
    QTableView *grid() const { return child<QTableView>(window.get(), "KurTablosu"); }
    void press(const char *name) { button(window.get(), name)->click(); }
    // Presses GÜNCELLE and waits for the update's end.
    bool update()
    {
        press("GUNCELLE");
        // qWaitFor returns false if the update is still running after 5000 ms, so callers wrap
        // this in QVERIFY.
        return QTest::qWaitFor([this] { return !window->update()->isRunning(); }, 5000);
    }
};

// Every stored rate as "dd.mm.yyyy usd euro" (ISO dates turned round).
QStringList storedRates()
{
    // Rows are read in rowid order, which is insertion order, with USD before EURO. ISO dates are
    // printed as dd.MM.yyyy, and QString::number drops trailing zeros. For example, ('2026-12-11',
    // 32.5, 35.5) reads as "11.12.2026 32.5 35.5", and 32 reads as "32".
    QStringList out;
    QSqlQuery q(Database::connection());
    q.exec(u"SELECT KAYIT_TARIHI, USD, EURO FROM Para_Kuru_7 ORDER BY rowid"_qs);
    while (q.next())
        out << QDate::fromString(q.value(0).toString(), Qt::ISODate).toString(u"dd.MM.yyyy"_qs) + u' '
                + QString::number(q.value(1).toDouble()) + u' ' + QString::number(q.value(2).toDouble());
    return out;
}

QString today()
{
    // Uses the same format as storedRates, so the rows an update stores with today's date can be
    // written as expected values.
    return QDate::currentDate().toString(u"dd.MM.yyyy"_qs);
}

void typeInto(CurrencyEdit *e, const QString &text)
{
    e->setFocus();
    // Selecting everything first makes the typed text replace the box's contents instead of adding
    // to them.
    e->selectAll();
    TestWidgets::typeText(e, text);
}

} // namespace

class TestTkur_girisi : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Values are typed with a comma as the decimal separator. Only the "both" row expects a stored
    // row; a zero, an empty or a negative rate expects the refusal message instead.
    void kaydetStoresBothRatesAboveZero_data()
    {
        QTest::addColumn<QString>("euro");
        QTest::addColumn<QString>("dollar");
        QTest::addColumn<bool>("stored");
        QTest::newRow("both") << "35,4321"
                              << "32,1" << true;
        QTest::newRow("euro zero") << "0"
                                   << "32,1" << false;
        QTest::newRow("dollar empty") << "35"
                                      << "" << false;
        QTest::newRow("dollar below zero") << "35"
                                           << "-1" << false;
    }
    void kaydetStoresBothRatesAboveZero()
    {
        QFETCH(QString, euro);
        QFETCH(QString, dollar);
        QFETCH(bool, stored);
        Screen s;
        QVERIFY(s.company.ready);
        QVERIFY(TestWidgets::showActive(s.window.get()));
        // The tester checks that the model stays consistent while Kaydet inserts its row.
        QAbstractItemModelTester tester(s.window->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        MessageScript script;
        if (!stored)
            script.expect(u"Kur girişinde Dolar ve Euro bölümleri 0 (sıfır) dan büyük olmalıdır."_qs);
        // A fixed date makes the stored row predictable: euro "35,4321" and dollar "32,1" come
        // back as "11.12.2026 32.1 35.4321", with USD first.
        child<QDateEdit>(s.window.get(), "KAYIT_TARIHI")->setDate(QDate(2026, 12, 11));
        typeInto(s.euro(), euro);
        typeInto(s.dollar(), dollar);
        s.press("Kaydet");
        VERIFY_MESSAGES(script);
        if (stored) {
            QCOMPARE(storedRates(), QStringList{u"11.12.2026 32.1 35.4321"_qs});
            // After a save both boxes are cleared, and the grid's current row is the new row,
            // which is row 0 because it is the only one.
            QCOMPARE(s.euro()->value(), Currency());
            QCOMPARE(s.dollar()->value(), Currency());
            QCOMPARE(s.grid()->currentIndex().row(), 0);
        } else {
            QCOMPARE(storedRates(), QStringList());
            // On refusal the rate boxes keep what was typed, so the euro box is non-empty exactly
            // when a euro value was typed.
            QCOMPARE(s.euro()->text().isEmpty(), euro.isEmpty()); // the boxes keep their values
        }
    }

    void yeniEmptiesTheBoxes()
    {
        Screen s;
        QVERIFY(TestWidgets::showActive(s.window.get()));
        child<QDateEdit>(s.window.get(), "KAYIT_TARIHI")->setDate(QDate(2020, 1, 1));
        typeInto(s.euro(), u"35"_qs);
        typeInto(s.dollar(), u"32"_qs);
        // Yeni resets the date from 2020 to today, empties both boxes and moves focus to the euro
        // box.
        s.press("Yeni");
        QCOMPARE(child<QDateEdit>(s.window.get(), "KAYIT_TARIHI")->date(), QDate::currentDate());
        QCOMPARE(s.euro()->value(), Currency());
        QCOMPARE(s.dollar()->value(), Currency());
        QCOMPARE(QApplication::focusWidget(), s.euro());
    }

    // action is the kur_islem_turu index. Index 0 stores nothing, index 1 stores the
    // USD_ALIS/EUR_ALIS pair (32.1234, 35.4321), and index 2 stores the USD_SATIS/EUR_SATIS pair
    // (32.2345, 35.5432), each dated today.
    void updateFillsTheTextsAndCarriesThemOver_data()
    {
        QTest::addColumn<int>("action");
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QString>("status");
        QTest::newRow("nothing after") << 0 << QStringList() << "Durum : İŞLEM TAMAMLANDI...";
        QTest::newRow("buying stored") << 1 << QStringList{today() + u" 32.1234 35.4321"_qs}
                                       << "Durum : KAYIT İŞLEMİ TAMAMLANDI.";
        QTest::newRow("selling stored") << 2 << QStringList{today() + u" 32.2345 35.5432"_qs}
                                        << "Durum : KAYIT İŞLEMİ TAMAMLANDI.";
    }
    void updateFillsTheTextsAndCarriesThemOver()
    {
        QFETCH(int, action);
        QFETCH(QStringList, stored);
        QFETCH(QString, status);
        Screen s;
        s.server.page(kToday, ratePage(u"today.html"_qs));
        QVERIFY(TestWidgets::showActive(s.window.get()));
        child<QComboBox>(s.window.get(), "kur_islem_turu")->setCurrentIndex(action);
        // The script is left empty, so any message box during a successful update fails the test.
        MessageScript script;
        QVERIFY(s.update());
        VERIFY_MESSAGES(script);
        QCOMPARE(s.status(), status);
        QCOMPARE(s.texts(), (QStringList{u"32.1234"_qs, u"32.2345"_qs, u"35.4321"_qs, u"35.5432"_qs}));
        QCOMPARE(storedRates(), stored);
        // The fetched page is also written to disk at downloadPath.
        QVERIFY(QFile::exists(s.window->update()->downloadPath()));

        // Carrying over fills the boxes only.
        s.press("SatislariAktar");
        // A currency value carries four decimal places, so the text "32.2345" becomes
        // fromScaled(322345).
        QCOMPARE(s.dollar()->value(), Currency::fromScaled(322345));
        QCOMPARE(s.euro()->value(), Currency::fromScaled(355432));
        s.press("AlislariAktar");
        QCOMPARE(s.dollar()->value(), Currency::fromScaled(321234));
        QCOMPARE(s.euro()->value(), Currency::fromScaled(354321));
        // Carrying rates over only fills the boxes; the stored rows stay as the update left them.
        QCOMPARE(storedRates(), stored);
        TestWidgets::grabTo(s.window.get(), u"kur_girisi_guncel"_qs);
    }

    // No rate today: the screen says so, shows the last fetched rates with
    // their date, stores nothing and stays usable while it waits.
    void failedUpdateOffersTheLastRates_data()
    {
        // The three download failures share one status text, while a page that loads but holds no
        // rates gets a different one.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("status");
        const QString failed = u"Durum:  Dosya indirle İşlemi başarılamadı. Tekrar Deneyin..."_qs;
        QTest::newRow("holiday, 404") << "404" << failed;
        QTest::newRow("never answers") << "silent" << failed;
        QTest::newRow("cut") << "cut.html" << failed;
        QTest::newRow("no rates yet") << "no_rates.html"
                                      << "Durum : Kur bigileri alınamadı...";
    }
    void failedUpdateOffersTheLastRates()
    {
        QFETCH(QString, kind);
        QFETCH(QString, status);
        Screen s;
        // A silent path accepts the request but never answers, so only the update timeout ends the
        // attempt.
        if (kind == u"silent")
            s.server.silent(kToday);
        else if (kind != u"404")
            s.server.page(kToday, ratePage(kind));
        // Writes an earlier update record dated 11.12.2026 at layoutPath; these are the texts the
        // window falls back to when today's fetch fails.
        RateSettings::RateTexts last;
        last.usdBuy = u"31.9"_qs;
        last.usdSell = u"32.0"_qs;
        last.eurBuy = u"34.9"_qs;
        last.eurSell = u"35.0"_qs;
        QVERIFY(RateSettings::writeLastUpdate(s.window->update()->layoutPath(), QDate(2026, 12, 11), last));
        QVERIFY(TestWidgets::showActive(s.window.get()));
        // Index 1 stores after an update, which shows that a failed update stores nothing even
        // when storing is chosen.
        child<QComboBox>(s.window.get(), "kur_islem_turu")->setCurrentIndex(1);
        MessageScript script;
        s.press("GUNCELLE");
        // Only the silent server keeps the update running long enough to inspect the window while
        // it is still downloading.
        if (kind == u"silent") {
            // While it waits, the rest of the window works.
            QVERIFY(s.window->update()->isRunning());
            QVERIFY(!button(s.window.get(), "GUNCELLE")->isEnabled());
            QCOMPARE(s.status(), u"Durum:  Dosya indiriliyor..."_qs);
            typeInto(s.euro(), u"35"_qs);
            QCOMPARE(s.euro()->value(), Currency::fromInt(35));
        }
        QTRY_VERIFY_WITH_TIMEOUT(!s.window->update()->isRunning(), 5000);
        VERIFY_MESSAGES(script);
        QVERIFY(button(s.window.get(), "GUNCELLE")->isEnabled());
        QCOMPARE(s.status(), status);
        QCOMPARE(s.texts(), (QStringList{u"31.9"_qs, u"32.0"_qs, u"34.9"_qs, u"35.0"_qs}));
        QVERIFY(child<QLabel>(s.window.get(), "SonGuncelleme")->text().contains(u"11.12.2026"_qs));
        QCOMPARE(storedRates(), QStringList());
        // A failed run leaves the earlier update record and its date untouched.
        QCOMPARE(RateSettings::readLastUpdate(s.window->update()->layoutPath()).date, QDate(2026, 12, 11));
        if (kind == u"404")
            TestWidgets::grabTo(s.window.get(), u"kur_girisi_hata"_qs);
    }

    void noConnectionKeepsTheTexts()
    {
        Screen s;
        s.server.page(kToday, ratePage(u"today.html"_qs));
        s.window->update()->setConnectionCheck([](const QUrl &) { return false; });
        QVERIFY(TestWidgets::showActive(s.window.get()));
        QVERIFY(s.update());
        QCOMPARE(s.status(),
                 u"Durum:  KUR Bilgileri güncellenemedi. İnternet BAĞLANTINIZ Yok. Aşağıdaki rakamlar "
                 "önceki kur güncelleme verileridir."_qs);
        // No earlier update record exists, so all four texts show "0" and the label says that no
        // previous rates are stored.
        QCOMPARE(s.texts(), QStringList(4, u"0"_qs)); // nothing fetched before
        QCOMPARE(child<QLabel>(s.window.get(), "SonGuncelleme")->text(), u"Kayıtlı önceki kur bilgisi yok."_qs);
        QVERIFY(s.server.requested().isEmpty());
    }

    // One currency missing: the status says so and nothing is stored, even
    // when the screen is set to store after an update.
    void partialPageStoresNothing()
    {
        Screen s;
        s.server.page(kToday, ratePage(u"missing_dollar.html"_qs));
        QVERIFY(TestWidgets::showActive(s.window.get()));
        child<QComboBox>(s.window.get(), "kur_islem_turu")->setCurrentIndex(1);
        QVERIFY(s.update());
        QCOMPARE(s.status(), u"Durum : Para birimlerinden birinde sorunlar oluştu."_qs);
        // With missing_dollar.html the first two texts read "0" and the last two are empty.
        QCOMPARE(s.texts(), (QStringList{u"0"_qs, u"0"_qs, QString(), QString()}));
        QCOMPARE(storedRates(), QStringList());
        // No update record is written for a page that is only partly usable.
        QVERIFY(!QFile::exists(s.window->update()->layoutPath()));
    }

    void gridEditsArePostedOnLeavingTheRow()
    {
        Screen s;
        // The dates are inserted as ISO text, which the grid shows as dd.mm.yyyy with a comma
        // decimal, so 35.5 appears as "35,5".
        QVERIFY(TestCompany::exec(u"INSERT INTO Para_Kuru_7 (KAYIT_TARIHI, USD, EURO) VALUES "
                                  "('2026-12-10', 32, 35), ('2026-12-11', 32.5, 35.5)"_qs));
        QVERIFY(TestWidgets::showActive(s.window.get()));
        QAbstractItemModelTester tester(s.window->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QTableView *grid = s.grid();
        QCOMPARE(grid->currentIndex().row(), 1); // the last row
        QCOMPARE(grid->model()->index(0, 1).data().toString(), u"32"_qs);
        QCOMPARE(grid->model()->index(1, 2).data().toString(), u"35,5"_qs);

        // Typing into a cell starts editing; leaving the row stores it.
        grid->setFocus();
        grid->setCurrentIndex(grid->model()->index(0, 1));
        // The first key press both opens the cell editor and enters "3". The typed "3,25" then
        // follows it, so the cell holds "33,25", which is stored as 33.25.
        QTest::keyClick(grid, Qt::Key_3, Qt::NoModifier);
        QVERIFY(QApplication::focusWidget() != grid); // the cell editor took the key
        TestWidgets::typeText(QApplication::focusWidget(), u"3,25"_qs);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // Return only commits the value to the model; the database row changes when the current
        // row moves to another row.
        QCOMPARE(storedRates().at(0), u"10.12.2026 32 35"_qs); // not yet
        grid->setCurrentIndex(grid->model()->index(1, 0));
        QCOMPARE(storedRates().at(0), u"10.12.2026 33.25 35"_qs);

        // A date that is no date is refused with a message and changes nothing.
        MessageScript script;
        script.expect(u"Kur tarihi gg.aa.yyyy biçiminde olmalıdır."_qs);
        // 31.02.2026 has the right shape but is not a real date, so setData refuses it with a
        // message.
        QVERIFY(!grid->model()->setData(grid->model()->index(1, 0), u"31.02.2026"_qs));
        VERIFY_MESSAGES(script);
        // A valid date is accepted as a pending change to row 1, which the Esc press then reverts.
        QVERIFY(grid->model()->setData(grid->model()->index(1, 0), u"12.12.2026"_qs));
        // Esc undoes the row's unsaved change.
        QTest::keyClick(grid, Qt::Key_Escape);
        QCOMPARE(grid->model()->index(1, 0).data().toString(), u"11.12.2026"_qs);

        // A change still pending when the window closes is stored.
        QVERIFY(grid->model()->setData(grid->model()->index(1, 2), u"36"_qs));
        // Closing the window posts the pending cell change and deactivates the TKURLAR dataset.
        s.window->close();
        QCOMPARE(storedRates().at(1), u"11.12.2026 32.5 36"_qs);
        QVERIFY(!s.company.datalar().TKURLAR->isActive());
    }

    // The current row starts on the last row (11.12.2026), so Yes deletes that row and No keeps
    // both rows.
    void kayitSilAsksFirst_data()
    {
        QTest::addColumn<Msg::Button>("answer");
        QTest::addColumn<QStringList>("left");
        QTest::newRow("yes") << Msg::Yes << QStringList{u"10.12.2026 32 35"_qs};
        QTest::newRow("no") << Msg::No << QStringList{u"10.12.2026 32 35"_qs, u"11.12.2026 32.5 35.5"_qs};
    }
    void kayitSilAsksFirst()
    {
        QFETCH(Msg::Button, answer);
        QFETCH(QStringList, left);
        Screen s;
        QVERIFY(TestCompany::exec(u"INSERT INTO Para_Kuru_7 (KAYIT_TARIHI, USD, EURO) VALUES "
                                  "('2026-12-10', 32, 35), ('2026-12-11', 32.5, 35.5)"_qs));
        QVERIFY(TestWidgets::showActive(s.window.get()));
        MessageScript script;
        script.expect(u"AKTİF KUR KAYDI SİLİNECEK."_qs, answer);
        s.press("KayitSil");
        VERIFY_MESSAGES(script);
        QCOMPARE(script.recorded().at(0).caption, u"UYARI"_qs);
        QCOMPARE(script.recorded().at(0).kind, Msg::Kind::Warning);
        // The warning is captioned UYARI, and No is its default button.
        QCOMPARE(script.recorded().at(0).defaultButton, Msg::No);
        QCOMPARE(storedRates(), left);
        QCOMPARE(s.window->model()->rowCount(), left.size());
    }

    void settingsAreReadOnShowAndWrittenOnClose()
    {
        Screen s;
        IniFile ini(session().settingsPath());
        // The value is written to the settings file before the window is shown, because showing is
        // when the window reads it.
        QVERIFY(ini.writeInteger(u"KUR_AYAR"_qs, u"kur_islem_turu"_qs, 2));
        QVERIFY(TestWidgets::showActive(s.window.get()));
        QVERIFY(s.company.datalar().TKURLAR->isActive());
        QCOMPARE(child<QComboBox>(s.window.get(), "kur_islem_turu")->currentIndex(), 2);
        QCOMPARE(child<QCheckBox>(s.window.get(), "kursabitle")->isChecked(), false);
        child<QComboBox>(s.window.get(), "kur_islem_turu")->setCurrentIndex(1);
        child<QCheckBox>(s.window.get(), "kursabitle")->setChecked(true);
        // Closing writes the combo index and the kursabitle check state back to KUR_AYAR and
        // deactivates the rates table.
        s.window->close();
        QCOMPARE(ini.readInteger(u"KUR_AYAR"_qs, u"kur_islem_turu"_qs, -1), 1);
        QCOMPARE(ini.readBool(u"KUR_AYAR"_qs, u"kursabitle"_qs, false), true);
        QVERIFY(!s.company.datalar().TKURLAR->isActive());
        QVERIFY(TestWidgets::showActive(s.window.get())); // shown again: the table opens again
        QVERIFY(s.company.datalar().TKURLAR->isActive());
    }

    void fileButtonsOpenOrSayMissing()
    {
        Screen s;
        QVERIFY(TestWidgets::showActive(s.window.get()));
        MessageScript script;
        // The two missing-file messages must come in this order, and the first is an error.
        script.expect(u"Ayar dosyası bulunmadı."_qs).expect(u"Kurlar.html dosyası bulunamadı..."_qs);
        s.press("AyarDosyasi");
        s.press("EnSonKurDosyasi");
        VERIFY_MESSAGES(script);
        QCOMPARE(script.recorded().at(0).kind, Msg::Kind::Error);
        QVERIFY(s.opened.isEmpty());
        // Once both files exist under programDir, each button passes its full path to the file
        // opener and no message appears.
        QVERIFY(writeFile(session().programDir + u"kur_gulcelle.ini"_qs, "[KUR_AYAR]\r\n"));
        QVERIFY(writeFile(session().programDir + u"Kurlar.html"_qs, "<html></html>"));
        s.press("AyarDosyasi");
        s.press("EnSonKurDosyasi");
        QCOMPARE(
            s.opened,
            (QStringList{session().programDir + u"kur_gulcelle.ini"_qs, session().programDir + u"Kurlar.html"_qs}));
    }

    void helpIsOneConfirmation()
    {
        Screen s;
        QVERIFY(TestWidgets::showActive(s.window.get()));
        MessageScript script;
        script.expect(u"\"Alışları Aktar\" satış fiyatlarıyla"_qs);
        s.press("Yardim");
        VERIFY_MESSAGES(script);
        QCOMPARE(script.recorded().at(0).kind, Msg::Kind::Confirmation);
        // Help is a confirmation message that offers only the Ok button.
        QCOMPARE(script.recorded().at(0).buttons, Msg::Buttons(Msg::Ok));
    }
};

VR_TEST(TestTkur_girisi)
#include "tst_Tkur_girisi.moc"
