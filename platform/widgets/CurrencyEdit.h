#pragma once

#include "platform/number/Currency.h"

#include <QLineEdit>

class CurrencyValidator;

// A numeric edit for fixed-point values. Out of focus it shows the value in its
// display format (Turkish separators, e.g. ",0.00;-,0.00" -> "1.234,50"); in
// focus it shows the plain number ("1234,5") for typing. Typed and pasted text
// is read by parseCurrency(), so a shown "1.234,50" pastes back as 1234.5; it
// takes digits, thousands points, one decimal comma (or a lone point) when
// decimals are allowed, and a leading minus. A number too large for Currency
// is refused as typed or pasted, with a message (inputRefused, and a tip
// beside the field). A text that is no number gives the value back on leaving
// the field.
class CurrencyEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit CurrencyEdit(QWidget *parent = nullptr);

    // The value as typed so far, rounded to four decimals.
    Currency value() const { return m_value; }
    void setValue(Currency value);

    QString displayFormat() const { return m_displayFormat; }
    void setDisplayFormat(const QString &format);

    bool decimalsAllowed() const { return m_decimals; }
    void setDecimalsAllowed(bool allowed);

Q_SIGNALS:
    void valueChanged(Currency value);
    // An edit was refused because the number does not fit; message is Turkish.
    void inputRefused(const QString &message);

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    friend class CurrencyValidator;
    void takeTypedText(const QString &text);
    void showValue();
    void refuseInput(const QString &message);

    Currency m_value;
    QString m_displayFormat = QStringLiteral(",0.00;-,0.00");
    bool m_decimals = true;
    CurrencyValidator *m_validator = nullptr;
};
