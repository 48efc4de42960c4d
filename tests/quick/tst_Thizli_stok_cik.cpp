/*
 * Tests the quick stock exit screen, Thizli_stok_cik. A barcode or stock code entered in Edit1
 * with Enter looks up a card and fills the code, name and price fields. When the auto-exit box is
 * checked, the exit is written to stokhareketi_7 at once and the fields are cleared; otherwise F1
 * writes it. F2 clears the item, and F12 closes the screen and stores the box's state under
 * AYARLAR/BARKODOTO. MessageScript lists the messages each test expects, and VERIFY_MESSAGES
 * checks that exactly those were shown.
 */
#include "data/Session.h"
#include "platform/ini/IniFile.h"
#include "platform/widgets/CurrencyEdit.h"
#include "quick/core/QuickExit.h"
#include "quick/exit/Thizli_stok_cik.h"
#include "support/MessageScript.h"
#include "support/TestRegistry.h"
#include "tst_QuickFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

QCheckBox *autoExit(QWidget *w)
{
    return w->findChild<QCheckBox *>(QStringLiteral("CheckBox1"));
}

// A scanner: the code and Enter into the focused field, no pause between keys.
void scan(const QString &code)
{
    // Each key goes to the field that has focus. The Return is sent to whichever widget has focus
    // once the typing is done, not to the one captured before it.
    QWidget *focus = QApplication::focusWidget();
    QTest::keyClicks(focus, code);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
}

int exits()
{
    return CardCompany::scalar(QStringLiteral("SELECT COUNT(*) FROM stokhareketi_7")).toInt();
}

// Returns the newest movement by GIZLI_NO as 16 values in the order selected, so index 4 is CIKAN,
// 5 FIYAT, 6 TUTAR, 7 ISKONTO and 8 KDV. The list is empty when no movement exists.
QVariantList lastExit()
{
    QVariantList out;
    QSqlQuery q(Database::connection());
    q.exec(QStringLiteral("SELECT STOK_KODU, CINSI, TARIHI, GIREN, CIKAN, FIYAT, TUTAR, ISKONTO, KDV, ISLEMCINSI, "
                          "KAYNAK, NORMAL_DEGIL, BIRIMI, ISK_TUT, KDV_TUT, ISLEMYAPILAN FROM stokhareketi_7 "
                          "ORDER BY GIZLI_NO DESC LIMIT 1"));
    if (q.next())
        for (int i = 0; i < 16; ++i)
            out << q.value(i);
    q.finish();
    return out;
}

} // namespace

class TestThizli_stok_cik : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void scanWithAutoExitWritesAndClears();
    void typedQuantityAndPrice_data();
    void typedQuantityAndPrice();
    void numbersOutOfRangeAreNotWritten_data();
    void numbersOutOfRangeAreNotWritten();
    void searchOutcomes_data();
    void searchOutcomes();
    void emptyItemAndClearing();
    void autoExitSettingIsKeptInAyarlar();
    void scansInARowLoseNothing();
};

// The card has price 12,3456, VAT 18, discount 10 and critical level 5. The written exit is 1 at
// 12,35 with ISKONTO and KDV both 0, so the quick exit carries neither the card's rates nor any
// critical-level check.
void TestThizli_stok_cik::scanWithAutoExitWritesAndClears()
{
    QuickCompany c;
    QVERIFY(c.ready);
    // Critical level 5 with nothing in stock: the quick exit does not look.
    QVERIFY(c.addBarcodeCard(1, QStringLiteral("A1"), QStringLiteral("8690001"), 12.3456, 18, 10, 5));
    MessageScript script;
    Thizli_stok_cik w;
    w.setNoticeMilliseconds(0);
    QVERIFY(showActive(&w));
    QCOMPARE(w.windowTitle(), QStringLiteral("Hızlı Stok Çıkışı"));
    QVERIFY(autoExit(&w)->isChecked()); // BARKODOTO defaults to true
    QCOMPARE(QApplication::focusWidget(), edit(&w, "Edit1"));
    scan(QStringLiteral("8690001"));
    VERIFY_MESSAGES(script);
    QCOMPARE(exits(), 1);
    QCOMPARE(lastExit(),
             (QVariantList{"A1", "Ürün A1", QDate::currentDate().toString(Qt::ISODate), 0.0, 1.0, 12.35, 12.35, 0.0,
                           0.0, "NORMAL", "STOK", 0, "ADET", 0.0, 0.0, ""}));
    // Cleared, ready for the next scan.
    QCOMPARE(edit(&w, "Edit1")->text(), QString());
    QCOMPARE(edit(&w, "Edit2")->text(), QString());
    QCOMPARE(edit(&w, "Edit3")->text(), QString());
    // After the write the quantity goes back to 1 and the price to 0, and focus returns to Edit1
    // for the next scan.
    QCOMPARE(num(&w, "CurrencyEdit2")->value(), Currency::fromInt(1));
    QCOMPARE(num(&w, "CurrencyEdit1")->value(), Currency());
    QCOMPARE(QApplication::focusWidget(), edit(&w, "Edit1"));
    QVERIFY(!w.findChild<QWidget *>(QStringLiteral("Panel1"))->isVisible());
    w.hide();
}

