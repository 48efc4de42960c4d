/*
 * Drives the stock movement entry window through Qt Test and checks what it shows, computes and
 * writes. The tests type into its fields, press its function keys and click its buttons, then
 * check its messages, computed values and the rows it writes to stokhareketi_7. Each test builds a
 * MovementCompany fixture, seeds stock cards, and arms a MessageScript with the expected messages
 * and the answers to give. It then creates and shows the window and ends with VERIFY_MESSAGES,
 * which checks that the script was met. Fields are reached by object name through the edit and num
 * helpers, and numbers are compared in the window's shown form with a comma decimal.
 */
#include "movements/core/MovementStore.h"
#include "movements/entry/Tyeni_stok_hareketi.h"
#include "platform/number/Formats.h"
#include "platform/widgets/CurrencyEdit.h"
#include "support/MessageScript.h"
#include "support/ModalScope.h"
#include "support/TestRegistry.h"
#include "tst_MovementFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Formats a currency field's current value with FloatToStr, so checks compare against the shown
// text, such as "3,24" rather than 3.24.
QString shownNumber(QWidget *w, const char *name)
{
    return FloatToStr(num(w, name)->value());
}

using TestWidgets::typeText;

// Types a number into a field and leaves it with Tab.
void typeNumber(QWidget *w, const char *name, const QString &text)
{
    CurrencyEdit *e = num(w, name);
    e->setFocus();
    // Selecting first makes the typed text replace the old value instead of being inserted into
    // it.
    e->selectAll();
    QTest::keyClicks(e, text);
    // Leaving the field is what makes the window act on the value, such as clearing the opposite
    // quantity or recomputing the totals; a test that skips the Tab sees the old state.
    QTest::keyClick(e, Qt::Key_Tab);
}

// Counts every stored movement row, so a test can tell whether a save or a delete reached the
// table.
int rows()
{
    return CardCompany::scalar(QStringLiteral("SELECT COUNT(*) FROM stokhareketi_7")).toInt();
}

} // namespace

// Each private slot is one test; a slot ending in _data supplies the rows that its same-named test
// runs once per row.
class TestTyeni_stok_hareketi : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void newMovementIsTypedComputedAndSaved();
    void saveMessages_data();
    void saveMessages();
    void numberOutOfRangeIsNamedAndFocused_data();
    void numberOutOfRangeIsNamedAndFocused();
    void criticalLevelAsksBeforeAnExit_data();
    void criticalLevelAsksBeforeAnExit();
    void movementOfAnotherModuleIsReadOnly();
    void storedFourDecimalsCountAsChanged();
    void stockKeysFollowTheState();
    void numberSearchPanelFindsTheCard();
    void priceFromTheCardWithCtrlDigits();
    void helpShowsItsSection();
    void fieldsCarryTheirCaptions();
    void enterMovesLikeTabAndNumbersRound();
    void pastedCodeIsSavedInUpperCase();
};

