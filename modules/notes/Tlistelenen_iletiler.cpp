/*
 * Shows the notes that one day's reminder condition selects, one record at a time, in read-only
 * fields, with buttons to step through them, mark one read, report them all and close. openFor
 * rewrites the shared query's second line with the day's condition, reads the result into the
 * NotesModel and makes the first row current. Every move then goes through moveTo, which clamps
 * the row and refills the three fields through fillControls. m_row is -1 whenever the model has no
 * rows or the window has been closed. Marking a note read rereads the model, returns to the first
 * row and emits markedRead.
 */
#include "modules/notes/Tlistelenen_iletiler.h"

#include "data/Dataset.h"
#include "data/SqlSupport.h"
#include "dialogs/Messages.h"
#include "modules/core/NotesModel.h"
#include "modules/core/NotesReport.h"
#include "modules/core/ReminderCondition.h"
#include "platform/widgets/BackgroundDrag.h"
#include "platform/widgets/ReportPreview.h"
#include "platform/widgets/ScreenKeys.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Autodefault is off, so a focused button does not take over the Enter key. The object name lets
// the button be found by name.
QPushButton *makeButton(const QString &name, const QString &caption, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

// No label text is attached here, so the caption goes into the accessible name instead.
QLineEdit *readOnlyBox(const QString &name, const QString &caption, QWidget *parent)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setReadOnly(true);
    box->setAccessibleName(caption);
    return box;
}

} // namespace

// Qt::Window makes this a top-level window even when it has a parent. The query may be null, and
// openFor handles both cases.
Tlistelenen_iletiler::Tlistelenen_iletiler(Dataset *query, QWidget *parent)
    : QWidget(parent, Qt::Window), m_query(query)
{
    setObjectName(QStringLiteral("listelenen_iletiler"));
    m_model = new NotesModel(this);

    ACIKLAMA = new QPlainTextEdit(this);
    ACIKLAMA->setObjectName(QStringLiteral("ACIKLAMA"));
    ACIKLAMA->setReadOnly(true);
    ACIKLAMA->setAccessibleName(QStringLiteral("Not & Açıklama"));
    // The height fits five text lines plus 12 pixels. For example, a line spacing of 16 gives 92.
    ACIKLAMA->setMinimumHeight(ACIKLAMA->fontMetrics().lineSpacing() * 5 + 12);
    UDMY = readOnlyBox(QStringLiteral("UDMY"), QStringLiteral("Uyarı Gün - Ay - Yıl"), this);
    UDMY->setMaxLength(15);
    // The width fits a date written with dashes plus 24 pixels of padding. Up to 15 characters are
    // allowed in the box.
    UDMY->setFixedWidth(UDMY->fontMetrics().horizontalAdvance(QStringLiteral("00-00-0000")) + 24);
    TARIH = readOnlyBox(QStringLiteral("TARIH"), QStringLiteral("İleti Kayıt Tarihi"), this);
    TARIH->setFixedWidth(TARIH->fontMetrics().horizontalAdvance(QStringLiteral("00.00.0000")) + 24);

    auto *textLabel = new QLabel(QStringLiteral("Not && Açıklama"), this);
    textLabel->setBuddy(ACIKLAMA);
    auto *dayLabel = new QLabel(QStringLiteral("Uyarı;\nGün - Ay - Yıl"), this);
    dayLabel->setBuddy(UDMY);
    auto *dateLabel = new QLabel(QStringLiteral("İleti Kayıt Tarihi :"), this);
    dateLabel->setBuddy(TARIH);
    // Rows 0 and 1 span all four columns for the text. Row 2 holds both boxes with their labels,
    // and stretching column 2 pushes the date label to the right.
    auto *panel = new QGridLayout;
    panel->addWidget(textLabel, 0, 0, 1, 4);
    panel->addWidget(ACIKLAMA, 1, 0, 1, 4);
    panel->addWidget(dayLabel, 2, 0);
    panel->addWidget(UDMY, 2, 1, Qt::AlignLeft);
    panel->addWidget(dateLabel, 2, 2, Qt::AlignRight);
    panel->addWidget(TARIH, 2, 3, Qt::AlignLeft);
    panel->setColumnStretch(2, 1);

    btnIlk = makeButton(QStringLiteral("btnIlk"), QStringLiteral("İlk İleti"), this);
    btnOnceki = makeButton(QStringLiteral("btnOnceki"), QStringLiteral("Önceki İleti"), this);
    btnSonraki = makeButton(QStringLiteral("btnSonraki"), QStringLiteral("Sonraki İleti"), this);
    btnSon = makeButton(QStringLiteral("btnSon"), QStringLiteral("Son İleti"), this);
    btnOkundu = makeButton(QStringLiteral("btnOkundu"), QStringLiteral("Okundu Olarak İmle"), this);
    btnCikis = makeButton(QStringLiteral("btnCikis"), QStringLiteral("ÇIKIŞ\n[F12]"), this);
    btnRaporla = makeButton(QStringLiteral("btnRaporla"), QStringLiteral("RAPORLA"), this);
    connect(btnIlk, &QPushButton::clicked, this, &Tlistelenen_iletiler::ilkIleti);
    connect(btnOnceki, &QPushButton::clicked, this, &Tlistelenen_iletiler::oncekiIleti);
    connect(btnSonraki, &QPushButton::clicked, this, &Tlistelenen_iletiler::sonrakiIleti);
    connect(btnSon, &QPushButton::clicked, this, &Tlistelenen_iletiler::sonIleti);
    connect(btnOkundu, &QPushButton::clicked, this, &Tlistelenen_iletiler::okunduOlarakImle);
    // Closing runs closeEvent, which closes the model and deactivates the query.
    connect(btnCikis, &QPushButton::clicked, this, &QWidget::close);
    connect(btnRaporla, &QPushButton::clicked, this, &Tlistelenen_iletiler::raporla);

    auto *moves = new QHBoxLayout;
    for (QPushButton *b : {btnIlk, btnOnceki, btnSonraki, btnSon})
        moves->addWidget(b);
    auto *actions = new QHBoxLayout;
    actions->addWidget(btnOkundu);
    actions->addWidget(btnRaporla);
    actions->addStretch();
    actions->addWidget(btnCikis);
    // The caption has two lines, so the minimum height is pinned to the size hint and the layout
    // cannot squeeze it.
    btnCikis->setMinimumHeight(btnCikis->sizeHint().height());

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(panel);
    layout->addLayout(moves);
    layout->addLayout(actions);

    m_drag = new BackgroundDrag(this);
    for (QLabel *l : {textLabel, dayLabel, dateLabel})
        m_drag->addHandle(l);
    // F12 closes the window, matching the "[F12]" in the exit button's caption.
    ScreenKeys::closeOnF12(this);
    resize(520, 300);
}

