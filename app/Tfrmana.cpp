/*
 * Builds and runs the main window: one band widget holds the menu bar and the icon toolbar and
 * fills the top of the screen. Menu items are made by addItem and carry object names; toolbar
 * buttons find their menu item by that name, trigger it and follow its enabled state, so the menus
 * are built before the toolbar. The work screens are made on first use and kept for the run, and
 * the stock card editor and the movement entry are shared with the browsers through source
 * callbacks. The first showing sets up the workspace and reads the settings once; the toolbar look
 * lives in the Coolbar section of the settings file, and closing passes through the exit checks.
 */
#include "app/Tfrmana.h"

#include "app/AboutBox.h"
#include "app/Settings.h"
#include "app/Startup.h"
#include "app/move/Tsirket_tasi.h"
#include "admin/BackupActions.h"
#include "admin/BackupDialog.h"
#include "admin/BackupReminder.h"
#include "admin/MaintenanceDialog.h"
#include "admin/RestoreDialog.h"
#include "admin/Tcikis_formu.h"
#include "admin/Tekran_kilit.h"
#include "admin/Tork_genel_ayarlar.h"
#include "modules/address/Tfrm_adresler.h"
#include "modules/company/Tf_blg.h"
#include "modules/notes/NotesScreens.h"
#include "modules/rates/Tkur_getir.h"
#include "modules/rates/Tkur_girisi.h"
#include "movements/onestock/Thareketleri_gosterem.h"
#include "stock/browser/CardSortKeysNotice.h"
#include "stock/browser/Tstok_karti.h"
#include "stock/card/Tyeni_stok_karti.h"
#include "stock/import/Tininex.h"
#include "movements/entry/Tyeni_stok_hareketi.h"
#include "movements/browser/Tstok_hareketleri.h"
#include "movements/transfer/Tdevir_tarihislemleri.h"
#include "quick/entry/Thizli_stok_girisi.h"
#include "quick/exit/Thizli_stok_cik.h"
#include "data/TDATALAR.h"
#include "data/TDATA_TABLOLAR.h"
#include "stock/definitions/Tbirimler_formu.h"
#include "stock/definitions/Tfiyatbelirle.h"
#include "stock/definitions/Tkdv_orani_degis.h"
#include "data/DataReport.h"
#include "data/RecordHelpers.h"
#include "data/WorkTables.h"
#include "dialogs/Messages.h"
#include "dialogs/ModalRunner.h"
#include "dialogs/Tiletisim_formu.h"
#include "dialogs/Tucretsiz_yazilimlar_icin_bilgi.h"
#include "data/Session.h"
#include "platform/ini/IniFile.h"
#include "platform/sqlite/Database.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QStyle>
#include <QToolBar>

namespace {

// Shown as tooltip and status tip on every item made without an action.
const QString kNotReady = QStringLiteral("Bu ekran henüz hazır değil.");
// The menu font of the constructor and of resetToolbarLook.
const QString kDesignedFont = QStringLiteral("MS Sans Serif");

// Section of the settings file for every toolbar look key: picture path, font, size and style.
QString coolbar()
{
    return QStringLiteral("Coolbar");
}

// Starts one of the maker's programs from the program directory, or says it is missing.
void startProgram(const QString &exe)
{
    // programDir is joined without a separator, so it must end with one; a missing file and a
    // start that fails give the same message.
    const QString path = session().programDir + exe;
    if (!QFileInfo::exists(path) || !QProcess::startDetached(path, {}, session().programDir))
        Msg::error(QStringLiteral("\r\nDosya bulunamadı.\r\n\r\n") + exe);
}

// Shows one of the run's screens in front of the others.
void bringUp(QWidget *screen)
{
    screen->show();
    screen->raise();
    screen->activateWindow();
}

} // namespace

