#pragma once

#include "movements/core/StockMovementsModel.h"

#include <QDialog>

class BackgroundDrag;
class BalanceChart;
class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QTableView;

// "STOK HAREKETLERİ": every movement of one stock in date order, narrowed to
// entries or exits by "Hareket Türü", printed (RAP1x) and exported. Callers
// make it for one stock, show it modally and free it (open()). The rows are
// StockMovementsModel's; this window reads its buttons and shows the outcome.
namespace MovementNotice {
class Watcher;
}

class Thareketleri_gosterem : public QDialog
{
    Q_OBJECT
public:
    explicit Thareketleri_gosterem(QWidget *parent = nullptr);

    // Makes the window for the stock, runs it modally and frees it: the
    // callers' way in (a StockMovementsOpener).
    static void open(const QString &stockCode, const QString &number, const QString &name, QWidget *parent = nullptr);

    // The stock whose movements are listed on the next showing, with the texts
    // beside "Stok Numarası" and "Stok Adı".
    void setStock(const QString &stockCode, const QString &number, const QString &name);

    // The stock code the list is read for.
    QString STOKNO__;

    StockMovementsModel *model() const { return m_model; }
    QTableView *grid() const { return m_grid; }
    // The balance chart under the list, filled first if it is still waiting.
    BalanceChart *chart();
    QString stockNumberText() const;
    QString stockNameText() const;
    // "AKTİF STOK HAREKETLERİ [ Hareket Sayısı: n ]"
    static QString captionFor(int count);

public Q_SLOTS:
    void report();        // "Raporla"
    void firstMovement(); // "<"
    void lastMovement();  // ">"
    void chooseKind(StockMovementsModel::Kind kind);
    void exportRows(); // "Export"

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    // Another till wrote movements (a company on a server): this stock's are read again.
    void otherTillsWrote(const QString &stockCode);
    void build();
    void showCount();
    void makeCurrent(int row);
    void fillChart();

    StockMovementsModel *m_model = nullptr;
    QTableView *m_grid = nullptr;
    QLabel *m_number = nullptr;
    QLabel *m_name = nullptr;
    QMenu *m_kindMenu = nullptr;
    BalanceChart *m_chart = nullptr;
    BackgroundDrag *m_drag = nullptr;
    bool m_chartPending = false;
    MovementNotice::Watcher *m_watcher = nullptr;
};
