/*
 * A dialog for exporting rows to a file. The user picks a format, the columns and their order, a
 * title and a file name. Rows come from a RowSet, a model, or a row source read only when needed;
 * for a table view, the view's column visibility and on-screen order are copied into the list.
 * Until the user names the file, its name is rebuilt from the title, today's date, the last folder
 * and the format suffix. accept runs exportNow, which checks the input, writes the file and
 * remembers the folder, and keeps the dialog open with a red message on failure.
 */
#include "platform/widgets/ExportDialog.h"

#include "platform/ini/IniFile.h"
#include "platform/ini/SettingsFile.h"

#include <QCheckBox>
#include <QDate>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The settings section and key under which the last export folder is stored.
const QString kSection = QStringLiteral("EXPORT");
const QString kKey = QStringLiteral("sonklasor");
const QString kDefaultTitle = QStringLiteral("Liste");

QString suffixed(QString path, Export::Format format)
{
    const QString suffix = Export::fileSuffix(format);
    // The comparison ignores case, so a path already ending in the format's suffix in other
    // letters stays unchanged. Any other suffix stays, and the format's suffix is appended after
    // it.
    if (QFileInfo(path).suffix().compare(suffix, Qt::CaseInsensitive) != 0)
        path += u'.' + suffix;
    return path;
}

// The list's own rows are as high as the font's line, which cuts the dots
// of Ö and İ off the top; these rows leave room above and below the text.
class RoomyRowDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // The row is at least one font line plus 8 pixels, however small the default hint is.
        size.setHeight(qMax(size.height(), option.fontMetrics.height() + 8));
        return size;
    }
};

} // namespace

ExportDialog::ExportDialog(Report::RowSet rows, QWidget *parent) : QDialog(parent), m_rows(std::move(rows))
{
    build();
}

ExportDialog::ExportDialog(std::shared_ptr<Export::RowSource> source, QWidget *parent)
    : QDialog(parent), m_rows(source->fields(), source->captions()), m_source(std::move(source))
{
    build();
}

ExportDialog::ExportDialog(QAbstractItemModel *model, QWidget *parent)
    : QDialog(parent), m_rows(Report::RowSet::fromModel(model))
{
    build();
}

// The grid's rows are read from its model while the file is written, so a
// long list (the stock browser's, which holds only a few pages) is not copied.
ExportDialog::ExportDialog(QTableView *view, QWidget *parent)
    : QDialog(parent),
      m_rows(Report::RowSet::headerOf(view->model())),
      m_source(std::make_shared<Export::ModelRowSource>(view->model()))
{
    build();
    // This has to run after build(), which fills the column list it reorders.
    followGrid(view);
}

void ExportDialog::followGrid(const QTableView *view)
{
    const QHeaderView *header = view->horizontalHeader();
    QList<QListWidgetItem *> shown, hidden;
    // Every item is taken out and sorted by the view's visibility, with the model column in
    // UserRole.
    while (m_columns->count() > 0) {
        QListWidgetItem *item = m_columns->takeItem(0);
        const int column = item->data(Qt::UserRole).toInt();
        const bool isHidden = view->isColumnHidden(column);
        item->setCheckState(isHidden ? Qt::Unchecked : Qt::Checked);
        (isHidden ? hidden : shown).append(item);
    }
    // Visible columns follow the header's visual order, so columns the user moved keep their
    // on-screen place. Hidden ones keep model order after them, unchecked.
    std::stable_sort(shown.begin(), shown.end(), [header](QListWidgetItem *a, QListWidgetItem *b) {
        return header->visualIndex(a->data(Qt::UserRole).toInt()) < header->visualIndex(b->data(Qt::UserRole).toInt());
    });
    for (QListWidgetItem *item : shown + hidden)
        m_columns->addItem(item);
}

