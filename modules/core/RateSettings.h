#pragma once

#include <QDate>
#include <QString>
#include <QUrl>

// Where the exchange-rate screens find things: the line-and-column layout of
// the daily rate page and the last fetched values (kur_gulcelle.ini), and the
// rate screen's own settings in Ayarlar.ini.
namespace RateSettings {

QString layoutFileName();   // kur_gulcelle.ini
QString downloadFileName(); // Kurlar.html

// How the two rate lines are found in the page and where the rates sit in
// them (positions are 1-based, as the settings file writes them).
struct Layout
{
    QString usdPrefix = QStringLiteral("USD      1 ABD DOLARI");
    int usdBuyPos = 40;
    int usdBuyLen = 9;
    int usdSellPos = 53;
    int usdSellLen = 9;
    QString eurPrefix = QStringLiteral("EUR      1 EURO");
    int eurBuyPos = 40;
    int eurBuyLen = 9;
    int eurSellPos = 53;
    int eurSellLen = 9;
};

// The [KUR_AYAR] keys 1 to 9 and 0; every missing or unreadable key keeps its
// default. Reading never creates the file.
Layout readLayout(const QString &layoutPath);

// The four rate texts as the page gave them.
struct RateTexts
{
    QString usdBuy = QStringLiteral("0");
    QString usdSell = QStringLiteral("0");
    QString eurBuy = QStringLiteral("0");
    QString eurSell = QStringLiteral("0");

    friend bool operator==(const RateTexts &, const RateTexts &) = default;
};

// [SON_GUNCELLEME]: the last update that found both rates.
struct LastUpdate
{
    bool exists = false; // the section holds a readable date
    QDate date;
    RateTexts texts;
};

LastUpdate readLastUpdate(const QString &layoutPath);
// False when the file could not be written.
bool writeLastUpdate(const QString &layoutPath, const QDate &date, const RateTexts &texts);

// Ayarlar.ini [KUR_AYAR]: what happens after an update (0 nothing, 1 store
// the buying rates, 2 the selling rates) and the fixed-rate check box.
int readAction(const QString &settingsPath);
bool readFixedRate(const QString &settingsPath);
bool writeAction(const QString &settingsPath, int action);
bool writeFixedRate(const QString &settingsPath, bool fixed);

// The rate pages' base address, Ayarlar.ini [KUR_AYAR] kur_sayfasi; the
// central bank's public site unless set. Always ends with '/'.
QString defaultBaseAddress();
QString readBaseAddress(const QString &settingsPath);

// The day's page and the page of a past day under the base address.
QUrl todayPage(const QString &baseAddress);
QUrl dayPage(const QString &baseAddress, const QDate &day);

} // namespace RateSettings