// With priceChoice 0, the card's FIYAT1 is shown. The last row rounds the typed numbers to two
// decimals, 1,01 and 3,33, but keeps the amount at four: 1,01 x 3,33 = 3,3633.
void TestThizli_stok_cik::typedQuantityAndPrice_data()
{
    QTest::addColumn<double>("cardPrice");
    QTest::addColumn<int>("priceChoice");
    QTest::addColumn<QString>("quantity"); // typed; empty keeps 1
    QTest::addColumn<QString>("price");    // typed; empty keeps the card's
    QTest::addColumn<QString>("shownPrice");
    QTest::addColumn<double>("cikan");
    QTest::addColumn<double>("fiyat");
    QTest::addColumn<double>("tutar");
    QTest::newRow("card price 12.3456 shown and stored as 12.35") << 12.3456 << 0 << ""
                                                                  << ""
                                                                  << "12,35" << 1.0 << 12.35 << 12.35;
    QTest::newRow("quantity 3 at 2.50") << 7.0 << 0 << "3"
                                        << "2,50"
                                        << "7,00" << 3.0 << 2.5 << 7.5;
    QTest::newRow("second price column") << 7.0 << 1 << "2"
                                         << ""
                                         << "2,00" << 2.0 << 2.0 << 4.0;
    QTest::newRow("typed decimals held at two") << 7.0 << 0 << "1,005"
                                                << "3,333"
                                                << "7,00" << 1.01 << 3.33 << 3.3633;
}

void TestThizli_stok_cik::typedQuantityAndPrice()
{
    QFETCH(double, cardPrice);
    QFETCH(int, priceChoice);
    QFETCH(QString, quantity);
    QFETCH(QString, price);
    QFETCH(QString, shownPrice);
    QFETCH(double, cikan);
    QFETCH(double, fiyat);
    QFETCH(double, tutar);
    QuickCompany c;
    QVERIFY(c.ready);
    QVERIFY(c.addBarcodeCard(1, QStringLiteral("A1"), QStringLiteral("111"), cardPrice));
    MessageScript script;
    Thizli_stok_cik w;
    w.setNoticeMilliseconds(0);
    // priceChoice picks which of the card's price columns fills the price field.
    w.setPriceChoice([priceChoice] { return priceChoice; });
    QVERIFY(showActive(&w));
    // With auto-exit off, the scan only fills the item. The test then checks that nothing was
    // written yet and that the fields show the found card.
    autoExit(&w)->setChecked(false);
    scan(QStringLiteral("111"));
    QCOMPARE(exits(), 0);
    QCOMPARE(edit(&w, "Edit2")->text(), QStringLiteral("A1"));
    QCOMPARE(edit(&w, "Edit3")->text(), QStringLiteral("Ürün A1"));
    QCOMPARE(num(&w, "CurrencyEdit1")->text(), shownPrice);
    // selectAll makes the typed text replace the field's current value. An empty text leaves the
    // default in place: quantity 1, or the card's price.
    for (auto [name, text] : {std::pair{"CurrencyEdit2", quantity}, std::pair{"CurrencyEdit1", price}}) {
        if (text.isEmpty())
            continue;
        CurrencyEdit *e = num(&w, name);
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, text);
    }
    // F1 is sent to whichever number field was typed into last, so the key works from any field.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
    VERIFY_MESSAGES(script);
    QCOMPARE(exits(), 1);
    const QVariantList m = lastExit();
    QCOMPARE(m.at(4).toDouble(), cikan);
    QCOMPARE(m.at(5).toDouble(), fiyat);
    QCOMPARE(m.at(6).toDouble(), tutar);
    QCOMPARE(m.at(7).toDouble(), 0.0);
    QCOMPARE(m.at(8).toDouble(), 0.0);
    w.hide();
}

