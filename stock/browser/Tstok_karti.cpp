/*
 * Implements the stock card browser window: three check lists (units, classes, groups) and an
 * editable search combo above a grid backed by StockBrowserModel, with a tool panel on the right.
 * A search gathers the checked items, the typed text and the chosen search column into a
 * StockSearch::Request. StockSearch::filterText turns that into filter text, and reopen() compiles
 * it with RecordFilter into the model's condition and key range, applies the order line and
 * reloads. The m_filling flag keeps check changes made by the code from starting instant searches.
 * Record display, stepping and movements go through the editor returned by m_editor and the opener
 * given to setMovementsOpener.
 */
#include "stock/browser/Tstok_karti.h"

#include "data/DataReport.h"
#include "data/CardSortKeys.h"
#include "data/RecordFilter.h"
#include "data/RecordHelpers.h"
#include "data/Session.h"
#include "data/SqlSupport.h"
#include "dialogs/ListFillers.h"
#include "dialogs/Messages.h"
#include "dialogs/ModalRunner.h"
#include "dialogs/Tislem_yapiliyordurlan.h"
#include "dialogs/Tislem_yapiliyordurlan2.h"
#include "platform/ini/IniFile.h"
#include "platform/sqlite/Database.h"
#include "platform/widgets/BackgroundDrag.h"
#include "platform/widgets/CharFilter.h"
#include "platform/widgets/ExportDialog.h"
#include "platform/widgets/GridLayoutStore.h"
#include "platform/widgets/ScreenKeys.h"
#include "stock/card/Tyeni_stok_karti.h"
#include "stock/core/StockBrowserModel.h"
#include "stock/core/StockReports.h"
#include "stock/core/StockSearch.h"
#include "stock/labels/Tetiket_yazdir.h"
#include "stock/reports/StockReportRun.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Settings-file section for the four search-menu options; showEvent reads these keys and
// writeOption writes them.
const QString kSection = QStringLiteral("AYARLAR");
// Section of the grid settings file where closeEvent saves the column layout and showEvent
// restores it.
const QString kGridSection = QStringLiteral("StokKayitGezgini");
// Tooltip of the movement actions while no opener is set; setMovementsOpener clears it once one is
// given.
const QString kNoMovementScreen = QStringLiteral("Stok hareketleri ekranı henüz hazır değil.");
const QString kNoRecord = QStringLiteral("\r\nKAYIT YOK...");

// For a caption X this gives "Aranan Bilgi  [ X ]"; chooseSearchColumn rebuilds it on each column
// choice.
QString searchLabelText(const QString &caption)
{
    return QStringLiteral("Aranan Bilgi  [ ") + caption + QStringLiteral(" ]");
}

// Panel buttons never take focus, so clicking one leaves the focus where it was, such as in the
// search field with its Enter and Esc handling.
QPushButton *toolButton(QWidget *parent, const char *name, const QString &caption, const QString &hint = {})
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    if (!hint.isEmpty())
        b->setToolTip(hint);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

} // namespace

// The model is created before build(), because the grid setup and the column-width loop in build()
// read it; m_searchColumn is set first because build() reads its caption.
Tstok_karti::Tstok_karti(QWidget *parent)
    : QWidget(parent, Qt::Window), m_searchColumn(StockSearch::kDefaultSearchColumn)
{
    setObjectName(QStringLiteral("stok_karti"));
    setWindowTitle(QStringLiteral("Stok Kayıt Gezgini"));
    m_model = new StockBrowserModel(this);
    build();
    resize(980, 600);
}

