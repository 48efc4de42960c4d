/*
 * Runs the definitions dialog as a stack of three pages, each pairing a DefinitionListModel with a
 * DefinitionGrid and four buttons; only the page named at construction is shown and opened.
 * Buttons and grid signals call onNew, onSave, onDelete and onCancelRow, which post, append,
 * delete or cancel rows through the model. Moving the grid's current row posts the row left,
 * through rowChanged. m_busy is raised around each row move the dialog makes itself, so that
 * signal does not act twice. done asks before unsaved rows are dropped, then closes every page's
 * model and dataset.
 */
#include "stock/definitions/Tbirimler_formu.h"

#include "data/TDATA_TABLOLAR.h"
#include "data/TableCatalogue.h"
#include "dialogs/Messages.h"
#include "dialogs/ModalRunner.h"
#include "platform/widgets/BackgroundDrag.h"
#include "platform/widgets/ScreenKeys.h"
#include "stock/definitions/DefinitionGrid.h"
#include "stock/core/DefinitionListModel.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// The list column's width as the table catalogue gives it.
int columnSize(const QString &baseTable, const QString &column)
{
    if (const TableCatalogue::Table *t = TableCatalogue::findTable(baseTable))
        for (const TableCatalogue::Column &c : t->columns)
            if (c.name.compare(column, Qt::CaseInsensitive) == 0)
                return c.size;
    // Ten characters when the table or the column is not in the catalogue.
    return 10;
}

QPushButton *makeButton(const QString &caption, const QString &name)
{
    auto *button = new QPushButton(caption);
    button->setObjectName(name);
    // Not auto-default, so no button becomes the dialog's default and Enter in the grid does not
    // click one.
    button->setAutoDefault(false);
    return button;
}

} // namespace

Tbirimler_formu::Tbirimler_formu(const QString &pageName, TDATA_TABLOLAR *modules, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("birimler_formu"));
    new BackgroundDrag(this); // dragged by its background
    setWindowTitle(QStringLiteral("Tanımlar"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    m_pages[0].name = QStringLiteral("BIRIM");
    m_pages[0].dataset = modules->TBIRIMLER;
    m_pages[0].question = QStringLiteral("\r\nAKTİF BİRİM SİLİNECEK.\r\n\r\nDEVAM EDİLSİN Mİ?");
    m_pages[1].name = QStringLiteral("SINIF");
    m_pages[1].dataset = modules->TSINIFLAR;
    m_pages[1].question = QStringLiteral("\r\nAKTİF SINIF SİLİNECEK.\r\n\r\nDEVAM EDİLSİN Mİ?");
    m_pages[2].name = QStringLiteral("GRUP");
    m_pages[2].dataset = modules->TGRUP;
    m_pages[2].question = QStringLiteral(
        "\r\nAKTİF GRUP SİLİNECEK.\r\n\r\nDEVAM EDİLSİN Mİ?\r\r\nNot:Bu Gruba bağlı kayıtlar etkilenmeyecektir.");

    // A notebook without tabs: the page chosen from the menu is the only one reachable.
    m_notebook = new QStackedWidget(this);
    m_notebook->setObjectName(QStringLiteral("Notebook1"));
    m_notebook->addWidget(buildPage(m_pages[0], QStringLiteral("birimtanimlari"), QStringLiteral("BIRIMADI"),
                                    QStringLiteral("BİRİM LİSTESİ"), 13, QStringLiteral("Kaydet")));
    m_notebook->addWidget(buildPage(m_pages[1], QStringLiteral("siniflar"), QStringLiteral("SINIF"),
                                    QStringLiteral("SINIF LİSTESİ"), 14, QStringLiteral("Kayet")));
    m_notebook->addWidget(buildPage(m_pages[2], QStringLiteral("gruplar"), QStringLiteral("GRUP_ADI"),
                                    QStringLiteral("GRUP ADI"), 15, QStringLiteral("Kayet")));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_notebook);
    ScreenKeys::closeOnF12(this);

    // A name matching no page, compared without case, falls back to the first page, BIRIM.
    int active = 0;
    for (int i = 0; i < int(m_pages.size()); ++i)
        if (m_pages[i].name.compare(pageName, Qt::CaseInsensitive) == 0)
            active = i;
    m_notebook->setCurrentIndex(active);
    // Only the shown page is opened; the other two models stay closed.
    openPage(m_pages[active]);
    m_pages[active].grid->setFocus();
}

Tbirimler_formu::~Tbirimler_formu()
{
    closeTables();
}

