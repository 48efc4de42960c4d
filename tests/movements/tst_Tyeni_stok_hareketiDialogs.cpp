/*
 * Drives the stock movement entry screen Tyeni_stok_hareketi through the modal dialogs its keys
 * open: F11 the party list, F1 the stock lookup, F9 the new card, F10 the card view, plus F8 undo
 * and F6 save. Each test builds its own MovementCompany database and a MessageScript of expected
 * messages, then installs a ModalScope callback that answers whichever dialog opens as the user
 * would. The callback casts the dialog to the type it expects and fills or reads it. The test then
 * checks the screen's fields, focus, stored rows and recorded messages.
 */
#include "data/TDATA_TABLOLAR.h"
#include "movements/core/MovementStore.h"
#include "movements/entry/TSAMU_LIS.h"
#include "movements/entry/Tyeni_stok_hareketi.h"
#include "platform/number/Formats.h"
#include "platform/widgets/CurrencyEdit.h"
#include "stock/card/Thareketten_stok_tanimlama.h"
#include "stock/lookup/Tstok_sorgulama_listesi.h"
#include "support/MessageScript.h"
#include "support/ModalScope.h"
#include "support/TestRegistry.h"
#include "tst_MovementFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>

// The dialogs the movement entry opens: the party list, the stock lookup
// list, the short card dialog (new card and viewing); and undoing and a
// failed insert as the screen shows them.
namespace {

// The card ABC and its movement 5, made on the entry screen and shown there.
bool showStoredMovement(MovementCompany &c, Tyeni_stok_hareketi &w)
{
    // The && chain stops at the first failing step, so the screen is asked to show movement 5 only
    // once the company is ready and the card and movement rows are in; callers wrap the result in
    // QVERIFY.
    return c.ready && c.addCard(1, QStringLiteral("ABC"), QStringLiteral("Alpha")) && addOwnMovement(5, 1, 0, 1)
        && showStored(w, 5);
}

} // namespace

// Each private slot is one QtTest case, and each creates its own company, screen and message
// script, so no state passes from one case to the next.
class TestTyeni_stok_hareketiDialogs : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void partyListNarrowsAndChooses();
    void stockLookupFillsTheStock();
    void unknownNumberDefinesANewCard();
    void stockDetailsShowsTheCard();
    void undoGivesTheStoredValuesBack();
    void failedInsertKeepsTheScreenNew();
};

void TestTyeni_stok_hareketiDialogs::partyListNarrowsAndChooses()
{
    MovementCompany c;
    QVERIFY(c.ready);
    // Four movements give three distinct parties; the two "Ankara" rows show that the list returns
    // each party once.
    QVERIFY(addOwnMovement(1, 1, 0, 1, QStringLiteral("İzmir Ltd")));
    QVERIFY(addOwnMovement(2, 1, 0, 1, QStringLiteral("ızgara")));
    QVERIFY(addOwnMovement(3, 1, 0, 1, QStringLiteral("Ankara")));
    QVERIFY(addOwnMovement(4, 1, 0, 1, QStringLiteral("Ankara")));
    // Distinct, in Turkish order (ı before i).
    QCOMPARE(MovementStore::parties(),
             (QStringList{QStringLiteral("Ankara"), QStringLiteral("ızgara"), QStringLiteral("İzmir Ltd")}));
    // Nothing is scripted here, so the check at the end expects no message during the party list
    // round trip.
    MessageScript script;
    Tyeni_stok_hareketi w;
    QVERIFY(showActive(&w));
    QStringList listed;
    int allRows = 0;
    QString title;
    // The callback runs in place of the dialog's own modal loop; any dialog other than TSAMU_LIS
    // is rejected, which would leave the captured values empty and fail the comparisons.
    ModalScope modal([&](QDialog *d) -> int {
        auto *list = qobject_cast<TSAMU_LIS *>(d);
        if (!list)
            return int(QDialog::Rejected);
        // The dialog is shown so that the key clicks and the screenshot act on a visible widget.
        d->show();
        title = d->windowTitle();
        // Typing "i" narrows the grid as the filter is typed, and the rows are read before the
        // filter is cleared.
        QTest::keyClicks(list->filter, QStringLiteral("i"));
        grabTo(d, QStringLiteral("movement-party-list"));
        for (int r = 0; r < list->grid->model()->rowCount(); ++r)
            listed << list->grid->model()->index(r, 0).data().toString();
        QTest::keyClick(list->filter, Qt::Key_Escape); // empties the filter
        // With the filter emptied, all three distinct parties come back.
        allRows = list->grid->model()->rowCount();
        // "AN" leaves only Ankara; F11 inside the list chooses it, and returning d->result() hands
        // that choice back to the screen.
        QTest::keyClicks(list->filter, QStringLiteral("AN"));
        QTest::keyClick(list, Qt::Key_F11);
        return d->result();
    });
    QTest::keyClick(&w, Qt::Key_F11);
    QCOMPARE(title, QStringLiteral("Kayıtlı Ürün Satıcı/Ürün Alıcı bilgisi"));
    QCOMPARE(listed, QStringList{QStringLiteral("İzmir Ltd")}); // i folds to İ, not to ı
    QCOMPARE(allRows, 3);
    // The chosen party lands in Q4, and focus moves on to Q5.
    QCOMPARE(edit(&w, "Q4")->text(), QStringLiteral("Ankara"));
    QCOMPARE(w.focusWidget(), edit(&w, "Q5"));
    VERIFY_MESSAGES(script);
    w.hide();
}