void TestTyeni_stok_hareketi::newMovementIsTypedComputedAndSaved()
{
    MovementCompany c;
    QVERIFY(c.ready);
    QVERIFY(c.addCard(1, QStringLiteral("ABC"), QStringLiteral("Alpha")));
    MessageScript script;
    // The script is armed before the window exists, so any message the window raises while it
    // opens is also checked.
    Tyeni_stok_hareketi w;
    w.resize(w.sizeHint());
    QVERIFY(showActive(&w));
    QCOMPARE(w.windowTitle(), QStringLiteral("Yeni Stok Hareketi"));
    QCOMPARE(QApplication::focusWidget(), edit(&w, "Q1"));
    QCOMPARE(w.findChild<QLabel *>(QStringLiteral("Q18"))->text(), QStringLiteral("STOK"));
    QCOMPARE(w.findChild<QComboBox *>(QStringLiteral("Q16"))->currentText(), QStringLiteral("NORMAL"));
    // HModif is true while nothing has been changed; typing the code below turns it false, and a
    // save turns it true again.
    QVERIFY(w.HModif());
    grabTo(&w, QStringLiteral("movement-new"));

    // The code field upper-cases typed letters and rejects the apostrophe, so "abc'" leaves "ABC".
    typeText(edit(&w, "Q1"), QStringLiteral("abc'"));
    QCOMPARE(edit(&w, "Q1")->text(), QStringLiteral("ABC")); // upper case, apostrophe refused
    QVERIFY(!w.HModif());
    typeNumber(&w, "Q8", QStringLiteral("5"));
    typeNumber(&w, "Q7", QStringLiteral("2"));
    // Typing an entry quantity in Q7 and leaving it zeroes the exit quantity in Q8, because one
    // form holds only an entry or an exit.
    QCOMPARE(shownNumber(&w, "Q8"), QStringLiteral("0")); // an entry clears the exit
    typeNumber(&w, "Q9", QStringLiteral("10"));
    typeNumber(&w, "Q10", QStringLiteral("10"));
    typeNumber(&w, "Q12", QStringLiteral("18"));
    // Worked totals: 2 × 10 = 20 gross, a 10% discount of 2 gives 18, 18% VAT on 18 is 3,24, and
    // the amount is 18 + 3,24 = 21,24.
    QCOMPARE(shownNumber(&w, "Q11"), QStringLiteral("2"));
    QCOMPARE(shownNumber(&w, "Q13"), QStringLiteral("3,24"));
    QCOMPARE(shownNumber(&w, "Q14"), QStringLiteral("21,24"));
    QCOMPARE(num(&w, "Q14")->text(), QStringLiteral("21,24"));

    // F6 saves even while focus sits in another field; afterwards the movement is stored with
    // GIZLI_NO 1, the window switches to EDIT__ and the main frame is locked.
    QTest::keyClick(edit(&w, "Q5"), Qt::Key_F6);
    VERIFY_MESSAGES(script);
    QCOMPARE(rows(), 1);
    QCOMPARE(w.RECSTATUS, EDIT__);
    QCOMPARE(w.HCRD.GIZLI_NO, 1);
    QCOMPARE(w.windowTitle(), QStringLiteral("Stok Hareket Kartı [ ABC ]"));
    QVERIFY(!w.findChild<QFrame *>(QStringLiteral("ANA_BILGI"))->isEnabled());
    QVERIFY(w.HModif());
    QCOMPARE(c.scalar(QStringLiteral("SELECT TUTAR FROM stokhareketi_7")).toDouble(), 21.24);

    // A correction: no critical question, no new number.
    typeNumber(&w, "Q7", QStringLiteral("3"));
    // Changing the quantity of a stored movement makes it modified again; the second F6 updates
    // the same row, with 3 × 10 = 30, minus 3 discount = 27, plus 4,86 VAT = 31,86.
    QVERIFY(!w.HModif());
    QTest::keyClick(edit(&w, "Q5"), Qt::Key_F6);
    QCOMPARE(rows(), 1);
    QCOMPARE(c.scalar(QStringLiteral("SELECT TUTAR FROM stokhareketi_7")).toDouble(), 31.86);
    grabTo(&w, QStringLiteral("movement-saved"));

    // F5 on an unchanged stored movement starts a new one without asking.
    QTest::keyClick(&w, Qt::Key_F5);
    QCOMPARE(w.RECSTATUS, NEW__);
    QCOMPARE(edit(&w, "Q1")->text(), QString());
    VERIFY_MESSAGES(script);
    w.hide();
}

