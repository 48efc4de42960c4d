#pragma once

#include "admin/core/Backup.h"

#include <QList>
#include <QString>

#include <functional>

// Database maintenance: the engine's integrity check of every database file
// of the program (the company list and each company's files), then VACUUM of
// each whole file when its disk has room for the rebuilt copy and its log.
// VACUUM is one transaction of the engine, so a run cut short leaves every
// file as it was or rebuilt, never half.
namespace Maintenance {

using Folders = Backup::Folders;

struct FileReport
{
    QString name;  // relative to the data folder
    QString check; // "ok" or the engine's findings
    bool whole = false;
    bool compacted = false;
    QString note; // why it was not compacted
    qint64 before = 0;
    qint64 after = 0;
};

struct Report
{
    QList<FileReport> files;
    bool allWhole() const;
    // The report as shown to the user, lines separated by "\r\n".
    QString text() const;
};

// Free bytes on the disk of a folder; a test may stand in for the disk.
using FreeSpace = std::function<qint64(const QString &folder)>;
using Progress = std::function<void(int done, int total, const QString &file)>;

Report run(const Folders &folders, const FreeSpace &freeSpace = {}, const Progress &progress = {});

} // namespace Maintenance
