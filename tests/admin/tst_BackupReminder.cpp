/*
 * Tests the backup and maintenance reminder in two layers. checkReminders is pure: it maps a
 * ReminderSettings value and a day to the text to show and the dates to write. yedek_hatirlatma
 * reads and writes the settings file and shows Tbakimyedekuyari. Expected texts are assembled from
 * the same pieces the reminder uses: a minus sign, a day count, the backup or maintenance phrase,
 * and a fixed tail. ReminderDialogs intercepts the modal dialog, records what it showed, may
 * change its YE and BA boxes, and closes it with TAMAM. The fixed kToday keeps every day count
 * independent of the clock.
 */
#include "admin/BackupReminder.h"
#include "admin/Tbakimyedekuyari.h"
#include "data/Session.h"
#include "dialogs/ModalRunner.h"
#include "platform/ini/IniFile.h"
#include "support/MessageScript.h"
#include "support/TestProgramDir.h"
#include "support/TestRegistry.h"
#include "support/TestWidgets.h"

#include <QCheckBox>
#include <QDir>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace {

const QDate kToday(2024, 3, 15);
const QString kAyarlar = QStringLiteral("AYARLAR");
// The backup line ends with CRLF, so a maintenance line can follow it. The maintenance line has
// none, because the tail begins with its own line breaks.
const QString kBackupLine = QStringLiteral(" Gündür veri tabanları yedeklenmemiş...\r\n");
const QString kMaintenanceLine = QStringLiteral(" Gündür veri tabanlarının bakımı yapılmamış...");
const QString kTail = QStringLiteral(
    "\r\n\r\nVeri Tabanı Bakım işlemini ve Yedekleme işlemini \"Diğer İşlemler\" bölümünden yapabilirsiniz...\r\n"
    "Unutmayın ki!!! ufak bir hata, virüs, sistem hataları, vb... girmiş olduğunuz verilere zarar verebilir.");

// For example, backupLine(14) gives -14 followed by the backup phrase and CRLF.
QString backupLine(int days)
{
    return u'-' + QString::number(days) + kBackupLine;
}
QString maintenanceLine(int days)
{
    return u'-' + QString::number(days) + kMaintenanceLine;
}

// Records the reminder dialog the check shows and closes it with the given ticks.
struct ReminderDialogs
{
    // Counts the reminder dialogs shown. Other dialogs are rejected without being counted.
    int shown = 0;
    QString text;
    // The YE and BA states as the dialog opened with them, read before any tick is applied.
    bool ye = false;
    bool ba = false;
    // A tick of -1 leaves that box as shown. A tick of 0 or 1 sets it before TAMAM is clicked. The
    // ticks are copied into the handler, which outlives the constructor.
    explicit ReminderDialogs(int tickYe = -1, int tickBa = -1)
    {
        setModalHandler([=, this](QDialog *d) {
            auto *dialog = qobject_cast<Tbakimyedekuyari *>(d);
            if (!dialog)
                return int(QDialog::Rejected);
            ++shown;
            text = dialog->findChild<QPlainTextEdit *>(QStringLiteral("Memo1"))->toPlainText();
            auto *yeBox = dialog->findChild<QCheckBox *>(QStringLiteral("YE"));
            auto *baBox = dialog->findChild<QCheckBox *>(QStringLiteral("BA"));
            ye = yeBox->isChecked();
            ba = baBox->isChecked();
            if (tickYe >= 0)
                yeBox->setChecked(tickYe);
            if (tickBa >= 0)
                baBox->setChecked(tickBa);
            // Closing through TAMAM lets the dialog store its boxes. The handler returns the
            // dialog's own result.
            dialog->findChild<QPushButton *>(QStringLiteral("tamam"))->click();
            return dialog->result();
        });
    }
    // The handler captures this, so it is cleared before the object goes away.
    ~ReminderDialogs() { setModalHandler({}); }
};

} // namespace

class TestBackupReminder : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void check_data();
    void check();
    void settingsFileDrivesTheDialog_data();
    void settingsFileDrivesTheDialog();
    void unwritableSettingsAreReported();
    void dialogLooksRight();
};

