/*
 * An address book window: a form of line and multi-line fields, a picture frame, and a searchable
 * list of stored addresses, all backed by an AddressBookModel. m_baseline holds the record on
 * screen as last filled, and typed() reads the fields back. Comparing the two decides whether
 * leaving a record first saves it, whether by list click, navigation, search or new record; a
 * failed save keeps the user on the record. m_syncing is raised around the selection changes and
 * model writes the code makes itself, so the list's current-row handler reacts only to the user.
 * The model opens on a non-spontaneous show and closes on close.
 */
#include "modules/address/Tfrm_adresler.h"

#include "data/Dataset.h"
#include "data/Session.h"
#include "data/TDATA_TABLOLAR.h"
#include "dialogs/Messages.h"
#include "dialogs/ModalRunner.h"
#include "dialogs/Tpicture_prew.h"
#include "modules/core/AddressPictures.h"
#include "platform/ini/IniFile.h"
#include "platform/text/TurkishText.h"
#include "platform/widgets/BackgroundDrag.h"
#include "platform/widgets/CharFilter.h"
#include "platform/widgets/ReportPreview.h"
#include "platform/widgets/ScreenKeys.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Shown in the frame whenever no readable picture is loaded. loadPicture puts it back before every
// load.
const QString kNoPicture = QStringLiteral("Resim Yüklenmemiş");
const QString kNameColumn = QStringLiteral("ADI_SOYADI");
// Tooltip of the multi-line fields. eventFilter turns Ctrl+Enter there into a new line, while
// plain Enter moves on.
const QString kLineHint = QStringLiteral(
    "Bir sonraki Satıra Bilgi Girmek İçin\r\nCtrl+Enter Tuşlarını birlikte kullanın");
// The frame's tooltip; 147x139 is also the fixed size given to the picture label.
const QString kFrameHint = QStringLiteral(
    "*** En uyun Ebat\r\nGenişlik : 147 mm    \r\nYükseklik : 139 mm     \r\n\r\n(147x139)");

// The steady clock the scan guard measures with.
qint64 nowMs()
{
    // Started on the first call, so values count from then. Only the difference between two calls
    // is used.
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    return clock.elapsed();
}

} // namespace

// TADRES may be null. The table name then comes from the session's company code when the window is
// first shown.
Tfrm_adresler::Tfrm_adresler(Dataset *TADRES, QWidget *parent)
    : QWidget(parent, Qt::Window), m_dataset(TADRES), m_model(new AddressBookModel(this))
{
    setObjectName(QStringLiteral("frm_adresler"));
    setWindowTitle(QStringLiteral("Adres Defteri"));
    build();
    ScreenKeys::closeOnF12(this);
}

Tfrm_adresler *Tfrm_adresler::open(TDATA_TABLOLAR *modules, QWidget *owner)
{
    // At most one book per owner: an existing direct child is reused, so its model and fields
    // survive being hidden. owner must not be null.
    auto *book = owner->findChild<Tfrm_adresler *>(QString(), Qt::FindDirectChildrenOnly);
    if (!book)
        book = new Tfrm_adresler(modules ? modules->TADRES : nullptr, owner);
    // A book that is already visible is returned as it is, without being raised or activated.
    if (book->isVisible())
        return book;
    book->show();
    book->raise();
    book->activateWindow();
    return book;
}

bool Tfrm_adresler::closeIfOpen(QWidget *owner)
{
    auto *book = owner->findChild<Tfrm_adresler *>(QString(), Qt::FindDirectChildrenOnly);
    // True when there is nothing to close. Otherwise close() is false when closeEvent refused
    // because the user kept unsaved changes.
    return !book || !book->isVisible() || book->close();
}

// --- building -----------------------------------------------------------------------

void Tfrm_adresler::build()
{
    // The picture label is left out of the handles below, as eventFilter watches its presses for
    // double-clicks.
    auto *drag = new BackgroundDrag(this);
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(4, 2, 4, 4);
    root->setSpacing(4);
    buildToolbar();
    root->addWidget(m_bar);

    auto *body = new QHBoxLayout;
    body->setSpacing(6);
    // All parts must exist before the tab order below, which reads its widgets from m_lines,
    // m_texts, m_search and m_grid.
    QWidget *edit = buildEditArea();
    QWidget *picture = buildPictureFrame();
    QWidget *list = buildList();
    auto *middle = new QVBoxLayout;
    middle->addWidget(picture);
    middle->addStretch(1);
    body->addWidget(edit, 1);
    body->addLayout(middle);
    body->addWidget(list);
    root->addLayout(body, 1);

    // Run after every part is built, so the captions inside the phone group and the list box
    // become drag handles too.
    for (QLabel *label : findChildren<QLabel *>())
        if (label != m_picture)
            drag->addHandle(label);
    drag->addHandle(edit);

    // Fields in the order of the table; the phones in their group; the
    // search box and the list last, whence Tab comes round to the name.
    m_tabOrder = {m_lines.value(kNameColumn),
                  m_lines.value(QStringLiteral("VD")),
                  m_lines.value(QStringLiteral("VNO")),
                  m_texts.value(QStringLiteral("EVADRESI")),
                  m_texts.value(QStringLiteral("ISADRESI")),
                  m_lines.value(QStringLiteral("EVTELEFONU")),
                  m_lines.value(QStringLiteral("ISTELEFONU")),
                  m_lines.value(QStringLiteral("CEPTELEFONU")),
                  m_lines.value(QStringLiteral("FAKS")),
                  m_lines.value(QStringLiteral("EMAIL")),
                  m_lines.value(QStringLiteral("WWW")),
                  m_texts.value(QStringLiteral("ACIKLAMALAR")),
                  m_search,
                  m_grid};
    // Each widget is chained to the next, e.g. the name field to VD, VD to VNO, and so on to the
    // grid. The hidden UNVANI field is left out.
    for (int i = 1; i < m_tabOrder.size(); ++i)
        setTabOrder(m_tabOrder.at(i - 1), m_tabOrder.at(i));

    // Fields in the edit area have the window colour until focused and turn white while focused.
    // The search box lies outside ADRES_ALANI and is not affected.
    setStyleSheet(
        QStringLiteral("#ADRES_ALANI QLineEdit, #ADRES_ALANI QPlainTextEdit { background: palette(window); }"
                       "#ADRES_ALANI QLineEdit:focus, #ADRES_ALANI QPlainTextEdit:focus { background: white; }"));
    resize(980, 560);
}

