/*
 * Batch-entry dialog for stock movements: a BatchGrid over a BatchModel, edited in place through
 * BatchDelegate, with a top bar of actions, a date, shared fields and totals. A committed barcode
 * or stock code is looked up among the cards. One card fills the line; none or several turn it red
 * and leave a pending question. askPending puts that question only once m_quiet has run out with
 * no key pressed in this window meanwhile, so a scanner's stream is not broken into.
 * hareketleriIsle checks ranges, examines and copies the batch, and accepts. writeBatch writes the
 * accepted lines and starts over when the critical levels changed in between.
 */
#include "quick/batch/Tyeni_hizli_hareket.h"
#include "stock/labels/Tetiket_yazdir.h"

#include "data/RecordHelpers.h"
#include "data/Session.h"
#include "data/StockFigures.h"
#include "data/TableCatalogue.h"
#include "dialogs/Messages.h"
#include "dialogs/ModalRunner.h"
#include "dialogs/Tislem_yapiliyordurlan.h"
#include "movements/entry/TSAMU_LIS.h"
#include "platform/ini/IniFile.h"
#include "platform/number/Formats.h"
#include "platform/widgets/BackgroundDrag.h"
#include "platform/widgets/CurrencyEdit.h"
#include "platform/widgets/GridLayoutStore.h"
#include "platform/widgets/ScreenKeys.h"
#include "quick/batch/BatchGrid.h"
#include "quick/batch/BatchModel.h"
#include "stock/card/Thareketten_stok_tanimlama.h"
#include "stock/lookup/Tstok_sorgulama_listesi.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

namespace {

// The table name handed to SQLFILTER and GetFieldValueR for every card lookup here.
const QString kCards = QStringLiteral("anastokgirisi");
// Ini section under which the grid's layout is stored and restored.
const QString kGridSection = QStringLiteral("HizliStokGirisi");
// Ini section holding the critical-check and till settings.
const QString kSettings = QStringLiteral("AYARLAR");

// Only the three identifying texts count. A line holding only a quantity, say MIKTAR 5, is still
// blank, and lines() and hareketSil treat it as such.
bool isBlank(const BatchLine &l)
{
    return l.BARKODNO.trimmed().isEmpty() && l.STOK_KODU.trimmed().isEmpty() && l.CINSI.trimmed().isEmpty();
}

} // namespace

// --- grid and editors --------------------------------------------------------------------------

void BatchGrid::finishEdit()
{
    // Does nothing without an open editor. commitData runs the delegate's setModelData, with its
    // card lookup, before the caller reads the model.
    if (state() != QAbstractItemView::EditingState)
        return;
    QWidget *editor = indexWidget(currentIndex());
    if (!editor)
        return;
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
}

void BatchGrid::cancelEdit()
{
    if (state() != QAbstractItemView::EditingState)
        return;
    // RevertModelCache closes the editor without commitData, so what was typed is dropped.
    if (QWidget *editor = indexWidget(currentIndex()))
        closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
}

BatchDelegate::BatchDelegate(Tyeni_hizli_hareket *dialog) : QStyledItemDelegate(dialog), m_dialog(dialog) { }

QChar BatchDelegate::stockCodeChar(QChar c)
{
    // For example, 'a' becomes 'A', 'ş' becomes 'S', and '?' gives a null QChar. Backspace and
    // newline are returned as they are, so the key filter can tell them apart.
    const char16_t u = c.unicode();
    if (u >= 'a' && u <= 'z')
        return QChar(u - 'a' + 'A');
    switch (u) {
    case u'Ç':
    case u'ç': return QLatin1Char('C');
    case u'Ö':
    case u'ö': return QLatin1Char('O');
    case u'Ü':
    case u'ü': return QLatin1Char('U');
    case u'Ğ':
    case u'ğ': return QLatin1Char('G');
    case u'İ':
    case u'ı': return QLatin1Char('I');
    case u'Ş':
    case u'ş': return QLatin1Char('S');
    default: break;
    }
    if ((u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9'))
        return c;
    if (QStringView(u"\b\n @&+,-./\\_").contains(c))
        return c;
    return {};
}

bool BatchDelegate::isRefusedTextChar(QChar c)
{
    return QStringView(u"!\"%'*;^").contains(c);
}

QWidget *BatchDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const
{
    // No validator is set; typed characters are filtered in eventFilter, which the view installs
    // on each editor.
    auto *e = new QLineEdit(parent);
    e->setFrame(false);
    if (BatchModel::isNumber(index.column()))
        e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    e->setAccessibleName(index.model()->headerData(index.column(), Qt::Horizontal).toString());
    return e;
}

void BatchDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *e = static_cast<QLineEdit *>(editor);
    // A cell already being typed into keeps its text (a repaint must not undo keys).
    if (e->isModified())
        return;
    // Fills the editor with the EditRole text, so number cells open without thousands separators.
    e->setText(index.data(Qt::EditRole).toString());
}

void BatchDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    auto *e = static_cast<QLineEdit *>(editor);
    // A cell left as it was shown keeps its value: the edit form shows three
    // decimals, and reading that back would round a fourth away.
    if (!e->isModified())
        return;
    // Taken before the write, so cellCommitted fires only when the shown value really changed.
    // Typing the same barcode again does not look it up again.
    const QString before = index.data(Qt::EditRole).toString();
    if (!model->setData(index, e->text())) {
        // Left by a click elsewhere: the cell keeps its value and says why,
        // once the focus has settled.
        const QString why = m_dialog->m_model->valueError(index, e->text());
        if (!why.isEmpty())
            QMetaObject::invokeMethod(
                m_dialog, [dialog = m_dialog, why] { Msg::warning(QStringLiteral("\r\n") + why, dialog); },
                Qt::QueuedConnection);
        return;
    }
    // Marked unmodified so a later commit of the same editor does not apply the text twice, and
    // setEditorData may refresh it again.
    e->setModified(false);
    if (before != index.data(Qt::EditRole).toString())
        m_dialog->cellCommitted(index.row(), index.column());
}

