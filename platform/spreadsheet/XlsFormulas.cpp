/*
 * Recovers the stored results of formula cells in the first sheet of a BIFF8 .xls file by reading
 * its bytes directly. CompoundFile parses the container header, builds the FAT from the header and
 * DIFAT lists, reads the directory and returns one named stream. Streams below the size cutoff are
 * read through the mini stream instead. xlsFormulaResults then finds the first sheet's offset in
 * the workbook globals and walks that sheet's records, keying each numeric, boolean or text result
 * by row and column. A text result spans two consecutive records, so a pending key carries over
 * between loop turns.
 */
#include "platform/spreadsheet/XlsFormulas.h"

#include <QFile>
#include <QtEndian>

#include <cstring>

namespace {

// Little-endian reads that return 0 instead of reading out of range, so callers can probe offsets
// before checking lengths.
quint16 u16(const QByteArray &b, qsizetype at)
{
    return at >= 0 && at + 2 <= b.size() ? qFromLittleEndian<quint16>(b.constData() + at) : 0;
}
quint32 u32(const QByteArray &b, qsizetype at)
{
    return at >= 0 && at + 4 <= b.size() ? qFromLittleEndian<quint32>(b.constData() + at) : 0;
}

constexpr quint32 kEndOfChain = 0xFFFFFFFEu;

// A compound file, enough to read one named stream.
class CompoundFile
{
public:
    // Holds a reference to the bytes, so the array must outlive the object; every offset below
    // indexes into it.
    explicit CompoundFile(const QByteArray &bytes) : m_b(bytes) { }

    // Returns an empty array when the header, FAT or directory is unusable or no stream entry has
    // the name; names compare without case.
    QByteArray stream(const QString &name)
    {
        if (m_b.size() < 512 || !m_b.startsWith(QByteArrayLiteral("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")))
            return {};
        // Sector sizes are stored as powers of two: shift 9 gives 512-byte sectors. Shifts outside
        // 7..16, or a mini shift above the sector shift, are rejected.
        const quint16 shift = u16(m_b, 0x1E);
        const quint16 miniShift = u16(m_b, 0x20);
        if (shift < 7 || shift > 16 || miniShift > shift)
            return {};
        m_sector = qsizetype(1) << shift;
        m_miniSector = qsizetype(1) << miniShift;
        // Streams smaller than this cutoff live in the mini stream rather than in regular sectors.
        m_cutoff = u32(m_b, 0x38);
        // The FAT: its sectors listed in the header, then in DIFAT sectors.
        QList<quint32> fatSectors;
        // The header holds 109 FAT sector numbers from offset 0x4C; values from 0xFFFFFFFA up are
        // markers, not sectors, and are skipped.
        for (int i = 0; i < 109; ++i) {
            const quint32 s = u32(m_b, 0x4C + i * 4);
            if (s < 0xFFFFFFFAu)
                fatSectors << s;
        }
        quint32 difat = u32(m_b, 0x44);
        // Each DIFAT sector holds sector/4 - 1 FAT sector numbers and ends with the number of the
        // next DIFAT sector; the guard stops a looping chain after 1000 sectors.
        for (int guard = 0; difat < 0xFFFFFFFAu && guard < 1000; ++guard) {
            const qsizetype at = offset(difat);
            if (at < 0)
                break;
            for (qsizetype i = 0; i + 1 < m_sector / 4; ++i) {
                const quint32 s = u32(m_b, at + i * 4);
                if (s < 0xFFFFFFFAu)
                    fatSectors << s;
            }
            difat = u32(m_b, at + m_sector - 4);
        }
        // Each FAT sector adds sector/4 next-sector links, so 128 per sector with 512-byte
        // sectors.
        for (quint32 s : fatSectors) {
            const qsizetype at = offset(s);
            if (at < 0)
                return {};
            for (qsizetype i = 0; i < m_sector / 4; ++i)
                m_fat << u32(m_b, at + i * 4);
        }
        // A size of -1 reads the directory chain to its end; entries are 128 bytes each, so fewer
        // than 128 bytes means there is not even a root entry.
        const QByteArray dir = chain(u32(m_b, 0x30), -1);
        if (dir.size() < 128)
            return {};
        // Entry 0 is taken as the root; its chain is the mini stream that small streams are cut
        // from.
        const QByteArray root = entryStream(dir, 0, /*root=*/true);
        for (qsizetype at = 0; at + 128 <= dir.size(); at += 128) {
            const int nameBytes = u16(dir, at + 0x40);
            // Only entries of type 2 are streams; the name length at 0x40 counts bytes including
            // the terminator, so 18 means 8 characters.
            if (nameBytes < 2 || nameBytes > 64 || dir.at(at + 0x42) != 2)
                continue;
            const QString entryName = QString::fromUtf16(reinterpret_cast<const char16_t *>(dir.constData() + at),
                                                         nameBytes / 2 - 1);
            if (entryName.compare(name, Qt::CaseInsensitive) != 0)
                continue;
            // Only the low 32 bits of the stream size are read.
            const quint32 size = u32(dir, at + 0x78);
            const quint32 start = u32(dir, at + 0x74);
            if (size < m_cutoff)
                return miniChain(root, start, size);
            return chain(start, size);
        }
        return {};
    }

private:
    // Sector n starts at (n + 1) * sector size because the header fills the first slot: with
    // 512-byte sectors, sector 0 is at 512 and sector 3 at 2048. Marker values and sectors past
    // the end of the file give -1.
    qsizetype offset(quint32 sector) const
    {
        const qsizetype at = (qsizetype(sector) + 1) * m_sector;
        return sector < 0xFFFFFFFAu && at + m_sector <= m_b.size() ? at : -1;
    }