void TestTyeni_stok_hareketiDialogs::stockLookupFillsTheStock()
{
    MovementCompany c;
    QVERIFY(c.ready);
    QVERIFY(c.addCard(1, QStringLiteral("ABC"), QStringLiteral("Alpha")));
    TDATA_TABLOLAR &tablolar = c.tablolar();
    MessageScript script;
    Tyeni_stok_hareketi w;
    // The screen takes the company's stock list query before it is shown, so F1 has a query to
    // open the lookup with.
    w.setLookupQuery(tablolar.SQLSTOKLIST);
    QVERIFY(showActive(&w));
    int shown = 0;
    // Instead of picking a row, the callback writes stokvalues directly and sets confirmed; these
    // are what the screen copies into its fields.
    ModalScope modal([&](QDialog *d) {
        auto *list = qobject_cast<Tstok_sorgulama_listesi *>(d);
        if (!list)
            return int(QDialog::Rejected);
        ++shown;
        list->stokvalues.STOK_KODU = QStringLiteral("ABC");
        list->stokvalues.CINSI = QStringLiteral("Alpha");
        list->stokvalues.BIRIMI = QStringLiteral("KG");
        list->stokvalues.KDV = Currency::fromInt(8);
        list->stokvalues.ISKONTO = Currency::fromInt(5);
        list->stokvalues.FIYAT1 = *parseCurrency(QStringLiteral("2,5"));
        list->confirmed = true;
        return int(QDialog::Accepted);
    });
    // F1 must open the lookup exactly once, which shown counts.
    QTest::keyClick(&w, Qt::Key_F1);
    QCOMPARE(shown, 1);
    QCOMPARE(edit(&w, "Q1")->text(), QStringLiteral("ABC"));
    QCOMPARE(edit(&w, "Q2")->text(), QStringLiteral("Alpha"));
    QCOMPARE(edit(&w, "Q15")->text(), QStringLiteral("KG"));
    // FloatToStr prints with a comma decimal and no trailing zeros, so 8, 5 and 2,5 come back as
    // they were given.
    QCOMPARE(FloatToStr(num(&w, "Q12")->value()), QStringLiteral("8"));
    QCOMPARE(FloatToStr(num(&w, "Q10")->value()), QStringLiteral("5"));
    QCOMPARE(FloatToStr(num(&w, "Q9")->value()), QStringLiteral("2,5"));
    QCOMPARE(QApplication::focusWidget(), edit(&w, "Q4"));
    VERIFY_MESSAGES(script);
    w.hide();
}

void TestTyeni_stok_hareketiDialogs::unknownNumberDefinesANewCard()
{
    MovementCompany c;
    QVERIFY(c.ready);
    MessageScript script;
    // No card exists, so the screen asks about the unknown number; answering Yes leads on to the
    // card dialog.
    script.expect(QStringLiteral("GİRMİŞ OLDUĞUNUZ STOK NUMARASI BULUNAMADI"), Msg::Yes);
    Tyeni_stok_hareketi w;
    QVERIFY(showActive(&w));
    QString givenCode;
    QChar mode;
    ModalScope modal([&](QDialog *d) {
        auto *card = qobject_cast<Thareketten_stok_tanimlama *>(d);
        if (!card)
            return int(QDialog::Rejected);
        givenCode = card->DBEdit1->text();
        mode = card->paramx;
        card->DBEdit2->setText(QStringLiteral("Yeni Ürün"));
        card->DBEdit8->setValue(Currency::fromInt(7));
        card->DBEdit14->setValue(Currency::fromInt(18));
        // Clicking BtnTamam closes the dialog itself, and its result is passed back as the exec
        // result.
        card->findChild<QPushButton *>(QStringLiteral("BtnTamam"))->click();
        return d->result();
    });
    edit(&w, "Q1")->setText(QStringLiteral("X-1"));
    // F9 in Q1 looks up "X-1".
    QTest::keyClick(edit(&w, "Q1"), Qt::Key_F9);
    VERIFY_MESSAGES(script);
    QCOMPARE(mode, QLatin1Char('N'));
    QCOMPARE(givenCode, QStringLiteral("X-1"));
    // The card is stored in anastokgirisi_7 under the code the screen passed in.
    QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM anastokgirisi_7 WHERE STOK_KODU = 'X-1'")).toInt(), 1);
    QCOMPARE(edit(&w, "Q1")->text(), QStringLiteral("X-1"));
    QCOMPARE(edit(&w, "Q2")->text(), QStringLiteral("Yeni Ürün"));
    // The card's DBEdit8 value 7 shows up in Q9 and DBEdit14's 18 in Q12.
    QCOMPARE(FloatToStr(num(&w, "Q9")->value()), QStringLiteral("7"));
    QCOMPARE(FloatToStr(num(&w, "Q12")->value()), QStringLiteral("18"));
    w.hide();
}