// Creates every widget once; the table, the option states and the list contents are loaded later,
// in showEvent.
void Tstok_karti::build()
{
    m_drag = new BackgroundDrag(this);

    // The search page: three check lists and the search field above the grid.
    m_page = new QWidget(this);
    m_page->setObjectName(QStringLiteral("page"));
    m_page->setContextMenuPolicy(Qt::CustomContextMenu);
    m_drag->addHandle(m_page);

    // One menu serves all three lists; m_lastList is set before the popup, so setCheckAll acts on
    // the list that was right-clicked.
    auto *checkMenu = new QMenu(this);
    checkMenu->setObjectName(QStringLiteral("mnchk"));
    checkMenu->addAction(QStringLiteral("Tümünü Seç"), this, [this] { setCheckAll(true); })
        ->setObjectName(QStringLiteral("TumunuSec"));
    checkMenu->addAction(QStringLiteral("Seçimleri Kaldır"), this, [this] { setCheckAll(false); })
        ->setObjectName(QStringLiteral("SecimleriKaldir"));

    auto *lists = new QHBoxLayout;
    // Each list records itself in m_lastList when pressed, changed or right-clicked, so "select
    // all" and "clear" act on the last list the user touched.
    const auto makeList = [&](const char *name, const QString &heading) {
        auto *box = new QVBoxLayout;
        auto *label = new QLabel(heading, m_page);
        auto *list = new QListWidget(m_page);
        list->setObjectName(QString::fromLatin1(name));
        list->setFocusPolicy(Qt::ClickFocus); // Tab skips the check lists
        list->setAccessibleName(heading);
        list->setContextMenuPolicy(Qt::CustomContextMenu);
        list->setMinimumHeight(90);
        list->setMaximumHeight(120);
        label->setBuddy(list);
        m_drag->addHandle(label);
        connect(list, &QListWidget::customContextMenuRequested, this, [this, list, checkMenu](const QPoint &p) {
            m_lastList = list;
            checkMenu->popup(list->viewport()->mapToGlobal(p));
        });
        connect(list, &QListWidget::itemPressed, this, [this, list] { m_lastList = list; });
        connect(list, &QListWidget::itemChanged, this, [this, list] {
            m_lastList = list;
            // m_filling is true while the code itself changes check states (filling, clearing,
            // select all), so those changes start no instant search.
            if (!m_filling && m_instant->isChecked())
                runSearch();
        });
        box->addWidget(label);
        box->addWidget(list);
        lists->addLayout(box, 1);
        return list;
    };
    m_units = makeList("chkBirim", QStringLiteral("Birim :"));
    m_classes = makeList("chkSinif", QStringLiteral("Sınıf :"));
    m_groups = makeList("chkGrup", QStringLiteral("Grup :"));

    auto *searchBox = new QVBoxLayout;
    // The caption comes from m_searchColumn, which the constructor set before build() runs.
    m_searchLabel = new QLabel(searchLabelText(StockSearch::searchColumns().at(m_searchColumn).caption), m_page);
    m_searchLabel->setObjectName(QStringLiteral("lblAranan"));
    m_drag->addHandle(m_searchLabel);
    m_search = new QComboBox(m_page);
    m_search->setObjectName(QStringLiteral("aranan_bilgi"));
    m_search->setEditable(true);
    // NoInsert keeps typed searches out of the drop-down, which holds only the values loaded by
    // chooseSearchColumn.
    m_search->setInsertPolicy(QComboBox::NoInsert);
    m_search->setMaxVisibleItems(20);
    m_search->setMinimumWidth(220);
    m_search->setToolTip(Msg::displayText(
        QStringLiteral("* (Yıldız) Joker karakterdir.\r\nÖrnek: M*\r\nSonuç:M ile başlayan tüm kayıtlar")));
    // The combo box holds the focus and hands keys to its line edit itself,
    // past the line edit's filters: the key handlers watch the combo box too.
    CharFilter::freeText(m_search);
    m_search->installEventFilter(this);
    m_search->lineEdit()->installEventFilter(this);
    m_searchLabel->setBuddy(m_search);
    // textEdited fires on typing but not on setEditText, so the clears in newSearch and
    // chooseSearchColumn start no search.
    connect(m_search->lineEdit(), &QLineEdit::textEdited, this, [this] {
        if (m_instant->isChecked())
            runSearch();
    });
    auto *queryButton = new QPushButton(QStringLiteral("Sorgulama Alanı"), m_page);
    queryButton->setObjectName(QStringLiteral("btnSorgulamaAlani"));
    m_searchMenu = buildSearchMenu();
    connect(queryButton, &QPushButton::clicked, this,
            [this, queryButton] { m_searchMenu->popup(queryButton->mapToGlobal(QPoint(0, queryButton->height()))); });
    // Right-clicking an empty part of the page opens the same search menu as the query button.
    connect(m_page, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { m_searchMenu->popup(m_page->mapToGlobal(p)); });
    searchBox->addWidget(m_searchLabel);
    searchBox->addWidget(m_search);
    searchBox->addWidget(queryButton);
    searchBox->addStretch(1);
    lists->addLayout(searchBox, 1);

    m_grid = new QTableView(m_page);
    m_grid->setObjectName(QStringLiteral("grid"));
    m_grid->setModel(m_model);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setAlternatingRowColors(true);
    m_grid->setWordWrap(false);
    // Rows are one text line plus 6 pixels high, and the fixed resize mode keeps them that height.
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 6);
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setSectionsMovable(true);
    m_grid->horizontalHeader()->setSectionsClickable(true);
    m_grid->horizontalHeader()->setHighlightSections(false);
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    // A report hides the grid while it computes; the lists above keep their place.
    QSizePolicy gridPolicy = m_grid->sizePolicy();
    gridPolicy.setRetainSizeWhenHidden(true);
    m_grid->setSizePolicy(gridPolicy);
    // Example: a column designed for 10 characters with an average character width of 7 gets 70;
    // if its title is 85 pixels wide, the column becomes 85 + 12 = 97.
    const int charWidth = m_grid->fontMetrics().averageCharWidth();
    const QFontMetrics titleMetrics(m_grid->horizontalHeader()->font());
    // Columns at or past shownColumnCount are hidden only in the view, so the model still returns
    // their values through value().
    for (int c = 0; c < m_model->columnCount(); ++c) {
        // The designed width, but never narrower than the title (this font is wider than the designed one).
        if (c < StockBrowserModel::shownColumnCount())
            m_grid->setColumnWidth(c,
                                   qMax(StockBrowserModel::widthInCharacters(c) * charWidth,
                                        titleMetrics.horizontalAdvance(StockBrowserModel::title(c)))
                                       + 12);
        else
            m_grid->setColumnHidden(c, true);
    }
    // Clicking a title sorts by that column; a double-click opens the record, like F3 and the
    // panel button.
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this, &Tstok_karti::titleClicked);
    connect(m_grid, &QTableView::doubleClicked, this, &Tstok_karti::showRecord);
    auto *gridMenu = new QMenu(this);
    gridMenu->setObjectName(QStringLiteral("mnek_"));
    gridMenu->setToolTipsVisible(true);
    gridMenu->addAction(QStringLiteral("Kaydı Göster"), this, &Tstok_karti::showRecord)
        ->setObjectName(QStringLiteral("mnekKaydiGoster"));
    // The action starts disabled and is kept in m_movementItems, so setMovementsOpener enables it
    // together with the report-menu item.
    QAction *moves = gridMenu->addAction(QStringLiteral("Kayıt Hareketleri"));
    moves->setObjectName(QStringLiteral("mnekKayitHareketleri"));
    moves->setEnabled(false);
    moves->setToolTip(kNoMovementScreen);
    connect(moves, &QAction::triggered, this, &Tstok_karti::showMovements);
    m_movementItems.append(moves);
    connect(m_grid, &QTableView::customContextMenuRequested, this,
            [this, gridMenu](const QPoint &p) { gridMenu->popup(m_grid->viewport()->mapToGlobal(p)); });

    auto *pageLayout = new QVBoxLayout(m_page);
    pageLayout->setContentsMargins(6, 6, 6, 6);
    pageLayout->addLayout(lists);
    pageLayout->addWidget(m_grid, 1);

    // The tool panel on the right.
    m_panel = new QWidget(this);
    m_panel->setObjectName(QStringLiteral("panel"));
    m_drag->addHandle(m_panel);
    auto *panelLayout = new QVBoxLayout(m_panel);
    panelLayout->setContentsMargins(6, 6, 6, 6);
    // m_run is kept as a member because runSearch disables it while a search runs and uses that
    // state to refuse a second, nested search.
    m_run = toolButton(m_panel, "MBtn11", QStringLiteral("Sorgu Çalştır"), QStringLiteral("Kısayol :Enter"));
    QPushButton *clear = toolButton(m_panel, "MBtn12", QStringLiteral("Yeni Sorgu"), QStringLiteral("Kısayol :Esc"));
    QPushButton *show = toolButton(m_panel, "MBtn13", QStringLiteral("Kaydı Göster"), QStringLiteral("Kısayol :F3"));
    connect(m_run, &QPushButton::clicked, this, &Tstok_karti::runSearch);
    connect(clear, &QPushButton::clicked, this, &Tstok_karti::newSearch);
    connect(show, &QPushButton::clicked, this, &Tstok_karti::showRecord);
    panelLayout->addWidget(m_run);
    panelLayout->addWidget(clear);
    panelLayout->addWidget(show);
    auto *steps = new QHBoxLayout;
    steps->setSpacing(2);
    // Each entry gives a step button's object name, caption and the slot it calls.
    const struct
    {
        const char *name;
        const char *caption;
        void (Tstok_karti::*slot)();
    } stepButtons[] = {
        {"MBtn6", "<<", &Tstok_karti::stepFirst},
        {"MBtn7", "<", &Tstok_karti::stepPrevious},
        {"MBtn8", ">", &Tstok_karti::stepNext},
        {"MBtn9", ">>", &Tstok_karti::stepLast},
    };
    for (const auto &s : stepButtons) {
        QPushButton *b = toolButton(m_panel, s.name, QString::fromLatin1(s.caption));
        b->setMinimumWidth(28);
        b->setMaximumWidth(40);
        connect(b, &QPushButton::clicked, this, s.slot);
        steps->addWidget(b);
    }
    panelLayout->addLayout(steps);
    QPushButton *reports = toolButton(m_panel, "MBtn14", QStringLiteral("Raporlar"));
    QMenu *reportMenu = buildReportMenu();
    connect(reports, &QPushButton::clicked, this,
            [reports, reportMenu] { reportMenu->popup(reports->mapToGlobal(QPoint(0, reports->height()))); });
    panelLayout->addWidget(reports);
    QPushButton *home = toolButton(m_panel, "MBtn15", QStringLiteral("Giriş Sayfası"), QStringLiteral("Kısayol :F12"));
    // The button and F12 both close the window, and closeEvent then saves the grid layout.
    connect(home, &QPushButton::clicked, this, &QWidget::close);
    ScreenKeys::closeOnF12(this);
    panelLayout->addWidget(home);
    panelLayout->addSpacing(12);
    auto *countCaption = new QLabel(QStringLiteral("Stok Sayısı"), m_panel);
    countCaption->setAlignment(Qt::AlignCenter);
    m_count = new QLabel(QStringLiteral("0"), m_panel);
    m_count->setObjectName(QStringLiteral("lblStokSayisi"));
    m_count->setAlignment(Qt::AlignCenter);
    m_count->setAccessibleName(QStringLiteral("Stok Sayısı"));
    QFont bold = m_count->font();
    bold.setBold(true);
    m_count->setFont(bold);
    m_drag->addHandle(countCaption);
    m_drag->addHandle(m_count);
    panelLayout->addWidget(countCaption);
    panelLayout->addWidget(m_count);
    panelLayout->addStretch(1);
    m_panel->setFixedWidth(150);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_page, 1);
    layout->addWidget(m_panel);

    setTabOrder(m_search, queryButton);
    // The search field holds the focus from the start, so its Enter and Esc handling works at
    // once.
    m_search->setFocus();
}

