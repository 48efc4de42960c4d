/*
 * Checks the Turkish setup that a QtTurkish object installs for as long as it lives. While it
 * lives, the locale turns Turkish, translators answer Qt's own dialog texts, and native dialogs
 * are switched off so that Qt's translated widgets are shown. The static helpers styleName and
 * fileDialogSize are tested through data tables. A real file dialog and a real font dialog are
 * then opened to check Turkish dates, sizes, column widths and font style names. Each test holds
 * its own QtTurkish on the stack, and its destructor must give back the earlier locale,
 * translators and attribute before the next test.
 */
#include "app/QtTurkish.h"
#include "support/TestRegistry.h"
#include "support/TestWidgets.h"

#include <QAbstractItemModelTester>
#include <QAbstractProxyModel>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileDialog>
#include <QFontDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

namespace {

using TestWidgets::grabTo;

} // namespace

// QtTest runs these slots in declaration order, and each *_data slot feeds rows to the slot of the
// same name.
class TestQtTurkish : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void texts_data();
    void texts();
    void styleNames_data();
    void styleNames();
    void fileDialogSize_data();
    void fileDialogSize();
    void fileDialogShowsTurkishDatesInColumnsThatRead();
    void fontDialogInTurkish();
};

// Each row pairs a translation context and source text with the Turkish that translate() must
// return while QtTurkish is installed; the first three rows rely on the program's supplement, the
// rest on Qt's own catalogue.
void TestQtTurkish::texts_data()
{
    QTest::addColumn<QByteArray>("context");
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QString>("turkish");
    // Left in English by Qt's own translation.
    QTest::newRow("font dialog strikeout") << QByteArray("QFontDialog") << QByteArray("Stri&keout") << "Üstü çi&zili";
    QTest::newRow("colour dialog value") << QByteArray("QColorDialog") << QByteArray("&Val:") << "&Değer:";
    // Turkish puts the percent sign before the number, so the placeholder moves behind it: a zoom
    // of 50 reads %50.
    QTest::newRow("print preview zoom") << QByteArray("QPrintPreviewDialog") << QByteArray("%1%") << "%%1";
    // From Qt's translation, which the supplement must not hide.
    QTest::newRow("font dialog effects") << QByteArray("QFontDialog") << QByteArray("Effects") << "Efektler";
    QTest::newRow("file dialog date column")
        << QByteArray("QFileSystemModel") << QByteArray("Date Modified") << "Değiştirilme Tarihi";
    QTest::newRow("standard button") << QByteArray("QPlatformTheme") << QByteArray("Cancel") << "İptal";
    QTest::newRow("input dialog") << QByteArray("QInputDialog") << QByteArray("Enter a value:") << "Bir değer girin:";
}

// Compares translate() inside the QtTurkish scope against the table, then checks that leaving the
// scope removes the translators and the attribute and gives back the earlier locale.
void TestQtTurkish::texts()
{
    QFETCH(QByteArray, context);
    QFETCH(QByteArray, source);
    QFETCH(QString, turkish);
    // A default-constructed QLocale captures the locale in force now, so the final comparison
    // proves the destructor restores this one rather than some fixed locale.
    const QLocale before;
    {
        QtTurkish installed;
        QCOMPARE(QLocale().language(), QLocale::Turkish);
        QVERIFY(installed.qtTranslationLoaded()); // qt6-translations-l10n is a dependency
        // Native dialogs would not use Qt's translators, so this attribute must be set while
        // installed.
        QVERIFY(QCoreApplication::testAttribute(Qt::AA_DontUseNativeDialogs));
        QCOMPARE(QCoreApplication::translate(context.constData(), source.constData()), turkish);
    }
    // Only for its lifetime.
    QCOMPARE(QCoreApplication::translate(context.constData(), source.constData()), QString::fromUtf8(source));
    // The attribute is cleared again, so the object's lifetime also bounds the native-dialog
    // switch.
    QVERIFY(!QCoreApplication::testAttribute(Qt::AA_DontUseNativeDialogs));
    QCOMPARE(QLocale(), before);
}

