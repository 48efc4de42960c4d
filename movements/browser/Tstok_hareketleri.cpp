/*
 * A window for browsing the company's stock movement table. A MovementBrowserModel feeds the grid,
 * with buttons on the right and a status line with counts below it. Every query path (the field
 * wizard, the party dialog, "Yeni Sorgu") stores a filter text in m_filter and goes through
 * reopen(), which compiles it with RecordFilter and reloads the model. The model reads in pages
 * and can also read a page from the end, which leaves a gap of unread rows. The step buttons and
 * scrolling fill that gap from the side the user approaches. Showing the window sets the table, a
 * change watcher and the saved grid layout. Closing saves the layout and drops the rows and the
 * watcher.
 */
#include "movements/browser/Tstok_hareketleri.h"

#include "data/DataReport.h"
#include "data/MovementNotice.h"
#include "data/RecordFilter.h"
#include "data/RecordHelpers.h"
#include "data/Session.h"
#include "data/SqlSupport.h"
#include "dialogs/Messages.h"
#include "dialogs/ModalRunner.h"
#include "dialogs/ProgressRowSource.h"
#include "dialogs/Tislem_yapiliyordurlan.h"
#include "dialogs/Tislem_yapiliyordurlan2.h"
#include "movements/browser/Ttarih_araligi_belirle.h"
#include "movements/browser/TSAMU_FIL.h"
#include "movements/core/MovementBrowserModel.h"
#include "movements/core/MovementExportSource.h"
#include "movements/entry/Tyeni_stok_hareketi.h"
#include "platform/ini/IniFile.h"
#include "platform/widgets/BackgroundDrag.h"
#include "platform/widgets/ExportDialog.h"
#include "platform/widgets/GridLayoutStore.h"
#include "platform/widgets/ReportPreview.h"
#include "platform/widgets/ScreenKeys.h"
#include "stock/core/QueryCondition.h"
#include "stock/lookup/Tsorgulama_secenegi.h"

#include <algorithm>
#include <limits>

#include <QAction>
#include <QScrollBar>
#include <QActionGroup>
#include <QCloseEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using MovementQuery::Restriction;

namespace {

// kTable is the bare table name. It goes through SqlSupport::companyTable for the model and for
// listing values. It is passed as it stands to RCRD_CNT, RecordFilter::compile and SQLFILTER.
const QString kGridSection = QStringLiteral("HareketKayitGezgini");
const QString kAutoKey = QStringLiteral("harototam");
const QString kTable = QStringLiteral("stokhareketi");

// Panel buttons take no focus, so clicking one leaves the keyboard on the grid. A tooltip is set
// only when a hint is given.
QPushButton *toolButton(QWidget *parent, const char *name, const QString &caption, const QString &hint = {})
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    if (!hint.isEmpty())
        b->setToolTip(hint);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// Text, and any kind not listed, maps to the wizard's Text column kind.
QueryCondition::ColumnKind wizardKind(MovementQuery::FieldKind kind)
{
    switch (kind) {
    case MovementQuery::FieldKind::Number: return QueryCondition::ColumnKind::Number;
    case MovementQuery::FieldKind::Date: return QueryCondition::ColumnKind::Date;
    case MovementQuery::FieldKind::Text: break;
    }
    return QueryCondition::ColumnKind::Text;
}

} // namespace

Tstok_hareketleri::Tstok_hareketleri(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("stok_hareketleri"));
    setWindowTitle(QStringLiteral("Stok Hareket Gezgini"));
    // The model exists before build(), which binds the grid to it.
    m_model = new MovementBrowserModel(this);
    build();
    resize(1100, 620);
}

