/*
 * Lets the user choose a start and an end date and hands the pair back through the static choose,
 * which runs the dialog modally. Each of the two rows has a calendar picker, "+" and "-" buttons
 * that move it by the day count beside them, and a menu of named date steps that reopens after
 * every step. tamamClicked checks the order of the two dates and is the only place that sets
 * DURUM. showEvent clears DURUM and puts both pickers back on today at every showing, and choose
 * reads the pickers only when DURUM is set.
 */
#include "movements/browser/Ttarih_araligi_belirle.h"

#include "dialogs/Messages.h"
#include "dialogs/ModalRunner.h"
#include "platform/widgets/BackgroundDrag.h"
#include "platform/widgets/ScreenKeys.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

using MovementQuery::DateStep;

Ttarih_araligi_belirle::Ttarih_araligi_belirle(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("tarih_araligi_belirle"));
    setWindowTitle(QStringLiteral("Tarih Aralığı"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto *drag = new BackgroundDrag(this);
    ScreenKeys::closeOnF12(this);

    auto *grid = new QGridLayout;
    const QString captions[] = {QStringLiteral("Başlangıç Tarihi"), QStringLiteral("Bitiş Tarihi")};
    // Row 0 is the start picker and row 1 the end picker; step, addDays, openMenu and dateMenu
    // take the same index, and the object names of each row's widgets are built from these
    // prefixes.
    const char *names[] = {"ba", "bi"};
    for (int row = 0; row < 2; ++row) {
        auto *label = new QLabel(captions[row], this);
        drag->addHandle(label);
        auto *picker = new QDateEdit(this);
        picker->setObjectName(QString::fromLatin1(names[row]));
        picker->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        picker->setCalendarPopup(true);
        picker->setMinimumWidth(120);
        picker->setAccessibleName(captions[row]);
        label->setBuddy(picker);
        auto *days = new QSpinBox(this);
        days->setObjectName(QString::fromLatin1(names[row]) + QStringLiteral("Gun"));
        // The count starts at 1, so "+" and "-" move a single day until it is changed; at 0 they
        // leave the date as it is.
        days->setRange(0, 9999);
        days->setValue(1);
        days->setAccessibleName(captions[row] + QStringLiteral(" gün sayısı"));
        auto *plus = new QPushButton(QStringLiteral("+"), this);
        plus->setObjectName(QString::fromLatin1(names[row]) + QStringLiteral("Arti"));
        plus->setToolTip(QStringLiteral("Gün Arttırıcı"));
        auto *minus = new QPushButton(QStringLiteral("-"), this);
        minus->setObjectName(QString::fromLatin1(names[row]) + QStringLiteral("Eksi"));
        minus->setToolTip(QStringLiteral("Gün Azaltıcı"));
        // "&&" shows one ampersand.
        auto *menuButton = new QPushButton(QStringLiteral("&&"), this);
        menuButton->setObjectName(QString::fromLatin1(names[row]) + QStringLiteral("Menu"));
        menuButton->setAccessibleName(captions[row] + QStringLiteral(" tarih menüsü"));
        // With auto default off, Enter pressed in a picker never presses one of these small
        // buttons.
        for (QPushButton *b : {plus, minus, menuButton}) {
            b->setAutoDefault(false);
            b->setFixedWidth(28);
        }
        // Each lambda captures its own row by value, so every button acts only on the picker of
        // its row.
        connect(plus, &QPushButton::clicked, this, [this, row] { addDays(row, 1); });
        connect(minus, &QPushButton::clicked, this, [this, row] { addDays(row, -1); });
        connect(menuButton, &QPushButton::clicked, this, [this, row] { openMenu(row); });
        m_menuButtons[row] = menuButton;

        auto *menu = new QMenu(this);
        menu->setObjectName(QString::fromLatin1(names[row]) + QStringLiteral("Tarihler"));
        for (DateStep s :
             {DateStep::Tomorrow, DateStep::Today, DateStep::Yesterday, DateStep::NextWeek, DateStep::PreviousWeek,
              DateStep::NextMonth, DateStep::PreviousMonth, DateStep::MonthStart, DateStep::MonthEnd}) {
            connect(menu->addAction(MovementQuery::stepCaption(s)), &QAction::triggered, this, [this, row, s] {
                step(row, s);
                // Open again for the same picker, so steps can be repeated.
                QTimer::singleShot(0, this, [this, row] { openMenu(row); });
            });
        }
        m_menus[row] = menu;

        grid->addWidget(label, row, 0);
        grid->addWidget(picker, row, 1);
        grid->addWidget(plus, row, 2);
        grid->addWidget(minus, row, 3);
        grid->addWidget(days, row, 4);
        grid->addWidget(menuButton, row, 5);
        if (row == 0) {
            ba = picker;
            baDays = days;
        } else {
            bi = picker;
            biDays = days;
        }
    }

    Tamam = new QPushButton(QStringLiteral("Tamam"), this);
    Tamam->setObjectName(QStringLiteral("Tamam"));
    Vazgec = new QPushButton(QStringLiteral("Vazgeç"), this);
    Vazgec->setObjectName(QStringLiteral("Vazgec"));
    // Enter moves on; it never closes the dialog from a picker.
    for (QPushButton *b : {Tamam, Vazgec})
        b->setAutoDefault(false);
    connect(Tamam, &QPushButton::clicked, this, &Ttarih_araligi_belirle::tamamClicked);
    connect(Vazgec, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Tamam);
    buttons->addWidget(Vazgec);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addSpacing(6);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    ba->setDate(QDate::currentDate());
    bi->setDate(QDate::currentDate());
}

bool Ttarih_araligi_belirle::choose(QDate *start, QDate *end, QWidget *parent)
{
    Ttarih_araligi_belirle dialog(parent);
    // DURUM is set only by tamamClicked, after the range check, so closing the dialog any other
    // way returns false and leaves *start and *end untouched.
    runModal(&dialog);
    if (!dialog.DURUM)
        return false;
    *start = dialog.ba->date();
    *end = dialog.bi->date();
    return true;
}

void Ttarih_araligi_belirle::showEvent(QShowEvent *event)
{
    // Cleared here so that a dialog shown again does not report an acceptance from an earlier
    // showing.
    DURUM = false;
    ba->setDate(QDate::currentDate());
    bi->setDate(QDate::currentDate());
    ba->setFocus();
    QDialog::showEvent(event);
}

void Ttarih_araligi_belirle::keyPressEvent(QKeyEvent *event)
{
    // A key that ScreenKeys::moveOnEnter handles stops here; every other key, Escape included,
    // gets QDialog's own handling.
    if (ScreenKeys::moveOnEnter(this, this, event))
        return;
    QDialog::keyPressEvent(event);
}

void Ttarih_araligi_belirle::step(int picker, DateStep s)
{
    QDateEdit *edit = picker == 0 ? ba : bi;
    edit->setDate(MovementQuery::applyStep(s, edit->date()));
}

QMenu *Ttarih_araligi_belirle::dateMenu(int picker) const
{
    // Any index other than 0 gives the end picker's menu.
    return m_menus[picker == 0 ? 0 : 1];
}

void Ttarih_araligi_belirle::openMenu(int picker)
{
    // The reopening timer runs after the triggering action has finished; if the dialog has closed
    // in the meantime, no menu is popped up.
    if (!isVisible())
        return;
    QPushButton *b = m_menuButtons[picker];
    // The menu opens at the button's lower left corner, just under the button.
    m_menus[picker]->popup(b->mapToGlobal(QPoint(0, b->height())));
}

void Ttarih_araligi_belirle::addDays(int picker, int sign)
{
    QDateEdit *edit = picker == 0 ? ba : bi;
    const int days = (picker == 0 ? baDays : biDays)->value();
    // With 7 in the spin box, "-" gives sign -1, so the date moves seven days back; the product is
    // widened to qint64, the type QDate::addDays takes.
    edit->setDate(edit->date().addDays(qint64(sign) * days));
    // Focus goes back to the picker, so typing continues in the date and not on the button that
    // was clicked.
    edit->setFocus();
}

void Ttarih_araligi_belirle::tamamClicked()
{
    // Equal dates pass this check; only an end that is strictly earlier than the start is refused.
    if (bi->date() < ba->date()) {
        Msg::warning(QStringLiteral("\r\nBaşlangıç tarihi bitiş tarihinden büyük olamaz."), this);
        ba->setFocus();
        return;
    }
    DURUM = true;
    accept();
}
