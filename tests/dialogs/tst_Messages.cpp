/*
 * Tests the Msg message functions: recording through MessageScript, the real QMessageBox built
 * when no script is active, the input box, and the guard that keeps keys from answering a box too
 * early or from a scanner. init swaps the guard's clock for m_clock, which keysAt moves forward
 * key by key, so timing is simulated without waiting. Each modal handler shows the real box, makes
 * it active and feeds it keys at chosen times. The tests then check which sequences answer the
 * box, and that a scan typed into a box is replayed into the window underneath once the box
 * closes.
 */
#include "dialogs/Messages.h"
#include "dialogs/ModalRunner.h"
#include "support/MessageScript.h"
#include "support/TestRegistry.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

namespace {

// Keys as the window system delivers them to a window: "\n" Enter, "\t" Tab,
// "\x1b" Esc, anything else its character. The first key comes at `at`
// (milliseconds on the guard's clock), the others `gap` apart.
void keysAt(QWindow *window, qint64 &clock, qint64 at, int gap, const QString &keys)
{
    // Key i is sent with the clock at at + i*gap. For example, "8690001\n" at 5 with gap 3 is sent
    // at 5, 8 and so on up to 26, leaving the clock at 29.
    clock = at;
    for (QChar c : keys) {
        if (c == u'\n')
            QTest::keyClick(window, Qt::Key_Return);
        else if (c == u'\t')
            QTest::keyClick(window, Qt::Key_Tab);
        else if (c == u'\x1b')
            QTest::keyClick(window, Qt::Key_Escape);
        else
            QTest::keyClick(window, c.toLatin1());
        clock += gap;
    }
}

bool showActive(QWidget *w)
{
    w->show();
    QApplication::setActiveWindow(w);
    // Returns false if the window never becomes active, and the handlers then reject without
    // sending keys.
    return QTest::qWaitForWindowActive(w);
}

// A window with a line edit that has the focus, as a screen waiting for a scan.
struct ScanField
{
    QWidget window;
    // The edit is a child of the window, which owns and deletes it.
    QLineEdit *edit = new QLineEdit(&window);
    int entered = 0;
    ScanField()
    {
        (new QVBoxLayout(&window))->addWidget(edit);
        // Counts each Enter that reaches the edit, so a scan replayed twice would show up as 2.
        QObject::connect(edit, &QLineEdit::returnPressed, edit, [this] { ++entered; });
    }
};

} // namespace

class TestMessages : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void scriptRecordsKindCaptionAndButtons_data();
    void scriptRecordsKindCaptionAndButtons();
    void unexpectedMessageDoesNotBlock();
    void realBoxShowsTurkishButtonsAndLineBreaks();
    void inputBoxAnswers();
    void init();
    void cleanup();
    void keysThatDoNotAnswer_data();
    void keysThatDoNotAnswer();
    void personAnswers_data();
    void personAnswers();
    void scanTypedIntoABoxReachesItsWindowAfterwards_data();
    void scanTypedIntoABoxReachesItsWindowAfterwards();

private:
    qint64 m_clock = 0;
};

void TestMessages::init()
{
    // The clock restarts at 0 for each test, so the at values below count from when the test
    // starts.
    m_clock = 0;
    Msg::setGuardClock([this] { return m_clock; });
}

void TestMessages::cleanup()
{
    Msg::setGuardClock({});
    // Tests here call setModalHandler directly rather than through ModalScript, so the handler is
    // cleared here.
    setModalHandler({});
}

void TestMessages::keysThatDoNotAnswer_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<int>("at");  // ms after the box opened
    QTest::addColumn<int>("gap"); // ms between the keys
    // The scan rows type fast and end in Enter or Tab, whether the box has just opened or has been
    // open a long time. The single-key rows come 200 ms in, before a person could have read the
    // box. The last row types letters 40 ms apart, then Enter.
    QTest::newRow("a scan as the box opens") << "8690001\n" << 5 << 3;
    QTest::newRow("a scan long after it opened") << "8690001\n" << 5000 << 3;
    QTest::newRow("a slow scanner") << "8690001\n" << 5000 << 60;
    QTest::newRow("a scan ending with Tab") << "12345\t" << 3000 << 5;
    QTest::newRow("a scan of one character") << "7\n" << 3000 << 5;
    QTest::newRow("Enter before the box could be read") << "\n" << 200 << 0;
    QTest::newRow("Esc before the box could be read") << "\x1b" << 200 << 0;
    QTest::newRow("Space before the box could be read") << " " << 200 << 0;
    QTest::newRow("letters, then Enter at once") << "evet\n" << 3000 << 40;
}

