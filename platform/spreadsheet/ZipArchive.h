#pragma once

#include <QByteArray>
#include <QString>
#include <QXmlStreamReader>

// A zip file read through the system's minizip: whole small entries, or one
// entry streamed into an XML reader piece by piece, so a large sheet is never
// held unpacked in memory.
class ZipArchive
{
public:
    explicit ZipArchive(const QString &path);
    ~ZipArchive();
    ZipArchive(const ZipArchive &) = delete;
    ZipArchive &operator=(const ZipArchive &) = delete;

    bool isOpen() const { return m_zip != nullptr; }
    bool contains(const QString &name);
    // The unpacked entry; false when it is missing, damaged or larger than maxBytes.
    bool readAll(const QString &name, QByteArray *out, qint64 maxBytes = 64 * 1024 * 1024);

    // Streams one entry: open it, then pull XML tokens with nextToken().
    bool openStream(const QString &name);
    // The next token of the open entry; Invalid at the end or after a fault
    // (streamError() then says which: damaged zip data or malformed XML).
    QXmlStreamReader::TokenType nextToken();
    QXmlStreamReader &xml() { return m_xml; }
    QString streamError() const { return m_streamError; }
    qint64 streamSize() const { return m_streamSize; }
    qint64 streamDone() const { return m_streamDone; }

private:
    void closeStream();

    void *m_zip = nullptr; // unzFile
    bool m_streamOpen = false;
    bool m_streamEnd = false;
    qint64 m_streamSize = 0;
    qint64 m_streamDone = 0;
    QXmlStreamReader m_xml;
    QString m_streamError;
};
