/*
 * Exercises the Thareketten_stok_tanimlama dialog, which stores a new stock card when paramx is
 * 'N' and shows a card with its movement figures when it is 'G'. init builds a fresh TestCompany
 * with unit, class and group rows, a NoDataReports collector and the dialog; cleanup fails the
 * test when the data layer reported anything, then deletes all three. run() lets a ModalScope
 * handler show the dialog, run the test's steps inside its modal loop and return its result, which
 * is preset to -1 so a dialog never closed is visible. The free helpers add cards and movements
 * with bound values and count cards, so tests check what was actually stored.
 */
#include "data/DataReport.h"
#include "data/RecordHelpers.h"
#include "platform/number/Formats.h"
#include "platform/sqlite/Database.h"
#include "platform/widgets/CurrencyEdit.h"
#include "stock/card/Thareketten_stok_tanimlama.h"
#include "support/MessageScript.h"
#include "support/ModalScope.h"
#include "support/TestCompany.h"
#include "support/TestRegistry.h"
#include "tst_CardScreenFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

namespace {

// Logs the driver's error with the statement and returns false, letting QVERIFY fail at the
// caller.
bool exec(const QString &sql)
{
    QSqlQuery q(Database::connection());
    if (!q.exec(sql)) {
        qWarning() << q.lastError().text() << sql;
        return false;
    }
    return true;
}

// A card with opening quantity `opening`; everything else fixed.
bool addCard(int otosn, const QString &code, const QString &name, double opening = 0)
{
    QSqlQuery q(Database::connection());
    // Fills all 25 columns by position; only the number, code, name, opening quantity, opening
    // amount (twice the quantity) and date 2018-01-02 vary, while unit ADET, first price 1.5 and
    // barcode 869123 are fixed.
    q.prepare(QStringLiteral("INSERT INTO anastokgirisi_7 VALUES (?,?,?,'ADET','HIRDAVAT','VİDA','a1','a2','a3',"
                             "1.5,2,3,4,7,18,5,'','o1','o2',?,?,'R4','G9','869123',?)"));
    for (const QVariant &v : QVariantList{otosn, code, name, opening, opening * 2, QStringLiteral("2018-01-02")})
        q.addBindValue(v);
    return q.exec();
}

bool addMove(int no, const QString &code, const QString &date, double in, double out, double price, double amount)
{
    QSqlQuery q(Database::connection());
    q.prepare(QStringLiteral("INSERT INTO stokhareketi_7 (GIZLI_NO, STOK_KODU, TARIHI, GIREN, CIKAN, FIYAT, TUTAR, "
                             "NORMAL_DEGIL) VALUES (?,?,?,?,?,?,?,0)"));
    for (const QVariant &v : QVariantList{no, code, date, in, out, price, amount})
        q.addBindValue(v);
    return q.exec();
}

// Appends the optional clause to the card count; -1 if the query fails.
int count(const QString &where = {})
{
    QSqlQuery q(Database::connection());
    if (!q.exec(QStringLiteral("SELECT COUNT(*) FROM anastokgirisi_7 ") + where) || !q.next())
        return -1;
    return q.value(0).toInt();
}

using CardScreen::child;
using CardScreen::NoDataReports; // whatever the data layer reports during a test is a failure of that test
using CardScreen::typeText;

} // namespace

class TestThareketten_stok_tanimlama : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void newCardIsStoredAndHandedOver();
    void refusedCardsKeepTheDialogOpen_data();
    void refusedCardsKeepTheDialogOpen();
    void cancelStoresNothing_data();
    void cancelStoresNothing();
    void typedCharacters();
    void enterMovesLikeTab();
    void pastedTextNeverAltersTheStatement();
    void longTextsAreCutAndHandedOverAsStored();
    void failedSaveIsNeverReportedAsStored_data();
    void failedSaveIsNeverReportedAsStored();
    void givenNameIsForOneShowing();
    void viewingShowsCardAndFigures();
    void viewingAnUnclearCode_data();
    void viewingAnUnclearCode();
    void ctrlF2ShowsTheLastCard();