// The limits are read from the messages. The last row passes each field's own check, but 999999999
// x 999999999 is about 1e18, above the 1e12 amount limit, so focus goes back to the quantity.
void TestThizli_stok_cik::numbersOutOfRangeAreNotWritten_data()
{
    QTest::addColumn<double>("cardPrice");
    QTest::addColumn<QString>("quantity"); // typed; empty keeps 1
    QTest::addColumn<QString>("price");    // typed; empty keeps the card's
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    QTest::newRow("quantity too large") << 2.0 << "2000000000"
                                        << ""
                                        << "\r\nÇıkan miktar -1.000.000.000 ile "
                                           "1.000.000.000 arasında olmalıdır."
                                        << "CurrencyEdit2";
    QTest::newRow("negative price typed") << 2.0 << ""
                                          << "-3"
                                          << "\r\nFiyat 0 ile 1.000.000.000 arasında olmalıdır."
                                          << "CurrencyEdit1";
    QTest::newRow("card price too large") << 5e9 << ""
                                          << ""
                                          << "\r\nFiyat 0 ile 1.000.000.000 arasında olmalıdır."
                                          << "CurrencyEdit1";
    QTest::newRow("each fits, the amount does not") << 2.0 << "999999999"
                                                    << "999999999"
                                                    << "\r\nTutar -1.000.000.000.000 ile 1.000.000.000.000 arasında "
                                                       "olmalıdır."
                                                    << "CurrencyEdit2";
}

// The exit is refused with the field named, and the item stays on screen to be corrected.
void TestThizli_stok_cik::numbersOutOfRangeAreNotWritten()
{
    QFETCH(double, cardPrice);
    QFETCH(QString, quantity);
    QFETCH(QString, price);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    QuickCompany c;
    QVERIFY(c.ready);
    QVERIFY(c.addBarcodeCard(1, QStringLiteral("A1"), QStringLiteral("111"), cardPrice));
    MessageScript script;
    Thizli_stok_cik w;
    w.setNoticeMilliseconds(0);
    QVERIFY(showActive(&w));
    autoExit(&w)->setChecked(false);
    scan(QStringLiteral("111"));
    for (auto [name, text] : {std::pair{"CurrencyEdit2", quantity}, std::pair{"CurrencyEdit1", price}}) {
        if (text.isEmpty())
            continue;
        CurrencyEdit *e = num(&w, name);
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, text);
    }
    script.expect(message);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
    VERIFY_MESSAGES(script);
    QCOMPARE(script.recorded().first().kind, Msg::Kind::Warning);
    QCOMPARE(exits(), 0);
    QCOMPARE(edit(&w, "Edit2")->text(), QStringLiteral("A1"));
    QCOMPARE(QApplication::focusWidget()->objectName(), focus);
    QVERIFY(!w.findChild<QWidget *>(QStringLiteral("Panel1"))->isVisible());
    w.hide();
}