    // Follows FAT links from start, appending whole sectors. With a size, the result is cut to
    // exactly that many bytes, and a short or broken chain gives an empty array. With -1, whatever
    // was read before a bad link is returned. The guard allows one more step than there are FAT
    // entries, so a cycle cannot loop forever. Example: size 5000 with 512-byte sectors reads 10
    // sectors, 5120 bytes, and truncates to 5000.
    QByteArray chain(quint32 start, qint64 size)
    {
        QByteArray out;
        quint32 s = start;
        for (qsizetype guard = 0; s != kEndOfChain && guard <= m_fat.size(); ++guard) {
            const qsizetype at = offset(s);
            if (at < 0 || s >= quint32(m_fat.size()))
                return size < 0 ? out : QByteArray();
            out.append(m_b.constData() + at, m_sector);
            if (size >= 0 && out.size() >= size)
                break;
            s = m_fat.at(s);
        }
        if (size >= 0) {
            if (out.size() < size)
                return {};
            out.truncate(qsizetype(size));
        }
        return out;
    }

    // Reads the mini FAT from the chain starting at the sector named at header offset 0x3C, then
    // returns the chain of the entry at at. miniChain depends on m_miniFat being filled here
    // first.
    QByteArray entryStream(const QByteArray &dir, qsizetype at, bool)
    {
        // The root entry's stream is the mini stream; its mini FAT is a chain of its own.
        m_miniFat.clear();
        const QByteArray miniFat = chain(u32(m_b, 0x3C), -1);
        for (qsizetype i = 0; i + 4 <= miniFat.size(); i += 4)
            m_miniFat << u32(miniFat, i);
        return chain(u32(dir, at + 0x74), -1);
    }

    // Mini sector n is at n * mini sector size inside the root stream, with no header slot: with
    // 64-byte mini sectors, sector 3 is at 192. Any link or offset out of range gives an empty
    // array.
    QByteArray miniChain(const QByteArray &root, quint32 start, quint32 size)
    {
        QByteArray out;
        quint32 s = start;
        for (qsizetype guard = 0; s != kEndOfChain && guard <= m_miniFat.size() && out.size() < qsizetype(size);
             ++guard) {
            const qsizetype at = qsizetype(s) * m_miniSector;
            if (s >= quint32(m_miniFat.size()) || at + m_miniSector > root.size())
                return {};
            out.append(root.constData() + at, m_miniSector);
            s = m_miniFat.at(s);
        }
        if (out.size() < qsizetype(size))
            return {};
        out.truncate(size);
        return out;
    }

    const QByteArray &m_b;
    qsizetype m_sector = 512;
    qsizetype m_miniSector = 64;
    quint32 m_cutoff = 4096;
    QList<quint32> m_fat;
    QList<quint32> m_miniFat;
};

// A BIFF8 string (STRING record body): length, flags, then 8- or 16-bit characters.
QString biffString(const QByteArray &body)
{
    // A 16-bit character count, then a flag byte whose bit 0 selects UTF-16, then the characters.
    // Example: count 5 with the bit set needs 10 bytes after the 3-byte header, so a body under 13
    // bytes gives an empty string.
    const quint16 count = u16(body, 0);
    if (body.size() < 3)
        return {};
    const bool wide = body.at(2) & 1;
    const qsizetype bytes = wide ? qsizetype(count) * 2 : count;
    if (3 + bytes > body.size())
        return {};
    if (wide)
        return QString::fromUtf16(reinterpret_cast<const char16_t *>(body.constData() + 3), count);
    return QString::fromLatin1(body.constData() + 3, count);
}

} // namespace

