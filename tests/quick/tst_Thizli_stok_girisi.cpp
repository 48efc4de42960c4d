/*
 * Tests the quick stock entry screen against a fixture database. Each test seeds rows of
 * stokhareketi_7 through add(), shows the screen inside Screen, and drives it by object names,
 * keys and mouse clicks. It then checks the grid, the three total labels, the stored row count and
 * the message boxes a MessageScript expects. ModalScope supplies the result of each modal dialog
 * opened during a click, so batch, export and label dialogs are inspected without user input.
 * Screen hands the screen an entry source that builds the entry screen only on a request with
 * create set, so tests can tell when it first exists.
 */
#include "movements/entry/Tyeni_stok_hareketi.h"
#include "platform/widgets/ExportDialog.h"
#include "quick/core/QuickEntryDay.h"
#include "quick/entry/Thizli_stok_girisi.h"
#include "support/MessageScript.h"
#include "stock/labels/Tetiket_yazdir.h"
#include "support/ModalScope.h"
#include "support/TestRegistry.h"
#include "quick/batch/BatchModel.h"
#include "quick/batch/Tyeni_hizli_hareket.h"
#include "tst_QuickFixture.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QDateEdit>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

namespace {

// Dates are written and queried in ISO form (yyyy-MM-dd), both for the TARIHI values that
// addMovement stores and for the query in the batch test.
QString iso(const QDate &d)
{
    return d.toString(Qt::ISODate);
}
QDate today()
{
    return QDate::currentDate();
}

// A movement of the day with its source and flag.
bool add(int n, const QDate &day, double in, double out, double price, const QString &source = QStringLiteral("STOK"),
         bool normalDegil = false)
{
    // Inserts a movement for stock code ABC, then sets its source and flag in a second statement
    // found by GIZLI_NO; the && runs the update only when the insert succeeded.
    return CardCompany::addMovement(n, QStringLiteral("ABC"), QStringLiteral("Alpha"), iso(day), in, out, price)
        && CardCompany::exec(
               QStringLiteral("UPDATE stokhareketi_7 SET KAYNAK = ?, NORMAL_DEGIL = ? WHERE GIZLI_NO = ?"),
               {source, normalDegil ? 1 : 0, n});
}

int stored()
{
    // Counts rows of every day, so it shows deletions and batch writes regardless of the date the
    // screen shows.
    return CardCompany::scalar(QStringLiteral("SELECT COUNT(*) FROM stokhareketi_7")).toInt();
}

QString label(QWidget *w, const char *name)
{
    // Returns the label's displayed text, so totals are compared as formatted strings with comma
    // decimals and dot grouping.
    return w->findChild<QLabel *>(QString::fromLatin1(name))->text();
}
QStringList totals(QWidget *w)
{
    // Order is entries, exits, then their difference.
    return {label(w, "GirisToplam"), label(w, "CikisToplam"), label(w, "Fark")};
}
void click(QWidget *w, const char *name)
{
    // A named control may be either a push button or a tool button; the push button is looked up
    // first.
    if (auto *b = w->findChild<QPushButton *>(QString::fromLatin1(name)))
        b->click();
    else
        w->findChild<QToolButton *>(QString::fromLatin1(name))->click();
}

// The screen and the run's entry screen, as the main window wires them.
struct Screen
{
    Thizli_stok_girisi w;
    // Stays null until the screen asks its entry source to create one.
    Tyeni_stok_hareketi *entry = nullptr;
    Screen()
    {
        // With create false the callback returns the current pointer, possibly null; with create
        // true the first call builds the entry screen parented to w, and later calls return that
        // same one.
        w.setEntrySource([this](bool create) {
            if (!entry && create)
                entry = new Tyeni_stok_hareketi(&w);
            return entry;
        });
    }
    // Selects a whole row of the day grid, which is what edit and delete act on.
    void select(int row) { w.grid()->selectRow(row); }
};

} // namespace

// Each slot builds its own fixture company and Screen, so no state carries between tests.
class TestThizli_stok_girisi : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void dayTotals_data();
    void dayTotals();
    void listsEveryMovementOfTheDay();
    void movesBetweenDays();
    void deleteAsksBySource_data();
    void deleteAsksBySource();
    void deleteRefusesTheMovementOpenInTheEntryScreen();
    void opensTheMovementInTheEntryScreen();
    void openRefusals();
    void batchesAreWrittenWithTheDialogsDate_data();
    void batchesAreWrittenWithTheDialogsDate();
    void exportGetsTheDayList();
    void labelsForTheDaysEntries();
    void keysAndClosing();
};

