/*
 * Decides at start-up whether to remind the user of an overdue backup or maintenance, and shows
 * Tbakimyedekuyari when it should. ReminderSettings::read takes the keys from [AYARLAR], with 7
 * and 28 days as defaults. checkReminders only computes: from the settings and a given day it
 * derives the day counts, the message and any dates to store. yedek_hatirlatma connects these to
 * the settings file. It first moves SONYEDEKLEME forward to the newest backup found on disk, then
 * writes the dates the check asked for, and only then shows the dialog.
 */
#include "admin/BackupReminder.h"

#include "admin/SettingsFailure.h"
#include "admin/Tbakimyedekuyari.h"
#include "admin/core/Backup.h"
#include "data/Session.h"
#include "dialogs/ModalRunner.h"
#include "platform/ini/IniFile.h"
#include "platform/number/Formats.h"

namespace {

const QString kAyarlar = QStringLiteral("AYARLAR");

// The stored date, or today's (with the text to store) when it is empty or unreadable.
QDate usedDate(const QString &stored, const QDate &today, QString *toWrite)
{
    // Empty or unreadable text gives an invalid date, so today is returned and its text queued for
    // storing. The count for that key then starts at 0.
    const QDate date = parseDate(stored.trimmed());
    if (date.isValid())
        return date;
    *toWrite = formatDate(today);
    return today;
}

} // namespace

ReminderSettings ReminderSettings::read(const IniFile &ini)
{
    ReminderSettings s;
    s.SONYEDEKLEME = ini.readString(kAyarlar, QStringLiteral("SONYEDEKLEME"));
    s.SONBAKIM = ini.readString(kAyarlar, QStringLiteral("SONBAKIM"));
    s.YE = ini.readBool(kAyarlar, QStringLiteral("YE"), false);
    s.BA = ini.readBool(kAyarlar, QStringLiteral("BA"), false);
    s.yedek_gun = ini.readInteger(kAyarlar, QStringLiteral("yedek_gun"), 7);
    s.bakim_gun = ini.readInteger(kAyarlar, QStringLiteral("bakim_gun"), 28);
    return s;
}

ReminderCheck checkReminders(const ReminderSettings &s, const QDate &today)
{
    ReminderCheck c;
    // With both reminders off, no date is defaulted and nothing is queued for writing.
    if (s.YE && s.BA) {
        c.stopped = true;
        return c;
    }
    const QDate backup = usedDate(s.SONYEDEKLEME, today, &c.writeSONYEDEKLEME);
    const QDate maintenance = usedDate(s.SONBAKIM, today, &c.writeSONBAKIM);
    // daysTo counts from the stored day to today. Stored 01.03 with today 08.03 gives 7, which
    // meets the default yedek_gun of 7 because the test is >=. A stored date in the future gives a
    // negative count.
    c.backupDays = int(backup.daysTo(today));
    c.maintenanceDays = int(maintenance.daysTo(today));

    if (!s.YE && c.backupDays >= s.yedek_gun)
        c.text += u'-' + QString::number(c.backupDays) + QStringLiteral(" Gündür veri tabanları yedeklenmemiş...\r\n");
    if (!s.BA && c.maintenanceDays >= s.bakim_gun)
        c.text += u'-' + QString::number(c.maintenanceDays)
            + QStringLiteral(" Gündür veri tabanlarının bakımı yapılmamış...");
    // The closing advice is added only when at least one overdue line was written.
    if (!c.text.isEmpty())
        c.text += QStringLiteral("\r\n\r\n"
                                 "Veri Tabanı Bakım işlemini ve Yedekleme işlemini \"Diğer İşlemler\" bölümünden "
                                 "yapabilirsiniz...\r\n"
                                 "Unutmayın ki!!! ufak bir hata, virüs, sistem hataları, vb... girmiş olduğunuz "
                                 "verilere zarar verebilir.");
    return c;
}

void yedek_hatirlatma(QWidget *parent, const QDate &today)
{
    IniFile ini(session().settingsPath());
    ReminderSettings settings = ReminderSettings::read(ini);
    // Returning here also skips scanning the backup folders.
    if (settings.YE && settings.BA)
        return;
    // A backup found in the backup folders counts even when the settings
    // missed it (made before they were replaced, or by another copy).
    const QDate newest = Backup::newestBackupDay({Backup::defaultFolder(), Backup::automaticFolder()});
    const QDate stored = parseDate(settings.SONYEDEKLEME.trimmed());
    // The stored date only moves forward, and only to a backup day not after today.
    if (newest.isValid() && newest <= today && (!stored.isValid() || newest > stored)) {
        settings.SONYEDEKLEME = formatDate(newest);
        // If this write fails, the reminder is not shown at all.
        if (!ini.writeString(kAyarlar, QStringLiteral("SONYEDEKLEME"), settings.SONYEDEKLEME)) {
            reportSettingsWriteFailure(ini.path(), parent);
            return;
        }
    }
    const ReminderCheck check = checkReminders(settings, today);
    if (check.stopped)
        return;
    // The || stops at the first failed write, so SONBAKIM is not attempted after a failed
    // SONYEDEKLEME write and the failure is reported once.
    if ((!check.writeSONYEDEKLEME.isEmpty()
         && !ini.writeString(kAyarlar, QStringLiteral("SONYEDEKLEME"), check.writeSONYEDEKLEME))
        || (!check.writeSONBAKIM.isEmpty()
            && !ini.writeString(kAyarlar, QStringLiteral("SONBAKIM"), check.writeSONBAKIM))) {
        reportSettingsWriteFailure(ini.path(), parent);
        return;
    }
    if (check.text.isEmpty())
        return;
    Tbakimyedekuyari dialog(parent);
    dialog.setMessage(check.text);
    // The checkboxes start as stored. The dialog's done() writes them back.
    dialog.setFlags(settings.YE, settings.BA);
    runModal(&dialog);
}