private:
    // Shows the dialog through the modal handler, runs `steps` on it and
    // returns the dialog's result.
    int run(const std::function<void(Thareketten_stok_tanimlama *)> &steps);

    // All three are created in init and deleted in cleanup, so each test starts from an empty
    // company and a fresh dialog.
    TestCompany *m_company = nullptr;
    Thareketten_stok_tanimlama *m_dlg = nullptr;
    NoDataReports *m_reports = nullptr;
};

void TestThareketten_stok_tanimlama::init()
{
    m_company = new TestCompany;
    QVERIFY(m_company->ready);
    // Lookup rows the dialog's unit, class and group lists are filled from.
    QVERIFY(exec(QStringLiteral("INSERT INTO birimtanimlari_7 VALUES ('KOLİ'), ('ADET'), ('ÇUVAL')")));
    QVERIFY(exec(QStringLiteral("INSERT INTO siniflar_7 VALUES ('HIRDAVAT'), ('GIDA')")));
    QVERIFY(exec(QStringLiteral("INSERT INTO gruplar_7 VALUES ('VİDA'), ('ÇAY')")));
    m_reports = new NoDataReports;
    m_dlg = new Thareketten_stok_tanimlama;
}

void TestThareketten_stok_tanimlama::cleanup()
{
    // The dialog goes first, and the company last, after the collected reports have been checked.
    delete m_dlg;
    m_dlg = nullptr;
    // m_reports is null when init stopped at its first QVERIFY, and cleanup still runs then.
    if (m_reports)
        QVERIFY2(m_reports->shown.isEmpty(), qPrintable(m_reports->shown.join(u" | ")));
    delete m_reports;
    m_reports = nullptr;
    delete m_company;
    m_company = nullptr;
}

// The handler gets the dialog's modal call; activation is waited for but not required, and
// whatever result the steps leave is returned.
int TestThareketten_stok_tanimlama::run(const std::function<void(Thareketten_stok_tanimlama *)> &steps)
{
    ModalScope scope([&](QDialog *d) {
        d->show();
        [[maybe_unused]] const bool active = QTest::qWaitForWindowActive(d);
        steps(static_cast<Thareketten_stok_tanimlama *>(d));
        return d->result();
    });
    // Preset so a dialog the steps never close reports -1.
    m_dlg->setResult(-1);
    return m_dlg->execute();
}

