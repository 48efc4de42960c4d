/*
 * Drives the Tininex import screen through its own widgets: a file is chosen in the open dialog,
 * read into the ImportListModel, edited in place, transferred into the company tables, then rows
 * are deleted or the list is read again. Each test builds a TestCompany, requires it ready with
 * the SQL script in place, and opens the screen from the menu entry point with a plain parent
 * widget. MessageScript lists, in order, the message boxes a click must raise and the answer to
 * give, and VERIFY_MESSAGES checks them afterwards. ModalScope answers the file dialog. Other
 * tests cover the one-window rule, an unreadable workbook and the sample workbook handed to the
 * opener.
 */
#include "data/WorkTables.h"
#include "stock/core/ImportListModel.h"
#include "stock/core/SpreadsheetImport.h"
#include "stock/import/Tininex.h"
#include "support/MessageScript.h"
#include "support/ModalScope.h"
#include "support/TestCompany.h"
#include "support/TestRegistry.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QUrl>

namespace {

// The fixtures directory comes from the VR_SPREADSHEET_FIXTURES macro, which must be a string
// literal because it is joined to "/" inside QStringLiteral.
QString fixture(const QString &name)
{
    return QStringLiteral(VR_SPREADSHEET_FIXTURES "/") + name;
}

// Where the screens are saved to be looked at.
void saveShot(QWidget *w, const QString &name)
{
    // With VR_SHOTS_DIR unset or empty nothing is written, so ordinary runs leave no image files.
    const QString dir = qEnvironmentVariable("VR_SHOTS_DIR");
    if (!dir.isEmpty())
        w->grab().save(dir + u'/' + name);
}

// Joins each row's STOK_KODU text and DRM text with '|', in row order, so a whole list of results
// is checked with one QCOMPARE; a row ŞEKER with status Eklendi... becomes "ŞEKER|Eklendi...".
QStringList statuses(const ImportListModel &m)
{
    QStringList out;
    for (int r = 0; r < m.rowCount(); ++r)
        out << m.index(r, ImportListModel::STOK_KODU).data().toString() + u'|'
                + m.index(r, ImportListModel::DRM).data().toString();
    return out;
}

// Chooses the file through the "..." button's open dialog.
void choose(Tininex &screen, const QString &path)
{
    QString filter;
    // The handler is called for each modal dialog opened while modal lives; anything but a
    // QFileDialog is rejected. It records the offered name filters, then selects the path and
    // accepts.
    ModalScope modal([&](QDialog *d) {
        auto *files = qobject_cast<QFileDialog *>(d);
        if (!files)
            return int(QDialog::Rejected);
        filter = files->nameFilters().join(u';');
        files->selectFile(path);
        return int(QDialog::Accepted);
    });
    // The click has to happen inside modal's lifetime, because the file dialog is opened from it.
    screen.findChild<QPushButton *>(QStringLiteral("DOSYASEC"))->click();
    // filter stays empty when no file dialog appears, so this check also fails if the button opens
    // none.
    QVERIFY2(filter.contains(u"*.xls") && filter.contains(u"*.xlsx") && filter.contains(u"*.ods")
                 && filter.contains(u"*.csv"),
             qPrintable(filter));
}

} // namespace

class TestTininex : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void readEditAndTransferAList();
    void theMenuItemRefusesAVisibleWindow();
    void anUnreadableFileNamesFileAndReason();
    void theSampleWorkbookIsMadeAndOpened();
};

