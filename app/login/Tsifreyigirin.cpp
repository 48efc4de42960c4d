/*
 * Runs the frameless login window. It lists the companies from CompanyList and lets the user pick
 * one, asking its password when the row requires one. On login it checks the password through
 * CompanyService, reaches a server company's server through ServerPasswordDialog, enters the
 * company, records the time and accepts. Each programmatic show runs prepareShowing once, which
 * opens the company list, reads the colour settings and reloads the rows. The window slides
 * between a narrow and a wide width to reveal the company-operations column. Its right-click menu
 * changes the colours, applies them to every child and saves them.
 */
#include "app/login/Tsifreyigirin.h"

#include "admin/SettingsFailure.h"
#include "admin/Tgecici_dosyalar.h"
#include "app/AboutBox.h"
#include "app/Startup.h"
#include "app/login/LoginTextButton.h"
#include "app/login/ServerPasswordDialog.h"
#include "data/CompanyService.h"
#include "data/Session.h"
#include "dialogs/Messages.h"
#include "dialogs/ModalRunner.h"
#include "dialogs/Tiletisim_formu.h"
#include "platform/ini/IniFile.h"
#include "platform/number/Formats.h"
#include "platform/widgets/BackgroundDrag.h"
#include "platform/widgets/ScreenKeys.h"

#include <QApplication>
#include <QColorDialog>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QVariantAnimation>

namespace {

// The outline's extent in window coordinates; a narrow window clips it on the right.
constexpr int kOutlineLeft = 10;
constexpr int kOutlineTop = 9;
constexpr int kOutlineRight = 691;
constexpr int kOutlineBottom = 372;
constexpr int kCornerRadius = 18;
// Wider than this counts as open when the widen button is pressed.
constexpr int kWideThreshold = 470;

// The list spans y 92 to 298. When the password panel is shown, the panel takes the last 62 pixels
// and the list ends 8 pixels above it. Buttons start at x 276 and the operations column at x 472.
constexpr int kListX = 26;
constexpr int kListY = 92;
constexpr int kListWidth = 236;
constexpr int kListBottom = 298;
constexpr int kPanelHeight = 62;
constexpr int kButtonX = 276;
constexpr int kButtonWidth = 154;
constexpr int kOperationsX = 472;

// The warning shown by hasCompanies whenever an action needs a selected company while the list is
// empty.
const char16_t kNoCompany[] =
    u"\r\nTANIMLI HİÇBİR KULLANICI YOK...\r\n\r\nKullanıcı işlemlerini kullanarak Yeni bir kullanıcı tanımlayınız.";

void setColour(QWidget *w, QPalette::ColorRole role, const QColor &c)
{
    QPalette pal = w->palette();
    pal.setColor(role, c);
    w->setPalette(pal);
}

// Mixes two colours channel by channel: t 0 gives a and t 1 gives b. At t 0.35, a red channel of 0
// against 1 becomes 0.35. Alpha is not mixed, so the result is opaque.
QColor blend(const QColor &a, const QColor &b, qreal t)
{
    const auto mix = [t](float x, float y) { return float(x + (y - x) * t); };
    return QColor::fromRgbF(mix(a.redF(), b.redF()), mix(a.greenF(), b.greenF()), mix(a.blueF(), b.blueF()));
}

QLabel *makeLabel(const QString &name, const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

// A server company's row carries where it lives ("host:port/database").
constexpr int kPlaceRole = Qt::UserRole + 1;

// The smaller font for a server row's second line, at 85% of the row's point size.
QFont placeFont(const QFont &base)
{
    QFont f = base;
    f.setPointSizeF(base.pointSizeF() * 0.85);
    return f;
}

// Rows a little taller than the text, so the dots of a capital "Ö" or "İ"
// do not touch the edge of the selected row. A server company's row shows
// its server on a second, smaller line.
class PaddedRows : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Adds 4 pixels to every row and, for a server row, one more line in the smaller font.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index) + QSize(0, 4);
        if (!index.data(kPlaceRole).toString().isEmpty())
            size.rheight() += QFontMetrics(placeFont(option.font)).height();
        return size;
    }
    // Plain rows are left to the base delegate. For a server row, the style draws the background
    // and selection with the text removed. The name is then drawn elided on the right. The place
    // is drawn 10 pixels in on the line below, elided in the middle, so both its start and its end
    // stay visible.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QString place = index.data(kPlaceRole).toString();
        if (place.isEmpty()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem opt(option);
        initStyleOption(&opt, index);
        const QString text = opt.text;
        opt.text.clear();
        const QWidget *view = opt.widget;
        QStyle *style = view ? view->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, view);

        const bool selected = opt.state & QStyle::State_Selected;
        painter->save();
        painter->setPen(opt.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        const QRect r = opt.rect.adjusted(4, 2, -4, -2);
        const QFontMetrics main(opt.font);
        painter->setFont(opt.font);
        painter->drawText(QRect(r.left(), r.top(), r.width(), main.height()), Qt::AlignLeft | Qt::AlignVCenter,
                          main.elidedText(text, Qt::ElideRight, r.width()));
        const QFont small = placeFont(opt.font);
        const QFontMetrics smallMetrics(small);
        painter->setFont(small);
        painter->drawText(QRect(r.left() + 10, r.top() + main.height(), r.width() - 10, smallMetrics.height()),
                          Qt::AlignLeft | Qt::AlignVCenter,
                          smallMetrics.elidedText(place, Qt::ElideMiddle, r.width() - 10));
        painter->restore();
    }
};

} // namespace