// Each row names a code, an entry and an exit quantity, and the single warning the save must
// raise. Every expected message here begins with "\r\n".
void TestTyeni_stok_hareketi::saveMessages_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("giren");
    QTest::addColumn<QString>("cikan");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty code") << "  "
                                << "1"
                                << "0"
                                << "\r\nStok Kodu belirtilmemiş.";
    QTest::newRow("no card") << "ZZZ"
                             << "1"
                             << "0"
                             << "\r\nStok kartı bulunamadı.";
    // The exit is typed but never left with Tab, so the entry is not cleared and the save sees
    // both quantities.
    QTest::newRow("both quantities, F6 without leaving the field")
        << "ABC"
        << "1"
        << "2"
        << "\r\nBir formda STOK GİRİŞİ veya STOK ÇIKIŞI yapılabilir.";
}

void TestTyeni_stok_hareketi::saveMessages()
{
    QFETCH(QString, code);
    QFETCH(QString, giren);
    QFETCH(QString, cikan);
    QFETCH(QString, message);
    MovementCompany c;
    QVERIFY(c.ready);
    QVERIFY(c.addCard(1, QStringLiteral("ABC"), QStringLiteral("Alpha")));
    MessageScript script;
    script.expect(message);
    Tyeni_stok_hareketi w;
    QVERIFY(showActive(&w));
    // setText and setValue fill the fields without keystrokes, so no per-field reaction runs
    // before the save.
    edit(&w, "Q1")->setText(code);
    num(&w, "Q7")->setValue(*parseCurrency(giren));
    num(&w, "Q8")->setFocus();
    QTest::keyClicks(num(&w, "Q8"), cikan);
    // F6 is pressed while focus is still in Q8, without leaving it.
    QTest::keyClick(num(&w, "Q8"), Qt::Key_F6);
    VERIFY_MESSAGES(script);
    // A refused save raises a warning, writes no row and keeps the window in NEW__.
    QCOMPARE(script.recorded().first().kind, Msg::Kind::Warning);
    QCOMPARE(rows(), 0);
    QCOMPARE(w.RECSTATUS, NEW__);
    w.hide();
}

// Each row names one numeric field, an out-of-range value and the warning that must name that
// field's allowed range.
void TestTyeni_stok_hareketi::numberOutOfRangeIsNamedAndFocused_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::newRow("VAT of 118") << "Q12"
                                << "118"
                                << "\r\nKDV oranı 0 ile 100 arasında olmalıdır.";
    QTest::newRow("discount above 100") << "Q10"
                                        << "100,5"
                                        << "\r\nİskonto oranı 0 ile 100 arasında olmalıdır.";
    QTest::newRow("negative price") << "Q9"
                                    << "-10"
                                    << "\r\nFiyat 0 ile 1.000.000.000 arasında olmalıdır.";
}

void TestTyeni_stok_hareketi::numberOutOfRangeIsNamedAndFocused()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    MovementCompany c;
    QVERIFY(c.ready);
    QVERIFY(c.addCard(1, QStringLiteral("ABC"), QStringLiteral("Alpha")));
    MessageScript script;
    Tyeni_stok_hareketi w;
    QVERIFY(showActive(&w));
    // A valid code, an entry of 2 and a price of 10 come first, so the out-of-range field is the
    // only thing that blocks the save.
    typeText(edit(&w, "Q1"), QStringLiteral("ABC"));
    typeNumber(&w, "Q7", QStringLiteral("2"));
    typeNumber(&w, "Q9", QStringLiteral("10"));
    // qPrintable converts the field name from the data row, because the helpers take a C string.
    typeNumber(&w, qPrintable(field), typed);
    script.expect(message);
    QTest::keyClick(edit(&w, "Q5"), Qt::Key_F6);
    VERIFY_MESSAGES(script);
    QCOMPARE(script.recorded().first().kind, Msg::Kind::Warning);
    // After the warning, focus is placed on the offending field so the user can correct it at
    // once.
    QCOMPARE(QApplication::focusWidget(), num(&w, qPrintable(field)));
    QCOMPARE(rows(), 0);
    QCOMPARE(w.RECSTATUS, NEW__);
    QVERIFY(!w.HModif()); // the typing stays for the correction
    w.hide();
}

