/*
 * Exercises Tstok_hareketleri, the movement browser: its list and status line, header sorting, the
 * query wizard, the party filter, the date range dialog, stepping the entry screen, and reports.
 * init gives every test a fresh MovementCompany holding addList's ten movements, plus a shown
 * window. cleanup destroys the entry screen, the window and the company, in that order. The window
 * reaches its entry screen through setEntrySource, so the test holds the one Tyeni_stok_hareketi
 * in m_entry and can inspect it. Dialogs the window opens are answered by ModalScope handlers, and
 * expected messages are checked with MessageScript.
 */
#include "dialogs/Messages.h"
#include "movements/browser/TSAMU_FIL.h"
#include "movements/browser/Tstok_hareketleri.h"
#include "movements/browser/Ttarih_araligi_belirle.h"
#include "movements/core/MovementBrowserModel.h"
#include "platform/report/ReportPainter.h"
#include "platform/widgets/ReportPreview.h"
#include "stock/lookup/Tsorgulama_secenegi.h"
#include "support/MessageScript.h"
#include "support/ModalScope.h"
#include "support/TestRegistry.h"
#include "tst_MovementFixture.h"

#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using TestWidgets::child;

namespace {

// Ten movements: parties ACME and Beta, January and February 2024, one
// marked NORMAL_DEGIL (never listed, but counted in the total), one with
// both quantities 0.
bool addList()
{
    struct M
    {
        int n;
        const char *party;
        const char *date;
        double in, out, price;
    };
    // Each movement gets its own card K<n> and name "Çay <n>". Movements 9 and 10 are January
    // dates, yet the default list comes back as 1..9, so it runs in GIZLI_NO order rather than by
    // date.
    const M list[] = {
        {1, "ACME", "2024-01-05", 10, 0, 2}, {2, "ACME", "2024-01-20", 0, 4, 5},
        {3, "Beta", "2024-01-25", 3, 0, 9},  {4, "ACME", "2024-02-03", 7, 0, 3},
        {5, "Beta", "2024-02-10", 0, 2, 50}, {6, "ACME", "2024-02-15", 1, 0, 80},
        {7, "Beta", "2024-02-20", 0, 0, 4},  {8, "ACME", "2024-02-28", 0, 6, 1},
        {9, "ACME", "2024-01-10", 2, 0, 7},  {10, "ACME", "2024-01-12", 100, 0, 100},
    };
    for (const M &m : list) {
        // Party and KAYNAK are set with bound values after each insert, and the first failing step
        // makes the whole seed return false.
        if (!TestCompany::addMovement(m.n, QStringLiteral("K%1").arg(m.n), QStringLiteral("Çay %1").arg(m.n),
                                      QString::fromLatin1(m.date), m.in, m.out, m.price)
            || !TestCompany::exec(QStringLiteral("UPDATE stokhareketi_7 SET ISLEMYAPILAN = ?, KAYNAK = 'STOK' "
                                                 "WHERE GIZLI_NO = ?"),
                                  {QString::fromLatin1(m.party), m.n}))
            return false;
    }
    return TestCompany::exec(QStringLiteral("UPDATE stokhareketi_7 SET NORMAL_DEGIL = 1 WHERE GIZLI_NO = 10"));
}

// fetchAll runs first so that rowCount covers every listed row and not only those fetched so far.
QList<int> listed(Tstok_hareketleri &w)
{
    QList<int> out;
    w.model()->fetchAll();
    for (int r = 0; r < w.model()->rowCount(); ++r)
        out.append(w.model()->value(r, QStringLiteral("GIZLI_NO")).toInt());
    return out;
}

QAction *action(QWidget &w, const char *name)
{
    return w.findChild<QAction *>(QString::fromLatin1(name));
}

} // namespace

class TestTstok_hareketleri : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void listAndStatusLine();
    void titleSortKeepsFilter();
    void wizardWithoutMatch();
    void wizardGetsRestrictionAndRange();
    void partyEntriesInRange();
    void showRecord();
    void entryFollowsSteps();
    void dateRangeDialog();
    void detailedReport();
    void pictures();

private:
    // cleanup drops these entry first and company last, the reverse of the order in which they are
    // created.
    std::unique_ptr<MovementCompany> m_company;
    std::unique_ptr<Tstok_hareketleri> m_window;
    std::unique_ptr<Tyeni_stok_hareketi> m_entry;
};

void TestTstok_hareketleri::init()
{
    m_company = std::make_unique<MovementCompany>();
    QVERIFY(m_company->ready);
    QVERIFY(addList());
    m_window = std::make_unique<Tstok_hareketleri>();
    // The entry screen is created only when the window asks with create set. Until then the source
    // returns null, and afterwards it returns the same screen each time.
    m_window->setEntrySource([this](bool create) {
        if (!m_entry && create)
            m_entry = std::make_unique<Tyeni_stok_hareketi>();
        return m_entry.get();
    });
    QVERIFY(showActive(m_window.get()));
}

