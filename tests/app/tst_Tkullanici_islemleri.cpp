/*
 * Exercises the company maintenance dialog on each of its pages: creating a company from the
 * template files, changing its password, renaming it and deleting it, plus the key filtering of
 * its fields. Each test builds a throwaway program directory or company and drives the dialog
 * through named line edits and captioned buttons. MessageScript scripts every message box so that
 * text, caption, kind and answer are checked in order. Outcomes are read back from the company
 * list, the data directory's files and the SQLite schema, and the dialog's stacked widget shows
 * which page it ended on.
 */
#include "../data/CompanyListLock.h"
#include "data/CompanyList.h"
#include "app/company/Tkullanici_islemleri.h"
#include "data/CompanyFiles.h"
#include "dialogs/ModalRunner.h"
#include "data/Session.h"
#include "platform/crypto/PasswordDigest.h"
#include "platform/sqlite/Database.h"
#include "support/MessageScript.h"
#include "support/TestCompany.h"
#include "support/TestFiles.h"
#include "support/TestProgramDir.h"
#include "support/TestRegistry.h"

#include <QClipboard>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>

namespace {

using Page = Tkullanici_islemleri::Page;

// Looks up one of the dialog's line edits by object name; Qt returns null when no child has that
// name.
QLineEdit *field(QWidget *dialog, const QString &name)
{
    return dialog->findChild<QLineEdit *>(name);
}

// Clicks the button whose text equals the caption exactly on the named page, and fails the test if
// the page or the button is missing. Matching goes by text, so when two buttons on a page share a
// caption, the first one findChildren returns is clicked.
void click(QWidget *dialog, const QString &page, const QString &caption)
{
    auto *pageWidget = dialog->findChild<QWidget *>(page);
    QVERIFY2(pageWidget, qPrintable(page));
    for (QPushButton *b : pageWidget->findChildren<QPushButton *>()) {
        if (b->text() == caption) {
            b->click();
            return;
        }
    }
    QFAIL(qPrintable(QStringLiteral("no button ") + caption + QStringLiteral(" on ") + page));
}

// Returns the object name of the page the dialog's stacked widget shows, such as Yeni_Kullanici or
// SONN. It assumes the dialog has a stacked widget with a current page.
QString currentPage(QWidget *dialog)
{
    return dialog->findChild<QStackedWidget *>()->currentWidget()->objectName();
}

// Returns the company list row whose KOD equals code, or a default-built row when none matches, so
// a test can read AD of a removed company without a null check.
CompanyRow rowOf(const QString &code)
{
    for (const CompanyRow &r : CompanyList::load())
        if (r.KOD == code)
            return r;
    return {};
}

// Lists the user tables of a SQLite file through its own connection name, so the default
// connection is not disturbed. Internal sqlite_ tables are skipped, and the list is empty if the
// file cannot be opened.
QStringList tablesIn(const QString &file)
{
    QStringList tables;
    QString error;
    if (!Database::open(file, &error, QStringLiteral("tables-check")))
        return tables;
    {
        // The query sits in its own block so it is destroyed before its connection is closed
        // below.
        QSqlQuery q(Database::connection(QStringLiteral("tables-check")));
        q.exec(QStringLiteral("SELECT name FROM sqlite_schema WHERE type='table' AND name NOT LIKE 'sqlite_%'"));
        while (q.next())
            tables << q.value(0).toString();
    }
    Database::close(QStringLiteral("tables-check"));
    return tables;
}

// The dialog shows paths with native separators, so expected paths are converted the same way
// before comparing.
QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// Company 7 with a few files of its own beside one of company 17, whose
// files share the suffix's digits and must survive.
struct DeleteFixture
{
    // Company 7 is named Yedi with password gizli; the deletion tests answer the password box with
    // gizli.
    TestCompany company{{.name = QStringLiteral("Yedi"), .password = QStringLiteral("gizli"), .enter = false}};
    QMap<QString, QByteArray> files; // full path -> bytes before deletion
    // Path of company 17's database. Its digits end in 7 like company 7's suffix, and it must come
    // through every deletion intact.
    QString otherCompanyFile;

    // Adds an index file and a 3000-byte memo file to company 7, plus company 17's database. It
    // then records the bytes of each file CompanyFiles counts as company 7's. Three files are
    // expected, the company's own file and the two added here, so any match on sirket_17.db would
    // push the count to four and fail set-up.
    bool setUp()
    {
        if (!company.ready)
            return false;
        const QString data = session().dataDir() + u'/';
        otherCompanyFile = data + QStringLiteral("sirket_17.db");
        if (!writeFile(data + QStringLiteral("anastokgirisi_7.PX"), "index bytes")
            || !writeFile(data + QStringLiteral("notlar_7.MB"), QByteArray(3000, 'n'))
            || !writeFile(otherCompanyFile, "another company"))
            return false;
        for (const QString &f : CompanyFiles::companyFiles(session().dataDir(), QStringLiteral("7")))
            files.insert(f, bytesOf(f));
        return files.size() == 3;
    }

    // Lists the folders in the work directory whose names match two digits, dash, two digits,
    // dash, three digits; the tests count these as backup folders.
    QStringList backupDirs() const
    {
        return QDir(session().workDir)
            .entryList({QStringLiteral("[0-9][0-9]-[0-9][0-9]-[0-9][0-9][0-9]")}, QDir::Dirs | QDir::NoDotAndDotDot);
    }

    // Every file is back with the bytes it had.
    void verifyUnchanged() const
    {
        // The file count is compared first, so a file that came back or was added under the
        // company's suffix also fails. Then the bytes of each file and the company's name in the
        // list are checked.
        QCOMPARE(CompanyFiles::companyFiles(session().dataDir(), QStringLiteral("7")).size(), files.size());
        for (auto it = files.cbegin(); it != files.cend(); ++it)
            QVERIFY2(bytesOf(it.key()) == it.value(), qPrintable(it.key()));
        QCOMPARE(rowOf(QStringLiteral("7")).AD, QStringLiteral("Yedi"));
    }
};

// Scripts the three questions of a deletion that goes ahead: the password box answered Ok with
// gizli, the active-company warning answered Yes, and the give-up question answered No.
void answerDeletion(MessageScript &script)
{
    script.expect(QStringLiteral("Şirketi silebilmeniz"), Msg::Ok, QStringLiteral("gizli"))
        .expect(QStringLiteral("Aktif Şirket Silinecek"), Msg::Yes)
        .expect(QStringLiteral("vazgeçilsin mi"), Msg::No);
}

} // namespace

