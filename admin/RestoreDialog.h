#pragma once

#include <QDialog>

class BackupList;
namespace BackupCheck {
class Worker;
}
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

// "Yedekten Geri Yükle": the backups of a folder, what the chosen one holds
// and how its full check (run in the background as soon as it is chosen)
// went, and the restore after a confirmation. The restore is prepared here and
// finished at the next start, so the program closes when it is ready.
class RestoreDialog : public QDialog
{
    Q_OBJECT
public:
    explicit RestoreDialog(QWidget *parent = nullptr);

    // True when a restore was prepared: the program must close now.
    static bool run(QWidget *parent);

    QString folder() const;
    void setFolder(const QString &folder);
    // "Geri Yükle" on the selected backup.
    bool restore();
    bool prepared() const { return m_prepared; }

private:
    void showDetails();
    void showCheck();

    QComboBox *m_folder;
    BackupList *m_list;
    QPlainTextEdit *m_details;
    QLabel *m_check;
    BackupCheck::Worker *m_checks;
    QPushButton *m_restore;
    bool m_prepared = false;
};
