#pragma once

#include "data/StockRecords.h"

#include <QDialog>

class Dataset;
class QComboBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableView;
class StockLookupModel;

// ".:: Stok Sorgulama Formu ::.": the movement screens pick a stock card here.
// The list narrows as the user types; the chosen card comes back in
// stokvalues with the price column the user picked. From here a new card can
// be defined, or a card looked at, in the short card dialog.
class Tstok_sorgulama_listesi : public QDialog
{
    Q_OBJECT
public:
    // query: SQLSTOKLIST of the stock data module, its "%userid" already replaced.
    explicit Tstok_sorgulama_listesi(Dataset *query, QWidget *parent = nullptr);
    ~Tstok_sorgulama_listesi() override;

    // The one list of the run for this query (made on first use), so the
    // search column, the price column and the sort stay from call to call.
    static Tstok_sorgulama_listesi *instance(Dataset *query);

    // Prepares the list and shows it modally (through runModal).
    int execute();
    // The preparing step alone.
    void prepare();

    // Read back by the caller.
    TStokValue stokvalues;
    bool confirmed = false;

    StockLookupModel *model() const { return m_model; }

    // The actions, also reached by their keys, buttons and menu items.
    void tamam();
    void vazgec();
    void yeniStokKarti();
    void stokDetayBilgi();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void done(int result) override;

private:
    void buildUi();
    void searchTextChanged(const QString &text);
    void sortBy(QPushButton *button, const QString &column);
    void reopen();
    void arrangeColumns();
    void moveCurrent(int step);
    int currentRow() const;

    StockLookupModel *m_model = nullptr;
    QTableView *m_grid = nullptr;
    QPushButton *m_sortCode = nullptr;
    QPushButton *m_sortName = nullptr;
    QComboBox *m_searchColumn = nullptr;
    QLineEdit *m_searchText = nullptr;
    QComboBox *m_price = nullptr;
    QMenu *m_menu = nullptr;
};
