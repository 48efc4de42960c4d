/*
 * Drives COPY on the libpq handle taken from the Qt connection. The Writer escapes values into a
 * buffer in COPY's text format and sends it in chunks; the Reader pulls one line at a time and
 * unescapes it into per-field slices of one shared buffer. Both start the COPY in their
 * constructor through startCopy. Each COPY must then be ended: by finish(), by reading to the end,
 * or in the destructor, because the connection takes no other statement while a COPY is open.
 * drainResults collects the pending results so the connection returns to idle after success or
 * failure.
 */
#include "platform/postgres/ServerCopy.h"

#include "platform/postgres/ServerDatabase.h"

#include <QSqlDriver>
#include <QVariant>

#include <libpq-fe.h>

#include <charconv>

namespace ServerCopy {

namespace {

// Sent in chunks of this size: large enough that the round trips vanish,
// small enough to stay in the cache.
constexpr qsizetype kChunk = 256 * 1024;

QString messageOf(PGconn *conn)
{
    return QString::fromUtf8(PQerrorMessage(conn)).trimmed();
}

// Reads every result the statement left, keeping the first failure's message.
bool drainResults(PGconn *conn, QString *error)
{
    bool ok = true;
    // PQgetResult returns null once the statement is fully consumed. Every result is cleared
    // whether it failed or not, and the ok flag keeps a later failure from overwriting the first
    // message.
    while (PGresult *r = PQgetResult(conn)) {
        const ExecStatusType status = PQresultStatus(r);
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK && ok) {
            ok = false;
            if (error && error->isEmpty())
                *error = QString::fromUtf8(PQresultErrorMessage(r)).trimmed();
        }
        PQclear(r);
    }
    return ok;
}

// Starts a COPY and checks that the server entered the expected mode.
bool startCopy(PGconn *conn, const QString &sql, ExecStatusType expected, QString *error)
{
    // On failure the server's message gets the SQL appended, so the error names the statement that
    // was refused.
    PGresult *r = PQexec(conn, sql.toUtf8().constData());
    const bool ok = PQresultStatus(r) == expected;
    if (!ok)
        *error = QString::fromUtf8(PQresultErrorMessage(r)).trimmed() + QStringLiteral("\r\n") + sql;
    PQclear(r);
    // The remaining results are drained so that no leftover result blocks the next statement on
    // the connection.
    if (!ok)
        drainResults(conn, nullptr);
    return ok;
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    // -1 marks a non-hex character, which ends a \x escape in Reader::next.
    return -1;
}

} // namespace

// ---- Writer ------------------------------------------------------------------

Writer::Writer(QSqlDatabase &db, const QString &table, const QStringList &columns)
    : m_conn(ServerDatabase::connectionHandle(db))
{
    if (!m_conn) {
        m_error = QStringLiteral("Sunucu bağlantısı açık değil.");
        return;
    }
    // A row that pushes the buffer past kChunk, by up to 4096 bytes, fits without the buffer
    // growing.
    m_buffer.reserve(kChunk + 4096);
    // If the server refuses the COPY, m_done stops the destructor from cancelling a COPY that
    // never began; m_error already holds the reason.
    if (!startCopy(m_conn, QStringLiteral("COPY %1 (%2) FROM STDIN").arg(table, columns.join(QStringLiteral(", "))),
                   PGRES_COPY_IN, &m_error))
        m_done = true;
}

Writer::~Writer()
{
    if (m_conn && !m_done) {
        // Given up: the server throws the rows away and the transaction fails.
        PQputCopyEnd(m_conn, "iptal edildi");
        drainResults(m_conn, nullptr);
    }
}

void Writer::separate()
{
    // A tab goes before every value but the first in a row; endRow sets the flag again.
    if (!m_firstInRow)
        m_buffer.append('\t');
    m_firstInRow = false;
}

