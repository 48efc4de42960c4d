/*
 * Writes one sheet as a BIFF8 workbook inside a minimal compound file. workbookStream builds the
 * record stream: globals with fonts, formats, the sheet entry and one shared-string table, then a
 * sheet substream of number and shared-string cells. The stream is padded to at least 4096 bytes.
 * writeXlsSheet lays out the container as a header, one FAT sector, one directory sector and the
 * stream's sectors, then saves it through QSaveFile. The string table must fit one 8224-byte
 * record, and the stream must fit 126 sectors.
 */
#include "platform/spreadsheet/XlsWriter.h"

#include <QFile>
#include <QHash>
#include <QSaveFile>
#include <QtEndian>

#include <cstring>

namespace {

// Appends values in little-endian order; record() writes the type and the body length as 16 bits,
// then the body.
class Bytes
{
public:
    QByteArray data;
    void u8(quint8 v) { data.append(char(v)); }
    void u16(quint16 v)
    {
        char b[2];
        qToLittleEndian(v, b);
        data.append(b, 2);
    }
    void u32(quint32 v)
    {
        char b[4];
        qToLittleEndian(v, b);
        data.append(b, 4);
    }
    void f64(double v)
    {
        quint64 bits;
        std::memcpy(&bits, &v, sizeof bits);
        char b[8];
        qToLittleEndian(bits, b);
        data.append(b, 8);
    }
    // Writes UTF-16 code units only, with no count or terminator; callers write those themselves.
    void utf16(const QString &s)
    {
        for (QChar c : s)
            u16(c.unicode());
    }
    void record(quint16 type, const QByteArray &body)
    {
        u16(type);
        u16(quint16(body.size()));
        data.append(body);
    }
};

// Builds a BOF body; kind 0x0005 opens the globals and 0x0010 the sheet, as used below.
QByteArray bof(quint16 kind)
{
    Bytes b;
    b.u16(0x0600); // BIFF8
    b.u16(kind);
    b.u16(0x0DBB);
    b.u16(0x07CC);
    b.u32(0);
    b.u32(0x06);
    return b.data;
}

// The records of the workbook: globals, then the one sheet.
QByteArray workbookStream(const QString &sheetName, const QList<QVariantList> &rows, QString *error)
{
    QStringList strings;
    QHash<QString, int> stringIndex;
    int total = 0;
    int columns = 0;
    // Finds the widest row for the dimensions record and gathers distinct texts in first-seen
    // order. Any valid value that is not Double or Int is written as text through toString.
    // Example: a, b, a gives total 3 and strings a and b, with a at index 0.
    for (const QVariantList &row : rows) {
        columns = std::max(columns, int(row.size()));
        for (const QVariant &v : row) {
            if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Int || !v.isValid())
                continue;
            ++total;
            const QString s = v.toString();
            if (!stringIndex.contains(s)) {
                stringIndex.insert(s, int(strings.size()));
                strings << s;
            }
        }
    }