// The order matters: the theme is set before the widgets exist, applyColours needs them built, and
// layoutForWidth needs the panel and corner buttons in place.
Tsifreyigirin::Tsifreyigirin(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("sifreyigirin"));
    new BackgroundDrag(this); // dragged by its background
    setWindowTitle(QStringLiteral("Kullanıcı İşlemleri"));
    // A window of its own (so it has a task bar entry) without the system frame.
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    // Fixed height; the width only changes through the widen button.
    setMinimumSize(kNarrowWidth, kHeight);
    setMaximumSize(kWideWidth, kHeight);
    resize(kNarrowWidth, kHeight);

    m_colours = LoginColours::theme(1);
    buildWidgets();
    applyColours();
    layoutForWidth();
}

Tsifreyigirin::~Tsifreyigirin() = default;

// Places every child by fixed coordinates rather than layouts. layoutForWidth later moves only the
// corner buttons and the widen button, and changes the list's height.
void Tsifreyigirin::buildWidgets()
{
    m_title = makeLabel(QStringLiteral("baslik"), QStringLiteral("DEZI + VAVERU"), this);
    QFont titleFont = m_title->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.5);
    titleFont.setBold(true);
    m_title->setFont(titleFont);
    m_title->setGeometry(kListX, 14, 300, 28);

    m_date = makeLabel(QStringLiteral("tarih"), QString(), this);
    m_date->setGeometry(kListX, 44, 330, 18);

    m_listCaption = makeLabel(QStringLiteral("tanimli_sirketler"), QStringLiteral("Tanımlı Şirketler"), this);
    m_listCaption->setGeometry(kListX, 72, kListWidth, 18);

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("kullanicilar"));
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setItemDelegate(new PaddedRows(m_list));
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    // The viewport filter lets a click in the list hand focus to the password field; see
    // eventFilter.
    m_list->viewport()->installEventFilter(this);
    m_listCaption->setBuddy(m_list);
    m_list->setAccessibleName(m_listCaption->text());
    connect(m_list, &QListWidget::currentRowChanged, this, [this] { onRowChanged(); });
    // The list has its own menu with about and contact, so right-clicking it does not open the
    // window's colour menu. The menu is built per click and deleted after exec returns.
    connect(m_list, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        QMenu *menu = buildListMenu(this);
        menu->exec(m_list->viewport()->mapToGlobal(pos));
        delete menu;
    });

    m_panel = new QFrame(this);
    m_panel->setObjectName(QStringLiteral("parolapanel"));
    m_panel->setAutoFillBackground(true);
    m_panel->setGeometry(kListX, kListBottom - kPanelHeight, kListWidth, kPanelHeight);
    m_passwordLabel = makeLabel(QStringLiteral("parolaniz"), QStringLiteral("Parolanız?"), m_panel);
    m_passwordLabel->setGeometry(10, 6, 200, 18);
    m_password = new QLineEdit(m_panel);
    m_password->setObjectName(QStringLiteral("sifre"));
    ScreenKeys::passwordEcho(m_password);
    m_password->setGeometry(10, 28, 180, 24);
    m_passwordLabel->setBuddy(m_password);
    m_reminder = new LoginTextButton(QStringLiteral("?"), m_panel);
    m_reminder->setObjectName(QStringLiteral("gizlisoru"));
    m_reminder->setToolTip(QStringLiteral("Gizli sorunuzu görmek için tıklayın..."));
    m_reminder->setAccessibleName(QStringLiteral("Gizli soru"));
    m_reminder->setGeometry(198, 28, 28, 24);
    connect(m_reminder, &QAbstractButton::clicked, this, &Tsifreyigirin::showReminder);

    struct ButtonDef
    {
        const char *name;
        const char16_t *text;
    };
    const ButtonDef defs[] = {
        {"giris", u"ŞİRKET GİRİŞİ"},
        {"yenisirket", u"YENİ ŞİRKET OLUŞTUR"},
        {"sifredegistir", u"ŞİFRE DEĞİŞTİR"},
        {"iletisim", u"İLETİŞİM FORMU"},
        {"hakkinda", u"HAKKINDA"},
    };
    // Main buttons are 30 pixels high, every 40 pixels from the list's top: 92, 132, 172, 212 and
    // 252. The connects below index m_buttons in the order of defs, so reordering defs rewires
    // them.
    int y = kListY;
    for (const ButtonDef &d : defs) {
        auto *b = new LoginTextButton(QString::fromUtf16(d.text), this);
        b->setObjectName(QLatin1String(d.name));
        b->setGeometry(kButtonX, y, kButtonWidth, 30);
        y += 40;
        m_buttons << b;
    }
    connect(m_buttons[0], &QAbstractButton::clicked, this, &Tsifreyigirin::login);
    connect(m_buttons[1], &QAbstractButton::clicked, this,
            [this] { openCompanyDialog(Tkullanici_islemleri::Page::Yeni_Kullanici); });
    connect(m_buttons[2], &QAbstractButton::clicked, this,
            [this] { openCompanyDialog(Tkullanici_islemleri::Page::Sifre_Degistir); });
    connect(m_buttons[3], &QAbstractButton::clicked, this, &Tsifreyigirin::showContact);
    connect(m_buttons[4], &QAbstractButton::clicked, this, &Tsifreyigirin::showAbout);

    m_version = makeLabel(QStringLiteral("surum"),
                          Msg::displayText(QStringLiteral("Zezuzur ") + QLatin1String(kProgramVersion)
                                           + QStringLiteral("\r\nGüncelleme : 03-07-18")),
                          this);
    m_version->setGeometry(kListX, 316, 300, 38);

    m_minimise = new LoginTextButton(QStringLiteral("_"), this);
    m_minimise->setObjectName(QStringLiteral("kucult"));
    m_minimise->setAccessibleName(QStringLiteral("Simge durumuna küçült"));
    m_minimise->setToolTip(m_minimise->accessibleName());
    connect(m_minimise, &QAbstractButton::clicked, this, &QWidget::showMinimized);
    m_close = new LoginTextButton(QStringLiteral("X"), this);
    m_close->setObjectName(QStringLiteral("kapat"));
    m_close->setAccessibleName(QStringLiteral("Kapat"));
    m_close->setToolTip(QStringLiteral("Kapat [F12]"));
    connect(m_close, &QAbstractButton::clicked, this, &Tsifreyigirin::cancel);
    ScreenKeys::closeOnF12(this, [this] { cancel(); });

    m_widen = new LoginTextButton(QStringLiteral("›"), this);
    m_widen->setObjectName(QStringLiteral("genislet"));
    m_widen->setAccessibleName(QStringLiteral("Şirket işlemlerini göster"));
    m_widen->setToolTip(m_widen->accessibleName());
    connect(m_widen, &QAbstractButton::clicked, this, &Tsifreyigirin::toggleWidth);

    // The company-operations column lives in the extra width.
    m_operations = new QWidget(this);
    m_operations->setObjectName(QStringLiteral("sirketislemleri"));
    m_operations->setGeometry(kOperationsX, 72, 190, 220);
    m_operationsCaption = makeLabel(QStringLiteral("sirketislemleri_baslik"), QStringLiteral("Şirket İşlemleri"),
                                    m_operations);
    QFont bold = m_operationsCaption->font();
    bold.setBold(true);
    m_operationsCaption->setFont(bold);
    m_operationsCaption->setGeometry(0, 0, 190, 18);
    const ButtonDef ops[] = {
        {"aktifsifre", u"Aktif Şirketin Şifresini Değiştir"},
        {"aktifad", u"Aktif Şirketin Adını Değiştir"},
        {"aktifsil", u"Aktif Şirketi Fiziksel Olarak Sil"},
        {"gecicidosyalar", u"Geçici Dosyaları Sil"},
    };
    // Operation items are laid out without a frame every 30 pixels under the caption: 24, 54, 84
    // and 114. Their connects also rely on the order of ops.
    y = 24;
    for (const ButtonDef &d : ops) {
        auto *b = new LoginTextButton(QString::fromUtf16(d.text), m_operations);
        b->setObjectName(QLatin1String(d.name));
        b->setFramed(false);
        b->setGeometry(0, y, 190, 26);
        y += 30;
        m_operationItems << b;
    }
    connect(m_operationItems[0], &QAbstractButton::clicked, this,
            [this] { openCompanyDialog(Tkullanici_islemleri::Page::Sifre_Degistir); });
    connect(m_operationItems[1], &QAbstractButton::clicked, this,
            [this] { openCompanyDialog(Tkullanici_islemleri::Page::Degis); });
    connect(m_operationItems[2], &QAbstractButton::clicked, this,
            [this] { openCompanyDialog(Tkullanici_islemleri::Page::Sil); });
    connect(m_operationItems[3], &QAbstractButton::clicked, this, [this] { Tgecici_dosyalar::showDialog(this); });
    // The operations column stays hidden until the window is widened, and the panel stays hidden
    // until a row asks for a password.
    m_operations->hide();
    m_panel->hide();

    m_slide = new QVariantAnimation(this);
    // Each animation step resizes the window, and resizeEvent then moves the corner buttons and
    // reshapes the mask.
    connect(m_slide, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) { resize(v.toInt(), kHeight); });
    // Decided from the width actually reached, not the target, so a slide that toggleWidth stops
    // midway still leaves the column and arrow consistent.
    connect(m_slide, &QVariantAnimation::finished, this, [this] {
        const bool wide = width() > kWideThreshold;
        m_operations->setVisible(wide);
        m_widen->setText(wide ? QStringLiteral("‹") : QStringLiteral("›"));
        m_widen->setAccessibleName(wide ? QStringLiteral("Şirket işlemlerini gizle")
                                        : QStringLiteral("Şirket işlemlerini göster"));
        m_widen->setToolTip(m_widen->accessibleName());
    });

    // Tab order runs: list, password, question button, main buttons, widen button, operation
    // items, then minimise and close.
    setTabOrder(m_list, m_password);
    setTabOrder(m_password, m_reminder);
    QWidget *previous = m_reminder;
    for (LoginTextButton *b : std::as_const(m_buttons)) {
        setTabOrder(previous, b);
        previous = b;
    }
    setTabOrder(previous, m_widen);
    previous = m_widen;
    for (LoginTextButton *b : std::as_const(m_operationItems)) {
        setTabOrder(previous, b);
        previous = b;
    }
    setTabOrder(previous, m_minimise);
    setTabOrder(m_minimise, m_close);
}