void Writer::null()
{
    separate();
    // \N is the text format's null marker. That is why text() doubles backslashes: a text value \N
    // goes out as \\N and arrives as text.
    m_buffer.append("\\N", 2);
}

void Writer::text(std::string_view utf8)
{
    separate();
    for (const char c : utf8) {
        switch (c) {
        case '\\': m_buffer.append("\\\\", 2); break;
        case '\t': m_buffer.append("\\t", 2); break;
        case '\n': m_buffer.append("\\n", 2); break;
        case '\r': m_buffer.append("\\r", 2); break;
        // Other bytes, multi-byte UTF-8 included, pass unchanged. Only backslash, tab, newline and
        // carriage return would be read as an escape or a field or row end.
        default: m_buffer.append(c); break;
        }
    }
}

void Writer::raw(std::string_view literal)
{
    separate();
    m_buffer.append(literal.data(), qsizetype(literal.size()));
}

void Writer::number(double value)
{
    char buf[64];
    // The shortest form that reads back to the same double, as the server's
    // own output is; every bit arrives.
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    // 64 bytes exceed the longest shortest-form double, so to_chars has room and r.ptr marks the
    // end.
    raw(std::string_view(buf, std::size_t(r.ptr - buf)));
}

void Writer::integer(qint64 value)
{
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    raw(std::string_view(buf, std::size_t(r.ptr - buf)));
}

bool Writer::flush()
{
    if (m_buffer.isEmpty())
        return true;
    // PQputCopyData returns 1 once the data is queued. Any other result counts as a failure, and
    // the buffer is then kept.
    if (PQputCopyData(m_conn, m_buffer.constData(), int(m_buffer.size())) != 1) {
        m_error = messageOf(m_conn);
        return false;
    }
    m_buffer.clear();
    return true;
}

bool Writer::endRow()
{
    // The newline and the flag reset happen even after a failure, so the next row still starts
    // cleanly; false tells the caller to stop.
    m_buffer.append('\n');
    m_firstInRow = true;
    if (!isValid() || m_done)
        return false;
    // Data goes out only once the buffer reaches kChunk (256 KiB). With 100-byte rows that is one
    // PQputCopyData call per about 2,600 rows.
    return m_buffer.size() < kChunk || flush();
}

bool Writer::finish()
{
    if (!m_conn || m_done)
        return false;
    // Set first so the destructor never ends the COPY a second time, whatever happens below.
    m_done = true;
    if (!m_error.isEmpty() || !flush()) {
        // A non-null message to PQputCopyEnd makes the server reject the whole stream, so no rows
        // of a failed stream are kept.
        PQputCopyEnd(m_conn, "iptal edildi");
        drainResults(m_conn, nullptr);
        return false;
    }
    if (PQputCopyEnd(m_conn, nullptr) != 1) {
        m_error = messageOf(m_conn);
        drainResults(m_conn, nullptr);
        return false;
    }
    // The server's verdict comes only now, in the results after the end. A constraint or type
    // error in any row shows up here with the server's message.
    return drainResults(m_conn, &m_error);
}

// ---- Reader ------------------------------------------------------------------

Reader::Reader(QSqlDatabase &db, const QString &query) : m_conn(ServerDatabase::connectionHandle(db))
{
    if (!m_conn) {
        m_error = QStringLiteral("Sunucu bağlantısı açık değil.");
        return;
    }
    // The parentheses let any SELECT be copied out.
    if (!startCopy(m_conn, QStringLiteral("COPY (%1) TO STDOUT").arg(query), PGRES_COPY_OUT, &m_error))
        m_done = true;
}

Reader::~Reader()
{
    // m_line is a libpq buffer and is freed with PQfreemem.
    if (m_line)
        PQfreemem(m_line);
    if (m_conn && !m_done) {
        // Read to the end: the connection takes no other statement before.
        char *line = nullptr;
        // Blocking reads (async flag 0) until PQgetCopyData reports the end or an error; the rows
        // read are discarded.
        while (PQgetCopyData(m_conn, &line, 0) > 0)
            PQfreemem(line);
        drainResults(m_conn, nullptr);
    }
}

