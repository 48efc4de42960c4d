/*
 * Shows every stock movement of one picked day in a read-only, single-row grid, with the day's
 * entry, exit and difference totals below it. The date picker, its arrow buttons and the today
 * button all lead to refreshDay, which reloads the model and the totals for the picker's date and
 * keeps the selected row number where it can. The batch buttons configure the shared batch dialog,
 * run it and refresh afterwards. Edit and delete act on the current row's GIZLI_NO through the
 * entry screen given by setEntrySource and through MovementStore. Each non-spontaneous show starts
 * on today with a fresh change watcher, and closing drops the model's rows and the watcher.
 */
#include "quick/entry/Thizli_stok_girisi.h"
#include "stock/labels/Tetiket_yazdir.h"

#include "data/MovementNotice.h"
#include "data/Session.h"
#include "dialogs/Messages.h"
#include "dialogs/ModalRunner.h"
#include "dialogs/Tislem_yapiliyordurlan2.h"
#include "movements/core/MovementStore.h"
#include "movements/entry/Tyeni_stok_hareketi.h"
#include "platform/number/Formats.h"
#include "platform/widgets/BackgroundDrag.h"
#include "platform/widgets/ExportDialog.h"
#include "platform/widgets/ScreenKeys.h"
#include "quick/batch/Tyeni_hizli_hareket.h"
#include "quick/core/QuickEntryDay.h"

#include <QCalendarWidget>
#include <QCloseEvent>
#include <QDateEdit>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

using QuickEntryDay::NumberCheck;

namespace {

// Title of the confirmation shown when the movement to delete did not come from
// MovementStore::ownSource().
const QString kDikkat = QStringLiteral("Dikkat");

// Each command button is built with auto-default off and an object name.
QPushButton *makeButton(const QString &name, const QString &text, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

} // namespace

// Qt::Window keeps the screen a top-level window even when it has a parent; every control exists
// once the constructor returns.
Thizli_stok_girisi::Thizli_stok_girisi(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("hizli_stok_girisi"));
    setWindowTitle(QStringLiteral("Hızlı Stok Girişi"));
    build();
}

Thizli_stok_girisi::~Thizli_stok_girisi() = default;

// Both functions are called each time a batch starts, so a changed setting applies to the next
// batch; an empty function counts as column 0.
void Thizli_stok_girisi::setPriceChoices(std::function<int()> entry, std::function<int()> exit)
{
    m_entryPrice = std::move(entry);
    m_exitPrice = std::move(exit);
}

// --- building -------------------------------------------------------------------------

