#pragma once

#include <functional>

class QKeyEvent;
class QLineEdit;
class QObject;
class QWidget;

// The keys and field habits the screens share, so each lives in one place.
namespace ScreenKeys {

// F12 alone closes the window wherever its focus is, an open grid editor
// included, and before any control sees the key. A dialog is rejected, so its
// reject() and done() run with any question they ask; any other window is
// closed, so its closeEvent runs (keeping a layout, clearing a list). With
// `close` given F12 runs that instead: the window's own way out, such as its
// "Vazgeç". The key is caught as it is delivered, so it acts whether or not the
// window system has made the window active yet. Owned by the window.
void closeOnF12(QWidget *window, std::function<void()> close = {});

// For a window's key handler: Enter (Return or the keypad's Enter) moves the
// focus on as Tab does, from `receiver`, the control or window the key was
// delivered to. A push or tool button keeps Enter, which presses it. True when
// the focus moved on and the key is used up.
bool moveOnEnter(QWidget *window, const QObject *receiver, const QKeyEvent *key);

enum class Case {
    Turkish, // i -> İ, ı -> I: stock codes
    Plain,   // i -> I, as Unicode has it: barcodes and shelf numbers
};

// What the user types, pastes or drops into the field turns upper case at
// once, the cursor staying where it was; text the program sets is left as it
// is. A typed letter that a CharFilter on the field refuses stays refused.
// Owned by the field.
void upperCase(QLineEdit *field, Case how = Case::Turkish);

// The field hides its text behind a "*" for each character, whatever the
// style's own password character.
void passwordEcho(QLineEdit *field);

} // namespace ScreenKeys