// Builds the menu shown by the query button and by right-clicking the page: an exclusive list of
// search columns, then four checkable options that are each written to the settings file when
// toggled.
QMenu *Tstok_karti::buildSearchMenu()
{
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("mnsorgu"));
    menu->setToolTipsVisible(true);
    m_columnGroup = new QActionGroup(menu);
    m_columnGroup->setExclusive(true);
    const auto &columns = StockSearch::searchColumns();
    // Each column action captures its index i, so chooseSearchColumn gets the position in
    // searchColumns(); the tooltip shows that column's listSql.
    for (int i = 0; i < columns.size(); ++i) {
        QAction *a = menu->addAction(columns.at(i).caption);
        a->setObjectName(QStringLiteral("sorgu_") + columns.at(i).column);
        a->setCheckable(true);
        a->setChecked(i == m_searchColumn);
        a->setToolTip(columns.at(i).listSql);
        m_columnGroup->addAction(a);
        connect(a, &QAction::triggered, this, [this, i] { chooseSearchColumn(i); });
    }
    menu->addSeparator();
    // The object name and the tooltip of an option are its settings key, the same key showEvent
    // reads back.
    const auto option = [this, menu](const QString &caption, const QString &key) {
        QAction *a = menu->addAction(caption);
        a->setObjectName(key);
        a->setCheckable(true);
        a->setToolTip(key);
        // Only a trigger from the user writes the file; setChecked in showEvent emits no
        // triggered, so loading the options does not rewrite them.
        connect(a, &QAction::triggered, this, [this, key](bool on) { writeOption(key, on); });
        return a;
    };
    // m_autoList decides whether chooseSearchColumn loads the column's values into the combo,
    // m_autoJoker goes into the search request, m_instant starts a search on each edit or check
    // change, and m_descending sets the direction when a title is clicked.
    m_autoList = option(QStringLiteral("Otomatik Bilgi Aktarımı Yap"), QStringLiteral("stokotolist"));
    m_autoJoker = option(QStringLiteral("Otomatik Joker Karakter Kullan"), QStringLiteral("stokjoker"));
    m_instant = option(QStringLiteral("Eş anlı sorgulama kullan"), QStringLiteral("seask"));
    m_descending = option(QStringLiteral("Sıralama Z-a"), QStringLiteral("szasirala"));
    return menu;
}