// The right edge is clamped to the window: at width 500 the content ends at x 499 instead of 691.
// Left, top and bottom stay fixed.
QRect Tsifreyigirin::contentRect() const
{
    return QRect(QPoint(kOutlineLeft, kOutlineTop), QPoint(qMin(kOutlineRight, width() - 1), kOutlineBottom));
}

void Tsifreyigirin::layoutForWidth()
{
    const QRect content = contentRect();
    const int right = content.right();
    m_close->setGeometry(right - 30, 16, 22, 20);
    m_minimise->setGeometry(right - 56, 16, 22, 20);
    m_widen->setGeometry(right - 22, 160, 16, 56);

    const bool panel = !m_panel->isHidden();
    // List height: 298 - 62 - 8 - 92 = 136 pixels with the panel shown, and 298 - 92 = 206 without
    // it.
    m_list->setGeometry(kListX, kListY, kListWidth, (panel ? kListBottom - kPanelHeight - 8 : kListBottom) - kListY);

    QPainterPath outline;
    // Grown by one pixel right and down because a QRect's right and bottom are inclusive. The
    // shape then covers the last column and row that are painted.
    outline.addRoundedRect(QRectF(content.adjusted(0, 0, 1, 1)), kCornerRadius, kCornerRadius);
    // The offscreen platform (tests, screenshots) has no window shapes.
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        setMask(QRegion(outline.toFillPolygon().toPolygon()));
}

