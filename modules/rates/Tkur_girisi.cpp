/*
 * One rate-entry window with three parts. The entry block takes a date with euro and dollar rates
 * and appends them through kaydet. The grid over RateTableModel edits, deletes and exports stored
 * rows. The update block runs RateUpdate in the background and shows the fetched USD and EURO
 * buying and selling texts. Grid edits are posted row by row: leaving a row posts it, and saving
 * or closing first pushes any open editor into the model and posts the current row, so a failed
 * post stops that action. When an update finishes, the chosen follow-up action may carry the
 * fetched buying or selling texts into the entry fields and save them. When nothing was fetched,
 * the last stored update is offered instead.
 */
#include "modules/rates/Tkur_girisi.h"

#include "data/Session.h"
#include "data/TDATALAR.h"
#include "dialogs/Messages.h"
#include "dialogs/ModalRunner.h"
#include "modules/core/RatePage.h"
#include "modules/core/RateTableModel.h"
#include "platform/number/Formats.h"
#include "platform/number/ValueRange.h"
#include "platform/widgets/BackgroundDrag.h"
#include "platform/widgets/CurrencyEdit.h"
#include "platform/widgets/ExportDialog.h"
#include "platform/widgets/ScreenKeys.h"

#include <QAbstractItemDelegate>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Both entry edits use this display format, with a positive and a negative section separated by
// ';'.
const QString kRateFormat = QStringLiteral(",0.######;-,0.######");

// A tooltip is set only when a hint is given.
QPushButton *makeButton(const QString &caption, const QString &name, const QString &hint = {})
{
    auto *b = new QPushButton(caption);
    b->setObjectName(name);
    b->setAutoDefault(false);
    if (!hint.isEmpty())
        b->setToolTip(hint);
    return b;
}

QLineEdit *rateText(const QString &name, const QString &caption)
{
    // These boxes start at "0" and change only through setRateTexts.
    auto *e = new QLineEdit(QStringLiteral("0"));
    e->setObjectName(name);
    e->setReadOnly(true);
    e->setAccessibleName(caption);
    e->setAlignment(Qt::AlignRight);
    // The width fits an eleven-character sample rate plus 12 pixels.
    e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("000000.0000")) + 12);
    return e;
}

// One currency's buying and selling texts in a small titled box.
QGroupBox *rateBox(const QString &title, const QString &name, QLineEdit *buying, QLineEdit *selling)
{
    auto *box = new QGroupBox(title);
    box->setObjectName(name);
    auto *grid = new QGridLayout(box);
    auto *buyLabel = new QLabel(QStringLiteral("Alış"));
    buyLabel->setBuddy(buying);
    auto *sellLabel = new QLabel(QStringLiteral("Satış"));
    sellLabel->setBuddy(selling);
    grid->addWidget(buyLabel, 0, 0);
    grid->addWidget(buying, 0, 1);
    grid->addWidget(sellLabel, 1, 0);
    grid->addWidget(selling, 1, 1);
    return box;
}

// At most one window exists; the pointer turns null when it is destroyed.
QPointer<Tkur_girisi> s_instance;

// The rate grid: buttons hand an open cell editor's text to the table first,
// so they act on what the user sees; Esc outside the editor undoes the row.
class RateGrid : public QTableView
{
public:
    // This does nothing unless a cell editor is open. commitData writes the editor's text into the
    // model before closeEditor removes it, so the typed value is kept. NoHint leaves the current
    // cell where it is.
    void commitEdit()
    {
        if (state() != QAbstractItemView::EditingState)
            return;
        if (QWidget *editor = indexWidget(currentIndex())) {
            commitData(editor);
            closeEditor(editor, QAbstractItemDelegate::NoHint);
        }
    }

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        // While editing, Escape goes to the default handling for the open editor. Outside an
        // editor, it undoes the current row's unposted changes through cancelRow. The cast relies
        // on the model being the RateTableModel set in the constructor.
        if (state() != QAbstractItemView::EditingState && event->key() == Qt::Key_Escape && currentIndex().isValid()) {
            static_cast<RateTableModel *>(model())->cancelRow(currentIndex().row());
            return;
        }
        QTableView::keyPressEvent(event);
    }
};

} // namespace