void Tbirimler_formu::run(const QString &pageName, TDATA_TABLOLAR *modules, QWidget *parent)
{
    Tbirimler_formu dialog(pageName, modules, parent);
    runModal(&dialog);
}

QString Tbirimler_formu::activePageName() const
{
    // The page widget's object name, set in buildPage to BIRIM, SINIF or GRUP.
    return m_notebook->currentWidget()->objectName();
}

QWidget *Tbirimler_formu::buildPage(Page &page, const QString &baseTable, const QString &column, const QString &title,
                                    int displayChars, const QString &saveCaption)
{
    auto *widget = new QWidget;
    widget->setObjectName(page.name);

    // The width comes from the catalogue entry of baseTable, not of the dataset's own table name.
    page.model = new DefinitionListModel(page.dataset->tableName(), column, columnSize(baseTable, column), title, this);
    page.grid = new DefinitionGrid;
    page.grid->setObjectName(QStringLiteral("grid") + page.name);
    page.grid->setAccessibleName(title);
    page.grid->setModel(page.model);
    page.grid->setDisplayWidth(displayChars);

    QPushButton *yeni = makeButton(QStringLiteral("Yeni"), QStringLiteral("yeni") + page.name);
    QPushButton *kaydet = makeButton(saveCaption, QStringLiteral("kaydet") + page.name);
    QPushButton *sil = makeButton(QStringLiteral("Sil"), QStringLiteral("sil") + page.name);
    QPushButton *cikis = makeButton(QStringLiteral("Çıkış"), QStringLiteral("cikis") + page.name);

    auto *buttons = new QVBoxLayout;
    for (QPushButton *b : {yeni, kaydet, sil, cikis})
        buttons->addWidget(b);
    buttons->addStretch();

    auto *layout = new QHBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page.grid, 1);
    layout->addLayout(buttons);

    // The lambdas hold page by reference. m_pages is a fixed std::array inside this dialog and the
    // connections use this as their context, so the reference lives as long as any of them can
    // fire.
    connect(yeni, &QPushButton::clicked, this, [this, &page] { onNew(page); });
    connect(kaydet, &QPushButton::clicked, this, [this, &page] { onSave(page); });
    connect(sil, &QPushButton::clicked, this, [this, &page] { onDelete(page, page.question); });
    connect(cikis, &QPushButton::clicked, this, &QDialog::reject);
    connect(page.grid, &DefinitionGrid::appendRequested, this, [this, &page] { onNew(page); });
    connect(page.grid, &DefinitionGrid::deleteRequested, this,
            [this, &page] { onDelete(page, QStringLiteral("\r\nSeçili kayıt silinsin mi?")); });
    connect(page.grid, &DefinitionGrid::cancelRequested, this, [this, &page] { onCancelRow(page); });
    // previous is invalid when the first row becomes current, so nothing is posted then.
    connect(page.grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this, &page](const QModelIndex &, const QModelIndex &previous) {
                if (previous.isValid())
                    rowChanged(page, previous.row());
            });
    return widget;
}

void Tbirimler_formu::openPage(Page &page)
{
    QString error;
    if (!page.model->open(&error)) {
        // After a failed open the dataset stays inactive and the model closed, so the handlers
        // that check isOpen do nothing.
        Msg::error(error, this);
        return;
    }
    page.dataset->setActive(true);
    // setCurrentRow raises m_busy, so selecting row 0 here posts nothing.
    if (page.model->rowCount() > 0)
        setCurrentRow(page, 0);
}

void Tbirimler_formu::closeTables()
{
    // Rows not posted are dropped with the tables, as closing a table does.
    m_busy = true;
    for (Page &page : m_pages) {
        if (page.model)
            page.model->close();
        if (page.dataset)
            page.dataset->setActive(false);
    }
    m_busy = false;
}

bool Tbirimler_formu::mayDiscardUnsaved()
{
    // Only the shown page can hold typed rows, since it is the only one opened.
    Page &page = m_pages[m_notebook->currentIndex()];
    if (!page.model->isOpen())
        return true;
    // Committing first makes a cell still in its editor count as an unsaved change.
    page.grid->commitEdit();
    if (!page.model->hasUnsavedRows())
        return true;
    const Msg::Button answer = Msg::box(
        QStringLiteral("Dikkat"),
        QStringLiteral(
            "\r\nKaydedilmemiş değişiklikler var. Değişiklikler iptal edilecek.\r\n\r\nİşleme devam edilsin mi?"),
        Msg::Kind::Confirmation, Msg::Buttons(Msg::Yes) | Msg::No, Msg::No, this);
    // No is the default; answering No keeps the dialog open with focus back on the grid.
    if (answer == Msg::Yes)
        return true;
    page.grid->setFocus();
    return false;
}