void TestThareketten_stok_tanimlama::newCardIsStoredAndHandedOver()
{
    // paramx and the code, barcode and shelf fields are what a caller sets; the other fields hold
    // leftovers that showing for a new card must clear.
    Thareketten_stok_tanimlama &d = *m_dlg;
    // What the caller puts in before showing; the rest is left from an earlier use.
    d.paramx = QLatin1Char('N');
    d.DBEdit1->setText(QStringLiteral("abc-ı"));
    d.Edit1->setText(QStringLiteral("8690001"));
    d.Edit2->setText(QStringLiteral("R1"));
    d.Edit3->setText(QStringLiteral("G2"));
    d.DBEdit2->setText(QStringLiteral("önceki kart"));
    d.DBEdit5->setText(QStringLiteral("önceki açıklama"));
    d.DBEdit8->setValue(Currency::fromInt(9));
    d.DBEdit3->setEditText(QStringLiteral("KG"));
    d.DURUM = true;

    const int result = run([&](Thareketten_stok_tanimlama *dlg) {
        QCOMPARE(dlg->windowTitle(), QStringLiteral("Yeni Stok Kartı"));
        // The code is upper-cased with Turkish rules when shown: "abc-ı" becomes "ABC-I".
        QCOMPARE(dlg->DBEdit1->text(), QStringLiteral("ABC-I"));
        QCOMPARE(dlg->Edit1->text(), QStringLiteral("8690001"));
        QCOMPARE(dlg->Edit2->text(), QStringLiteral("R1"));
        QCOMPARE(dlg->Edit3->text(), QStringLiteral("G2"));
        QCOMPARE(dlg->DBEdit2->text(), QString());
        QCOMPARE(dlg->DBEdit5->text(), QString());
        QCOMPARE(dlg->DBEdit8->value(), Currency());
        QCOMPARE(dlg->DBEdit3->currentText(), QString());
        // Three units, with ADET first though KOLİ was inserted first.
        QCOMPARE(dlg->DBEdit3->count(), 3);
        QCOMPARE(dlg->DBEdit3->itemText(0), QStringLiteral("ADET"));
        QCOMPARE(dlg->DBEdit3->itemText(1), QStringLiteral("ÇUVAL"));
        QCOMPARE(dlg->DBEdit5x->itemText(0), QStringLiteral("ÇAY"));
        QVERIFY(!child<QFrame>(dlg, "figuresPanel")->isVisible());
        QVERIFY(child<QPushButton>(dlg, "BtnVazgec")->isVisible());
        QVERIFY(child<QFrame>(dlg, "entryPanel")->isEnabled());
        QCOMPARE(QApplication::focusWidget(), dlg->DBEdit1);
        // No record number until the card is stored; afterwards it is the number drawn, 1 here.
        QCOMPARE(dlg->STOK_REC_ID_, 0);

        typeText(dlg->DBEdit2, QStringLiteral("Çay bardağı"));
        dlg->DBEdit3->setCurrentIndex(dlg->DBEdit3->findText(QStringLiteral("ADET")));
        dlg->DBEdit5x->setEditText(QStringLiteral("CAM"));
        dlg->DBEdit8->setFocus();
        // Typed with a decimal comma: "12,5" is stored as 12.5.
        typeText(dlg->DBEdit8, QStringLiteral("12,5"));
        dlg->DBEdit14->setFocus();
        typeText(dlg->DBEdit14, QStringLiteral("18"));
        dlg->DBEdit15->setFocus();
        typeText(dlg->DBEdit15, QStringLiteral("2,5"));
        QTest::mouseClick(child<QPushButton>(dlg, "BtnTamam"), Qt::LeftButton);
        QVERIFY(!dlg->isVisible());
    });
    QCOMPARE(result, int(QDialog::Accepted));
    QVERIFY(d.DURUM);
    QCOMPARE(d.STOK_REC_ID_, 1);

    // The caller takes the new card's values from the fields.
    QCOMPARE(d.DBEdit1->text(), QStringLiteral("ABC-I"));
    QCOMPARE(d.DBEdit2->text(), QStringLiteral("Çay bardağı"));
    QCOMPARE(d.Edit1->text(), QStringLiteral("8690001"));
    QCOMPARE(d.DBEdit3->currentText(), QStringLiteral("ADET"));
    // 125 / 10 gives 12.5 without a floating-point literal.
    QCOMPARE(d.DBEdit8->value(), Currency::fromInt(125) / Currency::fromInt(10));
    QCOMPARE(d.DBEdit14->value(), Currency::fromInt(18));

    QSqlQuery q(Database::connection());
    QVERIFY(q.exec(QStringLiteral("SELECT * FROM anastokgirisi_7")));
    QVERIFY(q.next());
    // One value for each of the 25 columns in table order: price 12.5 at index 9, VAT 18 and 2.5
    // at 14 and 15, shelf fields at 21 and 22, barcode at 23 and today's date last.
    const QVariantList expected{1,
                                u"ABC-I"_qs,
                                u"Çay bardağı"_qs,
                                u"ADET"_qs,
                                QString(),
                                u"CAM"_qs,
                                QString(),
                                QString(),
                                QString(),
                                12.5,
                                0.0,
                                0.0,
                                0.0,
                                0.0,
                                18.0,
                                2.5,
                                QString(),
                                QString(),
                                QString(),
                                0.0,
                                0.0,
                                u"R1"_qs,
                                u"G2"_qs,
                                u"8690001"_qs,
                                QDate::currentDate().toString(Qt::ISODate)};
    for (int i = 0; i < expected.size(); ++i) {
        const QVariant v = q.value(i);
        // Doubles go through qFuzzyCompare offset by 1, because it never matches against 0;
        // everything else is compared as text.
        if (expected[i].typeId() == QMetaType::Double)
            QVERIFY2(qFuzzyCompare(1 + v.toDouble(), 1 + expected[i].toDouble()), qPrintable(QString::number(i)));
        else
            QCOMPARE(v.toString(), expected[i].toString());
    }
    QVERIFY(!q.next());
    // The record number counter moved to 1 with the stored card.
    QCOMPARE(GetRecordIDValue(QStringLiteral("ref_anastokgirisi")), 1);
}

