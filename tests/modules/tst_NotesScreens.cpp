/*
 * Covers the notes part of the main window: building the alert page from due notes, the message
 * list opened by the page's links, marking messages read, and the single notes screen. Each test
 * builds a Screens fixture around a fresh TestCompany, seeds Notlar_7 through addNote, then calls
 * uyari_sayfasi_olustur, iletileri_goster or openNotes. It then checks the widgets, the page file
 * written in the company folder and the table itself. Message boxes are checked by making a
 * MessageScript before the call and passing it to VERIFY_MESSAGES after it, so an empty script
 * asserts that no message appears.
 */
#include "data/Dataset.h"
#include "data/RecordHelpers.h"
#include "data/Session.h"
#include "data/TDATALAR.h"
#include "modules/core/AlertPage.h"
#include "modules/core/NotesModel.h"
#include "modules/core/ReminderCondition.h"
#include "modules/notes/NotesScreens.h"
#include "modules/notes/Tcek_uyari_sistemi_uyari.h"
#include "modules/notes/Tfrm_notlar.h"
#include "modules/notes/Tlistelenen_iletiler.h"
#include "platform/text/Cp1254.h"
#include "platform/widgets/ReportPreview.h"
#include "support/MessageScript.h"
#include "support/TestCompany.h"
#include "support/TestFiles.h"
#include "support/TestRegistry.h"
#include "support/TestWidgets.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <QUrl>

namespace {

// Inserts one note with a fixed TARIH and takes only the day from due; month and year are stored
// as given. The tests pass 0 for either and still expect the note to count as due on that day. A
// note stored with read set to true is left out of every count the tests check. Returns whether
// the insert succeeded, so callers wrap it in QVERIFY.
bool addNote(int sn, const QDate &due, int month, int year, const QString &text, bool read = false)
{
    return TestCompany::exec(QStringLiteral("INSERT INTO Notlar_7 (SN, TARIH, UDAY, UMON, UYEA, ACIKLAMA, DURUM) "
                                            "VALUES (?, '2026-01-05', ?, ?, ?, ?, ?)"),
                             {sn, due.day(), month, year, text, read});
}

// The main window's part of the notes, with the general settings as given.
struct Screens
{
    // The two settings are captured by value, so a test fixes them once here for its whole run.
    Screens(bool today, int daysAhead)
    {
        QVERIFY(company.ready);
        window.resize(800, 40);
        // The first callback reads TLISTNTLR anew on each call instead of holding the pointer. The
        // second callback counts Notlar rows for a condition through RCRD_CNT.
        screens = new NotesScreens({[this] { return company.datalar().TLISTNTLR; },
                                    [](const QString &condition) {
                                        return RCRD_CNT(QStringLiteral("Notlar"), condition, nullptr,
                                                        QStringLiteral("RC_foras"));
                                    },
                                    [today] { return today; }, [daysAhead] { return daysAhead; }},
                                   &window);
    }
    // Members are destroyed in reverse order, so window, and the NotesScreens created with it, go
    // before company and its tables.
    TestCompany company;
    QWidget window;
    NotesScreens *screens;
};

} // namespace

class TestNotesScreens : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void nothingDueShowsNoPage();
    void missingTemplateIsWrittenFirst();
    void pageShowsTheCountsAndItsLinksOpenTheList();
    void openListStaysAsItIs();
    void markingReadEmptiesTheListAndRefreshesTheNotes();
    void notesItemOpensOneScreen();
};

// With the today setting off and no days ahead, a note due today still produces no visible page
// and no message.
void TestNotesScreens::nothingDueShowsNoPage()
{
    Screens s(false, 0);
    QVERIFY(addNote(1, QDate::currentDate(), 0, 0, QStringLiteral("bugün")));
    // The old contents of the page file are planted so the test can show that the file is
    // overwritten rather than left as it was.
    QVERIFY(writeFile(s.company.dir.file(AlertPage::kPageFile), "eski"));
    MessageScript none;
    s.screens->uyari_sayfasi_olustur();
    VERIFY_MESSAGES(none);
    QVERIFY(!s.screens->alertPage()->isVisible());
    // The page is still rewritten, with its head and end only.
    const QString page = Cp1254::decode(bytesOf(s.company.dir.file(AlertPage::kPageFile)));
    QVERIFY(page.startsWith(QStringLiteral("<html>")));
    QVERIFY(!page.contains(QStringLiteral("ileti1")));
}

