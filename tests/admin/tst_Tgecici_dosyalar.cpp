/*
 * Tests the dialog that lists and deletes leftover temporary tables under the program directory,
 * together with the TemporaryTables name rule and search it relies on. Each test gets a scratch
 * program directory from TestProgramDir, and makeTree fills it with matching files at several
 * depths, near-miss names, a directory with a matching name and a link back to the top. The
 * expected paths are built with native so that they compare equal to what TemporaryTables::find
 * and the dialog's list show. The tests cover the first listing, deleting after the disk has
 * changed under the list, an empty directory, the static showDialog path through the modal
 * handler, and closing with F12.
 */
#include "admin/core/TemporaryTables.h"
#include "admin/Tgecici_dosyalar.h"
#include "data/Session.h"
#include "dialogs/ModalRunner.h"
#include "support/MessageScript.h"
#include "support/TestProgramDir.h"
#include "support/TestRegistry.h"
#include "support/TestWidgets.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace {

// Creates any missing parent directories and then writes a single byte. It returns true only when
// both the open and the write succeed, so callers can wrap it in QVERIFY.
bool touch(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write("x") == 1;
}

// Collects the item texts of the child QListWidget named "liste" in row order. It does not check
// for null, so a dialog without that child would crash the test rather than fail it.
QStringList listed(Tgecici_dosyalar &d)
{
    QStringList out;
    auto *list = d.findChild<QListWidget *>(QStringLiteral("liste"));
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// Joins the session's program directory with a relative path and converts it to the platform's
// separators, which is the form the search results and list entries are compared in.
QString native(const QString &relative)
{
    return QDir::toNativeSeparators(session().programDir + relative);
}

// A program directory with leftovers at several depths and files that only look similar.
void makeTree()
{
    // The first three entries match at the top level, in either case and with nothing after the
    // prefix. The later entries match at depth one and three, or only look similar: journal files,
    // another company database, the prefix inside a name, other extensions, and ".db" without its
    // dot.
    const QStringList files{
        QStringLiteral("_QS1.db"),
        QStringLiteral("_qsLower.DB"),
        QStringLiteral("_QS.db"),
        QStringLiteral("dbs/_QSa.db"),
        QStringLiteral("dbs/sirket_7.db"),
        QStringLiteral("dbs/kblg.db"),
        QStringLiteral("dbs/eski/derin/_QS9.db"),
        QStringLiteral("tsfdb/gecici.db"),
        QStringLiteral("tsfdb/gecici.db-journal"),
        QStringLiteral("tsfdb/12-34-567/sirket_7.db"),
        QStringLiteral("tsfdb/12-34-567/_QS2.db-journal"),
        QStringLiteral("x_QS3.db"),
        QStringLiteral("_QS4.dbx"),
        QStringLiteral("_QS5.db.bak"),
        QStringLiteral("_QSdb"),
    };
    // A failing QVERIFY here returns only from makeTree, but the failure is still recorded against
    // the running test.
    for (const QString &f : files)
        QVERIFY(touch(session().programDir + f));
    // A directory with a matching name is no table.
    QVERIFY(QDir().mkpath(session().programDir + QStringLiteral("_QSdir.db")));
    // A link back up the tree must not send the search round for ever.
    QVERIFY(QFile::link(session().programDir, session().programDir + QStringLiteral("dbs/geri")));
}

// These are the only five names in makeTree that count, given in ascending byte order. Because '.'
// sorts before '1' and 'Q' before 'q', "_QS.db" comes first and "_qsLower.DB" third. The link
// dbs/geri must not add a second copy of any of them.
const QStringList kExpected{
    QStringLiteral("_QS.db"),
    QStringLiteral("_QS1.db"),
    QStringLiteral("_qsLower.DB"),
    QStringLiteral("dbs/_QSa.db"),
    QStringLiteral("dbs/eski/derin/_QS9.db"),
};

} // namespace

class TestTgecici_dosyalar : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void names_data();
    void names();
    void listsEveryLeftoverUnderTheProgramDirectory();
    void deletesAndSkipsWhatStays();
    void emptyListDoesNothing();
    void shownThroughTheModalRunner();
    void f12Closes();
};

// Each row pairs a bare file name with whether it counts. The rows expect a case-insensitive "_QS"
// at the very start and an exact ".db" ending, so "_QSdb" and the "-journal" and "-wal" names are
// rejected.
void TestTgecici_dosyalar::names_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("counts");
    QTest::newRow("plain") << "_QS123.db" << true;
    QTest::newRow("nothing between") << "_QS.db" << true;
    QTest::newRow("any case") << "_qs1.DB" << true;
    QTest::newRow("no underscore") << "QS1.db" << false;
    QTest::newRow("prefix inside") << "a_QS1.db" << false;
    QTest::newRow("other ending") << "_QS1.db-journal" << false;
    QTest::newRow("WAL file") << "_QS1.db-wal" << false;
    QTest::newRow("overlapping") << "_QSdb" << false;
    QTest::newRow("company file") << "sirket_7.db" << false;
}

void TestTgecici_dosyalar::names()
{
    QFETCH(QString, name);
    QFETCH(bool, counts);
    QCOMPARE(TemporaryTables::isTemporaryTableName(name), counts);
}