void Tfrm_adresler::buildToolbar()
{
    m_bar = new QToolBar(this);
    m_bar->setObjectName(QStringLiteral("ToolBar1"));
    m_bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_bar->setIconSize(QSize(20, 20));
    // Adds one toolbar action with its icon, caption, tooltip and slot, and an optional key.
    auto add = [this](const char *name, const QString &caption, const QString &hint, QStyle::StandardPixmap icon,
                      auto slot, const QKeySequence &key = {}) {
        QAction *a = m_bar->addAction(style()->standardIcon(icon), caption);
        a->setObjectName(QString::fromLatin1(name));
        a->setToolTip(hint);
        // Captionless buttons take the hint as icon text, so they still have a readable name.
        if (caption.isEmpty()) {
            // A button without caption still has a name for screen readers.
            a->setIconText(hint);
            if (QWidget *b = m_bar->widgetForAction(a))
                b->setAccessibleName(hint);
        }
        if (!key.isEmpty()) {
            a->setShortcut(key);
            // Window context: F2, F4 and F9 work from any widget in this window, including while a
            // field has focus.
            a->setShortcutContext(Qt::WindowShortcut);
        }
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    add("BtnYeni", QStringLiteral("Yeni"), QStringLiteral("yeni adres - F2"), QStyle::SP_FileIcon,
        &Tfrm_adresler::newRecord, QKeySequence(Qt::Key_F2));
    add(
        "BtnKaydet", QStringLiteral("Kaydet"), QStringLiteral("değişiklik kaydet - F4"), QStyle::SP_DialogSaveButton,
        [this] { saveRecord(); }, QKeySequence(Qt::Key_F4));
    m_bar->addSeparator();
    // The four without caption: show only their icons.
    QAction *first = add("BtnIlk", {}, QStringLiteral("ilk kayıt"), QStyle::SP_MediaSkipBackward,
                         &Tfrm_adresler::firstRecord);
    QAction *prev = add("BtnOnceki", {}, QStringLiteral("Önceki Kayıt"), QStyle::SP_MediaSeekBackward,
                        &Tfrm_adresler::previousRecord);
    QAction *next = add("BtnSonraki", {}, QStringLiteral("Sonraki Kayıt"), QStyle::SP_MediaSeekForward,
                        &Tfrm_adresler::nextRecord);
    QAction *last = add("BtnSon", {}, QStringLiteral("Son Kayıt"), QStyle::SP_MediaSkipForward,
                        &Tfrm_adresler::lastRecord);
    // The toolbar shows text under icons, and these four have the hint as icon text. Forcing
    // icon-only keeps that hint from showing as a caption.
    for (QAction *a : {first, prev, next, last})
        if (auto *b = qobject_cast<QToolButton *>(m_bar->widgetForAction(a)))
            b->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_bar->addSeparator();
    add("BtnSil", QStringLiteral("Sil"), QStringLiteral("aktif adresi siler - F9"), QStyle::SP_TrashIcon,
        &Tfrm_adresler::deleteRecord, QKeySequence(Qt::Key_F9));
    add("BtnIptal", QStringLiteral("İptal"), QStringLiteral("yapılan değişiklikleri iptal eder"),
        QStyle::SP_DialogCancelButton, &Tfrm_adresler::cancelChanges);
    m_bar->addSeparator();

    auto *reports = new QMenu(this);
    reports->setObjectName(QStringLiteral("RaporMenu"));
    using AddressReports::Kind;
    // A separator goes before DetailActive, splitting the three list reports from the two detail
    // reports.
    for (Kind k : {Kind::Phones, Kind::MailWeb, Kind::Tax, Kind::DetailActive, Kind::DetailAll}) {
        if (k == Kind::DetailActive)
            reports->addSeparator();
        QAction *a = reports->addAction(AddressReports::caption(k));
        // Each action captures its own kind by value.
        connect(a, &QAction::triggered, this, [this, k] { runReport(k); });
    }
    auto *report = new QToolButton(m_bar);
    report->setObjectName(QStringLiteral("BtnRaporla"));
    report->setText(QStringLiteral("Raporla"));
    report->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    report->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // InstantPopup: a click opens the menu at once, as the button has no action of its own.
    report->setPopupMode(QToolButton::InstantPopup);
    report->setMenu(reports);
    m_bar->addWidget(report);
    m_bar->addSeparator();
    // Geri Dön goes through close(), so closeEvent's question about unsaved changes applies.
    add("BtnGeriDon", QStringLiteral("Geri Dön"), QStringLiteral("adres defteri kapat - F12"),
        QStyle::SP_DialogCloseButton, &QWidget::close);
}

QWidget *Tfrm_adresler::buildEditArea()
{
    auto *area = new QWidget(this);
    area->setObjectName(QStringLiteral("ADRES_ALANI"));
    auto *grid = new QGridLayout(area);
    grid->setContentsMargins(2, 2, 2, 2);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(5);

    // Creates one single-line field for a table column and registers it in m_lines; the grid
    // layout gives it its parent when added.
    auto line = [this](const QString &column) {
        auto *e = new QLineEdit;
        e->setObjectName(column);
        // The length limit is the column's width. QLineEdit::setText truncates to it as well,
        // which matters in fill.
        e->setMaxLength(AddressBook::columnWidth(column));
        // Any letter and the apostrophe are typed as they are; a paste loses its control characters.
        CharFilter::refusing(e, QString());
        // Key presses go through eventFilter first, where Enter moves on instead of doing nothing.
        e->installEventFilter(this);
        m_lines.insert(column, e);
        return e;
    };
    // Creates one multi-line field for a table column and registers it in m_texts; Tab leaves the
    // field instead of typing a tab.
    auto text = [this](const QString &column, int lines) {
        auto *t = new QPlainTextEdit;
        t->setObjectName(column);
        t->setToolTip(kLineHint);
        t->setTabChangesFocus(true);
        // The height fits the given number of lines, e.g. a 16 px line spacing and 3 lines give 60
        // px.
        t->setFixedHeight(t->fontMetrics().lineSpacing() * lines + 12);
        t->installEventFilter(this);
        const int width = AddressBook::columnWidth(column);
        // No control characters and no more than the column holds, however it was typed or pasted.
        connect(t, &QPlainTextEdit::textChanged, t, [t, width] {
            const QString typed = t->toPlainText();
            const QString clean = dropControlChars(typed).left(width);
            if (clean == typed)
                return;
            // Blocked so the setPlainText below does not run this handler again.
            QSignalBlocker block(t);
            t->setPlainText(clean);
            t->moveCursor(QTextCursor::End);
        });
        m_texts.insert(column, t);
        return t;
    };
    auto caption = [area](const QString &words, QWidget *buddy) {
        auto *l = new QLabel(words, area);
        l->setBuddy(buddy);
        return l;
    };
    // Creates a small "..." button that runs the given slot.
    auto dots = [this](const char *name, const QString &hint, void (Tfrm_adresler::*slot)()) {
        auto *b = new QPushButton(QStringLiteral("..."));
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(hint);
        b->setAccessibleName(hint);
        // Just wide enough for the dots plus 18 px of padding.
        b->setFixedWidth(b->fontMetrics().horizontalAdvance(QStringLiteral("...")) + 18);
        b->setAutoDefault(false);
        // Not in the Tab chain: Enter from the field must never open a page.
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QPushButton::clicked, this, slot);
        return b;
    };

    QLineEdit *name = line(kNameColumn);
    QLineEdit *vd = line(QStringLiteral("VD"));
    QLineEdit *vno = line(QStringLiteral("VNO"));
    // Not shown, but kept as stored.
    QLineEdit *title = line(QStringLiteral("UNVANI"));
    // line() leaves this field without a parent and it never enters the grid, so it is given the
    // area as owner and hidden. It stays in m_lines, so fill and typed carry its stored value
    // through unchanged.
    title->setParent(area);
    title->hide();
    QPlainTextEdit *home = text(QStringLiteral("EVADRESI"), 3);
    QPlainTextEdit *work = text(QStringLiteral("ISADRESI"), 3);
    QLineEdit *mail = line(QStringLiteral("EMAIL"));
    QLineEdit *web = line(QStringLiteral("WWW"));
    QPlainTextEdit *notes = text(QStringLiteral("ACIKLAMALAR"), 4);

    int r = 0;
    grid->addWidget(caption(QStringLiteral("Adı Soyadı"), name), r, 0);
    // Grid columns are caption in 0 and fields in 1 to 4; full-width fields span all four.
    grid->addWidget(name, r, 1, 1, 4);
    ++r;
    grid->addWidget(caption(QStringLiteral("Vergi Dairesi"), vd), r, 0);
    grid->addWidget(vd, r, 1, 1, 2);
    // The V.No caption sits right-aligned in column 3, between the VD field and the VNO field.
    grid->addWidget(caption(QStringLiteral("V.No"), vno), r, 3, Qt::AlignRight);
    grid->addWidget(vno, r, 4);
    ++r;
    grid->addWidget(caption(QStringLiteral("Ev Adresi"), home), r, 0, Qt::AlignTop);
    grid->addWidget(home, r, 1, 1, 4);
    ++r;
    grid->addWidget(caption(QStringLiteral("İş Adresi"), work), r, 0, Qt::AlignTop);
    grid->addWidget(work, r, 1, 1, 4);
    ++r;

    auto *phones = new QGroupBox(QStringLiteral("Telefon Bilgileri"), area);
    phones->setObjectName(QStringLiteral("TelefonBilgileri"));
    auto *pg = new QGridLayout(phones);
    pg->setContentsMargins(6, 4, 6, 6);
    pg->setHorizontalSpacing(6);
    const QList<std::pair<QString, QString>> phoneFields = {{QStringLiteral("EVTELEFONU"), QStringLiteral("Ev")},
                                                            {QStringLiteral("ISTELEFONU"), QStringLiteral("İş")},
                                                            {QStringLiteral("CEPTELEFONU"), QStringLiteral("Cep")},
                                                            {QStringLiteral("FAKS"), QStringLiteral("Faks")}};
    for (int i = 0; i < phoneFields.size(); ++i) {
        QLineEdit *e = line(phoneFields[i].first);
        auto *l = new QLabel(phoneFields[i].second, phones);
        l->setBuddy(e);
        // Two phones per row: e.g. i = 3 (FAKS) goes to row 1, caption in column 2, field in
        // column 3.
        pg->addWidget(l, i / 2, (i % 2) * 2, Qt::AlignRight);
        pg->addWidget(e, i / 2, (i % 2) * 2 + 1);
    }
    grid->addWidget(phones, r, 0, 1, 5);
    ++r;

    grid->addWidget(caption(QStringLiteral("@ Posta"), mail), r, 0);
    auto *mailRow = new QHBoxLayout;
    mailRow->setSpacing(2);
    mailRow->addWidget(mail, 1);
    mailRow->addWidget(dots("BtnPosta", QStringLiteral("E-posta gönder"), &Tfrm_adresler::openMail));
    // The field and its "..." button share one cell spanning columns 1 to 4.
    grid->addLayout(mailRow, r, 1, 1, 4);
    ++r;
    grid->addWidget(caption(QStringLiteral("www."), web), r, 0);
    auto *webRow = new QHBoxLayout;
    webRow->setSpacing(2);
    webRow->addWidget(web, 1);
    webRow->addWidget(dots("BtnWww", QStringLiteral("Web sayfasını aç"), &Tfrm_adresler::openWeb));
    grid->addLayout(webRow, r, 1, 1, 4);
    ++r;
    // "&&" shows one ampersand in a caption with a buddy.
    grid->addWidget(caption(QStringLiteral("Açıklama && Notlar"), notes), r, 0, Qt::AlignTop);
    grid->addWidget(notes, r, 1, 1, 4);
    ++r;
    // An empty stretching row below the last field keeps the fields packed at the top.
    grid->setRowStretch(r, 1);
    // Extra width is shared by columns 2 and 4, i.e. the VD and VNO fields.
    grid->setColumnStretch(2, 1);
    grid->setColumnStretch(4, 1);
    return area;
}

