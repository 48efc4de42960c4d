#pragma once

#include "movements/core/MovementQuery.h"

#include <QDate>
#include <QDialog>

class QDateEdit;
class QMenu;
class QPushButton;
class QSpinBox;

// "Tarih Aralığı": the movement browser's date range. Both pickers start at
// today on every showing; "+" and "-" move a picker by the days beside them,
// "&" opens the date menu for its picker, which opens again after each step
// so steps can be repeated. "Tamam" accepts only an end on or after the start.
class Ttarih_araligi_belirle : public QDialog
{
    Q_OBJECT
public:
    explicit Ttarih_araligi_belirle(QWidget *parent = nullptr);

    // Shows the dialog modally (through runModal); true with the range when accepted.
    static bool choose(QDate *start, QDate *end, QWidget *parent = nullptr);

    QDateEdit *ba = nullptr;
    QDateEdit *bi = nullptr;
    QSpinBox *baDays = nullptr;
    QSpinBox *biDays = nullptr;
    QPushButton *Tamam = nullptr;
    QPushButton *Vazgec = nullptr;
    bool DURUM = false;

    // One step of the date menu on a picker (0 start, 1 end); the menu is not opened again.
    void step(int picker, MovementQuery::DateStep step);
    // The date menu of a picker, as "&" opens it.
    QMenu *dateMenu(int picker) const;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void tamamClicked();
    void addDays(int picker, int sign);
    void openMenu(int picker);

    QMenu *m_menus[2] = {nullptr, nullptr};
    QPushButton *m_menuButtons[2] = {nullptr, nullptr};
};
