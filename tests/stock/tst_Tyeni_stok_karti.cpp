/*
 * Qt Test cases that drive the stock card window through its keys, buttons and fields, and then
 * check the widgets, the record state and the rows stored in the database. Each test builds its
 * own CardCompany fixture and checks that it is ready. It seeds any cards, movements or units it
 * needs through that fixture, then opens a fresh Tyeni_stok_karti. Messages the window may show
 * are scripted with MessageScript before the step that raises them, and VERIFY_MESSAGES then
 * checks what was shown. A script with nothing expected means the step must show no message. In
 * these checks SModif() is true when the card is unchanged and false once it holds unsaved edits.
 */
#include "data/Session.h"
#include "dialogs/Tislem_yapiliyordurlan2.h"
#include "platform/ini/IniFile.h"
#include "platform/widgets/CurrencyEdit.h"
#include "stock/card/StockCardPrint.h"
#include "stock/card/Tyeni_stok_karti.h"
#include "support/MessageScript.h"
#include "support/ModalScope.h"
#include "support/TestRegistry.h"
#include "tst_CardScreenFixture.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

namespace {

QString figure(QWidget *w, const char *name)
{
    auto *l = w->findChild<QLabel *>(QString::fromLatin1(name));
    return l ? l->text() : QStringLiteral("<none>");
}

using TestWidgets::button;
using TestWidgets::edit;
using TestWidgets::grabTo;
using TestWidgets::showActive;
using TestWidgets::typeText;

// A picture file written by Qt.
bool writePicture(const QString &file, QSize size, Qt::GlobalColor colour)
{
    // Fills the image with the colour and draws a white ellipse inset by an eighth of each side.
    // For a 20×20 picture that is 2 pixels from every edge, which keeps scaling and cropping
    // visible in the grabbed screenshots. The result is whatever QImage::save reports, so a failed
    // write fails the calling QVERIFY.
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QPainter p(&image); // a shape, so that stretching and cropping show in a grab
    p.setBrush(Qt::white);
    p.drawEllipse(
        QRect(QPoint(0, 0), size).adjusted(size.width() / 8, size.height() / 8, -size.width() / 8, -size.height() / 8));
    p.end();
    return image.save(file);
}

} // namespace

// Each private slot is one Qt Test case. A slot ending in _data supplies the rows for the slot of
// the same name without that suffix.
class TestTyeni_stok_karti : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void typedCharactersFollowTheFieldRules_data();
    void typedCharactersFollowTheFieldRules();
    void pasteIntoCodeIsCleanedOnSave();
    void starFillsTheNextNumberWithoutDrawingIt();
    void enterMovesLikeTab();
    void newCardSavesAndBecomesEditable();
    void saveMessages_data();
    void saveMessages();
    void numberOutOfRangeIsNamedAndFocused_data();
    void numberOutOfRangeIsNamedAndFocused();
    void failedRenameKeepsTheTyping();
    void loadedCardShowsItsFigures();
    void figuresAnnounceTheirValues_data();
    void figuresAnnounceTheirValues();
    void undoAndNewAskAsTheStateSays();
    void closingAsksOnlyAboutChanges();
    void barcodeInSmallLettersOpensUnchanged();
    void deleteRefusesLinkedAndClosesAfterDelete();
    void lastCardKey();
    void pictures();
    void printTakesTheShownTexts();
    void dragsByCaptionsAndFigures_data();
    void dragsByCaptionsAndFigures();
    void fieldsCarryTheirCaptions();
    void layoutFitsAtDefaultSize();
};

void TestTyeni_stok_karti::typedCharactersFollowTheFieldRules_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    // Each row names a field by object name, the keystrokes typed into it, and the text the field
    // must show afterwards. Q1 is the code, Q2 the name, Q3 the barcode, Q9 a description and Q17
    // a special code. The code rows expect Turkish upper casing, so i becomes İ and ı becomes I.
    // Characters that a field refuses simply vanish from the shown text.
    QTest::newRow("code in Turkish upper case") << "Q1"
                                                << "çay"
                                                << "ÇAY";
    QTest::newRow("code i and ı") << "Q1"
                                  << "iıöşüğ1-"
                                  << "İIÖŞÜĞ1-";
    QTest::newRow("code refuses") << "Q1"
                                  << "a!b%c'd;e^f\"g"
                                  << "ABCDEFG";
    // The name field drops the refused characters but keeps the letter case as typed, unlike the
    // code field.
    QTest::newRow("name refuses, keeps case") << "Q2"
                                              << "Ab*c;d'e"
                                              << "Abcde";
    // Plain upper case here: the typed i shows as I, not the dotted İ that the code field would
    // give.
    QTest::newRow("barcode plain upper case") << "Q3"
                                              << "abi%"
                                              << "ABI";
    QTest::newRow("description refuses") << "Q9"
                                         << "x!y^z"
                                         << "xyz";
    QTest::newRow("special code refuses") << "Q17"
                                          << "k\"l"
                                          << "kl";
}

void TestTyeni_stok_karti::typedCharactersFollowTheFieldRules()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    CardCompany c;
    QVERIFY(c.ready);
    Tyeni_stok_karti w;
    QVERIFY(showActive(&w));
    QLineEdit *e = w.findChild<QLineEdit *>(field);
    QVERIFY(e);
    e->setFocus();
    // typeText sends real key events, so these checks exercise the per-keystroke filtering rather
    // than setText, which the later tests use to bypass it.
    typeText(e, typed);
    QCOMPARE(e->text(), shown);
}

void TestTyeni_stok_karti::pasteIntoCodeIsCleanedOnSave()
{
    CardCompany c;
    QVERIFY(c.ready);
    Tyeni_stok_karti w;
    QVERIFY(showActive(&w));
    QLineEdit *q1 = edit(&w, "Q1");
    // The clipboard holds leading spaces, a quote and more than 200 characters. Ctrl+V lets all of
    // it into the field, and the cleaning is only checked after saving.
    QGuiApplication::clipboard()->setText(QStringLiteral("  ab'c ") + QString(200, u'z'));
    q1->setFocus();
    QTest::keyClick(q1, Qt::Key_V, Qt::ControlModifier);
    QVERIFY(q1->text().contains(u'\'')); // paste passes
    edit(&w, "Q2")->setText(QStringLiteral("Ad"));
    MessageScript script;
    // F6 saves. A valid save must raise no message, and the card then switches to edit mode.
    QTest::keyClick(q1, Qt::Key_F6);
    VERIFY_MESSAGES(script);
    QCOMPARE(w.RECSTATUS, EDIT__);
    // After saving, the code is upper case, starts without the leading spaces, has lost the quote
    // and is cut to 22 characters: "ABC " followed by 18 Z. The stored STOK_KODU must equal what
    // the field shows.
    QCOMPARE(q1->text().size(), 22);
    QVERIFY(q1->text().startsWith(QStringLiteral("ABC ZZZ")));
    QCOMPARE(c.scalar(QStringLiteral("SELECT STOK_KODU FROM anastokgirisi_7")).toString(), q1->text());
    QVERIFY(w.SModif());
}

