#pragma once

#include <QDialog>
#include <QStringList>

class QLineEdit;
class QListView;
class QPushButton;
class QStringListModel;

// "Kayıtlı Ürün Satıcı/Ürün Alıcı bilgisi": the sellers and customers the
// movements name, narrowed to those that begin with the typed text (Turkish
// case folded). Created for one call, shown modally, freed afterwards.
class TSAMU_LIS : public QDialog
{
    Q_OBJECT
public:
    explicit TSAMU_LIS(QWidget *parent = nullptr);

    // Runs the dialog; true with the chosen value when one was chosen.
    static bool choose(QString *value, QWidget *parent = nullptr);

    QLineEdit *filter = nullptr;
    QListView *grid = nullptr;
    QPushButton *sec = nullptr;
    QPushButton *vazgec = nullptr;

    QString svalue;
    bool drm = false;

    void load();
    void applyFilter(const QString &text);
    void choose();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QStringList m_all;
    QStringListModel *m_model = nullptr;
};
