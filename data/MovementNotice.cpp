#include "data/MovementNotice.h"

#include "data/Session.h"
#include "platform/postgres/ServerDatabase.h"
#include "platform/sqlite/Database.h"

#include <QDebug>
#include <QHash>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

namespace MovementNotice {

namespace {

// A driver listens on a channel once; the watchers of one program share it.
QHash<QString, int> &listeners()
{
    static QHash<QString, int> counts;
    return counts;
}

QString key(const QSqlDriver *driver, const QString &channel)
{
    return QString::number(quintptr(driver), 16) + u'/' + channel;
}

} // namespace

QString channel()
{
    // Unquoted names fold to lower case on the server; the code is digits and letters.
    return QStringLiteral("vr_hareket_") + session().companyCode.toLower();
}

void announce(const QString &stockCode)
{
    QSqlDatabase db = Database::connection();
    if (!ServerDatabase::isServer(db))
        return;
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT pg_notify(?, ?)"));
    q.addBindValue(channel());
    q.addBindValue(stockCode);
    if (!q.exec())
        qWarning().noquote() << "pg_notify" << q.lastError().text();
    q.finish();
}

Watcher::Watcher(QObject *parent, int quietMs) : QObject(parent)
{
    m_quiet.setSingleShot(true);
    m_quiet.setInterval(quietMs);
    connect(&m_quiet, &QTimer::timeout, this, [this] {
        const QString stock = m_several ? QString() : m_stock;
        m_stock.clear();
        m_several = false;
        Q_EMIT changed(stock);
    });
    QSqlDatabase db = Database::connection();
    if (!ServerDatabase::isServer(db) || !db.driver())
        return;
    const QString name = channel();
    m_driver = db.driver();
    m_key = key(m_driver, name);
    int &count = listeners()[m_key];
    if (count == 0 && !m_driver->subscribeToNotification(name)) {
        listeners().remove(m_key);
        qWarning().noquote() << "LISTEN" << name << m_driver->lastError().text();
        return;
    }
    ++count;
    m_channel = name;
    connect(m_driver, &QSqlDriver::notification, this,
            [this](const QString &n, QSqlDriver::NotificationSource source, const QVariant &payload) {
                received(n, int(source), payload);
            });
}

Watcher::~Watcher()
{
    if (m_channel.isEmpty())
        return;
    auto it = listeners().find(m_key);
    if (it == listeners().end() || --it.value() > 0)
        return;
    listeners().erase(it);
    // A connection closed meanwhile took its driver and its listening with it.
    if (m_driver)
        m_driver->unsubscribeFromNotification(m_channel);
}

void Watcher::received(const QString &name, int source, const QVariant &payload)
{
    // This program's own writes refresh its lists already.
    if (name != m_channel || source == int(QSqlDriver::SelfSource))
        return;
    const QString stock = payload.toString();
    // The first notice starts the wait and later ones join it: tills writing
    // without a pause still get their lists refreshed every quietMs.
    if (!m_quiet.isActive()) {
        m_stock = stock;
        m_several = stock.isEmpty();
        m_quiet.start();
    } else if (stock != m_stock) {
        m_several = true;
    }
}

} // namespace MovementNotice