void TestTyeni_stok_karti::starFillsTheNextNumberWithoutDrawingIt()
{
    CardCompany c;
    QVERIFY(c.ready);
    // The numbering table is seeded with 41, so the next number offered is 42.
    QVERIFY(c.exec(QStringLiteral("INSERT INTO ref_anastokgirisi_7 VALUES (41)")));
    Tyeni_stok_karti w;
    QVERIFY(showActive(&w));
    QLineEdit *q1 = edit(&w, "Q1");
    q1->setText(QStringLiteral("X"));
    q1->setFocus();
    // The star key replaces whatever the code field held ("X") with the next number and moves
    // focus on to the name field. The check on ref_anastokgirisi_7 shows that the number is only
    // previewed: the table still holds 41 afterwards.
    QTest::keyClick(q1, '*');
    QCOMPARE(q1->text(), QStringLiteral("42"));
    QCOMPARE(QApplication::focusWidget(), edit(&w, "Q2"));
    QCOMPARE(c.scalar(QStringLiteral("SELECT REC_ID FROM ref_anastokgirisi_7")).toInt(), 41);
    QTest::keyClicks(edit(&w, "Q2"), QStringLiteral("Kalem"));
    MessageScript script;
    // The save shortcut is tested with Shift held, so F6 must work whatever modifier is down.
    // After saving, the card's OTOSN and the title both carry 42.
    QTest::keyClick(&w, Qt::Key_F6, Qt::ShiftModifier); // any modifier
    VERIFY_MESSAGES(script);
    QCOMPARE(w.SCRD.OTOSN, 42);
    QCOMPARE(w.windowTitle(), QStringLiteral("Stok Kartı [ 42 ]"));
}

void TestTyeni_stok_karti::enterMovesLikeTab()
{
    CardCompany c;
    QVERIFY(c.ready);
    Tyeni_stok_karti w;
    QVERIFY(showActive(&w));
    QStringList visited;
    QWidget *f = edit(&w, "Q1");
    f->setFocus();
    // Return is pressed 22 times from Q1 and the focused widget's name is recorded before each
    // press. The expected order is Q1 to Q20, followed by D1 and D2.
    for (int i = 0; i < 22; ++i) {
        visited << QApplication::focusWidget()->objectName();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }
    QStringList expected;
    for (int i = 1; i <= 20; ++i)
        expected << QStringLiteral("Q%1").arg(i);
    expected << QStringLiteral("D1") << QStringLiteral("D2");
    // A combo's line edit has focus inside the combo.
    for (QString &v : visited)
        if (v.isEmpty())
            v = QApplication::focusWidget()->parentWidget()->objectName();
    // The sizes must match exactly, but Q4 to Q6 are left out of the element comparison. Q4 at
    // least is a combo box, as newCardSavesAndBecomesEditable shows.
    QCOMPARE(visited.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i)
        if (!expected.at(i).startsWith(u'Q') || expected.at(i).mid(1).toInt() < 4 || expected.at(i).mid(1).toInt() > 6)
            QCOMPARE(visited.at(i), expected.at(i));
}

void TestTyeni_stok_karti::newCardSavesAndBecomesEditable()
{
    CardCompany c;
    QVERIFY(c.ready);
    // Two units are seeded. The unit combo Q4 must list both, with ADET first although KG was
    // inserted first.
    QVERIFY(c.exec(QStringLiteral("INSERT INTO birimtanimlari_7 VALUES ('KG')")));
    QVERIFY(c.exec(QStringLiteral("INSERT INTO birimtanimlari_7 VALUES ('ADET')")));
    Tyeni_stok_karti w;
    QVERIFY(showActive(&w));
    QCOMPARE(w.windowTitle(), QStringLiteral("Yeni Stok Kartı"));
    auto *q4 = w.findChild<QComboBox *>(QStringLiteral("Q4"));
    QCOMPARE(q4->count(), 2);
    QCOMPARE(q4->itemText(0), QStringLiteral("ADET"));
    // A freshly cleared new card counts as unchanged. Setting the code, the name, the unit and a
    // price makes SModif() false.
    QVERIFY(w.SModif()); // a cleared card is unchanged
    edit(&w, "Q1")->setText(QStringLiteral("k1"));
    // The quote in "O'Neil" is expected to be dropped on saving: the stored CINSI is "ONeil". The
    // code "k1" is stored and shown as "K1".
    edit(&w, "Q2")->setText(QStringLiteral("O'Neil"));
    q4->setEditText(QStringLiteral("KG"));
    w.findChild<CurrencyEdit *>(QStringLiteral("Q12"))->setValue(Currency::fromDouble(12.5));
    QVERIFY(!w.SModif());
    MessageScript script;
    w.saveCard();
    VERIFY_MESSAGES(script);
    QCOMPARE(w.RECSTATUS, EDIT__);
    QVERIFY(w.SModif());
    QCOMPARE(edit(&w, "Q1")->text(), QStringLiteral("K1"));
    // One concatenated query checks four stored columns at once: code, name, unit and price 1, so
    // 12.5 comes back as "12.5".
    QCOMPARE(c.scalar(QStringLiteral(
                          "SELECT STOK_KODU || '|' || CINSI || '|' || BIRIMI || '|' || FIYAT1 FROM anastokgirisi_7"))
                 .toString(),
             QStringLiteral("K1|ONeil|KG|12.5"));
    // Saving again without a change writes and says nothing.
    w.saveCard();
    // The same script object is reused. Since it expects nothing, the second save on an unchanged
    // card must show no message. It must also leave the busy dialog hidden and the MBtn2 button
    // enabled.
    VERIFY_MESSAGES(script);
    QVERIFY(!Tislem_yapiliyordurlan2::instance()->isVisible());
    QVERIFY(button(&w, "MBtn2")->isEnabled());
}

