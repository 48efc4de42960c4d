#pragma once

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QTest>
#include <QWidget>

// Driving windows in tests: finding controls by their object names (the
// design's control names), typing as a keyboard does, showing a window active.
// In a namespace of its own, so a test file with a local helper of the same
// name still builds; take them in with using.
namespace TestWidgets {

// The named child control; a warning names a missing one.
template <typename T = QWidget>
T *child(const QObject *parent, const QString &name)
{
    T *c = parent->findChild<T *>(name);
    if (!c)
        qWarning("no control %s", qPrintable(name));
    return c;
}

template <typename T = QWidget>
T *child(const QObject *parent, const char *name)
{
    return child<T>(parent, QString::fromLatin1(name));
}

template <typename T = QWidget, typename Name>
T *child(const QObject &parent, const Name &name)
{
    return child<T>(&parent, name);
}

// The named line edit and push button, the controls tests reach most.
template <typename Parent, typename Name>
QLineEdit *edit(const Parent *parent, const Name &name)
{
    return child<QLineEdit>(parent, name);
}

template <typename Parent, typename Name>
QPushButton *button(const Parent *parent, const Name &name)
{
    return child<QPushButton>(parent, name);
}

// Types the text a key at a time as a keyboard does, Turkish letters included
// (QTest::keyClicks takes Latin-1 only): letters and digits of ASCII carry
// their key code, every other character only its text.
inline void typeText(QWidget *w, const QString &text)
{
    for (const QChar ch : text) {
        const auto key = ch.isLetterOrNumber() && ch.unicode() < 128 ? Qt::Key(ch.toUpper().unicode())
                                                                     : Qt::Key_unknown;
        QTest::sendKeyEvent(QTest::Click, w, key, QString(ch), Qt::NoModifier);
    }
}

// Shows the window as the active one, so the focus moves as for a user.
inline bool showActive(QWidget *w)
{
    w->show();
    QApplication::setActiveWindow(w);
    return QTest::qWaitForWindowActive(w);
}

// Saves a picture of the widget as name.png when VR_SCREENSHOT_DIR (or
// VR_GRAB_DIR) names a folder, for looking at a screen after a test run.
inline void grabTo(QWidget *w, const QString &name)
{
    QString dir = qEnvironmentVariable("VR_SCREENSHOT_DIR");
    if (dir.isEmpty())
        dir = qEnvironmentVariable("VR_GRAB_DIR");
    if (!dir.isEmpty())
        w->grab().save(QDir(dir).filePath(name + QStringLiteral(".png")));
}

} // namespace TestWidgets
