/*
 * A modal dialog that either shows one stock card read-only with its purchase, sale and balance
 * figures, or takes a short new card and stores it through CardStore. paramx chooses the mode: 'G'
 * views the card coded ISLEM_GORECEK_STOK_KODU, and any other value enters a new card. execute
 * runs prepare and then the modal loop, so callers set paramx, the code or givenName before it.
 * After a run, DURUM and STOK_REC_ID_ tell whether a card was stored and which record it got, and
 * the fields hold that card. Key filters on the fields let F5, Esc, Ctrl+F2 and Enter act wherever
 * the focus is.
 */
#include "stock/card/Thareketten_stok_tanimlama.h"

#include "data/DataReport.h"
#include "data/RecordHelpers.h"
#include "data/Session.h"
#include "data/StockFigures.h"
#include "dialogs/ListFillers.h"
#include "dialogs/Messages.h"
#include "dialogs/ModalRunner.h"
#include "dialogs/SharedInstance.h"
#include "platform/number/Formats.h"
#include "platform/text/TurkishText.h"
#include "platform/widgets/BackgroundDrag.h"
#include "platform/widgets/CharFilter.h"
#include "platform/widgets/CurrencyEdit.h"
#include "platform/widgets/ScreenKeys.h"
#include "stock/core/CardStore.h"

#include <QComboBox>
#include <QDate>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kNumberFormat = QStringLiteral(",0.00;-,0.00");

QLineEdit *lineEdit(QWidget *parent, const QString &name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    return e;
}

// The combos are editable but never add typed text to their list, so a typed unit, class or group
// lives only as edit text.
QComboBox *combo(QWidget *parent, const QString &name)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(name);
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    return c;
}

CurrencyEdit *number(QWidget *parent, const QString &name)
{
    auto *e = new CurrencyEdit(parent);
    e->setObjectName(name);
    e->setDisplayFormat(kNumberFormat);
    e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return e;
}

void clearCombo(QComboBox *c)
{
    // Both the selection and any typed text are dropped, so a new card starts with all three lists
    // blank.
    c->setCurrentIndex(-1);
    c->setEditText(QString());
}

} // namespace

Thareketten_stok_tanimlama::Thareketten_stok_tanimlama(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Thareketten_stok_tanimlama"));
    // The dialog has only a title and a close button, with no minimise or maximise.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    buildUi();
}

Thareketten_stok_tanimlama::~Thareketten_stok_tanimlama() = default;

Thareketten_stok_tanimlama *Thareketten_stok_tanimlama::instance()
{
    return sharedInstance<Thareketten_stok_tanimlama>();
}

