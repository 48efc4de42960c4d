#include "dialogs/Messages.h"

#include "dialogs/ModalRunner.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

#include <utility>

namespace Msg {

namespace {

QString &titleStore()
{
    static QString title = QStringLiteral("DEZI + VAVERU");
    return title;
}

Responder &responder()
{
    static Responder r;
    return r;
}

QString kindCaption(Kind kind)
{
    switch (kind) {
    case Kind::Warning: return QStringLiteral("Uyarı");
    case Kind::Error: return QStringLiteral("Hata");
    case Kind::Information: return QStringLiteral("Bilgi");
    case Kind::Confirmation: return QStringLiteral("Onay");
    case Kind::Plain:
    case Kind::Input: return applicationTitle();
    }
    return {};
}

QMessageBox::Icon iconOf(Kind kind)
{
    switch (kind) {
    case Kind::Warning: return QMessageBox::Warning;
    case Kind::Error: return QMessageBox::Critical;
    case Kind::Information: return QMessageBox::Information;
    case Kind::Confirmation: return QMessageBox::Question;
    default: return QMessageBox::NoIcon;
    }
}

struct ButtonText
{
    Button button;
    QMessageBox::ButtonRole role;
    const char16_t *text;
};

constexpr ButtonText kButtons[] = {
    {Yes, QMessageBox::YesRole, u"Evet"},
    {No, QMessageBox::NoRole, u"Hayır"},
    {Ok, QMessageBox::AcceptRole, u"Tamam"},
    {Cancel, QMessageBox::RejectRole, u"İptal"},
};

std::function<qint64()> &guardClock()
{
    static std::function<qint64()> clock;
    return clock;
}

qint64 guardNow()
{
    if (guardClock())
        return guardClock()();
    static QElapsedTimer steady;
    if (!steady.isValid())
        steady.start();
    return steady.elapsed();
}

struct Stroke
{
    int key;
    Qt::KeyboardModifiers modifiers;
    QString text;
};

bool isModifierKey(int key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock: return true;
    default: return false;
    }
}

// Scanners end a code with Enter, or with Tab where so set up.
bool endsScan(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab;
}

// A character typed as text, which a message box has no use for.
bool isTypedText(const QKeyEvent *k)
{
    if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    return !k->text().isEmpty() && k->text().at(0).isPrint();
}

// Decides, key by key, whether a person answers the open box (the key goes
// through) or not (the key is kept back); keeps the scans typed into it.
class KeyGuard : public QObject
{
public:
    KeyGuard(QMessageBox *box, bool withdrawOnScan) : m_box(box), m_withdraw(withdrawOnScan), m_opened(guardNow())
    {
        qApp->installEventFilter(this);
    }
    ~KeyGuard() override { qApp->removeEventFilter(this); }

    bool withdrawn() const { return m_withdrawn; }
    // The scans typed while the box was open, in order.
    QList<Stroke> takeScans()
    {
        endSequence();
        return std::exchange(m_scans, {});
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // As the window system delivers keys: once per key, to the box's window.
        if (event->type() != QEvent::KeyPress || !m_box || watched != m_box->windowHandle())
            return false;
        const auto *k = static_cast<QKeyEvent *>(event);
        const qint64 now = guardNow();
        const bool burst = m_anyKey && now - m_lastKey < kBurstGapMs;
        const bool settling = now - m_opened < kSettleMs;
        m_lastKey = now;
        m_anyKey = true;
        // Shift and the like, also sent by scanners for capitals, answer nothing.
        if (isModifierKey(k->key()))
            return false;
        if (!burst)
            endSequence();
        const Stroke stroke{k->key(), k->modifiers(), k->text()};
        if (endsScan(k->key()) && burst && !m_current.isEmpty()) {
            m_current << stroke;
            m_scans += std::exchange(m_current, {});
            if (m_withdraw && !m_withdrawn) {
                m_withdrawn = true;
                m_box->done(QDialog::Rejected);
            }
            return true;
        }
        // Text is held back: the start of a scan, or a stray key. A Space
        // after a pause is a person pressing the focused button.
        const bool personsSpace = k->key() == Qt::Key_Space && !burst && !settling;
        if (isTypedText(k) && !personsSpace) {
            m_current << stroke;
            return true;
        }
        return burst || settling;
    }

private:
    // A pause ends a sequence: two keys or more at scanner speed are a scan
    // (one without its Enter, maybe), a single one is a stray key.
    void endSequence()
    {
        if (m_current.size() >= 2)
            m_scans += m_current;
        m_current.clear();
    }

