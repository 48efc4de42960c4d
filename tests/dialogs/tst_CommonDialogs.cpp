/*
 * Tests the shared dialogs and helpers: the date-range chooser, the critical-quantity dialog, the
 * busy and progress notices, the picture viewer, the error form, the information page and the
 * functions that fill lists from tables. Modal dialogs are driven by ModalScript, which installs a
 * handler that receives each dialog in place of the user and returns its result. Messages are
 * checked with MessageScript expectations and VERIFY_MESSAGES. The static entry points (choose,
 * ask, showPicture, run) work on shared instances, so the state carried from one call to the next
 * is part of what is tested. The list tests read company tables with the _7 suffix set up by
 * TestCompany.
 */
#include "dialogs/InstallErrorForm.h"
#include "dialogs/ListFillers.h"
#include "dialogs/ModalRunner.h"
#include "dialogs/Terror_form.h"
#include "dialogs/Tislem_yapiliyordurlan.h"
#include "dialogs/Tislem_yapiliyordurlan2.h"
#include "dialogs/Tkritik_miktar_sec.h"
#include "dialogs/Tpicture_prew.h"
#include "dialogs/Ttarih_secimi_3.h"
#include "dialogs/Tucretsiz_yazilimlar_icin_bilgi.h"
#include "platform/sqlite/Database.h"
#include "platform/widgets/CurrencyEdit.h"
#include "support/MessageScript.h"
#include "support/TestCompany.h"
#include "support/TestRegistry.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFocusEvent>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

namespace {

// Installs a modal handler for the lifetime of the object.
struct ModalScript
{
    // Ties the handler to a scope, so it is removed even when a QVERIFY returns from the test
    // early. An empty handler afterwards keeps later tests from reaching this one.
    explicit ModalScript(ModalHandler handler) { setModalHandler(std::move(handler)); }
    ~ModalScript() { setModalHandler({}); }
};

} // namespace

class TestCommonDialogs : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void dateRangeCheck_data();
    void dateRangeCheck();
    void dateRangeStartsFromTodayAtEveryShowing();
    void dateRangeCancelledAfterARefusal();
    void dateRangeEnterPressesNothingEscCancels();
    void criticalQuantityKeepsTheLastValue();
    void criticalQuantityShowsZeroAtFirst();
    void criticalQuantityRefusesWhatDoesNotFit();
    void busyNoticeClosesOnEveryWayOut();
    void nestedBusyNoticesGiveTheOuterTextBack();
    void progressNotice();
    void progressNoticeAdvancesToTheCount();
    void progressNoticeDragsByItsText();
    void pictureViewerCloses_data();
    void pictureViewerCloses();
    void pictureViewerDragsOnLeftPress();
    void errorFormShowsMessageSqlAndLabel();
    void informationPage();
    void listFillers();
};

void TestCommonDialogs::dateRangeCheck_data()
{
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QDate>("end");
    QTest::addColumn<bool>("accepted");
    // Equal dates are accepted. An end date one day before the start is refused.
    QTest::newRow("equal dates") << QDate(2018, 3, 5) << QDate(2018, 3, 5) << true;
    QTest::newRow("end after start") << QDate(2018, 3, 5) << QDate(2019, 1, 1) << true;
    QTest::newRow("end before start") << QDate(2018, 3, 5) << QDate(2018, 3, 4) << false;
}

void TestCommonDialogs::dateRangeCheck()
{
    QFETCH(QDate, start);
    QFETCH(QDate, end);
    QFETCH(bool, accepted);
    // With no expectation added, the script expects no message at all. The refused case expects
    // one warning, matched by its text.
    MessageScript script;
    if (!accepted)
        script.expect(QStringLiteral("\r\nBaşlangıç tarihi bitiş tarihinden büyük olamaz."));
    Ttarih_secimi_3 dialog;
    dialog.show();
    dialog.ba->setDate(start);
    dialog.bi->setDate(end);
    // Focus is put on the end field first, so the check at the bottom shows that a refusal moves
    // focus back to the start field.
    dialog.bi->setFocus();
    dialog.Tamam->click();
    // DURUM follows the answer, and the dialog stays open only after a refusal.
    QCOMPARE(dialog.DURUM, accepted);
    QCOMPARE(dialog.isVisible(), !accepted);
    VERIFY_MESSAGES(script);
    if (!accepted) {
        QCOMPARE(script.recorded().first().kind, Msg::Kind::Warning);
        QCOMPARE(script.recorded().first().buttons, Msg::Buttons(Msg::Ok));
        QCOMPARE(dialog.focusWidget(), dialog.ba);
    }
}