void TestThizli_stok_girisi::dayTotals_data()
{
    QTest::addColumn<QList<QVariantList>>("movements"); // in, out, price, source, NORMAL_DEGIL, days from today
    QTest::addColumn<QStringList>("shown");
    // Entries 10×4 + 2×30 = 100, exits 3×10 = 30, difference 100 − 30 = 70.
    QTest::newRow("entries 100, exits 30")
        << QList<QVariantList>{{10, 0, 4, "STOK", false, 0}, {2, 0, 30, "STOK", false, 0}, {0, 3, 10, "STOK", false, 0}}
        << QStringList{"100", "30", "70"};
    QTest::newRow("no movements") << QList<QVariantList>{} << QStringList{"0", "0", "0"};
    // Rows from other sources and with NORMAL_DEGIL set still count: entry 1×50, exit 1×20,
    // difference 30.
    QTest::newRow("other modules and NORMAL_DEGIL count")
        << QList<QVariantList>{{1, 0, 50, "FATURA", true, 0}, {0, 1, 20, "SATIS", false, 0}}
        << QStringList{"50", "20", "30"};
    // The zero-quantity row adds nothing to either side despite its price 99, leaving the 1×5
    // entry.
    QTest::newRow("both quantities 0 count in neither")
        << QList<QVariantList>{{0, 0, 99, "STOK", false, 0}, {1, 0, 5, "STOK", false, 0}} << QStringList{"5", "0", "5"};
    // Only today's row counts: exit 2×1.25 = 2.5, shown as "2,5", so the difference is negative.
    QTest::newRow("other days stay out") << QList<QVariantList>{{1, 0, 5, "STOK", false, -1},
                                                                {0, 1, 7, "STOK", false, 1},
                                                                {0, 2, 1.25, "STOK", false, 0}}
                                         << QStringList{"0", "2,5", "-2,5"};
    // 1234.5678 is shown rounded to three decimals with dot grouping; the 0.0001 exit rounds to
    // "0", yet the difference still shows 1.234,568.
    QTest::newRow("thousands and four decimals")
        << QList<QVariantList>{{1, 0, 1234.5678, "STOK", false, 0}, {0, 1, 0.0001, "STOK", false, 0}}
        << QStringList{"1.234,568", "0", "1.234,568"};
}

void TestThizli_stok_girisi::dayTotals()
{
    QFETCH(QList<QVariantList>, movements);
    QFETCH(QStringList, shown);
    MovementCompany c;
    QVERIFY(c.ready);
    // Numbering from 1 gives each seeded row its own GIZLI_NO.
    int n = 0;
    for (const QVariantList &m : movements)
        QVERIFY(add(++n, today().addDays(m[5].toInt()), m[0].toDouble(), m[1].toDouble(), m[2].toDouble(),
                    m[3].toString(), m[4].toBool()));
    // No message is expected, so showing the screen must not raise any message box.
    MessageScript script;
    Screen s;
    QVERIFY(showActive(&s.w));
    QCOMPARE(totals(&s.w), shown);
    VERIFY_MESSAGES(script);
    // The fixture must also have recorded no database errors during the run.
    QVERIFY(c.errors.isEmpty());
}