// The flags offer minimize and close but no maximize button; firstShowing also restores a
// maximized window.
Tfrmana::Tfrmana(QWidget *parent)
    : QMainWindow(parent,
                  Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                      | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmana"));
    setWindowTitle(captionFor(session().companyName));

    // Holds the toolbar picture as its palette's window brush, which auto-fill paints behind the
    // menu and the toolbar.
    m_band = new QWidget(this);
    m_band->setObjectName(QStringLiteral("CoolBar1"));
    m_band->setAutoFillBackground(true);
    auto *layout = new QHBoxLayout(m_band);
    layout->setContentsMargins(2, 1, 2, 1);
    layout->setSpacing(6);
    m_menu = new QMenuBar(m_band);
    m_menu->setObjectName(QStringLiteral("MainMenu1"));
    // Keeps the menu inside the band rather than in a platform-wide menu bar.
    m_menu->setNativeMenuBar(false);
    // The designed 11 points were for a narrow bitmap face; the substitute face is wider.
    QFont menuFont(kDesignedFont, 10);
    m_menu->setFont(menuFont);
    m_tools = new QToolBar(m_band);
    m_tools->setObjectName(QStringLiteral("ToolBar2"));
    m_tools->setIconSize(QSize(22, 22));
    // Fixed width, so the stretch after it takes the rest of the band and the buttons sit next to
    // the menu.
    m_tools->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    layout->addWidget(m_menu);
    layout->addWidget(m_tools);
    layout->addStretch(1);
    setCentralWidget(m_band);

    // Made now because the closures below and other screens read its values on each call.
    m_generalSettings = new Tork_genel_ayarlar(this);
    m_priceChooser = new Tfiyatbelirle(this);
    m_quickExit = new Thizli_stok_cik(this);
    m_quickExit->setPriceChoice([this] { return m_generalSettings->FIY6(); });
    // The callbacks are read when used, so the dataset lookup works once setDataModules has run
    // after this constructor; until then it gives null.
    m_notes = new NotesScreens(
        {[this] { return m_modules.datalar ? m_modules.datalar->TLISTNTLR : nullptr; },
         [this](const QString &condition) { return RC_foras(QStringLiteral("Notlar"), condition); },
         [this] { return m_generalSettings->AY9(); }, [this] { return m_generalSettings->GUN5(); }},
        this);
    // Must come first: buildToolbar finds the menu items by object name.
    buildMenus();
    buildToolbar();
}

// E.g. company "ABC" gives the program name, the version and then " [ Aktif Şirket: ABC ]".
QString Tfrmana::captionFor(const QString &companyName)
{
    return QStringLiteral("Vari Roviz ") + QString::fromLatin1(kProgramVersion) + QStringLiteral(" [ Aktif Şirket: ")
        + companyName + QStringLiteral(" ]");
}

// An item with a callback runs it on trigger, with this window as the connection's context; one
// without is disabled and shows kNotReady. The object name is what action() and the toolbar look
// it up by.
QAction *Tfrmana::addItem(QMenu *menu, const QString &name, const QString &caption, std::function<void()> run)
{
    QAction *a = menu->addAction(caption);
    a->setObjectName(name);
    if (run) {
        connect(a, &QAction::triggered, this, [run] { run(); });
    } else {
        a->setEnabled(false);
        a->setToolTip(kNotReady);
        a->setStatusTip(kNotReady);
    }
    return a;
}

void Tfrmana::openNewStockCard()
{
    // Refused while visible, so RECSTATUS of an open editor is never reset here.
    if (m_stockCard && m_stockCard->isVisible()) {
        Msg::warning(QStringLiteral("\r\nSTOK FORMU AÇIK."), this);
        return;
    }
    ensureStockCard()->RECSTATUS = NEW__;
    bringUp(m_stockCard);
}

Tyeni_stok_karti *Tfrmana::ensureStockCard()
{
    // One editor for the whole run; closing it only hides it.
    if (!m_stockCard) {
        m_stockCard = new Tyeni_stok_karti(this);
        m_stockCard->setMovementsOpener(&Thareketleri_gosterem::open);
    }
    return m_stockCard;
}

void Tfrmana::openNewMovement()
{
    if (m_movementEntry && m_movementEntry->isVisible()) {
        Msg::warning(QStringLiteral("\r\nSTOK HAREKET FORMU AÇIK."), this);
        return;
    }
    ensureMovementEntry()->RECSTATUS = NEW__;
    bringUp(m_movementEntry);
}

Tyeni_stok_hareketi *Tfrmana::ensureMovementEntry()
{
    // One entry screen for the whole run; closing it only hides it.
    if (!m_movementEntry) {
        m_movementEntry = new Tyeni_stok_hareketi(this);
        // The lookup query is set only when the entry is made, so an entry made before
        // setDataModules keeps none for the run.
        if (m_modules.tablolar)
            m_movementEntry->setLookupQuery(m_modules.tablolar->SQLSTOKLIST);
        // The price choice is read at each call; with no settings dialog it is 0.
        m_movementEntry->setEntryPriceChoice([this] { return m_generalSettings ? m_generalSettings->FIY5() : 0; });
    }
    return m_movementEntry;
}