// Handles the open editor's keys: Enter commits and moves on; in the stock code cell, characters
// are mapped; in the barcode and name cells, refused characters are dropped.
bool BatchDelegate::eventFilter(QObject *object, QEvent *event)
{
    auto *e = qobject_cast<QLineEdit *>(object);
    if (!e || event->type() != QEvent::KeyPress)
        return QStyledItemDelegate::eventFilter(object, event);
    auto *k = static_cast<QKeyEvent *>(event);
    const QModelIndex index = m_dialog->m_grid->currentIndex();
    const int column = index.column();
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
        // A number the cell cannot take: said at once, and the cell stays open to be put right.
        if (const QString why = e->isModified() ? m_dialog->m_model->valueError(index, e->text()) : QString();
            !why.isEmpty()) {
            Msg::warning(QStringLiteral("\r\n") + why, m_dialog);
            e->selectAll();
            e->setFocus();
            return true;
        }
        // m_enterCommit keeps cellCommitted from queueing its own move to MIKTAR. Both rows are
        // reset to -1 so only this commit can set them.
        m_dialog->m_enterCommit = true;
        m_dialog->m_filledRow = -1;
        m_dialog->m_lookedUpRow = -1;
        Q_EMIT commitData(e);
        m_dialog->m_enterCommit = false;
        const bool filled = m_dialog->m_filledRow == index.row();
        const bool lookedUp = m_dialog->m_lookedUpRow == index.row();
        // NoHint leaves the choice of the next cell to enterPressed rather than to the view.
        Q_EMIT closeEditor(e, QAbstractItemDelegate::NoHint);
        m_dialog->enterPressed(index.row(), column, filled, lookedUp);
        return true;
    }
    const bool ctrl = k->modifiers() & Qt::ControlModifier;
    // Ctrl combinations and keys without text, such as arrows or function keys, go through
    // unfiltered.
    if (ctrl || k->text().isEmpty())
        return QStyledItemDelegate::eventFilter(object, event);
    // If mapping changed the text, the mapped text is inserted and the key is eaten. Typing 'ç'
    // inserts 'C' and typing '?' inserts nothing, while 'A' goes through as usual. Backspace's key
    // always passes on so it still deletes.
    if (column == BatchModel::STOK_KODU) {
        QString mapped;
        for (QChar c : k->text()) {
            const QChar m = stockCodeChar(c);
            if (!m.isNull() && m != QLatin1Char('\b') && m != QLatin1Char('\n'))
                mapped += m;
        }
        if (k->key() == Qt::Key_Backspace)
            return QStyledItemDelegate::eventFilter(object, event);
        if (mapped != k->text()) {
            if (!mapped.isEmpty())
                e->insert(mapped);
            return true;
        }
    } else if (column == BatchModel::BARKODNO || column == BatchModel::CINSI) {
        // One refused character eats the whole key, including any other characters it carries.
        for (QChar c : k->text())
            if (isRefusedTextChar(c))
                return true;
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

// --- dialog ------------------------------------------------------------------------------------

Tyeni_hizli_hareket::Tyeni_hizli_hareket(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("yeni_hizli_hareket"));
    setWindowTitle(QStringLiteral("Yeni Satış"));
    // Restarted by every lookup that leaves a question and by keys typed while it runs; when it
    // times out, askPending runs.
    m_quiet = new QTimer(this);
    m_quiet->setSingleShot(true);
    m_quiet->setInterval(kQuietMs);
    connect(m_quiet, &QTimer::timeout, this, &Tyeni_hizli_hareket::askPending);
    buildUi();
}

Tyeni_hizli_hareket::~Tyeni_hizli_hareket() = default;

Tyeni_hizli_hareket *Tyeni_hizli_hareket::instance()
{
    // Held in a QPointer, so a dialog that has been deleted is made anew on the next call.
    static QPointer<Tyeni_hizli_hareket> one;
    if (!one)
        one = new Tyeni_hizli_hareket;
    return one;
}