void Thizli_stok_girisi::build()
{
    m_drag = new BackgroundDrag(this);

    // Top: the day and the commands.
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::StyledPanel);
    m_drag->addHandle(Panel1);
    auto *top = new QHBoxLayout(Panel1);
    top->setContentsMargins(6, 4, 6, 4);

    auto *dateGroup = new QGroupBox(QStringLiteral(" Hareket Tarihi "), Panel1);
    dateGroup->setObjectName(QStringLiteral("GroupBox1"));
    m_drag->addHandle(dateGroup);
    auto *dateRow = new QHBoxLayout(dateGroup);
    dateRow->setContentsMargins(6, 2, 6, 4);
    dateRow->setSpacing(2);
    auto *back = new QToolButton(dateGroup);
    back->setObjectName(QStringLiteral("OncekiGun"));
    back->setText(QStringLiteral("<"));
    back->setToolTip(QStringLiteral("-1 Gün"));
    back->setAccessibleName(QStringLiteral("-1 Gün"));
    back->setFocusPolicy(Qt::NoFocus);
    connect(back, &QToolButton::clicked, this, &Thizli_stok_girisi::previousDay);
    // Starts on the current date, and every showing sets today again.
    m_date = new QDateEdit(QDate::currentDate(), dateGroup);
    m_date->setObjectName(QStringLiteral("HareketTarihi"));
    m_date->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    m_date->setCalendarPopup(true);
    m_date->setAccessibleName(QStringLiteral("Hareket Tarihi"));
    m_date->setMinimumWidth(110);
    auto *forward = new QToolButton(dateGroup);
    forward->setObjectName(QStringLiteral("SonrakiGun"));
    forward->setText(QStringLiteral(">"));
    forward->setToolTip(QStringLiteral("+ 1 Gün"));
    forward->setAccessibleName(QStringLiteral("+ 1 Gün"));
    forward->setFocusPolicy(Qt::NoFocus);
    connect(forward, &QToolButton::clicked, this, &Thizli_stok_girisi::nextDay);
    dateRow->addWidget(back);
    dateRow->addWidget(m_date);
    dateRow->addWidget(forward);
    top->addWidget(dateGroup);

    // The list follows the picker as it changes, whether by the calendar or by keys.
    connect(m_date, &QDateEdit::dateChanged, this, [this] {
        // setDate raises m_refreshing around its own change so that change refreshes once, from
        // setDate; changes typed or picked by the user refresh here at once.
        if (!m_refreshing)
            refreshDay();
    });
    // A calendar pick also runs dateChosen, which refreshes and moves focus to the grid so the
    // keys act on the list.
    connect(m_date->calendarWidget(), &QCalendarWidget::clicked, this, [this] { dateChosen(); });
    connect(m_date->calendarWidget(), &QCalendarWidget::activated, this, [this] { dateChosen(); });

    // Table of the top commands: object name, caption as UTF-16 text and the slot to run; their
    // order is the left-to-right order in the top panel.
    struct ButtonDef
    {
        const char *name;
        const char16_t *text;
        void (Thizli_stok_girisi::*slot)();
    };
    const ButtonDef buttons[] = {
        {"TopluGiris", u"Toplu Stok Giriş [F5]", &Thizli_stok_girisi::batchEntry},
        {"TopluCikis", u"Toplu Stok Çıkışı [F6]", &Thizli_stok_girisi::batchExit},
        {"HareketSil", u"Harket Sil", &Thizli_stok_girisi::deleteMovement},
        {"Bugun", u"Bugün", &Thizli_stok_girisi::today},
        {"HareketDuzenle", u"Hareket Düzenle", &Thizli_stok_girisi::editMovement},
        {"Export", u"Export", &Thizli_stok_girisi::exportDay},
        {"EtiketYazdir", u"Etiket Yazdır", &Thizli_stok_girisi::printLabels},
    };
    for (const ButtonDef &d : buttons) {
        QPushButton *b = makeButton(QString::fromLatin1(d.name), QString::fromUtf16(d.text), Panel1);
        connect(b, &QPushButton::clicked, this, d.slot);
        top->addWidget(b, 0, Qt::AlignBottom);
    }
    top->addStretch(1);

    // The day's movements.
    m_model = new QuickEntryDayModel(this);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("wwDBGrid1"));
    m_grid->setAccessibleName(QStringLiteral("Günün stok hareketleri"));
    m_grid->setModel(m_model);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setAlternatingRowColors(true);
    // Row height is one font line plus 6 pixels.
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 6);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setHighlightSections(false);
    const int charWidth = m_grid->fontMetrics().averageCharWidth();
    for (int c = 0; c < m_model->columnCount(); ++c) {
        const QString title = m_model->headerData(c, Qt::Horizontal).toString();
        // Never narrower than its title.
        const int titleWidth = m_grid->horizontalHeader()->fontMetrics().horizontalAdvance(title) + 16;
        // Width is the model's width in characters times the average character width, raised to
        // the title if that is wider. Example: columnWidth 10 with charWidth 7 gives 70 px; a
        // title of 90 px needs 106, so the column gets 106.
        m_grid->setColumnWidth(c, std::max(QuickEntryDayModel::columnWidth(c) * charWidth, titleWidth));
    }
    // A double click goes through the same path as the edit button, on the current row.
    connect(m_grid, &QTableView::doubleClicked, this, [this] { editMovement(); });

    // Bottom: the day's totals.
    Panel2 = new QFrame(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFrameShape(QFrame::StyledPanel);
    m_drag->addHandle(Panel2);
    auto *totals = new QHBoxLayout(Panel2);
    totals->setContentsMargins(8, 4, 8, 4);
    totals->setSpacing(6);
    // Adds caption, colon and a bold right-aligned value label starting at "0", and returns the
    // value label so refreshDay can fill it.
    auto total = [&](const char *name, const QString &caption) {
        auto *l = new QLabel(caption, Panel2);
        auto *colon = new QLabel(QStringLiteral(":"), Panel2);
        auto *value = new QLabel(QStringLiteral("0"), Panel2);
        value->setObjectName(QString::fromLatin1(name));
        value->setAccessibleName(caption);
        value->setMinimumWidth(110);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        QFont bold = value->font();
        bold.setBold(true);
        value->setFont(bold);
        for (QWidget *w : {static_cast<QWidget *>(l), static_cast<QWidget *>(colon), static_cast<QWidget *>(value)}) {
            m_drag->addHandle(w);
            totals->addWidget(w);
        }
        totals->addSpacing(18);
        return value;
    };
    m_entryTotal = total("GirisToplam", QStringLiteral("Giriş Toplam Tutar"));
    m_exitTotal = total("CikisToplam", QStringLiteral("Çıkış Toplam Tutar"));
    m_difference = total("Fark", QStringLiteral("Fark"));
    totals->addStretch(1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);
    layout->addWidget(Panel1);
    layout->addWidget(m_grid, 1);
    layout->addWidget(Panel2);
    resize(1000, 520);

    // The window sees every key before its controls.
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(this);
    ScreenKeys::closeOnF12(this);
}

