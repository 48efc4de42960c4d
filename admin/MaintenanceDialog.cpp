/*
 * Builds the "Veri Tabanı Bakımı" dialog: an intro, a read-only report and a start button.
 * startMaintenance runs Maintenance::run over Backup::Folders::current() behind a progress notice
 * that counts to 100. It puts the report text into the view. It then either warns about damaged
 * files or records the day under SONBAKIM. Since nothing is recorded when a file is damaged, the
 * maintenance reminder keeps counting days.
 */
#include "admin/MaintenanceDialog.h"

#include "admin/SettingsFailure.h"
#include "admin/core/Maintenance.h"
#include "data/Session.h"
#include "dialogs/Messages.h"
#include "dialogs/ModalRunner.h"
#include "dialogs/Tislem_yapiliyordurlan.h"
#include "platform/ini/IniFile.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

MaintenanceDialog::MaintenanceDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("veritabanibakimi"));
    setWindowTitle(QStringLiteral("Veri Tabanı Bakımı"));

    auto *intro = new QLabel(QStringLiteral("Bütün veri tabanları bozulmaya karşı denetlenir; sağlam olanlar, "
                                            "diskte yer varsa sıkıştırılır.\nBakımdan önce yedek almanız "
                                            "önerilir. Büyük dosyalarda işlem birkaç dakika sürebilir."),
                             this);
    auto *reportLabel = new QLabel(QStringLiteral("Bakım Raporu :"), this);
    m_report = new QPlainTextEdit(this);
    m_report->setObjectName(QStringLiteral("rapor"));
    m_report->setReadOnly(true);
    reportLabel->setBuddy(m_report);

    m_start = new QPushButton(QStringLiteral("Bakımı Başlat"), this);
    m_start->setObjectName(QStringLiteral("baslat"));
    m_start->setDefault(true);
    auto *close = new QPushButton(QStringLiteral("Kapat"), this);
    close->setObjectName(QStringLiteral("kapat"));
    close->setAutoDefault(false);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_start);
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addWidget(reportLabel);
    layout->addWidget(m_report, 1);
    layout->addLayout(buttons);
    resize(620, 340);

    connect(m_start, &QPushButton::clicked, this, &MaintenanceDialog::startMaintenance);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

void MaintenanceDialog::run(QWidget *parent)
{
    MaintenanceDialog dialog(parent);
    runModal(&dialog);
}

QString MaintenanceDialog::report() const
{
    return m_report->toPlainText();
}

bool MaintenanceDialog::startMaintenance()
{
    Maintenance::Report r;
    {
        // The notice's range of 100 lets the callback report a percentage.
        ProgressNotice notice(QStringLiteral("Veri tabanı bakımı yapılıyor, lütfen bekleyiniz..."), 100, {this});
        r = Maintenance::run(Backup::Folders::current(), {}, [&](int done, int total, const QString &) {
            // Integer division: 3 files done of 8 gives 3*100/8 = 37. A total of 0 gives 100
            // instead of dividing by zero.
            notice.advanceTo(total > 0 ? done * 100 / total : 100);
        });
    }
    // The report is filled before the warning appears, so the details are already in the dialog
    // when the user reads the warning.
    m_report->setPlainText(Msg::displayText(r.text()));
    if (!r.allWhole()) {
        Msg::warning(QStringLiteral("\r\nBozuk veri tabanı bulundu.\r\n\r\nAyrıntılar bakım raporunda. Son sağlam "
                                    "yedeği \"Yedekten Geri Yükle\" ile geri yüklemeniz önerilir."),
                     this);
        return false;
    }
    IniFile ini(session().settingsPath());
    // A failed settings write is only reported. Every file was whole, so the result stays true.
    if (!Backup::recordDay(ini.path(), QStringLiteral("SONBAKIM"), QDate::currentDate()))
        reportSettingsWriteFailure(ini.path(), this);
    return true;
}
