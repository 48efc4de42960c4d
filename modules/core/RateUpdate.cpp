/*
 * Runs one rate update. start() checks the connection and asks RateFetcher for the day's page. The
 * downloaded() slot checks the reply, saves it, decodes it and reads the rates with RatePage and
 * the layout settings. m_running guards against a second start and makes a reply that comes after
 * cancel() be ignored. m_texts carries the shown texts from start() into the result. Every path
 * ends by clearing m_running and sending a last status and then finished().
 */
#include "modules/core/RateUpdate.h"

#include "modules/core/RatePage.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QNetworkInformation>
#include <QSaveFile>

namespace {

bool isLocal(const QUrl &url)
{
    const QString host = url.host();
    // Besides "localhost" in any case, only a host written as a loopback IP address counts. Any
    // other name gives a null QHostAddress, which is not local.
    if (host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

bool positiveRate(const QString &text)
{
    // The default "0" texts and unreadable texts both give a zero Currency and fail here.
    return RatePage::carryOver(text) > Currency();
}

} // namespace

RateUpdate::RateUpdate(const QString &programDir, QObject *parent)
    : QObject(parent), m_programDir(programDir), m_fetcher(new RateFetcher(this))
{
    // The slash lets file names be added directly. An empty directory stays empty, so the files
    // are looked for relative to the current directory.
    if (!m_programDir.isEmpty() && !m_programDir.endsWith(u'/'))
        m_programDir += u'/';
    connect(m_fetcher, &RateFetcher::finished, this, &RateUpdate::downloaded);
}

bool RateUpdate::systemOnline(const QUrl &url)
{
    if (isLocal(url))
        return true;
    // Without a way to ask (no backend), try the download and let it tell.
    if (!QNetworkInformation::instance()
        && !QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability))
        return true;
    const QNetworkInformation *info = QNetworkInformation::instance();
    // Only a Disconnected reachability counts as offline; Unknown and the other states try the
    // download.
    return !info || info->reachability() != QNetworkInformation::Reachability::Disconnected;
}

QString RateUpdate::downloadPath() const
{
    return m_programDir + RateSettings::downloadFileName();
}

QString RateUpdate::layoutPath() const
{
    return m_programDir + RateSettings::layoutFileName();
}

void RateUpdate::start(const RateSettings::RateTexts &current)
{
    if (m_running)
        return;
    m_running = true;
    // Keeping the current texts means a line missing from the page leaves its shown value
    // standing.
    m_texts = current;
    const QUrl page = RateSettings::todayPage(m_baseAddress);
    Q_EMIT status(QStringLiteral("Durum:"));
    Q_EMIT status(QStringLiteral("Durum:  Bağlantı durumu kontrol ediliyor..."));
    // A failed check finishes at once, so finished() is sent before start() returns.
    if (!m_online(page)) {
        finish(Outcome::NoConnection);
        return;
    }
    // An old copy must not pass for today's page if this download fails.
    if (QFile::exists(downloadPath()))
        QFile::remove(downloadPath());
    Q_EMIT status(QStringLiteral("Durum:  Dosya indiriliyor..."));
    m_fetcher->get(page);
}

void RateUpdate::cancel()
{
    m_fetcher->abort();
    m_running = false;
}

void RateUpdate::downloaded(const RateFetcher::Result &fetched)
{
    // A reply that comes after cancel() or after a finished update is dropped.
    if (!m_running)
        return;
    if (!fetched.ok) {
        finish(Outcome::DownloadFailed, fetched.error);
        return;
    }
    if (!RatePage::looksComplete(fetched.body)) {
        finish(Outcome::DownloadFailed, QStringLiteral("sayfa yarım kalmış"));
        return;
    }
    // QSaveFile writes to a temporary file and replaces Kurlar.html only on commit(); a short
    // write or a failed commit gives the file's error text.
    QSaveFile file(downloadPath());
    if (!file.open(QIODevice::WriteOnly) || file.write(fetched.body) != fetched.body.size() || !file.commit()) {
        finish(Outcome::DownloadFailed, file.errorString());
        return;
    }

    // The page is saved before it is read, so Kurlar.html holds it even when no rates are found in
    // it.
    const QStringList pageLines = RatePage::lines(RatePage::decode(fetched.body, fetched.contentType));
    Q_EMIT status(QStringLiteral("Durum : Ayarlar Yükleniyor..."));
    const RateSettings::Layout layout = RateSettings::readLayout(layoutPath());
    Q_EMIT status(QStringLiteral("Durum : Alanlar Aratılıyor..."));
    Q_EMIT status(QStringLiteral("Durum : Ayarlar Ekleniyor..."));
    const RatePage::Reading reading = RatePage::read(pageLines, layout, m_texts);
    if (reading.usdLine)
        Q_EMIT status(QStringLiteral("Durum : USD Alış+Satış Aranıyor..."));
    Q_EMIT status(QStringLiteral("Durum : EUR Alış+Satış Aranıyor..."));
    // The read texts are kept before the checks below, so a OneMissing or Unreadable result still
    // carries whatever was read.
    m_texts = reading.texts;

    if (reading.usdLine && reading.eurLine) {
        const RateSettings::RateTexts &t = reading.texts;
        // All four rates must be above zero; otherwise nothing is written to the layout file.
        if (!positiveRate(t.usdBuy) || !positiveRate(t.usdSell) || !positiveRate(t.eurBuy)
            || !positiveRate(t.eurSell)) {
            finish(Outcome::Unreadable);
            return;
        }
        const bool remembered = RateSettings::writeLastUpdate(layoutPath(), QDate::currentDate(), t);
        // This path does not use finish() because the result must carry the remembered flag; a
        // failed write still counts as BothFound, with remembered false.
        m_running = false;
        Q_EMIT status(finalStatus(Outcome::BothFound));
        Q_EMIT finished({Outcome::BothFound, m_texts, remembered, {}});
        return;
    }
    finish(reading.usdLine || reading.eurLine ? Outcome::OneMissing : Outcome::NoneFound);
}

void RateUpdate::finish(Outcome outcome, const QString &detail)
{
    m_running = false;
    Q_EMIT status(finalStatus(outcome));
    Q_EMIT finished({outcome, m_texts, false, detail});
}

QString RateUpdate::finalStatus(Outcome outcome)
{
    switch (outcome) {
    case Outcome::NoConnection:
        return QStringLiteral("Durum:  KUR Bilgileri güncellenemedi. İnternet BAĞLANTINIZ Yok. Aşağıdaki rakamlar "
                              "önceki kur güncelleme verileridir.");
    case Outcome::DownloadFailed: return QStringLiteral("Durum:  Dosya indirle İşlemi başarılamadı. Tekrar Deneyin...");
    case Outcome::BothFound: return QStringLiteral("Durum : İŞLEM TAMAMLANDI...");
    case Outcome::OneMissing:
    // Both outcomes show the same text; only the Outcome value tells them apart.
    case Outcome::Unreadable: return QStringLiteral("Durum : Para birimlerinden birinde sorunlar oluştu.");
    case Outcome::NoneFound: return QStringLiteral("Durum : Kur bigileri alınamadı...");
    }
    // Reached only for a value outside the enum, which gives an empty status.
    return {};
}