// --- the day ------------------------------------------------------------------------------

QDate Thizli_stok_girisi::date() const
{
    return m_date->date();
}

// Example: setDate on the picker's own date changes nothing there, yet the list still refreshes
// once at the end.
void Thizli_stok_girisi::setDate(const QDate &date)
{
    m_refreshing = true;
    m_date->setDate(date);
    m_refreshing = false;
    refreshDay();
}

void Thizli_stok_girisi::refreshDay()
{
    // Read before the model reloads, since it is a row number in the old list.
    const int keep = currentRow();
    m_model->refresh(m_date->date());
    const QuickEntryDay::Totals t = QuickEntryDay::totals(m_date->date());
    // All three totals use the session's display format.
    const QString format = session().displayFormat;
    m_entryTotal->setText(FormatFloat(format, t.entry));
    m_exitTotal->setText(FormatFloat(format, t.exit));
    m_difference->setText(FormatFloat(format, t.difference));
    // The old row number is clamped into the new list: row 7 on a day with 3 rows selects row 2;
    // an empty day selects nothing.
    if (m_model->rowCount() > 0)
        m_grid->selectRow(std::clamp(keep, 0, m_model->rowCount() - 1));
}

void Thizli_stok_girisi::previousDay()
{
    setDate(m_date->date().addDays(-1));
    m_grid->setFocus();
}

void Thizli_stok_girisi::nextDay()
{
    setDate(m_date->date().addDays(1));
    m_grid->setFocus();
}

void Thizli_stok_girisi::today()
{
    setDate(QDate::currentDate());
    m_grid->setFocus();
}

void Thizli_stok_girisi::dateChosen()
{
    refreshDay();
    m_grid->setFocus();
}

// With no current index this gives 0, so commands act on the first row; callers check rowCount
// before using it.
int Thizli_stok_girisi::currentRow() const
{
    const QModelIndex i = m_grid->currentIndex();
    return i.isValid() ? i.row() : 0;
}

// --- batches ------------------------------------------------------------------------------

void Thizli_stok_girisi::printLabels()
{
    // As many labels as each of the day's entries received.
    QList<Labels::Received> received;
    for (int r = 0; r < m_model->rowCount(); ++r) {
        const QuickEntryDay::Row row = m_model->row(r);
        // Only rows whose GIREN is above Currency() count; exit-only rows are skipped.
        if (row.GIREN > Currency())
            received.append({row.STOK_KODU, QString(), row.CINSI, QString(), row.GIREN});
    }
    if (received.isEmpty()) {
        Msg::warning(QStringLiteral("\r\nBu günün stok girişi yok."), this);
        return;
    }
    // Nothing is printed when the day has no such row; the warning above returns first.
    Tetiket_yazdir::printLabels(Labels::itemsFor(received), this);
}

void Thizli_stok_girisi::batchEntry()
{
    runBatch(0);
}

void Thizli_stok_girisi::batchExit()
{
    runBatch(1);
}