    QPointer<QMessageBox> m_box;
    bool m_withdraw = false;
    bool m_withdrawn = false;
    qint64 m_opened = 0;
    qint64 m_lastKey = 0;
    bool m_anyKey = false;
    QList<Stroke> m_current;
    QList<Stroke> m_scans;
};

// Types keys kept back from a box into the window it belonged to, each into
// what has the focus there at that moment (an Enter moves it on, as it would
// have). While another dialog is open over that window, waits for it.
void typeInto(const QPointer<QWidget> &window, QList<Stroke> strokes)
{
    while (window && !strokes.isEmpty()) {
        const QWidget *modal = QApplication::activeModalWidget();
        if (modal && modal != window) {
            QTimer::singleShot(kBurstGapMs, window, [window, strokes] { typeInto(window, strokes); });
            return;
        }
        const Stroke s = strokes.takeFirst();
        QPointer<QWidget> target = window->focusWidget() ? window->focusWidget() : window.data();
        QKeyEvent press(QEvent::KeyPress, s.key, s.modifiers, s.text);
        QApplication::sendEvent(target, &press);
        if (target) {
            QKeyEvent release(QEvent::KeyRelease, s.key, s.modifiers, s.text);
            QApplication::sendEvent(target, &release);
        }
    }
}

Answer showInput(const Message &m, QWidget *parent)
{
    QInputDialog dlg(parent);
    dlg.setWindowTitle(m.caption);
    dlg.setLabelText(displayText(m.text));
    dlg.setTextValue(m.inputDefault);
    dlg.setTextEchoMode(m.password ? QLineEdit::Password : QLineEdit::Normal);
    dlg.setOkButtonText(QStringLiteral("Tamam"));
    dlg.setCancelButtonText(QStringLiteral("İptal"));
    if (runModal(&dlg) != QDialog::Accepted)
        return {Cancel, {}};
    return {Ok, dlg.textValue()};
}

Message makeMessage(Kind kind, const QString &caption, const QString &text, Buttons buttons, Button defaultButton)
{
    Message m;
    m.kind = kind;
    m.caption = caption;
    m.text = text;
    m.buttons = buttons;
    m.defaultButton = defaultButton;
    return m;
}

} // namespace

void setApplicationTitle(const QString &title)
{
    titleStore() = title;
}

QString applicationTitle()
{
    return titleStore();
}

void setResponder(Responder r)
{
    responder() = std::move(r);
}

void setGuardClock(std::function<qint64()> clock)
{
    guardClock() = std::move(clock);
}

QString displayText(const QString &text)
{
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(u'\r', u'\n');
    return t;
}

Answer show(const Message &message, QWidget *parent)
{
    Message m = message;
    if (m.caption.isEmpty())
        m.caption = kindCaption(m.kind);
    if (responder())
        return responder()(m);
    if (m.kind == Kind::Input)
        return showInput(m, parent);

    // The window the box belongs to, which gets the scans typed while it is open.
    const QPointer<QWidget> owner = parent ? parent->window() : QApplication::activeWindow();
    QMessageBox box(iconOf(m.kind), m.caption, displayText(m.text), QMessageBox::NoButton,
                    parent ? parent : QApplication::activeWindow());
    Button escapeAnswer = NoButton;
    for (const ButtonText &b : kButtons) {
        if (!(m.buttons & b.button))
            continue;
        QPushButton *pb = box.addButton(QString::fromUtf16(b.text), b.role);
        pb->setProperty("msgButton", int(b.button));
        if (b.button == m.defaultButton)
            box.setDefaultButton(pb);
        // Esc answers Cancel or No when offered, else OK.
        if (b.button == Cancel || b.button == No || (escapeAnswer == NoButton && b.button == Ok)) {
            box.setEscapeButton(pb);
            escapeAnswer = b.button;
        }
    }
    KeyGuard guard(&box, m.scanWithdraws);
    runModal(&box);
    // After the caller has taken the answer and put the cursor where it belongs.
    if (QList<Stroke> scans = guard.takeScans(); !scans.isEmpty() && owner)
        QMetaObject::invokeMethod(
            owner, [owner, scans] { typeInto(owner, scans); }, Qt::QueuedConnection);
    if (guard.withdrawn())
        return {NoButton, {}};
    auto *clicked = box.clickedButton();
    if (!clicked)
        return {escapeAnswer == NoButton ? Cancel : escapeAnswer, {}};
    return {Button(clicked->property("msgButton").toInt()), {}};
}

void warning(const QString &text, QWidget *parent)
{
    show(makeMessage(Kind::Warning, {}, text, Ok, Ok), parent);
}

void error(const QString &text, QWidget *parent)
{
    show(makeMessage(Kind::Error, {}, text, Ok, Ok), parent);
}

void information(const QString &text, QWidget *parent)
{
    show(makeMessage(Kind::Information, {}, text, Ok, Ok), parent);
}

Button confirm(const QString &text, Buttons buttons, Button defaultButton, QWidget *parent)
{
    return show(makeMessage(Kind::Confirmation, {}, text, buttons, defaultButton), parent).button;
}

Button box(const QString &caption, const QString &text, Kind icon, Buttons buttons, Button defaultButton,
           QWidget *parent)
{
    return show(makeMessage(icon, caption, text, buttons, defaultButton), parent).button;
}

void plain(const QString &text, QWidget *parent)
{
    show(makeMessage(Kind::Plain, {}, text, Ok, Ok), parent);
}

bool input(const QString &caption, const QString &prompt, QString *value, bool password, QWidget *parent)
{
    Message m = makeMessage(Kind::Input, caption, prompt, Buttons(Ok) | Cancel, Ok);
    m.password = password;
    m.inputDefault = *value;
    const Answer a = show(m, parent);
    if (a.button != Ok)
        return false;
    *value = a.text;
    return true;
}

} // namespace Msg