void TestThizli_stok_girisi::listsEveryMovementOfTheDay()
{
    MovementCompany c;
    QVERIFY(c.ready);
    // Inserted before GIZLI_NO 1 but listed second, so the list is not in insertion order.
    QVERIFY(add(3, today(), 0, 2, 1234.5, QStringLiteral("FATURA"), true));
    QVERIFY(add(1, today(), 12.5, 0, 3));
    // Yesterday's row must be left out of today's list.
    QVERIFY(add(2, today().addDays(-1), 1, 0, 1));
    QVERIFY(c.exec(
        QStringLiteral("UPDATE stokhareketi_7 SET KDV = 18, ISKONTO = 2.5, EVRAKNO = 'E-1' WHERE GIZLI_NO = 1")));
    Screen s;
    QVERIFY(showActive(&s.w));
    QAbstractItemModel *m = s.w.grid()->model();
    QCOMPARE(m->rowCount(), 2);
    QStringList headers;
    for (int col = 0; col < m->columnCount(); ++col)
        headers << m->headerData(col, Qt::Horizontal).toString();
    // Twelve columns in this order; the export test expects the same count.
    QCOMPARE(headers,
             (QStringList{"Giriş", "Çıkış", "Fiyat", "Tutar", "Stok Kodu", "Cinsi", "Sat./Müş.Kodu", "Açıklama",
                          "Evrak No", "KDV", "İskonto", "İşlem Cinsi"}));
    auto cells = [m](int row) {
        QStringList out;
        for (int col = 0; col < m->columnCount(); ++col)
            out << m->index(row, col).data().toString();
        return out;
    };
    // Tutar is quantity times price: 12.5 × 3 = 37,5; KDV and İskonto show the values set by the
    // update.
    QCOMPARE(cells(0),
             (QStringList{"12,5", "0", "3", "37,5", "ABC", "Alpha", "Cari", "", "E-1", "18", "2,5", "NORMAL"}));
    // 2 × 1234.5 = 2.469; İşlem Cinsi reads NORMAL here even though this row has NORMAL_DEGIL set
    // and source FATURA.
    QCOMPARE(cells(1),
             (QStringList{"0", "2", "1.234,5", "2.469", "ABC", "Alpha", "Cari", "", "E", "0", "0", "NORMAL"}));
    // Read-only, whole rows.
    QCOMPARE(s.w.grid()->editTriggers(), QAbstractItemView::NoEditTriggers);
    QCOMPARE(s.w.grid()->selectionBehavior(), QAbstractItemView::SelectRows);
    grabTo(&s.w, QStringLiteral("quick-entry-day"));
}

void TestThizli_stok_girisi::movesBetweenDays()
{
    MovementCompany c;
    QVERIFY(c.ready);
    QVERIFY(add(1, today().addDays(-1), 1, 0, 10));
    QVERIFY(add(2, today().addDays(1), 0, 1, 4));
    Screen s;
    // Checks the day model's signals and indexes stay consistent through every reset caused by a
    // day change, failing the test through QtTest.
    QAbstractItemModelTester tester(s.w.dayModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    auto *picker = s.w.findChild<QDateEdit *>(QStringLiteral("HareketTarihi"));
    // A date set before showing must be replaced by today when the screen appears.
    picker->setDate(today().addDays(-5));
    QVERIFY(showActive(&s.w));
    QCOMPARE(picker->date(), today()); // each showing starts on today
    QCOMPARE(s.w.dayModel()->rowCount(), 0);

    click(&s.w, "OncekiGun");
    QCOMPARE(picker->date(), today().addDays(-1));
    QCOMPARE(s.w.dayModel()->rowCount(), 1);
    QCOMPARE(totals(&s.w), (QStringList{"10", "0", "10"}));
    // After a day step, keyboard focus is back on the grid.
    QCOMPARE(QApplication::focusWidget(), s.w.grid());

    // Two steps forward from yesterday land on tomorrow, whose single exit gives 1×4 = 4 and a
    // difference of −4.
    click(&s.w, "SonrakiGun");
    click(&s.w, "SonrakiGun");
    QCOMPARE(s.w.dayModel()->rowCount(), 1);
    QCOMPARE(totals(&s.w), (QStringList{"0", "4", "-4"}));

    // The picker refreshes as it changes.
    picker->setDate(today().addDays(-1));
    QCOMPARE(totals(&s.w), (QStringList{"10", "0", "10"}));

    click(&s.w, "Bugun");
    QCOMPARE(picker->date(), today());
    QCOMPARE(s.w.dayModel()->rowCount(), 0);
    QCOMPARE(totals(&s.w), (QStringList{"0", "0", "0"}));

    // Hidden and shown again: today, whatever was shown before.
    click(&s.w, "OncekiGun");
    // Closing hides the screen; showing it again resets the picker even though yesterday was last
    // shown.
    s.w.close();
    QVERIFY(showActive(&s.w));
    QCOMPARE(picker->date(), today());
}

void TestThizli_stok_girisi::deleteAsksBySource_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("question");
    // Text for a movement whose source is STOK; its caption is upper case.
    const QString own = QStringLiteral("\r\nAKTİF STOK HAREKETİ SİLİNECEK\r\n\r\nİŞLEME DEVAM EDİLSİN Mİ?");
    // Text for any other source; the test checks it only through the script's expectation, since
    // the full-text comparison below applies to the STOK case alone.
    const QString other = QStringLiteral("\r\nSilmeye çalıştığınız stok hareketi Stok Modülünden giriş yapılmamış.");
    QTest::newRow("own, yes") << "STOK" << int(Msg::Yes) << "DİKKAT" << own;
    QTest::newRow("own, no") << "STOK" << int(Msg::No) << "DİKKAT" << own;
    // A yes still deletes a movement from another module; only the wording differs.
    QTest::newRow("other module, yes") << "FATURA" << int(Msg::Yes) << "Dikkat" << other;
    QTest::newRow("other module, no") << "FATURA" << int(Msg::No) << "Dikkat" << other;
    // The source match is case-sensitive: "stok" is treated as another module.
    QTest::newRow("source in lower case is another module") << "stok" << int(Msg::No) << "Dikkat" << other;
}