    Bytes globals;
    globals.record(0x0809, bof(0x0005));
    {
        Bytes b;
        b.u16(1200); // texts are UTF-16
        globals.record(0x0042, b.data);
    }
    {
        Bytes b;
        for (quint16 v : {quint16(0), quint16(0), quint16(0x4000), quint16(0x2000), quint16(0x0038), quint16(0),
                          quint16(0), quint16(1), quint16(0x0258)})
            b.u16(v);
        globals.record(0x003D, b.data); // WINDOW1
    }
    // The font height is in twentieths of a point. The name is written with a one-byte character
    // count and flag 1 for UTF-16, the same layout biffString reads.
    for (int i = 0; i < 5; ++i) { // FONT: four default fonts and one more, as readers expect
        Bytes b;
        b.u16(200); // 10 pt
        b.u16(0);
        b.u16(0x7FFF);
        b.u16(400);
        b.u16(0);
        b.u8(0);
        b.u8(0);
        b.u8(0);
        b.u8(0);
        const QString name = QStringLiteral("Arial");
        b.u8(quint8(name.size()));
        b.u8(1);
        b.utf16(name);
        globals.record(0x0031, b.data);
    }
    // Each cell record refers to format index 16, the last one written here.
    for (int i = 0; i < 17; ++i) { // XF: sixteen style formats, then the one cell format
        Bytes b;
        b.u16(0);
        b.u16(0);
        b.u16(i < 16 ? 0xFFF5 : 0x0001);
        b.u8(0x20);
        b.u8(0);
        b.u8(0);
        b.u8(i < 16 ? 0xF4 : 0x00);
        b.u32(0);
        b.u32(0);
        b.u16(0x20C0);
        globals.record(0x00E0, b.data);
    }
    {
        Bytes b;
        b.u16(0x8000);
        b.u8(0);
        b.u8(0xFF);
        globals.record(0x0293, b.data); // STYLE "Normal"
    }
    // The record header is 4 bytes, so the body starts here, and its first 4 bytes are the sheet
    // offset patched below.
    const qsizetype sheetPosAt = globals.data.size() + 4;
    {
        Bytes b;
        b.u32(0); // set below
        b.u16(0);
        // Sheet names are cut to 31 characters, and the length byte matches the cut.
        b.u8(quint8(std::min<qsizetype>(sheetName.size(), 31)));
        b.u8(1);
        b.utf16(sheetName.left(31));
        globals.record(0x0085, b.data);
    }
    {
        Bytes b;
        b.u32(quint32(total));
        b.u32(quint32(strings.size()));
        for (const QString &s : strings) {
            b.u16(quint16(s.size()));
            b.u8(1);
            b.utf16(s);
        }
        // The table is written as a single record, so a body past 8224 bytes fails instead of
        // being written.
        if (b.data.size() > 8224) {
            if (error)
                *error = QStringLiteral("Metinler tek kayda sığmıyor.");
            return {};
        }
        globals.record(0x00FC, b.data);
    }
    globals.record(0x000A, {});
    // The sheet substream starts right after the globals, so their final size is the offset
    // XlsFormulas reads back from this record.
    qToLittleEndian(quint32(globals.data.size()), globals.data.data() + sheetPosAt);

    Bytes sheet;
    sheet.record(0x0809, bof(0x0010));
    {
        Bytes b;
        b.u32(0);
        // The row and column limits are one past the last index used, counting from 0.
        b.u32(quint32(rows.size()));
        b.u16(0);
        b.u16(quint16(columns));
        b.u16(0);
        sheet.record(0x0200, b.data); // DIMENSIONS
    }
    {
        Bytes b;
        b.u16(0x06B6);
        b.u16(0);
        b.u16(0);
        b.u32(0x40);
        b.u16(0);
        b.u16(0);
        b.u32(0);
        sheet.record(0x023E, b.data); // WINDOW2
    }
    for (qsizetype r = 0; r < rows.size(); ++r) {
        for (qsizetype c = 0; c < rows.at(r).size(); ++c) {
            const QVariant &v = rows.at(r).at(c);
            if (!v.isValid())
                continue;
            Bytes b;
            // Row and column as 16 bits, then format index 16, then the value.
            b.u16(quint16(r));
            b.u16(quint16(c));
            b.u16(16);
            if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Int) {
                b.f64(v.toDouble());
                sheet.record(0x0203, b.data); // NUMBER
            } else {
                // An index into the string table built above; the same text always maps to the
                // same index.
                b.u32(quint32(stringIndex.value(v.toString())));
                sheet.record(0x00FD, b.data); // LABELSST
            }
        }
    }
    sheet.record(0x000A, {});
    QByteArray stream = globals.data + sheet.data;
    // Streams under 4096 bytes would go to the mini stream; padding keeps one layout.
    if (stream.size() < 4096)
        stream.append(QByteArray(4096 - stream.size(), '\0'));
    return stream;
}

