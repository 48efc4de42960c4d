/*
 * Asks for a server company's password and runs the retry loop around it. connectTo calls
 * CompanyService::checkServer on each round. It opens a ServerPasswordDialog only for the answers
 * a password could change. It carries the refused state from one round to the next, so the dialog
 * can show its red line.
 */
#include "app/login/ServerPasswordDialog.h"

#include "data/CompanyService.h"
#include "dialogs/Messages.h"
#include "dialogs/ModalRunner.h"
#include "platform/widgets/ScreenKeys.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

ServerPasswordDialog::ServerPasswordDialog(const ServerAddress &server, bool refused, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("sunucuParolasi"));
    setWindowTitle(QStringLiteral("Sunucu Parolası"));

    auto *layout = new QVBoxLayout(this);
    auto *where = new QLabel(QStringLiteral("Şirket bu sunucuda: ") + CompanyService::serverPlace(server)
                             + QStringLiteral("\nKullanıcı: ") + server.user
                             + QStringLiteral("\n\nBu bilgisayardaki parola dosyasında bu sunucunun parolası yok."));
    where->setObjectName(QStringLiteral("sunucuYeri"));
    where->setWordWrap(true);
    layout->addWidget(where);

    auto *refusedLine = new QLabel(QStringLiteral("Girilen parola kabul edilmedi. Yeniden deneyiniz."));
    refusedLine->setObjectName(QStringLiteral("parolaReddedildi"));
    QPalette pal = refusedLine->palette();
    pal.setColor(QPalette::WindowText, QColor(0xB0, 0x00, 0x00));
    refusedLine->setPalette(pal);
    // The red refusal line is always built but shown only after a refused or empty answer.
    refusedLine->setVisible(refused);
    layout->addWidget(refusedLine);

    m_password = new QLineEdit;
    m_password->setObjectName(QStringLiteral("sunucuParola"));
    ScreenKeys::passwordEcho(m_password);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Sunucu parolası"), m_password);
    layout->addLayout(form);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Tamam"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("İptal"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    setMinimumWidth(380);
    m_password->setFocus();
}

QString ServerPasswordDialog::password() const
{
    return m_password->text();
}

bool ServerPasswordDialog::connectTo(const ServerAddress &server, QWidget *parent, QString *password)
{
    QString typed;
    bool refused = false;
    // Each round checks with the last typed text, which starts empty. Trace: a first-round
    // NeedsPassword opens the dialog plainly. A wrong entry comes back as WrongPassword and
    // reopens the dialog with the refusal line. The right entry returns Ok with that text in
    // *password. Ok on the first round leaves *password empty.
    for (;;) {
        QString why;
        switch (CompanyService::checkServer(server, typed, &why)) {
        case CompanyService::ServerCheck::Ok:
            if (password)
                *password = typed;
            return true;
        // Unreachable and Failed end the loop at once with an error naming the server; the user is
        // not asked again.
        case CompanyService::ServerCheck::Unreachable:
            Msg::error(QStringLiteral("\r\nSunucuya ulaşılamadı: ") + server.host + u':' + QString::number(server.port)
                           + QStringLiteral("\r\n\r\nSunucunun açık olduğunu ve bu bilgisayarın ona ağ üzerinden "
                                            "ulaşabildiğini denetleyiniz.\r\n\r\n")
                           + why,
                       parent);
            return false;
        case CompanyService::ServerCheck::Failed:
            Msg::error(QStringLiteral("\r\nSunucudaki şirkete bağlanılamadı: ") + CompanyService::serverPlace(server)
                           + QStringLiteral("\r\n\r\n") + why,
                       parent);
            return false;
        case CompanyService::ServerCheck::WrongPassword: refused = true; break;
        case CompanyService::ServerCheck::NeedsPassword: break;
        }
        // A fresh dialog is made each round, so the field starts empty. Cancelling ends the whole
        // attempt with a warning and false.
        ServerPasswordDialog dialog(server, refused, parent);
        if (runModal(&dialog) != QDialog::Accepted) {
            Msg::warning(QStringLiteral("\r\nSunucu parolası girilmediği için sunucuya bağlanılmadı."), parent);
            return false;
        }
        typed = dialog.password();
        // An empty answer would only ask the password file again.
        if (typed.isEmpty())
            refused = true;
    }
}
