/*
 * Builds a modal dialog that prints labels for a list of stock cards. A table model holds one row
 * per item, and only its count column can be edited. Side controls choose the layout, content,
 * barcode symbol, price column, first blank position and millimetre margins and offsets. The
 * settings are loaded from the session's settings file when the dialog is built, and saved again
 * after each successful preview. items() merges the typed counts back into the stored items, and
 * updateSummary() recomputes the card, label and page totals whenever a count, the layout or the
 * first position changes.
 */
#include "stock/labels/Tetiket_yazdir.h"

#include "data/Session.h"
#include "dialogs/Messages.h"
#include "dialogs/ModalRunner.h"
#include "platform/number/Formats.h"
#include "platform/widgets/ReportPreview.h"
#include "platform/widgets/ScreenKeys.h"
#include "stock/core/StockReports.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Column indexes of the grid. The order must match the header labels and the four text cells that
// are appended before the count cell in each row, and ColumnCount gives the model's width.
enum Column { Code, Name, BarcodeColumn, Unit, Count, ColumnCount };

// Spin box for a length in millimetres, with two decimals and quarter-millimetre steps. The
// Turkish locale makes the decimal separator a comma.
QDoubleSpinBox *millimetreBox(const QString &name, double low, double high, QWidget *parent)
{
    auto *box = new QDoubleSpinBox(parent);
    box->setObjectName(name);
    box->setRange(low, high);
    box->setDecimals(2);
    box->setSingleStep(0.25);
    box->setSuffix(QStringLiteral(" mm"));
    box->setLocale(QLocale(QLocale::Turkish, QLocale::Turkey));
    return box;
}

} // namespace

