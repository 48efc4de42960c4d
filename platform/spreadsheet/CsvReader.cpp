/*
 * Reads a delimited text file as a stream of rows. start() chooses the text encoding from a 256
 * KiB sample and the separator from the first line. fill() decodes the file in 64 KiB chunks into
 * a buffer, and take() and peek() walk that buffer through pos. record() splits off one record,
 * honouring quotes, and next() turns records into rows, skipping those whose fields are all blank.
 * Rows past kMaxRows and columns past kMaxColumns are dropped, and each field keeps at most 4096
 * characters.
 */
#include "platform/spreadsheet/SpreadsheetReader.h"

#include <QFile>
#include <QStringDecoder>

namespace Spreadsheet {

namespace {

// Whether the bytes are UTF-8; a sequence cut at the end of the sample counts as valid.
bool isUtf8(const QByteArray &bytes)
{
    // Each lead byte gives the number of continuation bytes from its high bits, and each of those
    // must have the 10xxxxxx form; lead bytes 0xC0, 0xC1 and those above 0xF4 fail at once.
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n;) {
        const unsigned char c = p[i];
        int follow = 0;
        if (c < 0x80)
            follow = 0;
        else if ((c & 0xE0) == 0xC0 && c >= 0xC2)
            follow = 1;
        else if ((c & 0xF0) == 0xE0)
            follow = 2;
        else if ((c & 0xF8) == 0xF0 && c <= 0xF4)
            follow = 3;
        else
            return false;
        // A sequence that runs past the sample's end is not checked, because peek() may cut a
        // character in two. Example: with n = 10, a two-byte lead at i = 9 would need byte 10, so
        // the check stops there and returns true.
        if (i + follow >= n)
            return true;
        for (int k = 1; k <= follow; ++k)
            if ((p[i + k] & 0xC0) != 0x80)
                return false;
        i += follow + 1;
    }
    return true;
}

// The separator of the first line: ";" (what a Turkish desktop writes) or ",", whichever
// appears more often outside quotes; a tab when it is the only one.
QChar separatorOf(QStringView text)
{
    // Counting stops at the first line break outside quotes, and a quote toggles the quoted state,
    // so separators inside a quoted caption are ignored. Example: a;b,c;d gives 2 semicolons and 1
    // comma, so ';'. A tie, including no separator at all, also gives ';'.
    int semicolons = 0, commas = 0, tabs = 0;
    bool quoted = false;
    for (QChar ch : text) {
        if (ch == u'"')
            quoted = !quoted;
        else if (quoted)
            continue;
        else if (ch == u'\n' || ch == u'\r')
            break;
        else if (ch == u';')
            ++semicolons;
        else if (ch == u',')
            ++commas;
        else if (ch == u'\t')
            ++tabs;
    }
    if (semicolons == 0 && commas == 0 && tabs > 0)
        return u'\t';
    return commas > semicolons ? u',' : u';';
}

class CsvReader : public Reader
{
public:
    QFile file;
    QStringDecoder decoder;
    QString buffer;
    // Index of the next unread character in buffer; fill() drops everything before it.
    qsizetype pos = 0;
    QChar separator = u';';
    bool eof = false;
    int rowIndex = 0;
    // File size in bytes, used as the progress total. progressDone() reports the file position,
    // which runs ahead of parsing by up to one chunk.
    qint64 size = 0;

    qint64 progressTotal() const override { return size; }
    qint64 progressDone() const override { return file.pos(); }

    bool start(const QString &path, QString *error)
    {
        file.setFileName(path);
        if (!file.open(QIODevice::ReadOnly)) {
            *error = QStringLiteral("Dosya açılamadı: ") + file.errorString();
            return false;
        }
        size = file.size();
        // peek() leaves the file position where it is, so fill() reads these bytes again; only a
        // byte order mark is consumed, by the read() calls below.
        QByteArray sample = file.peek(256 * 1024);
        if (sample.startsWith("\xEF\xBB\xBF")) {
            file.read(3);
            decoder = QStringDecoder(QStringDecoder::Utf8);
        } else if (sample.startsWith("\xFF\xFE") || sample.startsWith("\xFE\xFF")) {
            decoder = QStringDecoder(sample.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE);
            file.read(2);
        } else if (isUtf8(sample)) {
            decoder = QStringDecoder(QStringDecoder::Utf8);
        } else {
            // A sample that fails the UTF-8 check is decoded as windows-1254 instead of being
            // rejected.
            decoder = QStringDecoder("windows-1254");
        }
        if (!decoder.isValid()) {
            *error = QStringLiteral("Dosyanın karakter kümesi okunamadı.");
            return false;
        }
        // A NUL byte in a sample without a UTF-16 mark means the file is not text. UTF-16 is
        // exempt because it holds NUL bytes for ASCII characters.
        if (sample.contains('\0') && !sample.startsWith("\xFF\xFE") && !sample.startsWith("\xFE\xFF")) {
            *error = QStringLiteral("Dosya bir metin (CSV) dosyası değil.");
            return false;
        }
        // Decodes the first chunk so that the separator can be judged from the first line of the
        // text.
        fill();
        separator = separatorOf(QStringView(buffer).mid(pos));
        return true;
    }

