/*
 * Shows NotesModel's notes in a read-only grid, with an edit panel for the current row. Every
 * panel edit is written at once into the model row through setNote. It is posted when the row is
 * left, saved or the window closed. The m_filling flag is raised around each change the code makes
 * itself to the selection or the controls, so the row-change and edit handlers skip those changes.
 * The model opens when the screen is shown and closes when it is closed, so each opening reads the
 * notes again.
 */
#include "modules/notes/Tfrm_notlar.h"

#include "dialogs/Messages.h"
#include "modules/core/NotesModel.h"
#include "modules/core/NotesReport.h"
#include "modules/notes/Ttarih_secimi.h"
#include "platform/report/ReportPainter.h"
#include "platform/text/TurkishText.h"
#include "platform/widgets/BackgroundDrag.h"
#include "platform/widgets/CharFilter.h"
#include "platform/widgets/ReportPreview.h"
#include "platform/widgets/ScreenKeys.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// Makes a read-only box for one reminder part, wide enough for length + 1 digits plus 14 pixels.
// With click focus only, Tab skips it; its value changes only through chooseReminder.
QLineEdit *reminderBox(const QString &name, const QString &caption, int length, QWidget *parent)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setReadOnly(true);
    box->setMaxLength(length);
    box->setAlignment(Qt::AlignRight);
    box->setAccessibleName(caption);
    box->setFixedWidth(box->fontMetrics().horizontalAdvance(QLatin1Char('0')) * (length + 1) + 14);
    box->setFocusPolicy(Qt::ClickFocus);
    return box;
}

} // namespace