// Each word of a style is translated on its own and unknown words are kept, so Bold Hairline
// becomes Kalın Hairline; ExtraLight comes out as two Turkish words; Turkish text and the empty
// string pass through unchanged.
void TestQtTurkish::styleNames_data()
{
    QTest::addColumn<QString>("style");
    QTest::addColumn<QString>("shown");
    QTest::newRow("book") << "Book"
                          << "Normal";
    QTest::newRow("bold oblique") << "Bold Oblique"
                                  << "Kalın Eğik";
    QTest::newRow("condensed bold italic") << "Condensed Bold Italic"
                                           << "Dar Kalın İtalik";
    QTest::newRow("one word of two known") << "ExtraLight"
                                           << "Fazla Açık";
    QTest::newRow("unknown word kept") << "Bold Hairline"
                                       << "Kalın Hairline";
    QTest::newRow("already Turkish") << "Kalın Eğik"
                                     << "Kalın Eğik";
    QTest::newRow("empty") << ""
                           << "";
}

// styleName is static, so no QtTurkish needs to be installed here.
void TestQtTurkish::styleNames()
{
    QFETCH(QString, style);
    QFETCH(QString, shown);
    QCOMPARE(QtTurkish::styleName(style), shown);
}

// The rows show the sizing rules: a small dialog grows to 860x520, a larger current size is kept,
// the result stays 40 pixels inside a small screen (800x560 gives 760x520), and it never drops
// below 320x240 even on a tinier screen.
void TestQtTurkish::fileDialogSize_data()
{
    QTest::addColumn<QSize>("current");
    QTest::addColumn<QSize>("available");
    QTest::addColumn<QSize>("expected");
    QTest::newRow("small dialog, large screen") << QSize(500, 300) << QSize(1920, 1040) << QSize(860, 520);
    QTest::newRow("already larger stays") << QSize(1000, 700) << QSize(1920, 1040) << QSize(1000, 700);
    QTest::newRow("small screen bounds it") << QSize(500, 300) << QSize(800, 560) << QSize(760, 520);
    QTest::newRow("tiny screen") << QSize(500, 300) << QSize(200, 100) << QSize(320, 240);
}

void TestQtTurkish::fileDialogSize()
{
    QFETCH(QSize, current);
    QFETCH(QSize, available);
    QFETCH(QSize, expected);
    QCOMPARE(QtTurkish::fileDialogSize(current, available), expected);
}

