/*
 * Shows every movement of one stock in a read-only dialog: a table fed by StockMovementsModel, a
 * BalanceChart of the balance over time beneath it, and a button panel for reporting, jumping to
 * the first or last row, narrowing by movement kind, exporting and closing. The caller sets the
 * stock code and captions with setStock (open does this and runs the dialog modally), and
 * showEvent then loads the model, titles the window with the row count and selects the first row.
 * A MovementNotice watcher, alive only while the dialog is shown, reloads the list when movements
 * are written elsewhere. The chart is filled lazily through m_chartPending, either on the next
 * event-loop turn or when chart() is asked for it, and done() clears the model, the chart and the
 * kind filter so that the next showing starts from the full list.
 */
#include "movements/onestock/Thareketleri_gosterem.h"

#include "data/DataReport.h"
#include "data/MovementNotice.h"
#include "dialogs/Messages.h"
#include "dialogs/ModalRunner.h"
#include "movements/core/StockMovementsReport.h"
#include "platform/widgets/BackgroundDrag.h"
#include "platform/widgets/ExportDialog.h"
#include "platform/widgets/ReportPreview.h"
#include "platform/widgets/ScreenKeys.h"
#include "stock/chart/BalanceChart.h"

#include <QActionGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QShowEvent>
#include <QSplitter>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Panel buttons take no keyboard focus, so focus stays on the table, and they are not
// auto-default, so Enter in the dialog does not press one of them.
QPushButton *panelButton(QWidget *parent, const char *name, const QString &caption, const QString &hint = {})
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(hint);
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::NoFocus);
    b->setMinimumHeight(28);
    return b;
}

} // namespace

// The model exists before build() because build() hands it to the table.
Thareketleri_gosterem::Thareketleri_gosterem(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("hareketleri_gosterem"));
    setWindowTitle(QStringLiteral("STOK HAREKETLERİ"));
    m_model = new StockMovementsModel(this);
    build();
    resize(1040, 820);
}

// The window lives on the stack for one modal run only, so every call gets a fresh dialog that is
// destroyed when runModal returns.
void Thareketleri_gosterem::open(const QString &stockCode, const QString &number, const QString &name, QWidget *parent)
{
    Thareketleri_gosterem window(parent);
    window.setStock(stockCode, number, name);
    runModal(&window);
}

