/*
 * A single-selection row table for the definition lists. When the model is a DefinitionListModel,
 * its cell editors are limited to the model's maximum length, and all its line editors are
 * filtered for free text. Outside editing it turns Insert, Ctrl+Delete and Esc into signals for
 * the owning dialog. setDisplayWidth sizes it from a character count, and commitEdit pushes an
 * open editor's text into the model before the caller reads the model.
 */
#include "stock/definitions/DefinitionGrid.h"

#include "platform/widgets/CharFilter.h"
#include "stock/core/DefinitionListModel.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QStyledItemDelegate>

namespace {

// Cell editor with the column's width and the free-text character filter.
class DefinitionDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto *line = qobject_cast<QLineEdit *>(editor)) {
            // Only a DefinitionListModel gives a length limit; other models leave the editor's
            // default length.
            if (const auto *list = qobject_cast<const DefinitionListModel *>(index.model()))
                line->setMaxLength(list->maxLength());
            CharFilter::freeText(line);
        }
        return editor;
    }
};

} // namespace

DefinitionGrid::DefinitionGrid(QWidget *parent) : QTableView(parent)
{
    setItemDelegate(new DefinitionDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                    | QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    // Tab leaves the grid for the buttons instead of moving between cells.
    setTabKeyNavigation(false);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setStretchLastSection(true);
    horizontalHeader()->setSectionsClickable(false);
    setWordWrap(false);
}

void DefinitionGrid::setDisplayWidth(int chars)
{
    const int text = fontMetrics().horizontalAdvance(QLatin1Char('N')) * chars;
    const int header = model() ? fontMetrics().horizontalAdvance(model()->headerData(0, Qt::Horizontal).toString()) + 16
                               : 0;
    // Example: with 'N' 8 px wide, 13 chars give 104 px; a 90 px caption gives 106, so 106 wins,
    // plus the frame on both sides, 4 px and the scroll bar's width.
    const int width = qMax(text, header) + frameWidth() * 2 + 4;
    setMinimumWidth(width + verticalScrollBar()->sizeHint().width());
}

void DefinitionGrid::commitEdit()
{
    // Closing the editor after committing is what leaves EditingState; without the commit the
    // typed text would be lost.
    if (state() != QAbstractItemView::EditingState)
        return;
    if (QWidget *editor = indexWidget(currentIndex())) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void DefinitionGrid::keyPressEvent(QKeyEvent *event)
{
    // While a cell is being edited these keys reach the base class, so Esc cancels the edit rather
    // than the row.
    if (state() != QAbstractItemView::EditingState) {
        if (event->key() == Qt::Key_Insert && event->modifiers() == Qt::NoModifier) {
            Q_EMIT appendRequested();
            return;
        }
        if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::ControlModifier) {
            Q_EMIT deleteRequested();
            return;
        }
        if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
            Q_EMIT cancelRequested();
            return;
        }
    }
    QTableView::keyPressEvent(event);
}