// 0 means entries, any other value exits; the batch dialog is a single shared instance, so every
// field is set again before each run.
void Thizli_stok_girisi::runBatch(int hareket_tipi)
{
    const bool entries = hareket_tipi == 0;
    Tyeni_hizli_hareket *d = Tyeni_hizli_hareket::instance();
    d->hareket_tipi = quint8(hareket_tipi);
    d->setWindowTitle(entries ? QStringLiteral("Toplu Stok Grişi") : QStringLiteral("Toplu Stok Çıkışı"));
    d->setPartyCaption(entries ? QStringLiteral("Satıcı :") : QStringLiteral("Alıcı :"));
    const std::function<int()> &price = entries ? m_entryPrice : m_exitPrice;
    // A negative column becomes 0, as does a missing price function; e.g. price() returning -1
    // gives whichOfPrc 0.
    d->whichOfPrc = quint8(std::max(0, price ? price() : 0));
    // The lookup query is handed over only when one was given, otherwise the dialog keeps what it
    // had.
    if (m_lookupQuery)
        d->setLookupQuery(m_lookupQuery);
    d->execute();
    // The batch carries the dialog's own date: it shows here only on that day.
    d->writeBatch(entries ? BatchLines::Direction::In : BatchLines::Direction::Out);
    // Refresh afterwards so rows written for this day show up.
    refreshDay();
    m_grid->setFocus();
}

// --- one movement ---------------------------------------------------------------------

void Thizli_stok_girisi::deleteMovement()
{
    // An empty list returns without a message, unlike editMovement.
    if (m_model->rowCount() == 0)
        return;
    const QuickEntryDay::Row row = m_model->row(currentRow());
    // A movement from another source gets the longer warning; both questions default to No.
    const bool own = row.KAYNAK == MovementStore::ownSource();
    const Msg::Button answer = own
        ? Msg::box(QStringLiteral("DİKKAT"),
                   QStringLiteral("\r\nAKTİF STOK HAREKETİ SİLİNECEK\r\n\r\nİŞLEME DEVAM EDİLSİN Mİ?"),
                   Msg::Kind::Warning, Msg::Yes | Msg::No, Msg::No, this)
        : Msg::box(kDikkat,
                   QStringLiteral("\r\nSilmeye çalıştığınız stok hareketi Stok Modülünden giriş yapılmamış.\r\n\r\n"
                                  "Hareket silinmesi sonrası hesaplamalarda tutarsızlık olabilir.\r\n\r\n"
                                  "Aktif hareket hangi modülden yapılmış ise o modülden silmeniz, deiştirmeniz "
                                  "önerilir.\r\n\r\nİşleme devam edilsin mi?"),
                   Msg::Kind::Warning, Msg::Yes | Msg::No, Msg::No, this);
    if (answer != Msg::Yes)
        return;
    // The entry screen is only asked for, not created; deleting is refused while it is showing the
    // same record.
    Tyeni_stok_hareketi *entry = m_entrySource ? m_entrySource(false) : nullptr;
    if (entry && entry->isVisible() && row.GIZLI_NO.isValid() && entry->HCRD.GIZLI_NO == row.GIZLI_NO.toInt()) {
        Msg::warning(QStringLiteral("\r\nSilmeye çalıştığınız Stok hareketi şuan aktif."), this);
        return;
    }
    // The delete goes by record number: a number that several stored rows
    // share would take the others with it, so such a row is left alone.
    if (row.GIZLI_NO.isValid() && QuickEntryDay::checkNumber(row.GIZLI_NO) == NumberCheck::Several) {
        Msg::warning(QStringLiteral("\r\nBirden fazla Stok Hareket kaydı bulundu..."), this);
        Msg::warning(QStringLiteral("\r\nKayıt silinemedi."), this);
        return;
    }
    // A row without a valid number and a failed remove both end in the same warning, and the list
    // is then not refreshed.
    if (!row.GIZLI_NO.isValid() || !MovementStore::remove(row.GIZLI_NO.toInt())) {
        Msg::warning(QStringLiteral("\r\nKayıt silinemedi."), this);
        return;
    }
    refreshDay();
}

void Thizli_stok_girisi::editMovement()
{
    // An empty list warns instead of opening anything.
    if (m_model->rowCount() == 0) {
        Msg::warning(QStringLiteral("\r\nKAYIT YOK..."), this);
        return;
    }
    const QVariant gizliNo = m_model->row(currentRow()).GIZLI_NO;
    // The notice is a local object, so it lasts until openInEntry returns.
    BusyNotice notice(QStringLiteral("İŞLEM YAPILIYOR... LÜTFEN BEKLEYİN..."), {Panel1, m_grid});
    openInEntry(gizliNo);
}

