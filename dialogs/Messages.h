#pragma once

#include <QFlags>
#include <QString>

#include <functional>

class QWidget;

// Every warning, error, information, confirmation and captioned message box of
// the program goes through here. Texts are shown as given ("\r\n" becomes a line
// break). Tests install a responder that records each message and answers it.
namespace Msg {

enum class Kind { Warning, Error, Information, Confirmation, Plain, Input };

enum Button { NoButton = 0, Ok = 0x1, Cancel = 0x2, Yes = 0x4, No = 0x8 };
Q_DECLARE_FLAGS(Buttons, Button)

struct Message
{
    Kind kind = Kind::Information;
    QString caption;
    QString text;
    Buttons buttons = Ok;
    Button defaultButton = NoButton;
    bool password = false; // input boxes: echo as '*'
    QString inputDefault;
    // For a question its caller can put again later: a scan that arrives
    // while it is open takes it away unanswered (Answer::button NoButton).
    bool scanWithdraws = false;
};

struct Answer
{
    Button button = Ok;
    QString text; // input boxes
};

// A message box is answered by a person only. While one is open:
// - a key within kSettleMs of its opening never answers it: it was typed for
//   the window underneath before anyone could read the box;
// - a key within kBurstGapMs of the key before it never answers it either: a
//   barcode scanner types a code and Enter faster than any person, and so
//   does a held key;
// - a scan typed into the box (characters and Enter or Tab at scanner speed)
//   is kept and typed into the window the box belongs to once the box is
//   gone (and any other dialog over that window has closed), so no scan is
//   lost. A message with scanWithdraws closes unanswered at such a scan.
// The keys are watched as the window system delivers them to the box.
inline constexpr int kSettleMs = 500;
inline constexpr int kBurstGapMs = 100;
// The milliseconds the guard measures with (tests step a clock of their own;
// an empty function restores the steady clock).
void setGuardClock(std::function<qint64()> clock);

// The caption of plain messages and input boxes (the application title). Kept
// here rather than as Qt's display name, which X11 would append to every window title.
void setApplicationTitle(const QString &title);
QString applicationTitle();

using Responder = std::function<Answer(const Message &)>;
// Installs (or, with an empty function, removes) the responder.
void setResponder(Responder responder);

Answer show(const Message &message, QWidget *parent = nullptr);

// Message dialogs with the kind's own caption ("Uyarı", "Hata", "Bilgi", "Onay").
void warning(const QString &text, QWidget *parent = nullptr);
void error(const QString &text, QWidget *parent = nullptr);
void information(const QString &text, QWidget *parent = nullptr);
Button confirm(const QString &text, Buttons buttons = Buttons(Yes) | No, Button defaultButton = No,
               QWidget *parent = nullptr);

// Captioned message box with the given icon kind.
Button box(const QString &caption, const QString &text, Kind icon, Buttons buttons = Ok,
           Button defaultButton = NoButton, QWidget *parent = nullptr);

// A plain message with the application title as caption and one OK button.
void plain(const QString &text, QWidget *parent = nullptr);

// An input box; returns false when cancelled.
bool input(const QString &caption, const QString &prompt, QString *value, bool password = false,
           QWidget *parent = nullptr);

// "\r\n" and lone "\r" as line breaks for display.
QString displayText(const QString &text);

} // namespace Msg

Q_DECLARE_OPERATORS_FOR_FLAGS(Msg::Buttons)