void TestTyeni_stok_karti::saveMessages_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("cards"); // cards stored afterwards
    // Each row gives the code and name typed in, the exact message expected, the button the script
    // answers with, and the number of cards stored afterwards. The fixture's card A1 "Alpha"
    // always counts as one. A code made only of spaces counts as missing.
    QTest::newRow("no code") << " "
                             << "x"
                             << "\r\nStok Kodu belirtilmemiş." << int(Msg::Ok) << 1;
    QTest::newRow("no name") << "N"
                             << "  "
                             << "\r\nStok Cinsi belirtilmemiş." << int(Msg::Ok) << 1;
    // Lower-case "a1" clashes with the stored "A1", so the code comparison runs on the upper-cased
    // text.
    QTest::newRow("code taken") << "a1"
                                << "x"
                                << "\r\nKayıt işlemi durduruldu..\r\n\r\nGirmeye çalıştırğınız \"Stok Kodu\" tanımlı."
                                << int(Msg::Ok) << 1;
    // A duplicate name only asks a question. Answering No stores nothing, while Yes stores the
    // second card, making 2.
    QTest::newRow("name taken, no") << "N"
                                    << "Alpha"
                                    << "\"Stok Cinsi\" tanımlı." << int(Msg::No) << 1;
    QTest::newRow("name taken, yes") << "N"
                                     << "Alpha"
                                     << "\"Stok Cinsi\" tanımlı." << int(Msg::Yes) << 2;
}

void TestTyeni_stok_karti::saveMessages()
{
    QFETCH(QString, code);
    QFETCH(QString, name);
    QFETCH(QString, message);
    QFETCH(int, answer);
    QFETCH(int, cards);
    CardCompany c;
    QVERIFY(c.ready);
    QVERIFY(c.addCard(1, QStringLiteral("A1"), QStringLiteral("Alpha")));
    Tyeni_stok_karti w;
    QVERIFY(showActive(&w));
    edit(&w, "Q1")->setText(code);
    edit(&w, "Q2")->setText(name);
    MessageScript script;
    script.expect(message, Msg::Button(answer));
    w.saveCard();
    VERIFY_MESSAGES(script);
    // When the answer is No, the question's default button must also be No. Pressing Enter on it
    // therefore does not store a duplicate name.
    if (answer == Msg::No)
        QCOMPARE(script.recorded().first().defaultButton, Msg::No);
    QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM anastokgirisi_7")).toInt(), cards);
    QVERIFY(!Tislem_yapiliyordurlan2::instance()->isVisible());
    QVERIFY(button(&w, "MBtn1")->isEnabled());
    // Only the row that stores a second card may leave the window in edit mode. Every refused or
    // declined save must keep it in new mode and leave MBtn1 enabled.
    QCOMPARE(w.RECSTATUS, cards == 2 ? EDIT__ : NEW__);
}

void TestTyeni_stok_karti::numberOutOfRangeIsNamedAndFocused_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::newRow("VAT of 118") << "Q19"
                                << "118"
                                << "\r\nKDV oranı 0 ile 100 arasında olmalıdır.";
    QTest::newRow("negative discount") << "Q20"
                                       << "-5"
                                       << "\r\nİskonto oranı 0 ile 100 arasında olmalıdır.";
    QTest::newRow("negative price") << "Q13"
                                    << "-1"
                                    << "\r\nFiyat 2 0 ile 1.000.000.000 arasında olmalıdır.";
    QTest::newRow("opening quantity, figures page away") << "D1"
                                                         << "5000000000"
                                                         << "\r\nYılbaşı devir miktarı -1.000.000.000 ile "
                                                            "1.000.000.000 arasında olmalıdır.";
}

void TestTyeni_stok_karti::numberOutOfRangeIsNamedAndFocused()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    CardCompany c;
    QVERIFY(c.ready);
    Tyeni_stok_karti w;
    QVERIFY(showActive(&w));
    edit(&w, "Q1")->setText(QStringLiteral("K1"));
    edit(&w, "Q2")->setText(QStringLiteral("Kalem"));
    auto *number = w.findChild<CurrencyEdit *>(field);
    number->setFocus();
    QTest::keyClicks(number, typed);
    // The opening balance sits on the first figures page; another page is shown.
    w.findChild<QStackedWidget *>(QStringLiteral("SAYFALAR"))->setCurrentIndex(2);

    MessageScript script;
    script.expect(message);
    // F6 is sent to whichever widget has focus, because the save shortcut must work from any
    // field.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6);
    VERIFY_MESSAGES(script);
    // The message must be a warning, and focus must return to the offending field. The field must
    // also become visible again, so for D1 the window has to switch back from page index 2 to the
    // page that holds it. Nothing is stored and the card stays new.
    QCOMPARE(script.recorded().first().kind, Msg::Kind::Warning);
    QCOMPARE(QApplication::focusWidget(), number);
    QVERIFY(number->isVisible());
    QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM anastokgirisi_7")).toInt(), 0);
    QCOMPARE(w.RECSTATUS, NEW__);
    QVERIFY(!Tislem_yapiliyordurlan2::instance()->isVisible());
    // The window is grabbed with the field's name in the file name, giving one screenshot per row.
    grabTo(&w, QStringLiteral("card-out-of-range-") + field);
}

