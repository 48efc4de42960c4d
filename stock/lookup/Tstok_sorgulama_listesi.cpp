/*
 * Lets the user pick one stock card from a StockLookupModel built on the given query, in a grid
 * that shows only the code and name columns. The search line re-filters the model on every change
 * of its text, and two buttons above the grid sort it by code or by name. instance keeps one
 * dialog per query. execute calls prepare, which closes and reopens the model and sets default
 * choices, then runs the dialog modally. tamam copies the current row's values, with the chosen
 * price column, into stokvalues and sets confirmed. Every close goes through done, which empties
 * the search, closes the model and clears its filter.
 */
#include "stock/lookup/Tstok_sorgulama_listesi.h"

#include "data/DataReport.h"
#include "data/Dataset.h"
#include "data/RecordHelpers.h"
#include "data/SqlValue.h"
#include "dialogs/Messages.h"
#include "dialogs/ModalRunner.h"
#include "platform/widgets/BackgroundDrag.h"
#include "platform/widgets/ScreenKeys.h"
#include "stock/card/Thareketten_stok_tanimlama.h"
#include "stock/core/StockLookup.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QHash>
#include <QPointer>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSqlRecord>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Field names that locate, sort and show the two visible columns. They must match the record names
// of the query's result.
const QString kCode = QStringLiteral("STOK_KODU");
const QString kName = QStringLiteral("CINSI");

} // namespace

Tstok_sorgulama_listesi::Tstok_sorgulama_listesi(Dataset *query, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Tstok_sorgulama_listesi"));
    setWindowTitle(QStringLiteral(".:: Stok Sorgulama Formu ::."));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    m_model = new StockLookupModel(query, this);
    buildUi();
}

Tstok_sorgulama_listesi::~Tstok_sorgulama_listesi() = default;

Tstok_sorgulama_listesi *Tstok_sorgulama_listesi::instance(Dataset *query)
{
    // Keyed by the query pointer. The QPointer turns null once the dialog is deleted, so the next
    // call for the same query builds a fresh dialog.
    static QHash<Dataset *, QPointer<Tstok_sorgulama_listesi>> lists;
    QPointer<Tstok_sorgulama_listesi> &list = lists[query];
    if (!list) {
        list = new Tstok_sorgulama_listesi(query);
        // Freed with its query at once (a later deletion would leave it
        // pointing at a query that is gone), or when the event loop ends.
        Tstok_sorgulama_listesi *made = list.data();
        QObject::connect(query, &QObject::destroyed, made, [made] { delete made; });
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, list.data(),
                         &QObject::deleteLater);
    }
    return list.data();
}