void TestThareketten_stok_tanimlama::refusedCardsKeepTheDialogOpen_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    // Typed keys rather than set text, so the field's own input handling runs.
    QTest::addColumn<QString>("vat"); // typed into "KDV"; empty leaves 0
    QTest::newRow("no code") << u"   "_qs << u"Vida"_qs << u"\r\nStok Kodu belirtilmemiş."_qs << QString();
    QTest::newRow("no name") << u"YENİ"_qs << u"  "_qs << u"\r\nStok Cinsi belirtilmemiş."_qs << QString();
    QTest::newRow("code taken, typed in lower case")
        << u"çay-1"_qs << u"Başka"_qs << u"\r\nGirmeye çalıştırğınız \"Stok Kodu\" tanımlı."_qs << QString();
    QTest::newRow("code taken, blanks around")
        << u" ÇAY-1 "_qs << u"Başka"_qs << u"\r\nGirmeye çalıştırğınız \"Stok Kodu\" tanımlı."_qs << QString();
    QTest::newRow("name taken") << u"YENİ"_qs << u"Vida 6x40"_qs
                                << u"\r\nGirmeye çalıştırğınız \"Stok Cinsi\" tanımlı."_qs << QString();
    QTest::newRow("VAT of 118") << u"YENİ"_qs << u"Kalem"_qs << u"\r\nKDV oranı 0 ile 100 arasında olmalıdır."_qs
                                << u"118"_qs;
}

void TestThareketten_stok_tanimlama::refusedCardsKeepTheDialogOpen()
{
    QFETCH(QString, code);
    QFETCH(QString, name);
    QFETCH(QString, message);
    QFETCH(QString, vat);
    // The existing card ÇAY-1 / Vida 6x40 with counter 1 is what the duplicate rows collide with.
    QVERIFY(addCard(1, QStringLiteral("ÇAY-1"), QStringLiteral("Vida 6x40")));
    QVERIFY(exec(QStringLiteral("INSERT INTO ref_anastokgirisi_7 VALUES (1)")));
    MessageScript script;
    script.expect(message);
    m_dlg->paramx = QLatin1Char('N');
    const int result = run([&](Thareketten_stok_tanimlama *dlg) {
        dlg->DBEdit1->setText(code);
        dlg->DBEdit2->setText(name);
        if (!vat.isEmpty()) {
            dlg->DBEdit14->setFocus();
            QTest::keyClicks(dlg->DBEdit14, vat);
        }
        // F5 saves like Tamam; it is sent from the VAT field when one was typed so focus can be
        // checked afterwards.
        QTest::keyClick(vat.isEmpty() ? static_cast<QWidget *>(dlg->DBEdit2) : dlg->DBEdit14, Qt::Key_F5);
        QVERIFY(dlg->isVisible());
        QCOMPARE(dlg->DBEdit2->text(), name);
        if (!vat.isEmpty())
            QCOMPARE(QApplication::focusWidget(), dlg->DBEdit14); // the field named, for the correction
        // After the refusal the test cancels, which must store nothing more.
        QTest::mouseClick(child<QPushButton>(dlg, "BtnVazgec"), Qt::LeftButton);
    });
    VERIFY_MESSAGES(script);
    // Every refusal is shown as a warning.
    QCOMPARE(script.recorded().first().kind, Msg::Kind::Warning);
    QCOMPARE(result, int(QDialog::Rejected));
    QVERIFY(!m_dlg->DURUM);
    QCOMPARE(m_dlg->STOK_REC_ID_, 0);
    QCOMPARE(count(), 1);
    // No number was drawn for a refused card.
    QCOMPARE(GetRecordIDValue(QStringLiteral("ref_anastokgirisi")), 1);
}