// m_openFile opens a local file with the desktop's default program and is stored as a callable
// that openProgramFile uses.
Tkur_girisi::Tkur_girisi(TDATALAR *modules, QWidget *parent)
    : QWidget(parent, Qt::Window),
      m_modules(modules),
      m_model(new RateTableModel(modules->TKURLAR->tableName(), this)),
      m_update(new RateUpdate(session().programDir, this)),
      m_openFile([](const QString &path) { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); })
{
    setObjectName(QStringLiteral("kur_girisi"));
    setWindowTitle(QStringLiteral("Kur Girişi"));
    auto *drag = new BackgroundDrag(this);

    // Entry block.
    auto *entry = new QGroupBox(QStringLiteral("-KUR GİRİŞİ-"));
    entry->setObjectName(QStringLiteral("KurGirisBlok"));
    drag->addHandle(entry);
    m_date = new QDateEdit(QDate::currentDate());
    m_date->setObjectName(QStringLiteral("KAYIT_TARIHI"));
    m_date->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    m_date->setCalendarPopup(true);
    QPushButton *today = makeButton(QStringLiteral("..."), QStringLiteral("BuguneGit"),
                                    QStringLiteral("Bugüne git..."));
    // The button is just wide enough for four dots plus 16 pixels.
    today->setFixedWidth(today->fontMetrics().horizontalAdvance(QStringLiteral("....")) + 16);
    connect(today, &QPushButton::clicked, this, [this] { m_date->setDate(QDate::currentDate()); });
    m_euro = new CurrencyEdit;
    m_euro->setObjectName(QStringLiteral("EURO"));
    m_dollar = new CurrencyEdit;
    m_dollar->setObjectName(QStringLiteral("DOLAR"));
    for (CurrencyEdit *e : {m_euro, m_dollar}) {
        e->setDecimalsAllowed(true);
        e->setDisplayFormat(kRateFormat);
        // Currency() is the value kaydet compares against, so both fields start out failing its
        // check until a rate is entered.
        e->setValue(Currency());
    }
    QPushButton *yeniButton = makeButton(QStringLiteral("Yeni"), QStringLiteral("Yeni"));
    QPushButton *kaydetButton = makeButton(QStringLiteral("Kaydet"), QStringLiteral("Kaydet"));
    connect(yeniButton, &QPushButton::clicked, this, &Tkur_girisi::yeni);
    // A lambda is used because kaydet returns bool; the result is not needed here.
    connect(kaydetButton, &QPushButton::clicked, this, [this] { kaydet(); });
    auto *entryGrid = new QGridLayout(entry);
    // Each label is linked to its field as a buddy and also registered as a drag handle.
    const auto label = [&](const QString &caption, QWidget *buddy) {
        auto *l = new QLabel(caption);
        l->setBuddy(buddy);
        drag->addHandle(l);
        return l;
    };
    entryGrid->addWidget(label(QStringLiteral("KAYIT TARİHİ"), m_date), 0, 0);
    entryGrid->addWidget(m_date, 0, 1);
    entryGrid->addWidget(today, 0, 2);
    entryGrid->addWidget(label(QStringLiteral("1 EURO"), m_euro), 1, 0);
    entryGrid->addWidget(m_euro, 1, 1, 1, 2);
    entryGrid->addWidget(label(QStringLiteral("1 DOLAR"), m_dollar), 2, 0);
    entryGrid->addWidget(m_dollar, 2, 1, 1, 2);
    auto *entryButtons = new QHBoxLayout;
    entryButtons->addWidget(yeniButton);
    entryButtons->addWidget(kaydetButton);
    entryGrid->addLayout(entryButtons, 3, 0, 1, 3);
    // The empty stretch row below the buttons keeps the block packed at the top.
    entryGrid->setRowStretch(4, 1);

    // The rate table.
    m_grid = new RateGrid;
    m_grid->setObjectName(QStringLiteral("KurTablosu"));
    m_grid->setAccessibleName(QStringLiteral("Kurlar"));
    m_grid->setModel(m_model);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Editing starts on a double click, on the edit key, or on any typed key.
    m_grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                            | QAbstractItemView::AnyKeyPressed);
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 6);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setStretchLastSection(true);
    // One width fits a dd.MM.yyyy date plus 24 pixels and is used for both the date and the USD
    // columns.
    const int digitWidth = m_grid->fontMetrics().horizontalAdvance(QStringLiteral("00.00.0000")) + 24;
    m_grid->setColumnWidth(RateTableModel::DateColumn, digitWidth);
    m_grid->setColumnWidth(RateTableModel::UsdColumn, digitWidth);
    m_grid->setMinimumWidth(digitWidth * 3 + 24);
    // Moving to another row posts the previous row if it was modified. The result of leaveRow is
    // not used here, so after a failed post the error shows and the new row stays current.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &, const QModelIndex &previous) {
                if (previous.isValid())
                    leaveRow(previous.row());
            });
    // Edits the model refuses are reported as warnings with the model's text.
    connect(m_model, &RateTableModel::editRefused, this,
            [this](const QString &message) { Msg::warning(message, this); });
    QPushButton *silButton = makeButton(QStringLiteral("Kayıt Sil"), QStringLiteral("KayitSil"));
    QPushButton *exportButton = makeButton(QStringLiteral("Export"), QStringLiteral("Export"));
    connect(silButton, &QPushButton::clicked, this, &Tkur_girisi::kayitSil);
    connect(exportButton, &QPushButton::clicked, this, &Tkur_girisi::exportRates);
    auto *gridButtons = new QHBoxLayout;
    gridButtons->addWidget(silButton);
    gridButtons->addWidget(exportButton);
    gridButtons->addStretch();

    // Update block.
    auto *updateBox = new QGroupBox(QStringLiteral("Otomatik Kur Günceleme"));
    updateBox->setObjectName(QStringLiteral("OtomatikKurGuncelleme"));
    drag->addHandle(updateBox);
    // The label wraps and is at least three text lines high. RateUpdate::status writes its
    // progress here (see the connection below).
    m_status = new QLabel(QStringLiteral("Durum:"));
    m_status->setObjectName(QStringLiteral("Durum"));
    m_status->setWordWrap(true);
    m_status->setMinimumHeight(m_status->fontMetrics().height() * 3);
    m_status->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    drag->addHandle(m_status);
    m_lastUpdate = new QLabel;
    m_lastUpdate->setObjectName(QStringLiteral("SonGuncelleme"));
    m_lastUpdate->setWordWrap(true);
    drag->addHandle(m_lastUpdate);
    m_usdBuy = rateText(QStringLiteral("USD_ALIS"), QStringLiteral("USD Alış"));
    m_usdSell = rateText(QStringLiteral("USD_SATIS"), QStringLiteral("USD Satış"));
    m_eurBuy = rateText(QStringLiteral("EUR_ALIS"), QStringLiteral("EURO Alış"));
    m_eurSell = rateText(QStringLiteral("EUR_SATIS"), QStringLiteral("EURO Satış"));
    QGroupBox *usdBox = rateBox(QStringLiteral(" USD Kur Bilgileri "), QStringLiteral("UsdKur"), m_usdBuy, m_usdSell);
    QGroupBox *eurBox = rateBox(QStringLiteral(" EURO Kur Bilgileri "), QStringLiteral("EuroKur"), m_eurBuy, m_eurSell);
    drag->addHandle(usdBox);
    drag->addHandle(eurBox);
    m_updateButton = makeButton(QStringLiteral("GÜNCELLE"), QStringLiteral("GUNCELLE"));
    QPushButton *alislar = makeButton(QStringLiteral("Alışları Aktar"), QStringLiteral("AlislariAktar"));
    QPushButton *satislar = makeButton(QStringLiteral("Satışları Aktar"), QStringLiteral("SatislariAktar"));
    QPushButton *ayar = makeButton(
        QStringLiteral("Ayar Dosyası"), QStringLiteral("AyarDosyasi"),
        QStringLiteral("Dosya indirme sirasinda belli ayarlara\r\ndayanilarak bilgiler okunur. \r\nBu ayarlarin "
                       "tutuldugu dosya"));
    QPushButton *sonKur = makeButton(QStringLiteral("En Son Kur Dosyası"), QStringLiteral("EnSonKurDosyasi"),
                                     QStringLiteral("internete indirilen html tablosunu açar."));
    QPushButton *yardimButton = makeButton(QStringLiteral("Bu bölüm hakkında yardım..."), QStringLiteral("Yardim"));
    connect(m_updateButton, &QPushButton::clicked, this, &Tkur_girisi::guncelle);
    connect(alislar, &QPushButton::clicked, this, [this] { carryOver(true); });
    connect(satislar, &QPushButton::clicked, this, [this] { carryOver(false); });
    connect(ayar, &QPushButton::clicked, this, [this] {
        openProgramFile(RateSettings::layoutFileName(),
                        QStringLiteral("\r\nAyar dosyası bulunmadı. \r\n\r\nProgramın Bir sonraki Açılışında otomatik "
                                       "olarak oluşturulacaktır."));
    });
    connect(sonKur, &QPushButton::clicked, this, [this] {
        openProgramFile(RateSettings::downloadFileName(), QStringLiteral("\r\nKurlar.html dosyası bulunamadı..."));
    });
    connect(yardimButton, &QPushButton::clicked, this, &Tkur_girisi::yardim);
    m_action = new QComboBox;
    m_action->setObjectName(QStringLiteral("kur_islem_turu"));
    // Index 0 is the empty choice (no follow-up), 1 saves the buying rates and 2 the selling
    // rates, as updateFinished reads them.
    m_action->addItems({QString(), QStringLiteral("Güncelleme sonrası alışları otomatik Kaydet"),
                        QStringLiteral("Güncelleme sonrası satışları otomatik Kaydet")});
    m_action->setAccessibleName(QStringLiteral("Güncelleme sonrası"));
    m_fixedRate = new QCheckBox(QStringLiteral("Benim seçeceğim kur dışına çıkma (Kuru Sabitle) *** Kasa İçin"));
    m_fixedRate->setObjectName(QStringLiteral("kursabitle"));

    auto *updateGrid = new QGridLayout(updateBox);
    updateGrid->addWidget(m_status, 0, 0, 1, 3);
    updateGrid->addWidget(usdBox, 1, 0);
    updateGrid->addWidget(eurBox, 1, 1);
    auto *updateButtons = new QVBoxLayout;
    updateButtons->addWidget(m_updateButton);
    updateButtons->addWidget(alislar);
    updateButtons->addWidget(satislar);
    updateGrid->addLayout(updateButtons, 1, 2);
    updateGrid->addWidget(m_lastUpdate, 2, 0, 1, 3);
    auto *fileButtons = new QHBoxLayout;
    fileButtons->addWidget(ayar);
    fileButtons->addWidget(sonKur);
    fileButtons->addWidget(yardimButton);
    updateGrid->addLayout(fileButtons, 3, 0, 1, 3);
    updateGrid->addWidget(m_action, 4, 0, 1, 3);
    updateGrid->addWidget(m_fixedRate, 5, 0, 1, 3);

    auto *left = new QVBoxLayout;
    left->addWidget(entry);
    left->addWidget(m_grid, 1);
    left->addLayout(gridButtons);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addWidget(updateBox, 0, Qt::AlignTop);

    connect(m_update, &RateUpdate::status, m_status, &QLabel::setText);
    connect(m_update, &RateUpdate::finished, this, &Tkur_girisi::updateFinished);
    ScreenKeys::closeOnF12(this);
    // The window takes its natural width and is at least 460 pixels high.
    resize(sizeHint().width(), qMax(sizeHint().height(), 460));
}

