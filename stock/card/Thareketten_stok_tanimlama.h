#pragma once

#include "data/StockRecords.h"

#include <QDialog>
#include <QHash>
#include <QString>

#include <memory>

class BackgroundDrag;
class CurrencyEdit;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace CardStore {
class FigureReader;
}

// The short stock card that the movement screens open without leaving their
// work: "N" defines and stores a new card whose values the caller then reads
// back from the fields; "G" shows a stored card read-only beside its figures
// ("Stok Detay Bilgi"). One instance for the run, shown modally on each use.
class Thareketten_stok_tanimlama : public QDialog
{
    Q_OBJECT
public:
    explicit Thareketten_stok_tanimlama(QWidget *parent = nullptr);
    ~Thareketten_stok_tanimlama() override;

    static Thareketten_stok_tanimlama *instance();
    // Shows the card with this code in viewing mode, modally (the "detail"
    // command of the movement screens and the lookup list).
    static int openCardDetails(const QString &code);

    // Set by the caller before showing.
    QChar paramx = QLatin1Char('N'); // 'N' new card, 'G' viewing
    QString ISLEM_GORECEK_STOK_KODU; // the code to show in viewing mode
    QString givenName;               // a name for the new card, for the next showing only
    // Read back after a new-card showing.
    bool DURUM = false;   // a card was stored
    int STOK_REC_ID_ = 0; // its record number (0 at every showing until drawn)

    // Prepares the dialog for paramx and shows it modally (through runModal).
    int execute();
    // The preparing step alone, for callers and tests that show it themselves.
    void prepare();

    // The fields the callers read back.
    QLineEdit *DBEdit1 = nullptr;  // Stok Kodu
    QLineEdit *Edit1 = nullptr;    // Barkod No
    QLineEdit *Edit2 = nullptr;    // Raf No
    QLineEdit *Edit3 = nullptr;    // Göz No
    QLineEdit *DBEdit2 = nullptr;  // Cinsi
    QComboBox *DBEdit3 = nullptr;  // Birimi
    QComboBox *DBEdit4 = nullptr;  // Sınıfı
    QComboBox *DBEdit5x = nullptr; // Grubu
    QLineEdit *DBEdit5 = nullptr;  // Açıklama 1..3
    QLineEdit *DBEdit6 = nullptr;
    QLineEdit *DBEdit7 = nullptr;
    CurrencyEdit *DBEdit8 = nullptr; // Fiyat 1..4
    CurrencyEdit *DBEdit9 = nullptr;
    CurrencyEdit *DBEdit10 = nullptr;
    CurrencyEdit *DBEdit11 = nullptr;
    QLineEdit *DBEdit12 = nullptr;    // Özel Kod 1
    QLineEdit *DBEdit16 = nullptr;    // Özel Kod 2
    CurrencyEdit *DBEdit13 = nullptr; // Kritik Stok Sev.
    CurrencyEdit *DBEdit14 = nullptr; // KDV
    CurrencyEdit *DBEdit15 = nullptr; // İskonto Or.

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildUi();
    void prepareViewing();
    void prepareNewCard();
    void tamam();
    void vazgec();
    void showLastCard();
    void fillFromCard(const TStokValueAllOf &card);
    TStokValueAllOf typedCard() const;

    QFrame *m_entryPanel = nullptr;
    QFrame *m_figuresPanel = nullptr;
    QHash<QString, QLabel *> m_figures; // W1-W8, E1-E4, MEVCUT, BUGUN
    QPushButton *m_tamam = nullptr;
    QPushButton *m_vazgec = nullptr;
    BackgroundDrag *m_drag = nullptr;
    std::unique_ptr<CardStore::FigureReader> m_reader;
};