void Tfrmana::openMovementBrowser()
{
    // Made once; unlike the other screens, it is raised again even when already visible.
    if (!m_movementBrowser) {
        m_movementBrowser = new Tstok_hareketleri(this);
        m_movementBrowser->setEntrySource(
            [this](bool create) { return create ? ensureMovementEntry() : m_movementEntry; });
    }
    bringUp(m_movementBrowser);
}

void Tfrmana::openQuickEntry()
{
    if (!m_quickEntry) {
        m_quickEntry = new Thizli_stok_girisi(this);
        // Two price choices, FIY5 and FIY6 of the settings dialog, read at each call.
        m_quickEntry->setPriceChoices([this] { return m_generalSettings->FIY5(); },
                                      [this] { return m_generalSettings->FIY6(); });
        if (m_modules.tablolar)
            m_quickEntry->setLookupQuery(m_modules.tablolar->SQLSTOKLIST);
        // Its movements open in the run's one entry screen.
        m_quickEntry->setEntrySource([this](bool create) { return create ? ensureMovementEntry() : m_movementEntry; });
    }
    // Returning here keeps the lines of an open batch, since the work table below would be made
    // anew.
    if (m_quickEntry->isVisible())
        return;
    // The batch dialog's lines start from an empty work table; one that could
    // not be made has been reported.
    CreateTempTable(4);
    bringUp(m_quickEntry);
}

void Tfrmana::openStockBrowser()
{
    if (!m_stockBrowser) {
        m_stockBrowser = new Tstok_karti(this);
        m_stockBrowser->setEditorSource([this](bool create) { return create ? ensureStockCard() : m_stockCard; });
        m_stockBrowser->setMovementsOpener(&Thareketleri_gosterem::open);
    }
    // As with the batch screen, work table 9 is made anew only when the browser is not already
    // showing.
    if (m_stockBrowser->isVisible())
        return;
    // The balance reports of its menu start from an empty work table; a table
    // that could not be made has been reported, and the list still opens.
    CreateTempTable(9);
    bringUp(m_stockBrowser);
}

// findChild searches all descendants, so menu items, submenu actions and toolbar buttons are all
// found; it gives null when no object has the name.
QAction *Tfrmana::action(const QString &objectName) const
{
    return findChild<QAction *>(objectName);
}

