/*
 * Drives the stock browser's report menu actions end to end against a seeded company and checks
 * what each report asks, shows and leaves behind. The Reports fixture owns the company, the
 * browser window and a model tester, and sends every modal dialog to answer(). answer() records
 * the dialog's class name, fills in date, margin or price choices, and captures the preview's page
 * model or the export dialog's rows. Each test seeds data and queues the expected message boxes in
 * a MessageScript in the order they must appear. It then triggers a named QAction and compares the
 * recorded dialogs, layout name and listed codes, and checks that the browser is usable again.
 */
#include "data/WorkTables.h"
#include "dialogs/Tislem_yapiliyordurlan.h"
#include "dialogs/Tkritik_miktar_sec.h"
#include "dialogs/Ttarih_secimi_3.h"
#include "platform/widgets/CurrencyEdit.h"
#include "platform/number/Formats.h"
#include "platform/widgets/ExportDialog.h"
#include "platform/widgets/ReportPreview.h"
#include "stock/core/StockBrowserModel.h"
#include "stock/browser/Tstok_karti.h"
#include "stock/definitions/Tfiyatbelirle.h"
#include "support/MessageScript.h"
#include "support/ModalScope.h"
#include "support/TestRegistry.h"
#include "tst_CardScreenFixture.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QDateEdit>
#include <QFileInfo>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace {

// Message texts that MessageScript matches; the answers given to them decide whether a date range
// is asked for, whether zero balances are listed and, for MevcutDurum only, how the carry question
// is answered.
const QString kPeriod = QStringLiteral("TARİH ARALIĞINDA");
const QString kZero = QStringLiteral("BAKİYE MİKTARI 0 (SIFIR)");
const QString kCarry = QStringLiteral("Ortalama Giriş Fiyatına");

// The browser over three cards with a few movements, and what the report's
// dialogs were shown and answered.
struct Reports
{
    // Declared before the window so the database exists when the browser builds its model; members
    // are destroyed in reverse order, so the tester goes before the window whose model it watches.
    CardCompany company;
    Tstok_karti window;
    // Checks every change the browser model signals while a report runs, so a malformed reset or
    // insert fails the running test.
    QAbstractItemModelTester tester{window.model(), QAbstractItemModelTester::FailureReportingMode::QtTest};
    // The tester's own fetch, run while it handles a reset, would be taken for rows inserted during it.
    Reports() { tester.setUseFetchMore(false); }
    QStringList dialogs;
    Report::PageModel previewed;
    QString previewName;
    // Stays -1 when no export dialog was shown.
    int exportedRows = -1;
    QStringList exportedFields, exportedCaptions;
    QString exportedTitle, exportedFile;
    // Rejects the date range dialog instead of filling it.
    bool cancelDates = false;
    // Rejects the critical margin and price column dialogs; the date dialog is governed only by
    // cancelDates.
    bool cancelOthers = false;
    // Every modal dialog opened while the fixture exists goes to answer(), whose return value is
    // that dialog's outcome.
    ModalScope modal{[this](QDialog *d) { return answer(d); }};

    // Three cards, as OTOSN, code, opening quantity, opening amount, critical level, FIYAT1 and
    // FIYAT2: A opens with 10 and sells 10 at 3 on 2024-01-10 (balance 0), B has nothing, C opens
    // with 2 and receives 4 at 2 on 2024-02-10 (balance 6, critical 20). The && chain skips every
    // later insert once one fails.
    bool seed()
    {
        bool ok = company.ready && CreateTempTable(9);
        const QList<QVariantList> cards{{1, QStringLiteral("A"), 10, 40, 5, 1.5, 2.5},
                                        {2, QStringLiteral("B"), 0, 0, 0, 3, 4},
                                        {3, QStringLiteral("C"), 2, 10, 20, 7, 8}};
        for (const QVariantList &c : cards)
            ok = ok
                && CardCompany::exec(
                     QStringLiteral("INSERT INTO anastokgirisi_7 (OTOSN, STOK_KODU, CINSI, YILB_MIK, "
                                    "YILB_TUT, KRITIK, FIYAT1, FIYAT2, KYTR) VALUES (?,?,'Kart',?,?,?,?,?,"
                                    "'2024-03-05')"),
                     c);
        ok = ok
            && CardCompany::exec(
                 QStringLiteral("INSERT INTO stokhareketi_7 (GIZLI_NO, STOK_KODU, CINSI, TARIHI, GIREN, "
                                "CIKAN, FIYAT, TUTAR, NORMAL_DEGIL) VALUES (1,'A','Kart','2024-01-10',0,"
                                "10,3,30,0), (2,'C','Kart','2024-02-10',4,0,2,8,0)"));
        return ok;
    }

