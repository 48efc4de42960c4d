/*
 * Runs the engine's full check of a backup's files and keeps each finished outcome in one
 * process-wide table, keyed by the backup's file names and digests and guarded by a mutex.
 * Worker::check starts run() on a new low-priority thread. When that thread ends without being
 * stopped, it stores the outcome and queues finished() to the worker's own thread. Worker::wait
 * returns a stored outcome, polls the running thread, or runs the check on the caller's thread.
 * Starting another check, stop() and the destructor all raise the running thread's flag and join
 * it.
 */
#include "admin/core/BackupCheck.h"

#include "admin/core/SqliteFile.h"

#include <QElapsedTimer>
#include <QHash>
#include <QMutex>
#include <QThread>

namespace BackupCheck {

namespace {

// Each file name and its digest, each followed by a newline: files a.db and b.ini with digests d1
// and d2 give "a.db\nd1\nb.ini\nd2\n". Without digests the key is empty, which callers take as
// nothing to look up or store.
QString keyOf(const Backup::Contents &b)
{
    if (b.digests.isEmpty())
        return {};
    QString key;
    for (qsizetype i = 0; i < b.files.size(); ++i)
        key += b.files[i] + u'\n' + b.digests.value(i) + u'\n';
    return key;
}

struct Memory
{
    QMutex mutex;
    QHash<QString, Outcome> outcomes;
};

Memory &memory()
{
    static Memory m;
    return m;
}

} // namespace

// Files are checked in order, and the first failure ends the check. The stop flag is read before
// each file. A stopped check returns ok false with an empty reason and ns 0, and remember()
// declines to store that.
Outcome run(const Backup::Contents &b, const std::atomic_bool *stop)
{
    Outcome o;
    QElapsedTimer clock;
    clock.start();
    for (qsizetype i = 0; i < b.files.size(); ++i) {
        if (stop && *stop)
            return o;
        const QString &file = b.files[i];
        const QString path = b.folder + u'/' + file;
        if (!b.digests.isEmpty()) {
            QString error;
            const QString digest = Digest::ofFile(path, &error);
            if (digest.isEmpty()) {
                o.reason = file + QStringLiteral(" okunamadı: ") + error;
                return o;
            }
            if (digest != b.digests.value(i)) {
                o.reason = Backup::changedText(file);
                return o;
            }
        }
        // A failure reported after stop was raised comes from the stop, not from the backup, so
        // its reason is cleared.
        if (SqliteFile::isDatabase(path) && !Backup::checkStructure(path, file, &o.reason, false, stop)) {
            if (stop && *stop)
                o.reason.clear();
            return o;
        }
    }
    // Still false if stop was raised during the last file.
    o.ok = !(stop && *stop);
    o.ns = clock.nsecsElapsed();
    return o;
}

std::optional<Outcome> remembered(const Backup::Contents &b)
{
    const QString key = keyOf(b);
    if (key.isEmpty())
        return std::nullopt;
    Memory &m = memory();
    const QMutexLocker lock(&m.mutex);
    const auto found = m.outcomes.constFind(key);
    if (found == m.outcomes.cend())
        return std::nullopt;
    return *found;
}

void remember(const Backup::Contents &b, const Outcome &outcome)
{
    const QString key = keyOf(b);
    // A failure without a reason is a stopped check, not a verdict on the backup.
    if (key.isEmpty() || (!outcome.ok && outcome.reason.isEmpty()))
        return;
    Memory &m = memory();
    const QMutexLocker lock(&m.mutex);
    m.outcomes.insert(key, outcome);
}

void forgetAll()
{
    Memory &m = memory();
    const QMutexLocker lock(&m.mutex);
    m.outcomes.clear();
}

// ---- the worker ------------------------------------------------------------------

Worker::Worker(QObject *parent) : QObject(parent) { }

// Joins the thread before the object goes, since the thread's lambda captures this.
Worker::~Worker()
{
    stop();
}

// Blocks until run() sees the flag, either between files or inside the structure check.
void Worker::stop()
{
    if (!m_thread)
        return;
    *m_stop = true;
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
}

bool Worker::check(const Backup::Contents &backup)
{
    if (backup.digests.isEmpty())
        return false;
    if (remembered(backup))
        return true;
    // The same folder and digests are already being checked, so nothing is restarted.
    if (m_thread && !m_thread->isFinished() && m_folder == backup.folder && m_digests == backup.digests)
        return true;
    stop();
    m_folder = backup.folder;
    m_digests = backup.digests;
    // Each thread gets a fresh flag. The lambda holds its own shared pointer to it.
    m_stop = std::make_shared<std::atomic_bool>(false);
    const std::shared_ptr<std::atomic_bool> stopFlag = m_stop;
    m_thread = QThread::create([this, backup, stopFlag] {
        const Outcome o = run(backup, stopFlag.get());
        // A stopped check is neither remembered nor signalled.
        if (*stopFlag)
            return;
        remember(backup, o);
        // Delivered in this object's thread, and dropped if it is gone by then.
        QMetaObject::invokeMethod(
            this, [this, folder = backup.folder] { Q_EMIT finished(folder); }, Qt::QueuedConnection);
    });
    m_thread->start(QThread::LowPriority);
    return true;
}

Outcome Worker::wait(const Backup::Contents &backup, const std::function<void()> &tick)
{
    if (const auto known = remembered(backup))
        return *known;
    if (!check(backup))
        return run(backup);
    // Polls every 40 ms so the caller can keep its interface alive through tick. A finished thread
    // stays in m_thread, and its wait returns true at once.
    while (m_thread && !m_thread->wait(QDeadlineTimer(40)))
        if (tick)
            tick();
    if (const auto known = remembered(backup))
        return *known;
    // Remembered outcomes may have been forgotten meanwhile: checked here.
    return run(backup);
}

} // namespace BackupCheck
