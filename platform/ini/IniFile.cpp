/*
 * Reads and writes settings in an INI file, loading the whole file as lines on every call and
 * saving it back through QSaveFile for writes. load records the encoding (CP1254 unless a
 * byte-order mark says otherwise), the line ending and whether the file ended with one, so save
 * writes the file back in the same form. Lookups take the first section of a name and the first
 * key in it, both case-insensitive. Writes change, add or remove lines and leave every other line,
 * comments included, as it was.
 */
#include "platform/ini/IniFile.h"

#include "platform/text/Cp1254.h"

#include <QFile>
#include <QSaveFile>
#include <QStringEncoder>

#include <optional>

namespace {

enum class Encoding { Cp1254, Utf8Bom, Utf16LE, Utf16BE };

// The whole file as lines, with what is needed to write it back as it was.
struct IniText
{
    QStringList lines;
    // These defaults hold for a missing or empty file, so a new file gets CR LF line endings and
    // CP1254.
    QString eol = QStringLiteral("\r\n");
    bool finalEol = true;
    Encoding encoding = Encoding::Cp1254;
    // False when the file could not be opened or read, which includes a file that does not exist;
    // writeString tells these apart by checking existence.
    bool readable = false;
};

IniText load(const QString &path)
{
    IniText t;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return t;
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError)
        return t;
    t.readable = true;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        t.encoding = Encoding::Utf8Bom;
    else if (bytes.startsWith("\xFF\xFE"))
        t.encoding = Encoding::Utf16LE;
    else if (bytes.startsWith("\xFE\xFF"))
        t.encoding = Encoding::Utf16BE;
    QString text = decodeTextFile(bytes);
    if (text.isEmpty())
        return t;
    // LF endings are kept only when the file has no CR LF at all; a file with mixed endings is
    // written back with CR LF.
    if (!text.contains(QStringLiteral("\r\n")) && text.contains(u'\n'))
        t.eol = QStringLiteral("\n");
    t.finalEol = text.endsWith(u'\n');
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.lines = text.split(u'\n');
    // split leaves an empty last item after a final line ending. That item is dropped so lines
    // holds only real lines; e.g. "a\nb\n" gives [a, b].
    if (t.finalEol)
        t.lines.removeLast();
    return t;
}

bool save(const QString &path, const IniText &t)
{
    QString text = t.lines.join(t.eol);
    // A file with no lines is written empty, without a lone line ending.
    if (t.finalEol && !t.lines.isEmpty())
        text += t.eol;
    QByteArray bytes;
    switch (t.encoding) {
    case Encoding::Cp1254: bytes = Cp1254::encode(text); break;
    case Encoding::Utf8Bom: bytes = "\xEF\xBB\xBF" + text.toUtf8(); break;
    case Encoding::Utf16LE:
    case Encoding::Utf16BE: {
        QStringEncoder enc(t.encoding == Encoding::Utf16LE ? QStringEncoder::Utf16LE : QStringEncoder::Utf16BE,
                           QStringEncoder::Flag::WriteBom);
        bytes = enc(text);
        break;
    }
    }
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // save leaves the old file whole.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(bytes);
    return f.commit();
}

std::optional<QString> sectionName(const QString &line)
{
    const QString s = line.trimmed();
    if (!s.startsWith(u'['))
        return std::nullopt;
    const qsizetype close = s.indexOf(u']');
    // Without a ']' the rest of the line is the name. "[ Main ] x" gives "Main", since mid(1, 6)
    // is " Main " before the trim.
    return (close < 0 ? s.mid(1) : s.mid(1, close - 1)).trimmed();
}

bool isComment(const QString &line)
{
    return line.trimmed().startsWith(u';');
}

// Key of a "key=value" line, empty for any other line.
QString keyOf(const QString &line)
{
    if (isComment(line))
        return {};
    const qsizetype eq = line.indexOf(u'=');
    // eq <= 0 covers both a line with no '=' and one starting with '=', so "=x" is not a key line.
    return eq <= 0 ? QString() : line.left(eq).trimmed();
}

