/*
 * A contact dialog showing a short HTML page with the program's version in a read-only text
 * browser, and a single Kapat button. pageHtml puts the application version into the page and uses
 * a fixed fallback when none is set. showEvent rebuilds the page at every showing, so the version
 * shown is always current. run builds a fresh dialog on the stack for each call and shows it
 * modally over the given parent.
 */
#include "dialogs/Tiletisim_formu.h"

#include "dialogs/ModalRunner.h"
#include "dialogs/SharedInstance.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {

QString pageHtml()
{
    // An empty application version is replaced by the fixed fallback literal below, so the page
    // never shows a blank version.
    const QString version = QCoreApplication::applicationVersion();
    return QStringLiteral("<h3>DEZI + VAVERU</h3>"
                          "<p>Vari Roviz %1 stok takip programı</p>"
                          "<p>Destek için program yöneticinize başvurunuz.</p>"
                          "<p>Sorununuzu bildirirken programın sürümünü, yaptığınız işlemi ve "
                          "ekranda gördüğünüz iletiyi belirtiniz.</p>")
        .arg(version.isEmpty() ? QStringLiteral("1.9.2") : version);
}

} // namespace

Tiletisim_formu::Tiletisim_formu(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("iletisim_formu"));
    setWindowTitle(QStringLiteral("Didudazi İletişim"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    WebBrowser1 = new QTextBrowser(this);
    WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
    WebBrowser1->setAccessibleName(QStringLiteral("İletişim bilgileri"));
    // Link clicks do not navigate, so the page cannot be replaced by another document.
    WebBrowser1->setOpenLinks(false);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *close = buttons->addButton(QStringLiteral("Kapat"), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("kapat"));
    // Kapat has the reject role, and Escape also rejects through QDialog, so both close the window
    // the same way.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(WebBrowser1);
    layout->addWidget(buttons);
    resize(420, 260);
}

Tiletisim_formu *Tiletisim_formu::instance()
{
    return sharedInstance<Tiletisim_formu>();
}

void Tiletisim_formu::run(QWidget *parent)
{
    // A local dialog, destroyed when run returns, so nothing is kept between showings.
    Tiletisim_formu window(parent);
    runModal(&window);
}

// The page is opened afresh at every showing.
void Tiletisim_formu::showEvent(QShowEvent *event)
{
    WebBrowser1->setHtml(pageHtml());
    QDialog::showEvent(event);
}