void TestCommonDialogs::dateRangeStartsFromTodayAtEveryShowing()
{
    QStringList seen;
    // Records the dates and DURUM that each showing starts with, then picks a 2018 range and
    // confirms it.
    ModalScript modal([&](QDialog *d) {
        auto *dialog = qobject_cast<Ttarih_secimi_3 *>(d);
        seen << dialog->ba->date().toString(Qt::ISODate) + u'/' + dialog->bi->date().toString(Qt::ISODate)
                + (dialog->DURUM ? QStringLiteral("/true") : QStringLiteral("/false"));
        dialog->ba->setDate(QDate(2018, 1, 1));
        dialog->bi->setDate(QDate(2018, 12, 31));
        dialog->Tamam->click();
        return dialog->result();
    });
    QDate start, end;
    QVERIFY(Ttarih_secimi_3::choose(&start, &end));
    QCOMPARE(start, QDate(2018, 1, 1));
    QCOMPARE(end, QDate(2018, 12, 31));
    // The second call follows an accepted one, yet "seen" expects today's date in both fields and
    // DURUM false both times. Each showing is therefore reset, not left as the previous call
    // ended.
    QVERIFY(Ttarih_secimi_3::choose(&start, &end));
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    QCOMPARE(seen,
             QStringList(
                 {today + u'/' + today + QStringLiteral("/false"), today + u'/' + today + QStringLiteral("/false")}));
    // instance() is the shared dialog that choose() shows.
    QCOMPARE(Ttarih_secimi_3::instance()->ba->displayFormat(), QStringLiteral("dd.MM.yyyy"));
}

void TestCommonDialogs::dateRangeCancelledAfterARefusal()
{
    MessageScript script;
    script.expect(QStringLiteral("Başlangıç tarihi bitiş tarihinden büyük olamaz."));
    ModalScript modal([](QDialog *d) {
        auto *dialog = qobject_cast<Ttarih_secimi_3 *>(d);
        dialog->ba->setDate(QDate(2018, 2, 1));
        dialog->bi->setDate(QDate(2018, 1, 1));
        // The refused OK leaves the dialog open, so Vazgec can still cancel it. choose() then
        // reports false.
        dialog->Tamam->click();
        dialog->Vazgec->click();
        return dialog->result();
    });
    QDate start(2000, 1, 1), end(2000, 1, 1);
    QVERIFY(!Ttarih_secimi_3::choose(&start, &end));
    QVERIFY(!Ttarih_secimi_3::instance()->DURUM);
    QCOMPARE(start, QDate(2000, 1, 1)); // the caller's dates are left alone
    VERIFY_MESSAGES(script);
}

void TestCommonDialogs::dateRangeEnterPressesNothingEscCancels()
{
    MessageScript script;
    Ttarih_secimi_3 dialog;
    dialog.show();
    // Because OK is neither default nor autoDefault, Return cannot press it by accident, while
    // Escape still rejects the dialog as in any QDialog.
    QVERIFY(!dialog.Tamam->isDefault() && !dialog.Tamam->autoDefault());
    QTest::keyClick(&dialog, Qt::Key_Return);
    QVERIFY(dialog.isVisible());
    QVERIFY(!dialog.DURUM);
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(!dialog.DURUM);
    VERIFY_MESSAGES(script);
}

void TestCommonDialogs::criticalQuantityKeepsTheLastValue()
{
    QList<Currency> shown;
    bool accept = true;
    // "7,5" typed below yields fromScaled(75000), so the scale is 10000 and 25000 stands for 2.5.
    Currency typed = Currency::fromScaled(25000);
    ModalScript modal([&](QDialog *d) {
        auto *dialog = qobject_cast<Tkritik_miktar_sec *>(d);
        shown << dialog->CurrencyEdit1->value();
        dialog->CurrencyEdit1->setValue(typed);
        (accept ? dialog->Tamam : dialog->Vazgec)->click();
        return dialog->result();
    });
    Currency quantity;
    QVERIFY(Tkritik_miktar_sec::ask(&quantity));
    QCOMPARE(quantity, Currency::fromScaled(25000));
    accept = false;
    typed = Currency::fromInt(9);
    // A cancelled ask returns false and leaves the caller's 2.5 unchanged, even though 9 was
    // typed.
    QVERIFY(!Tkritik_miktar_sec::ask(&quantity));
    QCOMPARE(quantity, Currency::fromScaled(25000));
    accept = true;
    QVERIFY(Tkritik_miktar_sec::ask(&quantity));
    // Each showing starts from what was typed the time before, even when cancelled.
    QCOMPARE(shown, QList<Currency>({Currency(), Currency::fromScaled(25000), Currency::fromInt(9)}));
    // The display format shows two decimals with grouping, and a minus sign for negative values.
    QCOMPARE(Tkritik_miktar_sec::instance()->CurrencyEdit1->displayFormat(), QStringLiteral(",0.00;-,0.00"));
}