// All cards get a critical level of 10 in the test. Each row gives the opening stock, the typed
// exit and the Y/N answers to the expected "continue?" questions, and says whether the movement is
// stored.
void TestTyeni_stok_hareketi::criticalLevelAsksBeforeAnExit_data()
{
    QTest::addColumn<double>("opening");
    QTest::addColumn<QString>("exit");
    QTest::addColumn<QStringList>("answers"); // Y or N, one per question expected
    QTest::addColumn<bool>("stored");
    // From 8 the stock is already below 10, so an exit of 1 brings two questions and both must be
    // answered Yes. A No to either question stops the save.
    QTest::newRow("below already: both, yes") << 8.0 << "1" << QStringList{"Y", "Y"} << true;
    QTest::newRow("below already: no to the first") << 8.0 << "1" << QStringList{"N"} << false;
    QTest::newRow("below already: no to the second") << 8.0 << "1" << QStringList{"Y", "N"} << false;
    // 12 − 5 = 7 crosses below 10, so only one question is asked. 20 − 5 = 15 stays above the
    // level, and a negative exit skips the check.
    QTest::newRow("falls below: second only") << 12.0 << "5" << QStringList{"Y"} << true;
    QTest::newRow("stays above: none") << 20.0 << "5" << QStringList{} << true;
    QTest::newRow("negative exit: no check") << 8.0 << "-1" << QStringList{} << true;
}

void TestTyeni_stok_hareketi::criticalLevelAsksBeforeAnExit()
{
    QFETCH(double, opening);
    QFETCH(QString, exit);
    QFETCH(QStringList, answers);
    QFETCH(bool, stored);
    MovementCompany c;
    QVERIFY(c.ready);
    QVERIFY(c.addCard(1, QStringLiteral("ABC"), QStringLiteral("Alpha"), opening));
    QVERIFY(c.exec(QStringLiteral("UPDATE anastokgirisi_7 SET KRITIK = 10")));
    MessageScript script;
    for (const QString &a : answers)
        script.expect(QStringLiteral("DEVAM EDİLSİN Mİ?"), a == u"Y" ? Msg::Yes : Msg::No);
    Tyeni_stok_hareketi w;
    QVERIFY(showActive(&w));
    edit(&w, "Q1")->setText(QStringLiteral("ABC"));
    typeNumber(&w, "Q8", exit);
    QTest::keyClick(&w, Qt::Key_F6);
    VERIFY_MESSAGES(script);
    QCOMPARE(rows(), stored ? 1 : 0);
    QCOMPARE(w.RECSTATUS, stored ? EDIT__ : NEW__);
    if (!stored)
        QCOMPARE(w.focusWidget(), num(&w, "Q8")); // the window's focus, whichever window is active
    w.hide();
}

void TestTyeni_stok_hareketi::movementOfAnotherModuleIsReadOnly()
{
    MovementCompany c;
    QVERIFY(c.ready);
    QVERIFY(c.addCard(1, QStringLiteral("ABC"), QStringLiteral("Alpha")));
    QVERIFY(
        c.exec(QStringLiteral("INSERT INTO stokhareketi_7 VALUES (4,'ABC','Alpha','2024-02-03','Cari','Satış','E1',0,3,"
                              "10,30,0,0,'NORMAL','',0,0,'HIZLI','',0,0,'ADET',0)")));
    MessageScript script;
    // These four messages are matched in order across opening, F6 and F7. With both questions
    // answered Yes the row is deleted, recdel_ is set and the window closes.
    script.expect(QStringLiteral("Hızlı Stok Giriş/Çıkış Modüllerinden"));
    script.expect(QStringLiteral("\r\nAktif Stok Hareket Kartı Silinecek."), Msg::Yes);
    script.expect(QStringLiteral("Stok Modülünden giriş yapılmamış"), Msg::Yes);
    script.expect(QStringLiteral("\r\nİşlem tamamlandı."));
    Tyeni_stok_hareketi w;
    // Loads the stored movement whose key is 4 into the window and shows it.
    QVERIFY(showStored(w, 4));
    QCOMPARE(w.windowTitle(), QStringLiteral("Stok Hareket Kartı [ ABC ]"));
    QCOMPARE(w.findChild<QLabel *>(QStringLiteral("Q18"))->text(), QStringLiteral("HIZLI"));
    QCOMPARE(edit(&w, "Q5")->text(), QStringLiteral("Satış"));
    QVERIFY(!w.findChild<QDateEdit *>(QStringLiteral("Q3"))->isEnabled());
    QVERIFY(!num(&w, "Q8")->isEnabled());
    grabTo(&w, QStringLiteral("movement-other-module"));
    QTest::keyClick(&w, Qt::Key_F6);
    QTest::keyClick(&w, Qt::Key_F7);
    VERIFY_MESSAGES(script);
    QCOMPARE(rows(), 0);
    QVERIFY(w.recdel_);
    QVERIFY(!w.isVisible()); // closed without asking about changes
}