void Tyeni_hizli_hareket::buildUi()
{
    auto *root = new QVBoxLayout(this);

    m_topBar = new QWidget(this);
    auto *top = new QHBoxLayout(m_topBar);
    top->setContentsMargins(0, 0, 0, 0);
    // Buttons never take focus and are never default, so Enter in the grid cannot press one and a
    // click leaves the focus in the grid.
    auto button = [&](const QString &name, const QString &text, void (Tyeni_hizli_hareket::*slot)()) {
        auto *b = new QPushButton(text, m_topBar);
        b->setObjectName(name);
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, slot);
        top->addWidget(b);
        return b;
    };
    button(QStringLiteral("yeniHareket"), QStringLiteral("Yeni Hareket"), &Tyeni_hizli_hareket::yeniHareket);
    button(QStringLiteral("stokSec"), QStringLiteral("Stok Seç"), &Tyeni_hizli_hareket::stokSec);
    button(QStringLiteral("hareketSil"), QStringLiteral("Hareket Sil"), &Tyeni_hizli_hareket::hareketSil);
    button(QStringLiteral("degisiklikIptal"), QStringLiteral("Değişiklik İptal"),
           &Tyeni_hizli_hareket::degisiklikIptal);
    button(QStringLiteral("hareketleriIsle"), QStringLiteral("Hareketleri İşle [F6]"),
           &Tyeni_hizli_hareket::hareketleriIsle);
    button(QStringLiteral("etiketYazdir"), QStringLiteral("Etiket Yazdır [F4]"), &Tyeni_hizli_hareket::etiketYazdir);
    // Vazgeç goes through reject, which saves settings and asks before closing.
    QPushButton *vazgec = button(QStringLiteral("vazgec"), QStringLiteral("Vazgeç [F12]"),
                                 &Tyeni_hizli_hareket::reject);
    vazgec->setToolTip(QStringLiteral("Yeni ürün satışı"));
    m_kritik = new QCheckBox(QStringLiteral("Kritik stok seviyesi kontrolü yap"), m_topBar);
    m_kritik->setObjectName(QStringLiteral("kritikKontrol"));
    m_kritik->setFocusPolicy(Qt::NoFocus);
    top->addWidget(m_kritik);
    // Kept hidden; prepare always unchecks it.
    m_kasaya = new QCheckBox(QStringLiteral("Hareket Tutarlarını kasaya işle"), m_topBar);
    m_kasaya->setObjectName(QStringLiteral("kasayaIsle"));
    m_kasaya->hide();
    top->addStretch();
    root->addWidget(m_topBar);

    m_model = new BatchModel(this);
    m_grid = new BatchGrid(this);
    m_grid->setObjectName(QStringLiteral("w_toplu_hareket"));
    m_grid->setAccessibleName(QStringLiteral("Hareketler"));
    m_grid->setModel(m_model);
    m_grid->setItemDelegate(new BatchDelegate(this));
    // AnyKeyPressed lets the first character of a scan open the current cell.
    m_grid->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked
                            | QAbstractItemView::EditKeyPressed);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 6);
    const int charWidth = m_grid->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    // Widths in widths of the character '0', one per column in Column order; there are 15,
    // matching ColumnCount.
    const int widths[] = {15, 13, 30, 8, 7, 10, 9, 12, 6, 10, 11, 24, 24, 12, 7};
    for (int c = 0; c < BatchModel::ColumnCount; ++c)
        m_grid->setColumnWidth(c, widths[c] * charWidth);
    // Each time the current row changes, that line is snapshotted for degisiklikIptal.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { rememberLine(); });
    connect(m_model, &BatchModel::totalsChanged, this, &Tyeni_hizli_hareket::updateTotals);
    root->addWidget(m_grid, 1);

    auto *bottom = new QFrame(this);
    bottom->setFrameShape(QFrame::StyledPanel);
    auto *grid = new QGridLayout(bottom);
    auto *dateLabel = new QLabel(QStringLiteral("İşlem Tarihi :"), bottom);
    m_tarih = new QDateEdit(bottom);
    m_tarih->setObjectName(QStringLiteral("islemTarihi"));
    m_tarih->setCalendarPopup(true);
    m_tarih->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    m_tarih->setToolTip(QStringLiteral("kayıtlar için genel kayıt tarihi"));
    dateLabel->setBuddy(m_tarih);
    const QString hint = QStringLiteral("Bu bölüm boş bırakılırsa her satır için girilmiş bilgiler kullanılacaktır");
    auto *aciklamaLabel = new QLabel(QStringLiteral("Açıklama : "), bottom);
    m_aciklama = new QLineEdit(bottom);
    m_aciklama->setObjectName(QStringLiteral("genelAciklama"));
    m_aciklama->setToolTip(hint);
    m_aciklama->setMaxLength(40);
    aciklamaLabel->setBuddy(m_aciklama);
    m_partyLabel = new QLabel(QStringLiteral("Satıcı :"), bottom);
    m_party = new QLineEdit(bottom);
    m_party->setObjectName(QStringLiteral("genelTaraf"));
    m_party->setToolTip(hint);
    m_party->setMaxLength(40);
    m_partyLabel->setBuddy(m_party);
    grid->addWidget(dateLabel, 0, 0);
    grid->addWidget(m_tarih, 0, 1);
    grid->addWidget(aciklamaLabel, 1, 0);
    grid->addWidget(m_aciklama, 1, 1);
    grid->addWidget(m_partyLabel, 2, 0);
    grid->addWidget(m_party, 2, 1);

    auto total = [&](int row, const QString &caption, const QString &name) {
        grid->addWidget(new QLabel(caption, bottom), row, 2);
        grid->addWidget(new QLabel(QStringLiteral(":"), bottom), row, 3);
        auto *value = new QLabel(bottom);
        value->setObjectName(name);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        value->setMinimumWidth(charWidth * 14);
        QFont f = value->font();
        f.setBold(true);
        value->setFont(f);
        grid->addWidget(value, row, 4);
        return value;
    };
    m_kdvToplam = total(0, QStringLiteral("Kdv Tutarı "), QStringLiteral("kdvToplam"));
    m_iskToplam = total(1, QStringLiteral("İskonto Tutarı"), QStringLiteral("iskontoToplam"));
    m_toplam = total(2, QStringLiteral("Toplam Tutar"), QStringLiteral("toplamTutar"));

    auto *legend = new QVBoxLayout;
    legend->addWidget(new QLabel(QStringLiteral("Kayıtlar için uyarı renkleri;"), bottom));
    auto *yellow = new QLabel(QStringLiteral("Sarı - Mavi  : Kritik stok seviyesinde"), bottom);
    yellow->setStyleSheet(QStringLiteral("background: yellow; color: blue; padding: 1px 4px;"));
    auto *red = new QLabel(QStringLiteral("Kırmızı - Beyaz : Stok Bulunmadı"), bottom);
    red->setStyleSheet(QStringLiteral("background: red; color: white; padding: 1px 4px;"));
    auto *defineKey = new QLabel(QStringLiteral("F3 : Kırmızı satırın stok kartını tanımla"), bottom);
    legend->addWidget(yellow);
    legend->addWidget(red);
    legend->addWidget(defineKey);
    grid->addLayout(legend, 0, 5, 3, 1);
    grid->setColumnStretch(1, 1);
    root->addWidget(bottom);

    auto *keys = new QLabel(
        QStringLiteral(
            " F1:Stok Seç | F5:Yeni Satır | F7:iskonto + kdv sil | F8:kdv sil | F9:İskonto Sil | F10:Stok Detay Bilgi "
            "| F11:Kayıtlı Ürün Satıcı/Ürün Alıcı Listesi | Ctrl+1:Fiyat 1 | Ctrl+2:Fiyat 2"),
        this);
    root->addWidget(keys);

    // Creates a shortcut on `where` with the given context and runs fn when it fires.
    auto key = [this](QKeySequence seq, QWidget *where, Qt::ShortcutContext context, auto fn) {
        auto *s = new QShortcut(seq, where);
        s->setContext(context);
        connect(s, &QShortcut::activated, this, fn);
    };
    key(Qt::Key_F1, this, Qt::WindowShortcut, [this] { stokSec(); });
    key(Qt::Key_F3, this, Qt::WindowShortcut, [this] { stokTanimla(); });
    key(Qt::Key_F4, this, Qt::WindowShortcut, [this] { etiketYazdir(); });
    key(Qt::Key_F5, this, Qt::WindowShortcut, [this] { yeniSatir(); });
    key(Qt::Key_F6, this, Qt::WindowShortcut, [this] { hareketleriIsle(); });
    key(Qt::Key_F10, this, Qt::WindowShortcut, [this] { stokDetay(); });
    key(Qt::Key_F11, this, Qt::WindowShortcut, [this] { saticiListesi(); });
    // With no close function given, F12 rejects the dialog, so reject's question runs.
    ScreenKeys::closeOnF12(this);
    // Ctrl+1 to Ctrl+4 load FIYAT1 to FIYAT4, and F7 to F9 clear the rates. They work only while
    // the focus is in the grid or its editor.
    for (int i = 1; i <= 4; ++i)
        key(QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_0 + i)), m_grid, Qt::WidgetWithChildrenShortcut,
            [this, i] { fiyat(i); });
    key(Qt::Key_F7, m_grid, Qt::WidgetWithChildrenShortcut, [this] { sifirla(true, true); });
    key(Qt::Key_F8, m_grid, Qt::WidgetWithChildrenShortcut, [this] { sifirla(true, false); });
    key(Qt::Key_F9, m_grid, Qt::WidgetWithChildrenShortcut, [this] { sifirla(false, true); });

    // The panels and their texts drag the dialog.
    auto *drag = new BackgroundDrag(this);
    drag->addHandle(m_topBar);
    drag->addHandle(bottom);
    drag->addHandle(keys);
    // Takes in the labels existing in the bottom panel at this point: captions, total values and
    // legend.
    for (QLabel *label : bottom->findChildren<QLabel *>())
        drag->addHandle(label);

    resize(1240, 600);
}