QWidget *Tfrm_adresler::buildPictureFrame()
{
    auto *frame = new QGroupBox(QStringLiteral("Kişi Resmi"), this);
    frame->setObjectName(QStringLiteral("KisiResmi"));
    frame->setToolTip(kFrameHint);
    auto *v = new QVBoxLayout(frame);
    v->setContentsMargins(4, 4, 4, 4);
    v->setSpacing(3);
    m_picture = new QLabel(kNoPicture, frame);
    m_picture->setObjectName(QStringLiteral("RESIM"));
    m_picture->setAccessibleName(QStringLiteral("Kişi Resmi"));
    // A fixed box matching the frame's hint; renderPicture fits the image to this box's contents
    // when asked.
    m_picture->setFixedSize(147, 139);
    m_picture->setAlignment(Qt::AlignCenter);
    m_picture->setFrameShape(QFrame::Box);
    m_picture->setStyleSheet(QStringLiteral("#RESIM { background: white; color: #808080; }"));
    // Right clicks emit customContextMenuRequested, which opens m_pictureMenu at the click.
    m_picture->setContextMenuPolicy(Qt::CustomContextMenu);
    // eventFilter watches this label for double-clicks, which add a picture, and resizes, which
    // redraw it.
    m_picture->installEventFilter(this);
    v->addWidget(m_picture, 0, Qt::AlignHCenter);

    auto small = [frame, this](const char *name, const QString &hint, QStyle::StandardPixmap icon) {
        auto *b = new QToolButton(frame);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(hint);
        b->setAccessibleName(hint);
        b->setIcon(style()->standardIcon(icon));
        // Kept out of the Tab chain, like the "..." buttons.
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    auto *buttons = new QHBoxLayout;
    QToolButton *add = small("BtnResimEkle", QStringLiteral("Resim Ekle..."), QStyle::SP_DialogOpenButton);
    QToolButton *clear = small("BtnResimTemizle", QStringLiteral("Resim Temizle"), QStyle::SP_DialogResetButton);
    connect(add, &QToolButton::clicked, this, &Tfrm_adresler::addPicture);
    connect(clear, &QToolButton::clicked, this, &Tfrm_adresler::clearPicture);
    buttons->addStretch(1);
    buttons->addWidget(add);
    buttons->addWidget(clear);
    v->addLayout(buttons);

    m_pictureMenu = new QMenu(this);
    m_pictureMenu->setObjectName(QStringLiteral("ResimMenu"));
    m_pictureMenu->addAction(QStringLiteral("Resim Yükle"), this, &Tfrm_adresler::addPicture);
    m_pictureMenu->addAction(QStringLiteral("Resim Temizle"), this, &Tfrm_adresler::clearPicture);
    m_pictureMenu->addSeparator();
    // Its checked state is read by renderPicture, saved by toggleFit and restored in showEvent.
    m_fit = m_pictureMenu->addAction(QStringLiteral("Resmi Otomatik Sığdır"));
    m_fit->setObjectName(QStringLiteral("ResmiOtomatikSigdir"));
    m_fit->setCheckable(true);
    connect(m_fit, &QAction::triggered, this, &Tfrm_adresler::toggleFit);
    m_pictureMenu->addSeparator();
    m_pictureMenu->addAction(QStringLiteral("Resmi Orijinal Boyutunda Göster"), this,
                             &Tfrm_adresler::showPictureOriginal);
    connect(m_picture, &QLabel::customContextMenuRequested, this,
            [this](const QPoint &pos) { m_pictureMenu->popup(m_picture->mapToGlobal(pos)); });
    return frame;
}

QWidget *Tfrm_adresler::buildList()
{
    auto *box = new QGroupBox(QStringLiteral("KAYITLI ADRES LİSTESİ"), this);
    box->setObjectName(QStringLiteral("AdresListesi"));
    auto *v = new QVBoxLayout(box);
    v->setContentsMargins(4, 4, 4, 4);
    v->setSpacing(3);
    auto *row = new QHBoxLayout;
    row->setSpacing(2);
    m_search = new QLineEdit(box);
    m_search->setObjectName(QStringLiteral("ARA"));
    m_search->setAccessibleName(QStringLiteral("Ara"));
    CharFilter::refusing(m_search, QString());
    m_search->installEventFilter(this);
    // Every change of the search text runs searchChanged, which may first save the record on
    // screen.
    connect(m_search, &QLineEdit::textChanged, this, &Tfrm_adresler::searchChanged);
    auto *again = new QPushButton(QStringLiteral("Yeni"), box);
    again->setObjectName(QStringLiteral("BtnYeniSorgu"));
    // Escape in the search box does the same through eventFilter.
    again->setToolTip(QStringLiteral("ESC -> Yeni Sorgu"));
    again->setFocusPolicy(Qt::NoFocus);
    again->setAutoDefault(false);
    connect(again, &QPushButton::clicked, this, &Tfrm_adresler::clearSearch);
    m_fieldButton = new QPushButton(QStringLiteral("S.Alanı"), box);
    m_fieldButton->setObjectName(QStringLiteral("BtnSorguAlani"));
    m_fieldButton->setToolTip(QStringLiteral("Sorgulanacak Alan..."));
    m_fieldButton->setFocusPolicy(Qt::NoFocus);
    m_fieldButton->setAutoDefault(false);
    row->addWidget(m_search, 1);
    row->addWidget(again);
    row->addWidget(m_fieldButton);
    v->addLayout(row);

    m_fieldMenu = new QMenu(this);
    m_fieldMenu->setObjectName(QStringLiteral("SorguAlaniMenu"));
    m_fieldGroup = new QActionGroup(this);
    m_fieldGroup->setExclusive(true);
    // One checkable action per search field in an exclusive group. The name column starts checked,
    // matching SALAN's default set in showEvent.
    for (const AddressBook::SearchField &f : AddressBook::searchFields()) {
        QAction *a = m_fieldMenu->addAction(f.caption);
        a->setObjectName(f.column);
        a->setCheckable(true);
        a->setChecked(f.column == kNameColumn);
        m_fieldGroup->addAction(a);
        const QString column = f.column;
        connect(a, &QAction::triggered, this, [this, column] { chooseSearchField(column); });
    }
    connect(m_fieldButton, &QPushButton::clicked, this,
            [this] { m_fieldMenu->popup(m_fieldButton->mapToGlobal(QPoint(0, m_fieldButton->height()))); });

    m_grid = new QTableView(box);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setAccessibleName(QStringLiteral("KAYITLI ADRES LİSTESİ"));
    m_grid->setModel(m_model);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // The list is read-only; editing happens only in the form fields.
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setAlternatingRowColors(true);
    m_grid->setWordWrap(false);
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 6);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->setMinimumWidth(240);
    // Key presses in the list also go through eventFilter, so Enter there is handled by
    // ScreenKeys::moveOnEnter.
    m_grid->installEventFilter(this);
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                // Changes made by selectInList or during model writes are ignored, as is an
                // invalid index, e.g. after the selection is cleared.
                if (m_syncing || !current.isValid())
                    return;
                const int sn = m_model->record(current.row()).SN;
                // Choosing the row already shown neither saves nor refills the form.
                if (sn == m_baseline.SN)
                    return;
                if (!leaveRecord()) {
                    // The save failed, so the selection goes back to the record still on screen.
                    selectInList(m_baseline.SN);
                    return;
                }
                // The row is looked up again from the SN, as the save in leaveRecord may have
                // changed the model's rows.
                showRow(m_model->rowOf(sn));
            });
    v->addWidget(m_grid, 1);
    return box;
}