Tfrm_notlar::Tfrm_notlar(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frm_notlar"));
    setWindowTitle(QStringLiteral("NOTLAR"));
    m_model = new NotesModel(this);

    toolbar = new QToolBar(this);
    toolbar->setObjectName(QStringLiteral("ToolBar1"));
    toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    addButton(QStringLiteral("btnYeni"), QStringLiteral("Yeni"), QStringLiteral("Yeni"));
    addButton(QStringLiteral("btnKaydet"), QStringLiteral("Kaydet"), QStringLiteral("Kaydet"));
    toolbar->addSeparator();
    addButton(QStringLiteral("btnSil"), QStringLiteral("Sil"), QStringLiteral("Sil"));
    addButton(QStringLiteral("btnIptal"), QStringLiteral("İptal"), QStringLiteral("Değişiklik İptali"));
    toolbar->addSeparator();
    addButton(QStringLiteral("btnYazdir"), QStringLiteral("Yazdır"), QStringLiteral("Tümünü Yazdır"));
    addButton(QStringLiteral("btnOnizle"), QStringLiteral("Önizle"), QStringLiteral("Önizle"));
    toolbar->addSeparator();
    // The navigation buttons have no caption; their arrows say where they go.
    addButton(QStringLiteral("btnIlk"), QStringLiteral("|◀"), QStringLiteral("İlk Kayıt"));
    addButton(QStringLiteral("btnOnceki"), QStringLiteral("◀"), QStringLiteral("Önceki Kayıt"));
    addButton(QStringLiteral("btnSonraki"), QStringLiteral("▶"), QStringLiteral("Sonraki Kayıt"));
    addButton(QStringLiteral("btnSon"), QStringLiteral("▶|"), QStringLiteral("Son Kayıt"));
    toolbar->addSeparator();
    addButton(QStringLiteral("btnGeriDon"), QStringLiteral("Geri Dön"), QStringLiteral("Geri Dön"));
    // Each action is found by the object name addButton gave it, so a name here must match the one
    // used above.
    const auto on = [this](const char *name, void (Tfrm_notlar::*slot)()) {
        connect(toolbar->findChild<QAction *>(QString::fromLatin1(name)), &QAction::triggered, this, slot);
    };
    on("btnYeni", &Tfrm_notlar::yeni);
    // kaydet returns a bool, which the member-pointer helper cannot take, so it is called from a
    // lambda.
    connect(toolbar->findChild<QAction *>(QStringLiteral("btnKaydet")), &QAction::triggered, this,
            [this] { kaydet(); });
    on("btnSil", &Tfrm_notlar::sil);
    on("btnIptal", &Tfrm_notlar::iptal);
    on("btnYazdir", &Tfrm_notlar::yazdir);
    on("btnOnizle", &Tfrm_notlar::onizle);
    on("btnIlk", &Tfrm_notlar::first);
    on("btnOnceki", &Tfrm_notlar::previous);
    on("btnSonraki", &Tfrm_notlar::next);
    on("btnSon", &Tfrm_notlar::last);
    connect(toolbar->findChild<QAction *>(QStringLiteral("btnGeriDon")), &QAction::triggered, this, &QWidget::close);

    grid = new QTableView(this);
    grid->setObjectName(QStringLiteral("Grid"));
    grid->setModel(m_model);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // The grid is only for choosing a row; every change goes through the panel below.
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setAlternatingRowColors(true);
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->setAccessibleName(QStringLiteral("Notlar"));
    const int digit = grid->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    grid->setColumnWidth(NotesModel::TARIH, digit * 12 + 16);
    grid->setColumnWidth(NotesModel::UDAY, digit * 3 + 16);
    grid->setColumnWidth(NotesModel::UMON, digit * 3 + 16);
    grid->setColumnWidth(NotesModel::UYEA, digit * 5 + 16);
    connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current, const QModelIndex &previous) {
                // Selection changes made by the code itself, under m_filling, are ignored here.
                if (m_filling)
                    return;
                // The current index has already moved when this runs. Putting it back under
                // m_filling keeps this handler from running again for the restore.
                if (previous.isValid() && previous.row() != current.row() && !leaveRow(previous.row())) {
                    // The edits could not be stored: stay on their note.
                    m_filling = true;
                    grid->setCurrentIndex(m_model->index(previous.row(), 0));
                    m_filling = false;
                    return;
                }
                fillControls();
            });

    TARIH = new QDateEdit(this);
    TARIH->setObjectName(QStringLiteral("TARIH"));
    TARIH->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    TARIH->setCalendarPopup(true);
    UDAY = reminderBox(QStringLiteral("UDAY"), QStringLiteral("Gün"), 2, this);
    UMON = reminderBox(QStringLiteral("UMON"), QStringLiteral("Ay"), 2, this);
    UYEA = reminderBox(QStringLiteral("UYEA"), QStringLiteral("Yıl"), 4, this);
    btnUyariTarihi = new QPushButton(QStringLiteral("..."), this);
    btnUyariTarihi->setObjectName(QStringLiteral("btnUyariTarihi"));
    btnUyariTarihi->setToolTip(QStringLiteral("Uyarı Tarihi Seç"));
    btnUyariTarihi->setAccessibleName(QStringLiteral("Uyarı Tarihi Seç"));
    btnUyariTarihi->setAutoDefault(false);
    btnUyariTarihi->setFixedWidth(btnUyariTarihi->fontMetrics().horizontalAdvance(QStringLiteral("...")) + 20);
    ACIKLAMA = new QPlainTextEdit(this);
    ACIKLAMA->setObjectName(QStringLiteral("ACIKLAMA"));
    ACIKLAMA->setTabChangesFocus(false);
    ACIKLAMA->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Four text lines tall plus 12 pixels for the frame, with the scroll bar always shown for
    // longer notes.
    ACIKLAMA->setFixedHeight(ACIKLAMA->fontMetrics().lineSpacing() * 4 + 12);
    CharFilter::freeText(ACIKLAMA);
    DURUM = new QCheckBox(QStringLiteral("&BU İLETİ OKUNMUŞ"), this);
    DURUM->setObjectName(QStringLiteral("DURUM"));

    auto *dateLabel = new QLabel(QStringLiteral("Kayıt Tarihi"), this);
    dateLabel->setBuddy(TARIH);
    auto *reminderLabel = new QLabel(QStringLiteral("Uyarı Tarihi"), this);
    reminderLabel->setBuddy(btnUyariTarihi);
    // The doubled ampersand shows one "&" instead of marking a shortcut letter.
    auto *textLabel = new QLabel(QStringLiteral("Açıklama && Not"), this);
    textLabel->setBuddy(ACIKLAMA);
    auto *reminderRow = new QHBoxLayout;
    reminderRow->setSpacing(3);
    reminderRow->addWidget(UDAY);
    reminderRow->addWidget(new QLabel(QStringLiteral("-"), this));
    reminderRow->addWidget(UMON);
    reminderRow->addWidget(new QLabel(QStringLiteral("-"), this));
    reminderRow->addWidget(UYEA);
    reminderRow->addWidget(btnUyariTarihi);
    reminderRow->addSpacing(16);
    reminderRow->addWidget(new QLabel(QStringLiteral("(Gün - Ay - Yıl; 0 = her ay / her yıl)"), this));
    reminderRow->addStretch();
    auto *panel = new QGridLayout;
    panel->addWidget(dateLabel, 0, 0);
    panel->addWidget(TARIH, 0, 1, Qt::AlignLeft);
    panel->addWidget(reminderLabel, 1, 0);
    panel->addLayout(reminderRow, 1, 1);
    panel->addWidget(textLabel, 2, 0, Qt::AlignTop);
    panel->addWidget(ACIKLAMA, 2, 1);
    panel->addWidget(DURUM, 3, 1);
    panel->setColumnStretch(1, 1);

    StatusBar1 = new QLabel(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setFrameShape(QFrame::StyledPanel);
    StatusBar1->setContentsMargins(4, 1, 4, 1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->addWidget(toolbar);
    layout->addWidget(grid, 1);
    layout->addLayout(panel);
    layout->addWidget(StatusBar1);

    // Only the date and the read mark share controlsEdited, because the reminder boxes are
    // read-only and cannot be typed into.
    connect(TARIH, &QDateEdit::dateChanged, this, &Tfrm_notlar::controlsEdited);
    connect(DURUM, &QCheckBox::toggled, this, &Tfrm_notlar::controlsEdited);
    connect(ACIKLAMA, &QPlainTextEdit::textChanged, this, &Tfrm_notlar::textEdited);
    connect(btnUyariTarihi, &QPushButton::clicked, this, &Tfrm_notlar::chooseReminder);

    m_drag = new BackgroundDrag(this);
    m_drag->addHandle(StatusBar1);
    for (QLabel *l : {dateLabel, reminderLabel, textLabel})
        m_drag->addHandle(l);
    ScreenKeys::closeOnF12(this);
    // A fixed width, as designed; the height may grow for more rows.
    setFixedWidth(720);
    resize(720, 520);
    // With the model not yet open there is no current row, so the reminder boxes start empty.
    fillControls();
}

// The object name is the key the constructor uses to find the action and connect it.
QAction *Tfrm_notlar::addButton(const QString &name, const QString &caption, const QString &hint)
{
    QAction *a = toolbar->addAction(caption);
    a->setObjectName(name);
    a->setToolTip(hint);
    a->setStatusTip(hint);
    return a;
}

int Tfrm_notlar::currentRow() const
{
    const QModelIndex i = grid->currentIndex();
    // -1 stands for "no note", and the other methods pass it on to the model as is.
    return i.isValid() ? i.row() : -1;
}

void Tfrm_notlar::setCurrentRow(int row)
{
    // An out-of-range row is ignored. A valid one goes through the row-change handler, which posts
    // the old row and fills the panel.
    if (row < 0 || row >= m_model->rowCount())
        return;
    grid->setCurrentIndex(m_model->index(row, 0));
    grid->scrollTo(grid->currentIndex());
}

void Tfrm_notlar::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The model is opened on the first showing and again after each close, which closes it. A
    // failed open is reported, and the screen still shows whatever rows there are.
    if (!m_model->isOpen()) {
        QString error;
        if (!m_model->open(&error))
            Msg::error(QStringLiteral("\r\nNotlar okunamadı.\r\n\r\n") + error, this);
        // Selecting the first row under m_filling avoids a leaveRow on a row that was never shown;
        // the panel is filled explicitly below.
        m_filling = true;
        if (m_model->rowCount() > 0)
            grid->setCurrentIndex(m_model->index(0, 0));
        m_filling = false;
        fillControls();
    }
    updateStatus();
}