void TestTyeni_stok_karti::failedRenameKeepsTheTyping()
{
    CardCompany c;
    QVERIFY(c.ready);
    // Card 3 gets one movement, so renaming its code also has to update stokhareketi_7. The
    // temporary trigger aborts any update on that table and so forces the rename to fail.
    QVERIFY(c.addCard(3, QStringLiteral("A1"), QStringLiteral("Alpha")));
    QVERIFY(c.addMovement(1, QStringLiteral("A1"), QStringLiteral("Alpha"), QStringLiteral("2024-03-05"), 4, 0, 10));
    QVERIFY(c.exec(QStringLiteral(
        "CREATE TEMP TRIGGER fail_move BEFORE UPDATE ON stokhareketi_7 BEGIN SELECT RAISE(ABORT, 'x'); END")));
    Tyeni_stok_karti w;
    QVERIFY(showActive(&w));
    w.GooSRecord(3);
    edit(&w, "Q1")->setText(QStringLiteral("b2"));
    MessageScript script;
    // The failed update must show one error message captioned "Dikkat". The fixture must log
    // exactly one error, from Update_SimpleSQL.
    script.expect(QStringLiteral("\r\nKayıt Güncelleme işlemi gerçekleştirilemedi."));
    w.saveCard();
    VERIFY_MESSAGES(script);
    QCOMPARE(script.recorded().first().kind, Msg::Kind::Error);
    QCOMPARE(script.recorded().first().caption, QStringLiteral("Dikkat"));
    QCOMPARE(c.errors, QStringList{QStringLiteral("Update_SimpleSQL")});
    // After the failure, the field keeps the typed code (upper-cased to B2) while the loaded
    // record, the title and the stored row keep A1. SModif() stays false, so the edit is still
    // pending and can be retried or undone.
    QCOMPARE(edit(&w, "Q1")->text(), QStringLiteral("B2"));
    QCOMPARE(w.SCRD.STOK_KODU, QStringLiteral("A1"));
    QVERIFY(!w.SModif());
    QCOMPARE(w.windowTitle(), QStringLiteral("Stok Kartı [ A1 ]"));
    QCOMPARE(c.scalar(QStringLiteral("SELECT STOK_KODU FROM anastokgirisi_7")).toString(), QStringLiteral("A1"));
    QVERIFY(button(&w, "MBtn2")->isEnabled());
}

void TestTyeni_stok_karti::loadedCardShowsItsFigures()
{
    CardCompany c;
    QVERIFY(c.ready);
    QVERIFY(c.addCard(3, QStringLiteral("A1"), QStringLiteral("Alpha"), 10, 50));
    QVERIFY(c.addMovement(1, QStringLiteral("A1"), QStringLiteral("Alpha"), QStringLiteral("2024-03-05"), 4, 0, 10));
    QVERIFY(c.addMovement(2, QStringLiteral("A1"), QStringLiteral("Alpha"), QStringLiteral("2024-03-06"), 0, 20, 15));
    Tyeni_stok_karti w;
    // Setting the state and OTOSN before show() makes the window load card 3 as it opens, instead
    // of starting a new card.
    w.RECSTATUS = EDIT__;
    w.SCRD.OTOSN = 3;
    w.show();
    QCOMPARE(w.windowTitle(), QStringLiteral("Stok Kartı [ A1 ]"));
    QCOMPARE(edit(&w, "Q2")->text(), QStringLiteral("Alpha"));
    // The expected figures follow from the seeded numbers. The card opens with 10 valued at 50,
    // giving an average of 5. Movements add 4 in at 10 and take 20 out at 15. The balance quantity
    // is 10 + 4 − 20 = −6, and the balance amount is 50 + 40 − 300 = −210. The dearest sale is 20
    // × 15 = 300.
    QCOMPARE(figure(&w, "D3"), QStringLiteral("5"));
    QCOMPARE(figure(&w, "G1"), QStringLiteral("4"));
    QCOMPARE(figure(&w, "C1"), QStringLiteral("20"));
    QCOMPARE(figure(&w, "B1"), QStringLiteral("-6"));
    QCOMPARE(figure(&w, "B2"), QStringLiteral("-210"));
    QCOMPARE(figure(&w, "B3"), QStringLiteral("35"));
    QCOMPARE(figure(&w, "W1"), QStringLiteral("05.03.2024"));
    QCOMPARE(figure(&w, "W8"), QStringLiteral("20"));
    QCOMPARE(figure(&w, "E4"), QStringLiteral("300"));
    // D4 is expected to show nothing for this card.
    QCOMPARE(figure(&w, "D4"), QString());
    QVERIFY(w.SModif());
    QVERIFY(!Tislem_yapiliyordurlan2::instance()->isVisible());
    grabTo(&w, QStringLiteral("card_loaded_page1"));
    auto *pages = w.findChild<QStackedWidget *>(QStringLiteral("SAYFALAR"));
    // The page buttons SAYBTN2 and SAYBTN3 must bring up the stacked pages SAY2 and SAY3, and each
    // page is grabbed.
    for (int p = 2; p <= 3; ++p) {
        QTest::mouseClick(w.findChild<QWidget *>(QStringLiteral("SAYBTN%1").arg(p)), Qt::LeftButton);
        QCOMPARE(pages->currentWidget()->objectName(), QStringLiteral("SAY%1").arg(p));
        grabTo(&w, QStringLiteral("card_loaded_page%1").arg(p));
    }
    // Loading another card keeps the page shown.
    QVERIFY(c.addCard(4, QStringLiteral("B1"), QStringLiteral("Beta")));
    // Card 4 has no movements, so its figures read 0. Loading it must not switch back from the
    // page currently shown.
    w.GooSRecord(4);
    QCOMPARE(pages->currentWidget()->objectName(), QStringLiteral("SAY3"));
    QCOMPARE(figure(&w, "G1"), QStringLiteral("0"));
    QCOMPARE(figure(&w, "B1"), QStringLiteral("0"));
}

void TestTyeni_stok_karti::figuresAnnounceTheirValues_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("captionLabel"); // a caption label of its own stands beside it
    // Each row names a figure label, its caption, the value it shows for card 3, and whether a
    // separate caption label stands beside it. Only the last-purchase, last-sale and dearest-sale
    // figures have such a label.
    QTest::newRow("opening average") << "D3"
                                     << "YILBAŞI DEVİR OR.FİYAT"
                                     << "5" << false;
    QTest::newRow("quantity in") << "G1"
                                 << "GİRİŞ MİKTAR"
                                 << "4" << false;
    QTest::newRow("quantity out") << "C1"
                                  << "ÇIKIŞ MİKTAR"
                                  << "20" << false;
    QTest::newRow("balance") << "B1"
                             << "BAKİYE MİKTAR"
                             << "-6" << false;
    QTest::newRow("last purchase date") << "W1"
                                        << "Son Alış Tarihi"
                                        << "05.03.2024" << true;
    QTest::newRow("last sale quantity") << "W8"
                                        << "Son Satış Miktarı"
                                        << "20" << true;
    QTest::newRow("dearest sale") << "E4"
                                  << "En Pahalı Satış Fiyatı"
                                  << "300" << true;
}

