/*
 * Opens the notes screen, the message list and the alert page for the main window, and links them
 * together. The alert page's two links open the message list for today or for the day a settings
 * hook gives. Marking a message read in the list refreshes the notes screen when that screen
 * exists and its model is open. The hooks supply the list query, the note counts and the settings,
 * and a missing hook counts as null, zero or false. uyari_sayfasi_olustur writes the page through
 * AlertPage, counting due notes per day with hatirlatma_kosulu, and places the alert window in the
 * screen's lower right corner.
 */
#include "modules/notes/NotesScreens.h"

#include "data/Session.h"
#include "dialogs/Messages.h"
#include "dialogs/Tislem_yapiliyordurlan2.h"
#include "modules/core/AlertPage.h"
#include "modules/core/NotesModel.h"
#include "modules/core/ReminderCondition.h"
#include "modules/notes/Tcek_uyari_sistemi_uyari.h"
#include "modules/notes/Tfrm_notlar.h"
#include "modules/notes/Tlistelenen_iletiler.h"

#include <QFile>
#include <QGuiApplication>
#include <QScreen>

NotesScreens::NotesScreens(Hooks hooks, QWidget *window) : QObject(window), m_hooks(std::move(hooks)), m_window(window)
{
    m_alert = new Tcek_uyari_sistemi_uyari(window);
    connect(m_alert, &Tcek_uyari_sistemi_uyari::todayAsked, this, [this] { iletileri_goster(QDate::currentDate()); });
    // The day ahead is read from the settings at each click, so a changed setting takes effect at
    // once. Without the hook it is today.
    connect(m_alert, &Tcek_uyari_sistemi_uyari::aheadAsked, this,
            [this] { iletileri_goster(QDate::currentDate().addDays(m_hooks.daysAhead ? m_hooks.daysAhead() : 0)); });
}

void NotesScreens::openNotes()
{
    // Made on first use with the main window as parent, so the same screen and its model are
    // reused on every later opening.
    if (!m_notes)
        m_notes = new Tfrm_notlar(m_window);
    if (m_notes->isVisible())
        return;
    m_notes->show();
    m_notes->raise();
    m_notes->activateWindow();
}

void NotesScreens::iletileri_goster(const QDate &date)
{
    if (!m_list) {
        // The list query is fetched only once, when the list is first made. Whatever the hook
        // returns later is not passed on.
        m_list = new Tlistelenen_iletiler(m_hooks.listQuery ? m_hooks.listQuery() : nullptr, m_window);
        connect(m_list, &Tlistelenen_iletiler::markedRead, this, [this] {
            if (m_notes && m_notes->model()->isOpen())
                m_notes->refresh();
        });
    }
    // While the list is open, a request for another date is ignored until the list is closed.
    if (m_list->isVisible())
        return;
    m_list->openFor(date);
    // The count in the title is read after openFor, so it is the number of rows for the asked
    // date.
    m_list->setWindowTitle(QStringLiteral("Bildirilen İletiler [") + QString::number(m_list->model()->rowCount())
                           + QStringLiteral(" iletiniz var ]"));
    m_list->show();
    m_list->raise();
    m_list->activateWindow();
}

void NotesScreens::uyari_sayfasi_olustur()
{
    const QString programDir = session().programDir;
    // The program brings its own template and writes it when the folder has none.
    if (!AlertPage::ensureTemplate(programDir)) {
        Msg::box(QStringLiteral("Dikkat"), QStringLiteral("\r\nDosya bulunamadı...\"alertsystem.txt\""),
                 Msg::Kind::Error, Msg::Ok, Msg::NoButton, m_window);
        return;
    }
    AlertPage::Result page;
    {
        // The busy notice lives only in this block, so it is gone before any message box or the
        // page appears.
        BusyNotice busy(QStringLiteral("UYARI SİSTEMİ UYGULANIYOR..."));
        AlertPage::Request request;
        request.today = m_hooks.today && m_hooks.today();
        request.daysAhead = m_hooks.daysAhead ? m_hooks.daysAhead() : 0;
        request.date = QDate::currentDate();
        // AlertPage calls this for each day it counts. Each call becomes a notes count under that
        // day's condition.
        page = AlertPage::build(programDir, request, [this](const QDate &day) {
            return m_hooks.countNotes ? m_hooks.countNotes(hatirlatma_kosulu(day)) : 0;
        });
    }
    // A failed write is reported, and the code then goes on to the height check.
    if (!page.written)
        Msg::error(QStringLiteral("\r\nDosya yazılamadı.\r\n\r\n") + page.path + QStringLiteral("\r\n") + page.error,
                   m_window);
    if (page.height == 0)
        return; // nothing due: no page
    m_alert->setPagePath(page.path);
    // The window height is the title height plus the page's own height, so the browser shows the
    // page without empty space.
    m_alert->resize(m_alert->width(), AlertPage::kTitleHeight + page.height);
    if (const QScreen *screen = m_window ? m_window->screen() : QGuiApplication::primaryScreen()) {
        // Out of the way of the work: the lower right corner of the screen.
        const QRect avail = screen->availableGeometry();
        // 16 pixels in from the right and bottom edges of the available area, which leaves the
        // taskbar uncovered.
        m_alert->move(avail.right() - m_alert->width() - 16, avail.bottom() - m_alert->height() - 16);
    }
    m_alert->show();
    m_alert->raise();
}