void Tbirimler_formu::done(int result)
{
    // Every close that goes through done, Çıkış included, asks first and can be refused; only
    // after that are the tables closed.
    if (!mayDiscardUnsaved())
        return;
    closeTables();
    QDialog::done(result);
}

int Tbirimler_formu::currentRow(const Page &page) const
{
    const QModelIndex current = page.grid->currentIndex();
    if (current.isValid())
        return current.row();
    // Like a dataset, an open list always has a current row when it has any.
    return page.model->rowCount() > 0 ? 0 : -1;
}

void Tbirimler_formu::setCurrentRow(Page &page, int row)
{
    // The previous flag is restored rather than cleared, so a call made inside another busy
    // section keeps it raised.
    const bool wasBusy = m_busy;
    m_busy = true;
    page.grid->setCurrentIndex(page.model->index(row, 0));
    m_busy = wasBusy;
}

void Tbirimler_formu::rowChanged(Page &page, int previousRow)
{
    // Moves made by the dialog itself have already posted or removed the row.
    if (m_busy)
        return;
    // Leaving a row posts its changes; an appended row left untouched goes away.
    m_busy = true;
    QString error;
    const bool ok = page.model->leaveRow(previousRow, &error);
    m_busy = false;
    if (!ok)
        Msg::error(error, this);
}

void Tbirimler_formu::onNew(Page &page)
{
    if (!page.model->isOpen())
        return;
    page.grid->commitEdit();
    const int row = currentRow(page);
    m_busy = true;
    QString error;
    // The row being left is posted first, or dropped if it is an untouched appended row; an empty
    // list has nothing to leave. A failure stops the append and keeps the user on that row.
    const bool ok = row < 0 || page.model->leaveRow(row, &error);
    m_busy = false;
    if (!ok) {
        Msg::error(error, this);
        return;
    }
    // appendRow returns the new row's index; moving there with m_busy raised keeps rowChanged from
    // posting the row already left.
    setCurrentRow(page, page.model->appendRow());
    page.grid->setFocus();
}

void Tbirimler_formu::onSave(Page &page)
{
    if (!page.model->isOpen())
        return;
    page.grid->commitEdit();
    // The current row is posted where it is; the grid's current row does not move.
    int row = currentRow(page);
    // Posting on an empty list stores a new empty row.
    if (row < 0) {
        row = page.model->appendRow();
        setCurrentRow(page, row);
    }
    QString error;
    if (!page.model->post(row, &error))
        Msg::error(error, this);
}

void Tbirimler_formu::onDelete(Page &page, const QString &question)
{
    if (!page.model->isOpen())
        return;
    page.grid->commitEdit();
    if (page.model->rowCount() == 0)
        return;
    const Msg::Button answer = Msg::box(QString(), question, Msg::Kind::Warning, Msg::Buttons(Msg::Yes) | Msg::No,
                                        Msg::No, this);
    // Only a No answer stops the delete; No is also the default.
    if (answer == Msg::No)
        return;
    deleteCurrent(page);
}

void Tbirimler_formu::deleteCurrent(Page &page)
{
    const int row = currentRow(page);
    if (row < 0)
        return;
    m_busy = true;
    QString error;
    const bool ok = page.model->deleteRow(row, &error);
    m_busy = false;
    if (!ok) {
        Msg::error(error, this);
        return;
    }
    // The same index stays current, or the last row when the deleted one was last. Example:
    // deleting row 4 of five leaves four rows and selects min(4, 3) = 3.
    if (page.model->rowCount() > 0)
        setCurrentRow(page, qMin(row, page.model->rowCount() - 1));
}

void Tbirimler_formu::onCancelRow(Page &page)
{
    const int row = currentRow(page);
    if (row < 0)
        return;
    m_busy = true;
    page.model->cancelRow(row);
    m_busy = false;
    // Cancelling can remove an appended row and leave no current index; the last row then becomes
    // current.
    if (page.model->rowCount() > 0 && !page.grid->currentIndex().isValid())
        setCurrentRow(page, page.model->rowCount() - 1);
}

void Tbirimler_formu::keyPressEvent(QKeyEvent *event)
{
    // Only "Çıkış" and F12 close; Esc belongs to the grid.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