// Each slot is a Qt Test case; a slot ending in _data supplies the rows for the slot of the same
// name without that suffix.
class TestTkullanici_islemleri : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    void oneCompanyRule();
    void createRefuses_data();
    void createRefuses();
    void createMakesFilesAndRow();
    void createKeepsAndReportsExistingFile();
    void createFailureTakesBackItsFiles_data();
    void createFailureTakesBackItsFiles();
    void createReportsAListThatCannotBeWritten();
    void typedCharactersAreFiltered_data();
    void typedCharactersAreFiltered();
    void pasteIsNotFiltered();
    void passwordFieldsShowStars();

    void changePassword_data();
    void changePassword();
    void renameTakesNameAsTyped();
    void enterMovesOnAndRunsThePage_data();
    void enterMovesOnAndRunsThePage();

    void deletePageListsCompanyFiles();
    void deleteRemovesFilesAndRow_data();
    void deleteRemovesFilesAndRow();
    void deleteStops_data();
    void deleteStops();
    void failedRemovalRestoresEveryFile();
    void deleteKeepsTheCompanyWhenItsRowCannotGo();
    void deleteDetachesAttachedCompanyFile();

private:
    QTemporaryDir m_dataHome; // the recycle bin lives here, not in the real home
};

// Points XDG_DATA_HOME at the temporary directory, so a move to the recycle bin lands under its
// Trash folder, where deleteRemovesFilesAndRow looks.
void TestTkullanici_islemleri::initTestCase()
{
    QVERIFY(m_dataHome.isValid());
    qputenv("XDG_DATA_HOME", m_dataHome.path().toUtf8());
}

// Removes the variable again so that later test classes in the same run are not redirected.
void TestTkullanici_islemleri::cleanupTestCase()
{
    qunsetenv("XDG_DATA_HOME");
}

// Clears any modal handler a test installed, so a dialog in the next test is not answered by a
// lambda whose captures are gone.
void TestTkullanici_islemleri::cleanup()
{
    setModalHandler({});
}

// With an empty list the dialog opens on the create page. Once one company exists, run refuses
// with a warning and shows no dialog at all.
void TestTkullanici_islemleri::oneCompanyRule()
{
    TestProgramDir dir;
    QVERIFY(dir.openCompanyList());
    QStringList shown;
    // Notes the page each modal dialog opens on and rejects the dialog, so nothing is created.
    setModalHandler([&](QDialog *d) {
        shown << currentPage(d);
        return int(QDialog::Rejected);
    });

    // Empty list: the dialog opens on the create page.
    QVERIFY(Tkullanici_islemleri::run(Page::Yeni_Kullanici, {}, nullptr));
    QCOMPARE(shown, QStringList{QStringLiteral("Yeni_Kullanici")});

    QVERIFY(dir.createCompany(QStringLiteral("1"), QStringLiteral("Bir"), QStringLiteral("x")));
    MessageScript script;
    script.expect(QStringLiteral("\r\nSistem Bir Şirket İle çalışabilir !"));
    QVERIFY(!Tkullanici_islemleri::run(Page::Yeni_Kullanici, {}, nullptr));
    VERIFY_MESSAGES(script);
    QCOMPARE(script.recorded().first().caption, QStringLiteral("Dikkat !"));
    QCOMPARE(script.recorded().first().kind, Msg::Kind::Warning);
    // Still one entry, so the refused call never reached the modal handler.
    QCOMPARE(shown.size(), 1);
}

void TestTkullanici_islemleri::createRefuses_data()
{
    // Each row gives a set-up step, the typed number, name and password, the expected caption and
    // single message, and the field that must end with focus; an empty focus skips that check.
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");

    // Shared by the rows whose number is not a usable 32-bit number, whether empty, non-digit or
    // too large.
    const QString notNumber = QStringLiteral("\r\nŞirket Numarası sayısal bilgi içermeli.");
    QTest::newRow("empty number") << ""
                                  << ""
                                  << "Deneme"
                                  << "x"
                                  << "Dikkat" << notNumber << "sirketNo";
    QTest::newRow("letters pasted") << ""
                                    << "abc"
                                    << "Deneme"
                                    << "x"
                                    << "Dikkat" << notNumber << "sirketNo";
    QTest::newRow("sign pasted") << ""
                                 << "-5"
                                 << "Deneme"
                                 << "x"
                                 << "Dikkat" << notNumber << "sirketNo";
    // 2147483648 is one more than the largest signed 32-bit value, so it is refused even though
    // every character is a digit.
    QTest::newRow("above 32 bits") << ""
                                   << "2147483648"
                                   << "Deneme"
                                   << "x"
                                   << "Dikkat" << notNumber << "sirketNo";
    // The field keeps ten of the eleven digits, still too large.
    QTest::newRow("11 digits pasted") << ""
                                      << "99999999999"
                                      << "Deneme"
                                      << "x"
                                      << "Dikkat" << notNumber << "sirketNo";
    // A name of spaces only counts as blank.
    QTest::newRow("blank name") << ""
                                << "5"
                                << "   "
                                << "x"
                                << "Hata"
                                << "\r\nŞİRKET ADINI GİRMEK ZORUNDASINIZ."
                                << "sirketAdi";
    // With a valid number and name, the empty password is the first check to fail, and focus goes
    // to parola.
    QTest::newRow("empty password") << ""
                                    << "5"
                                    << "Deneme"
                                    << ""
                                    << "Hata"
                                    << "\r\nYETKİLİ PAROLASI BELİRTİLMEMİŞ."
                                    << "parola";
    // The set-up makes company 3 named ışık ltd. This name differs only by case and outer spaces,
    // and it still counts as taken.
    QTest::newRow("same name, other case")
        << "company"
        << "5"
        << " IŞIK LTD "
        << "x"
        << "Hata"
        << "\r\nOLUŞTURMAK İSTEDİĞİNİZ ŞİRKET ADI MEVCUT.\r\nFARKLI BİR ŞİRKET ADI GİRİNİZ."
        << "sirketAdi";
    // Number 3 is taken by the set-up company; focus goes to the name field here, not the number
    // field.
    QTest::newRow("same number") << "company"
                                 << "3"
                                 << "Başka"
                                 << "x"
                                 << "Hata"
                                 << "\r\nOLUŞTURMAK İSTEDİĞİNİZ ŞİRKET NO MEVCUT.\r\nFARKLI BİR ŞİRKET NO GİRİNİZ."
                                 << "sirketAdi";
    // A directory named for company 5 exists though the list has no company 5; the message is a
    // warning, and no focus is checked.
    QTest::newRow("stray directory")
        << "stray"
        << "5"
        << "Deneme"
        << "x"
        << "Uyarı"
        << "\r\nŞirket Listesinde Tanımlı Olmayan\r\nOluşturmaya çalıştığınız Şirket No "
           "değerine sahip Dizin Bulundu\r\n\r\nÇözüm - 1: Programı kurduğunuz dizine girip "
           "oluşturmaya \r\nçalıştığınız şirket numarasına sahip bir dizin olduğunu "
           "\r\ngöreceksiniz.\r\nEğer bu dizin boş ise yada kullanılmayan bir şirkete "
           "aitse\r\nbu dizini silebilir ve işleme devam edebilirsiniz."
        << "";
    // With the whole template directory removed, there is nothing to copy from.
    QTest::newRow("no template directory") << "noTemplates"
                                           << "5"
                                           << "Deneme"
                                           << "x"
                                           << "Hata"
                                           << "\r\nVeri Tabanı Kaynağı Bulunamadı."
                                           << "";
    // Only the template sirket.db is removed, and the same message as a missing directory is
    // expected.
    QTest::newRow("empty template directory") << "emptyTemplates"
                                              << "5"
                                              << "Deneme"
                                              << "x"
                                              << "Hata"
                                              << "\r\nVeri Tabanı Kaynağı Bulunamadı."
                                              << "";
}

