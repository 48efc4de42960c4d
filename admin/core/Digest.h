#pragma once

#include <QString>

#include <vector>
#include <memory>

// Fingerprints of backup files: XXH3 (64 bits) of every 4 KB block, and
// XXH3 (128 bits) of that list. Not a cryptographic hash: it guards against
// damage, not against an attacker, and at several GB/s it costs a backup
// little where SHA-256 would cost as much as the copy itself. Built from
// blocks so that a copy's fingerprint comes from the page hashes it is
// checked with, without one more pass over the file.
namespace Digest {

// The kind of fingerprint a manifest's entries carry.
inline constexpr char kKind[] = "xxh3-4k";
inline constexpr int kBlock = 4096;

// A fingerprint built from the bytes in order.
class Hasher
{
public:
    Hasher();
    ~Hasher();
    Hasher(const Hasher &) = delete;
    Hasher &operator=(const Hasher &) = delete;
    void add(const void *data, qsizetype size);
    // The next whole block's hash, in place of its bytes (nothing carried over).
    void addBlockHash(quint64 hash);
    // 32 hex digits.
    QString result();

private:
    struct State;
    std::unique_ptr<State> m_state;
};

// The fingerprint of a whole file, or an empty text (see error).
QString ofFile(const QString &path, QString *error = nullptr);

// What SQLite wrote to one database file, region by region, to compare with
// what the file holds once it is closed and flushed. A connection records into
// it when it opens its file through vfsName() while a Recording is alive.
class WriteLog
{
public:
    enum class Outcome { Same, Differs, Unknown };

    // Writes of the files that connections of this thread open through
    // vfsName() go to the log while the recording lives.
    class Recording
    {
    public:
        explicit Recording(WriteLog *log);
        ~Recording();
        Recording(const Recording &) = delete;
        Recording &operator=(const Recording &) = delete;

    private:
        WriteLog *m_previous;
    };

    static const char *vfsName();

    void wrote(qint64 offset, const void *data, int size);
    void truncated(qint64 size);

    // Same: every block of the file was written through the log and reads
    // back as written. Unknown: writes out of block bounds, or gaps, leave no
    // block by block answer. The file's fingerprint is set in every case in
    // which it could be read.
    Outcome compare(const QString &path, QString *fingerprint, QString *reason) const;

private:
    std::vector<quint64> m_hashes; // one per block
    std::vector<bool> m_written;
    bool m_irregular = false;
};

} // namespace Digest
