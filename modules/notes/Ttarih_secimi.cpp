/*
 * A modal dialog for choosing a reminder date: a Turkish calendar, two check boxes that turn the
 * month or the year into 0, and the Tamam and Vazgeç buttons. choose builds one dialog on the
 * stack and seeds the calendar from the caller's day, month and year, or from today. It runs the
 * dialog modally and writes the result back through the three pointers only when the dialog is
 * accepted.
 */
#include "modules/notes/Ttarih_secimi.h"

#include "dialogs/ModalRunner.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

Ttarih_secimi::Ttarih_secimi(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("tarih_secimi"));
    setWindowTitle(QStringLiteral("Tarih Seçimi"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    trhx = new QCalendarWidget(this);
    trhx->setObjectName(QStringLiteral("trhx"));
    // The Turkish locale gives the month and day names, and the week starts on Monday.
    trhx->setLocale(QLocale(QLocale::Turkish, QLocale::Turkey));
    trhx->setFirstDayOfWeek(Qt::Monday);
    trhx->setGridVisible(true);
    trhx->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    trhx->setAccessibleName(QStringLiteral("Uyarı Tarihi"));

    auto *zero = new QLabel(QStringLiteral("sıfır döndür"), this);
    _month = new QCheckBox(QStringLiteral("Ay'ı"), this);
    _month->setObjectName(QStringLiteral("_month"));
    _year = new QCheckBox(QStringLiteral("Yıl'ı"), this);
    _year->setObjectName(QStringLiteral("_year"));
    auto *zeroRow = new QHBoxLayout;
    zeroRow->addWidget(zero);
    zeroRow->addWidget(_month);
    zeroRow->addWidget(_year);
    zeroRow->addStretch();

    Tamam = new QPushButton(QStringLiteral("Tamam"), this);
    Tamam->setObjectName(QStringLiteral("Tamam"));
    // Tamam is the default button, so Enter accepts. Vazgeç has autodefault off, so focusing it
    // does not move Enter to it.
    Tamam->setDefault(true);
    Vazgec = new QPushButton(QStringLiteral("Vazgeç"), this);
    Vazgec->setObjectName(QStringLiteral("Vazgec"));
    Vazgec->setAutoDefault(false);
    connect(Tamam, &QPushButton::clicked, this, &QDialog::accept);
    connect(Vazgec, &QPushButton::clicked, this, &QDialog::reject);
    // A double click on a day is the same as choosing it and "Tamam".
    connect(trhx, &QCalendarWidget::activated, this, &QDialog::accept);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Tamam);
    buttons->addWidget(Vazgec);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(trhx);
    layout->addLayout(zeroRow);
    layout->addLayout(buttons);
    // SetFixedSize holds the dialog at its layout's size hint, so it cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

bool Ttarih_secimi::choose(int *day, int *month, int *year, QWidget *parent)
{
    Ttarih_secimi dialog(parent);
    QDate start;
    // A stored 0 month or year ("every") fails this test, so the calendar starts at today. For
    // example, day 15 with month 0 and year 0 opens on today.
    if (*day >= 1 && *month >= 1 && *year >= 1)
        start = QDate(*year, *month, *day); // invalid for a day the month lacks
    // A start such as day 31 of month 2 is invalid, so the calendar also falls back to today.
    dialog.trhx->setSelectedDate(start.isValid() ? start : QDate::currentDate());
    dialog.trhx->setFocus();
    // Any result other than Accepted returns false and leaves all three pointers untouched.
    if (runModal(&dialog) != QDialog::Accepted)
        return false;
    // The day always comes from the calendar. A ticked box replaces the month or the year with 0;
    // with Yıl'ı ticked, day 15 of a chosen month gives 15, that month and 0.
    const QDate chosen = dialog.trhx->selectedDate();
    *day = chosen.day();
    *month = dialog._month->isChecked() ? 0 : chosen.month();
    *year = dialog._year->isChecked() ? 0 : chosen.year();
    return true;
}