void TestThareketten_stok_tanimlama::cancelStoresNothing_data()
{
    // 0 clicks Vazgeç, 1 presses F12, 2 presses Escape.
    QTest::addColumn<int>("how");
    QTest::newRow("Vazgeç button") << 0;
    QTest::newRow("F12") << 1;
    QTest::newRow("Escape") << 2;
}

void TestThareketten_stok_tanimlama::cancelStoresNothing()
{
    QFETCH(int, how);
    m_dlg->paramx = QLatin1Char('N');
    const int result = run([&](Thareketten_stok_tanimlama *dlg) {
        dlg->DBEdit1->setText(QStringLiteral("YENİ"));
        dlg->DBEdit2->setText(QStringLiteral("Yeni kart"));
        if (how == 0)
            QTest::mouseClick(child<QPushButton>(dlg, "BtnVazgec"), Qt::LeftButton);
        else
            QTest::keyClick(dlg->DBEdit2, how == 1 ? Qt::Key_F12 : Qt::Key_Escape);
        QVERIFY(!dlg->isVisible());
    });
    QCOMPARE(result, int(QDialog::Rejected));
    QVERIFY(!m_dlg->DURUM);
    // A cancelled new card leaves the table empty.
    QCOMPARE(count(), 0);
}

void TestThareketten_stok_tanimlama::typedCharacters()
{
    m_dlg->paramx = QLatin1Char('N');
    run([&](Thareketten_stok_tanimlama *dlg) {
        // Code typing drops ! % ' ; * ^ and the double quote and upper-cases with Turkish rules, i
        // to İ and ı to I.
        typeText(dlg->DBEdit1, QStringLiteral("çay!i%ı'x;ğ*ü^ş\"ö 1"));
        QCOMPARE(dlg->DBEdit1->text(), QStringLiteral("ÇAYİIXĞÜŞÖ 1"));
        // The name drops the same characters but keeps its case.
        typeText(dlg->DBEdit2, QStringLiteral("a'b;c\"d*e^f!g%h"));
        QCOMPARE(dlg->DBEdit2->text(), QStringLiteral("abcdefgh"));
        // The shelf field keeps its text in upper case by itself and refuses nothing.
        typeText(dlg->Edit2, QStringLiteral("raf!"));
        QCOMPARE(dlg->Edit2->text(), QStringLiteral("RAF!"));
        // The group combo's line edit drops the apostrophe and keeps lower case.
        typeText(dlg->DBEdit4->lineEdit(), QStringLiteral("gı'da"));
        QCOMPARE(dlg->DBEdit4->currentText(), QStringLiteral("gıda"));
        dlg->reject();
    });
}

void TestThareketten_stok_tanimlama::enterMovesLikeTab()
{
    m_dlg->paramx = QLatin1Char('N');
    run([&](Thareketten_stok_tanimlama *dlg) {
        QCOMPARE(QApplication::focusWidget(), dlg->DBEdit1);
        // Return moves focus in this order, starting from the code field.
        const QList<QWidget *> order{dlg->Edit1, dlg->Edit2, dlg->Edit3, dlg->DBEdit2, dlg->DBEdit3};
        for (QWidget *next : order) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QVERIFY(dlg->isVisible());
            QWidget *focus = QApplication::focusWidget();
            // Focus may land on a field's inner editor, such as a combo's line edit, so its parent
            // is accepted too.
            QVERIFY2(focus == next || focus->parentWidget() == next, qPrintable(focus->objectName()));
        }
        dlg->reject();
    });
}

