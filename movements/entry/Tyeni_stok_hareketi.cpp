/*
 * Window for entering a new stock movement or editing a stored one. The controls are kept by
 * object name in m_text and m_number. HCRD holds the movement as last loaded or saved, and
 * RECSTATUS (NEW__ or EDIT__) chooses what showing, saving and the buttons do. Edits are read back
 * through movementFromControls and compared with HCRD to detect changes. Saving runs
 * MovementStore's prepare and then write, asking the critical-stock questions for new exits. Every
 * key of every child passes through eventFilter into handleKey, which maps the function keys to
 * the buttons by object name.
 */
#include "movements/entry/Tyeni_stok_hareketi.h"

#include "data/RecordHelpers.h"
#include "data/Session.h"
#include "data/WorkTables.h"
#include "dialogs/Messages.h"
#include "dialogs/ModalRunner.h"
#include "dialogs/Tislem_yapiliyordurlan2.h"
#include "movements/entry/TSAMU_LIS.h"
#include "platform/files/ResourceWriter.h"
#include "platform/text/TurkishText.h"
#include "platform/widgets/BackgroundDrag.h"
#include "platform/widgets/CharFilter.h"
#include "platform/widgets/CurrencyEdit.h"
#include "platform/widgets/ScreenKeys.h"
#include "stock/card/Thareketten_stok_tanimlama.h"
#include "stock/lookup/Tstok_sorgulama_listesi.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace MovementStore;

namespace {

const QString kDikkat = QStringLiteral("Dikkat");
const QString kNewMode = QStringLiteral("\r\nYeni kayıt modundasınız.");
const QString kNumberFormat = QStringLiteral(",0.###;-,0.###");
const QString kCards = QStringLiteral("anastokgirisi");
const QString kHelpFile = QStringLiteral("helpmsg.txt");

// For example, code ABC gives "Stok Hareket Kartı [ ABC ]".
QString captionFor(const QString &code)
{
    return QStringLiteral("Stok Hareket Kartı [ ") + code + QStringLiteral(" ]");
}

// One Ok button and no default button; the icon is a warning unless the caller passes another.
void warningBox(const QString &text, QWidget *parent, Msg::Kind icon = Msg::Kind::Warning)
{
    Msg::box(kDikkat, text, icon, Msg::Ok, Msg::NoButton, parent);
}

} // namespace

Tyeni_stok_hareketi::Tyeni_stok_hareketi(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("yeni_stok_hareketi"));
    setWindowTitle(QStringLiteral("Yeni Stok Hareketi"));
    // build must come first, because reset fills and enables the controls it creates.
    build();
    reset();
}

Tyeni_stok_hareketi::~Tyeni_stok_hareketi() = default;

// --- building -------------------------------------------------------------------------

