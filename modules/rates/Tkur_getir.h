#pragma once

#include "modules/core/RateFetcher.h"

#include <QWidget>

class QDateEdit;
class QPushButton;
class QTableWidget;

// "TCMB Kur Alma Programı": the central bank's buying and selling rates of
// twelve currencies on a chosen day, fetched in the background and shown
// only, never stored. One window per run, made on first use.
class Tkur_getir : public QWidget
{
    Q_OBJECT
public:
    explicit Tkur_getir(QWidget *parent = nullptr);
    ~Tkur_getir() override;

    // The main menu's entry: the run's window, made on first use, in front.
    static Tkur_getir *showInstance(QWidget *parent);

    RateFetcher *fetcher() const { return m_fetcher; }
    bool isFetching() const { return m_fetcher->isBusy(); }

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void getir();
    void fetched(const RateFetcher::Result &result);
    void clearRows();
    void setBusy(bool busy);

    RateFetcher *m_fetcher;
    QDateEdit *m_date = nullptr;
    QPushButton *m_button = nullptr;
    QTableWidget *m_grid = nullptr;
    bool m_busyCursor = false;
};
