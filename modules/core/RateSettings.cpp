/*
 * Reads and writes the rate screen's settings through IniFile, and builds the rate pages'
 * addresses. The layout and last-update functions work on the layout file path, and the action,
 * fixed-rate and base-address functions work on the settings path. Callers pass both paths. Each
 * call opens its own IniFile, so no state is kept between calls. withSlash() makes sure a base
 * address ends in '/' before a page path is added to it.
 */
#include "modules/core/RateSettings.h"

#include "platform/ini/IniFile.h"

namespace RateSettings {

namespace {

const QString kLayoutSection = QStringLiteral("KUR_AYAR");
const QString kLastSection = QStringLiteral("SON_GUNCELLEME");
const QString kSettingsSection = QStringLiteral("KUR_AYAR");

// The address is trimmed first, so "host " becomes "host/" and not "host /".
QString withSlash(QString address)
{
    address = address.trimmed();
    if (!address.endsWith(u'/'))
        address += u'/';
    return address;
}

} // namespace

QString layoutFileName()
{
    return QStringLiteral("kur_gulcelle.ini");
}

QString downloadFileName()
{
    return QStringLiteral("Kurlar.html");
}

Layout readLayout(const QString &layoutPath)
{
    const IniFile ini(layoutPath);
    Layout l;
    // The lambdas capture ini by reference and pass Layout's default values as fallbacks, so a key
    // that is missing or unreadable leaves the default in place.
    const auto text = [&](const char *key, const QString &def) {
        return ini.readString(kLayoutSection, QString::fromLatin1(key), def);
    };
    const auto number = [&](const char *key, int def) {
        return ini.readInteger(kLayoutSection, QString::fromLatin1(key), def);
    };
    // Keys "1" to "5" hold the dollar prefix and columns, and "6" to "9" and then "0" hold the
    // euro ones.
    l.usdPrefix = text("1", l.usdPrefix);
    l.usdBuyPos = number("2", l.usdBuyPos);
    l.usdBuyLen = number("3", l.usdBuyLen);
    l.usdSellPos = number("4", l.usdSellPos);
    l.usdSellLen = number("5", l.usdSellLen);
    l.eurPrefix = text("6", l.eurPrefix);
    l.eurBuyPos = number("7", l.eurBuyPos);
    l.eurBuyLen = number("8", l.eurBuyLen);
    l.eurSellPos = number("9", l.eurSellPos);
    l.eurSellLen = number("0", l.eurSellLen);
    return l;
}

LastUpdate readLastUpdate(const QString &layoutPath)
{
    const IniFile ini(layoutPath);
    LastUpdate u;
    u.date = ini.readDate(kLastSection, QStringLiteral("TARIH"));
    // A missing or unreadable date means there is no last update, and the four texts are then not
    // read.
    u.exists = u.date.isValid();
    if (!u.exists)
        return u;
    u.texts.usdBuy = ini.readString(kLastSection, QStringLiteral("USD_A"));
    u.texts.usdSell = ini.readString(kLastSection, QStringLiteral("USD_S"));
    u.texts.eurBuy = ini.readString(kLastSection, QStringLiteral("EUR_A"));
    u.texts.eurSell = ini.readString(kLastSection, QStringLiteral("EUR_S"));
    return u;
}

bool writeLastUpdate(const QString &layoutPath, const QDate &date, const RateTexts &texts)
{
    IniFile ini(layoutPath);
    // Rates first and the date last, so a date is never left beside older rates.
    return ini.writeString(kLastSection, QStringLiteral("USD_A"), texts.usdBuy)
        && ini.writeString(kLastSection, QStringLiteral("USD_S"), texts.usdSell)
        && ini.writeString(kLastSection, QStringLiteral("EUR_A"), texts.eurBuy)
        && ini.writeString(kLastSection, QStringLiteral("EUR_S"), texts.eurSell)
        && ini.writeDate(kLastSection, QStringLiteral("TARIH"), date);
}

int readAction(const QString &settingsPath)
{
    const int action = IniFile(settingsPath).readInteger(kSettingsSection, QStringLiteral("kur_islem_turu"), 0);
    // Any value outside 0 to 2, such as 5 or -1, is read as 0.
    return action >= 0 && action <= 2 ? action : 0;
}

bool readFixedRate(const QString &settingsPath)
{
    return IniFile(settingsPath).readBool(kSettingsSection, QStringLiteral("kursabitle"), false);
}

bool writeAction(const QString &settingsPath, int action)
{
    return IniFile(settingsPath).writeInteger(kSettingsSection, QStringLiteral("kur_islem_turu"), action);
}

bool writeFixedRate(const QString &settingsPath, bool fixed)
{
    return IniFile(settingsPath).writeBool(kSettingsSection, QStringLiteral("kursabitle"), fixed);
}

QString defaultBaseAddress()
{
    return QStringLiteral("https://www.tcmb.gov.tr/");
}

QString readBaseAddress(const QString &settingsPath)
{
    const QString address = IniFile(settingsPath).readString(kSettingsSection, QStringLiteral("kur_sayfasi"));
    // A blank or all-whitespace value falls back to the default address, and either one comes back
    // ending in '/'.
    return withSlash(address.trimmed().isEmpty() ? defaultBaseAddress() : address);
}

QUrl todayPage(const QString &baseAddress)
{
    // withSlash is applied again, so a base address passed without '/' still gives
    // ".../kurlar/today.html".
    return QUrl(withSlash(baseAddress) + QStringLiteral("kurlar/today.html"));
}

QUrl dayPage(const QString &baseAddress, const QDate &day)
{
    // A past day's page sits in a folder named by the day's yyyyMM, under a file named by its
    // ddMMyyyy.
    return QUrl(withSlash(baseAddress) + QStringLiteral("kurlar/") + day.toString(QStringLiteral("yyyyMM")) + u'/'
                + day.toString(QStringLiteral("ddMMyyyy")) + QStringLiteral(".html"));
}

} // namespace RateSettings