void TestTininex::readEditAndTransferAList()
{
    TestCompany c;
    QVERIFY(c.ready && ensureSqlScript());
    QWidget main;
    // The model tester watches every later change to the model and fails on inconsistent signals
    // or indexes.
    Tininex *screen = Tininex::openFromMenu(&main);
    QAbstractItemModelTester tester(screen->model());
    auto *progress = screen->findChild<QProgressBar *>(QStringLiteral("ProgressBar1"));
    choose(*screen, fixture(QStringLiteral("urunler.xlsx")));
    // The path field must show the absolute path of the chosen file; separators are normalised
    // first so the comparison also holds on Windows.
    QCOMPARE(QDir::fromNativeSeparators(screen->findChild<QLineEdit *>(QStringLiteral("EXCELDOSYA"))->text()),
             QFileInfo(fixture(QStringLiteral("urunler.xlsx"))).absoluteFilePath());
    {
        MessageScript script;
        // Reading asks one question, answered Yes, and ends with the completion message, whose
        // text must report that a number could not be read in 2 rows.
        script.expect(QStringLiteral("Aktarım işlemi başlatılacak"), Msg::Yes)
            .expect(QStringLiteral("VERİ ALMA İŞLEMİ TAMAMLANDI"));
        screen->findChild<QPushButton *>(QStringLiteral("VERIAL"))->click();
        VERIFY_MESSAGES(script);
        QVERIFY(script.recorded().last().text.contains(u"2 satırda bir sayı okunamadı"));
    }
    // After a read the progress bar is left full.
    QCOMPARE(progress->value(), progress->maximum());
    const ImportListModel &m = *screen->model();
    // The fixture gives three rows, and prices are shown with a decimal comma, e.g. 12,35.
    QCOMPARE(m.rowCount(), 3);
    QCOMPARE(m.index(0, ImportListModel::FIYAT1).data().toString(), u"12,35"_qs);
    screen->resize(1300, 400);
    saveShot(screen, QStringLiteral("tininex-after-read.png"));

    // The held-back row's price is typed in: its status goes and it is transferred.
    QTableView *grid = screen->findChild<QTableView *>(QStringLiteral("GRID"));
    // A valid price typed into row 1 clears its DRM status, while text that is not a number is
    // refused by setData.
    QVERIFY(screen->model()->setData(m.index(1, ImportListModel::FIYAT1), u"4,5"_qs));
    QCOMPARE(m.index(1, ImportListModel::DRM).data().toString(), QString());
    QVERIFY(!screen->model()->setData(m.index(1, ImportListModel::FIYAT2), u"abc"_qs));

    {
        MessageScript script;
        script.expect(QStringLiteral("İşleme devam edilsin mi?"), Msg::Yes).expect(QStringLiteral("İşlem tamamlandı"));
        // Only rows without a status are transferred: the first two are marked Eklendi..., the
        // third keeps its read error about price 4, so two records reach anastokgirisi_7 and
        // ŞEKER's typed 4,5 is stored as 4.5.
        screen->findChild<QPushButton *>(QStringLiteral("AKTAR"))->click();
        VERIFY_MESSAGES(script);
    }
    QVERIFY(grid->isEnabled());
    QCOMPARE(
        statuses(m),
        (QStringList{u"ÇAY-1|Eklendi..."_qs, u"ŞEKER|Eklendi..."_qs, u"00123|! Fiyat 4 okunamadı: \"15.03.2024\""_qs}));
    QCOMPARE(TestCompany::scalar(QStringLiteral("SELECT COUNT(*) FROM anastokgirisi_7")).toInt(), 2);
    QCOMPARE(
        TestCompany::scalar(QStringLiteral("SELECT FIYAT1 FROM anastokgirisi_7 WHERE STOK_KODU = 'ŞEKER'")).toDouble(),
        4.5);
    saveShot(screen, QStringLiteral("tininex-after-transfer.png"));

    // The last row goes, after its question.
    grid->setCurrentIndex(m.index(2, 0));
    {
        MessageScript script;
        // Deleting the current row asks first; with Yes the list drops from three rows to two.
        script.expect(QStringLiteral("Aktif satır silinecek"), Msg::Yes);
        screen->findChild<QPushButton *>(QStringLiteral("SATIRSIL"))->click();
        VERIFY_MESSAGES(script);
    }
    QCOMPARE(m.rowCount(), 2);

    // A second read asks whether the old list goes; "Evet" empties it first.
    {
        MessageScript script;
        script.expect(QStringLiteral("Aktarım işlemi başlatılacak"), Msg::Yes)
            .expect(QStringLiteral("Liste Temizlensin mi?"), Msg::Yes)
            .expect(QStringLiteral("VERİ ALMA İŞLEMİ TAMAMLANDI"));
        // readData is called directly; with rows already listed it adds the "Liste Temizlensin
        // mi?" question between the usual two, and that box's default button must be Yes.
        screen->readData();
        VERIFY_MESSAGES(script);
        QCOMPARE(script.recorded().at(1).defaultButton, Msg::Yes);
    }
    // The two remaining rows were cleared first, so the count is back to the three read from the
    // file.
    QCOMPARE(m.rowCount(), 3);
}