void Tyeni_stok_hareketi::build()
{
    m_drag = new BackgroundDrag(this);
    Panel4 = new QFrame(this);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    Panel4->setFrameShape(QFrame::StyledPanel);
    auto *grid = new QGridLayout(Panel4);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(5);

    // The label is the field's buddy, and its text becomes the field's accessible name. The label
    // goes into the main grid at (row, column); the caller places the field itself.
    auto caption = [&](const QString &text, QWidget *field, int row, int column) {
        auto *l = new QLabel(text, Panel4);
        l->setBuddy(field);
        field->setAccessibleName(text);
        m_drag->addHandle(l);
        grid->addWidget(l, row, column);
    };
    // Each line edit is registered in m_text under its object name, which is how every later
    // method finds it ("Q1", "Q4" and so on). It is created without a parent; adding it to a
    // layout parents it, and q1 and q2 are parented to ANA_BILGI explicitly.
    auto lineEdit = [&](const char *name) {
        auto *e = new QLineEdit;
        e->setObjectName(QString::fromLatin1(name));
        m_text.insert(e->objectName(), e);
        return e;
    };

    // The stock: code and name, in their own panel that a stored movement locks.
    ANA_BILGI = new QFrame(Panel4);
    ANA_BILGI->setObjectName(QStringLiteral("ANA_BILGI"));
    ANA_BILGI->setToolTip(QStringLiteral("F1 : Stok Seç..."));
    auto *stock = new QGridLayout(ANA_BILGI);
    stock->setContentsMargins(0, 0, 0, 0);
    stock->setHorizontalSpacing(8);
    QLineEdit *q1 = lineEdit("Q1");
    q1->setParent(ANA_BILGI);
    q1->setToolTip(QStringLiteral("F1: Stok Seç...\rF2: Ürün Numarasından stok bul\rF3: Barkod'dan stok bul\r"
                                  "F9:Giriş Yapılan Stok Numarasından Sorgula"));
    QLineEdit *q2 = lineEdit("Q2");
    q2->setParent(ANA_BILGI);
    q2->setReadOnly(true);
    // The stock name is only ever filled from the chosen stock, never typed.
    q2->setFocusPolicy(Qt::NoFocus); // skipped by Tab
    // Captions stay in the main grid, so the stock's fields line up with the others.
    caption(QStringLiteral("Stok Kodu"), q1, 0, 0);
    caption(QStringLiteral("Cinsi"), q2, 1, 0);
    stock->addWidget(q1, 0, 0);
    stock->addWidget(q2, 1, 0, 1, 2);
    stock->setColumnStretch(1, 1);
    stock->setVerticalSpacing(5);
    q1->setMinimumWidth(180);
    // The stock panel spans rows 0 and 1 and columns 1 to 3 of the main grid. Disabling ANA_BILGI
    // locks the code and name together.
    grid->addWidget(ANA_BILGI, 0, 1, 2, 3);

    m_date = new QDateEdit(Panel4);
    m_date->setObjectName(QStringLiteral("Q3"));
    m_date->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    m_date->setCalendarPopup(true);
    caption(QStringLiteral("İşlem Tarihi"), m_date, 2, 0);
    grid->addWidget(m_date, 2, 1);

    QLineEdit *q4 = lineEdit("Q4");
    q4->setToolTip(QStringLiteral("Satıcı veya Müşteri Kodu"));
    caption(QStringLiteral("Sat./Müş.Kodu"), q4, 3, 0);
    m_partyButton = new QToolButton(Panel4);
    m_partyButton->setObjectName(QStringLiteral("SpeedButton1"));
    m_partyButton->setText(QStringLiteral("..."));
    m_partyButton->setToolTip(QStringLiteral("Kayıtlı Ürün Satıcı/Ürün Alıcı bilgisi  [F11]"));
    m_partyButton->setAccessibleName(QStringLiteral("Kayıtlı Ürün Satıcı/Ürün Alıcı bilgisi"));
    m_partyButton->setFocusPolicy(Qt::NoFocus);
    connect(m_partyButton, &QToolButton::clicked, this, &Tyeni_stok_hareketi::partyList);
    auto *party = new QHBoxLayout;
    party->setSpacing(2);
    party->addWidget(q4, 1);
    party->addWidget(m_partyButton);
    grid->addLayout(party, 3, 1, 1, 3);

    QLineEdit *q5 = lineEdit("Q5");
    caption(QStringLiteral("Açıklama"), q5, 4, 0);
    grid->addWidget(q5, 4, 1, 1, 3);
    QLineEdit *q6 = lineEdit("Q6");
    caption(QStringLiteral("Evrak No"), q6, 5, 0);
    grid->addWidget(q6, 5, 1);

    // The numbers, in two columns: quantities and price on the left, rates and amounts on the right.
    const struct
    {
        const char *name;
        const char16_t *text;
        int row, column;
    } numbers[] = {{"Q7", u"Giren Miktar", 6, 0}, {"Q8", u"Çıkan Miktar", 7, 0}, {"Q9", u"Fiyat", 8, 0},
                   {"Q10", u"İskonto %", 6, 2},   {"Q11", u"İskonto", 7, 2},     {"Q12", u"KDV %", 8, 2},
                   {"Q13", u"KDV", 9, 2},         {"Q14", u"Tutar", 10, 2}};
    for (const auto &n : numbers) {
        auto *e = new CurrencyEdit(Panel4);
        e->setObjectName(QString::fromLatin1(n.name));
        e->setDisplayFormat(kNumberFormat);
        e->setAlignment(Qt::AlignRight);
        // Each number field is filtered so that eventFilter sees its focus-out and can round and
        // recompute.
        e->installEventFilter(this);
        m_number.insert(e->objectName(), e);
        caption(QString::fromUtf16(n.text), e, n.row, n.column);
        grid->addWidget(e, n.row, n.column + 1);
    }
    // Ctrl+1 to Ctrl+4 are handled in handleKey only while focus is on this field.
    m_number.value(QStringLiteral("Q9"))
        ->setToolTip(QStringLiteral("Ctrl+1 : Stok 1.Fiyat\r\nCtrl+2 : Stok 2.Fiyat\r\nCtrl+3 : Stok 3.Fiyat\r\n"
                                    "Ctrl+4 : Stok 4.Fiyat"));

    QLineEdit *q15 = lineEdit("Q15");
    caption(QStringLiteral("Birimi"), q15, 9, 0);
    grid->addWidget(q15, 9, 1);
    m_kind = new QComboBox(Panel4);
    m_kind->setObjectName(QStringLiteral("Q16"));
    // Typed text stays as the edit text but is never added to the three items.
    m_kind->setEditable(true);
    m_kind->setInsertPolicy(QComboBox::NoInsert);
    m_kind->addItems({QStringLiteral("NORMAL"), QStringLiteral("İADE"), QStringLiteral("ÜRETİM")});
    caption(QStringLiteral("İşlem Cinsi"), m_kind, 10, 0);
    grid->addWidget(m_kind, 10, 1);
    QLineEdit *q17 = lineEdit("Q17");
    caption(QStringLiteral("Özel Numara"), q17, 11, 0);
    grid->addWidget(q17, 11, 1);
    auto *sourceCaption = new QLabel(QStringLiteral("Kaynak Modül :"), Panel4);
    m_drag->addHandle(sourceCaption);
    // Shows the movement's KAYNAK, the module that wrote it. It is filled only by fillControls and
    // is never edited.
    m_source = new QLabel(Panel4);
    m_source->setObjectName(QStringLiteral("Q18"));
    m_source->setAccessibleName(sourceCaption->text());
    QFont bold = m_source->font();
    bold.setBold(true);
    m_source->setFont(bold);
    grid->addWidget(sourceCaption, 11, 2);
    grid->addWidget(m_source, 11, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    grid->setColumnMinimumWidth(1, 150);
    grid->setColumnMinimumWidth(3, 150);
    for (QLineEdit *e : {q4, q5, q6, q15, q17})
        CharFilter::freeText(e);
    CharFilter::freeText(q1);
    ScreenKeys::upperCase(q1); // the code, in Turkish upper case as it is typed

    // The number search panel, shown by F2 and F3 in place of the fields' focus.
    Panel5 = new QFrame(this);
    Panel5->setObjectName(QStringLiteral("Panel5"));
    Panel5->setFrameShape(QFrame::StyledPanel);
    auto *search = new QHBoxLayout(Panel5);
    Label55 = new QLabel(QStringLiteral("Ürün Numarası:"), Panel5);
    Label55->setObjectName(QStringLiteral("Label55"));
    st_brcn = new QLineEdit(Panel5);
    st_brcn->setObjectName(QStringLiteral("st_brcn"));
    st_brcn->setToolTip(QStringLiteral("Esc : İptal\rEnter : Numara sorgula"));
    Label55->setBuddy(st_brcn);
    st_brcn->setAccessibleName(QStringLiteral("Numara"));
    CharFilter::freeText(st_brcn);
    auto *find = new QPushButton(QStringLiteral("Bul"), Panel5);
    find->setObjectName(QStringLiteral("RzButton17"));
    auto *hide = new QPushButton(QStringLiteral("x"), Panel5);
    hide->setObjectName(QStringLiteral("RzButton7s"));
    hide->setAccessibleName(QStringLiteral("Kapat"));
    hide->setFixedWidth(28);
    connect(find, &QPushButton::clicked, this, &Tyeni_stok_hareketi::findByNumber);
    connect(hide, &QPushButton::clicked, this, &Tyeni_stok_hareketi::closeNumberSearch);
    search->addWidget(Label55);
    search->addWidget(st_brcn, 1);
    search->addWidget(find);
    search->addWidget(hide);
    Panel5->hide();

    // The buttons on the right.
    m_buttons = new QWidget(this);
    m_buttons->setObjectName(QStringLiteral("buttons"));
    auto *column = new QVBoxLayout(m_buttons);
    column->setContentsMargins(0, 0, 0, 0);
    // Each button's object name is also the key that handleKey's click looks up, so a name and its
    // function key must stay in step.
    const struct
    {
        const char *name;
        const char16_t *text;
        const char16_t *hint;
        void (Tyeni_stok_hareketi::*slot)();
    } buttons[] = {
        {"MBtn1", u"YENİ Hareket", u"Kısayol : F5", &Tyeni_stok_hareketi::newMovement},
        {"MBtn2", u"Hareket KAYDET", u"Kısayol : F6", &Tyeni_stok_hareketi::saveMovement},
        {"MBtn3", u"Hareket SİL", u"Kısayol : F7", &Tyeni_stok_hareketi::deleteMovement},
        {"MBtn4", u"Değişiklik İptali", u"Kısayol : F8", &Tyeni_stok_hareketi::undoChanges},
        {"MBtn3x", u"Stok Listesi", u"Kısayol : F1", &Tyeni_stok_hareketi::chooseStock},
        {"MBtn2x", u"Stok Detay Bilgi", u"Kısayol : F10", &Tyeni_stok_hareketi::stockDetails},
        {"MBtn5", u"Hareket Yardım", nullptr, &Tyeni_stok_hareketi::showHelp},
    };
    for (const auto &b : buttons) {
        auto *button = new QPushButton(QString::fromUtf16(b.text), m_buttons);
        button->setObjectName(QString::fromLatin1(b.name));
        if (b.hint)
            button->setToolTip(QString::fromUtf16(b.hint));
        // With no auto-default button, Enter is left to ScreenKeys::moveOnEnter instead of
        // pressing a button.
        button->setAutoDefault(false);
        button->setMinimumWidth(150);
        connect(button, &QPushButton::clicked, this, b.slot);
        column->addWidget(button);
    }
    column->addStretch();
    auto *closeButton = new QPushButton(QStringLiteral("Giriş Sayfası"), m_buttons);
    closeButton->setObjectName(QStringLiteral("MBtn15"));
    closeButton->setToolTip(QStringLiteral("Kısayol :F12"));
    closeButton->setAutoDefault(false);
    // close() goes through closeEvent, which asks before unsaved changes are dropped.
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
    ScreenKeys::closeOnF12(this);
    column->addWidget(closeButton);

    auto *left = new QVBoxLayout;
    left->addWidget(Panel4);
    left->addWidget(Panel5);
    left->addStretch();
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addWidget(m_buttons);
    m_drag->addHandle(Panel4);

    // The window sees every key before its controls.
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(this);
    // The stock name and the party button take no focus, so Tab skips them.
    setTabOrder(q1, m_date);
    setTabOrder(m_date, q4);
    setTabOrder(q4, q5);
    setTabOrder(q5, q6);
    setTabOrder(q6, m_number.value(QStringLiteral("Q7")));
    QWidget *previous = m_number.value(QStringLiteral("Q7"));
    for (const char *name : {"Q8", "Q9", "Q10", "Q11", "Q12", "Q13", "Q14"}) {
        QWidget *next = m_number.value(QString::fromLatin1(name));
        setTabOrder(previous, next);
        previous = next;
    }
    setTabOrder(previous, q15);
    setTabOrder(q15, m_kind);
    setTabOrder(m_kind, q17);
}

// --- the controls and the movement ---------------------------------------------------------

void Tyeni_stok_hareketi::setNumber(const QString &name, Currency value)
{
    // A number field holds its value as shown: three decimals.
    m_number.value(name)->setValue(shown(value));
}

Currency Tyeni_stok_hareketi::number(const QString &name) const
{
    // Returns the field's current value, whether or not it has been rounded by numberLeft yet.
    return m_number.value(name)->value();
}

TStokHareketAllOf Tyeni_stok_hareketi::movementFromControls() const
{
    // Starts from HCRD, so fields that have no control, such as GIZLI_NO and KAYNAK, carry over
    // from the loaded or new movement.
    TStokHareketAllOf m = HCRD;
    auto t = [this](const char *n) { return m_text.value(QString::fromLatin1(n))->text(); };
    auto v = [this](const char *n) { return number(QString::fromLatin1(n)); };
    m.STOK_KODU = t("Q1");
    m.CINSI = t("Q2");
    m.TARIHI = m_date->date();
    m.ISLEMYAPILAN = t("Q4");
    m.ACIKLAMA1 = t("Q5");
    m.EVRAKNO = t("Q6");
    m.GIREN = v("Q7");
    m.CIKAN = v("Q8");
    m.FIYAT = v("Q9");
    m.ISKONTO = v("Q10");
    m.ISK_TUT = v("Q11");
    m.KDV = v("Q12");
    m.KDV_TUT = v("Q13");
    m.TUTAR = v("Q14");
    m.BIRIMI = t("Q15");
    m.ISLEMCINSI = m_kind->currentText();
    m.OZELNO = t("Q17");
    return m;
}

void Tyeni_stok_hareketi::fillControls(const TStokHareketAllOf &m)
{
    auto t = [this](const char *n, const QString &text) {
        QLineEdit *e = m_text.value(QString::fromLatin1(n));
        e->setText(text);
        e->setCursorPosition(0);
    };
    t("Q1", m.STOK_KODU);
    t("Q2", m.CINSI);
    // A movement without a valid date shows today's date, and movementFromControls will then read
    // that date back.
    m_date->setDate(m.TARIHI.isValid() ? m.TARIHI : QDate::currentDate());
    t("Q4", m.ISLEMYAPILAN);
    t("Q5", m.ACIKLAMA1);
    t("Q6", m.EVRAKNO);
    setNumber(QStringLiteral("Q7"), m.GIREN);
    setNumber(QStringLiteral("Q8"), m.CIKAN);
    setNumber(QStringLiteral("Q9"), m.FIYAT);
    setNumber(QStringLiteral("Q10"), m.ISKONTO);
    setNumber(QStringLiteral("Q11"), m.ISK_TUT);
    setNumber(QStringLiteral("Q12"), m.KDV);
    setNumber(QStringLiteral("Q13"), m.KDV_TUT);
    setNumber(QStringLiteral("Q14"), m.TUTAR);
    t("Q15", m.BIRIMI);
    m_kind->setEditText(m.ISLEMCINSI);
    t("Q17", m.OZELNO);
    m_source->setText(m.KAYNAK);
}

bool Tyeni_stok_hareketi::HModif() const
{
    // True when MovementStore::differs finds no difference between the controls and HCRD. The
    // callers treat false as unsaved changes.
    return !MovementStore::differs(movementFromControls(), HCRD);
}

void Tyeni_stok_hareketi::setFieldsEnabled(bool enabled)
{
    for (QLineEdit *e : std::as_const(m_text))
        e->setEnabled(enabled);
    for (CurrencyEdit *e : std::as_const(m_number))
        e->setEnabled(enabled);
    m_date->setEnabled(enabled);
    m_kind->setEnabled(enabled);
    m_partyButton->setEnabled(enabled);
}

void Tyeni_stok_hareketi::reset()
{
    // Fields are enabled first, because a movement of another module left them disabled.
    setFieldsEnabled(true);
    setWindowTitle(QStringLiteral("Yeni Stok Hareketi"));
    // reset leaves RECSTATUS as it is; newMovement sets NEW__ after calling it.
    HCRD = MovementStore::newMovement();
    fillControls(HCRD);
    // Index 0 is NORMAL, whatever ISLEMCINSI fillControls put in the edit text.
    m_kind->setCurrentIndex(0);
    ANA_BILGI->setEnabled(true);
    closeNumberSearch();
    m_text.value(QStringLiteral("Q1"))->setFocus();
}

void Tyeni_stok_hareketi::GooHRecord(int recordNumber)
{
    {
        BusyNotice notice(QStringLiteral("STOK HAREKET KARTI YÜKLENİYOR... LÜTFEN BEKLEYİN..."));
        MovementStore::load(recordNumber, HCRD);
        fillControls(HCRD);
        setWindowTitle(captionFor(HCRD.STOK_KODU));
        RECSTATUS = EDIT__;
        // A movement of another module is read-only here.
        setFieldsEnabled(HCRD.KAYNAK == ownSource());
        closeNumberSearch();
    }
    // A stored movement's stock and party picker stay locked even when its fields are editable.
    ANA_BILGI->setEnabled(false);
    m_partyButton->setEnabled(false);
    if (m_date->isEnabled())
        m_date->setFocus();
}

bool Tyeni_stok_hareketi::busy() const
{
    // True while the Tislem_yapiliyordurlan2 instance is visible; deleteMovement does nothing
    // then.
    return Tislem_yapiliyordurlan2::instance()->isVisible();
}

void Tyeni_stok_hareketi::fillStock(const QString &code, const QString &name, const QString &unit, Currency vat,
                                    Currency discount, Currency price)
{
    m_text.value(QStringLiteral("Q1"))->setText(code);
    m_text.value(QStringLiteral("Q2"))->setText(name);
    m_text.value(QStringLiteral("Q2"))->setCursorPosition(0);
    m_text.value(QStringLiteral("Q15"))->setText(unit);
    setNumber(QStringLiteral("Q12"), vat);
    setNumber(QStringLiteral("Q10"), discount);
    setNumber(QStringLiteral("Q9"), price);
    // Focus moves on to the party code, the next field after the stock.
    m_text.value(QStringLiteral("Q4"))->setFocus();
}

// --- amounts --------------------------------------------------------------------------------

void Tyeni_stok_hareketi::recompute()
{
    TStokHareketAllOf m = movementFromControls();
    // computeAmounts derives the movement's amounts from the other values; only the discount
    // amount, VAT amount and total are written back.
    computeAmounts(m);
    setNumber(QStringLiteral("Q11"), m.ISK_TUT);
    setNumber(QStringLiteral("Q13"), m.KDV_TUT);
    setNumber(QStringLiteral("Q14"), m.TUTAR);
}

void Tyeni_stok_hareketi::numberLeft(CurrencyEdit *field)
{
    // The value is rounded to what it shows first, so the amounts are computed from the same value
    // the user sees.
    field->setValue(shown(field->value()));
    const QString name = field->objectName();
    // An entry and an exit quantity exclude each other: typing 5 in Q7 while Q8 holds 3 sets Q8 to
    // zero.
    if (name == u"Q7" && !field->value().isZero())
        setNumber(QStringLiteral("Q8"), {});
    else if (name == u"Q8" && !field->value().isZero())
        setNumber(QStringLiteral("Q7"), {});
    recompute();
}

void Tyeni_stok_hareketi::priceFromCard(int which)
{
    const QString code = m_text.value(QStringLiteral("Q1"))->text();
    if (code.isEmpty())
        return;
    // The card must exist exactly once; a count of zero or more than one warns and leaves the
    // price unchanged.
    const int count = SQLFILTER(SqlValue::exact(code), QStringLiteral("STOK_KODU"), kCards, 0);
    if (count == 0) {
        Msg::warning(QStringLiteral("\r\nStok bulunamadı."), this);
    } else if (count == 1) {
        // which comes from Ctrl+1 to Ctrl+4, so Ctrl+3 reads FIYAT3.
        setNumber(QStringLiteral("Q9"),
                  GetFieldValueR(kCards, QStringLiteral("STOK_KODU"), code, QStringLiteral("FIYAT%1").arg(which)));
    } else {
        Msg::warning(QStringLiteral("\r\nBirden fazla stok bulundu."), this);
    }
    // Runs even after a warning, so the amounts always match the price shown.
    recompute();
}

// --- showing and closing --------------------------------------------------------------------

void Tyeni_stok_hareketi::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Shows from the window system, such as restoring a minimized window, keep the current edits;
    // only a show by the program resets or reloads.
    if (event->spontaneous())
        return;
    recdel_ = false;
    if (RECSTATUS == NEW__)
        reset();
    else if (RECSTATUS == EDIT__)
        GooHRecord(HCRD.GIZLI_NO);
}