void TestThareketten_stok_tanimlama::pastedTextNeverAltersTheStatement()
{
    m_dlg->paramx = QLatin1Char('N');
    const int result = run([&](Thareketten_stok_tanimlama *dlg) {
        // Pasted text passes the typing rules; the store cleans it.
        dlg->DBEdit1->setText(QStringLiteral("o'k;1"));
        dlg->DBEdit2->setText(QStringLiteral("x'); DELETE FROM anastokgirisi_7; --"));
        dlg->DBEdit5->setText(QStringLiteral("100% \"saf\" *yeni*"));
        QTest::keyClick(dlg->DBEdit1, Qt::Key_F5);
    });
    QCOMPARE(result, int(QDialog::Accepted));
    QVERIFY(m_dlg->DURUM);
    // Exactly one card: the statement text in the name was stored as data.
    QCOMPARE(count(), 1);
    QSqlQuery q(Database::connection());
    QVERIFY(q.exec(QStringLiteral("SELECT STOK_KODU, CINSI, ACIKLAMA1 FROM anastokgirisi_7")) && q.next());
    // The stored values have the same characters removed that typing would refuse.
    QCOMPARE(q.value(0).toString(), QStringLiteral("OK1"));
    QCOMPARE(q.value(1).toString(), QStringLiteral("x) DELETE FROM anastokgirisi_7 --"));
    QCOMPARE(q.value(2).toString(), QStringLiteral("100 saf yeni"));
    // The caller reads back what was stored.
    QCOMPARE(m_dlg->DBEdit1->text(), QStringLiteral("OK1"));
    QCOMPARE(m_dlg->DBEdit2->text(), q.value(1).toString());
}

// A code of 200 characters is stored as 22 and a name of 200 as 75; the fields are then set to the
// stored, cut values.
void TestThareketten_stok_tanimlama::longTextsAreCutAndHandedOverAsStored()
{
    m_dlg->paramx = QLatin1Char('N');
    const int result = run([&](Thareketten_stok_tanimlama *dlg) {
        dlg->DBEdit1->setText(QString(200, QLatin1Char('K')));
        dlg->DBEdit2->setText(QString(200, QChar(u'Ş')));
        QTest::mouseClick(child<QPushButton>(dlg, "BtnTamam"), Qt::LeftButton);
    });
    QCOMPARE(result, int(QDialog::Accepted));
    QSqlQuery q(Database::connection());
    QVERIFY(q.exec(QStringLiteral("SELECT STOK_KODU, CINSI FROM anastokgirisi_7")) && q.next());
    QCOMPARE(q.value(0).toString(), QString(22, QLatin1Char('K')));
    QCOMPARE(q.value(1).toString(), QString(75, QChar(u'Ş')));
    QCOMPARE(m_dlg->DBEdit1->text(), q.value(0).toString());
    QCOMPARE(m_dlg->DBEdit2->text(), q.value(1).toString());
}

void TestThareketten_stok_tanimlama::failedSaveIsNeverReportedAsStored_data()
{
    QTest::addColumn<QString>("breakage");
    QTest::addColumn<QString>("label");
    // Dropping the number table fails drawing a number, reported under GetRecID; the trigger
    // aborts the insert, reported under InsertSQL.
    QTest::newRow("no record number") << u"DROP TABLE ref_anastokgirisi_7"_qs << u"GetRecID"_qs;
    QTest::newRow("insert refused")
        << u"CREATE TEMP TRIGGER no_cards BEFORE INSERT ON anastokgirisi_7 BEGIN SELECT RAISE(ABORT, 'disk dolu'); END"_qs
        << u"InsertSQL"_qs;
}

