/*
 * Runs the backup, restore, maintenance, exit-backup and reminder flows against a temporary
 * company built by TestCompany. Each test seeds stock movements and drives a dialog or a
 * BackupActions entry point. MessageScript answers the expected message boxes in order. The test
 * then checks the message texts, the dialog's widgets and the [AYARLAR] dates in the session's
 * settings file, which are read back through a new IniFile on each check. Most tests end by
 * showing the dialog and grabbing a picture of it after the functional checks have passed.
 */
#include "admin/BackupActions.h"
#include "admin/BackupDialog.h"
#include "admin/BackupList.h"
#include "admin/BackupReminder.h"
#include "admin/MaintenanceDialog.h"
#include "admin/RestoreDialog.h"
#include "admin/Tbakimyedekuyari.h"
#include "admin/Tcikis_formu.h"
#include "admin/core/Backup.h"
#include "admin/core/Restore.h"
#include "data/Session.h"
#include "dialogs/ModalRunner.h"
#include "platform/ini/IniFile.h"
#include "platform/number/Formats.h"
#include "platform/sqlite/Database.h"
#include "support/MessageScript.h"
#include "support/TestCompany.h"
#include "support/TestRegistry.h"
#include "support/TestWidgets.h"

#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace {

const QString kAyarlar = QStringLiteral("AYARLAR");

// Adds two stock cards and count movements for the first card inside one transaction. Once any
// insert fails, the loop condition stops further inserts. The result is true only if every insert
// and the commit succeeded.
bool addMovements(int count)
{
    bool ok = TestCompany::exec(QStringLiteral("BEGIN"))
        && TestCompany::addCard(1, QStringLiteral("A1"), QStringLiteral("Çay"))
        && TestCompany::addCard(2, QStringLiteral("B2"), QStringLiteral("Şeker"));
    for (int i = 1; ok && i <= count; ++i)
        ok = TestCompany::addMovement(i, QStringLiteral("A1"), QStringLiteral("Çay"), QStringLiteral("2026-11-28"), 1,
                                      0, 2.5);
    // exec(COMMIT) is evaluated before ok, so the transaction is closed even after a failed
    // insert.
    return TestCompany::exec(QStringLiteral("COMMIT")) && ok;
}

// Builds a new IniFile on each call, so every check reads what the settings file holds at that
// moment. A key that was never written comes back empty, which the failed-backup test relies on.
QString setting(const QString &key)
{
    return IniFile(session().settingsPath()).readString(kAyarlar, key);
}

} // namespace

// QtTest runs these slots in declaration order. Each _data slot supplies the rows for the slot of
// the same name that follows it.
class TestBackupDialogs : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void backupSaysWhereAndHowBigAndMovesTheDate();
    void backupToAFolderThatCannotBeMadeIsTold();
    void restoreShowsContentsAndPreparesAfterConfirming();
    void restoreRefusesADamagedBackupWithTheReason();
    void restoreIsFinishedAtStart();
    void maintenanceReportsAndMovesTheDate();
    void exitBackupFollowsOtoYedek_data();
    void exitBackupFollowsOtoYedek();
    void reminderCountsFromTheLastBackup();
};

void TestBackupDialogs::backupSaysWhereAndHowBigAndMovesTheDate()
{
    TestCompany c;
    QVERIFY(c.ready);
    QVERIFY(addMovements(25));
    // A date long past is stored first, so the check after the backup proves that backUp replaced
    // it with today's date rather than finding a value that already matched.
    IniFile(session().settingsPath())
        .writeString(kAyarlar, QStringLiteral("SONYEDEKLEME"), QStringLiteral("01.01.2020"));
    BackupDialog dialog;
    // "C:\DE5 Yedek\" on this system.
    QCOMPARE(dialog.folder(), c.dir.path() + QStringLiteral("DE5 Yedek"));
    MessageScript script;
    script.expect(QStringLiteral("Yedek alındı ve denetlendi."));
    // backUp returns true on success and shows one message, which must start the way the script
    // expects.
    QVERIFY(dialog.backUp());
    VERIFY_MESSAGES(script);
    // value(0) yields an empty string if no message was recorded, so the contains checks below
    // fail instead of indexing out of range.
    const QString text = script.texts().value(0);
    QVERIFY2(text.contains(QStringLiteral("Yeri : ") + c.dir.path() + QStringLiteral("DE5 Yedek/Yedek_")),
             qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("Boyutu : "))
                 && text.contains(QStringLiteral("1 şirket, 2 stok kartı, 25 hareket")),
             qPrintable(text));
    // formatDate turns today's date into the same text form the settings file stores.
    QCOMPARE(setting(QStringLiteral("SONYEDEKLEME")), formatDate(QDate::currentDate()));

    auto *list = dialog.findChild<BackupList *>(QStringLiteral("yedekler"));
    QCOMPARE(list->topLevelItemCount(), 1);
    // Column 4 holds the movement count, which matches the 25 passed to addMovements. Column 5
    // holds the last movement date, the one addMovements gives every movement.
    QCOMPARE(list->topLevelItem(0)->text(4), QStringLiteral("25"));
    QCOMPARE(list->topLevelItem(0)->text(5), QStringLiteral("28.11.2026"));
    // The tester keeps checking the list's model for as long as it lives, which covers the rows
    // changed by the second backup below.
    QAbstractItemModelTester tester(list->model());

    // A folder chosen by hand is offered the next time.
    const QString usb = c.dir.path() + QStringLiteral("usb");
    dialog.setFolder(usb);
    script.expect(QStringLiteral("Yedek alındı"));
    QVERIFY(dialog.backUp());
    // Backing up to a folder set by hand stores it under DUVDefaultBackup. A newly constructed
    // BackupDialog then starts with that folder.
    QCOMPARE(setting(QStringLiteral("DUVDefaultBackup")), usb);
    QCOMPARE(BackupDialog().folder(), usb);

    // The default folder is put back before the picture, so the screenshot shows it.
    dialog.setFolder(c.dir.path() + QStringLiteral("DE5 Yedek"));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    TestWidgets::grabTo(&dialog, QStringLiteral("BackupDialog"));
}