void Tyeni_hizli_hareket::setPartyCaption(const QString &caption)
{
    m_partyLabel->setText(caption);
}

int Tyeni_hizli_hareket::execute()
{
    // prepare runs before every modal run, so each run starts with an empty batch.
    prepare();
    return runModal(this);
}

void Tyeni_hizli_hareket::prepare()
{
    // The grid layout is restored only when its file exists; otherwise the default widths stay.
    const QString gridIni = session().gridSettingsPath();
    if (QFile::exists(gridIni))
        GridLayoutStore::restore(*m_grid, gridIni, kGridSection);
    IniFile ini(session().settingsPath());
    m_kritik->setChecked(ini.readBool(kSettings, QStringLiteral("kritik_stok_seviye_kontrol"), false));
    // Whatever har_tut_kasaya_isle says, amounts are never posted to the till here.
    m_kasaya->setChecked(false);
    // No batch has been accepted. askToClose and writeBatch both depend on this flag.
    hrkf_drm = false;
    m_quiet->stop();
    DELETE_ALL_OF_TMP_TABLE(QStringLiteral("HizliHarket"));
    m_model->setLines({});
    m_aciklama->clear();
    m_party->clear();
    m_tarih->setDate(QDate::currentDate());
    // The critical check can be changed only for hareket_tipi 1; hareketleriIsle ignores a
    // disabled box.
    m_kritik->setEnabled(hareket_tipi == 1);
    m_topBar->setEnabled(true);
    m_grid->show();
    // The first line is ready for the first scan.
    yeniSatir();
}

void Tyeni_hizli_hareket::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Every key typed here, wherever it lands, postpones the pending questions.
    qApp->installEventFilter(this);
    // The cursor waits in the open cell, so the first scan needs no click.
    if (QWidget *editor = m_grid->isEditing() ? m_grid->indexWidget(m_grid->currentIndex()) : nullptr)
        editor->setFocus();
    else if (m_model->rowCount() > 0)
        editCell(m_grid->currentIndex().isValid() ? m_grid->currentIndex().row() : 0, BatchModel::BARKODNO);
    else
        m_grid->setFocus();
}

// The application-wide key filter exists only while the dialog is shown; it is removed here.
void Tyeni_hizli_hareket::hideEvent(QHideEvent *event)
{
    qApp->removeEventFilter(this);
    m_quiet->stop();
    QDialog::hideEvent(event);
}

bool Tyeni_hizli_hareket::eventFilter(QObject *watched, QEvent *event)
{
    // The timer is only restarted while already running, so keys never start questions when none
    // are waiting. A non-widget target counts when it is this dialog's QWindow.
    if (event->type() == QEvent::KeyPress && m_quiet->isActive()) {
        const bool here = watched->isWidgetType() ? static_cast<QWidget *>(watched)->window() == this
                                                  : watched == windowHandle();
        if (here)
            m_quiet->start();
    }
    // Keys are only watched, never consumed.
    return QDialog::eventFilter(watched, event);
}

QList<BatchLine> Tyeni_hizli_hareket::lines() const
{
    // Blank lines are left out. Label printing, processing, the close question and writeBatch all
    // read this.
    QList<BatchLine> out;
    for (const BatchLine &l : m_model->lines())
        if (!isBlank(l))
            out << l;
    return out;
}

QDate Tyeni_hizli_hareket::islemTarihi() const
{
    return m_tarih->date();
}

void Tyeni_hizli_hareket::setIslemTarihi(const QDate &date)
{
    m_tarih->setDate(date);
}

void Tyeni_hizli_hareket::updateTotals()
{
    const BatchTotals t = m_model->totals();
    const QString pattern = QStringLiteral("#,###0.###");
    m_kdvToplam->setText(FormatFloat(pattern, t.KDV_TUT));
    m_iskToplam->setText(FormatFloat(pattern, t.ISK_TUT));
    m_toplam->setText(FormatFloat(pattern, t.TUTAR));
}

