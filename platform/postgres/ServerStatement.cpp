/*
 * Runs one SQL text as a named server-side prepared statement. The constructor rewrites ?
 * placeholders to $n and prepares the text under a name unique in the process. The bind methods
 * fill per-parameter text or binary buffers. next() executes on its first call and then steps
 * through the fetched rows; reset() drops the result, so the following next() executes again with
 * the current bindings. The column readers read the current row of the held result, and the
 * destructor deallocates the plan when the connection is alive and the transaction is not failed.
 */
#include "platform/postgres/ServerStatement.h"

#include <QAtomicInteger>

#include <libpq-fe.h>

#include <charconv>

namespace {

// The built-in OID of boolean, whose text form is t or f.
constexpr Oid kBoolOid = 16;

std::string nextName()
{
    // Atomic, so statements made on different threads never share a name; the first name ends in
    // _1.
    static QAtomicInteger<quint64> counter;
    return "vr_statement_" + std::to_string(counter.fetchAndAddRelaxed(1) + 1);
}

} // namespace

QByteArray ServerStatement::numberedPlaceholders(const QString &sql, int *params)
{
    const QByteArray in = sql.toUtf8();
    QByteArray out;
    out.reserve(in.size() + 16);
    int n = 0;
    // A quote closes only at the same character, so WHERE a = ? AND b = '?' becomes WHERE a = $1
    // AND b = '?'. A doubled '' closes and reopens the quote, so it keeps working.
    char quote = 0; // inside '...' or "..."
    for (const char c : in) {
        if (quote) {
            if (c == quote)
                quote = 0;
            out += c;
        } else if (c == '\'' || c == '"') {
            quote = c;
            out += c;
        } else if (c == '?') {
            out += '$' + QByteArray::number(++n);
        } else {
            out += c;
        }
    }
    if (params)
        *params = n;
    return out;
}

ServerStatement::ServerStatement(pg_conn *conn, QSqlDriver *driver, const QString &sql)
    : m_conn(conn), m_driver(driver), m_name(nextName())
{
    const QByteArray text = numberedPlaceholders(sql, &m_params);
    // Every parameter starts null, so one that is never bound is sent as NULL.
    m_values.resize(size_t(m_params));
    m_lengths.assign(size_t(m_params), 0);
    m_formats.assign(size_t(m_params), 0);
    m_null.assign(size_t(m_params), true);
    // With no types given, the server infers each parameter's type from where it stands.
    PGresult *r = PQprepare(m_conn, m_name.c_str(), text.constData(), m_params, nullptr);
    if (PQresultStatus(r) == PGRES_COMMAND_OK)
        m_prepared = true;
    else
        fail(r ? PQresultErrorMessage(r) : PQerrorMessage(m_conn));
    PQclear(r);
}

ServerStatement::~ServerStatement()
{
    PQclear(m_result);
    // DEALLOCATE is skipped when preparing failed, when the driver is gone (the QPointer then
    // reads null), or when the connection is broken.
    if (!m_prepared || !connectionAlive())
        return;
    // Not in a failed transaction: any statement there, this one too, fails,
    // and a failure inside a transaction would end it. The plan then stays
    // with the session until it closes.
    const PGTransactionStatusType state = PQtransactionStatus(m_conn);
    if (state != PQTRANS_IDLE && state != PQTRANS_INTRANS)
        return;
    // The result is cleared at once, and a failed DEALLOCATE is ignored.
    PQclear(PQexec(m_conn, ("DEALLOCATE " + m_name).c_str()));
}

bool ServerStatement::connectionAlive() const
{
    return m_driver && m_driver->isOpen() && PQstatus(m_conn) == CONNECTION_OK;
}

void ServerStatement::fail(const char *message)
{
    m_error = QString::fromUtf8(message).trimmed();
    // A failure that came with an empty message still leaves m_error non-empty, so later calls see
    // that the statement failed.
    if (m_error.isEmpty())
        m_error = QStringLiteral("PostgreSQL hatası");
}

bool ServerStatement::setParameter(int position)
{
    // position is zero-based and the message shows it one-based: position 3 of a 3-parameter
    // statement reports 4.
    if (position >= 0 && position < m_params)
        return true;
    m_error = QStringLiteral("Parametre sırası geçersiz: %1").arg(position + 1);
    return false;
}

void ServerStatement::bind(int position, double value)
{
    if (!m_prepared || !setParameter(position))
        return;
    char buffer[32];
    // The shortest text that reads back as the same double; whole numbers
    // without a fraction, so an integer column takes them.
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    const auto p = size_t(position);
    m_values[p].assign(buffer, end);
    m_formats[p] = 0;
    m_null[p] = false;
}