// --- the record ---------------------------------------------------------------------

AddressRecord Tfrm_adresler::typed() const
{
    // Built from the fields in AddressBook::columns() order; a column with no widget keeps the
    // record's default.
    AddressRecord r;
    // The SN comes from the baseline, so typed() and m_baseline always describe the same record.
    r.SN = m_baseline.SN;
    for (const QString &c : AddressBook::columns()) {
        if (QLineEdit *e = m_lines.value(c))
            r.setValue(c, e->text());
        else if (QPlainTextEdit *t = m_texts.value(c))
            r.setValue(c, t->toPlainText());
    }
    // The picture is set by its own steps, never typed.
    r.setValue(QStringLiteral("RESADI"), m_baseline.value(QStringLiteral("RESADI")));
    return r;
}

bool Tfrm_adresler::isModified() const
{
    // Any difference in text between the fields and the baseline counts as a change.
    return !typed().sameTexts(m_baseline);
}

bool Tfrm_adresler::tableEmpty() const
{
    return m_model->rowCount() == 0;
}

void Tfrm_adresler::fill(const AddressRecord &r)
{
    // Set first, so typed() below and loadPicture read this record's SN and RESADI.
    m_baseline = r;
    for (const QString &c : AddressBook::columns()) {
        if (QLineEdit *e = m_lines.value(c)) {
            e->setText(r.value(c));
            // The cursor goes to the start, so a long value shows its beginning.
            e->setCursorPosition(0);
        } else if (QPlainTextEdit *t = m_texts.value(c)) {
            // Blocked so the cleanup handler does not run while a stored value is put in.
            QSignalBlocker block(t);
            t->setPlainText(r.value(c));
        }
    }
    // What was filled is the baseline exactly as the fields hold it.
    m_baseline = typed();
    m_baseline.SN = r.SN;
    // The picture follows the baseline's RESADI.
    loadPicture();
}

