/*
 * Edits one stock card in a top-level window: a table of field definitions builds the text, combo
 * and number editors, beside a four-page figures notebook, a picture frame with its own menu and a
 * column of command buttons. SCRD holds the card as last loaded or stored, and RECSTATUS says
 * whether the window holds a new card (NEW__), a stored one (EDIT__) or a read-only one (LOOK__).
 * cardFromControls turns the editors back into a card, and SModif compares it with SCRD to decide
 * whether to ask before discarding, saving or undoing. Each non-spontaneous showing prepares the
 * window again in showEvent, and GooSRecord loads a card by record number, fills the editors,
 * lists and figures. Key presses from every child reach handleKey through the event filter, so the
 * function keys work whichever control has focus.
 */
#include "stock/card/Tyeni_stok_karti.h"

#include "stock/card/StockCardPrint.h"
#include "stock/chart/BalanceChart.h"

#include "data/DataReport.h"
#include "data/Session.h"
#include "dialogs/ListFillers.h"
#include "dialogs/Messages.h"
#include "dialogs/ModalRunner.h"
#include "dialogs/Tislem_yapiliyordurlan2.h"
#include "dialogs/Tpicture_prew.h"
#include "platform/ini/IniFile.h"
#include "platform/number/Formats.h"
#include "platform/widgets/BackgroundDrag.h"
#include "platform/widgets/CharFilter.h"
#include "platform/widgets/CurrencyEdit.h"
#include "platform/widgets/ScreenKeys.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace CardStore;

namespace {

const QString kDikkat = QStringLiteral("Dikkat");
// The index of the chart in m_pages: SAY1, SAY2 and SAY3 are added first in build, so reordering
// those addWidget calls moves this page.
constexpr int kChartPage = 3;     // SAY4
// Applied as the stack's minimum height in showPage only while the chart page is current; the
// fixed-size layout then grows the window by this much.
constexpr int kChartHeight = 420; // the chart's page, in pixels
const QString kNoPicture = QStringLiteral("Resim Yüklenmemiş");
// Shared by deleteCard and undoChanges, which both refuse to act while RECSTATUS is NEW__.
const QString kNewMode = QStringLiteral("\r\nYeni kayıt modundasınız.");
// Up to three decimals for the four prices (Q12-Q15); kRateFormat gives two decimals for Q18-Q20
// and the opening balance editors D1 and D2.
const QString kPriceFormat = QStringLiteral(",0.###;-,0.###");
const QString kRateFormat = QStringLiteral(",0.00;-,0.00");
// Shown as the tooltip of the picture title, matching the 147 x 139 frame set on m_picture.
const QString kSizeHint = QStringLiteral(
    "*** En uyun Ebat\r\nGenişlik : 147 mm    \r\nYükseklik : 139 mm     \r\n\r\n(147x139)");
// The tooltip of the movements button while no opener is set; setMovementsOpener clears it once
// one is given.
const QString kNotReady = QStringLiteral("Bu ekran henüz hazır değil.");

// Pictures larger than this are read scaled down: a photo of 8000 x 8000
// would otherwise take a quarter of a gigabyte (Qt refuses it) for a frame of 147 x 139.
constexpr int kMaxSide = 2048;

// Every picture read goes through here, so the size cap is applied in one place; a null image
// means the file could not be read, and callers treat that as no picture.
QImage readPicture(const QString &file)
{
    return loadStockCardPicture(file, kMaxSide);
}

// The name is both the editor's object name and its key in m_text, m_combo or m_number; the number
// after the Q chooses the editor kind and its column in build.
struct FieldDef
{
    const char *name;
    const char16_t *caption;
};

// Fields in tab order.
constexpr FieldDef kFields[] = {
    {"Q1", u"Stok Kodu"},    {"Q2", u"Cinsi"},
    {"Q3", u"Barkod No"},    {"Q4", u"Birimi"},
    {"Q5", u"Sınıfı"},       {"Q6", u"Grubu"},
    {"Q7", u"Raf No"},       {"Q8", u"Göz No :"},
    {"Q9", u"Açıklama 1"},   {"Q10", u"Açıklama 2"},
    {"Q11", u"Açıklama 3"},  {"Q12", u"Fiyat 1"},
    {"Q13", u"Fiyat 2"},     {"Q14", u"Fiyat 3"},
    {"Q15", u"Fiyat 4"},     {"Q16", u"Özel Kod 1"},
    {"Q17", u"Özel Kod 2"},  {"Q18", u"Kritik Stok Seviyesi :"},
    {"Q19", u"KDV Oranı :"}, {"Q20", u"İskonto Oranı :"},
};

// The number fields by the column they hold, for the focus after a range message.
QString controlOf(const QString &column)
{
    // rangeMessage reports the offending column; this maps it to the object name of its editor. An
    // unknown column gives an empty name, whose m_number lookup is null, so saveCard then shows
    // the message without moving focus.
    static const QHash<QString, QString> controls{
        {QStringLiteral("FIYAT1"), QStringLiteral("Q12")},  {QStringLiteral("FIYAT2"), QStringLiteral("Q13")},
        {QStringLiteral("FIYAT3"), QStringLiteral("Q14")},  {QStringLiteral("FIYAT4"), QStringLiteral("Q15")},
        {QStringLiteral("KRITIK"), QStringLiteral("Q18")},  {QStringLiteral("KDV"), QStringLiteral("Q19")},
        {QStringLiteral("ISKONTO"), QStringLiteral("Q20")}, {QStringLiteral("YILB_MIK"), QStringLiteral("D1")},
        {QStringLiteral("YILB_TUT"), QStringLiteral("D2")}};
    return controls.value(column);
}

// The object name drops spaces and colons: "Kritik Stok Seviyesi :" becomes
// "lbl_KritikStokSeviyesi", and "Göz No :" becomes "lbl_GözNo".
QLabel *captionLabel(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QStringLiteral("lbl_") + QString(text).remove(u' ').remove(u':'));
    return l;
}

} // namespace

// Only the window hints are set here and build runs once; the per-showing preparation (fit
// setting, picture folder, clearing or reloading) happens in showEvent.
Tyeni_stok_karti::Tyeni_stok_karti(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("yeni_stok_karti"));
    setWindowTitle(QStringLiteral("Stok Kartı"));
    m_drag = new BackgroundDrag(this);
    build();
}

Tyeni_stok_karti::~Tyeni_stok_karti() = default;