void TestTyeni_stok_hareketi::storedFourDecimalsCountAsChanged()
{
    MovementCompany c;
    QVERIFY(c.ready);
    QVERIFY(c.addCard(1, QStringLiteral("ABC"), QStringLiteral("Alpha")));
    // The stored price has four decimals, but the field shows three, 12,346. Loading alone
    // therefore already reads as a change.
    QVERIFY(addOwnMovement(3, 1, 0, 12.3456));
    MessageScript script;
    script.expect(QStringLiteral("Stok Hareket kartında değişiklikler olmuş."), Msg::No);
    script.expect(QStringLiteral("Stok Hareket kartında değişiklikler olmuş."), Msg::Yes);
    Tyeni_stok_hareketi w;
    QVERIFY(showStored(w, 3));
    QCOMPARE(num(&w, "Q9")->text(), QStringLiteral("12,346"));
    QVERIFY(!w.HModif());
    // The first F12 is answered No to the changes question, so the window stays open. The second
    // is answered Yes, so it closes.
    QTest::keyClick(&w, Qt::Key_F12);
    QVERIFY(w.isVisible());
    QTest::keyClick(&w, Qt::Key_F12);
    QVERIFY(!w.isVisible());
    VERIFY_MESSAGES(script);
}

void TestTyeni_stok_hareketi::stockKeysFollowTheState()
{
    MovementCompany c;
    QVERIFY(c.ready);
    QVERIFY(c.addCard(1, QStringLiteral("ABC"), QStringLiteral("Alpha")));
    QVERIFY(addOwnMovement(3, 1, 0, 5));
    MessageScript script;
    // The first warning comes from the stock keys pressed on a stored movement. The three "new
    // record mode" notices come from F7, F8 and F10, one each.
    script.expect(QStringLiteral("\r\nKayıtlı Stok hareketinin Stok Kod ve Adını değiştiremezsiniz."));
    script.expect(QStringLiteral("\r\nYeni kayıt modundasınız."));
    script.expect(QStringLiteral("\r\nYeni kayıt modundasınız."));
    script.expect(QStringLiteral("\r\nYeni kayıt modundasınız."));
    Tyeni_stok_hareketi w;
    QVERIFY(showStored(w, 3));
    QCOMPARE(QApplication::focusWidget(), w.findChild<QDateEdit *>(QStringLiteral("Q3")));
    int modals = 0;
    // Counts every modal dialog that opens and closes it at once with result 0, so that F1 can be
    // shown to open none.
    ModalScope modal([&](QDialog *) {
        ++modals;
        return 0;
    });
    for (Qt::Key k : {Qt::Key_F2, Qt::Key_F3, Qt::Key_F11}) // nothing while a stored movement is shown
        QTest::keyClick(&w, k);
    QVERIFY(!w.findChild<QFrame *>(QStringLiteral("Panel5"))->isVisible());
    QTest::keyClick(&w, Qt::Key_F1);
    QCOMPARE(modals, 0);
    // A new movement: F7, F8 and F10 say so.
    QTest::keyClick(&w, Qt::Key_F5);
    QCOMPARE(w.RECSTATUS, NEW__);
    for (Qt::Key k : {Qt::Key_F7, Qt::Key_F8, Qt::Key_F10})
        QTest::keyClick(&w, k);
    VERIFY_MESSAGES(script);
    // The second recorded message, the first "new record mode" notice, must carry the caption
    // "Dikkat".
    QCOMPARE(script.recorded().at(1).caption, QStringLiteral("Dikkat"));
    w.hide();
}