void ExportDialog::build()
{
    setObjectName(QStringLiteral("EXPORTX"));
    setWindowTitle(QStringLiteral("Dışa Aktar"));

    auto *formatBox = new QGroupBox(QStringLiteral("Biçim"), this);
    auto *formatLayout = new QVBoxLayout(formatBox);
    for (Export::Format f : Export::formats()) {
        auto *b = new QRadioButton(Export::formatName(f), formatBox);
        b->setObjectName(QStringLiteral("format_") + Export::fileSuffix(f));
        formatLayout->addWidget(b);
        m_formatButtons.append({f, b});
        // toggled fires for both the button turned off and the one turned on; reacting only to on
        // runs formatChanged once per switch.
        connect(b, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                formatChanged();
        });
    }
    formatLayout->addStretch(1);

    auto *columnBox = new QGroupBox(QStringLiteral("Sütunlar"), this);
    m_columns = new QListWidget(columnBox);
    m_columns->setObjectName(QStringLiteral("columnList"));
    m_columns->setAccessibleName(QStringLiteral("Sütunlar"));
    m_columns->setDragDropMode(QAbstractItemView::InternalMove);
    m_columns->setItemDelegate(new RoomyRowDelegate(m_columns));
    for (int c = 0; c < m_rows.columnCount(); ++c) {
        auto *item = new QListWidgetItem(m_rows.captions().value(c), m_columns);
        // UserRole holds the model column, which stays correct however the items are reordered.
        item->setData(Qt::UserRole, c);
        // Without ItemIsDropEnabled, a drag can land only between rows, never onto an item.
        item->setFlags((item->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsDropEnabled);
        item->setCheckState(Qt::Checked);
    }
    auto *up = new QPushButton(QStringLiteral("Yukarı"), columnBox);
    up->setObjectName(QStringLiteral("upButton"));
    auto *down = new QPushButton(QStringLiteral("Aşağı"), columnBox);
    down->setObjectName(QStringLiteral("downButton"));
    auto *all = new QPushButton(QStringLiteral("Tümünü Seç"), columnBox);
    all->setObjectName(QStringLiteral("allButton"));
    auto *none = new QPushButton(QStringLiteral("Hiçbirini Seçme"), columnBox);
    none->setObjectName(QStringLiteral("noneButton"));
    auto *columnButtons = new QVBoxLayout;
    for (QPushButton *b : {up, down, all, none})
        columnButtons->addWidget(b);
    columnButtons->addStretch(1);
    auto *columnLayout = new QHBoxLayout(columnBox);
    columnLayout->addWidget(m_columns, 1);
    columnLayout->addLayout(columnButtons);
    connect(up, &QPushButton::clicked, this, [this] { moveCurrent(-1); });
    connect(down, &QPushButton::clicked, this, [this] { moveCurrent(1); });
    connect(all, &QPushButton::clicked, this, [this] { setAllChecked(true); });
    connect(none, &QPushButton::clicked, this, [this] { setAllChecked(false); });

    m_title = new QLineEdit(this);
    m_title->setObjectName(QStringLiteral("titleEdit"));
    m_title->setText(kDefaultTitle);
    m_file = new QLineEdit(this);
    m_file->setObjectName(QStringLiteral("fileEdit"));
    auto *browseButton = new QPushButton(QStringLiteral("Gözat..."), this);
    browseButton->setObjectName(QStringLiteral("browseButton"));
    connect(browseButton, &QPushButton::clicked, this, &ExportDialog::browse);
    // The offered file name follows the title until the user names the file.
    connect(m_title, &QLineEdit::textEdited, this, &ExportDialog::suggestFileName);
    // Any typing in the file field stops the title from rewriting it.
    connect(m_file, &QLineEdit::textEdited, this, [this] { m_fileChosen = true; });
    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(m_file, 1);
    fileRow->addWidget(browseButton);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("&Başlık"), m_title);
    form->addRow(QStringLiteral("&Dosya Adı"), fileRow);
    // A row whose field is a layout ties its label to nothing; tie it to the edit.
    if (auto *label = qobject_cast<QLabel *>(form->labelForField(fileRow)))
        label->setBuddy(m_file);
    m_file->setAccessibleName(QStringLiteral("Dosya Adı"));

    m_open = new QCheckBox(QStringLiteral("Dışa aktardıktan sonra dosyayı aç"), this);
    m_open->setObjectName(QStringLiteral("openCheck"));

    m_error = new QLabel(this);
    m_error->setObjectName(QStringLiteral("errorLabel"));
    m_error->setStyleSheet(QStringLiteral("color: #b00000;"));
    m_error->setWordWrap(true);
    m_error->hide();

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(QStringLiteral("Dışa Aktar"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("exportButton"));
    ok->setDefault(true);
    QPushButton *cancel = buttons->addButton(QStringLiteral("Vazgeç"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    connect(buttons, &QDialogButtonBox::accepted, this, &ExportDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &ExportDialog::reject);

    auto *top = new QHBoxLayout;
    top->addWidget(formatBox);
    top->addWidget(columnBox, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(form);
    layout->addWidget(m_open);
    layout->addWidget(m_error);
    layout->addWidget(buttons);

    setTabOrder(m_formatButtons.last().second, m_columns);
    setTabOrder(m_columns, up);
    setTabOrder(up, down);
    setTabOrder(down, all);
    setTabOrder(all, none);
    setTabOrder(none, m_title);
    setTabOrder(m_title, m_file);
    setTabOrder(m_file, browseButton);
    setTabOrder(browseButton, m_open);

    // This fires formatChanged while the file field is still empty, which changes nothing; the
    // next line then fills in the suggestion.
    m_formatButtons.first().second->setChecked(true);
    suggestFileName();
    resize(620, 460);
}

const Report::RowSet &ExportDialog::rows() const
{
    // The source is read at most once; later calls return the filled set.
    if (m_source && !m_rowsRead) {
        m_rowsRead = true;
        Export::collect(*m_source, &m_rows, nullptr);
    }
    return m_rows;
}

Export::Format ExportDialog::format() const
{
    for (const auto &[f, b] : m_formatButtons) {
        if (b->isChecked())
            return f;
    }
    // The default when no button is checked.
    return Export::Format::Xlsx;
}

void ExportDialog::setFormat(Export::Format format)
{
    for (const auto &[f, b] : m_formatButtons) {
        if (f == format)
            b->setChecked(true);
    }
}

void ExportDialog::formatChanged()
{
    // Returns while the file edit does not exist yet.
    if (!m_file)
        return;
    // Follow the format with the file's suffix when it is one of ours.
    QString path = m_file->text().trimmed();
    const QFileInfo info(path);
    for (Export::Format f : Export::formats()) {
        if (info.suffix().compare(Export::fileSuffix(f), Qt::CaseInsensitive) == 0) {
            // Only one of the export suffixes is removed, together with its dot, so "liste.csv"
            // loses ".csv" before the new suffix goes on. Any other suffix stays.
            path.chop(info.suffix().size() + 1);
            break;
        }
    }
    // An empty field stays empty instead of becoming a bare suffix.
    if (!path.isEmpty())
        m_file->setText(suffixed(path, format()));
}

QList<int> ExportDialog::chosenColumns() const
{
    QList<int> out;
    // The list order is the export order; only checked items count.
    for (int i = 0; i < m_columns->count(); ++i) {
        const QListWidgetItem *item = m_columns->item(i);
        if (item->checkState() == Qt::Checked)
            out.append(item->data(Qt::UserRole).toInt());
    }
    return out;
}

void ExportDialog::setColumnChecked(int column, bool checked)
{
    for (int i = 0; i < m_columns->count(); ++i) {
        QListWidgetItem *item = m_columns->item(i);
        // Matching is by model column, not by list row, so this works after reordering.
        if (item->data(Qt::UserRole).toInt() == column)
            item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    }
}

void ExportDialog::moveColumn(int from, int to)
{
    // Moves past either end, and moves onto the same place, are ignored.
    if (from < 0 || from >= m_columns->count() || to < 0 || to >= m_columns->count() || from == to)
        return;
    QListWidgetItem *item = m_columns->takeItem(from);
    m_columns->insertItem(to, item);
    // Keeping the moved item current lets repeated Up or Down presses carry the same column
    // further.
    m_columns->setCurrentItem(item);
}

void ExportDialog::moveCurrent(int delta)
{
    const int row = m_columns->currentRow();
    // Nothing is moved when there is no current row.
    if (row >= 0)
        moveColumn(row, row + delta);
}

void ExportDialog::setAllChecked(bool checked)
{
    for (int i = 0; i < m_columns->count(); ++i)
        m_columns->item(i)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

QString ExportDialog::title() const
{
    return m_title->text().trimmed();
}

void ExportDialog::setTitle(const QString &title)
{
    m_title->setText(title);
    suggestFileName();
}

void ExportDialog::suggestFileName()
{
    if (m_fileChosen)
        return;
    // An empty title falls back to kDefaultTitle, and Export::defaultFileName combines it with
    // today's date.
    const QString base = Export::defaultFileName(title().isEmpty() ? kDefaultTitle : title(), QDate::currentDate());
    m_file->setText(QDir::toNativeSeparators(suffixed(QDir(lastFolder()).filePath(base), format())));
}

QString ExportDialog::fileName() const
{
    const QString text = m_file->text().trimmed();
    if (text.isEmpty())
        return {};
    // Separators are turned back from native form. A bare name is placed in the last folder, and
    // the format's suffix is enforced.
    QString path = QDir::fromNativeSeparators(text);
    if (QFileInfo(path).isRelative())
        path = QDir(lastFolder()).filePath(path);
    return suffixed(path, format());
}

void ExportDialog::setFileName(const QString &path)
{
    // A name set from code or the browse dialog also counts as chosen by the user.
    m_fileChosen = true;
    m_file->setText(QDir::toNativeSeparators(path));
}

void ExportDialog::setBaseName(const QString &baseName)
{
    setFileName(suffixed(QDir(lastFolder()).filePath(baseName), format()));
}

QString ExportDialog::errorText() const
{
    // The text check also returns the message while the dialog itself is hidden, when isVisible is
    // false.
    return m_error->isVisible() || !m_error->text().isEmpty() ? m_error->text() : QString();
}

void ExportDialog::showError(const QString &text)
{
    m_error->setText(text);
    // An empty text hides the label again.
    m_error->setVisible(!text.isEmpty());
}

void ExportDialog::browse()
{
    // The save dialog starts from the current full path and filters by the chosen format.
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Dosya Adı"), fileName(),
                                                      Export::fileFilter(format()));
    // A cancelled dialog returns an empty path and leaves the field unchanged.
    if (!path.isEmpty())
        setFileName(suffixed(path, format()));
}

bool ExportDialog::exportNow()
{
    // The previous message is cleared before every attempt.
    showError({});
    const QList<int> columns = chosenColumns();
    if (columns.isEmpty()) {
        showError(QStringLiteral("En az bir sütun seçiniz."));
        return false;
    }
    const QString path = fileName();
    if (path.isEmpty()) {
        showError(QStringLiteral("Dosya adını yazınız."));
        m_file->setFocus();
        return false;
    }
    // The target folder must already exist; it is never created.
    if (!QFileInfo(QFileInfo(path).absolutePath()).isDir()) {
        showError(QStringLiteral("Klasör bulunamadı: ") + QDir::toNativeSeparators(QFileInfo(path).absolutePath()));
        return false;
    }
    Export::Options options;
    options.columns = columns;
    options.title = title().isEmpty() ? kDefaultTitle : title();
    QString error;
    // A row source is streamed by Export::write, and otherwise the rows held in memory are
    // written.
    const bool written = m_source ? Export::write(format(), *m_source, options, path, &error)
                                  : Export::write(format(), m_rows, options, path, &error);
    if (!written) {
        showError(QStringLiteral("Dosya yazılamadı: ") + error);
        return false;
    }
    // The folder is remembered only after a successful write.
    rememberFolder(QFileInfo(path).absolutePath());
    if (m_open->isChecked())
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    return true;
}

void ExportDialog::accept()
{
    // The dialog closes only on success; on failure the message stays visible and the input is
    // kept.
    if (exportNow())
        QDialog::accept();
}

QString ExportDialog::lastFolder()
{
    QString folder;
    // With no settings file path, or a stored folder that no longer exists, the home folder is
    // used.
    if (!SettingsFile::path().isEmpty())
        folder = IniFile(SettingsFile::path()).readString(kSection, kKey);
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QDir::homePath();
}

void ExportDialog::rememberFolder(const QString &folder)
{
    // Only into an existing settings file: creating it here would stop the
    // main window from writing the full settings template later.
    const QString path = SettingsFile::path();
    IniFile ini(path);
    // An empty path or a missing file leaves the settings file untouched.
    if (!path.isEmpty() && ini.exists())
        ini.writeString(kSection, kKey, QDir::toNativeSeparators(folder));
}
