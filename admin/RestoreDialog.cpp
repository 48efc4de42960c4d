/*
 * Builds the "Yedekten Geri Yükle" dialog: an editable folder box with the known backup folders, a
 * BackupList, the chosen backup's details, a check line and the Geri Yükle button. Changing the
 * folder refills the list. A change of selection calls showDetails, which describes the backup,
 * starts a background check on BackupCheck::Worker and updates the check line. When the worker
 * finishes, showCheck reads the remembered outcome. restore() asks for confirmation, waits for a
 * running check and calls Restore::prepare. On success it sets m_prepared and accepts, so run()
 * tells the caller to close; the restore itself is finished at the next start.
 */
#include "admin/RestoreDialog.h"

#include "admin/BackupList.h"
#include "admin/core/BackupCheck.h"
#include "admin/core/Restore.h"
#include "data/Session.h"
#include "dialogs/Messages.h"
#include "dialogs/ModalRunner.h"
#include "dialogs/Tislem_yapiliyordurlan.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

RestoreDialog::RestoreDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("geriyukle"));
    setWindowTitle(QStringLiteral("Yedekten Geri Yükle"));

    auto *folderLabel = new QLabel(QStringLiteral("Yedeklerin Klasörü :"), this);
    m_folder = new QComboBox(this);
    m_folder->setObjectName(QStringLiteral("klasor"));
    m_folder->setEditable(true);
    // Typed paths are not added as items, so the drop-down keeps only the known folders.
    m_folder->setInsertPolicy(QComboBox::NoInsert);
    folderLabel->setBuddy(m_folder);
    const Backup::Folders folders = Backup::Folders::current();
    // The aside folder under programDir is offered too, so data moved away by an earlier restore
    // can itself be restored. A folder already in the box in native form is not added twice.
    const QStringList known{Backup::defaultFolder(), Backup::automaticFolder(),
                            folders.programDir + u'/' + Restore::asideFolderName()};
    for (const QString &f : known)
        if (m_folder->findText(QDir::toNativeSeparators(f)) < 0)
            m_folder->addItem(QDir::toNativeSeparators(f));
    auto *browse = new QPushButton(QStringLiteral("Gözat..."), this);
    browse->setObjectName(QStringLiteral("gozat"));
    browse->setAutoDefault(false);

    auto *listLabel = new QLabel(QStringLiteral("Yedekler :"), this);
    m_list = new BackupList(this);
    listLabel->setBuddy(m_list);
    auto *detailsLabel = new QLabel(QStringLiteral("Seçilen yedeğin içeriği :"), this);
    m_details = new QPlainTextEdit(this);
    m_details->setObjectName(QStringLiteral("ayrinti"));
    m_details->setReadOnly(true);
    detailsLabel->setBuddy(m_details);
    m_check = new QLabel(this);
    m_check->setObjectName(QStringLiteral("denetim"));
    m_check->setWordWrap(true);
    m_check->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_checks = new BackupCheck::Worker(this);

    m_restore = new QPushButton(QStringLiteral("Geri Yükle"), this);
    m_restore->setObjectName(QStringLiteral("geriyukle"));
    m_restore->setAutoDefault(false);
    auto *close = new QPushButton(QStringLiteral("Kapat"), this);
    close->setObjectName(QStringLiteral("kapat"));
    // Close is the default and Geri Yükle is not auto-default, so Enter closes the dialog rather
    // than starting a restore.
    close->setDefault(true);

    auto *folderRow = new QHBoxLayout;
    folderRow->addWidget(folderLabel);
    folderRow->addWidget(m_folder, 1);
    folderRow->addWidget(browse);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(new QLabel(QStringLiteral("Şu anki veriler geri yüklemeden önce \"") + Restore::asideFolderName()
                                      + QStringLiteral("\" klasörüne alınır."),
                                  this));
    buttons->addStretch();
    buttons->addWidget(m_restore);
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(folderRow);
    layout->addWidget(listLabel);
    layout->addWidget(m_list, 2);
    layout->addWidget(detailsLabel);
    layout->addWidget(m_details, 1);
    layout->addWidget(m_check);
    layout->addLayout(buttons);
    resize(760, 460);

    connect(browse, &QPushButton::clicked, this, [this] {
        const QString chosen = QFileDialog::getExistingDirectory(this, QStringLiteral("Yedeklerin Klasörü"), folder());
        if (!chosen.isEmpty())
            setFolder(chosen);
    });
    // textActivated covers picking an item and editingFinished covers typing. Both refill the
    // list, and the refill's selection change updates the details.
    connect(m_folder, &QComboBox::textActivated, this, [this] { m_list->fill(folder()); });
    connect(m_folder->lineEdit(), &QLineEdit::editingFinished, this, [this] { m_list->fill(folder()); });
    connect(m_list, &QTreeWidget::currentItemChanged, this, &RestoreDialog::showDetails);
    connect(m_checks, &BackupCheck::Worker::finished, this, &RestoreDialog::showCheck);
    connect(m_restore, &QPushButton::clicked, this, &RestoreDialog::restore);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    setFolder(Backup::defaultFolder());
}