void TestTyeni_stok_hareketi::numberSearchPanelFindsTheCard()
{
    MovementCompany c;
    QVERIFY(c.ready);
    QVERIFY(c.addCard(1, QStringLiteral("ABC"), QStringLiteral("Alpha")));
    // Gives the card a barcode, so the search panel can find the card by it.
    QVERIFY(c.exec(QStringLiteral("UPDATE anastokgirisi_7 SET BARKODNO = '8690001'")));
    MessageScript script;
    script.expect(QStringLiteral("GİRMİŞ OLDUĞUNUZ STOK NUMARASI BULUNAMADI"), Msg::No);
    Tyeni_stok_hareketi w;
    QVERIFY(showActive(&w));
    // F3 opens the search panel in barcode mode. The rest of the form is disabled and focus moves
    // into st_brcn.
    QTest::keyClick(&w, Qt::Key_F3);
    auto *panel = w.findChild<QFrame *>(QStringLiteral("Panel5"));
    QVERIFY(panel->isVisible());
    QCOMPARE(w.findChild<QLabel *>(QStringLiteral("Label55"))->text(), QStringLiteral("Ürün Barkod Numarası :"));
    QVERIFY(!w.findChild<QFrame *>(QStringLiteral("Panel4"))->isEnabled());
    QCOMPARE(QApplication::focusWidget(), edit(&w, "st_brcn"));
    QTest::keyClicks(edit(&w, "st_brcn"), QStringLiteral("8690001"));
    grabTo(&w, QStringLiteral("movement-number-search"));
    // Return searches, closes the panel and fills the code, name, unit, VAT rate and price from
    // the found card, then moves focus to Q4.
    QTest::keyClick(edit(&w, "st_brcn"), Qt::Key_Return);
    QVERIFY(!panel->isVisible());
    QCOMPARE(edit(&w, "Q1")->text(), QStringLiteral("ABC"));
    QCOMPARE(edit(&w, "Q2")->text(), QStringLiteral("Alpha"));
    QCOMPARE(edit(&w, "Q15")->text(), QStringLiteral("ADET"));
    QCOMPARE(shownNumber(&w, "Q12"), QStringLiteral("18"));
    QCOMPARE(shownNumber(&w, "Q9"), QStringLiteral("1"));
    QCOMPARE(QApplication::focusWidget(), edit(&w, "Q4"));

    // Esc leaves the panel without a search; F9 in the code field searches the typed code.
    QTest::keyClick(&w, Qt::Key_F2);
    QCOMPARE(w.findChild<QLabel *>(QStringLiteral("Label55"))->text(), QStringLiteral("Ürün Numarası:"));
    QTest::keyClick(edit(&w, "st_brcn"), Qt::Key_Escape);
    QVERIFY(!panel->isVisible());
    QVERIFY(w.findChild<QFrame *>(QStringLiteral("Panel4"))->isEnabled());
    edit(&w, "Q1")->setText(QStringLiteral("NONE"));
    // F9 in the code field looks up the typed code. "NONE" matches no card, so the not-found
    // question is answered No.
    QTest::keyClick(edit(&w, "Q1"), Qt::Key_F9);
    VERIFY_MESSAGES(script);
    w.hide();
}

