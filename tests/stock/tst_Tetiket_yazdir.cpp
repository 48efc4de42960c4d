/*
 * Checks label printing: the browser's label action, the Tetiket_yazdir dialog's choices, the
 * preview pages they produce and the settings they leave behind. A ModalScope handler does the
 * user's part inside the label dialog, then captures the preview that dialog opens from within the
 * same handler. Another test gives a card a 13-digit barcode with a wrong check digit and expects
 * the preview to be refused with a message naming the card's row. A third calls Labels::itemsFor
 * directly to see how received lines are merged with card data. seedCards gives A a 13-digit
 * barcode, a unit and two prices, gives B an 8-digit barcode and leaves C without one.
 */
#include "data/Session.h"
#include "platform/ini/IniFile.h"
#include "platform/widgets/ReportPreview.h"
#include "stock/browser/Tstok_karti.h"
#include "stock/core/StockBrowserModel.h"
#include "stock/labels/Tetiket_yazdir.h"
#include "support/MessageScript.h"
#include "support/ModalScope.h"
#include "support/TestRegistry.h"
#include "tst_CardScreenFixture.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QComboBox>
#include <QPrintPreviewWidget>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTest>

using namespace CardScreen;

namespace {

bool seedCards()
{
    return CardCompany::addCard(1, QStringLiteral("A"), QStringLiteral("Çay 500 gr"))
        && CardCompany::addCard(2, QStringLiteral("B"), QStringLiteral("Şeker 1 kg"))
        && CardCompany::addCard(3, QStringLiteral("C"), QStringLiteral("Un"))
        && CardCompany::exec(QStringLiteral("UPDATE anastokgirisi_7 SET BARKODNO = '8690000000012', BIRIMI = 'PAKET', "
                                            "FIYAT1 = 45.5, FIYAT2 = 50 WHERE STOK_KODU = 'A'"))
        && CardCompany::exec(QStringLiteral("UPDATE anastokgirisi_7 SET BARKODNO = '96385074' WHERE STOK_KODU = 'B'"));
}

} // namespace

class TestTetiket_yazdir : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void browserPrintsTheListedCards();
    void wrongCheckDigitIsRefusedWithItsRow();
    void receivedLinesGiveTheirCounts();
};

