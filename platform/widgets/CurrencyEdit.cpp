/*
 * A line edit holding a Currency value. A validator checks each edit against a shape pattern and
 * parseCurrency, and calls refuseInput for numbers out of range. Edits that pass go to
 * takeTypedText, which stores the number and emits valueChanged only when it differs. showValue
 * writes the formatted value whenever the field is not being edited, and focusing swaps in the
 * plain number.
 */
#include "platform/widgets/CurrencyEdit.h"

#include "platform/number/Formats.h"

#include <QApplication>
#include <QFocusEvent>
#include <QRegularExpression>
#include <QToolTip>
#include <QValidator>

// Refuses what can never be a number here, and a number that does not fit;
// a text on its way to a number ("-", "1.2" on the way to "1.234") passes.
class CurrencyValidator : public QValidator
{
public:
    explicit CurrencyValidator(CurrencyEdit *edit) : QValidator(edit), m_edit(edit) { }

    void setDecimalsAllowed(bool allowed)
    {
        m_decimals = allowed;
        // The pattern allows an optional sign, digits and points, plus a comma part only when
        // decimals are allowed; surrounding blanks pass.
        m_shape.setPattern(allowed ? QStringLiteral("^\\s*[-+]?[0-9.]*(,[0-9]*)?\\s*$")
                                   : QStringLiteral("^\\s*[-+]?[0-9.]*\\s*$"));
        // This tells the line edit to validate its current text again under the new rule.
        changed();
    }

    State validate(QString &input, int &) const override
    {
        if (!m_shape.match(input).hasMatch())
            return Invalid;
        NumberError error = NumberError::None;
        const auto value = parseCurrency(input, &error);
        // The edit is rejected outright and the user is told why through the owning edit.
        if (error == NumberError::OutOfRange) {
            m_edit->refuseInput(numberErrorText(error));
            return Invalid;
        }
        // An empty text is a complete entry, not a partial one.
        if (error == NumberError::Empty)
            return Acceptable;
        // A text that does not parse yet, or a fraction in a whole-number field, may still become
        // valid and stays editable.
        if (!value || (!m_decimals && value->scaled() % Currency::kScale != 0))
            return Intermediate;
        return Acceptable;
    }

private:
    CurrencyEdit *m_edit;
    bool m_decimals = true;
    QRegularExpression m_shape;
};

CurrencyEdit::CurrencyEdit(QWidget *parent) : QLineEdit(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setDecimalsAllowed(true);
    connect(this, &QLineEdit::textEdited, this, &CurrencyEdit::takeTypedText);
    connect(this, &QLineEdit::editingFinished, this, &CurrencyEdit::showValue);
    showValue();
}

void CurrencyEdit::setValue(Currency value)
{
    // Compared before the assignment, so setting the same value again only redraws and emits
    // nothing.
    const bool changed = value != m_value;
    m_value = value;
    showValue();
    if (changed)
        Q_EMIT valueChanged(m_value);
}

void CurrencyEdit::setDisplayFormat(const QString &format)
{
    m_displayFormat = format;
    showValue();
}

void CurrencyEdit::setDecimalsAllowed(bool allowed)
{
    m_decimals = allowed;
    if (!m_validator) {
        m_validator = new CurrencyValidator(this);
        setValidator(m_validator);
    }
    m_validator->setDecimalsAllowed(allowed);
}

void CurrencyEdit::focusInEvent(QFocusEvent *event)
{
    // The plain number is easier to change than the grouped display.
    if (!isReadOnly())
        setText(m_value.isZero() ? QString() : FloatToStr(m_value));
    QLineEdit::focusInEvent(event);
    // Focus coming back from a popup, such as the context menu, keeps the user's selection.
    if (event->reason() != Qt::PopupFocusReason)
        selectAll();
}

void CurrencyEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    showValue();
}

void CurrencyEdit::takeTypedText(const QString &text)
{
    Currency typed;
    const QString t = text.trimmed();
    if (t.isEmpty() || t == u"-" || t == u"+") {
        // A lone sign counts as the default Currency, so clearing the field or starting a negative
        // number updates the value.
        typed = {};
    } else {
        const auto parsed = parseCurrency(text);
        if (!parsed || (!m_decimals && parsed->scaled() % Currency::kScale != 0))
            return; // not (yet) a number for this field: the value stays
        typed = *parsed;
    }
    if (typed != m_value) {
        m_value = typed;
        Q_EMIT valueChanged(m_value);
    }
}

void CurrencyEdit::showValue()
{
    // The user's text is not overwritten while it is being edited; focusOutEvent and
    // editingFinished redraw it afterwards.
    if (hasFocus() && !isReadOnly())
        return;
    setText(FormatFloat(m_displayFormat, m_value));
}

void CurrencyEdit::refuseInput(const QString &message)
{
    QApplication::beep();
    if (isVisible())
        QToolTip::showText(mapToGlobal(QPoint(0, height())), message, this);
    Q_EMIT inputRefused(message);
}