void Tyeni_hizli_hareket::editCell(int row, int column)
{
    // Rows out of range are ignored. The grid takes the focus before edit() so the new editor
    // receives keys.
    if (row < 0 || row >= m_model->rowCount())
        return;
    const QModelIndex index = m_model->index(row, column);
    m_grid->setFocus();
    m_grid->setCurrentIndex(index);
    m_grid->scrollTo(index);
    m_grid->edit(index);
}

void Tyeni_hizli_hareket::rememberLine()
{
    const QModelIndex current = m_grid->currentIndex();
    // -1 when there is no current index, which degisiklikIptal then never matches.
    m_baselineRow = current.isValid() ? current.row() : -1;
    if (m_baselineRow >= 0)
        m_baseline = m_model->line(m_baselineRow);
}

void Tyeni_hizli_hareket::cellCommitted(int row, int column)
{
    // Only the two code columns start a card lookup.
    if (column != BatchModel::BARKODNO && column != BatchModel::STOK_KODU)
        return;
    // Set whatever the lookup finds, so Enter on an unknown barcode still goes on to a new line.
    m_lookedUpRow = row;
    if (fillFromCard(row, column)) {
        m_filledRow = row;
        // Leaving the cell some other way than Enter: the quantity is next.
        if (!m_enterCommit)
            QMetaObject::invokeMethod(
                this, [this, row] { editCell(row, BatchModel::MIKTAR); }, Qt::QueuedConnection);
    }
}

void Tyeni_hizli_hareket::applyStock(int row, const QString &code, const QString &name, const QString &barcode,
                                     const QString &unit, Currency vat, Currency discount, Currency price)
{
    BatchLine l = m_model->line(row);
    l.STOK_KODU = TableCatalogue::fitColumn(QStringLiteral("HizliHarket"), QStringLiteral("STOK_KODU"), code);
    l.CINSI = TableCatalogue::fitColumn(QStringLiteral("HizliHarket"), QStringLiteral("CINSI"), name);
    // A null barcode keeps the line's own. fillFromCard passes QString() so the scanned code
    // stays; stokSec and defineCard pass the card's barcode.
    if (!barcode.isNull())
        l.BARKODNO = TableCatalogue::fitColumn(QStringLiteral("HizliHarket"), QStringLiteral("BARKODNO"), barcode);
    l.BIRIMI = TableCatalogue::fitColumn(QStringLiteral("HizliHarket"), QStringLiteral("BIRIMI"), unit);
    l.KDV = vat;
    l.ISKONTO = discount;
    l.FIYAT = price;
    l.DRM = false;
    l.pending = BatchLine::Pending::Nothing;
    // The amounts follow at once, so a scanned line counts in the totals.
    BatchLines::compute(l);
    m_model->setLine(row, l);
}

// Counts the cards matching the committed code exactly. With one card, the line is filled and true
// is returned; otherwise the line is marked and false is returned.
bool Tyeni_hizli_hareket::fillFromCard(int row, int column)
{
    if (row < 0 || row >= m_model->rowCount())
        return false;
    BatchLine l = m_model->line(row);
    const QString field = column == BatchModel::BARKODNO ? QStringLiteral("BARKODNO") : QStringLiteral("STOK_KODU");
    const QString value = column == BatchModel::BARKODNO ? l.BARKODNO : l.STOK_KODU;
    // A changed code drops the mark and the question of the one before it.
    if (l.DRM || l.pending != BatchLine::Pending::Nothing) {
        l.DRM = false;
        l.pending = BatchLine::Pending::Nothing;
        m_model->setLine(row, l);
    }
    // A blank code only clears the marks; nothing is looked up.
    if (value.trimmed().isEmpty())
        return false;
    bool counted = false;
    const int cards = SQLFILTER(SqlValue::exact(value), field, kCards, 0, &counted);
    // counted false means the count could not be taken; the line stays unmarked.
    if (!counted)
        return false;
    if (cards == 1) {
        TStokValue v;
        if (!GetStokValue(field, value, whichOfPrc, v))
            return false;
        applyStock(row, v.STOK_KODU, v.CINSI, QString(), v.BIRIMI, v.KDV, v.ISKONTO, v.FIYAT1);
        return true;
    }
    // Red at once; asked when the scans have stopped.
    l.DRM = true;
    // Several matches ask about a choice; none asks to define a card.
    l.pending = cards > 1 ? BatchLine::Pending::SeveralCards : BatchLine::Pending::DefineCard;
    m_model->setLine(row, l);
    m_quiet->start();
    return false;
}

bool Tyeni_hizli_hareket::hasPending() const
{
    for (const BatchLine &l : m_model->lines())
        if (l.pending != BatchLine::Pending::Nothing)
            return true;
    return false;
}

void Tyeni_hizli_hareket::askPending()
{
    // Stopped first so it cannot fire again during the questions; m_asking keeps nested event
    // loops from entering twice.
    m_quiet->stop();
    if (m_asking || !isVisible() || !hasPending())
        return;
    // Not over another dialog, not while the batch is being examined, not
    // while the bottom fields are being filled and not into a cell that
    // someone is typing: later, when the keys stop again.
    const QWidget *modal = QApplication::activeModalWidget();
    const QWidget *focus = focusWidget();
    const auto *editor = m_grid->isEditing() ? qobject_cast<QLineEdit *>(m_grid->indexWidget(m_grid->currentIndex()))
                                             : nullptr;
    // A cell being typed into counts only when it is modified and not empty; an open empty cell
    // waiting for a scan does not hold the questions back.
    if ((modal && modal != this) || !m_topBar->isEnabled() || !m_grid->isVisible()
        || (focus && focus != m_grid && !m_grid->isAncestorOf(focus))
        || (editor && editor->isModified() && !editor->text().isEmpty())) {
        m_quiet->start();
        return;
    }
    m_asking = true;
    const QModelIndex resume = m_grid->currentIndex();
    const bool wasEditing = editor != nullptr;
    // Rows are asked in order. A NoButton answer ends the round, and the remaining rows stay
    // pending until a later lookup starts m_quiet again.
    for (int row = 0; row < m_model->rowCount(); ++row)
        if (m_model->line(row).pending != BatchLine::Pending::Nothing && !askAbout(row, false))
            break;
    // Back where the next scan goes.
    if (resume.isValid() && resume.row() < m_model->rowCount()) {
        // An editor open before the questions is reopened in the same cell.
        if (wasEditing) {
            editCell(resume.row(), resume.column());
        } else {
            m_grid->setFocus();
            m_grid->setCurrentIndex(resume);
        }
    }
    m_asking = false;
}