Tkur_girisi::~Tkur_girisi()
{
    // Tearing the grid down moves its current row; nothing is stored or asked then.
    m_grid->selectionModel()->disconnect(this);
}

Tkur_girisi *Tkur_girisi::showInstance(TDATALAR *modules, QWidget *parent)
{
    if (!s_instance)
        s_instance = new Tkur_girisi(modules, parent);
    s_instance->show();
    s_instance->raise();
    s_instance->activateWindow();
    return s_instance;
}

QString Tkur_girisi::programDir() const
{
    return session().programDir;
}

void Tkur_girisi::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Shows from the window system, such as restoring a minimized window, neither reload nor
    // reread settings.
    if (event->spontaneous())
        return;
    // The model opens only if closed. closeEvent closes it, so each show by the program after a
    // close reads the table again.
    if (!m_model->isOpen()) {
        QString error;
        if (m_model->open(&error)) {
            // The TKURLAR dataset is activated only when the model opened.
            m_modules->TKURLAR->setActive(true);
            // The last row becomes current; for example, with 40 rows it is row 39.
            if (m_model->rowCount() > 0)
                m_grid->setCurrentIndex(m_model->index(m_model->rowCount() - 1, 0));
        } else {
            Msg::error(error, this);
        }
    }
    // The follow-up action and the fixed-rate flag are read from the settings file on each show.
    m_action->setCurrentIndex(RateSettings::readAction(session().settingsPath()));
    m_fixedRate->setChecked(RateSettings::readFixedRate(session().settingsPath()));
}