// A screen reader on a figure hears its value, with its caption as the
// description (and as the label that names it where one stands beside it),
// not the caption alone.
void TestTyeni_stok_karti::figuresAnnounceTheirValues()
{
    QFETCH(QString, label);
    QFETCH(QString, caption);
    QFETCH(QString, value);
    QFETCH(bool, captionLabel);
    CardCompany c;
    QVERIFY(c.ready);
    QVERIFY(c.addCard(3, QStringLiteral("A1"), QStringLiteral("Alpha"), 10, 50));
    QVERIFY(c.addMovement(1, QStringLiteral("A1"), QStringLiteral("Alpha"), QStringLiteral("2024-03-05"), 4, 0, 10));
    QVERIFY(c.addMovement(2, QStringLiteral("A1"), QStringLiteral("Alpha"), QStringLiteral("2024-03-06"), 0, 20, 15));
    Tyeni_stok_karti w;
    w.RECSTATUS = EDIT__;
    w.SCRD.OTOSN = 3;
    w.show();
    auto *figureLabel = w.findChild<QLabel *>(label);
    QVERIFY(figureLabel);
    QCOMPARE(figureLabel->text(), value);
    QAccessibleInterface *shown = QAccessible::queryAccessibleInterface(figureLabel);
    QVERIFY(shown);
    QCOMPARE(shown->text(QAccessible::Name), value);
    QCOMPARE(shown->text(QAccessible::Description), caption);
    QStringList namedBy;
    // The labels related to the figure are collected by name. Figures with a caption label beside
    // it must be labelled by exactly that caption, and the others by nothing.
    for (const auto &[other, relation] : shown->relations(QAccessible::Label))
        namedBy << other->text(QAccessible::Name);
    QCOMPARE(namedBy, captionLabel ? QStringList{caption} : QStringList{});
    // Another card, without movements: the name follows what is shown; an
    // empty figure is announced by its caption label, if it has one.
    QVERIFY(c.addCard(4, QStringLiteral("B1"), QStringLiteral("Beta")));
    w.GooSRecord(4);
    const QString now = figureLabel->text();
    // For card 4 the accessible name must follow the new text. When the text is empty and a
    // caption label exists, the caption stands in as the name. The description stays the caption
    // in every case.
    QCOMPARE(shown->text(QAccessible::Name), now.isEmpty() && captionLabel ? caption : now);
    QCOMPARE(shown->text(QAccessible::Description), caption);
}

void TestTyeni_stok_karti::undoAndNewAskAsTheStateSays()
{
    CardCompany c;
    QVERIFY(c.ready);
    QVERIFY(c.addCard(3, QStringLiteral("A1"), QStringLiteral("Alpha")));
    Tyeni_stok_karti w;
    QVERIFY(showActive(&w));
    {
        MessageScript script;
        script.expect(QStringLiteral("\r\nYeni kayıt modundasınız."));
        // F8, like the undo action, is refused on a new card with an information-style message.
        QTest::keyClick(&w, Qt::Key_F8);
        VERIFY_MESSAGES(script);
    }
    w.GooSRecord(3);
    {
        MessageScript script;
        script.expect(QStringLiteral("\r\nHerhangi bir değişiklik olmamış."));
        // Undo on a freshly loaded, untouched card only reports that nothing has changed, as an
        // information message.
        w.undoChanges();
        VERIFY_MESSAGES(script);
        QCOMPARE(script.recorded().first().kind, Msg::Kind::Information);
    }
    edit(&w, "Q2")->setText(QStringLiteral("Değişti"));
    w.findChild<CurrencyEdit *>(QStringLiteral("D1"))->setValue(Currency::fromDouble(3));
    {
        MessageScript script;
        // With both a text and a figure changed, undo restores the stored values without asking,
        // and the card counts as unchanged again.
        w.undoChanges();
        VERIFY_MESSAGES(script);
        QCOMPARE(edit(&w, "Q2")->text(), QStringLiteral("Alpha"));
        QVERIFY(w.SModif());
    }
    edit(&w, "Q9")->setText(QStringLiteral("x"));
    {
        MessageScript script;
        script.expect(QStringLiteral("Değişiklikler iptal edilecek.\r\n\r\nişleme devam edilsin mi?"), Msg::No);
        // Starting a new card over unsaved edits asks first. Answering No keeps edit mode and the
        // typed text.
        w.newCard();
        VERIFY_MESSAGES(script);
        QCOMPARE(w.RECSTATUS, EDIT__);
        QCOMPARE(edit(&w, "Q9")->text(), QStringLiteral("x"));
    }
    {
        MessageScript script;
        script.expect(QStringLiteral("Değişiklikler iptal edilecek.\r\n\r\nişleme devam edilsin mi?"), Msg::Yes);
        // F5 from inside a field is the same command. Answering Yes clears the fields, the title
        // and the figures and switches to new mode.
        QTest::keyClick(edit(&w, "Q9"), Qt::Key_F5);
        VERIFY_MESSAGES(script);
        QCOMPARE(w.RECSTATUS, NEW__);
        QCOMPARE(edit(&w, "Q1")->text(), QString());
        QCOMPARE(w.windowTitle(), QStringLiteral("Yeni Stok Kartı"));
        QCOMPARE(figure(&w, "G1"), QString());
    }
}

void TestTyeni_stok_karti::closingAsksOnlyAboutChanges()
{
    CardCompany c;
    QVERIFY(c.ready);
    Tyeni_stok_karti w;
    QVERIFY(showActive(&w));
    {
        MessageScript script;
        // F12 on a new card with no edits closes the window without any question.
        QTest::keyClick(&w, Qt::Key_F12);
        VERIFY_MESSAGES(script);
        QVERIFY(!w.isVisible());
    }
    w.show();
    edit(&w, "Q2")->setText(QStringLiteral("yarım"));
    {
        MessageScript script;
        script.expect(QStringLiteral("Stok kartında değişiklikler olmuş."), Msg::No);
        // MBtn15 is the close button. With an unsaved name it asks a confirmation, and answering
        // No keeps the window open.
        button(&w, "MBtn15")->click();
        VERIFY_MESSAGES(script);
        QVERIFY(w.isVisible());
        QCOMPARE(script.recorded().first().kind, Msg::Kind::Confirmation);
    }
    {
        MessageScript script;
        script.expect(QStringLiteral("Stok kartında değişiklikler olmuş."), Msg::Yes);
        // Closing by code goes through the same question, and Yes lets the window close.
        w.close();
        VERIFY_MESSAGES(script);
        QVERIFY(!w.isVisible());
    }
}

