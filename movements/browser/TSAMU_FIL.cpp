/*
 * A modal picker for one seller or customer of the stock movements, plus an optional date range
 * and a direction (all, entries or exits). choose() builds the dialog on the stack, load() reads
 * every party into m_all, and each keystroke in the filter box narrows the list through
 * MovementQuery::partiesStartingWith and selects its first row. take() is reached by double click,
 * the list button or F11; it stores the current party and sets drm before accepting. choice() then
 * reads the date and direction widgets, so it means something only after take().
 */
#include "movements/browser/TSAMU_FIL.h"

#include "dialogs/ModalRunner.h"
#include "movements/core/MovementStore.h"
#include "platform/widgets/BackgroundDrag.h"
#include "platform/widgets/ScreenKeys.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QStringListModel>
#include <QVBoxLayout>

// Both dates start at today. The "no range" box starts unchecked, so a range is used unless the
// user ticks it, and "Tümü" starts checked, which gives Restriction::Both.
TSAMU_FIL::TSAMU_FIL(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("SAMU_FIL"));
    setWindowTitle(QStringLiteral("Ürün Satıcı/Alıcı Hareket Listele"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto *drag = new BackgroundDrag(this);
    ScreenKeys::closeOnF12(this);

    auto *caption = new QLabel(QStringLiteral("Kayıtlı Ürün Satıcı/Ürün Alıcı Listesi :"), this);
    drag->addHandle(caption);
    m_model = new QStringListModel(this);
    grid = new QListView(this);
    grid->setObjectName(QStringLiteral("grid"));
    grid->setModel(m_model);
    grid->setAlternatingRowColors(true);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setMinimumSize(300, 260);
    caption->setBuddy(grid);
    filter = new QLineEdit(this);
    filter->setObjectName(QStringLiteral("filter"));
    filter->setToolTip(QStringLiteral("bulunmasını istediğiniz bilgiyi giriniz"));
    filter->setPlaceholderText(filter->toolTip());
    filter->setAccessibleName(filter->toolTip());
    // The list is rebuilt on every keystroke from the full m_all, not from the list already shown.
    connect(filter, &QLineEdit::textChanged, this, &TSAMU_FIL::applyFilter);
    connect(grid, &QListView::doubleClicked, this, &TSAMU_FIL::take);

    auto *dates = new QGroupBox(QStringLiteral("Hareket Başlangıç ve Bitiş Tarihi"), this);
    auto *dateForm = new QFormLayout(dates);
    ba = new QDateEdit(QDate::currentDate(), dates);
    bi = new QDateEdit(QDate::currentDate(), dates);
    ba->setObjectName(QStringLiteral("ba"));
    bi->setObjectName(QStringLiteral("bi"));
    for (QDateEdit *d : {ba, bi}) {
        d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        d->setCalendarPopup(true);
    }
    dateForm->addRow(QStringLiteral("Başlangıç Tarihi"), ba);
    dateForm->addRow(QStringLiteral("Bitiş Tarihi"), bi);
    noDates = new QCheckBox(QStringLiteral("Tarih Aralığı &Kullanma"), dates);
    noDates->setObjectName(QStringLiteral("TarihKullanma"));
    dateForm->addRow(noDates);

    auto *kind = new QGroupBox(QStringLiteral("İşlem Türü"), this);
    auto *kindLayout = new QVBoxLayout(kind);
    all = new QRadioButton(QStringLiteral("Tümü"), kind);
    entries = new QRadioButton(QStringLiteral("Girişler"), kind);
    exits = new QRadioButton(QStringLiteral("Çıkışlar"), kind);
    all->setObjectName(QStringLiteral("Tumu"));
    entries->setObjectName(QStringLiteral("Girisler"));
    exits->setObjectName(QStringLiteral("Cikislar"));
    all->setChecked(true);
    for (QRadioButton *r : {all, entries, exits})
        kindLayout->addWidget(r);

    listele = new QPushButton(QStringLiteral("Aktif Kayıt Hareketlerini Listele [F11]"), this);
    listele->setObjectName(QStringLiteral("Listele"));
    // Return is not meant to press this button; keyPressEvent hands Enter to
    // ScreenKeys::moveOnEnter instead.
    listele->setAutoDefault(false);
    connect(listele, &QPushButton::clicked, this, &TSAMU_FIL::take);

    auto *right = new QVBoxLayout;
    right->addWidget(dates);
    right->addWidget(kind);
    right->addStretch();
    right->addWidget(listele);
    auto *left = new QVBoxLayout;
    left->addWidget(caption);
    left->addWidget(grid, 1);
    left->addWidget(filter);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(right);
}

// clear() emits no textChanged when the box is already empty, so the list is filled by the
// explicit call with an empty prefix.
void TSAMU_FIL::load()
{
    m_all = MovementStore::parties();
    filter->clear();
    applyFilter({});
}

void TSAMU_FIL::applyFilter(const QString &text)
{
    // Selecting the first match keeps a current row for take() whenever the list is not empty.
    m_model->setStringList(MovementQuery::partiesStartingWith(m_all, text));
    if (m_model->rowCount() > 0)
        grid->setCurrentIndex(m_model->index(0));
}

// On an empty list nothing happens and the dialog stays open. With no current row, the first row
// is taken.
void TSAMU_FIL::take()
{
    if (m_model->rowCount() == 0)
        return;
    const QModelIndex current = grid->currentIndex().isValid() ? grid->currentIndex() : m_model->index(0);
    m_value = current.data().toString();
    drm = true;
    accept();
}

TSAMU_FIL::Choice TSAMU_FIL::choice() const
{
    Choice c;
    c.party = m_value;
    // The box is worded negatively: checked gives useDates false.
    c.useDates = !noDates->isChecked();
    c.start = ba->date();
    c.end = bi->date();
    // Entries wins if checked, then exits; otherwise, with "Tümü" checked, it is Both.
    c.restriction = entries->isChecked() ? MovementQuery::Restriction::In
        : exits->isChecked()             ? MovementQuery::Restriction::Out
                                         : MovementQuery::Restriction::Both;
    return c;
}

// drm is set only by take(), so closing the dialog any other way returns false and leaves *choice
// untouched. A null choice is allowed and still reports whether a party was taken.
bool TSAMU_FIL::choose(Choice *choice, QWidget *parent)
{
    TSAMU_FIL dialog(parent);
    dialog.load();
    runModal(&dialog);
    if (dialog.drm && choice)
        *choice = dialog.choice();
    return dialog.drm;
}

void TSAMU_FIL::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_F11: take(); return;
    // Return and Enter are swallowed whether or not moveOnEnter used them, so they never reach
    // QDialog's default handling.
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (ScreenKeys::moveOnEnter(this, this, event))
            return;
        return;
    default: QDialog::keyPressEvent(event);
    }
}