void Tkur_girisi::closeEvent(QCloseEvent *event)
{
    // An open editor is pushed into the model first, so the row check below sees what the user
    // typed.
    commitGridEdit();
    if (m_grid->currentIndex().isValid() && !leaveRow(m_grid->currentIndex().row())) {
        event->ignore(); // the typed change is still there to be put right
        return;
    }
    // The running update is cancelled, and the button is re-enabled so the next show starts
    // usable.
    m_update->cancel();
    m_updateButton->setEnabled(true);
    // Settings are written before the model is closed and the dataset deactivated.
    RateSettings::writeAction(session().settingsPath(), m_action->currentIndex());
    RateSettings::writeFixedRate(session().settingsPath(), m_fixedRate->isChecked());
    m_model->close();
    m_modules->TKURLAR->setActive(false);
    event->accept();
}

void Tkur_girisi::commitGridEdit()
{
    // The constructor creates m_grid as a RateGrid, and this cast relies on that.
    static_cast<RateGrid *>(m_grid)->commitEdit();
}

bool Tkur_girisi::leaveRow(int row)
{
    // An unmodified row counts as left without storing anything.
    if (!m_model->isModified(row))
        return true;
    QString error;
    if (m_model->post(row, &error))
        return true;
    Msg::error(error, this);
    return false;
}

