#pragma once

#include "stock/StockListReports.h"
#include "stock/StockMovementsOpener.h"

#include <QWidget>

#include <functional>

class BackgroundDrag;
class QAction;
class QActionGroup;
class QComboBox;
class QLabel;
class QListWidget;
class QMenu;
class QPushButton;
class QTableView;
class StockBrowserModel;
class Tyeni_stok_karti;

// The stock browser "Stok Kayıt Gezgini": the company's stock cards in a grid,
// narrowed by the three check lists and a searched value, sorted by a title
// click, stepped through, opened in the stock card editor, exported and
// printed as lists. One instance per run; closing only hides it. The rows,
// the filter text and the order are StockBrowserModel's and StockSearch's;
// this window reads its controls and shows the outcome.
class Tstok_karti : public QWidget
{
    Q_OBJECT
public:
    // The editor of the run: with create, made when it does not exist yet;
    // without, null while it does not exist.
    using EditorSource = std::function<Tyeni_stok_karti *(bool create)>;

    explicit Tstok_karti(QWidget *parent = nullptr);

    void setEditorSource(EditorSource source) { m_editor = std::move(source); }
    // The movements window of the current card; its two items stay disabled until it is given.
    void setMovementsOpener(StockMovementsOpener opener);

    StockBrowserModel *model() const { return m_model; }
    QTableView *grid() const { return m_grid; }
    // The filter in force ("" with the filter off).
    QString filterText() const { return m_filterOn ? m_filter : QString(); }
    bool filterOn() const { return m_filterOn; }
    // The order line of the query, kept between showings.
    QString orderLine() const { return m_orderLine; }
    int currentRow() const;

public Q_SLOTS:
    void runSearch();  // "Sorgu Çalştır", Enter
    void newSearch();  // "Yeni Sorgu", Esc
    void showRecord(); // "Kaydı Göster", F3, double click
    void showMovements(); // "Aktif Stok Hareket Listesi", "Kayıt Hareketleri"
    void stepFirst();
    void stepPrevious();
    void stepNext();
    void stepLast();
    void chooseSearchColumn(int index);
    void exportRows();
    void printList(StockList list);
    // The card was saved in the editor: its row shows what is stored now.
    void refreshCard(int otosn);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build();
    QMenu *buildSearchMenu();
    QMenu *buildReportMenu();
    void fillCheckLists();
    void setCheckAll(bool checked);
    void writeOption(const QString &key, bool value);
    void titleClicked(int column);
    void applyFilter(const QString &text);
    void dropFilter();
    void openRow(Tyeni_stok_karti *editor, bool showing);
    void step(int row);
    void editorFollows();
    Tyeni_stok_karti *editor(bool create);
    void setCount();
    QStringList checked(QListWidget *list) const;
    void reopen();

    StockBrowserModel *m_model = nullptr;
    QTableView *m_grid = nullptr;
    QListWidget *m_units = nullptr;
    QListWidget *m_classes = nullptr;
    QListWidget *m_groups = nullptr;
    QListWidget *m_lastList = nullptr;
    QComboBox *m_search = nullptr;
    QLabel *m_searchLabel = nullptr;
    QLabel *m_count = nullptr;
    QWidget *m_page = nullptr;
    QWidget *m_panel = nullptr;
    QPushButton *m_run = nullptr;
    QMenu *m_searchMenu = nullptr;
    QActionGroup *m_columnGroup = nullptr;
    QAction *m_autoList = nullptr;
    QAction *m_autoJoker = nullptr;
    QAction *m_instant = nullptr;
    QAction *m_descending = nullptr;
    QAction *m_openingIncluded = nullptr;
    BackgroundDrag *m_drag = nullptr;
    EditorSource m_editor;
    StockMovementsOpener m_movements;
    QList<QAction *> m_movementItems;
    int m_searchColumn;
    QString m_filter;
    bool m_filterOn = false;
    QString m_orderLine = QStringLiteral("Order By STOK_KODU ASC");
    bool m_filling = false;
};