void Thareketten_stok_tanimlama::buildUi()
{
    m_drag = new BackgroundDrag(this);
    // The field with the focus stands out; a card shown read-only stays legible.
    setStyleSheet(QStringLiteral("QLineEdit:focus, QComboBox:focus { background: #fff7c2; }"
                                 "QLineEdit:disabled, QComboBox:disabled { color: #1e1e1e; }"
                                 "QLabel#BUGUN { font-weight: bold; }"
                                 "QLabel#MEVCUT { font-weight: bold; }"));

    m_entryPanel = new QFrame(this);
    m_entryPanel->setObjectName(QStringLiteral("entryPanel"));
    m_entryPanel->setFrameShape(QFrame::StyledPanel);
    m_drag->addHandle(m_entryPanel);
    auto *grid = new QGridLayout(m_entryPanel);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4);

    QWidget *p = m_entryPanel;
    // The control names do not follow screen order. DBEdit5x is Grubu, DBEdit5 is Açıklama 1, and
    // DBEdit16 is Özel Kod 2. The Ctrl+F2 of the tooltip is handled in eventFilter through
    // showLastCard.
    DBEdit1 = lineEdit(p, QStringLiteral("DBEdit1"));
    DBEdit1->setToolTip(QStringLiteral("Son Stok Hareket Kodu için Ctrl + F2 tuş kombinasyonunu kullanabilirsiniz"));
    Edit1 = lineEdit(p, QStringLiteral("Edit1"));
    Edit2 = lineEdit(p, QStringLiteral("Edit2"));
    Edit3 = lineEdit(p, QStringLiteral("Edit3"));
    DBEdit2 = lineEdit(p, QStringLiteral("DBEdit2"));
    DBEdit3 = combo(p, QStringLiteral("DBEdit3"));
    DBEdit4 = combo(p, QStringLiteral("DBEdit4"));
    DBEdit5x = combo(p, QStringLiteral("DBEdit5x"));
    DBEdit5 = lineEdit(p, QStringLiteral("DBEdit5"));
    DBEdit6 = lineEdit(p, QStringLiteral("DBEdit6"));
    DBEdit7 = lineEdit(p, QStringLiteral("DBEdit7"));
    DBEdit8 = number(p, QStringLiteral("DBEdit8"));
    DBEdit9 = number(p, QStringLiteral("DBEdit9"));
    DBEdit10 = number(p, QStringLiteral("DBEdit10"));
    DBEdit11 = number(p, QStringLiteral("DBEdit11"));
    DBEdit12 = lineEdit(p, QStringLiteral("DBEdit12"));
    DBEdit16 = lineEdit(p, QStringLiteral("DBEdit16"));
    DBEdit13 = number(p, QStringLiteral("DBEdit13"));
    DBEdit14 = number(p, QStringLiteral("DBEdit14"));
    DBEdit15 = number(p, QStringLiteral("DBEdit15"));

    // Rows of the panel: full-width fields first, then pairs side by side.
    auto caption = [&](const QString &text, QWidget *buddy) {
        auto *l = new QLabel(text, p);
        l->setBuddy(buddy);
        m_drag->addHandle(l);
        return l;
    };
    // row is captured by reference and shared by wide and pair, so the order of the calls below is
    // the order of the rows on screen.
    int row = 0;
    auto wide = [&](const QString &text, QWidget *field) {
        grid->addWidget(caption(text, field), row, 0);
        // A wide field spans columns 1 to 3, so it lines up with both fields of a pair.
        grid->addWidget(field, row, 1, 1, 3);
        ++row;
    };
    auto pair = [&](const QString &a, QWidget *fa, const QString &b, QWidget *fb) {
        grid->addWidget(caption(a, fa), row, 0);
        grid->addWidget(fa, row, 1);
        grid->addWidget(caption(b, fb), row, 2);
        grid->addWidget(fb, row, 3);
        ++row;
    };
    wide(QStringLiteral("Stok Kodu"), DBEdit1);
    wide(QStringLiteral("Barkod No"), Edit1);
    pair(QStringLiteral("Raf No"), Edit2, QStringLiteral("Göz No"), Edit3);
    wide(QStringLiteral("Cinsi"), DBEdit2);
    wide(QStringLiteral("Birimi"), DBEdit3);
    wide(QStringLiteral("Sınıfı"), DBEdit4);
    wide(QStringLiteral("Grubu"), DBEdit5x);
    wide(QStringLiteral("Açıklama 1"), DBEdit5);
    wide(QStringLiteral("Açıklama 2"), DBEdit6);
    wide(QStringLiteral("Açıklama 3"), DBEdit7);
    pair(QStringLiteral("Fiyat 1"), DBEdit8, QStringLiteral("Fiyat 2"), DBEdit9);
    pair(QStringLiteral("Fiyat 3"), DBEdit10, QStringLiteral("Fiyat 4"), DBEdit11);
    pair(QStringLiteral("Özel Kod 1"), DBEdit12, QStringLiteral("Özel Kod 2"), DBEdit16);
    wide(QStringLiteral("Kritik Stok Sev."), DBEdit13);
    pair(QStringLiteral("KDV"), DBEdit14, QStringLiteral("İskonto Or."), DBEdit15);
    // Only the field columns stretch, so the caption columns keep their width. The stretch row
    // after the last one keeps the fields packed at the top.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    grid->setRowStretch(row, 1);
    DBEdit1->setMinimumWidth(200);

    // The code turns to Turkish upper case as it is typed, shelf numbers to
    // plain upper case; the texts refuse the characters a statement would trip
    // on when typed. Paste passes everywhere.
    CharFilter::freeText(DBEdit1);
    ScreenKeys::upperCase(DBEdit1);
    for (QLineEdit *e : {Edit1, Edit3, DBEdit2, DBEdit5, DBEdit6, DBEdit7, DBEdit12, DBEdit16})
        CharFilter::freeText(e);
    for (QComboBox *c : {DBEdit3, DBEdit4, DBEdit5x})
        CharFilter::freeText(c->lineEdit());
    ScreenKeys::upperCase(Edit2, ScreenKeys::Case::Plain);

    // Figures, read-only, shown only when viewing.
    m_figuresPanel = new QFrame(this);
    m_figuresPanel->setObjectName(QStringLiteral("figuresPanel"));
    m_figuresPanel->setFrameShape(QFrame::StyledPanel);
    m_drag->addHandle(m_figuresPanel);
    auto *fg = new QGridLayout(m_figuresPanel);
    fg->setHorizontalSpacing(10);
    fg->setVerticalSpacing(4);
    int frow = 0;
    auto figure = [&](const QString &name, const QString &text) {
        auto *cap = new QLabel(text, m_figuresPanel);
        m_drag->addHandle(cap);
        auto *value = new QLabel(m_figuresPanel);
        value->setObjectName(name);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        value->setMinimumWidth(110);
        value->setFrameShape(QFrame::StyledPanel);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // prepareViewing looks the labels up by these names, so every name it uses must be
        // inserted here.
        m_figures.insert(name, value);
        fg->addWidget(cap, frow, 0);
        fg->addWidget(value, frow, 1);
        ++frow;
    };
    auto gap = [&] {
        // A gap is an empty row at least 8 high that separates the groups of figures.
        fg->setRowMinimumHeight(frow, 8);
        ++frow;
    };
    figure(QStringLiteral("W1"), QStringLiteral("Son Alış Tarihi"));
    figure(QStringLiteral("W2"), QStringLiteral("Son Alış Fiyatı"));
    figure(QStringLiteral("W3"), QStringLiteral("Son Alış Tutarı"));
    figure(QStringLiteral("W4"), QStringLiteral("Son Alış Miktarı"));
    gap();
    figure(QStringLiteral("W5"), QStringLiteral("Son Satış Tarihi"));
    figure(QStringLiteral("W6"), QStringLiteral("Son Satış Fiyatı"));
    figure(QStringLiteral("W7"), QStringLiteral("Son Satış Tutarı"));
    figure(QStringLiteral("W8"), QStringLiteral("Son Satış Miktarı"));
    gap();
    figure(QStringLiteral("E1"), QStringLiteral("En Ucuz Alış Fiyatı"));
    figure(QStringLiteral("E2"), QStringLiteral("En Ucuz Satış Fiyatı"));
    figure(QStringLiteral("E3"), QStringLiteral("En Pahalı Alış Fiyatı"));
    figure(QStringLiteral("E4"), QStringLiteral("En Pahalı Satış Fiyatı"));
    gap();
    figure(QStringLiteral("MEVCUT"), QStringLiteral("Mevcut Stok Miktarı :"));
    gap();
    auto *today = new QLabel(QStringLiteral("Bugün"), m_figuresPanel);
    m_drag->addHandle(today);
    auto *todayValue = new QLabel(m_figuresPanel);
    todayValue->setObjectName(QStringLiteral("BUGUN"));
    todayValue->setAlignment(Qt::AlignCenter);
    m_figures.insert(QStringLiteral("BUGUN"), todayValue);
    // The date caption and its value each span both columns, below the figures.
    fg->addWidget(today, frow++, 0, 1, 2, Qt::AlignHCenter);
    fg->addWidget(todayValue, frow++, 0, 1, 2);
    fg->setRowStretch(frow, 1);

    m_tamam = new QPushButton(QStringLiteral("Tamam [F5]"), this);
    m_tamam->setObjectName(QStringLiteral("BtnTamam"));
    // With auto-default off, Enter in a field does not press Tamam. Enter is left to eventFilter
    // and moveOnEnter.
    m_tamam->setAutoDefault(false);
    m_vazgec = new QPushButton(QStringLiteral("Vazgeç [F12]"), this);
    m_vazgec->setObjectName(QStringLiteral("BtnVazgec"));
    m_vazgec->setAutoDefault(false);
    connect(m_tamam, &QPushButton::clicked, this, &Thareketten_stok_tanimlama::tamam);
    connect(m_vazgec, &QPushButton::clicked, this, &Thareketten_stok_tanimlama::vazgec);
    // F12 runs vazgec, the same as the Vazgeç button.
    ScreenKeys::closeOnF12(this, [this] { vazgec(); });

    auto *panels = new QHBoxLayout;
    panels->addWidget(m_entryPanel, 1);
    panels->addWidget(m_figuresPanel);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_tamam);
    buttons->addWidget(m_vazgec);
    auto *main = new QVBoxLayout(this);
    main->addLayout(panels, 1);
    main->addLayout(buttons);
    // With a fixed size the window follows its contents, so hiding the figures panel for a new
    // card shrinks the dialog.
    main->setSizeConstraint(QLayout::SetFixedSize);

    // The window sees Enter, the function keys and Ctrl+F2 before its fields.
    for (QWidget *w : m_entryPanel->findChildren<QWidget *>())
        w->installEventFilter(this);
    m_tamam->installEventFilter(this);
    m_vazgec->installEventFilter(this);
}

