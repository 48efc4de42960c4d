/*
 * Saves and restores a table view's column layout in an INI section, one entry per model column.
 * Each entry is keyed by the column's name and holds its visual position, width, caption and
 * hidden flag joined by ";;". restore matches entries back to the current model's columns, applies
 * width, caption and visibility column by column, and then reorders the sections in ascending
 * stored position.
 */
#include "platform/widgets/GridLayoutStore.h"

#include "platform/ini/IniFile.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QTableView>

#include <algorithm>

namespace GridLayoutStore {

namespace {

const QString kSeparator = QStringLiteral(";;");

// The key comes from the UserRole header, not the caption, so restoring a caption (DisplayRole)
// never changes which entry a column reads. A column 3 with no UserRole name is keyed "Kolon3".
QString columnKey(const QAbstractItemModel &model, int column)
{
    const QString name = model.headerData(column, Qt::Horizontal, Qt::UserRole).toString();
    return name.isEmpty() ? QStringLiteral("Kolon%1").arg(column) : name;
}

} // namespace

bool save(const QTableView &view, const QString &iniPath, const QString &section)
{
    const QAbstractItemModel *model = view.model();
    if (!model)
        return false;
    const QHeaderView *header = view.horizontalHeader();
    IniFile ini(iniPath);
    // The section is cleared first so columns the model no longer has leave no entries behind. A
    // failed erase is only an error when the file exists; a missing file is simply written fresh.
    if (!ini.eraseSection(section) && ini.exists())
        return false;
    for (int c = 0; c < model->columnCount(); ++c) {
        const QString title = model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        // For example, a column shown second, 120 wide, captioned "Tutar" and visible is stored as
        // "1;;120;;Tutar;;0".
        const QString entry = QString::number(header->visualIndex(c)) + kSeparator
            + QString::number(header->sectionSize(c)) + kSeparator + title + kSeparator
            + (header->isSectionHidden(c) ? QStringLiteral("1") : QStringLiteral("0"));
        if (!ini.writeString(section, columnKey(*model, c), entry))
            return false;
    }
    return true;
}

void restore(QTableView &view, const QString &iniPath, const QString &section)
{
    QAbstractItemModel *model = view.model();
    const IniFile ini(iniPath);
    if (!model || !ini.exists())
        return;
    const auto entries = ini.readSectionValues(section);
    if (entries.isEmpty())
        return;
    QHeaderView *header = view.horizontalHeader();
    struct Placement
    {
        int column;
        int visual;
    };
    QList<Placement> placements;
    for (int c = 0; c < model->columnCount(); ++c) {
        const QString key = columnKey(*model, c);
        // Keys are compared without regard to case, so a key whose case differs in the file still
        // finds its column.
        const auto it = std::find_if(entries.begin(), entries.end(),
                                     [&](const auto &kv) { return kv.first.compare(key, Qt::CaseInsensitive) == 0; });
        if (it == entries.end())
            continue;
        const QStringList parts = it->second.split(kSeparator);
        bool okPos = false, okWidth = false;
        const int visual = parts.value(0).toInt(&okPos);
        const int width = parts.value(1).toInt(&okWidth);
        // Widths that are missing, not numeric, zero or negative, or 5000 and over, are ignored
        // and the column keeps its current width.
        if (okWidth && width > 0 && width < 5000)
            header->resizeSection(c, width);
        if (parts.size() > 2 && !parts[2].isEmpty())
            model->setHeaderData(c, Qt::Horizontal, parts[2], Qt::DisplayRole);
        // An entry without a fourth part reads as empty here, so the column is shown.
        header->setSectionHidden(c, parts.value(3) == u"1");
        if (okPos)
            placements.append({c, visual});
    }
    // Moving in ascending stored position fills the view from the left. Stored B at 0 and A at 1:
    // B moves to 0 first, then A to 1 without displacing B.
    std::sort(placements.begin(), placements.end(),
              [](const Placement &a, const Placement &b) { return a.visual < b.visual; });
    for (const Placement &p : placements) {
        // A position saved when the model had more columns is clamped to the last one. Example:
        // stored 9 with 5 columns now moves to 4.
        const int target = qBound(0, p.visual, model->columnCount() - 1);
        header->moveSection(header->visualIndex(p.column), target);
    }
}

} // namespace GridLayoutStore