// The order of the steps matters: every control must exist before the event filters are installed
// at the end, because the filter loop only finds widgets already created, and clearCard at the end
// needs every field present.
void Tyeni_stok_karti::build()
{
    auto *fields = new QGridLayout;
    fields->setHorizontalSpacing(6);
    fields->setVerticalSpacing(4);
    QList<QWidget *> tabOrder;
    int row = 0;
    for (const FieldDef &f : kFields) {
        const QString name = QString::fromLatin1(f.name);
        // The number after the letter picks the kind, for example "Q12" gives mid(1) = "12", so n
        // = 12, a price editor.
        const int n = name.mid(1).toInt();
        QWidget *editor = nullptr;
        // Q4-Q6 (Birimi, Sınıfı, Grubu) are editable combos with NoInsert, so a typed value stays
        // in the edit text without being added to the list; cardFromControls reads currentText.
        if (n >= 4 && n <= 6) {
            auto *combo = new QComboBox(this);
            combo->setEditable(true);
            combo->setInsertPolicy(QComboBox::NoInsert);
            m_combo.insert(name, combo);
            editor = combo;
        } else if ((n >= 12 && n <= 15) || n >= 18) {
            auto *edit = new CurrencyEdit(this);
            edit->setDisplayFormat(n <= 15 ? kPriceFormat : kRateFormat);
            edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_number.insert(name, edit);
            editor = edit;
        } else {
            auto *edit = new QLineEdit(this);
            CharFilter::freeText(edit);
            m_text.insert(name, edit);
            editor = edit;
        }
        editor->setObjectName(name);
        // The accessible name is the caption without its colon: "KDV Oranı :" gives "KDV Oranı".
        editor->setAccessibleName(QString::fromUtf16(f.caption).remove(u':').trimmed());
        QLabel *label = captionLabel(QString::fromUtf16(f.caption), this);
        label->setBuddy(editor);
        m_drag->addHandle(label);
        // Two columns: the texts on the left, the numbers and special codes on the right.
        const bool right = n >= 12;
        // Right-hand fields take their row from their number, so Q12 sits on row 0 and Q20 on row
        // 8; left-hand fields count up with row, so Q1 to Q11 fill rows 0 to 10.
        const int r = right ? n - 12 : row;
        fields->addWidget(label, r, right ? 2 : 0);
        fields->addWidget(editor, r, right ? 3 : 1);
        if (!right)
            ++row;
        tabOrder << editor;
    }
    // Column 1 holds the text editors and takes the extra width through its stretch; column 3
    // holds the number editors.
    fields->setColumnMinimumWidth(1, 230);
    fields->setColumnMinimumWidth(3, 110);
    fields->setColumnMinimumWidth(2, 10);
    fields->setColumnStretch(1, 1);
    // The tooltip and upper-case setup assume Q1 is in kFields; the value lookup would give null
    // otherwise.
    QLineEdit *q1 = m_text.value(QStringLiteral("Q1"));
    q1->setToolTip(QStringLiteral("-otomatik numara için  Klavyeden Yıldız ( * ) tuşuna basarsanız\r\r"
                                  "-Son Stok Hareket Kodu için Ctrl + F2 tuş kombinasyonunu kullanabilirsiniz"));
    ScreenKeys::upperCase(q1); // the code in Turkish upper case as it is typed
    // The barcode in upper case too (plain, not the Turkish conversion).
    ScreenKeys::upperCase(m_text.value(QStringLiteral("Q3")), ScreenKeys::Case::Plain);

    // The figures notebook.
    m_pages = new QStackedWidget(this);
    // Its pages are the three figure grids and the chart, switched only through showPage.
    m_pages->setObjectName(QStringLiteral("SAYFALAR"));
    // A figure is read out as its value (a label's own text, so it follows
    // every change); its caption is the description and, where a caption
    // label stands beside it, the label that names it.
    auto figureLabel = [this](const QString &name) {
        // Each figure is a framed, right-aligned label registered in m_figure by name, which
        // computeFigures and printData look up later.
        auto *l = new QLabel(this);
        l->setObjectName(name);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setFrameShape(QFrame::StyledPanel);
        l->setMinimumWidth(90);
        // A throwaway QLineEdit gives the height, so figure labels line up with the editable D1
        // and D2 beside them.
        l->setFixedHeight(QLineEdit().sizeHint().height());
        l->setAutoFillBackground(true);
        m_figure.insert(name, l);
        m_drag->addHandle(l);
        return l;
    };
    {
        // The grid names each cell by column letter and row number from "DGCB": D for the opening
        // balance, G, C and B for the other three columns, so column 2 of row 0 is "C1". Only D1
        // and D2 are editable; the other 14 cells are figure labels.
        auto *page = new QWidget(m_pages);
        page->setObjectName(QStringLiteral("SAY1"));
        auto *g = new QGridLayout(page);
        g->setContentsMargins(4, 4, 4, 4);
        g->setSpacing(3);
        const QStringList cols{QStringLiteral("YILBAŞI DEVİR"), QStringLiteral("GİRİŞ"), QStringLiteral("ÇIKIŞ"),
                               QStringLiteral("BAKİYE")};
        const QStringList rows{QStringLiteral("MİKTAR"), QStringLiteral("TUTAR"), QStringLiteral("OR.FİYAT"),
                               QStringLiteral("İŞLEM S.")};
        for (int c = 0; c < 4; ++c) {
            g->setColumnStretch(c + 1, 1);
            QLabel *h = captionLabel(cols.at(c), page);
            h->setAlignment(Qt::AlignCenter);
            QFont b = h->font();
            b.setBold(true);
            h->setFont(b);
            m_drag->addHandle(h);
            g->addWidget(h, 0, c + 1);
        }
        for (int r = 0; r < 4; ++r) {
            QLabel *h = captionLabel(rows.at(r), page);
            QFont b = h->font();
            b.setBold(true);
            h->setFont(b);
            m_drag->addHandle(h);
            g->addWidget(h, r + 1, 0);
            const QString prefixes = QStringLiteral("DGCB");
            for (int c = 0; c < 4; ++c) {
                const QString name = prefixes.at(c) + QString::number(r + 1);
                // D1 and D2 are the opening quantity and amount stored with the card (YILB_MIK,
                // YILB_TUT); D3 and D4 are computed like the rest.
                if (c == 0 && r < 2) {
                    auto *edit = new CurrencyEdit(page);
                    edit->setObjectName(name);
                    edit->setDisplayFormat(kRateFormat);
                    edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
                    edit->setAccessibleName(QStringLiteral("YILBAŞI DEVİR ") + rows.at(r));
                    m_number.insert(name, edit);
                    // Appended after all the kFields editors, so Tab from Q20 moves on to D1 and
                    // then D2.
                    tabOrder << edit;
                    g->addWidget(edit, r + 1, c + 1);
                } else {
                    QLabel *value = figureLabel(name);
                    value->setAccessibleDescription(cols.at(c) + u' ' + rows.at(r));
                    g->addWidget(value, r + 1, c + 1);
                }
            }
        }
        m_pages->addWidget(page);
    }
    // Lays items out down then across: perColumn is the ceiling of size over columns, so 8 items
    // in 2 columns give 4 per column, and item 5 (W6) lands on row 1, in columns 3 and 4. Column 2
    // stays empty as the gap.
    auto twoColumnPage = [&](const QString &pageName, const QList<std::pair<QString, QString>> &items, int columns) {
        auto *page = new QWidget(m_pages);
        page->setObjectName(pageName);
        auto *g = new QGridLayout(page);
        g->setContentsMargins(4, 4, 4, 4);
        g->setSpacing(3);
        g->setColumnMinimumWidth(2, 12); // a gap between the two pairs of columns
        const int perColumn = int((items.size() + columns - 1) / columns);
        for (qsizetype i = 0; i < items.size(); ++i) {
            QLabel *cap = captionLabel(items.at(i).second, page);
            m_drag->addHandle(cap);
            QLabel *value = figureLabel(items.at(i).first);
            cap->setBuddy(value);
            value->setAccessibleDescription(items.at(i).second);
            // With 4 items perColumn is 2, so E3 starts the second pair of columns on row 0.
            const int r = int(i) % perColumn, c = int(i) / perColumn;
            g->addWidget(cap, r, c * 3);
            g->addWidget(value, r, c * 3 + 1);
        }
        // The stretch row under the last item keeps the pairs at the top of the page.
        g->setRowStretch(perColumn, 1);
        m_pages->addWidget(page);
    };
    twoColumnPage(QStringLiteral("SAY2"),
                  {{u"W1"_qs, u"Son Alış Tarihi"_qs},
                   {u"W2"_qs, u"Son Alış Fiyatı"_qs},
                   {u"W3"_qs, u"Son Alış Tutarı"_qs},
                   {u"W4"_qs, u"Son Alış Miktarı"_qs},
                   {u"W5"_qs, u"Son Satış Tarihi"_qs},
                   {u"W6"_qs, u"Son Satış Fiyatı"_qs},
                   {u"W7"_qs, u"Son Satış Tutarı"_qs},
                   {u"W8"_qs, u"Son Satış Miktarı"_qs}},
                  2);
    twoColumnPage(QStringLiteral("SAY3"),
                  {{u"E1"_qs, u"En Ucuz Alış Fiyatı"_qs},
                   {u"E2"_qs, u"En Ucuz Satış Fiyatı"_qs},
                   {u"E3"_qs, u"En Pahalı Alış Fiyatı"_qs},
                   {u"E4"_qs, u"En Pahalı Satış Fiyatı"_qs}},
                  2);
    // The balance over time: drawn when its page is shown, as it reads every movement.
    m_chart = new BalanceChart(m_pages);
    // The Ignored policy keeps the chart's own size hint from setting the window's fixed size; its
    // height comes from the minimum that showPage sets.
    m_chart->setObjectName(QStringLiteral("SAY4"));
    m_chart->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    m_pages->addWidget(m_chart);
    auto *pageButtons = new QVBoxLayout;
    pageButtons->setSpacing(2);
    const QStringList pageNames{QStringLiteral("SAY1"), QStringLiteral("SAY2"), QStringLiteral("SAY3"),
                                QStringLiteral("Bakiye Grafiği")};
    // AutoExclusive keeps exactly one page button checked, and NoFocus leaves the keyboard focus
    // in the fields when a page is picked.
    for (int i = 0; i < 4; ++i) {
        auto *b = new QToolButton(this);
        b->setObjectName(QStringLiteral("SAYBTN%1").arg(i + 1));
        b->setText(QString::number(i + 1));
        b->setToolTip(pageNames.at(i));
        b->setAccessibleName(pageNames.at(i));
        b->setFixedSize(24, 24);
        b->setCheckable(true);
        b->setAutoExclusive(true);
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QToolButton::clicked, this, [this, i] { showPage(i); });
        pageButtons->addWidget(b);
    }
    pageButtons->addStretch();
    auto *figureFrame = new QFrame(this);
    figureFrame->setObjectName(QStringLiteral("SAYFA_PANELI"));
    figureFrame->setFrameShape(QFrame::StyledPanel);
    m_drag->addHandle(figureFrame);
    auto *figureRow = new QHBoxLayout(figureFrame);
    figureRow->setContentsMargins(4, 4, 4, 4);
    figureRow->addLayout(pageButtons);
    figureRow->addWidget(m_pages, 1);
    // Each direct child widget of the stack, the chart included, becomes a drag handle alongside
    // the captions and figures.
    for (QWidget *page : m_pages->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        m_drag->addHandle(page);

    // The picture with its title bar.
    auto *pictureBox = new QFrame(this);
    pictureBox->setObjectName(QStringLiteral("RESIM_PANELI"));
    pictureBox->setFrameShape(QFrame::StyledPanel);
    auto *pictureLayout = new QVBoxLayout(pictureBox);
    pictureLayout->setContentsMargins(3, 3, 3, 3);
    pictureLayout->setSpacing(2);
    auto *titleBar = new QHBoxLayout;
    QLabel *title = captionLabel(QStringLiteral("STOK RESMİ"), pictureBox);
    title->setToolTip(kSizeHint);
    QFont tb = title->font();
    tb.setBold(true);
    title->setFont(tb);
    m_drag->addHandle(title);
    auto *addBtn = new QToolButton(pictureBox);
    addBtn->setObjectName(QStringLiteral("ResimEkle"));
    addBtn->setText(QStringLiteral("Resim Ekle..."));
    auto *clearBtn = new QToolButton(pictureBox);
    clearBtn->setObjectName(QStringLiteral("ResimTemizle"));
    clearBtn->setText(QStringLiteral("Resim Temizle"));
    // Both picture buttons take no focus and a font at 85 percent of the default size.
    for (QToolButton *b : {addBtn, clearBtn}) {
        b->setFocusPolicy(Qt::NoFocus);
        QFont small = b->font();
        small.setPointSizeF(small.pointSizeF() * 0.85);
        b->setFont(small);
    }
    connect(addBtn, &QToolButton::clicked, this, &Tyeni_stok_karti::addPicture);
    connect(clearBtn, &QToolButton::clicked, this, &Tyeni_stok_karti::clearPicture);
    // The title has its own line: beside the two buttons it ran into them.
    pictureLayout->addWidget(title);
    titleBar->addWidget(addBtn, 1);
    titleBar->addWidget(clearBtn, 1);
    pictureLayout->addLayout(titleBar);
    m_picture = new QLabel(kNoPicture, pictureBox);
    m_picture->setObjectName(QStringLiteral("STOK_RESMI"));
    m_picture->setAccessibleName(QStringLiteral("STOK RESMİ"));
    // The frame is fixed at the size the hint recommends; without scaled contents a larger pixmap
    // is cut off at the frame.
    m_picture->setFixedSize(147, 139);
    m_picture->setAlignment(Qt::AlignCenter);
    m_picture->setFrameShape(QFrame::Box);
    m_picture->setStyleSheet(QStringLiteral("#STOK_RESMI { background: white; color: #808080; }"));
    // The custom menu policy lets the connection below pop up m_mnresim at the click position
    // instead of the label's default menu.
    m_picture->setContextMenuPolicy(Qt::CustomContextMenu);
    // Filtered so a double click on the picture opens it at its original size (eventFilter).
    m_picture->installEventFilter(this);
    pictureLayout->addWidget(m_picture, 0, Qt::AlignHCenter);
    title->setBuddy(m_picture);

    m_mnresim = new QMenu(this);
    m_mnresim->setObjectName(QStringLiteral("mnresim"));
    QAction *load = m_mnresim->addAction(QStringLiteral("Resim Yükle"), this, &Tyeni_stok_karti::addPicture);
    load->setObjectName(QStringLiteral("ResimYukle"));
    QAction *clear = m_mnresim->addAction(QStringLiteral("Resim Temizle"), this, &Tyeni_stok_karti::clearPicture);
    clear->setObjectName(QStringLiteral("ResimTemizleMenu"));
    m_mnresim->addSeparator();
    QAction *original = m_mnresim->addAction(QStringLiteral("Resmi Orijinal Boyutlarında Göster"), this,
                                             &Tyeni_stok_karti::showPictureOriginal);
    original->setObjectName(QStringLiteral("ResmiOrijinal"));
    m_mnresim->addSeparator();
    // Its checked state is read from the settings file in showEvent and written back by toggleFit.
    m_fit = m_mnresim->addAction(QStringLiteral("Resmi Otomatik Sığdır"));
    m_fit->setObjectName(QStringLiteral("ResmiOtomatikSigdir"));
    m_fit->setCheckable(true);
    connect(m_fit, &QAction::triggered, this, &Tyeni_stok_karti::toggleFit);
    connect(m_picture, &QLabel::customContextMenuRequested, this,
            [this](const QPoint &pos) { m_mnresim->popup(m_picture->mapToGlobal(pos)); });

    // The buttons on the right.
    m_buttons = new QWidget(this);
    m_buttons->setObjectName(QStringLiteral("BUTON_PANELI"));
    auto *buttonLayout = new QVBoxLayout(m_buttons);
    buttonLayout->setContentsMargins(0, 0, 0, 0);
    buttonLayout->setSpacing(4);
    // A null slot marks a button wired by hand in the loop below; MBtn15 closes the window
    // instead.
    struct ButtonDef
    {
        const char *name;
        const char16_t *caption;
        const char16_t *hint;
        void (Tyeni_stok_karti::*slot)();
    };
    const ButtonDef buttons[] = {
        {"MBtn1", u"YENİ Stok", u"Kısayol : F5", &Tyeni_stok_karti::newCard},
        {"MBtn2", u"Stok KAYDET", u"Kısayol : F6", &Tyeni_stok_karti::saveCard},
        {"MBtn3", u"Stok SİL", u"Kısayol : F7", &Tyeni_stok_karti::deleteCard},
        {"MBtn4", u"Değişiklik İptali", u"Kısayol : F8", &Tyeni_stok_karti::undoChanges},
        {"MBtn6", u"Kartı Yazdır", u"", &Tyeni_stok_karti::printCard},
        {"MBtn17", u"Hareket Listesi", u"", &Tyeni_stok_karti::showMovements},
        {"MBtn15", u"Giriş Sayfası", u"Kısayol :F12", nullptr},
    };
    // AutoDefault off and NoFocus keep Enter from pressing a button and keep focus in the fields;
    // the shortcuts reach the buttons through handleKey.
    for (const ButtonDef &d : buttons) {
        auto *b = new QPushButton(QString::fromUtf16(d.caption), m_buttons);
        b->setObjectName(QString::fromLatin1(d.name));
        b->setToolTip(QString::fromUtf16(d.hint));
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
        b->setMinimumHeight(28);
        if (d.slot)
            connect(b, &QPushButton::clicked, this, d.slot);
        // The stretch placed before MBtn15 pushes it to the bottom of the column, apart from the
        // card commands.
        if (QString::fromLatin1(d.name) == u"MBtn15") {
            buttonLayout->addStretch();
            connect(b, &QPushButton::clicked, this, &QWidget::close);
            ScreenKeys::closeOnF12(this);
        }
        buttonLayout->addWidget(b);
    }
    // The list of one stock's movements is another folder's screen: enabled once it is given.
    auto *moves = m_buttons->findChild<QPushButton *>(QStringLiteral("MBtn17"));
    // Disabled until setMovementsOpener supplies an opener.
    moves->setEnabled(false);
    moves->setToolTip(kNotReady);

    auto *right = new QVBoxLayout;
    right->addWidget(pictureBox);
    right->addWidget(m_buttons, 1);

    auto *left = new QVBoxLayout;
    left->addLayout(fields);
    left->addWidget(figureFrame);

    auto *top = new QHBoxLayout(this);
    top->setContentsMargins(8, 8, 8, 8);
    top->setSpacing(10);
    top->addLayout(left, 1);
    top->addLayout(right);

    // Tab order, and the keys every control passes to the window first.
    for (qsizetype i = 0; i + 1 < tabOrder.size(); ++i)
        setTabOrder(tabOrder.at(i), tabOrder.at(i + 1));
    // The filter goes on every child, nested ones included, so F5-F8, Ctrl+F2, Enter and '*' in Q1
    // reach handleKey before the focused control takes them; the editable combos' line edits are
    // named explicitly just below.
    for (QWidget *w : findChildren<QWidget *>())
        if (w != m_mnresim) // the picture menu keeps its own keys (Enter picks an item)
            w->installEventFilter(this);
    for (QComboBox *c : std::as_const(m_combo))
        if (c->lineEdit())
            c->lineEdit()->installEventFilter(this);

    // clearCard after building gives an empty card, an empty SCRD and focus on Q1; SetFixedSize
    // makes the window follow its layout, which showPage relies on when it grows the stack for the
    // chart.
    showPage(0);
    clearCard();
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

// --- state ---------------------------------------------------------------------

TStokValueAllOf Tyeni_stok_karti::cardFromControls() const
{
    // OTOSN comes from SCRD because no control holds it, and RESADI comes from m_pictureRef, so
    // the card carries the picture reference rather than the frame's contents. Each lookup assumes
    // its name was built; a missing one would be null.
    TStokValueAllOf c;
    auto t = [this](const char *n) { return m_text.value(QString::fromLatin1(n))->text(); };
    auto cb = [this](const char *n) { return m_combo.value(QString::fromLatin1(n))->currentText(); };
    auto num = [this](const char *n) { return m_number.value(QString::fromLatin1(n))->value(); };
    c.OTOSN = SCRD.OTOSN;
    c.STOK_KODU = t("Q1");
    c.CINSI = t("Q2");
    c.BIRIMI = cb("Q4");
    c.SINIFI = cb("Q5");
    c.GRUBU = cb("Q6");
    c.ACIKLAMA1 = t("Q9");
    c.ACIKLAMA2 = t("Q10");
    c.ACIKLAMA3 = t("Q11");
    c.FIYAT1 = num("Q12");
    c.FIYAT2 = num("Q13");
    c.FIYAT3 = num("Q14");
    c.FIYAT4 = num("Q15");
    c.KRITIK = num("Q18");
    c.KDV = num("Q19");
    c.ISKONTO = num("Q20");
    c.RESADI = m_pictureRef;
    c.OZELKOD1 = t("Q16");
    c.OZELKOD2 = t("Q17");
    c.YILB_MIK = num("D1");
    c.YILB_TUT = num("D2");
    c.RAFNO = t("Q7");
    c.GOZNO = t("Q8");
    c.BARKODNO = t("Q3");
    return c;
}

// True when the controls match SCRD, that is when nothing has changed; callers use !SModif() to
// mean there are unsaved changes.
bool Tyeni_stok_karti::SModif() const
{
    return !differs(cardFromControls(), SCRD);
}

void Tyeni_stok_karti::fillControls(const TStokValueAllOf &c)
{
    // Clearing the frame first means a card whose picture file is missing, or which has none,
    // shows the placeholder text instead of the previous card's picture.
    removePicture();
    auto t = [this](const char *n, const QString &v) { m_text.value(QString::fromLatin1(n))->setText(v); };
    auto cb = [this](const char *n, const QString &v) { m_combo.value(QString::fromLatin1(n))->setEditText(v); };
    auto num = [this](const char *n, Currency v) { m_number.value(QString::fromLatin1(n))->setValue(v); };
    t("Q1", c.STOK_KODU);
    t("Q2", c.CINSI);
    t("Q3", c.BARKODNO);
    cb("Q4", c.BIRIMI);
    cb("Q5", c.SINIFI);
    cb("Q6", c.GRUBU);
    t("Q7", c.RAFNO);
    t("Q8", c.GOZNO);
    t("Q9", c.ACIKLAMA1);
    t("Q10", c.ACIKLAMA2);
    t("Q11", c.ACIKLAMA3);
    num("Q12", c.FIYAT1);
    num("Q13", c.FIYAT2);
    num("Q14", c.FIYAT3);
    num("Q15", c.FIYAT4);
    t("Q16", c.OZELKOD1);
    t("Q17", c.OZELKOD2);
    num("Q18", c.KRITIK);
    num("Q19", c.KDV);
    num("Q20", c.ISKONTO);
    num("D1", c.YILB_MIK);
    num("D2", c.YILB_TUT);
    // The reference is kept even when its file is not found, so a later save does not drop it from
    // the stored card.
    m_pictureRef = c.RESADI;
    m_picture->setToolTip(m_pictureRef);
    // The picture is loaded only when a picture folder is known and pictureFile resolves to an
    // existing file; an unreadable file leaves the placeholder (setPicture).
    if (!c.RESADI.isEmpty() && !m_resdir.isEmpty()) {
        const QString file = pictureFile(c.RESADI, SCRD.RESADI);
        if (QFileInfo(file).isFile())
            setPicture(c.RESADI, file);
    }
}

void Tyeni_stok_karti::clearCard()
{
    // SCRD becomes the empty card, so SModif compares the fields against empty values until a load
    // or save.
    SCRD = TStokValueAllOf{};
    fillControls(SCRD);
    m_chart->clear();
    // The chart is empty and not stale, so showing its page draws nothing until computeFigures
    // marks it stale again.
    m_chartStale = false;
    // Only the labels are blanked; D1 and D2 are editors and were zeroed by fillControls.
    for (QLabel *l : std::as_const(m_figure))
        l->clear();
    setWindowTitle(QStringLiteral("Yeni Stok Kartı"));
    m_text.value(QStringLiteral("Q1"))->setFocus();
}

void Tyeni_stok_karti::fillLists()
{
    // Each combo is filled from its table and column: units, classes and groups.
    FillComboFromTable(m_combo.value(QStringLiteral("Q4")), QStringLiteral("birimtanimlari"),
                       QStringLiteral("BIRIMADI"));
    FillComboFromTable(m_combo.value(QStringLiteral("Q5")), QStringLiteral("siniflar"), QStringLiteral("SINIF"));
    FillComboFromTable(m_combo.value(QStringLiteral("Q6")), QStringLiteral("gruplar"), QStringLiteral("GRUP_ADI"));
}

void Tyeni_stok_karti::computeFigures()
{
    StockCardFigures f;
    // A failure is reported and leaves zeros, as a failed count does.
    if (!m_figures.read(SCRD.STOK_KODU, f))
        DataReport::showErrorDialog(m_figures.lastError(), QStringLiteral("GetStokOrtalama"));
    // figureTexts yields name-to-text pairs; names with no label in m_figure are skipped.
    const QHash<QString, QString> texts = figureTexts(SCRD, f, session().displayFormat);
    for (auto it = texts.begin(); it != texts.end(); ++it)
        if (QLabel *l = m_figure.value(it.key()))
            l->setText(it.value());
    // D4 and B4 are cleared after the texts are set, so whatever figureTexts gives for them is not
    // shown.
    m_figure.value(QStringLiteral("D4"))->clear();
    m_figure.value(QStringLiteral("B4"))->clear();
    // The chart is only marked stale here; it is drawn now if its page is current, otherwise on
    // the next showPage(kChartPage).
    m_chartStale = true;
    if (m_pages->currentIndex() == kChartPage)
        refreshChart();
}

void Tyeni_stok_karti::setCaptionFor(const QString &code)
{
    setWindowTitle(QStringLiteral("Stok Kartı [ ") + code + QStringLiteral(" ]"));
}

// The busy notice lasts for the whole load. The steps run in order: read the record into SCRD,
// fill the editors, fill the lists, compute the figures, then switch to EDIT__ and set the
// caption.
void Tyeni_stok_karti::GooSRecord(int recId)
{
    BusyNotice notice(QStringLiteral("STOK KARTI YÜKLENİYOR... LÜTFEN BEKLEYİN..."));
    if (m_resdir.isEmpty())
        m_resdir = pictureFolder();
    CardStore::load(recId, SCRD);
    fillControls(SCRD);
    fillLists();
    computeFigures();
    RECSTATUS = EDIT__;
    setCaptionFor(SCRD.STOK_KODU);
    m_text.value(QStringLiteral("Q1"))->setFocus();
}

void Tyeni_stok_karti::showPage(int page)
{
    m_pages->setCurrentIndex(page);
    // Keeps the page buttons in step when a page is chosen from code, such as showPage(0) from
    // saveCard.
    if (auto *b = findChild<QToolButton *>(QStringLiteral("SAYBTN%1").arg(page + 1)))
        b->setChecked(true);
    const bool chart = page == kChartPage;
    if (chart)
        refreshChart();
    // The chart needs room the figures do not: the window (sized by its
    // layout) grows while it shows and shrinks back after.
    m_pages->setMinimumHeight(chart ? kChartHeight : 0);
}

// Draws at most once per computeFigures: the flag is cleared before drawing, so returning to the
// chart page does not read every movement again.
void Tyeni_stok_karti::refreshChart()
{
    if (!m_chartStale)
        return;
    m_chartStale = false;
    // A new card or one without a code has no movements to draw, so the chart is cleared instead.
    if (RECSTATUS == NEW__ || SCRD.STOK_KODU.isEmpty())
        m_chart->clear();
    else
        m_chart->setStock(SCRD.STOK_KODU);
}

bool Tyeni_stok_karti::busy() const
{
    // True while the shared progress window is visible; delete, print and the movement list then
    // return without a message.
    return Tislem_yapiliyordurlan2::instance()->isVisible();
}

// --- showing and closing ---------------------------------------------------------

void Tyeni_stok_karti::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Re-showing from the task bar leaves the fields as they were; only a showing from code
    // prepares the window again.
    if (event->spontaneous())
        return; // back from the task bar: nothing to set up again
    // The deleted flag from the last showing is reset, so closing asks about changes again.
    recdel_ = false;
    const bool fit =
        IniFile(session().settingsPath()).readBool(QStringLiteral("AYARLAR"), QStringLiteral("resimotosigdir"), false);
    m_fit->setChecked(fit);
    m_picture->setScaledContents(fit);
    m_resdir = pictureFolder();
    if (RECSTATUS == NEW__) {
        clearCard();
        showPage(0);
        fillLists();
    } else if (RECSTATUS == EDIT__) {
        // An EDIT__ showing reloads the card from the store by its record number, so the window
        // shows the stored state rather than what was left in the fields. A LOOK__ showing keeps
        // the fields as they are.
        GooSRecord(SCRD.OTOSN);
    }
}

