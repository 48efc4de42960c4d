/*
 * Tests the start-up work done before and around the main window. This covers writing the settings
 * template from a resource, reading start-up values from Ayarlar.ini with defaults for missing or
 * unreadable entries, and the single-instance lock. It also covers choosing the folder that holds
 * the program's data. Each test builds a TestProgramDir so the files it writes land in a fresh
 * folder, and session() carries what is read. The folder choice is tested twice: once as a pure
 * function of a ProgramDirSources table, and once through the real environment with EnvScope
 * changing variables for one scope.
 */
#include "app/Settings.h"
#include "app/Startup.h"
#include "data/Session.h"
#include "platform/files/ResourceWriter.h"
#include "platform/ini/IniFile.h"
#include "platform/ProgramDir.h"
#include "platform/text/Cp1254.h"
#include "support/MessageScript.h"
#include "support/TestFiles.h"
#include "support/TestProgramDir.h"
#include "support/TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Encodes the text with Cp1254 so that Turkish letters become the single bytes the settings reader
// expects. A failed open records a QtTest failure and returns from this helper only.
void writeText(const QString &path, const QString &text)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(Cp1254::encode(text));
}

// Sets (or, with a null value, removes) an environment variable for one scope.
class EnvScope
{
public:
    // Records whether the variable was set, and its old bytes, before changing it, so the
    // destructor can restore exactly what was there, including the unset state.
    EnvScope(const char *name, const QString &value)
        : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name))
    {
        // A null QString means remove; an empty but non-null one would set the variable to an
        // empty value.
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value.toUtf8());
    }
    ~EnvScope()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }
    // Copying is deleted so that two objects never restore the same variable.
    EnvScope(const EnvScope &) = delete;
    EnvScope &operator=(const EnvScope &) = delete;

private:
    // Only the pointer is kept, so the name must outlive the object; the callers here pass string
    // literals.
    const char *m_name;
    bool m_had;
    QByteArray m_old;
};

} // namespace

class TestStartupAndSettings : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void templateIsWrittenByteForByte();
    void templateNeverReplacesAnExistingFile();
    void resourceWriterReplaceFlag();
    void startupSettings_data();
    void startupSettings();
    void everyIndexedKeyHasItsDefault();
    void templateValuesOverrideDefaults();
    void secondCopyIsRefused();
    void lockOfAKilledProcessDoesNotBlock();
    void folderThatCannotHoldTheLockIsNotCalledASecondCopy();
    void programDirChoice_data();
    void programDirChoice();
    void userDataFolderUnderTheHome();
};

// The template must match the resource byte for byte: a Cp1254 first comment line, an [AYARLAR]
// section with its first values, twelve CRLF line ends and no line end after the final OTOYEDEK=0.
void TestStartupAndSettings::templateIsWrittenByteForByte()
{
    TestProgramDir dir;
    QVERIFY(writeSettingsTemplate(session()));
    const QByteArray bytes = bytesOf(dir.file(QStringLiteral("Ayarlar.ini")));
    QVERIFY(bytes.startsWith(
        Cp1254::encode(QStringLiteral("; Bo dosya üzerine el ile kesinlikle müdahale etmeyiniz. \r\n"))));
    QVERIFY(bytes.contains("\r\n\r\n[AYARLAR]\r\nDURUM=4.1\r\nBIRIMLER=0\r\nILETI=30\r\n"));
    QVERIFY(bytes.endsWith("OTOYEDEK=0")); // no line end after the last line
    // Equal counts of LF and CRLF prove that no line ends in a bare LF.
    QCOMPARE(bytes.count('\n'), bytes.count("\r\n"));
    QCOMPARE(bytes.count("\r\n"), 12);
}