void Tfrmana::buildMenus()
{
    // "&&" in the captions below shows one "&"; a lone "&" marks the Alt key.
    QMenu *stock = m_menu->addMenu(QStringLiteral("Stok Kart İşlemleri"));
    stock->setToolTipsVisible(true);
    addItem(stock, QStringLiteral("YeniStokKarti"), QStringLiteral("Yeni Stok Kartı"), [this] { openNewStockCard(); });
    addItem(stock, QStringLiteral("KayitliStoklar"), QStringLiteral("Kayıtlı Stoklar && Stok Raporları"),
            [this] { openStockBrowser(); });
    // Without a callback the item is disabled, and here it is hidden as well.
    addItem(stock, QStringLiteral("StokFiyatlandir"), QStringLiteral("Stok Fiyatlandır"))->setVisible(false);

    QMenu *moves = m_menu->addMenu(QStringLiteral("Stok Hareket işlemleri"));
    moves->setToolTipsVisible(true);
    addItem(moves, QStringLiteral("YeniStokHareketi"), QStringLiteral("Yeni Stok Hareketi"),
            [this] { openNewMovement(); });
    addItem(moves, QStringLiteral("KayitliHareketler"), QStringLiteral("Kayıtlı Stok Hareketleri && Raporlar"),
            [this] { openMovementBrowser(); });
    addItem(moves, QStringLiteral("TopluGirisCikis"), QStringLiteral("Toplu Stok Giriş/Çıkış"),
            [this] { openQuickEntry(); });
    addItem(moves, QStringLiteral("StokVeriAl"), QStringLiteral("Stok Veri Al && Fiyat Güncelle"),
            [this] { Tininex::openFromMenu(this); });
    addItem(moves, QStringLiteral("HizliStokCikisi"), QStringLiteral("Hızlı Stok Çıkışı"))->setVisible(false);
    QMenu *transfer = moves->addMenu(QStringLiteral("Devir İşlemleri"));
    transfer->menuAction()->setObjectName(QStringLiteral("DevirIslemleri"));
    // The whole submenu is hidden through its menu action, though its date item carries an action.
    transfer->menuAction()->setVisible(false);
    addItem(transfer, QStringLiteral("DevirHareket"), QStringLiteral("Devir İşlemleri (Stok Hareketleri İçin)"));
    addItem(transfer, QStringLiteral("DevirSifirla"), QStringLiteral("Devir Bilgi Sıfırla (Stok)"));
    addItem(transfer, QStringLiteral("DevirTarihiDuzelt"), QStringLiteral("Devir Tarihini Düzelt"),
            [this] { Tdevir_tarihislemleri::run(this); });

    QMenu *extra = m_menu->addMenu(QStringLiteral("Ek Modüller"));
    extra->setToolTipsVisible(true);
    addItem(extra, QStringLiteral("AdresDefteri"), QStringLiteral("Adres Defteri"),
            [this] { Tfrm_adresler::open(m_modules.tablolar, this); });
    addItem(extra, QStringLiteral("Notlar"), QStringLiteral("Notlar"), [this] { m_notes->openNotes(); });
    // The two rate screens work, but the menu does not offer them.
    addItem(extra, QStringLiteral("KurGirisi"), QStringLiteral("Kur Girişi"), [this] {
        Tkur_girisi::showInstance(m_modules.datalar, this);
    })->setVisible(false);
    addItem(extra, QStringLiteral("GecmisKurlar"), QStringLiteral("Geçmiş Kur Bilgileri"), [this] {
        Tkur_getir::showInstance(this);
    })->setVisible(false);

    QMenu *defs = m_menu->addMenu(QStringLiteral("Tanımlar"));
    defs->setToolTipsVisible(true);
    // Returns one action per definition page, so the three items open the same form on different
    // pages.
    const auto definitions = [this](const QString &page) {
        return [this, page] { Tbirimler_formu::run(page, m_modules.tablolar, this); };
    };
    addItem(defs, QStringLiteral("Birimler"), QStringLiteral("Birimler"), definitions(QStringLiteral("BIRIM")));
    addItem(defs, QStringLiteral("Siniflar"), QStringLiteral("Sınıflar"), definitions(QStringLiteral("SINIF")));
    addItem(defs, QStringLiteral("Gruplar"), QStringLiteral("Gruplar"), definitions(QStringLiteral("GRUP")));
    addItem(defs, QStringLiteral("GenelKdvOrani"), QStringLiteral("Genel KDV Oranı"),
            [this] { Tkdv_orani_degis::run(m_modules.tablolar, this); });

    QMenu *other = m_menu->addMenu(QStringLiteral("Diğer İşlemler"));
    other->setToolTipsVisible(true);
    addItem(other, QStringLiteral("EkranKilitle"), QStringLiteral("Ekran Kilitle"),
            [this] { Tekran_kilit::lock(this); });
    addItem(other, QStringLiteral("Yedekle"), QStringLiteral("Yedekle"), [this] { BackupDialog::run(this); });
    addItem(other, QStringLiteral("YedektenGeriYukle"), QStringLiteral("Yedekten Geri Yükle"), [this] {
        // A restore returning true closes the window; closeEvent skips the exit question while a
        // restore is pending.
        if (RestoreDialog::run(this))
            close();
    });
    addItem(other, QStringLiteral("VeriTabaniBakimi"), QStringLiteral("Veri Tabanı Bakımı"),
            [this] { MaintenanceDialog::run(this); });
    // The caption is taken once, from the company active when the menus are built.
    addItem(other, QStringLiteral("SirketTasi"), Tsirket_tasi::captionForActiveCompany(), [this] {
        // After a move, closeEvent sees the company moved and only closes the database, with no
        // exit question or backup.
        if (Tsirket_tasi::run(this))
            close();
    });

    QMenu *settings = m_menu->addMenu(QStringLiteral("Ayarlar"));
    settings->setToolTipsVisible(true);
    addItem(settings, QStringLiteral("GenelAyarlar"), QStringLiteral("Genel Ayarlar"),
            [this] { m_generalSettings->showModal(); });
    addItem(settings, QStringLiteral("FirmaBilgileri"), QStringLiteral("Firma Bilgileri"),
            [this] { Tf_blg::run(m_modules.datalar, this); });
    addItem(settings, QStringLiteral("ZeminResim"), QStringLiteral("Araç Çubuğu Zemin Resim Belirle"),
            [this] { chooseToolbarPicture(); });
    addItem(settings, QStringLiteral("FontAyarlari"), QStringLiteral("Araç Çubuğu Font Ayarları"),
            [this] { chooseToolbarFont(); });
    addItem(settings, QStringLiteral("VarsayilanAyarlar"), QStringLiteral("Varsayılan Ayarlar"),
            [this] { resetToolbarLook(); });

    QMenu *help = m_menu->addMenu(QStringLiteral("Yardım"));
    help->setToolTipsVisible(true);
    // The contact and information pages are shown without waiting.
    const auto showPage = [](QWidget *page) {
        page->show();
        page->raise();
    };
    addItem(help, QStringLiteral("IletisimFormu"), QStringLiteral("İletişim Formu"),
            [showPage] { showPage(Tiletisim_formu::instance()); });
    addItem(help, QStringLiteral("Hakkinda"), QStringLiteral("Hakkında"), [this] { showAboutBox(this); });
    addItem(help, QStringLiteral("Didudazi"), QStringLiteral("Didudazi"),
            [showPage] { showPage(Tucretsiz_yazilimlar_icin_bilgi::instance()); });
    // Opens the same contact page as the first item.
    addItem(help, QStringLiteral("DidudaziForum"), QStringLiteral("Didudazi Forum"),
            [showPage] { showPage(Tiletisim_formu::instance()); });
}