void directoryEntry(Bytes &d, const QString &name, quint8 type, quint32 child, quint32 start, quint32 size)
{
    // A directory entry is 128 bytes: a 64-byte name field, a 2-byte name length, type, colour,
    // two sibling links, child, 36 zero bytes, start sector and an 8-byte size. The name length
    // counts bytes with the terminator, so Root Entry, 10 characters, gives 22. Empty names give 0
    // for unused entries.
    const qsizetype at = d.data.size();
    d.utf16(name);
    d.u16(0);
    d.data.append(QByteArray(64 - (d.data.size() - at), '\0'));
    d.u16(name.isEmpty() ? 0 : quint16((name.size() + 1) * 2));
    d.u8(type);
    d.u8(1); // black
    d.u32(0xFFFFFFFF);
    d.u32(0xFFFFFFFF);
    d.u32(child);
    d.data.append(QByteArray(16 + 4 + 16, '\0')); // class, state, times
    d.u32(start);
    d.u32(size);
    d.u32(0);
}

} // namespace

bool writeXlsSheet(const QString &path, const QString &sheetName, const QList<QVariantList> &rows, QString *error)
{
    const QByteArray stream = workbookStream(sheetName, rows, error);
    if (stream.isEmpty())
        return false;
    // Rounds up to whole 512-byte sectors, so 5000 bytes need 10. One FAT sector holds 128 links,
    // and two go to the FAT and directory sectors, leaving 126 for the stream.
    const qsizetype sectors = (stream.size() + 511) / 512;
    if (sectors > 126) {
        if (error)
            *error = QStringLiteral("Sayfa çok büyük.");
        return false;
    }
    Bytes file;
    file.data.append("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    file.data.append(QByteArray(16, '\0'));
    // Sector shift 9 and mini shift 6 give 512- and 64-byte sectors; these fields land at 0x1E and
    // 0x20, where CompoundFile reads them.
    file.u16(0x003E);
    file.u16(0x0003);
    file.u16(0xFFFE);
    file.u16(9);
    file.u16(6);
    file.data.append(QByteArray(6, '\0'));
    file.u32(0);          // directory sectors (version 3)
    file.u32(1);          // FAT sectors
    file.u32(1);          // first directory sector
    file.u32(0);          // transaction
    file.u32(4096);       // mini stream cutoff
    file.u32(0xFFFFFFFE); // no mini FAT
    file.u32(0);
    file.u32(0xFFFFFFFE); // no DIFAT sectors
    file.u32(0);
    // This is the first of the header's 109 FAT sector slots; the rest are filled with 0xFFFFFFFF,
    // which readers skip as unused.
    file.u32(0); // the FAT is sector 0
    while (file.data.size() < 512)
        file.u32(0xFFFFFFFF);
    // Sector 0: the FAT. Sector 1: the directory. Then the workbook stream.
    file.u32(0xFFFFFFFD);
    file.u32(0xFFFFFFFE);
    // Stream sector s sits in file sector s + 2 and links to s + 3; the last one ends the chain.
    // Example: 3 sectors give links 2 to 3 and 3 to 4, and 4 ends.
    for (qsizetype s = 0; s < sectors; ++s)
        file.u32(s + 1 < sectors ? quint32(s + 3) : 0xFFFFFFFE);
    // The FAT sector ends at byte 1024; unused links are 0xFFFFFFFF.
    while (file.data.size() < 1024)
        file.u32(0xFFFFFFFF);
    // The root's child is entry 1, the workbook; the two empty entries fill out the 512-byte
    // directory sector.
    directoryEntry(file, QStringLiteral("Root Entry"), 5, 1, 0xFFFFFFFE, 0);
    directoryEntry(file, QStringLiteral("Workbook"), 2, 0xFFFFFFFF, 2, quint32(stream.size()));
    directoryEntry(file, {}, 0, 0xFFFFFFFF, 0, 0);
    directoryEntry(file, {}, 0, 0xFFFFFFFF, 0, 0);
    file.data.append(stream);
    file.data.append(QByteArray(sectors * 512 - stream.size(), '\0'));

    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves any existing file as it was.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(file.data) != file.data.size() || !out.commit()) {
        if (error)
            *error = out.errorString();
        return false;
    }
    return true;
}