// writeSettingsTemplate returns false when Ayarlar.ini already exists and leaves its bytes
// untouched.
void TestStartupAndSettings::templateNeverReplacesAnExistingFile()
{
    TestProgramDir dir;
    writeText(dir.file(QStringLiteral("Ayarlar.ini")), QStringLiteral("[AYARLAR]\r\nOTOYEDEK=1\r\n"));
    QVERIFY(!writeSettingsTemplate(session()));
    QCOMPARE(bytesOf(dir.file(QStringLiteral("Ayarlar.ini"))), QByteArray("[AYARLAR]\r\nOTOYEDEK=1\r\n"));
}

// The last argument says whether an existing file is replaced. With false, the old content stays
// and the call returns false; with true, the resource overwrites it. An unknown resource name
// returns false.
void TestStartupAndSettings::resourceWriterReplaceFlag()
{
    TestProgramDir dir;
    const QString path = dir.file(QStringLiteral("kopya.ini"));
    writeText(path, QStringLiteral("eski"));
    QVERIFY(!writeResourceFile(path, QStringLiteral("Ayarlar.ini"), false));
    QCOMPARE(bytesOf(path), QByteArray("eski"));
    QVERIFY(writeResourceFile(path, QStringLiteral("Ayarlar.ini"), true));
    QVERIFY(bytesOf(path).endsWith("OTOYEDEK=0"));
    QVERIFY(!writeResourceFile(dir.file(QStringLiteral("yok.txt")), QStringLiteral("boyle-bir-kaynak-yok"), false));
}

// An empty file column means no Ayarlar.ini is written, so the first row shows the built-in
// defaults.
void TestStartupAndSettings::startupSettings_data()
{
    QTest::addColumn<QString>("file"); // empty: no settings file
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("autoBackup");
    QTest::addColumn<bool>("showNumbers");
    QTest::newRow("no file") << QString() << "#,###0.###"
                             << "C:\\DE5 OTO Yedek\\" << true;
    // Section names match regardless of case, and usdUserCode=0 turns the company numbers off.
    QTest::newRow("values, lower-case section")
        << "[duv_genel]\r\nGDisplayFormat=,0.00\r\n[ayarlar]\r\nDUVOtoBackup=D:\\Yedek\\\r\nusdUserCode=0\r\n"
        << ",0.00"
        << "D:\\Yedek\\" << false;
    // A value that cannot be read as a flag gives the default true, and the keys left unwritten
    // keep their defaults.
    QTest::newRow("unreadable flag gives default") << "[AYARLAR]\r\nusdUserCode=evet\r\n"
                                                   << "#,###0.###"
                                                   << "C:\\DE5 OTO Yedek\\" << true;
}

void TestStartupAndSettings::startupSettings()
{
    QFETCH(QString, file);
    QFETCH(QString, format);
    QFETCH(QString, autoBackup);
    QFETCH(bool, showNumbers);
    TestProgramDir dir;
    if (!file.isEmpty())
        writeText(dir.file(QStringLiteral("Ayarlar.ini")), file);
    readStartupSettings(session());
    QCOMPARE(session().displayFormat, format);
    QCOMPARE(session().autoBackupFolder, autoBackup);
    QCOMPARE(session().showCompanyNumbers, showNumbers);
}

// With no settings file, Settings::read must return each indexed key's declared default: integers
// compared as numbers, booleans true for any default but "0", dates invalid whatever the default
// text, and all others as strings.
void TestStartupAndSettings::everyIndexedKeyHasItsDefault()
{
    TestProgramDir dir;
    for (const Settings::Key &k : Settings::keyIndex()) {
        const QVariant v = Settings::read(session(), QLatin1String(k.section), QLatin1String(k.name));
        // The key table stores its defaults as UTF-16 data, hence fromUtf16.
        const QString def = QString::fromUtf16(k.defaultValue);
        switch (k.type) {
        case Settings::Type::Integer: QCOMPARE(v.toInt(), def.toInt()); break;
        case Settings::Type::Boolean: QCOMPARE(v.toBool(), def != u"0"); break;
        case Settings::Type::Date: QVERIFY(!v.toDate().isValid()); break;
        default: QCOMPARE(v.toString(), def);
        }
    }
}