void TestTyeni_stok_hareketi::priceFromTheCardWithCtrlDigits()
{
    MovementCompany c;
    QVERIFY(c.ready);
    QVERIFY(c.addCard(1, QStringLiteral("ABC"), QStringLiteral("Alpha")));
    // Two cards share the code TWIN, so a lookup by that code finds more than one.
    QVERIFY(c.addCard(2, QStringLiteral("TWIN"), QStringLiteral("One")));
    QVERIFY(c.addCard(3, QStringLiteral("TWIN"), QStringLiteral("Two")));
    MessageScript script;
    script.expect(QStringLiteral("\r\nBirden fazla stok bulundu."));
    script.expect(QStringLiteral("\r\nStok bulunamadı."));
    Tyeni_stok_hareketi w;
    QVERIFY(showActive(&w));
    edit(&w, "Q1")->setText(QStringLiteral("ABC"));
    num(&w, "Q7")->setValue(Currency::fromInt(2));
    num(&w, "Q9")->setFocus();
    // With code ABC and an entry of 2, Ctrl+3 sets the price to 3 and the amount to 2 × 3 = 6.
    QTest::keyClick(num(&w, "Q9"), Qt::Key_3, Qt::ControlModifier);
    QCOMPARE(shownNumber(&w, "Q9"), QStringLiteral("3"));
    QCOMPARE(shownNumber(&w, "Q14"), QStringLiteral("6"));
    edit(&w, "Q1")->setText(QStringLiteral("TWIN"));
    // Ctrl+1 with code TWIN warns that more than one stock was found. With code NONE it warns that
    // none was found.
    QTest::keyClick(num(&w, "Q9"), Qt::Key_1, Qt::ControlModifier);
    edit(&w, "Q1")->setText(QStringLiteral("NONE"));
    QTest::keyClick(num(&w, "Q9"), Qt::Key_1, Qt::ControlModifier);
    // Neither failed lookup touches the price, so it stays 3.
    QCOMPARE(shownNumber(&w, "Q9"), QStringLiteral("3"));
    VERIFY_MESSAGES(script);
    w.hide();
}

void TestTyeni_stok_hareketi::helpShowsItsSection()
{
    MovementCompany c;
    QVERIFY(c.ready);
    MessageScript script;
    script.expect(QStringLiteral("STOK HAREKETİ GİRİŞİ"));
    Tyeni_stok_hareketi w;
    QVERIFY(showActive(&w));
    // MBtn5 shows the help as a confirmation message with only an Ok button.
    w.findChild<QPushButton *>(QStringLiteral("MBtn5"))->click();
    VERIFY_MESSAGES(script);
    const Msg::Message &m = script.recorded().first();
    QCOMPARE(m.kind, Msg::Kind::Confirmation);
    QCOMPARE(m.buttons, Msg::Buttons(Msg::Ok));
    // The markup tag must not reach the shown text, and the Ctrl-digit shortcut must be described.
    QVERIFY(!m.text.contains(u"<y4>"));
    QVERIFY(m.text.contains(u"Ctrl+1"));
    // Batch movements are written as the stock module's own, so this screen
    // opens and changes them; only other modules' movements are read-only.
    QVERIFY(m.text.contains(QStringLiteral("Bu ekrandan ve Toplu Stok Giriş/Çıkış ekranından girilen hareketler burada "
                                           "açılır ve değiştirilebilir.")));
    QVERIFY(!m.text.contains(QStringLiteral("Hızlı Stok Giriş/Çıkış gibi başka modüllerden")));
    w.hide();
}

