/*
 * Shows the company's VAT rate in a single validated field and writes it back through
 * VatRateTable. The constructor reads the stored rate and marks the settings dataset active only
 * when the read succeeds. onTamam parses the text, stores the rate, or clears it when the text is
 * empty, and then accepts. done and the destructor both mark the dataset inactive again.
 */
#include "stock/definitions/Tkdv_orani_degis.h"

#include "data/TDATA_TABLOLAR.h"
#include "dialogs/Messages.h"
#include "dialogs/ModalRunner.h"
#include "platform/number/Formats.h"
#include "platform/widgets/ScreenKeys.h"
#include "stock/core/VatRateTable.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

Tkdv_orani_degis::Tkdv_orani_degis(TDATA_TABLOLAR *modules, QWidget *parent)
    : QDialog(parent), m_table(modules->TAYARLAR_T)
{
    setObjectName(QStringLiteral("kdv_orani_degis"));
    setWindowTitle(QStringLiteral("KDV Oranı"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    auto *label = new QLabel(QStringLiteral("Oranı Belirleyin"));
    m_rate = new QLineEdit;
    m_rate->setObjectName(QStringLiteral("KDV_ORANI"));
    m_rate->setAlignment(Qt::AlignRight);
    // A rate: digits with at most four decimals, comma or point.
    m_rate->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,6}([,.]\\d{0,4})?")), m_rate));
    label->setBuddy(m_rate);

    auto *tamam = new QPushButton(QStringLiteral("Tamam"));
    tamam->setObjectName(QStringLiteral("Tamam"));
    // Neither button is auto-default, so Enter in the field neither stores nor closes.
    tamam->setAutoDefault(false);
    auto *vazgec = new QPushButton(QStringLiteral("Vazgeç"));
    vazgec->setObjectName(QStringLiteral("Vazgec"));
    vazgec->setAutoDefault(false);
    connect(tamam, &QPushButton::clicked, this, &Tkdv_orani_degis::onTamam);
    connect(vazgec, &QPushButton::clicked, this, &QDialog::reject);
    ScreenKeys::closeOnF12(this); // as "Vazgeç"

    auto *field = new QHBoxLayout;
    field->addWidget(label);
    field->addWidget(m_rate);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(tamam);
    buttons->addWidget(vazgec);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(field);
    layout->addLayout(buttons);
    setFixedSize(sizeHint());

    const VatRateTable::Reading reading = VatRateTable::read(m_table->tableName());
    if (!reading.ok) {
        Msg::error(reading.error, this);
        // After a failed read the dataset is left inactive, which makes Tamam do nothing.
        return;
    }
    m_table->setActive(true);
    if (reading.rate)
        m_rate->setText(FloatToStr(*reading.rate));
}

Tkdv_orani_degis::~Tkdv_orani_degis()
{
    m_table->setActive(false);
}

void Tkdv_orani_degis::run(TDATA_TABLOLAR *modules, QWidget *parent)
{
    Tkdv_orani_degis dialog(modules, parent);
    runModal(&dialog);
}

void Tkdv_orani_degis::done(int result)
{
    m_table->setActive(false);
    QDialog::done(result);
}

void Tkdv_orani_degis::onTamam()
{
    // Only a dialog whose read succeeded may write.
    if (!m_table->isActive())
        return;
    std::optional<Currency> rate;
    const QString text = m_rate->text().trimmed();
    if (!text.isEmpty()) {
        NumberError error = NumberError::None;
        rate = parseCurrency(text, &error);
        if (!rate) {
            // An out-of-range number gets the parser's own message; any other failure gets the
            // generic request for a valid rate, and focus goes back to the field.
            Msg::warning(error == NumberError::OutOfRange ? QStringLiteral("\r\n") + numberErrorText(error)
                                                          : QStringLiteral("\r\nGeçerli bir oran yazın."),
                         this);
            m_rate->setFocus();
            return;
        }
    }
    QString error;
    // An empty text arrives here as an empty optional and clears the stored rate.
    if (!VatRateTable::write(m_table->tableName(), rate, &error)) {
        Msg::error(error, this);
        return;
    }
    accept();
}
