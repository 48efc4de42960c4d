/*
 * Runs one HTTP GET at a time through its own network manager. m_reply marks the running fetch,
 * and each reply's handlers compare themselves against it, so signals from an abandoned reply are
 * ignored. Three limits end a fetch by aborting it: the idle transfer timeout, a single-shot
 * deadline over the whole fetch and a size cap. done then sorts the finished reply into one Result
 * sent through finished. abort clears m_reply before aborting the reply, so a dropped fetch never
 * reaches done.
 */
#include "modules/core/RateFetcher.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

RateFetcher::RateFetcher(QObject *parent)
    : QObject(parent), m_network(new QNetworkAccessManager(this)), m_deadline(new QTimer(this))
{
    m_deadline->setSingleShot(true);
    connect(m_deadline, &QTimer::timeout, this, [this] {
        if (!m_reply)
            return;
        // The flag is set before the abort, so done reports a timeout rather than a generic
        // cancellation.
        m_timedOut = true;
        m_reply->abort(); // finishes the reply, which reports the failure
    });
}

RateFetcher::~RateFetcher()
{
    abort();
}

void RateFetcher::get(const QUrl &url)
{
    abort();
    m_timedOut = false;
    m_tooLarge = false;
    QNetworkRequest request(url);
    // With this policy a redirect from https to http is refused; the redirect limit of 5 bounds
    // redirect chains.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(5);
    // Always goes to the network, so a cached copy is never returned as a fresh page.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setTransferTimeout(m_timeoutMs);
    m_reply = m_network->get(request);
    QNetworkReply *reply = m_reply;
    connect(reply, &QNetworkReply::downloadProgress, this, [this, reply](qint64 received, qint64) {
        // Checking reply against m_reply ignores progress from an abandoned reply. m_tooLarge is
        // set before the abort so done can report the size rather than a timeout.
        if (received > kMaxBytes && reply == m_reply) {
            m_tooLarge = true;
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        // Every reply is deleted later, whether it is current or abandoned.
        if (reply == m_reply)
            done();
        reply->deleteLater();
    });
    // The transfer timeout restarts with every byte; the deadline bounds the whole fetch.
    m_deadline->start(m_timeoutMs);
}

void RateFetcher::abort()
{
    m_deadline->stop();
    if (QNetworkReply *reply = m_reply) {
        // m_reply is cleared before the abort, so the reply's finished handler finds it is not
        // current and does not call done.
        m_reply = nullptr;
        reply->abort();
        reply->deleteLater();
    }
}

void RateFetcher::done()
{
    m_deadline->stop();
    QNetworkReply *reply = m_reply;
    m_reply = nullptr;
    Result r;
    r.httpStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    r.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    // The size cap and the deadline both end in a cancellation; m_tooLarge tells the two apart in
    // the message.
    if (m_timedOut || reply->error() == QNetworkReply::OperationCanceledError
        || reply->error() == QNetworkReply::TimeoutError) {
        r.error = m_tooLarge ? QStringLiteral("yanıt çok büyük") : QStringLiteral("zaman aşımı");
        Q_EMIT finished(r);
        return;
    }
    if (reply->error() != QNetworkReply::NoError) {
        r.error = reply->errorString();
        Q_EMIT finished(r);
        return;
    }
    // Redirects are already followed, so this is the final status. Any code other than 200, for
    // example 204 or 304, counts as a failure.
    if (r.httpStatus != 200) {
        r.error = QStringLiteral("HTTP %1").arg(r.httpStatus);
        Q_EMIT finished(r);
        return;
    }
    r.body = reply->readAll();
    // A reply that announced its length must bring all of it (a compressed
    // one announces the compressed length, and its stream checks itself).
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    const QByteArray coding = reply->rawHeader("Content-Encoding").trimmed().toLower();
    // Example: a Content-Length of 5000 with 4800 bytes read gives "eksik yanıt", and the body is
    // cleared so part of a page is never returned.
    if (length.isValid() && (coding.isEmpty() || coding == "identity") && length.toLongLong() != r.body.size()) {
        r.error = QStringLiteral("eksik yanıt");
        r.body.clear();
        Q_EMIT finished(r);
        return;
    }
    r.ok = true;
    Q_EMIT finished(r);
}
