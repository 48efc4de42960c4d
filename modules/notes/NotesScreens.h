#pragma once

#include <QDate>
#include <QObject>

#include <functional>

class Dataset;
class QWidget;
class Tcek_uyari_sistemi_uyari;
class Tfrm_notlar;
class Tlistelenen_iletiler;

// The main window's part of the notes: the notes screen and the message list
// (each made on first use and kept for the run) and the alert page (made at
// once), with the routines that open them.
class NotesScreens : public QObject
{
    Q_OBJECT
public:
    struct Hooks
    {
        // The data module's message list query (TLISTNTLR); may be null before login.
        std::function<Dataset *()> listQuery;
        // The record count of the notes table under a condition (RC_foras).
        std::function<int(const QString &condition)> countNotes;
        // The general settings: count today's notes, and the days ahead (0 = off).
        std::function<bool()> today;
        std::function<int()> daysAhead;
    };

    NotesScreens(Hooks hooks, QWidget *window);

    // "Notlar": the notes screen; nothing when it is already visible.
    void openNotes();
    // The message list for the date; nothing when it is already visible.
    void iletileri_goster(const QDate &date);
    // "Uyarı sistemi sonuçları": builds alerts.htm and shows the page when
    // anything is due.
    void uyari_sayfasi_olustur();

    Tfrm_notlar *notesScreen() const { return m_notes; }
    Tlistelenen_iletiler *messageList() const { return m_list; }
    Tcek_uyari_sistemi_uyari *alertPage() const { return m_alert; }

private:
    Hooks m_hooks;
    QWidget *m_window;
    Tfrm_notlar *m_notes = nullptr;
    Tlistelenen_iletiler *m_list = nullptr;
    Tcek_uyari_sistemi_uyari *m_alert = nullptr;
};