// Opened as ask() opens it, the field shows 0 (selected, so typing replaces
// it), not an empty box.
void TestCommonDialogs::criticalQuantityShowsZeroAtFirst()
{
    Tkritik_miktar_sec dialog;
    CurrencyEdit *edit = dialog.CurrencyEdit1;
    // Focus is set before show(), in the same order that ask() uses, so this is the state a user
    // first sees.
    edit->setFocus();
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QTRY_VERIFY(edit->hasFocus());
    QCOMPARE(edit->text(), QStringLiteral("0"));
    QCOMPARE(edit->selectedText(), QStringLiteral("0"));
    QDir().mkpath(QStringLiteral("/tmp/shots"));
    dialog.grab().save(QStringLiteral("/tmp/shots/kritik_miktar.png"));
    // The comma is the decimal separator: "7,5" gives 7.5, which is 75000 at scale 10000.
    QTest::keyClicks(edit, QStringLiteral("7,5"));
    QCOMPARE(edit->value(), Currency::fromScaled(75000));
    // When focus leaves the field, the text is formatted to two decimals.
    dialog.Tamam->setFocus();
    QCOMPARE(edit->text(), QStringLiteral("7,50"));
    // Back in the field by the mouse it is empty again for typing, as every
    // number field is; its value stays.
    edit->setValue(Currency());
    // The focus-in event is sent directly with a mouse reason, the way a click would arrive.
    QFocusEvent in(QEvent::FocusIn, Qt::MouseFocusReason);
    QCoreApplication::sendEvent(edit, &in);
    QVERIFY(edit->text().isEmpty());
    QCOMPARE(edit->value(), Currency());
    // Closes the dialog, which was shown but not run modally.
    dialog.reject();
}

// 8555578584584574 typed here came back as -922337203685477.5808.
void TestCommonDialogs::criticalQuantityRefusesWhatDoesNotFit()
{
    QString message;
    ModalScript modal([&](QDialog *d) {
        auto *dialog = qobject_cast<Tkritik_miktar_sec *>(d);
        CurrencyEdit *edit = dialog->CurrencyEdit1;
        QObject::connect(edit, &CurrencyEdit::inputRefused, dialog, [&](const QString &m) { message = m; });
        // A tab focus-in is sent before the field is cleared, so the edit is in its typing state
        // first.
        QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
        QCoreApplication::sendEvent(edit, &in);
        edit->selectAll();
        edit->del();
        // Sixteen digits are typed. The expected value keeps the first fifteen, so the last
        // keystroke is refused, and inputRefused carries the message checked below.
        QTest::keyClicks(edit, QStringLiteral("8555578584584574"));
        dialog->Tamam->click();
        return dialog->result();
    });
    Currency quantity;
    QVERIFY(Tkritik_miktar_sec::ask(&quantity));
    QCOMPARE(quantity, Currency::fromInt(855557858458457));
    QVERIFY(message.startsWith(QStringLiteral("Sayı çok büyük.")));
}