    // Records the class name before deciding, so the dialogs list holds every modal in the order
    // shown, rejected ones included.
    int answer(QDialog *d)
    {
        dialogs.append(QString::fromLatin1(d->metaObject()->className()));
        if (auto *dates = qobject_cast<Ttarih_secimi_3 *>(d)) {
            if (cancelDates)
                return QDialog::Rejected;
            // January 2024 is the range that balanceReports expects to see printed as 01.01.2024 /
            // 31.01.2024.
            dates->ba->setDate(QDate(2024, 1, 1));
            dates->bi->setDate(QDate(2024, 1, 31));
            dates->DURUM = true;
            return QDialog::Accepted;
        }
        if (auto *critical = qobject_cast<Tkritik_miktar_sec *>(d)) {
            // The margin of 1 is added to each card's critical level when KritikSeviye decides
            // which cards to list.
            critical->CurrencyEdit1->setValue(Currency::fromInt(1));
            return cancelOthers ? QDialog::Rejected : QDialog::Accepted;
        }
        if (auto *price = qobject_cast<Tfiyatbelirle *>(d)) {
            // Column 2 is the price that profitReport prices its sale against: 10 sold at 3
            // against 2.5 gives 5.
            price->checkColumn(2);
            if (!cancelOthers)
                price->findChild<QPushButton *>(QStringLiteral("Tamam"))->click();
            return price->result();
        }
        if (auto *preview = qobject_cast<ReportPreview *>(d)) {
            // The page model is copied, so the checks that follow still see it after the preview
            // closes.
            previewed = preview->pageModel();
            previewName = previewed.name;
            return QDialog::Accepted;
        }
        if (auto *exporter = qobject_cast<ExportDialog *>(d)) {
            exportedRows = exporter->rows().rowCount();
            exportedFields = exporter->rows().fields();
            exportedCaptions = exporter->rows().captions();
            exportedTitle = exporter->title();
            exportedFile = QFileInfo(exporter->fileName()).fileName();
            // Rejected once its rows, captions, title and file name have been captured.
            return QDialog::Rejected;
        }
        return QDialog::Rejected;
    }

    // Finds the action by object name among the window's children.
    QAction *action(const char *name) const { return window.findChild<QAction *>(QString::fromLatin1(name)); }

    // The browser counts as usable when its grid is shown and the panel is enabled again, which
    // each report must restore whether it finished, was cancelled or failed.
    bool usable() const
    {
        return !window.grid()->isHidden() && window.findChild<QWidget *>(QStringLiteral("panel"))->isEnabled();
    }
    // Column 0 of each previewed page, in page order; empty when nothing was previewed.
    QStringList codes() const
    {
        QStringList out;
        for (const Report::Page &p : previewed.pages)
            out += p.cells(0);
        return out;
    }
};

} // namespace

class TestStockReportsMenu : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void balanceReports_data();
    void balanceReports();
    void cancellingLeavesTheBrowserUsable_data();
    void cancellingLeavesTheBrowserUsable();
    void emptyListHasNoReport();
    void databaseErrorLeavesTheBrowserUsable_data();
    void databaseErrorLeavesTheBrowserUsable();
    void exportInsteadOfPreview();
    void profitReport();
    void profitPeriodTakesItsLastDay();
    void togglesReopenTheMenu();
};