QString valueOf(const QString &line)
{
    QString v = line.mid(line.indexOf(u'=') + 1).trimmed();
    // One pair of matching quotes around the value is removed, so "\"a b\"" reads as a b, while
    // "\"a" stays as it is.
    if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front())
        v = v.mid(1, v.size() - 2);
    return v;
}

bool same(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// [first line after the header, end) of the first section with that name; nullopt when absent.
std::optional<std::pair<qsizetype, qsizetype>> findSection(const IniText &t, const QString &section)
{
    // Only the first section of a name is used, so a later section with the same name is never
    // read or changed.
    for (qsizetype i = 0; i < t.lines.size(); ++i) {
        const auto name = sectionName(t.lines[i]);
        if (!name || !same(*name, section))
            continue;
        qsizetype end = i + 1;
        // The section runs to the next header line or to the end of the file.
        while (end < t.lines.size() && !sectionName(t.lines[end]))
            ++end;
        return std::make_pair(i + 1, end);
    }
    return std::nullopt;
}

qsizetype findKey(const IniText &t, std::pair<qsizetype, qsizetype> range, const QString &key)
{
    for (qsizetype i = range.first; i < range.second; ++i)
        if (same(keyOf(t.lines[i]), key))
            return i;
    return -1;
}

std::optional<QString> rawValue(const QString &path, const QString &section, const QString &key)
{
    const IniText t = load(path);
    const auto range = findSection(t, section);
    if (!range)
        return std::nullopt;
    const qsizetype i = findKey(t, *range, key);
    if (i < 0)
        return std::nullopt;
    return valueOf(t.lines[i]);
}

std::optional<int> parseInteger(const QString &s)
{
    bool ok = false;
    int v = 0;
    // E.g. "$1F" and "0x1f" both give 31. A value out of int range or with stray characters fails,
    // and callers then use their default.
    if (s.startsWith(u'$'))
        v = s.mid(1).toInt(&ok, 16);
    else if (s.startsWith(QStringLiteral("0x"), Qt::CaseInsensitive))
        v = s.mid(2).toInt(&ok, 16);
    else
        v = s.toInt(&ok, 10);
    if (!ok)
        return std::nullopt;
    return v;
}

// A written text stays on its one line: CR and LF (a CR LF pair as one) and
// the other control characters become a blank, so a value can never start a
// new line, and with it a section or key of its own.
QString oneLine(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // E.g. "a\r\nb" becomes "a b", with one blank for the pair.
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            continue; // the LF that follows becomes the blank
        const char16_t u = c.unicode();
        // Tab is kept, while C0 and C1 control characters and the Unicode line and paragraph
        // separators become blanks.
        const bool control = (u < 0x20 && u != u'\t') || (u >= 0x7F && u <= 0x9F) || u == 0x2028 || u == 0x2029;
        out.append(control ? QChar(u' ') : c);
    }
    return out;
}

// Section and key names that would read back as something else are not written.
bool writableName(const QString &section, const QString &key)
{
    const QString k = key.trimmed();
    // A key containing '=' would split at a different place when read back, and one starting with
    // '[' or ';' would read as a header or a comment.
    return !section.contains(u']') && !k.isEmpty() && !k.contains(u'=') && !k.startsWith(u'[') && !k.startsWith(u';');
}

} // namespace

IniFile::IniFile(QString path) : m_path(std::move(path)) { }

bool IniFile::exists() const
{
    return QFile::exists(m_path);
}

QString IniFile::readString(const QString &section, const QString &key, const QString &def) const
{
    return rawValue(m_path, section, key).value_or(def);
}

int IniFile::readInteger(const QString &section, const QString &key, int def) const
{
    const auto raw = rawValue(m_path, section, key);
    return raw ? parseInteger(*raw).value_or(def) : def;
}

bool IniFile::readBool(const QString &section, const QString &key, bool def) const
{
    // Any non-zero integer is true; a value that is not an integer gives the default.
    return readInteger(section, key, def ? 1 : 0) != 0;
}