void Tstok_hareketleri::build()
{
    m_drag = new BackgroundDrag(this);

    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("grid"));
    m_grid->setModel(m_model);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setAlternatingRowColors(true);
    m_grid->setWordWrap(false);
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 6);
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setSectionsMovable(true);
    m_grid->horizontalHeader()->setSectionsClickable(true);
    m_grid->horizontalHeader()->setHighlightSections(false);
    QSizePolicy gridPolicy = m_grid->sizePolicy();
    // runReport hides the grid while it works; keeping its space stops the panel from sliding
    // across the window meanwhile.
    gridPolicy.setRetainSizeWhenHidden(true);
    m_grid->setSizePolicy(gridPolicy);
    const int charWidth = m_grid->fontMetrics().averageCharWidth();
    const QFontMetrics titleMetrics(m_grid->horizontalHeader()->font());
    // If TARIHI is not among the field names this is -1 and no column gets the date width.
    const int dateColumn = int(MovementBrowserModel::fieldNames().indexOf(QStringLiteral("TARIHI")));
    const int dateWidth = m_grid->fontMetrics().horizontalAdvance(QStringLiteral("00.00.0000"));
    // The width is the widest of characters × average width, the title and, for the date column,
    // "00.00.0000", plus 12. For example, 10 characters at 7 px give 70, a 55 px title leaves 70,
    // and the column is 82 px. Columns past shownColumnCount stay in the model but are hidden.
    for (int c = 0; c < m_model->columnCount(); ++c) {
        // The designed width, never narrower than the title.
        // A date is ten digits and points wide, wider than ten average characters.
        if (c < MovementBrowserModel::shownColumnCount())
            m_grid->setColumnWidth(c,
                                   std::max({MovementBrowserModel::widthInCharacters(c) * charWidth,
                                             titleMetrics.horizontalAdvance(MovementBrowserModel::title(c)),
                                             c == dateColumn ? dateWidth : 0})
                                       + 12);
        else
            m_grid->setColumnHidden(c, true);
    }
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this, &Tstok_hareketleri::titleClicked);
    connect(m_grid, &QTableView::doubleClicked, this, &Tstok_hareketleri::showRecord);
    // fillVisibleGap runs before m_lastScroll is updated, so it can compare the new position with
    // the previous one to learn the direction.
    connect(m_grid->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        fillVisibleGap(value);
        m_lastScroll = value;
    });

    // The button panel on the right; a right click on it opens the query menu.
    m_panel = new QWidget(this);
    m_panel->setObjectName(QStringLiteral("panel"));
    m_panel->setContextMenuPolicy(Qt::CustomContextMenu);
    m_drag->addHandle(m_panel);
    auto *panelLayout = new QVBoxLayout(m_panel);
    panelLayout->setContentsMargins(6, 6, 6, 6);
    // The menus are built before the buttons and the panel signal that pop them up.
    m_queryMenu = buildQueryMenu();
    m_reportMenu = buildReportMenu();
    m_queryButton = toolButton(m_panel, "MBtn14", QStringLiteral("Gelişmiş Sorgulama"));
    connect(m_queryButton, &QPushButton::clicked, this,
            [this] { m_queryMenu->popup(m_queryButton->mapToGlobal(QPoint(0, m_queryButton->height()))); });
    connect(m_panel, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { m_queryMenu->popup(m_panel->mapToGlobal(p)); });
    QPushButton *clear = toolButton(m_panel, "MBtn12", QStringLiteral("Yeni Sorgu"));
    connect(clear, &QPushButton::clicked, this, &Tstok_hareketleri::newQuery);
    QPushButton *reports = toolButton(m_panel, "MBtn17", QStringLiteral("Raporlar"));
    connect(reports, &QPushButton::clicked, this,
            [this, reports] { m_reportMenu->popup(reports->mapToGlobal(QPoint(0, reports->height()))); });
    QPushButton *show = toolButton(m_panel, "MBtn13", QStringLiteral("Kaydı Göster"), QStringLiteral("Kısayol :F3"));
    connect(show, &QPushButton::clicked, this, &Tstok_hareketleri::showRecord);
    for (QPushButton *b : {m_queryButton, clear, reports, show})
        panelLayout->addWidget(b);
    auto *steps = new QHBoxLayout;
    steps->setSpacing(2);
    // Each step button is wired through a pointer to member, so caption, object name and slot stay
    // together in one table.
    const struct
    {
        const char *name;
        const char *caption;
        void (Tstok_hareketleri::*slot)();
    } stepButtons[] = {
        {"MBtn6", "<", &Tstok_hareketleri::stepFirst},
        {"MBtn7", "<<", &Tstok_hareketleri::stepPrevious},
        {"MBtn8", ">>", &Tstok_hareketleri::stepNext},
        {"MBtn9", ">", &Tstok_hareketleri::stepLast},
    };
    for (const auto &s : stepButtons) {
        QPushButton *b = toolButton(m_panel, s.name, QString::fromLatin1(s.caption));
        b->setMinimumWidth(28);
        b->setMaximumWidth(40);
        connect(b, &QPushButton::clicked, this, s.slot);
        steps->addWidget(b);
    }
    panelLayout->addLayout(steps);
    panelLayout->addStretch(1);
    QPushButton *exit = toolButton(m_panel, "MBtn15", QStringLiteral("ÇIKIŞ [F12]"), QStringLiteral("Kısayol :F12"));
    connect(exit, &QPushButton::clicked, this, &QWidget::close);
    panelLayout->addWidget(exit);
    ScreenKeys::closeOnF12(this);

    // The status line.
    auto *statusBar = new QWidget(this);
    m_drag->addHandle(statusBar);
    auto *statusLayout = new QHBoxLayout(statusBar);
    statusLayout->setContentsMargins(6, 0, 6, 4);
    m_status = new QLabel(statusBar);
    m_status->setObjectName(QStringLiteral("Label19"));
    m_drag->addHandle(m_status);
    // The switch's text doubles as its state: ">>" means the total is shown and a click shows
    // entries and exits; "<<" means the reverse.
    m_countSwitch = new QToolButton(statusBar);
    m_countSwitch->setObjectName(QStringLiteral("SpeedButton1"));
    m_countSwitch->setText(QStringLiteral(">>"));
    m_countSwitch->setFocusPolicy(Qt::NoFocus);
    connect(m_countSwitch, &QToolButton::clicked, this, &Tstok_hareketleri::toggleCounts);
    statusLayout->addWidget(m_status);
    statusLayout->addWidget(m_countSwitch);
    statusLayout->addStretch(1);

    auto *top = new QHBoxLayout;
    top->setContentsMargins(6, 6, 0, 0);
    top->addWidget(m_grid, 1);
    top->addWidget(m_panel);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(top, 1);
    layout->addWidget(statusBar);
}