void Tyeni_stok_karti::closeEvent(QCloseEvent *event)
{
    // No question after a delete (recdel_) or when the fields match SCRD; otherwise closing needs
    // an explicit Yes, and No is the default.
    if (!recdel_ && !SModif()
        && Msg::box(kDikkat,
                    QStringLiteral(
                        "Stok kartında değişiklikler olmuş. Değişiklikler iptal edilecek. İşleme devam edilsin mi?"),
                    Msg::Kind::Confirmation, Msg::Yes | Msg::No, Msg::No, this)
            != Msg::Yes) {
        event->ignore();
        return;
    }
    event->accept(); // hidden, not freed: the state stays for the next showing
}

// --- the buttons ------------------------------------------------------------------

void Tyeni_stok_karti::newCard()
{
    // The question is asked only when the fields differ from SCRD; an unchanged card is replaced
    // at once.
    if (!SModif()
        && Msg::box(
               kDikkat,
               QStringLiteral("\r\nAktif Stok Kartında değişiklikler yapılmış. Değişiklikler iptal edilecek.\r\n\r\n"
                              "işleme devam edilsin mi?"),
               Msg::Kind::Warning, Msg::Yes | Msg::No, Msg::No, this)
            != Msg::Yes)
        return;
    BusyNotice notice(QStringLiteral("YENİ KART AÇILIYOR... LÜTFEN BEKLEYİN..."), {m_buttons});
    clearCard();
    showPage(0);
    fillLists();
    // The status is set after clearCard and fillLists, which do not read it.
    RECSTATUS = NEW__;
}