bool Tyeni_hizli_hareket::askAbout(int row, bool always)
{
    const BatchLine l = m_model->line(row);
    const bool several = l.pending == BatchLine::Pending::SeveralCards;
    // always, from F3, asks even when the question was already answered on a red line. Returns
    // false only for NoButton, which leaves the line pending.
    if (!always && l.pending == BatchLine::Pending::Nothing)
        return true;
    // The line in question is the current one while it is asked.
    const QModelIndex at = m_model->index(row, BatchModel::BARKODNO);
    m_grid->setFocus();
    m_grid->setCurrentIndex(at);
    m_grid->scrollTo(at);
    Msg::Message m;
    m.scanWithdraws = true;
    if (several) {
        m.kind = Msg::Kind::Warning;
        m.text = QStringLiteral("\r\nBirden fazla stok bulundu.");
        m.buttons = Msg::Ok;
        m.defaultButton = Msg::Ok;
    } else {
        m.kind = Msg::Kind::Confirmation;
        m.text = QStringLiteral("\r\nGİRMİŞ OLDUĞUNUZ STOK NUMARASI BULUNAMADI.\r\n\r\nTANIMLAMAK İSTERMİSİNİZ.");
        m.buttons = Msg::Buttons(Msg::Yes) | Msg::No;
    }
    const Msg::Button answer = Msg::show(m, this).button;
    if (answer == Msg::NoButton)
        return false;
    // Any real answer clears the pending mark, while the red mark stays; only Yes goes on to
    // define a card.
    BatchLine asked = m_model->line(row);
    asked.pending = BatchLine::Pending::Nothing;
    m_model->setLine(row, asked);
    if (answer == Msg::Yes)
        defineCard(row);
    return true;
}

// The card dialog is filled with the line's code, barcode and name. Only when DURUM is set after
// its modal run are the card's fields copied in, its barcode replacing the line's.
void Tyeni_hizli_hareket::defineCard(int row)
{
    const BatchLine l = m_model->line(row);
    Thareketten_stok_tanimlama *d = Thareketten_stok_tanimlama::instance();
    d->paramx = QLatin1Char('N');
    d->givenName = l.CINSI;
    d->prepare();
    d->DBEdit1->setText(l.STOK_KODU);
    d->Edit1->setText(l.BARKODNO);
    if (!l.CINSI.isEmpty())
        d->DBEdit2->setText(l.CINSI);
    runModal(d);
    if (!d->DURUM)
        return;
    applyStock(row, d->DBEdit1->text(), d->DBEdit2->text(), d->Edit1->text(), d->DBEdit3->currentText(),
               d->DBEdit14->value(), d->DBEdit15->value(), d->DBEdit8->value());
}

void Tyeni_hizli_hareket::stokTanimla()
{
    // Finished first, so a code just typed is looked up before deciding whether the line is red.
    m_grid->finishEdit();
    const QModelIndex current = m_grid->currentIndex();
    if (m_asking || !current.isValid())
        return;
    const BatchLine l = m_model->line(current.row());
    if (!l.DRM && l.pending == BatchLine::Pending::Nothing)
        return;
    // m_asking keeps askPending out while this question is open.
    m_asking = true;
    askAbout(current.row(), true);
    m_asking = false;
    m_grid->setFocus();
    m_grid->setCurrentIndex(current);
}

void Tyeni_hizli_hareket::enterPressed(int row, int column, bool filled, bool lookedUp)
{
    // A scanned barcode makes a line whether a card was found or not; a typed
    // stock code without a card goes on to the name, for the card to come.
    if ((filled && column == BatchModel::STOK_KODU) || (lookedUp && column == BatchModel::BARKODNO)) {
        // A scanned line is complete: the next scan goes into a new line.
        if (row == m_model->rowCount() - 1) {
            yeniSatir();
        } else {
            editCell(row + 1, BatchModel::BARKODNO);
        }
        return;
    }
    if (column + 1 < BatchModel::ColumnCount) {
        editCell(row, column + 1);
        return;
    }
    if (row + 1 < m_model->rowCount())
        editCell(row + 1, BatchModel::BARKODNO);
    else
        yeniSatir();
}

void Tyeni_hizli_hareket::yeniHareket()
{
    // Appends a line without opening an editor, keeping the current column.
    m_grid->finishEdit();
    m_grid->setFocus();
    const int row = m_model->appendLine();
    m_grid->setCurrentIndex(
        m_model->index(row, m_grid->currentIndex().isValid() ? m_grid->currentIndex().column() : BatchModel::BARKODNO));
}

void Tyeni_hizli_hareket::yeniSatir()
{
    m_grid->finishEdit();
    // Appends a line and opens its barcode cell, ready for the next scan.
    const int row = m_model->appendLine();
    editCell(row, BatchModel::BARKODNO);
}

void Tyeni_hizli_hareket::stokSec()
{
    m_grid->finishEdit();
    const int row = m_model->appendLine();
    editCell(row, BatchModel::BARKODNO);
    // Closes the editor just opened, so the modal list gets the keys. Without a query, or when the
    // list is cancelled, a blank line stays behind.
    m_grid->finishEdit();
    if (!m_lookupQuery)
        return;
    Tstok_sorgulama_listesi *list = Tstok_sorgulama_listesi::instance(m_lookupQuery);
    list->execute();
    if (!list->confirmed)
        return;
    const TStokValue &v = list->stokvalues;
    applyStock(row, v.STOK_KODU, v.CINSI, v.BARKODNO, v.BIRIMI, v.KDV, v.ISKONTO, v.FIYAT1);
    editCell(row, BatchModel::MIKTAR);
}