void TestThizli_stok_girisi::deleteAsksBySource()
{
    QFETCH(QString, source);
    QFETCH(int, answer);
    QFETCH(QString, caption);
    QFETCH(QString, question);
    MovementCompany c;
    QVERIFY(c.ready);
    QVERIFY(add(1, today(), 10, 0, 10));
    // Only this row, GIZLI_NO 2 with an exit of 3×10 = 30, takes the source under test; it is the
    // one selected at row 1.
    QVERIFY(add(2, today(), 0, 3, 10, source));
    QVERIFY(add(3, today(), 0, 1, 5));
    MessageScript script;
    script.expect(question, Msg::Button(answer));
    Screen s;
    QVERIFY(showActive(&s.w));
    s.select(1);
    click(&s.w, "HareketSil");
    VERIFY_MESSAGES(script);
    const Msg::Message &m = script.recorded().first();
    QCOMPARE(m.caption, caption);
    QCOMPARE(m.text, question.startsWith(QStringLiteral("\r\nAKT")) ? question : m.text);
    // No is the default button, so a stray Enter keeps the movement.
    QCOMPARE(m.defaultButton, Msg::No);
    QCOMPARE(m.buttons, Msg::Buttons(Msg::Yes) | Msg::No);
    const bool deleted = answer == Msg::Yes;
    QCOMPARE(stored(), deleted ? 2 : 3);
    QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM stokhareketi_7 WHERE GIZLI_NO = 2")).toInt(),
             deleted ? 0 : 1);
    // The list and the totals follow what is left.
    QCOMPARE(s.w.dayModel()->rowCount(), deleted ? 2 : 3);
    // Deleted: exits drop from 30 + 5 to 5, difference 95; kept: 35 and 65.
    QCOMPARE(totals(&s.w), deleted ? (QStringList{"100", "5", "95"}) : (QStringList{"100", "35", "65"}));
}

void TestThizli_stok_girisi::deleteRefusesTheMovementOpenInTheEntryScreen()
{
    MovementCompany c;
    QVERIFY(c.ready);
    QVERIFY(c.addCard(1, QStringLiteral("ABC"), QStringLiteral("Alpha")));
    QVERIFY(add(1, today(), 1, 0, 10));
    QVERIFY(add(2, today(), 2, 0, 10));
    Screen s;
    QVERIFY(showActive(&s.w));
    s.select(1);
    {
        MessageScript script;
        // Opening row 1 in the entry screen raises no message.
        click(&s.w, "HareketDuzenle");
        VERIFY_MESSAGES(script);
    }
    QVERIFY(s.entry && s.entry->isVisible());
    QCOMPARE(s.entry->HCRD.GIZLI_NO, 2);
    {
        MessageScript script;
        // Confirmation comes first; only after a yes is the delete refused because the entry
        // screen shows GIZLI_NO 2, so both rows remain.
        script.expect(QStringLiteral("AKTİF STOK HAREKETİ SİLİNECEK"), Msg::Yes);
        script.expect(QStringLiteral("\r\nSilmeye çalıştığınız Stok hareketi şuan aktif."));
        click(&s.w, "HareketSil");
        VERIFY_MESSAGES(script);
        QCOMPARE(stored(), 2);
    }
    {
        // Another row of the list goes.
        MessageScript script;
        script.expect(QStringLiteral("AKTİF STOK HAREKETİ SİLİNECEK"), Msg::Yes);
        // Row 0 is GIZLI_NO 1, not the movement open in the entry screen, so it is deleted.
        s.select(0);
        click(&s.w, "HareketSil");
        VERIFY_MESSAGES(script);
        QCOMPARE(stored(), 1);
    }
    // The refusal applies only while the entry screen is visible.
    s.entry->hide();
    {
        // With the entry screen hidden, its last movement may go too.
        MessageScript script;
        script.expect(QStringLiteral("AKTİF STOK HAREKETİ SİLİNECEK"), Msg::Yes);
        s.select(0);
        click(&s.w, "HareketSil");
        VERIFY_MESSAGES(script);
        QCOMPARE(stored(), 0);
    }
    {
        // An empty list: nothing at all.
        MessageScript script;
        // Nothing is selected in an empty list, and no message of any kind appears.
        click(&s.w, "HareketSil");
        VERIFY_MESSAGES(script);
    }
}

