#pragma once

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>

// A tiny HTTP/1.1 server on 127.0.0.1 (a free port) for tests that fetch
// pages: each path answers with the bytes it was given, an unknown path with
// 404. A path can also be made to answer never, or to send part of its reply
// and hang up. Header-only, with no signals of its own, so any test folder
// can use it.
class LoopbackHttpServer
{
public:
    LoopbackHttpServer()
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection())
                accept(socket);
        });
    }

    ~LoopbackHttpServer()
    {
        for (const QPointer<QTcpSocket> &s : m_open)
            if (s)
                s->abort();
    }

    bool isListening() const { return m_server.isListening(); }
    // "http://127.0.0.1:port/"
    QString baseAddress() const { return QStringLiteral("http://127.0.0.1:%1/").arg(m_server.serverPort()); }
    QStringList requested() const { return m_requested; }

    // A whole page with its length, as a well-behaved server sends it.
    void page(const QString &path, const QByteArray &body, const QByteArray &contentType = "text/html")
    {
        raw(path,
            "HTTP/1.1 200 OK\r\nContent-Type: " + contentType + "\r\nContent-Length: " + QByteArray::number(body.size())
                + "\r\nConnection: close\r\n\r\n" + body);
    }
    // Exactly these bytes, then the connection is closed.
    void raw(const QString &path, const QByteArray &reply) { m_replies.insert(path, reply); }
    void status(const QString &path, int code, const QByteArray &reason)
    {
        raw(path,
            "HTTP/1.1 " + QByteArray::number(code) + ' ' + reason
                + "\r\nContent-Type: text/html\r\nContent-Length: 9\r\nConnection: close\r\n\r\nNot Found");
    }
    void redirect(const QString &path, const QString &to)
    {
        raw(path,
            "HTTP/1.1 302 Found\r\nLocation: " + to.toUtf8() + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    }
    // The request is read and never answered.
    void silent(const QString &path) { m_silent << path; }

private:
    void accept(QTcpSocket *socket)
    {
        m_open << socket;
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
            QByteArray &pending = m_pending[socket];
            pending += socket->readAll();
            const qsizetype end = pending.indexOf("\r\n\r\n");
            if (end < 0)
                return;
            const QList<QByteArray> first = pending.left(pending.indexOf("\r\n")).split(' ');
            m_pending.remove(socket);
            const QString path = first.size() > 1 ? QString::fromUtf8(first.at(1)) : QString();
            m_requested << path;
            if (m_silent.contains(path))
                return;
            const auto found = m_replies.constFind(path);
            if (found == m_replies.constEnd()) {
                socket->write("HTTP/1.1 404 Not Found\r\nContent-Type: text/html\r\nContent-Length: 9\r\n"
                              "Connection: close\r\n\r\nNot Found");
            } else {
                socket->write(*found);
            }
            socket->disconnectFromHost();
        });
    }

    QTcpServer m_server;
    QHash<QString, QByteArray> m_replies;
    QStringList m_silent;
    QStringList m_requested;
    QHash<QTcpSocket *, QByteArray> m_pending;
    QList<QPointer<QTcpSocket>> m_open;
};
