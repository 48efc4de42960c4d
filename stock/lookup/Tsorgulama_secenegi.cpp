/*
 * A two-step wizard that builds a query condition for one column. The first page offers eight
 * comparisons, each enabled or disabled for the column kind. The second page asks for one value,
 * or a start and end value for Between, as a date, number or text. execute() resets the dialog
 * through prepare(), using field, fieldCaption, kind and suggestions, and then runs it modally.
 * ileri() moves from the choices to the value page that matches the kind and comparison, geri()
 * goes back, and son() joins the new condition with dateCondition and fixedCondition and stores
 * the result in filter with accepted set.
 */
#include "stock/lookup/Tsorgulama_secenegi.h"

#include "dialogs/Messages.h"
#include "dialogs/ModalRunner.h"
#include "dialogs/SharedInstance.h"
#include "platform/number/Formats.h"
#include "platform/widgets/BackgroundDrag.h"
#include "platform/widgets/CharFilter.h"
#include "platform/widgets/CurrencyEdit.h"
#include "platform/widgets/ScreenKeys.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

using QueryCondition::ColumnKind;
using QueryCondition::Comparison;

namespace {

// The order matches the radio buttons: button id i stands for kComparisons[i], and chosen() maps
// back through that id. Between is entry 7.
constexpr Comparison kComparisons[] = {Comparison::BeginsWith,  Comparison::Equal,  Comparison::NotEqual,
                                       Comparison::Greater,     Comparison::Less,   Comparison::GreaterOrEqual,
                                       Comparison::LessOrEqual, Comparison::Between};

QDateEdit *dateEdit(QWidget *parent, const QString &name)
{
    auto *d = new QDateEdit(parent);
    d->setObjectName(name);
    d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    d->setCalendarPopup(true);
    return d;
}

// Right-aligned number field, used for the single value and for both ends of a range.
CurrencyEdit *numberEdit(QWidget *parent, const QString &name)
{
    auto *e = new CurrencyEdit(parent);
    e->setObjectName(name);
    e->setDisplayFormat(QStringLiteral(",0.###;-,0.###"));
    e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return e;
}

// An editable combo that never adds typed text to its list. The list holds only the suggestions
// that prepare() loads.
QComboBox *textCombo(QWidget *parent, const QString &name)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(name);
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    CharFilter::freeText(c->lineEdit());
    return c;
}

// An empty or unreadable number field counts as 0.
Currency numberOf(const CurrencyEdit *e)
{
    return parseCurrency(e->text()).value_or(Currency());
}

} // namespace