// Builds the report menu: the movements item, stock lists sent to printList, labels, the profit
// report, five balance reports that share one handler and two toggles, and export.
QMenu *Tstok_karti::buildReportMenu()
{
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("MNLISTELE"));
    menu->setToolTipsVisible(true);
    const auto notReady = [menu](const QString &caption, const QString &name, const QString &tip) {
        QAction *a = menu->addAction(caption);
        a->setObjectName(name);
        a->setEnabled(false);
        a->setToolTip(tip);
        return a;
    };
    // Each list item passes its StockList value to printList; its object name comes from
    // stockListName.
    const auto list = [this, menu](const QString &caption, StockList which) {
        QAction *a = menu->addAction(caption);
        a->setObjectName(stockListName(which));
        connect(a, &QAction::triggered, this, [this, which] { printList(which); });
    };
    // The item starts disabled, and setMovementsOpener enables it together with the grid-menu
    // item.
    QAction *moves = notReady(QStringLiteral("Aktif Stok Hareket Listesi"), QStringLiteral("AktifStokHareketListesi"),
                              kNoMovementScreen);
    connect(moves, &QAction::triggered, this, &Tstok_karti::showMovements);
    m_movementItems.append(moves);
    menu->addSeparator();
    list(QStringLiteral("Stok Listesi (Standart)"), StockList::STOK_LISTE_1);
    list(QStringLiteral("Stok Listesi (Detaylı)"), StockList::STOK_LISTE_2);
    list(QStringLiteral("Stok Listesi (Raf,Göz,Barkod)"), StockList::STOKLIS1X);
    menu->addSeparator();
    list(QStringLiteral("Stok Fiyat Listesi (Standart)"), StockList::STOK_LISTE_3);
    list(QStringLiteral("Stok Fiyat Listesi (Detaylı)"), StockList::STOK_LISTE_4);
    // The bundle is built again each time a report runs, giving it the window, model, grid, page
    // and panel.
    const auto parts = [this] { return StockReports::BrowserParts{this, m_model, m_grid, m_page, m_panel}; };
    // Labels for the listed cards, one each unless counts are typed in the dialog.
    QAction *labels = menu->addAction(QStringLiteral("Etiket Yazdır (Listelenen Kartlar)"));
    labels->setObjectName(QStringLiteral("EtiketYazdir"));
    connect(labels, &QAction::triggered, this, [this] { Tetiket_yazdir::printLabels(Tetiket_yazdir::forListedCards(m_model), this); });
    QAction *profit = menu->addAction(QStringLiteral("Stok Kar / Zarar Durum"));
    profit->setObjectName(QStringLiteral("StokKarZarar"));
    connect(profit, &QAction::triggered, this, [parts] { StockReports::runProfitReport(parts()); });
    menu->addSeparator();
    // Each balance item carries its kind, the one thing the shared handler goes by.
    const auto balance = [menu](const QString &caption, const QString &name, int kind) {
        QAction *a = menu->addAction(caption);
        a->setObjectName(name);
        a->setData(kind);
        return a;
    };
    // The handlers below pass each item's kind to runBalanceReport together with the two toggles'
    // states at the moment it runs.
    const QList<QAction *> balances{
        balance(QStringLiteral("Kritik Seviyedeki Stoklar"), QStringLiteral("KritikSeviye"), StockReports::Critical),
        balance(QStringLiteral("Stok Bakiye Listesi (Standart)"), QStringLiteral("BakiyeStandart"),
                StockReports::Standard),
        balance(QStringLiteral("Stok Bakiye Listesi (Detaylı)"), QStringLiteral("BakiyeDetayli"),
                StockReports::Detailed),
        balance(QStringLiteral("Stok Değer Raporu"), QStringLiteral("StokDeger"), StockReports::Value),
        balance(QStringLiteral("Mevcut Stok Durumu (Giriş ve Çıkışlar)"), QStringLiteral("MevcutDurum"),
                StockReports::State)};
    // Starts checked, and is a member so the balance handlers read its state at run time;
    // exportResults is captured by the handlers instead.
    m_openingIncluded = menu->addAction(QStringLiteral("Yılbaşı Bakiye Miktarı Dahil"));
    m_openingIncluded->setObjectName(QStringLiteral("YilbasiDahil"));
    m_openingIncluded->setCheckable(true);
    m_openingIncluded->setChecked(true);
    QAction *exportResults = menu->addAction(QStringLiteral("Bu bölüm sonuçlarını Exportet"));
    exportResults->setObjectName(QStringLiteral("SonuclariExport"));
    exportResults->setCheckable(true);
    for (QAction *a : balances) {
        connect(a, &QAction::triggered, this, [this, a, parts, exportResults] {
            StockReports::runBalanceReport(a->data().toInt(), parts(), m_openingIncluded->isChecked(),
                                           exportResults->isChecked());
        });
    }
    // A toggle opens the menu again where it was, so several can be set in a row.
    for (QAction *toggle : {m_openingIncluded, exportResults}) {
        connect(toggle, &QAction::triggered, this, [menu] {
            // Triggering an action closes the menu; the position is taken now, and the popup is
            // put off until the event loop runs, after the close has finished.
            const QPoint at = menu->pos();
            QTimer::singleShot(0, menu, [menu, at] { menu->popup(at); });
        });
    }
    menu->addSeparator();
    QAction *exportAll = menu->addAction(QStringLiteral("Export ( Excel, Word, HTML,..)"));
    exportAll->setObjectName(QStringLiteral("Export"));
    connect(exportAll, &QAction::triggered, this, &Tstok_karti::exportRows);
    return menu;
}

