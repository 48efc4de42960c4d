#pragma once

#include "movements/core/MovementStore.h"

#include <QHash>
#include <QWidget>

#include <functional>

class BackgroundDrag;
class CurrencyEdit;
class Dataset;
class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// The movement entry screen: one stock movement's fields, saved as a new
// movement or as the correction of a stored one. One instance per run,
// created on first use; closing only hides it. Checks, amounts and writes are
// MovementStore's; this window reads its controls, calls the store and shows
// the outcome. A movement of another module is shown read-only.
class Tyeni_stok_hareketi : public QWidget
{
    Q_OBJECT
public:
    explicit Tyeni_stok_hareketi(QWidget *parent = nullptr);
    ~Tyeni_stok_hareketi() override;

    // Set by the caller before showing: NEW__ clears the screen, EDIT__ loads HCRD.GIZLI_NO.
    TRECTYPE RECSTATUS = NEW__;
    // The movement as loaded or last saved: the baseline of HModif.
    TStokHareketAllOf HCRD;
    // Set after a delete, so closing asks nothing.
    bool recdel_ = false;

    // Loads the stored movement into the controls.
    void GooHRecord(int recordNumber);
    // True when no control differs from HCRD.
    bool HModif() const;
    // The movement as the controls hold it.
    TStokHareketAllOf movementFromControls() const;

    // The stock lookup list's query (SQLSTOKLIST of the stock data module);
    // without it "Stok Listesi" does nothing.
    void setLookupQuery(Dataset *query) { m_lookupQuery = query; }
    // The price column for stocks found by number (FIY5 of the general settings).
    void setEntryPriceChoice(std::function<int()> choice) { m_priceChoice = std::move(choice); }

public Q_SLOTS:
    void newMovement();    // F5
    void saveMovement();   // F6
    void deleteMovement(); // F7
    void undoChanges();    // F8
    void chooseStock();    // F1
    void stockDetails();   // F10
    void showHelp();
    void partyList();                    // F11
    void openNumberSearch(bool barcode); // F2 / F3
    void findByNumber();                 // "Bul"
    void closeNumberSearch();
    // Looks the text up in the cards' column (STOK_KODU or BARKODNO).
    void searchStock(const QString &column, const QString &text);
    // Ctrl+1 .. Ctrl+4 in "Fiyat".
    void priceFromCard(int which);
    // Leaving a number field: the other quantity is cleared, then the amounts.
    void numberLeft(CurrencyEdit *field);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build();
    void reset();
    void fillControls(const TStokHareketAllOf &m);
    void setFieldsEnabled(bool enabled);
    void recompute();
    void fillStock(const QString &code, const QString &name, const QString &unit, Currency vat, Currency discount,
                   Currency price);
    bool handleKey(QObject *watched, QKeyEvent *key);
    bool busy() const;
    void setNumber(const QString &name, Currency value);
    Currency number(const QString &name) const;

    QFrame *Panel4 = nullptr;
    QFrame *ANA_BILGI = nullptr;
    QFrame *Panel5 = nullptr;
    QLabel *Label55 = nullptr;
    QLineEdit *st_brcn = nullptr;
    QString m_searchColumn;
    QDateEdit *m_date = nullptr;             // Q3
    QComboBox *m_kind = nullptr;             // Q16
    QLabel *m_source = nullptr;              // Q18
    QToolButton *m_partyButton = nullptr;    // SpeedButton1
    QHash<QString, QLineEdit *> m_text;      // Q1, Q2, Q4, Q5, Q6, Q15, Q17
    QHash<QString, CurrencyEdit *> m_number; // Q7 - Q14
    QWidget *m_buttons = nullptr;
    BackgroundDrag *m_drag = nullptr;
    Dataset *m_lookupQuery = nullptr;
    std::function<int()> m_priceChoice;
};