// Each row gives the action to trigger, the answers to the period and zero balance questions, the
// expected layout name, the listed codes and the exact dialog sequence.
void TestStockReportsMenu::balanceReports_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<bool>("period");
    QTest::addColumn<bool>("zeroBalances");
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<QStringList>("dialogs");
    const QStringList preview{QStringLiteral("ReportPreview")};
    QTest::newRow("detailed, all") << "BakiyeDetayli" << false << true << "BAKIYE_LIS" << QStringList{"A", "B", "C"}
                                   << preview;
    // B has nothing, A has 10 - 10 = 0 left: without zero balances only C.
    QTest::newRow("standard, no zero") << "BakiyeStandart" << false << false << "BAKIYE_LIS2" << QStringList{"C"}
                                       << preview;
    // With a period the value report asks for the date range first, then the price column, and
    // only then previews.
    QTest::newRow("value, period") << "StokDeger" << true << true << "BAKIYE_LIS3" << QStringList{"A", "B", "C"}
                                   << QStringList{"Ttarih_secimi_3", "Tfiyatbelirle", "ReportPreview"};
    QTest::newRow("state") << "MevcutDurum" << false << true << "BAKIYE_LIS4" << QStringList{"A", "B", "C"} << preview;
    // Margin 1: A (0 <= 5 + 1) and B (0 <= 0 + 1) are listed, C (6 > 21) too.
    QTest::newRow("critical") << "KritikSeviye" << false << true << "BAKIYE_LIS" << QStringList{"A", "B", "C"}
                              << QStringList{"Tkritik_miktar_sec", "ReportPreview"};
}

// Runs one balance report with the row's answers and checks the dialogs, the layout, the listed
// codes and the period label on the first page.
void TestStockReportsMenu::balanceReports()
{
    QFETCH(QString, item);
    QFETCH(bool, period);
    QFETCH(bool, zeroBalances);
    QFETCH(QString, layout);
    QFETCH(QStringList, codes);
    QFETCH(QStringList, dialogs);
    Reports r;
    QVERIFY(r.seed());
    r.window.show();
    MessageScript script;
    // The period question must come before the zero balance question.
    script.expect(kPeriod, period ? Msg::Yes : Msg::No).expect(kZero, zeroBalances ? Msg::Yes : Msg::No);
    if (item == QLatin1String("MevcutDurum"))
        script.expect(kCarry, Msg::Yes);
    // The whole report, with its modal dialogs, runs inside trigger(), so the checks below see its
    // finished result.
    r.action(item.toLatin1().constData())->trigger();
    VERIFY_MESSAGES(script);
    QCOMPARE(r.dialogs, dialogs);
    QCOMPARE(r.previewName, layout);
    QCOMPARE(r.codes(), codes);
    QVERIFY(r.usable());
    // Every row previews, so the first page exists; with no period its period label must be empty.
    const Report::PageText *periodLabel = r.previewed.pages.first().text(QStringLiteral("period"));
    QVERIFY(periodLabel);
    QCOMPARE(periodLabel->text, period ? QStringLiteral("01.01.2024 / 31.01.2024") : QString());
}

// The first row rejects the date dialog; the others answer No to the period and then reject the
// margin or price dialog.
void TestStockReportsMenu::cancellingLeavesTheBrowserUsable_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<bool>("cancelDates");
    QTest::newRow("date range") << "BakiyeDetayli" << true;
    QTest::newRow("critical margin") << "KritikSeviye" << false;
    QTest::newRow("price column") << "StokDeger" << false;
}

void TestStockReportsMenu::cancellingLeavesTheBrowserUsable()
{
    QFETCH(QString, item);
    QFETCH(bool, cancelDates);
    Reports r;
    QVERIFY(r.seed());
    r.window.show();
    r.cancelDates = cancelDates;
    // Exactly one of the two flags is set, so each row rejects one dialog.
    r.cancelOthers = !cancelDates;
    MessageScript script;
    // With Yes the date dialog follows at once and is rejected, so the zero balance question never
    // comes; with No that question is asked before the margin or price dialog.
    script.expect(kPeriod, cancelDates ? Msg::Yes : Msg::No);
    if (!cancelDates)
        script.expect(kZero, Msg::Yes);
    r.action(item.toLatin1().constData())->trigger();
    VERIFY_MESSAGES(script);
    // No preview means the rejected dialog ended the report.
    QVERIFY(r.previewName.isEmpty());
    QVERIFY(r.usable());
}