// The "not found keeps the shown item" row first shows A1 with auto-exit off, then turns auto-exit
// on. The search for 000 fails with a warning, yet A1 is still written, giving one exit.
void TestThizli_stok_cik::searchOutcomes_data()
{
    QTest::addColumn<int>("field"); // 0 barcode, 1 stock code
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("warning"); // empty: found
    QTest::addColumn<QString>("shownCode");
    QTest::addColumn<int>("written");
    QTest::newRow("by stock code") << 1 << "B2"
                                   << ""
                                   << "" << 1;
    QTest::newRow("code typed into the barcode search") << 0 << "B2"
                                                        << "\r\nGİRMİŞ OLDUĞUNUZ STOK BULUNAMADI."
                                                        << "" << 0;
    QTest::newRow("two cards with one barcode") << 0 << "999"
                                                << "\r\nBirden fazla stok bulundu."
                                                << "" << 0;
    // An item still shown from before is issued after a failed search, as the screen says.
    QTest::newRow("not found keeps the shown item") << 0 << "000"
                                                    << "\r\nGİRMİŞ OLDUĞUNUZ STOK BULUNAMADI."
                                                    << "A1" << 1;
    QTest::newRow("apostrophe in the search text") << 0 << "1'1"
                                                   << "\r\nGİRMİŞ OLDUĞUNUZ STOK BULUNAMADI."
                                                   << "" << 0;
}

void TestThizli_stok_cik::searchOutcomes()
{
    QFETCH(int, field);
    QFETCH(QString, typed);
    QFETCH(QString, warning);
    QFETCH(QString, shownCode);
    QFETCH(int, written);
    QuickCompany c;
    QVERIFY(c.ready);
    QVERIFY(c.addBarcodeCard(1, QStringLiteral("A1"), QStringLiteral("111"), 3));
    QVERIFY(c.addBarcodeCard(2, QStringLiteral("B2"), QStringLiteral("222"), 4));
    QVERIFY(c.addBarcodeCard(3, QStringLiteral("C3"), QStringLiteral("999"), 5));
    // C3 and D4 share barcode 999, which gives the "more than one" warning.
    QVERIFY(c.addBarcodeCard(4, QStringLiteral("D4"), QStringLiteral("999"), 6));
    MessageScript script;
    if (!warning.isEmpty())
        script.expect(warning);
    Thizli_stok_cik w;
    w.setNoticeMilliseconds(0);
    QVERIFY(showActive(&w));
    if (!shownCode.isEmpty()) {
        autoExit(&w)->setChecked(false);
        scan(QStringLiteral("111"));
        autoExit(&w)->setChecked(true);
    }
    // ComboBox1 chooses the search field: 0 searches by barcode, 1 by stock code.
    w.findChild<QComboBox *>(QStringLiteral("ComboBox1"))->setCurrentIndex(field);
    edit(&w, "Edit1")->setFocus();
    scan(typed);
    VERIFY_MESSAGES(script);
    QCOMPARE(exits(), written);
    // The empty error list shows that the apostrophe in "1'1" reaches the search as plain text and
    // causes no SQL error.
    QVERIFY(c.errors.isEmpty());
    w.hide();
}