void Tfrm_notlar::closeEvent(QCloseEvent *event)
{
    const int row = currentRow();
    // Only a modified current row is posted. If that fails, the close is refused.
    if (row >= 0 && m_model->isModified(row) && !m_model->post(row)) {
        // Not stored (the error has been shown): the note stays on screen.
        event->ignore();
        return;
    }
    // Closing the model clears the selection; m_filling keeps the row handler from posting during
    // it, and fillControls then clears the panel.
    m_filling = true;
    m_model->close();
    m_filling = false;
    fillControls();
    QWidget::closeEvent(event);
}

void Tfrm_notlar::updateStatus()
{
    StatusBar1->setText(QStringLiteral("Toplam Açıklama -> ") + QString::number(m_model->storedNotes().size()));
}

void Tfrm_notlar::fillControls()
{
    const int row = currentRow();
    m_shownRow = row;
    const Note n = m_model->note(row);
    // Setting the controls fires their change signals; m_filling keeps those from writing the
    // shown values back into the model.
    m_filling = true;
    TARIH->setDate(n.TARIH.isValid() ? n.TARIH : QDate::currentDate());
    UDAY->setText(row >= 0 ? QString::number(n.UDAY) : QString());
    UMON->setText(row >= 0 ? QString::number(n.UMON) : QString());
    UYEA->setText(row >= 0 ? QString::number(n.UYEA) : QString());
    // Replacing the text would move the cursor to the start, so it is only replaced when the
    // note's text really differs.
    if (ACIKLAMA->toPlainText() != n.ACIKLAMA)
        ACIKLAMA->setPlainText(n.ACIKLAMA);
    DURUM->setChecked(n.DURUM);
    m_filling = false;
}