void Tyeni_stok_karti::saveCard()
{
    // Steps run in order: write the normalised code back, check for an empty code or name, refuse
    // LOOK__ or an unchanged stored card, check the number ranges, then store.
    QLineEdit *q1 = m_text.value(QStringLiteral("Q1"));
    TStokValueAllOf typed = cardFromControls();
    // The code is written back as it will be stored, before any check.
    q1->setText(storedCode(typed.STOK_KODU));
    typed.STOK_KODU = q1->text();
    // A code is needed first: an empty code reports EmptyCode even when the name is also empty,
    // and a name of only spaces counts as empty.
    if (typed.STOK_KODU.isEmpty() || typed.CINSI.trimmed().isEmpty()) {
        Msg::warning(saveMessage(typed.STOK_KODU.isEmpty() ? SaveResult::EmptyCode : SaveResult::EmptyName).text, this);
        q1->setFocus();
        return;
    }
    // Both cases return silently: a read-only card cannot be stored, and a stored card whose
    // fields match SCRD has nothing to store.
    if (RECSTATUS == LOOK__ || (RECSTATUS == EDIT__ && SModif()))
        return;
    // Numbers out of their range are refused before anything is read or written.
    QString column;
    const QString outOfRange = CardStore::rangeMessage(typed, &column);
    if (!outOfRange.isEmpty()) {
        Msg::warning(outOfRange, this);
        if (CurrencyEdit *field = m_number.value(controlOf(column))) {
            // The opening balance fields sit on the first figures page.
            if (field->objectName().startsWith(u'D'))
                showPage(0);
            field->setFocus();
        }
        return;
    }

    BusyNotice notice(QStringLiteral("STOK KARTI KADEDİLİYOR... LÜTFEN BEKLEYİN..."), {m_buttons});
    SaveOutcome o = CardStore::save(typed, SCRD, RECSTATUS);
    if (o.result == SaveResult::NameTaken) {
        const ScreenMessage m = saveMessage(o.result);
        if (Msg::box(m.caption, m.text, Msg::Kind::Warning, Msg::Yes | Msg::No, Msg::No, this) != Msg::Yes)
            return;
        // After a Yes the store is called again with the last argument set; a No leaves the card
        // unsaved and the fields as typed.
        o = CardStore::save(typed, SCRD, RECSTATUS, true);
    }
    // Checked before the result, so the frame is cleared for any outcome that reports a missing
    // picture.
    if (!o.missingPicture.isEmpty()) {
        Msg::warning(QStringLiteral("\r\nResim Bulunmadı:\r\n") + o.missingPicture, this);
        removePicture();
    }
    if (o.result == SaveResult::Saved) {
        SCRD = o.card;
        // The controls show what was stored (texts cut to their columns); the
        // picture stays on screen, only its reference may have changed.
        const QPixmap shown = m_picture->pixmap();
        const QString ref = o.card.RESADI;
        fillControls(SCRD);
        if (!shown.isNull() && !ref.isEmpty()) {
            m_picture->setPixmap(shown);
            m_pictureRef = ref;
            m_picture->setToolTip(ref);
        }
        RECSTATUS = EDIT__;
        setCaptionFor(SCRD.STOK_KODU);
        // A new code or opening balance changes the figures beside the fields.
        computeFigures();
        // The record number is emitted after the caption and figures are updated, for other
        // screens that list cards.
        Q_EMIT cardSaved(SCRD.OTOSN);
        return;
    }
    if (o.result == SaveResult::Unchanged)
        return;
    if (o.result == SaveResult::ChangedElsewhere) {
        // Never overwritten: the other save stands, and the card shows it.
        const ScreenMessage m = saveMessage(o.result, RECSTATUS);
        Msg::box(m.caption, m.text, Msg::Kind::Warning, Msg::Ok, Msg::NoButton, this);
        GooSRecord(SCRD.OTOSN);
        return;
    }
    const ScreenMessage m = saveMessage(o.result, RECSTATUS);
    // Messages without a caption go through a plain warning; for OutOfRange the store's own range
    // text is shown instead of the generic one.
    if (m.caption.isEmpty())
        Msg::warning(o.result == SaveResult::OutOfRange ? o.rangeMessage : m.text, this);
    else
        Msg::box(m.caption, m.text, m.errorIcon ? Msg::Kind::Error : Msg::Kind::Warning, Msg::Ok, Msg::NoButton, this);
}