// The work table exists but no card was added, so both the balance and the profit report stop at
// their message, before any question or dialog.
void TestStockReportsMenu::emptyListHasNoReport()
{
    Reports r;
    QVERIFY(r.company.ready && CreateTempTable(9));
    r.window.show();
    for (const char *item : {"BakiyeDetayli", "StokKarZarar"}) {
        MessageScript script;
        script.expect(QStringLiteral("STOK KAYDI YOK."));
        r.action(item)->trigger();
        VERIFY_MESSAGES(script);
    }
    QVERIFY(r.dialogs.isEmpty());
    QVERIFY(r.usable());
}

void TestStockReportsMenu::databaseErrorLeavesTheBrowserUsable_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QStringList>("questions");
    // The balance report asks both questions before it reads movements, the profit report only the
    // period question.
    QTest::newRow("balance") << "BakiyeDetayli" << QStringList{kPeriod, kZero};
    QTest::newRow("profit") << "StokKarZarar" << QStringList{kPeriod};
}

void TestStockReportsMenu::databaseErrorLeavesTheBrowserUsable()
{
    QFETCH(QString, item);
    QFETCH(QStringList, questions);
    Reports r;
    QVERIFY(r.seed());
    r.window.show();
    // The movements cannot be read: the report says why and gives the browser back.
    QVERIFY(CardCompany::exec(QStringLiteral("ALTER TABLE stokhareketi_7 RENAME TO kayip_7")));
    MessageScript script;
    // Answering No keeps the date dialog from opening, so the failure comes straight after the
    // questions.
    for (const QString &q : std::as_const(questions))
        script.expect(q, Msg::No);
    // The failure message is matched by the table name it mentions.
    script.expect(QStringLiteral("stokhareketi_7"));
    r.action(item.toLatin1().constData())->trigger();
    VERIFY_MESSAGES(script);
    QVERIFY(r.previewName.isEmpty());
    QVERIFY(r.usable());
    // The Tislem_yapiliyordurlan instance shown during the work has to be hidden again after the
    // failure.
    QVERIFY(Tislem_yapiliyordurlan::instance()->isHidden());
}

void TestStockReportsMenu::exportInsteadOfPreview()
{
    Reports r;
    QVERIFY(r.seed());
    r.window.show();
    // With SonuclariExport checked the balance report goes to ExportDialog instead of
    // ReportPreview.
    r.action("SonuclariExport")->setChecked(true);
    MessageScript script;
    script.expect(kPeriod, Msg::No).expect(kZero, Msg::No);
    r.action("BakiyeDetayli")->trigger();
    VERIFY_MESSAGES(script);
    QCOMPARE(r.dialogs, QStringList{QStringLiteral("ExportDialog")});
    // Both questions were answered No, so as in the "standard, no zero" row only C is left.
    QCOMPARE(r.exportedRows, 1);
    // The work table's fields stay the keys; the dialog and the file show the
    // report's captions and its name.
    QVERIFY(r.exportedFields.contains(QStringLiteral("STOKKODU")));
    // One caption for each field, and no caption equal to its field name; the loop names the field
    // that fails.
    QCOMPARE(r.exportedCaptions.size(), r.exportedFields.size());
    for (qsizetype i = 0; i < r.exportedFields.size(); ++i)
        QVERIFY2(r.exportedCaptions[i] != r.exportedFields[i], qPrintable(r.exportedFields[i]));
    // indexOf gives -1 for a missing field and value() then gives an empty string, so a missing
    // field fails the comparison rather than crashing.
    const auto caption = [&r](const char *field) {
        return r.exportedCaptions.value(r.exportedFields.indexOf(QString::fromLatin1(field)));
    };
    QCOMPARE(caption("STOKKODU"), QStringLiteral("Stok Kodu"));
    QCOMPARE(caption("DEVIRMIK"), QStringLiteral("Devir Miktarı"));
    QCOMPARE(caption("BAKIYE"), QStringLiteral("Bakiye Mik."));
    QCOMPARE(caption("GTOPLAM"), QStringLiteral("Giriş Toplam Tutar"));
    QCOMPARE(r.exportedTitle, QStringLiteral("Stok Bakiye Listesi (Detaylı)"));
    // The file name is the title, a space, today's date through formatDate and .xlsx; QFileInfo
    // drops the directory before comparing.
    QCOMPARE(r.exportedFile,
             QStringLiteral("Stok Bakiye Listesi (Detaylı) ") + formatDate(QDate::currentDate())
                 + QStringLiteral(".xlsx"));
    QVERIFY(r.usable());
    // The profit report still previews.
    MessageScript profit;
    profit.expect(kPeriod, Msg::No);
    // The export toggle only covers the balance reports: the profit report still reaches
    // ReportPreview.
    r.action("StokKarZarar")->trigger();
    VERIFY_MESSAGES(profit);
    QCOMPARE(r.previewName, QStringLiteral("qrepkz"));
}