QDate IniFile::readDate(const QString &section, const QString &key, const QDate &def) const
{
    const auto raw = rawValue(m_path, section, key);
    if (!raw)
        return def;
    // The single-letter pattern also reads the zero-padded day and month that writeDate writes.
    const QDate d = QDate::fromString(*raw, QStringLiteral("d.M.yyyy"));
    return d.isValid() ? d : def;
}

bool IniFile::sectionExists(const QString &section) const
{
    return findSection(load(m_path), section).has_value();
}

bool IniFile::valueExists(const QString &section, const QString &key) const
{
    return rawValue(m_path, section, key).has_value();
}

QStringList IniFile::readSection(const QString &section) const
{
    QStringList keys;
    for (const auto &kv : readSectionValues(section))
        keys << kv.first;
    return keys;
}

QList<QPair<QString, QString>> IniFile::readSectionValues(const QString &section) const
{
    const IniText t = load(m_path);
    QList<QPair<QString, QString>> out;
    const auto range = findSection(t, section);
    if (!range)
        return out;
    for (qsizetype i = range->first; i < range->second; ++i) {
        const QString key = keyOf(t.lines[i]);
        if (!key.isEmpty())
            out.append({key, valueOf(t.lines[i])});
    }
    return out;
}

bool IniFile::writeString(const QString &sectionIn, const QString &keyIn, const QString &valueIn)
{
    const QString section = oneLine(sectionIn), key = oneLine(keyIn), value = oneLine(valueIn);
    if (!writableName(section, key))
        return false;
    IniText t = load(m_path);
    if (!t.readable && QFile::exists(m_path))
        return false; // never overwrite a file we could not read
    const auto range = findSection(t, section);
    if (!range) {
        // A blank line goes before a new section unless the file is empty or already ends with a
        // blank line.
        if (!t.lines.isEmpty() && !t.lines.last().trimmed().isEmpty())
            t.lines.append(QString());
        t.lines.append(u'[' + section + u']');
        t.lines.append(key + u'=' + value);
        // Set so the new last line ends with a line ending even when the file did not.
        t.finalEol = true;
        return save(m_path, t);
    }
    const qsizetype i = findKey(t, *range, key);
    if (i >= 0) {
        // The key keeps its spelling from the file, and only the text after '=' changes; any
        // quotes or spacing around the old value are gone.
        t.lines[i] = keyOf(t.lines[i]) + u'=' + value;
        return save(m_path, t);
    }
    // A new key goes after the section's last non-blank line.
    qsizetype at = range->second;
    // Blank lines at the section's end stay between it and the next header. E.g. with the lines
    // [A], x=1, a blank line and [B], the new key goes straight after x=1.
    while (at > range->first && t.lines[at - 1].trimmed().isEmpty())
        --at;
    t.lines.insert(at, key + u'=' + value);
    return save(m_path, t);
}

bool IniFile::writeInteger(const QString &section, const QString &key, int value)
{
    return writeString(section, key, QString::number(value));
}

bool IniFile::writeBool(const QString &section, const QString &key, bool value)
{
    return writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool IniFile::writeDate(const QString &section, const QString &key, const QDate &value)
{
    return writeString(section, key, value.toString(QStringLiteral("dd.MM.yyyy")));
}

bool IniFile::eraseSection(const QString &section)
{
    IniText t = load(m_path);
    const auto range = findSection(t, section);
    // When the section is absent, the result is true if the file was read and false if it is
    // missing or unreadable.
    if (!range)
        return t.readable;
    // range->first - 1 is the header line, which is removed together with every line of the
    // section up to the next header.
    t.lines.remove(range->first - 1, range->second - range->first + 1);
    return save(m_path, t);
}

bool IniFile::deleteKey(const QString &section, const QString &key)
{
    IniText t = load(m_path);
    const auto range = findSection(t, section);
    if (!range)
        return t.readable;
    const qsizetype i = findKey(t, *range, key);
    // A key that is not there counts as done, and nothing is saved.
    if (i < 0)
        return true;
    t.lines.removeAt(i);
    return save(m_path, t);
}
