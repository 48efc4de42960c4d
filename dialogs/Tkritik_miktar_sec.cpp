/*
 * A small modal dialog asking how near to the critical level stock should be listed. It has one
 * currency field and Tamam/Vazgeç buttons. The field is a CurrencyEdit subclass that shows a
 * selected 0 when it gets keyboard focus, so the first keystroke replaces it. ask reuses the
 * shared instance without clearing it, so the field keeps the last value between calls. On accept
 * the value is written to the caller's pointer, if one is given.
 */
#include "dialogs/Tkritik_miktar_sec.h"

#include "dialogs/ModalRunner.h"
#include "dialogs/SharedInstance.h"
#include "platform/number/Formats.h"
#include "platform/widgets/CurrencyEdit.h"

#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The dialog opens with the focus in its one field, and a number field shows
// an empty box for a zero in focus; this one shows the 0, selected so that
// typing replaces it. A click still empties it, or the click's cursor would
// land beside the 0.
class QuantityEdit : public CurrencyEdit
{
public:
    using CurrencyEdit::CurrencyEdit;

protected:
    void focusInEvent(QFocusEvent *event) override
    {
        // The base handler runs first; the text set below replaces whatever it left in the box.
        CurrencyEdit::focusInEvent(event);
        // Only a zero value in an editable field is touched. Mouse and popup focus are left to the
        // base behaviour, as the existing comment explains.
        if (value().isZero() && !isReadOnly() && event->reason() != Qt::MouseFocusReason
            && event->reason() != Qt::PopupFocusReason) {
            setText(FloatToStr(value()));
            selectAll();
        }
    }
};

} // namespace

Tkritik_miktar_sec::Tkritik_miktar_sec(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("kritik_miktar_sec"));
    setWindowTitle(QStringLiteral("Miktar Belirleyiniz"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto *text = new QLabel(QStringLiteral("Kritik Seviyeye kaç yaklaşık stokları görmek istiyorsunuz."), this);

    CurrencyEdit1 = new QuantityEdit(this);
    CurrencyEdit1->setObjectName(QStringLiteral("CurrencyEdit1"));
    CurrencyEdit1->setDisplayFormat(QStringLiteral(",0.00;-,0.00"));
    CurrencyEdit1->setAccessibleName(QStringLiteral("Miktar"));
    auto *caption = new QLabel(QStringLiteral("Miktar :"), this);
    caption->setBuddy(CurrencyEdit1);
    auto *row = new QHBoxLayout;
    row->addWidget(caption);
    row->addWidget(CurrencyEdit1, 1);

    Tamam = new QPushButton(QStringLiteral("Tamam"), this);
    Tamam->setObjectName(QStringLiteral("Tamam"));
    // Tamam is the default, so Enter in the field accepts.
    Tamam->setDefault(true);
    Vazgec = new QPushButton(QStringLiteral("Vazgeç"), this);
    Vazgec->setObjectName(QStringLiteral("Vazgec"));
    // Vazgec never becomes the default by taking focus, so Enter still goes to Tamam.
    Vazgec->setAutoDefault(false);
    connect(Tamam, &QPushButton::clicked, this, &QDialog::accept);
    connect(Vazgec, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Tamam);
    buttons->addWidget(Vazgec);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addLayout(row);
    layout->addSpacing(6);
    layout->addLayout(buttons);
    // The dialog is held at its layout's size and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

Tkritik_miktar_sec *Tkritik_miktar_sec::instance()
{
    return sharedInstance<Tkritik_miktar_sec>();
}

bool Tkritik_miktar_sec::ask(Currency *quantity)
{
    Tkritik_miktar_sec *dialog = instance();
    // Focus is set before the modal run, so the field gets focus when shown and, with no mouse
    // involved, shows its 0 selected.
    dialog->CurrencyEdit1->setFocus();
    if (runModal(dialog) != QDialog::Accepted)
        return false;
    // A null pointer is allowed for callers that only need to know whether Tamam was pressed.
    if (quantity)
        *quantity = dialog->CurrencyEdit1->value();
    return true;
}
