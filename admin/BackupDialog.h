#pragma once

#include <QDialog>

class BackupList;
class QLineEdit;
class QPushButton;

// "Yedekle": a backup of every company and the settings into a dated folder
// inside the chosen folder, with the backups already there listed.
class BackupDialog : public QDialog
{
    Q_OBJECT
public:
    explicit BackupDialog(QWidget *parent = nullptr);

    static void run(QWidget *parent);

    QString folder() const;
    void setFolder(const QString &folder);
    // "Yedekle": takes the backup and says where it is and how big.
    bool backUp();

private:
    void browse();

    QLineEdit *m_folder;
    BackupList *m_list;
    QPushButton *m_backUp;
};