int Thareketten_stok_tanimlama::openCardDetails(const QString &code)
{
    Thareketten_stok_tanimlama *d = instance();
    // 'G' selects viewing, and execute then looks up the given code.
    d->paramx = QLatin1Char('G');
    d->ISLEM_GORECEK_STOK_KODU = code;
    return d->execute();
}

int Thareketten_stok_tanimlama::execute()
{
    prepare();
    return runModal(this);
}

void Thareketten_stok_tanimlama::prepare()
{
    // Reset on every run so that a view or a cancelled entry leaves 0. Only a Saved outcome in
    // tamam sets it.
    STOK_REC_ID_ = 0;
    if (paramx == QLatin1Char('G'))
        prepareViewing();
    else
        prepareNewCard();
}

void Thareketten_stok_tanimlama::prepareViewing()
{
    // The date is filled before the lookup, so it shows even when the card is not found.
    m_figures.value(QStringLiteral("BUGUN"))->setText(formatDateLong(QDate::currentDate()));
    // Disabling the whole panel makes every field read-only. With Vazgeç hidden, Tamam (accept) or
    // Esc closes the dialog.
    m_entryPanel->setEnabled(false);
    m_vazgec->hide();
    m_figuresPanel->show();
    setWindowTitle(QStringLiteral("Stok Detay Bilgi"));

    bool ok = false;
    // Exactly one matching card is required. No match, a duplicated code or a failed query gives
    // the warning, and the fields and figures keep what an earlier run left in them.
    const int cards = SQLFILTER(ISLEM_GORECEK_STOK_KODU, QStringLiteral("STOK_KODU"), QStringLiteral("anastokgirisi"),
                                0, &ok);
    if (!ok || cards != 1) {
        Msg::warning(QStringLiteral("\r\nStok Kartına erişilemedi."), this);
        return;
    }
    TStokValueAllOf card;
    GetStokFieldsAllOf(QStringLiteral("STOK_KODU"), ISLEM_GORECEK_STOK_KODU, 0, card);
    fillFromCard(card);

    // The reader is made on the first view and reused by later ones.
    if (!m_reader)
        m_reader = std::make_unique<CardStore::FigureReader>();
    StockCardFigures figures;
    // On a failed read the error is shown, but the figures are still displayed from whatever
    // figures holds.
    if (!m_reader->read(card.STOK_KODU, figures))
        DataReport::showErrorDialog(m_reader->lastError(), QStringLiteral("GetStokBakiye"));
    const QString format = session().displayFormat;
    // The texts are keyed W1..W8 and E1..E4, and a key missing from the hash gives an empty label.
    const QHash<QString, QString> texts = CardStore::figureTexts(card, figures, format);
    for (const QString &name : {QStringLiteral("W1"), QStringLiteral("W2"), QStringLiteral("W3"), QStringLiteral("W4"),
                                QStringLiteral("W5"), QStringLiteral("W6"), QStringLiteral("W7"), QStringLiteral("W8"),
                                QStringLiteral("E1"), QStringLiteral("E2"), QStringLiteral("E3"), QStringLiteral("E4")})
        m_figures.value(name)->setText(texts.value(name));
    m_figures.value(QStringLiteral("MEVCUT"))->setText(FormatFloat(format, figures.balance));
}

