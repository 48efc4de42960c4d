/*
 * Checks the main window's address book menu item for a logged-in company 7. The first trigger
 * makes one address book on the Adresler_7 table and opens the TADRES data set, and later triggers
 * reuse that same window. Closing the main window first asks about unsaved address book edits, and
 * answering No keeps everything open. The LoggedIn fixture sets the session's company code and
 * name before the window gets its three data modules and is shown, and the expected table name
 * carries the same code.
 */
#include "app/Tfrmana.h"
#include "data/Session.h"
#include "data/TDATALAR.h"
#include "data/TDATAMOD_TMP.h"
#include "data/TDATA_TABLOLAR.h"
#include "dialogs/ModalRunner.h"
#include "modules/address/Tfrm_adresler.h"
#include "platform/sqlite/Database.h"
#include "support/MessageScript.h"
#include "support/ModalScope.h"
#include "support/TestCompany.h"
#include "support/TestRegistry.h"

#include <QAction>
#include <QDialog>
#include <QLineEdit>
#include <QTest>

namespace {

// A logged-in company 7 with its data modules, its main window shown.
struct LoggedIn
{
    // The session's code and name are set before the window receives its data modules and is
    // shown, so whatever the window opens already sees company 7.
    LoggedIn()
    {
        QVERIFY(company.ready);
        session().companyCode = QStringLiteral("7");
        session().companyName = QStringLiteral("Firma");
        window.setDataModules({&datalar, &tablolar, &tmp});
        window.show();
    }
    // The company is made with enter off, so the constructor fills in the session's company fields
    // itself.
    TestCompany company{{.enter = false}};
    TDATALAR datalar;
    TDATA_TABLOLAR tablolar;
    TDATAMOD_TMP tmp;
    Tfrmana window;

    // Finds the address book among the window's children; it is null until the menu item has been
    // triggered once.
    Tfrm_adresler *book() const { return window.findChild<Tfrm_adresler *>(); }
};

} // namespace

// "Adres Defteri" in the main menu: one address book for the run, shown again
// rather than made anew; closing the program closes it first.
class TestTfrmanaAddressBook : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void itemOpensTheOneAddressBook();
    void exitClosesItUnlessChangesAreKept();
};

// One trigger makes and shows the book; a trigger while it is visible shows no message; after a
// close, a trigger brings back the same object.
void TestTfrmanaAddressBook::itemOpensTheOneAddressBook()
{
    LoggedIn s;
    QAction *item = s.window.action(QStringLiteral("AdresDefteri"));
    QVERIFY(item && item->isEnabled());
    QVERIFY(!s.book());
    item->trigger();
    Tfrm_adresler *book = s.book();
    QVERIFY(book && book->isVisible());
    QCOMPARE(book->model()->table(), QStringLiteral("Adresler_7"));
    QVERIFY(s.tablolar.TADRES->isActive());
    {
        MessageScript none; // visible: nothing happens
        item->trigger();
        VERIFY_MESSAGES(none);
    }
    // The trigger on a visible book made no second one: exactly one child of this type exists.
    QCOMPARE(s.window.findChildren<Tfrm_adresler *>().size(), 1);
    book->close();
    // Closing the book closes its TADRES data set, though the book object stays as the window's
    // child for reuse.
    QVERIFY(!s.tablolar.TADRES->isActive());
    item->trigger();
    // Reopening after a close gives back the very same pointer, not a new window.
    QCOMPARE(s.book(), book);
    QVERIFY(book->isVisible());
}

void TestTfrmanaAddressBook::exitClosesItUnlessChangesAreKept()
{
    LoggedIn s;
    s.window.action(QStringLiteral("AdresDefteri"))->trigger();
    Tfrm_adresler *book = s.book();
    // Every modal dialog opened in this scope is answered Accepted, so a window close can get past
    // any modal confirmation to the address book's own unsaved-changes question.
    ModalScope exitConfirmed([](QDialog *) { return int(QDialog::Accepted); });
    // A new record with a typed name and no save is what makes the book hold unsaved changes.
    book->newRecord();
    book->findChild<QLineEdit *>(QStringLiteral("ADI_SOYADI"))->setText(QStringLiteral("Yarım"));
    {
        MessageScript script;
        script.expect(QStringLiteral("Yapılan değişiklikler kaydedilmedi."), Msg::No);
        // Answering No to the unsaved-changes message makes the whole close fail; the book stays
        // visible and the database stays open.
        QVERIFY(!s.window.close());
        VERIFY_MESSAGES(script);
    }
    QVERIFY(book->isVisible());
    QVERIFY(Database::isOpen());
    // Once the record is saved, the same close goes through, hides the book and closes the
    // database.
    QVERIFY(book->saveRecord());
    QVERIFY(s.window.close());
    QVERIFY(!book->isVisible());
    QVERIFY(!Database::isOpen());
}

VR_TEST(TestTfrmanaAddressBook)
#include "tst_TfrmanaAddressBook.moc"
