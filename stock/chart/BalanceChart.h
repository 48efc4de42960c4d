#pragma once

#include "stock/core/BalanceHistory.h"

#include <QImage>
#include <QWidget>

class QBarSeries;
class QBarSet;
class QCategoryAxis;
class QChart;
class QChartView;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineSeries;
class QPushButton;
class QValueAxis;

// A stock's balance over time: a step line of the balance after every day with
// movements, the critical level as a line, and the entries and exits of each
// month as bars below, for a period the user chooses. The mouse over the line
// shows the date and the balance under it; "PNG Kaydet" writes the picture.
// The figures are BalanceHistory's, computed from the movements every time;
// this widget only draws them. A stock without movements shows empty axes
// with a sentence saying so.
class BalanceChart : public QWidget
{
    Q_OBJECT
public:
    explicit BalanceChart(QWidget *parent = nullptr);
    ~BalanceChart() override;

    // Reads the stock's movements (one pass over its range of the index) and
    // card, and draws the chosen period.
    void setStock(const QString &stockCode);
    // Nothing drawn, no stock.
    void clear();
    QString stockCode() const { return m_code; }

    void setPeriod(BalanceHistory::Period period, const QDate &from = {}, const QDate &to = {});
    BalanceHistory::Period period() const;
    // The day the periods are counted from (today unless a test says otherwise).
    void setToday(const QDate &today);

    const BalanceHistory::Series &series() const { return m_series; }
    // The sentence shown instead of a line, empty while there is one.
    QString emptyText() const;
    // What the mouse shows: "05 Mart 2024 · Bakiye: 1.234,5", empty when off the line.
    QString readout() const;
    // The readout for a date of the period.
    QString readoutFor(const QDate &date) const;

    // The two charts as one picture of the size (for the report and the PNG file).
    QImage picture(const QSize &size) const;
    bool savePng(const QString &path, const QSize &size = {}) const;

    QChartView *balanceView() const { return m_balanceView; }
    QChartView *monthView() const { return m_monthView; }

public Q_SLOTS:
    void exportPng(); // asks for the file

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void build();
    void periodChosen();
    void recompute();
    // The figures: line, critical level, bars, value ranges and titles.
    void draw();
    // What depends on the width: the line's reduction, the names on the two
    // time axes, and the two plot areas lined up one above the other.
    void fitToWidth();
    void drawLine();
    void rangeAxes();
    void labelAxes();
    void alignPlots();
    int lineColumns() const;
    void showReadout(const QPoint &viewportPos);

    QString m_code;
    QList<StockMovementList::Day> m_days;
    int m_lineColumns = -1; // the columns the line was reduced for
    QString m_labelled;     // what the axes' names were made for
    bool m_aligning = false;
    QString m_alignedFor; // what the plot areas were lined up for
    double m_most = 0;    // the largest month's entries or exits
    Currency m_opening, m_critical;
    bool m_loaded = false;
    QDate m_today;
    BalanceHistory::Series m_series;

    QList<QWidget *> m_controls; // the row above the charts
    QComboBox *m_period = nullptr;
    QDateEdit *m_from = nullptr;
    QDateEdit *m_to = nullptr;
    QPushButton *m_png = nullptr;
    QLabel *m_readout = nullptr;
    QChartView *m_balanceView = nullptr;
    QChartView *m_monthView = nullptr;
    QChart *m_balanceChart = nullptr;
    QChart *m_monthChart = nullptr;
    QLineSeries *m_line = nullptr;
    QLineSeries *m_criticalLine = nullptr;
    QCategoryAxis *m_dateAxis = nullptr;
    QValueAxis *m_balanceAxis = nullptr;
    QBarSeries *m_bars = nullptr;
    QBarSet *m_in = nullptr;
    QBarSet *m_out = nullptr;
    QCategoryAxis *m_monthAxis = nullptr;
    QValueAxis *m_quantityAxis = nullptr;
};
