/*
 * Asks before the program closes and carries the OTOYEDEK setting: the check box is filled from
 * the settings file before the question is seen, and whatever it shows when the dialog ends, by
 * either button or by closing, is written back. ask() gives the answer; otoYedek() gives the box's
 * state for the caller to act on after "Evet".
 */
#include "admin/Tcikis_formu.h"

#include "admin/core/Backup.h"
#include "data/Session.h"
#include "platform/widgets/BackgroundDrag.h"
#include "dialogs/ModalRunner.h"
#include "platform/ini/IniFile.h"

#include <QCheckBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

// Section and key of the settings file for the automatic backup at exit; the same pair is read in
// loadOtoYedek() and written in done().
const QString kAyarlar = QStringLiteral("AYARLAR");
const QString kOtoYedek = QStringLiteral("OTOYEDEK");

} // namespace

Tcikis_formu::Tcikis_formu(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("cikis_formu"));
    setWindowTitle(QStringLiteral("Çıkış"));
    auto *drag = new BackgroundDrag(this);

    auto *question = new QLabel(QStringLiteral("Program kapatılacak. İşleme devam edilsin mi?"), this);
    question->setObjectName(QStringLiteral("soru"));
    drag->addHandle(question);

    // When ticked, the main window takes a backup into this folder after "Evet".
    m_otoYedek = new QCheckBox(QStringLiteral("Çıkışta otomatik yedekleme yap."), this);
    m_otoYedek->setObjectName(QStringLiteral("otoyedek"));
    m_backupFolder = new QLabel(QStringLiteral("Yedekleme klasörü : ")
                                    + QDir::toNativeSeparators(Backup::automaticFolder()),
                                this);
    m_backupFolder->setObjectName(QStringLiteral("otoyedekdizini"));
    // Starts disabled to match the unticked box; the toggled connection below then keeps the
    // folder label enabled exactly while the box is ticked, including when loadOtoYedek() ticks
    // it.
    m_backupFolder->setEnabled(false);
    connect(m_otoYedek, &QCheckBox::toggled, m_backupFolder, &QLabel::setEnabled);

    auto *evet = new QPushButton(QStringLiteral("Evet"), this);
    evet->setObjectName(QStringLiteral("evet"));
    evet->setDefault(true);
    auto *hayir = new QPushButton(QStringLiteral("Hayır"), this);
    hayir->setObjectName(QStringLiteral("hayir"));
    connect(evet, &QPushButton::clicked, this, &QDialog::accept);
    connect(hayir, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(evet);
    buttons->addWidget(hayir);
    buttons->addStretch();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(16);
    layout->addWidget(question);
    layout->addWidget(m_otoYedek);
    layout->addWidget(m_backupFolder);
    layout->addLayout(buttons);
    // Fixed size: the dialog takes the layout's size hint and cannot be resized by the user.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    evet->setFocus();
}

bool Tcikis_formu::ask(QWidget *parent)
{
    Tcikis_formu dialog(parent);
    // A test's modal handler takes the dialog without showing it.
    dialog.loadOtoYedek();
    return runModal(&dialog) == QDialog::Accepted;
}

bool Tcikis_formu::otoYedek() const
{
    return m_otoYedek->isChecked();
}

void Tcikis_formu::loadOtoYedek()
{
    // A missing or unreadable key counts as ticked (default true).
    m_otoYedek->setChecked(IniFile(session().settingsPath()).readBool(kAyarlar, kOtoYedek, true));
}

void Tcikis_formu::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only a show asked for by the program reloads the value; a spontaneous show from the window
    // system, such as after un-minimizing, keeps what the user ticked.
    if (!event->spontaneous())
        loadOtoYedek();
}

void Tcikis_formu::done(int result)
{
    // A file that refuses the value must not keep the user from leaving: the
    // write is not checked (the check box's state is used for this exit).
    IniFile(session().settingsPath()).writeBool(kAyarlar, kOtoYedek, m_otoYedek->isChecked());
    QDialog::done(result);
}