// A barcode stored in small letters (an import keeps what it reads) is shown
// as stored: the card opens unchanged and F12 closes it without a question.
// The barcode field once turned it upper case on loading, so the card seemed
// changed and closing asked about changes nobody had made.
void TestTyeni_stok_karti::barcodeInSmallLettersOpensUnchanged()
{
    CardCompany c;
    QVERIFY(c.ready);
    QVERIFY(c.addCard(3, QStringLiteral("A1"), QStringLiteral("Alpha")));
    QVERIFY(c.exec(QStringLiteral("UPDATE anastokgirisi_7 SET BARKODNO = 'abc1'")));
    Tyeni_stok_karti w;
    w.RECSTATUS = EDIT__;
    w.SCRD.OTOSN = 3;
    QVERIFY(showActive(&w));
    // The stored small-letter barcode must not count as a change, since SModif() is true right
    // after loading.
    QVERIFY(w.SModif());
    {
        MessageScript script;
        QTest::keyClick(edit(&w, "Q2"), Qt::Key_F12);
        VERIFY_MESSAGES(script);
        QVERIFY(!w.isVisible());
    }
    QLineEdit *barcode = edit(&w, "Q3");
    QCOMPARE(barcode->text(), QStringLiteral("abc1"));
    // Typed into, the whole barcode turns upper case, as it is stored on saving.
    QVERIFY(showActive(&w));
    barcode->setFocus();
    // The cursor is put at the end before typing, so the checks show that the whole text is
    // upper-cased on a keystroke. The cursor stays after the typed letter, at 5, and the card now
    // counts as changed.
    barcode->end(false);
    typeText(barcode, QStringLiteral("d"));
    QCOMPARE(barcode->text(), QStringLiteral("ABC1D"));
    QCOMPARE(barcode->cursorPosition(), 5);
    QVERIFY(!w.SModif());
}

void TestTyeni_stok_karti::deleteRefusesLinkedAndClosesAfterDelete()
{
    CardCompany c;
    QVERIFY(c.ready);
    QVERIFY(c.addCard(3, QStringLiteral("A1"), QStringLiteral("Alpha")));
    // Card 4 is stored with a picture reference "4.jpg" and no movements. Card 3 has one movement
    // linked to it.
    QVERIFY(c.addCard(4, QStringLiteral("B1"), QStringLiteral("Beta"), 0, 0, QStringLiteral("4.jpg")));
    QVERIFY(c.addMovement(1, QStringLiteral("A1"), QStringLiteral("Alpha"), QStringLiteral("2024-03-05"), 4, 0, 10));
    Tyeni_stok_karti w;
    QVERIFY(showActive(&w));
    {
        MessageScript script;
        script.expect(QStringLiteral("\r\nYeni kayıt modundasınız."));
        // F7 is the delete key. On a new card it is refused with the same new-mode message.
        QTest::keyClick(&w, Qt::Key_F7);
        VERIFY_MESSAGES(script);
    }
    w.GooSRecord(3);
    {
        MessageScript script;
        script.expect(QStringLiteral("\r\nAktif Stok Kartı Silinecek."), Msg::Yes)
            .expect(QStringLiteral(
                "\r\nSilmeye çalıştığınız Stok Kartına bağlı  1 kayıt bulundu.\r\n\r\nStok kartı silinemedi."));
        // Deleting card 3 asks first and, after Yes, reports the one linked record and refuses.
        // The window stays open.
        w.deleteCard();
        VERIFY_MESSAGES(script);
        QVERIFY(w.isVisible());
    }
    // The picture file is written into the window's picture folder before card 4 is loaded, so the
    // card shows a real pixmap.
    QVERIFY(writePicture(w.resdir() + QStringLiteral("4.jpg"), QSize(20, 20), Qt::green));
    w.GooSRecord(4);
    QVERIFY(!w.findChild<QLabel *>(QStringLiteral("STOK_RESMI"))->pixmap().isNull());
    edit(&w, "Q9")->setText(QStringLiteral("changed, then deleted"));
    {
        MessageScript script;
        script.expect(QStringLiteral("\r\nAktif Stok Kartı Silinecek."), Msg::Yes)
            .expect(QStringLiteral("\r\nİşlem tamamlandı."));
        // Even with an unsaved edit, a confirmed delete reports completion and closes the window
        // without asking about changes. Both the card row and its picture file must be gone
        // afterwards.
        w.deleteCard();
        VERIFY_MESSAGES(script); // and no question on closing
        QVERIFY(!w.isVisible());
    }
    QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM anastokgirisi_7 WHERE OTOSN = 4")).toInt(), 0);
    QVERIFY(!QFile::exists(w.resdir() + QStringLiteral("4.jpg")));
}

