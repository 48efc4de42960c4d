#pragma once

#include <QWidget>

#include <functional>

class BackgroundDrag;
class Dataset;
class QDateEdit;
class QFrame;
class QLabel;
class QTableView;
class QuickEntryDayModel;
class Tyeni_stok_hareketi;

// The quick stock entry screen: every movement of one day with the day's entry
// and exit totals, and the start of the batch entries and exits. A movement of
// the list is opened in the run's movement entry screen, deleted or exported.
// One instance per run; closing only hides it, and each showing starts on today.
namespace MovementNotice {
class Watcher;
}

class Thizli_stok_girisi : public QWidget
{
    Q_OBJECT
public:
    explicit Thizli_stok_girisi(QWidget *parent = nullptr);
    ~Thizli_stok_girisi() override;

    // The run's movement entry screen; create asks for it to be made when missing.
    using EntrySource = std::function<Tyeni_stok_hareketi *(bool create)>;
    void setEntrySource(EntrySource source) { m_entrySource = std::move(source); }
    // The price columns of the batches (FIY5 and FIY6 of the general settings).
    void setPriceChoices(std::function<int()> entry, std::function<int()> exit);
    // The stock lookup list's query, handed to the batch dialog.
    void setLookupQuery(Dataset *query) { m_lookupQuery = query; }

    QDate date() const;
    void setDate(const QDate &date); // refreshes
    QuickEntryDayModel *dayModel() const { return m_model; }
    QTableView *grid() const { return m_grid; }

public Q_SLOTS:
    void refreshDay();
    void previousDay();    // "-1 Gün"
    void nextDay();        // "+ 1 Gün"
    void today();          // "Bugün"
    void batchEntry();     // "Toplu Stok Giriş [F5]"
    void batchExit();      // "Toplu Stok Çıkışı [F6]"
    void deleteMovement(); // "Harket Sil"
    void editMovement();   // "Hareket Düzenle", double click
    void exportDay();      // "Export"
    void printLabels();    // "Etiket Yazdır": the day's entries, as many as each received

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build();
    void runBatch(int hareket_tipi);
    void dateChosen();
    bool handleKey(QKeyEvent *key);
    int currentRow() const;
    // Opens or switches the entry screen to the movement; false when refused.
    void openInEntry(const QVariant &gizliNo);

    QFrame *Panel1 = nullptr;
    QFrame *Panel2 = nullptr;
    QDateEdit *m_date = nullptr;
    QTableView *m_grid = nullptr;
    QuickEntryDayModel *m_model = nullptr;
    // Other tills' movements (a company on a server) refresh the day while it is shown.
    MovementNotice::Watcher *m_watcher = nullptr;
    QLabel *m_entryTotal = nullptr;
    QLabel *m_exitTotal = nullptr;
    QLabel *m_difference = nullptr;
    BackgroundDrag *m_drag = nullptr;
    EntrySource m_entrySource;
    std::function<int()> m_entryPrice;
    std::function<int()> m_exitPrice;
    Dataset *m_lookupQuery = nullptr;
    bool m_refreshing = false;
};