void Tyeni_hizli_hareket::hareketSil()
{
    m_grid->finishEdit();
    const QModelIndex current = m_grid->currentIndex();
    if (!current.isValid() || m_model->rowCount() == 0)
        return;
    // A line just appended and never filled is abandoned without asking.
    if (isBlank(m_model->line(current.row()))) {
        m_model->removeLine(current.row());
        return;
    }
    // The default answer is NoButton, so nothing is deleted unless Yes is chosen.
    if (Msg::confirm(QStringLiteral("\r\nAktif satır silinecek.\r\n\r\nişeme devam edilsin mi?"),
                     Msg::Buttons(Msg::Yes) | Msg::No, Msg::NoButton, this)
        == Msg::Yes)
        m_model->removeLine(current.row());
}

void Tyeni_hizli_hareket::degisiklikIptal()
{
    m_grid->setFocus();
    const QModelIndex current = m_grid->currentIndex();
    // The typed text of the open cell goes first, then what the line had when it became current.
    m_grid->cancelEdit();
    // Restored only when the snapshot belongs to the current row.
    if (current.isValid() && current.row() == m_baselineRow && m_baselineRow < m_model->rowCount())
        m_model->setLine(m_baselineRow, m_baseline);
}

void Tyeni_hizli_hareket::fiyat(int which)
{
    m_grid->finishEdit();
    const QModelIndex current = m_grid->currentIndex();
    if (!current.isValid())
        return;
    BatchLine l = m_model->line(current.row());
    if (l.STOK_KODU.isEmpty())
        return;
    // The price changes only with exactly one card. The line is recomputed and set either way. For
    // example, which 2 reads column FIYAT2.
    const int cards = SQLFILTER(SqlValue::exact(l.STOK_KODU), QStringLiteral("STOK_KODU"), kCards, 0);
    if (cards == 0)
        Msg::warning(QStringLiteral("\r\nStok bulunamadı."), this);
    else if (cards > 1)
        Msg::warning(QStringLiteral("\r\nBirden fazla stok bulundu."), this);
    else
        l.FIYAT = GetFieldValueR(kCards, QStringLiteral("STOK_KODU"), l.STOK_KODU,
                                 QStringLiteral("FIYAT%1").arg(which));
    BatchLines::compute(l);
    m_model->setLine(current.row(), l);
}

void Tyeni_hizli_hareket::sifirla(bool kdv, bool iskonto)
{
    m_grid->finishEdit();
    const QModelIndex current = m_grid->currentIndex();
    if (!current.isValid())
        return;
    BatchLine l = m_model->line(current.row());
    // A cleared rate becomes the default Currency; F7 clears both rates, F8 only VAT, F9 only the
    // discount.
    if (kdv)
        l.KDV = {};
    if (iskonto)
        l.ISKONTO = {};
    BatchLines::compute(l);
    m_model->setLine(current.row(), l);
}

void Tyeni_hizli_hareket::stokDetay()
{
    m_grid->finishEdit();
    const QModelIndex current = m_grid->currentIndex();
    const QString code = current.isValid() ? m_model->line(current.row()).STOK_KODU : QString();
    // Details open only for a code matching exactly one card.
    if (code.isEmpty() || SQLFILTER(SqlValue::exact(code), QStringLiteral("STOK_KODU"), kCards, 0) != 1) {
        Msg::warning(QStringLiteral("\r\nStok Kartına erişilemiyor."), this);
        return;
    }
    Thareketten_stok_tanimlama::openCardDetails(code);
}

void Tyeni_hizli_hareket::saticiListesi()
{
    m_grid->finishEdit();
    const QModelIndex current = m_grid->currentIndex();
    QString value;
    if (!TSAMU_LIS::choose(&value, this) || !current.isValid())
        return;
    // Goes through setData, so the chosen text is cut to its column like typed text. The chooser
    // runs before the current row is checked.
    m_model->setData(m_model->index(current.row(), BatchModel::ISLEMYAPILAN), value);
}

void Tyeni_hizli_hareket::etiketYazdir()
{
    m_grid->finishEdit();
    // As many labels as each line brings in.
    QList<Labels::Received> received;
    // Blank lines are skipped; each line's MIKTAR goes with its item to Labels::itemsFor.
    for (const BatchLine &l : lines())
        received.append({l.STOK_KODU, l.BARKODNO, l.CINSI, l.BIRIMI, l.MIKTAR});
    Tetiket_yazdir::printLabels(Labels::itemsFor(received), this);
}

