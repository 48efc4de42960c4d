#include "platform/widgets/CharFilter.h"
#include "platform/widgets/ScreenKeys.h"
#include "support/TestRegistry.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// A screen with a field, a grid that edits in place and two buttons, as a
// dialog or a plain window; it counts how often its own way out ran and can
// refuse to go, as a screen that asks first does when the answer is no.
template <typename Base>
class Screen : public Base
{
public:
    Screen()
    {
        auto *layout = new QVBoxLayout(this);
        for (const char *name : {"a", "b", "c"}) {
            auto *edit = new QLineEdit(this);
            edit->setObjectName(QString::fromLatin1(name));
            layout->addWidget(edit);
            fields << edit;
        }
        grid = new QTableWidget(2, 2, this);
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 2; ++c)
                grid->setItem(r, c, new QTableWidgetItem(QStringLiteral("x")));
        grid->setObjectName(QStringLiteral("grid"));
        push = new QPushButton(QStringLiteral("Tamam"), this);
        push->setObjectName(QStringLiteral("push"));
        tool = new QToolButton(this);
        tool->setObjectName(QStringLiteral("tool"));
        tool->setFocusPolicy(Qt::StrongFocus);
        layout->addWidget(grid);
        layout->addWidget(push);
        layout->addWidget(tool);
    }

    // The window sees Enter before its controls, as the screens' key handlers do.
    void enterMovesOn()
    {
        for (QWidget *w : this->template findChildren<QWidget *>())
            w->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress
            && ScreenKeys::moveOnEnter(this, watched, static_cast<QKeyEvent *>(event)))
            return true;
        return Base::eventFilter(watched, event);
    }

    // The grid's in-place editor, opened on the first cell with the focus in it.
    QWidget *openEditor()
    {
        grid->setFocus();
        grid->setCurrentCell(0, 0);
        grid->editItem(grid->item(0, 0));
        return grid->indexWidget(grid->currentIndex()) ? grid->indexWidget(grid->currentIndex())
                                                       : QApplication::focusWidget();
    }

    QList<QLineEdit *> fields;
    QTableWidget *grid = nullptr;
    QPushButton *push = nullptr;
    QToolButton *tool = nullptr;
    int wayOut = 0;
    bool refuse = false;
};

class Dialog : public Screen<QDialog>
{
public:
    void reject() override
    {
        ++wayOut;
        if (!refuse)
            QDialog::reject();
    }

    int closeEvents = 0;

protected:
    // Screens that ask in reject() often ask in closeEvent too; closing a
    // visible dialog runs both, and the question would come twice.
    void closeEvent(QCloseEvent *event) override
    {
        ++closeEvents;
        QDialog::closeEvent(event);
    }
};

class Window : public Screen<QWidget>
{
protected:
    void closeEvent(QCloseEvent *event) override
    {
        ++wayOut;
        if (refuse)
            event->ignore();
        else
            event->accept();
    }
};

bool showActive(QWidget *w)
{
    w->show();
    w->activateWindow();
    return QTest::qWaitForWindowActive(w);
}

// Types text character by character as a keyboard would, Turkish letters included.
void type(QWidget *w, const QString &text)
{
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key(c.toUpper().unicode()), QString(c), Qt::NoModifier);
}

} // namespace

class TestScreenKeys : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void f12TakesTheWindowsWayOut_data();
    void f12TakesTheWindowsWayOut();
    void f12RunsTheWindowsOwnExit();
    void f12ClosesOnlyTheWindowItIsPressedIn();
    void enterMovesOnLikeTab_data();
    void enterMovesOnLikeTab();
    void typedAndPastedTextTurnsUpperCase_data();
    void typedAndPastedTextTurnsUpperCase();
    void upperCaseLeavesProgramTextAndShortcutsAlone();
    void upperCaseKeepsRefusedCharactersOut();
    void passwordShowsStars();
};

void TestScreenKeys::f12TakesTheWindowsWayOut_data()
{
    QTest::addColumn<bool>("dialog");
    QTest::addColumn<QString>("from"); // the field, the grid's open editor, or the window with no focus inside
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("refuses");
    QTest::addColumn<bool>("closes");
    for (const bool dialog : {true, false}) {
        const QString kind = dialog ? QStringLiteral("dialog, ") : QStringLiteral("window, ");
        const auto row = [&](const char *name) -> QTestData & {
            return QTest::newRow(qPrintable(kind + QLatin1String(name))) << dialog;
        };
        row("field") << "field" << int(Qt::NoModifier) << false << true;
        row("grid editor open") << "editor" << int(Qt::NoModifier) << false << true;
        row("no focus") << "window" << int(Qt::NoModifier) << false << true;
        row("Shift+F12") << "field" << int(Qt::ShiftModifier) << false << false;
        row("Ctrl+F12") << "field" << int(Qt::ControlModifier) << false << false;
        row("window refuses to go") << "field" << int(Qt::NoModifier) << true << false;
    }
}