void Tyeni_stok_hareketi::closeEvent(QCloseEvent *event)
{
    // After a delete, recdel_ skips the question, since the movement is gone.
    if (!recdel_ && !HModif()
        && Msg::box(kDikkat,
                    QStringLiteral("Stok Hareket kartında değişiklikler olmuş. Değişiklikler iptal edilecek. "
                                   "İşleme devam edilsin mi?"),
                    Msg::Kind::Confirmation, Msg::Yes | Msg::No, Msg::No, this)
            != Msg::Yes) {
        event->ignore();
        return;
    }
    // The search panel is put away so the next show starts with the fields usable.
    Panel4->setEnabled(true);
    Panel5->hide();
    event->accept(); // hidden, not freed
}

// --- the buttons ----------------------------------------------------------------------------

void Tyeni_stok_hareketi::newMovement()
{
    if (!HModif()
        && Msg::box(kDikkat,
                    QStringLiteral("\r\nAktif Stok Hareket Kartında değişiklikler yapılmış. Değişiklikler iptal "
                                   "edilecek.\r\n\r\nişleme devam edilsin mi?"),
                    Msg::Kind::Warning, Msg::Yes | Msg::No, Msg::No, this)
            != Msg::Yes)
        return;
    // The notice lasts until this method returns, covering reset.
    BusyNotice notice(QStringLiteral("YENİ KART AÇILIYOR... LÜTFEN BEKLEYİN..."), {m_buttons});
    reset();
    RECSTATUS = NEW__;
}