// The profit report asks for the price column before the date range; only A sold in January.
void TestStockReportsMenu::profitReport()
{
    Reports r;
    QVERIFY(r.seed());
    r.window.show();
    MessageScript script;
    script.expect(kPeriod, Msg::Yes);
    r.action("StokKarZarar")->trigger();
    VERIFY_MESSAGES(script);
    QCOMPARE(r.dialogs,
             (QStringList{QStringLiteral("Tfiyatbelirle"), QStringLiteral("Ttarih_secimi_3"),
                          QStringLiteral("ReportPreview")}));
    QCOMPARE(r.codes(), QStringList{QStringLiteral("A")});
    // 10 sold at 3 against FIYAT2 = 2.5: profit 5, 0.5 a piece.
    const Report::Page &page = r.previewed.pages.first();
    // Columns 4 and 5 hold the profit and the profit per unit, written with a decimal comma.
    QCOMPARE(page.cells(4), QStringList{QStringLiteral("5")});
    QCOMPARE(page.cells(5), QStringList{QStringLiteral("0,5")});
    QVERIFY(r.usable());
}

// The dialog's period is 01.01.2024 - 31.01.2024: a sale on its last day counts,
// one on the next day does not.
void TestStockReportsMenu::profitPeriodTakesItsLastDay()
{
    // Adds one sale of B on 2024-01-31, the range's last day, and one of C on 2024-02-01, the day
    // after it.
    Reports r;
    QVERIFY(r.seed());
    QVERIFY(CardCompany::exec(
        QStringLiteral("INSERT INTO stokhareketi_7 (GIZLI_NO, STOK_KODU, CINSI, TARIHI, GIREN, "
                       "CIKAN, FIYAT, TUTAR, NORMAL_DEGIL) VALUES (3,'B','Kart','2024-01-31',0,1,5,5,0), "
                       "(4,'C','Kart','2024-02-01',0,1,9,9,0)")));
    r.window.show();
    MessageScript script;
    script.expect(kPeriod, Msg::Yes);
    r.action("StokKarZarar")->trigger();
    VERIFY_MESSAGES(script);
    QCOMPARE(r.previewName, QStringLiteral("qrepkz"));
    // B is listed and C is not, so the last day of the range counts in full.
    QCOMPARE(r.codes(), (QStringList{QStringLiteral("A"), QStringLiteral("B")})); // in the browser's order
}

void TestStockReportsMenu::togglesReopenTheMenu()
{
    Reports r;
    QVERIFY(r.seed());
    r.window.show();
    // Opens MNLISTELE as a popup so the toggles can be triggered while it shows.
    auto *menu = r.window.findChild<QMenu *>(QStringLiteral("MNLISTELE"));
    menu->popup(QPoint(40, 40));
    QTRY_VERIFY(menu->isVisible());
    // YilbasiDahil starts checked, so one trigger unchecks it.
    r.action("YilbasiDahil")->trigger();
    QVERIFY(!r.action("YilbasiDahil")->isChecked());
    // QTRY_VERIFY waits, since the menu may only reappear once events have been processed.
    QTRY_VERIFY(menu->isVisible());
    r.action("SonuclariExport")->trigger();
    QVERIFY(r.action("SonuclariExport")->isChecked());
    QTRY_VERIFY(menu->isVisible());
    // Hidden so the popup does not outlive the test.
    menu->hide();
}

VR_TEST(TestStockReportsMenu)
#include "tst_StockReportsMenu.moc"