void ServerStatement::bind(int position, const QString &text)
{
    if (!m_prepared || !setParameter(position))
        return;
    const QByteArray utf8 = text.toUtf8();
    const auto p = size_t(position);
    m_values[p].assign(utf8.constData(), size_t(utf8.size()));
    m_formats[p] = 0;
    m_null[p] = false;
}

void ServerStatement::bindBlob(int position, const QByteArray &bytes)
{
    if (!m_prepared || !setParameter(position))
        return;
    const auto p = size_t(position);
    m_values[p].assign(bytes.constData(), size_t(bytes.size()));
    // A binary parameter's length is set here; for text parameters next() fills it in from the
    // string.
    m_lengths[p] = int(bytes.size());
    m_formats[p] = 1; // the bytes as they are
    m_null[p] = false;
}

void ServerStatement::bindNull(int position)
{
    if (!m_prepared || !setParameter(position))
        return;
    // The old text stays in m_values, but the null flag makes next() send a null pointer.
    m_null[size_t(position)] = true;
}

bool ServerStatement::next()
{
    // A failure sticks: reset() does not clear m_error, so every later next() returns false.
    if (!m_prepared || !m_error.isEmpty())
        return false;
    if (!m_result) {
        if (!connectionAlive()) {
            m_error = QStringLiteral("Veritabanı açık değil.");
            return false;
        }
        // The pointer array is built on each execution because the bindings may change between
        // runs.
        std::vector<const char *> values(static_cast<size_t>(m_params));
        for (size_t i = 0; i < values.size(); ++i) {
            values[i] = m_null[i] ? nullptr : m_values[i].c_str();
            if (m_formats[i] == 0)
                m_lengths[i] = int(m_values[i].size());
        }
        // The last argument 0 asks for every column in text format, which number(), utf8() and
        // blob() parse.
        m_result = PQexecPrepared(m_conn, m_name.c_str(), m_params, values.data(), m_lengths.data(), m_formats.data(),
                                  0);
        const ExecStatusType status = PQresultStatus(m_result);
        if (status == PGRES_TUPLES_OK) {
            // The whole result is held here; m_rows counts its rows, and a command without rows
            // sets it to 0.
            m_rows = PQntuples(m_result);
        } else if (status == PGRES_COMMAND_OK) {
            m_rows = 0;
        } else {
            // A failed result stays in m_result until reset() or the destructor clears it.
            fail(m_result ? PQresultErrorMessage(m_result) : PQerrorMessage(m_conn));
            return false;
        }
        m_row = -1;
    }
    // After the last row m_row parks at m_rows, so isNull() reports null and further calls return
    // false without executing again.
    if (m_row + 1 >= m_rows) {
        m_row = m_rows;
        return false;
    }
    ++m_row;
    return true;
}

void ServerStatement::reset()
{
    PQclear(m_result);
    m_result = nullptr;
    m_row = -1;
    m_rows = 0;
}

bool ServerStatement::isNull(int column) const
{
    // Outside a current row every column reads as null, so the other readers return zero or empty.
    return !m_result || m_row < 0 || m_row >= m_rows || PQgetisnull(m_result, m_row, column);
}

double ServerStatement::number(int column) const
{
    if (isNull(column))
        return 0;
    const char *v = PQgetvalue(m_result, m_row, column);
    // Boolean columns arrive as t or f text and are read as 1 or 0.
    if (PQftype(m_result, column) == kBoolOid)
        return *v == 't' ? 1 : 0;
    const char *end = v + PQgetlength(m_result, m_row, column);
    double d = 0;
    // As the SQLite side reads a stored text: a number only when it is wholly one.
    const auto [ptr, ec] = std::from_chars(v, end, d);
    // The whole text must parse: "12.50" gives 12.5, while "12abc" and "" give 0.
    return ec == std::errc() && ptr == end ? d : 0;
}

std::string_view ServerStatement::utf8(int column) const
{
    if (isNull(column))
        return {};
    return std::string_view(PQgetvalue(m_result, m_row, column), size_t(PQgetlength(m_result, m_row, column)));
}

QByteArray ServerStatement::blob(int column) const
{
    if (isNull(column))
        return {};
    size_t length = 0;
    // Result columns come in text format, so bytea arrives escaped and is unescaped into a libpq
    // buffer that is freed below.
    unsigned char *bytes = PQunescapeBytea(reinterpret_cast<const unsigned char *>(PQgetvalue(m_result, m_row, column)),
                                           &length);
    if (!bytes)
        return {};
    QByteArray out(reinterpret_cast<const char *>(bytes), qsizetype(length));
    PQfreemem(bytes);
    return out;
}
