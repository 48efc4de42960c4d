/*
 * Builds block-based fingerprints of files: each 4096-byte block is hashed with 64-bit XXH3, and
 * those hashes, in canonical byte order, feed a 128-bit XXH3 state. It also defines an SQLite VFS
 * layered over the system one. While a thread-local Recording is alive, a main database file
 * opened through this layer gets its small contiguous writes gathered into one 64 KB write, and
 * every write is reported to the WriteLog. The WriteLog keeps one hash per written block. After
 * the file is closed, compare() maps the file, rehashes each block against the log, and builds the
 * fingerprint from those same hashes. vfsName() must be called to register the layer before a
 * connection can name it.
 */
#include "admin/core/Digest.h"

#include <QFile>

#include <sqlite3.h>

#include <xxhash.h>

#include <cerrno>
#include <algorithm>
#include <cstring>
#include <mutex>

#include <fcntl.h>
#include <unistd.h>

namespace Digest {

// ---- fingerprints --------------------------------------------------------------

namespace {

// Used by both Hasher and WriteLog, so a block hashed at write time matches the same block hashed
// by the fingerprint.
quint64 blockHash(const void *data, size_t size)
{
    return XXH3_64bits(data, size);
}

} // namespace

// carry holds a partial block between add() calls. state accumulates the block hashes.
struct Hasher::State
{
    XXH3_state_t *state = XXH3_createState();
    char carry[kBlock];
    int carried = 0;
    ~State() { XXH3_freeState(state); }
};

Hasher::Hasher() : m_state(std::make_unique<State>())
{
    XXH3_128bits_reset(m_state->state);
}

Hasher::~Hasher() = default;

// The canonical form is big-endian bytes, so the fingerprint does not depend on the machine's byte
// order.
void Hasher::addBlockHash(quint64 hash)
{
    XXH64_canonical_t canonical;
    XXH64_canonicalFromHash(&canonical, hash);
    XXH3_128bits_update(m_state->state, canonical.digest, sizeof(canonical.digest));
}

// Blocks are hashed on 4096-byte boundaries of the whole stream, whatever the call sizes. Example:
// with 1000 bytes carried, adding 5000 bytes takes 3096 to complete a block and hashes it, then
// carries the remaining 1904.
void Hasher::add(const void *data, qsizetype size)
{
    const char *bytes = static_cast<const char *>(data);
    State &s = *m_state;
    if (s.carried > 0) {
        const qsizetype take = qMin<qsizetype>(size, kBlock - s.carried);
        std::memcpy(s.carry + s.carried, bytes, size_t(take));
        s.carried += int(take);
        bytes += take;
        size -= take;
        // The input did not fill the block. Its bytes stay carried for the next call.
        if (s.carried < kBlock)
            return;
        addBlockHash(blockHash(s.carry, kBlock));
        s.carried = 0;
    }
    for (; size >= kBlock; bytes += kBlock, size -= kBlock)
        addBlockHash(blockHash(bytes, kBlock));
    // The tail under one block waits in carry.
    std::memcpy(s.carry, bytes, size_t(size));
    s.carried = int(size);
}

// A final partial block is hashed at its own length. A 5000-byte file thus contributes two hashes,
// one of 4096 bytes and one of 904 bytes. An empty input still yields the digest of no hashes, not
// an empty text.
QString Hasher::result()
{
    if (m_state->carried > 0) {
        addBlockHash(blockHash(m_state->carry, size_t(m_state->carried)));
        m_state->carried = 0;
    }
    XXH128_canonical_t canonical;
    XXH128_canonicalFromHash(&canonical, XXH3_128bits_digest(m_state->state));
    // 16 bytes become 32 lowercase hex digits.
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char *>(canonical.digest), sizeof(canonical.digest)).toHex());
}