void Tsifreyigirin::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    layoutForWidth();
}

void Tsifreyigirin::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF content = QRectF(contentRect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath outline;
    outline.addRoundedRect(content, kCornerRadius, kCornerRadius);

    if (!m_picture.isNull()) {
        p.save();
        p.setClipPath(outline);
        // Fill the whole outline, cutting what does not fit rather than stretching.
        const QSize fitted = m_picture.size().scaled(contentRect().size(), Qt::KeepAspectRatioByExpanding);
        // Anchored at the content's top left, so the clip cuts the excess of the scaled picture on
        // the right and bottom.
        const QRect target(QPoint(contentRect().left(), contentRect().top()), fitted);
        p.drawPixmap(target, m_picture);
        p.restore();
    } else {
        // Without a picture, the outline is filled with a gradient. It runs from the list
        // background mixed 35% toward the panel colour and lightened, to the list background
        // darkened.
        const QColor base = m_colours[LoginColours::tanimlikulzemin];
        QLinearGradient gradient(content.topLeft(), content.bottomRight());
        gradient.setColorAt(0.0, blend(base, m_colours[LoginColours::pzemin], 0.35).lighter(112));
        gradient.setColorAt(1.0, base.darker(165));
        p.fillPath(outline, gradient);
    }
    p.setPen(QPen(m_colours[LoginColours::mcizgirenk], 1.5));
    p.drawPath(outline);
}