// The whole file is read into memory, hence the 512 MiB limit; any early failure returns the empty
// table.
QHash<quint64, Spreadsheet::Cell> xlsFormulaResults(const QString &path)
{
    QHash<quint64, Spreadsheet::Cell> results;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || f.size() > 512 * 1024 * 1024)
        return results;
    const QByteArray file = f.readAll();
    CompoundFile cf(file);
    // The second stream name is tried only when the first gives nothing.
    QByteArray wb = cf.stream(QStringLiteral("Workbook"));
    if (wb.isEmpty())
        wb = cf.stream(QStringLiteral("Book"));
    if (wb.size() < 8)
        return results;
    // The globals name each sheet's start (BOUNDSHEET8); the first one is read.
    qsizetype sheetStart = -1;
    // Records are a 16-bit type, a 16-bit length, then the body. The first 0x0085 record's first
    // four body bytes are the stream offset of the first sheet's BOF. An end-of-file record after
    // position 0 ends the globals without one.
    for (qsizetype at = 0; at + 4 <= wb.size();) {
        const quint16 type = u16(wb, at);
        const quint16 len = u16(wb, at + 2);
        if (type == 0x0085 && len >= 6) {
            sheetStart = u32(wb, at + 4);
            break;
        }
        if (type == 0x000A && at > 0)
            break;
        at += 4 + len;
    }
    // Offset 0 would point back into the globals, so it counts as missing.
    if (sheetStart <= 0 || sheetStart >= wb.size())
        return results;
    quint64 pendingKey = 0;
    bool pendingString = false;
    bool begun = false;
    for (qsizetype at = sheetStart; at + 4 <= wb.size();) {
        const quint16 type = u16(wb, at);
        const quint16 len = u16(wb, at + 2);
        if (at + 4 + len > wb.size())
            break;
        const QByteArray body = wb.mid(at + 4, len);
        at += 4 + len;
        // The sheet's own BOF sets begun; any later BOF ends reading.
        if (type == 0x0809) { // BOF
            if (begun)
                break;
            begun = true;
            continue;
        }
        if (type == 0x000A) // EOF of the sheet
            break;
        // A text record counts only right after a formula that announced a text result. Every
        // other record clears the pending flag below, so a stray text record is ignored. An empty
        // text is not stored.
        if (type == 0x0207 && pendingString) { // STRING: the text of the formula before
            Spreadsheet::Cell c;
            c.kind = Spreadsheet::Cell::Kind::Text;
            c.text = biffString(body);
            if (!c.text.isEmpty())
                results.insert(pendingKey, c);
            pendingString = false;
            continue;
        }
        pendingString = false;
        // Only type 0x0006 records of at least 14 bytes are read: row at 0, column at 2, result in
        // bytes 6..13.
        if (type != 0x0006 || len < 14)
            continue;
        const quint16 row = u16(body, 0);
        const quint16 col = u16(body, 2);
        // Same key as the lookup in XlsReader: row 3, column 2 gives 0x30002.
        const quint64 key = (quint64(row) << 16) | col;
        // When bytes 12..13 are 0xFFFF the result is not a double, and byte 6 names its kind. Kind
        // 0 means the text is in the following record; kind 1 means a boolean in byte 8, stored as
        // 1 or 0. Other kinds are not stored.
        if (u16(body, 12) == 0xFFFF) {
            const quint8 kind = quint8(body.at(6));
            if (kind == 0) { // a text result follows in a STRING record
                pendingKey = key;
                pendingString = true;
            } else if (kind == 1) {
                Spreadsheet::Cell c;
                c.kind = Spreadsheet::Cell::Kind::Number;
                c.number = body.at(8) ? 1 : 0;
                results.insert(key, c);
            }
            continue;
        }
        // Otherwise bytes 6..13 are a little-endian double. memcpy avoids an unaligned read, and a
        // later result for the same key replaces an earlier one.
        double d = 0;
        std::memcpy(&d, body.constData() + 6, sizeof d);
        d = qFromLittleEndian(d);
        Spreadsheet::Cell c;
        c.kind = Spreadsheet::Cell::Kind::Number;
        c.number = d;
        results.insert(key, c);
    }
    return results;
}