void TestThizli_stok_girisi::opensTheMovementInTheEntryScreen()
{
    MovementCompany c;
    QVERIFY(c.ready);
    QVERIFY(c.addCard(1, QStringLiteral("ABC"), QStringLiteral("Alpha")));
    QVERIFY(add(5, today(), 1, 0, 10));
    QVERIFY(add(6, today(), 0, 2, 7));
    MessageScript script;
    Screen s;
    QVERIFY(showActive(&s.w));
    QVERIFY(!s.entry); // made on first use
    s.select(1);
    // A double click is "Hareket Düzenle".
    const QRect cell = s.w.grid()->visualRect(s.w.dayModel()->index(1, 4));
    QTest::mouseClick(s.w.grid()->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(s.w.grid()->viewport(), Qt::LeftButton, {}, cell.center());
    QVERIFY(s.entry && s.entry->isVisible());
    // The movement is opened for editing, loaded from stored row GIZLI_NO 6 with its exit quantity
    // 2.
    QCOMPARE(s.entry->RECSTATUS, EDIT__);
    QCOMPARE(s.entry->HCRD.GIZLI_NO, 6);
    QCOMPARE(s.entry->HCRD.CIKAN, Currency::fromInt(2));
    // Both are enabled again after the busy notice.
    QVERIFY(s.w.grid()->isEnabled());
    QVERIFY(s.w.findChild<QWidget *>(QStringLiteral("Panel1"))->isEnabled());

    // Visible and unchanged: switched to another movement.
    s.select(0);
    // The entry screen is visible with no changes, so editing another row switches it to GIZLI_NO
    // 5 without any message.
    click(&s.w, "HareketDuzenle");
    QCOMPARE(s.entry->HCRD.GIZLI_NO, 5);
    QCOMPARE(s.entry->HCRD.GIREN, Currency::fromInt(1));
    VERIFY_MESSAGES(script);
    s.entry->hide();
}

void TestThizli_stok_girisi::openRefusals()
{
    MovementCompany c;
    QVERIFY(c.ready);
    QVERIFY(c.addCard(1, QStringLiteral("ABC"), QStringLiteral("Alpha")));
    Screen s;
    QVERIFY(showActive(&s.w));
    {
        MessageScript script;
        // With an empty list the edit is refused and the entry source is never asked to create the
        // entry screen.
        script.expect(QStringLiteral("\r\nKAYIT YOK..."));
        click(&s.w, "HareketDuzenle");
        VERIFY_MESSAGES(script);
        QVERIFY(!s.entry);
    }
    QVERIFY(add(5, today(), 1, 0, 10));
    QVERIFY(add(6, today(), 1, 0, 10));
    QVERIFY(add(7, today(), 1, 0, 10));
    // Two stored rows share number 7, one row has none.
    QVERIFY(add(7, today().addDays(-3), 1, 0, 10));
    // Leaves today's list holding a NULL number, 5 and 7, while number 7 also exists three days
    // back.
    QVERIFY(c.exec(QStringLiteral("UPDATE stokhareketi_7 SET GIZLI_NO = NULL WHERE GIZLI_NO = 6")));
    click(&s.w, "Bugun");
    QCOMPARE(s.w.dayModel()->rowCount(), 3);
    struct Case
    {
        int row;
        const char *message;
        Msg::Kind kind;
    };
    // NULL sorts first.
    for (const Case &k : {Case{0, "\r\nGeçersiz Kayıt Numarası.", Msg::Kind::Error},
                          Case{2, "\r\nBirden fazla Stok Hareket kaydı bulundu...", Msg::Kind::Warning}}) {
        MessageScript script;
        script.expect(QString::fromUtf8(k.message));
        s.select(k.row);
        click(&s.w, "HareketDuzenle");
        VERIFY_MESSAGES(script);
        QCOMPARE(script.recorded().first().kind, k.kind);
        // s.entry is dereferenced here, so each refused attempt is expected to have created the
        // entry screen while leaving it hidden.
        QVERIFY(!s.entry->isVisible());
    }
    // Gone since the list was read.
    QVERIFY(c.exec(QStringLiteral("DELETE FROM stokhareketi_7 WHERE GIZLI_NO = 5")));
    {
        MessageScript script;
        script.expect(QStringLiteral("\r\nStok Hareket kaydı bulunamadı..."));
        s.select(1);
        click(&s.w, "HareketDuzenle");
        VERIFY_MESSAGES(script);
    }
    // The entry screen shows a movement: the same one again, then one with changes.
    QVERIFY(add(8, today(), 0, 4, 2));
    click(&s.w, "Bugun");
    s.select(2);
    click(&s.w, "HareketDuzenle");
    QVERIFY(s.entry->isVisible());
    QCOMPARE(s.entry->HCRD.GIZLI_NO, 8);
    {
        MessageScript script;
        script.expect(QStringLiteral("\r\nGeçiş yapmaya çalıştığınız Stok hareketi şuan zaten aktif."));
        // Editing the movement already shown is refused with a notice.
        click(&s.w, "HareketDuzenle");
        VERIFY_MESSAGES(script);
    }
    // After this text change HModif() reports false, and switching to row 1 is then refused,
    // leaving GIZLI_NO 8 loaded.
    s.entry->findChild<QLineEdit *>(QStringLiteral("Q5"))->setText(QStringLiteral("değişti"));
    QVERIFY(!s.entry->HModif());
    {
        MessageScript script;
        script.expect(QStringLiteral("\r\nStok Hareket kaydına geçişi yapılamadı."));
        s.select(1);
        click(&s.w, "HareketDuzenle");
        VERIFY_MESSAGES(script);
        QCOMPARE(s.entry->HCRD.GIZLI_NO, 8);
    }
    {
        MessageScript script;
        // Closing the changed entry screen asks whether to drop the changes; the yes lets it
        // close.
        script.expect(QStringLiteral("Değişiklikler iptal edilecek"), Msg::Yes);
        s.entry->close();
        VERIFY_MESSAGES(script);
    }
    // Deleting by a number that another stored row shares would take both:
    // refused, as is a row without a number.
    struct Refusal
    {
        int row;
        QStringList messages;
    };
    // Row 1 (number 7, shared with the older stored row) gives two messages; row 0 (no number)
    // gives one; the four stored rows stay.
    for (const Refusal &r : {Refusal{1, {"\r\nBirden fazla Stok Hareket kaydı bulundu...", "\r\nKayıt silinemedi."}},
                             Refusal{0, {"\r\nKayıt silinemedi."}}}) {
        MessageScript script;
        script.expect(QStringLiteral("AKTİF STOK HAREKETİ SİLİNECEK"), Msg::Yes);
        for (const QString &m : r.messages)
            script.expect(m);
        s.select(r.row);
        click(&s.w, "HareketSil");
        VERIFY_MESSAGES(script);
        QCOMPARE(stored(), 4);
    }
}

void TestThizli_stok_girisi::batchesAreWrittenWithTheDialogsDate_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("shownDay"); // days from today the screen shows
    QTest::addColumn<bool>("accept");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("party");
    QTest::addColumn<int>("priceColumn");
    QTest::addColumn<QStringList>("totalsAfter");
    // Entries A1 2×10 + B2 1×10 = 30 on today; F5 uses price column 2, the value of the first
    // callback given to setPriceChoices.
    QTest::newRow("F5 entries on today") << int(Qt::Key_F5) << 0 << true << "Toplu Stok Grişi"
                                         << "Satıcı :" << 2 << QStringList{"30", "0", "30"};
    QTest::newRow("F6 exits on today") << int(Qt::Key_F6) << 0 << true << "Toplu Stok Çıkışı"
                                       << "Alıcı :" << 3 << QStringList{"0", "30", "-30"};
    // The batch is dated today while yesterday stays shown, so its totals stay at the seeded 1×4 =
    // 4.
    QTest::newRow("entries while yesterday is shown") << int(Qt::Key_F5) << -1 << true << "Toplu Stok Grişi"
                                                      << "Satıcı :" << 2 << QStringList{"4", "0", "4"};
    // Nothing is written, so today's totals stay zero.
    QTest::newRow("batch not accepted") << int(Qt::Key_F6) << 0 << false << "Toplu Stok Çıkışı"
                                        << "Alıcı :" << 3 << QStringList{"0", "0", "0"};
}