    bool fill()
    {
        if (eof)
            return false;
        const QByteArray bytes = file.read(64 * 1024);
        // An empty read means the end of the file. eof stays set, so later calls return false
        // without reading again.
        if (bytes.isEmpty()) {
            eof = true;
            buffer += decoder(QByteArray()); // a sequence left open at the end
            return false;
        }
        // Consumed text is dropped before new text is appended, so the buffer holds only the
        // unread tail plus one decoded chunk.
        buffer.remove(0, pos);
        pos = 0;
        buffer += decoder(bytes);
        return true;
    }

    // The next character, or a null QChar at the end of the file.
    QChar take()
    {
        // This loops because a chunk may decode to no characters, for example when it holds only
        // part of a multi-byte sequence. It returns a null QChar only when fill() fails and
        // nothing is left.
        while (pos >= buffer.size())
            if (!fill() && pos >= buffer.size())
                return QChar();
        return buffer.at(pos++);
    }
    QChar peek()
    {
        while (pos >= buffer.size())
            if (!fill() && pos >= buffer.size())
                return QChar();
        return buffer.at(pos);
    }

    // One record; false at the end of the file.
    bool record(QList<QString> &fields)
    {
        fields.clear();
        QChar c = take();
        if (c.isNull())
            return false;
        QString field;
        bool quoted = false;
        bool wasQuoted = false;
        for (;; c = take()) {
            if (c.isNull())
                break;
            if (quoted) {
                if (c == u'"') {
                    // Inside quotes, a doubled quote stands for one literal quote. A single quote
                    // ends the quoting, and any characters after it go into the same field
                    // unquoted. Separators and line breaks inside quotes stay text, so one record
                    // may span several lines.
                    if (peek() == u'"') {
                        take();
                        field += u'"';
                    } else {
                        quoted = false;
                    }
                } else if (field.size() < 4096) {
                    field += c;
                }
                continue;
            }
            // A quote opens quoting only at the start of a field, where blanks are allowed and
            // then discarded, and only once per field. A stray quote in the middle of a field
            // stays text, so x"y remains x"y.
            if (c == u'"' && !wasQuoted && field.trimmed().isEmpty()) {
                quoted = wasQuoted = true;
                field.clear();
            } else if (c == separator) {
                // Fields past kMaxColumns are still consumed but not stored, so the next record
                // starts in the right place.
                if (fields.size() < kMaxColumns)
                    fields << field;
                field.clear();
                wasQuoted = false;
            } else if (c == u'\r' || c == u'\n') {
                // CRLF, a lone CR and a lone LF each end a record exactly once.
                if (c == u'\r' && peek() == u'\n')
                    take();
                break;
            } else if (field.size() < 4096) {
                field += c;
            }
        }
        // The last field is added even when it is empty, so a;b; gives three fields.
        if (fields.size() < kMaxColumns)
            fields << field;
        return true;
    }

    bool next(Row &row) override
    {
        QList<QString> fields;
        // Records whose fields are all blank still advance rowIndex, so row.index counts records,
        // and a quoted field spanning lines counts once. Blank fields leave Empty cells, and
        // nothing is added after the last non-blank field.
        while (rowIndex < kMaxRows && record(fields)) {
            row.index = rowIndex++;
            row.cells.clear();
            bool any = false;
            for (qsizetype c = 0; c < fields.size(); ++c) {
                if (fields.at(c).trimmed().isEmpty())
                    continue;
                if (row.cells.size() <= c)
                    row.cells.resize(c + 1);
                row.cells[c].kind = Cell::Kind::Text;
                row.cells[c].text = fields.at(c);
                any = true;
            }
            if (any)
                return true;
        }
        // A decoding error is reported only after the last row has been returned, and it never
        // replaces an earlier error.
        if (decoder.hasError() && m_error.isEmpty())
            m_error = QStringLiteral("Dosyada okunamayan karakterler var.");
        return false;
    }
};

} // namespace

// The reason goes into a local string first, so the caller may pass a null error pointer.
std::unique_ptr<Reader> openCsv(const QString &path, QString *error)
{
    auto reader = std::make_unique<CsvReader>();
    QString why;
    if (!reader->start(path, &why)) {
        if (error)
            *error = why;
        return nullptr;
    }
    return reader;
}

} // namespace Spreadsheet