QMenu *Tstok_hareketleri::buildQueryMenu()
{
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("MNSORGU"));
    menu->addAction(QStringLiteral("Ürün Satıcı/Alıcı Hareket Listele"), this, &Tstok_hareketleri::partyFilter)
        ->setObjectName(QStringLiteral("SaticiAlici"));

    QMenu *fields = menu->addMenu(QStringLiteral("Sorgulama Alanları"));
    fields->setObjectName(QStringLiteral("SorgulamaAlanlari"));
    m_fields = new QActionGroup(this);
    const auto &list = MovementQuery::queryFields();
    // The starting value does not matter: i == 0 forces a heading for the first field. After that,
    // a disabled heading is added each time the kind changes from the previous field.
    MovementQuery::FieldKind group = MovementQuery::FieldKind::Date;
    for (int i = 0; i < list.size(); ++i) {
        if (i == 0 || list.at(i).kind != group) {
            group = list.at(i).kind;
            const QString heading = group == MovementQuery::FieldKind::Text ? QStringLiteral("....:: METİNSEL ::.")
                : group == MovementQuery::FieldKind::Number                 ? QStringLiteral("....:: SAYISAL ::.")
                                                                            : QStringLiteral("....:: TARİHSEL ::.");
            fields->addAction(heading)->setEnabled(false);
        }
        QAction *a = fields->addAction(list.at(i).caption);
        a->setObjectName(QStringLiteral("alan_") + list.at(i).field);
        a->setCheckable(true);
        a->setChecked(i == 0);
        // Only field actions join m_fields, so their index in the group equals the field's index
        // in queryFields(); queryField relies on this.
        m_fields->addAction(a);
        connect(a, &QAction::triggered, this, [this, i] { queryField(i); });
    }

    QMenu *criteria = menu->addMenu(QStringLiteral("Sorgulama Kriteri"));
    criteria->setObjectName(QStringLiteral("SorgulamaKriteri"));
    auto *criteriaGroup = new QActionGroup(this);
    // Adds a checkable action to a menu and to an exclusive group, and returns it.
    const auto radio = [this](QMenu *m, QActionGroup *g, const QString &caption, const QString &name) {
        QAction *a = m->addAction(caption);
        a->setObjectName(name);
        a->setCheckable(true);
        g->addAction(a);
        return a;
    };
    m_both = radio(criteria, criteriaGroup, QStringLiteral("Stok Giriş / Çıkış"), QStringLiteral("GirisCikis"));
    m_in = radio(criteria, criteriaGroup, QStringLiteral("Stok Girişleriyle Sınırlı"), QStringLiteral("Girisler"));
    m_out = radio(criteria, criteriaGroup, QStringLiteral("Stok Çıkışlarıyla Sınırlı"), QStringLiteral("Cikislar"));
    m_both->setChecked(true);
    // Picking a restriction only changes the check; the menu comes back so more settings can
    // follow.
    for (QAction *a : {m_both, m_in, m_out})
        connect(a, &QAction::triggered, this, &Tstok_hareketleri::reopenMenu);

    QMenu *order = menu->addMenu(QStringLiteral("Sıralama"));
    order->setObjectName(QStringLiteral("Siralama"));
    auto *orderGroup = new QActionGroup(this);
    // The A..Z action is not kept; the order is read from m_descending alone.
    radio(order, orderGroup, QStringLiteral("A..Z"), QStringLiteral("AZ"))->setChecked(true);
    m_descending = radio(order, orderGroup, QStringLiteral("Z..A"), QStringLiteral("ZA"));

    m_dateRange = menu->addAction(QStringLiteral("Sorgulama Tarih Aralığında Olsun"));
    m_dateRange->setObjectName(QStringLiteral("TarihAraligi"));
    m_dateRange->setCheckable(true);
    connect(m_dateRange, &QAction::triggered, this, &Tstok_hareketleri::toggleDateRange);
    // Null dates give the captions for an unset range. Clicking either item only reopens the menu.
    m_startItem = menu->addAction(MovementQuery::startCaption({}));
    m_startItem->setObjectName(QStringLiteral("Baslangic"));
    m_endItem = menu->addAction(MovementQuery::endCaption({}));
    m_endItem->setObjectName(QStringLiteral("Bitis"));
    for (QAction *a : {m_startItem, m_endItem})
        connect(a, &QAction::triggered, this, &Tstok_hareketleri::reopenMenu);

    m_autoComplete = menu->addAction(QStringLiteral("Otomatik Tamamla (Metinsel Alanlar)"));
    m_autoComplete->setObjectName(QStringLiteral("OtomatikTamamla"));
    m_autoComplete->setCheckable(true);
    // The setting is written at once and read back on the next non-spontaneous show.
    connect(m_autoComplete, &QAction::triggered, this, [this](bool on) {
        IniFile(session().settingsPath()).writeBool(QStringLiteral("AYARLAR"), kAutoKey, on);
        reopenMenu();
    });
    return menu;
}