void Thareketten_stok_tanimlama::prepareNewCard()
{
    // DURUM starts false, and only a Saved outcome in tamam sets it true.
    DURUM = false;
    setWindowTitle(QStringLiteral("Yeni Stok Kartı"));
    m_figuresPanel->hide();
    m_entryPanel->setEnabled(true);
    m_vazgec->show();

    // The code is kept from the previous run or from the caller, only turned to Turkish upper
    // case. The barcode, shelf and bin fields are not cleared here either.
    DBEdit1->setText(TRUpperCase(DBEdit1->text()));
    for (QLineEdit *e : {DBEdit2, DBEdit5, DBEdit6, DBEdit7, DBEdit12, DBEdit16})
        e->clear();
    for (CurrencyEdit *e : {DBEdit8, DBEdit9, DBEdit10, DBEdit11, DBEdit13, DBEdit14, DBEdit15})
        e->setValue(Currency());
    // givenName is used for one run and then cleared, so the next new card starts without it.
    if (!givenName.isEmpty())
        DBEdit2->setText(givenName);
    givenName.clear();

    // The lists are refilled on every new card, so units, classes and groups added in the meantime
    // appear, and the combos are then blanked.
    FillDBComboFromTable(DBEdit3, QStringLiteral("birimtanimlari"), QStringLiteral("BIRIMADI"));
    FillDBComboFromTable(DBEdit4, QStringLiteral("siniflar"), QStringLiteral("SINIF"));
    FillDBComboFromTable(DBEdit5x, QStringLiteral("gruplar"), QStringLiteral("GRUP_ADI"));
    for (QComboBox *c : {DBEdit3, DBEdit4, DBEdit5x})
        clearCombo(c);
    DBEdit1->setFocus();
}