void TestTyeni_stok_hareketi::fieldsCarryTheirCaptions()
{
    MovementCompany c;
    QVERIFY(c.ready);
    // The window is never shown here, because accessible names are checked on the created widgets
    // alone.
    Tyeni_stok_hareketi w;
    const QStringList fields{"Q1",  "Q2",  "Q3",  "Q4",  "Q5",  "Q6",  "Q7",  "Q8",  "Q9",
                             "Q10", "Q11", "Q12", "Q13", "Q14", "Q15", "Q16", "Q17", "st_brcn"};
    for (const QString &name : fields) {
        QWidget *f = w.findChild<QWidget *>(name);
        // QVERIFY2 reports the name of the field that is missing or has no caption.
        QVERIFY2(f, qPrintable(name));
        QVERIFY2(!f->accessibleName().isEmpty(), qPrintable(name));
    }
    QCOMPARE(w.findChild<QWidget *>(QStringLiteral("Q9"))->accessibleName(), QStringLiteral("Fiyat"));
    QCOMPARE(w.findChild<QPushButton *>(QStringLiteral("MBtn2"))->text(), QStringLiteral("Hareket KAYDET"));
}

void TestTyeni_stok_hareketi::enterMovesLikeTabAndNumbersRound()
{
    MovementCompany c;
    QVERIFY(c.ready);
    MessageScript script;
    Tyeni_stok_hareketi w;
    QVERIFY(showActive(&w));
    QStringList order;
    // Sixteen presses of Return walk the focus chain and record each field reached. Q2 is skipped,
    // and the chain never leaves the form.
    for (int i = 0; i < 16; ++i) {
        QWidget *f = QApplication::focusWidget();
        QVERIFY(f);
        // A combo box's focus sits in its line edit.
        order << (f->objectName().isEmpty() && f->parentWidget() ? f->parentWidget()->objectName() : f->objectName());
        QTest::keyClick(f, Qt::Key_Return);
    }
    QCOMPARE(order.mid(0, 16),
             (QStringList{"Q1", "Q3", "Q4", "Q5", "Q6", "Q7", "Q8", "Q9", "Q10", "Q11", "Q12", "Q13", "Q14", "Q15",
                          "Q16", "Q17"}));
    QVERIFY(w.isVisible()); // Enter never closes or saves
    // A typed value with four decimals is held as shown: three.
    typeNumber(&w, "Q9", QStringLiteral("12,3456"));
    // 12,3456 is stored as 12,346, so the amount for an exit of 2 is 2 × 12,346 = 24,692.
    QCOMPARE(shownNumber(&w, "Q9"), QStringLiteral("12,346"));
    typeNumber(&w, "Q8", QStringLiteral("2"));
    QCOMPARE(shownNumber(&w, "Q14"), QStringLiteral("24,692"));
    // With no price the amount stays as typed.
    num(&w, "Q9")->setValue({});
    typeNumber(&w, "Q14", QStringLiteral("5"));
    QCOMPARE(shownNumber(&w, "Q14"), QStringLiteral("5"));
    VERIFY_MESSAGES(script);
    w.hide();
}

void TestTyeni_stok_hareketi::pastedCodeIsSavedInUpperCase()
{
    MovementCompany c;
    QVERIFY(c.ready);
    QVERIFY(c.addCard(1, QStringLiteral("İSTANBUL"), QStringLiteral("Şehir")));
    MessageScript script;
    Tyeni_stok_hareketi w;
    QVERIFY(showActive(&w));
    // The pasted text has spaces and lower case. The save trims it and upper-cases it, so the
    // dotted "i" becomes "İ", and the stored code matches the card exactly.
    edit(&w, "Q1")->setText(QStringLiteral(" istanbul ")); // as a paste leaves it
    QTest::keyClick(&w, Qt::Key_F6);
    VERIFY_MESSAGES(script);
    QCOMPARE(edit(&w, "Q1")->text(), QStringLiteral("İSTANBUL"));
    QCOMPARE(c.scalar(QStringLiteral("SELECT STOK_KODU FROM stokhareketi_7")).toString(), QStringLiteral("İSTANBUL"));
    w.hide();
}

// The .moc include that follows is needed because this .cpp file declares a Q_OBJECT class.
VR_TEST(TestTyeni_stok_hareketi)
#include "tst_Tyeni_stok_hareketi.moc"