QMenu *Tstok_hareketleri::buildReportMenu()
{
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("MNRAPORLAR"));
    using MovementReports::Kind;
    const Kind kinds[] = {Kind::Standard1, Kind::Standard2, Kind::Standard3,
                          Kind::InOut,     Kind::PriceList, Kind::Detailed};
    // Object names run from the enum's value + 1. The separators after Standard3, PriceList and
    // Detailed split the menu into groups of three, two and one, followed by EXPORT.
    for (Kind k : kinds) {
        QAction *a = menu->addAction(MovementReports::menuCaption(k));
        a->setObjectName(QStringLiteral("rapor%1").arg(int(k) + 1));
        connect(a, &QAction::triggered, this, [this, k] { runReport(k); });
        if (k == Kind::Standard3 || k == Kind::PriceList || k == Kind::Detailed)
            menu->addSeparator();
    }
    menu->addAction(QStringLiteral("EXPORT"), this, &Tstok_hareketleri::exportRows)
        ->setObjectName(QStringLiteral("EXPORT"));
    return menu;
}

void Tstok_hareketleri::reopenMenu()
{
    // Opens the query menu again where it was, so several settings can be made in a row.
    if (!isVisible())
        return;
    const QPoint at = m_queryMenu->pos();
    // The popup is delayed to the next event loop pass so the menu that just triggered can finish
    // closing. The position is taken before that happens.
    QTimer::singleShot(0, m_queryMenu, [this, at] { m_queryMenu->popup(at); });
}

int Tstok_hareketleri::currentRow() const
{
    const QModelIndex i = m_grid->currentIndex();
    // -1 means no current row; callers check for it or step from it.
    return i.isValid() ? i.row() : -1;
}

Restriction Tstok_hareketleri::restriction() const
{
    return m_in->isChecked() ? Restriction::In : m_out->isChecked() ? Restriction::Out : Restriction::Both;
}

void Tstok_hareketleri::setRestriction(Restriction r)
{
    (r == Restriction::In ? m_in : r == Restriction::Out ? m_out : m_both)->setChecked(true);
}

