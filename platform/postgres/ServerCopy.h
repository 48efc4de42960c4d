#pragma once

#include <QByteArray>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <string_view>

struct pg_conn;
struct pg_result;

// Bulk rows to and from a server through COPY in its text format, straight on
// the connection's libpq handle: one round trip per few hundred kilobytes
// instead of one per row, and no QVariant per value. Both run inside whatever
// transaction the connection has open.
namespace ServerCopy {

// Streams rows into "COPY table (columns) FROM STDIN". Each row is its values
// in column order, then endRow(); finish() sends the end and returns the
// server's verdict on the whole stream.
class Writer
{
public:
    Writer(QSqlDatabase &db, const QString &table, const QStringList &columns);
    ~Writer();
    Writer(const Writer &) = delete;
    Writer &operator=(const Writer &) = delete;

    bool isValid() const { return m_conn != nullptr && m_error.isEmpty(); }
    const QString &error() const { return m_error; }

    void null();
    void text(std::string_view utf8);   // escaped for COPY here
    void raw(std::string_view literal); // a literal that needs no escaping (numbers, t/f, ISO dates)
    void number(double value);          // shortest text that reads back to the same bits
    void integer(qint64 value);
    bool endRow(); // false once the stream failed
    bool finish();

private:
    void separate();
    bool flush();

    pg_conn *m_conn = nullptr;
    QByteArray m_buffer;
    QString m_error;
    bool m_firstInRow = true;
    bool m_done = false;
};

// Reads the rows of "COPY (query) TO STDOUT" one at a time; a field is null
// or its unescaped text.
class Reader
{
public:
    Reader(QSqlDatabase &db, const QString &query);
    ~Reader();
    Reader(const Reader &) = delete;
    Reader &operator=(const Reader &) = delete;

    bool isValid() const { return m_conn != nullptr && m_error.isEmpty(); }
    const QString &error() const { return m_error; }

    // The next row: false at the end, or on a failure (error() then says why).
    bool next();
    int fieldCount() const { return int(m_fields.size()); }
    bool isNull(int field) const { return m_nulls.at(field); }
    // Valid until the next row.
    std::string_view field(int field) const;

private:
    void finishStream();

    pg_conn *m_conn = nullptr;
    char *m_line = nullptr;
    QByteArray m_decoded;
    QList<qsizetype> m_fields; // start offsets in m_decoded; each ends at the next start
    QList<qsizetype> m_ends;
    QList<bool> m_nulls;
    QString m_error;
    bool m_done = false;
};

} // namespace ServerCopy
