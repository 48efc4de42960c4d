#pragma once

#include "movements/core/MovementQuery.h"

#include <QDate>
#include <QDialog>
#include <QStringList>

class QCheckBox;
class QDateEdit;
class QLineEdit;
class QListView;
class QPushButton;
class QRadioButton;
class QStringListModel;

// "Ürün Satıcı/Alıcı Hareket Listele": one seller or customer of the
// movements, with an optional date range and a direction, for the movement
// browser's party filter. Created for one call, shown modally, freed afterwards.
class TSAMU_FIL : public QDialog
{
    Q_OBJECT
public:
    explicit TSAMU_FIL(QWidget *parent = nullptr);

    struct Choice
    {
        QString party;
        bool useDates = false;
        QDate start, end;
        MovementQuery::Restriction restriction = MovementQuery::Restriction::Both;
    };
    // Runs the dialog; true with the choice when a party was chosen.
    static bool choose(Choice *choice, QWidget *parent = nullptr);

    QListView *grid = nullptr;
    QLineEdit *filter = nullptr;
    QDateEdit *ba = nullptr;
    QDateEdit *bi = nullptr;
    QCheckBox *noDates = nullptr; // "Tarih Aralığı &Kullanma": checked means no range
    QRadioButton *all = nullptr;
    QRadioButton *entries = nullptr;
    QRadioButton *exits = nullptr;
    QPushButton *listele = nullptr;

    bool drm = false;
    Choice choice() const;

    void load();
    void applyFilter(const QString &text);
    void take(); // "Aktif Kayıt Hareketlerini Listele [F11]"

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QStringList m_all;
    QString m_value;
    QStringListModel *m_model = nullptr;
};