void Tstok_hareketleri::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A spontaneous show event, such as a restore by the window system, keeps the current query
    // and rows. Only a show made by the program starts over.
    if (event->spontaneous())
        return;
    m_autoComplete->setChecked(IniFile(session().settingsPath()).readBool(QStringLiteral("AYARLAR"), kAutoKey, false));
    m_filter.clear();
    m_model->setTable(SqlSupport::companyTable(kTable));
    reopen();
    // Any earlier watcher is deleted first, so changes are reported once; deleting a null pointer
    // does nothing.
    delete m_watcher;
    m_watcher = new MovementNotice::Watcher(this);
    connect(m_watcher, &MovementNotice::Watcher::changed, this, &Tstok_hareketleri::otherTillsWrote);
    const QString gridIni = session().gridSettingsPath();
    // Without a saved layout file the widths set in build() stay.
    if (QFileInfo::exists(gridIni))
        GridLayoutStore::restore(*m_grid, gridIni, kGridSection);
    // Counting every movement takes a pass over an index (50 ms at ten
    // million): the count follows the first screenful instead of delaying it.
    m_status->setText(QStringLiteral("Hareket Sayısı :"));
    m_countSwitch->setText(QStringLiteral(">>"));
    // The deferred count is skipped if the window was closed meanwhile, or if the user already
    // switched to entry/exit counts.
    QTimer::singleShot(0, this, [this] {
        if (isVisible() && m_countSwitch->text() == u">>")
            setTotalCount();
    });
}

void Tstok_hareketleri::closeEvent(QCloseEvent *event)
{
    // The layout is saved only while the model is open, so a window that never loaded does not
    // overwrite it.
    if (m_model->isOpen())
        GridLayoutStore::save(*m_grid, session().gridSettingsPath(), kGridSection);
    m_model->clear();
    m_filter.clear();
    // Without the watcher, writes made while the window is closed cause no reloads.
    delete m_watcher;
    m_watcher = nullptr;
    event->accept();
}

void Tstok_hareketleri::otherTillsWrote()
{
    if (!isVisible() || !m_model->isOpen())
        return;
    // The rows are read again under the same filter and order; the cursor stays on its line.
    const QModelIndex at = m_grid->currentIndex();
    const int scroll = m_grid->verticalScrollBar()->value();
    // If the reload fails, the grid keeps its old rows and position.
    if (!m_model->reload())
        return;
    if (m_model->rowCount() > 0 && at.isValid())
        m_grid->setCurrentIndex(m_model->index(std::min(at.row(), m_model->rowCount() - 1), at.column()));
    m_grid->verticalScrollBar()->setValue(scroll);
}

void Tstok_hareketleri::keyPressEvent(QKeyEvent *event)
{
    // The hint names F3; it opens the current movement as the button does.
    if (event->modifiers() == Qt::NoModifier && event->key() == Qt::Key_F3) {
        showRecord();
        return;
    }
    if (ScreenKeys::moveOnEnter(this, this, event))
        return;
    QWidget::keyPressEvent(event);
}

// The status shows RCRD_CNT over the whole table, not the filtered count, and the switch is reset
// to ">>".
void Tstok_hareketleri::setTotalCount()
{
    m_status->setText(QStringLiteral("Hareket Sayısı :") + QString::number(RCRD_CNT(kTable)));
    m_countSwitch->setText(QStringLiteral(">>"));
}

void Tstok_hareketleri::toggleCounts()
{
    if (m_countSwitch->text() == u">>") {
        // inOutCounts also covers the whole company table, regardless of the current filter.
        const auto counts = MovementBrowserModel::inOutCounts(SqlSupport::companyTable(kTable));
        m_status->setText(QStringLiteral("Giriş :") + QString::number(counts.in) + QStringLiteral(" - ")
                          + QStringLiteral("Çıkış :") + QString::number(counts.out));
        m_countSwitch->setText(QStringLiteral("<<"));
    } else {
        setTotalCount();
    }
}

