#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

// "Veri Tabanı Bakımı": checks every database file, compacts the whole ones
// when the disk has room, and shows what it found.
class MaintenanceDialog : public QDialog
{
    Q_OBJECT
public:
    explicit MaintenanceDialog(QWidget *parent = nullptr);

    static void run(QWidget *parent);

    // "Bakımı Başlat". True when every file was whole.
    bool startMaintenance();
    QString report() const;

private:
    QPlainTextEdit *m_report;
    QPushButton *m_start;
};