// Reads the file in 1 MB chunks through plain POSIX calls and retries reads interrupted by a
// signal. On an open or read failure it returns an empty text and puts the system's message in
// error when one is given.
QString ofFile(const QString &path, QString *error)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (error)
            *error = QString::fromLocal8Bit(strerror(errno));
        return {};
    }
    Hasher hasher;
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    for (;;) {
        const ssize_t n = ::read(fd, buffer.data(), size_t(buffer.size()));
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            if (error)
                *error = QString::fromLocal8Bit(strerror(errno));
            ::close(fd);
            return {};
        }
        hasher.add(buffer.constData(), n);
    }
    ::close(fd);
    return hasher.result();
}

// ---- a file system layer that records writes --------------------------------

namespace {

// Thread-local, so only connections opened on the thread that holds a Recording are logged.
thread_local WriteLog *recordingLog = nullptr;

// The engine writes a copy one page at a time; the pages of a recorded file
// are gathered and written 64 KB at a time (the most the system layer takes
// in one call), which cuts the copy's cost in the kernel. Every other call
// writes what is gathered first.
constexpr int kGather = 1 << 16;

// The object SQLite allocates is this header followed directly by the system VFS's file object.
// That is why szOsFile is the sum of the two sizes and real() points just past this. base must
// stay first so SQLite's file pointer casts to LogFile.
struct LogFile
{
    sqlite3_file base;
    WriteLog *log;
    char *gathered;
    sqlite3_int64 gatheredAt;
    int gatheredSize;
    sqlite3_file *real() { return reinterpret_cast<sqlite3_file *>(this + 1); }
};

LogFile *logFile(sqlite3_file *f)
{
    return reinterpret_cast<LogFile *>(f);
}

sqlite3_file *real(sqlite3_file *f)
{
    return logFile(f)->real();
}

const sqlite3_io_methods *methods(sqlite3_file *f)
{
    return real(f)->pMethods;
}

// gatheredSize is reset before the write, so a failed write is reported once and its bytes are
// dropped, not retried.
int flush(sqlite3_file *f)
{
    LogFile *file = logFile(f);
    if (file->gatheredSize == 0)
        return SQLITE_OK;
    const int size = file->gatheredSize;
    file->gatheredSize = 0;
    return methods(f)->xWrite(real(f), file->gathered, size, file->gatheredAt);
}

// The buffer is freed and the file below is closed even if the flush fails. pMethods is checked
// because the open below may have failed.
int fileClose(sqlite3_file *f)
{
    // A failure here is found by reading the file back.
    flush(f);
    delete[] logFile(f)->gathered;
    logFile(f)->gathered = nullptr;
    return methods(f) ? methods(f)->xClose(real(f)) : SQLITE_OK;
}

// Flushing first lets a read see bytes that are still gathered.
int fileRead(sqlite3_file *f, void *buffer, int amount, sqlite3_int64 offset)
{
    const int rc = flush(f);
    return rc != SQLITE_OK ? rc : methods(f)->xRead(real(f), buffer, amount, offset);
}

// A write under 64 KB is appended to the gathered run if it continues that run and fits. Otherwise
// the run is flushed and a new one starts. Example: 4096-byte pages at 0, 4096, and so on fill 16
// pages; the 17th flushes them as one write. A gathered write returns OK before it reaches the
// disk, and errors surface at the next flush. Larger writes, and every write on a file without a
// log, go straight down after a flush.
int fileWrite(sqlite3_file *f, const void *buffer, int amount, sqlite3_int64 offset)
{
    LogFile *file = logFile(f);
    int rc = SQLITE_OK;
    if (file->gathered && amount < kGather) {
        if (file->gatheredSize > 0
            && (offset != file->gatheredAt + file->gatheredSize || file->gatheredSize + amount > kGather))
            rc = flush(f);
        if (rc == SQLITE_OK) {
            if (file->gatheredSize == 0)
                file->gatheredAt = offset;
            std::memcpy(file->gathered + file->gatheredSize, buffer, size_t(amount));
            file->gatheredSize += amount;
        }
    } else {
        rc = flush(f);
        if (rc == SQLITE_OK)
            rc = methods(f)->xWrite(real(f), buffer, amount, offset);
    }
    // Each write is logged at its own offset and size, whether it was gathered or not, and only
    // when the call succeeded.
    if (rc == SQLITE_OK && file->log)
        file->log->wrote(offset, buffer, amount);
    return rc;
}

int fileTruncate(sqlite3_file *f, sqlite3_int64 size)
{
    int rc = flush(f);
    if (rc != SQLITE_OK)
        return rc;
    rc = methods(f)->xTruncate(real(f), size);
    if (rc == SQLITE_OK && logFile(f)->log)
        logFile(f)->log->truncated(size);
    return rc;
}

int fileSync(sqlite3_file *f, int flags)
{
    const int rc = flush(f);
    return rc != SQLITE_OK ? rc : methods(f)->xSync(real(f), flags);
}

int fileSize(sqlite3_file *f, sqlite3_int64 *size)
{
    const int rc = flush(f);
    return rc != SQLITE_OK ? rc : methods(f)->xFileSize(real(f), size);
}

int fileLock(sqlite3_file *f, int level)
{
    // Taking a lock does not flush. Releasing one does, so gathered bytes are written before the
    // lock is given up.
    return methods(f)->xLock(real(f), level);
}

int fileUnlock(sqlite3_file *f, int level)
{
    const int rc = flush(f);
    // Unlocking is attempted even if the flush failed. The flush error takes precedence in the
    // result.
    const int unlocked = methods(f)->xUnlock(real(f), level);
    return rc != SQLITE_OK ? rc : unlocked;
}

int fileCheckReservedLock(sqlite3_file *f, int *out)
{
    return methods(f)->xCheckReservedLock(real(f), out);
}

int fileControl(sqlite3_file *f, int op, void *arg)
{
    const int rc = flush(f);
    return rc != SQLITE_OK ? rc : methods(f)->xFileControl(real(f), op, arg);
}

int fileSectorSize(sqlite3_file *f)
{
    return methods(f)->xSectorSize(real(f));
}

int fileDeviceCharacteristics(sqlite3_file *f)
{
    return methods(f)->xDeviceCharacteristics(real(f));
}

int fileShmMap(sqlite3_file *f, int region, int size, int extend, void volatile **out)
{
    return methods(f)->xShmMap(real(f), region, size, extend, out);
}

int fileShmLock(sqlite3_file *f, int offset, int n, int flags)
{
    return methods(f)->xShmLock(real(f), offset, n, flags);
}

void fileShmBarrier(sqlite3_file *f)
{
    methods(f)->xShmBarrier(real(f));
}

int fileShmUnmap(sqlite3_file *f, int deleteFlag)
{
    return methods(f)->xShmUnmap(real(f), deleteFlag);
}

// Mapped reads are left out: the log's files are written, never mapped.
int fileFetch(sqlite3_file *, sqlite3_int64, int, void **out)
{
    *out = nullptr;
    // A null page with SQLITE_OK makes SQLite read the page through xRead instead, which here is
    // fileRead and its flush.
    return SQLITE_OK;
}

int fileUnfetch(sqlite3_file *, sqlite3_int64, void *)
{
    return SQLITE_OK;
}

// Version 3, so SQLite may call the shared-memory entries and the fetch pair.
const sqlite3_io_methods logMethods = {3,
                                       fileClose,
                                       fileRead,
                                       fileWrite,
                                       fileTruncate,
                                       fileSync,
                                       fileSize,
                                       fileLock,
                                       fileUnlock,
                                       fileCheckReservedLock,
                                       fileControl,
                                       fileSectorSize,
                                       fileDeviceCharacteristics,
                                       fileShmMap,
                                       fileShmLock,
                                       fileShmBarrier,
                                       fileShmUnmap,
                                       fileFetch,
                                       fileUnfetch};

sqlite3_vfs *below(sqlite3_vfs *vfs)
{
    // pAppData holds the system VFS set up in vfsName().
    return static_cast<sqlite3_vfs *>(vfs->pAppData);
}

// Only main database files get the thread's log and a gather buffer. Journals, WAL files and
// temporary files pass straight through. base.pMethods stays null unless the open below set its
// methods, so SQLite closes through the layer only what actually needs closing.
int vfsOpen(sqlite3_vfs *vfs, const char *name, sqlite3_file *f, int flags, int *outFlags)
{
    LogFile *file = logFile(f);
    file->base.pMethods = nullptr;
    file->log = (flags & SQLITE_OPEN_MAIN_DB) ? recordingLog : nullptr;
    file->gathered = file->log ? new char[kGather] : nullptr;
    file->gatheredAt = 0;
    file->gatheredSize = 0;
    const int rc = below(vfs)->xOpen(below(vfs), name, file->real(), flags, outFlags);
    // Closed through the layer even when the open failed half way.
    if (file->real()->pMethods) {
        file->base.pMethods = &logMethods;
    } else {
        delete[] file->gathered;
        file->gathered = nullptr;
    }
    return rc;
}

int vfsDelete(sqlite3_vfs *vfs, const char *name, int sync)
{
    return below(vfs)->xDelete(below(vfs), name, sync);
}

int vfsAccess(sqlite3_vfs *vfs, const char *name, int flags, int *out)
{
    return below(vfs)->xAccess(below(vfs), name, flags, out);
}

int vfsFullPathname(sqlite3_vfs *vfs, const char *name, int size, char *out)
{
    return below(vfs)->xFullPathname(below(vfs), name, size, out);
}

void *vfsDlOpen(sqlite3_vfs *vfs, const char *name)
{
    return below(vfs)->xDlOpen(below(vfs), name);
}

void vfsDlError(sqlite3_vfs *vfs, int size, char *out)
{
    below(vfs)->xDlError(below(vfs), size, out);
}

void (*vfsDlSym(sqlite3_vfs *vfs, void *handle, const char *symbol))(void)
{
    return below(vfs)->xDlSym(below(vfs), handle, symbol);
}

void vfsDlClose(sqlite3_vfs *vfs, void *handle)
{
    below(vfs)->xDlClose(below(vfs), handle);
}

int vfsRandomness(sqlite3_vfs *vfs, int size, char *out)
{
    return below(vfs)->xRandomness(below(vfs), size, out);
}

int vfsSleep(sqlite3_vfs *vfs, int microseconds)
{
    return below(vfs)->xSleep(below(vfs), microseconds);
}

int vfsCurrentTime(sqlite3_vfs *vfs, double *out)
{
    return below(vfs)->xCurrentTime(below(vfs), out);
}

int vfsGetLastError(sqlite3_vfs *vfs, int size, char *out)
{
    // The VFS below may leave this entry empty.
    return below(vfs)->xGetLastError ? below(vfs)->xGetLastError(below(vfs), size, out) : 0;
}

int vfsCurrentTimeInt64(sqlite3_vfs *vfs, sqlite3_int64 *out)
{
    return below(vfs)->xCurrentTimeInt64(below(vfs), out);
}

} // namespace

