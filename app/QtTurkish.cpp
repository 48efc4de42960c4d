/*
 * Switches Qt's built-in dialogs to Turkish for the lifetime of one QtTurkish object. The
 * constructor sets the default locale, installs Qt's Turkish translation and a small supplement,
 * turns native dialogs off and filters every event of the application; the destructor undoes each
 * of these steps. The filter acts on the first Show of each file or font dialog. File dialogs get
 * a proxy that reformats the size and date columns, a size from fileDialogSize() and fitted header
 * columns. Font dialogs get Turkish style names in their list and edit. A dynamic property marks
 * each dialog once it has been adjusted.
 */
#include "app/QtTurkish.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFontDialog>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QListView>
#include <QLocale>
#include <QScreen>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTreeView>

#include <cstring>

namespace {

// A dynamic property set on a dialog before it is adjusted, so a dialog shown again keeps one
// proxy and one set of connections.
const char kAdjusted[] = "vrTurkishAdjusted";

// The file system model formats dates and sizes with the machine's locale,
// whatever the program's is; these two columns are formatted again here.
class TurkishFileColumns : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex &index, int role) const override
    {
        // Columns 1 and 3 are the file system model's size and last-modified columns; other
        // columns and roles pass through unchanged.
        if (role == Qt::DisplayRole && (index.column() == 1 || index.column() == 3)) {
            if (const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel())) {
                const QModelIndex source = mapToSource(index);
                if (index.column() == 3)
                    return QLocale().toString(files->lastModified(source), QStringLiteral("dd.MM.yyyy HH:mm"));
                // Folders have no size of their own, so their size cell falls through to the
                // source model's text.
                if (!files->isDir(source))
                    return QLocale().formattedDataSize(files->size(source));
            }
        }
        return QIdentityProxyModel::data(index, role);
    }
};

class StyleNameDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The locale the view passes in is ignored and the text comes from styleName(). Only the shown
    // text changes; the model's data stays as it was.
    QString displayText(const QVariant &value, const QLocale &) const override
    {
        return QtTurkish::styleName(value.toString());
    }
};

void adjustFileDialog(QFileDialog *dialog)
{
    // A proxy model the dialog already has is left in place; a new proxy is owned by the dialog.
    if (!dialog->proxyModel())
        dialog->setProxyModel(new TurkishFileColumns(dialog));
    // Without a screen, the dialog keeps the size it has.
    if (const QScreen *screen = dialog->screen())
        dialog->resize(QtTurkish::fileDialogSize(dialog->size(), screen->availableGeometry().size()));
    // Name takes the room left; size, type and date are as wide as they need.
    if (auto *tree = dialog->findChild<QTreeView *>(QStringLiteral("treeView"))) {
        QHeaderView *header = tree->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
        for (int column = 1; column < header->count(); ++column)
            header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
}

void adjustFontDialog(QFontDialog *dialog)
{
    // The style list is the buddy of the "Font style" caption; its read-only
    // edit shows the chosen style and hands the focus to the list.
    const QString caption = QCoreApplication::translate("QFontDialog", "Font st&yle");
    // The caption is looked up through the installed translators so it matches the label as shown,
    // in Turkish or English. If several labels match, the last one's buddy is used.
    QListView *styles = nullptr;
    for (QLabel *label : dialog->findChildren<QLabel *>())
        if (label->text() == caption)
            styles = qobject_cast<QListView *>(label->buddy());
    // Without such a list, the dialog is left as Qt built it.
    if (!styles)
        return;
    styles->setItemDelegate(new StyleNameDelegate(styles));
    for (QLineEdit *edit : dialog->findChildren<QLineEdit *>()) {
        if (edit->focusProxy() != styles)
            continue;
        // The dialog keeps the chosen style itself and never reads this text back.
        const auto translate = [edit] {
            // Nothing happens when the text already reads in Turkish, so the lambda stops after
            // one replacement.
            const QString shown = QtTurkish::styleName(edit->text());
            if (shown != edit->text()) {
                // Blocking signals keeps setText from firing textChanged again, both into this
                // lambda and into any other connected slot.
                const QSignalBlocker block(edit);
                edit->setText(shown);
            }
        };
        // The edit is the context object, so the connection ends with the edit. translate() is
        // then called once for the text already shown.
        QObject::connect(edit, &QLineEdit::textChanged, edit, translate);
        translate();
    }
}

} // namespace

QString QtTurkish::Supplement::translate(const char *context, const char *sourceText, const char *, int) const
{
    struct Text
    {
        const char *context;
        const char *source;
        const char16_t *turkish;
    };
    // Three pairs of context and source text, compared byte for byte. In the last one, the percent
    // sign goes before the number in Turkish.
    static constexpr Text kTexts[] = {
        {"QFontDialog", "Stri&keout", u"Üstü çi&zili"},
        {"QColorDialog", "&Val:", u"&Değer:"},
        {"QPrintPreviewDialog", "%1%", u"%%1"},
    };
    // Returning an empty text tells Qt this translator has no entry, so the lookup goes on to the
    // next installed translator.
    if (!context || !sourceText)
        return QString();
    for (const Text &t : kTexts)
        if (std::strcmp(context, t.context) == 0 && std::strcmp(sourceText, t.source) == 0)
            return QString::fromUtf16(t.turkish);
    return QString();
}