// Collects the results that follow the data; their status says whether the COPY as a whole
// succeeded.
void Reader::finishStream()
{
    m_done = true;
    drainResults(m_conn, &m_error);
}

bool Reader::next()
{
    if (!m_conn || m_done)
        return false;
    if (m_line) {
        PQfreemem(m_line);
        m_line = nullptr;
    }
    // Returns the line's length, -1 at the end of the data, or another negative value on failure.
    // m_line is a new libpq buffer on each call and is freed above on the next call.
    const int n = PQgetCopyData(m_conn, &m_line, 0);
    if (n == -1) {
        finishStream();
        return false;
    }
    if (n < 0) {
        m_error = messageOf(m_conn);
        finishStream();
        return false;
    }
    // Fields split at tabs (a tab inside a value comes escaped); "\N" is null.
    m_decoded.resize(0);
    m_fields.clear();
    m_ends.clear();
    m_nulls.clear();
    const char *p = m_line;
    const char *end = m_line + n;
    // The trailing newline ends the row and is not part of the last field.
    if (end > p && end[-1] == '\n')
        --end;
    // A field is recorded before the loop tests for the end. An empty line therefore yields one
    // empty field, and "a\t" yields two fields, the second one empty.
    while (true) {
        const char *start = p;
        while (p < end && *p != '\t')
            ++p;
        const std::string_view raw(start, std::size_t(p - start));
        // m_fields and m_ends bracket each field's decoded bytes in the shared m_decoded buffer,
        // so field() returns a view without copying.
        m_fields.append(m_decoded.size());
        // Only the raw, unescaped text \N is null; an escaped \\N decodes to the text \N.
        if (raw == "\\N") {
            m_nulls.append(true);
        } else {
            m_nulls.append(false);
            for (std::size_t i = 0; i < raw.size(); ++i) {
                char c = raw[i];
                // A lone backslash at the end of a field is kept as it is.
                if (c != '\\' || i + 1 == raw.size()) {
                    m_decoded.append(c);
                    continue;
                }
                c = raw[++i];
                switch (c) {
                case 'b': m_decoded.append('\b'); break;
                case 'f': m_decoded.append('\f'); break;
                case 'n': m_decoded.append('\n'); break;
                case 'r': m_decoded.append('\r'); break;
                case 't': m_decoded.append('\t'); break;
                case 'v': m_decoded.append('\v'); break;
                // \x takes one or two hex digits: \x41 gives byte 0x41, while \x4g gives 0x04 and
                // leaves the g. With no digit at all, the x itself is kept.
                case 'x': {
                    int v = 0, digits = 0;
                    while (digits < 2 && i + 1 < raw.size() && hexValue(raw[i + 1]) >= 0) {
                        v = v * 16 + hexValue(raw[++i]);
                        ++digits;
                    }
                    m_decoded.append(digits ? char(v) : 'x');
                    break;
                }
                default:
                    // An octal escape takes one to three digits: \101 gives 65, \7 gives 7.
                    if (c >= '0' && c <= '7') {
                        int v = c - '0';
                        for (int k = 0; k < 2 && i + 1 < raw.size() && raw[i + 1] >= '0' && raw[i + 1] <= '7'; ++k)
                            v = v * 8 + (raw[++i] - '0');
                        m_decoded.append(char(v));
                    } else {
                        m_decoded.append(c);
                    }
                }
            }
        }
        m_ends.append(m_decoded.size());
        if (p >= end)
            break;
        ++p; // the tab
    }
    return true;
}

std::string_view Reader::field(int field) const
{
    const qsizetype start = m_fields.at(field);
    return std::string_view(m_decoded.constData() + start, std::size_t(m_ends.at(field) - start));
}

} // namespace ServerCopy