void Tyeni_stok_karti::deleteCard()
{
    if (busy())
        return;
    // A new card has nothing stored to delete.
    if (RECSTATUS == NEW__) {
        Msg::box(kDikkat, kNewMode, Msg::Kind::Warning, Msg::Ok, Msg::NoButton, this);
        return;
    }
    if (Msg::box(kDikkat, QStringLiteral("\r\nAktif Stok Kartı Silinecek.\r\n\r\nişleme devam edilsin mi?"),
                 Msg::Kind::Warning, Msg::Yes | Msg::No, Msg::No, this)
        != Msg::Yes)
        return;
    int linked = 0;
    // The three results each end the method: Linked shows how many records use the card and keeps
    // it, Failed keeps it, and Deleted sets recdel_ before close so closeEvent does not ask about
    // changes.
    switch (CardStore::remove(SCRD, &linked)) {
    case DeleteResult::Linked:
        Msg::box(kDikkat, linkedMessage(linked), Msg::Kind::Warning, Msg::Ok, Msg::NoButton, this);
        return;
    case DeleteResult::Failed: Msg::warning(QStringLiteral("\r\nKayıt silinemedi."), this); return;
    case DeleteResult::Deleted:
        Msg::warning(QStringLiteral("\r\nİşlem tamamlandı."), this);
        recdel_ = true;
        close();
        return;
    }
}