void Thareketten_stok_tanimlama::fillFromCard(const TStokValueAllOf &card)
{
    DBEdit1->setText(card.STOK_KODU);
    Edit1->setText(card.BARKODNO);
    Edit2->setText(card.RAFNO);
    Edit3->setText(card.GOZNO);
    DBEdit2->setText(card.CINSI);
    // setEditText shows a stored value even when it is not in the list, which matters when
    // viewing, since the lists are only filled for a new card.
    DBEdit3->setEditText(card.BIRIMI);
    DBEdit4->setEditText(card.SINIFI);
    DBEdit5x->setEditText(card.GRUBU);
    DBEdit5->setText(card.ACIKLAMA1);
    DBEdit6->setText(card.ACIKLAMA2);
    DBEdit7->setText(card.ACIKLAMA3);
    DBEdit8->setValue(card.FIYAT1);
    DBEdit9->setValue(card.FIYAT2);
    DBEdit10->setValue(card.FIYAT3);
    DBEdit11->setValue(card.FIYAT4);
    DBEdit12->setText(card.OZELKOD1);
    DBEdit16->setText(card.OZELKOD2);
    DBEdit13->setValue(card.KRITIK);
    DBEdit14->setValue(card.KDV);
    DBEdit15->setValue(card.ISKONTO);
}

TStokValueAllOf Thareketten_stok_tanimlama::typedCard() const
{
    TStokValueAllOf c;
    c.STOK_KODU = DBEdit1->text();
    c.CINSI = DBEdit2->text();
    // On an editable combo currentText is the edit text, so a typed value that is not in the list
    // is still stored.
    c.BIRIMI = DBEdit3->currentText();
    c.SINIFI = DBEdit4->currentText();
    c.GRUBU = DBEdit5x->currentText();
    c.ACIKLAMA1 = DBEdit5->text();
    c.ACIKLAMA2 = DBEdit6->text();
    c.ACIKLAMA3 = DBEdit7->text();
    c.FIYAT1 = DBEdit8->value();
    c.FIYAT2 = DBEdit9->value();
    c.FIYAT3 = DBEdit10->value();
    c.FIYAT4 = DBEdit11->value();
    c.KRITIK = DBEdit13->value();
    c.KDV = DBEdit14->value();
    c.ISKONTO = DBEdit15->value();
    c.OZELKOD1 = DBEdit12->text();
    c.OZELKOD2 = DBEdit16->text();
    c.RAFNO = Edit2->text();
    c.GOZNO = Edit3->text();
    c.BARKODNO = Edit1->text();
    return c; // no picture, no opening quantity: the short card has neither
}