void TestStartupAndSettings::templateValuesOverrideDefaults()
{
    // A first run writes the template: the exit dialog's backup box then starts unticked.
    TestProgramDir dir;
    // Before any file exists OTOYEDEK reads true; after the template is written, its OTOYEDEK=0
    // overrides that default.
    QCOMPARE(Settings::read(session(), QStringLiteral("AYARLAR"), QStringLiteral("OTOYEDEK")).toBool(), true);
    QVERIFY(writeSettingsTemplate(session()));
    QCOMPARE(Settings::read(session(), QStringLiteral("AYARLAR"), QStringLiteral("OTOYEDEK")).toBool(), false);
    // A size that is not a number reads back as 8, and a date that cannot be parsed reads back as
    // invalid.
    writeText(dir.file(QStringLiteral("Ayarlar.ini")),
              QStringLiteral("[Coolbar]\r\nsize=büyük\r\n[AYARLAR]\r\nSONYEDEKLEME=dün\r\n"));
    QCOMPARE(Settings::read(session(), QStringLiteral("Coolbar"), QStringLiteral("size")).toInt(), 8);
    QVERIFY(!Settings::read(session(), QStringLiteral("AYARLAR"), QStringLiteral("SONYEDEKLEME")).toDate().isValid());
}

// While the first lock is held, a second QLockFile on the same path is refused with exactly one
// warning box that offers only OK.
void TestStartupAndSettings::secondCopyIsRefused()
{
    TestProgramDir dir;
    QLockFile first(dir.file(QStringLiteral("DE5.lock")));
    QVERIFY(acquireSingleInstance(first));
    MessageScript script;
    script.expect(QStringLiteral("\r\nDezi + Vaveru Programı Aktif.\r\n\r\nYeniden Çalıştırılamaz."));
    QLockFile second(dir.file(QStringLiteral("DE5.lock")));
    QVERIFY(!acquireSingleInstance(second));
    VERIFY_MESSAGES(script);
    QCOMPARE(script.recorded().first().kind, Msg::Kind::Warning);
    QCOMPARE(script.recorded().first().buttons, Msg::Buttons(Msg::Ok));
}

