/*
 * Points ZEZUZUR_HOME and the settings file into a temporary folder while alive, and undoes both
 * when destroyed.
 */
#include "support/TestHome.h"

#include "platform/ini/SettingsFile.h"

TestHome::TestHome()
{
    qputenv("ZEZUZUR_HOME", m_dir.path().toUtf8());
    SettingsFile::setPath(settingsPath());
}

TestHome::~TestHome()
{
    SettingsFile::setPath({});
    qunsetenv("ZEZUZUR_HOME");
}

QString TestHome::path() const
{
    return m_dir.path() + u'/';
}

QString TestHome::file(const QString &relative) const
{
    return path() + relative;
}
