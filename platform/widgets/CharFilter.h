#pragma once

#include <QObject>
#include <QString>

class QWidget;

// Refuses characters as they are typed into a field. Only typed characters
// are checked: editing and navigation keys, shortcuts and paste pass, so a
// user can still paste any text (validation afterwards decides). What no
// field keeps is dropped from pasted or dropped text of a line edit as well:
// NUL and the other control characters (dropControlChars).
// Installed on the field and owned by it; an editable combo box may be given
// itself or its line edit, and the keys are checked whichever of the two has them.
class CharFilter : public QObject
{
    Q_OBJECT
public:
    // The characters free-text fields refuse: ! " % ' * ; ^
    static QString freeTextRefused();

    // Drops the free-text characters silently.
    static CharFilter *freeText(QWidget *field);
    // Drops the given characters silently.
    static CharFilter *refusing(QWidget *field, const QString &refused);
    // Accepts only the digits 0-9; any other typed character beeps.
    static CharFilter *digitsOnly(QWidget *field);

    // Whether this text, typed, would reach the field.
    bool accepts(const QString &typed) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void pasteCleaned(QWidget *field);
    enum class Mode { Refuse, DigitsOnly };
    CharFilter(Mode mode, const QString &refused, QWidget *field);

    Mode m_mode;
    QString m_refused;
};
