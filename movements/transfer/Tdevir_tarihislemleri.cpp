/*
 * "Devir Tarihleri" edits the movement transfer date with one date picker. Its lowest date stands
 * for "no date" and shows as a blank. Each showing reads the stored row through TransferDates and
 * remembers it in m_stored; changed() compares the picker with that copy. Kaydet saves and closes.
 * Every other way out goes through done(), which asks whether to save when the picker still
 * differs from the stored date.
 */
#include "movements/transfer/Tdevir_tarihislemleri.h"

#include "dialogs/Messages.h"
#include "dialogs/ModalRunner.h"
#include "movements/core/TransferDates.h"
#include "platform/widgets/BackgroundDrag.h"
#include "platform/widgets/ScreenKeys.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The picker's lowest date stands for "no date" and shows as a blank.
const QDate kNoDate(1900, 1, 1);
} // namespace

Tdevir_tarihislemleri::Tdevir_tarihislemleri(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("devir_tarihislemleri"));
    setWindowTitle(QStringLiteral("Devir Tarihleri"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    HAREKET_DEVRI = new QDateEdit(this);
    HAREKET_DEVRI->setObjectName(QStringLiteral("HAREKET_DEVRI"));
    HAREKET_DEVRI->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    HAREKET_DEVRI->setCalendarPopup(true);
    // A QDateEdit shows its specialValueText while at its minimum date, so kNoDate appears as a
    // single blank space, not 01.01.1900.
    HAREKET_DEVRI->setMinimumDate(kNoDate);
    HAREKET_DEVRI->setSpecialValueText(QStringLiteral(" "));
    HAREKET_DEVRI->setMinimumWidth(120);
    HAREKET_DEVRI->installEventFilter(this);
    auto *caption = new QLabel(QStringLiteral("Son Hareket Devri"), this);
    caption->setBuddy(HAREKET_DEVRI);
    HAREKET_DEVRI->setAccessibleName(caption->text());

    Kaydet = new QPushButton(QStringLiteral("&Kaydet"), this);
    Kaydet->setObjectName(QStringLiteral("Kaydet"));
    Vazgec = new QPushButton(QStringLiteral("&Vazgeç"), this);
    Vazgec->setObjectName(QStringLiteral("Vazgec"));
    // No button becomes the default, so Enter in the picker is left to the event filter below and
    // does not press Kaydet.
    for (QPushButton *b : {Kaydet, Vazgec}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    connect(Kaydet, &QPushButton::clicked, this, &Tdevir_tarihislemleri::kaydet);
    connect(Vazgec, &QPushButton::clicked, this, &QDialog::reject);
    ScreenKeys::closeOnF12(this);

    auto *row = new QHBoxLayout;
    row->addWidget(caption);
    row->addWidget(HAREKET_DEVRI);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Kaydet);
    buttons->addWidget(Vazgec);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addSpacing(6);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    auto *drag = new BackgroundDrag(this);
    drag->addHandle(caption);
}

void Tdevir_tarihislemleri::run(QWidget *parent)
{
    Tdevir_tarihislemleri dialog(parent);
    runModal(&dialog);
}

QDate Tdevir_tarihislemleri::shownDate() const
{
    const QDate d = HAREKET_DEVRI->date();
    // The blank minimum is turned back into a null QDate so callers never see 1900-01-01.
    return d == kNoDate ? QDate() : d;
}

void Tdevir_tarihislemleri::setShownDate(const QDate &date)
{
    // A null or invalid date is shown as the blank minimum.
    HAREKET_DEVRI->setDate(date.isValid() ? date : kNoDate);
}

bool Tdevir_tarihislemleri::changed() const
{
    return shownDate() != m_stored;
}

void Tdevir_tarihislemleri::showEvent(QShowEvent *event)
{
    // Clears the guard in case an earlier close left it set, so the first close of this showing
    // can ask its question.
    m_closing = false;
    TransferDates::Row row;
    // load() resets the row first, so after a failed read m_stored is null and the picker shows
    // the blank.
    TransferDates::load(row); // a failed read has been reported; the picker then starts empty
    m_stored = row.HAREKET_DEVRI;
    setShownDate(m_stored);
    HAREKET_DEVRI->setFocus();
    QDialog::showEvent(event);
}

bool Tdevir_tarihislemleri::save()
{
    if (!TransferDates::save(shownDate()))
        return false;
    // The row now holds the shown date, an empty one stored as emptyDate().
    m_stored = shownDate().isValid() ? shownDate() : TransferDates::emptyDate();
    // Shows what the row now holds, so changed() is false afterwards. For example, saving a blank
    // picker stores emptyDate() and the picker then shows that date instead of the blank.
    setShownDate(m_stored);
    return true;
}

void Tdevir_tarihislemleri::kaydet()
{
    // Kaydet with nothing changed does nothing and leaves the dialog open.
    if (!changed())
        return;
    // When the save fails the dialog stays open. Its error has already been reported by
    // TransferDates.
    if (save())
        accept();
}

void Tdevir_tarihislemleri::done(int result)
{
    // Every way out (Vazgeç, F12, Esc, the close box, Kaydet) passes here once.
    if (!m_closing && changed()) {
        // Set before the question is shown, so a nested done() call while the message is open
        // closes without asking again.
        m_closing = true;
        Msg::Message question;
        question.kind = Msg::Kind::Warning;
        question.text = QStringLiteral("\r\nBİLGİLER DEĞİŞMİŞ.\r\n\r\nKAYDEDİLSİN Mİ?");
        question.buttons = Msg::Buttons(Msg::Yes) | Msg::No;
        if (Msg::show(question, this).button == Msg::Yes)
            save();
    }
    m_closing = false;
    QDialog::done(result);
}

bool Tdevir_tarihislemleri::eventFilter(QObject *watched, QEvent *event)
{
    // Only key presses on the picker go to moveOnEnter. When that function handles the key, the
    // event is consumed.
    if (watched == HAREKET_DEVRI && event->type() == QEvent::KeyPress
        && ScreenKeys::moveOnEnter(this, watched, static_cast<QKeyEvent *>(event)))
        return true;
    return QDialog::eventFilter(watched, event);
}