// Fills the row's values and parks focus on hatirlatma, so any move of focus after the message can
// be seen. It then expects exactly one message with the row's text and caption, the create page
// still shown, the list size unchanged and no file with company 5's suffix.
void TestTkullanici_islemleri::createRefuses()
{
    QFETCH(QString, setup);
    QFETCH(QString, number);
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(QString, caption);
    QFETCH(QString, message);
    QFETCH(QString, focus);

    TestProgramDir dir;
    QVERIFY(dir.openCompanyList());
    // The set-up runs before rowsBefore is taken, so the company made for the duplicate rows is
    // part of the count.
    if (setup == u"company")
        QVERIFY(dir.createCompany(QStringLiteral("3"), QStringLiteral("ışık ltd"), QStringLiteral("x")));
    else if (setup == u"stray")
        QVERIFY(QDir().mkpath(dir.file(QStringLiteral("5"))));
    else if (setup == u"noTemplates")
        QVERIFY(QDir(session().templateDir()).removeRecursively());
    else if (setup == u"emptyTemplates")
        QVERIFY(QFile::remove(session().templateDir() + QStringLiteral("/sirket.db")));
    const qsizetype rowsBefore = CompanyList::load().size();

    Tkullanici_islemleri dialog(Page::Yeni_Kullanici, {});
    field(&dialog, QStringLiteral("sirketNo"))->setText(number);
    field(&dialog, QStringLiteral("sirketAdi"))->setText(name);
    field(&dialog, QStringLiteral("parola"))->setText(password);
    // Focus starts away from every field a refusal can point to, so the focus check proves the
    // dialog moved it.
    field(&dialog, QStringLiteral("hatirlatma"))->setFocus();

    MessageScript script;
    script.expect(message);
    click(&dialog, QStringLiteral("Yeni_Kullanici"), QStringLiteral("OLUŞTUR"));
    VERIFY_MESSAGES(script);
    QCOMPARE(script.recorded().size(), 1);
    QCOMPARE(script.recorded().first().text, message);
    QCOMPARE(script.recorded().first().caption, caption);
    if (!focus.isEmpty())
        QCOMPARE(dialog.focusWidget()->objectName(), focus);
    QCOMPARE(currentPage(&dialog), QStringLiteral("Yeni_Kullanici"));
    QCOMPARE(CompanyList::load().size(), rowsBefore);
    // No file for company 5 exists after a refusal, so every refusal here happens before anything
    // is copied.
    QVERIFY(CompanyFiles::companyFiles(session().dataDir(), QStringLiteral("5")).isEmpty());
}

