/*
 * Tests ExportDialog, which lists a report's columns for the user to check and reorder, picks an
 * export format and a file name, and writes the file when accepted. A dialog is built from a
 * model, a table view or a Report::RowSet; from a view it takes the view's column order and hidden
 * columns. The offered file name is made from the report title, the day and the format's suffix in
 * the last folder used, until the user or caller names the file. accept() either writes the file
 * or shows an error and stays open. The last folder is kept in the settings file, which tests
 * create only where needed.
 */
#include "platform/ini/IniFile.h"
#include "platform/ini/SettingsFile.h"
#include "platform/number/Formats.h"
#include "platform/widgets/ExportDialog.h"
#include "support/TestHome.h"
#include "support/TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

namespace {

// A grid's model: field names behind the captions it shows.
QStandardItemModel *gridModel(QObject *parent)
{
    // Three columns whose captions differ from their field names, so tests can tell which of the
    // two a result uses.
    auto *m = new QStandardItemModel(0, 3, parent);
    const QStringList fields{QStringLiteral("STOK_KODU"), QStringLiteral("CINSI"), QStringLiteral("FIYAT1")};
    const QStringList captions{QStringLiteral("Stok Kodu"), QStringLiteral("Cinsi"), QStringLiteral("1.Fiyat")};
    for (int c = 0; c < 3; ++c) {
        m->setHeaderData(c, Qt::Horizontal, captions[c]);
        // Field names sit in their own header role, while the header's display role holds the
        // captions the grid shows.
        m->setHeaderData(c, Qt::Horizontal, fields[c], Report::FieldNameRole);
    }
    auto *a = new QStandardItem(QStringLiteral("Ş-1"));
    auto *b = new QStandardItem(QStringLiteral("Çivi"));
    auto *p = new QStandardItem;
    // The price is a double at EditRole, so it is written as a number, 12,5 with a decimal comma,
    // not as text.
    p->setData(12.5, Qt::EditRole);
    m->appendRow({a, b, p});
    return m;
}

void createSettingsFile()
{
    // Writes only a display-format key; lastFolderIsRemembered checks that this key survives later
    // writes to the same file.
    IniFile(SettingsFile::path())
        .writeString(QStringLiteral("DUV_GENEL"), QStringLiteral("GDisplayFormat"), QStringLiteral("#,###0.###"));
}

} // namespace

class TestExportDialog : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void writesTheChosenColumnsInTheChosenOrder();
    void followsTheGridsColumns();
    void suffixFollowsTheFormat_data();
    void suffixFollowsTheFormat();
    void refusesAndStaysOpen_data();
    void refusesAndStaysOpen();
    void lastFolderIsRemembered();
    void fieldsCarryTheirCaptions();
    void rowsShowWholeLetters();
    void offeredFileNameFollowsTheTitle();
};

void TestExportDialog::writesTheChosenColumnsInTheChosenOrder()
{
    TestHome dir;
    createSettingsFile();
    QObject owner;
    ExportDialog dialog(gridModel(&owner));
    // Fields come from FieldNameRole, not from the shown captions.
    QCOMPARE(dialog.rows().fields().first(), QStringLiteral("STOK_KODU"));
    dialog.setFormat(Export::Format::Csv);
    dialog.setColumnChecked(1, false);
    // After column 1 is unchecked, moving column 2 to the front gives the order 2, 0; unchecked
    // columns are left out of chosenColumns.
    dialog.moveColumn(2, 0);
    QCOMPARE(dialog.chosenColumns(), (QList<int>{2, 0}));
    dialog.setFileName(dir.file(QStringLiteral("liste")));
    // A name without a suffix gets the suffix of the chosen format.
    QCOMPARE(dialog.fileName(), dir.file(QStringLiteral("liste.csv")));
    dialog.show();
    dialog.accept();
    // An Accepted result means the input passed the checks and the file was written.
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QFile f(dir.file(QStringLiteral("liste.csv")));
    QVERIFY(f.open(QIODevice::ReadOnly));
    // mid(3) skips the UTF-8 byte order mark; fields are separated by semicolons, records end in
    // CR LF, and 12.5 is written with a decimal comma.
    QCOMPARE(QString::fromUtf8(f.readAll().mid(3)), QStringLiteral("1.Fiyat;Stok Kodu\r\n12,5;Ş-1\r\n"));
}

void TestExportDialog::followsTheGridsColumns()
{
    TestHome dir;
    QTableView view;
    view.setModel(gridModel(&view));
    // The hidden second column and the third column dragged to the front are what the dialog must
    // copy from the view.
    view.setColumnHidden(1, true);
    view.horizontalHeader()->moveSection(2, 0);
    ExportDialog dialog(&view);
    // The order is the header's visual order, not the model's, and the hidden column is not
    // chosen.
    QCOMPARE(dialog.chosenColumns(), (QList<int>{2, 0}));
    // The hidden column is still offered, last and unchecked.
    auto *list = dialog.findChild<QListWidget *>(QStringLiteral("columnList"));
    QCOMPARE(list->count(), 3);
    QCOMPARE(list->item(2)->text(), QStringLiteral("Cinsi"));
    QCOMPARE(list->item(2)->checkState(), Qt::Unchecked);
}