// Asks for the entry screen, creating it if needed, checks the record number and then either opens
// the hidden screen on that record or moves the visible one to it.
void Thizli_stok_girisi::openInEntry(const QVariant &gizliNo)
{
    Tyeni_stok_hareketi *entry = m_entrySource ? m_entrySource(true) : nullptr;
    if (!entry)
        return;
    const bool visible = entry->isVisible();
    // A visible screen whose HModif() is false refuses the switch with the unsaved-changes
    // warning.
    if (visible && !entry->HModif()) {
        Msg::warning(
            QStringLiteral("\r\nStok Hareket kaydına geçişi yapılamadı.\r\n\r\nStok Hareket formu açık ve stok "
                           "hareket kaydında değişilikler yapılmış.\r\n\r\nGeçiş öncesinde stok hareket "
                           "bilgilerini kaydetmeniz gerekiyor."),
            this);
        return;
    }
    // Only a number that matches exactly one stored record goes on; the other verdicts each end
    // with their own message.
    switch (QuickEntryDay::checkNumber(gizliNo)) {
    case NumberCheck::Invalid: Msg::error(QStringLiteral("\r\nGeçersiz Kayıt Numarası."), this); return;
    case NumberCheck::NotFound: Msg::warning(QStringLiteral("\r\nStok Hareket kaydı bulunamadı..."), this); return;
    case NumberCheck::Several:
        Msg::warning(QStringLiteral("\r\nBirden fazla Stok Hareket kaydı bulundu..."), this);
        return;
    case NumberCheck::One: break;
    }
    const int n = gizliNo.toInt();
    if (!visible) {
        // A hidden screen gets edit mode and the record number before it is shown, then is brought
        // to the front.
        entry->RECSTATUS = EDIT__;
        entry->HCRD.GIZLI_NO = n;
        entry->show();
        entry->raise();
        entry->activateWindow();
        return;
    }
    // Already open in edit mode on this record: nothing to switch to.
    if (entry->RECSTATUS == EDIT__ && entry->HCRD.GIZLI_NO == n) {
        Msg::warning(QStringLiteral("\r\nGeçiş yapmaya çalıştığınız Stok hareketi şuan zaten aktif."), this);
        return;
    }
    // A visible screen on another record is moved to this one with GooHRecord.
    entry->GooHRecord(n);
    entry->raise();
    entry->activateWindow();
}

void Thizli_stok_girisi::exportDay()
{
    // Exports the grid as shown, titled with the screen name and the picked date.
    ExportDialog dialog(m_grid, this);
    dialog.setTitle(QStringLiteral("Hızlı Stok Girişi ") + formatDate(m_date->date()));
    runModal(&dialog);
}

// --- showing, closing, keys --------------------------------------------------------------

void Thizli_stok_girisi::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Showings made by the window system, such as a restore, keep the day and the watcher as they
    // were.
    if (event->spontaneous())
        return;
    // Every showing starts on today.
    setDate(QDate::currentDate());
    m_grid->setFocus();
    // Any earlier watcher is deleted first, so repeated showings keep exactly one.
    delete m_watcher;
    m_watcher = new MovementNotice::Watcher(this);
    connect(m_watcher, &MovementNotice::Watcher::changed, this, [this] {
        // Changes reported while the screen is hidden are ignored; the next showing reloads
        // anyway.
        if (isVisible())
            refreshDay();
    });
}

void Thizli_stok_girisi::closeEvent(QCloseEvent *event)
{
    // The list is emptied and the watcher dropped; the next showing rebuilds both.
    m_model->clear();
    delete m_watcher;
    m_watcher = nullptr;
    event->accept();
}

bool Thizli_stok_girisi::eventFilter(QObject *watched, QEvent *event)
{
    // Keys from every filtered child reach handleKey first; F5 and F6 are consumed and never reach
    // the child.
    if (event->type() == QEvent::KeyPress && handleKey(static_cast<QKeyEvent *>(event)))
        return true;
    // Leaving the picker refreshes, so a typed date shows even if no change was signalled.
    if (watched == m_date && event->type() == QEvent::FocusOut)
        refreshDay();
    return QWidget::eventFilter(watched, event);
}

void Thizli_stok_girisi::keyPressEvent(QKeyEvent *event)
{
    if (!handleKey(event))
        QWidget::keyPressEvent(event);
}

bool Thizli_stok_girisi::handleKey(QKeyEvent *key)
{
    // Any Ctrl, Alt or Shift passes the key on; e.g. Shift+F5 starts no batch.
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier))
        return false;
    switch (key->key()) {
    case Qt::Key_F5: batchEntry(); return true;
    case Qt::Key_F6: batchExit(); return true;
    default: return false;
    }
}