void TestTkullanici_islemleri::createMakesFilesAndRow()
{
    TestProgramDir dir;
    QVERIFY(dir.openCompanyList());
    // A second template file is copied under the same naming rule, bytes untouched.
    QVERIFY(writeFile(session().templateDir() + QStringLiteral("/anastokgirisi.PX"), "px bytes"));

    Tkullanici_islemleri dialog(Page::Yeni_Kullanici, {});
    // The info label starts with the program directory in native form.
    QVERIFY(dialog.findChild<QLabel *>(QStringLiteral("bilgi"))
                ->text()
                .startsWith(QStringLiteral("DİKKAT:Bu işlem sonrasında ") + native(dir.path())
                            + QStringLiteral(" Dizininde Girmiş olduğunuz KULLANICI KODU")));
    field(&dialog, QStringLiteral("sirketNo"))->setText(QStringLiteral("5"));
    // Outer spaces of the name are trimmed when stored, giving Deneme Ltd.
    field(&dialog, QStringLiteral("sirketAdi"))->setText(QStringLiteral("  Deneme Ltd  "));
    field(&dialog, QStringLiteral("parola"))->setText(QStringLiteral("gizli"));
    field(&dialog, QStringLiteral("hatirlatma"))->setText(QStringLiteral("kedinin adı"));

    // An empty script means creation must finish without any message box.
    MessageScript script;
    click(&dialog, QStringLiteral("Yeni_Kullanici"), QStringLiteral("OLUŞTUR"));
    VERIFY_MESSAGES(script);

    const QString data = session().dataDir() + u'/';
    QCOMPARE(bytesOf(data + QStringLiteral("anastokgirisi_5.PX")), QByteArray("px bytes"));
    // The template tables come out renamed for company 5, and every table in sirket_5.db ends in
    // _5.
    const QStringList tables = tablesIn(data + QStringLiteral("sirket_5.db"));
    QVERIFY(tables.contains(QStringLiteral("anastokgirisi_5")));
    QVERIFY(tables.contains(QStringLiteral("stokhareketi_5")));
    QVERIFY(tables.contains(QStringLiteral("ref_anastokgirisi_5")));
    for (const QString &t : tables)
        QVERIFY2(t.endsWith(QStringLiteral("_5")), qPrintable(t));

    const QList<CompanyRow> rows = CompanyList::load();
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].KOD, QStringLiteral("5"));
    QCOMPARE(rows[0].AD, QStringLiteral("Deneme Ltd"));
    // The row stores the digest of gizli, not the password itself; S_SOR is on, SIFRE2 is empty
    // and SGRS is not set.
    QCOMPARE(rows[0].SIFRE, passwordDigest(QStringLiteral("gizli")));
    QCOMPARE(rows[0].GSORU, QStringLiteral("kedinin adı"));
    QVERIFY(rows[0].S_SOR);
    QVERIFY(rows[0].SIFRE2.isEmpty());
    QVERIFY(!rows[0].SGRS.isValid());

    QCOMPARE(currentPage(&dialog), QStringLiteral("SONN"));
    // The result is the success line followed by the pattern for company 5's files under the
    // program directory's dbs folder, in native form.
    QCOMPARE(dialog.resultLine(),
             QStringLiteral("Sonuç : Şirket başarıyla oluşturuldu...\r\n")
                 + native(dir.path() + QStringLiteral("dbs/*_5.*")));
    QVERIFY(dialog.findChild<QProgressBar *>(QStringLiteral("olusturmaIlerleme"))->isHidden());
    click(&dialog, QStringLiteral("SONN"), QStringLiteral("ÇIKIŞ"));
    // ÇIKIŞ on the result page closes the dialog as accepted.
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
}

// A leftover anastokgirisi_5.PX in the data directory is not overwritten. Creation reports it in a
// plain message, keeps its bytes, and still builds sirket_5.db and the list row.
void TestTkullanici_islemleri::createKeepsAndReportsExistingFile()
{
    TestProgramDir dir;
    QVERIFY(dir.openCompanyList());
    QVERIFY(writeFile(session().templateDir() + QStringLiteral("/anastokgirisi.PX"), "template"));
    const QString existing = session().dataDir() + QStringLiteral("/anastokgirisi_5.PX");
    QVERIFY(writeFile(existing, "left over"));

    Tkullanici_islemleri dialog(Page::Yeni_Kullanici, {});
    field(&dialog, QStringLiteral("sirketNo"))->setText(QStringLiteral("5"));
    field(&dialog, QStringLiteral("sirketAdi"))->setText(QStringLiteral("Deneme"));
    field(&dialog, QStringLiteral("parola"))->setText(QStringLiteral("x"));
    MessageScript script;
    script.expect(QStringLiteral("Dosya mevcut : ") + native(existing));
    click(&dialog, QStringLiteral("Yeni_Kullanici"), QStringLiteral("OLUŞTUR"));
    VERIFY_MESSAGES(script);
    QCOMPARE(script.recorded().first().kind, Msg::Kind::Plain);
    QCOMPARE(bytesOf(existing), QByteArray("left over"));
    QVERIFY(tablesIn(session().dataDir() + QStringLiteral("/sirket_5.db")).contains(QStringLiteral("anastokgirisi_5")));
    QCOMPARE(rowOf(QStringLiteral("5")).AD, QStringLiteral("Deneme"));
}

void TestTkullanici_islemleri::createFailureTakesBackItsFiles_data()
{
    // Each row adds one extra template file, may block a target name with a directory, and names
    // the file the error message must point to.
    QTest::addColumn<QString>("extraTemplate");
    QTest::addColumn<QByteArray>("extraBytes");
    QTest::addColumn<QString>("blockedTarget");
    QTest::addColumn<QString>("failedFile");

    // "a.txt" is copied before the blocked sirket_5.db and must be taken back.
    QTest::newRow("target name taken by a directory") << "a.txt" << QByteArray("text") << "sirket_5.db"
                                                      << "sirket_5.db";
    // sirket_5.db is copied and prepared first; the broken one fails while being prepared.
    QTest::newRow("template that is no database") << "zbozuk.db" << QByteArray(4096, 'x') << ""
                                                  << "zbozuk_5.db";
}