void TestTstok_hareketleri::cleanup()
{
    m_entry.reset();
    m_window.reset();
    m_company.reset();
}

void TestTstok_hareketleri::listAndStatusLine()
{
    // The tester checks the model's consistency for the whole test and reports any breach as a
    // QtTest failure.
    QAbstractItemModelTester tester(m_window->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(listed(*m_window), QList<int>({1, 2, 3, 4, 5, 6, 7, 8, 9}));
    auto *status = child<QLabel>(m_window.get(), "Label19");
    auto *toggle = child<QToolButton>(m_window.get(), "SpeedButton1");
    // The total counts the movement marked NORMAL_DEGIL too; it follows the first screenful.
    QTRY_COMPARE_WITH_TIMEOUT(status->text(), u"Hareket Sayısı :10"_qs, 2000);
    QCOMPARE(toggle->text(), u">>"_qs);
    toggle->click();
    // Number 7 (both 0) counts in neither; number 10 in none.
    QCOMPARE(status->text(), u"Giriş :5 - Çıkış :3"_qs);
    QCOMPARE(toggle->text(), u"<<"_qs);
    toggle->click();
    QCOMPARE(status->text(), u"Hareket Sayısı :10"_qs);
    // Row 6 is movement 7, and its first column shows "?" because both quantities are 0.
    QCOMPARE(m_window->model()->data(m_window->model()->index(6, 0)).toString(), u"?"_qs);
}

void TestTstok_hareketleri::titleSortKeepsFilter()
{
    // Beta's movements, then "Tutar" Z..A: the largest amount first, still Beta's only.
    {
        ModalScope modal([](QDialog *d) {
            auto *f = qobject_cast<TSAMU_FIL *>(d);
            // "be" matches Beta only, and noDates leaves the list without a date limit.
            f->filter->setText(u"be"_qs);
            f->noDates->setChecked(true);
            f->take();
            return int(QDialog::Accepted);
        });
        m_window->partyFilter();
    }
    QCOMPARE(listed(*m_window), QList<int>({3, 5, 7}));
    action(*m_window, "ZA")->trigger();
    // The column is looked up by field name, so the test does not depend on where TUTAR sits in
    // fieldNames.
    const int tutar = int(MovementBrowserModel::fieldNames().indexOf(u"TUTAR"_qs));
    m_window->grid()->horizontalHeader()->sectionClicked(tutar);
    // The amounts are 2 × 50 = 100 for movement 5, 3 × 9 = 27 for movement 3 and 0 for movement 7,
    // hence the order 5, 3, 7.
    QCOMPARE(listed(*m_window), QList<int>({5, 3, 7}));
    // "G/Ç" has no order of its own: nothing changes.
    m_window->grid()->horizontalHeader()->sectionClicked(0);
    QCOMPARE(listed(*m_window), QList<int>({5, 3, 7}));
    QCOMPARE(m_window->model()->orderField(), u"TUTAR"_qs);
}

// A wizard filter that matches nothing shows the message. The filter is then dropped, so
// filterText is empty and all nine rows remain.
void TestTstok_hareketleri::wizardWithoutMatch()
{
    MessageScript script;
    script.expect(u"STOK HAREKETİ BULUNAMADI."_qs);
    ModalScope modal([](QDialog *d) {
        auto *w = qobject_cast<Tsorgulama_secenegi *>(d);
        w->filter = u"([STOK_KODU]='YOK*')"_qs;
        w->accepted = true;
        return int(QDialog::Accepted);
    });
    m_window->queryField(0);
    VERIFY_MESSAGES(script);
    QCOMPARE(m_window->filterText(), QString());
    QCOMPARE(m_window->model()->rowCount(), 9);
}

// The range dialog sets February 2024, and the menu items show the dates. The wizard receives the
// Girisler condition and the range as separate strings, and the test joins them with a name
// condition into its filter.
void TestTstok_hareketleri::wizardGetsRestrictionAndRange()
{
    {
        // The range switch asks the date range dialog.
        ModalScope modal([](QDialog *d) {
            auto *r = qobject_cast<Ttarih_araligi_belirle *>(d);
            r->ba->setDate(QDate(2024, 2, 1));
            r->bi->setDate(QDate(2024, 2, 29));
            r->Tamam->click();
            return r->result();
        });
        action(*m_window, "TarihAraligi")->trigger();
    }
    QCOMPARE(action(*m_window, "Baslangic")->text(), u"    Başlangıç: 01.02.2024"_qs);
    QCOMPARE(action(*m_window, "Bitis")->text(), u"    Bitiş        : 29.02.2024"_qs);
    action(*m_window, "Girisler")->trigger();
    QString fixed, range;
    ModalScope modal([&](QDialog *d) {
        auto *w = qobject_cast<Tsorgulama_secenegi *>(d);
        fixed = w->fixedCondition;
        range = w->dateCondition;
        w->filter = QueryCondition::join(w->dateCondition, w->fixedCondition, u"([CINSI]='çay*')"_qs);
        w->accepted = true;
        return int(QDialog::Accepted);
    });
    m_window->queryField(1);
    QCOMPARE(fixed, u"([GIREN] <> 0)"_qs);
    QCOMPARE(range, u"(([TARIHI] >= '01.02.2024') AND ([TARIHI] <= '29.02.2024'))"_qs);
    // Entries of February, the names matched without regard to Turkish case.
    QCOMPARE(listed(*m_window), QList<int>({4, 6}));
    // "Yeni Sorgu" drops the filter and keeps the menu's settings.
    child<QPushButton>(m_window.get(), "MBtn12")->click();
    // Nine rows come back even though Girisler and the range remain set, so those settings narrow
    // the list only through the wizard's conditions.
    QCOMPARE(listed(*m_window).size(), 9);
    QVERIFY(action(*m_window, "Girisler")->isChecked());
}

void TestTstok_hareketleri::partyEntriesInRange()
{
    // F11 applies the dialog with ACME, entries only, and January 2024. ACME's January entries are
    // 1, 9 and 10, and 10 is never listed, which leaves 1 and 9. The menu then reflects the
    // entries setting and the range.
    ModalScope modal([](QDialog *d) {
        auto *f = qobject_cast<TSAMU_FIL *>(d);
        f->grid->setCurrentIndex(f->grid->model()->index(0, 0)); // ACME
        f->entries->setChecked(true);
        f->ba->setDate(QDate(2024, 1, 1));
        f->bi->setDate(QDate(2024, 1, 31));
        QTest::keyClick(f, Qt::Key_F11);
        return int(QDialog::Accepted);
    });
    m_window->partyFilter();
    QCOMPARE(listed(*m_window), QList<int>({1, 9}));
    QVERIFY(action(*m_window, "Girisler")->isChecked());
    QCOMPARE(action(*m_window, "Baslangic")->text(), u"    Başlangıç: 01.01.2024"_qs);
    QCOMPARE(action(*m_window, "Bitis")->text(), u"    Bitiş        : 31.01.2024"_qs);
}

// Row 1 is movement 2. MBtn13 shows the entry screen, which loads the movement asynchronously,
// hence the wait.
void TestTstok_hareketleri::showRecord()
{
    MessageScript script;
    script.expect(u"şuan zaten aktif"_qs);
    m_window->grid()->setCurrentIndex(m_window->model()->index(1, 0));
    child<QPushButton>(m_window.get(), "MBtn13")->click();
    QVERIFY(m_entry && m_entry->isVisible());
    QTRY_COMPARE_WITH_TIMEOUT(m_entry->HCRD.GIZLI_NO, 2, 2000);
    QVERIFY(m_entry->HModif());
    // The same movement again: it is the active one already.
    child<QPushButton>(m_window.get(), "MBtn13")->click();
    VERIFY_MESSAGES(script);

    // An empty list has nothing to show.
    MessageScript empty;
    // The two messages are expected in this order: first the wizard's no-match message, then the
    // one showRecord gives on the cleared model.
    empty.expect(u"BULUNAMADI"_qs).expect(u"KAYIT YOK..."_qs);
    m_entry->hide();
    {
        ModalScope modal([](QDialog *d) {
            auto *w = qobject_cast<Tsorgulama_secenegi *>(d);
            w->filter = u"([STOK_KODU]='YOK*')"_qs;
            w->accepted = true;
            return int(QDialog::Accepted);
        });
        m_window->queryField(0);
    }
    m_window->model()->clear();
    m_window->showRecord();
    VERIFY_MESSAGES(empty);
}

// Each step on the window also moves the entry screen while it is unchanged. Editing Q2 makes
// HModif false, and then MBtn6 moves the grid to row 0 while the entry screen stays on 9.
void TestTstok_hareketleri::entryFollowsSteps()
{
    m_window->stepFirst();
    m_window->showRecord();
    QTRY_COMPARE_WITH_TIMEOUT(m_entry->HCRD.GIZLI_NO, 1, 2000);
    child<QPushButton>(m_window.get(), "MBtn8")->click(); // ">>": next
    QCOMPARE(m_entry->HCRD.GIZLI_NO, 2);
    child<QPushButton>(m_window.get(), "MBtn9")->click(); // ">": last
    QCOMPARE(m_entry->HCRD.GIZLI_NO, 9);
    {
        // Past the last row nothing moves, and nothing is said.
        MessageScript quiet;
        child<QPushButton>(m_window.get(), "MBtn8")->click();
        QCOMPARE(m_entry->HCRD.GIZLI_NO, 9);
        VERIFY_MESSAGES(quiet);
    }
    // With changes the entry screen stays on its movement, and nothing is asked.
    MessageScript none;
    edit(m_entry.get(), "Q2")->setText(u"değişti"_qs);
    QVERIFY(!m_entry->HModif());
    child<QPushButton>(m_window.get(), "MBtn6")->click(); // "<": first
    QCOMPARE(m_window->currentRow(), 0);
    QCOMPARE(m_entry->HCRD.GIZLI_NO, 9);
    VERIFY_MESSAGES(none);
}

// ba starts on today's date. MonthEnd from 2024-02-10 gives 2024-02-29, a leap year. baArti with 3
// days gives 2024-03-03, and baEksi goes back to 2024-02-29. With bi on 2024-02-01, before the
// start, Tamam shows a message, keeps the dialog open and leaves DURUM false. A bi of 2024-03-31
// is then accepted.
void TestTstok_hareketleri::dateRangeDialog()
{
    Ttarih_araligi_belirle d;
    QVERIFY(showActive(&d));
    QCOMPARE(d.ba->date(), QDate::currentDate());
    d.ba->setDate(QDate(2024, 2, 10));
    d.step(0, MovementQuery::DateStep::MonthEnd);
    QCOMPARE(d.ba->date(), QDate(2024, 2, 29));
    d.baDays->setValue(3);
    child<QPushButton>(&d, "baArti")->click();
    QCOMPARE(d.ba->date(), QDate(2024, 3, 3));
    child<QPushButton>(&d, "baEksi")->click();
    QCOMPARE(d.ba->date(), QDate(2024, 2, 29));
    d.bi->setDate(QDate(2024, 2, 1));
    MessageScript script;
    script.expect(u"Başlangıç tarihi bitiş tarihinden büyük olamaz."_qs);
    d.Tamam->click();
    VERIFY_MESSAGES(script);
    QVERIFY(d.isVisible());
    QVERIFY(!d.DURUM);
    QCOMPARE(d.dateMenu(1)->actions().size(), 9);
    TestWidgets::grabTo(&d, u"tarih_araligi"_qs);
    d.bi->setDate(QDate(2024, 3, 31));
    d.Tamam->click();
    QVERIFY(d.DURUM);
}

void TestTstok_hareketleri::detailedReport()
{
    Report::PageModel printed;
    // The preview handler copies the page model and accepts the dialog.
    ModalScope modal([&](QDialog *d) {
        if (auto *p = qobject_cast<ReportPreview *>(d))
            printed = p->pageModel();
        return int(QDialog::Accepted);
    });
    action(*m_window, "rapor6")->trigger();
    QVERIFY(m_window->grid()->isVisible());
    QCOMPARE(printed.recordCount, 9);
    const Report::Page &last = printed.pages.last();
    // Entries 10x2, 3x9, 7x3, 1x80, 2x7 over 23: 162/23; exits 4x5, 2x50, 6x1 over 12: 126/12.
    QCOMPARE(last.text(u"averageIn"_qs)->text, u": 7,043"_qs);
    QCOMPARE(last.text(u"averageOut"_qs)->text, u": 10,5"_qs);
}

// Skipped unless VR_SCREENSHOT_DIR is set. For each of the six report kinds the rows are collected
// from the model again and written to hareket_rapor<kind + 1>.pdf.
void TestTstok_hareketleri::pictures()
{
    const QString dir = qEnvironmentVariable("VR_SCREENSHOT_DIR");
    if (dir.isEmpty())
        QSKIP("VR_SCREENSHOT_DIR names no folder");
    TestWidgets::grabTo(m_window.get(), u"hareket_gezgini"_qs);
    using MovementReports::Kind;
    for (Kind k : {Kind::Standard1, Kind::Standard2, Kind::Standard3, Kind::InOut, Kind::PriceList, Kind::Detailed}) {
        Report::RowSet rows(MovementBrowserModel::fieldNames());
        m_window->model()->forEachRow([&rows](const QVariantList &r, int) {
            rows.appendRow(r);
            return true;
        });
        QVERIFY(Report::writePdf(MovementReports::render(k, rows),
                                 QDir(dir).filePath(QStringLiteral("hareket_rapor%1.pdf").arg(int(k) + 1))));
    }
}

VR_TEST(TestTstok_hareketleri)
#include "tst_Tstok_hareketleri.moc"
