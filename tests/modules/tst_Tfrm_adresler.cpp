/*
 * Tests the address book window Tfrm_adresler over the TADRES dataset of company 7. The areas
 * covered are opening and closing, search filtering by a chosen field, save rules, moving between
 * records, deleting, pictures kept in the program's resimler/adresdef folder, the mail and web
 * buttons, keyboard handling and reports. Each test builds a Book, which inserts the given names,
 * then creates and shows the window; its destructor cancels pending edits before closing. Results
 * are read from the window (fields, list model, picture label) and straight from Adresler_7
 * through Book's static helpers. ModalScope answers file dialogs, MessageScript answers message
 * boxes, and UrlCatcher keeps links from reaching the desktop.
 */
#include "data/Session.h"
#include "data/TDATA_TABLOLAR.h"
#include "modules/address/Tfrm_adresler.h"
#include "platform/ini/IniFile.h"
#include "platform/widgets/ReportPreview.h"
#include "support/MessageScript.h"
#include "support/ModalScope.h"
#include "support/TestCompany.h"
#include "support/TestRegistry.h"
#include "support/TestWidgets.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace TestWidgets;

namespace {

// Takes the links the window hands to the desktop, so nothing is opened.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    // QDesktopServices hands each URL of the four schemes to take by its slot name while this
    // object lives, so take must stay a slot.
    UrlCatcher()
    {
        for (const char *scheme : {"mailto", "http", "https", "file"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "take");
    }
    // Unregistering restores the normal handlers, so later tests open links as usual.
    ~UrlCatcher() override
    {
        for (const char *scheme : {"mailto", "http", "https", "file"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
    QList<QUrl> urls;
public Q_SLOTS:
    void take(const QUrl &url) { urls << url; }
};

// Company 7 with addresses, and its address book shown.
struct Book : TestCompany
{
    // Declared in the derived struct, so the window is destroyed before the TestCompany base and
    // the tables it uses.
    std::unique_ptr<Tfrm_adresler> window;

    explicit Book(const QStringList &names = {})
    {
        // Every address gets the same EMAIL and WWW; linksGoToTheDesktop and the "X" search step
        // in searchNarrowsTheListFromTheNextEdit depend on these values.
        for (const QString &n : names)
            exec(QStringLiteral("INSERT INTO Adresler_7 (ADI_SOYADI, EMAIL, WWW) VALUES (?, ?, ?)"),
                 {QVariant(n), QVariant(QStringLiteral("x@firma.com")), QVariant(QStringLiteral("www.firma.com"))});
        window = std::make_unique<Tfrm_adresler>(tablolar().TADRES);
        window->show();
    }
    ~Book()
    {
        // Closing asks nothing once nothing is pending.
        window->cancelChanges();
        window->close();
    }

    QLineEdit *line(const char *name) const { return edit(window.get(), name); }
    QPlainTextEdit *text(const char *name) const { return child<QPlainTextEdit>(window.get(), name); }
    QLabel *picture() const { return child<QLabel>(window.get(), "RESIM"); }
    QString folder() const { return session().programDir + QStringLiteral("resimler/adresdef/"); }
    // Reads column 0 of each row of the list model, which the tests compare with names, so it
    // shows the filtered list as displayed.
    QStringList listed() const
    {
        QStringList out;
        for (int r = 0; r < window->model()->rowCount(); ++r)
            out << window->model()->index(r, 0).data().toString();
        return out;
    }
    static int count() { return scalar(QStringLiteral("SELECT COUNT(*) FROM Adresler_7")).toInt(); }
    // The name is placed straight into the SQL text, so a name with an apostrophe must be passed
    // doubled (O''Neil). The column may be an expression, as COUNT(*) is in savingFollowsItsRules.
    static QString stored(const QString &name, const QString &column)
    {
        return scalar(QStringLiteral("SELECT %1 FROM Adresler_7 WHERE ADI_SOYADI = '%2'").arg(column, name)).toString();
    }
};

// Returns the path so the call can be used where the file name is needed.
QString writeJpeg(const QString &path, QColor colour, QSize size = {60, 40})
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    image.save(path, "JPG");
    return path;
}

// A picture of 64 million pixels in a small file (one bit a pixel, one colour):
// refused by its size before it is decoded.
QString writeManyPixels(const QString &path)
{
    QImage image(8000, 8000, QImage::Format_Mono);
    image.fill(0);
    image.save(path, "PNG");
    return path;
}

} // namespace

class TestTfrm_adresler : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void showingOpensOnTheFirstAddress();
    void searchNarrowsTheListFromTheNextEdit();
    void savingFollowsItsRules();
    void typedTextOfAnyKindIsStored();
    void movingOnStoresOrHoldsTheAddress();
    void deleteAsksAndKeepsThePictureFile();
    void pictureIsCheckedCopiedAndCleared_data();
    void pictureIsCheckedCopiedAndCleared();
    void pictureStepsRefuseNewAndEmpty();
    void missingPictureFile();
    void linksGoToTheDesktop();
    void keysMoveAndScansOpenNothing();
    void tabFollowsTheFields();
    void detailedReportOfAllPrintsEachOwnPicture();
    void listReportsFollowTheFilter();
    void screenshotWithAPicture();
};

// The model tester watches the list model for the whole test. Closing the window closes both the
// dataset and the model, and showing it again reopens them.
void TestTfrm_adresler::showingOpensOnTheFirstAddress()
{
    Book b({QStringLiteral("Ayşe"), QStringLiteral("Bülent")});
    QVERIFY(b.ready);
    QAbstractItemModelTester tester(b.window->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(b.window->windowTitle(), QStringLiteral("Adres Defteri"));
    QCOMPARE(b.window->SALAN, QStringLiteral("[ADI_SOYADI]="));
    QVERIFY(QDir(b.folder()).exists());
    QCOMPARE(b.line("ADI_SOYADI")->text(), QStringLiteral("Ayşe"));
    QCOMPARE(b.listed(), (QStringList{"Ayşe", "Bülent"}));
    QVERIFY(b.tablolar().TADRES->isActive());
    QCOMPARE(b.picture()->text(), QStringLiteral("Resim Yüklenmemiş"));
    b.window->close();
    QVERIFY(!b.tablolar().TADRES->isActive());
    QVERIFY(!b.window->model()->isOpen());
    b.window->show();
    QVERIFY(b.window->model()->isOpen());
}

// Matching is from the start of the field and ignores case: "ah" lists Ahmet and ahu but not
// Mehmet Ahmetoğlu. Choosing EMAIL changes SALAN at once but filters nothing until the text is
// edited. Then "ah@" matches no address, while "X" matches all four because each EMAIL begins with
// x.
void TestTfrm_adresler::searchNarrowsTheListFromTheNextEdit()
{
    Book b(
        {QStringLiteral("Ahmet"), QStringLiteral("ahu"), QStringLiteral("Mehmet Ahmetoğlu"), QStringLiteral("Işıl")});
    QVERIFY(b.ready);
    QLineEdit *search = b.line("ARA");
    typeText(search, QStringLiteral("ah"));
    QCOMPARE(b.listed(), (QStringList{"Ahmet", "ahu"}));
    QCOMPARE(b.line("ADI_SOYADI")->text(), QStringLiteral("Ahmet"));

    // Another field is used from the next edit of the text on.
    b.window->chooseSearchField(QStringLiteral("EMAIL"));
    QCOMPARE(b.window->SALAN, QStringLiteral("[EMAIL]="));
    QCOMPARE(b.listed(), (QStringList{"Ahmet", "ahu"}));
    typeText(search, QStringLiteral("@"));
    QCOMPARE(b.listed(), QStringList{});
    search->setText(QStringLiteral("X"));
    QCOMPARE(b.listed().size(), 4);

    // Esc empties the search and shows every address.
    QTest::keyClick(search, Qt::Key_Escape);
    QCOMPARE(search->text(), QString());
    QCOMPARE(b.listed().size(), 4);
    b.window->chooseSearchField(QStringLiteral("ADI_SOYADI"));
    typeText(search, QStringLiteral("ı"));
    QCOMPARE(b.listed(), QStringList{"Işıl"});
    QMenu *menu = child<QMenu>(b.window.get(), "SorguAlaniMenu");
    // Nine fields can be searched, and exactly one menu entry is checked at a time.
    QCOMPARE(menu->actions().size(), 9);
    int checked = 0;
    for (QAction *a : menu->actions())
        checked += a->isChecked() ? 1 : 0;
    QCOMPARE(checked, 1);
}

// The first block edits the name and restores it; the save then reports success without any
// message. A name of spaces only is refused with an error, leaves the stored row as it was, and
// keeps the edit pending.
void TestTfrm_adresler::savingFollowsItsRules()
{
    Book b({QStringLiteral("Eski")});
    QVERIFY(b.ready);
    {
        MessageScript none; // unchanged: nothing, not even the name check
        b.line("ADI_SOYADI")->setText(QStringLiteral("  Eski"));
        b.line("ADI_SOYADI")->setText(QStringLiteral("Eski"));
        QVERIFY(b.window->saveRecord());
        VERIFY_MESSAGES(none);
    }
    {
        MessageScript script;
        script.expect(QStringLiteral("KAYDIN ADI-SOYADI BÖLÜMÜNÜ GİRERSENİZ DAHA İYİ OLUR."));
        b.line("ADI_SOYADI")->setText(QStringLiteral("    "));
        QVERIFY(!b.window->saveRecord());
        VERIFY_MESSAGES(script);
        QCOMPARE(script.recorded().first().kind, Msg::Kind::Error);
        QCOMPARE(Book::stored(QStringLiteral("Eski"), QStringLiteral("COUNT(*)")).toInt(), 1);
        QVERIFY(b.window->isModified()); // still being edited
    }
    b.window->cancelChanges();
    QCOMPARE(b.line("ADI_SOYADI")->text(), QStringLiteral("Eski"));

    // The new record's name is trimmed on save, the table grows to 2 rows, and baseline() is
    // updated from the stored row.
    b.window->newRecord();
    QCOMPARE(b.window->baseline().SN, 0);
    QCOMPARE(b.line("ADI_SOYADI")->text(), QString());
    b.line("ADI_SOYADI")->setText(QStringLiteral("  Yeni Kişi  "));
    QVERIFY(b.window->saveRecord());
    QCOMPARE(Book::count(), 2);
    QCOMPARE(b.line("ADI_SOYADI")->text(), QStringLiteral("Yeni Kişi"));
    QVERIFY(b.window->baseline().SN > 0);
    QCOMPARE(b.listed(), (QStringList{"Eski", "Yeni Kişi"}));
}

// Pasted control characters are dropped from both single-line and multi-line fields, while
// newlines inside EVADRESI are kept. ACIKLAMALAR accepts at most 240 characters, so 300 typed
// become 240. Apostrophes are stored as typed.
void TestTfrm_adresler::typedTextOfAnyKindIsStored()
{
    Book b;
    QVERIFY(b.ready);
    b.window->newRecord();
    typeText(b.line("ADI_SOYADI"), QStringLiteral("Şükrü O'Neil"));
    // Text pasted with control characters: they never reach the table.
    QApplication::clipboard()->setText(QStringLiteral("Kadıköy\u0000\u0007 V.D."));
    QTest::keyClick(b.line("VD"), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(b.line("VD")->text(), QStringLiteral("Kadıköy V.D."));
    QApplication::clipboard()->setText(QStringLiteral("Moda Cd. 'A' Blok\u0001\nKadıköy"));
    QTest::keyClick(b.text("EVADRESI"), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(b.text("EVADRESI")->toPlainText(), QStringLiteral("Moda Cd. 'A' Blok\nKadıköy"));
    b.text("ACIKLAMALAR")->setPlainText(QString(300, u'ğ'));
    QCOMPARE(b.text("ACIKLAMALAR")->toPlainText().size(), 240);
    QVERIFY(b.window->saveRecord());
    const QString name = QStringLiteral("Şükrü O''Neil");
    QCOMPARE(Book::stored(name, QStringLiteral("ADI_SOYADI")), QStringLiteral("Şükrü O'Neil"));
    QCOMPARE(Book::stored(name, QStringLiteral("EVADRESI")), QStringLiteral("Moda Cd. 'A' Blok\nKadıköy"));
    QVERIFY(!Book::stored(name, QStringLiteral("VD")).contains(QChar(0)));
    QCOMPARE(Book::stored(name, QStringLiteral("ACIKLAMALAR")), QString(240, u'ğ'));
    QVERIFY(b.errors.isEmpty());
}

// nextRecord stores the pending change to VD before moving. previousRecord on the first address
// stays there.
void TestTfrm_adresler::movingOnStoresOrHoldsTheAddress()
{
    Book b({QStringLiteral("Bir"), QStringLiteral("İki"), QStringLiteral("Üç")});
    QVERIFY(b.ready);
    b.line("VD")->setText(QStringLiteral("Beşiktaş"));
    b.window->nextRecord(); // the change goes with it, as a move stores the address
    QCOMPARE(Book::stored(QStringLiteral("Bir"), QStringLiteral("VD")), QStringLiteral("Beşiktaş"));
    QCOMPARE(b.line("ADI_SOYADI")->text(), QStringLiteral("İki"));
    b.window->lastRecord();
    QCOMPARE(b.line("ADI_SOYADI")->text(), QStringLiteral("Üç"));
    b.window->firstRecord();
    QCOMPARE(b.line("ADI_SOYADI")->text(), QStringLiteral("Bir"));
    b.window->previousRecord();
    QCOMPARE(b.line("ADI_SOYADI")->text(), QStringLiteral("Bir"));

    // A blank name holds the address where it is, in the fields and in the list.
    {
        // The blank name is refused twice, once by nextRecord and once by picking row 2 in the
        // grid. The grid is put back on row 0 with the blank name still in the field.
        MessageScript script;
        script.expect(QStringLiteral("KAYDIN ADI-SOYADI"));
        script.expect(QStringLiteral("KAYDIN ADI-SOYADI"));
        b.line("ADI_SOYADI")->setText(QString());
        b.window->nextRecord();
        QTableView *grid = child<QTableView>(b.window.get(), "DBGrid1");
        grid->setCurrentIndex(b.window->model()->index(2, 0));
        VERIFY_MESSAGES(script);
        QCOMPARE(grid->currentIndex().row(), 0);
        QCOMPARE(b.line("ADI_SOYADI")->text(), QString());
    }
    b.window->cancelChanges();
    // An untouched new address is dropped by a move; nothing is stored.
    b.window->newRecord();
    b.window->lastRecord();
    QCOMPARE(Book::count(), 3);
    QCOMPARE(b.line("ADI_SOYADI")->text(), QStringLiteral("Üç"));
}

// The picture file is planted and named in RESADI directly, then the model is refreshed so the
// window sees it. Refusing the question, whose default button is No, keeps both rows. Accepting it
// deletes the address but leaves the picture file on disk.
void TestTfrm_adresler::deleteAsksAndKeepsThePictureFile()
{
    Book b({QStringLiteral("Bir"), QStringLiteral("İki")});
    QVERIFY(b.ready);
    const QString file = writeJpeg(b.folder() + QStringLiteral("01 10 00 00 000 2.jpg"), Qt::red);
    Book::exec(QStringLiteral("UPDATE Adresler_7 SET RESADI = '01 10 00 00 000 2.jpg' WHERE ADI_SOYADI = 'İki'"));
    b.window->model()->refresh();
    b.window->lastRecord();
    QVERIFY(!b.window->shownPicture().isNull());
    {
        MessageScript script;
        script.expect(QStringLiteral("AKTİF KAYIT SİLİNECEK. ONAYLIYOR MUSUNUZ?"), Msg::No);
        b.window->deleteRecord();
        VERIFY_MESSAGES(script);
        QCOMPARE(script.recorded().first().caption, QStringLiteral("DİKKAT"));
        QCOMPARE(script.recorded().first().defaultButton, Msg::No);
        QCOMPARE(Book::count(), 2);
    }
    {
        MessageScript script;
        script.expect(QStringLiteral("AKTİF KAYIT SİLİNECEK."), Msg::Yes);
        b.window->deleteRecord();
        VERIFY_MESSAGES(script);
    }
    QCOMPARE(b.listed(), QStringList{"Bir"});
    QCOMPARE(b.line("ADI_SOYADI")->text(), QStringLiteral("Bir"));
    QVERIFY(QFile::exists(file));
}

// An empty message means the file is accepted. Any other text is the message shown on refusal,
// after which nothing is stored or copied.
void TestTfrm_adresler::pictureIsCheckedCopiedAndCleared_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message"); // empty: taken in
    QTest::newRow("a JPEG") << "jpeg"
                            << "";
    QTest::newRow("a text file named .jpg") << "text"
                                            << "Seçilen dosya bir resim değil ya da bozuk.";
    QTest::newRow("a cut-off JPEG") << "broken"
                                    << "Seçilen dosya bir resim değil ya da bozuk.";
    QTest::newRow("8000 x 8000 pixels") << "pixels"
                                        << "Resim çok büyük.";
    QTest::newRow("over 30 MB") << "bytes"
                                << "Resim çok büyük.";
}

// Each kind of source file is offered through the file dialog that addPicture opens. A refused
// file leaves RESADI empty and the picture folder without files. An accepted one is copied into
// the folder under a generated name, stored in RESADI, shown, and given that name as its tooltip.
void TestTfrm_adresler::pictureIsCheckedCopiedAndCleared()
{
    QFETCH(QString, kind);
    QFETCH(QString, message);
    Book b({QStringLiteral("Kişi")});
    QVERIFY(b.ready);
    const QString src = b.dir.path() + QStringLiteral("/kaynak.jpg");
    if (kind == QLatin1String("jpeg")) {
        writeJpeg(src, Qt::blue);
    } else if (kind == QLatin1String("text")) {
        QFile f(src);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("bu bir resim degil\n");
    } else if (kind == QLatin1String("broken")) {
        writeJpeg(src, Qt::blue, {400, 300});
        QFile f(src);
        QVERIFY(f.open(QIODevice::ReadWrite));
        // Cutting the 400 x 300 JPEG to 200 bytes keeps a valid start but breaks decoding.
        QVERIFY(f.resize(200));
    } else if (kind == QLatin1String("pixels")) {
        writeManyPixels(src);
    } else {
        writeJpeg(src, Qt::blue);
        QFile f(src);
        QVERIFY(f.open(QIODevice::ReadWrite));
        // Growing the file past 30 MB is enough to refuse it by size; the contents beyond the JPEG
        // do not matter.
        QVERIFY(f.resize(31 * 1024 * 1024)); // sparse: costs no disk
    }
    ModalScope modal([&](QDialog *d) {
        auto *fd = qobject_cast<QFileDialog *>(d);
        if (!fd)
            return int(QDialog::Rejected);
        fd->selectFile(src);
        return int(QDialog::Accepted);
    });
    {
        MessageScript script;
        if (!message.isEmpty())
            script.expect(message);
        b.window->addPicture();
        VERIFY_MESSAGES(script);
    }
    const QString name = Book::stored(QStringLiteral("Kişi"), QStringLiteral("RESADI"));
    if (!message.isEmpty()) {
        QCOMPARE(name, QString());
        QCOMPARE(QDir(b.folder()).entryList(QDir::Files), QStringList{});
        QCOMPARE(b.picture()->text(), QStringLiteral("Resim Yüklenmemiş"));
        return;
    }
    // "DD HH NN SS ZZZ " + SN + the file's extension, in the picture folder.
    QVERIFY2(
        QRegularExpression(QStringLiteral("^\\d\\d \\d\\d \\d\\d \\d\\d \\d\\d\\d 1\\.jpg$")).match(name).hasMatch(),
        qPrintable(name));
    QVERIFY(QFile::exists(b.folder() + name));
    QVERIFY(!b.window->shownPicture().isNull());
    QCOMPARE(b.picture()->toolTip(), name);

    // "Resim Temizle": asked, then the file goes and the name is emptied.
    {
        MessageScript script;
        script.expect(QStringLiteral("AKTİF KAYDIN RESMİ SİLİNECEK."), Msg::No);
        // Answering No keeps the copied file. Yes deletes it, empties RESADI and puts back the
        // label text, and a third call only reports that there is no picture.
        b.window->clearPicture();
        VERIFY_MESSAGES(script);
        QVERIFY(QFile::exists(b.folder() + name));
    }
    {
        MessageScript script;
        script.expect(QStringLiteral("AKTİF KAYDIN RESMİ SİLİNECEK."), Msg::Yes);
        b.window->clearPicture();
        VERIFY_MESSAGES(script);
    }
    QVERIFY(!QFile::exists(b.folder() + name));
    QCOMPARE(Book::stored(QStringLiteral("Kişi"), QStringLiteral("RESADI")), QString());
    QCOMPARE(b.picture()->text(), QStringLiteral("Resim Yüklenmemiş"));
    {
        MessageScript script;
        script.expect(QStringLiteral("\r\nAktif Kaydın Resmi Yok..."));
        b.window->clearPicture();
        VERIFY_MESSAGES(script);
    }
}

// The ModalScope handler fails the test if any dialog opens, so none of these calls reaches the
// file dialog. An empty book makes both picture steps do nothing at all. An unsaved new address
// makes each one refuse with its own message.
void TestTfrm_adresler::pictureStepsRefuseNewAndEmpty()
{
    Book empty;
    QVERIFY(empty.ready);
    ModalScope modal([](QDialog *) {
        QTest::qFail("no file dialog expected", __FILE__, __LINE__);
        return int(QDialog::Rejected);
    });
    {
        MessageScript none; // an empty book: nothing at all
        empty.window->addPicture();
        empty.window->clearPicture();
        VERIFY_MESSAGES(none);
    }
    empty.window->close();
    Book b({QStringLiteral("Bir")});
    b.window->newRecord();
    b.line("ADI_SOYADI")->setText(QStringLiteral("Yeni"));
    {
        MessageScript script;
        script.expect(QStringLiteral("\r\nAktif kayda resim yüklemek için önce kaydı kaydedin..."));
        script.expect(QStringLiteral("\r\nŞuan yeni kayıt modundasınız..."));
        b.window->addPicture();
        b.window->clearPicture();
        VERIFY_MESSAGES(script);
    }
}

void TestTfrm_adresler::missingPictureFile()
{
    Book b;
    QVERIFY(b.ready);
    // Three stored names cover a file that is absent, a path leading out of the picture folder,
    // and an empty name. Each takes its own path in the window.
    Book::exec(QStringLiteral("INSERT INTO Adresler_7 (ADI_SOYADI, RESADI) VALUES ('A', 'yok.jpg'), "
                              "('B', '../../Ayarlar.ini'), ('C', '')"));
    b.window->model()->refresh();
    b.window->firstRecord();
    QCOMPARE(b.picture()->text(), QStringLiteral("Resim Yüklenmemiş"));
    {
        MessageScript script;
        script.expect(QStringLiteral("yok.jpg\r\nResim bulunamadı..."));
        b.window->showPictureOriginal();
        VERIFY_MESSAGES(script);
    }
    // A stored name that points out of the folder reaches no file, not even to delete it.
    b.window->nextRecord();
    const QString settings = session().settingsPath();
    // Opening for append creates the settings file if it is absent, so the later exists check has
    // something to find.
    QFile(settings).open(QIODevice::Append);
    {
        MessageScript script;
        script.expect(QStringLiteral("AKTİF KAYDIN RESMİ SİLİNECEK."), Msg::Yes);
        b.window->clearPicture();
        VERIFY_MESSAGES(script);
    }
    QVERIFY(QFile::exists(settings));
    b.window->nextRecord();
    {
        MessageScript script;
        script.expect(QStringLiteral("\r\nAktif Kişinin Resmi Yok..."));
        b.window->showPictureOriginal();
        VERIFY_MESSAGES(script);
    }
}

void TestTfrm_adresler::linksGoToTheDesktop()
{
    Book b({QStringLiteral("Ayla")});
    QVERIFY(b.ready);
    UrlCatcher catcher;
    QPushButton *mail = button(b.window.get(), "BtnPosta");
    QPushButton *web = button(b.window.get(), "BtnWww");
    mail->click();
    web->click();
    b.line("EMAIL")->setText(QString());
    b.line("WWW")->setText(QStringLiteral("   "));
    mail->click(); // empty fields open nothing
    web->click();
    QCOMPARE(catcher.urls,
             (QList<QUrl>{QUrl(QStringLiteral("mailto:x@firma.com")), QUrl(QStringLiteral("http://www.firma.com"))}));
    QCOMPARE(mail->focusPolicy(), Qt::NoFocus);
}

// Showing the window active puts focus in the search box. Return moves through ADI_SOYADI, VD, VNO
// and EVADRESI, and Ctrl+Return inserts a line break inside EVADRESI. F4 stores the address and F2
// starts a new one with focus on the name.
void TestTfrm_adresler::keysMoveAndScansOpenNothing()
{
    Book b({QStringLiteral("Bir"), QStringLiteral("İki")});
    QVERIFY(b.ready);
    QVERIFY(showActive(b.window.get()));
    QCOMPARE(QApplication::focusWidget(), b.line("ARA"));
    // Enter moves on like Tab, in the order of the fields.
    b.line("ADI_SOYADI")->setFocus();
    const QStringList order = {"VD", "VNO", "EVADRESI"};
    for (const QString &name : order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget()->objectName(), name);
    }
    // Ctrl+Enter types a new line inside a multi-line field.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("a"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("b"));
    QCOMPARE(b.text("EVADRESI")->toPlainText(), QStringLiteral("a\nb"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("ISADRESI"));
    // F4 stores, F2 starts a new address.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4);
    QCOMPARE(Book::stored(QStringLiteral("Bir"), QStringLiteral("EVADRESI")), QStringLiteral("a\nb"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    QCOMPARE(b.window->baseline().SN, 0);
    QCOMPARE(QApplication::focusWidget(), b.line("ADI_SOYADI"));

    // A code and Enter typed at scanner speed into the search box open no menu.
    QMenu *menu = child<QMenu>(b.window.get(), "SorguAlaniMenu");
    b.line("ARA")->setFocus();
    QTest::keyClicks(b.line("ARA"), QStringLiteral("869"));
    QTest::keyClick(b.line("ARA"), Qt::Key_Return);
    QVERIFY(!menu->isVisible());
    // A person's Enter, after a pause, opens it.
    QTest::qWait(Msg::kBurstGapMs + 20);
    QTest::keyClick(b.line("ARA"), Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(menu->isVisible(), 1000);
    menu->close();
    QTest::keyClick(b.line("ARA"), Qt::Key_Escape);
    QCOMPARE(b.line("ARA")->text(), QString());
    // F12 closes.
    QTest::keyClick(b.line("ARA"), Qt::Key_F12);
    QVERIFY(!b.window->isVisible());
}

// Tab follows the fields in table order, then the search box and the grid. The other buttons are
// left out of the chain.
void TestTfrm_adresler::tabFollowsTheFields()
{
    Book b({QStringLiteral("Bir")});
    QVERIFY(b.ready);
    QVERIFY(showActive(b.window.get()));
    // The table's order, the phones in their group, then the search and the list;
    // the "..." buttons and the picture's buttons are reached by mouse only.
    const QStringList chain = {"ADI_SOYADI",  "VD",   "VNO",   "EVADRESI", "ISADRESI",    "EVTELEFONU", "ISTELEFONU",
                               "CEPTELEFONU", "FAKS", "EMAIL", "WWW",      "ACIKLAMALAR", "ARA",        "DBGrid1"};
    b.line("ADI_SOYADI")->setFocus();
    for (int i = 1; i < chain.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), chain.at(i));
    }
}

// For DetailAll, answering Yes gives one image per address in list order, with a null image for
// the address without a picture. Answering No gives only null images. The preview opens non-modal
// under the title ADRES RAPORU. DetailActive prints the fields as currently typed, even before
// they are saved. An address without a picture is printed without the question.
void TestTfrm_adresler::detailedReportOfAllPrintsEachOwnPicture()
{
    Book b({QStringLiteral("Kırmızı"), QStringLiteral("Resimsiz"), QStringLiteral("Mavi")});
    QVERIFY(b.ready);
    writeJpeg(b.folder() + QStringLiteral("k.jpg"), Qt::red);
    writeJpeg(b.folder() + QStringLiteral("m.jpg"), Qt::blue);
    Book::exec(QStringLiteral("UPDATE Adresler_7 SET RESADI = 'k.jpg' WHERE ADI_SOYADI = 'Kırmızı'"));
    Book::exec(QStringLiteral("UPDATE Adresler_7 SET RESADI = 'm.jpg' WHERE ADI_SOYADI = 'Mavi'"));
    b.window->model()->refresh();
    b.window->firstRecord();
    const QString question = QStringLiteral("\r\nKİŞİ RESMİNİN RAPORDA GÖSTERİLMESİNİ İSTER MİSİNİZ?");
    // Gathers the pictures of every page in order, so the index matches the address order in the
    // list.
    auto pictures = [](ReportPreview *p) {
        QList<QImage> out;
        for (const Report::Page &page : p->pageModel().pages)
            for (const Report::PagePicture &pic : page.pictures)
                out << pic.image;
        return out;
    };
    {
        MessageScript script;
        script.expect(question, Msg::Yes);
        std::unique_ptr<ReportPreview> p(b.window->runReport(AddressReports::Kind::DetailAll));
        VERIFY_MESSAGES(script);
        QVERIFY(b.window->KR);
        const QList<QImage> images = pictures(p.get());
        QCOMPARE(images.size(), 3);
        QCOMPARE(images[0].pixelColor(5, 5).red() > 200, true);
        QVERIFY(images[1].isNull());
        QCOMPARE(images[2].pixelColor(5, 5).blue() > 200, true);
        QCOMPARE(p->windowTitle(), QStringLiteral("ADRES RAPORU"));
        QVERIFY(!p->isModal());
    }
    {
        MessageScript script;
        script.expect(question, Msg::No);
        std::unique_ptr<ReportPreview> p(b.window->runReport(AddressReports::Kind::DetailAll));
        VERIFY_MESSAGES(script);
        QVERIFY(!b.window->KR);
        for (const QImage &i : pictures(p.get()))
            QVERIFY(i.isNull());
    }
    // The active address: its fields as typed, its picture when wanted.
    b.text("ACIKLAMALAR")->setPlainText(QStringLiteral("kaydedilmemiş not"));
    {
        MessageScript script;
        script.expect(question, Msg::Yes);
        std::unique_ptr<ReportPreview> p(b.window->runReport(AddressReports::Kind::DetailActive));
        VERIFY_MESSAGES(script);
        QCOMPARE(p->pageModel().pageCount(), 1);
        QCOMPARE(p->pageModel().pages[0].text(QStringLiteral("ACIKLAMALAR"))->text,
                 QStringLiteral("kaydedilmemiş not"));
        QVERIFY(!pictures(p.get()).value(0).isNull());
    }
    // Moving to the last address stores the typed note; stepping back lands on Resimsiz.
    b.window->lastRecord(); // stores the note on the way
    b.window->previousRecord();
    {
        MessageScript none; // no picture: no question
        std::unique_ptr<ReportPreview> p(b.window->runReport(AddressReports::Kind::DetailActive));
        VERIFY_MESSAGES(none);
        QCOMPARE(p->pageModel().pages[0].text(QStringLiteral("ADI_SOYADI"))->text, QStringLiteral("Resimsiz"));
    }
}

// With "al" in the search box, the Phones report lists only Ali and Alper. It carries its heading,
// a print date line and the page number.
void TestTfrm_adresler::listReportsFollowTheFilter()
{
    Book b({QStringLiteral("Ali"), QStringLiteral("Veli"), QStringLiteral("Alper")});
    QVERIFY(b.ready);
    typeText(b.line("ARA"), QStringLiteral("al"));
    MessageScript none;
    std::unique_ptr<ReportPreview> p(b.window->runReport(AddressReports::Kind::Phones));
    VERIFY_MESSAGES(none);
    const Report::Page &page = p->pageModel().pages.first();
    QCOMPARE(page.cells(0), (QStringList{"Ali", "Alper"}));
    QCOMPARE(page.text(QStringLiteral("heading"))->text, QStringLiteral("ADRES DEFTERİ LİSTESİ"));
    QVERIFY(page.text(QStringLiteral("printDate"))->text.startsWith(QStringLiteral("Tarih : ")));
    QCOMPARE(page.text(QStringLiteral("pageNumber"))->text, QStringLiteral("Sayfa No : 1"));
}

void TestTfrm_adresler::screenshotWithAPicture()
{
    Book b({QStringLiteral("Şükrü Öztürk"), QStringLiteral("İlknur Çağlayan"), QStringLiteral("Ğülşen O'Brien")});
    QVERIFY(b.ready);
    QImage photo(300, 280, QImage::Format_RGB32);
    photo.fill(QColor(90, 140, 200));
    for (int y = 60; y < 220; ++y)
        for (int x = 100; x < 200; ++x)
            photo.setPixelColor(x, y, QColor(240, 200, 160));
    photo.save(b.folder() + QStringLiteral("kisi.jpg"), "JPG");
    Book::exec(QStringLiteral("UPDATE Adresler_7 SET RESADI = 'kisi.jpg', VD = 'Kadıköy', VNO = '1234567890', "
                              "EVADRESI = 'Moda Cd. No: 12\nKadıköy / İSTANBUL', EVTELEFONU = '0216 555 11 22', "
                              "CEPTELEFONU = '0532 111 22 33', ACIKLAMALAR = 'Çarşamba günleri uğrar.' "
                              "WHERE ADI_SOYADI = 'Şükrü Öztürk'"));
    // The window is closed and shown again after the setting is written, so the reopened window
    // reads the new value.
    IniFile(session().settingsPath()).writeBool(QStringLiteral("AYARLAR"), QStringLiteral("resimotosigdir"), true);
    b.window->close();
    b.window->show();
    QVERIFY(!b.window->shownPicture().isNull());
    // Once a picture is shown, the label's placeholder text is cleared.
    QVERIFY(b.picture()->text().isEmpty());
    grabTo(b.window.get(), QStringLiteral("adresler"));
    // PDFs are written only when VR_SCREENSHOT_DIR is set, so a normal run shows no report
    // question.
    if (qEnvironmentVariableIsSet("VR_SCREENSHOT_DIR")) {
        MessageScript script;
        script.expect(QStringLiteral("KİŞİ RESMİNİN RAPORDA"), Msg::Yes);
        std::unique_ptr<ReportPreview> p(b.window->runReport(AddressReports::Kind::DetailAll));
        p->savePdf(QDir(qEnvironmentVariable("VR_SCREENSHOT_DIR")).filePath(QStringLiteral("adresler_detay.pdf")));
        std::unique_ptr<ReportPreview> list(b.window->runReport(AddressReports::Kind::Phones));
        list->savePdf(QDir(qEnvironmentVariable("VR_SCREENSHOT_DIR")).filePath(QStringLiteral("adresler_liste.pdf")));
    }
    // Every caption fits its label.
    for (QLabel *l : b.window->findChildren<QLabel *>()) {
        // The picture label and hidden labels are skipped. Every other label must be at least as
        // wide as its text needs.
        if (l == b.picture() || !l->isVisible())
            continue;
        QVERIFY2(l->width() >= l->sizeHint().width(), qPrintable(l->text()));
    }
}

VR_TEST(TestTfrm_adresler)
#include "tst_Tfrm_adresler.moc"
