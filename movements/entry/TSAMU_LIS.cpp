/*
 * Modal picker over the party names from MovementStore::parties(), filtered as the user types.
 * load() fills m_all and resets the filter; applyFilter rebuilds the string model and selects its
 * first row. choose() copies the current string to svalue, sets drm and accepts, and the static
 * choose reads both after runModal returns. Keys typed in the filter field also steer the list, so
 * the user can type and pick without leaving the field.
 */
#include "movements/entry/TSAMU_LIS.h"

#include "dialogs/ModalRunner.h"
#include "movements/core/MovementStore.h"
#include "platform/text/TurkishText.h"
#include "platform/widgets/ScreenKeys.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStringListModel>
#include <QVBoxLayout>

TSAMU_LIS::TSAMU_LIS(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("SAMU_LIS"));
    setWindowTitle(QStringLiteral("Kayıtlı Ürün Satıcı/Ürün Alıcı bilgisi"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    m_model = new QStringListModel(this);
    grid = new QListView(this);
    grid->setObjectName(QStringLiteral("grid"));
    grid->setModel(m_model);
    grid->setAlternatingRowColors(true);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setAccessibleName(windowTitle());
    grid->setMinimumSize(320, 300);
    filter = new QLineEdit(this);
    filter->setObjectName(QStringLiteral("filter"));
    filter->setToolTip(QStringLiteral("bulunmasını istediğiniz bilgiyi giriniz"));
    filter->setPlaceholderText(filter->toolTip());
    filter->setAccessibleName(filter->toolTip());
    // Lets eventFilter take Escape, Up and Down from the filter field before the line edit does.
    filter->installEventFilter(this);
    sec = new QPushButton(QStringLiteral("Seç [F11]"), this);
    sec->setObjectName(QStringLiteral("sec"));
    vazgec = new QPushButton(QStringLiteral("Vazgeç [F12]"), this);
    vazgec->setObjectName(QStringLiteral("vazgec"));
    // Neither button is a default button, so Enter never presses Seç; keyPressEvent swallows Enter
    // as well.
    for (QPushButton *b : {sec, vazgec})
        b->setAutoDefault(false);
    connect(sec, &QPushButton::clicked, this, qOverload<>(&TSAMU_LIS::choose));
    connect(vazgec, &QPushButton::clicked, this, &QDialog::reject);
    ScreenKeys::closeOnF12(this);
    connect(grid, &QListView::doubleClicked, this, qOverload<>(&TSAMU_LIS::choose));
    connect(filter, &QLineEdit::textChanged, this, &TSAMU_LIS::applyFilter);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(sec);
    buttons->addWidget(vazgec);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(grid);
    layout->addWidget(filter);
    layout->addLayout(buttons);
}

void TSAMU_LIS::load()
{
    m_all = MovementStore::parties();
    filter->clear();
    // Clearing the filter emits textChanged, which may already have applied the filter. The direct
    // call makes sure the full list shows even when the text was already empty.
    applyFilter({});
}

void TSAMU_LIS::applyFilter(const QString &text)
{
    if (text.isEmpty()) {
        m_model->setStringList(m_all);
    } else {
        // "Begins with", compared without regard to Turkish case.
        const QString folded = TRUpperCase(text);
        QStringList shown;
        for (const QString &v : std::as_const(m_all))
            if (TRUpperCase(v).startsWith(folded))
                shown << v;
        m_model->setStringList(shown);
    }
    // A first row is always selected when any row is shown, so choose and the arrow keys have a
    // starting point.
    if (m_model->rowCount() > 0)
        grid->setCurrentIndex(m_model->index(0));
}

void TSAMU_LIS::choose()
{
    // An empty list picks nothing, and the dialog stays open.
    if (m_model->rowCount() == 0)
        return;
    // Falls back to the first row when the view has no current index.
    const QModelIndex current = grid->currentIndex().isValid() ? grid->currentIndex() : m_model->index(0);
    svalue = current.data().toString();
    drm = true;
    accept();
}

bool TSAMU_LIS::choose(QString *value, QWidget *parent)
{
    // The dialog lives on the stack for this one call. drm stays false when it is closed by
    // Vazgeç, F12 or the window, and *value is then left untouched.
    TSAMU_LIS dialog(parent);
    dialog.load();
    runModal(&dialog);
    if (dialog.drm && value)
        *value = dialog.svalue;
    return dialog.drm;
}

bool TSAMU_LIS::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == filter && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Escape in the filter only clears the text and is consumed, so it does not close the
        // dialog.
        if (key == Qt::Key_Escape) {
            filter->clear();
            return true;
        }
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            // Moves the list's current row while focus stays in the filter; at either end nothing
            // moves, but the key is still consumed.
            const int row = grid->currentIndex().row() + (key == Qt::Key_Up ? -1 : 1);
            if (row >= 0 && row < m_model->rowCount())
                grid->setCurrentIndex(m_model->index(row));
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TSAMU_LIS::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_F11: choose(); return;
    case Qt::Key_Return:
    case Qt::Key_Enter: return; // Enter does not close the list
    default: QDialog::keyPressEvent(event);
    }
}
