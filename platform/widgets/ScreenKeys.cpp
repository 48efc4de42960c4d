#include "platform/widgets/ScreenKeys.h"

#include "platform/text/TurkishText.h"
#include "platform/widgets/CharFilter.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

// Sees every key of the application before the control it goes to, and takes
// F12 for one window. A shortcut would act only once the window system has
// made the window active, and only on keys that pass through it.
class F12Closer : public QObject
{
public:
    F12Closer(QWidget *window, std::function<void()> close)
        : QObject(window), m_window(window), m_close(std::move(close))
    {
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() != Qt::Key_F12 || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier
            || static_cast<QWidget *>(watched)->window() != m_window)
            return false;
        // Closing may delete the window and this filter with it: touch no member afterwards.
        if (m_close) {
            const std::function<void()> close = m_close;
            close();
        } else if (auto *dialog = qobject_cast<QDialog *>(m_window)) {
            dialog->reject();
        } else {
            m_window->close();
        }
        return true;
    }

private:
    QWidget *m_window;
    std::function<void()> m_close;
};

// QWidget::focusNextChild() is protected; a pointer to it taken through a
// subclass may be called on any widget, as a window's own Tab handling calls it.
struct FocusChain : QWidget
{
    static bool next(QWidget *window) { return (window->*&FocusChain::focusNextChild)(); }
};

QString folded(const QString &text, ScreenKeys::Case how)
{
    return how == ScreenKeys::Case::Turkish ? TRUpperCase(text) : text.toUpper();
}

class UpperCaseField : public QObject
{
public:
    UpperCaseField(QLineEdit *field, ScreenKeys::Case how) : QObject(field), m_field(field), m_how(how)
    {
        field->installEventFilter(this);
        // Paste, drops and input methods arrive as an edit.
        connect(field, &QLineEdit::textEdited, this, &UpperCaseField::foldEdit);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_field || event->type() != QEvent::KeyPress || m_field->isReadOnly())
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            return false; // shortcuts, not typing
        const QString typed = key->text();
        const QString upper = folded(typed, m_how);
        if (upper == typed)
            return false;
        // Refused in the form it would take; let through, the edit would turn it upper case anyway.
        if (!allowed(upper))
            return true;
        // Typed in as one edit, so undo takes back the letter as typed.
        m_field->insert(upper);
        return true;
    }

private:
    // Whether the character filters on the field let this text in.
    bool allowed(const QString &text) const
    {
        QList<CharFilter *> filters = m_field->findChildren<CharFilter *>(Qt::FindDirectChildrenOnly);
        if (auto *combo = qobject_cast<QComboBox *>(m_field->parentWidget()); combo && combo->lineEdit() == m_field)
            filters += combo->findChildren<CharFilter *>(Qt::FindDirectChildrenOnly);
        for (const CharFilter *filter : std::as_const(filters))
            if (!filter->accepts(text))
                return false;
        return true;
    }

    void foldEdit()
    {
        const QString text = m_field->text();
        const QString upper = folded(text, m_how);
        if (upper == text)
            return;
        // Plain upper case can lengthen a letter (ß -> SS): the cursor follows what stood before it.
        const int cursor = int(folded(text.left(m_field->cursorPosition()), m_how).size());
        m_field->setText(upper);
        m_field->setCursorPosition(cursor);
        m_field->setModified(true);
        // After the current emission has reached every receiver, so the last
        // edit they see is the text as shown.
        QLineEdit *field = m_field;
        QMetaObject::invokeMethod(
            field, [field] { Q_EMIT field->textEdited(field->text()); }, Qt::QueuedConnection);
    }

    QLineEdit *m_field;
    ScreenKeys::Case m_how;
};

} // namespace

namespace ScreenKeys {

void closeOnF12(QWidget *window, std::function<void()> close)
{
    new F12Closer(window, std::move(close));
}

bool moveOnEnter(QWidget *window, const QObject *receiver, const QKeyEvent *key)
{
    if (key->type() != QEvent::KeyPress || (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter))
        return false;
    if (qobject_cast<const QPushButton *>(receiver) || qobject_cast<const QToolButton *>(receiver))
        return false;
    FocusChain::next(window);
    return true;
}

void upperCase(QLineEdit *field, Case how)
{
    new UpperCaseField(field, how);
}

void passwordEcho(QLineEdit *field)
{
    field->setEchoMode(QLineEdit::Password);
    // "*" as the program has always shown, not the style's bullet.
    field->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
}

} // namespace ScreenKeys
