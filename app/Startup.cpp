/*
 * Starts the program: runProgram makes the application object with a short tooltip delay and
 * Turkish dialog texts, and runSession then runs the steps in order. It takes a lock file so only
 * one copy runs, reads the startup settings, finishes a pending restore before any data is opened,
 * and runs the login. After a confirmed login it builds the main window and the three data modules
 * behind a splash and enters the event loop; any refusal returns 0.
 */
#include "app/Startup.h"

#include "admin/BackupActions.h"
#include "app/QtTurkish.h"
#include "app/Settings.h"
#include "app/Tfrm_acilis.h"
#include "app/Tfrmana.h"
#include "app/login/Tsifreyigirin.h"
#include "data/DataReport.h"
#include "data/Session.h"
#include "data/TDATALAR.h"
#include "data/TDATAMOD_TMP.h"
#include "data/TDATA_TABLOLAR.h"
#include "data/TableCatalogue.h"
#include "dialogs/InstallErrorForm.h"
#include "dialogs/Messages.h"
#include "dialogs/ModalRunner.h"
#include "platform/ProgramDir.h"

#include <QApplication>
#include <QDir>
#include <QLocale>
#include <QLockFile>
#include <QProxyStyle>

namespace {

// Hints appear almost at once, as the program's users are used to.
class HintStyle : public QProxyStyle
{
public:
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        // Tooltips wake after 20 ms; every other hint comes from the base style.
        if (hint == SH_ToolTip_WakeUpDelay)
            return 20;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

void installErrorReporters()
{
    DataReport::setErrorBox(
        [](const QString &caption, const QString &text) { Msg::box(caption, text, Msg::Kind::Error); });
    installErrorForm();
}

} // namespace

bool acquireSingleInstance(QLockFile &lock)
{
    lock.setStaleLockTime(0); // only a live owner counts
    if (lock.tryLock(0))
        return true;
    // Only when the file is held does the program remove it and try once more.
    if (lock.error() == QLockFile::LockFailedError && lock.removeStaleLockFile() && lock.tryLock(0))
        return true;
    qint64 pid = 0;
    QString host, application;
    if (lock.error() != QLockFile::LockFailedError || !lock.getLockInfo(&pid, &host, &application)) {
        // Not another copy: the program folder cannot take the lock file at all.
        Msg::error(QStringLiteral("\r\nProgram klasörüne yazılamıyor.\r\n\r\n") + lock.fileName());
        return false;
    }
    // The lock info was readable, so another running copy holds the file.
    Msg::warning(QStringLiteral("\r\nDezi + Vaveru Programı Aktif.\r\n\r\nYeniden Çalıştırılamaz."));
    return false;
}

int runProgram(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zezuzur"));
    QApplication::setApplicationVersion(QString::fromLatin1(kProgramVersion));
    // The application takes ownership of the style.
    QApplication::setStyle(new HintStyle);
    const QtTurkish turkishDialogs;
    return runSession();
}

int runSession()
{
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    Session &ctx = session();
    ctx.setProgramDir(resolveProgramDir());
    // Made first because the lock file lives in this folder; programDir is joined to file names
    // without a separator, so it must end with one.
    QDir().mkpath(ctx.programDir);

    // The lock is held until runSession returns, which is after the event loop ends.
    QLockFile lock(ctx.programDir + QStringLiteral("DE5.lock"));
    if (!acquireSingleInstance(lock))
        return 0;

    readStartupSettings(ctx);
    // A restore prepared in the last run is finished before anything opens the data.
    if (!BackupActions::finishRestoreAtStart())
        return 0;
    QDir().mkpath(ctx.workDir);
    QString templateError;
    TableCatalogue::ensureTemplateSet(ctx.templateDir(), &templateError);
    installErrorReporters();

    // Owns the connection for the whole run, so it lives until the end.
    Tsifreyigirin login;
    runModal(&login);
    // A login that is not confirmed ends the run before any window opens.
    if (!login.klnc_SDR())
        return 0;

    Tfrm_acilis splash;
    splash.show();
    // No event loop runs yet, so the splash is painted at once.
    splash.repaint();
    Msg::setApplicationTitle(QStringLiteral("DEZI + VAVERU"));

    // Declared before the modules, so it is destroyed after them.
    Tfrmana mainWindow;
    splash.advance();
    DataModules modules;
    TDATALAR datalar;
    splash.advance();
    TDATA_TABLOLAR tablolar;
    splash.advance();
    TDATAMOD_TMP tmp;
    splash.advance();
    // Filled only after all three exist, and handed over before the first showing, which sets up
    // the workspace with them.
    modules = {&datalar, &tablolar, &tmp};
    mainWindow.setDataModules(modules);
    splash.close();

    mainWindow.show();
    return QApplication::exec();
}