// The script expects no message, so F1 on an empty item, F1 after F2, and F1 after the card is
// deleted all fail without showing anything.
void TestThizli_stok_cik::emptyItemAndClearing()
{
    QuickCompany c;
    QVERIFY(c.ready);
    QVERIFY(c.addBarcodeCard(1, QStringLiteral("A1"), QStringLiteral("111"), 3));
    MessageScript script;
    Thizli_stok_cik w;
    w.setNoticeMilliseconds(0);
    QVERIFY(showActive(&w));
    // F1 with no item: nothing written, nothing shown.
    QTest::keyClick(edit(&w, "Edit1"), Qt::Key_F1);
    QCOMPARE(exits(), 0);
    // F2 empties the item and returns to the barcode search.
    autoExit(&w)->setChecked(false);
    auto *field = w.findChild<QComboBox *>(QStringLiteral("ComboBox1"));
    field->setCurrentIndex(1);
    scan(QStringLiteral("A1"));
    QCOMPARE(edit(&w, "Edit2")->text(), QStringLiteral("A1"));
    num(&w, "CurrencyEdit2")->setValue(Currency::fromInt(4));
    QTest::keyClick(edit(&w, "Edit1"), Qt::Key_F2);
    QCOMPARE(edit(&w, "Edit2")->text(), QString());
    QCOMPARE(edit(&w, "Edit1")->text(), QString());
    // F2 also sets the search field back to barcode, even though stock code was chosen before.
    QCOMPARE(field->currentIndex(), 0);
    QCOMPARE(num(&w, "CurrencyEdit2")->value(), Currency::fromInt(1));
    QCOMPARE(num(&w, "CurrencyEdit1")->value(), Currency());
    QTest::keyClick(edit(&w, "Edit1"), Qt::Key_F1);
    QCOMPARE(exits(), 0);
    // A card that went away after the search: no exit.
    scan(QStringLiteral("111"));
    // The card is deleted after the scan has filled the screen. F1 must then look the card up
    // again and find it gone, rather than write from the screen's copy.
    QVERIFY(c.exec(QStringLiteral("DELETE FROM anastokgirisi_7")));
    QTest::keyClick(edit(&w, "Edit1"), Qt::Key_F1);
    QCOMPARE(exits(), 0);
    VERIFY_MESSAGES(script);
    QStringList texts;
    for (QPushButton *b : w.findChildren<QPushButton *>())
        texts << b->text();
    QCOMPARE(texts, (QStringList{"Stok Çıkış Yap [F1]", "Yeni Çıkış [F2]"}));
    // Screenshots are taken once with Panel1 hidden and once after showing it.
    grabTo(&w, QStringLiteral("quick-exit"));
    w.findChild<QWidget *>(QStringLiteral("Panel1"))->show();
    grabTo(&w, QStringLiteral("quick-exit-done"));
    w.hide();
}

// BARKODOTO is set to false before the window is built, so the box starts unchecked. Checking it
// and pressing F12 closes the window and stores true. Writing false again and showing the same
// window unchecks the box, which shows that the setting is read each time the window is shown.
void TestThizli_stok_cik::autoExitSettingIsKeptInAyarlar()
{
    QuickCompany c;
    QVERIFY(c.ready);
    IniFile ini(session().settingsPath());
    QVERIFY(ini.writeBool(QStringLiteral("AYARLAR"), QStringLiteral("BARKODOTO"), false));
    Thizli_stok_cik w;
    QVERIFY(showActive(&w));
    QVERIFY(!autoExit(&w)->isChecked());
    autoExit(&w)->setChecked(true);
    QTest::keyClick(edit(&w, "Edit1"), Qt::Key_F12);
    QVERIFY(!w.isVisible());
    QVERIFY(ini.readBool(QStringLiteral("AYARLAR"), QStringLiteral("BARKODOTO"), false));
    QVERIFY(ini.writeBool(QStringLiteral("AYARLAR"), QStringLiteral("BARKODOTO"), false));
    QVERIFY(showActive(&w));
    QVERIFY(!autoExit(&w)->isChecked());
    w.close();
}

// 200 scans with nothing in between, cycling through five cards with prices 1 to 5. Each card is
// scanned 40 times, so the totals sum to 40 x 15 = 600, and 200 distinct GIZLI_NO values show that
// no exit was lost or merged.
void TestThizli_stok_cik::scansInARowLoseNothing()
{
    QuickCompany c;
    QVERIFY(c.ready);
    for (int i = 1; i <= 5; ++i)
        QVERIFY(c.addBarcodeCard(i, QStringLiteral("K%1").arg(i), QStringLiteral("86900%1").arg(i), i));
    MessageScript script;
    Thizli_stok_cik w;
    w.setNoticeMilliseconds(0);
    QVERIFY(showActive(&w));
    for (int n = 0; n < 200; ++n)
        scan(QStringLiteral("86900%1").arg(n % 5 + 1));
    VERIFY_MESSAGES(script);
    QCOMPARE(exits(), 200);
    // 40 of each, at prices 1..5.
    QCOMPARE(c.scalar(QStringLiteral("SELECT SUM(TUTAR) FROM stokhareketi_7")).toDouble(), 40.0 * (1 + 2 + 3 + 4 + 5));
    QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(DISTINCT GIZLI_NO) FROM stokhareketi_7")).toInt(), 200);
    w.hide();
}

VR_TEST(TestThizli_stok_cik)
#include "tst_Thizli_stok_cik.moc"