void Tstok_hareketleri::reopen()
{
    // An empty filter gives an empty compiled filter marked ok, so every movement is listed.
    RecordFilter::CompiledFilter compiled;
    compiled.ok = true;
    if (!m_filter.isEmpty()) {
        compiled = RecordFilter::compile(m_filter, kTable);
        if (!compiled.ok) {
            // Only a text the menu did not build could get here; all movements show again.
            DataReport::showErrorDialog(compiled.error + QStringLiteral("\r\r\n") + m_filter,
                                        QStringLiteral("HAREKET_SORGU"));
            // On a compile error the bad text is shown with the error and dropped, and the
            // unfiltered list is loaded instead.
            m_filter.clear();
            compiled = RecordFilter::CompiledFilter();
            compiled.ok = true;
        }
    }
    m_model->setFilter(compiled);
    m_model->reload();
    // After each reload the cursor goes to the first row, if there is one.
    if (m_model->rowCount() > 0)
        m_grid->setCurrentIndex(m_model->index(0, 0));
}

void Tstok_hareketleri::applyFilter(const QString &text)
{
    m_filter = text;
    reopen();
}

void Tstok_hareketleri::newQuery()
{
    applyFilter({});
}

void Tstok_hareketleri::titleClicked(int column)
{
    // "G/Ç" is computed: no order on it.
    if (column <= 0)
        return;
    const bool descending = m_descending->isChecked();
    // An out-of-range column gives an empty field name. If setOrder refuses it, neither the rows
    // nor the indicator change.
    if (!m_model->setOrder(MovementBrowserModel::fieldNames().value(column), descending))
        return;
    reopen();
    // The indicator follows the menu's A..Z / Z..A choice, not the header's own toggling.
    m_grid->horizontalHeader()->setSortIndicatorShown(true);
    m_grid->horizontalHeader()->setSortIndicator(column, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void Tstok_hareketleri::queryField(int index)
{
    const auto &fields = MovementQuery::queryFields();
    if (index < 0 || index >= fields.size())
        return;
    const MovementQuery::QueryField &f = fields.at(index);
    // The clicked field stays checked even when the wizard is cancelled.
    m_fields->actions().at(index)->setChecked(true);
    Tsorgulama_secenegi *wizard = Tsorgulama_secenegi::instance();
    wizard->field = f.field;
    wizard->fieldCaption = f.caption;
    wizard->kind = wizardKind(f.kind);
    // Values of another field must not be offered: the lists are this field's or empty.
    for (QStringList &s : wizard->suggestions)
        s.clear();
    // Suggestions are read only for text fields, and only with auto-complete on. Every list in the
    // wizard gets the same values.
    if (m_autoComplete->isChecked() && f.kind == MovementQuery::FieldKind::Text) {
        const QStringList values = MovementBrowserModel::distinctValues(f.field, SqlSupport::companyTable(kTable));
        ProgressNotice notice(QStringLiteral("Liste oluşturuluyor..."), int(values.size()));
        for (QStringList &s : wizard->suggestions)
            s = values;
        notice.advanceTo(int(values.size()));
    }
    wizard->fixedCondition = MovementQuery::fixedCondition(restriction());
    // A date condition is passed only when the range is ticked and a start date is set; otherwise
    // it is empty.
    wizard->dateCondition = m_dateRange->isChecked() && m_start.isValid()
        ? QueryCondition::dateRange(QStringLiteral("TARIHI"), m_start, m_end)
        : QString();
    wizard->execute();
    if (!wizard->accepted)
        return;
    applyFilter(wizard->filter);
    // A query that matches nothing is reported, and the full list is shown again rather than an
    // empty grid.
    if (m_model->rowCount() == 0) {
        Msg::information(QStringLiteral("BELİRLEDİĞİNİZ KRİTERLERE UYAN \r\n\r\nSTOK HAREKETİ BULUNAMADI."), this);
        applyFilter({});
    }
}

void Tstok_hareketleri::setDates(const QDate &start, const QDate &end)
{
    m_start = start;
    m_end = end;
    // The menu captions are the only display of the range; null dates show it as unset.
    m_startItem->setText(MovementQuery::startCaption(start));
    m_endItem->setText(MovementQuery::endCaption(end));
}

void Tstok_hareketleri::toggleDateRange()
{
    if (!m_dateRange->isChecked()) {
        setDates({}, {});
    } else {
        QDate start, end;
        // A cancelled range dialog keeps the tick only if an earlier start date is still set.
        // Otherwise the tick is removed again.
        if (Ttarih_araligi_belirle::choose(&start, &end, this))
            setDates(start, end);
        else if (!m_start.isValid())
            m_dateRange->setChecked(false);
    }
    reopenMenu();
}

void Tstok_hareketleri::partyFilter()
{
    TSAMU_FIL::Choice c;
    if (!TSAMU_FIL::choose(&c, this))
        return;
    // The party's dates replace the menu's range. Without dates, the range is cleared and its tick
    // removed.
    if (c.useDates) {
        setDates(c.start, c.end);
    } else {
        setDates({}, {});
        m_dateRange->setChecked(false);
    }
    // The menu's restriction is synced to the dialog's choice, so later field queries use the same
    // direction.
    setRestriction(c.restriction);
    applyFilter(MovementQuery::partyFilter(c.party, c.restriction, c.useDates, c.start, c.end));
}

void Tstok_hareketleri::showRecord()
{
    // An empty list, or no current row, gets a warning.
    if (m_model->rowCount() == 0 || currentRow() < 0) {
        Msg::warning(QStringLiteral("\r\nKAYIT YOK..."), this);
        return;
    }
    // The entry screen comes from the m_entry callback. With no callback, or a null result,
    // nothing happens.
    Tyeni_stok_hareketi *entry = m_entry ? m_entry(true) : nullptr;
    if (!entry)
        return;
    BusyNotice notice(QStringLiteral("İŞLEM YAPILIYOR... LÜTFEN BEKLEYİN..."), {m_grid, m_panel});
    // A hidden entry screen is opened on the row. A visible one with HModif() true is moved to the
    // row. A visible one with HModif() false only gets the warning.
    if (!entry->isVisible())
        openRow(entry, true);
    else if (entry->HModif())
        openRow(entry, false);
    else
        Msg::warning(QStringLiteral("\r\nStok Hareket kaydına geçişi yapılamadı.\r\n\r\nStok Hareket formu açık ve "
                                    "stok hareket kaydında değişilikler yapılmış.\r\n\r\nGeçiş öncesinde stok hareket "
                                    "bilgilerini kaydetmeniz gerekiyor."),
                     this);
}

void Tstok_hareketleri::openRow(Tyeni_stok_hareketi *entry, bool showing)
{
    const QVariant n = m_model->value(currentRow(), QStringLiteral("GIZLI_NO"));
    // The row's GIZLI_NO must be non-null and non-blank. It is then counted in the table with
    // SQLFILTER, and exactly one match is required.
    if (n.isNull() || n.toString().trimmed().isEmpty()) {
        Msg::error(QStringLiteral("\r\nGeçersiz Kayıt Numarası."), this);
        return;
    }
    const int gizliNo = n.toInt();
    const int found = SQLFILTER(SqlValue(gizliNo), QStringLiteral("GIZLI_NO"), kTable, 0);
    if (found == 0) {
        Msg::warning(QStringLiteral("\r\nStok Hareket kaydı bulunamadı..."), this);
        return;
    }
    if (found > 1) {
        Msg::warning(QStringLiteral("\r\nBirden fazla Stok Hareket kaydı bulundu..."), this);
        return;
    }
    if (showing) {
        // RECSTATUS and HCRD.GIZLI_NO are set before show(), so the screen opens in edit mode on
        // this movement.
        entry->RECSTATUS = EDIT__;
        entry->HCRD.GIZLI_NO = gizliNo;
        entry->show();
        entry->raise();
        entry->activateWindow();
    } else if (gizliNo != entry->HCRD.GIZLI_NO) {
        entry->GooHRecord(gizliNo);
    } else {
        Msg::warning(QStringLiteral("\r\nGeçiş yapmaya çalıştığınız Stok hareketi şuan zaten aktif."), this);
    }
}

void Tstok_hareketleri::step(int row)
{
    // A target outside the list is ignored, so an empty list never moves.
    if (row < 0 || row >= m_model->rowCount())
        return;
    // A step that stays where it is (">>" on the last row) moves nothing, so the entry screen has nothing to follow.
    const bool moved = row != currentRow();
    // The current column is kept, or column 0 is used if there is none.
    m_grid->setCurrentIndex(
        m_model->index(row, m_grid->currentIndex().isValid() ? m_grid->currentIndex().column() : 0));
    m_grid->scrollTo(m_grid->currentIndex());
    // The entry screen follows when it shows an unchanged movement; with changes it stays, silently.
    Tyeni_stok_hareketi *entry = m_entry ? m_entry(false) : nullptr;
    // The entry screen is asked for with false here, and follows only after a real move while
    // visible with HModif() true.
    if (moved && entry && entry->isVisible() && entry->HModif())
        showRecord();
}

void Tstok_hareketleri::stepFirst()
{
    step(0);
}

void Tstok_hareketleri::stepPrevious()
{
    // Above the last pages read from the end come rows not read yet: read those first.
    if (currentRow() > 0 && currentRow() == m_model->gapRow())
        m_model->fillGap(false);
    step(qMax(0, currentRow() - 1));
}

void Tstok_hareketleri::stepNext()
{
    const int next = currentRow() + 1;
    // Stepping onto gapRow from the last row read from the start fills the gap forwards. At the
    // end of the list, the next page is fetched. The step is then clamped to the last row.
    if (next == m_model->gapRow())
        m_model->fillGap(true);
    else if (next >= m_model->rowCount() && m_model->canFetchMore())
        m_model->fetchMore();
    step(qMin(next, m_model->rowCount() - 1));
}

void Tstok_hareketleri::stepLast()
{
    // One page read backwards from the end, whatever the list's length.
    m_model->fetchLast();
    step(m_model->rowCount() - 1);
}

// The gap counts as visible when top ≤ gap ≤ bottom + 1. For example, rows 40–70 on screen and a
// gap at 71 still fill. Scrolling down, or not moving, fills forwards; scrolling up fills
// backwards.
void Tstok_hareketleri::fillVisibleGap(int scrolledTo)
{
    // The grid shows rows on both sides of the unread ones: read them in from
    // the side the user comes from (a page is more than a screenful).
    const int gap = m_model->gapRow();
    if (gap < 0)
        return;
    const int top = m_grid->rowAt(0);
    int bottom = m_grid->rowAt(m_grid->viewport()->height() - 1);
    // rowAt gives -1 below the last row when the rows do not fill the view; the last row stands in
    // for it.
    if (bottom < 0)
        bottom = m_model->rowCount() - 1;
    if (top < 0 || gap < top || gap > bottom + 1)
        return;
    m_model->fillGap(scrolledTo >= m_lastScroll);
}

Report::RowSet Tstok_hareketleri::listedRows(const QString &progressText)
{
    // A negative listed count gives a bar of size 0.
    ProgressNotice notice(progressText, qMax(0, m_model->listedCount()));
    return listedRows(notice);
}

Report::RowSet Tstok_hareketleri::listedRows(ProgressNotice &notice)
{
    QStringList captions;
    // The captions cover every model column, hidden ones included, to match fieldNames().
    for (int c = 0; c < m_model->columnCount(); ++c)
        captions.append(MovementBrowserModel::title(c));
    Report::RowSet rows(MovementBrowserModel::fieldNames(), captions);
    // The callback returns true so every row is read. given is passed to the bar as the rows-read
    // count.
    m_model->forEachRow([&](const QVariantList &row, int given) {
        rows.appendRow(row);
        notice.advanceTo(given);
        return true;
    });
    return rows;
}

void Tstok_hareketleri::runReport(MovementReports::Kind kind)
{
    // The grid is hidden meanwhile, so it does not repaint for every row read.
    m_grid->hide();
    Report::PageModel pages;
    {
        // Reading the rows fills the first half of the bar, laying them out on pages the second.
        const int expected = qBound(0, m_model->listedCount(), std::numeric_limits<int>::max() / 2);
        ProgressNotice notice(QStringLiteral("Rapor hazırlanıyor..."), 2 * expected);
        const Report::RowSet rows = listedRows(notice);
        pages = MovementReports::render(kind, rows, session().displayFormat, QDateTime::currentDateTime(),
                                        [&](int placed) { notice.advanceTo(expected + placed); });
    }
    m_grid->show();
    // The detailed report is shown modally and freed on return. The others are non-modal, free
    // themselves on close, and several can be open at once.
    if (kind == MovementReports::Kind::Detailed) {
        ReportPreview preview(std::move(pages), ReportPreview::PageWidthMaximised, this);
        runModal(&preview);
        return;
    }
    auto *preview = new ReportPreview(std::move(pages), ReportPreview::PageWidthMaximised, this);
    preview->setAttribute(Qt::WA_DeleteOnClose);
    preview->show();
}

void Tstok_hareketleri::exportRows()
{
    // Read from the table while the file is written: a long list is never held.
    ExportDialog dialog(std::make_shared<ProgressRowSource>(std::make_shared<MovementExportSource>(*m_model),
                                                            QStringLiteral("Liste oluşturuluyor...")),
                        this);
    dialog.setTitle(QStringLiteral("Stok Hareketleri"));
    runModal(&dialog);
}