void TestExportDialog::suffixFollowsTheFormat_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("expected");
    QTest::newRow("our suffix is replaced")
        << QStringLiteral("/tmp/a.xlsx") << int(Export::Format::Html) << QStringLiteral("/tmp/a.html");
    // Suffixes are matched without regard to case.
    QTest::newRow("suffix in capitals") << QStringLiteral("/tmp/a.CSV") << int(Export::Format::Pdf)
                                        << QStringLiteral("/tmp/a.pdf");
    QTest::newRow("a foreign suffix is kept")
        << QStringLiteral("/tmp/a.txt") << int(Export::Format::Csv) << QStringLiteral("/tmp/a.txt.csv");
}

void TestExportDialog::suffixFollowsTheFormat()
{
    QFETCH(QString, typed);
    QFETCH(int, format);
    QFETCH(QString, expected);
    TestHome dir;
    ExportDialog dialog(Report::RowSet({QStringLiteral("A")}));
    dialog.setFileName(typed);
    dialog.setFormat(Export::Format(format));
    QCOMPARE(dialog.fileName(), expected);
}

void TestExportDialog::refusesAndStaysOpen_data()
{
    QTest::addColumn<bool>("columns");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("error");
    QTest::newRow("no column chosen") << false << QStringLiteral("liste.xlsx")
                                      << QStringLiteral("En az bir sütun seçiniz.");
    // An empty name is refused with its own message.
    QTest::newRow("no file name") << true << QString() << QStringLiteral("Dosya adını yazınız.");
    QTest::newRow("missing folder") << true << QStringLiteral("yok/liste.xlsx") << QStringLiteral("Klasör bulunamadı");
}

void TestExportDialog::refusesAndStaysOpen()
{
    QFETCH(bool, columns);
    QFETCH(QString, file);
    QFETCH(QString, error);
    TestHome dir;
    QObject owner;
    ExportDialog dialog(gridModel(&owner));
    if (!columns) {
        for (int c = 0; c < 3; ++c)
            dialog.setColumnChecked(c, false);
    }
    // An empty file cell stays empty instead of becoming the test folder's path.
    dialog.setFileName(file.isEmpty() ? QString() : dir.file(file));
    dialog.show();
    dialog.accept();
    // A refused accept() leaves the dialog shown so the input can be corrected.
    QVERIFY(dialog.isVisible());
    // Only the start of the message is compared; the full text is printed if the check fails.
    QVERIFY2(dialog.errorText().startsWith(error), qPrintable(dialog.errorText()));
    // Every row would write liste.xlsx under the test folder, and no refusal may leave that file
    // behind.
    QVERIFY(!QFile::exists(dir.file(QStringLiteral("liste.xlsx"))));
}

void TestExportDialog::lastFolderIsRemembered()
{
    TestHome dir;
    // No settings file yet: the home folder, and nothing is written.
    QCOMPARE(ExportDialog::lastFolder(), QDir::homePath());
    // Without a settings file, remembering a folder creates none.
    ExportDialog::rememberFolder(dir.file(QStringLiteral("dbs")));
    QVERIFY(!QFile::exists(SettingsFile::path()));

    createSettingsFile();
    // The export needs the folder to exist; its non-ASCII name checks that it survives in the
    // settings file.
    QDir().mkpath(dir.file(QStringLiteral("çıktılar")));
    {
        ExportDialog dialog(Report::RowSet({QStringLiteral("A")}));
        dialog.setFileName(dir.file(QStringLiteral("çıktılar/ilk")));
        // The block ends the dialog's life before the settings file is read back.
        QVERIFY(dialog.exportNow());
    }
    QCOMPARE(IniFile(SettingsFile::path()).readString(QStringLiteral("EXPORT"), QStringLiteral("sonklasor")),
             dir.file(QStringLiteral("çıktılar")));
    // Other keys of the file stay.
    QCOMPARE(IniFile(SettingsFile::path()).readString(QStringLiteral("DUV_GENEL"), QStringLiteral("GDisplayFormat")),
             QStringLiteral("#,###0.###"));
    // A new dialog offers the remembered folder with the default title, today's date and the xlsx
    // suffix.
    ExportDialog next(Report::RowSet({QStringLiteral("A")}));
    QCOMPARE(next.fileName(),
             dir.file(QStringLiteral("çıktılar/Liste ") + formatDate(QDate::currentDate()) + QStringLiteral(".xlsx")));
}

void TestExportDialog::fieldsCarryTheirCaptions()
{
    TestHome dir;
    ExportDialog dialog(Report::RowSet({QStringLiteral("A")}));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Dışa Aktar"));
    for (const char *name : {"titleEdit", "fileEdit"}) {
        auto *edit = dialog.findChild<QLineEdit *>(QLatin1String(name));
        QVERIFY(edit);
        // A field counts as labelled if it has an accessible name or if some label has it as its
        // buddy.
        bool tied = !edit->accessibleName().isEmpty();
        for (QLabel *label : dialog.findChildren<QLabel *>())
            tied = tied || label->buddy() == edit;
        QVERIFY2(tied, name);
    }
    // The column list is checked for an accessible name only.
    QVERIFY(!dialog.findChild<QListWidget *>(QStringLiteral("columnList"))->accessibleName().isEmpty());
}