void Tkur_girisi::yeni()
{
    m_date->setDate(QDate::currentDate());
    // Each field is cleared and then set to the zero Currency, matching how the constructor sets
    // them.
    m_euro->clear();
    m_euro->setValue(Currency());
    m_dollar->clear();
    m_dollar->setValue(Currency());
    // The euro field gets focus with its text selected, so typing replaces it.
    m_euro->setFocus();
    m_euro->selectAll();
}

bool Tkur_girisi::kaydet()
{
    const Currency euro = m_euro->value();
    const Currency dollar = m_dollar->value();
    // Both rates must exceed zero. For example, a filled euro with a dollar of 0 gets the warning
    // and nothing is saved.
    if (euro <= Currency() || dollar <= Currency()) {
        Msg::warning(QStringLiteral("\r\nKur girişinde Dolar ve Euro bölümleri 0 (sıfır) dan büyük olmalıdır."), this);
        return false;
    }
    for (const auto &[value, caption] :
         {std::pair{euro, QStringLiteral("1 EURO")}, std::pair{dollar, QStringLiteral("1 DOLAR")}}) {
        // A non-empty message means the value is out of range for a price. The euro is checked
        // first, and the first failure is the one shown.
        const QString range = rangeMessage(ValueKind::Price, value, caption);
        if (!range.isEmpty()) {
            Msg::warning(range, this);
            return false;
        }
    }
    // The model is opened on demand, for example when the open in showEvent failed.
    if (!m_model->isOpen()) {
        QString error;
        if (!m_model->open(&error)) {
            Msg::error(error, this);
            return false;
        }
    }
    // Any pending grid edit is posted before appending. If it cannot be posted, the save stops
    // with that row's error shown.
    commitGridEdit();
    if (m_grid->currentIndex().isValid() && !leaveRow(m_grid->currentIndex().row()))
        return false;
    QString error;
    // append takes the date, the dollar and then the euro, and returns the new row's index or a
    // negative value on failure.
    const int row = m_model->append(m_date->date(), dollar, euro, &error);
    if (row < 0) {
        Msg::error(error, this);
        return false;
    }
    // The new row becomes current. The rates reset to zero while the date is kept.
    m_grid->setCurrentIndex(m_model->index(row, 0));
    m_euro->setValue(Currency());
    m_dollar->setValue(Currency());
    return true;
}