void Tyeni_stok_karti::undoChanges()
{
    // A new card has no stored values to return to.
    if (RECSTATUS == NEW__) {
        Msg::box(kDikkat, kNewMode, Msg::Kind::Warning, Msg::Ok, Msg::NoButton, this);
        return;
    }
    if (SModif()) {
        Msg::information(QStringLiteral("\r\nHerhangi bir değişiklik olmamış."), this);
        return;
    }
    // The buttons are disabled while the fields refill, so addPicture and clearPicture, which
    // check m_buttons, ignore clicks in between.
    m_buttons->setEnabled(false);
    fillControls(SCRD);
    m_buttons->setEnabled(true);
}

StockCardPrintData Tyeni_stok_karti::printData() const
{
    StockCardPrintData d;
    // Each name is looked up in the text, combo, number and figure maps in that order; a name in
    // none of them prints as empty. Numbers print through their display format, as the editor
    // shows them without focus.
    auto t = [this](const char *n) {
        const QString name = QString::fromLatin1(n);
        if (QLineEdit *e = m_text.value(name))
            return e->text();
        if (QComboBox *c = m_combo.value(name))
            return c->currentText();
        if (CurrencyEdit *e = m_number.value(name))
            return FormatFloat(e->displayFormat(), e->value()); // as shown out of focus
        if (QLabel *l = m_figure.value(name))
            return l->text();
        return QString();
    };
    d.Q1 = t("Q1"), d.Q2 = t("Q2"), d.Q4 = t("Q4"), d.Q5 = t("Q5"), d.Q6 = t("Q6");
    d.Q9 = t("Q9"), d.Q10 = t("Q10"), d.Q11 = t("Q11");
    d.Q12 = t("Q12"), d.Q13 = t("Q13"), d.Q14 = t("Q14"), d.Q15 = t("Q15");
    d.Q16 = t("Q16"), d.Q17 = t("Q17"), d.Q18 = t("Q18"), d.Q19 = t("Q19"), d.Q20 = t("Q20");
    d.D1 = t("D1"), d.D2 = t("D2"), d.D3 = t("D3"), d.D4 = t("D4");
    d.G1 = t("G1"), d.G2 = t("G2"), d.G3 = t("G3"), d.G4 = t("G4");
    d.C1 = t("C1"), d.C2 = t("C2"), d.C3 = t("C3"), d.C4 = t("C4");
    d.B1 = t("B1"), d.B2 = t("B2"), d.B3 = t("B3"), d.B4 = t("B4");
    d.W1 = t("W1"), d.W2 = t("W2"), d.W3 = t("W3"), d.W4 = t("W4");
    d.W5 = t("W5"), d.W6 = t("W6"), d.W7 = t("W7"), d.W8 = t("W8");
    d.cheapestPurchase = t("E1"), d.cheapestSale = t("E2"), d.dearestPurchase = t("E3"), d.dearestSale = t("E4");
    // The printed picture comes from the stored reference in SCRD, so a picture chosen but not yet
    // saved is not printed.
    if (!SCRD.RESADI.isEmpty())
        d.storedPicture = (m_resdir.isEmpty() ? pictureFolder() : m_resdir) + SCRD.RESADI;
    return d;
}

