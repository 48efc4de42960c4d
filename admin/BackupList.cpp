/*
 * Lists the backups of one folder as flat rows, one per Backup::Contents from Backup::list. The
 * same list is kept in m_backups, so a row index maps straight to its backup. fill() rebuilds rows
 * and list together and selects the first row. current() turns the selection back into a pointer
 * into m_backups. describe() renders one backup as multi-line text for the restore dialog and its
 * confirmation.
 */
#include "admin/BackupList.h"

#include "platform/number/Formats.h"

#include <QDir>
#include <QHeaderView>
#include <QLocale>

namespace {

QString whenText(const QDateTime &t)
{
    // A backup taken at 14:05 shows the formatDate text followed by " 14:05".
    return formatDate(t.date()) + u' ' + t.time().toString(QStringLiteral("HH:mm"));
}

QString count(qint64 n)
{
    // Turkish grouping: 1234567 becomes "1.234.567".
    return QLocale(QLocale::Turkish, QLocale::Turkey).toString(n);
}

} // namespace

BackupList::BackupList(QWidget *parent) : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("yedekler"));
    setAccessibleName(QStringLiteral("Yedekler"));
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setHeaderLabels({QStringLiteral("Alındığı Zaman"), QStringLiteral("Türü"), QStringLiteral("Şirket"),
                     QStringLiteral("Kart"), QStringLiteral("Hareket"), QStringLiteral("Son Hareket"),
                     QStringLiteral("Boyut")});
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    setMinimumWidth(600);
}

void BackupList::fill(const QString &folder)
{
    clear();
    // Rows are cleared and m_backups replaced in the same pass, so row i always shows
    // m_backups[i].
    m_backups = Backup::list(folder);
    for (const Backup::Contents &b : std::as_const(m_backups)) {
        auto *item = new QTreeWidgetItem(this);
        item->setText(0, whenText(b.taken));
        item->setText(1, Backup::kindText(b.kind));
        item->setText(2, count(b.companies.size()));
        item->setText(3, count(b.cards()));
        item->setText(4, count(b.movements()));
        item->setText(5, b.lastMovement().isValid() ? formatDate(b.lastMovement()) : QStringLiteral("-"));
        item->setText(6, Backup::sizeText(b.bytes));
        // Columns 2 to 6 hold counts, a date and a size, so they are right-aligned.
        for (int c = 2; c <= 6; ++c)
            item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    }
    // An empty folder leaves no selection. Otherwise the first, newest backup becomes current and
    // currentItemChanged reaches any listener.
    if (topLevelItemCount() > 0)
        setCurrentItem(topLevelItem(0));
}

const Backup::Contents *BackupList::current() const
{
    const int row = currentItem() ? indexOfTopLevelItem(currentItem()) : -1;
    // The pointer stays valid only until the next fill() replaces m_backups.
    return row >= 0 && row < m_backups.size() ? &m_backups[row] : nullptr;
}

QString BackupList::describe(const Backup::Contents &b)
{
    QStringList lines;
    lines << QStringLiteral("Alındığı zaman : ") + whenText(b.taken) + QStringLiteral(" (") + Backup::kindText(b.kind)
            + u')';
    lines << QStringLiteral("Yeri : ") + QDir::toNativeSeparators(b.folder);
    lines << QStringLiteral("Boyutu : ") + Backup::sizeText(b.bytes);
    lines << QString();
    // A backup without companies still gets one line saying so, rather than ending after the size.
    if (b.companies.isEmpty())
        lines << QStringLiteral("Yedekte şirket yok.");
    for (const Backup::Company &c : b.companies)
        lines << c.name + QStringLiteral(" [ ") + c.code + QStringLiteral(" ] : ") + count(c.cards)
                + QStringLiteral(" stok kartı, ") + count(c.movements) + QStringLiteral(" hareket")
                + (c.lastMovement.isValid() ? QStringLiteral(", son hareket ") + formatDate(c.lastMovement)
                                            : QString());
    return lines.join(QStringLiteral("\r\n"));
}
