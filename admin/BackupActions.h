#pragma once

class QWidget;

// What the main window and the start-up do around backups.
namespace BackupActions {

// At start, before the login opens anything: finishes a restore that was
// prepared in the previous run (or cut short) and says so. False when it could
// not be finished: the program must end without opening the data.
bool finishRestoreAtStart(QWidget *parent = nullptr);

// A restore is prepared: the program closes without asking and without the
// automatic backup, which would only copy the data about to be replaced.
bool restorePending();

// After the exit question was answered "Evet" and the data closed: the
// automatic backup when OTOYEDEK is set, then the removal of expired ones.
// A failure is told and the program still ends.
void backupOnExit(QWidget *parent);

} // namespace BackupActions