void Tyeni_stok_hareketi::saveMovement()
{
    // The date field is disabled only for a movement of another module, and such a movement's code
    // is left as stored.
    const bool otherModule = !m_date->isEnabled();
    QLineEdit *q1 = m_text.value(QStringLiteral("Q1"));
    // The code is upper-cased with Turkish rules and trimmed before prepare checks it.
    if (!otherModule)
        q1->setText(TRUpperCase(q1->text()).trimmed());
    SaveOutcome o = prepare(movementFromControls(), otherModule);
    if (o.result == SaveResult::OutOfRange) {
        Msg::warning(o.rangeMessage, this);
        // Maps the column that prepare reports as out of range to its field so focus can be moved
        // there. An unmapped column finds no field and focus stays put.
        static const QHash<QString, QString> controls{
            {QStringLiteral("GIREN"), QStringLiteral("Q7")},    {QStringLiteral("CIKAN"), QStringLiteral("Q8")},
            {QStringLiteral("FIYAT"), QStringLiteral("Q9")},    {QStringLiteral("ISKONTO"), QStringLiteral("Q10")},
            {QStringLiteral("ISK_TUT"), QStringLiteral("Q11")}, {QStringLiteral("KDV"), QStringLiteral("Q12")},
            {QStringLiteral("KDV_TUT"), QStringLiteral("Q13")}, {QStringLiteral("TUTAR"), QStringLiteral("Q14")}};
        if (CurrencyEdit *field = m_number.value(controls.value(o.rangeColumn)))
            field->setFocus();
        return;
    }
    if (o.result != SaveResult::Saved) {
        Msg::warning(saveMessage(o.result).text, this);
        // Only the two stock errors move focus to the code.
        if (o.result == SaveResult::EmptyCode || o.result == SaveResult::NoCard)
            q1->setFocus();
        return;
    }
    // The controls show the values as they will be stored, amounts recomputed.
    fillControls(o.movement);

    if (RECSTATUS == EDIT__) {
        // An edit is written against HCRD, the stored version, with no critical-stock questions.
        o = write(o.movement, HCRD, EDIT__);
    } else {
        bool go = true;
        {
            BusyNotice notice(QStringLiteral("STOK HAREKET KARTI KADEDİLİYOR... LÜTFEN BEKLEYİN..."), {m_buttons});
            const TStokHareketAllOf prepared = o.movement;
            // The questions are asked with nothing held; the save checks the
            // answer against the balance at its commit, and when another
            // till's exit has made it wrong, they are asked again.
            do {
                CriticalAnswer answer = CriticalAnswer::NotChecked;
                // The critical check runs only for an exit quantity above zero. Without one, the
                // answer stays NotChecked.
                if (prepared.CIKAN > Currency()) {
                    const CriticalCheck check = criticalCheck(prepared.STOK_KODU, prepared.CIKAN);
                    go = check.ok;
                    // When the check returns no questions, the answer is NothingAsked. Otherwise
                    // it is GoOn, and any No below stops the save.
                    answer = check.questions.isEmpty() ? CriticalAnswer::NothingAsked : CriticalAnswer::GoOn;
                    for (const QString &question : check.questions) {
                        if (!go)
                            break;
                        Msg::Message m;
                        m.kind = Msg::Kind::Warning;
                        m.text = question;
                        m.buttons = Msg::Buttons(Msg::Yes) | Msg::No;
                        go = Msg::show(m, this).button == Msg::Yes;
                    }
                }
                // When check.ok is false, go is already false, so nothing is written and no
                // question is shown.
                if (go)
                    o = write(prepared, HCRD, NEW__, answer);
            } while (go && o.result == SaveResult::CriticalChanged);
        }
        if (!go) {
            // After the notice has gone, so the focus lands in this window.
            activateWindow();
            m_number.value(QStringLiteral("Q8"))->setFocus();
            return;
        }
    }
    // The message and its icon both come from saveMessage for the write's result.
    if (o.result != SaveResult::Saved) {
        const ScreenMessage m = saveMessage(o.result);
        warningBox(m.text, this, m.errorIcon ? Msg::Kind::Error : Msg::Kind::Warning);
        return;
    }
    // HCRD takes the written movement, so HModif is true again right after a save.
    HCRD = o.movement;
    fillControls(HCRD);
    RECSTATUS = EDIT__;
    // Once saved, the stock and party picker are locked, as for any stored movement.
    ANA_BILGI->setEnabled(false);
    m_partyButton->setEnabled(false);
    setWindowTitle(captionFor(HCRD.STOK_KODU));
}