// After a failed copy or preparation, the error names the failing file, the list stays empty, and
// the create page stays enabled for another try. Nothing with _5 is left in the data directory
// except the blocking directory itself.
void TestTkullanici_islemleri::createFailureTakesBackItsFiles()
{
    QFETCH(QString, extraTemplate);
    QFETCH(QByteArray, extraBytes);
    QFETCH(QString, blockedTarget);
    QFETCH(QString, failedFile);

    TestProgramDir dir;
    QVERIFY(dir.openCompanyList());
    QVERIFY(writeFile(session().templateDir() + u'/' + extraTemplate, extraBytes));
    const QString data = session().dataDir() + u'/';
    // A directory already at the target's path makes the copy of that file fail.
    if (!blockedTarget.isEmpty())
        QVERIFY(QDir().mkpath(data + blockedTarget));

    Tkullanici_islemleri dialog(Page::Yeni_Kullanici, {});
    field(&dialog, QStringLiteral("sirketNo"))->setText(QStringLiteral("5"));
    field(&dialog, QStringLiteral("sirketAdi"))->setText(QStringLiteral("Deneme"));
    field(&dialog, QStringLiteral("parola"))->setText(QStringLiteral("x"));
    MessageScript script;
    script.expect(QStringLiteral("\r\nŞirket dosyaları oluşturulamadı.\r\n") + native(data + failedFile));
    click(&dialog, QStringLiteral("Yeni_Kullanici"), QStringLiteral("OLUŞTUR"));
    VERIFY_MESSAGES(script);
    QCOMPARE(script.recorded().first().kind, Msg::Kind::Error);

    QVERIFY(CompanyList::isEmpty());
    QCOMPARE(currentPage(&dialog), QStringLiteral("Yeni_Kullanici"));
    QVERIFY(dialog.findChild<QWidget *>(QStringLiteral("Yeni_Kullanici"))->isEnabled());
    QStringList left = QDir(data).entryList({QStringLiteral("*_5*")}, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    // Only the blocking directory may remain; every file the attempt made is gone.
    QCOMPARE(left, blockedTarget.isEmpty() ? QStringList() : QStringList{blockedTarget});
}

// Holding the list lock makes writing the new row fail. The error is shown, the copied files are
// removed again, and the page stays usable. After the lock is released, the same click succeeds.
void TestTkullanici_islemleri::createReportsAListThatCannotBeWritten()
{
    TestProgramDir dir;
    QVERIFY(dir.openCompanyList());
    Tkullanici_islemleri dialog(Page::Yeni_Kullanici, {});
    field(&dialog, QStringLiteral("sirketNo"))->setText(QStringLiteral("5"));
    field(&dialog, QStringLiteral("sirketAdi"))->setText(QStringLiteral("Deneme"));
    field(&dialog, QStringLiteral("parola"))->setText(QStringLiteral("x"));

    // The lock is taken after the fields are filled and before the click, so only the list write
    // is blocked.
    CompanyListLock lock;
    QVERIFY(lock.isHeld());
    MessageScript script;
    script.expect(QStringLiteral("\r\nŞirket, şirket listesine eklenemedi."));
    click(&dialog, QStringLiteral("Yeni_Kullanici"), QStringLiteral("OLUŞTUR"));
    VERIFY_MESSAGES(script);
    // Released right after the failed attempt so the retry below can write the list.
    lock.release();
    QCOMPARE(script.recorded().first().kind, Msg::Kind::Error);
    QCOMPARE(currentPage(&dialog), QStringLiteral("Yeni_Kullanici"));
    QVERIFY(dialog.findChild<QWidget *>(QStringLiteral("Yeni_Kullanici"))->isEnabled());
    QVERIFY(CompanyList::isEmpty());
    QCOMPARE(
        QDir(session().dataDir()).entryList({QStringLiteral("*_5*")}, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot),
        QStringList());

    // The same typing succeeds once the list is free again.
    click(&dialog, QStringLiteral("Yeni_Kullanici"), QStringLiteral("OLUŞTUR"));
    // The retry adds no message of its own: the script has no expectations left and must stay
    // satisfied.
    VERIFY_MESSAGES(script);
    QCOMPARE(currentPage(&dialog), QStringLiteral("SONN"));
    QCOMPARE(rowOf(QStringLiteral("5")).AD, QStringLiteral("Deneme"));
}

void TestTkullanici_islemleri::typedCharactersAreFiltered_data()
{
    // The number field keeps only digits, so 1a2 !3- becomes 123. The text fields drop ! " % ' * ;
    // ^ and keep letters, digits and the dot, so A!b"c%d'e*f;g^h.1 becomes Abcdefgh.1.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");

    QTest::newRow("company number") << "sirketNo"
                                    << "1a2 !3-"
                                    << "123";
    const QString typed = QStringLiteral("A!b\"c%d'e*f;g^h.1");
    const QString kept = QStringLiteral("Abcdefgh.1");
    for (const char *name : {"sirketAdi", "parola", "hatirlatma", "eskiParola", "yeniParola", "parolaDogrula",
                             "sifreHatirlatma", "yeniAd"})
        QTest::newRow(name) << name << typed << kept;
}

// Types with real key events, since the filter is checked on typed keys. Backspace then removes
// the last kept character, 3 or 1, leaving 12 or Abcdefgh.
void TestTkullanici_islemleri::typedCharactersAreFiltered()
{
    QFETCH(QString, name);
    QFETCH(QString, typed);
    QFETCH(QString, expected);

    TestProgramDir dir;
    Tkullanici_islemleri dialog(Page::Yeni_Kullanici, {});
    QLineEdit *edit = field(&dialog, name);
    QVERIFY(edit);
    edit->clear();
    QTest::keyClicks(edit, typed);
    QCOMPARE(edit->text(), expected);
    // Editing keys are never refused, not even by the digits-only field.
    QTest::keyClick(edit, Qt::Key_Backspace);
    QCOMPARE(edit->text(), expected.chopped(1));
}

// Ctrl+V puts a!; into both the digits-only number field and the name field unchanged, because the
// filter acts on typed keys only.
void TestTkullanici_islemleri::pasteIsNotFiltered()
{
    TestProgramDir dir;
    Tkullanici_islemleri dialog(Page::Yeni_Kullanici, {});
    for (const QString &name : {QStringLiteral("sirketNo"), QStringLiteral("sirketAdi")}) {
        QLineEdit *edit = field(&dialog, name);
        QGuiApplication::clipboard()->setText(QStringLiteral("a!;"));
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(edit->text(), QStringLiteral("a!;"));
    }
}

// Five fields use password echo, and the style's password character for each must be the star.
void TestTkullanici_islemleri::passwordFieldsShowStars()
{
    TestProgramDir dir;
    Tkullanici_islemleri dialog(Page::Yeni_Kullanici, {});
    for (const char *name : {"parola", "hatirlatma", "eskiParola", "yeniParola", "parolaDogrula"}) {
        QLineEdit *edit = field(&dialog, QLatin1String(name));
        QCOMPARE(edit->echoMode(), QLineEdit::Password);
        QCOMPARE(edit->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, edit), int(u'*'));
    }
}