void Tfrm_adresler::showRow(int row)
{
    // A row out of range, e.g. -1 or rowCount, fills an empty record, i.e. the new-record form.
    fill(row >= 0 && row < m_model->rowCount() ? m_model->record(row) : AddressRecord{});
    selectInList(m_baseline.SN);
}

void Tfrm_adresler::selectInList(int sn)
{
    // Raised so the current-row handler ignores the selection changes made here.
    m_syncing = true;
    const int row = m_model->rowOf(sn);
    if (row >= 0) {
        const QModelIndex i = m_model->index(row, 0);
        m_grid->selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        m_grid->scrollTo(i);
    } else {
        m_grid->selectionModel()->clearSelection();
        // With no current index, the next click on any row registers as a change.
        m_grid->selectionModel()->setCurrentIndex({}, QItemSelectionModel::NoUpdate);
    }
    m_syncing = false;
}

bool Tfrm_adresler::leaveRecord()
{
    // False only when a save was needed and did not succeed; callers then stay on the current
    // record.
    if (!isModified())
        return true;
    return saveRecord();
}

void Tfrm_adresler::newRecord()
{
    if (!leaveRecord())
        return;
    fill(AddressRecord{});
    // SN 0 takes the list off the previous address while a new one is typed.
    selectInList(0);
    m_lines.value(kNameColumn)->setFocus();
}

bool Tfrm_adresler::saveRecord()
{
    AddressRecord stored;
    // Raised so changes in the model during the save do not reach the current-row handler.
    m_syncing = true;
    const AddressBookModel::SaveResult result = m_model->save(typed(), m_baseline, &stored);
    m_syncing = false;
    switch (result) {
    case AddressBookModel::SaveResult::Unchanged: return true;
    case AddressBookModel::SaveResult::Saved:
        // Filled from the stored record, so a new address gets its SN and the baseline matches
        // what was written.
        fill(stored);
        selectInList(stored.SN);
        return true;
    case AddressBookModel::SaveResult::EmptyName:
        Msg::error(AddressBookModel::saveMessage(result), this);
        // An empty name is refused, and focus goes to the name field.
        m_lines.value(kNameColumn)->setFocus();
        return false;
    case AddressBookModel::SaveResult::Failed:
        Msg::error(AddressBookModel::saveMessage(result) + QStringLiteral("\r\n\r\n") + m_model->error(), this);
        return false;
    }
    // Reached only for a result outside the enum.
    return false;
}

