#pragma once

#include "modules/core/AddressBook.h"
#include "modules/core/AddressReports.h"

#include <QHash>
#include <QImage>
#include <QWidget>

class Dataset;
class QAction;
class QActionGroup;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class QToolBar;
class ReportPreview;
class TDATA_TABLOLAR;

// "Adres Defteri": the company's addresses, one at a time in the fields and
// all of them in the list beside, with a picture per address. One instance per
// run, created on first use; closing only hides it. Saving, deleting and
// searching are AddressBookModel's; this window reads its fields into an
// AddressRecord, calls the model and shows the outcome.
class Tfrm_adresler : public QWidget
{
    Q_OBJECT
public:
    explicit Tfrm_adresler(Dataset *TADRES, QWidget *parent = nullptr);

    // The main menu's entry: the owner's one address book, made on first use,
    // shown unless it is already visible.
    static Tfrm_adresler *open(TDATA_TABLOLAR *modules, QWidget *owner);
    // The exit path: closes the owner's address book when it is visible. False
    // when it stayed open (the user kept changes that are not saved yet).
    static bool closeIfOpen(QWidget *owner);

    // The field part of the search filter ("[ADI_SOYADI]=" at first).
    QString SALAN;
    // The picture folder, set on every showing.
    QString RESIM_DIZINI;
    // Whether the detailed report of all addresses prints pictures.
    bool KR = false;

    AddressBookModel *model() const { return m_model; }
    // The address in the fields, as typed (SN 0 for one not stored yet).
    AddressRecord typed() const;
    // The address as loaded or last saved.
    const AddressRecord &baseline() const { return m_baseline; }
    bool isModified() const;
    // The picture shown (null when none), as read for the frame.
    QImage shownPicture() const { return m_image; }

public Q_SLOTS:
    void newRecord();     // "Yeni", F2
    bool saveRecord();    // "Kaydet", F4; true unless it was refused or failed
    void deleteRecord();  // "Sil", F9
    void cancelChanges(); // "İptal"
    void firstRecord();
    void previousRecord();
    void nextRecord();
    void lastRecord();
    void addPicture();          // "Resim Ekle...", "Resim Yükle", double click
    void clearPicture();        // "Resim Temizle"
    void toggleFit();           // "Resmi Otomatik Sığdır"
    void showPictureOriginal(); // "Resmi Orijinal Boyutunda Göster"
    void openMail();            // "..." beside "@ Posta"
    void openWeb();             // "..." beside "www."
    void clearSearch();         // the search "Yeni" and Esc
    void chooseSearchField(const QString &column);
    ReportPreview *runReport(AddressReports::Kind kind);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build();
    QWidget *buildEditArea();
    QWidget *buildPictureFrame();
    QWidget *buildList();
    void buildToolbar();
    void fill(const AddressRecord &r);
    // Shows the listed row (or an empty new address when there is none).
    void showRow(int row);
    void selectInList(int sn);
    // Leaving the address: stores what was typed, drops an untouched new one.
    // False when storing was refused; the address stays.
    bool leaveRecord();
    void goToRow(int row);
    void searchChanged(const QString &text);
    void loadPicture();
    void renderPicture();
    QString pictureFile() const;
    bool tableEmpty() const;

    Dataset *m_dataset;
    AddressBookModel *m_model;
    AddressRecord m_baseline;
    QHash<QString, QLineEdit *> m_lines;
    QHash<QString, QPlainTextEdit *> m_texts;
    QList<QWidget *> m_tabOrder;
    QToolBar *m_bar = nullptr;
    QTableView *m_grid = nullptr;
    QLineEdit *m_search = nullptr;
    QMenu *m_fieldMenu = nullptr;
    QActionGroup *m_fieldGroup = nullptr;
    QPushButton *m_fieldButton = nullptr;
    QLabel *m_picture = nullptr;
    QImage m_image;
    QMenu *m_pictureMenu = nullptr;
    QAction *m_fit = nullptr;
    QString m_lastSearch;
    qint64 m_lastSearchKey = -1'000'000;
    bool m_syncing = false;
};