void Tsifreyigirin::showEvent(QShowEvent *event)
{
    // Centred on the screen's available area only on the first show; later shows keep the position
    // the user dragged it to.
    if (!m_centred) {
        m_centred = true;
        if (QScreen *s = screen())
            move(s->availableGeometry().center() - QPoint(width() / 2, height() / 2));
    }
    QDialog::showEvent(event);
    // Installed on the whole application so the window's key handling sees presses in any child
    // first; a programmatic hide removes it.
    qApp->installEventFilter(this);
    // prepareShowing runs once per programmatic show. m_prepared is cleared only when the program
    // hides the window, so the next exec loads the list afresh. A spontaneous hide from the window
    // system keeps the loaded state.
    if (!event->spontaneous() && !m_prepared) {
        m_prepared = true;
        prepareShowing();
    }
}

void Tsifreyigirin::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    if (!event->spontaneous()) {
        qApp->removeEventFilter(this);
        m_prepared = false;
    }
}

void Tsifreyigirin::prepareShowing()
{
    // Cleared first, so a failure below leaves the window reporting no entered company.
    m_entered = false;
    QString error;
    if (!CompanyList::openConnection(&error)) {
        Msg::box(QStringLiteral("Hata"),
                 QStringLiteral("Hata Oluştu ! BDE 'yi yönetici modunda kurduğunuzdan emin olunuz !\r\n\r\n") + error,
                 Msg::Kind::Error, Msg::Ok, Msg::NoButton, this);
        // The list is emptied so that nothing can be entered from the rows of an earlier showing.
        m_rows.clear();
        m_list->clear();
        // Closing from inside the show would leave a starting exec() waiting.
        QMetaObject::invokeMethod(this, &Tsifreyigirin::cancel, Qt::QueuedConnection);
        return;
    }

    loadColours();
    applyColours();
    m_date->setText(QStringLiteral("Bugün : ") + formatDateLong(QDate::currentDate()));

    // When the table cannot be ensured, the list is left empty. onRowChanged then hides the panel
    // and disables the question button.
    if (!CompanyList::ensureTable()) {
        Msg::warning(QStringLiteral("Kullanıcı dosyası blunamadı."), this);
        m_rows.clear();
        m_list->clear();
        onRowChanged();
        return;
    }
    // Leftovers are removed and interrupted deletions put back before the list is read, so the
    // restored companies appear in it.
    putBackInterruptedWork();
    // -1 is passed as the kept id, so the first row becomes current unless some row carries that
    // id.
    reloadCompanies(-1);
}

void Tsifreyigirin::putBackInterruptedWork()
{
    const CompanyService::Folders folders = CompanyService::Folders::current();
    CompanyService::removeLeftovers(folders);
    const QStringList restored = CompanyService::restoreInterruptedDeletions(folders);
    if (restored.isEmpty())
        return;
    Msg::information(QStringLiteral("\r\nYarıda kalmış bir şirket silme işlemi bulundu.\r\n"
                                    "Şu şirketlerin dosyaları yedekten geri yüklendi:\r\n\r\n")
                         + restored.join(QStringLiteral("\r\n")),
                     this);
}