void Tyeni_stok_hareketi::deleteMovement()
{
    if (busy())
        return;
    if (RECSTATUS == NEW__) {
        warningBox(kNewMode, this);
        return;
    }
    if (Msg::box(kDikkat, QStringLiteral("\r\nAktif Stok Hareket Kartı Silinecek.\r\n\r\nişleme devam edilsin mi?"),
                 Msg::Kind::Warning, Msg::Yes | Msg::No, Msg::No, this)
        != Msg::Yes)
        return;
    // A disabled date field means the movement belongs to another module, so a second confirmation
    // is asked.
    if (!m_date->isEnabled()
        && Msg::box(kDikkat,
                    QStringLiteral("\r\nSilmeye çalıştığınız stok hareketi Stok Modülünden giriş yapılmamış.\r\n\r\n"
                                   "Hareket silinmesi sonrası hesaplamalarda tutarsızlık olabilir.\r\n\r\n"
                                   "Aktif hareket hangi modülden yapılmış ise o modülden silmeniz, deiştirmeniz "
                                   "önerilir.\r\n\r\nİşleme devam edilsin mi?"),
                    Msg::Kind::Warning, Msg::Yes | Msg::No, Msg::No, this)
            != Msg::Yes)
        return;
    if (!MovementStore::remove(HCRD.GIZLI_NO)) {
        Msg::warning(QStringLiteral("\r\nKayıt silinemedi."), this);
        return;
    }
    Msg::warning(QStringLiteral("\r\nİşlem tamamlandı."), this);
    // Set before close() so that closeEvent does not ask about changes to a deleted movement.
    recdel_ = true;
    close();
}

