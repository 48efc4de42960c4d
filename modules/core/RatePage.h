#pragma once

#include "modules/core/RateSettings.h"
#include "platform/number/Currency.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Reading the central bank's daily rate page: a fixed-column text table whose
// lines start with the currency's code, unit and name.
namespace RatePage {

// The page's text. Its own word on the encoding wins (a byte-order mark, the
// charset of the reply or of a meta tag); otherwise UTF-8 when the bytes are
// valid UTF-8, else code page 1254, the encoding Turkish pages were kept in.
QString decode(const QByteArray &bytes, const QByteArray &contentType = {});

// Whether the bytes are a whole page: an HTML page must reach its closing
// tag. A reply cut short by the connection is caught while it is fetched; this
// catches a server that ends the page early and still reports success.
bool looksComplete(const QByteArray &bytes);

QStringList lines(const QString &text);

// What the update step found: whether each rate line was there, and the four
// texts as they stand afterwards (a text whose line is missing keeps the value
// it had before).
struct Reading
{
    bool usdLine = false;
    bool eurLine = false;
    RateSettings::RateTexts texts;
};

// A line belongs to a currency when it starts with the currency's prefix
// (exactly, letter case included); a later line replaces an earlier one. The
// two lines are then joined and trimmed as one text before the columns are
// read, so with no dollar line the euro line moves up to the dollar's place
// and the euro texts read from the (empty) second line come out empty.
Reading read(const QStringList &pageLines, const RateSettings::Layout &layout, const RateSettings::RateTexts &before);

// A rate text carried into a number box: only its digits and points are kept,
// every point becomes the decimal comma, and what cannot be read is 0. So
// "32.1234" is 32,1234 and "1,5" (a comma is no point) is 15.
Currency carryOver(const QString &text);

// The twelve currencies of the past-rates screen, in the order they are looked for.
const QStringList &pastCurrencies();

struct PastRate
{
    QString name; // empty when the currency was not found
    QString buying;
    QString selling;
};

// One entry per currency of pastCurrencies(). Each currency is looked for
// after the entry of the last one found, so a page that lists a currency
// earlier than the order above leaves that currency's row empty.
QList<PastRate> readPastRates(const QString &pageText);

} // namespace RatePage