void Tstok_sorgulama_listesi::buildUi()
{
    auto *drag = new BackgroundDrag(this);

    m_sortCode = new QPushButton(QStringLiteral("Stok No"), this);
    m_sortCode->setObjectName(QStringLiteral("BtnStokNo"));
    m_sortName = new QPushButton(QStringLiteral("Stok Adı"), this);
    m_sortName->setObjectName(QStringLiteral("BtnStokAdi"));
    // NoFocus keeps a click on a sort button from taking focus away from the search line or the
    // grid.
    for (QPushButton *b : {m_sortCode, m_sortName}) {
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
    }
    connect(m_sortCode, &QPushButton::clicked, this, [this] { sortBy(m_sortCode, kCode); });
    connect(m_sortName, &QPushButton::clicked, this, [this] { sortBy(m_sortName, kName); });

    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setModel(m_model);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 6);
    m_grid->horizontalHeader()->setHighlightSections(false);
    m_grid->setToolTip(QStringLiteral("F2: Yeni Stok Kartı\rF3: Konumlan\rF10:Stok Detay Bilgi"));
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    // Routes Enter and Escape on the grid to tamam and vazgec; see eventFilter.
    m_grid->installEventFilter(this);
    connect(m_grid, &QTableView::doubleClicked, this, [this] { tamam(); });

    // The sort buttons stay above their columns when the user widens one.
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int logical, int, int size) {
        // Only the code column is tracked, because the name button already takes the rest of the
        // row through its stretch factor of 1.
        if (m_model->record().fieldName(logical) == kCode)
            m_sortCode->setFixedWidth(size);
    });

    const int ch = m_grid->fontMetrics().averageCharWidth();
    // Widths are counted in average characters plus 12 pixels. With 7-pixel characters, the code
    // width is 19*7+12=145, the name width is 45*7+12=327, and the dialog is 145+327+40=512 wide.
    const int codeWidth = 19 * ch + 12, nameWidth = 45 * ch + 12;

    auto *sortRow = new QHBoxLayout;
    sortRow->setSpacing(0);
    m_sortCode->setFixedWidth(codeWidth);
    sortRow->addWidget(m_sortCode);
    sortRow->addWidget(m_sortName, 1);

    m_searchColumn = new QComboBox(this);
    m_searchColumn->setObjectName(QStringLiteral("AramaAlani"));
    m_searchColumn->addItems(StockLookupModel::searchCaptions());
    // Starting at -1 lets prepare tell the first showing apart from later ones and set the
    // defaults only once. The price box does the same below.
    m_searchColumn->setCurrentIndex(-1);
    m_searchText = new QLineEdit(this);
    m_searchText->setObjectName(QStringLiteral("ArananVeri"));
    // Up, Down, Escape and Enter typed in the search line are handled in eventFilter, so the user
    // can move through the list without leaving the field.
    m_searchText->installEventFilter(this);
    m_price = new QComboBox(this);
    m_price->setObjectName(QStringLiteral("KullanilacakFiyat"));
    m_price->addItems(StockLookupModel::priceCaptions());
    m_price->setCurrentIndex(-1);
    connect(m_searchText, &QLineEdit::textChanged, this, &Tstok_sorgulama_listesi::searchTextChanged);
    // A new column applies at the next change of the text.
    connect(m_searchColumn, &QComboBox::activated, this, [this] { m_searchText->setFocus(); });

    auto *fields = new QGridLayout;
    // Places each label in row 0 and its field in row 1 of the given column, and makes the label a
    // drag handle for moving the window.
    auto caption = [&](const QString &text, QWidget *buddy, int column) {
        auto *l = new QLabel(text, this);
        l->setBuddy(buddy);
        drag->addHandle(l);
        fields->addWidget(l, 0, column);
        fields->addWidget(buddy, 1, column);
    };
    caption(QStringLiteral("Arama Yapılacak Alan"), m_searchColumn, 0);
    caption(QStringLiteral("Aranan Veri"), m_searchText, 1);
    caption(QStringLiteral("Kullanılacak Fiyat"), m_price, 2);
    fields->setColumnStretch(1, 1);

    auto *ok = new QPushButton(QStringLiteral("Tamam [F1]"), this);
    ok->setObjectName(QStringLiteral("BtnTamam"));
    auto *cancel = new QPushButton(QStringLiteral("Vazgeç [F12]"), this);
    cancel->setObjectName(QStringLiteral("BtnVazgec"));
    for (QPushButton *b : {ok, cancel}) {
        b->setAutoDefault(false);
        // Neither button is a default, so Enter never presses one; Enter has meaning only through
        // eventFilter.
        b->setDefault(false);
    }
    connect(ok, &QPushButton::clicked, this, [this] { tamam(); });
    connect(cancel, &QPushButton::clicked, this, [this] { vazgec(); });
    ScreenKeys::closeOnF12(this, [this] { vazgec(); });
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("PopupMenu1"));
    QAction *newCard = m_menu->addAction(QStringLiteral("Yeni Stok Kartı"), this, [this] { yeniStokKarti(); });
    newCard->setShortcut(Qt::Key_F2);
    newCard->setObjectName(QStringLiteral("YeniStokKarti"));
    QAction *detail = m_menu->addAction(QStringLiteral("Stok Detay Bilgi"), this, [this] { stokDetayBilgi(); });
    detail->setShortcut(Qt::Key_F10);
    detail->setObjectName(QStringLiteral("StokDetayBilgi"));
    for (QAction *a : {newCard, detail})
        a->setShortcutVisibleInContextMenu(true); // the keys themselves are handled by keyPressEvent
    // Maps the request's position to global coordinates from the widget that raised it. The grid
    // reports positions in its viewport's coordinates, so its lambda passes the viewport.
    auto popup = [this](QWidget *w, const QPoint &pos) { m_menu->popup(w->mapToGlobal(pos)); };
    connect(m_grid, &QWidget::customContextMenuRequested, this,
            [=, this](const QPoint &p) { popup(m_grid->viewport(), p); });
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, [=, this](const QPoint &p) { popup(this, p); });

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(sortRow);
    layout->addWidget(m_grid, 1);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    // The grid's minimum width keeps both columns fully visible.
    resize(codeWidth + nameWidth + 40, 460);
    m_grid->setMinimumWidth(codeWidth + nameWidth + 4);
}