void TestThareketten_stok_tanimlama::failedSaveIsNeverReportedAsStored()
{
    QFETCH(QString, breakage);
    QFETCH(QString, label);
    QVERIFY(exec(breakage));
    m_dlg->paramx = QLatin1Char('N');
    const int result = run([&](Thareketten_stok_tanimlama *dlg) {
        dlg->DBEdit1->setText(QStringLiteral("YENİ"));
        dlg->DBEdit2->setText(QStringLiteral("Yeni kart"));
        QTest::mouseClick(child<QPushButton>(dlg, "BtnTamam"), Qt::LeftButton);
        QVERIFY(!dlg->isVisible());
    });
    // The routine's own error report was the one message; the caller takes nothing over.
    QCOMPARE(m_reports->shown.size(), 1);
    QVERIFY2(m_reports->shown.first().startsWith(label), qPrintable(m_reports->shown.first()));
    m_reports->shown.clear();
    QCOMPARE(result, int(QDialog::Rejected));
    QVERIFY(!m_dlg->DURUM);
    QCOMPARE(m_dlg->STOK_REC_ID_, 0);
    // Neither breakage leaves a card, a record number or DURUM set.
    QCOMPARE(count(), 0);
}

void TestThareketten_stok_tanimlama::givenNameIsForOneShowing()
{
    m_dlg->paramx = QLatin1Char('N');
    // givenName fills the name for one showing only; the second showing starts empty.
    m_dlg->givenName = QStringLiteral("Vida 6x40");
    run([&](Thareketten_stok_tanimlama *dlg) {
        QCOMPARE(dlg->DBEdit2->text(), QStringLiteral("Vida 6x40"));
        dlg->reject();
    });
    run([&](Thareketten_stok_tanimlama *dlg) {
        QCOMPARE(dlg->DBEdit2->text(), QString());
        dlg->reject();
    });
}

void TestThareketten_stok_tanimlama::viewingShowsCardAndFigures()
{
    // VİDA-6 opens with 10, receives 5 at 2 and 3 at 2.5 and sells 4 at 1234.5, leaving 10 + 5 + 3
    // - 4 = 14; BAŞKA's movement must not count.
    QVERIFY(addCard(4, QStringLiteral("VİDA-6"), QStringLiteral("Vida 6x40"), 10));
    QVERIFY(addCard(5, QStringLiteral("BAŞKA"), QStringLiteral("Başka"), 3));
    QVERIFY(addMove(1, QStringLiteral("VİDA-6"), QStringLiteral("2018-03-05"), 5, 0, 2, 10));
    QVERIFY(addMove(2, QStringLiteral("VİDA-6"), QStringLiteral("2018-04-09"), 3, 0, 2.5, 7.5));
    QVERIFY(addMove(3, QStringLiteral("VİDA-6"), QStringLiteral("2018-05-01"), 0, 4, 1234.5, 4938));
    QVERIFY(addMove(4, QStringLiteral("BAŞKA"), QStringLiteral("2018-05-01"), 0, 1, 9, 9));

    // Viewing is run with DURUM true and false, and must hand it back unchanged.
    for (const bool durum : {true, false}) {
        m_dlg->paramx = QLatin1Char('G');
        m_dlg->ISLEM_GORECEK_STOK_KODU = QStringLiteral("VİDA-6");
        m_dlg->DURUM = durum;
        const int result = run([&](Thareketten_stok_tanimlama *dlg) {
            QCOMPARE(dlg->windowTitle(), QStringLiteral("Stok Detay Bilgi"));
            QVERIFY(child<QFrame>(dlg, "figuresPanel")->isVisible());
            QVERIFY(!child<QFrame>(dlg, "entryPanel")->isEnabled());
            QVERIFY(!child<QPushButton>(dlg, "BtnVazgec")->isVisible());
            QCOMPARE(dlg->DBEdit1->text(), QStringLiteral("VİDA-6"));
            QCOMPARE(dlg->DBEdit2->text(), QStringLiteral("Vida 6x40"));
            QCOMPARE(dlg->DBEdit3->currentText(), QStringLiteral("ADET"));
            QCOMPARE(dlg->Edit1->text(), QStringLiteral("869123"));
            QCOMPARE(dlg->DBEdit8->value(), Currency::fromInt(15) / Currency::fromInt(10));
            // W1 to W4 are the last receipt (09.04.2018, 2,5, 7,5, 3) and W5 to W8 the last sale;
            // figures use a thousands dot and a decimal comma.
            const QList<std::pair<const char *, QString>> figures{
                {"W1", u"09.04.2018"_qs}, {"W2", u"2,5"_qs},     {"W3", u"7,5"_qs},   {"W4", u"3"_qs},
                {"W5", u"01.05.2018"_qs}, {"W6", u"1.234,5"_qs}, {"W7", u"4.938"_qs}, {"W8", u"4"_qs},
                {"E1", u"7,5"_qs},        {"E2", u"4.938"_qs},   {"E3", u"10"_qs},    {"E4", u"4.938"_qs},
                {"MEVCUT", u"14"_qs},
            };
            for (const auto &[name, text] : figures)
                QCOMPARE(child<QLabel>(dlg, name)->text(), text);
            QCOMPARE(child<QLabel>(dlg, "BUGUN")->text(), formatDateLong(QDate::currentDate()));
            QTest::mouseClick(child<QPushButton>(dlg, "BtnTamam"), Qt::LeftButton);
        });
        QCOMPARE(result, int(QDialog::Accepted));
        QCOMPARE(m_dlg->DURUM, durum);
    }
    // Viewing stored nothing: only the two seeded cards remain.
    QCOMPARE(count(), 2);
}