void Tfrm_adresler::deleteRecord()
{
    // Nothing to delete: no rows and a new, unstored record on screen.
    if (tableEmpty() && m_baseline.SN == 0)
        return;
    // The default answer is No, so Enter does not delete.
    if (Msg::box(QStringLiteral("DİKKAT"), QStringLiteral("AKTİF KAYIT SİLİNECEK. ONAYLIYOR MUSUNUZ?"),
                 Msg::Kind::Warning, Msg::Yes | Msg::No, Msg::No, this)
        != Msg::Yes)
        return;
    // The row is taken before removal, so the address that moves up into it can be shown.
    const int row = m_model->rowOf(m_baseline.SN);
    // An unstored record (SN 0) has nothing to remove; its typed fields are simply dropped.
    if (m_baseline.SN != 0) {
        m_syncing = true;
        const bool ok = m_model->remove(m_baseline.SN);
        m_syncing = false;
        if (!ok) {
            Msg::error(QStringLiteral("\r\nKayıt silinemedi.\r\n\r\n") + m_model->error(), this);
            selectInList(m_baseline.SN);
            return;
        }
    }
    // The next address takes the deleted one's place (the last one, at the end).
    showRow(row < 0 ? m_model->rowCount() - 1 : qMin(row, m_model->rowCount() - 1));
    m_lines.value(kNameColumn)->setFocus();
}

void Tfrm_adresler::cancelChanges()
{
    // For a new record with rows listed, the list's current row is shown, or row 0 if there is
    // none.
    if (m_baseline.SN == 0 && !tableEmpty()) {
        // A new address is dropped: back to the one it was started from.
        showRow(m_grid->currentIndex().isValid() ? m_grid->currentIndex().row() : 0);
        return;
    }
    // Otherwise the fields and picture go back to the baseline, dropping unsaved edits.
    fill(m_baseline);
}

void Tfrm_adresler::goToRow(int row)
{
    if (tableEmpty())
        return;
    // The target SN is read before leaveRecord, as a save may change the rows. The row is clamped,
    // e.g. previous from row 0 asks for -1 and stays on row 0.
    const int sn = m_model->record(qBound(0, row, m_model->rowCount() - 1)).SN;
    if (!leaveRecord())
        return;
    showRow(m_model->rowOf(sn));
    m_lines.value(kNameColumn)->setFocus();
}

void Tfrm_adresler::firstRecord()
{
    goToRow(0);
}

void Tfrm_adresler::previousRecord()
{
    const int row = m_model->rowOf(m_baseline.SN);
    // A record not in the list, such as a new one, gives row -1, and both previous and next then
    // go to the last row.
    goToRow(row < 0 ? m_model->rowCount() - 1 : row - 1);
}

void Tfrm_adresler::nextRecord()
{
    const int row = m_model->rowOf(m_baseline.SN);
    goToRow(row < 0 ? m_model->rowCount() - 1 : row + 1);
}

void Tfrm_adresler::lastRecord()
{
    goToRow(m_model->rowCount() - 1);
}

// --- search -------------------------------------------------------------------------

void Tfrm_adresler::searchChanged(const QString &text)
{
    // A failed save undoes the keystroke: the old search text comes back, with signals blocked so
    // this slot does not run again.
    if (!leaveRecord()) {
        // The address could not be stored: the search waits until it is.
        QSignalBlocker block(m_search);
        m_search->setText(m_lastSearch);
        return;
    }
    m_lastSearch = text;
    QString error;
    // The filter is built from the chosen field (SALAN) and the typed text. On failure a warning
    // is shown and the form is left as it was.
    if (!m_model->setFilterText(AddressBook::searchFilter(SALAN, text), &error)) {
        Msg::warning(QStringLiteral("\r\nArama yapılamadı.\r\n\r\n") + error, this);
        return;
    }
    // The first match is shown, or an empty form when nothing matches.
    showRow(0);
}

void Tfrm_adresler::clearSearch()
{
    // Clearing emits textChanged, so searchChanged runs with empty text and may save first.
    m_search->clear();
    m_search->setFocus();
}

void Tfrm_adresler::chooseSearchField(const QString &column)
{
    // The new field takes effect at the next change of the search text; the current filter stays
    // until then.
    SALAN = AddressBook::fieldPart(column);
    for (QAction *a : m_fieldGroup->actions())
        a->setChecked(a->objectName() == column);
}

// --- links --------------------------------------------------------------------------

void Tfrm_adresler::openMail()
{
    const QUrl url = AddressBook::mailUrl(m_lines.value(QStringLiteral("EMAIL"))->text());
    // An invalid or empty URL opens nothing and shows no message.
    if (url.isValid() && !url.isEmpty())
        QDesktopServices::openUrl(url);
}

void Tfrm_adresler::openWeb()
{
    const QUrl url = AddressBook::webUrl(m_lines.value(QStringLiteral("WWW"))->text());
    if (url.isValid() && !url.isEmpty())
        QDesktopServices::openUrl(url);
}

// --- the picture --------------------------------------------------------------------

QString Tfrm_adresler::pictureFile() const
{
    // RESIM_DIZINI falls back to AddressPictures::folder() when not yet set.
    const QString dir = RESIM_DIZINI.isEmpty() ? AddressPictures::folder() : RESIM_DIZINI;
    return AddressPictures::path(dir, m_baseline.value(QStringLiteral("RESADI")));
}

void Tfrm_adresler::loadPicture()
{
    // Cleared first, so a failed load never leaves the previous record's picture on screen.
    m_image = {};
    m_picture->clear();
    m_picture->setText(kNoPicture);
    m_picture->setToolTip({});
    const QString file = pictureFile();
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return;
    m_image = AddressPictures::read(file);
    if (m_image.isNull())
        return; // a broken or oversized file: the frame keeps its text
    m_picture->setText({});
    // The tooltip shows the stored picture name.
    m_picture->setToolTip(m_baseline.value(QStringLiteral("RESADI")));
    renderPicture();
}

