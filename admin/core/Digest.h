#pragma once

#include <QString>

#include <map>
#include <memory>

// Fingerprints of backup files. XXH3 (128 bits) rather than a cryptographic
// hash: it guards against damage, not against an attacker, and at several GB/s
// it costs a backup next to nothing where SHA-256 would cost as much as the
// copy itself.
namespace Digest {

// The kind of fingerprint a manifest's entries carry.
inline constexpr char kKind[] = "xxh3-128";

// A fingerprint built from the bytes in order.
class Hasher
{
public:
    Hasher();
    ~Hasher();
    Hasher(const Hasher &) = delete;
    Hasher &operator=(const Hasher &) = delete;
    void add(const void *data, qsizetype size);
    // 32 hex digits.
    QString result() const;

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

    // Same: every byte of the file was written through the log and reads back
    // as written. Unknown: the writes overlapped or left gaps, so no region by
    // region answer exists. The file's fingerprint is set in every case in
    // which it could be read.
    Outcome compare(const QString &path, QString *fingerprint, QString *reason) const;

private:
    struct Region
    {
        int size = 0;
        quint64 hash = 0;
    };
    std::map<qint64, Region> m_regions;
    bool m_irregular = false;
};

} // namespace Digest
