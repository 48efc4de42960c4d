#pragma once

#include <QObject>
#include <QPointer>
#include <QSqlDriver>
#include <QString>
#include <QTimer>

// Other tills' movements, seen within a second. A write of movements on a
// server announces itself inside its own transaction (NOTIFY), so the notice
// goes out when the movements commit and never for a rolled-back write; the
// lists that show movements hold a Watcher, which tells them once the notices
// have stopped for a moment. Nothing happens on SQLite: one program alone
// writes its file and refreshes its own lists.
namespace MovementNotice {

// The channel of the active company's movements.
QString channel();

// Inside the write transaction of movements: tells the other tills once it
// commits. stockCode names the one stock written (empty: several or unknown).
// A notice that could not be sent is logged, never fails the write.
void announce(const QString &stockCode = {});

// Listens on the program's connection while it exists; changed() comes once a
// burst of other tills' notices is over (debounced), with the stock code when
// every notice of the burst named the same one, empty otherwise.
class Watcher : public QObject
{
    Q_OBJECT
public:
    explicit Watcher(QObject *parent = nullptr, int quietMs = 150);
    ~Watcher() override;

    // Whether notices arrive (the company is on a server and the listen took).
    bool isListening() const { return !m_channel.isEmpty(); }

Q_SIGNALS:
    void changed(const QString &stockCode);

private:
    void received(const QString &name, int source, const QVariant &payload);

    QPointer<QSqlDriver> m_driver;
    QString m_channel;
    QString m_key;
    QString m_stock;
    bool m_several = false;
    QTimer m_quiet;
};

} // namespace MovementNotice