void TestBackupDialogs::backupToAFolderThatCannotBeMadeIsTold()
{
    TestCompany c;
    QVERIFY(c.ready);
    // A plain file takes the name of the parent folder, so the backup folder beneath it cannot be
    // created and backUp must fail.
    QFile blocker(c.dir.path() + QStringLiteral("dosya"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    BackupDialog dialog;
    dialog.setFolder(c.dir.path() + QStringLiteral("dosya/yedek"));
    MessageScript script;
    script.expect(QStringLiteral("Yedek alınamadı."));
    QVERIFY(!dialog.backUp());
    VERIFY_MESSAGES(script);
    // The failure message must also say that the existing data is left as it was.
    QVERIFY(script.texts().value(0).contains(QStringLiteral("Verileriniz olduğu gibi duruyor")));
    // A failed backup must not move the last-backup date, which here was never written.
    QVERIFY(setting(QStringLiteral("SONYEDEKLEME")).isEmpty());
}

void TestBackupDialogs::restoreShowsContentsAndPreparesAfterConfirming()
{
    TestCompany c;
    QVERIFY(c.ready);
    QVERIFY(addMovements(12));
    // The backup is given a fixed time, so the details can be compared to exact text, with the
    // Manual kind shown as the Elle label.
    QVERIFY(Backup::make(Backup::Folders::current(), Backup::defaultFolder(), Backup::Kind::Manual,
                         QDateTime(QDate(2026, 12, 1), QTime(18, 5)))
                .ok);
    RestoreDialog dialog;
    const QString details = dialog.findChild<QPlainTextEdit *>(QStringLiteral("ayrinti"))->toPlainText();
    QVERIFY2(details.contains(QStringLiteral("Alındığı zaman : 01.12.2026 18:05 (Elle)")), qPrintable(details));
    // The 7 in the label matches the _7 table and file suffixes the other tests use for the
    // company. The counts are the two cards and twelve movements from addMovements.
    QVERIFY2(details.contains(QStringLiteral("Firma [ 7 ] : 2 stok kartı, 12 hareket, son hareket 28.11.2026")),
             qPrintable(details));
    // The chosen backup's full check runs in the background; its outcome shows beside the contents.
    QLabel *check = dialog.findChild<QLabel *>(QStringLiteral("denetim"));
    QVERIFY(check);
    // This picture is taken before the background check has finished, so it shows the checking
    // state.
    TestWidgets::grabTo(&dialog, QStringLiteral("RestoreDialog-checking"));
    // Waits up to 10000 ms because the full check runs in the background.
    QTRY_COMPARE_WITH_TIMEOUT(check->text(), QStringLiteral("Denetim : Yedek sağlam, geri yüklenebilir."), 10000);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    TestWidgets::grabTo(&dialog, QStringLiteral("RestoreDialog"));

    {
        // The inner scope ends this script before the second one is made. Answering No must return
        // false and leave no restore pending.
        MessageScript script;
        script.expect(QStringLiteral("Seçilen yedek geri yüklenecek"), Msg::No);
        QVERIFY(!dialog.restore());
        VERIFY_MESSAGES(script);
        QVERIFY(!Restore::isPending(Backup::Folders::current()));
    }
    MessageScript script;
    script.expect(QStringLiteral("Seçilen yedek geri yüklenecek"), Msg::Yes);
    script.expect(QStringLiteral("Geri yükleme hazır."));
    // After a Yes, restore prepares the restore. Both the dialog and BackupActions then report it
    // as pending.
    QVERIFY(dialog.restore());
    VERIFY_MESSAGES(script);
    QVERIFY(dialog.prepared());
    QVERIFY(BackupActions::restorePending());
}

void TestBackupDialogs::restoreRefusesADamagedBackupWithTheReason()
{
    TestCompany c;
    QVERIFY(c.ready);
    // Three hundred movements are added before the backup whose database file is then overwritten.
    QVERIFY(addMovements(300));
    const Backup::Result b = Backup::make(Backup::Folders::current(), Backup::defaultFolder(), Backup::Kind::Manual);
    QVERIFY(b.ok);
    QFile f(b.contents.folder + QStringLiteral("/dbs/sirket_7.db"));
    QVERIFY(f.open(QIODevice::ReadWrite));
    // Overwrites a quarter of the file's length, starting at its midpoint, with one repeated byte,
    // so the copy of the company database inside the backup fails the check.
    f.seek(f.size() / 2);
    f.write(QByteArray(int(f.size() / 4), '\x5a'));
    f.close();

    RestoreDialog dialog;
    QLabel *check = dialog.findChild<QLabel *>(QStringLiteral("denetim"));
    // The background check must name the damaged file in the label, after the fixed refusal
    // sentence.
    QTRY_VERIFY_WITH_TIMEOUT(check->text().startsWith(QStringLiteral("Denetim : Bu yedek geri yüklenemez. "
                                                                     "dbs/sirket_7.db bozuk")),
                             10000);
    MessageScript script;
    script.expect(QStringLiteral("Seçilen yedek geri yüklenecek"), Msg::Yes);
    script.expect(QStringLiteral("Bu yedek geri yüklenemez."));
    QVERIFY(!dialog.restore());
    VERIFY_MESSAGES(script);
    // Index 1 is the refusal, because index 0 is the Yes/No confirmation. The refusal must give
    // the same reason as the label.
    QVERIFY2(script.texts().value(1).contains(QStringLiteral("dbs/sirket_7.db bozuk")),
             qPrintable(script.texts().value(1)));
    // A refused restore leaves nothing prepared or pending.
    QVERIFY(!dialog.prepared());
    QVERIFY(!BackupActions::restorePending());
}

void TestBackupDialogs::restoreIsFinishedAtStart()
{
    TestCompany c;
    QVERIFY(c.ready);
    QVERIFY(addMovements(4));
    const Backup::Result b = Backup::make(Backup::Folders::current(), Backup::defaultFolder(), Backup::Kind::Manual);
    QVERIFY(b.ok);
    // The movements are deleted after the backup, so the message's movement count of 4 can only
    // come from the restored data.
    QVERIFY(TestCompany::exec(QStringLiteral("DELETE FROM stokhareketi_7")));
    QVERIFY(Restore::prepare(Backup::Folders::current(), b.contents.folder).ok);
    // The database is closed before finishRestoreAtStart runs, as at program start.
    Database::close();

    MessageScript script;
    script.expect(QStringLiteral("Yedekten geri yükleme tamamlandı."));
    BackupActions::finishRestoreAtStart();
    VERIFY_MESSAGES(script);
    QVERIFY2(script.texts().value(0).contains(QStringLiteral("1 şirket, 4 hareket yüklendi.")),
             qPrintable(script.texts().value(0)));
    // The completion message names a Yedek_ folder under Restore::asideFolderName() in the company
    // directory.
    QVERIFY(script.texts().value(0).contains(c.dir.path() + Restore::asideFolderName() + QStringLiteral("/Yedek_")));
    // Nothing more at the start after.
    MessageScript quiet;
    BackupActions::finishRestoreAtStart();
    VERIFY_MESSAGES(quiet);
}

void TestBackupDialogs::maintenanceReportsAndMovesTheDate()
{
    TestCompany c;
    QVERIFY(c.ready);
    QVERIFY(addMovements(50));
    MaintenanceDialog dialog;
    MessageScript script;
    // No message box is expected. The outcome is read from report() instead.
    QVERIFY(dialog.startMaintenance());
    VERIFY_MESSAGES(script);
    QVERIFY2(dialog.report().startsWith(QStringLiteral("Bütün veri tabanları sağlam.")), qPrintable(dialog.report()));
    // Each database gets its own line stating that it is intact and compacted.
    QVERIFY(dialog.report().contains(QStringLiteral("sirket_7.db : sağlam, sıkıştırıldı")));
    // A successful maintenance run records today as SONBAKIM.
    QCOMPARE(setting(QStringLiteral("SONBAKIM")), formatDate(QDate::currentDate()));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    TestWidgets::grabTo(&dialog, QStringLiteral("MaintenanceDialog"));
}

void TestBackupDialogs::exitBackupFollowsOtoYedek_data()
{
    // An empty value leaves OTOYEDEK unwritten, and the third row expects that missing key to
    // behave like a ticked box.
    QTest::addColumn<QString>("otoyedek"); // empty: the key is missing
    QTest::addColumn<bool>("backedUp");
    QTest::newRow("ticked") << "1" << true;
    QTest::newRow("not ticked") << "0" << false;
    QTest::newRow("key missing means ticked") << "" << true;
}

void TestBackupDialogs::exitBackupFollowsOtoYedek()
{
    QFETCH(QString, otoyedek);
    QFETCH(bool, backedUp);
    TestCompany c;
    QVERIFY(c.ready);
    QVERIFY(addMovements(3));
    if (!otoyedek.isEmpty())
        IniFile(session().settingsPath()).writeString(kAyarlar, QStringLiteral("OTOYEDEK"), otoyedek);
    MessageScript script;
    // The empty script means backing up on exit must show no message in any row.
    BackupActions::backupOnExit(nullptr);
    VERIFY_MESSAGES(script);
    // Automatic backups are listed from the automatic backup folder in the company directory. A
    // row with the box unticked must leave that folder with no backups.
    const QList<Backup::Contents> made = Backup::list(c.dir.path() + QStringLiteral("DE5 OTO Yedek"));
    QCOMPARE(made.size(), backedUp ? 1 : 0);
    if (backedUp) {
        // The single backup is marked Automatic, holds the three seeded movements, and moves
        // SONYEDEKLEME to today.
        QCOMPARE(made[0].kind, Backup::Kind::Automatic);
        QCOMPARE(made[0].movements(), 3);
        QCOMPARE(setting(QStringLiteral("SONYEDEKLEME")), formatDate(QDate::currentDate()));
    }
    // A restore about to happen is not backed up over.
    if (backedUp) {
        // Prepares a restore from the backup just made. The next exit must then skip backing up,
        // so the folder still holds one backup.
        QVERIFY(Restore::prepare(Backup::Folders::current(), made[0].folder).ok);
        BackupActions::backupOnExit(nullptr);
        QCOMPARE(Backup::list(c.dir.path() + QStringLiteral("DE5 OTO Yedek")).size(), 1);
    }

    // The exit form is shown with whatever OTOYEDEK the row left, for a picture per row.
    Tcikis_formu exit;
    exit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&exit));
    TestWidgets::grabTo(&exit, QStringLiteral("Tcikis_formu_otoyedek"));
}

