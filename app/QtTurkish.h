#pragma once

#include <QLocale>
#include <QObject>
#include <QTranslator>

// Qt's own dialogs (file, font, colour, print, input and the standard
// buttons) in Turkish whatever language the machine is set to: Qt's Turkish
// translation, a few texts it lacks, Turkish dates and sizes in the file
// dialog, Turkish style names in the font dialog, and Qt's widget dialogs
// rather than the desktop's, so that all of this applies. The file dialog
// opens large enough for its columns to read.
// Installed for the object's lifetime (the whole run; a test may scope it).
class QtTurkish : public QObject
{
    Q_OBJECT
public:
    explicit QtTurkish(QObject *parent = nullptr);
    ~QtTurkish() override;

    // Whether Qt's own Turkish translation was found on this machine.
    bool qtTranslationLoaded() const { return m_qtLoaded; }

    // A font style name as the font dialog shows it ("Bold Oblique" -> "Kalın Eğik").
    static QString styleName(const QString &style);

    // The size a file dialog opens at on a screen of the given size.
    static QSize fileDialogSize(const QSize &current, const QSize &available);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The texts Qt's Turkish translation leaves in English.
    class Supplement : public QTranslator
    {
    public:
        using QTranslator::QTranslator;
        bool isEmpty() const override { return false; }
        QString translate(const char *context, const char *sourceText, const char *disambiguation = nullptr,
                          int n = -1) const override;
    };

    QTranslator m_qtbase;
    Supplement m_supplement;
    bool m_qtLoaded = false;
    bool m_nativeDialogsWereOff = false;
    QLocale m_previousLocale;
};