bool RestoreDialog::run(QWidget *parent)
{
    RestoreDialog dialog(parent);
    runModal(&dialog);
    return dialog.prepared();
}

QString RestoreDialog::folder() const
{
    return QDir::cleanPath(QDir::fromNativeSeparators(m_folder->currentText().trimmed()));
}

void RestoreDialog::setFolder(const QString &folder)
{
    m_folder->setEditText(QDir::toNativeSeparators(folder));
    m_list->fill(this->folder());
    // Called directly as well, because a refill that leaves the selection unchanged, for example
    // no backup before and after, emits no currentItemChanged.
    showDetails();
}

void RestoreDialog::showDetails()
{
    const Backup::Contents *b = m_list->current();
    m_details->setPlainText(b ? Msg::displayText(BackupList::describe(*b))
                              : QStringLiteral("Bu klasörde yedek bulunamadı."));
    // Geri Yükle is enabled only while a backup is selected.
    m_restore->setEnabled(b != nullptr);
    // A check is started for each selection. showCheck, right below, then shows either a
    // remembered result or that checking is under way.
    if (b)
        m_checks->check(*b);
    showCheck();
}

void RestoreDialog::showCheck()
{
    const Backup::Contents *b = m_list->current();
    QString text;
    if (!b) {
        text.clear();
    } else if (b->digests.isEmpty()) {
        text = QStringLiteral("Denetim : Bu yedek geri yüklenirken denetlenecek.");
    } else if (const std::optional<BackupCheck::Outcome> o = BackupCheck::remembered(*b)) {
        text = o->ok ? QStringLiteral("Denetim : Yedek sağlam, geri yüklenebilir.")
                     : QStringLiteral("Denetim : Bu yedek geri yüklenemez. ") + o->reason;
    } else {
        text = QStringLiteral("Denetim : Denetleniyor…");
    }
    m_check->setText(text);
}

bool RestoreDialog::restore()
{
    const Backup::Contents *b = m_list->current();
    if (!b) {
        Msg::warning(QStringLiteral("\r\nGeri yüklenecek yedeği seçiniz."), this);
        return false;
    }
    // current() points into the list's storage, which fill() replaces. The copy stays valid
    // through the confirmation and the wait.
    const Backup::Contents chosen = *b;
    if (Msg::confirm(QStringLiteral("\r\nSeçilen yedek geri yüklenecek:\r\n\r\n") + BackupList::describe(chosen)
                         + QStringLiteral("\r\n\r\nŞu anki verileriniz önce \"") + Restore::asideFolderName()
                         + QStringLiteral("\" klasörüne alınacak. Program kapanacak; yeniden açtığınızda veriler "
                                          "yedekteki haliyle açılacak.\r\n\r\nDevam edilsin mi?"),
                     Msg::Buttons(Msg::Yes) | Msg::No, Msg::No, this)
        != Msg::Yes)
        return false;
    Restore::Prepared p;
    {
        ProgressNotice notice(QStringLiteral("Yedek denetleniyor ve hazırlanıyor, lütfen bekleyiniz..."), 1, {this});
        // A check still under way is waited for; its outcome is remembered for prepare().
        if (!chosen.digests.isEmpty())
            m_checks->wait(chosen, [&notice] { notice.step(); });
        p = Restore::prepare(Backup::Folders::current(), chosen.folder);
    }
    // On failure nothing has changed and the dialog stays open, so another backup can be chosen.
    if (!p.ok) {
        Msg::error(QStringLiteral("\r\nBu yedek geri yüklenemez.\r\n\r\n") + p.error
                       + QStringLiteral("\r\n\r\nVerilerinizde hiçbir değişiklik yapılmadı."),
                   this);
        return false;
    }
    // Set before accept(), so run() reads true once the modal loop ends.
    m_prepared = true;
    Msg::information(QStringLiteral("\r\nGeri yükleme hazır.\r\n\r\nProgram şimdi kapanacak; yeniden açtığınızda "
                                    "yedekteki veriler yüklenmiş olacak."),
                     this);
    accept();
    return true;
}