void TestTyeni_stok_hareketiDialogs::stockDetailsShowsTheCard()
{
    MovementCompany c;
    MessageScript script;
    // This message is expected only for the second F10, after a twin card exists.
    script.expect(QStringLiteral("\r\nStok Kartına erişilemiyor."));
    Tyeni_stok_hareketi w;
    QVERIFY(showStoredMovement(c, w));
    QChar mode;
    QString code;
    // The callback only records the mode and the code it was given, then rejects, so nothing
    // changes in the database.
    ModalScope modal([&](QDialog *d) {
        if (auto *card = qobject_cast<Thareketten_stok_tanimlama *>(d)) {
            mode = card->paramx;
            code = card->ISLEM_GORECEK_STOK_KODU;
        }
        return int(QDialog::Rejected);
    });
    // F10 opens the card in mode 'G' for the stock code of the movement on the screen.
    QTest::keyClick(&w, Qt::Key_F10);
    QCOMPARE(mode, QLatin1Char('G'));
    QCOMPARE(code, QStringLiteral("ABC"));
    // A second card with the same code: no single card to show.
    QVERIFY(c.addCard(2, QStringLiteral("ABC"), QStringLiteral("Twin")));
    QTest::keyClick(&w, Qt::Key_F10);
    VERIFY_MESSAGES(script);
    w.hide();
}

void TestTyeni_stok_hareketiDialogs::undoGivesTheStoredValuesBack()
{
    MovementCompany c;
    MessageScript script;
    // This information message is the answer to the first F8, given before anything was edited.
    script.expect(QStringLiteral("\r\nHerhangi bir değişiklik olmamış."));
    Tyeni_stok_hareketi w;
    QVERIFY(showStoredMovement(c, w));
    QTest::keyClick(&w, Qt::Key_F8);
    edit(&w, "Q5")->setText(QStringLiteral("değişti"));
    num(&w, "Q9")->setValue(Currency::fromInt(99));
    // HModif() reads false while the edits stand and true once the second F8 has put the stored
    // values back: Q5 empty and Q9 at 1.
    QVERIFY(!w.HModif());
    QTest::keyClick(&w, Qt::Key_F8);
    QVERIFY(w.HModif());
    QCOMPARE(edit(&w, "Q5")->text(), QString());
    QCOMPARE(FloatToStr(num(&w, "Q9")->value()), QStringLiteral("1"));
    VERIFY_MESSAGES(script);
    QCOMPARE(script.recorded().first().kind, Msg::Kind::Information);
    w.hide();
}

void TestTyeni_stok_hareketiDialogs::failedInsertKeepsTheScreenNew()
{
    MovementCompany c;
    QVERIFY(c.ready);
    QVERIFY(c.addCard(1, QStringLiteral("ABC"), QStringLiteral("Alpha")));
    // The temporary trigger aborts every insert into stokhareketi_7, so the save fails in the
    // database rather than in the screen's checks.
    QVERIFY(c.exec(QStringLiteral("CREATE TEMP TRIGGER t_refuse BEFORE INSERT ON stokhareketi_7 "
                                  "BEGIN SELECT RAISE(ABORT, 'refused'); END")));
    MessageScript script;
    script.expect(QStringLiteral("\r\nKayıt işlemi gerçekleştirilemedi."));
    Tyeni_stok_hareketi w;
    QVERIFY(showActive(&w));
    edit(&w, "Q1")->setText(QStringLiteral("ABC"));
    num(&w, "Q7")->setValue(Currency::fromInt(1));
    QTest::keyClick(&w, Qt::Key_F6);
    VERIFY_MESSAGES(script);
    QCOMPARE(script.recorded().first().caption, QStringLiteral("Dikkat"));
    QCOMPARE(script.recorded().first().kind, Msg::Kind::Error);
    // c.errors names the failing step once: InsertSQL.
    QCOMPARE(c.errors, QStringList{QStringLiteral("InsertSQL")});
    // After the failure the record stays NEW__ and ANA_BILGI stays enabled, so the user can save
    // again without retyping.
    QCOMPARE(w.RECSTATUS, NEW__);
    QVERIFY(w.findChild<QWidget *>(QStringLiteral("ANA_BILGI"))->isEnabled());
    // Saved again once the table takes it, under the next number.
    QVERIFY(c.exec(QStringLiteral("DROP TRIGGER t_refuse")));
    // The same entered fields are saved by a second F6, and the record switches to EDIT__.
    QTest::keyClick(&w, Qt::Key_F6);
    QCOMPARE(w.RECSTATUS, EDIT__);
    QCOMPARE(w.HCRD.GIZLI_NO, 2);
    w.hide();
}

VR_TEST(TestTyeni_stok_hareketiDialogs)
#include "tst_Tyeni_stok_hareketiDialogs.moc"
