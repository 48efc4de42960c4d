/*
 * Builds the "Yedekle" dialog: a folder field with a browse button, a BackupList of the backups
 * already in that folder, and the button that takes a manual backup. folder() normalises the
 * field's text. Every way of changing the folder (finishing the edit, browsing, setFolder) refills
 * the list, so the list matches the field. backUp() makes the backup, refills the list whether or
 * not it worked and records the day under SONYEDEKLEME. It also stores a folder that differs from
 * the default, so that folder is offered next time.
 */
#include "admin/BackupDialog.h"

#include "admin/BackupList.h"
#include "admin/SettingsFailure.h"
#include "admin/core/Backup.h"
#include "data/Session.h"
#include "dialogs/Messages.h"
#include "dialogs/ModalRunner.h"
#include "dialogs/Tislem_yapiliyordurlan.h"
#include "platform/ini/IniFile.h"

#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

BackupDialog::BackupDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("yedekle"));
    setWindowTitle(QStringLiteral("Yedekle"));

    auto *intro = new QLabel(QStringLiteral("Bütün şirketlerin verileri ve program ayarları, seçilen klasörde "
                                            "tarihli bir klasöre yedeklenir.\nYedeği başka bir diske ya da "
                                            "flash belleğe almanız önerilir."),
                             this);
    auto *folderLabel = new QLabel(QStringLiteral("Yedekleme Klasörü :"), this);
    m_folder = new QLineEdit(this);
    m_folder->setObjectName(QStringLiteral("klasor"));
    folderLabel->setBuddy(m_folder);
    auto *browse = new QPushButton(QStringLiteral("Gözat..."), this);
    browse->setObjectName(QStringLiteral("gozat"));
    // Browse never takes the default role, so Enter always reaches the default "Yedekle" button.
    browse->setAutoDefault(false);

    auto *listLabel = new QLabel(QStringLiteral("Bu klasördeki yedekler :"), this);
    m_list = new BackupList(this);
    listLabel->setBuddy(m_list);

    m_backUp = new QPushButton(QStringLiteral("Yedekle"), this);
    m_backUp->setObjectName(QStringLiteral("yedekal"));
    m_backUp->setDefault(true);
    auto *close = new QPushButton(QStringLiteral("Kapat"), this);
    close->setObjectName(QStringLiteral("kapat"));
    close->setAutoDefault(false);

    auto *folderRow = new QHBoxLayout;
    folderRow->addWidget(folderLabel);
    folderRow->addWidget(m_folder, 1);
    folderRow->addWidget(browse);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_backUp);
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addLayout(folderRow);
    layout->addWidget(listLabel);
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);
    resize(720, 380);

    connect(browse, &QPushButton::clicked, this, &BackupDialog::browse);
    // editingFinished fires on Enter or on focus loss, so a typed path refills the list without
    // browsing.
    connect(m_folder, &QLineEdit::editingFinished, this, [this] { m_list->fill(folder()); });
    connect(m_backUp, &QPushButton::clicked, this, &BackupDialog::backUp);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    setFolder(Backup::defaultFolder());
}

void BackupDialog::run(QWidget *parent)
{
    BackupDialog dialog(parent);
    runModal(&dialog);
}

QString BackupDialog::folder() const
{
    return QDir::cleanPath(QDir::fromNativeSeparators(m_folder->text().trimmed()));
}

void BackupDialog::setFolder(const QString &folder)
{
    m_folder->setText(QDir::toNativeSeparators(folder));
    m_list->fill(this->folder());
}

void BackupDialog::browse()
{
    const QString chosen = QFileDialog::getExistingDirectory(this, QStringLiteral("Yedekleme Klasörü"), folder());
    if (!chosen.isEmpty())
        setFolder(chosen);
}

bool BackupDialog::backUp()
{
    const QString target = folder();
    // The raw text is checked as well as the cleaned path. An empty field or a relative path such
    // as "Yedek" is refused before anything is copied.
    if (m_folder->text().trimmed().isEmpty() || !QDir::isAbsolutePath(target)) {
        Msg::warning(QStringLiteral("\r\nYedekleme klasörünü seçiniz."), this);
        return false;
    }
    Backup::Result r;
    {
        // The notice is scoped to the backup call, so it closes before the result is reported.
        const ProgressNotice notice(QStringLiteral("Yedek alınıyor, lütfen bekleyiniz..."), 1, {this});
        r = Backup::make(Backup::Folders::current(), target, Backup::Kind::Manual);
    }
    // The list is refilled before r.ok is looked at, so it shows the folder as it is after a
    // success or after a failed backup was removed.
    m_list->fill(target);
    if (!r.ok) {
        Msg::error(QStringLiteral("\r\nYedek alınamadı.\r\n\r\n") + r.error
                       + QStringLiteral("\r\n\r\nVerileriniz olduğu gibi duruyor; yarım kalan yedek silindi."),
                   this);
        return false;
    }
    IniFile ini(session().settingsPath());
    // A failed settings write is only reported. The backup itself is complete, so the method still
    // returns true.
    if (!Backup::recordDay(ini.path(), QStringLiteral("SONYEDEKLEME"), QDate::currentDate()))
        reportSettingsWriteFailure(ini.path(), this);
    // The folder chosen here is offered the next time.
    if (target != Backup::defaultFolder()) {
        session().defaultBackupFolder = target;
        ini.writeString(QStringLiteral("AYARLAR"), QStringLiteral("DUVDefaultBackup"), target);
    }
    // Turkish grouping turns 12345 into "12.345" in the summary.
    const QLocale tr(QLocale::Turkish, QLocale::Turkey);
    Msg::information(
        QStringLiteral("\r\nYedek alındı ve denetlendi.\r\n\r\nYeri : ") + QDir::toNativeSeparators(r.contents.folder)
            + QStringLiteral("\r\nBoyutu : ") + Backup::sizeText(r.contents.bytes) + QStringLiteral("\r\nİçinde : ")
            + tr.toString(r.contents.companies.size()) + QStringLiteral(" şirket, ") + tr.toString(r.contents.cards())
            + QStringLiteral(" stok kartı, ") + tr.toString(r.contents.movements()) + QStringLiteral(" hareket"),
        this);
    return true;
}