// A dialog goes through its reject(), any other window through its closeEvent,
// whatever holds the focus; neither is hidden past its own refusal.
void TestScreenKeys::f12TakesTheWindowsWayOut()
{
    QFETCH(bool, dialog);
    QFETCH(QString, from);
    QFETCH(int, modifiers);
    QFETCH(bool, refuses);
    QFETCH(bool, closes);
    Dialog d;
    Window w;
    QWidget *screen = dialog ? static_cast<QWidget *>(&d) : &w;
    int &wayOut = dialog ? d.wayOut : w.wayOut;
    (dialog ? d.refuse : w.refuse) = refuses;
    ScreenKeys::closeOnF12(screen);
    // Shown, but not waited on to become active: the key acts all the same.
    screen->show();
    QWidget *target = screen;
    if (from == u"field") {
        target = dialog ? d.fields.at(1) : w.fields.at(1);
        target->setFocus();
    } else if (from == u"editor") {
        target = dialog ? d.openEditor() : w.openEditor();
        QVERIFY(target);
        QVERIFY(qobject_cast<QLineEdit *>(target));
    }
    QTest::keyClick(target, Qt::Key_F12, Qt::KeyboardModifiers(modifiers));
    QCOMPARE(!screen->isVisible(), closes);
    QCOMPARE(wayOut, modifiers == Qt::NoModifier ? 1 : 0);
    if (dialog && closes)
        QCOMPARE(d.result(), int(QDialog::Rejected));
    QCOMPARE(d.closeEvents, 0);
}

void TestScreenKeys::f12RunsTheWindowsOwnExit()
{
    Dialog d;
    int ran = 0;
    ScreenKeys::closeOnF12(&d, [&] { ++ran; });
    d.show();
    QTest::keyClick(d.fields.at(0), Qt::Key_F12);
    QCOMPARE(ran, 1);
    QCOMPARE(d.wayOut, 0); // the given exit replaces reject()
    QVERIFY(d.isVisible());
}

// A dialog opened over a screen is a window of its own: F12 there closes it, not the screen under it.
void TestScreenKeys::f12ClosesOnlyTheWindowItIsPressedIn()
{
    Window screen;
    ScreenKeys::closeOnF12(&screen);
    QVERIFY(showActive(&screen));
    Dialog over;
    over.setParent(&screen, Qt::Dialog);
    ScreenKeys::closeOnF12(&over);
    QVERIFY(showActive(&over));
    QTest::keyClick(over.fields.at(0), Qt::Key_F12);
    QVERIFY(!over.isVisible());
    QVERIFY(screen.isVisible());
    QCOMPARE(screen.wayOut, 0);

    // Without a helper of its own the dialog keeps F12 to itself as well.
    Dialog plain;
    plain.setParent(&screen, Qt::Dialog);
    QVERIFY(showActive(&plain));
    QTest::keyClick(plain.fields.at(0), Qt::Key_F12);
    QVERIFY(plain.isVisible());
    QVERIFY(screen.isVisible());
}

void TestScreenKeys::enterMovesOnLikeTab_data()
{
    QTest::addColumn<bool>("dialog");
    QTest::addColumn<QString>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("to");
    for (const bool dialog : {true, false}) {
        const QString kind = dialog ? QStringLiteral("dialog, ") : QStringLiteral("window, ");
        const auto row = [&](const char *name) -> QTestData & {
            return QTest::newRow(qPrintable(kind + QLatin1String(name))) << dialog;
        };
        row("Return") << "a" << int(Qt::Key_Return) << int(Qt::NoModifier) << "b";
        row("keypad Enter") << "b" << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << "c";
        row("last field") << "c" << int(Qt::Key_Return) << int(Qt::NoModifier) << "grid";
        row("push button keeps Enter") << "push" << int(Qt::Key_Return) << int(Qt::NoModifier) << "push";
        row("tool button keeps Enter") << "tool" << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << "tool";
        row("other keys pass") << "a" << int(Qt::Key_Down) << int(Qt::NoModifier) << "a";
    }
}

void TestScreenKeys::enterMovesOnLikeTab()
{
    QFETCH(bool, dialog);
    QFETCH(QString, from);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, to);
    Dialog d;
    Window w;
    QWidget *screen = dialog ? static_cast<QWidget *>(&d) : &w;
    const auto widget = [screen](const QString &name) { return screen->findChild<QWidget *>(name); };
    if (dialog)
        d.enterMovesOn();
    else
        w.enterMovesOn();
    QVERIFY(showActive(screen));
    widget(from)->setFocus();
    QCOMPARE(QApplication::focusWidget(), widget(from));
    QTest::keyClick(widget(from), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(QApplication::focusWidget(), widget(to));
}

