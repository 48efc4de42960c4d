#pragma once

#include <QDialog>
#include <QList>

#include <memory>

#include "platform/export/TableExport.h"
#include "platform/report/RowSet.h"

class QAbstractItemModel;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QRadioButton;
class QTableView;

// The export dialog: the user picks the format, the columns and their order,
// and the file; accepting writes the rows it was given. Callers run it through
// runModal. A failed write keeps the dialog open with the reason shown in it.
// The last folder written to is kept in Ayarlar.ini, [EXPORT] sonklasor.
class ExportDialog : public QDialog
{
    Q_OBJECT
public:
    // The rows are taken when the dialog is made: what the screen shows then
    // (its filter and order) is what gets written, with the grid's captions.
    explicit ExportDialog(Report::RowSet rows, QWidget *parent = nullptr);
    explicit ExportDialog(QAbstractItemModel *model, QWidget *parent = nullptr);
    // The grid's columns in the order it shows them; hidden ones follow,
    // unchecked. Its rows are read from the model as the file is written.
    explicit ExportDialog(QTableView *view, QWidget *parent = nullptr);
    // Rows read from the source while the file is written, never all held:
    // for lists too long to copy. rows() then holds the captions only.
    explicit ExportDialog(std::shared_ptr<Export::RowSource> source, QWidget *parent = nullptr);

    // The rows the dialog writes. For a grid or a source they are read on the
    // first call (for checks): the export itself reads them as it writes.
    const Report::RowSet &rows() const;

    Export::Format format() const;
    void setFormat(Export::Format format);
    QList<int> chosenColumns() const; // row-set columns, in the order shown
    void setColumnChecked(int column, bool checked);
    void moveColumn(int from, int to); // positions in the list
    // The report's name: the file's heading and sheet name. Until a file is
    // named, the file offered is the title and today's date in the last folder.
    QString title() const;
    void setTitle(const QString &title);
    QString fileName() const; // with the format's suffix added when missing
    void setFileName(const QString &path);
    void setBaseName(const QString &baseName); // file name in the last folder
    QString errorText() const;

    // Writes the file; false (with errorText()) when nothing usable was written.
    bool exportNow();

    static QString lastFolder();
    static void rememberFolder(const QString &folder);

public Q_SLOTS:
    void accept() override;

private:
    void build();
    void followGrid(const QTableView *view);
    void formatChanged();
    void browse();
    void moveCurrent(int delta);
    void setAllChecked(bool checked);
    void suggestFileName();
    void showError(const QString &text);

    mutable Report::RowSet m_rows;
    mutable bool m_rowsRead = false;
    std::shared_ptr<Export::RowSource> m_source;
    QList<QPair<Export::Format, QRadioButton *>> m_formatButtons;
    QListWidget *m_columns = nullptr;
    QLineEdit *m_title = nullptr;
    QLineEdit *m_file = nullptr;
    QCheckBox *m_open = nullptr;
    QLabel *m_error = nullptr;
    bool m_fileChosen = false; // named by the user or the caller, no longer offered
};