void TestTkullanici_islemleri::changePassword_data()
{
    // Each row gives old, new and confirmation passwords, the error expected, and the field that
    // must get focus; an empty message means the change should succeed.
    QTest::addColumn<QString>("oldPassword");
    QTest::addColumn<QString>("newPassword");
    QTest::addColumn<QString>("confirmation");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");

    QTest::newRow("wrong old password") << "Gizli"
                                        << "yeni"
                                        << "yeni"
                                        << "\r\nESKİ KULLANICI PAROLASINI YANLIŞ GİRDİNİZ..."
                                        << "eskiParola";
    // The second password logs in but does not change the first.
    QTest::newRow("second password as the old one") << "yedek"
                                                    << "yeni"
                                                    << "yeni"
                                                    << "\r\nESKİ KULLANICI PAROLASINI YANLIŞ GİRDİNİZ..."
                                                    << "eskiParola";
    // yenı, with a dotless ı, differs from yeni; focus goes back to the new password field.
    QTest::newRow("confirmation differs") << "gizli"
                                          << "yeni"
                                          << "yenı"
                                          << "\r\nGİRDİĞİNİZ ŞİFRELER BİRBİRİNİ TUTMUYOR."
                                          << "yeniParola";
    QTest::newRow("changed") << "gizli"
                             << "yeni"
                             << "yeni"
                             << ""
                             << "";
    // Empty new and confirmation passwords match and are accepted; the stored SIFRE becomes the
    // digest of the empty string.
    QTest::newRow("empty new password") << "gizli"
                                        << ""
                                        << ""
                                        << ""
                                        << "";
}

// Company 7 gets hint kedi, S_SOR 0 and the digest of yedek as SIFRE2, set straight in kblg. The
// dialog then opens on the password page with the row read back, and the hint field is changed to
// köpek before SON.
void TestTkullanici_islemleri::changePassword()
{
    QFETCH(QString, oldPassword);
    QFETCH(QString, newPassword);
    QFETCH(QString, confirmation);
    QFETCH(QString, message);
    QFETCH(QString, focus);

    TestCompany company({.name = QStringLiteral("Yedi"), .password = QStringLiteral("gizli"), .enter = false});
    QVERIFY(company.ready);
    // Writing kblg directly changes the row that rowOf reads next, so the dialog starts from these
    // values.
    QVERIFY(QSqlQuery(Database::connection())
                .exec(QStringLiteral("UPDATE kblg SET GSORU = 'kedi', S_SOR = 0, SIFRE2 = '%1'")
                          .arg(passwordDigest(QStringLiteral("yedek")))));
    const CompanyRow before = rowOf(QStringLiteral("7"));

    Tkullanici_islemleri dialog(Page::Sifre_Degistir, before);
    QCOMPARE(currentPage(&dialog), QStringLiteral("Sifre_Degistir"));
    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("sifreSirketAdi"))->text(),
             QStringLiteral("Şifresi Değiştirilecek Kullanıcı Adı :Yedi"));
    QCOMPARE(field(&dialog, QStringLiteral("sifreHatirlatma"))->text(), QStringLiteral("kedi"));
    field(&dialog, QStringLiteral("eskiParola"))->setText(oldPassword);
    field(&dialog, QStringLiteral("yeniParola"))->setText(newPassword);
    field(&dialog, QStringLiteral("parolaDogrula"))->setText(confirmation);
    field(&dialog, QStringLiteral("sifreHatirlatma"))->setText(QStringLiteral("köpek"));

    MessageScript script;
    if (!message.isEmpty())
        script.expect(message);
    click(&dialog, QStringLiteral("Sifre_Degistir"), QStringLiteral("SON"));
    VERIFY_MESSAGES(script);

    const CompanyRow after = rowOf(QStringLiteral("7"));
    // On an error, the password and hint stay as they were, focus is on the named field, and the
    // page does not move on.
    if (!message.isEmpty()) {
        QCOMPARE(script.recorded().first().kind, Msg::Kind::Error);
        QCOMPARE(dialog.focusWidget()->objectName(), focus);
        QCOMPARE(currentPage(&dialog), QStringLiteral("Sifre_Degistir"));
        QCOMPARE(after.SIFRE, before.SIFRE);
        QCOMPARE(after.GSORU, QStringLiteral("kedi"));
        return;
    }
    QCOMPARE(after.SIFRE, passwordDigest(newPassword));
    QCOMPARE(after.GSORU, QStringLiteral("köpek"));
    // A successful change sets S_SOR back on, though it started at 0.
    QVERIFY(after.S_SOR);
    QCOMPARE(currentPage(&dialog), QStringLiteral("SONN"));
    QCOMPARE(dialog.resultLine(), QStringLiteral("Sonuç : Şifreniz başarıyla değiştirildi..."));
}

// Rename keeps the name exactly as typed, outer spaces and ampersand included, while create trims
// the name.
void TestTkullanici_islemleri::renameTakesNameAsTyped()
{
    TestCompany company({.name = QStringLiteral("Yedi"), .password = QStringLiteral("gizli"), .enter = false});
    QVERIFY(company.ready);
    Tkullanici_islemleri dialog(Page::Degis, rowOf(QStringLiteral("7")));
    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("degisSirketAdi"))->text(),
             QStringLiteral("Değiştirilecek Şirket Adı :Yedi"));
    field(&dialog, QStringLiteral("yeniAd"))->setText(QStringLiteral(" Yedi & Oğulları "));
    MessageScript script;
    click(&dialog, QStringLiteral("Degis"), QStringLiteral("SON"));
    VERIFY_MESSAGES(script);
    QCOMPARE(rowOf(QStringLiteral("7")).AD, QStringLiteral(" Yedi & Oğulları "));
    QCOMPARE(dialog.resultLine(), QStringLiteral("Sonuç : Şirket adı başarıyla değiştirildi..."));
}

void TestTkullanici_islemleri::enterMovesOnAndRunsThePage_data()
{
    // Fields are filled in focus order with Return after each, and the last Return runs the page.
    // Create takes number 8, a name, password gizli and an empty hint; the password page takes
    // old, new, confirmation and hint; rename takes one name.
    QTest::addColumn<int>("page");
    QTest::addColumn<QStringList>("typed"); // one entry per field, Enter after each
    QTest::addColumn<QString>("result");
    QTest::newRow("create") << int(Page::Yeni_Kullanici) << QStringList{"8", "Sekiz", "gizli", ""}
                            << "Sonuç : Şirket başarıyla oluşturuldu...";
    QTest::newRow("password") << int(Page::Sifre_Degistir) << QStringList{"gizli", "yeni", "yeni", "ipucu"}
                              << "Sonuç : Şifreniz başarıyla değiştirildi...";
    QTest::newRow("rename") << int(Page::Degis) << QStringList{"Yedi Ltd"}
                            << "Sonuç : Şirket adı başarıyla değiştirildi...";
}