// The template file is created on the first run even though no note is due, so a later edit to it
// can take effect.
void TestNotesScreens::missingTemplateIsWrittenFirst()
{
    Screens s(true, 0);
    const QString path = s.company.dir.file(AlertPage::kTemplateFile);
    QVERIFY(!QFile::exists(path));
    s.screens->uyari_sayfasi_olustur();
    QVERIFY(QFile::exists(path));
    // An edited template is used as it stands.
    QVERIFY(writeFile(path,
                      "<thead>\r\n<p>ba\xFE</p>\r\n</thead>\r\n<t10>\r\n<a href=\"x-ileti1\">%ilt</a>\r\n</t10>\r\n"));
    QVERIFY(addNote(1, QDate::currentDate(), 0, 0, QStringLiteral("bugün")));
    s.screens->uyari_sayfasi_olustur();
    QVERIFY(s.screens->alertPage()->isVisible());
    // Only the lines inside thead and t10 reach the page, with their tags dropped, and %ilt
    // becomes the count of notes due today (1 here). The raw non-ASCII byte comes through
    // unchanged.
    QCOMPARE(bytesOf(s.company.dir.file(AlertPage::kPageFile)),
             QByteArray("<p>ba\xFE</p>\r\n<a href=\"x-ileti1\">1</a>\r\n"));
}

// Today on and 3 days ahead: notes 1 and 2 are due today and unread, note 3 is read, and note 4
// falls on the third day. The page therefore reports 2 for today and 1 for that date. Its two
// links, ileti1 and ileti2, open the message list for each day.
void TestNotesScreens::pageShowsTheCountsAndItsLinksOpenTheList()
{
    Screens s(true, 3);
    const QDate today = QDate::currentDate();
    const QDate ahead = today.addDays(3);
    QVERIFY(addNote(1, today, 0, 0, QStringLiteral("Kira ödemesi; Ahmet'e haber ver")));
    QVERIFY(addNote(2, today, today.month(), 0, QStringLiteral("Sayım günü")));
    QVERIFY(addNote(3, today, 0, 0, QStringLiteral("okunmuş"), true));
    QVERIFY(addNote(4, ahead, ahead.month(), ahead.year(), QStringLiteral("Çek vadesi")));
    s.screens->uyari_sayfasi_olustur();
    Tcek_uyari_sistemi_uyari *page = s.screens->alertPage();
    QVERIFY(page->isVisible());
    QCOMPARE(page->height(), 96);
    QVERIFY(page->baslik->text().startsWith(QStringLiteral("Bugün ")));
    QVERIFY(page->baslik->text().contains(QLocale(QLocale::Turkish).monthName(today.month())));
    QCOMPARE(page->pagePath(), s.company.dir.file(AlertPage::kPageFile));
    const QString shown = page->alert_b->toPlainText();
    QVERIFY2(shown.contains(QStringLiteral("Bugün uyarı günü gelen 2 notunuz var.")), qPrintable(shown));
    QVERIFY2(shown.contains(ahead.toString(QStringLiteral("dd.MM.yyyy"))
                            + QStringLiteral(" günü uyarısı olan 1 notunuz var.")),
             qPrintable(shown));
    TestWidgets::grabTo(page, QStringLiteral("uyari_sayfasi"));

    Q_EMIT page->alert_b->anchorClicked(QUrl(QStringLiteral("ileti1")));
    Tlistelenen_iletiler *list = s.screens->messageList();
    QVERIFY(list && list->isVisible());
    QCOMPARE(list->windowTitle(), QStringLiteral("Bildirilen İletiler [2 iletiniz var ]"));
    QCOMPARE(list->ACIKLAMA->toPlainText(), QStringLiteral("Kira ödemesi; Ahmet'e haber ver"));
    // UDMY joins day, month and year with dashes and keeps the zeros. A note due on the 5th with
    // month and year both 0 reads 5-0-0.
    QCOMPARE(list->UDMY->text(), QStringLiteral("%1-0-0").arg(today.day()));
    QCOMPARE(list->TARIH->text(), QStringLiteral("05.01.2026"));
    // The list's dataset is the whole of Notlar_7 narrowed by the same hatirlatma_kosulu condition
    // used for today's count.
    QCOMPARE(s.company.datalar().TLISTNTLR->sql(),
             QStringLiteral("select * from Notlar_7\n") + hatirlatma_kosulu(today));
    list->btnSonraki->click();
    QCOMPARE(list->ACIKLAMA->toPlainText(), QStringLiteral("Sayım günü"));
    list->btnSonraki->click();
    // A further Sonraki press on the last of the two rows leaves it on row 1.
    QCOMPARE(list->currentRow(), 1);
    list->btnIlk->click();
    QCOMPARE(list->currentRow(), 0);
    list->btnRaporla->click();
    auto *report = list->findChild<ReportPreview *>();
    QVERIFY(report);
    QCOMPARE(report->pageModel().pages.value(0).cells(3),
             (QStringList{QStringLiteral("Kira ödemesi; Ahmet'e haber ver"), QStringLiteral("Sayım günü")}));
    report->close();
    list->resize(560, list->sizeHint().height());
    TestWidgets::grabTo(list, QStringLiteral("bildirilen_iletiler"));
    QTest::keyClick(list, Qt::Key_F12);
    QVERIFY(!list->isVisible());
    // Closing the list with F12 also closes its dataset, so the next link click has to open it
    // again.
    QVERIFY(!s.company.datalar().TLISTNTLR->isActive());

    Q_EMIT page->alert_b->anchorClicked(QUrl(QStringLiteral("ileti2")));
    QVERIFY(list->isVisible());
    QCOMPARE(list->windowTitle(), QStringLiteral("Bildirilen İletiler [1 iletiniz var ]"));
    QCOMPARE(list->ACIKLAMA->toPlainText(), QStringLiteral("Çek vadesi"));
    // The ahead note was stored with its month and year, so all three parts are non-zero here.
    QCOMPARE(list->UDMY->text(), QStringLiteral("%1-%2-%3").arg(ahead.day()).arg(ahead.month()).arg(ahead.year()));
    QTest::keyClick(page, Qt::Key_F12);
    QVERIFY(!page->isVisible());
    QVERIFY(s.company.errors.isEmpty());
}

