#pragma once

#include <QByteArray>
#include <QPointer>
#include <QSqlDriver>
#include <QString>

#include <string>
#include <string_view>
#include <vector>

struct pg_conn;
struct pg_result;

// Database::Statement on a server connection: a named prepared statement run
// through libpq on the connection Qt opened, values sent as text (a blob as
// bytes) with no type given, so the server takes each parameter's type from
// where it stands, as SQLite takes any value anywhere. A run's rows are read
// whole, so another statement may write while this one is being read.
class ServerStatement
{
public:
    ServerStatement(pg_conn *conn, QSqlDriver *driver, const QString &sql);
    ~ServerStatement();
    ServerStatement(const ServerStatement &) = delete;
    ServerStatement &operator=(const ServerStatement &) = delete;

    bool isValid() const { return m_prepared; }
    const QString &error() const { return m_error; }

    void bind(int position, double value);
    void bind(int position, const QString &text);
    void bindBlob(int position, const QByteArray &bytes);
    void bindNull(int position);

    bool next();
    void reset();

    bool isNull(int column) const;
    double number(int column) const;
    std::string_view utf8(int column) const;
    QByteArray blob(int column) const;

    // "?" placeholders, outside quotes, as "$1", "$2", ...; the count in *params.
    static QByteArray numberedPlaceholders(const QString &sql, int *params);

private:
    bool connectionAlive() const;
    void fail(const char *message);
    bool setParameter(int position);

    pg_conn *m_conn = nullptr;
    QPointer<QSqlDriver> m_driver; // the connection may close first
    std::string m_name;
    bool m_prepared = false;
    int m_params = 0;
    std::vector<std::string> m_values;
    std::vector<int> m_lengths;
    std::vector<int> m_formats;
    std::vector<bool> m_null;
    pg_result *m_result = nullptr;
    int m_row = -1;
    int m_rows = 0;
    QString m_error;
};