void TestScreenKeys::typedAndPastedTextTurnsUpperCase_data()
{
    QTest::addColumn<bool>("turkish");
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<QString>("how"); // typed, Ctrl+V, or the context menu's paste
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("cursorAfter");
    QTest::newRow("Turkish, typed") << true << "" << 0 << "typed" << u"çiçek ılık"_s << u"ÇİÇEK ILIK"_s << 10;
    QTest::newRow("plain, typed") << false << "" << 0 << "typed" << u"çiçek ılık"_s << u"ÇIÇEK ILIK"_s << 10;
    QTest::newRow("Turkish, typed in the middle")
        << true << "[]" << 1 << "typed" << u"çiçek ılık"_s << u"[ÇİÇEK ILIK]"_s << 11;
    QTest::newRow("Turkish, Ctrl+V in the middle")
        << true << "[]" << 1 << "Ctrl+V" << u"çiçek ılık"_s << u"[ÇİÇEK ILIK]"_s << 11;
    QTest::newRow("Turkish, menu paste") << true << "[]" << 1 << "menu" << u"çiçek ılık"_s << u"[ÇİÇEK ILIK]"_s << 11;
    QTest::newRow("plain, Ctrl+V") << false << "[]" << 1 << "Ctrl+V" << u"iı"_s << u"[II]"_s << 3;
    // Plain upper case makes two letters of ß: the cursor stays behind what was pasted.
    QTest::newRow("plain, a letter that grows") << false << "[]" << 1 << "menu" << u"straße"_s << u"[STRASSE]"_s << 8;
    QTest::newRow("Turkish, ß stays") << true << "[]" << 1 << "menu" << u"straße"_s << u"[STRAßE]"_s << 7;
}

void TestScreenKeys::typedAndPastedTextTurnsUpperCase()
{
    QFETCH(bool, turkish);
    QFETCH(QString, before);
    QFETCH(int, cursor);
    QFETCH(QString, how);
    QFETCH(QString, input);
    QFETCH(QString, after);
    QFETCH(int, cursorAfter);
    QLineEdit edit;
    CharFilter::freeText(&edit);
    ScreenKeys::upperCase(&edit, turkish ? ScreenKeys::Case::Turkish : ScreenKeys::Case::Plain);
    QSignalSpy edited(&edit, &QLineEdit::textEdited);
    edit.setText(before);
    edit.setCursorPosition(cursor);
    if (how == u"typed") {
        type(&edit, input);
    } else {
        QGuiApplication::clipboard()->setText(input);
        if (how == u"Ctrl+V")
            QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
        else
            edit.paste();
    }
    QCOMPARE(edit.text(), after);
    QCOMPARE(edit.cursorPosition(), cursorAfter);
    QVERIFY(edit.isModified());
    // Whoever follows the edits sees the text as shown last.
    QCoreApplication::processEvents();
    QVERIFY(!edited.isEmpty());
    QCOMPARE(edited.last().at(0).toString(), after);
}

void TestScreenKeys::upperCaseLeavesProgramTextAndShortcutsAlone()
{
    QLineEdit edit;
    ScreenKeys::upperCase(&edit);
    // A stored code is shown as it is stored.
    edit.setText(QStringLiteral("kod"));
    QCOMPARE(edit.text(), QStringLiteral("kod"));
    // Typed letters go in as edits of their own: undo takes them back, redo brings them again.
    edit.setText(QStringLiteral("K"));
    edit.end(false);
    type(&edit, QStringLiteral("ab"));
    QCOMPARE(edit.text(), QStringLiteral("KAB"));
    QTest::keyClick(&edit, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(edit.text(), QStringLiteral("K"));
    QTest::keyClick(&edit, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(edit.text(), QStringLiteral("KAB"));
    // Select all is a shortcut, not a typed "a".
    QTest::keyClick(&edit, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(edit.selectedText(), QStringLiteral("KAB"));
    // A read-only field takes nothing.
    edit.setReadOnly(true);
    type(&edit, QStringLiteral("i"));
    QCOMPARE(edit.text(), QStringLiteral("KAB"));
}

// The upper-cased letter is what reaches the field, so it is what the
// character filter must let in; the filter was installed first and sees keys last.
void TestScreenKeys::upperCaseKeepsRefusedCharactersOut()
{
    QLineEdit edit;
    CharFilter::refusing(&edit, u"Ş"_s);
    ScreenKeys::upperCase(&edit);
    type(&edit, u"aşb*"_s);
    QCOMPARE(edit.text(), u"AB*"_s);
}

void TestScreenKeys::passwordShowsStars()
{
    QLineEdit edit;
    ScreenKeys::passwordEcho(&edit);
    type(&edit, QStringLiteral("gizli"));
    QCOMPARE(edit.text(), QStringLiteral("gizli"));
    QCOMPARE(edit.echoMode(), QLineEdit::Password);
    QCOMPARE(edit.displayText(), QStringLiteral("*****"));
}

VR_TEST(TestScreenKeys)
#include "tst_ScreenKeys.moc"