// The file offered is named after the report and the day, never an internal
// name, until the user (or the caller) names the file.
void TestExportDialog::offeredFileNameFollowsTheTitle()
{
    TestHome dir;
    createSettingsFile();
    // Fixes the folder in which the offered names are placed.
    ExportDialog::rememberFolder(dir.path());
    const QString today = formatDate(QDate::currentDate());
    const auto offered = [&dir](const QString &name) { return QDir(dir.path()).filePath(name); };
    ExportDialog dialog(Report::RowSet({QStringLiteral("A")}));
    QCOMPARE(dialog.title(), QStringLiteral("Liste"));
    QCOMPARE(dialog.fileName(), offered(QStringLiteral("Liste ") + today + QStringLiteral(".xlsx")));
    dialog.setTitle(QStringLiteral("Stok Kar / Zarar Durum"));
    // A slash in the title would make a folder, so the offered name has a dash in its place.
    QCOMPARE(dialog.fileName(), offered(QStringLiteral("Stok Kar - Zarar Durum ") + today + QStringLiteral(".xlsx")));
    dialog.setFormat(Export::Format::Pdf);
    // Changing the format changes only the suffix of the offered name.
    QCOMPARE(dialog.fileName(), offered(QStringLiteral("Stok Kar - Zarar Durum ") + today + QStringLiteral(".pdf")));
    // Typing a title renames the offered file as well.
    auto *title = dialog.findChild<QLineEdit *>(QStringLiteral("titleEdit"));
    title->selectAll();
    // The typed text replaces the selected title, and each keystroke updates the offered name.
    QTest::keyClicks(title, QStringLiteral("Subat Sayimi"));
    QCOMPARE(dialog.fileName(), offered(QStringLiteral("Subat Sayimi ") + today + QStringLiteral(".pdf")));
    // A file the user named stays, whatever the title becomes.
    auto *file = dialog.findChild<QLineEdit *>(QStringLiteral("fileEdit"));
    file->selectAll();
    // Typing in the file field makes the name the user's: later titles do not rename it, while the
    // format still adds its suffix, so benim becomes benim.pdf.
    QTest::keyClicks(file, dir.file(QStringLiteral("benim")));
    dialog.setTitle(QStringLiteral("Başka"));
    QCOMPARE(dialog.fileName(), dir.file(QStringLiteral("benim.pdf")));
    // So does one the caller named.
    ExportDialog named(Report::RowSet({QStringLiteral("A")}));
    named.setFileName(dir.file(QStringLiteral("liste.xlsx")));
    // A name set through setFileName stays fixed as well.
    named.setTitle(QStringLiteral("Stok Listesi"));
    QCOMPARE(named.fileName(), dir.file(QStringLiteral("liste.xlsx")));
}

// Turkish capitals carry dots and accents above the cap height (Ö, İ, Ğ):
// each row of the column list is tall enough for them and for its check box.
void TestExportDialog::rowsShowWholeLetters()
{
    TestHome dir;
    Report::RowSet rows({QStringLiteral("STOK_KODU"), QStringLiteral("CINSI"), QStringLiteral("OZELKOD1"),
                         QStringLiteral("GOZNO"), QStringLiteral("ISKONTO"), QStringLiteral("KRITIK"),
                         QStringLiteral("YILB_MIK")},
                        {QStringLiteral("Stok No"), QStringLiteral("Cinsi"), QStringLiteral("Özel Kod 1"),
                         QStringLiteral("Göz No"), QStringLiteral("İskonto Oranı"),
                         QStringLiteral("Kritik Stok Seviyesi"), QStringLiteral("Yılbaşı Devir Miktarı")});
    ExportDialog dialog(rows);
    dialog.setTitle(QStringLiteral("Stok Listesi"));
    dialog.show();
    // Waits for the window to be exposed so the list has laid out its rows and visualItemRect
    // gives real heights.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QDir().mkpath(QStringLiteral("/tmp/shots"));
    // Saves a picture of the dialog to look at by hand; the test does not read it back.
    dialog.grab().save(QStringLiteral("/tmp/shots/export_dialog.png"));
    auto *list = dialog.findChild<QListWidget *>(QStringLiteral("columnList"));
    const QFontMetrics fm(list->font());
    for (int i = 0; i < list->count(); ++i) {
        QListWidgetItem *item = list->item(i);
        const int rowHeight = list->visualItemRect(item).height();
        // The text's bounding box covers the marks above capitals as this font draws them.
        const int glyphs = fm.boundingRect(item->text()).height();
        // Each row must be at least four pixels taller than its text.
        QVERIFY2(rowHeight >= glyphs + 4,
                 qPrintable(QStringLiteral("%1: %2 < %3 + 4").arg(item->text()).arg(rowHeight).arg(glyphs)));
    }
}

VR_TEST(TestExportDialog)
#include "tst_ExportDialog.moc"