int Tfrm_notlar::ensureRow()
{
    int row = currentRow();
    if (row >= 0)
        return row;
    // Typing into an empty screen starts a note, as the data-aware boxes did.
    m_filling = true;
    // The new row is made current under m_filling so the row handler does not refill the panel
    // over what was just typed.
    row = m_model->appendNote();
    grid->setCurrentIndex(m_model->index(row, 0));
    m_filling = false;
    m_shownRow = row;
    return row;
}

void Tfrm_notlar::controlsEdited()
{
    if (m_filling || !m_model->isOpen())
        return;
    const int row = ensureRow();
    Note n = m_model->note(row);
    // A note without a valid date shows today. The date is only copied when the box differs from
    // that, so ticking the read mark on such a note does not store today's date.
    if (TARIH->date() != (n.TARIH.isValid() ? n.TARIH : QDate::currentDate()))
        n.TARIH = TARIH->date();
    n.DURUM = DURUM->isChecked();
    m_model->setNote(row, n);
}

void Tfrm_notlar::textEdited()
{
    if (m_filling || !m_model->isOpen())
        return;
    const QString text = ACIKLAMA->toPlainText();
    // Pasted control characters go at once, and the box holds no more than the column.
    const QString kept = dropControlChars(text).left(NotesModel::kTextLength);
    if (kept != text) {
        m_filling = true;
        // The cursor is put back where it was, but no further than the end of the kept text.
        const int position = qMin(ACIKLAMA->textCursor().position(), int(kept.size()));
        ACIKLAMA->setPlainText(kept);
        QTextCursor c = ACIKLAMA->textCursor();
        c.setPosition(position);
        ACIKLAMA->setTextCursor(c);
        m_filling = false;
    }
    // The row is made or found only after the text is fixed, so the model receives the cleaned
    // text.
    const int row = ensureRow();
    Note n = m_model->note(row);
    n.ACIKLAMA = kept;
    m_model->setNote(row, n);
}

