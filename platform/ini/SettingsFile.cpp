/*
 * Holds the settings path in one function-local static that path() returns and setPath() replaces.
 */
#include "platform/ini/SettingsFile.h"

namespace SettingsFile {

namespace {
QString &stored()
{
    static QString value;
    return value;
}
} // namespace

QString path()
{
    return stored();
}

void setPath(const QString &path)
{
    stored() = path;
}

} // namespace SettingsFile
