#pragma once

#include <QByteArray>
#include <QObject>
#include <QNetworkReply>
#include <QPointer>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;
class QTimer;

// Fetches one page by HTTP GET without blocking: get() returns at once and
// finished() tells the outcome. Redirects are followed (never from https down
// to http); anything but a whole 200 reply within the time limit is a
// failure, so a page cut short or a server that never answers cannot pass for
// a page. One fetch at a time: a new get() abandons the running one.
class RateFetcher : public QObject
{
    Q_OBJECT
public:
    struct Result
    {
        bool ok = false;
        QByteArray body;
        QByteArray contentType;
        int httpStatus = 0;
        QString error; // why it failed, for the log of a curious user
    };

    explicit RateFetcher(QObject *parent = nullptr);
    ~RateFetcher() override;

    static constexpr int kDefaultTimeoutMs = 20000;
    // A rate page is a few kilobytes; a reply far larger is not one.
    static constexpr qint64 kMaxBytes = 4 * 1024 * 1024;

    void setTimeout(int ms) { m_timeoutMs = ms; }
    int timeout() const { return m_timeoutMs; }
    bool isBusy() const { return m_reply != nullptr; }

    void get(const QUrl &url);
    // Drops the running fetch; finished() is not sent for it.
    void abort();

Q_SIGNALS:
    void finished(const RateFetcher::Result &result);

private:
    void done();

    QNetworkAccessManager *m_network;
    QTimer *m_deadline;
    QPointer<QNetworkReply> m_reply;
    int m_timeoutMs = kDefaultTimeoutMs;
    bool m_timedOut = false;
    bool m_tooLarge = false;
};