void Tsifreyigirin::loadColours()
{
    // Starts from theme 1 so every role and the picture have values before the settings are read
    // over them. With no settings file, theme 1 is used as it is.
    m_colours = LoginColours::theme(1);
    const IniFile ini(session().settingsPath());
    if (ini.exists())
        m_colours.read(ini);
    const QString path = loginPicturePath(session().programDir, m_colours.picture);
    // An empty path or a missing file leaves the pixmap null, and paintEvent then draws the
    // gradient.
    m_picture = (!path.isEmpty() && QFile::exists(path)) ? QPixmap(path) : QPixmap();
}

void Tsifreyigirin::applyColours()
{
    const LoginColours &c = m_colours;
    // findChildren also reaches buttons inside the panel and the operations column. The question
    // button is then given the label colour for both its states.
    const auto buttons = findChildren<LoginTextButton *>();
    for (LoginTextButton *b : buttons)
        b->setColours(c[LoginColours::mcizgirenk], c[LoginColours::myazirenk], c[LoginColours::myazirenkuzerinde]);
    m_reminder->setColours(c[LoginColours::mcizgirenk], c[LoginColours::petiket], c[LoginColours::petiket]);

    for (QLabel *label : {m_title, m_date, m_version, m_listCaption, m_operationsCaption})
        setColour(label, QPalette::WindowText, c[LoginColours::digeretiketrenk]);

    setColour(m_panel, QPalette::Window, c[LoginColours::pzemin]);
    setColour(m_passwordLabel, QPalette::WindowText, c[LoginColours::petiket]);
    setColour(m_password, QPalette::Base, c[LoginColours::peditcolor]);

    QPalette list = m_list->palette();
    list.setColor(QPalette::Base, c[LoginColours::tanimlikulzemin]);
    list.setColor(QPalette::Text, c[LoginColours::tanimlikulyazi]);
    // The selected row is shown in the list's colours swapped, so it reads in every theme.
    list.setColor(QPalette::Highlight, c[LoginColours::tanimlikulyazi]);
    list.setColor(QPalette::HighlightedText, c[LoginColours::tanimlikulzemin]);
    m_list->setPalette(list);
    update();
}

void Tsifreyigirin::saveColours(bool withPicture)
{
    IniFile ini(session().settingsPath());
    // The colours stay applied for this showing; the user must learn they were not kept.
    if (!m_colours.write(ini, withPicture))
        reportSettingsWriteFailure(ini.path(), this);
}

// Replaces every colour with theme n and saves it together with the theme's picture, so the
// picture changes with the theme.
void Tsifreyigirin::applyTheme(int n)
{
    m_colours = LoginColours::theme(n);
    const QString path = loginPicturePath(session().programDir, m_colours.picture);
    m_picture = QFile::exists(path) ? QPixmap(path) : QPixmap();
    applyColours();
    saveColours(true);
}

void Tsifreyigirin::chooseColour(LoginColours::Role role)
{
    QColorDialog dialog(m_colours[role], this);
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    dialog.setWindowTitle(LoginColours::menuCaption(role));
    // Offer the colours of the themes as the custom colours.
    int slot = 0;
    // Fills the dialog's custom-colour slots with the themes' colours in theme and role order. A
    // colour already placed in an earlier slot is skipped, and filling stops when the slots run
    // out.
    for (int n = 1; n <= LoginColours::kThemeCount && slot < QColorDialog::customCount(); ++n) {
        const LoginColours theme = LoginColours::theme(n);
        for (const QColor &colour : theme.colour) {
            bool known = false;
            for (int i = 0; i < slot; ++i)
                known = known || QColorDialog::customColor(i) == colour;
            if (!known && slot < QColorDialog::customCount())
                QColorDialog::setCustomColor(slot++, colour);
        }
    }
    if (runModal(&dialog) != QDialog::Accepted)
        return;
    // selectedColor is used when it is valid; otherwise the colour current in the dialog is taken.
    const QColor chosen = dialog.selectedColor().isValid() ? dialog.selectedColor() : dialog.currentColor();
    m_colours[role] = chosen;
    applyColours();
    // false: only one colour changed, so the stored picture key is left as it is.
    saveColours(false);
}