// The lock file is laid out as QLockFile writes it, with a process id, a name and this host, but
// it names a process that has finished. acquireSingleInstance must take it over without any
// message.
void TestStartupAndSettings::lockOfAKilledProcessDoesNotBlock()
{
    TestProgramDir dir;
    // A lock written by a process that has since ended.
    QProcess p;
    p.start(QStringLiteral("true"));
    QVERIFY(p.waitForStarted());
    const qint64 deadPid = p.processId();
    QVERIFY(p.waitForFinished());
    QFile f(dir.file(QStringLiteral("DE5.lock")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(QByteArray::number(deadPid) + "\nzezuzur\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    f.close();
    MessageScript script;
    QLockFile lock(dir.file(QStringLiteral("DE5.lock")));
    QVERIFY(acquireSingleInstance(lock));
    VERIFY_MESSAGES(script);
}

// A folder sitting where the lock file belongs makes locking fail for a reason other than a
// running copy. The message must then say the program folder cannot be written to.
void TestStartupAndSettings::folderThatCannotHoldTheLockIsNotCalledASecondCopy()
{
    TestProgramDir dir;
    QVERIFY(QDir().mkpath(dir.file(QStringLiteral("DE5.lock")))); // a folder where the lock file belongs
    MessageScript script;
    script.expect(QStringLiteral("\r\nProgram klasörüne yazılamıyor."));
    QLockFile lock(dir.file(QStringLiteral("DE5.lock")));
    QVERIFY(!acquireSingleInstance(lock));
    VERIFY_MESSAGES(script);
}

// The rows show the order of choice. A set ZEZUZUR_HOME wins. Otherwise the executable's folder is
// used only when it is writable and already holds data; otherwise the user data folder is used.
// When no user data folder is known, the executable's folder is used again.
void TestStartupAndSettings::programDirChoice_data()
{
    QTest::addColumn<QString>("home");
    QTest::addColumn<bool>("writable");
    QTest::addColumn<bool>("hasData");
    QTest::addColumn<QString>("userDir");
    QTest::addColumn<QString>("expected");
    const QString exe = QStringLiteral("/opt/vr/bin"), user = QStringLiteral("/home/a/.local/share/vari-roviz");
    QTest::newRow("ZEZUZUR_HOME wins over an installed program")
        << "/srv/dukkan" << false << false << user << "/srv/dukkan";
    QTest::newRow("ZEZUZUR_HOME wins over data beside the program")
        << "/srv/dukkan" << true << true << user << "/srv/dukkan";
    QTest::newRow("installed, read-only folder") << QString() << false << false << user << user;
    QTest::newRow("installed into a writable prefix") << QString() << true << false << user << user;
    QTest::newRow("fresh build folder") << QString() << true << false << user << user;
    QTest::newRow("data kept beside the program") << QString() << true << true << user << exe;
    QTest::newRow("data beside a read-only program") << QString() << false << true << user << user;
    QTest::newRow("no home folder at all") << QString() << false << false << QString() << exe;
}

void TestStartupAndSettings::programDirChoice()
{
    QFETCH(QString, home);
    QFETCH(bool, writable);
    QFETCH(bool, hasData);
    QFETCH(QString, userDir);
    QFETCH(QString, expected);
    ProgramDirSources sources;
    sources.home = home;
    sources.executableDir = QStringLiteral("/opt/vr/bin");
    sources.executableDirWritable = writable;
    sources.executableDirHasData = hasData;
    sources.userDataDir = userDir;
    QCOMPARE(chooseProgramDir(sources), expected);
}

// The folder comes from the environment of the run: XDG_DATA_HOME, else the
// home folder; the test executable's own folder holds no company list.
void TestStartupAndSettings::userDataFolderUnderTheHome()
{
    // Each EnvScope restores its variable when it goes out of scope, in the reverse order of
    // creation.
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    // ZEZUZUR_HOME is removed first so that the user data folder, not the override, is the one
    // chosen.
    const EnvScope noHome("ZEZUZUR_HOME", QString());
    {
        const EnvScope xdg("XDG_DATA_HOME", temp.filePath(QStringLiteral("veri")));
        // With XDG_DATA_HOME set, the folder sits beneath it; the test executable's folder holds
        // no data, so resolveProgramDir picks the same folder.
        QCOMPARE(userDataProgramDir(), temp.filePath(QStringLiteral("veri/vari-roviz")));
        QCOMPARE(resolveProgramDir(), temp.filePath(QStringLiteral("veri/vari-roviz")));
    }
    // With XDG_DATA_HOME removed, the .local/share fallback under HOME is used.
    const EnvScope noXdg("XDG_DATA_HOME", QString());
    const EnvScope home("HOME", temp.path());
    QCOMPARE(userDataProgramDir(), temp.filePath(QStringLiteral(".local/share/vari-roviz")));
    const ProgramDirSources sources = currentProgramDirSources();
    // sources.home reflects ZEZUZUR_HOME, which is still unset here, so it is empty.
    QCOMPARE(sources.home, QString());
    QCOMPARE(sources.executableDir, QCoreApplication::applicationDirPath());
    QVERIFY(!sources.executableDirHasData);
    // Setting the override last shows that, in the real resolution, it beats the user data folder.
    const EnvScope set("ZEZUZUR_HOME", temp.filePath(QStringLiteral("dukkan")));
    QCOMPARE(resolveProgramDir(), temp.filePath(QStringLiteral("dukkan")));
}

VR_TEST(TestStartupAndSettings)
#include "tst_StartupAndSettings.moc"
