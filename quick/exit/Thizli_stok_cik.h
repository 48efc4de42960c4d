#pragma once

#include <QWidget>

#include <functional>

class BackgroundDrag;
class CurrencyEdit;
class QCheckBox;
class QComboBox;
class QFrame;
class QLineEdit;
class QPushButton;

// The quick exit screen: one stock at a time found by barcode or code, issued
// with one key (or with the Enter of the scan itself when "BARKODOTO" is on).
// Made once at start and kept for the run; the main window offers no way to it.
class Thizli_stok_cik : public QWidget
{
    Q_OBJECT
public:
    explicit Thizli_stok_cik(QWidget *parent = nullptr);
    ~Thizli_stok_cik() override;

    // The price column of exits (FIY6 of the general settings).
    void setPriceChoice(std::function<int()> choice) { m_priceChoice = std::move(choice); }
    // How long the completion notice stays (800 ms; tests shorten it).
    void setNoticeMilliseconds(int ms) { m_noticeMs = ms; }

public Q_SLOTS:
    void search();    // Enter in the search field
    void writeExit(); // "Stok Çıkış Yap [F1]"
    void clearItem(); // "Yeni Çıkış [F2]"

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build();
    bool handleKey(QObject *watched, QKeyEvent *key);

    QComboBox *ComboBox1 = nullptr;
    QLineEdit *Edit1 = nullptr;
    QLineEdit *Edit2 = nullptr;
    QLineEdit *Edit3 = nullptr;
    CurrencyEdit *CurrencyEdit1 = nullptr;
    CurrencyEdit *CurrencyEdit2 = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;
    QCheckBox *CheckBox1 = nullptr;
    QFrame *Panel1 = nullptr;
    BackgroundDrag *m_drag = nullptr;
    std::function<int()> m_priceChoice;
    int m_noticeMs = 800;
};