void Tstok_sorgulama_listesi::prepare()
{
    // Closing before reopening makes the query be read again, so cards changed since the last
    // showing appear.
    m_model->close();
    reopen();
    // Later showings keep the user's last choices.
    if (m_searchColumn->currentIndex() < 0)
        m_searchColumn->setCurrentIndex(int(StockLookupModel::searchColumns().indexOf(kName)));
    if (m_price->currentIndex() < 0)
        m_price->setCurrentIndex(0);
    // Reset here so a stale true from an earlier showing is never read back.
    confirmed = false;
    m_searchText->setFocus();
}

int Tstok_sorgulama_listesi::execute()
{
    prepare();
    return runModal(this);
}

void Tstok_sorgulama_listesi::reopen()
{
    QString error;
    // A failed reopen is reported, but the columns are still arranged on whatever the model holds.
    if (!m_model->reopen(&error))
        DataReport::showErrorDialog(error, QStringLiteral("SQLSTOKLIST"));
    arrangeColumns();
}

void Tstok_sorgulama_listesi::arrangeColumns()
{
    // A name missing from the record gives -1. No column index equals -1, so that name simply adds
    // no visible column.
    const int shown[] = {m_model->record().indexOf(kCode), m_model->record().indexOf(kName)};
    for (int c = 0; c < m_model->columnCount(); ++c)
        m_grid->setColumnHidden(c, c != shown[0] && c != shown[1]);
    if (shown[0] >= 0 && shown[1] >= 0) {
        // Moves the code column to the first visual place and matches its width to the sort button
        // above it. This is done only when both columns exist.
        m_grid->horizontalHeader()->moveSection(m_grid->horizontalHeader()->visualIndex(shown[0]), 0);
        m_grid->setColumnWidth(shown[0], m_sortCode->width());
        m_grid->horizontalHeader()->setStretchLastSection(true);
    }
    if (m_model->rowCount() > 0)
        m_grid->setCurrentIndex(m_model->index(0, shown[0] >= 0 ? shown[0] : 0));
}

void Tstok_sorgulama_listesi::searchTextChanged(const QString &text)
{
    const int column = m_searchColumn->currentIndex();
    // With no search column chosen, the filter is empty, which lifts any narrowing.
    const QString filter = column < 0
        ? QString()
        : StockLookupModel::filterText(StockLookupModel::searchColumns().at(column), text);
    QString error;
    if (!m_model->setFilter(filter, &error))
        DataReport::showErrorDialog(error, QStringLiteral("SQLSTOKLIST"));
    // After each filter change, the first remaining row becomes current so Enter picks it.
    if (m_model->rowCount() > 0)
        m_grid->setCurrentIndex(m_model->index(0, m_model->record().indexOf(kCode)));
}

void Tstok_sorgulama_listesi::sortBy(QPushButton *button, const QString &column)
{
    QString error;
    // The returned character gives the new direction: 'A' shows an up arrow and any other value a
    // down arrow. Failure is detected by a non-empty error, not by the returned value.
    const QChar direction = m_model->sortBy(column, &error); // re-reads the open list
    if (!error.isEmpty())
        DataReport::showErrorDialog(error, QStringLiteral("SQLSTOKLIST"));
    arrangeColumns();
    // Both icons are cleared first, so only the button just clicked shows a direction.
    m_sortCode->setIcon({});
    m_sortName->setIcon({});
    button->setIcon(style()->standardIcon(direction == u'A' ? QStyle::SP_ArrowUp : QStyle::SP_ArrowDown));
}