Tetiket_yazdir::Tetiket_yazdir(const QList<Labels::Item> &items, QWidget *parent) : QDialog(parent), m_items(items)
{
    setObjectName(QStringLiteral("etiket_yazdir"));
    setWindowTitle(QStringLiteral("Etiket Yazdır"));

    m_model = new QStandardItemModel(0, ColumnCount, this);
    m_model->setHorizontalHeaderLabels({QStringLiteral("Stok Kodu"), QStringLiteral("Cinsi"), QStringLiteral("Barkod"),
                                        QStringLiteral("Birimi"), QStringLiteral("Etiket Adedi")});
    // Rows are appended in item order, so model row r always stands for m_items[r], and items()
    // depends on this pairing. The code, name, barcode text and unit cells are read-only.
    for (const Labels::Item &item : m_items) {
        QList<QStandardItem *> row;
        for (const QString &text : {item.code, item.name, Labels::symbolText(item), item.unit}) {
            auto *cell = new QStandardItem(text);
            cell->setEditable(false);
            row << cell;
        }
        auto *count = new QStandardItem;
        // The count is stored as a number under EditRole, so the view gives a numeric editor and
        // items() can read it back with toInt().
        count->setData(item.count, Qt::EditRole);
        count->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        row << count;
        m_model->appendRow(row);
    }
    // Every model change refreshes the totals, including typed edits and each write made by
    // setAllCounts().
    connect(m_model, &QStandardItemModel::dataChanged, this, [this] { updateSummary(); });

    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("EtiketListesi"));
    m_grid->setAccessibleName(QStringLiteral("Etiket basılacak kartlar"));
    m_grid->setModel(m_model);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    // With every edit trigger on, typing on a cell starts editing at once. Only the count column
    // accepts edits, because the other cells are not editable.
    m_grid->setEditTriggers(QAbstractItemView::AllEditTriggers);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setStretchLastSection(false);
    m_grid->horizontalHeader()->setSectionResizeMode(Name, QHeaderView::Stretch);
    m_grid->setWordWrap(false);
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 8);
    m_grid->setColumnWidth(Code, 110);
    m_grid->setColumnWidth(BarcodeColumn, 120);
    m_grid->setColumnWidth(Unit, 60);
    m_grid->setColumnWidth(Count, 95);

    auto *each = new QHBoxLayout;
    m_each = new QSpinBox(this);
    m_each->setObjectName(QStringLiteral("HerKarttan"));
    // The range 0 to 9999 is the same as the clamp in items(), so any value applied to all rows
    // survives unchanged.
    m_each->setRange(0, 9999);
    m_each->setValue(1);
    auto *eachLabel = new QLabel(QStringLiteral("Her karttan"), this);
    eachLabel->setBuddy(m_each);
    auto *eachButton = new QPushButton(QStringLiteral("Tümüne Uygula"), this);
    eachButton->setObjectName(QStringLiteral("TumuneUygula"));
    connect(eachButton, &QPushButton::clicked, this, [this] { setAllCounts(); });
    each->addWidget(eachLabel);
    each->addWidget(m_each);
    each->addWidget(new QLabel(QStringLiteral("etiket"), this));
    each->addWidget(eachButton);
    each->addStretch(1);

    auto *options = new QGroupBox(QStringLiteral("Etiket"), this);
    auto *form = new QFormLayout(options);
    m_layout = new QComboBox(options);
    m_layout->setObjectName(QStringLiteral("Yerlesim"));
    // Each combo entry keeps its layout's enum value as item data. settings(), updateSummary() and
    // the layout lambda read it back with currentData().
    for (Labels::Layout l : Labels::layouts())
        m_layout->addItem(Labels::layoutName(l), int(l));
    m_content = new QComboBox(options);
    m_content->setObjectName(QStringLiteral("Icerik"));
    m_content->addItem(QStringLiteral("Ürün etiketi (ad, kod, barkod)"));
    m_content->addItem(QStringLiteral("Raf etiketi (ad, fiyat, birim, barkod)"));
    m_symbol = new QComboBox(options);
    m_symbol->setObjectName(QStringLiteral("Sembol"));
    m_symbol->addItem(QStringLiteral("Koda göre: EAN-13, EAN-8 ya da Code 128"));
    m_symbol->addItem(QStringLiteral("QR Kod"));
    m_price = new QComboBox(options);
    m_price->setObjectName(QStringLiteral("Fiyat"));
    // Entries 0 to 3 stand for price columns 1 to 4. settings() adds one and applySettings()
    // subtracts one.
    for (int p = 1; p <= 4; ++p)
        m_price->addItem(QStringLiteral("Fiyat %1").arg(p));
    m_first = new QSpinBox(options);
    m_first->setObjectName(QStringLiteral("IlkEtiket"));
    m_margin = millimetreBox(QStringLiteral("KenarBosluk"), 0, 10, options);
    m_offsetX = millimetreBox(QStringLiteral("YatayKaydirma"), -20, 20, options);
    m_offsetY = millimetreBox(QStringLiteral("DikeyKaydirma"), -20, 20, options);
    form->addRow(QStringLiteral("Yerleşim"), m_layout);
    form->addRow(QStringLiteral("Etiket türü"), m_content);
    form->addRow(QStringLiteral("Barkod"), m_symbol);
    form->addRow(QStringLiteral("Raf etiketinde"), m_price);
    form->addRow(QStringLiteral("İlk boş etiket"), m_first);
    form->addRow(QStringLiteral("Kenar boşluğu"), m_margin);
    form->addRow(QStringLiteral("Sağa kaydır"), m_offsetX);
    form->addRow(QStringLiteral("Aşağı kaydır"), m_offsetY);
    // A new layout resets the first-position range to 1 up to the labels per page. With one label
    // per page (a roll), the box is disabled and updateSummary() leaves out its value.
    connect(m_layout, &QComboBox::currentIndexChanged, this, [this] {
        const int perPage = Labels::geometry(Labels::Layout(m_layout->currentData().toInt())).perPage();
        m_first->setRange(1, perPage);
        m_first->setEnabled(perPage > 1);
        updateSummary();
    });
    connect(m_content, &QComboBox::currentIndexChanged, this,
            [this] { m_price->setEnabled(m_content->currentIndex() == 1); });
    connect(m_first, &QSpinBox::valueChanged, this, [this] { updateSummary(); });

    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("Ozet"));

    auto *previewButton = new QPushButton(QStringLiteral("Önizle [F5]"), this);
    previewButton->setObjectName(QStringLiteral("Onizle"));
    previewButton->setDefault(true);
    connect(previewButton, &QPushButton::clicked, this, [this] { preview(); });
    auto *close = new QPushButton(QStringLiteral("Kapat [F12]"), this);
    close->setObjectName(QStringLiteral("Kapat"));
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_summary, 1);
    buttons->addWidget(previewButton);
    buttons->addWidget(close);
    new QShortcut(QKeySequence(Qt::Key_F5), this, [this] { preview(); });
    ScreenKeys::closeOnF12(this);

    auto *side = new QVBoxLayout;
    side->addWidget(options);
    side->addStretch(1);
    auto *middle = new QHBoxLayout;
    auto *list = new QVBoxLayout;
    list->addWidget(m_grid, 1);
    list->addLayout(each);
    middle->addLayout(list, 1);
    middle->addLayout(side);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(middle, 1);
    layout->addLayout(buttons);
    resize(1040, 500);

    // Loaded after every widget and connection exists, so that applySettings() can set the ranges
    // and choices.
    applySettings(Labels::loadSettings(session().settingsPath()));
    setTabOrder(m_grid, m_each);
    setTabOrder(m_each, eachButton);
    setTabOrder(eachButton, m_layout);
    setTabOrder(m_layout, m_content);
    setTabOrder(m_content, m_symbol);
    setTabOrder(m_symbol, m_price);
    setTabOrder(m_price, m_first);
    setTabOrder(m_first, m_margin);
    setTabOrder(m_margin, m_offsetX);
    setTabOrder(m_offsetX, m_offsetY);
    setTabOrder(m_offsetY, previewButton);
    setTabOrder(previewButton, close);
    // Focus starts on the first row's count cell, so the user can type the first count straight
    // away.
    if (m_model->rowCount() > 0)
        m_grid->setCurrentIndex(m_model->index(0, Count));
    updateSummary();
}