// The dialog is shown and activated so the focus widget is real. After each Return, focus must sit
// on a line edit, or the loop fails at that entry.
void TestTkullanici_islemleri::enterMovesOnAndRunsThePage()
{
    QFETCH(int, page);
    QFETCH(QStringList, typed);
    QFETCH(QString, result);
    TestProgramDir dir;
    QVERIFY(dir.openCompanyList());
    CompanyRow row;
    // The password and rename pages need an existing company 7 with password gizli.
    if (Page(page) != Page::Yeni_Kullanici) {
        QVERIFY(dir.createCompany(QStringLiteral("7"), QStringLiteral("Yedi"), QStringLiteral("gizli")));
        row = rowOf(QStringLiteral("7"));
    }
    Tkullanici_islemleri dialog(Page(page), row);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    MessageScript script;
    for (const QString &text : typed) {
        auto *edit = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        QVERIFY2(edit, qPrintable(text));
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    }
    VERIFY_MESSAGES(script);
    QCOMPARE(currentPage(&dialog), QStringLiteral("SONN"));
    QVERIFY(dialog.resultLine().startsWith(result));
}

// The delete page names the company with its code, counts the 3 files and lists each in native
// form, without sirket_17.db. The recycle bin choice is checked by default.
void TestTkullanici_islemleri::deletePageListsCompanyFiles()
{
    DeleteFixture fx;
    QVERIFY(fx.setUp());
    Tkullanici_islemleri dialog(Page::Sil, rowOf(QStringLiteral("7")));
    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("silSirketAdi"))->text(),
             QStringLiteral("Silinecek şirket adı :Yedi ; 7"));
    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("dosyaBaslik"))->text(),
             QStringLiteral("Silinecek Kullanıcı Dosyaları  [ 3 Dosya ] :"));
    auto *list = dialog.findChild<QListWidget *>(QStringLiteral("dosyaListesi"));
    QStringList shown;
    for (int i = 0; i < list->count(); ++i)
        shown << list->item(i)->text();
    QStringList expected;
    for (const QString &f : fx.files.keys())
        expected << native(f);
    // The QMap keys come out sorted, so the shown list is sorted before comparing.
    shown.sort();
    QCOMPARE(shown, expected);
    QVERIFY(dialog.findChild<QRadioButton *>(QStringLiteral("geriDonusum"))->isChecked());
}

void TestTkullanici_islemleri::deleteRemovesFilesAndRow_data()
{
    QTest::addColumn<bool>("forGood");
    QTest::newRow("Tamamen Sil") << true;
    QTest::newRow("Geri Dönüşüm Kutusu") << false;
}

void TestTkullanici_islemleri::deleteRemovesFilesAndRow()
{
    QFETCH(bool, forGood);
    DeleteFixture fx;
    QVERIFY(fx.setUp());
    // Empties the trash first, so the check at the end sees only this deletion's files.
    QDir(m_dataHome.path() + QStringLiteral("/Trash")).removeRecursively();

    Tkullanici_islemleri dialog(Page::Sil, rowOf(QStringLiteral("7")));
    if (forGood)
        dialog.findChild<QRadioButton *>(QStringLiteral("tamamenSil"))->setChecked(true);
    MessageScript script;
    answerDeletion(script);
    click(&dialog, QStringLiteral("Sil"), QStringLiteral("SON"));
    VERIFY_MESSAGES(script);

    // The first message is a masked password box, the second a warning whose default is No, and
    // the third a Yes or No give-up question.
    const QList<Msg::Message> &m = script.recorded();
    QCOMPARE(m[0].kind, Msg::Kind::Input);
    QCOMPARE(m[0].caption, QStringLiteral("@@Parola?"));
    QCOMPARE(m[0].text, QStringLiteral("Şirketi silebilmeniz için\rKullanıcı parolasını giriniz."));
    QVERIFY(m[0].password);
    QCOMPARE(m[1].caption, QStringLiteral("Dikkat !!!"));
    QCOMPARE(m[1].text, QStringLiteral("\r\nAktif Şirket Silinecek\r\n\r\nİşlemi onatlıyor musunuz?"));
    QCOMPARE(m[1].defaultButton, Msg::No);
    QCOMPARE(m[2].caption, QStringLiteral("Uyarı"));
    QCOMPARE(m[2].text, QStringLiteral("\r\nŞirket silme işleminden vazgeçilsin mi?"));
    QCOMPARE(m[2].buttons, Msg::Buttons(Msg::Yes) | Msg::No);

    // Company 7's files and its list row are gone, while company 17's file keeps its bytes.
    QVERIFY(CompanyFiles::companyFiles(session().dataDir(), QStringLiteral("7")).isEmpty());
    QCOMPARE(bytesOf(fx.otherCompanyFile), QByteArray("another company"));
    QVERIFY(CompanyList::isEmpty());
    QCOMPARE(currentPage(&dialog), QStringLiteral("SONN"));
    QCOMPARE(dialog.resultLine(), QStringLiteral("Sonuç : Şirket dosyaları silidi..."));

    // Either way, one backup folder holds every deleted file with its old bytes. Only the recycle
    // bin choice also leaves a copy under Trash/files.
    const QStringList backups = fx.backupDirs();
    QCOMPARE(backups.size(), 1);
    for (auto it = fx.files.cbegin(); it != fx.files.cend(); ++it) {
        const QString name = QFileInfo(it.key()).fileName();
        QCOMPARE(bytesOf(session().workDir + backups[0] + u'/' + name), it.value());
        QCOMPARE(QFile::exists(m_dataHome.path() + QStringLiteral("/Trash/files/") + name), !forGood);
    }
}

void TestTkullanici_islemleri::deleteStops_data()
{
    // stopAt picks where the deletion stops; lastMessage is a part of the text the last message
    // must contain.
    QTest::addColumn<QString>("stopAt");
    QTest::addColumn<QString>("lastMessage");
    QTest::newRow("no company code") << "code"
                                     << "\r\nKullanıcı koduna erişilemedi.";
    QTest::newRow("password box cancelled") << "cancel"
                                            << "Şirketi silebilmeniz";
    QTest::newRow("wrong password") << "wrong"
                                    << "\r\nPAROLA DOĞRULANAMADI...";
    QTest::newRow("second password") << "second"
                                     << "\r\nPAROLA DOĞRULANAMADI...";
    QTest::newRow("not confirmed") << "no"
                                   << "Aktif Şirket Silinecek";
    QTest::newRow("given up") << "giveUp"
                              << "vazgeçilsin mi";
}

