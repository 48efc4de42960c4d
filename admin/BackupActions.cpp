/*
 * Runs the backup steps tied to program start and exit. finishRestoreAtStart completes a restore
 * that Restore prepared in an earlier run and tells the user how it went. restorePending lets
 * callers skip work while such a restore waits. backupOnExit takes the automatic backup and prunes
 * older ones only after it succeeds. It then records the day under SONYEDEKLEME. Every function
 * reads the data folders through Backup::Folders::current().
 */
#include "admin/BackupActions.h"

#include "admin/core/Restore.h"
#include "data/Session.h"
#include "dialogs/Messages.h"
#include "dialogs/Tislem_yapiliyordurlan.h"
#include "platform/ini/IniFile.h"

#include <QDir>

namespace BackupActions {

bool finishRestoreAtStart(QWidget *parent)
{
    const Backup::Folders folders = Backup::Folders::current();
    const Restore::Finished f = Restore::finishPending(folders);
    // An error outranks applied. The caller gets false so no data is opened, and the aside folder
    // is shown so the user can find the data that was moved away.
    if (!f.error.isEmpty()) {
        Msg::error(QStringLiteral("\r\nYedekten geri yükleme tamamlanamadı.\r\n\r\n") + f.error
                       + QStringLiteral("\r\n\r\nProgram kapatılacak; geri yükleme bir sonraki açılışta yeniden "
                                        "denenecek. Kenara alınan veriler şu klasörde:\r\n")
                       + QDir::toNativeSeparators(f.asideFolder),
                   parent);
        return false;
    }
    // No restore was pending, so start-up goes on without a message.
    if (!f.applied)
        return true;
    Msg::information(QStringLiteral("\r\nYedekten geri yükleme tamamlandı.\r\n\r\n")
                         + QString::number(f.contents.companies.size()) + QStringLiteral(" şirket, ")
                         + QString::number(f.contents.movements())
                         + QStringLiteral(" hareket yüklendi.\r\n\r\nÖnceki verileriniz şu klasöre alındı:\r\n")
                         + QDir::toNativeSeparators(f.asideFolder),
                     parent);
    return true;
}

bool restorePending()
{
    return Restore::isPending(Backup::Folders::current());
}

void backupOnExit(QWidget *parent)
{
    IniFile ini(session().settingsPath());
    // A pending restore would make this backup copy data about to be replaced. OTOYEDEK counts as
    // on when the key is missing.
    if (restorePending() || !ini.readBool(QStringLiteral("AYARLAR"), QStringLiteral("OTOYEDEK"), true))
        return;
    const QString folder = Backup::automaticFolder();
    Backup::Result r;
    {
        // The notice lives only in this block, so it is gone before any message box appears.
        const ProgressNotice notice(QStringLiteral("Otomatik yedek alınıyor, lütfen bekleyiniz..."), 1);
        r = Backup::make(Backup::Folders::current(), folder, Backup::Kind::Automatic);
        // Older copies go only now that a newer one has been checked.
        if (r.ok)
            Backup::prune(folder);
    }
    // On failure prune has not run, so the older automatic backups stay and the last-backup day is
    // not moved.
    if (!r.ok) {
        Msg::warning(QStringLiteral("\r\nÇıkışta otomatik yedek alınamadı.\r\n\r\n") + r.error
                         + QStringLiteral("\r\n\r\nVerileriniz olduğu gibi duruyor."),
                     parent);
        return;
    }
    Backup::recordDay(ini.path(), QStringLiteral("SONYEDEKLEME"), QDate::currentDate());
}

} // namespace BackupActions
