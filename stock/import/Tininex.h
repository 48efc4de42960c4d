#pragma once

#include <QWidget>

#include <functional>

class ImportListModel;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableView;
class QUrl;

// "Stok Akarımı ve Fiyat Güncelleme": reads a stock list from a workbook
// (.xls, .xlsx, .ods or .csv) into the work table StokTMP, lets the user
// correct or remove rows, and transfers the list to the stock cards. One
// window for the run; closing hides it.
class Tininex : public QWidget
{
    Q_OBJECT
public:
    explicit Tininex(QWidget *parent = nullptr);
    ~Tininex() override;

    // The main menu's item: refuses while the window is visible, otherwise
    // makes StokTMP anew and shows the window (one per main window, kept).
    static Tininex *openFromMenu(QWidget *mainWindow);

    // Opens a file or folder with the system's program; tests replace it.
    using Opener = std::function<bool(const QUrl &)>;
    void setOpener(Opener opener) { m_opener = std::move(opener); }

    // The decimals list's choice: 0 to 3.
    int decimals() const;
    ImportListModel *model() const { return m_model; }

    // The buttons' actions.
    void chooseFile();
    void readData();           // "Verileri Al"
    void deleteCurrentRow();   // "Aktif Satırı Sil"
    void saveCurrentRow();     // "Aktif Satır Değişikliklerini Kaydet"
    void transfer();           // "Aktar"
    void openSampleWorkbook(); // "Örnek Excel Dosyası"

    // The sample workbook beside the program; written when missing.
    static QString sampleWorkbookPath();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // Moves the progress bar and lets the window repaint, a few times a second at most.
    void step(qint64 done, qint64 total);
    void setBusy(bool busy);

    ImportListModel *m_model;
    QLineEdit *m_file;
    QPushButton *m_browse;
    QProgressBar *m_progress;
    QComboBox *m_decimals;
    QPushButton *m_read;
    QPushButton *m_sample;
    QGroupBox *m_frame;
    QTableView *m_grid;
    QPushButton *m_delete;
    QPushButton *m_save;
    QPushButton *m_transfer;
    QCheckBox *m_update;
    Opener m_opener;
    qint64 m_lastRepaint = 0;
};