// Built per request with parent as owner; contextMenuEvent deletes it after it closes. Headings
// are disabled actions, and the R items apply themes 1 to kThemeCount.
QMenu *Tsifreyigirin::buildColourMenu(QWidget *parent)
{
    auto *menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("renkmenusu"));
    const auto heading = [menu](const QString &text) { menu->addAction(text)->setEnabled(false); };
    const auto colourItem = [this, menu](LoginColours::Role role) {
        connect(menu->addAction(LoginColours::menuCaption(role)), &QAction::triggered, this,
                [this, role] { chooseColour(role); });
    };
    heading(QStringLiteral("--- Menü ---"));
    colourItem(LoginColours::mcizgirenk);
    colourItem(LoginColours::myazirenk);
    colourItem(LoginColours::myazirenkuzerinde);
    heading(QStringLiteral("--- Parola Formu ---"));
    colourItem(LoginColours::pzemin);
    colourItem(LoginColours::petiket);
    colourItem(LoginColours::peditcolor);
    heading(QStringLiteral("--- Kullanıcı Listesi ---"));
    colourItem(LoginColours::tanimlikulyazi);
    colourItem(LoginColours::tanimlikulzemin);
    menu->addSeparator();
    colourItem(LoginColours::digeretiketrenk);
    menu->addSeparator();
    connect(menu->addAction(QStringLiteral("Varsayılan Renk Ayarları")), &QAction::triggered, this,
            [this] { applyTheme(1); });
    menu->addSeparator();
    for (int n = 1; n <= LoginColours::kThemeCount; ++n)
        connect(menu->addAction(QStringLiteral("R%1").arg(n)), &QAction::triggered, this, [this, n] { applyTheme(n); });
    return menu;
}

QMenu *Tsifreyigirin::buildListMenu(QWidget *parent)
{
    auto *menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("listemenusu"));
    connect(menu->addAction(QStringLiteral("Hakkında")), &QAction::triggered, this, &Tsifreyigirin::showAbout);
    connect(menu->addAction(QStringLiteral("İletişim Formu")), &QAction::triggered, this, &Tsifreyigirin::showContact);
    return menu;
}

void Tsifreyigirin::reloadCompanies(qint64 keepRowId)
{
    m_rows = CompanyList::load();
    {
        // Signals are blocked while the list is refilled, so onRowChanged does not run once per
        // added row; it runs once after the block ends.
        const QSignalBlocker block(m_list);
        m_list->clear();
        int current = 0;
        for (qsizetype i = 0; i < m_rows.size(); ++i) {
            m_list->addItem(CompanyList::displayText(m_rows[i], session().showCompanyNumbers));
            // A server row gets its place in kPlaceRole, which makes PaddedRows draw it on two
            // lines. Its tooltip names the user and the place.
            if (m_rows[i].onServer()) {
                QListWidgetItem *item = m_list->item(int(i));
                const ServerAddress &server = m_rows[i].server;
                item->setData(kPlaceRole, QString(QStringLiteral("sunucu: ") + CompanyService::serverPlace(server)));
                item->setToolTip(QStringLiteral("Sunucuda: ") + server.user + u'@'
                                 + CompanyService::serverPlace(server));
            }
            // The row whose id equals keepRowId becomes current, or the first row when none does.
            if (m_rows[i].rowId == keepRowId)
                current = int(i);
        }
        if (!m_rows.isEmpty())
            m_list->setCurrentRow(current);
    }
    onRowChanged();
}

const CompanyRow *Tsifreyigirin::currentCompany() const
{
    if (m_rows.isEmpty())
        return nullptr;
    const int row = m_list->currentRow();
    // A list with rows always has a current one, as a table has a current record.
    return &m_rows[row >= 0 && row < m_rows.size() ? row : 0];
}

void Tsifreyigirin::onRowChanged()
{
    // Every row change clears the typed password, so it is never tried against another company.
    m_password->clear();
    const CompanyRow *row = currentCompany();
    // The question button works only when the row has a non-blank question, and the panel shows
    // only when the row's S_SOR is set. layoutForWidth then resizes the list for the panel.
    m_reminder->setEnabled(row && !row->GSORU.trimmed().isEmpty());
    const bool asks = row && row->S_SOR;
    m_panel->setVisible(asks);
    layoutForWidth();
    // Focus is moved only while the window is visible.
    if (!isVisible())
        return;
    if (asks)
        m_password->setFocus();
    else
        m_list->setFocus();
}

// Warns and returns false when no company is listed. Every action that needs a selected row calls
// this first.
bool Tsifreyigirin::hasCompanies()
{
    if (!m_rows.isEmpty())
        return true;
    Msg::box(QStringLiteral("Dikkat"), QString::fromUtf16(kNoCompany), Msg::Kind::Warning, Msg::Ok, Msg::NoButton,
             this);
    return false;
}