void Tyeni_stok_hareketi::undoChanges()
{
    if (RECSTATUS == NEW__) {
        warningBox(kNewMode, this);
        return;
    }
    // HModif true means the controls match HCRD, so there is nothing to undo.
    if (HModif()) {
        Msg::information(QStringLiteral("\r\nHerhangi bir değişiklik olmamış."), this);
        return;
    }
    fillControls(HCRD);
}

void Tyeni_stok_hareketi::chooseStock()
{
    // The stock of a stored movement cannot be changed.
    if (RECSTATUS == EDIT__) {
        warningBox(QStringLiteral("\r\nKayıtlı Stok hareketinin Stok Kod ve Adını değiştiremezsiniz."), this);
        return;
    }
    // Without a lookup query there is no list to open, and F1 does nothing.
    if (!m_lookupQuery)
        return;
    // The run's one list for this query: its search column, price column and
    // sort stay from one call to the next.
    Tstok_sorgulama_listesi *list = Tstok_sorgulama_listesi::instance(m_lookupQuery);
    list->execute();
    if (!list->confirmed)
        return;
    const TStokValue &v = list->stokvalues;
    // The price comes from FIYAT1 of the chosen stock.
    fillStock(v.STOK_KODU, v.CINSI, v.BIRIMI, v.KDV, v.ISKONTO, v.FIYAT1);
}