// Keeps the previous log so that nested recordings restore the outer one when they end, as long as
// they end in reverse order.
WriteLog::Recording::Recording(WriteLog *log) : m_previous(recordingLog)
{
    recordingLog = log;
}

WriteLog::Recording::~Recording()
{
    recordingLog = m_previous;
}

// Registers the layer once per process and not as the default (second argument 0), so only
// connections that ask for this name pass through it. Version 2 of the structure ends at
// xCurrentTimeInt64.
const char *WriteLog::vfsName()
{
    static sqlite3_vfs vfs{};
    static std::once_flag once;
    std::call_once(once, [] {
        sqlite3_vfs *system = sqlite3_vfs_find(nullptr);
        vfs.iVersion = 2;
        // Room for the header plus the system's file object, which real() relies on.
        vfs.szOsFile = int(sizeof(LogFile)) + system->szOsFile;
        vfs.mxPathname = system->mxPathname;
        vfs.zName = "vr-yazma-kaydi";
        vfs.pAppData = system;
        vfs.xOpen = vfsOpen;
        vfs.xDelete = vfsDelete;
        vfs.xAccess = vfsAccess;
        vfs.xFullPathname = vfsFullPathname;
        vfs.xDlOpen = vfsDlOpen;
        vfs.xDlError = vfsDlError;
        vfs.xDlSym = vfsDlSym;
        vfs.xDlClose = vfsDlClose;
        vfs.xRandomness = vfsRandomness;
        vfs.xSleep = vfsSleep;
        vfs.xCurrentTime = vfsCurrentTime;
        vfs.xGetLastError = vfsGetLastError;
        vfs.xCurrentTimeInt64 = vfsCurrentTimeInt64;
        sqlite3_vfs_register(&vfs, 0);
    });
    return vfs.zName;
}