void TestMessages::keysThatDoNotAnswer()
{
    QFETCH(QString, keys);
    QFETCH(int, at);
    QFETCH(int, gap);
    bool openAfterKeys = false;
    setModalHandler([&](QDialog *d) {
        auto *box = qobject_cast<QMessageBox *>(d);
        if (!box || !showActive(box))
            return int(QDialog::Rejected);
        keysAt(box->windowHandle(), m_clock, at, gap, keys);
        // None of the sequences may close the box or press a button.
        openAfterKeys = box->isVisible() && !box->clickedButton();
        // A person: Enter, after a look at the box.
        keysAt(box->windowHandle(), m_clock, m_clock + 1500, 0, QStringLiteral("\n"));
        return box->result();
    });
    const Msg::Button answer = Msg::confirm(QStringLiteral("\r\nSilinsin mi?"), Msg::Buttons(Msg::Yes) | Msg::No,
                                            Msg::Yes);
    QVERIFY(openAfterKeys);
    QCOMPARE(answer, Msg::Yes);
}

void TestMessages::personAnswers_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<int>("answer");
    // Yes is the default button and has the focus.
    QTest::newRow("Enter") << "\n" << int(Msg::Yes);
    QTest::newRow("Esc") << "\x1b" << int(Msg::No);
    QTest::newRow("Tab to the other button, then Space") << "\t " << int(Msg::No);
}

void TestMessages::personAnswers()
{
    QFETCH(QString, keys);
    QFETCH(int, answer);
    setModalHandler([&](QDialog *d) {
        auto *box = qobject_cast<QMessageBox *>(d);
        if (!box || !showActive(box))
            return int(QDialog::Rejected);
        // Read, then keys at a person's pace.
        keysAt(box->windowHandle(), m_clock, Msg::kSettleMs + 200, 300, keys);
        return box->result();
    });
    QCOMPARE(int(Msg::confirm(QStringLiteral("\r\nSilinsin mi?"), Msg::Buttons(Msg::Yes) | Msg::No, Msg::Yes)), answer);
}

void TestMessages::scanTypedIntoABoxReachesItsWindowAfterwards_data()
{
    QTest::addColumn<bool>("withdraws");
    QTest::addColumn<int>("answer");
    QTest::newRow("answered by a person afterwards") << false << int(Msg::No);
    // When scanWithdraws is set, the scan itself takes the box away with no answer. Otherwise a
    // person's Escape 2000 ms later answers No.
    QTest::newRow("a question that can wait is taken away") << true << int(Msg::NoButton);
}

void TestMessages::scanTypedIntoABoxReachesItsWindowAfterwards()
{
    QFETCH(bool, withdraws);
    QFETCH(int, answer);
    ScanField field;
    QVERIFY(showActive(&field.window));
    field.edit->setFocus();
    QString textWhileOpen;
    setModalHandler([&](QDialog *d) {
        auto *box = qobject_cast<QMessageBox *>(d);
        if (!box || !showActive(box))
            return int(QDialog::Rejected);
        keysAt(box->windowHandle(), m_clock, 3000, 4, QStringLiteral("8690001\n"));
        textWhileOpen = field.edit->text();
        if (box->isVisible()) // Esc, from a person
            keysAt(box->windowHandle(), m_clock, m_clock + 2000, 0, QStringLiteral("\x1b"));
        return box->result();
    });
    Msg::Message m;
    m.kind = Msg::Kind::Confirmation;
    m.text = QStringLiteral("\r\nTanımlansın mı?");
    m.buttons = Msg::Buttons(Msg::Yes) | Msg::No;
    m.defaultButton = Msg::Yes;
    m.scanWithdraws = withdraws;
    QCOMPARE(int(Msg::show(m, &field.window).button), answer);
    // The scan must not reach the edit while the box is open.
    QCOMPARE(textWhileOpen, QString());
    // Once the box is gone the scan is typed where the cursor is: whole, with its Enter, once.
    QCoreApplication::processEvents();
    QCOMPARE(field.edit->text(), QStringLiteral("8690001"));
    QCOMPARE(field.entered, 1);
}

