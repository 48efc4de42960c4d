#pragma once

#include "support/TestFiles.h"

#include <QByteArray>
#include <QString>

// The recorded rate pages under rate_pages/: today.html is a whole page in
// UTF-8; the others differ from it in one way each (a line missing or
// repeated, another encoding, cut short, no rates at all).
inline QByteArray ratePage(const QString &name)
{
    return bytesOf(QStringLiteral(VR_RATE_PAGES) + name);
}
