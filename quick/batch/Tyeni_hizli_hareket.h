#pragma once

#include "data/Dataset.h"
#include "quick/core/BatchLines.h"

#include <QDialog>
#include <QPointer>

class BatchGrid;
class BatchModel;
class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QTimer;
class QWidget;

// The batch movement dialog: a grid of entry or exit lines filled from their
// stock cards by barcode or code, with the batch totals. One instance for the
// run. The caller sets the direction, caption, party caption and price
// column, calls execute(), and after it closes calls writeBatch().
class Tyeni_hizli_hareket : public QDialog
{
    Q_OBJECT
public:
    explicit Tyeni_hizli_hareket(QWidget *parent = nullptr);
    ~Tyeni_hizli_hareket() override;
    static Tyeni_hizli_hareket *instance();

    // Set by the caller before showing.
    quint8 hareket_tipi = 0; // 0 a batch of entries, 1 a batch of exits
    quint8 whichOfPrc = 0;   // price column for GetStokValue
    // Set when the batch was accepted; false while it is shown.
    bool hrkf_drm = false;

    // "Satıcı :" for entries, "Alıcı :" for exits.
    void setPartyCaption(const QString &caption);
    // The stock lookup list's query (SQLSTOKLIST of the stock data module).
    // Held weakly: the dialog outlives the data modules of a company.
    void setLookupQuery(Dataset *query) { m_lookupQuery = query; }

    // prepare() and a modal showing (through runModal).
    int execute();
    // The opening step alone: empties the work table and the grid, reads the
    // settings, today's date; for callers and tests that show it themselves.
    void prepare();

    // After the dialog closed: writes the accepted batch (nothing unless
    // hrkf_drm is set and there are lines) as movements dated islemTarihi().
    BatchLines::WriteOutcome writeBatch(BatchLines::Direction direction);

    QList<BatchLine> lines() const;
    QDate islemTarihi() const;
    void setIslemTarihi(const QDate &date);
    BatchModel *model() const { return m_model; }
    BatchGrid *grid() const { return m_grid; }

    // The commands of the top bar and keys.
    void yeniHareket();     // "Yeni Hareket"
    void yeniSatir();       // F5: a new line, cursor in its barcode cell
    void stokSec();         // "Stok Seç", F1
    void hareketSil();      // "Hareket Sil"
    void degisiklikIptal(); // "Değişiklik İptal"
    void hareketleriIsle();
    void etiketYazdir();   // labels for the lines, as many as each received               // "Hareketleri İşle [F6]"
    void stokDetay();      // F10
    void saticiListesi();  // F11
    void fiyat(int which); // Ctrl+1 .. Ctrl+4
    void sifirla(bool kdv, bool iskonto); // F7, F8, F9
    void stokTanimla();                   // F3: the red line's question, now

    // Fills the line from the card whose BARKODNO or STOK_KODU equals its
    // value; true when the line now carries a card. A code that finds no card
    // (or several) turns the line red and leaves its question pending: nothing
    // is asked here, so a scan never meets a question.
    bool fillFromCard(int row, int column);

    // Once no key has come for kQuietMs, the lines' pending questions are put
    // to the person, line by line (a scan that arrives meanwhile takes the
    // question away and is typed into the grid; it is asked again later).
    static constexpr int kQuietMs = 2000;
    void askPending();
    const QTimer *quietTimer() const { return m_quiet; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void reject() override;

private:
    friend class BatchDelegate;
    void buildUi();
    void updateTotals();
    void editCell(int row, int column);
    void enterPressed(int row, int column, bool filled, bool lookedUp);
    void cellCommitted(int row, int column);
    // Puts the line's pending question (or, with `always`, the define question
    // of a red line); false when a scan took it away unanswered.
    bool askAbout(int row, bool always);
    void defineCard(int row);
    bool hasPending() const;
    bool askToClose();
    void rememberLine();
    void saveSettings();
    void applyStock(int row, const QString &code, const QString &name, const QString &barcode, const QString &unit,
                    Currency vat, Currency discount, Currency price);

    BatchModel *m_model = nullptr;
    BatchGrid *m_grid = nullptr;
    QWidget *m_topBar = nullptr;
    QCheckBox *m_kritik = nullptr;
    bool m_checkedCritical = false; // the accepted lines were examined with the critical check
    QCheckBox *m_kasaya = nullptr;
    QDateEdit *m_tarih = nullptr;
    QLineEdit *m_aciklama = nullptr;
    QLineEdit *m_party = nullptr;
    QLabel *m_partyLabel = nullptr;
    QLabel *m_kdvToplam = nullptr;
    QLabel *m_iskToplam = nullptr;
    QLabel *m_toplam = nullptr;
    QPointer<Dataset> m_lookupQuery;
    // The current line as it was when it became current, for "Değişiklik İptal".
    int m_baselineRow = -1;
    BatchLine m_baseline;
    bool m_enterCommit = false;
    bool m_closing = false;
    int m_filledRow = -1;
    int m_lookedUpRow = -1;
    QTimer *m_quiet = nullptr;
    bool m_asking = false;
};
