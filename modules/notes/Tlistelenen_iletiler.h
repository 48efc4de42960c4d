#pragma once

#include <QDate>
#include <QWidget>

class BackgroundDrag;
class Dataset;
class NotesModel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The message list: the due, unread notes of one day, one at a time, with
// the buttons to move among them and to mark the current one read. One
// instance for the run, shown without being modal.
class Tlistelenen_iletiler : public QWidget
{
    Q_OBJECT
public:
    // `query` is the data module's TLISTNTLR: its first line reads the notes
    // table, its second line is replaced by the day's condition.
    explicit Tlistelenen_iletiler(Dataset *query, QWidget *parent = nullptr);

    // Closes the list, puts the condition for the date into the query's
    // second line and reads it. False (after the error box) when it could not be read.
    bool openFor(const QDate &date);
    NotesModel *model() const { return m_model; }
    int currentRow() const { return m_row; }

    void ilkIleti();
    void oncekiIleti();
    void sonrakiIleti();
    void sonIleti();
    // Marks the current note read and reads the list again, the first row current.
    void okunduOlarakImle();
    void raporla();

    QPlainTextEdit *ACIKLAMA;
    QLineEdit *UDMY;
    QLineEdit *TARIH;
    QPushButton *btnIlk;
    QPushButton *btnOnceki;
    QPushButton *btnSonraki;
    QPushButton *btnSon;
    QPushButton *btnOkundu;
    QPushButton *btnCikis;
    QPushButton *btnRaporla;

Q_SIGNALS:
    // A note was marked read in the table.
    void markedRead();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void moveTo(int row);
    void fillControls();

    Dataset *m_query;
    NotesModel *m_model;
    BackgroundDrag *m_drag;
    int m_row = -1;
};