// The test checks the static search and the dialog against the same list, then the dialog's first
// status text and its enabled delete button. The screenshot is taken only after the window is
// exposed, so the grab has something drawn to capture.
void TestTgecici_dosyalar::listsEveryLeftoverUnderTheProgramDirectory()
{
    TestProgramDir dir;
    makeTree();
    QStringList expected;
    for (const QString &f : kExpected)
        expected << native(f);
    QCOMPARE(TemporaryTables::find(session().programDir), expected);

    Tgecici_dosyalar dialog;
    dialog.show();
    QCOMPARE(listed(dialog), expected);
    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("durum"))->text(), QStringLiteral("Durum: "));
    QVERIFY(dialog.findChild<QPushButton *>(QStringLiteral("tumunusil"))->isEnabled());
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    TestWidgets::grabTo(&dialog, QStringLiteral("Tgecici_dosyalar"));
}

// The list is built when the dialog opens, so changes on disk made afterwards test how the delete
// copes with entries that are stale.
void TestTgecici_dosyalar::deletesAndSkipsWhatStays()
{
    TestProgramDir dir;
    makeTree();
    Tgecici_dosyalar dialog;
    dialog.show();
    QCOMPARE(listed(dialog).size(), kExpected.size());

    // After listing: one entry has gone already, one cannot be deleted (a
    // non-empty directory now stands in its place).
    QVERIFY(QFile::remove(session().programDir + QStringLiteral("_QS1.db")));
    const QString stays = session().programDir + QStringLiteral("dbs/_QSa.db");
    QVERIFY(QFile::remove(stays));
    QVERIFY(touch(stays + QStringLiteral("/icerik")));

    // No expectation is added to the script, so the delete click is checked against an empty
    // message script.
    MessageScript script;
    auto *button = dialog.findChild<QPushButton *>(QStringLiteral("tumunusil"));
    button->click();
    VERIFY_MESSAGES(script);

    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("durum"))->text(), QStringLiteral("Silme işlemi tamamlandı."));
    QVERIFY(!button->isEnabled());
    auto *list = dialog.findChild<QListWidget *>(QStringLiteral("liste"));
    // The list keeps its entries after deletion and its current row ends on the last one. With
    // five entries that is row 4.
    QCOMPARE(list->count(), kExpected.size()); // the entries stay until the next opening
    QCOMPARE(list->currentRow(), kExpected.size() - 1);
    // Every listed path is gone except dbs/_QSa.db, which now names a non-empty directory and so
    // still exists.
    for (const QString &f : kExpected)
        QCOMPARE(QFileInfo::exists(session().programDir + f), f == QLatin1String("dbs/_QSa.db"));
    // Nothing else was touched.
    for (const char *kept : {"dbs/sirket_7.db", "dbs/kblg.db", "tsfdb/gecici.db-journal", "tsfdb/12-34-567/sirket_7.db",
                             "x_QS3.db", "_QSdb"})
        QVERIFY2(QFileInfo::exists(session().programDir + QLatin1String(kept)), kept);
    // The directory whose name matches the pattern is neither listed nor removed.
    QVERIFY(QFileInfo(session().programDir + QStringLiteral("_QSdir.db")).isDir());

    // Opening it again lists only what is left.
    Tgecici_dosyalar again;
    again.show();
    QCOMPARE(listed(again), QStringList{});
}

// With nothing listed, clicking delete leaves the button enabled and the status text unchanged.
void TestTgecici_dosyalar::emptyListDoesNothing()
{
    TestProgramDir dir;
    Tgecici_dosyalar dialog;
    dialog.show();
    QVERIFY(listed(dialog).isEmpty());
    auto *button = dialog.findChild<QPushButton *>(QStringLiteral("tumunusil"));
    button->click();
    QVERIFY(button->isEnabled());
    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("durum"))->text(), QStringLiteral("Durum: "));
}

// The modal handler takes the place of running the dialog modally. It shows the dialog, records
// the list, clicks delete and rejects. The file is still expected to be gone, because the delete
// happens on the click and not on accepting. The handler is cleared before the checks so that
// later tests never run with it installed.
void TestTgecici_dosyalar::shownThroughTheModalRunner()
{
    TestProgramDir dir;
    QVERIFY(touch(session().programDir + QStringLiteral("_QS1.db")));
    QStringList seen;
    setModalHandler([&](QDialog *d) {
        d->show();
        seen = listed(*static_cast<Tgecici_dosyalar *>(d));
        d->findChild<QPushButton *>(QStringLiteral("tumunusil"))->click();
        d->reject();
        return d->result();
    });
    Tgecici_dosyalar::showDialog(nullptr);
    setModalHandler({});
    QCOMPARE(seen, QStringList{native(QStringLiteral("_QS1.db"))});
    QVERIFY(!QFileInfo::exists(session().programDir + QStringLiteral("_QS1.db")));
}

// F12 is sent to the focused list and not to the dialog, so the key must reach the dialog's close
// handling from a child widget. The dialog closes as rejected and deletes nothing.
void TestTgecici_dosyalar::f12Closes()
{
    TestProgramDir dir;
    QVERIFY(touch(session().programDir + QStringLiteral("_QS1.db")));
    Tgecici_dosyalar dialog;
    dialog.show();
    auto *list = dialog.findChild<QListWidget *>(QStringLiteral("liste"));
    list->setFocus();
    QTest::keyClick(list, Qt::Key_F12);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(QFileInfo::exists(session().programDir + QStringLiteral("_QS1.db")));
}

VR_TEST(TestTgecici_dosyalar)
#include "tst_Tgecici_dosyalar.moc"
