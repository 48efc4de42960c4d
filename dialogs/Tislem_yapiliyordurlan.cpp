/*
 * A floating "please wait" panel and a scope guard that drives it. The panel is a frameless tool
 * window that stays on top and appears without taking activation, so keyboard focus stays where
 * the work started. It centres itself on the primary screen at each show and can be dragged by any
 * left press on it. ProgressNotice disables the given widgets, fills the shared panel's text and
 * range, and shows it. step and advanceTo then move the bar and pump only non-input events. The
 * destructor hides the panel and re-enables only the widgets that the guard itself disabled.
 */
#include "dialogs/Tislem_yapiliyordurlan.h"

#include "dialogs/SharedInstance.h"

#include <QCoreApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

Tislem_yapiliyordurlan::Tislem_yapiliyordurlan(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("islem_yapiliyordurlan"));
    setWindowTitle(QStringLiteral("Lütfen bekleyin"));
    // Showing without activation keeps focus and keyboard input in the window that runs the work.
    setAttribute(Qt::WA_ShowWithoutActivating);

    auto *panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameShape(QFrame::Box);
    // The style is scoped by object name, so the border and background do not spread to the label
    // and bar inside the panel.
    panel->setStyleSheet(QStringLiteral("#Panel1 { background: #f3f7ff; border: 2px solid #3a5a8c; }"));

    Bilgi = new QLabel(panel);
    Bilgi->setObjectName(QStringLiteral("Bilgi"));
    Bilgi->setAlignment(Qt::AlignCenter);
    Bilgi->setWordWrap(true);
    QFont bold = Bilgi->font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + 1);
    Bilgi->setFont(bold);

    ilerle = new QProgressBar(panel);
    ilerle->setObjectName(QStringLiteral("ilerle"));
    ilerle->setTextVisible(false);
    ilerle->setFixedHeight(10);
    ilerle->setAccessibleName(QStringLiteral("İlerleme"));
    ilerle->setStyleSheet(QStringLiteral("QProgressBar { border: 1px solid #808080; background: white; }"
                                         "QProgressBar::chunk { background: #2e9b3a; }"));

    auto *inner = new QVBoxLayout(panel);
    inner->setContentsMargins(16, 14, 16, 14);
    inner->setSpacing(10);
    inner->addWidget(Bilgi);
    inner->addWidget(ilerle);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(panel);
    setFixedSize(420, 100);
}

Tislem_yapiliyordurlan *Tislem_yapiliyordurlan::instance()
{
    return sharedInstance<Tislem_yapiliyordurlan>();
}

void Tislem_yapiliyordurlan::showEvent(QShowEvent *event)
{
    // The panel is moved so its centre meets the centre of the available area, e.g. a 420x100
    // panel on a 1920x1040 area goes to (751, 471).
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    QWidget::showEvent(event);
}

// Presses on the text and the bar reach here too: neither takes the mouse.
void Tislem_yapiliyordurlan::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    m_dragging = true;
    // The offset from the panel's corner to the cursor is kept fixed while dragging, so the panel
    // does not jump under the pointer.
    m_dragOffset = event->globalPosition().toPoint() - pos();
}

void Tislem_yapiliyordurlan::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragging && (event->buttons() & Qt::LeftButton))
        move(event->globalPosition().toPoint() - m_dragOffset);
    else
        QWidget::mouseMoveEvent(event);
}

void Tislem_yapiliyordurlan::mouseReleaseEvent(QMouseEvent *event)
{
    // Any release ends the drag, whichever button it was.
    m_dragging = false;
    QWidget::mouseReleaseEvent(event);
}

ProgressNotice::ProgressNotice(const QString &text, int maximum, const QList<QWidget *> &disable)
{
    for (QWidget *w : disable) {
        // Only widgets that are enabled now are disabled and remembered, so one already disabled
        // stays disabled afterwards. Null entries are skipped.
        if (w && w->isEnabled()) {
            w->setEnabled(false);
            m_disabled.append(w);
        }
    }
    // With no rows the widgets stay disabled for the scope, but the panel is not shown and m_shown
    // stays false.
    if (maximum <= 0)
        return;
    Tislem_yapiliyordurlan *notice = Tislem_yapiliyordurlan::instance();
    notice->Bilgi->setText(text);
    notice->ilerle->setRange(0, maximum);
    notice->ilerle->setValue(0);
    notice->show();
    notice->raise();
    m_shown = true;
    // One pass of events lets the panel paint before the caller's work blocks the loop.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    m_sinceEvents.start();
}

ProgressNotice::~ProgressNotice()
{
    // Hidden only if this guard showed it.
    if (m_shown)
        Tislem_yapiliyordurlan::instance()->hide();
    // The QPointer entries read as null for widgets deleted meanwhile; those are skipped.
    for (const QPointer<QWidget> &w : std::as_const(m_disabled))
        if (w)
            w->setEnabled(true);
}

void ProgressNotice::step()
{
    if (m_shown) {
        QProgressBar *bar = Tislem_yapiliyordurlan::instance()->ilerle;
        // Capped at the maximum, so extra steps leave a full bar instead of going past it.
        bar->setValue(qMin(bar->value() + 1, bar->maximum()));
    }
    // Repaints only: the walk may be writing, and a click let in here would run inside it.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void ProgressNotice::advanceTo(int done)
{
    // About 30 repaints a second.
    if (m_sinceEvents.isValid() && m_sinceEvents.elapsed() < 33)
        return;
    // Calls within 33 ms of the last pump returned above. Here the value is clamped, e.g. done 620
    // on a bar of 0..500 shows 500, and -3 shows 0.
    if (m_shown) {
        QProgressBar *bar = Tislem_yapiliyordurlan::instance()->ilerle;
        bar->setValue(qBound(bar->minimum(), done, bar->maximum()));
    }
    // Repaints only: a report fills its work table inside a transaction on the
    // one connection, and a save made in another window meanwhile would be
    // bound up with it. Clicks and keys wait until the report is done.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // The timer restarts after the pump, so the 33 ms counts from the end of the last event pass,
    // not from the call.
    m_sinceEvents.start();
}
