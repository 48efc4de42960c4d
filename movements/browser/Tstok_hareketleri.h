#pragma once

#include "movements/core/MovementQuery.h"
#include "movements/core/MovementReports.h"

#include <QDate>
#include <QWidget>

#include <functional>

class BackgroundDrag;
class MovementBrowserModel;
class ProgressNotice;
class QAction;
class QActionGroup;
class QLabel;
class QMenu;
class QPushButton;
class QTableView;
class QToolButton;
class Tyeni_stok_hareketi;
namespace MovementNotice {
class Watcher;
}

// "Stok Hareket Gezgini": the stored movements in a grid, narrowed by the
// query wizard, by a seller or customer, by direction and by a date range,
// sorted by a title click, stepped through with the entry screen following,
// printed in six layouts and exported. One instance per run; closing only
// hides it. Rows, filter and order are MovementBrowserModel's; the filter
// texts go through RecordFilter.
class Tstok_hareketleri : public QWidget
{
    Q_OBJECT
public:
    // The entry screen of the run: with create, made when it does not exist
    // yet; without, null while it does not exist.
    using EntrySource = std::function<Tyeni_stok_hareketi *(bool create)>;

    explicit Tstok_hareketleri(QWidget *parent = nullptr);

    void setEntrySource(EntrySource source) { m_entry = std::move(source); }

    MovementBrowserModel *model() const { return m_model; }
    QTableView *grid() const { return m_grid; }
    QMenu *queryMenu() const { return m_queryMenu; }
    QMenu *reportMenu() const { return m_reportMenu; }
    // The filter in force ("" with none).
    QString filterText() const { return m_filter; }
    int currentRow() const;
    QDate rangeStart() const { return m_start; }
    QDate rangeEnd() const { return m_end; }
    MovementQuery::Restriction restriction() const;

public Q_SLOTS:
    void newQuery();   // "Yeni Sorgu"
    void showRecord(); // "Kaydı Göster", F3, double click
    void stepFirst();
    void stepPrevious();
    void stepNext();
    void stepLast();
    void toggleCounts(); // the status line's switch
    void partyFilter();  // "Ürün Satıcı/Alıcı Hareket Listele"
    void queryField(int index);
    void toggleDateRange();
    void runReport(MovementReports::Kind kind);
    void exportRows();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void build();
    QMenu *buildQueryMenu();
    QMenu *buildReportMenu();
    void reopenMenu();
    void titleClicked(int column);
    void applyFilter(const QString &text);
    void reopen();
    void setDates(const QDate &start, const QDate &end);
    void setRestriction(MovementQuery::Restriction r);
    void openRow(Tyeni_stok_hareketi *entry, bool showing);
    void step(int row);
    void fillVisibleGap(int scrolledTo);
    Report::RowSet listedRows(const QString &progressText);
    Report::RowSet listedRows(ProgressNotice &notice);
    void setTotalCount();

    // Other tills' movements (a company on a server): while shown, the list is read again.
    void otherTillsWrote();

    MovementBrowserModel *m_model = nullptr;
    MovementNotice::Watcher *m_watcher = nullptr;
    QTableView *m_grid = nullptr;
    int m_lastScroll = 0; // the grid's last scroll position, for the direction of the next
    QWidget *m_panel = nullptr;
    QLabel *m_status = nullptr;
    QToolButton *m_countSwitch = nullptr;
    QPushButton *m_queryButton = nullptr;
    QMenu *m_queryMenu = nullptr;
    QMenu *m_reportMenu = nullptr;
    QActionGroup *m_fields = nullptr;
    QAction *m_both = nullptr;
    QAction *m_in = nullptr;
    QAction *m_out = nullptr;
    QAction *m_descending = nullptr;
    QAction *m_dateRange = nullptr;
    QAction *m_startItem = nullptr;
    QAction *m_endItem = nullptr;
    QAction *m_autoComplete = nullptr;
    BackgroundDrag *m_drag = nullptr;
    EntrySource m_entry;
    QString m_filter;
    QDate m_start, m_end;
};
