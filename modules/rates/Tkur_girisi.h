#pragma once

#include "modules/core/RateSettings.h"
#include "modules/core/RateUpdate.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class CurrencyEdit;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class RateTableModel;
class TDATALAR;

// "Kur Girişi": the company's dollar and euro rates by date. Rates are typed
// into the entry block and stored with "Kaydet", changed in place in the grid
// (a changed row is stored when the grid leaves it), or fetched from the
// central bank's daily page with "GÜNCELLE" and carried into the entry block.
// The fetch runs in the background; the window stays usable and the status
// line tells each step. One window per run, made on first use.
class Tkur_girisi : public QWidget
{
    Q_OBJECT
public:
    explicit Tkur_girisi(TDATALAR *modules, QWidget *parent = nullptr);
    ~Tkur_girisi() override;

    // The main menu's entry: the run's window, made on first use, in front.
    static Tkur_girisi *showInstance(TDATALAR *modules, QWidget *parent);

    RateUpdate *update() const { return m_update; }
    RateTableModel *model() const { return m_model; }
    // How a file is opened with the system's handler (tests put their own).
    void setFileOpener(std::function<bool(const QString &)> opener) { m_openFile = std::move(opener); }

    RateSettings::RateTexts rateTexts() const;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void yeni();
    bool kaydet();
    void kayitSil();
    void exportRates();
    void carryOver(bool buying);
    void guncelle();
    void updateFinished(const RateUpdate::Result &result);
    void offerLastUpdate();
    void openProgramFile(const QString &name, const QString &missing);
    void yardim();
    void setRateTexts(const RateSettings::RateTexts &texts);
    bool leaveRow(int row);
    void commitGridEdit();
    QString programDir() const;

    TDATALAR *m_modules;
    RateTableModel *m_model;
    RateUpdate *m_update;
    std::function<bool(const QString &)> m_openFile;

    QDateEdit *m_date = nullptr;
    CurrencyEdit *m_euro = nullptr;
    CurrencyEdit *m_dollar = nullptr;
    QTableView *m_grid = nullptr;
    QLabel *m_status = nullptr;
    QLabel *m_lastUpdate = nullptr;
    QLineEdit *m_usdBuy = nullptr;
    QLineEdit *m_usdSell = nullptr;
    QLineEdit *m_eurBuy = nullptr;
    QLineEdit *m_eurSell = nullptr;
    QPushButton *m_updateButton = nullptr;
    QComboBox *m_action = nullptr;
    QCheckBox *m_fixedRate = nullptr;
};