void TestCommonDialogs::busyNoticeClosesOnEveryWayOut()
{
    Tislem_yapiliyordurlan2 *notice = Tislem_yapiliyordurlan2::instance();
    QWidget panel, grid, alreadyOff;
    alreadyOff.setEnabled(false);
    bool seenDuring = false;
    auto work = [&](bool early) {
        // alreadyOff is disabled before the notice starts. The check afterwards expects it to stay
        // disabled, so the notice re-enables only the widgets it turned off itself.
        BusyNotice busy(QStringLiteral("STOK KARTI YÜKLENİYOR... LÜTFEN BEKLEYİN..."), {&panel, &grid, &alreadyOff});
        seenDuring = notice->isVisible() && !panel.isEnabled() && !grid.isEnabled()
            && notice->lblcap->text() == QStringLiteral("STOK KARTI YÜKLENİYOR... LÜTFEN BEKLEYİN...");
        // Both return paths leave through the BusyNotice destructor, so the notice closes and the
        // widgets come back either way.
        if (early)
            return false;
        return true;
    };
    for (bool early : {false, true}) {
        work(early);
        QVERIFY(seenDuring);
        QVERIFY(!notice->isVisible());
        QVERIFY(panel.isEnabled() && grid.isEnabled());
        QVERIFY(!alreadyOff.isEnabled());
    }
    // The notice must stay above other windows and show no frame.
    QVERIFY(notice->windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(notice->windowFlags() & Qt::FramelessWindowHint);
}

void TestCommonDialogs::nestedBusyNoticesGiveTheOuterTextBack()
{
    Tislem_yapiliyordurlan2 *notice = Tislem_yapiliyordurlan2::instance();
    {
        BusyNotice outer(QStringLiteral("İŞLEM YAPILIYOR... LÜTFEN BEKLEYİN..."));
        {
            // The inner notice replaces the text on the same shared window. When it is destroyed,
            // the outer text must come back and the window must stay open.
            BusyNotice inner(QStringLiteral("STOK KARTI YÜKLENİYOR... LÜTFEN BEKLEYİN..."));
            QCOMPARE(notice->lblcap->text(), QStringLiteral("STOK KARTI YÜKLENİYOR... LÜTFEN BEKLEYİN..."));
        }
        QVERIFY(notice->isVisible());
        QCOMPARE(notice->lblcap->text(), QStringLiteral("İŞLEM YAPILIYOR... LÜTFEN BEKLEYİN..."));
    }
    QVERIFY(!notice->isVisible());
}

void TestCommonDialogs::progressNotice()
{
    Tislem_yapiliyordurlan *notice = Tislem_yapiliyordurlan::instance();
    QWidget page;
    {
        // With a count of 0 the notice is not shown, yet the page is still disabled for the
        // lifetime of the object.
        ProgressNotice none(QStringLiteral("Rapor hazırlanıyor..."), 0, {&page});
        QVERIFY(!none.isShown());
        QVERIFY(!notice->isVisible());
        QVERIFY(!page.isEnabled());
        none.step(); // harmless
    }
    QVERIFY(page.isEnabled());
    {
        ProgressNotice progress(QStringLiteral("Rapor hazırlanıyor..."), 3);
        QVERIFY(notice->isVisible());
        QCOMPARE(notice->Bilgi->text(), QStringLiteral("Rapor hazırlanıyor..."));
        QCOMPARE(notice->ilerle->value(), 0);
        QCOMPARE(notice->ilerle->maximum(), 3);
        // The bar shows no percentage text.
        QVERIFY(!notice->ilerle->isTextVisible());
        // Four steps against a count of three leave the bar at 3, not beyond it.
        for (int i = 0; i < 4; ++i)
            progress.step();
        QCOMPARE(notice->ilerle->value(), 3);
    }
    QVERIFY(!notice->isVisible());
}

// A pass reports its count; a count past the end (rows added meanwhile)
// leaves the bar full rather than where it was.
void TestCommonDialogs::progressNoticeAdvancesToTheCount()
{
    Tislem_yapiliyordurlan *notice = Tislem_yapiliyordurlan::instance();
    ProgressNotice progress(QStringLiteral("Rapor hazırlanıyor..."), 5);
    // A call within the pause between two repaints is dropped, as a pass calls
    // it for every row: call again until one is taken.
    QTRY_COMPARE((progress.advanceTo(2), notice->ilerle->value()), 2);
    // 9 is past the count of 5, so the bar is expected to be full at 5.
    QTRY_COMPARE((progress.advanceTo(9), notice->ilerle->value()), 5);
}

void TestCommonDialogs::progressNoticeDragsByItsText()
{
    Tislem_yapiliyordurlan *notice = Tislem_yapiliyordurlan::instance();
    ProgressNotice progress(QStringLiteral("Liste oluşturuluyor..."), 10);
    const QPoint before = notice->pos();
    // Pressing at (20,5) and releasing at (60,35) moves the notice by (40,30).
    QTest::mousePress(notice->Bilgi, Qt::LeftButton, {}, QPoint(20, 5));
    QTest::mouseMove(notice->Bilgi, QPoint(60, 35));
    QTest::mouseRelease(notice->Bilgi, Qt::LeftButton, {}, QPoint(60, 35));
    QCOMPARE(notice->pos(), before + QPoint(40, 30));
}

void TestCommonDialogs::pictureViewerCloses_data()
{
    QTest::addColumn<int>("action");
    QTest::addColumn<bool>("closes");
    // The action codes map to the switch below: 0 to 3 are expected to close the viewer, and 4 and
    // 5 to leave it open.
    QTest::newRow("Esc") << 0 << true;
    QTest::newRow("F12") << 1 << true;
    QTest::newRow("double click") << 2 << true;
    QTest::newRow("right button press") << 3 << true;
    QTest::newRow("left click") << 4 << false;
    QTest::newRow("other key") << 5 << false;
}

void TestCommonDialogs::pictureViewerCloses()
{
    QFETCH(int, action);
    QFETCH(bool, closes);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("resim.jpg"));
    QImage image(120, 80, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QVERIFY(image.save(file, "JPG"));

    Tpicture_prew viewer;
    QVERIFY(viewer.loadPicture(file));
    QCOMPARE(viewer.Image1->size(), QSize(120, 80));
    // The window is expected to be 4 pixels larger than the 120x80 image in each direction.
    QCOMPARE(viewer.size(), QSize(124, 84));
    viewer.show();
    switch (action) {
    case 0: QTest::keyClick(&viewer, Qt::Key_Escape); break;
    case 1: QTest::keyClick(&viewer, Qt::Key_F12); break;
    case 2: QTest::mouseDClick(viewer.Image1, Qt::LeftButton); break;
    case 3: QTest::mousePress(viewer.Image1, Qt::RightButton); break;
    case 4: QTest::mouseClick(viewer.Image1, Qt::LeftButton); break;
    case 5: QTest::keyClick(&viewer, Qt::Key_A); break;
    }
    QCOMPARE(viewer.isVisible(), !closes);
    // yok.jpg was never written into the directory, so loading it fails.
    QVERIFY(!viewer.loadPicture(dir.filePath(QStringLiteral("yok.jpg"))));
}

void TestCommonDialogs::pictureViewerDragsOnLeftPress()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("resim.bmp"));
    QImage image(60, 40, QImage::Format_RGB32);
    image.fill(Qt::red);
    QVERIFY(image.save(file, "BMP"));
    Tpicture_prew viewer;
    QVERIFY(viewer.loadPicture(file));
    viewer.show();
    const QPoint before = viewer.pos();
    QTest::mousePress(viewer.Image1, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseMove(viewer.Image1, QPoint(25, 15));
    QTest::mouseRelease(viewer.Image1, Qt::LeftButton, {}, QPoint(25, 15));
    // A drag from (5,5) to (25,15) moves the window by (20,10), and the viewer stays open.
    QCOMPARE(viewer.pos(), before + QPoint(20, 10));
    QVERIFY(viewer.isVisible());

    // The static entry point shows it modally and frees it.
    QString shownTitle;
    ModalScript modal([&](QDialog *d) {
        shownTitle = d->windowTitle();
        // Returns without touching the dialog. showPicture() still reports true, since the file
        // was loaded and shown.
        return int(QDialog::Rejected);
    });
    QVERIFY(Tpicture_prew::showPicture(file));
    QCOMPARE(shownTitle, QStringLiteral("Resim Gösterici"));
}

