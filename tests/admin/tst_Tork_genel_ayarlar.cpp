/*
 * Tests the settings dialog that loads seven values from the settings file, lets the user edit
 * them and writes them back. Values holds the seven values in one order. valuesOf reads them
 * through the dialog's accessors, setControls writes them through the widgets found by object
 * name, and the QTest::toString specialization makes a failed QCOMPARE print all seven. The tests
 * cover loading from no file, partial, odd and out-of-range files, a save followed by a fresh
 * load, closing without saving, a settings path that cannot be written, and the widgets' captions
 * and item lists. A dialog must run loadSettings before its controls hold stored values;
 * constructing it alone does not load them.
 */
#include "admin/Tork_genel_ayarlar.h"
#include "data/Session.h"
#include "platform/ini/IniFile.h"
#include "support/MessageScript.h"
#include "support/TestFiles.h"
#include "support/TestProgramDir.h"
#include "support/TestRegistry.h"
#include "support/TestWidgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

namespace {

// The fields are in the order used by the accessors in valuesOf and by every brace initializer in
// the data rows: fiy5, fiy6, ay1, ay2, ay4, ay9, gun5.
struct Values
{
    int fiy5, fiy6;
    bool ay1, ay2, ay4, ay9;
    int gun5;
};

// QCOMPARE on two Values needs this, and it compares every field, so a mismatch in any one of the
// seven fails the test.
bool operator==(const Values &a, const Values &b)
{
    return a.fiy5 == b.fiy5 && a.fiy6 == b.fiy6 && a.ay1 == b.ay1 && a.ay2 == b.ay2 && a.ay4 == b.ay4 && a.ay9 == b.ay9
        && a.gun5 == b.gun5;
}

// The values are read through the dialog's accessors rather than its widgets, so the tests see
// what other code that queries the dialog sees.
Values valuesOf(const Tork_genel_ayarlar &d)
{
    return {d.FIY5(), d.FIY6(), d.AY1(), d.AY2(), d.AY4(), d.AY9(), d.GUN5()};
}

// The widgets are changed directly without any key or mouse events. Each findChild result is used
// without a null check, so a renamed control would crash the test.
void setControls(Tork_genel_ayarlar &d, const Values &v)
{
    d.findChild<QComboBox *>(QStringLiteral("FIY5"))->setCurrentIndex(v.fiy5);
    d.findChild<QComboBox *>(QStringLiteral("FIY6"))->setCurrentIndex(v.fiy6);
    d.findChild<QCheckBox *>(QStringLiteral("AY1"))->setChecked(v.ay1);
    d.findChild<QCheckBox *>(QStringLiteral("AY2"))->setChecked(v.ay2);
    d.findChild<QCheckBox *>(QStringLiteral("AY4"))->setChecked(v.ay4);
    d.findChild<QCheckBox *>(QStringLiteral("AY9"))->setChecked(v.ay9);
    d.findChild<QSpinBox *>(QStringLiteral("GUN5"))->setValue(v.gun5);
}

} // namespace

// The metatype declaration is needed for QTest::addColumn<Values> and QFETCH to carry the struct
// through the data rows.
Q_DECLARE_METATYPE(Values)

namespace QTest {
// The string is copied with qstrdup because QTest releases the returned buffer itself after
// printing it.
template <>
char *toString(const Values &v)
{
    return qstrdup(QStringLiteral("FIY5=%1 FIY6=%2 AY1=%3 AY2=%4 AY4=%5 AY9=%6 GUN5=%7")
                       .arg(v.fiy5)
                       .arg(v.fiy6)
                       .arg(v.ay1)
                       .arg(v.ay2)
                       .arg(v.ay4)
                       .arg(v.ay9)
                       .arg(v.gun5)
                       .toUtf8()
                       .constData());
}
} // namespace QTest

class TestTork_genel_ayarlar : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void loadsStoredValues_data();
    void loadsStoredValues();
    void saveAndLoadAgain_data();
    void saveAndLoadAgain();
    void closingKeepsChangesWithoutWriting_data();
    void closingKeepsChangesWithoutWriting();
    void unwritableFileIsReported();
    void controlsAndCaptions();
};