// Gives -1 when the grid has no current index; showRecord and showMovements warn with kNoRecord on
// -1, and the step methods count from it.
int Tstok_karti::currentRow() const
{
    const QModelIndex i = m_grid->currentIndex();
    return i.isValid() ? i.row() : -1;
}

void Tstok_karti::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system (for example when a minimised window is
    // restored), so the options, the filter and the table are loaded again only when the program
    // itself shows the window.
    if (event->spontaneous())
        return;
    const IniFile ini(session().settingsPath());
    m_autoList->setChecked(ini.readBool(kSection, QStringLiteral("stokotolist"), false));
    m_autoJoker->setChecked(ini.readBool(kSection, QStringLiteral("stokjoker"), false));
    m_instant->setChecked(ini.readBool(kSection, QStringLiteral("seask"), false));
    m_descending->setChecked(ini.readBool(kSection, QStringLiteral("szasirala"), false));

    // The filter is dropped before the table is set, so reopen lists every card of the active
    // company's table.
    dropFilter();
    m_model->setTable(SqlSupport::companyTable(QStringLiteral("anastokgirisi")));
    reopen();

    const QString gridIni = session().gridSettingsPath();
    // With no grid settings file yet, the widths set in build() stay as they are.
    if (QFileInfo::exists(gridIni))
        GridLayoutStore::restore(*m_grid, gridIni, kGridSection);
    // The check lists are filled with m_filling set, so filling them starts no search.
    fillCheckLists();
    setCount();
}