int Tstok_sorgulama_listesi::currentRow() const
{
    const QModelIndex i = m_grid->currentIndex();
    // With no valid current index, row 0 is used when there are rows, and -1 when the list is
    // empty.
    return i.isValid() ? i.row() : (m_model->rowCount() > 0 ? 0 : -1);
}

void Tstok_sorgulama_listesi::moveCurrent(int step)
{
    if (m_model->rowCount() == 0)
        return;
    int row = currentRow() + step;
    // Fetches further batches until the target row exists or nothing more can be fetched. From row
    // 49 of 50 loaded rows, Down asks for row 50, which loads more rows if any remain; otherwise
    // it is clamped back to 49.
    while (row >= m_model->rowCount() && m_model->canFetchMore())
        m_model->fetchMore();
    // Up from row 0 gives -1, which is clamped to 0.
    row = std::clamp(row, 0, m_model->rowCount() - 1);
    m_grid->setCurrentIndex(m_model->index(row, m_model->record().indexOf(kCode)));
}

void Tstok_sorgulama_listesi::tamam()
{
    // On an empty list the dialog stays open after the warning.
    if (m_model->rowCount() == 0) {
        Msg::warning(QStringLiteral("\r\nSEÇİLMİŞ STOK KAYDI YOK."), this);
        return;
    }
    // The price index is the box's current index, which prepare sets to at least 0.
    stokvalues = m_model->valuesAt(currentRow(), m_price->currentIndex());
    confirmed = true;
    accept();
}

void Tstok_sorgulama_listesi::vazgec()
{
    confirmed = false;
    reject();
}

void Tstok_sorgulama_listesi::yeniStokKarti()
{
    Thareketten_stok_tanimlama *card = Thareketten_stok_tanimlama::instance();
    // 'N' is the mode passed to the card dialog before it is run.
    card->paramx = QLatin1Char('N');
    card->execute();
    // The list is re-read only when the card dialog reports DURUM as true.
    if (card->DURUM)
        reopen(); // the new card is listed
}

void Tstok_sorgulama_listesi::stokDetayBilgi()
{
    const QString code = m_model->codeAt(currentRow());
    bool ok = false;
    // The details open only when the list has rows and SQLFILTER on the code under STOK_KODU in
    // anastokgirisi returns 1 with ok set. Every other case warns.
    if (m_model->rowCount() > 0 && SQLFILTER(SqlValue(code), kCode, QStringLiteral("anastokgirisi"), 0, &ok) == 1
        && ok) {
        Thareketten_stok_tanimlama::openCardDetails(code);
        return;
    }
    Msg::warning(QStringLiteral("\r\nStok Kartına erişilemiyor."), this);
}

bool Tstok_sorgulama_listesi::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (watched == m_searchText) {
            switch (key->key()) {
            case Qt::Key_Up: moveCurrent(-1); return true;
            case Qt::Key_Down: moveCurrent(1); return true;
            // Escape in the search line clears the text, which re-filters through textChanged.
            // Returning true keeps QDialog from treating Escape as cancel.
            case Qt::Key_Escape: m_searchText->clear(); return true;
            default: break;
            }
            if (enter) {
                tamam();
                return true;
            }
        } else if (watched == m_grid) {
            if (enter) {
                tamam();
                return true;
            }
            // In the grid, Escape cancels the dialog.
            if (key->key() == Qt::Key_Escape) {
                vazgec();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void Tstok_sorgulama_listesi::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_F1: tamam(); return;
    case Qt::Key_F2: yeniStokKarti(); return;
    case Qt::Key_F10: stokDetayBilgi(); return;
    // F3 moves focus between the grid and the search line.
    case Qt::Key_F3:
        if (m_grid->hasFocus())
            m_searchText->setFocus();
        else
            m_grid->setFocus();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter: return; // only the search field and the grid give these a meaning
    default: break;
    }
    QDialog::keyPressEvent(event);
}

void Tstok_sorgulama_listesi::done(int result)
{
    // Closing leaves the list closed, unfiltered and the search text empty.
    {
        // Blocking textChanged keeps clearing the text from running searchTextChanged against a
        // model that is about to close.
        const QSignalBlocker block(m_searchText);
        m_searchText->clear();
    }
    m_model->close();
    m_model->clearFilter();
    QDialog::done(result);
}