void Tsifreyigirin::login()
{
    if (!hasCompanies())
        return;
    // A copy, independent of later changes to m_rows.
    const CompanyRow row = *currentCompany();
    // The kind of match, not just success, is passed on to enterCompany.
    const CompanyService::PasswordMatch match = CompanyService::matchPassword(row, m_password->text());
    if (match == CompanyService::PasswordMatch::None) {
        Msg::error(QStringLiteral("\r\nHatalı Parola girişi yaptınız."), this);
        m_password->clear();
        m_password->setFocus();
        return;
    }
    // A server company's server must answer, and take its password, before
    // the company is entered; otherwise the login stays open for the others.
    QString serverPassword;
    if (row.onServer() && !ServerPasswordDialog::connectTo(row.server, this, &serverPassword)) {
        m_list->setFocus();
        return;
    }
    // The company with where it lives (a file here or a server).
    CompanyService::enterCompany(row, match, serverPassword);
    // A failed login-time record is only logged; the company is still entered.
    if (!CompanyList::recordLogin(row.rowId, QDateTime::currentDateTime()))
        qWarning("Login time could not be recorded for company %s", qPrintable(row.KOD));
    // m_entered is set to true only here; cancel, closeEvent and prepareShowing clear it.
    m_entered = true;
    accept();
}

void Tsifreyigirin::cancel()
{
    m_entered = false;
    reject();
}

void Tsifreyigirin::showReminder()
{
    if (!hasCompanies())
        return;
    Msg::box(QStringLiteral("Gizlis Sorunuz"), currentCompany()->GSORU, Msg::Kind::Information, Msg::Ok, Msg::NoButton,
             this);
}

void Tsifreyigirin::openCompanyDialog(Tkullanici_islemleri::Page page)
{
    // Creation is allowed with an empty list, and then receives a default CompanyRow; every other
    // page needs a selected company.
    if (page != Tkullanici_islemleri::Page::Yeni_Kullanici && !hasCompanies())
        return;
    const CompanyRow *current = currentCompany();
    const CompanyRow selected = current ? *current : CompanyRow{};
    Tkullanici_islemleri::run(page, selected, this);
    // Whatever the dialog did (or refused), the list shows the file as it is now.
    reloadCompanies(selected.rowId);
}

void Tsifreyigirin::toggleWidth()
{
    // Stopping first lets a press during a slide reverse it from the current width.
    m_slide->stop();
    const int target = width() > kWideThreshold ? kNarrowWidth : kWideWidth;
    // The column is shown before widening so it appears as the window grows; hiding it waits for
    // the slide's finished handler.
    if (target == kWideWidth)
        m_operations->show();
    m_slide->setStartValue(width());
    // For example, a slide from 400 to 700 pixels lasts 300 ms.
    m_slide->setEndValue(target);
    m_slide->setDuration(qAbs(target - width())); // about a pixel per millisecond
    m_slide->start();
}

void Tsifreyigirin::showAbout()
{
    showAboutBox(this);
}

void Tsifreyigirin::showContact()
{
    Tiletisim_formu::run(this);
}

void Tsifreyigirin::closeEvent(QCloseEvent *event)
{
    // Closing through the system also counts as not entered.
    m_entered = false;
    QDialog::closeEvent(event);
}

void Tsifreyigirin::contextMenuEvent(QContextMenuEvent *event)
{
    // Right-clicks outside the list open the colour menu, which is built for this click and
    // deleted when it closes.
    QMenu *menu = buildColourMenu(this);
    menu->exec(event->globalPos());
    delete menu;
}

bool Tsifreyigirin::eventFilter(QObject *watched, QEvent *event)
{
    // The window sees its keys before any of its controls does.
    if (event->type() == QEvent::KeyPress) {
        auto *w = qobject_cast<QWidget *>(watched);
        // The filter sees events of every widget in the application, so key handling is limited to
        // widgets whose window is this one.
        if (w && w->window() == this) {
            switch (static_cast<QKeyEvent *>(event)->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter: login(); return true;
            case Qt::Key_Escape: return true; // only the close button and F12 cancel the login
            default: break;
            }
        }
        // Other key presses, and any key press in another window, go on to their widget.
        return false;
    }
    // A click released in the list moves focus to the password field while the panel is showing.
    if (watched == m_list->viewport() && event->type() == QEvent::MouseButtonRelease && !m_panel->isHidden())
        m_password->setFocus();
    return QDialog::eventFilter(watched, event);
}
