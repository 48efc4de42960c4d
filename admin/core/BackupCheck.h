#pragma once

#include "admin/core/Backup.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class QThread;

// The engine's full check of a backup, taken off the user's wait: it runs in
// the background while the restore dialog shows what the backup holds, on
// read-only connections to the backup's own files, and its outcome is
// remembered against the backup's fingerprints. A restore of a backup whose
// files still match those fingerprints needs no second check.
namespace BackupCheck {

struct Outcome
{
    bool ok = false;
    QString reason; // why not, in Turkish; empty when the check was stopped
    qint64 ns = 0;
};

// Every file read and matched with its fingerprint, every database checked in
// full and its tables counted. A backup without fingerprints has nothing to
// remember its outcome against; it is checked at the restore instead.
// stop: set from another thread to end the check early.
Outcome run(const Backup::Contents &backup, const std::atomic_bool *stop = nullptr);

// The outcome remembered for exactly the backup's files and fingerprints.
std::optional<Outcome> remembered(const Backup::Contents &backup);
void remember(const Backup::Contents &backup, const Outcome &outcome);
// Forgets every outcome.
void forgetAll();

// Checks one backup at a time on a thread of its own; choosing another backup
// stops the check under way (its outcome is not remembered).
class Worker : public QObject
{
    Q_OBJECT
public:
    explicit Worker(QObject *parent = nullptr);
    ~Worker() override;

    // Starts checking the backup unless its outcome is remembered or it is
    // being checked. False when there is nothing to check in the background
    // (no fingerprints).
    bool check(const Backup::Contents &backup);
    // The backup's outcome, waiting for its check (started when needed);
    // tick is called every few tens of milliseconds meanwhile.
    Outcome wait(const Backup::Contents &backup, const std::function<void()> &tick = {});

Q_SIGNALS:
    // A check ended (in the worker's thread of birth); its outcome is remembered.
    void finished(const QString &backupFolder);

private:
    void stop();

    QThread *m_thread = nullptr;
    std::shared_ptr<std::atomic_bool> m_stop;
    QString m_folder;
    QStringList m_digests;
};

} // namespace BackupCheck