void TestTetiket_yazdir::browserPrintsTheListedCards()
{
    CardCompany company;
    QVERIFY(company.ready);
    QVERIFY(seedCards());
    Tstok_karti window;
    window.show();
    // Waits for the browser model to hold all three cards before the action is triggered.
    QTRY_VERIFY(window.model()->rowCount() == 3);

    Report::PageModel previewed;
    int dialogs = 0;
    // The same handler serves both dialogs: the label dialog's preview() opens the preview as a
    // nested modal, which lands back here and is captured and screenshotted before being accepted.
    ModalScope modal([&](QDialog *d) {
        if (auto *preview = qobject_cast<ReportPreview *>(d)) {
            previewed = preview->pageModel();
            preview->resize(700, 560);
            preview->show();
            preview->fitWholePage();
            preview->view()->updatePreview();
            TestWidgets::grabTo(preview, QStringLiteral("labels_preview"));
            return int(QDialog::Accepted);
        }
        auto *labels = qobject_cast<Tetiket_yazdir *>(d);
        if (!labels)
            return int(QDialog::Rejected);
        ++dialogs;
        // Checks the label dialog's model while the test edits it.
        QAbstractItemModelTester tester(labels->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        labels->show();
        TestWidgets::grabTo(labels, QStringLiteral("labels_dialog"));
        // One each; the second card twice, as a shelf label on a 58 x 40 roll.
        labels->model()->setData(labels->model()->index(1, 4), 2);
        labels->findChild<QComboBox *>(QStringLiteral("Yerlesim"))->setCurrentIndex(4);
        labels->findChild<QComboBox *>(QStringLiteral("Icerik"))->setCurrentIndex(1);
        labels->findChild<QComboBox *>(QStringLiteral("Fiyat"))->setCurrentIndex(1);
        // The label dialog itself is rejected after previewing; the test goes on to check what its
        // choices saved.
        labels->preview();
        return int(QDialog::Rejected);
    });
    QAction *item = window.findChild<QAction *>(QStringLiteral("EtiketYazdir"));
    QVERIFY(item);
    item->trigger();
    QCOMPARE(dialogs, 1);
    // Pages follow the rows: A, B twice, then C, each on the 58 x 40 size the layout choice gives.
    QCOMPARE(previewed.pages.size(), 4);
    QCOMPARE(previewed.pageSize, QSizeF(58, 40));
    // The price choice prints A's FIYAT2 of 50 with two decimals and TL, and the unit after a
    // slash.
    QCOMPARE(previewed.pages.at(0).text(QStringLiteral("fiyat"))->text, QStringLiteral("50,00 TL"));
    QCOMPARE(previewed.pages.at(0).text(QStringLiteral("birim"))->text, QStringLiteral("/ PAKET"));
    QCOMPARE(previewed.pages.at(0).text(QStringLiteral("kod"))->text, QStringLiteral("8690000000012"));
    QCOMPARE(previewed.pages.at(2).text(QStringLiteral("kod"))->text, QStringLiteral("96385074"));
    QCOMPARE(previewed.pages.at(3).text(QStringLiteral("kod"))->text, QStringLiteral("C")); // no barcode: the code
    QVERIFY(!previewed.pages.at(3).boxes.isEmpty());

    // The choices are kept for the next time.
    const IniFile ini(session().settingsPath());
    // Default -1 makes a missing key fail; the price choice is stored as 2 though its combo index
    // was 1.
    QCOMPARE(ini.readInteger(QStringLiteral("Etiket"), QStringLiteral("Yerlesim"), -1), 4);
    QCOMPARE(ini.readInteger(QStringLiteral("Etiket"), QStringLiteral("Icerik"), -1), 1);
    QCOMPARE(ini.readInteger(QStringLiteral("Etiket"), QStringLiteral("Fiyat"), -1), 2);
}

// C's barcode is 13 digits whose last digit does not match its check digit; preview must refuse,
// say which row and which digit is wrong, and open no preview.
void TestTetiket_yazdir::wrongCheckDigitIsRefusedWithItsRow()
{
    CardCompany company;
    QVERIFY(company.ready);
    QVERIFY(seedCards());
    QVERIFY(CardCompany::exec(
        QStringLiteral("UPDATE anastokgirisi_7 SET BARKODNO = '8690000000011' WHERE STOK_KODU = 'C'")));
    MessageScript script;
    script.expect(QStringLiteral("3. satır (C): EAN-13 kontrol hanesi yanlış: son hane 1 değil 2 olmalı."));
    bool previewed = false;
    ModalScope modal([&](QDialog *d) {
        // Accumulates over every dialog shown, so any preview at all sets it.
        previewed = previewed || qobject_cast<ReportPreview *>(d);
        return int(QDialog::Rejected);
    });
    Tetiket_yazdir dialog(Labels::itemsFor({{QStringLiteral("A"), {}, {}, {}, Currency::fromInt(1)},
                                            {QStringLiteral("B"), {}, {}, {}, Currency::fromInt(1)},
                                            {QStringLiteral("C"), {}, {}, {}, Currency::fromInt(1)}}));
    // preview() returns false when it refuses.
    QVERIFY(!dialog.preview());
    VERIFY_MESSAGES(script);
    QVERIFY(!previewed);
}

// Builds items from received lines: A's card barcode, name, unit and prices replace the line's
// typed code, YOK has no card and keeps its own barcode, name and unit, a 13.75 quantity yields
// one label and a 0 quantity yields none.
void TestTetiket_yazdir::receivedLinesGiveTheirCounts()
{
    CardCompany company;
    QVERIFY(company.ready);
    QVERIFY(seedCards());
    // The card's barcode wins over the code typed on the line; a code with no
    // card keeps the line's own texts; a weighed quantity gets one label.
    const QList<Labels::Item> items = Labels::itemsFor({
        {QStringLiteral("A"), QStringLiteral("A"), QString(), QString(), Currency::fromInt(3)},
        {QStringLiteral("YOK"), QStringLiteral("2000000000008"), QStringLiteral("Kayıtsız"), QStringLiteral("KG"),
         Currency::fromDouble(13.75)},
        {QStringLiteral("C"), QString(), QStringLiteral("Un (satırdaki)"), QString(), Currency::fromInt(0)},
    });
    QCOMPARE(items.size(), 3);
    QCOMPARE(items.at(0).count, 3);
    QCOMPARE(items.at(0).barcode, QStringLiteral("8690000000012"));
    QCOMPARE(items.at(0).name, QStringLiteral("Çay 500 gr"));
    QCOMPARE(items.at(0).unit, QStringLiteral("PAKET"));
    // The first price is the card's FIYAT1 of 45.5.
    QCOMPARE(items.at(0).prices.at(0), Currency::fromDouble(45.5));
    QCOMPARE(items.at(1).count, 1);
    QCOMPARE(items.at(1).barcode, QStringLiteral("2000000000008"));
    QCOMPARE(items.at(1).name, QStringLiteral("Kayıtsız"));
    QCOMPARE(items.at(2).count, 0);
    QCOMPARE(items.at(2).name, QStringLiteral("Un (satırdaki)"));
}

VR_TEST(TestTetiket_yazdir)
#include "tst_Tetiket_yazdir.moc"