// Each row pairs the bytes of a settings file with the values a dialog should show after loading.
// The rows cover a missing file, a file without the keys, stored values, section and key names in
// any case, and bad values. The bad-value rows expect FIY5=7, "abc", "evet", "x" and negative
// numbers to fall back to 0. AY9=2 reads as true, and a day count of 150 is clamped to 99.
void TestTork_genel_ayarlar::loadsStoredValues_data()
{
    QTest::addColumn<QByteArray>("file"); // empty: no file
    QTest::addColumn<Values>("expected");

    QTest::newRow("no file") << QByteArray() << Values{0, 0, false, false, false, false, 0};
    QTest::newRow("file without the keys")
        << QByteArray("[AYARLAR]\r\nOTOYEDEK=0") << Values{0, 0, false, false, false, false, 0};
    QTest::newRow("stored values") << QByteArray(
        "[DUV_GENEL]\r\nFIY5=1\r\nFIY6=4\r\nAY1=1\r\nAY2=0\r\nAY4=1\r\nAY9=1\r\n"
        "[CEK_AYARLARI]\r\nGUN5=12")
                                   << Values{1, 4, true, false, true, true, 12};
    QTest::newRow("sections and keys in any case")
        << QByteArray("[duv_genel]\r\nfiy6=2\r\nay9=1\r\n[Cek_Ayarlari]\r\ngun5=3")
        << Values{0, 2, false, false, false, true, 3};
    QTest::newRow("odd values give the defaults")
        << QByteArray("[DUV_GENEL]\r\nFIY5=7\r\nFIY6=abc\r\nAY1=evet\r\nAY9=2\r\n[CEK_AYARLARI]\r\nGUN5=x")
        << Values{0, 0, false, false, false, true, 0};
    QTest::newRow("negative index and day count") << QByteArray("[DUV_GENEL]\r\nFIY5=-1\r\n[CEK_AYARLARI]\r\nGUN5=-3")
                                                  << Values{0, 0, false, false, false, false, 0};
    QTest::newRow("day count above the range")
        << QByteArray("[CEK_AYARLARI]\r\nGUN5=150") << Values{0, 0, false, false, false, false, 99};
}

void TestTork_genel_ayarlar::loadsStoredValues()
{
    QFETCH(QByteArray, file);
    QFETCH(Values, expected);
    TestProgramDir dir;
    if (!file.isEmpty())
        QVERIFY(writeFile(session().settingsPath(), file));
    Tork_genel_ayarlar dialog;
    // Something other than the defaults first, so a missing key is seen to reset.
    setControls(dialog, {3, 3, true, true, true, true, 50});
    // Loading overwrites every control, including the ones whose key is absent from the file.
    dialog.loadSettings();
    QCOMPARE(valuesOf(dialog), expected);
}

// Each "stored" entry has the form section/key=value. The "mixed" row names only some of the keys;
// the reload at the end of the test covers the others.
void TestTork_genel_ayarlar::saveAndLoadAgain_data()
{
    QTest::addColumn<Values>("values");
    QTest::addColumn<QStringList>("stored"); // section/key=value as written
    QTest::newRow("everything set") << Values{2, 4, true, true, true, true, 99}
                                    << QStringList{"DUV_GENEL/FIY5=2",    "DUV_GENEL/FIY6=4", "DUV_GENEL/AY1=1",
                                                   "DUV_GENEL/AY2=1",     "DUV_GENEL/AY4=1",  "DUV_GENEL/AY9=1",
                                                   "CEK_AYARLARI/GUN5=99"};
    QTest::newRow("everything cleared") << Values{0, 0, false, false, false, false, 0}
                                        << QStringList{"DUV_GENEL/FIY5=0",   "DUV_GENEL/FIY6=0", "DUV_GENEL/AY1=0",
                                                       "DUV_GENEL/AY2=0",    "DUV_GENEL/AY4=0",  "DUV_GENEL/AY9=0",
                                                       "CEK_AYARLARI/GUN5=0"};
    QTest::newRow("mixed") << Values{3, 2, false, true, false, true, 7}
                           << QStringList{"DUV_GENEL/FIY5=3", "DUV_GENEL/FIY6=2", "DUV_GENEL/AY2=1",
                                          "CEK_AYARLARI/GUN5=7"};
}

