/*
 * A single shared error dialog that shows a bold, selectable error type above a read-only,
 * wrapping message box, with one Tamam button that accepts. The constructor only builds the
 * widgets. showError fills the shared instance and runs it modally. Because the same instance is
 * reused, each call overwrites the previous label and message. The message text passes through
 * Msg::displayText before it is shown.
 */
#include "dialogs/Terror_form.h"

#include "dialogs/Messages.h"
#include "dialogs/ModalRunner.h"
#include "dialogs/SharedInstance.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

Terror_form::Terror_form(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("error_form"));
    setWindowTitle(QStringLiteral("Hata Oluştu"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto *icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("Image1"));
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(40, 40));
    icon->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

    MessageType = new QLabel(this);
    MessageType->setObjectName(QStringLiteral("MessageType"));
    MessageType->setAccessibleName(QStringLiteral("Hata Tipi"));
    // Selectable by mouse, so the error type can be copied into a report.
    MessageType->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont bold = MessageType->font();
    bold.setBold(true);
    MessageType->setFont(bold);

    ErrorMsg = new QPlainTextEdit(this);
    ErrorMsg->setObjectName(QStringLiteral("ErrorMsg"));
    ErrorMsg->setReadOnly(true);
    // With the scroll bar always present, the wrap width of the text does not shift when the
    // message grows long enough to need scrolling.
    ErrorMsg->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ErrorMsg->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    ErrorMsg->setAccessibleName(QStringLiteral("Hata Mesajı"));

    auto *typeCaption = new QLabel(QStringLiteral("Hata Tipi :"), this);
    auto *msgCaption = new QLabel(QStringLiteral("Hata Mesajı :"), this);
    msgCaption->setBuddy(ErrorMsg);
    msgCaption->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    auto *grid = new QGridLayout;
    // The icon spans both rows of column 0, and the captions and values sit to its right.
    grid->addWidget(icon, 0, 0, 2, 1);
    grid->addWidget(typeCaption, 0, 1);
    grid->addWidget(MessageType, 0, 2);
    grid->addWidget(msgCaption, 1, 1);
    grid->addWidget(ErrorMsg, 1, 2);
    // The value column and the message row take all extra space, so only the message box grows
    // when the dialog is resized.
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(1, 1);
    grid->setHorizontalSpacing(10);

    Tamam = new QPushButton(QStringLiteral("Tamam"), this);
    Tamam->setObjectName(QStringLiteral("Tamam"));
    // As the default button, Tamam closes the dialog when Enter is pressed, even with focus in the
    // message box.
    Tamam->setDefault(true);
    connect(Tamam, &QPushButton::clicked, this, &QDialog::accept);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Tamam);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid, 1);
    layout->addLayout(buttons);
    resize(520, 300);
}

Terror_form *Terror_form::instance()
{
    return sharedInstance<Terror_form>();
}

void Terror_form::showError(const QString &text, const QString &label)
{
    Terror_form *dialog = instance();
    dialog->MessageType->setText(label);
    dialog->ErrorMsg->setPlainText(Msg::displayText(text));
    // Focus goes to Tamam before the modal run, so Enter or Space dismisses the dialog at once.
    dialog->Tamam->setFocus();
    runModal(dialog);
}