void TestMessages::scriptRecordsKindCaptionAndButtons_data()
{
    QTest::addColumn<int>("call");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("caption");
    // The call codes map to the switch below. Each kind brings its own caption, and Msg::box uses
    // the caption it is given.
    QTest::newRow("warning") << 0 << int(Msg::Kind::Warning) << "Uyarı";
    QTest::newRow("error") << 1 << int(Msg::Kind::Error) << "Hata";
    QTest::newRow("information") << 2 << int(Msg::Kind::Information) << "Bilgi";
    QTest::newRow("captioned box") << 3 << int(Msg::Kind::Warning) << "Dikkat";
}

void TestMessages::scriptRecordsKindCaptionAndButtons()
{
    QFETCH(int, call);
    QFETCH(int, kind);
    QFETCH(QString, caption);
    MessageScript script;
    script.expect(QStringLiteral("metin"));
    const QString text = QStringLiteral("\r\nmetin");
    switch (call) {
    case 0: Msg::warning(text); break;
    case 1: Msg::error(text); break;
    case 2: Msg::information(text); break;
    case 3: Msg::box(QStringLiteral("Dikkat"), text, Msg::Kind::Warning); break;
    }
    VERIFY_MESSAGES(script);
    QCOMPARE(int(script.recorded().first().kind), kind);
    QCOMPARE(script.recorded().first().caption, caption);
    // The expectation matches only a fragment, but the recorded text keeps the leading "\r\n".
    QCOMPARE(script.recorded().first().text, text);
}

void TestMessages::unexpectedMessageDoesNotBlock()
{
    MessageScript script;
    // With no expectation, confirm returns No at once instead of waiting, and the message is
    // counted as unexpected.
    QCOMPARE(Msg::confirm(QStringLiteral("Silinsin mi?")), Msg::No);
    QCOMPARE(script.unexpected().size(), 1);
}

void TestMessages::realBoxShowsTurkishButtonsAndLineBreaks()
{
    // Without a responder the real box is built; the modal handler stands in for the user.
    QStringList buttons;
    QString shownText;
    int defaultIsNo = -1;
    setModalHandler([&](QDialog *d) {
        auto *box = qobject_cast<QMessageBox *>(d);
        for (QAbstractButton *b : box->buttons())
            buttons << b->text();
        shownText = box->text();
        // Stored as 1 or 0, with -1 meaning the handler never ran.
        defaultIsNo = box->defaultButton() && box->defaultButton()->text() == QStringLiteral("Hayır");
        for (QAbstractButton *b : box->buttons())
            if (b->text() == QStringLiteral("Evet"))
                b->click();
        // The return value is not used for the answer, which comes from the button that was
        // clicked.
        return 0;
    });
    const Msg::Button answer = Msg::box(QStringLiteral("Dikkat !!!"), QStringLiteral("\r\nAktif Şirket Silinecek"),
                                        Msg::Kind::Warning, Msg::Buttons(Msg::Yes) | Msg::No, Msg::No);
    setModalHandler({});
    QCOMPARE(answer, Msg::Yes);
    buttons.sort();
    QCOMPARE(buttons, QStringList({QStringLiteral("Evet"), QStringLiteral("Hayır")}));
    // The leading "\r\n" is shown as a single "\n".
    QCOMPARE(shownText, QStringLiteral("\nAktif Şirket Silinecek"));
    QCOMPARE(defaultIsNo, 1);
}

void TestMessages::inputBoxAnswers()
{
    MessageScript script;
    // Answers the box with Ok and a typed value. The last argument of input marks it as a password
    // prompt, which the recording reflects.
    script.expect(QStringLiteral("parolasını"), Msg::Ok, QStringLiteral("gizli"));
    QString value;
    QVERIFY(Msg::input(QStringLiteral("@@Parola?"), QStringLiteral("Kullanıcı parolasını giriniz."), &value, true));
    QCOMPARE(value, QStringLiteral("gizli"));
    QVERIFY(script.recorded().first().password);
    script.expect(QStringLiteral("parolasını"), Msg::Cancel);
    // On Cancel, input returns false.
    QVERIFY(!Msg::input(QStringLiteral("@@Parola?"), QStringLiteral("Kullanıcı parolasını giriniz."), &value, true));
    VERIFY_MESSAGES(script);
}

VR_TEST(TestMessages)
#include "tst_Messages.moc"