// While the list is visible, a request for another day is ignored: the caption, row count and text
// stay those of today. Only after the list is closed does the same call load the two notes of the
// next day.
void TestNotesScreens::openListStaysAsItIs()
{
    Screens s(true, 0);
    const QDate today = QDate::currentDate();
    QVERIFY(addNote(1, today, 0, 0, QStringLiteral("bugün")));
    QVERIFY(addNote(2, today.addDays(1), 0, 0, QStringLiteral("yarın 1")));
    QVERIFY(addNote(3, today.addDays(1), 0, 0, QStringLiteral("yarın 2")));
    s.screens->iletileri_goster(today);
    Tlistelenen_iletiler *list = s.screens->messageList();
    QCOMPARE(list->windowTitle(), QStringLiteral("Bildirilen İletiler [1 iletiniz var ]"));
    s.screens->iletileri_goster(today.addDays(1));
    QCOMPARE(list->windowTitle(), QStringLiteral("Bildirilen İletiler [1 iletiniz var ]"));
    QCOMPARE(list->model()->rowCount(), 1);
    QCOMPARE(list->ACIKLAMA->toPlainText(), QStringLiteral("bugün"));
    list->close();
    s.screens->iletileri_goster(today.addDays(1));
    QCOMPARE(list->windowTitle(), QStringLiteral("Bildirilen İletiler [2 iletiniz var ]"));
}

// Okundu marks the current message read in Notlar_7 and removes it from the list. It also
// refreshes an open notes screen, whose DURUM box turns checked without leaving a pending change
// on row 0.
void TestNotesScreens::markingReadEmptiesTheListAndRefreshesTheNotes()
{
    Screens s(true, 0);
    const QDate today = QDate::currentDate();
    QVERIFY(addNote(1, today, 0, 0, QStringLiteral("tek ileti")));
    s.screens->openNotes();
    Tfrm_notlar *notes = s.screens->notesScreen();
    QVERIFY(!notes->DURUM->isChecked());
    s.screens->iletileri_goster(today);
    Tlistelenen_iletiler *list = s.screens->messageList();
    list->btnOkundu->click();
    QCOMPARE(list->model()->rowCount(), 0);
    QCOMPARE(list->ACIKLAMA->toPlainText(), QString());
    QCOMPARE(list->UDMY->text(), QString());
    // The caption keeps the count it was opened with.
    QCOMPARE(list->windowTitle(), QStringLiteral("Bildirilen İletiler [1 iletiniz var ]"));
    QCOMPARE(TestCompany::scalar(QStringLiteral("SELECT DURUM FROM Notlar_7 WHERE SN = 1")).toInt(), 1);
    QVERIFY(notes->DURUM->isChecked());
    QVERIFY(!notes->model()->isModified(0));
    // Nothing left to mark: nothing happens.
    MessageScript none;
    list->btnOkundu->click();
    VERIFY_MESSAGES(none);
    // No unread note matches today's condition once the only one has been marked.
    QCOMPARE(RCRD_CNT(QStringLiteral("Notlar"), hatirlatma_kosulu(today)), 0);
    QVERIFY(s.company.errors.isEmpty());
}

// The notes screen is made on the first openNotes and reused after that. A call while it is
// visible leaves the unsaved new row in place. A call after closing reloads the same object, so
// the unsaved row is gone.
void TestNotesScreens::notesItemOpensOneScreen()
{
    Screens s(false, 0);
    QVERIFY(!s.screens->notesScreen());
    s.screens->openNotes();
    Tfrm_notlar *notes = s.screens->notesScreen();
    QVERIFY(notes && notes->isVisible());
    notes->yeni();
    s.screens->openNotes(); // already visible: nothing happens
    QCOMPARE(notes->model()->rowCount(), 1);
    notes->close();
    s.screens->openNotes();
    QCOMPARE(s.screens->notesScreen(), notes);
    QCOMPARE(notes->model()->rowCount(), 0);
}

#include "tst_NotesScreens.moc"
VR_TEST(TestNotesScreens)