void Tfrmana::buildToolbar()
{
    struct Button
    {
        const char *name;
        const char16_t *hint;
        QStyle::StandardPixmap icon;
        const char *mirrors; // the menu item it stands for, if any
    };
    // The order of the table is the order of the buttons from left to right.
    static constexpr Button kButtons[] = {
        {"btnBelgelerim", u"Belgelerim...", QStyle::SP_DirHomeIcon, nullptr},
        {"btnYeniStok", u"Yeni Stok Kartı", QStyle::SP_FileIcon, "YeniStokKarti"},
        {"btnKayitliStoklar", u"Kayıtlı Stoklar & Stok Raporları", QStyle::SP_FileDialogDetailedView, "KayitliStoklar"},
        {"btnTopluGirisCikis", u"Toplu Stok Giriş/Çıkış", QStyle::SP_BrowserReload, "TopluGirisCikis"},
        {"btnHizliCikis", u"Hızlı Stok Çıkışı", QStyle::SP_MediaSeekForward, nullptr},
        {"btnUyariSistemi", u"Uyarı sistemi sonuçları", QStyle::SP_MessageBoxWarning, nullptr},
        {"btnNotlar", u"Notlar", QStyle::SP_FileDialogContentsView, "Notlar"},
        {"btnEkranKilitle", u"Ekran Kilitle [ Ctrl + L ]", QStyle::SP_DialogNoButton, "EkranKilitle"},
        {"btnCikis", u"Çıkış", QStyle::SP_DialogCloseButton, nullptr},
    };
    for (const Button &b : kButtons) {
        const QString hint = QString::fromUtf16(b.hint);
        // The hint is plain text; as a caption (the button's text and its
        // name for screen readers) an "&" must be doubled, or it is taken as
        // a mnemonic and dropped: "Kayıtlı Stoklar  Stok Raporları".
        QString caption = hint;
        caption.replace(u'&', QStringLiteral("&&"));
        QAction *a = m_tools->addAction(style()->standardIcon(b.icon), caption);
        a->setIconText(caption);
        a->setObjectName(QString::fromLatin1(b.name));
        a->setToolTip(hint);
        // A mirroring button triggers its menu item, copies its enabled state now and follows
        // later changes; visibility is not mirrored.
        if (b.mirrors) {
            // The names in mirrors must match object names set in buildMenus, or item is null.
            QAction *item = action(QString::fromLatin1(b.mirrors));
            connect(a, &QAction::triggered, item, &QAction::trigger);
            a->setEnabled(item->isEnabled());
            connect(item, &QAction::enabledChanged, a, &QAction::setEnabled);
        }
    }
    // Buttons without a menu item get their handlers here, found again by object name.
    connect(action(QStringLiteral("btnBelgelerim")), &QAction::triggered, this,
            [] { startProgram(QStringLiteral("MyDocuments.exe")); });
    // The quick exit button has no action, as designed.
    connect(action(QStringLiteral("btnCikis")), &QAction::triggered, this, &QWidget::close);
    connect(action(QStringLiteral("btnUyariSistemi")), &QAction::triggered, this,
            [this] { m_notes->uyari_sayfasi_olustur(); });
}