void TestTininex::theMenuItemRefusesAVisibleWindow()
{
    TestCompany c;
    QVERIFY(c.ready && ensureSqlScript());
    QWidget main;
    // A second menu open while the first screen is visible shows "FORM AÇIK." and returns the same
    // screen; after it is closed, opening again still returns that object.
    Tininex *first = Tininex::openFromMenu(&main);
    MessageScript script;
    script.expect(QStringLiteral("FORM AÇIK."));
    QCOMPARE(Tininex::openFromMenu(&main), first);
    VERIFY_MESSAGES(script);
    first->close();
    QVERIFY(!first->isVisible());
    QCOMPARE(Tininex::openFromMenu(&main), first); // kept for the run
}

void TestTininex::anUnreadableFileNamesFileAndReason()
{
    TestCompany c;
    QVERIFY(c.ready && ensureSqlScript());
    // A file with an .xlsx name that holds plain bytes: the read must show a message naming the
    // file and saying it is not an .xlsx workbook, and leave the list empty.
    const QString bad = c.dir.file(QStringLiteral("bozuk liste.xlsx"));
    QFile f(bad);
    QVERIFY(f.open(QIODevice::WriteOnly) && f.write("not a zip") > 0);
    f.close();
    QWidget main;
    Tininex *screen = Tininex::openFromMenu(&main);
    choose(*screen, bad);
    MessageScript script;
    script.expect(QStringLiteral("Aktarım işlemi başlatılacak"), Msg::Yes).expect(QStringLiteral("bozuk liste.xlsx"));
    screen->readData();
    VERIFY_MESSAGES(script);
    QVERIFY(script.recorded().last().text.contains(u".xlsx çalışma kitabı değil"));
    QCOMPARE(screen->model()->rowCount(), 0);
}

void TestTininex::theSampleWorkbookIsMadeAndOpened()
{
    TestCompany c;
    QVERIFY(c.ready && ensureSqlScript());
    QWidget main;
    Tininex *screen = Tininex::openFromMenu(&main);
    QList<QUrl> opened;
    // The opener is replaced by a lambda that records each URL and reports success, so no outside
    // program is started.
    screen->setOpener([&](const QUrl &url) {
        opened << url;
        return true;
    });
    // The sample workbook must not exist before ORNEK is clicked; the click must then pass exactly
    // one URL, the local file at sampleWorkbookPath.
    QVERIFY(!QFileInfo::exists(Tininex::sampleWorkbookPath()));
    screen->findChild<QPushButton *>(QStringLiteral("ORNEK"))->click();
    QCOMPARE(opened, QList<QUrl>{QUrl::fromLocalFile(Tininex::sampleWorkbookPath())});
    QVERIFY(Tininex::sampleWorkbookPath().endsWith(u"/örnek dosya.xls"));
    // When VR_SHOTS_DIR is set the generated workbook is copied there to be looked at, like the
    // screenshots.
    const QString copy = qEnvironmentVariable("VR_SHOTS_DIR");
    if (!copy.isEmpty())
        QFile::copy(Tininex::sampleWorkbookPath(), copy + QStringLiteral("/örnek dosya.xls"));
}

VR_TEST(TestTininex)
#include "tst_Tininex.moc"