void Tyeni_stok_karti::printCard()
{
    if (busy())
        return;
    // The second argument tells the printer whether the card is new.
    printStockCard(printData(), RECSTATUS == NEW__, this);
}

void Tyeni_stok_karti::setMovementsOpener(StockMovementsOpener opener)
{
    // An empty opener disables the button again and restores the not-ready tooltip.
    m_movements = std::move(opener);
    if (auto *moves = m_buttons->findChild<QPushButton *>(QStringLiteral("MBtn17"))) {
        moves->setEnabled(bool(m_movements));
        moves->setToolTip(m_movements ? QString() : kNotReady);
    }
}

void Tyeni_stok_karti::showMovements()
{
    // Returns silently when no opener is set, even when the button is reached by a click from
    // code.
    if (busy() || !m_movements)
        return;
    if (RECSTATUS == NEW__) {
        Msg::box(kDikkat, QStringLiteral("\r\nYeni kayıt modundasınız."), Msg::Kind::Warning, Msg::Ok, Msg::NoButton,
                 this);
        return;
    }
    // The stored card's code, and the code and name as the fields show them.
    m_movements(SCRD.STOK_KODU, m_text.value(QStringLiteral("Q1"))->text(), m_text.value(QStringLiteral("Q2"))->text(),
                this);
}

