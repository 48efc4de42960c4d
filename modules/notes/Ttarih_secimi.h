#pragma once

#include <QDate>
#include <QDialog>

class QCalendarWidget;
class QCheckBox;
class QPushButton;

// The reminder date dialog: a month calendar and two boxes that turn the
// month or the year into 0 ("every month", "every year"). Made for one use.
class Ttarih_secimi : public QDialog
{
    Q_OBJECT
public:
    explicit Ttarih_secimi(QWidget *parent = nullptr);

    // Asks for a reminder starting from day/month/year (today unless all
    // three are at least 1 and make a date); on "Tamam" gives the chosen day,
    // the month or 0, the year or 0.
    static bool choose(int *day, int *month, int *year, QWidget *parent = nullptr);

    QCalendarWidget *trhx;
    QCheckBox *_month;
    QCheckBox *_year;
    QPushButton *Tamam;
    QPushButton *Vazgec;
};