// After each stop, the page stays Sil and company 7's files and name are unchanged.
void TestTkullanici_islemleri::deleteStops()
{
    QFETCH(QString, stopAt);
    QFETCH(QString, lastMessage);
    DeleteFixture fx;
    QVERIFY(fx.setUp());
    CompanyRow row = rowOf(QStringLiteral("7"));
    // With KOD emptied, the code check fails before the password is even asked for.
    if (stopAt == u"code")
        row.KOD.clear();
    // The second password opens the company but does not delete it.
    if (stopAt == u"second")
        row.SIFRE2 = passwordDigest(QStringLiteral("yedek"));

    Tkullanici_islemleri dialog(Page::Sil, row);
    dialog.findChild<QRadioButton *>(QStringLiteral("tamamenSil"))->setChecked(true);
    MessageScript script;
    if (stopAt == u"code") {
        script.expect(lastMessage);
    } else if (stopAt == u"cancel") {
        // Cancel in the password box ends the deletion even with the right password typed.
        script.expect(lastMessage, Msg::Cancel, QStringLiteral("gizli"));
    } else if (stopAt == u"wrong" || stopAt == u"second") {
        const QString typed = stopAt == u"wrong" ? QStringLiteral("Gizli") : QStringLiteral("yedek");
        script.expect(QStringLiteral("Şirketi silebilmeniz"), Msg::Ok, typed).expect(lastMessage);
    } else {
        script.expect(QStringLiteral("Şirketi silebilmeniz"), Msg::Ok, QStringLiteral("gizli"))
            .expect(QStringLiteral("Aktif Şirket Silinecek"), stopAt == u"no" ? Msg::No : Msg::Yes);
        if (stopAt == u"giveUp")
            script.expect(lastMessage, Msg::Yes);
    }
    click(&dialog, QStringLiteral("Sil"), QStringLiteral("SON"));
    VERIFY_MESSAGES(script);
    QVERIFY(script.recorded().last().text.contains(lastMessage));
    QCOMPARE(currentPage(&dialog), QStringLiteral("Sil"));
    fx.verifyUnchanged();
}

void TestTkullanici_islemleri::failedRemovalRestoresEveryFile()
{
    DeleteFixture fx;
    QVERIFY(fx.setUp());
    Tkullanici_islemleri dialog(Page::Sil, rowOf(QStringLiteral("7")));
    int calls = 0;
    // The remover deletes the first file, then reports failure on the second without deleting it,
    // so calls goes 1, then 2. The dialog stops removing after that failure, and every file must
    // end up back with its old bytes.
    dialog.setRemover([&calls](const QString &file) { return ++calls < 2 && QFile::remove(file); });

    MessageScript script;
    answerDeletion(script);
    script.expect(QStringLiteral("\r\nŞirket Silinemedi."));
    click(&dialog, QStringLiteral("Sil"), QStringLiteral("SON"));
    VERIFY_MESSAGES(script);
    QCOMPARE(calls, 2);
    QCOMPARE(script.recorded().last().caption, QStringLiteral("Dikkat"));
    QCOMPARE(script.recorded().last().kind, Msg::Kind::Error);
    fx.verifyUnchanged();
    QCOMPARE(currentPage(&dialog), QStringLiteral("SONN"));
    QCOMPARE(dialog.resultLine(), QStringLiteral("Sonuç : Şirket SİLİNEMEDİ..."));
    // The one backup folder made for this deletion stays in place after the failure.
    QCOMPARE(fx.backupDirs().size(), 1);
}

// With the list locked the row cannot be removed, so the deletion is undone: files back, name
// kept, company 17's file untouched.
void TestTkullanici_islemleri::deleteKeepsTheCompanyWhenItsRowCannotGo()
{
    DeleteFixture fx;
    QVERIFY(fx.setUp());
    Tkullanici_islemleri dialog(Page::Sil, rowOf(QStringLiteral("7")));
    dialog.findChild<QRadioButton *>(QStringLiteral("tamamenSil"))->setChecked(true);
    CompanyListLock lock;
    QVERIFY(lock.isHeld());
    MessageScript script;
    answerDeletion(script);
    script.expect(QStringLiteral("\r\nŞirket Silinemedi."));
    click(&dialog, QStringLiteral("Sil"), QStringLiteral("SON"));
    VERIFY_MESSAGES(script);
    lock.release();
    QCOMPARE(script.recorded().last().kind, Msg::Kind::Error);
    QCOMPARE(dialog.resultLine(), QStringLiteral("Sonuç : Şirket SİLİNEMEDİ..."));
    fx.verifyUnchanged();
    QCOMPARE(bytesOf(fx.otherCompanyFile), QByteArray("another company"));
}

// Enters company 7 so that its tables are reachable on the default connection. Deletion still
// succeeds, and the table is no longer found through that same connection.
void TestTkullanici_islemleri::deleteDetachesAttachedCompanyFile()
{
    DeleteFixture fx;
    QVERIFY(fx.setUp());
    QVERIFY(fx.company.dir.enterCompany(QStringLiteral("7")));
    QSqlDatabase db = Database::connection();
    QVERIFY(Database::tableExists(db, QStringLiteral("anastokgirisi_7")));

    Tkullanici_islemleri dialog(Page::Sil, rowOf(QStringLiteral("7")));
    dialog.findChild<QRadioButton *>(QStringLiteral("tamamenSil"))->setChecked(true);
    MessageScript script;
    answerDeletion(script);
    click(&dialog, QStringLiteral("Sil"), QStringLiteral("SON"));
    VERIFY_MESSAGES(script);

    QCOMPARE(dialog.resultLine(), QStringLiteral("Sonuç : Şirket dosyaları silidi..."));
    QVERIFY(CompanyFiles::companyFiles(session().dataDir(), QStringLiteral("7")).isEmpty());
    QVERIFY(!Database::tableExists(db, QStringLiteral("anastokgirisi_7")));
}

VR_TEST(TestTkullanici_islemleri)
#include "tst_Tkullanici_islemleri.moc"
