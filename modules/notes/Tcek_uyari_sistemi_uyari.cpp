/*
 * Builds a frameless, always-on-top window of a dark title bar and a read-only browser, and shows
 * the HTML page whose path setPagePath last gave. Each showing sets the title to the current date
 * and reads the page file again, so the owner sets the path and size before calling show. Link
 * clicks go to linkClicked instead of moving the browser, and it turns them into the todayAsked
 * and aheadAsked signals or opens web addresses outside the program. The window is dragged by its
 * title bar and closed by its button or F12.
 */
#include "modules/notes/Tcek_uyari_sistemi_uyari.h"

#include "platform/text/Cp1254.h"
#include "platform/widgets/BackgroundDrag.h"
#include "platform/widgets/ScreenKeys.h"

#include <QDateTime>
#include <QDesktopServices>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QTextBrowser>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

Tcek_uyari_sistemi_uyari::Tcek_uyari_sistemi_uyari(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("cek_uyari_sistemi_uyari"));
    setWindowTitle(QStringLiteral("Uyarı Sistemi"));

    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("BaslikPaneli"));
    bar->setFixedHeight(30);
    bar->setAutoFillBackground(true);
    QPalette pal = bar->palette();
    pal.setColor(QPalette::Window, QColor(0x1f, 0x3b, 0x5c));
    pal.setColor(QPalette::WindowText, Qt::white);
    pal.setColor(QPalette::ButtonText, Qt::white);
    bar->setPalette(pal);
    baslik = new QLabel(bar);
    baslik->setObjectName(QStringLiteral("baslik"));
    QFont bold = baslik->font();
    bold.setBold(true);
    baslik->setFont(bold);
    kapat = new QToolButton(bar);
    kapat->setObjectName(QStringLiteral("kapat"));
    kapat->setText(QStringLiteral("✕"));
    kapat->setToolTip(QStringLiteral("Çıkış - F12"));
    kapat->setAccessibleName(QStringLiteral("Çıkış"));
    kapat->setAutoRaise(true);
    connect(kapat, &QToolButton::clicked, this, &QWidget::close);
    auto *barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(10, 0, 4, 0);
    barLayout->addWidget(baslik, 1);
    barLayout->addWidget(kapat);

    alert_b = new QTextBrowser(this);
    alert_b->setObjectName(QStringLiteral("alert_b"));
    alert_b->setFrameShape(QFrame::NoFrame);
    // With open links off, the browser never follows a link itself. Each click reaches linkClicked
    // through anchorClicked.
    alert_b->setOpenLinks(false);
    // The page is sized to its lines (33 pixels each), smaller than a scroll area asks for.
    alert_b->setMinimumHeight(1);
    // A zero document margin lets the page's height alone decide how tall the window needs to be.
    alert_b->document()->setDocumentMargin(0);
    alert_b->setAccessibleName(QStringLiteral("Uyarı Sistemi"));
    connect(alert_b, &QTextBrowser::anchorClicked, this, &Tcek_uyari_sistemi_uyari::linkClicked);

    auto *frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->setSpacing(0);
    frame->addWidget(bar);
    frame->addWidget(alert_b, 1);

    m_drag = new BackgroundDrag(this);
    m_drag->addHandle(bar);
    m_drag->addHandle(baslik);
    ScreenKeys::closeOnF12(this);
    // Only a starting size; NotesScreens sets the height from the page before each showing.
    resize(600, 96);
}

QString Tcek_uyari_sistemi_uyari::titleFor(const QDateTime &when)
{
    // The Turkish locale gives the month and weekday names in full, after "Bugün".
    return QStringLiteral("Bugün ")
        + QLocale(QLocale::Turkish, QLocale::Turkey).toString(when.date(), QStringLiteral("dd MMMM yyyy dddd"));
}

void Tcek_uyari_sistemi_uyari::showEvent(QShowEvent *event)
{
    // The title is set at show time, so a window shown again on a later day carries that day's
    // date.
    baslik->setText(titleFor(QDateTime::currentDateTime()));
    QFile file(m_pagePath);
    // The page is code page 1254 unless it carries a byte-order mark.
    alert_b->setHtml(file.open(QIODevice::ReadOnly) ? decodeTextFile(file.readAll()) : QString());
    QWidget::showEvent(event);
}

void Tcek_uyari_sistemi_uyari::linkClicked(const QUrl &url)
{
    const QString address = url.toString();
    // "ileti1" is tested first, so an address holding both words asks for today.
    if (address.contains(QStringLiteral("ileti1")))
        Q_EMIT todayAsked();
    else if (address.contains(QStringLiteral("ileti2")))
        Q_EMIT aheadAsked();
    else if (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"))
        QDesktopServices::openUrl(url); // a web link the template may hold
}