void Tkur_girisi::kayitSil()
{
    // The open editor is committed before the current index is read, so no cell editor is left
    // open on the row.
    commitGridEdit();
    const QModelIndex current = m_grid->currentIndex();
    if (m_model->rowCount() == 0 || !current.isValid())
        return;
    // No is the default, and only Yes deletes the row.
    if (Msg::box(QStringLiteral("UYARI"), QStringLiteral("AKTİF KUR KAYDI SİLİNECEK."), Msg::Kind::Warning,
                 Msg::Buttons(Msg::Yes) | Msg::No, Msg::No, this)
        != Msg::Yes)
        return;
    QString error;
    if (!m_model->deleteRow(current.row(), &error))
        Msg::error(error, this);
}

void Tkur_girisi::exportRates()
{
    commitGridEdit();
    // The open editor is committed first, so the export includes a value still being typed.
    ExportDialog dialog(m_grid, this);
    dialog.setTitle(QStringLiteral("Kurlar"));
    runModal(&dialog);
}

// The four texts are collected into a snapshot handed to RateUpdate::start.
RateSettings::RateTexts Tkur_girisi::rateTexts() const
{
    RateSettings::RateTexts t;
    t.usdBuy = m_usdBuy->text();
    t.usdSell = m_usdSell->text();
    t.eurBuy = m_eurBuy->text();
    t.eurSell = m_eurSell->text();
    return t;
}

void Tkur_girisi::setRateTexts(const RateSettings::RateTexts &texts)
{
    m_usdBuy->setText(texts.usdBuy);
    m_usdSell->setText(texts.usdSell);
    m_eurBuy->setText(texts.eurBuy);
    m_eurSell->setText(texts.eurSell);
    // The cursor moves to position 0 so the start of a long text stays in view.
    for (QLineEdit *e : {m_usdBuy, m_usdSell, m_eurBuy, m_eurSell})
        e->setCursorPosition(0);
}