void TestThareketten_stok_tanimlama::viewingAnUnclearCode_data()
{
    QTest::addColumn<QString>("code");
    QTest::newRow("two cards share it") << u"ÇİFT"_qs;
    QTest::newRow("no card") << u"YOK"_qs;
}

void TestThareketten_stok_tanimlama::viewingAnUnclearCode()
{
    QFETCH(QString, code);
    // Both rows use these cards: ÇİFT matches two of them and YOK matches none.
    QVERIFY(addCard(1, QStringLiteral("ÇİFT"), QStringLiteral("Bir")));
    QVERIFY(addCard(2, QStringLiteral("ÇİFT"), QStringLiteral("İki")));
    m_dlg->DBEdit2->setText(QStringLiteral("önceki"));
    MessageScript script;
    script.expect(QStringLiteral("\r\nStok Kartına erişilemedi."));
    m_dlg->paramx = QLatin1Char('G');
    m_dlg->ISLEM_GORECEK_STOK_KODU = code;
    const int result = run([&](Thareketten_stok_tanimlama *dlg) {
        // The dialog still opens, with what its fields held.
        QVERIFY(dlg->isVisible());
        QCOMPARE(dlg->DBEdit2->text(), QStringLiteral("önceki"));
        QTest::keyClick(dlg, Qt::Key_F12);
    });
    VERIFY_MESSAGES(script);
    // F12 closed the dialog, changing its result from the preset -1.
    QVERIFY(result != -1);
}

void TestThareketten_stok_tanimlama::ctrlF2ShowsTheLastCard()
{
    QVERIFY(addCard(1, QStringLiteral("ESKİ"), QStringLiteral("Eski kart")));
    QVERIFY(addCard(2, QStringLiteral("SON"), QStringLiteral("Son kart")));
    // The counter points to card 2, so Ctrl+F2 reports SON rather than ESKİ.
    QVERIFY(exec(QStringLiteral("INSERT INTO ref_anastokgirisi_7 VALUES (2)")));
    MessageScript script;
    script.expect(QStringLiteral("Stok Kodu : SON\r\nStok Cinsi : Son kart"));
    m_dlg->paramx = QLatin1Char('N');
    run([&](Thareketten_stok_tanimlama *dlg) {
        // Ctrl+F2 shows the last card in an information message and leaves the dialog open.
        QTest::keyClick(dlg->DBEdit1, Qt::Key_F2, Qt::ControlModifier);
        QVERIFY(dlg->isVisible());
        dlg->reject();
    });
    VERIFY_MESSAGES(script);
    QCOMPARE(script.recorded().first().caption, QStringLiteral("Son Stok Kart Bilgileri"));
    QCOMPARE(script.recorded().first().kind, Msg::Kind::Information);
}

VR_TEST(TestThareketten_stok_tanimlama)
#include "tst_Thareketten_stok_tanimlama.moc"