void Tfrm_adresler::renderPicture()
{
    if (m_image.isNull())
        return;
    // The space inside the label's box frame.
    const QSize box = m_picture->contentsRect().size();
    QImage shown = m_image;
    if (m_fit->isChecked())
        shown = m_image.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    m_picture->setPixmap(QPixmap::fromImage(shown));
}

void Tfrm_adresler::addPicture()
{
    // The folder is refreshed before anything else, so the copy target and pictureFile agree.
    RESIM_DIZINI = AddressPictures::folder();
    if (tableEmpty() && m_baseline.SN == 0)
        return;
    // A picture belongs to a stored SN, so a new record must be saved first.
    if (m_baseline.SN == 0) {
        Msg::warning(QStringLiteral("\r\nAktif kayda resim yüklemek için önce kaydı kaydedin..."), this);
        return;
    }
    QFileDialog dialog(this, QStringLiteral("En uyun Ebat : Genişlik : 117 mm    Yükseklik : 135 mm     (117x135)"));
    dialog.setObjectName(QStringLiteral("ResimAc"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setNameFilters({QStringLiteral("Resimler (*.jpg *.jpeg *.bmp *.png)"), QStringLiteral("Tüm Dosyalar (*)")});
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (runModal(&dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    // Made absolute, so the comparison with the target below compares full paths.
    const QString chosen = QFileInfo(dialog.selectedFiles().first()).absoluteFilePath();
    const AddressPictures::Check check = AddressPictures::check(chosen);
    if (check != AddressPictures::Check::Ok) {
        Msg::warning(AddressPictures::checkMessage(check, chosen), this);
        return;
    }
    // The stored name is derived from the current time, the record's SN and the chosen file.
    const QString name = AddressPictures::fileName(QDateTime::currentDateTime(), m_baseline.SN, chosen);
    const QString target = RESIM_DIZINI + name;
    // An existing target is overwritten only after a Yes; the default is No.
    if (QFileInfo::exists(target)
        && Msg::box(QString(),
                    target + QStringLiteral("\r\nYüklemeye çalıştığınız resim mevcut.\r\n\r\nDevam edilsin mi?"),
                    Msg::Kind::Warning, Msg::Yes | Msg::No, Msg::No, this)
            != Msg::Yes)
        return;
    // Choosing the very file already in the folder needs no copy.
    if (QFileInfo(target) != QFileInfo(chosen)) {
        // QFile::copy does not overwrite an existing file, so the old one is removed first.
        QFile::remove(target);
        if (!QFile::copy(chosen, target)) {
            Msg::error(QStringLiteral("\r\nResim kopyalanamadı.\r\n\r\n") + target, this);
            return;
        }
    }
    m_syncing = true;
    const bool ok = m_model->setPictureName(m_baseline.SN, name);
    m_syncing = false;
    if (!ok) {
        // The record could not be updated, so the copied file is removed again.
        QFile::remove(target);
        Msg::error(QStringLiteral("\r\nResim kaydedilemedi.\r\n\r\n") + m_model->error(), this);
        selectInList(m_baseline.SN);
        return;
    }
    // The fields keep whatever else is typed and not yet stored.
    m_baseline.setValue(QStringLiteral("RESADI"), name);
    selectInList(m_baseline.SN);
    loadPicture();
}

void Tfrm_adresler::clearPicture()
{
    if (tableEmpty() && m_baseline.SN == 0)
        return;
    if (m_baseline.SN == 0) {
        Msg::warning(QStringLiteral("\r\nŞuan yeni kayıt modundasınız..."), this);
        return;
    }
    // The file on disk is removed before the record is updated.
    const QString name = m_baseline.value(QStringLiteral("RESADI"));
    if (name.isEmpty()) {
        Msg::warning(QStringLiteral("\r\nAktif Kaydın Resmi Yok..."), this);
        return;
    }
    if (Msg::box(QString(), QStringLiteral("\r\nAKTİF KAYDIN RESMİ SİLİNECEK.\r\n\r\nDEVAM EDİLSİN Mİ?"),
                 Msg::Kind::Warning, Msg::Yes | Msg::No, Msg::No, this)
        != Msg::Yes)
        return;
    const QString file = pictureFile();
    if (!file.isEmpty() && QFileInfo(file).isFile())
        QFile::remove(file);
    m_syncing = true;
    const bool ok = m_model->setPictureName(m_baseline.SN, QString());
    m_syncing = false;
    if (!ok) {
        Msg::error(QStringLiteral("\r\nKayıt kaydedilemedi.\r\n\r\n") + m_model->error(), this);
        selectInList(m_baseline.SN);
        return;
    }
    // As in addPicture, only RESADI changes in the baseline; typed edits are kept.
    m_baseline.setValue(QStringLiteral("RESADI"), QString());
    selectInList(m_baseline.SN);
    loadPicture();
}

void Tfrm_adresler::toggleFit()
{
    // Read after the toggle, then redrawn and saved to the settings file; showEvent restores it.
    const bool fit = m_fit->isChecked();
    if (!m_image.isNull())
        renderPicture();
    IniFile(session().settingsPath()).writeBool(QStringLiteral("AYARLAR"), QStringLiteral("resimotosigdir"), fit);
}

void Tfrm_adresler::showPictureOriginal()
{
    const QString name = m_baseline.value(QStringLiteral("RESADI"));
    if (name.isEmpty()) {
        Msg::warning(QStringLiteral("\r\nAktif Kişinin Resmi Yok..."), this);
        return;
    }
    const QString file = pictureFile();
    if (file.isEmpty() || !QFileInfo(file).isFile()) {
        Msg::warning(name + QStringLiteral("\r\nResim bulunamadı..."), this);
        return;
    }
    const AddressPictures::Check check = AddressPictures::check(file);
    // When the check passes but the viewer cannot read the file, the message reports it as not a
    // picture.
    if (check != AddressPictures::Check::Ok || !Tpicture_prew::showPicture(file, this))
        Msg::warning(AddressPictures::checkMessage(
                         check == AddressPictures::Check::Ok ? AddressPictures::Check::NotPicture : check, name),
                     this);
}

// --- reports ------------------------------------------------------------------------

ReportPreview *Tfrm_adresler::runReport(AddressReports::Kind kind)
{
    using AddressReports::Kind;
    const QString question = QStringLiteral("\r\nKİŞİ RESMİNİN RAPORDA GÖSTERİLMESİNİ İSTER MİSİNİZ?");
    QList<AddressRecord> records;
    QStringList pictures;
    if (kind == Kind::DetailActive) {
        // With no rows and an untouched form there is nothing to report.
        if (tableEmpty() && !isModified())
            return nullptr;
        // The fields as they stand, stored or not.
        records = {typed()};
        const QString file = pictureFile();
        // The picture question is asked only when the active record's file exists.
        if (!file.isEmpty() && QFileInfo(file).isFile()
            && Msg::confirm(question, Msg::Yes | Msg::No, Msg::No, this) == Msg::Yes)
            pictures = {file};
    } else {
        records = m_model->records();
        if (kind == Kind::DetailAll) {
            // KR holds one answer for all records of the detailed list.
            KR = Msg::confirm(question, Msg::Yes | Msg::No, Msg::No, this) == Msg::Yes;
            const QString dir = RESIM_DIZINI.isEmpty() ? AddressPictures::folder() : RESIM_DIZINI;
            for (const AddressRecord &r : std::as_const(records)) {
                const QString file = KR ? AddressPictures::path(dir, r.value(QStringLiteral("RESADI"))) : QString();
                // One entry per record, empty where there is no file, so index i matches
                // records[i]. E.g. three records with only the second lacking a file give {a, "",
                // c}.
                pictures << (!file.isEmpty() && QFileInfo(file).isFile() ? file : QString());
            }
        }
    }
    // The three list reports get an empty picture list.
    auto *preview = new ReportPreview(AddressReports::render(kind, records, pictures),
                                      ReportPreview::PageWidthMaximised, this);
    // Deleted when closed; the returned pointer is valid only until then.
    preview->setAttribute(Qt::WA_DeleteOnClose);
    preview->setWindowTitle(QStringLiteral("ADRES RAPORU"));
    preview->show();
    return preview;
}

// --- showing and closing ------------------------------------------------------------

void Tfrm_adresler::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Shows coming from the window system, such as restoring from minimised, skip the setup below.
    if (event->spontaneous())
        return;
    if (SALAN.isEmpty())
        SALAN = AddressBook::fieldPart(kNameColumn);
    RESIM_DIZINI = AddressPictures::folder();
    // Opened only when closed. closeEvent closes the model, so each fresh showing reloads the
    // table.
    if (!m_model->isOpen()) {
        // Without a dataset, the table name is "Adresler_" followed by the session's company code.
        m_model->setTable(m_dataset ? m_dataset->tableName() : QStringLiteral("Adresler_") + session().companyCode);
        QString error;
        if (!m_model->open(&error))
            Msg::error(QStringLiteral("\r\nAdres tablosu açılamadı.\r\n\r\n") + error, this);
        else if (m_dataset)
            m_dataset->setActive(true);
        // The fit setting defaults to off when the settings file has no value.
        const bool fit = IniFile(session().settingsPath())
                             .readBool(QStringLiteral("AYARLAR"), QStringLiteral("resimotosigdir"), false);
        m_fit->setChecked(fit);
        // Shows the first row, or an empty form when the table is empty or failed to open.
        showRow(0);
    }
    m_search->setFocus();
}

void Tfrm_adresler::closeEvent(QCloseEvent *event)
{
    // The default answer is No, so the window stays open with the edits unless the user confirms.
    if (isModified()
        && Msg::box(QStringLiteral("DİKKAT"),
                    QStringLiteral("\r\nYapılan değişiklikler kaydedilmedi.\r\n\r\nDeğişiklikler iptal edilip "
                                   "adres defteri kapatılsın mı?"),
                    Msg::Kind::Warning, Msg::Yes | Msg::No, Msg::No, this)
            != Msg::Yes) {
        event->ignore();
        return;
    }
    // The model and dataset are closed, and the form emptied, so the next show starts from a fresh
    // load.
    m_model->close();
    if (m_dataset)
        m_dataset->setActive(false);
    fill(AddressRecord{});
    event->accept();
}

// --- keys and mouse -----------------------------------------------------------------

bool Tfrm_adresler::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_picture) {
        // A double-click on the picture opens the add-picture steps.
        if (event->type() == QEvent::MouseButtonDblClick) {
            addPicture();
            return true;
        }
        // A resize redraws the picture to the new box.
        if (event->type() == QEvent::Resize)
            renderPicture();
        return QWidget::eventFilter(watched, event);
    }
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (watched == m_search) {
        // The gap is measured on every key press in the search box, Escape included.
        const qint64 now = nowMs();
        const qint64 gap = now - m_lastSearchKey;
        m_lastSearchKey = now;
        if (key->key() == Qt::Key_Escape) {
            clearSearch();
            return true;
        }
        if (enter) {
            // A scanner's Enter ends its code within milliseconds: it opens nothing.
            if (gap >= Msg::kBurstGapMs)
                m_fieldMenu->popup(m_fieldButton->mapToGlobal(QPoint(0, m_fieldButton->height())));
            // Enter is always consumed here, so it neither changes the search nor reaches other
            // handlers.
            return true;
        }
        return QWidget::eventFilter(watched, event);
    }
    if (enter) {
        // A new line inside a multi-line field is typed with Ctrl+Enter.
        if (auto *t = qobject_cast<QPlainTextEdit *>(watched); t && (key->modifiers() & Qt::ControlModifier)) {
            // Ctrl+Enter inserts a new line and is consumed.
            t->insertPlainText(QStringLiteral("\n"));
            return true;
        }
        // Plain Enter in any other watched widget is left to ScreenKeys::moveOnEnter, whose result
        // decides whether the event is consumed.
        return ScreenKeys::moveOnEnter(this, watched, key);
    }
    return QWidget::eventFilter(watched, event);
}
