#pragma once

#include <QString>

// This run's session: the program folders fixed at start-up, the few settings
// read once, and the company entered at login. Start-up fills the folders and
// settings, the login fills the company (once per run); the data layer and the
// screens read it. Widget-free code that can take its inputs as arguments
// (the company service, the workspace set-up) is given them instead.
//
// Tests fill it for their temporary program folder (tests/support) and every
// test class runs in a process of its own, so nothing leaks between classes.
struct Session
{
    QString programDir; // always ends with '/'
    QString workDir;    // programDir + "tsfdb/"

    QString displayFormat = QStringLiteral("#,###0.###");
    QString autoBackupFolder = QStringLiteral("C:\\DE5 OTO Yedek\\");
    QString defaultBackupFolder = QStringLiteral("C:\\DE5 Yedek\\");
    bool showCompanyNumbers = true;

    QString companyCode;
    QString companyName;
    QString companyDigest; // empty when the login matched the second password

    QString dataDir() const { return programDir + QStringLiteral("dbs"); }
    QString templateDir() const { return programDir + QStringLiteral("KaynakVeri"); }
    QString settingsPath() const { return programDir + QStringLiteral("Ayarlar.ini"); }
    QString gridSettingsPath() const { return programDir + QStringLiteral("GridAyarlari.ini"); }

    // Sets programDir (adding the trailing '/') and workDir from it, and tells
    // the platform layer where the settings file is.
    void setProgramDir(const QString &dir);
    // The company entered at login.
    void enterCompany(const QString &code, const QString &name, const QString &digest);
};

Session &session();