void Tfrmana::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // The steps process events, so a second showing may arrive while they run.
    if (!m_firstShowingDone && !m_firstShowingRunning) {
        m_firstShowingRunning = true;
        firstShowing();
        m_firstShowingDone = true;
    }
}

void Tfrmana::firstShowing()
{
    setWindowTitle(captionFor(session().companyName));
    // A maximized window would not take the size and place set below.
    if (isMaximized())
        showNormal();
    fitToScreenTop();
    // Repaints only: a click must not reach a screen while its datasets are half re-pointed.
    Workspace::setUp(m_modules, session(), [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); });
    // writeSettingsTemplate writes the file when it is missing, and it runs before the two readers
    // below.
    buildCardSortKeysAtLogin();
    writeSettingsTemplate(session());
    readToolbarSettings();
    m_generalSettings->loadSettings();
    // The backup reminder comes last, once the window is placed and the settings are read.
    yedek_hatirlatma(this);
}

// Spreads the window over the full available width at the top of its screen, as tall as the band
// needs at that width. E.g. an available width of 1920 with 8-pixel frames on each side gives
// frameWidth 16 and width 1904, unless the minimum width is larger.
void Tfrmana::fitToScreenTop()
{
    const QScreen *screen = this->screen();
    if (!screen)
        return;
    // The window's minimum follows the font only when its layout runs, so it
    // runs now rather than after the size below has been clamped to the old one.
    QLayout *band = m_band->layout();
    band->invalidate();
    band->activate();
    layout()->activate();
    const QRect avail = screen->availableGeometry();
    const int frameWidth = frameGeometry().width() - this->width();
    const int width = qMax(avail.width() - frameWidth, minimumWidth());
    // The height is taken at the width the bar gets: the menu bar's size hint
    // depends on the width it had before, and a narrow one gives several rows.
    const int height = band->hasHeightForWidth() ? band->totalHeightForWidth(width) : band->totalSizeHint().height();
    resize(width, qMax(height, band->totalMinimumSize().height()));
    move(avail.topLeft());
}

// A picture is applied only when named and present on disk, a font only when a family is stored.
// Size falls back to 8 and style to 4, which applyToolbarFont takes as leaving bold and italic
// unchanged.
void Tfrmana::readToolbarSettings()
{
    const IniFile ini(session().settingsPath());
    const QString picture = ini.readString(coolbar(), QStringLiteral("Picturepath"));
    if (!picture.isEmpty() && QFileInfo::exists(picture))
        applyToolbarPicture(picture);
    const QString family = ini.readString(coolbar(), QStringLiteral("font"));
    if (!family.isEmpty())
        applyToolbarFont(family, ini.readInteger(coolbar(), QStringLiteral("size"), 8),
                         ini.readInteger(coolbar(), QStringLiteral("style"), 4));
}

void Tfrmana::applyToolbarPicture(const QString &path)
{
    const QPixmap pixmap(path);
    if (pixmap.isNull())
        return; // a picture that cannot be loaded is ignored
    // The path is recorded only for a picture that loaded, so hasToolbarPicture tells whether one
    // shows.
    m_picturePath = path;
    QPalette pal = m_band->palette();
    // A pixmap brush tiles the picture over the whole band.
    pal.setBrush(QPalette::Window, QBrush(pixmap));
    m_band->setPalette(pal);
    // Turning off the menu's own fill lets the picture show behind it.
    m_menu->setAutoFillBackground(false);
    m_band->update();
}