void TestTyeni_stok_karti::lastCardKey()
{
    CardCompany c;
    QVERIFY(c.ready);
    QVERIFY(c.addCard(3, QStringLiteral("A1"), QStringLiteral("Alpha")));
    QVERIFY(c.addCard(8, QStringLiteral("Z9"), QStringLiteral("Son")));
    Tyeni_stok_karti w;
    QVERIFY(showActive(&w));
    MessageScript script;
    script.expect(QStringLiteral("Stok Kodu : Z9\r\nStok Cinsi : Son"));
    // Ctrl+F2 reports the code and name of the last card, here Z9 with OTOSN 8 ahead of A1 with 3,
    // in a message captioned "Son Stok Kart Bilgileri".
    QTest::keyClick(edit(&w, "Q2"), Qt::Key_F2, Qt::ControlModifier);
    VERIFY_MESSAGES(script);
    QCOMPARE(script.recorded().first().caption, QStringLiteral("Son Stok Kart Bilgileri"));
    // With Shift also held, nothing more may be shown, so the key needs Ctrl alone.
    QTest::keyClick(edit(&w, "Q2"), Qt::Key_F2, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(script.recorded().size(), 1); // Ctrl alone
}

void TestTyeni_stok_karti::pictures()
{
    CardCompany c;
    QVERIFY(c.ready);
    const QString small = c.dir.file(QStringLiteral("resim.jpg"));
    const QString huge = c.dir.file(QStringLiteral("buyuk.jpg"));
    const QString notAPicture = c.dir.file(QStringLiteral("metin.jpg"));
    QVERIFY(writePicture(small, QSize(300, 200), Qt::darkCyan));
    {
        // An 8000×8000 grey image saved at JPEG quality 30 stays small on disk but decodes large.
        // The later check limits the shown pixmap to 2048 pixels in width.
        QImage big(8000, 8000, QImage::Format_Grayscale8);
        big.fill(Qt::darkGray);
        QVERIFY(big.save(huge, "JPG", 30));
    }
    {
        // A file with a .jpg name but text content, which the picture loader must reject.
        QFile f(notAPicture);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("this is no picture");
    }
    Tyeni_stok_karti w;
    QVERIFY(showActive(&w));
    auto *picture = w.findChild<QLabel *>(QStringLiteral("STOK_RESMI"));
    QCOMPARE(picture->text(), QStringLiteral("Resim Yüklenmemiş"));
    grabTo(&w, QStringLiteral("card_new"));
    QString choose;
    int viewers = 0;
    // Every modal dialog opened during the test goes to this callback. A file dialog has the
    // current value of choose selected and is accepted. Any other dialog is rejected, and it is
    // counted as a viewer when its object name is "picture_prew".
    ModalScope modal([&](QDialog *d) {
        auto *fd = qobject_cast<QFileDialog *>(d);
        if (!fd) {
            viewers += d->objectName() == u"picture_prew";
            return int(QDialog::Rejected);
        }
        fd->selectFile(choose);
        return int(QDialog::Accepted);
    });

    choose = notAPicture;
    {
        MessageScript script;
        // An unreadable file is named in the message, and no picture reference is kept.
        script.expect(notAPicture + QStringLiteral("\r\nResim bulunamadı..."));
        w.addPicture();
        VERIFY_MESSAGES(script);
        QCOMPARE(w.pictureReference(), QString());
    }
    choose = huge;
    w.addPicture();
    // Until the card is saved, the reference is the chosen file's full path.
    QCOMPARE(w.pictureReference(), huge);
    QVERIFY(!picture->pixmap().isNull());
    QVERIFY(picture->pixmap().width() <= 2048);

    choose = small;
    w.addPicture();
    QCOMPARE(w.pictureReference(), small);
    edit(&w, "Q1")->setText(QStringLiteral("R1"));
    edit(&w, "Q2")->setText(QStringLiteral("Resimli"));
    {
        MessageScript script;
        // Saving copies the chosen picture into resdir(). The reference becomes the stored name
        // "1.jpg", and the saved card counts as unchanged.
        w.saveCard();
        VERIFY_MESSAGES(script);
    }
    QCOMPARE(w.pictureReference(), QStringLiteral("1.jpg"));
    QVERIFY(QFile::exists(w.resdir() + QStringLiteral("1.jpg")));
    QVERIFY(!picture->pixmap().isNull());
    QVERIFY(w.SModif());
    grabTo(&w, QStringLiteral("card_with_picture"));

    // Fit is remembered in the settings.
    w.findChild<QAction *>(QStringLiteral("ResmiOtomatikSigdir"))->trigger();
    QVERIFY(picture->hasScaledContents());
    QVERIFY(
        IniFile(session().settingsPath()).readBool(QStringLiteral("AYARLAR"), QStringLiteral("resimotosigdir"), false));
    grabTo(&w, QStringLiteral("card_with_picture_fit"));

    // Shown at its own size in the viewer.
    QTest::mouseDClick(picture, Qt::LeftButton);
    QCOMPARE(viewers, 1);

    // Clearing asks, and the stored file goes only with the save.
    {
        MessageScript script;
        script.expect(QStringLiteral("\r\nResim silinecek.\r\n\r\nişleme devam edilsin mi?"), Msg::Yes);
        // After Yes the label goes back to its placeholder text and the card counts as changed.
        // The stored 1.jpg is removed only by the following save, which must show no message.
        w.clearPicture();
        VERIFY_MESSAGES(script);
        QCOMPARE(picture->text(), QStringLiteral("Resim Yüklenmemiş"));
        QVERIFY(QFile::exists(w.resdir() + QStringLiteral("1.jpg")));
        QVERIFY(!w.SModif());
        w.saveCard();
        VERIFY_MESSAGES(script);
        QVERIFY(!QFile::exists(w.resdir() + QStringLiteral("1.jpg")));
    }

    // A chosen file that has gone by the time of the save.
    choose = small;
    w.addPicture();
    // The chosen file is deleted between choosing and saving. The save must name the missing path,
    // clear the picture and leave no reference.
    QVERIFY(QFile::remove(small));
    {
        MessageScript script;
        script.expect(QStringLiteral("\r\nResim Bulunmadı:\r\n") + small);
        w.saveCard();
        VERIFY_MESSAGES(script);
        QCOMPARE(picture->text(), QStringLiteral("Resim Yüklenmemiş"));
        QCOMPARE(w.pictureReference(), QString());
    }
}

void TestTyeni_stok_karti::printTakesTheShownTexts()
{
    CardCompany c;
    QVERIFY(c.ready);
    QVERIFY(c.addCard(3, QStringLiteral("A1"), QStringLiteral("Alpha"), 10, 50));
    QVERIFY(c.addMovement(1, QStringLiteral("A1"), QStringLiteral("Alpha"), QStringLiteral("2024-03-05"), 4, 0, 10));
    Tyeni_stok_karti w;
    QVERIFY(showActive(&w));
    {
        MessageScript script;
        script.expect(QStringLiteral("\r\nYeni kayıt modundasınız."));
        // MBtn6 is the print button. On a new card it is refused with the new-mode message.
        button(&w, "MBtn6")->click();
        VERIFY_MESSAGES(script);
    }
    w.GooSRecord(3);
    edit(&w, "Q9")->setText(QStringLiteral("not saved yet"));
    // printData() must read what the fields and figures show, including the unsaved Q9 text.
    // Numeric fields come out with two decimals and a decimal comma ("18,00", "10,00"). The
    // balance is 10 + 4 = 14 for this single incoming movement.
    const StockCardPrintData d = w.printData();
    QCOMPARE(d.Q1, QStringLiteral("A1"));
    QCOMPARE(d.Q9, QStringLiteral("not saved yet"));
    QCOMPARE(d.Q4, QStringLiteral("ADET"));
    QCOMPARE(d.Q12, QStringLiteral("1"));
    QCOMPARE(d.Q19, QStringLiteral("18,00"));
    QCOMPARE(d.D1, QStringLiteral("10,00"));
    QCOMPARE(d.D3, QStringLiteral("5"));
    QCOMPARE(d.G1, QStringLiteral("4"));
    QCOMPARE(d.B1, QStringLiteral("14"));
    QCOMPARE(d.W1, QStringLiteral("05.03.2024"));
    // Card 3 was stored without a picture, so the stored picture path is empty.
    QCOMPARE(d.storedPicture, QString());
}

void TestTyeni_stok_karti::dragsByCaptionsAndFigures_data()
{
    QTest::addColumn<QString>("handle");
    QTest::addColumn<bool>("moves");
    // A caption, a figure panel and the window background each drag the window, while an input
    // field must not.
    QTest::newRow("caption") << "lbl_StokKodu" << true;
    QTest::newRow("figure panel") << "G1" << true;
    QTest::newRow("window background") << "yeni_stok_karti" << true;
    QTest::newRow("a field") << "Q2" << false;
}

void TestTyeni_stok_karti::dragsByCaptionsAndFigures()
{
    QFETCH(QString, handle);
    QFETCH(bool, moves);
    CardCompany c;
    QVERIFY(c.ready);
    Tyeni_stok_karti w;
    QVERIFY(showActive(&w));
    w.move(100, 100);
    // The window's own object name selects the window itself, because findChild searches only
    // children.
    QWidget *h = handle == w.objectName() ? &w : w.findChild<QWidget *>(handle);
    QVERIFY(h);
    const QPoint start = w.pos();
    // The button is pressed at (3,3) and released at (43,23) in the handle's coordinates. A drag
    // must therefore move the window by exactly (40,20).
    const QPointF from(3, 3), to(43, 23);
    QMouseEvent press(QEvent::MouseButtonPress, from, h->mapToGlobal(from), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(h, &press);
    QMouseEvent move(QEvent::MouseMove, to, h->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(h, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, to, h->mapToGlobal(to), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(h, &release);
    QCOMPARE(w.pos(), moves ? start + QPoint(40, 20) : start);
}

void TestTyeni_stok_karti::fieldsCarryTheirCaptions()
{
    CardCompany c;
    QVERIFY(c.ready);
    Tyeni_stok_karti w;
    const QList<QPair<QString, QString>> expected{
        {u"Q1"_qs, u"Stok Kodu"_qs},    {u"Q2"_qs, u"Cinsi"_qs},           {u"Q3"_qs, u"Barkod No"_qs},
        {u"Q4"_qs, u"Birimi"_qs},       {u"Q5"_qs, u"Sınıfı"_qs},          {u"Q6"_qs, u"Grubu"_qs},
        {u"Q7"_qs, u"Raf No"_qs},       {u"Q8"_qs, u"Göz No :"_qs},        {u"Q9"_qs, u"Açıklama 1"_qs},
        {u"Q10"_qs, u"Açıklama 2"_qs},  {u"Q11"_qs, u"Açıklama 3"_qs},     {u"Q12"_qs, u"Fiyat 1"_qs},
        {u"Q13"_qs, u"Fiyat 2"_qs},     {u"Q14"_qs, u"Fiyat 3"_qs},        {u"Q15"_qs, u"Fiyat 4"_qs},
        {u"Q16"_qs, u"Özel Kod 1"_qs},  {u"Q17"_qs, u"Özel Kod 2"_qs},     {u"Q18"_qs, u"Kritik Stok Seviyesi :"_qs},
        {u"Q19"_qs, u"KDV Oranı :"_qs}, {u"Q20"_qs, u"İskonto Oranı :"_qs}};
    QHash<QWidget *, QString> captions;
    // Captions are collected from labels that have a buddy, keyed by that buddy widget. Each
    // listed field must be the buddy of its exact caption and also carry an accessible name.
    for (QLabel *l : w.findChildren<QLabel *>())
        if (l->buddy())
            captions.insert(l->buddy(), l->text());
    for (const auto &[name, caption] : expected) {
        QWidget *field = w.findChild<QWidget *>(name);
        QVERIFY2(field, qPrintable(name));
        QCOMPARE(captions.value(field), caption);
        QVERIFY(!field->accessibleName().isEmpty());
    }
    // The opening-balance fields D1 and D2 have no caption of their own in the list, so their
    // accessible names must start with the opening-balance wording.
    for (const char *name : {"D1", "D2"})
        QVERIFY(w.findChild<QWidget *>(QString::fromLatin1(name))->accessibleName().startsWith(u"YILBAŞI DEVİR"));
    for (QPushButton *b : w.findChildren<QPushButton *>())
        QVERIFY(!b->text().isEmpty());
    // The tooltips are compared character for character, including the missing space in "Kısayol
    // :F12".
    QCOMPARE(button(&w, "MBtn1")->toolTip(), QStringLiteral("Kısayol : F5"));
    QCOMPARE(button(&w, "MBtn15")->toolTip(), QStringLiteral("Kısayol :F12"));
    // MBtn17 must be disabled yet still explain itself through a non-empty tooltip.
    QVERIFY(!button(&w, "MBtn17")->isEnabled());
    QVERIFY(!button(&w, "MBtn17")->toolTip().isEmpty());
}

void TestTyeni_stok_karti::layoutFitsAtDefaultSize()
{
    CardCompany c;
    QVERIFY(c.ready);
    Tyeni_stok_karti w;
    QVERIFY(showActive(&w));
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // Every caption and button shows its whole text at the window's fixed size.
    for (QLabel *l : w.findChildren<QLabel *>()) {
        // Empty and hidden labels are skipped, and so is the picture label, whose placeholder text
        // is not checked against its width.
        if (l->text().isEmpty() || !l->isVisibleTo(&w) || l->objectName() == u"STOK_RESMI")
            continue;
        QVERIFY2(l->width() >= l->fontMetrics().horizontalAdvance(l->text()),
                 qPrintable(l->objectName() + u' ' + l->text()));
    }
    // Buttons get one pixel of slack below their size hint.
    for (QPushButton *b : w.findChildren<QPushButton *>())
        QVERIFY2(b->width() >= b->sizeHint().width() - 1, qPrintable(b->text()));
    // Equal minimum and maximum sizes show that the window cannot be resized, so these width
    // checks cover the only size it can take.
    QCOMPARE(w.minimumSize(), w.maximumSize()); // fixed size
}

// Registers the test class with the project's test runner.
VR_TEST(TestTyeni_stok_karti)
#include "tst_Tyeni_stok_karti.moc"