void Tyeni_stok_hareketi::stockDetails()
{
    if (RECSTATUS == NEW__) {
        warningBox(kNewMode, this);
        return;
    }
    const QString code = m_text.value(QStringLiteral("Q1"))->text();
    bool ok = false;
    // Opens details only when the code matches exactly one card and the count itself succeeded.
    if (SQLFILTER(SqlValue::exact(code), QStringLiteral("STOK_KODU"), kCards, 0, &ok) != 1 || !ok) {
        Msg::warning(QStringLiteral("\r\nStok Kartına erişilemiyor."), this);
        return;
    }
    Thareketten_stok_tanimlama::openCardDetails(code);
}

void Tyeni_stok_hareketi::showHelp()
{
    // The help file is written out from the resources when it is missing, and then the section
    // between the y4 tags is shown.
    const QString path = session().programDir + kHelpFile;
    if (!QFile::exists(path))
        writeResourceFile(path, kHelpFile, false);
    Msg::Message m;
    m.kind = Msg::Kind::Confirmation;
    m.text = ReadSection(QStringLiteral("<y4>"), QStringLiteral("</y4>"), kHelpFile);
    m.buttons = Msg::Ok;
    Msg::show(m, this);
}

void Tyeni_stok_hareketi::partyList()
{
    // The stock panel is enabled only for a new movement, so the party list cannot be opened for a
    // stored one; F11 reaches here even when the button is disabled.
    if (!ANA_BILGI->isEnabled())
        return;
    QString value;
    if (!TSAMU_LIS::choose(&value, this))
        return;
    // The chosen party replaces the typed code, and focus moves on to the description.
    m_text.value(QStringLiteral("Q4"))->setText(value);
    m_text.value(QStringLiteral("Q5"))->setFocus();
}

void Tyeni_stok_hareketi::openNumberSearch(bool barcode)
{
    if (!ANA_BILGI->isEnabled())
        return;
    // F3 searches by barcode in BARKODNO; F2 searches by code in STOK_KODU.
    Label55->setText(barcode ? QStringLiteral("Ürün Barkod Numarası :") : QStringLiteral("Ürün Numarası:"));
    m_searchColumn = barcode ? QStringLiteral("BARKODNO") : QStringLiteral("STOK_KODU");
    // The field panel is disabled while the search panel is open, so only the number field takes
    // input.
    Panel4->setEnabled(false);
    st_brcn->clear();
    Panel5->show();
    st_brcn->setFocus();
}

void Tyeni_stok_hareketi::findByNumber()
{
    // The field panel is re-enabled before the search so that fillStock can move focus into Q4.
    Panel4->setEnabled(true);
    const QString text = st_brcn->text();
    Panel5->hide();
    searchStock(m_searchColumn, text);
    m_text.value(QStringLiteral("Q4"))->setFocus();
}