void Tyeni_hizli_hareket::hareketleriIsle()
{
    m_grid->finishEdit();
    // Lines appended and never filled are not part of the batch.
    QList<BatchLine> batch = lines();
    if (batch.isEmpty()) {
        Msg::warning(QStringLiteral("\r\nhareket kaydı yok."), this);
        return;
    }
    // A figure out of its range (a card's price, say) is put right before anything is examined.
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const QString why = BatchLines::rangeError(m_model->line(row));
        if (why.isEmpty())
            continue;
        m_grid->setFocus();
        m_grid->setCurrentIndex(m_model->index(row, BatchModel::BARKODNO));
        Msg::warning(QStringLiteral("\r\n%1. satır: ").arg(row + 1) + why, this);
        return;
    }
    // Read before the top bar is disabled, which disables the check box with it.
    const bool checkCritical = m_kritik->isChecked() && m_kritik->isEnabled();
    // Kept so writeBatch checks what was checked here.
    m_checkedCritical = checkCritical;
    // With the top bar disabled and the grid hidden, askPending stays out. The processEvents
    // callback excludes user input, so the screen repaints but no key lands mid-examination.
    m_topBar->setEnabled(false);
    m_grid->hide();

    const BatchLines::Examination examined = BatchLines::examine(
        batch, m_aciklama->text(), m_party->text(), checkCritical,
        [](int) { QApplication::processEvents(QEventLoop::ExcludeUserInputEvents); });
    if (!examined.ok) {
        // The balance read failed and was reported: nothing is marked or copied.
        m_topBar->setEnabled(true);
        m_grid->show();
        m_grid->setFocus();
        return;
    }
    // The examined list, without blank lines, replaces the model's, so blank lines leave the grid
    // here.
    m_model->setLines(batch);
    QString copyError;
    const bool copied = BatchLines::storeInWorkTable(batch, &copyError);

    m_topBar->setEnabled(true);
    m_grid->show();
    m_grid->setFocus();
    m_grid->setCurrentIndex(m_model->index(0, BatchModel::BARKODNO));
    rememberLine();

    // The movements are written from the lines themselves; the work copy only
    // feeds the totals and lists, so its failure is told and the batch goes on.
    if (!copied)
        Msg::error(QStringLiteral("\r\nHareketler geçici tabloya aktarılamadı.\r\n\r\n") + copyError, this);
    // Red lines stop the accept; the dialog stays open for them to be put right.
    if (examined.missing) {
        Msg::warning(QStringLiteral("\r\nGirmiş olduğunuz hareketlerden bazıları stok modülünde bulunamadı. "
                                    "Bulunamayan satırlar kızmızı olarak imlenmiştir.\r\n\r\nLütfen bilgileri "
                                    "doğrulayın."),
                     this);
        return;
    }
    // Yes stops here; the default is NoButton.
    if (examined.critical
        && Msg::box(QStringLiteral("Kritik Stok Seviyesi"),
                    QStringLiteral("\r\nKritik stok seviyesinde stok kayıt/kayıtları bulundu.\r\n\r\nişlemi "
                                   "durdurmak ister misiniz?"),
                    Msg::Kind::Warning, Msg::Buttons(Msg::Yes) | Msg::No, Msg::NoButton, this)
            == Msg::Yes)
        return;
    // Marks the batch accepted: askToClose no longer asks, and writeBatch will write.
    hrkf_drm = true;
    accept();
}

bool Tyeni_hizli_hareket::askToClose()
{
    // Nothing is asked once the batch is accepted or when every line is blank.
    if (hrkf_drm || lines().isEmpty())
        return true;
    return Msg::box(QStringLiteral("Dikkat"),
                    QStringLiteral("\r\nGirdiğiniz hareketler Stok Hareket Modülüne hareket olarak işlenmedi.\r\n\r\n"
                                   "işlemi iptal etmek istediğinize emin misiniz?"),
                    Msg::Kind::Warning, Msg::Buttons(Msg::Yes) | Msg::No, Msg::No, this)
        == Msg::Yes;
}

void Tyeni_hizli_hareket::saveSettings()
{
    // Saved before the question, so a refused close still keeps the layout and the check box.
    // har_tut_kasaya_isle is always stored false.
    GridLayoutStore::save(*m_grid, session().gridSettingsPath(), kGridSection);
    IniFile ini(session().settingsPath());
    ini.writeBool(kSettings, QStringLiteral("kritik_stok_seviye_kontrol"), m_kritik->isChecked());
    ini.writeBool(kSettings, QStringLiteral("har_tut_kasaya_isle"), false);
}

void Tyeni_hizli_hareket::reject()
{
    // Finished first, so the last typed cell counts in lines() when deciding whether to ask.
    m_grid->finishEdit();
    saveSettings();
    if (!askToClose())
        return;
    QDialog::reject();
}

void Tyeni_hizli_hareket::closeEvent(QCloseEvent *event)
{
    m_grid->finishEdit();
    saveSettings();
    if (!askToClose()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// Writes the accepted lines, repeating only when out.criticalChanged is set. It returns without
// writing when nothing is accepted or every line is blank.
BatchLines::WriteOutcome Tyeni_hizli_hareket::writeBatch(BatchLines::Direction direction)
{
    BatchLines::WriteOutcome out;
    for (;;) {
        const QList<BatchLine> batch = lines();
        if (!hrkf_drm || batch.isEmpty())
            return out;
        {
            // Scoped, so the notice is gone before any message below appears.
            ProgressNotice progress(QStringLiteral("Griş yapılan kayıtlar Stok Harekerleri molülüne aktarılıyor..."),
                                    int(batch.size()));
            // The notice repaints; keys and clicks wait until the lines are written,
            // so nothing typed meanwhile ends up inside the batch's transaction.
            out = BatchLines::write(
                batch, islemTarihi(), direction, [&progress](int line) { progress.advanceTo(line + 1); },
                m_checkedCritical);
        }
        // The engine's own report told what failed; a server gone away needs saying what became of the batch.
        if (out.connectionLost)
            Msg::error(BatchLines::failureMessage(out), this);
        if (!out.criticalChanged)
            return out;
        // Another till's exits came first and a line would now go below its
        // critical level unasked: nothing was written. The lines are examined
        // again, with nothing held, and the question is put again.
        QList<BatchLine> again = batch;
        // Examined again with empty description and party and the critical check on; the result
        // replaces the grid's lines.
        const BatchLines::Examination examined = BatchLines::examine(again, {}, {}, true);
        m_model->setLines(again);
        if (!examined.ok)
            return out;
        if (examined.critical
            && Msg::box(QStringLiteral("Kritik Stok Seviyesi"),
                        QStringLiteral("\r\nBaşka bir kasadan yapılan çıkışlarla kritik stok seviyesinde stok "
                                       "kayıt/kayıtları bulundu.\r\n\r\nişlemi durdurmak ister misiniz?"),
                        Msg::Kind::Warning, Msg::Buttons(Msg::Yes) | Msg::No, Msg::NoButton, this)
                == Msg::Yes) {
            // Stopped: the lines come back, marked, to be changed and sent again.
            hrkf_drm = false;
            // After a stop, the dialog runs again; accepting again sets hrkf_drm, so the loop
            // writes once more. Answering No keeps hrkf_drm set, so the loop writes the same lines
            // again at once.
            if (runModal(this) != QDialog::Accepted)
                return out;
        }
    }
}