void TestCommonDialogs::errorFormShowsMessageSqlAndLabel()
{
    // Installs the form as the dialog that DataReport uses for errors. setErrorDialog({}) below
    // removes it again, so later tests are not affected.
    installErrorForm();
    QString title, type, message;
    bool readOnly = false;
    ModalScript modal([&](QDialog *d) {
        auto *form = qobject_cast<Terror_form *>(d);
        title = form->windowTitle();
        type = form->MessageType->text();
        message = form->ErrorMsg->toPlainText();
        readOnly = form->ErrorMsg->isReadOnly();
        form->Tamam->click();
        return form->result();
    });
    // The "\r\r\n" separator, the same one WriteTransaction reports use, is expected to read as
    // two line breaks in the form. The second argument appears as the message type.
    DataReport::showErrorDialog(QStringLiteral("no such table: yok_7\r\r\nSELECT count(*) as RECCNT FROM yok_7"),
                                QStringLiteral("RCRD_CNT"));
    DataReport::setErrorDialog({});
    QCOMPARE(title, QStringLiteral("Hata Oluştu"));
    QCOMPARE(type, QStringLiteral("RCRD_CNT"));
    QCOMPARE(message, QStringLiteral("no such table: yok_7\n\nSELECT count(*) as RECCNT FROM yok_7"));
    QVERIFY(readOnly);
}