void Thareketten_stok_tanimlama::tamam()
{
    // In viewing mode Tamam only closes the dialog and leaves DURUM as it was.
    if (paramx == QLatin1Char('G')) {
        accept();
        return;
    }
    // The same store as the card editor: the code is kept in its stored form
    // (Turkish upper case, without blanks around it or characters a statement
    // would drop), so the caller takes over exactly the code the card got.
    const CardStore::SaveOutcome o = CardStore::save(typedCard(), TStokValueAllOf(), NEW__, false);
    switch (o.result) {
    case CardStore::SaveResult::Saved: {
        // The new record number reaches the caller through STOK_REC_ID_.
        STOK_REC_ID_ = o.card.OTOSN;
        // The caller takes over the card as stored (texts cleaned on the way in).
        TStokValueAllOf stored;
        // If reloading the stored card fails, the fields take the card the save returned instead.
        fillFromCard(CardStore::load(o.card.OTOSN, stored) ? stored : o.card);
        DURUM = true;
        accept();
        return;
    }
    case CardStore::SaveResult::EmptyCode:
    case CardStore::SaveResult::EmptyName:
        // Checked before anything is read or written.
        Msg::warning(CardStore::saveMessage(o.result).text, this);
        return;
    case CardStore::SaveResult::CodeTaken:
        Msg::warning(QStringLiteral("\r\nGirmeye çalıştırğınız \"Stok Kodu\" tanımlı."), this);
        return;
    case CardStore::SaveResult::NameTaken:
        // Here a name another card has is refused, not merely questioned.
        Msg::warning(QStringLiteral("\r\nGirmeye çalıştırğınız \"Stok Cinsi\" tanımlı."), this);
        return;
    case CardStore::SaveResult::OutOfRange: {
        Msg::warning(o.rangeMessage, this);
        const QHash<QString, CurrencyEdit *> fields{
            {QStringLiteral("FIYAT1"), DBEdit8},  {QStringLiteral("FIYAT2"), DBEdit9},
            {QStringLiteral("FIYAT3"), DBEdit10}, {QStringLiteral("FIYAT4"), DBEdit11},
            {QStringLiteral("KRITIK"), DBEdit13}, {QStringLiteral("KDV"), DBEdit14},
            {QStringLiteral("ISKONTO"), DBEdit15}};
        // A column with no field in the map gives null, and the focus then stays where it is.
        if (CurrencyEdit *field = fields.value(o.rangeColumn))
            field->setFocus();
        return;
    }
    case CardStore::SaveResult::CheckFailed:
        // The count's error report has been shown; nothing was stored and the
        // typed card stays for another try.
        return;
    case CardStore::SaveResult::NumberFailed:
    case CardStore::SaveResult::InsertFailed:
    case CardStore::SaveResult::UpdateFailed:
    case CardStore::SaveResult::ChangedElsewhere: // only an update meets another save
    case CardStore::SaveResult::Unchanged: break;
    }
    // Every result that breaks out of the switch closes the dialog with DURUM false, Unchanged
    // included, so the caller sees no stored card.
    DURUM = false;
    reject();
}

void Thareketten_stok_tanimlama::vazgec()
{
    // In viewing mode DURUM is left untouched.
    if (paramx != QLatin1Char('G'))
        DURUM = false;
    reject();
}

void Thareketten_stok_tanimlama::showLastCard()
{
    const ScreenMessage m = CardStore::lastCardMessage();
    Msg::box(m.caption, m.text, Msg::Kind::Information, Msg::Ok, Msg::NoButton, this);
}

bool Thareketten_stok_tanimlama::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    // Only Ctrl, Alt and Shift are compared, so Ctrl+Alt+F2 or Ctrl+Shift+F2 does not open the
    // last-card message.
    const Qt::KeyboardModifiers mods = key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    switch (key->key()) {
    // F5 and Esc are caught on every filtered widget whatever the modifiers, before the field
    // itself sees them.
    case Qt::Key_F5: tamam(); return true;
    case Qt::Key_Escape: vazgec(); return true;
    case Qt::Key_F2:
        if (mods == Qt::ControlModifier) {
            showLastCard();
            return true;
        }
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // When moveOnEnter does not take the key, it goes on to the widget, so a focused button is
        // pressed.
        if (ScreenKeys::moveOnEnter(this, watched, key))
            return true;
        break; // a focused button is pressed by Enter
    default: break;
    }
    return QDialog::eventFilter(watched, event);
}

void Thareketten_stok_tanimlama::keyPressEvent(QKeyEvent *event)
{
    // This handles keys that reach the dialog itself, such as when the focus is on a widget
    // without the filter.
    switch (event->key()) {
    case Qt::Key_F5: tamam(); return;
    case Qt::Key_Escape: vazgec(); return;
    default: QDialog::keyPressEvent(event);
    }
}