// The date becomes today and the chosen texts are converted by RatePage::carryOver. buying picks
// the Alış texts, otherwise the Satış ones. Nothing is saved here.
void Tkur_girisi::carryOver(bool buying)
{
    m_date->setDate(QDate::currentDate());
    m_dollar->setValue(RatePage::carryOver(buying ? m_usdBuy->text() : m_usdSell->text()));
    m_euro->setValue(RatePage::carryOver(buying ? m_eurBuy->text() : m_eurSell->text()));
}

void Tkur_girisi::guncelle()
{
    // A second click while an update runs is ignored.
    if (m_update->isRunning())
        return;
    // The base address is read from settings on each update, so changes apply to the next run.
    m_update->setBaseAddress(RateSettings::readBaseAddress(session().settingsPath()));
    m_updateButton->setEnabled(false);
    // This clears the note that offerLastUpdate may have left from the last run.
    m_lastUpdate->clear();
    m_update->start(rateTexts());
}

void Tkur_girisi::updateFinished(const RateUpdate::Result &result)
{
    // The four texts are replaced with result.texts whatever the outcome.
    m_updateButton->setEnabled(true);
    setRateTexts(result.texts);
    using Outcome = RateUpdate::Outcome;
    switch (result.outcome) {
    // Only when both rates were found does action 1 carry the buying texts and action 2 the
    // selling texts, then save. The status line changes only if kaydet succeeds; a failing kaydet
    // shows its own message.
    case Outcome::BothFound: {
        const int action = m_action->currentIndex();
        if (action == 1 || action == 2) {
            carryOver(action == 1);
            if (kaydet())
                m_status->setText(QStringLiteral("Durum : KAYIT İŞLEMİ TAMAMLANDI."));
        }
        break;
    }
    // With no rates fetched, the last stored update is shown instead.
    case Outcome::NoConnection:
    case Outcome::DownloadFailed:
    case Outcome::NoneFound: offerLastUpdate(); break;
    // With one rate missing or an unreadable page, only the texts set above are shown, with no
    // fallback.
    case Outcome::OneMissing:
    case Outcome::Unreadable: break;
    }
}

// No rate today (a holiday, a weekend, too early, no connection): the last
// rates fetched stand in the four texts with their date, ready to be carried over.
void Tkur_girisi::offerLastUpdate()
{
    // The last update is read from the layout file of the update object.
    const RateSettings::LastUpdate last = RateSettings::readLastUpdate(m_update->layoutPath());
    if (!last.exists) {
        m_lastUpdate->setText(QStringLiteral("Kayıtlı önceki kur bilgisi yok."));
        return;
    }
    setRateTexts(last.texts);
    // The stored date, formatted, fills the %1 placeholder.
    m_lastUpdate->setText(QStringLiteral("Bugünün kurları alınamadı. Gösterilen rakamlar %1 tarihli son kur "
                                         "güncellemesinindir.")
                              .arg(formatDate(last.date)));
}

void Tkur_girisi::openProgramFile(const QString &name, const QString &missing)
{
    // The file name is appended directly to programDir().
    const QString path = programDir() + name;
    if (!QFileInfo::exists(path)) {
        Msg::error(missing, this);
        return;
    }
    // The result of opening the file is not checked.
    m_openFile(path);
}

void Tkur_girisi::yardim()
{
    // The help text is shown in a box with a single Ok button.
    Msg::confirm(QStringLiteral("Kur güncellemesinden sonra Alış Fiyatlarıyla İşlem Yapmak isterseniz \r\n\"Alışları "
                                "Aktar\" satış fiyatlarıyla işlem yapmak isterseniz \"Satışları Aktar\" \r\nkomutunu "
                                "kullanın. Bu işlemlerden sonra Fiyatların Üst taraftaki kur \r\ngirişinde gerekli "
                                "yerlere aktarıldığını görebilirsiniz. Kaydet komutu ile \r\nFiyatları veri tabanına "
                                "işleyebilirsiniz."),
                 Msg::Ok, Msg::Ok, this);
}