void TestBackupReminder::check_data()
{
    QTest::addColumn<QString>("sonYedekleme");
    QTest::addColumn<QString>("sonBakim");
    QTest::addColumn<bool>("ye");
    QTest::addColumn<bool>("ba");
    QTest::addColumn<int>("yedekGun");
    QTest::addColumn<int>("bakimGun");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("writtenYedek");
    QTest::addColumn<QString>("writtenBakim");

    // The written columns hold the date checkReminders asks to store. Empty means nothing is
    // written.
    const QString today = QStringLiteral("15.03.2024");
    // Empty dates are filled with today, and zero days is under both the 7-day and the 28-day
    // thresholds.
    QTest::newRow("fresh settings: both dates become today, nothing said")
        << ""
        << "" << false << false << 7 << 28 << "" << today << today;
    // A backup date seven days before kToday meets the 7-day threshold exactly, while six days in
    // the next row does not.
    QTest::newRow("backup due on the day") << "08.03.2024"
                                           << "15.03.2024" << false << false << 7 << 28 << backupLine(7) + kTail << ""
                                           << "";
    QTest::newRow("backup one day short") << "09.03.2024"
                                          << "15.03.2024" << false << false << 7 << 28 << ""
                                          << ""
                                          << "";
    // The backup is 14 days old and the maintenance 43 days old, counted across the 29-day
    // February, so both lines appear in that order.
    QTest::newRow("both due") << "01.03.2024"
                              << "01.02.2024" << false << false << 7 << 28
                              << backupLine(14) + maintenanceLine(43) + kTail << ""
                              << "";
    // YE drops the backup line and BA drops the maintenance line. Both dates stay unwritten.
    QTest::newRow("YE set: only maintenance")
        << "01.03.2024"
        << "01.02.2024" << true << false << 7 << 28 << maintenanceLine(43) + kTail << ""
        << "";
    QTest::newRow("BA set: only backup") << "01.03.2024"
                                         << "01.02.2024" << false << true << 7 << 28 << backupLine(14) + kTail << ""
                                         << "";
    // With both flags set the check stops: it fills no empty date and produces no text.
    QTest::newRow("both flags: nothing read or written") << ""
                                                         << "" << true << true << 7 << 28 << ""
                                                         << ""
                                                         << "";
    QTest::newRow("one flag still fills both empty dates") << ""
                                                           << "" << true << false << 7 << 28 << "" << today << today;
    // An impossible day and a word both count as empty and are replaced with today, so nothing is
    // overdue.
    QTest::newRow("unreadable date counts as empty") << "31.02.2024"
                                                     << "dün" << false << false << 7 << 28 << "" << today << today;
    // A date in year-first form is unreadable, so the backup date becomes today, while the
    // readable maintenance date is still 43 days overdue.
    QTest::newRow("unreadable backup date, maintenance due")
        << "2024-03-01"
        << "01.02.2024" << false << false << 7 << 28 << maintenanceLine(43) + kTail << today << "";
    // Blanks around a date are trimmed, giving seven days. A maintenance date made only of blanks
    // counts as empty and is written as today.
    QTest::newRow("blanks around a date") << " 08.03.2024 "
                                          << "  " << false << false << 7 << 28 << backupLine(7) + kTail << "" << today;
    QTest::newRow("single-digit day and month")
        << "8.3.2024"
        << "15.03.2024" << false << false << 7 << 28 << backupLine(7) + kTail << ""
        << "";
    // One year plus the leap day gives 365 days, and 16 more gives 381. The thresholds equal the
    // counts, so both lines are due.
    QTest::newRow("counts across a leap day")
        << "28.02.2024"
        << "28.02.2023" << false << false << 16 << 381 << backupLine(16) + maintenanceLine(381) + kTail << ""
        << "";
    // A future date gives a negative count, which never reaches the threshold.
    QTest::newRow("date in the future is not overdue") << "20.03.2024"
                                                       << "20.03.2024" << false << false << 7 << 28 << ""
                                                       << ""
                                                       << "";
    // A threshold of 0 makes the fresh backup date due at once with a count of 0. The 28-day
    // maintenance threshold is not reached.
    QTest::newRow("zero days due at once")
        << ""
        << "" << false << false << 0 << 28 << backupLine(0) + kTail << today << today;
}

void TestBackupReminder::check()
{
    QFETCH(QString, sonYedekleme);
    QFETCH(QString, sonBakim);
    QFETCH(bool, ye);
    QFETCH(bool, ba);
    QFETCH(int, yedekGun);
    QFETCH(int, bakimGun);
    QFETCH(QString, text);
    QFETCH(QString, writtenYedek);
    QFETCH(QString, writtenBakim);

    ReminderSettings s;
    s.SONYEDEKLEME = sonYedekleme;
    s.SONBAKIM = sonBakim;
    s.YE = ye;
    s.BA = ba;
    s.yedek_gun = yedekGun;
    s.bakim_gun = bakimGun;
    const ReminderCheck c = checkReminders(s, kToday);
    // stopped must be true exactly when both flags are set.
    QCOMPARE(c.stopped, ye && ba);
    QCOMPARE(c.text, text);
    QCOMPARE(c.writeSONYEDEKLEME, writtenYedek);
    QCOMPARE(c.writeSONBAKIM, writtenBakim);
}

