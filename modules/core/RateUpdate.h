#pragma once

#include "modules/core/RateFetcher.h"
#include "modules/core/RateSettings.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>

// The rate screen's update: checks the connection, downloads the day's rate
// page into Kurlar.html, finds the dollar and euro lines and reads their
// buying and selling rates. Each step's status text is sent as the step
// starts; the download runs without blocking, so the screen stays usable.
// Only an update that found both rates is remembered ([SON_GUNCELLEME]); a
// failed, cut or partial page leaves it as it was.
class RateUpdate : public QObject
{
    Q_OBJECT
public:
    enum class Outcome {
        NoConnection,
        DownloadFailed,
        BothFound,  // and remembered
        OneMissing, // one currency's line was not on the page
        NoneFound,  // neither line: no rates published (holiday, too early) or another page
        Unreadable, // both lines found, but a rate in them is no number (a changed layout)
    };

    struct Result
    {
        Outcome outcome = Outcome::DownloadFailed;
        RateSettings::RateTexts texts; // the four texts as they now stand
        bool remembered = false;
        QString detail; // the download's own reason, when it failed
    };

    // The program directory holds Kurlar.html and kur_gulcelle.ini.
    explicit RateUpdate(const QString &programDir, QObject *parent = nullptr);

    void setBaseAddress(const QString &address) { m_baseAddress = address; }
    const QString &baseAddress() const { return m_baseAddress; }
    void setTimeout(int ms) { m_fetcher->setTimeout(ms); }
    // Whether the machine is online; by default the system's network state
    // (an address on this machine needs none). Tests put their own.
    void setConnectionCheck(std::function<bool(const QUrl &)> check) { m_online = std::move(check); }
    static bool systemOnline(const QUrl &url);

    bool isRunning() const { return m_running; }
    QString downloadPath() const;
    QString layoutPath() const;

    // Starts an update from the texts shown now (what a missing line leaves
    // standing). Nothing happens while one is running.
    void start(const RateSettings::RateTexts &current);
    // Drops a running update without a result.
    void cancel();

    // The status text that ends an update with this outcome.
    static QString finalStatus(Outcome outcome);

Q_SIGNALS:
    void status(const QString &text);
    void finished(const RateUpdate::Result &result);

private:
    void downloaded(const RateFetcher::Result &fetched);
    void finish(Outcome outcome, const QString &detail = {});

    QString m_programDir;
    QString m_baseAddress = RateSettings::defaultBaseAddress();
    RateFetcher *m_fetcher;
    std::function<bool(const QUrl &)> m_online = &RateUpdate::systemOnline;
    bool m_running = false;
    RateSettings::RateTexts m_texts;
};