void Tyeni_stok_karti::showLastCard()
{
    // Reached by Ctrl+F2 from any control; lastCardMessage supplies both the caption and the text.
    const ScreenMessage m = lastCardMessage();
    Msg::box(m.caption, m.text, Msg::Kind::Information, Msg::Ok, Msg::NoButton, this);
}

// --- the picture --------------------------------------------------------------------

void Tyeni_stok_karti::setPicture(const QString &reference, const QString &file)
{
    // For a stored picture the reference is the card's RESADI and the file its resolved path; for
    // a newly chosen picture both are the absolute path.
    const QImage image = readPicture(file);
    if (image.isNull())
        return; // not a picture: the frame keeps its text
    m_picture->setPixmap(QPixmap::fromImage(image));
    m_pictureRef = reference;
    m_picture->setToolTip(reference);
}

void Tyeni_stok_karti::removePicture()
{
    // The pixmap goes, the placeholder text returns and the reference is emptied, so the next save
    // stores no picture.
    m_picture->clear();
    m_picture->setText(kNoPicture);
    m_pictureRef.clear();
    m_picture->setToolTip({});
}

void Tyeni_stok_karti::addPicture()
{
    // Ignored while undoChanges refills the fields with the buttons disabled.
    if (!m_buttons->isEnabled())
        return;
    QFileDialog dialog(this, QStringLiteral("En uyun Ebat : Genişlik : 147 mm    Yükseklik : 139 mm     (147x139)"));
    dialog.setObjectName(QStringLiteral("ResimAc"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setNameFilter(QStringLiteral("Resimler (*.jpg *.jpeg *.bmp)"));
    // The filter admits .jpg, .jpeg and .bmp files only.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (runModal(&dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString file = QFileInfo(dialog.selectedFiles().first()).absoluteFilePath();
    // Checked here because setPicture returns silently on an unreadable image; this way the user
    // sees which file failed.
    if (!QFileInfo(file).isFile() || readPicture(file).isNull()) {
        Msg::warning(file + QStringLiteral("\r\n") + QStringLiteral("Resim bulunamadı..."), this);
        return;
    }
    // Until a save, the reference is the absolute path; saveCard then adopts the reference the
    // store returns and keeps the pixmap on screen.
    setPicture(file, file);
}

void Tyeni_stok_karti::clearPicture()
{
    // Nothing to clear without a reference, and a read-only card keeps its picture.
    if (!m_buttons->isEnabled() || m_pictureRef.isEmpty() || RECSTATUS == LOOK__)
        return;
    // The question is asked only when the picture's file exists; a reference whose file is missing
    // is cleared without asking.
    if (QFileInfo(pictureFile(m_pictureRef, SCRD.RESADI)).isFile()) {
        const QString text = RECSTATUS == EDIT__
            ? QStringLiteral("\r\nResim silinecek.\r\n\r\nişleme devam edilsin mi?")
            : QStringLiteral("\r\nResim temizlenecek.\r\n\r\nişleme devam edilsin mi?");
        // No is the default answer; removing the picture happens only on Yes.
        if (Msg::box(QStringLiteral("Stok"), text, Msg::Kind::Warning, Msg::Yes | Msg::No, Msg::No, this) != Msg::Yes)
            return;
    }
    removePicture();
}

void Tyeni_stok_karti::showPictureOriginal()
{
    // Also reached by double-clicking the frame; nothing happens when no reference is set.
    if (m_pictureRef.isEmpty())
        return;
    const QString file = pictureFile(m_pictureRef, SCRD.RESADI);
    // One warning covers both a missing file and a viewer that could not show it.
    if (!QFileInfo(file).isFile() || !Tpicture_prew::showPicture(file, this))
        Msg::warning(file + QStringLiteral("\r\n") + QStringLiteral("Resim bulunamadı..."), this);
}

void Tyeni_stok_karti::toggleFit()
{
    const bool fit = m_fit->isChecked();
    m_picture->setScaledContents(fit);
    // Every toggle is written to the settings file at once, so the next showing starts with the
    // same choice.
    IniFile(session().settingsPath()).writeBool(QStringLiteral("AYARLAR"), QStringLiteral("resimotosigdir"), fit);
}

// --- keys ---------------------------------------------------------------------------

bool Tyeni_stok_karti::eventFilter(QObject *watched, QEvent *event)
{
    // Key presses that handleKey takes are consumed; any other event, and any key it declines,
    // goes on to the control.
    if (event->type() == QEvent::KeyPress && handleKey(watched, static_cast<QKeyEvent *>(event)))
        return true;
    if (watched == m_picture && event->type() == QEvent::MouseButtonDblClick) {
        showPictureOriginal();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void Tyeni_stok_karti::keyPressEvent(QKeyEvent *event)
{
    // Keys that reach the window itself, with no child holding focus, go through the same handler.
    if (!handleKey(this, event))
        QWidget::keyPressEvent(event);
}

bool Tyeni_stok_karti::handleKey(QObject *watched, QKeyEvent *key)
{
    // The button is pressed only when enabled, but the key counts as handled either way, so F5-F8
    // never reach the focused control.
    auto click = [this](const char *name) {
        if (auto *b = m_buttons->findChild<QPushButton *>(QString::fromLatin1(name)); b && b->isEnabled())
            b->click();
        return true;
    };
    switch (key->key()) {
    case Qt::Key_F5: return click("MBtn1");
    case Qt::Key_F6: return click("MBtn2");
    case Qt::Key_F7: return click("MBtn3");
    case Qt::Key_F8: return click("MBtn4");
    case Qt::Key_F2:
        // Only Control counts, with the keypad flag masked out: Ctrl+F2 shows the last card, while
        // Ctrl+Shift+F2 or a plain F2 returns false and passes on.
        if ((key->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier) {
            showLastCard();
            return true;
        }
        return false;
    case Qt::Key_Return:
    // Enter and Return are passed to ScreenKeys::moveOnEnter with the window and the watched
    // control.
    case Qt::Key_Enter: return ScreenKeys::moveOnEnter(this, watched, key);
    default: break;
    }
    QLineEdit *q1 = m_text.value(QStringLiteral("Q1"));
    // Only a single typed character in Q1, without Ctrl or Alt, goes on; every other key is left
    // to the control.
    if (watched != q1 || key->text().size() != 1 || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return false;
    if (key->text().at(0) != u'*')
        return false; // letters turn upper case as they go in (ScreenKeys::upperCase)
    // The star is never typed: the field takes nextCode() in its place, and focus moves on to the
    // name (Q2).
    q1->setText(nextCode());
    m_text.value(QStringLiteral("Q2"))->setFocus();
    return true;
}