void Tstok_karti::closeEvent(QCloseEvent *event)
{
    // The layout is saved only while the model is open; the model is then cleared and the filter
    // dropped, so the next show starts from an empty state.
    if (m_model->isOpen())
        GridLayoutStore::save(*m_grid, session().gridSettingsPath(), kGridSection);
    m_model->clear();
    dropFilter();
    event->accept();
}

void Tstok_karti::keyPressEvent(QKeyEvent *event)
{
    // The fields leave F-keys alone, so they reach the window wherever the focus is.
    if (event->modifiers() == Qt::NoModifier && event->key() == Qt::Key_F3) {
        showRecord();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool Tstok_karti::eventFilter(QObject *watched, QEvent *event)
{
    // Enter runs the search and Esc starts a new one; KeypadModifier lets the keypad's Enter
    // count, and returning true stops the key from reaching the combo box.
    if ((watched == m_search || watched == m_search->lineEdit()) && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::KeypadModifier) {
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                runSearch();
                return true;
            }
            if (key->key() == Qt::Key_Escape) {
                newSearch();
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void Tstok_karti::fillCheckLists()
{
    // Guards against any itemChanged signal raised while the lists are filled, so filling them
    // starts no instant search.
    m_filling = true;
    FillListFromTable(m_units, QStringLiteral("birimtanimlari"), QStringLiteral("BIRIMADI"));
    FillListFromTable(m_classes, QStringLiteral("siniflar"), QStringLiteral("SINIF"));
    FillListFromTable(m_groups, QStringLiteral("gruplar"), QStringLiteral("GRUP_ADI"));
    m_filling = false;
}

void Tstok_karti::setCount()
{
    // Shows RCRD_CNT for the card table; it is called only from showEvent.
    m_count->setText(QString::number(RCRD_CNT(QStringLiteral("anastokgirisi"))));
}

void Tstok_karti::writeOption(const QString &key, bool value)
{
    IniFile(session().settingsPath()).writeBool(kSection, key, value);
}

// Returns the texts of the checked items in list order, or an empty list when none is checked.
QStringList Tstok_karti::checked(QListWidget *list) const
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i) {
        if (list->item(i)->checkState() == Qt::Checked)
            out.append(list->item(i)->text());
    }
    return out;
}

// Rebuilds the model's query: it clears the condition, applies the compiled filter and its key
// range when one is on, sets the order from m_orderLine, reloads, and makes the first row current.
void Tstok_karti::reopen()
{
    m_model->setCondition({});
    if (m_filterOn) {
        const RecordFilter::CompiledFilter c = RecordFilter::compile(m_filter, QStringLiteral("anastokgirisi"));
        if (c.ok) {
            m_model->setCondition(c.where, c.values);
            m_model->setKeyRange(CardSortKeys::prefixRange(m_filter));
        } else {
            // Only a text the search did not build could get here; all cards show again.
            DataReport::showErrorDialog(c.error + QStringLiteral("\r\r\n") + m_filter, QStringLiteral("KAYIT_SORGULA"));
            dropFilter();
        }
    }
    // An empty m_orderLine splits into one empty word, so fewer than three words leave the model's
    // order unchanged; "Order By CINSI DESC;" gives CINSI, descending, because "DESC;" starts with
    // DESC.
    const QString line = m_orderLine.simplified();
    const QStringList words = line.split(u' ');
    // "Order By COLUMN ASC" / "... DESC;": the column is the third word.
    if (words.size() >= 3)
        m_model->setOrder(words.at(2),
                          words.size() >= 4 && words.at(3).startsWith(QStringLiteral("DESC"), Qt::CaseInsensitive));
    m_model->reload();
    // A current row is set so that F3, the step buttons and the movements item have a record to
    // act on.
    if (m_model->rowCount() > 0)
        m_grid->setCurrentIndex(m_model->index(0, 0));
}

void Tstok_karti::dropFilter()
{
    m_filterOn = false;
    m_filter.clear();
}

void Tstok_karti::applyFilter(const QString &text)
{
    // The text and the flag are set before reopen, which reads both.
    m_filter = text;
    m_filterOn = true;
    reopen();
}

void Tstok_karti::runSearch()
{
    // A search that starts while another is still running (for example an instant search raised
    // from inside the message box below) returns at once, because m_run is disabled until the
    // first one ends.
    if (!m_run->isEnabled())
        return;
    m_run->setEnabled(false);
    StockSearch::Request r;
    r.units = checked(m_units);
    r.classes = checked(m_classes);
    r.groups = checked(m_groups);
    r.text = m_search->currentText();
    r.column = StockSearch::searchColumns().at(m_searchColumn).column;
    r.autoJoker = m_autoJoker->isChecked();
    // The current m_filter is passed along to filterText, and the result replaces it and reopens
    // the model.
    applyFilter(StockSearch::filterText(r, m_filter));
    // When nothing matches, the user is told and every card is listed again, so a search never
    // leaves the grid empty.
    if (m_model->rowCount() == 0) {
        Msg::information(QStringLiteral("\r\nBelirlenen kriterlere uyan kayıt bulunamadı."), this);
        dropFilter();
        reopen();
    }
    m_run->setEnabled(true);
}

void Tstok_karti::newSearch()
{
    // The full list is loaded before the fields are cleared; the unchecking runs under m_filling,
    // so it starts no instant search.
    dropFilter();
    reopen();
    m_search->setFocus();
    m_search->setEditText(QString());
    m_filling = true;
    for (QListWidget *list : {m_units, m_classes, m_groups}) {
        for (int i = 0; i < list->count(); ++i)
            list->item(i)->setCheckState(Qt::Unchecked);
    }
    m_filling = false;
}

void Tstok_karti::setCheckAll(bool checked)
{
    // Falls back to the unit list when no list has been touched yet; the items change under
    // m_filling, and a single instant search runs afterwards instead of one for each item.
    QListWidget *list = m_lastList ? m_lastList : m_units;
    m_filling = true;
    for (int i = 0; i < list->count(); ++i)
        list->item(i)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    m_filling = false;
    if (m_instant->isChecked())
        runSearch();
}

void Tstok_karti::chooseSearchColumn(int index)
{
    const auto &columns = StockSearch::searchColumns();
    // An index out of range is ignored and leaves the current column as it is.
    if (index < 0 || index >= columns.size())
        return;
    m_searchColumn = index;
    m_columnGroup->actions().at(index)->setChecked(true);
    // The old column's values and the text are removed before the label changes, so the drop-down
    // never holds values of another column.
    m_search->clear();
    m_search->setEditText(QString());
    m_searchLabel->setText(searchLabelText(columns.at(index).caption));
    // Without automatic listing the combo stays empty and only typed text is searched.
    if (!m_autoList->isChecked())
        return;
    const QStringList values = StockBrowserModel::columnValues(
        columns.at(index).listSql, SqlSupport::companyTable(QStringLiteral("anastokgirisi")));
    // With no values, no progress notice is shown.
    if (values.isEmpty())
        return;
    // One fill: the combo box takes 20,000 values at once far faster than one
    // by one, and nothing typed or clicked runs while it fills.
    ProgressNotice notice(QStringLiteral("Liste oluşturuluyor..."), int(values.size()));
    m_search->addItems(values);
    m_search->setEditText(QString());
}

void Tstok_karti::titleClicked(int column)
{
    // value() returns an empty string for a column with no field name, so clicks on such titles
    // are ignored.
    const QString field = StockBrowserModel::fieldNames().value(column);
    if (field.isEmpty())
        return;
    // The direction is read from the option when the title is clicked, and the sort indicator is
    // set only after the reload.
    const bool descending = m_descending->isChecked();
    m_orderLine = StockSearch::orderLine(field, descending);
    reopen();
    m_grid->horizontalHeader()->setSortIndicatorShown(true);
    m_grid->horizontalHeader()->setSortIndicator(column, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void Tstok_karti::setMovementsOpener(StockMovementsOpener opener)
{
    // An empty opener disables the movement items again and puts back the "not ready" tooltip.
    m_movements = std::move(opener);
    for (QAction *a : std::as_const(m_movementItems)) {
        a->setEnabled(bool(m_movements));
        a->setToolTip(m_movements ? QString() : kNoMovementScreen);
    }
}

void Tstok_karti::showMovements()
{
    // The actions stay disabled while no opener is set, so this check covers a call through the
    // slot itself.
    if (!m_movements)
        return;
    const int row = currentRow();
    if (row < 0) {
        Msg::warning(kNoRecord, this);
        return;
    }
    const QString code = m_model->value(row, QStringLiteral("STOK_KODU")).toString();
    // The opener's second argument is the text beside "Stok Numarası"; here the stock code fills
    // both the code and that text, and CINSI becomes the name.
    m_movements(code, code, m_model->value(row, QStringLiteral("CINSI")).toString(), this);
}

void Tstok_karti::showRecord()
{
    if (currentRow() < 0) {
        Msg::warning(kNoRecord, this);
        return;
    }
    // The busy notice covers the panel and the page while the editor is looked up and the record
    // loaded.
    BusyNotice notice(QStringLiteral("İŞLEM YAPILIYOR... LÜTFEN BEKLEYİN..."), {m_panel, m_page});
    Tyeni_stok_karti *editor = this->editor(true);
    if (!editor)
        return;
    // A hidden editor is opened on the row. A visible one switches to the row only when SModif()
    // returns true; otherwise the user is warned and the editor is left as it is.
    if (!editor->isVisible())
        openRow(editor, true);
    else if (editor->SModif())
        openRow(editor, false);
    else
        Msg::warning(
            QStringLiteral("\r\nStok kaydına geçişi yapılamadı.\r\n\r\nStok formu açık ve stok kaydında "
                           "değişilikler yapılmış.\r\n\r\nGeçiş öncesinde stok bilgilerini kaydetmeniz gerekiyor."),
            this);
}

// The callers check first that a current row exists, so currentRow() is at least 0 here.
void Tstok_karti::openRow(Tyeni_stok_karti *editor, bool showing)
{
    const QVariant n = m_model->value(currentRow(), QStringLiteral("OTOSN"));
    // A null or blank OTOSN is rejected before any lookup.
    if (n.isNull() || n.toString().trimmed().isEmpty()) {
        Msg::error(QStringLiteral("\r\nGeçersiz Kayıt Numarası."), this);
        return;
    }
    // toInt turns a non-numeric text into 0, which then goes through the lookup like any other
    // value.
    const int otosn = n.toInt();
    const int found = SQLFILTER(SqlValue(otosn), QStringLiteral("OTOSN"), QStringLiteral("anastokgirisi"), 0);
    // The result of SQLFILTER must be exactly 1; a result of 0 and one above 1 each get their own
    // warning and open nothing.
    if (found == 0) {
        Msg::warning(QStringLiteral("\r\nStok kaydı bulunamadı..."), this);
        return;
    }
    if (found > 1) {
        Msg::warning(QStringLiteral("\r\nBirden fazla Stok kaydı bulundu..."), this);
        return;
    }
    // When opening, RECSTATUS and SCRD.OTOSN are set before show(), then the editor is raised and
    // activated.
    if (showing) {
        editor->RECSTATUS = EDIT__;
        editor->SCRD.OTOSN = otosn;
        editor->show();
        editor->raise();
        editor->activateWindow();
    } else if (otosn != editor->SCRD.OTOSN) {
        editor->GooSRecord(otosn);
    } else {
        Msg::warning(QStringLiteral("\r\nGeçiş yapmaya çalıştığınız Stok şuan zaten aktif."), this);
    }
}

void Tstok_karti::step(int row)
{
    // Rows out of range are ignored; for example, stepLast on an empty model asks for row -1 and
    // nothing happens.
    if (row < 0 || row >= m_model->rowCount())
        return;
    // The current column is kept when there is one; otherwise column 0 is used.
    m_grid->setCurrentIndex(
        m_model->index(row, m_grid->currentIndex().isValid() ? m_grid->currentIndex().column() : 0));
    m_grid->scrollTo(m_grid->currentIndex());
    // After each step, an open editor may follow the new row.
    editorFollows();
}

void Tstok_karti::editorFollows()
{
    // create is false, so stepping never creates an editor; it only follows one that is visible
    // and for which SModif() returns true.
    Tyeni_stok_karti *editor = this->editor(false);
    if (editor && editor->isVisible() && editor->SModif())
        showRecord();
}

Tyeni_stok_karti *Tstok_karti::editor(bool create)
{
    // Without m_editor set this yields null, and callers then do nothing further.
    Tyeni_stok_karti *editor = m_editor ? m_editor(create) : nullptr;
    // Stored cards reach the editor only from here, so the rows follow its saves.
    if (editor)
        connect(editor, &Tyeni_stok_karti::cardSaved, this, &Tstok_karti::refreshCard, Qt::UniqueConnection);
    return editor;
}

void Tstok_karti::refreshCard(int otosn)
{
    // Only the rows read change, in place; the order and the filter are those
    // of the last search until the next one.
    if (isVisible() && m_model->isOpen())
        m_model->refreshRecord(otosn);
}

void Tstok_karti::stepFirst()
{
    step(0);
}

void Tstok_karti::stepPrevious()
{
    // From row 0, or with no current row (-1), this stays at row 0.
    step(qMax(0, currentRow() - 1));
}

void Tstok_karti::stepNext()
{
    // Example: at the last loaded row 99 of 100, more rows are fetched if the model has them, and
    // row 100 becomes valid; if not, qMin keeps the position at 99.
    const int next = currentRow() + 1;
    if (next >= m_model->rowCount() && m_model->canFetchMore())
        m_model->fetchMore();
    step(qMin(next, m_model->rowCount() - 1));
}

void Tstok_karti::stepLast()
{
    // Every row is loaded first, so "last" means the last match and not the last row loaded so
    // far.
    m_model->fetchAll();
    step(m_model->rowCount() - 1);
}

void Tstok_karti::exportRows()
{
    // The dialog is built on the grid and runs modally until it is closed.
    ExportDialog dialog(m_grid, this);
    dialog.setTitle(QStringLiteral("Stok Listesi"));
    runModal(&dialog);
}

void Tstok_karti::printList(StockList list)
{
    // The chosen list is previewed from the model, so it covers the rows of the current search.
    previewStockList(list, m_model, this);
}