// Only writes aligned to blocks and made of whole blocks are tracked. Any other write sets
// m_irregular, which makes compare() answer Unknown. Example: offset 8192 and size 8192 set blocks
// 2 and 3 and grow both vectors to 4, leaving blocks 0 and 1 unwritten until written.
void WriteLog::wrote(qint64 offset, const void *data, int size)
{
    if (size <= 0)
        return;
    if (offset % kBlock != 0 || size % kBlock != 0) {
        m_irregular = true;
        return;
    }
    const size_t first = size_t(offset / kBlock);
    const size_t count = size_t(size / kBlock);
    if (m_hashes.size() < first + count) {
        m_hashes.resize(first + count);
        m_written.resize(first + count);
    }
    const char *bytes = static_cast<const char *>(data);
    for (size_t i = 0; i < count; ++i) {
        m_hashes[first + i] = blockHash(bytes + i * kBlock, kBlock);
        m_written[first + i] = true;
    }
}

// The size is rounded up to whole blocks. Example: truncating to 10000 keeps 3 blocks and sets
// m_irregular, because 10000 is not a multiple of 4096.
void WriteLog::truncated(qint64 size)
{
    if (size % kBlock != 0)
        m_irregular = true;
    const size_t blocks = size_t((size + kBlock - 1) / kBlock);
    if (m_hashes.size() > blocks) {
        m_hashes.resize(blocks);
        m_written.resize(blocks);
    }
}