// The file starts with a comment line, another section, and an extra key inside DUV_GENEL, so the
// save must rewrite only its own keys.
void TestTork_genel_ayarlar::saveAndLoadAgain()
{
    QFETCH(Values, values);
    QFETCH(QStringList, stored);
    TestProgramDir dir;
    // Other lines of the file survive the save.
    QVERIFY(writeFile(session().settingsPath(),
                      QByteArray("; yorum\r\n[AYARLAR]\r\nOTOYEDEK=0\r\n[DUV_GENEL]\r\nGDisplayFormat=#,##0.00")));

    Tork_genel_ayarlar dialog;
    dialog.loadSettings();
    setControls(dialog, values);
    MessageScript script;
    script.expect(QStringLiteral("\r\nAyarlar kaydedildi."));
    dialog.findChild<QPushButton *>(QStringLiteral("kaydet"))->click();
    VERIFY_MESSAGES(script);
    // Both the kind and the text of the first recorded message are checked, so a warning box
    // carrying the same words would fail.
    QCOMPARE(script.recorded().value(0).kind, Msg::Kind::Information);
    QCOMPARE(script.recorded().value(0).text, QStringLiteral("\r\nAyarlar kaydedildi."));

    const IniFile ini(session().settingsPath());
    // Each entry is split at the first '/' and the first '='. For example, "CEK_AYARLARI/GUN5=99"
    // gives section "CEK_AYARLARI", key "GUN5" and value "99", read back through IniFile.
    for (const QString &entry : stored) {
        const QString section = entry.section(u'/', 0, 0);
        const QString key = entry.section(u'/', 1).section(u'=', 0, 0);
        QCOMPARE(ini.readString(section, key), entry.section(u'=', 1));
    }
    QCOMPARE(ini.readString(QStringLiteral("AYARLAR"), QStringLiteral("OTOYEDEK")), QStringLiteral("0"));
    QCOMPARE(ini.readString(QStringLiteral("DUV_GENEL"), QStringLiteral("GDisplayFormat")), QStringLiteral("#,##0.00"));
    QVERIFY(bytesOf(session().settingsPath()).startsWith("; yorum\r\n"));

    // A second dialog loads the saved file and must show exactly the values that were set, which
    // closes the round trip.
    Tork_genel_ayarlar next;
    next.loadSettings();
    QCOMPARE(valuesOf(next), values);
}

// The dialog is closed once with its exit button and once with F12.
void TestTork_genel_ayarlar::closingKeepsChangesWithoutWriting_data()
{
    QTest::addColumn<bool>("byF12");
    QTest::newRow("Çıkış") << false;
    QTest::newRow("F12") << true;
}

// The file is written with a known byte image before the test, so the closing path can be shown to
// write nothing at all, down to line endings.
void TestTork_genel_ayarlar::closingKeepsChangesWithoutWriting()
{
    QFETCH(bool, byF12);
    TestProgramDir dir;
    QVERIFY(writeFile(session().settingsPath(), QByteArray("[DUV_GENEL]\r\nFIY6=0")));
    const QByteArray before = bytesOf(session().settingsPath());

    Tork_genel_ayarlar dialog;
    dialog.loadSettings();
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const Values changed{1, 2, true, false, false, true, 5};
    setControls(dialog, changed);
    MessageScript script;
    if (byF12)
        QTest::keyClick(&dialog, Qt::Key_F12);
    else
        dialog.findChild<QPushButton *>(QStringLiteral("cikis"))->click();
    QVERIFY(!dialog.isVisible());
    VERIFY_MESSAGES(script);
    // Other screens see the change at once; the file keeps the stored value.
    QCOMPARE(valuesOf(dialog), changed);
    QCOMPARE(bytesOf(session().settingsPath()), before);
}

// A directory created at the settings path makes writing the file fail. The save must then report
// exactly one message and nothing else.
void TestTork_genel_ayarlar::unwritableFileIsReported()
{
    TestProgramDir dir;
    QVERIFY(QDir().mkpath(session().settingsPath()));
    Tork_genel_ayarlar dialog;
    MessageScript script;
    script.expect(QStringLiteral("Ayar dosyasına yazılamadı."));
    dialog.findChild<QPushButton *>(QStringLiteral("kaydet"))->click();
    VERIFY_MESSAGES(script);
    QCOMPARE(script.recorded().size(), 1);
}

// Both price lists must hold the items from Tork_genel_ayarlar::priceItems. Exactly three labels
// have buddies, and the buddies are sorted before comparing so that creation order does not
// matter. The spin box maximum of 99 is the same bound the clamping row in loadsStoredValues_data
// expects.
void TestTork_genel_ayarlar::controlsAndCaptions()
{
    TestProgramDir dir;
    Tork_genel_ayarlar dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Ayarlar"));
    for (const char *name : {"FIY5", "FIY6"}) {
        auto *list = dialog.findChild<QComboBox *>(QLatin1String(name));
        QVERIFY(list);
        QStringList items;
        for (int i = 0; i < list->count(); ++i)
            items << list->itemText(i);
        QCOMPARE(items, Tork_genel_ayarlar::priceItems());
    }
    // Every list and the spin box is tied to its caption.
    QStringList buddies;
    for (QLabel *label : dialog.findChildren<QLabel *>())
        if (label->buddy())
            buddies << label->buddy()->objectName();
    buddies.sort();
    QCOMPARE(buddies, (QStringList{QStringLiteral("FIY5"), QStringLiteral("FIY6"), QStringLiteral("GUN5")}));
    QCOMPARE(dialog.findChild<QSpinBox *>(QStringLiteral("GUN5"))->maximum(), 99);

    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    TestWidgets::grabTo(&dialog, QStringLiteral("Tork_genel_ayarlar"));
}

VR_TEST(TestTork_genel_ayarlar)
#include "tst_Tork_genel_ayarlar.moc"
