/*
 * Reads a zip file through minizip, either one whole entry into memory or one entry fed to a
 * QXmlStreamReader a chunk at a time. The handle opens in the constructor and closes in the
 * destructor. minizip keeps one current entry per handle, so readAll and openStream both close any
 * open entry first, and a readAll in the middle of a stream ends that stream. nextToken unpacks 64
 * KiB only when the reader runs dry and counts it in m_streamDone against the header size in
 * m_streamSize.
 */
#include "platform/spreadsheet/ZipArchive.h"

#include <QFile>

#include <minizip/unzip.h>

ZipArchive::ZipArchive(const QString &path)
{
    // A missing or unreadable file leaves m_zip null, which contains checks, so every later lookup
    // then fails.
    m_zip = unzOpen64(QFile::encodeName(path).constData());
}

ZipArchive::~ZipArchive()
{
    closeStream();
    if (m_zip)
        unzClose(static_cast<unzFile>(m_zip));
}

bool ZipArchive::contains(const QString &name)
{
    // Locating the entry also makes it minizip's current one, which openStream then opens.
    return m_zip && unzLocateFile(static_cast<unzFile>(m_zip), name.toUtf8().constData(), 0) == UNZ_OK;
}

bool ZipArchive::readAll(const QString &name, QByteArray *out, qint64 maxBytes)
{
    out->clear();
    if (!openStream(name))
        return false;
    char buffer[65536];
    unzFile zip = static_cast<unzFile>(m_zip);
    bool ok = true;
    for (;;) {
        const int n = unzReadCurrentFile(zip, buffer, sizeof buffer);
        if (n < 0) {
            ok = false;
            break;
        }
        if (n == 0)
            break;
        // Checked before appending: with the 64 MiB default, an entry already holding 64 MiB minus
        // 100 bytes fails on its next full 64 KiB chunk, and out is cleared.
        if (out->size() + n > maxBytes) {
            ok = false;
            break;
        }
        out->append(buffer, n);
    }
    closeStream();
    if (!ok)
        out->clear();
    return ok;
}

bool ZipArchive::openStream(const QString &name)
{
    closeStream();
    m_xml.clear();
    m_streamError.clear();
    m_streamDone = 0;
    m_streamSize = 0;
    m_streamEnd = false;
    if (!contains(name))
        return false;
    unzFile zip = static_cast<unzFile>(m_zip);
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
        return false;
    // An encrypted entry (a password-protected archive) cannot be unpacked.
    if (info.flag & 1u)
        return false;
    if (unzOpenCurrentFile(zip) != UNZ_OK)
        return false;
    m_streamOpen = true;
    m_streamSize = qint64(info.uncompressed_size);
    return true;
}

void ZipArchive::closeStream()
{
    if (m_streamOpen)
        unzCloseCurrentFile(static_cast<unzFile>(m_zip));
    m_streamOpen = false;
}

QXmlStreamReader::TokenType ZipArchive::nextToken()
{
    for (;;) {
        const QXmlStreamReader::TokenType t = m_xml.readNext();
        if (t != QXmlStreamReader::Invalid)
            return t;
        // A premature end only means the reader needs more bytes; any other error is malformed
        // XML.
        if (m_xml.error() != QXmlStreamReader::PrematureEndOfDocumentError) {
            m_streamError = m_xml.errorString();
            return QXmlStreamReader::Invalid;
        }
        if (m_streamEnd || !m_streamOpen) {
            m_streamError = QStringLiteral("XML yarıda bitiyor");
            return QXmlStreamReader::Invalid;
        }
        char buffer[65536];
        const int n = unzReadCurrentFile(static_cast<unzFile>(m_zip), buffer, sizeof buffer);
        if (n < 0) {
            m_streamError = QStringLiteral("sıkıştırılmış veri bozuk");
            return QXmlStreamReader::Invalid;
        }
        if (n == 0) {
            // The data have ended: a damaged entry whose CRC does not match is caught here.
            m_streamEnd = true;
            // Closing here makes minizip compare the CRC. The loop then gives the reader one more
            // try with m_streamEnd set, so a truncated document ends in the error above.
            const int crc = unzCloseCurrentFile(static_cast<unzFile>(m_zip));
            m_streamOpen = false;
            if (crc != UNZ_OK) {
                m_streamError = QStringLiteral("sıkıştırılmış veri bozuk");
                return QXmlStreamReader::Invalid;
            }
            continue;
        }
        m_streamDone += n;
        m_xml.addData(QByteArray(buffer, n));
    }
}