void Tyeni_stok_hareketi::closeNumberSearch()
{
    Panel5->hide();
    Panel4->setEnabled(true);
}

void Tyeni_stok_hareketi::searchStock(const QString &column, const QString &text)
{
    // Blank input does nothing.
    if (text.trimmed().isEmpty())
        return;
    bool ok = false;
    const int count = SQLFILTER(SqlValue::exact(text), column, kCards, 0, &ok);
    if (!ok)
        return; // reported; nothing is filled from a failed count
    if (count == 0) {
        // An unknown number offers to define a new card. Its code field is prefilled with the
        // searched text, and a confirmed card fills the stock fields from the dialog.
        if (Msg::confirm(
                QStringLiteral("\r\nGİRMİŞ OLDUĞUNUZ STOK NUMARASI BULUNAMADI.\r\n\r\nTANIMLAMAK İSTERMİSİNİZ."),
                Msg::Buttons(Msg::Yes) | Msg::No, Msg::NoButton, this)
            != Msg::Yes)
            return;
        Thareketten_stok_tanimlama *d = Thareketten_stok_tanimlama::instance();
        d->paramx = QLatin1Char('N');
        d->prepare();
        d->DBEdit1->setText(text);
        runModal(d);
        if (d->DURUM)
            fillStock(d->DBEdit1->text(), d->DBEdit2->text(), d->DBEdit3->currentText(), d->DBEdit14->value(),
                      d->DBEdit15->value(), d->DBEdit8->value());
        return;
    }
    TStokValue v;
    QString error;
    // The price column is chosen through the m_priceChoice callback when one is set, and is 0
    // otherwise.
    const int priceChoice = m_priceChoice ? m_priceChoice() : 0;
    // Reached for one match or several; GetStokValue decides which card's values come back, and on
    // failure nothing is filled.
    if (!GetStokValue(column, text, priceChoice, v, &error))
        return;
    fillStock(v.STOK_KODU, v.CINSI, v.BIRIMI, v.KDV, v.ISKONTO, v.FIYAT1);
}

// --- keys -----------------------------------------------------------------------------------

bool Tyeni_stok_hareketi::eventFilter(QObject *watched, QEvent *event)
{
    // A key that handleKey handles is consumed before the control sees it.
    if (event->type() == QEvent::KeyPress && handleKey(watched, static_cast<QKeyEvent *>(event)))
        return true;
    if (event->type() == QEvent::FocusOut)
        if (auto *e = qobject_cast<CurrencyEdit *>(watched); e && m_number.value(e->objectName()) == e)
            numberLeft(e);
    return QWidget::eventFilter(watched, event);
}

void Tyeni_stok_hareketi::keyPressEvent(QKeyEvent *event)
{
    // Keys pressed while the window itself has focus get the same handling as keys in its
    // controls.
    if (!handleKey(this, event))
        QWidget::keyPressEvent(event);
}

bool Tyeni_stok_hareketi::handleKey(QObject *watched, QKeyEvent *key)
{
    // Clicks a button by object name only when it exists and is enabled, but consumes the key
    // either way.
    auto click = [this](const char *name) {
        if (auto *b = m_buttons->findChild<QPushButton *>(QString::fromLatin1(name)); b && b->isEnabled())
            b->click();
        return true;
    };
    // Keeps only Ctrl, Alt and Shift, so that a keypad flag does not stop F2 or F3.
    const Qt::KeyboardModifiers mods = key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    QLineEdit *q1 = m_text.value(QStringLiteral("Q1"));
    // In the number search field, Escape cancels the search and Enter runs it, before the general
    // keys below.
    if (watched == st_brcn) {
        if (key->key() == Qt::Key_Escape) {
            closeNumberSearch();
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            findByNumber();
            return true;
        }
    }
    switch (key->key()) {
    case Qt::Key_F1: return click("MBtn3x");
    case Qt::Key_F2:
    case Qt::Key_F3:
        // F2 or F3 with any modifier is consumed but does nothing.
        if (mods == Qt::NoModifier)
            openNumberSearch(key->key() == Qt::Key_F3);
        return true;
    case Qt::Key_F5: return click("MBtn1");
    case Qt::Key_F6: return click("MBtn2");
    case Qt::Key_F7: return click("MBtn3");
    case Qt::Key_F8: return click("MBtn4");
    case Qt::Key_F9:
        // F9 searches by the typed code only when pressed in the code field; elsewhere it is
        // consumed.
        if (watched == q1)
            searchStock(QStringLiteral("STOK_KODU"), q1->text());
        return true;
    case Qt::Key_F10: return click("MBtn2x");
    case Qt::Key_F11: partyList(); return true;
    case Qt::Key_1:
    case Qt::Key_2:
    case Qt::Key_3:
    case Qt::Key_4:
        // Ctrl alone with a digit of the main block (not the keypad).
        if (watched == m_number.value(QStringLiteral("Q9")) && key->modifiers() == Qt::ControlModifier) {
            priceFromCard(key->key() - Qt::Key_0);
            return true;
        }
        break;
    case Qt::Key_Return:
    // moveOnEnter's return value decides whether Enter is consumed.
    case Qt::Key_Enter: return ScreenKeys::moveOnEnter(this, watched, key);
    default: break;
    }
    return false;
}