bool Tfrm_notlar::leaveRow(int row)
{
    if (!m_model->isModified(row)) {
        // A new note nobody filled in is dropped when left.
        if (m_model->isNew(row) && row != currentRow()) {
            m_filling = true;
            const int current = currentRow();
            m_model->cancel(row);
            // Dropping the row moves the rows after it up by one. If row 3 is dropped while
            // leaving for row 4, that note is now row 3 and is selected again.
            if (current > row)
                grid->setCurrentIndex(m_model->index(current - 1, 0));
            m_filling = false;
        }
        return true;
    }
    const bool ok = m_model->post(row);
    if (ok)
        updateStatus();
    return ok;
}

void Tfrm_notlar::moveTo(int row)
{
    // The target is clamped. Next on the last row stays put, and previous with no current row (-1
    // - 1) goes to row 0.
    if (m_model->rowCount() == 0)
        return;
    setCurrentRow(qBound(0, row, m_model->rowCount() - 1));
    TARIH->setFocus();
}

void Tfrm_notlar::yeni()
{
    TARIH->setFocus();
    const int current = currentRow();
    // A new note that is still empty is reused instead of adding another.
    if (m_model->isNew(current) && !m_model->isModified(current))
        return; // the empty new note is still there to be filled in
    // If the current note cannot be stored, no new note is added.
    if (current >= 0 && !leaveRow(current))
        return;
    // The previous row has already been left above, so m_filling stops the row handler from
    // posting it a second time. The panel is filled explicitly.
    m_filling = true;
    const int row = m_model->appendNote();
    grid->setCurrentIndex(m_model->index(row, 0));
    m_filling = false;
    fillControls();
    grid->scrollToBottom();
    TARIH->setFocus();
}

bool Tfrm_notlar::kaydet()
{
    if (!m_model->isOpen())
        return false;
    // On an empty screen this first creates a note, which is then posted.
    const int row = ensureRow();
    const bool ok = m_model->post(row);
    // The panel is refilled after the post so it shows what the model now holds, whether or not
    // the post succeeded.
    fillControls();
    updateStatus();
    return ok;
}

void Tfrm_notlar::sil()
{
    if (m_model->rowCount() == 0)
        return;
    // The default button is No, so pressing Enter does not delete.
    if (Msg::box(QStringLiteral("DİKKAT"), QStringLiteral("AKTİF AÇIKLAMA SİLİNECEK. ONAYLIYORMUSUZ."),
                 Msg::Kind::Warning, Msg::Buttons(Msg::Yes) | Msg::No, Msg::No, this)
        == Msg::Yes) {
        const int row = currentRow();
        if (row >= 0) {
            m_filling = true;
            // After removal the same index stays selected, or the last row when the last was
            // removed. Deleting row 4 of five leaves four rows, and min(4, 3) selects row 3.
            m_model->remove(row);
            if (m_model->rowCount() > 0)
                grid->setCurrentIndex(m_model->index(qMin(row, m_model->rowCount() - 1), 0));
            m_filling = false;
            fillControls();
        }
    }
    // The count is refreshed even when the answer was No.
    updateStatus();
}

void Tfrm_notlar::iptal()
{
    const int row = currentRow();
    if (row < 0)
        return;
    m_filling = true;
    // Cancelling a new note can remove its row and leave nothing current. In that case the same
    // index, clamped to the rows left, is selected.
    m_model->cancel(row);
    if (m_model->rowCount() > 0 && currentRow() < 0)
        grid->setCurrentIndex(m_model->index(qMin(row, m_model->rowCount() - 1), 0));
    m_filling = false;
    fillControls();
}