void Thareketleri_gosterem::build()
{
    // Created first because the caption and value helpers below register each label with it as a
    // drag handle.
    m_drag = new BackgroundDrag(this);

    // The stock on top.
    auto *head = new QGridLayout;
    head->setHorizontalSpacing(8);
    const auto caption = [this](const QString &text) {
        auto *l = new QLabel(text, this);
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        m_drag->addHandle(l);
        return l;
    };
    // Value labels stay empty until setStock fills them; their text cannot be selected.
    const auto value = [this](const char *name, const QString &accessible) {
        auto *l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(name));
        l->setAccessibleName(accessible);
        l->setTextInteractionFlags(Qt::NoTextInteraction);
        m_drag->addHandle(l);
        return l;
    };
    m_name = value("lblStokAdi", QStringLiteral("Stok Adı"));
    m_number = value("lblStokNumarasi", QStringLiteral("Stok Numarası"));
    head->addWidget(caption(QStringLiteral("Stok Adı")), 0, 0);
    head->addWidget(m_name, 0, 1);
    head->addWidget(caption(QStringLiteral("Stok Numarası")), 1, 0);
    head->addWidget(m_number, 1, 1);
    head->setColumnStretch(1, 1);

    // The read-only list.
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("grid"));
    m_grid->setAccessibleName(QStringLiteral("Stok Hareketleri"));
    m_grid->setModel(m_model);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setAlternatingRowColors(true);
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 6);
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setSectionsClickable(false);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    const QFontMetrics cellMetrics = m_grid->fontMetrics();
    const QFontMetrics titleMetrics(m_grid->horizontalHeader()->font());
    // Columns past ACIKLAMA1 are hidden. The others get the designed width plus 12 pixels of
    // padding; for example, 10 characters at a 7-pixel digit width gives 70, and if the title
    // needs 90 the column becomes 102 pixels wide.
    for (int c = 0; c < StockMovementsModel::ColumnCount; ++c) {
        if (c > StockMovementsModel::ACIKLAMA1) {
            m_grid->setColumnHidden(c, true);
            continue;
        }
        // The designed width in characters (digits for dates and numbers, which
        // are wider than the average letter), never narrower than the title.
        const bool digits = c <= StockMovementsModel::TUTAR;
        const int charWidth = digits ? cellMetrics.horizontalAdvance(u'0') : cellMetrics.averageCharWidth();
        m_grid->setColumnWidth(c,
                               qMax(StockMovementsModel::widthInCharacters(c) * charWidth,
                                    titleMetrics.horizontalAdvance(StockMovementsModel::title(c)))
                                   + 12);
    }

    // The buttons on the right.
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("panel"));
    m_drag->addHandle(panel);
    auto *buttons = new QVBoxLayout(panel);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(4);
    QPushButton *report = panelButton(panel, "Raporla", QStringLiteral("Raporla"));
    connect(report, &QPushButton::clicked, this, &Thareketleri_gosterem::report);
    auto *steps = new QHBoxLayout;
    steps->setSpacing(4);
    QPushButton *first = panelButton(panel, "IlkHareket", QStringLiteral("<"), QStringLiteral("İlk hareket"));
    QPushButton *last = panelButton(panel, "SonHareket", QStringLiteral(">"), QStringLiteral("Son hareket"));
    first->setAccessibleName(QStringLiteral("İlk hareket"));
    last->setAccessibleName(QStringLiteral("Son hareket"));
    connect(first, &QPushButton::clicked, this, &Thareketleri_gosterem::firstMovement);
    connect(last, &QPushButton::clicked, this, &Thareketleri_gosterem::lastMovement);
    steps->addWidget(first);
    steps->addWidget(last);
    QPushButton *kind = panelButton(panel, "HareketTuru", QStringLiteral("Hareket Türü"));
    m_kindMenu = new QMenu(this);
    m_kindMenu->setObjectName(QStringLiteral("mnHareketTuru"));
    auto *group = new QActionGroup(m_kindMenu);
    group->setExclusive(true);
    // The object names are looked up later: done() finds "Tumu" by name to re-check it. Only
    // "Tumu" (All) starts checked, matching the model's unfiltered state.
    const struct
    {
        const char *name;
        StockMovementsModel::Kind kind;
    } kinds[] = {{"Tumu", StockMovementsModel::Kind::All},
                 {"Girisler", StockMovementsModel::Kind::Entries},
                 {"Cikislar", StockMovementsModel::Kind::Exits}};
    for (const auto &k : kinds) {
        QAction *a = m_kindMenu->addAction(StockMovementsModel::kindCaption(k.kind));
        a->setObjectName(QString::fromLatin1(k.name));
        a->setCheckable(true);
        a->setChecked(k.kind == StockMovementsModel::Kind::All);
        group->addAction(a);
        const StockMovementsModel::Kind which = k.kind;
        // The kind is copied into the lambda so that each action keeps its own value after the
        // loop ends.
        connect(a, &QAction::triggered, this, [this, which] { chooseKind(which); });
    }
    // The menu opens just below the button's bottom-left corner.
    connect(kind, &QPushButton::clicked, this,
            [this, kind] { m_kindMenu->popup(kind->mapToGlobal(QPoint(0, kind->height()))); });
    QPushButton *exportButton = panelButton(panel, "Export", QStringLiteral("Export"));
    connect(exportButton, &QPushButton::clicked, this, &Thareketleri_gosterem::exportRows);
    QPushButton *close = panelButton(panel, "Cikis", QStringLiteral("ÇIKIŞ [F12]"), QStringLiteral("Kısayol :F12"));
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // Both F12 and the button go through reject(), and therefore through done(), so closing always
    // resets the list.
    ScreenKeys::closeOnF12(this, [this] { reject(); });
    buttons->addWidget(report);
    buttons->addLayout(steps);
    buttons->addWidget(kind);
    buttons->addWidget(exportButton);
    buttons->addStretch(1);
    buttons->addWidget(close);
    // The panel is at least 130 pixels wide and never narrower than the close button's caption
    // plus a small margin.
    panel->setFixedWidth(qMax(130, close->sizeHint().width() + 8));

    // The balance over time under the list, from the same movements.
    m_chart = new BalanceChart(this);
    // Neither pane can be collapsed to nothing, and with equal stretch the list and the chart
    // share the height evenly.
    auto *split = new QSplitter(Qt::Vertical, this);
    split->setObjectName(QStringLiteral("ayirici"));
    split->setChildrenCollapsible(false);
    split->addWidget(m_grid);
    split->addWidget(m_chart);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 1);

    auto *body = new QHBoxLayout;
    body->setSpacing(8);
    body->addWidget(split, 1);
    body->addWidget(panel);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(6);
    layout->addLayout(head);
    layout->addLayout(body, 1);
}

// Only the labels change at once; STOKNO__ is read by showEvent, so this must be called before the
// dialog is shown to load that stock.
void Thareketleri_gosterem::setStock(const QString &stockCode, const QString &number, const QString &name)
{
    STOKNO__ = stockCode;
    m_number->setText(number);
    m_name->setText(name);
}

QString Thareketleri_gosterem::stockNumberText() const
{
    return m_number->text();
}

QString Thareketleri_gosterem::stockNameText() const
{
    return m_name->text();
}

// For example, 12 rows give "AKTİF STOK HAREKETLERİ [ Hareket Sayısı: 12 ]".
QString Thareketleri_gosterem::captionFor(int count)
{
    return QStringLiteral("AKTİF STOK HAREKETLERİ [ Hareket Sayısı: ") + QString::number(count) + QStringLiteral(" ]");
}

