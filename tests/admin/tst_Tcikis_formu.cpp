/*
 * Tests the exit confirmation form. It covers how the form loads its OTOYEDEK box from the
 * settings file, what each way of closing makes Tcikis_formu::ask return, and that the box is
 * written back however the form is closed. Each test prepares the settings file, then either
 * intercepts the modal run through setModalHandler or shows the form directly.
 */
#include "admin/Tcikis_formu.h"
#include "data/Session.h"
#include "dialogs/ModalRunner.h"
#include "platform/files/ResourceWriter.h"
#include "platform/ini/IniFile.h"
#include "support/MessageScript.h"
#include "support/TestProgramDir.h"
#include "support/TestRegistry.h"
#include "support/TestWidgets.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

const QString kAyarlar = QStringLiteral("AYARLAR");
const QString kOtoYedek = QStringLiteral("OTOYEDEK");

} // namespace

class TestTcikis_formu : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void boxFollowsOtoYedek_data();
    void boxFollowsOtoYedek();
    void answers_data();
    void answers();
    void looksRight();
};

void TestTcikis_formu::boxFollowsOtoYedek_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<bool>("expected");
    // No file, a file without the key, and an unreadable value all give a ticked box. Only the
    // bundled template gives an unticked one.
    QTest::newRow("no settings file") << "none" << true;
    QTest::newRow("settings template") << "template" << false;
    QTest::newRow("file without the key") << "[AYARLAR]\r\nYE=1" << true;
    // A lower-case section and key are still found.
    QTest::newRow("key set") << "[ayarlar]\r\notoyedek=1" << true;
    QTest::newRow("unreadable value") << "[AYARLAR]\r\nOTOYEDEK=hayır" << true;
}

void TestTcikis_formu::boxFollowsOtoYedek()
{
    QFETCH(QString, setup);
    QFETCH(bool, expected);
    TestProgramDir dir;
    if (setup == QLatin1String("template")) {
        QVERIFY(writeResourceFile(session().settingsPath(), QStringLiteral("Ayarlar.ini"), false));
    } else if (setup != QLatin1String("none")) {
        QFile f(session().settingsPath());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(setup.toUtf8());
    }
    // Starts as the opposite of the expected value, so a handler that never runs fails the
    // comparison.
    bool loaded = !expected;
    setModalHandler([&](QDialog *d) {
        // Reads the box as loaded when the modal run begins, then rejects, so nothing else runs.
        loaded = static_cast<Tcikis_formu *>(d)->otoYedek();
        return int(QDialog::Rejected);
    });
    Tcikis_formu::ask(nullptr);
    setModalHandler({});
    QCOMPARE(loaded, expected);

    // The real showing loads it as well.
    Tcikis_formu dialog;
    dialog.show();
    QCOMPARE(dialog.otoYedek(), expected);
    // Shown, with the folder the automatic backup goes to on this system.
    QVERIFY(!dialog.findChild<QCheckBox *>(QStringLiteral("otoyedek"))->isHidden());
    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("otoyedekdizini"))->text(),
             QStringLiteral("Yedekleme klasörü : ") + dir.path() + QStringLiteral("DE5 OTO Yedek"));
}

void TestTcikis_formu::answers_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("toggle");
    QTest::addColumn<bool>("confirmed");
    // Only Evet and Enter confirm. Enter still confirms after the box has been toggled.
    QTest::newRow("Evet") << "evet" << false << true;
    QTest::newRow("Hayır") << "hayir" << true << false;
    QTest::newRow("Enter takes Evet") << "enter" << true << true;
    QTest::newRow("Esc") << "escape" << false << false;
    QTest::newRow("close box") << "close" << true << false;
}

void TestTcikis_formu::answers()
{
    QFETCH(QString, how);
    QFETCH(bool, toggle);
    QFETCH(bool, confirmed);
    TestProgramDir dir;
    // The template loads the box unticked, so a toggle makes the stored value 1.
    QVERIFY(writeResourceFile(session().settingsPath(), QStringLiteral("Ayarlar.ini"), false));

    setModalHandler([&](QDialog *d) {
        d->show();
        auto *box = d->findChild<QCheckBox *>(QStringLiteral("otoyedek"));
        if (toggle)
            box->setChecked(!box->isChecked());
        if (how == QLatin1String("evet") || how == QLatin1String("hayir"))
            d->findChild<QPushButton *>(how)->click();
        else if (how == QLatin1String("enter"))
            QTest::keyClick(d, Qt::Key_Return);
        else if (how == QLatin1String("escape"))
            QTest::keyClick(d, Qt::Key_Escape);
        else
            d->close();
        // Returning the dialog's own result after it closes is what ask turns into its answer.
        return d->result();
    });
    MessageScript script;
    const bool answer = Tcikis_formu::ask(nullptr);
    setModalHandler({});
    VERIFY_MESSAGES(script);
    QCOMPARE(answer, confirmed);
    // Written back whichever way the dialog closed.
    QCOMPARE(IniFile(session().settingsPath()).readString(kAyarlar, kOtoYedek),
             toggle ? QStringLiteral("1") : QStringLiteral("0"));
}

void TestTcikis_formu::looksRight()
{
    TestProgramDir dir;
    Tcikis_formu dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Çıkış"));
    QVERIFY(dialog.findChild<QLabel *>(QStringLiteral("soru")));
    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("soru"))->text(),
             QStringLiteral("Program kapatılacak. İşleme devam edilsin mi?"));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    TestWidgets::grabTo(&dialog, QStringLiteral("Tcikis_formu"));
    // Rejected so the form is closed before the test ends.
    dialog.reject();
}

VR_TEST(TestTcikis_formu)
#include "tst_Tcikis_formu.moc"
