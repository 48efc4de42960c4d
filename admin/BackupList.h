#pragma once

#include "admin/core/Backup.h"

#include <QTreeWidget>

// The complete backups of one folder, newest first: when each was taken, its
// kind, companies, cards, movements, last movement date and size.
class BackupList : public QTreeWidget
{
    Q_OBJECT
public:
    explicit BackupList(QWidget *parent = nullptr);

    void fill(const QString &folder);
    const QList<Backup::Contents> &backups() const { return m_backups; }
    // The selected backup, or null.
    const Backup::Contents *current() const;

    // What a backup holds, for the user to read before choosing it.
    static QString describe(const Backup::Contents &b);

private:
    QList<Backup::Contents> m_backups;
};