void TestThizli_stok_girisi::batchesAreWrittenWithTheDialogsDate()
{
    QFETCH(int, key);
    QFETCH(int, shownDay);
    QFETCH(bool, accept);
    QFETCH(QString, caption);
    QFETCH(QString, party);
    QFETCH(int, priceColumn);
    QFETCH(QStringList, totalsAfter);
    // Uses the fixture with barcode cards, since the batch lines refer to stock codes A1 and B2.
    QuickCompany c;
    QVERIFY(c.ready);
    QVERIFY(c.addBarcodeCard(1, QStringLiteral("A1"), QStringLiteral("8690001"), 10, 0));
    QVERIFY(c.addBarcodeCard(2, QStringLiteral("B2"), QStringLiteral("8690002"), 5, 0));
    QVERIFY(add(1, today().addDays(-1), 1, 0, 4));
    Screen s;
    // The first callback gives the price column for entry batches, the second for exit batches, as
    // whichOfPrc shows in the dialog.
    s.w.setPriceChoices([] { return 2; }, [] { return 3; });
    QVERIFY(showActive(&s.w));
    // shownDay is 0 or −1, so a single step back is enough.
    if (shownDay != 0)
        click(&s.w, "OncekiGun");
    MessageScript script;
    if (!accept)
        script.expect(QStringLiteral("Stok Hareket Modülüne hareket olarak işlenmedi"), Msg::Yes);
    QString seenCaption, seenParty;
    int seenTipi = -1, seenPrice = -1;
    // Runs for each modal dialog; any dialog other than the batch dialog is rejected untouched.
    ModalScope modal([&](QDialog *dialog) {
        auto *d = qobject_cast<Tyeni_hizli_hareket *>(dialog);
        if (!d)
            return int(QDialog::Rejected);
        seenCaption = d->windowTitle();
        seenTipi = d->hareket_tipi;
        seenPrice = d->whichOfPrc;
        // The party label is found by its text, so seenParty stays empty when the dialog lacks the
        // expected caption.
        for (QLabel *l : d->findChildren<QLabel *>())
            if (l->text() == party)
                seenParty = l->text();
        BatchLine a;
        a.STOK_KODU = QStringLiteral("A1");
        a.CINSI = QStringLiteral("Ürün A1");
        a.MIKTAR = Currency::fromInt(2);
        a.FIYAT = Currency::fromInt(10);
        // The copy keeps a's price 10 and changes only code, name and quantity.
        BatchLine b = a;
        b.STOK_KODU = QStringLiteral("B2");
        b.CINSI = QStringLiteral("Ürün B2");
        b.MIKTAR = Currency::fromInt(1);
        // Each line's derived values are computed before the lines reach the dialog's model.
        BatchLines::compute(a);
        BatchLines::compute(b);
        d->model()->setLines({a, b});
        if (accept)
            d->hareketleriIsle();
        else
            static_cast<QDialog *>(d)->reject(); // "Vazgeç [F12]"
        // The modal result follows hrkf_drm, which the dialog sets when the movements were
        // processed.
        return d->hrkf_drm ? int(QDialog::Accepted) : int(QDialog::Rejected);
    });
    QTest::keyClick(s.w.grid(), Qt::Key(key));
    VERIFY_MESSAGES(script);
    QCOMPARE(seenCaption, caption);
    QCOMPARE(seenParty, party);
    QCOMPARE(seenTipi, key == Qt::Key_F5 ? 0 : 1);
    QCOMPARE(seenPrice, priceColumn);
    const bool in = key == Qt::Key_F5;
    // An accepted batch adds its two lines to the one seeded row.
    QCOMPARE(stored(), accept ? 3 : 1);
    if (accept) {
        // Dated by the dialog (today), in the batch's direction.
        QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM stokhareketi_7 WHERE TARIHI = '%1' AND %2 > 0")
                              .arg(iso(today()), in ? QStringLiteral("GIREN") : QStringLiteral("CIKAN")))
                     .toInt(),
                 2);
    }
    // The screen stays on its day, refreshed.
    QCOMPARE(s.w.date(), today().addDays(shownDay));
    QCOMPARE(totals(&s.w), totalsAfter);
    // Today shows the two batch rows once accepted; yesterday keeps its single seeded row.
    QCOMPARE(s.w.dayModel()->rowCount(), shownDay == 0 ? (accept ? 2 : 0) : 1);
    if (accept && shownDay == 0)
        grabTo(&s.w, QStringLiteral("quick-entry-after-batch-") + (in ? QStringLiteral("in") : QStringLiteral("out")));
}