// The file system model would write dates and sizes the machine's way ("12 Dec"):
// the dialog shows dd.mm.yyyy and Turkish sizes, and no column is cut.
void TestQtTurkish::fileDialogShowsTurkishDatesInColumnsThatRead()
{
    // Installed before the dialog is built so that the dialog picks up the Turkish locale,
    // translators and non-native mode.
    QtTurkish installed;
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // A long name with non-ASCII letters widens the name column, which tests that the later
    // columns still get their room.
    QFile file(dir.filePath(QStringLiteral("zemin resmi uzun bir dosya adı.bmp")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // 1536 bytes is one and a half kibibytes, so the size column must show Turkish
    // formattedDataSize text with a decimal part.
    file.write(QByteArray(1536, 'x'));
    QVERIFY(file.flush()); // a later flush would stamp the file again
    const QDateTime modified(QDate(2023, 12, 12), QTime(9, 5));
    // The modification time is pinned so the date column has a fixed expected text whenever the
    // test runs.
    QVERIFY(file.setFileTime(modified, QFileDevice::FileModificationTime));
    file.close();

    QFileDialog dialog(nullptr, QStringLiteral("Araç Çubuğu Zemin Resim Belirle"), dir.path(),
                       QStringLiteral("Bitmaps (*.bmp)"));
    // Detail mode is the view that shows the size and date columns in a tree view.
    dialog.setViewMode(QFileDialog::Detail);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Our date and size columns sit on the file system model through a proxy of our own.
    QVERIFY(dialog.proxyModel());
    // For the rest of the test, the tester checks the proxy's index, row and parent contracts and
    // reports any breach as a QtTest failure.
    QAbstractItemModelTester tester(dialog.proxyModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Qt's widget-based file dialog gives its detail view the object name treeView.
    auto *tree = dialog.findChild<QTreeView *>(QStringLiteral("treeView"));
    QVERIFY(tree);
    // QTRY_COMPARE polls because the file system model fills rows in the background; the single
    // .bmp file is the only entry the filter admits.
    QTRY_COMPARE(tree->model()->rowCount(tree->rootIndex()), 1);
    const QModelIndex row = tree->model()->index(0, 0, tree->rootIndex());
    // In the file system model's layout, column 3 is the modification date and column 1 the size.
    QCOMPARE(row.siblingAtColumn(3).data().toString(), QStringLiteral("12.12.2023 09:05"));
    QCOMPARE(row.siblingAtColumn(1).data().toString(), QLocale(QLocale::Turkish).formattedDataSize(1536));
    QCOMPARE(tree->model()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Değiştirilme Tarihi"));

    const QSize room = dialog.screen()->availableGeometry().size();
    // A null current size leaves only the screen-derived minimum, so this gives the least size the
    // dialog may have.
    const QSize least = QtTurkish::fileDialogSize(QSize(), room);
    QVERIFY(dialog.width() >= least.width() && dialog.height() >= least.height());
    QHeaderView *header = tree->header();
    // Lets pending resize and header events run before any widths are measured.
    QCoreApplication::processEvents();
    // Each section must be wider than both its cell text and its title, each measured in its own
    // font; strict greater-than leaves room so nothing is elided.
    for (int column = 0; column < header->count(); ++column) {
        const QString text = row.siblingAtColumn(column).data().toString();
        const QString title = tree->model()->headerData(column, Qt::Horizontal).toString();
        const int needed = qMax(tree->fontMetrics().horizontalAdvance(text),
                                header->fontMetrics().horizontalAdvance(title));
        QVERIFY2(header->sectionSize(column) > needed, qPrintable(title));
    }
    // The date column must end inside the viewport, so it can be read without scrolling sideways.
    QVERIFY(header->sectionPosition(3) + header->sectionSize(3) <= tree->viewport()->width());
    grabTo(&dialog, QStringLiteral("file_dialog"));
}

// Opens a font dialog on DejaVu Sans at 10 points and checks several things: the title and the
// strikeout box are translated, the style list paints Turkish names, and the style field follows
// the selection while the chosen style still makes the font bold.
void TestQtTurkish::fontDialogInTurkish()
{
    QtTurkish installed;
    QFontDialog dialog(QFont(QStringLiteral("DejaVu Sans"), 10));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Yazı Tipi Seç"));
    QStringList boxes;
    for (QCheckBox *box : dialog.findChildren<QCheckBox *>())
        boxes << box->text();
    QVERIFY2(boxes.contains(QStringLiteral("Üstü çi&zili")), qPrintable(boxes.join(u',')));

    // The style list is found as the buddy of its Turkish label, so the search does not depend on
    // child names or order.
    QListView *styles = nullptr;
    for (QLabel *label : dialog.findChildren<QLabel *>())
        if (label->text() == QStringLiteral("Yazı tipi tar&zı"))
            styles = qobject_cast<QListView *>(label->buddy());
    QVERIFY(styles);
    // More than one row means the font offers styles to translate.
    QVERIFY(styles->model()->rowCount() > 1);
    QStringList shown;
    for (int r = 0; r < styles->model()->rowCount(); ++r) {
        const QModelIndex i = styles->model()->index(r, 0);
        // The model keeps the English names, and the search for Bold below depends on that;
        // styleName gives the text expected on screen.
        const QString text = QtTurkish::styleName(i.data().toString());
        shown << text;
        // What the list paints is the Turkish name.
        QCOMPARE(static_cast<QStyledItemDelegate *>(styles->itemDelegate())->displayText(i.data(), QLocale()), text);
    }
    // No English style word may be left anywhere in the shown names.
    for (const char *english : {"Book", "Bold", "Oblique", "Italic"})
        QVERIFY2(!shown.join(u' ').contains(QLatin1String(english)), english);
    // The chosen style's own field follows the list.
    QLineEdit *styleEdit = nullptr;
    // The field tied to the list is the line edit whose focus proxy is the list.
    for (QLineEdit *edit : dialog.findChildren<QLineEdit *>())
        if (edit->focusProxy() == styles)
            styleEdit = edit;
    QVERIFY(styleEdit);
    QCOMPARE(styleEdit->text(), QtTurkish::styleName(styles->currentIndex().data().toString()));
    // Finding the English Bold in the model shows that only the display is translated and the data
    // itself stays English.
    const QModelIndexList bold = styles->model()->match(styles->model()->index(0, 0), Qt::DisplayRole,
                                                        QStringLiteral("Bold"), 1, Qt::MatchExactly);
    QCOMPARE(bold.size(), 1);
    styles->setCurrentIndex(bold.first());
    QCOMPARE(styleEdit->text(), QStringLiteral("Kalın"));
    QVERIFY(dialog.currentFont().bold()); // the style itself still applies
    grabTo(&dialog, QStringLiteral("font_dialog"));
}

VR_TEST(TestQtTurkish)
#include "tst_QtTurkish.moc"
