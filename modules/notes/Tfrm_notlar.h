#pragma once

#include <QWidget>

class BackgroundDrag;
class NotesModel;
class QAction;
class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class QToolBar;

// The notes screen: the company's notes in a grid with an edit panel for the
// current one. One instance for the run; closing it posts a changed note and
// hides it.
class Tfrm_notlar : public QWidget
{
    Q_OBJECT
public:
    explicit Tfrm_notlar(QWidget *parent = nullptr);

    NotesModel *model() const { return m_model; }
    int currentRow() const;
    void setCurrentRow(int row);
    // Reads the notes again (the message list marked one read), keeping the
    // current note and its unsaved edits.
    void refresh();

    // Toolbar actions.
    void yeni();
    bool kaydet();
    void sil();
    void iptal();
    void yazdir();
    void onizle();
    void first();
    void previous();
    void next();
    void last();
    // The reminder date dialog for the current note.
    void chooseReminder();

    QToolBar *toolbar;
    QTableView *grid;
    QDateEdit *TARIH;
    QLineEdit *UDAY;
    QLineEdit *UMON;
    QLineEdit *UYEA;
    QPushButton *btnUyariTarihi;
    QPlainTextEdit *ACIKLAMA;
    QCheckBox *DURUM;
    QLabel *StatusBar1;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QAction *addButton(const QString &name, const QString &caption, const QString &hint);
    void fillControls();
    void controlsEdited();
    void textEdited();
    void updateStatus();
    // Posts the row's edits before the current note changes, as a dataset
    // does when it moves; false (after the report) when they could not be stored.
    bool leaveRow(int row);
    void moveTo(int row);
    int ensureRow();

    NotesModel *m_model;
    BackgroundDrag *m_drag;
    bool m_filling = false;
    int m_shownRow = -1;
};