void TestBackupDialogs::reminderCountsFromTheLastBackup()
{
    TestCompany c;
    QVERIFY(c.ready);
    const QDate today = QDate::currentDate();
    IniFile ini(session().settingsPath());
    // Stored dates of 30 and 40 days ago. Only the maintenance date stays stale, because a newer
    // backup exists on disk.
    ini.writeString(kAyarlar, QStringLiteral("SONYEDEKLEME"), formatDate(today.addDays(-30)));
    ini.writeString(kAyarlar, QStringLiteral("SONBAKIM"), formatDate(today.addDays(-40)));
    // A backup made yesterday, which the settings file does not know of.
    QVERIFY(Backup::make(Backup::Folders::current(), Backup::automaticFolder(), Backup::Kind::Automatic,
                         QDateTime(today.addDays(-1), QTime(19, 0)))
                .ok);

    QString shown;
    // Stands in for running each modal dialog. Dialogs other than the reminder are rejected at
    // once. The reminder's text is captured and it is closed through TAMAM, so its own result is
    // returned.
    setModalHandler([&](QDialog *d) {
        auto *reminder = qobject_cast<Tbakimyedekuyari *>(d);
        if (!reminder)
            return int(QDialog::Rejected);
        shown = reminder->findChild<QPlainTextEdit *>(QStringLiteral("Memo1"))->toPlainText();
        reminder->show();
        TestWidgets::grabTo(reminder, QStringLiteral("Tbakimyedekuyari_after_backup"));
        reminder->findChild<QPushButton *>(QStringLiteral("tamam"))->click();
        return reminder->result();
    });
    yedek_hatirlatma(nullptr, today);
    // Clears the handler so later tests run modal dialogs normally.
    setModalHandler({});
    // The maintenance line counts 40 days with a leading minus sign. No backup line appears,
    // because the backup made yesterday is found, and its date is written back as SONYEDEKLEME.
    QVERIFY2(shown.startsWith(QStringLiteral("-40 Gündür veri tabanlarının bakımı yapılmamış...")), qPrintable(shown));
    QVERIFY(!shown.contains(QStringLiteral("yedeklenmemiş")));
    QCOMPARE(setting(QStringLiteral("SONYEDEKLEME")), formatDate(today.addDays(-1)));
}

VR_TEST(TestBackupDialogs)
#include "tst_BackupDialogs.moc"
