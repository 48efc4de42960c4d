#pragma once

#include "stock/core/LabelSheet.h"

#include <QDialog>

class QAbstractItemModel;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QSpinBox;
class QStandardItemModel;
class QTableView;
class ReportPreview;

// Labels for a list of cards: how many of each, the layout and symbol, then a
// preview that prints or saves a PDF like every report. The settings are kept
// for the next time.
class Tetiket_yazdir : public QDialog
{
    Q_OBJECT
public:
    explicit Tetiket_yazdir(const QList<Labels::Item> &items, QWidget *parent = nullptr);

    // One label for each card listed in the stock browser's result set.
    static QList<Labels::Item> forListedCards(QAbstractItemModel *resultSet);

    // Opens the dialog modally for these items (nothing when the list is empty).
    static void printLabels(const QList<Labels::Item> &items, QWidget *parent);

    QList<Labels::Item> items() const; // with the counts as typed
    Labels::Settings settings() const;
    QStandardItemModel *model() const { return m_model; }

    // Builds the sheet and opens its preview; false (after the message) when a
    // code cannot be drawn or nothing is to be printed.
    bool preview();
    ReportPreview *lastPreview() const { return m_preview; }

private:
    void applySettings(const Labels::Settings &s);
    void setAllCounts();
    void updateSummary();

    QList<Labels::Item> m_items;
    QStandardItemModel *m_model = nullptr;
    QTableView *m_grid = nullptr;
    QComboBox *m_layout = nullptr;
    QComboBox *m_content = nullptr;
    QComboBox *m_symbol = nullptr;
    QComboBox *m_price = nullptr;
    QSpinBox *m_first = nullptr;
    QSpinBox *m_each = nullptr;
    QDoubleSpinBox *m_margin = nullptr;
    QDoubleSpinBox *m_offsetX = nullptr;
    QDoubleSpinBox *m_offsetY = nullptr;
    QLabel *m_summary = nullptr;
    ReportPreview *m_preview = nullptr;
};