void TestCommonDialogs::informationPage()
{
    QString title, text;
    ModalScript modal([&](QDialog *d) {
        auto *page = qobject_cast<Tucretsiz_yazilimlar_icin_bilgi *>(d);
        title = page->windowTitle();
        text = page->WebBrowser1->toPlainText();
        return int(QDialog::Rejected);
    });
    Tucretsiz_yazilimlar_icin_bilgi::run();
    QCOMPARE(title, QStringLiteral("Bilgi:"));
    QVERIFY(text.contains(QStringLiteral("Vari Roviz")));

    // The shared instance shows without waiting.
    Tucretsiz_yazilimlar_icin_bilgi *shared = Tucretsiz_yazilimlar_icin_bilgi::instance();
    shared->show();
    QVERIFY(shared->isVisible());
    QVERIFY(!shared->WebBrowser1->toPlainText().isEmpty());
    shared->close();
}

void TestCommonDialogs::listFillers()
{
    TestCompany company;
    QVERIFY(company.ready);
    // TestCompany sets up the company tables. The fillers are given base names such as
    // "birimtanimlari" and read the _7 tables, as the error for "yok" below shows.
    QSqlQuery q(Database::connection());
    QVERIFY(q.exec(
        QStringLiteral("INSERT INTO birimtanimlari_7 VALUES ('KOLİ'), ('ADET'), ('ÇUVAL'), ('DÜZİNE'), ('CM')")));
    QVERIFY(q.exec(QStringLiteral("INSERT INTO gruplar_7 VALUES ('Şeker'), ('Sabun')")));

    QListWidget list;
    list.addItem(QStringLiteral("eski"));
    // The existing item "eski" is gone afterwards, so the list is cleared before filling.
    QVERIFY(FillListFromTable(&list, QStringLiteral("birimtanimlari"), QStringLiteral("BIRIMADI")));
    QStringList texts;
    for (int i = 0; i < list.count(); ++i) {
        texts << list.item(i)->text();
        QCOMPARE(list.item(i)->checkState(), Qt::Unchecked);
    }
    // ÇUVAL sorts between CM and DÜZİNE, not after KOLİ, so the order follows the language's
    // collation rather than raw character codes.
    QCOMPARE(texts,
             QStringList({QStringLiteral("ADET"), QStringLiteral("CM"), QStringLiteral("ÇUVAL"),
                          QStringLiteral("DÜZİNE"), QStringLiteral("KOLİ")}));

    QComboBox combo;
    QVERIFY(FillComboFromTable(&combo, QStringLiteral("gruplar"), QStringLiteral("GRUP_ADI")));
    QCOMPARE(combo.count(), 2);
    QCOMPARE(combo.itemText(0), QStringLiteral("Sabun"));
    QCOMPARE(combo.itemText(1), QStringLiteral("Şeker"));
    // The fourth argument is an SQL expression whose value is shown in brackets after the field,
    // for example "Şeker" followed by "[Şeker!]".
    QVERIFY(FillComboFromTable(&combo, QStringLiteral("gruplar"), QStringLiteral("GRUP_ADI"),
                               QStringLiteral("GRUP_ADI || '!'")));
    QCOMPARE(combo.itemText(1), QStringLiteral("Şeker[Şeker!]"));
    QComboBox dbCombo;
    dbCombo.setEditable(true);
    dbCombo.setEditText(QStringLiteral("yazılan"));
    QVERIFY(FillDBComboFromTable(&dbCombo, QStringLiteral("birimtanimlari"), QStringLiteral("BIRIMADI")));
    QCOMPARE(dbCombo.count(), 5);
    // The database combo gets the five rows and keeps the text that was typed into its edit field.
    QCOMPARE(dbCombo.currentText(), QStringLiteral("yazılan"));

    // A failure leaves the items as they were and tells the caller.
    QString error;
    // A missing table makes the call return false with an error naming the suffixed table. The two
    // earlier items stay.
    QVERIFY(!FillComboFromTable(&combo, QStringLiteral("yok"), QStringLiteral("A"), {}, &error));
    QCOMPARE(combo.count(), 2);
    QVERIFY(error.contains(QStringLiteral("yok_7")));
}

VR_TEST(TestCommonDialogs)
#include "tst_CommonDialogs.moc"