Tsorgulama_secenegi::Tsorgulama_secenegi(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Tsorgulama_secenegi"));
    setWindowTitle(QStringLiteral("Sorgu Sihirbazı"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    buildUi();
}

Tsorgulama_secenegi::~Tsorgulama_secenegi() = default;

// A single dialog is shared between calls, which is why prepare() resets its state on every
// execute().
Tsorgulama_secenegi *Tsorgulama_secenegi::instance()
{
    return sharedInstance<Tsorgulama_secenegi>();
}

void Tsorgulama_secenegi::buildUi()
{
    auto *drag = new BackgroundDrag(this);

    m_fieldLabel = new QLabel(this);
    m_fieldLabel->setObjectName(QStringLiteral("SorgulamaAlani"));
    m_fieldLabel->setStyleSheet(QStringLiteral("font-weight: bold;"));
    drag->addHandle(m_fieldLabel);

    m_pages = new QStackedWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl1"));

    m_choicePage = new QWidget(m_pages);
    m_choicePage->setObjectName(QStringLiteral("SECENEK"));
    auto *frame = new QGroupBox(QStringLiteral(" Seçenekler "), m_choicePage);
    frame->setObjectName(QStringLiteral("GroupBox1"));
    drag->addHandle(frame);
    drag->addHandle(m_choicePage);
    m_choices = new QButtonGroup(this);
    auto *grid = new QGridLayout(frame);
    // Eight buttons are laid out in two columns of four: button i goes to row i % 4 and column i /
    // 4. The event filter lets a double-click choose a button and move on.
    for (int i = 0; i < 8; ++i) {
        auto *rb = new QRadioButton(QueryCondition::captionOf(kComparisons[i]), frame);
        rb->setObjectName(QStringLiteral("RadioButton%1").arg(i + 1));
        rb->installEventFilter(this);
        m_choices->addButton(rb, i);
        m_radios << rb;
        grid->addWidget(rb, i % 4, i / 4);
    }
    auto *choiceLayout = new QVBoxLayout(m_choicePage);
    choiceLayout->setContentsMargins(0, 0, 0, 0);
    choiceLayout->addWidget(frame);
    m_pages->addWidget(m_choicePage);

    m_date = dateEdit(this, QStringLiteral("TarihDeger"));
    m_dateStart = dateEdit(this, QStringLiteral("TarihBaslangic"));
    m_dateEnd = dateEdit(this, QStringLiteral("TarihBitis"));
    m_number = numberEdit(this, QStringLiteral("SayiDeger"));
    m_numberStart = numberEdit(this, QStringLiteral("SayiBaslangic"));
    m_numberEnd = numberEdit(this, QStringLiteral("SayiBitis"));
    m_text = textCombo(this, QStringLiteral("MetinDeger"));
    m_textStart = textCombo(this, QStringLiteral("MetinBaslangic"));
    m_textEnd = textCombo(this, QStringLiteral("MetinBitis"));

    const QString find = QStringLiteral("Bulunacak Bilgi"), start = QStringLiteral("Başlangıç Değeri"),
                  end = QStringLiteral("Bitiş Değeri");
    // Page 0 holds the choices. Then come date, date range, number, number range, text and text
    // range. ileri() finds a value page as the parent of the widget it focuses.
    m_pages->addWidget(valuePage(QStringLiteral("TARIHSEL"), {{find, m_date}}));
    m_pages->addWidget(valuePage(QStringLiteral("TARIHSEL_ARASINDA"), {{start, m_dateStart}, {end, m_dateEnd}}));
    m_pages->addWidget(valuePage(QStringLiteral("NORMAL_SAYISAN"), {{find, m_number}}));
    m_pages->addWidget(
        valuePage(QStringLiteral("NORMAL_SAYISAN_ARASINDA"), {{start, m_numberStart}, {end, m_numberEnd}}));
    m_pages->addWidget(valuePage(QStringLiteral("METINSEL"), {{QStringLiteral("Aranan Bilgiyi Giriniz"), m_text}}));
    m_pages->addWidget(valuePage(QStringLiteral("METINSEL_ARALIK"),
                                 {{QStringLiteral("Başlangıç Değerini Giriniz"), m_textStart},
                                  {QStringLiteral("Bitiş Değerini Giriniz"), m_textEnd}}));
    // This starts at 1 because the choices page was already given its handles above.
    for (int i = 1; i < m_pages->count(); ++i)
        drag->addHandle(m_pages->widget(i));

    m_back = new QPushButton(QStringLiteral("< GERİ"), this);
    m_back->setObjectName(QStringLiteral("BtnGeri"));
    m_next = new QPushButton(QStringLiteral("İLERİ >"), this);
    m_next->setObjectName(QStringLiteral("BtnIleri"));
    m_finish = new QPushButton(QStringLiteral("SON"), this);
    m_finish->setObjectName(QStringLiteral("BtnSon"));
    m_cancel = new QPushButton(QStringLiteral("Vazgeç"), this);
    m_cancel->setObjectName(QStringLiteral("BtnVazgec"));
    // With auto-default off, pressing Enter does not press one of the wizard buttons on its own.
    for (QPushButton *b : {m_back, m_next, m_finish, m_cancel})
        b->setAutoDefault(false);
    connect(m_back, &QPushButton::clicked, this, &Tsorgulama_secenegi::geri);
    connect(m_next, &QPushButton::clicked, this, &Tsorgulama_secenegi::ileri);
    connect(m_finish, &QPushButton::clicked, this, &Tsorgulama_secenegi::son);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    ScreenKeys::closeOnF12(this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton *b : {m_back, m_next, m_finish, m_cancel})
        buttons->addWidget(b);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_fieldLabel);
    layout->addWidget(m_pages, 1);
    layout->addLayout(buttons);
    setMinimumWidth(420);
}

QWidget *Tsorgulama_secenegi::valuePage(const QString &name, const QList<QPair<QString, QWidget *>> &fields)
{
    // The edit widgets were created with the dialog as parent. Moving them onto this page makes
    // focus->parentWidget() in ileri() return the page. Each heading is kept in m_headings so that
    // ileri() can write the chosen comparison into every page.
    auto *page = new QWidget(m_pages);
    page->setObjectName(name);
    auto *heading = new QLabel(page);
    heading->setObjectName(name + QStringLiteral("_baslik"));
    heading->setStyleSheet(QStringLiteral("font-weight: bold;"));
    m_headings << heading;
    auto *form = new QFormLayout;
    for (const auto &[caption, widget] : fields) {
        widget->setParent(page);
        form->addRow(caption, widget);
    }
    auto *v = new QVBoxLayout(page);
    v->addWidget(heading);
    v->addLayout(form);
    v->addStretch(1);
    return page;
}

void Tsorgulama_secenegi::prepare()
{
    // accepted is reset on each run, so a cancelled run reports false.
    accepted = false;
    m_fieldLabel->setText(QStringLiteral(" Sorgulama Alanı :") + fieldCaption);
    // All eight unchecked: an exclusive group keeps one checked otherwise.
    m_choices->setExclusive(false);
    for (QRadioButton *rb : std::as_const(m_radios))
        rb->setChecked(false);
    m_choices->setExclusive(true);
    // Comparisons that are not allowed for kind are disabled, and the double-click filter then
    // ignores them too.
    for (int i = 0; i < m_radios.size(); ++i)
        m_radios.at(i)->setEnabled(QueryCondition::allowedFor(kComparisons[i], kind));
    // suggestions[0] fills the single text combo, [1] the start combo and [2] the end combo.
    for (int i = 0; i < 3; ++i) {
        QComboBox *c = (i == 0 ? m_text : i == 1 ? m_textStart : m_textEnd);
        c->clear();
        c->addItems(suggestions[i]);
    }
    showPage(m_choicePage);
}

int Tsorgulama_secenegi::execute()
{
    prepare();
    return runModal(this);
}

void Tsorgulama_secenegi::showPage(QWidget *page)
{
    m_pages->setCurrentWidget(page);
    // Back and finish appear only on a value page, and next only on the choices page.
    const bool first = page == m_choicePage;
    m_back->setVisible(!first);
    m_next->setVisible(first);
    m_finish->setVisible(!first);
    if (first) {
        if (QAbstractButton *b = m_choices->checkedButton())
            b->setFocus();
        else
            m_next->setFocus();
    }
}

Comparison Tsorgulama_secenegi::chosen() const
{
    const int id = m_choices->checkedId();
    // checkedId() is -1 when nothing is checked, and Equal is then the fallback. The value pages
    // are reached only after a button has been checked.
    return id >= 0 ? kComparisons[id] : Comparison::Equal;
}

void Tsorgulama_secenegi::ileri()
{
    QAbstractButton *checked = m_choices->checkedButton();
    // The headings are updated before the check, so with nothing checked they show only the label.
    for (QLabel *h : std::as_const(m_headings))
        h->setText(QStringLiteral("Sorgulama Türü:") + (checked ? checked->text() : QString()));
    if (!checked) {
        Msg::warning(QStringLiteral("\r\nSorgulama türünü seçmeniz gerekir."), this);
        return;
    }
    const Comparison c = chosen();
    op = QueryCondition::operatorOf(c);
    const bool between = c == Comparison::Between;
    const QDate today = QDate::currentDate();
    QWidget *focus = nullptr;
    // The values are reset each time forward is pressed, so going back and forth clears what was
    // entered: dates become today, numbers zero and text empty.
    switch (kind) {
    case ColumnKind::Date:
        for (QDateEdit *d : {m_date, m_dateStart, m_dateEnd})
            d->setDate(today);
        focus = between ? m_dateStart : m_date;
        break;
    case ColumnKind::Number:
        for (CurrencyEdit *e : {m_number, m_numberStart, m_numberEnd})
            e->setValue(Currency());
        focus = between ? m_numberStart : m_number;
        break;
    case ColumnKind::Text:
        for (QComboBox *t : {m_text, m_textStart, m_textEnd}) {
            t->setCurrentIndex(-1);
            t->setEditText(QString());
        }
        focus = between ? m_textStart : m_text;
        break;
    }
    // The page shown is the focus widget's parent, which valuePage() made its value page.
    showPage(focus->parentWidget());
    focus->setFocus();
}

void Tsorgulama_secenegi::geri()
{
    showPage(m_choicePage);
}

void Tsorgulama_secenegi::son()
{
    // Returns at once on the choices page, where there is no value to read.
    if (m_pages->currentWidget() == m_choicePage)
        return;
    const Comparison c = chosen();
    QString condition;
    switch (kind) {
    // Empty or unreadable number fields count as zero. Only a date range is checked for a start
    // that comes after its end.
    case ColumnKind::Number:
        condition = c == Comparison::Between
            ? QueryCondition::numberCondition(field, c, numberOf(m_numberStart), numberOf(m_numberEnd))
            : QueryCondition::numberCondition(field, c, numberOf(m_number));
        break;
    case ColumnKind::Date:
        // Example: start 10.05 and end 01.05 shows the error, puts focus on the start field and
        // leaves the dialog open.
        if (c == Comparison::Between && m_dateEnd->date() < m_dateStart->date()) {
            Msg::error(QStringLiteral("\r\nBaşlangıç değeri Bitiş değerinden büyük olamaz."), this);
            m_dateStart->setFocus();
            return;
        }
        condition = c == Comparison::Between
            ? QueryCondition::dateCondition(field, c, m_dateStart->date(), m_dateEnd->date())
            : QueryCondition::dateCondition(field, c, m_date->date());
        break;
    case ColumnKind::Text:
        condition = c == Comparison::Between
            ? QueryCondition::textCondition(field, c, m_textStart->currentText(), m_textEnd->currentText())
            : QueryCondition::textCondition(field, c, m_text->currentText());
        break;
    }
    const QString joined = QueryCondition::join(dateCondition, fixedCondition, condition);
    // If nothing can be joined, an error is shown and the dialog stays open for another try.
    if (joined.isEmpty()) {
        Msg::error(QStringLiteral("\r\nSORGU OLUŞTURULAMADI.\r\n\r\nKOMUT LİSTESİ BOŞ."), this);
        return;
    }
    // filter and accepted are set before accept(), so they hold their values when runModal()
    // returns.
    filter = joined;
    accepted = true;
    accept();
}

bool Tsorgulama_secenegi::eventFilter(QObject *watched, QEvent *event)
{
    // A double-click on an enabled radio button checks it, moves forward and consumes the event. A
    // click on a disabled button goes to the normal handling.
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (auto *rb = qobject_cast<QRadioButton *>(watched); rb && rb->isEnabled()) {
            rb->setChecked(true);
            ileri();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
