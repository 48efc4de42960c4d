#pragma once

#include <QString>

// Where the program's settings file (Ayarlar.ini) is, for the few platform
// pieces that remember something in it (the export and preview folders).
// Set at start-up with the program folder; empty before, and then nothing is
// remembered.
namespace SettingsFile {

QString path();
void setPath(const QString &path);

} // namespace SettingsFile