void TestThizli_stok_girisi::exportGetsTheDayList()
{
    MovementCompany c;
    QVERIFY(c.ready);
    QVERIFY(add(1, today(), 2, 0, 10));
    QVERIFY(add(2, today(), 0, 1, 10));
    QVERIFY(add(3, today().addDays(-1), 0, 1, 10));
    Screen s;
    QVERIFY(showActive(&s.w));
    int rows = -1;
    QStringList captions;
    // Reads what the export dialog received and rejects it, so nothing is exported.
    ModalScope modal([&](QDialog *d) {
        auto *e = qobject_cast<ExportDialog *>(d);
        if (!e)
            return int(QDialog::Rejected);
        rows = e->rows().rowCount();
        captions = e->rows().captions();
        return int(QDialog::Rejected);
    });
    click(&s.w, "Export");
    // Only today's two movements are passed, with the twelve grid column captions.
    QCOMPARE(rows, 2);
    QCOMPARE(captions.first(), QStringLiteral("Giriş"));
    QCOMPARE(captions.size(), 12);
}

void TestThizli_stok_girisi::labelsForTheDaysEntries()
{
    // As many labels as each of the day's entries received; exits and other
    // days give none; a day without entries says so.
    MovementCompany c;
    QVERIFY(c.ready);
    // Entries 3 and 2.5 today; the exit and yesterday's entry of 7 give no items.
    QVERIFY(add(1, today(), 3, 0, 10));
    QVERIFY(add(2, today(), 0, 1, 10));
    QVERIFY(add(3, today(), 2.5, 0, 10));
    QVERIFY(add(4, today().addDays(-1), 7, 0, 10));
    Screen s;
    QVERIFY(showActive(&s.w));
    QList<int> counts;
    ModalScope modal([&](QDialog *d) {
        if (auto *labels = qobject_cast<Tetiket_yazdir *>(d))
            for (const Labels::Item &item : labels->items())
                counts << item.count;
        return int(QDialog::Rejected);
    });
    click(&s.w, "EtiketYazdir");
    // One item per entry row of the day; the 2.5 entry yields a count of 1.
    QCOMPARE(counts, (QList<int>{3, 1}));

    MessageScript script;
    script.expect(QStringLiteral("Bu günün stok girişi yok."));
    click(&s.w, "Bugun");
    // Two days back has no movements at all.
    s.w.findChild<QDateEdit *>()->setDate(today().addDays(-2));
    click(&s.w, "EtiketYazdir");
    VERIFY_MESSAGES(script);
    // The notice replaces the label dialog, so no further counts are added.
    QCOMPARE(counts.size(), 2);
}

void TestThizli_stok_girisi::keysAndClosing()
{
    MovementCompany c;
    QVERIFY(c.ready);
    Screen s;
    QVERIFY(showActive(&s.w));
    QCOMPARE(s.w.windowTitle(), QStringLiteral("Hızlı Stok Girişi"));
    QStringList texts;
    // Buttons are collected in child order, which fixes the order compared below.
    for (QPushButton *b : s.w.findChildren<QPushButton *>())
        texts << b->text();
    QCOMPARE(texts,
             (QStringList{"Toplu Stok Giriş [F5]", "Toplu Stok Çıkışı [F6]", "Harket Sil", "Bugün", "Hareket Düzenle",
                          "Export", "Etiket Yazdır"}));
    // F12 from the grid closes (hides) the screen.
    QTest::keyClick(s.w.grid(), Qt::Key_F12);
    QVERIFY(!s.w.isVisible());
}

VR_TEST(TestThizli_stok_girisi)
#include "tst_Thizli_stok_girisi.moc"
