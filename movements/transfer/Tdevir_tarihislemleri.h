#pragma once

#include <QDate>
#include <QDialog>

class QDateEdit;
class QPushButton;

// "Devir Tarihleri": edits the movement transfer date of the company's
// devirtarih row. Created for one call, shown modally, freed afterwards.
class Tdevir_tarihislemleri : public QDialog
{
    Q_OBJECT
public:
    explicit Tdevir_tarihislemleri(QWidget *parent = nullptr);

    // Creates the dialog, runs it modally and frees it.
    static void run(QWidget *parent = nullptr);

    // The picker's date; null while it shows no date.
    QDate shownDate() const;
    void setShownDate(const QDate &date);
    // Whether the picker differs from the stored row.
    bool changed() const;

    QDateEdit *HAREKET_DEVRI = nullptr;
    QPushButton *Kaydet = nullptr;
    QPushButton *Vazgec = nullptr;

public Q_SLOTS:
    void kaydet();
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool save();

    QDate m_stored;
    bool m_closing = false;
};