// Copies the code, barcode, name, unit and prices of each listed card. count is not set here, so
// it keeps Labels::Item's default.
QList<Labels::Item> Tetiket_yazdir::forListedCards(QAbstractItemModel *resultSet)
{
    QList<Labels::Item> items;
    for (const StockReports::ListedCard &card : StockReports::listedCards(resultSet)) {
        Labels::Item item;
        item.code = card.code;
        item.barcode = card.barcode;
        item.name = card.name;
        item.unit = card.unit;
        item.prices = card.prices;
        items.append(item);
    }
    return items;
}

void Tetiket_yazdir::printLabels(const QList<Labels::Item> &items, QWidget *parent)
{
    // With no items, the user gets a warning and no dialog opens.
    if (items.isEmpty()) {
        Msg::warning(QStringLiteral("\r\nEtiket basılacak kart yok."), parent);
        return;
    }
    // The dialog lives on the stack, so runModal() must return before it is destroyed.
    Tetiket_yazdir dialog(items, parent);
    runModal(&dialog);
}

void Tetiket_yazdir::applySettings(const Labels::Settings &s)
{
    m_layout->setCurrentIndex(int(Labels::layouts().indexOf(s.layout)));
    // The range is set here directly because currentIndexChanged does not fire when the saved
    // layout is already the current entry. The first position always starts at 1 and is not taken
    // from s.
    const int perPage = Labels::geometry(s.layout).perPage();
    m_first->setRange(1, perPage);
    m_first->setEnabled(perPage > 1);
    m_first->setValue(1);
    m_content->setCurrentIndex(s.content == Labels::Content::Shelf ? 1 : 0);
    m_price->setEnabled(s.content == Labels::Content::Shelf);
    m_symbol->setCurrentIndex(s.qr ? 1 : 0);
    // s.priceColumn is 1-based, so column 1 selects entry 0.
    m_price->setCurrentIndex(s.priceColumn - 1);
    m_margin->setValue(s.margin);
    m_offsetX->setValue(s.offsetX);
    m_offsetY->setValue(s.offsetY);
}

