#pragma once

#include "stock/StockMovementsOpener.h"
#include "stock/core/CardStore.h"

#include <QHash>
#include <QWidget>

class BackgroundDrag;
class BalanceChart;
struct StockCardPrintData;
class CurrencyEdit;
class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QStackedWidget;

// The stock card editor: one card's fields, its figures and its picture. One
// instance per run, created on first use; closing only hides it. Checks,
// writes and figures are CardStore's; this window reads its controls into a
// card, calls the store and shows the outcome.
class Tyeni_stok_karti : public QWidget
{
    Q_OBJECT
public:
    explicit Tyeni_stok_karti(QWidget *parent = nullptr);
    ~Tyeni_stok_karti() override;

    // Set by the caller before showing: NEW__ clears the card, EDIT__ loads SCRD.OTOSN.
    TRECTYPE RECSTATUS = NEW__;
    // The card as loaded or last saved: the baseline of SModif.
    TStokValueAllOf SCRD;
    // Set after a delete, so closing asks nothing.
    bool recdel_ = false;

    // Loads the stored card into the controls and computes its figures.
    void GooSRecord(int recId);
    // True when no control differs from SCRD.
    bool SModif() const;

    // The card as the controls hold it (RESADI is the picture reference).
    TStokValueAllOf cardFromControls() const;
    QString pictureReference() const { return m_pictureRef; }
    // The texts of the controls as shown, for the card print.
    StockCardPrintData printData() const;
    // The company's picture folder, set on every showing.
    QString resdir() const { return m_resdir; }

    // The movements window "Hareket Listesi" opens; the button stays disabled until it is given.
    void setMovementsOpener(StockMovementsOpener opener);

Q_SIGNALS:
    // A card was stored (inserted or updated); otosn is its record number.
    void cardSaved(int otosn);

public Q_SLOTS:
    void newCard();       // F5
    void saveCard();      // F6
    void deleteCard();    // F7
    void undoChanges();   // F8
    void printCard();     // the card print
    void showMovements(); // "Hareket Listesi"
    void showLastCard();  // Ctrl+F2
    void addPicture();
    void clearPicture();
    void showPictureOriginal();
    void toggleFit();
    void showPage(int page); // 0..3, 3 the balance chart

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build();
    void clearCard();
    void fillControls(const TStokValueAllOf &card);
    void fillLists();
    void computeFigures();
    void setPicture(const QString &reference, const QString &file);
    void removePicture();
    bool busy() const;
    bool handleKey(QObject *watched, QKeyEvent *key);
    void setCaptionFor(const QString &code);
    void refreshChart();

    QHash<QString, QLineEdit *> m_text;      // Q1-Q3, Q7-Q11, Q16, Q17
    QHash<QString, QComboBox *> m_combo;     // Q4-Q6
    QHash<QString, CurrencyEdit *> m_number; // Q12-Q15, Q18-Q20, D1, D2
    QHash<QString, QLabel *> m_figure;       // D3, D4, G1-G4, C1-C4, B1-B4, W1-W8, E1-E4
    QLabel *m_picture = nullptr;             // STOK_RESMI
    QString m_pictureRef;
    QString m_resdir;
    QStackedWidget *m_pages = nullptr;
    QWidget *m_buttons = nullptr;
    QMenu *m_mnresim = nullptr;
    QAction *m_fit = nullptr;
    BackgroundDrag *m_drag = nullptr;
    CardStore::FigureReader m_figures;
    StockMovementsOpener m_movements;
    BalanceChart *m_chart = nullptr;
    bool m_chartStale = false; // the card changed since the chart was drawn
};