// Maps the file read-only. The block-by-block path needs all of these: no irregular write, a size
// that is a multiple of the block size, exactly one hash per block, and every block written. An
// empty file with an empty log meets them all and gives Same. In every other case the fingerprint
// is computed from the bytes and the answer is Unknown.
WriteLog::Outcome WriteLog::compare(const QString &path, QString *fingerprint, QString *reason) const
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *reason = QStringLiteral("yazılan dosya okunamadı: ") + file.errorString();
        return Outcome::Differs;
    }
    const qint64 size = file.size();
    const uchar *bytes = size > 0 ? file.map(0, size) : nullptr;
    if (size > 0 && !bytes) {
        *reason = QStringLiteral("yazılan dosya okunamadı: ") + file.errorString();
        return Outcome::Differs;
    }
    const bool whole = !m_irregular && size % kBlock == 0 && qint64(m_hashes.size()) * kBlock == size
        && std::find(m_written.begin(), m_written.end(), false) == m_written.end();
    Hasher hasher;
    if (!whole) {
        if (size > 0)
            hasher.add(bytes, size);
        *fingerprint = hasher.result();
        *reason = QStringLiteral("dosyanın yazılışı blok blok izlenemedi");
        return Outcome::Unknown;
    }
    // Each block is hashed once, and that hash serves both the comparison and the fingerprint: one
    // pass over the file.
    for (size_t i = 0; i < m_hashes.size(); ++i) {
        const quint64 read = blockHash(bytes + i * kBlock, kBlock);
        // On a mismatch the fingerprint is rebuilt over the whole file, so the caller still learns
        // what the disk holds, and the reason names the block's starting byte.
        if (read != m_hashes[i]) {
            Hasher asRead;
            asRead.add(bytes, size);
            *fingerprint = asRead.result();
            *reason = QStringLiteral("%1. bayttan başlayan blok yazıldığı gibi okunamadı").arg(qint64(i) * kBlock);
            return Outcome::Differs;
        }
        hasher.addBlockHash(read);
    }
    *fingerprint = hasher.result();
    return Outcome::Same;
}

} // namespace Digest