// Spontaneous shows, such as restoring the window from the system, keep the loaded list. On a load
// error the message is shown, but the count and the first row are still set from whatever the
// model holds. The old watcher is deleted before a new one is made, so there is never more than
// one.
void Thareketleri_gosterem::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    QString error;
    if (!m_model->setStock(STOKNO__, &error))
        DataReport::showErrorDialog(error, QStringLiteral("SQL_STOKHAR"));
    showCount();
    makeCurrent(0);
    delete m_watcher;
    m_watcher = new MovementNotice::Watcher(this);
    connect(m_watcher, &MovementNotice::Watcher::changed, this, &Thareketleri_gosterem::otherTillsWrote);
    // The list's first screenful is painted first; the chart (a pass over
    // every movement of the stock) follows on the next turn of the event loop.
    m_chartPending = true;
    QTimer::singleShot(0, this, [this] { fillChart(); });
}

// The flag makes the chart load at most once per request, whether the queued timer or chart() gets
// here first.
void Thareketleri_gosterem::fillChart()
{
    if (!m_chartPending)
        return;
    m_chartPending = false;
    m_chart->setStock(STOKNO__);
}

// Forces any pending fill, so callers such as report() get a chart that matches the current list.
BalanceChart *Thareketleri_gosterem::chart()
{
    fillChart();
    return m_chart;
}

// The watcher is removed so that no reload reaches a closed dialog.
void Thareketleri_gosterem::done(int result)
{
    // The list is closed with its narrowing undone, as the next showing expects.
    m_model->clear();
    m_model->setKind(StockMovementsModel::Kind::All);
    m_chartPending = false;
    m_chart->clear();
    delete m_watcher;
    m_watcher = nullptr;
    if (QAction *all = m_kindMenu->findChild<QAction *>(QStringLiteral("Tumu")))
        all->setChecked(true);
    QDialog::done(result);
}

// An empty stock code is taken to mean any stock. On a load error the old rows and title stay as
// they were. The current row is kept but clamped to the new size: row 7 with 5 rows left becomes
// row 4; with no rows left the value is -1, which makeCurrent ignores.
void Thareketleri_gosterem::otherTillsWrote(const QString &stockCode)
{
    if (!isVisible() || (!stockCode.isEmpty() && stockCode != STOKNO__))
        return;
    const QModelIndex at = m_grid->currentIndex();
    QString error;
    if (!m_model->setStock(STOKNO__, &error)) {
        DataReport::showErrorDialog(error, QStringLiteral("SQL_STOKHAR"));
        return;
    }
    showCount();
    makeCurrent(at.isValid() ? std::min(at.row(), m_model->rowCount() - 1) : 0);
    // The chart follows when it is next looked at.
    m_chartPending = true;
}

void Thareketleri_gosterem::showCount()
{
    setWindowTitle(captionFor(m_model->rowCount()));
}

// Rows outside the model are ignored, so lastMovement on an empty list (row -1) does nothing. The
// current cell is placed in the date column.
void Thareketleri_gosterem::makeCurrent(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    const QModelIndex index = m_model->index(row, StockMovementsModel::TARIHI);
    m_grid->setCurrentIndex(index);
    m_grid->scrollTo(index);
}

// The matching action is found by caption, so a kind chosen without the menu still shows as
// checked; the list then restarts at its first row under the new filter.
void Thareketleri_gosterem::chooseKind(StockMovementsModel::Kind kind)
{
    for (QAction *a : m_kindMenu->actions())
        if (a->text() == StockMovementsModel::kindCaption(kind))
            a->setChecked(true);
    m_model->setKind(kind);
    showCount();
    makeCurrent(0);
}

void Thareketleri_gosterem::firstMovement()
{
    makeCurrent(0);
}

void Thareketleri_gosterem::lastMovement()
{
    makeCurrent(m_model->rowCount() - 1);
}

// The table stays hidden while the rows are read and during the preview. It is shown again on both
// the error path and the normal path, and the selection then returns to the first row.
void Thareketleri_gosterem::report()
{
    if (m_model->rowCount() == 0) {
        Msg::warning(QStringLiteral("\r\nKAYIT YOK."), this);
        return;
    }
    Report::RowSet rows;
    QString error;
    m_grid->hide();
    const bool read = m_model->rowSet(rows, &error);
    if (!read) {
        m_grid->show();
        DataReport::showErrorDialog(error, QStringLiteral("SQL_STOKHAR"));
        return;
    }
    {
        // The chart prints after the sums, as the window shows it.
        ReportPreview preview(
            StockMovementsReport::render(m_number->text(), m_name->text(), rows, chart()->picture(QSize(1400, 820))),
            ReportPreview::PageWidthMaximised, this);
        preview.setDocumentName(QStringLiteral("Stok Hareketleri ") + m_number->text());
        runModal(&preview);
    }
    m_grid->show();
    makeCurrent(0);
}

// The dialog is given the table view itself, with a title carrying the stock number.
void Thareketleri_gosterem::exportRows()
{
    ExportDialog dialog(m_grid, this);
    dialog.setTitle(QStringLiteral("Stok Hareketleri ") + m_number->text());
    runModal(&dialog);
}
