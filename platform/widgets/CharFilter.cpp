#include "platform/widgets/CharFilter.h"

#include "platform/text/TurkishText.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>

namespace {

// Backspace, Enter, Tab, Esc and Ctrl+letter arrive as control characters;
// they edit or move rather than type, so they are never refused.
bool isControlText(const QString &text)
{
    for (const QChar c : text)
        if (c.category() != QChar::Other_Control)
            return false;
    return true;
}

// The line edit typed into: the field itself, or an editable combo box's.
QLineEdit *editOf(QObject *field)
{
    if (auto *combo = qobject_cast<QComboBox *>(field))
        return combo->lineEdit();
    return qobject_cast<QLineEdit *>(field);
}

} // namespace

QString CharFilter::freeTextRefused()
{
    return QStringLiteral("!\"%'*;^");
}

CharFilter::CharFilter(Mode mode, const QString &refused, QWidget *field)
    : QObject(field), m_mode(mode), m_refused(refused)
{
    field->installEventFilter(this);
    // An editable combo box keeps the focus for its line edit and hands the
    // keys to it directly, past any filter on the line edit: watch both.
    QLineEdit *line = editOf(field);
    if (line && line != field)
        line->installEventFilter(this);
    else if (auto *combo = qobject_cast<QComboBox *>(field->parentWidget()); combo && combo->lineEdit() == line)
        combo->installEventFilter(this);
    if (line) {
        // Paste from the context menu and drops arrive as an edit; take the
        // control characters out again at once.
        connect(line, &QLineEdit::textEdited, this, [line](const QString &text) {
            const QString clean = dropControlChars(text);
            if (clean == text)
                return;
            const int pos = line->cursorPosition();
            const int before = int(pos - dropControlChars(text.left(pos)).size());
            line->setText(clean);
            line->setCursorPosition(pos - before);
            // After the current emission has reached every receiver, so the
            // last edit they see is the clean text.
            QMetaObject::invokeMethod(
                line, [line] { Q_EMIT line->textEdited(line->text()); }, Qt::QueuedConnection);
        });
    }
}

void CharFilter::pasteCleaned(QWidget *field)
{
    auto *line = static_cast<QLineEdit *>(field);
    const QString text = QGuiApplication::clipboard()->text();
    if (text.isEmpty() && !line->hasSelectedText())
        return;
    line->insert(dropControlChars(text));
}

CharFilter *CharFilter::freeText(QWidget *field)
{
    return new CharFilter(Mode::Refuse, freeTextRefused(), field);
}

CharFilter *CharFilter::refusing(QWidget *field, const QString &refused)
{
    return new CharFilter(Mode::Refuse, refused, field);
}

CharFilter *CharFilter::digitsOnly(QWidget *field)
{
    return new CharFilter(Mode::DigitsOnly, {}, field);
}

bool CharFilter::accepts(const QString &typed) const
{
    for (const QChar c : typed) {
        if (m_mode == Mode::DigitsOnly ? !(c >= u'0' && c <= u'9') : m_refused.contains(c))
            return false;
    }
    return true;
}

bool CharFilter::eventFilter(QObject *watched, QEvent *event)
{
    QString typed;
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Ctrl/Meta combinations are shortcuts (paste among them), not typing;
        // Ctrl+Alt is AltGr on some systems and does type.
        const Qt::KeyboardModifiers mods = key->modifiers();
        const bool shortcut = (mods & (Qt::ControlModifier | Qt::MetaModifier)) && !(mods & Qt::AltModifier);
        if (!shortcut)
            typed = key->text();
        QLineEdit *line = editOf(watched);
        if (line && !line->isReadOnly() && key->matches(QKeySequence::Paste)) {
            pasteCleaned(line);
            return true;
        }
    } else if (event->type() == QEvent::InputMethod)
        typed = static_cast<QInputMethodEvent *>(event)->commitString();
    if (typed.isEmpty() || isControlText(typed) || accepts(typed))
        return QObject::eventFilter(watched, event);
    if (m_mode == Mode::DigitsOnly)
        QApplication::beep();
    return true;
}