Labels::Settings Tetiket_yazdir::settings() const
{
    Labels::Settings s;
    s.layout = Labels::Layout(m_layout->currentData().toInt());
    s.content = m_content->currentIndex() == 1 ? Labels::Content::Shelf : Labels::Content::Product;
    s.qr = m_symbol->currentIndex() == 1;
    s.priceColumn = m_price->currentIndex() + 1;
    s.margin = m_margin->value();
    s.offsetX = m_offsetX->value();
    s.offsetY = m_offsetY->value();
    // firstPosition is read even when the box is disabled. For a roll layout its range is 1 to 1,
    // so the value is then 1.
    s.firstPosition = m_first->value();
    return s;
}

QList<Labels::Item> Tetiket_yazdir::items() const
{
    // The result is a copy of the stored items, with each count replaced by the grid's value. A
    // row missing from either list is skipped. The clamp turns a typed 12000 into 9999 and a
    // negative value into 0.
    QList<Labels::Item> out = m_items;
    for (int r = 0; r < out.size() && r < m_model->rowCount(); ++r)
        out[r].count = std::clamp(m_model->index(r, Count).data(Qt::EditRole).toInt(), 0, 9999);
    return out;
}

void Tetiket_yazdir::setAllCounts()
{
    // Each setData() call emits dataChanged, so the summary is recomputed once for every row.
    for (int r = 0; r < m_model->rowCount(); ++r)
        m_model->setData(m_model->index(r, Count), m_each->value(), Qt::EditRole);
}

void Tetiket_yazdir::updateSummary()
{
    qint64 labels = 0;
    for (const Labels::Item &item : items())
        labels += item.count;
    const int perPage = Labels::geometry(Labels::Layout(m_layout->currentData().toInt())).perPage();
    // The blank positions before the first label take up space on the first sheet. Example: 10
    // labels, 24 per page, first position 20 gives used = 10 + 19 = 29, and pages = (29 + 23) / 24
    // = 2.
    const qint64 used = labels + (m_first->isEnabled() ? m_first->value() - 1 : 0);
    // With zero labels the page count is 0, even when blank positions are set.
    const qint64 pages = labels == 0 ? 0 : (used + perPage - 1) / perPage;
    // When a page holds one label, the page count is reported as a number of roll labels.
    m_summary->setText(QStringLiteral("%1 kart, %2 etiket, %3 %4")
                           .arg(m_model->rowCount())
                           .arg(labels)
                           .arg(pages)
                           .arg(perPage > 1 ? QStringLiteral("yaprak") : QStringLiteral("rulo etiketi")));
}

bool Tetiket_yazdir::preview()
{
    Labels::Sheet sheet;
    QString error;
    const Labels::Settings s = settings();
    // If build() fails, its error text is shown, nothing is saved and no preview opens.
    if (!Labels::build(items(), s, &sheet, &error)) {
        Msg::warning(QStringLiteral("\r\n") + error, this);
        return false;
    }
    // The settings are saved only after the sheet has been built. If saving fails, the user is
    // warned but the preview still opens.
    if (!Labels::saveSettings(s, session().settingsPath()))
        Msg::warning(QStringLiteral("\r\nEtiket ayarları kaydedilemedi: ") + session().settingsPath(), this);
    // The sheet's model moves into the preview. The preview deletes itself when closed, and the
    // destroyed handler clears m_preview, so lastPreview() then returns null.
    m_preview = new ReportPreview(std::move(sheet.model), ReportPreview::WholePageNormal, this);
    m_preview->setAttribute(Qt::WA_DeleteOnClose);
    m_preview->setDocumentName(s.content == Labels::Content::Shelf ? QStringLiteral("Raf Etiketleri")
                                                                   : QStringLiteral("Ürün Etiketleri"));
    connect(m_preview, &QObject::destroyed, this, [this] { m_preview = nullptr; });
    runModal(m_preview);
    return true;
}