void Tfrm_notlar::yazdir()
{
    const Report::PageModel pages = NotesReport::render(m_model->storedNotes());
    // The report is only printed when a default printer exists; otherwise a warning is shown and
    // nothing is printed.
    if (QPrinterInfo::defaultPrinter().isNull()) {
        Msg::warning(QStringLiteral("\r\nYazıcı bulunamadı."), this);
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    // The printer takes the report's own page layout and prints on the full page, so the report
    // places everything itself.
    printer.setPageLayout(Report::pageLayout(pages));
    printer.setFullPage(true);
    printer.setDocName(NotesReport::layout().title);
    QString error;
    if (!Report::paint(pages, &printer, &error))
        Msg::error(QStringLiteral("\r\nYazdırılamadı.\r\n\r\n") + error, this);
}

void Tfrm_notlar::onizle()
{
    auto *preview = new ReportPreview(NotesReport::render(m_model->storedNotes()), ReportPreview::WholePageNormal,
                                      this);
    // Each preview deletes itself when closed, so each click opens a new, separate window.
    preview->setAttribute(Qt::WA_DeleteOnClose);
    preview->setWindowTitle(NotesReport::layout().title);
    preview->show();
}

void Tfrm_notlar::first()
{
    moveTo(0);
}

void Tfrm_notlar::previous()
{
    moveTo(currentRow() - 1);
}

void Tfrm_notlar::next()
{
    moveTo(currentRow() + 1);
}

void Tfrm_notlar::last()
{
    moveTo(m_model->rowCount() - 1);
}

void Tfrm_notlar::chooseReminder()
{
    if (!m_model->isOpen())
        return;
    const int current = currentRow();
    // The dialog starts from the current note's reminder parts, or from note(-1) when there is no
    // current note.
    const Note before = m_model->note(current);
    int day = before.UDAY, month = before.UMON, year = before.UYEA;
    if (!Ttarih_secimi::choose(&day, &month, &year, this))
        return;
    // The row is made only after the dialog is accepted, so cancelling on an empty screen leaves
    // no new note behind.
    const int row = ensureRow();
    Note n = m_model->note(row);
    n.UDAY = day;
    n.UMON = month;
    n.UYEA = year;
    m_model->setNote(row, n);
    // The read-only boxes show the new values only after they are refilled from the model.
    fillControls();
    ACIKLAMA->setFocus();
}

void Tfrm_notlar::refresh()
{
    if (!m_model->isOpen())
        return;
    const int row = currentRow();
    // Edits are carried over the reload only when the current row was modified; otherwise the
    // reloaded values are shown.
    const bool keep = row >= 0 && m_model->isModified(row);
    const bool wasNew = m_model->isNew(row);
    const Note edit = m_model->note(row);
    const Note before = m_model->stored(row);
    m_filling = true;
    // Reopening replaces every row, so m_filling keeps the row handler from posting or refilling
    // during it.
    m_model->reopen();
    // A stored note is found again by its SN. A new note has no stored row, so it starts at -1.
    int again = wasNew ? -1 : m_model->rowOf(before.SN);
    // An unsaved new note is appended again with its edits, so the reload does not lose it.
    if (wasNew && keep) {
        again = m_model->appendNote();
        m_model->setNote(again, edit);
    } else if (again >= 0 && keep) {
        // The read mark set meanwhile wins unless the user changed the box.
        Note n = edit;
        // If the box still shows false and the list has since marked the note read, the stored
        // value true is kept.
        if (edit.DURUM == before.DURUM)
            n.DURUM = m_model->stored(again).DURUM;
        m_model->setNote(again, n);
    }
    // If the note is no longer there, the same index, clamped to the rows left, is selected.
    if (again < 0 && m_model->rowCount() > 0)
        again = qBound(0, row, m_model->rowCount() - 1);
    if (again >= 0)
        grid->setCurrentIndex(m_model->index(again, 0));
    m_filling = false;
    fillControls();
    updateStatus();
}