void TestBackupReminder::settingsFileDrivesTheDialog_data()
{
    QTest::addColumn<QStringList>("lines"); // [AYARLAR] lines of the file; "-" for no file
    QTest::addColumn<int>("tickYe");        // what the user leaves ticked (-1 untouched)
    QTest::addColumn<int>("tickBa");
    QTest::addColumn<QString>("shownText"); // empty: no dialog
    QTest::addColumn<bool>("shownYe");
    QTest::addColumn<bool>("shownBa");
    QTest::addColumn<QStringList>("after"); // key=value expected in [AYARLAR] afterwards

    // Without a file both dates become today and, being zero days old, show nothing.
    QTest::newRow("no file: dates set, nothing shown")
        << QStringList{QStringLiteral("-")} << -1 << -1 << "" << false << false
        << QStringList{QStringLiteral("SONYEDEKLEME=15.03.2024"), QStringLiteral("SONBAKIM=15.03.2024")};
    QTest::newRow("both flags: no date written")
        << QStringList{QStringLiteral("YE=1"), QStringLiteral("BA=1")} << -1 << -1 << "" << false << false
        << QStringList{QStringLiteral("SONYEDEKLEME="), QStringLiteral("SONBAKIM=")};
    // BA in the file suppresses the maintenance line and opens the dialog with BA ticked. The user
    // ticks YE, so both flags are stored, and the existing backup date stays as it was.
    QTest::newRow("overdue backup, user ticks YE")
        << QStringList{QStringLiteral("SONYEDEKLEME=01.03.2024"), QStringLiteral("SONBAKIM=10.03.2024"),
                       QStringLiteral("BA=1")}
        << 1 << -1 << Msg::displayText(backupLine(14) + kTail) << false << true
        << QStringList{QStringLiteral("YE=1"), QStringLiteral("BA=1"), QStringLiteral("SONYEDEKLEME=01.03.2024")};
    // The file's thresholds of 30 and 60 days apply: 14 days of backup is not due, but 74 days of
    // maintenance is. Closing unchanged writes both flags back as 0.
    QTest::newRow("closing unchanged stores the flags as they were")
        << QStringList{QStringLiteral("SONYEDEKLEME=01.03.2024"), QStringLiteral("SONBAKIM=01.01.2024"),
                       QStringLiteral("yedek_gun=30"), QStringLiteral("bakim_gun=60")}
        << -1 << -1 << Msg::displayText(maintenanceLine(74) + kTail) << false << false
        << QStringList{QStringLiteral("YE=0"), QStringLiteral("BA=0")};
    // The unreadable backup date is replaced with today. With maintenance also dated today nothing
    // is due, whatever the unreadable yedek_gun value does.
    QTest::newRow("unreadable date replaced with today")
        << QStringList{QStringLiteral("SONYEDEKLEME=yarın"), QStringLiteral("SONBAKIM=15.03.2024"),
                       QStringLiteral("yedek_gun=abc")}
        << -1 << -1 << "" << false << false << QStringList{QStringLiteral("SONYEDEKLEME=15.03.2024")};
}

void TestBackupReminder::settingsFileDrivesTheDialog()
{
    QFETCH(QStringList, lines);
    QFETCH(int, tickYe);
    QFETCH(int, tickBa);
    QFETCH(QString, shownText);
    QFETCH(bool, shownYe);
    QFETCH(bool, shownBa);
    QFETCH(QStringList, after);

    TestProgramDir dir;
    IniFile ini(session().settingsPath());
    // A single - means no settings file is written at all.
    if (lines != QStringList{QStringLiteral("-")})
        for (const QString &line : lines)
            QVERIFY(ini.writeString(kAyarlar, line.section(u'=', 0, 0), line.section(u'=', 1)));

    ReminderDialogs dialogs(tickYe, tickBa);
    MessageScript script;
    yedek_hatirlatma(nullptr, kToday);
    VERIFY_MESSAGES(script);
    // A dialog is expected exactly once when a text is given, and never otherwise.
    QCOMPARE(dialogs.shown, shownText.isEmpty() ? 0 : 1);
    QCOMPARE(dialogs.text, shownText);
    QCOMPARE(dialogs.ye, shownYe);
    QCOMPARE(dialogs.ba, shownBa);
    for (const QString &kv : after)
        QCOMPARE(ini.readString(kAyarlar, kv.section(u'=', 0, 0)), kv.section(u'=', 1));
}

void TestBackupReminder::unwritableSettingsAreReported()
{
    TestProgramDir dir;
    // A directory in the file's place cannot be written as any user.
    QVERIFY(QDir().mkpath(session().settingsPath()));
    ReminderDialogs dialogs;
    MessageScript script;
    script.expect(QStringLiteral("Ayar dosyasına yazılamadı."));
    yedek_hatirlatma(nullptr, kToday);
    VERIFY_MESSAGES(script);
    // The write error is reported by message, and no reminder dialog is shown.
    QCOMPARE(dialogs.shown, 0);
}

void TestBackupReminder::dialogLooksRight()
{
    TestProgramDir dir;
    Tbakimyedekuyari dialog;
    // The title ends with two backslashes, each escaped in the literal.
    QCOMPARE(dialog.windowTitle(), QStringLiteral("// U Y A R I \\\\"));
    dialog.setMessage(backupLine(14) + maintenanceLine(43) + kTail);
    // YE unticked and BA ticked, the states the settings are expected to hold after Esc.
    dialog.setFlags(false, true);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    TestWidgets::grabTo(&dialog, QStringLiteral("Tbakimyedekuyari"));
    // Closing by Esc stores the boxes too.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    IniFile ini(session().settingsPath());
    QCOMPARE(ini.readString(kAyarlar, QStringLiteral("YE")), QStringLiteral("0"));
    QCOMPARE(ini.readString(kAyarlar, QStringLiteral("BA")), QStringLiteral("1"));
}

VR_TEST(TestBackupReminder)
#include "tst_BackupReminder.moc"