// Needs a running application, since the event filter goes on its instance. m_previousLocale is
// built before this body runs, so it holds the default locale from before setDefault for the
// destructor.
QtTurkish::QtTurkish(QObject *parent) : QObject(parent)
{
    // Dates and sizes in Qt's dialogs follow the default locale.
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // qtbase_tr is tried first, then qt_tr. m_qtLoaded records whether either loaded, so that only
    // a loaded translator is installed and later removed.
    m_qtLoaded = m_qtbase.load(QStringLiteral("qtbase_tr"), dir) || m_qtbase.load(QStringLiteral("qt_tr"), dir);
    if (m_qtLoaded)
        QCoreApplication::installTranslator(&m_qtbase);
    // Installed last, so asked first; what it does not know goes on to Qt's.
    QCoreApplication::installTranslator(&m_supplement);
    // The desktop's own dialogs would not take the texts, dates or sizes above.
    m_nativeDialogsWereOff = QCoreApplication::testAttribute(Qt::AA_DontUseNativeDialogs);
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    // Filtering on the application object sees the events of every object, including each dialog's
    // Show.
    QCoreApplication::instance()->installEventFilter(this);
}

QtTurkish::~QtTurkish()
{
    // The translators and the filter are removed only while an application still exists; the
    // attribute and the locale are restored either way.
    if (QCoreApplication *app = QCoreApplication::instance()) {
        app->removeEventFilter(this);
        QCoreApplication::removeTranslator(&m_supplement);
        if (m_qtLoaded)
            QCoreApplication::removeTranslator(&m_qtbase);
    }
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs, m_nativeDialogsWereOff);
    QLocale::setDefault(m_previousLocale);
}

QString QtTurkish::styleName(const QString &style)
{
    struct Word
    {
        const char *english;
        const char16_t *turkish;
    };
    static constexpr Word kWords[] = {
        {"Book", u"Normal"},
        {"Regular", u"Normal"},
        {"Roman", u"Normal"},
        {"Normal", u"Normal"},
        {"Bold", u"Kalın"},
        {"Italic", u"İtalik"},
        {"Oblique", u"Eğik"},
        {"Light", u"Açık"},
        {"Thin", u"İnce"},
        {"Medium", u"Orta"},
        {"Black", u"Siyah"},
        {"Heavy", u"Koyu"},
        {"Condensed", u"Dar"},
        {"Expanded", u"Geniş"},
        {"ExtraLight", u"Fazla Açık"},
        {"UltraLight", u"Fazla Açık"},
        {"SemiBold", u"Yarı Kalın"},
        {"DemiBold", u"Yarı Kalın"},
        {"ExtraBold", u"Fazla Kalın"},
        {"UltraBold", u"Fazla Kalın"},
        {"SemiCondensed", u"Yarı Dar"},
        {"Semi", u"Yarı"},
        {"Demi", u"Yarı"},
        {"Extra", u"Fazla"},
        {"Ultra", u"Fazla"},
    };
    // Splitting skips empty parts, so repeated spaces collapse into one; input with no words at
    // all is returned unchanged.
    QStringList words = style.split(u' ', Qt::SkipEmptyParts);
    for (QString &word : words) {
        for (const Word &w : kWords) {
            // Whole words are matched ignoring case, and the first entry wins. For example,
            // "semibold italic" becomes "Yarı Kalın İtalik", while a word not in the table, such
            // as "Semi-Bold", stays as written.
            if (word.compare(QLatin1String(w.english), Qt::CaseInsensitive) == 0) {
                word = QString::fromUtf16(w.turkish);
                break;
            }
        }
    }
    return words.isEmpty() ? style : words.join(u' ');
}

QSize QtTurkish::fileDialogSize(const QSize &current, const QSize &available)
{
    // Wide enough for name, size, type and a dd.mm.yyyy hh:mm date side by side.
    const QSize wanted(860, 520);
    // Keeps a 40-pixel margin inside the available area but never goes below 320 by 240. Example:
    // current 600x400 with 800x600 available expands to 860x520, is bounded by 760x560 and gives
    // 760x520.
    const QSize room(qMax(available.width() - 40, 320), qMax(available.height() - 40, 240));
    return current.expandedTo(wanted).boundedTo(room);
}

bool QtTurkish::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show) {
        // A dialog is adjusted only on its first Show, and the property is set before the
        // adjustment runs.
        if (auto *files = qobject_cast<QFileDialog *>(watched); files && !files->property(kAdjusted).toBool()) {
            files->setProperty(kAdjusted, true);
            adjustFileDialog(files);
        } else if (auto *fonts = qobject_cast<QFontDialog *>(watched); fonts && !fonts->property(kAdjusted).toBool()) {
            fonts->setProperty(kAdjusted, true);
            adjustFontDialog(fonts);
        }
    }
    // The base filter lets every event through, so adjusting a dialog never swallows its Show.
    return QObject::eventFilter(watched, event);
}