bool Tlistelenen_iletiler::openFor(const QDate &date)
{
    // This default select over the company's Notlar table is used only when there is no query
    // object to take the first line from.
    QString select = QStringLiteral("select * from ") + SqlSupport::companyTable(QStringLiteral("Notlar"));
    if (m_query) {
        // The query is inactive while its SQL is rewritten. It becomes active again only if the
        // read below succeeds.
        m_query->setActive(false);
        QStringList lines = m_query->sql().split(u'\n');
        if (lines.isEmpty())
            lines.append(select);
        // The first line stays; the second becomes the day's condition.
        lines = {lines.first(), hatirlatma_kosulu(date)};
        // A three-line query keeps only its first line plus the new condition. A one-line query
        // gains the condition as its second line.
        m_query->setSql(lines.join(u'\n'));
        // The model is opened with the text the query reports back, so the model and the query
        // read the same SQL.
        select = m_query->sql();
    } else {
        // Without a query, the condition follows the default select on a new line.
        select += u'\n' + hatirlatma_kosulu(date);
    }
    QString error;
    // On failure, open fills the error text, which is appended to the message shown below.
    const bool ok = m_model->open(select, &error);
    if (m_query)
        m_query->setActive(ok);
    if (!ok)
        Msg::error(QStringLiteral("\r\nİletiler okunamadı.\r\n\r\n") + error, this);
    // This runs after success and failure alike. With an empty model, moveTo sets m_row to -1 and
    // blanks the date fields.
    moveTo(0);
    return ok;
}

void Tlistelenen_iletiler::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Each show starts again at the first note.
    moveTo(0);
}

void Tlistelenen_iletiler::closeEvent(QCloseEvent *event)
{
    // The model is closed, the query made inactive and m_row reset to -1. The fields are then
    // refilled, so a later show does not display the previous note.
    m_model->close();
    if (m_query)
        m_query->setActive(false);
    m_row = -1;
    fillControls();
    QWidget::closeEvent(event);
}

void Tlistelenen_iletiler::moveTo(int row)
{
    // The row is clamped to the model's range. With 5 rows, 7 becomes 4 and -1 becomes 0, so
    // stepping past either end stays put. With 0 rows the result is -1.
    m_row = m_model->rowCount() == 0 ? -1 : qBound(0, row, m_model->rowCount() - 1);
    fillControls();
}

void Tlistelenen_iletiler::fillControls()
{
    // note is asked for even when m_row is -1. Only UDMY and TARIH are blanked by the any test;
    // ACIKLAMA takes the note's text as given.
    const Note n = m_model->note(m_row);
    const bool any = m_row >= 0;
    ACIKLAMA->setPlainText(n.ACIKLAMA);
    UDMY->setText(any ? n.UDMY() : QString());
    // An invalid date gives empty text. A valid one shows as day.month.year, for example 05.03
    // followed by the four-digit year.
    TARIH->setText(any && n.TARIH.isValid() ? n.TARIH.toString(QStringLiteral("dd.MM.yyyy")) : QString());
}

void Tlistelenen_iletiler::ilkIleti()
{
    moveTo(0);
}

void Tlistelenen_iletiler::oncekiIleti()
{
    moveTo(m_row - 1);
}

void Tlistelenen_iletiler::sonrakiIleti()
{
    moveTo(m_row + 1);
}

void Tlistelenen_iletiler::sonIleti()
{
    // With no rows this calls moveTo(-1), which leaves m_row at -1.
    moveTo(m_model->rowCount() - 1);
}

void Tlistelenen_iletiler::okunduOlarakImle()
{
    // Nothing happens when no note is current.
    if (m_row < 0)
        return;
    if (!m_model->markRead(m_row))
        return; // reported by the record routine
    QString error;
    // If the reread fails, its error is shown, yet the window still moves to row 0 and emits
    // markedRead, because the mark itself was stored.
    if (!m_model->reopen(&error))
        Msg::error(QStringLiteral("\r\nİletiler okunamadı.\r\n\r\n") + error, this);
    moveTo(0);
    Q_EMIT markedRead();
}

void Tlistelenen_iletiler::raporla()
{
    // The report is built from storedNotes(), not only the current row. The preview belongs to
    // this window and deletes itself when it is closed.
    auto *preview = new ReportPreview(NotesReport::render(m_model->storedNotes()), ReportPreview::WholePageNormal,
                                      this);
    preview->setAttribute(Qt::WA_DeleteOnClose);
    preview->setWindowTitle(NotesReport::layout().title);
    preview->show();
}