void Tfrmana::applyToolbarFont(const QString &family, int pointSize, int style)
{
    QFont f = m_menu->font();
    f.setFamily(family);
    // E.g. 0, -1 or 120 become 8; 1 to 99 are kept.
    f.setPointSize(pointSize > 0 && pointSize < 100 ? pointSize : 8);
    // 1 is bold, 2 italic and 3 both, each clearing whatever it does not set.
    switch (style) {
    case 1:
        f.setBold(true);
        f.setItalic(false);
        break;
    case 2:
        f.setBold(false);
        f.setItalic(true);
        break;
    case 3:
        f.setBold(true);
        f.setItalic(true);
        break;
    default: break; // leaves the style as designed
    }
    m_menu->setFont(f);
    // A new font changes the bar's height, so the window is fitted again.
    fitToScreenTop();
}

QFont Tfrmana::toolbarFont() const
{
    return m_menu->font();
}

void Tfrmana::chooseToolbarPicture()
{
    const QString coolbarDir = session().programDir + QStringLiteral("Coolbar");
    QFileDialog dialog(this, QStringLiteral("Araç Çubuğu Zemin Resim Belirle"),
                       QFileInfo::exists(coolbarDir) ? coolbarDir : session().programDir,
                       QStringLiteral("Bitmaps (*.bmp)"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(QStringLiteral("bmp"));
    // Cancelling, or a dialog with no file, changes nothing in the window or the file.
    if (runModal(&dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString path = QFileInfo(dialog.selectedFiles().first()).absoluteFilePath();
    applyToolbarPicture(path);
    // The absolute path is written even when applyToolbarPicture ignored the picture; the next
    // start then ignores it again.
    IniFile(session().settingsPath()).writeString(coolbar(), QStringLiteral("Picturepath"), path);
}

void Tfrmana::chooseToolbarFont()
{
    // Unlike applyToolbarFont, the whole chosen font is applied, underline and size included.
    QFontDialog dialog(m_menu->font(), this);
    if (runModal(&dialog) != QDialog::Accepted)
        return;
    const QFont f = dialog.selectedFont();
    m_menu->setFont(f);
    fitToScreenTop();
    IniFile ini(session().settingsPath());
    ini.writeString(coolbar(), QStringLiteral("font"), f.family());
    // A font sized in pixels reports -1 here, which applyToolbarFont turns into 8 at the next
    // start.
    ini.writeString(coolbar(), QStringLiteral("size"), QString::number(f.pointSize()));
    if (f.underline() || f.strikeOut())
        return; // such combinations have no style number
    // E.g. bold alone gives 1, italic alone 2, both 3 and neither 4; the read side treats 4 as no
    // change.
    const int style = f.bold() && f.italic() ? 3 : f.bold() ? 1 : f.italic() ? 2 : 4;
    ini.writeInteger(coolbar(), QStringLiteral("style"), style);
}

// Writes the stored look back to the designed values and applies them: no picture, the designed
// font at 8 points (smaller than the 10 the constructor uses) and style 4. The default palette
// clears the band's picture brush.
void Tfrmana::resetToolbarLook()
{
    IniFile ini(session().settingsPath());
    ini.writeString(coolbar(), QStringLiteral("Picturepath"), QString());
    ini.writeString(coolbar(), QStringLiteral("font"), kDesignedFont);
    ini.writeString(coolbar(), QStringLiteral("size"), QStringLiteral("8"));
    ini.writeInteger(coolbar(), QStringLiteral("style"), 4);
    m_picturePath.clear();
    m_band->setPalette(QPalette());
    m_band->update();
    m_menu->setFont(QFont(kDesignedFont, 8));
    fitToScreenTop();
}

int Tfrmana::RC_foras(const QString &table, const QString &condition) const
{
    return RCRD_CNT(table, condition, nullptr, QStringLiteral("RC_foras"));
}

// The checks run in order: a moved company closes at once; otherwise comes the exit question
// unless a restore is pending, then the address book. Only when all of them pass is the database
// closed and the exit backup run.
void Tfrmana::closeEvent(QCloseEvent *event)
{
    // A moved company lives elsewhere now: nothing may be written here any more.
    if (Tsirket_tasi::companyMoved()) {
        Workspace::DB_CLOSE();
        event->accept();
        return;
    }
    if (!BackupActions::restorePending() && !Tcikis_formu::ask(this)) {
        event->ignore(); // everything stays as it was, the connection included
        return;
    }
    // An address book with changes the user chose to keep keeps the program running.
    if (!Tfrm_adresler::closeIfOpen(this)) {
        event->ignore();
        return;
    }
    Workspace::DB_CLOSE();
    BackupActions::backupOnExit(this);
    event->accept();
}
