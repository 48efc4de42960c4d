#pragma once

#include <QString>
#include <QTemporaryDir>

// A temporary program folder for tests of the platform layer: ZEZUZUR_HOME
// and the settings file location point into it while the object lives.
class TestHome
{
public:
    TestHome();
    ~TestHome();
    TestHome(const TestHome &) = delete;
    TestHome &operator=(const TestHome &) = delete;

    QString path() const; // with trailing '/'
    QString file(const QString &relative) const;
    QString settingsPath() const { return file(QStringLiteral("Ayarlar.ini")); }
    bool isValid() const { return m_dir.isValid(); }

private:
    QTemporaryDir m_dir;
};
