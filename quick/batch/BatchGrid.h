#pragma once

#include <QStyledItemDelegate>
#include <QTableView>

class Tyeni_hizli_hareket;

// The batch grid: a table view that can finish its open edit on request.
class BatchGrid : public QTableView
{
    Q_OBJECT
public:
    using QTableView::QTableView;
    // Commits and closes the editor of the current cell, if one is open.
    void finishEdit();
    // Closes the editor of the current cell without keeping what was typed.
    void cancelEdit();
    bool isEditing() const { return state() == QAbstractItemView::EditingState; }
};

// The in-place editors: plain line edits with the cells' key filters; Enter
// commits and hands the move to the dialog (so a scanner's code + Enter fills
// the line and opens the next one at once).
class BatchDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit BatchDelegate(Tyeni_hizli_hareket *dialog);
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

    // The stock code cell's mapping: a-z to A-Z, Turkish letters to their
    // plain ASCII ones; a null QChar for a character that is dropped.
    static QChar stockCodeChar(QChar c);
    // The barcode and name cells drop these.
    static bool isRefusedTextChar(QChar c);

protected:
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    Tyeni_hizli_hareket *m_dialog;
};
