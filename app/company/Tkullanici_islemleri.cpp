/*
 * A Qt dialog that creates a company, changes its password, renames it or deletes it, with one
 * page per action in a stacked widget and a shared result page. The constructor builds every page
 * and then shows the one the caller asked for. Each page's button runs a handler that asks
 * CompanyService to check the input and do the work. On failure the handler shows a message box
 * and focuses the field at fault; on success it calls showResult, which moves to the result page.
 * Creation and deletion pump events while they report progress, so setBusy disables the pages and
 * done() refuses to close the dialog until they finish. setRemover and setSafetyCopy replace the
 * file removal and the server safety copy used by deletion, so they only matter if called before
 * the delete button is pressed.
 */
#include "app/company/Tkullanici_islemleri.h"

#include "app/login/ServerPasswordDialog.h"
#include "data/CompanyFiles.h"
#include "data/CompanyService.h"
#include "data/Session.h"
#include "data/TableCatalogue.h"
#include "dialogs/Messages.h"
#include "dialogs/ModalRunner.h"
#include "platform/sqlite/Database.h"
#include "platform/widgets/BackgroundDrag.h"
#include "platform/widgets/CharFilter.h"
#include "platform/widgets/ScreenKeys.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QStackedWidget>
#include <QTime>
#include <QVBoxLayout>

namespace {

// Every path shown to the user passes through here, so it appears with the platform's separators.
QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// Every field made here gets the freeText filter, which is why the digit-only number and port
// fields are built by hand instead. Password fields get their echo mode from ScreenKeys, and a
// tooltip is set only when a hint is given.
QLineEdit *makeField(const QString &name, int maxLength, bool password, const QString &hint = {})
{
    auto *edit = new QLineEdit;
    edit->setObjectName(name);
    edit->setMaxLength(maxLength);
    if (password)
        ScreenKeys::passwordEcho(edit);
    if (!hint.isEmpty())
        edit->setToolTip(hint);
    CharFilter::freeText(edit);
    return edit;
}

// The object name is set only when one is given, so unnamed labels keep Qt's empty default.
QLabel *makeLabel(const QString &text, const QString &name = {})
{
    auto *label = new QLabel(text);
    label->setWordWrap(true);
    if (!name.isEmpty())
        label->setObjectName(name);
    return label;
}

QWidget *makePage(const QString &name)
{
    auto *page = new QWidget;
    page->setObjectName(name);
    return page;
}

// Bars start hidden with no text; creation and deletion show them only around their long step.
QProgressBar *makeProgress(const QString &name)
{
    auto *bar = new QProgressBar;
    bar->setObjectName(name);
    bar->setTextVisible(false);
    bar->hide();
    return bar;
}

} // namespace

// m_AKTIFKNO is copied from the selected row's KOD. The delete page lists files for that code, and
// confirmDeletion refuses when it is empty.
Tkullanici_islemleri::Tkullanici_islemleri(Page page, const CompanyRow &selected, QWidget *parent)
    : QDialog(parent), m_row(selected), m_AKTIFKNO(selected.KOD)
{
    setObjectName(QStringLiteral("kullanici_islemleri"));
    new BackgroundDrag(this); // dragged by its background
    setWindowTitle(QStringLiteral("Kullanıcı İşlemleri"));

    m_pages = new QStackedWidget(this);
    m_pages->setObjectName(QStringLiteral("sayfalar"));
    // Pages are added in the order the switch below expects: 0 create, 1 password, 2 rename, 3
    // delete. The build calls also create the fields that enterMovesOn wires next, so they must
    // run before it.
    m_pages->addWidget(buildCreatePage());
    m_pages->addWidget(buildPasswordPage());
    m_pages->addWidget(buildRenamePage());
    m_pages->addWidget(buildDeletePage());
    m_resultPage = buildResultPage();
    m_pages->addWidget(m_resultPage);

    // Enter moves on like Tab and, on a page's last field, runs the page's button.
    enterMovesOn({m_sirketNo, m_sirketAdi, m_parola, m_hatirlatma}, &Tkullanici_islemleri::createCompany);
    // On the password page, Enter in the reminder field, the last of the four, runs
    // changePassword.
    enterMovesOn({m_eskiParola, m_yeniParola, m_parolaDogrula, m_sifreHatirlatma},
                 &Tkullanici_islemleri::changePassword);
    // The rename page has one field, so Enter there runs renameCompany at once; the delete page
    // has no chain.
    enterMovesOn({m_yeniAd}, &Tkullanici_islemleri::renameCompany);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);
    setMinimumWidth(480);

    // Only the four action pages can start; the result page is reached only through showResult.
    // Sil sets no focus because its page has no input field.
    switch (page) {
    case Page::Yeni_Kullanici:
        m_pages->setCurrentIndex(0);
        m_sirketNo->setFocus();
        break;
    case Page::Sifre_Degistir:
        m_pages->setCurrentIndex(1);
        m_eskiParola->setFocus();
        break;
    case Page::Degis:
        m_pages->setCurrentIndex(2);
        m_yeniAd->setFocus();
        break;
    case Page::Sil: m_pages->setCurrentIndex(3); break;
    }
}

// While the company list is not empty, creating a new company is refused before any dialog opens,
// and false is returned. Otherwise the dialog lives on this stack frame, so setRemover and
// setSafetyCopy cannot be reached through run. It returns true whether the user finished an action
// or cancelled.
bool Tkullanici_islemleri::run(Page page, const CompanyRow &selected, QWidget *parent)
{
    if (page == Page::Yeni_Kullanici && !CompanyList::isEmpty()) {
        Msg::box(QStringLiteral("Dikkat !"), QStringLiteral("\r\nSistem Bir Şirket İle çalışabilir !"),
                 Msg::Kind::Warning, Msg::Ok, Msg::Ok, parent);
        return false;
    }
    Tkullanici_islemleri dialog(page, selected, parent);
    runModal(&dialog);
    return true;
}

// The next field is fixed when the connection is made. For four fields, Enter in field 0 moves to
// 1, 1 to 2, 2 to 3, and in field 3 runs the action. An empty list connects nothing.
void Tkullanici_islemleri::enterMovesOn(const QList<QLineEdit *> &fields, void (Tkullanici_islemleri::*action)())
{
    for (qsizetype i = 0; i < fields.size(); ++i) {
        QLineEdit *next = i + 1 < fields.size() ? fields[i + 1] : nullptr;
        connect(fields[i], &QLineEdit::returnPressed, this, [this, next, action] {
            if (next)
                next->setFocus(Qt::TabFocusReason);
            else
                (this->*action)();
        });
    }
}

// An empty function leaves deleteCompany with a default Mover, so CompanyService's own move is
// used.
void Tkullanici_islemleri::setRemover(std::function<bool(const QString &)> remover)
{
    m_remover = std::move(remover);
}

// The row under a page: its action button and "İptal", which closes without a change.
void Tkullanici_islemleri::addPageButtons(QBoxLayout *page, const QString &caption,
                                          void (Tkullanici_islemleri::*action)())
{
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    QPushButton *run = addButton(buttons, caption);
    QPushButton *cancel = addButton(buttons, QStringLiteral("İptal"));
    page->addLayout(buttons);
    // Cancel goes through reject and so through done(), which still refuses to close while busy.
    connect(run, &QPushButton::clicked, this, action);
    connect(cancel, &QPushButton::clicked, this, &Tkullanici_islemleri::reject);
}

QPushButton *Tkullanici_islemleri::addButton(QLayout *row, const QString &caption)
{
    auto *button = new QPushButton(caption);
    // With autoDefault off, no button becomes the dialog's default on focus. Enter is then left to
    // the returnPressed chains instead of pressing a button.
    button->setAutoDefault(false);
    row->addWidget(button);
    return button;
}

QWidget *Tkullanici_islemleri::buildCreatePage()
{
    QWidget *page = makePage(QStringLiteral("Yeni_Kullanici"));
    auto *layout = new QVBoxLayout(page);

    // The directory named here is never made (the files go to dbs), but the
    // line is what users of this screen have always read.
    layout->addWidget(makeLabel(QStringLiteral("DİKKAT:Bu işlem sonrasında ") + native(session().programDir)
                                    + QStringLiteral(" Dizininde Girmiş olduğunuz KULLANICI KODU adında dizin "
                                                     "oluşturulacaktır. Her kullanıcının verileri birbirinden "
                                                     "bağımsızdır..."),
                                QStringLiteral("bilgi")));

    // Ten digits at most, typed through digitsOnly. validate still rejects a number that is not
    // numeric, such as an empty one.
    m_sirketNo = new QLineEdit;
    m_sirketNo->setObjectName(QStringLiteral("sirketNo"));
    m_sirketNo->setMaxLength(10);
    m_sirketNo->setToolTip(QStringLiteral("Kullanıcı Numarası Sayısal Olabilir"));
    CharFilter::digitsOnly(m_sirketNo);
    m_sirketAdi = makeField(QStringLiteral("sirketAdi"), 30, false);
    m_parola = makeField(QStringLiteral("parola"), 30, true, QStringLiteral("Yalnızca sayı ve harf girebilirsiniz..."));
    m_hatirlatma = makeField(QStringLiteral("hatirlatma"), 50, true, QStringLiteral("Girilmesi zorunlu değildir."));

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Şirket Numarası"), m_sirketNo);
    form->addRow(QStringLiteral("Şirket Adı"), m_sirketAdi);
    form->addRow(QStringLiteral("Yetkili Parolası"), m_parola);
    form->addRow(QStringLiteral("Parolayı size hatırlatacak bilgi giriniz"), m_hatirlatma);
    layout->addLayout(form);

    // Where the company lives: a file here, as always, or a database on a server.
    auto *place = new QGroupBox(QStringLiteral("Şirketin Yeri"));
    place->setObjectName(QStringLiteral("sirketinYeri"));
    auto *placeLayout = new QVBoxLayout(place);
    auto *choice = new QHBoxLayout;
    m_yerDosya = new QRadioButton(QStringLiteral("Bu bilgisayarda (dosya)"));
    m_yerDosya->setObjectName(QStringLiteral("yerDosya"));
    // A file is the default place. The server fields below stay disabled until the server choice
    // is checked.
    m_yerDosya->setChecked(true);
    m_yerSunucu = new QRadioButton(QStringLiteral("Sunucuda"));
    m_yerSunucu->setObjectName(QStringLiteral("yerSunucu"));
    choice->addWidget(m_yerDosya);
    choice->addWidget(m_yerSunucu);
    choice->addStretch();
    placeLayout->addLayout(choice);

    m_sunucuAlanlari = new QWidget;
    m_sunucuAlanlari->setObjectName(QStringLiteral("sunucuAlanlari"));
    m_sunucu = makeField(QStringLiteral("sunucu"), 255, false, QStringLiteral("Sunucunun adı ya da IP adresi"));
    // Pre-filled with 5432, the usual PostgreSQL port, which fits the ~/.pgpass note below. Five
    // digits still allow values such as 99999, which checkServerFields turns away as BadPort.
    m_port = new QLineEdit(QStringLiteral("5432"));
    m_port->setObjectName(QStringLiteral("port"));
    m_port->setMaxLength(5);
    CharFilter::digitsOnly(m_port);
    m_veritabani = makeField(QStringLiteral("veritabani"), 63, false);
    m_sunucuKullanici = makeField(QStringLiteral("sunucuKullanici"), 63, false);
    // This text is read only when checkServer and createOnServer are called. An empty value leaves
    // the password to the password file, as the note says.
    m_sunucuParola = makeField(QStringLiteral("sunucuParola"), 100, true,
                               QStringLiteral("Boş bırakılırsa bu bilgisayardaki parola dosyası kullanılır."));
    auto *serverForm = new QFormLayout(m_sunucuAlanlari);
    serverForm->setContentsMargins(0, 0, 0, 0);
    serverForm->addRow(QStringLiteral("Sunucu"), m_sunucu);
    serverForm->addRow(QStringLiteral("Port"), m_port);
    serverForm->addRow(QStringLiteral("Veritabanı"), m_veritabani);
    serverForm->addRow(QStringLiteral("Kullanıcı"), m_sunucuKullanici);
    serverForm->addRow(QStringLiteral("Sunucu Parolası"), m_sunucuParola);
    QLabel *note = makeLabel(QStringLiteral("Sunucu parolası yalnızca bu işlem için kullanılır, hiçbir dosyaya "
                                            "yazılmaz; boş bırakılırsa parola dosyasından (~/.pgpass) okunur."),
                             QStringLiteral("sunucuNotu"));
    serverForm->addRow(note);
    auto *tryRow = new QHBoxLayout;
    tryRow->addStretch();
    // The try button only checks the connection and reports; it does not depend on the creation
    // fields passing validate.
    QPushButton *tryButton = addButton(tryRow, QStringLiteral("Bağlantıyı Dene"));
    tryButton->setObjectName(QStringLiteral("baglantiyiDene"));
    connect(tryButton, &QPushButton::clicked, this, &Tkullanici_islemleri::tryServer);
    serverForm->addRow(tryRow);
    m_sunucuAlanlari->setEnabled(false);
    // toggled fires both when the server choice is checked and when it is unchecked, so the server
    // fields follow it both ways.
    connect(m_yerSunucu, &QRadioButton::toggled, m_sunucuAlanlari, &QWidget::setEnabled);
    placeLayout->addWidget(m_sunucuAlanlari);
    layout->addWidget(place);

    m_createProgress = makeProgress(QStringLiteral("olusturmaIlerleme"));
    layout->addWidget(m_createProgress);
    layout->addStretch();

    // Enter in the last creation field runs the same createCompany as this button.
    addPageButtons(layout, QStringLiteral("OLUŞTUR"), &Tkullanici_islemleri::createCompany);
    return page;
}

QWidget *Tkullanici_islemleri::buildPasswordPage()
{
    QWidget *page = makePage(QStringLiteral("Sifre_Degistir"));
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(makeLabel(QStringLiteral("Şifresi Değiştirilecek Kullanıcı Adı :") + m_row.AD,
                                QStringLiteral("sifreSirketAdi")));

    m_eskiParola = makeField(QStringLiteral("eskiParola"), 30, true);
    m_yeniParola = makeField(QStringLiteral("yeniParola"), 30, true);
    m_parolaDogrula = makeField(QStringLiteral("parolaDogrula"), 30, true);
    // Unlike the reminder on the creation page, this one is not echoed as a password. It is
    // pre-filled with the row's GSORU, so leaving it untouched passes the current reminder back to
    // changePassword.
    m_sifreHatirlatma = makeField(QStringLiteral("sifreHatirlatma"), 50, false);
    m_sifreHatirlatma->setText(m_row.GSORU);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Eski Parola"), m_eskiParola);
    form->addRow(QStringLiteral("Yeni Parola"), m_yeniParola);
    form->addRow(QStringLiteral("Parola Doğrula"), m_parolaDogrula);
    form->addRow(QStringLiteral("Parolayı size hatırlatacak bilgi giriniz"), m_sifreHatirlatma);
    layout->addLayout(form);
    layout->addStretch();

    addPageButtons(layout, QStringLiteral("SON"), &Tkullanici_islemleri::changePassword);
    return page;
}

QWidget *Tkullanici_islemleri::buildRenamePage()
{
    QWidget *page = makePage(QStringLiteral("Degis"));
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(
        makeLabel(QStringLiteral("Değiştirilecek Şirket Adı :") + m_row.AD, QStringLiteral("degisSirketAdi")));

    // The new name is capped at 30 characters, the same cap as the creation page's name field.
    m_yeniAd = makeField(QStringLiteral("yeniAd"), 30, false);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Yeni Şirket Adı"), m_yeniAd);
    layout->addLayout(form);
    layout->addStretch();

    addPageButtons(layout, QStringLiteral("SON"), &Tkullanici_islemleri::renameCompany);
    return page;
}

QWidget *Tkullanici_islemleri::buildDeletePage()
{
    QWidget *page = makePage(QStringLiteral("Sil"));
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(makeLabel(QStringLiteral("Silinecek şirket adı :") + m_row.AD + QStringLiteral(" ; ") + m_row.KOD,
                                QStringLiteral("silSirketAdi")));

    // The file list is read once, when the dialog is built. The same m_files later goes to
    // detachFiles and CompanyService::remove, so deletion acts on the files found at opening.
    m_files = CompanyFiles::companyFiles(session().dataDir(), m_AKTIFKNO);
    m_dosyaListesi = new QListWidget;
    m_dosyaListesi->setObjectName(QStringLiteral("dosyaListesi"));
    // A company has a handful of files; a short list keeps the pages alike in size.
    m_dosyaListesi->setMaximumHeight(m_dosyaListesi->fontMetrics().height() * 7);
    for (const QString &file : std::as_const(m_files))
        m_dosyaListesi->addItem(native(file));
    // The count is the number of listed files, for example "[ 3 Dosya ]".
    QLabel *caption = makeLabel(QStringLiteral("Silinecek Kullanıcı Dosyaları  [ %1 Dosya ] :").arg(m_files.size()),
                                QStringLiteral("dosyaBaslik"));
    caption->setBuddy(m_dosyaListesi);
    // The accessible name is a copy of the caption's text, so it is set again below whenever the
    // caption changes.
    m_dosyaListesi->setAccessibleName(caption->text());
    layout->addWidget(caption);
    layout->addWidget(m_dosyaListesi);

    if (m_row.onServer()) {
        // The company's tables on its server, instead of files here.
        m_files.clear();
        const QString place = CompanyService::serverPlace(m_row.server);
        m_dosyaListesi->clear();
        // One line per catalogue table, each named for this company's code and prefixed with the
        // server's place.
        for (const TableCatalogue::Table &t : TableCatalogue::companyTables())
            m_dosyaListesi->addItem(place + QStringLiteral(" : ") + CompanyFiles::tableName(t.name, m_row.KOD));
        caption->setText(QStringLiteral("Silinecek Sunucu Tabloları  [ %1 Tablo ] :").arg(m_dosyaListesi->count()));
        m_dosyaListesi->setAccessibleName(caption->text());
        layout->addWidget(makeLabel(QStringLiteral("Tablolar silinmeden önce şirketin güvenlik kopyası bu "
                                                   "bilgisayara alınır; kopya alınamazsa hiçbir şey silinmez."),
                                    QStringLiteral("guvenlikKopyasiNotu")));
    }

    auto *options = new QGroupBox(QStringLiteral("Silme Seçenekleri"));
    m_silmeSecenekleri = options;
    // Tables on a server have no recycle bin: the safety copy takes its place.
    options->setVisible(!m_row.onServer());
    options->setObjectName(QStringLiteral("silmeSecenekleri"));
    auto *optionsLayout = new QVBoxLayout(options);
    m_geriDonusum = new QRadioButton(QStringLiteral("Silinecek Şirket Bilgilerini Geri Dönüşüm Kutusuna Gönder"));
    m_geriDonusum->setObjectName(QStringLiteral("geriDonusum"));
    // The recycle bin is the default; deleteCompany reads only m_tamamenSil and treats anything
    // else as RecycleBin.
    m_geriDonusum->setChecked(true);
    m_tamamenSil = new QRadioButton(QStringLiteral("Silinecek Şirket Bilgilerini Tamamen Sil"));
    m_tamamenSil->setObjectName(QStringLiteral("tamamenSil"));
    optionsLayout->addWidget(m_geriDonusum);
    optionsLayout->addWidget(m_tamamenSil);
    layout->addWidget(options);

    m_deleteProgress = makeProgress(QStringLiteral("silmeIlerleme"));
    layout->addWidget(m_deleteProgress);
    // Without the options the page's lines stay together at the top.
    if (m_row.onServer())
        layout->addStretch();

    addPageButtons(layout, QStringLiteral("SON"), &Tkullanici_islemleri::deleteCompany);
    return page;
}

QWidget *Tkullanici_islemleri::buildResultPage()
{
    // The result page has no cancel button. ÇIKIŞ accepts the dialog, and closing it any other way
    // goes through done() as a reject.
    QWidget *page = makePage(QStringLiteral("SONN"));
    auto *layout = new QVBoxLayout(page);
    QLabel *title = makeLabel(QStringLiteral("İşlem Tamamlandı"), QStringLiteral("islemTamamlandi"));
    QFont font = title->font();
    font.setBold(true);
    // The title is 1.3 times the normal size, for example 9 pt becomes 11.7 pt.
    font.setPointSizeF(font.pointSizeF() * 1.3);
    title->setFont(font);
    layout->addWidget(title);
    m_resultLabel = makeLabel({}, QStringLiteral("sonuc"));
    // Selectable, so the paths and addresses shown in results can be copied.
    m_resultLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_resultLabel);
    layout->addStretch();

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    QPushButton *exit = addButton(buttons, QStringLiteral("ÇIKIŞ"));
    layout->addLayout(buttons);
    connect(exit, &QPushButton::clicked, this, &Tkullanici_islemleri::accept);
    return page;
}

// Disabling the stacked widget blocks every page's buttons and fields while events are pumped.
// m_busy is what done() checks.
void Tkullanici_islemleri::setBusy(bool busy)
{
    m_busy = busy;
    m_pages->setEnabled(!busy);
}

// m_result keeps the line as given, while the label shows it through Msg::displayText. After this
// the dialog offers only ÇIKIŞ.
void Tkullanici_islemleri::showResult(const QString &line)
{
    m_result = line;
    m_resultLabel->setText(Msg::displayText(line));
    m_pages->setCurrentWidget(m_resultPage);
}

void Tkullanici_islemleri::createCompany()
{
    // The fields are read as typed; validate decides whether each value is acceptable.
    CompanyService::NewCompany company{m_sirketNo->text(), m_sirketAdi->text(), m_parola->text(), m_hatirlatma->text()};
    const CompanyService::Folders folders = CompanyService::Folders::current();
    const CompanyService::CreateCheck check = CompanyService::validate(company, folders);
    // company.name is written back to the field, so whatever validate left in it is what the user
    // sees.
    m_sirketAdi->setText(company.name);

    // Every failure shows its message and returns before anything is created; only Ok continues.
    // Most cases also move focus to the field to correct.
    switch (check) {
    case CompanyService::CreateCheck::Ok: break;
    case CompanyService::CreateCheck::BadNumber:
        Msg::box(QStringLiteral("Dikkat"), QStringLiteral("\r\nŞirket Numarası sayısal bilgi içermeli."),
                 Msg::Kind::Warning, Msg::Ok, Msg::Ok, this);
        m_sirketNo->setFocus();
        return;
    case CompanyService::CreateCheck::NoName:
        Msg::error(QStringLiteral("\r\nŞİRKET ADINI GİRMEK ZORUNDASINIZ."), this);
        m_sirketAdi->setFocus();
        return;
    case CompanyService::CreateCheck::NoPassword:
        Msg::error(QStringLiteral("\r\nYETKİLİ PAROLASI BELİRTİLMEMİŞ."), this);
        m_parola->setFocus();
        return;
    case CompanyService::CreateCheck::NameTaken:
        Msg::error(QStringLiteral("\r\nOLUŞTURMAK İSTEDİĞİNİZ ŞİRKET ADI MEVCUT.\r\nFARKLI BİR ŞİRKET ADI GİRİNİZ."),
                   this);
        m_sirketAdi->setFocus();
        return;
    case CompanyService::CreateCheck::NumberTaken:
        Msg::error(QStringLiteral("\r\nOLUŞTURMAK İSTEDİĞİNİZ ŞİRKET NO MEVCUT.\r\nFARKLI BİR ŞİRKET NO GİRİNİZ."),
                   this);
        m_sirketAdi->setFocus();
        return;
    case CompanyService::CreateCheck::ListUnreadable:
        Msg::error(QStringLiteral("\r\nŞirket listesi okunamadı; şirket oluşturulmadı."), this);
        return;
    case CompanyService::CreateCheck::FolderExists:
        Msg::warning(QStringLiteral("\r\nŞirket Listesinde Tanımlı Olmayan\r\nOluşturmaya çalıştığınız Şirket No "
                                    "değerine sahip Dizin Bulundu\r\n\r\nÇözüm - 1: Programı kurduğunuz dizine girip "
                                    "oluşturmaya \r\nçalıştığınız şirket numarasına sahip bir dizin olduğunu "
                                    "\r\ngöreceksiniz.\r\nEğer bu dizin boş ise yada kullanılmayan bir şirkete "
                                    "aitse\r\nbu dizini silebilir ve işleme devam edebilirsiniz."),
                     this);
        return;
    case CompanyService::CreateCheck::NoTemplate:
        Msg::error(QStringLiteral("\r\nVeri Tabanı Kaynağı Bulunamadı."), this);
        return;
    }

    // The server branch comes after validate, so the number, name, password, list and folder
    // checks apply to server companies too.
    if (m_yerSunucu->isChecked()) {
        createOnServer(company);
        return;
    }

    // setBusy comes before the bar is shown, because create's progress callback pumps events.
    setBusy(true);
    m_createProgress->setValue(0);
    m_createProgress->show();
    const CompanyService::CreateResult result = CompanyService::create(
        company, folders, [this](int done, int total) { showProgress(m_createProgress, done, total); },
        [this](const QString &path) { Msg::plain(QStringLiteral("Dosya mevcut : ") + native(path), this); });
    m_createProgress->hide();
    setBusy(false);

    // listFailed separates a company that could not be added to the list from a file that could
    // not be made. The latter names failedFile and adds detail.
    if (!result.created) {
        Msg::error(result.listFailed ? QStringLiteral("\r\nŞirket, şirket listesine eklenemedi.")
                                     : QString(QStringLiteral("\r\nŞirket dosyaları oluşturulamadı.\r\n")
                                               + native(result.failedFile) + QStringLiteral("\r\n") + result.detail),
                   this);
        return;
    }
    showResult(QStringLiteral("Sonuç : Şirket başarıyla oluşturuldu...\r\n")
               + native(session().dataDir() + QStringLiteral("/*_") + company.number + QStringLiteral(".*")));
}

bool Tkullanici_islemleri::readServerFields(ServerAddress *address)
{
    // checkServerFields fills address only for Ok. Each other answer focuses the field to correct,
    // and a value outside the cases reaches the final false.
    switch (CompanyService::checkServerFields(m_sunucu->text(), m_port->text(), m_veritabani->text(),
                                              m_sunucuKullanici->text(), address)) {
    case CompanyService::ServerFields::Ok: return true;
    case CompanyService::ServerFields::NoHost:
        Msg::error(QStringLiteral("\r\nSUNUCU ADINI GİRMEK ZORUNDASINIZ."), this);
        m_sunucu->setFocus();
        return false;
    case CompanyService::ServerFields::BadPort:
        Msg::error(QStringLiteral("\r\nPort numarası 1 ile 65535 arasında bir sayı olmalı."), this);
        m_port->setFocus();
        return false;
    case CompanyService::ServerFields::NoDatabase:
        Msg::error(QStringLiteral("\r\nVERİTABANI ADINI GİRMEK ZORUNDASINIZ."), this);
        m_veritabani->setFocus();
        return false;
    case CompanyService::ServerFields::NoUser:
        Msg::error(QStringLiteral("\r\nSUNUCU KULLANICI ADINI GİRMEK ZORUNDASINIZ."), this);
        m_sunucuKullanici->setFocus();
        return false;
    }
    return false;
}

namespace {

// What a failed connection to a server means for the user, naming the server.
QString serverFailure(CompanyService::ServerCheck check, const ServerAddress &server, const QString &why)
{
    switch (check) {
    case CompanyService::ServerCheck::Ok: return {};
    case CompanyService::ServerCheck::NeedsPassword:
        return QStringLiteral("\r\nSunucu parola istiyor; bu bilgisayardaki parola dosyasında bu sunucunun "
                              "parolası yok.\r\nParolayı \"Sunucu Parolası\" alanına yazınız.");
    case CompanyService::ServerCheck::WrongPassword:
        return QStringLiteral("\r\nSunucu parolayı kabul etmedi: ") + server.user + u'@'
            + CompanyService::serverPlace(server);
    case CompanyService::ServerCheck::Unreachable:
        return QStringLiteral("\r\nSunucuya ulaşılamadı: ") + server.host + u':' + QString::number(server.port)
            + QStringLiteral("\r\n\r\nSunucunun açık olduğunu ve bu bilgisayarın ona ağ üzerinden "
                             "ulaşabildiğini denetleyiniz.\r\n\r\n")
            + why;
    case CompanyService::ServerCheck::Failed:
        return QStringLiteral("\r\nSunucudaki veritabanına bağlanılamadı: ") + CompanyService::serverPlace(server)
            + QStringLiteral("\r\n\r\n") + why;
    }
    return {};
}

} // namespace

void Tkullanici_islemleri::tryServer()
{
    ServerAddress server;
    if (!readServerFields(&server))
        return;
    QString why;
    bool tablesThere = false;
    // The number is passed only when it is a valid company number. Otherwise an empty code goes to
    // checkServer, and tablesThere is only reported in the message when it comes back true.
    const QString code = CompanyService::isCompanyNumber(m_sirketNo->text()) ? m_sirketNo->text() : QString();
    const CompanyService::ServerCheck check = CompanyService::checkServer(server, m_sunucuParola->text(), &why, code,
                                                                          &tablesThere);
    if (check != CompanyService::ServerCheck::Ok) {
        Msg::error(serverFailure(check, server, why), this);
        return;
    }
    // When tables for this number already exist, the message warns that creation will add them to
    // the list as they are.
    Msg::information(QStringLiteral("\r\nSunucuya bağlanıldı: ") + CompanyService::serverPlace(server)
                         + (tablesThere ? QStringLiteral("\r\n\r\nSunucuda bu numaralı şirketin tabloları var; "
                                                         "oluşturulunca olduğu gibi listeye eklenecek.")
                                        : QString()),
                     this);
}

void Tkullanici_islemleri::createOnServer(const CompanyService::NewCompany &company)
{
    ServerAddress server;
    if (!readServerFields(&server))
        return;
    // The answer a refused or missing password gets is the same as the try's.
    QString why;
    // No company code is passed here, unlike tryServer, since this check is only about reaching
    // the server.
    const CompanyService::ServerCheck check = CompanyService::checkServer(server, m_sunucuParola->text(), &why);
    if (check != CompanyService::ServerCheck::Ok) {
        Msg::error(serverFailure(check, server, why), this);
        return;
    }
    setBusy(true);
    // There is no progress bar on this path, only setBusy. Each time tables already exist, the
    // callback tells the user where they are and that the company was listed as it was.
    const CompanyService::CreateResult result = CompanyService::createOnServer(
        company, server, m_sunucuParola->text(), [this](const QString &where) {
            Msg::plain(QStringLiteral("Sunucuda bu şirketin tabloları zaten var; şirket olduğu gibi listeye "
                                      "eklendi : ")
                           + where,
                       this);
        });
    setBusy(false);
    // A failed server creation shows failedFile as given, without native(), because it need not be
    // a local path.
    if (!result.created) {
        Msg::error(result.listFailed ? QStringLiteral("\r\nŞirket, şirket listesine eklenemedi.")
                                     : QString(QStringLiteral("\r\nŞirket sunucuda oluşturulamadı.\r\n")
                                               + result.failedFile + QStringLiteral("\r\n") + result.detail),
                   this);
        return;
    }
    showResult(QStringLiteral("Sonuç : Şirket sunucuda başarıyla oluşturuldu...\r\n") + server.user + u'@'
               + CompanyService::serverPlace(server));
}

void Tkullanici_islemleri::changePassword()
{
    // CompanyService does all the comparing; the dialog only maps each answer to a message and the
    // field to fix.
    switch (CompanyService::changePassword(m_row, m_eskiParola->text(), m_yeniParola->text(), m_parolaDogrula->text(),
                                           m_sifreHatirlatma->text())) {
    case CompanyService::PasswordChange::WrongOldPassword:
        Msg::error(QStringLiteral("\r\nESKİ KULLANICI PAROLASINI YANLIŞ GİRDİNİZ..."), this);
        m_eskiParola->setFocus();
        return;
    case CompanyService::PasswordChange::Mismatch:
        Msg::error(QStringLiteral("\r\nGİRDİĞİNİZ ŞİFRELER BİRBİRİNİ TUTMUYOR."), this);
        m_yeniParola->setFocus();
        return;
    // A failure other than the two above leaves focus where it was.
    case CompanyService::PasswordChange::Failed: Msg::error(QStringLiteral("\r\nŞifre değiştirilemedi."), this); return;
    case CompanyService::PasswordChange::Changed: break;
    }
    showResult(QStringLiteral("Sonuç : Şifreniz başarıyla değiştirildi..."));
}

void Tkullanici_islemleri::renameCompany()
{
    // Taken as typed: rows are addressed by their number, so an empty or
    // repeated name costs nothing but a less readable list.
    if (!CompanyService::rename(m_row, m_yeniAd->text())) {
        Msg::error(QStringLiteral("\r\nŞirket adı değiştirilemedi."), this);
        return;
    }
    showResult(QStringLiteral("Sonuç : Şirket adı başarıyla değiştirildi..."));
}

void Tkullanici_islemleri::deleteCompany()
{
    // Server rows leave before any local backup folder is prepared.
    if (m_row.onServer()) {
        deleteServerCompany();
        return;
    }
    const CompanyService::Folders folders = CompanyService::Folders::current();
    // The backup folder is named from the current time. It is prepared before any confirmation, so
    // a folder that cannot be cleared or made stops the deletion before the password is asked.
    const QString backupDir = CompanyService::backupFolderFor(folders, QTime::currentTime());
    switch (CompanyService::prepareBackupFolder(backupDir)) {
    case CompanyService::BackupFolder::CannotClear:
        Msg::box(QStringLiteral("Dikkat"), QStringLiteral("\r\nGeçici dizin silinemiyor...\r\n") + native(backupDir),
                 Msg::Kind::Warning, Msg::Ok, Msg::Ok, this);
        return;
    case CompanyService::BackupFolder::CannotCreate:
        Msg::box(QStringLiteral("Dikkat"), QStringLiteral("\r\nGeçici dizin oluşturulamadı...\r\n") + native(backupDir),
                 Msg::Kind::Warning, Msg::Ok, Msg::Ok, this);
        return;
    case CompanyService::BackupFolder::Ready: break;
    }
    if (!confirmDeletion())
        return;

    setBusy(true);
    m_deleteProgress->setValue(0);
    m_deleteProgress->show();
    CompanyService::DeleteResult result;
    // If detachFiles fails, remove is never called and the default-constructed result decides the
    // message below.
    if (CompanyFiles::detachFiles(m_files)) {
        CompanyService::Mover mover;
        if (m_remover) {
            // A test's remover decides whether the file leaves the data folder;
            // the backup copy is made first, as the default move would leave it.
            mover = [this](const QString &file, const QString &copy) {
                // QFile::copy does not overwrite an existing file, so a stale copy is removed
                // first. m_remover runs only if the copy succeeded.
                QFile::remove(copy);
                return QFile::copy(file, copy) && m_remover(file);
            };
        }
        // An empty mover leaves CompanyService to its own way of moving each file to the backup
        // folder.
        result = CompanyService::remove(
            m_row, m_files, backupDir,
            m_tamamenSil->isChecked() ? CompanyService::Disposal::ForGood : CompanyService::Disposal::RecycleBin,
            folders, [this](int done, int total) { showProgress(m_deleteProgress, done, total); }, mover);
    }
    m_deleteProgress->hide();
    setBusy(false);

    if (!result.deleted) {
        Msg::box(QStringLiteral("Dikkat"), QStringLiteral("\r\nŞirket Silinemedi."), Msg::Kind::Error, Msg::Ok, Msg::Ok,
                 this);
        // Files that could not be put back are listed with the backup folder that still holds
        // their copies. The result page then reports the failure.
        if (!result.notRestored.isEmpty()) {
            QStringList names;
            for (const QString &file : std::as_const(result.notRestored))
                names << native(file);
            Msg::error(QStringLiteral("\r\nBazı şirket dosyaları geri yüklenemedi. Kopyaları bu dizindedir:\r\n")
                           + native(backupDir) + QStringLiteral("\r\n\r\n") + names.join(QStringLiteral("\r\n")),
                       this);
        }
        showResult(QStringLiteral("Sonuç : Şirket SİLİNEMEDİ..."));
        return;
    }
    showResult(QStringLiteral("Sonuç : Şirket dosyaları silidi..."));
}

bool Tkullanici_islemleri::confirmDeletion()
{
    // The gates run in order: a company code, a password prompt (cancelling returns false), a
    // match with the first password, then two boxes. Only Yes to the first box followed by No to
    // the second lets deletion go on.
    if (m_AKTIFKNO.isEmpty()) {
        Msg::warning(QStringLiteral("\r\nKullanıcı koduna erişilemedi."), this);
        return false;
    }
    QString password;
    if (!Msg::input(QStringLiteral("@@Parola?"),
                    QStringLiteral("Şirketi silebilmeniz için\rKullanıcı parolasını giriniz."), &password, true, this))
        return false;
    // Only the first password may delete the company, not the second.
    if (CompanyService::matchPassword(m_row, password) != CompanyService::PasswordMatch::First) {
        Msg::error(QStringLiteral("\r\nPAROLA DOĞRULANAMADI..."), this);
        return false;
    }
    if (Msg::box(QStringLiteral("Dikkat !!!"),
                 QStringLiteral("\r\nAktif Şirket Silinecek\r\n\r\nİşlemi onatlıyor musunuz?"), Msg::Kind::Warning,
                 Msg::Buttons(Msg::Yes) | Msg::No, Msg::No, this)
        != Msg::Yes)
        return false;
    // Yes here keeps the company, so it is the safe answer to preselect.
    return Msg::box(QStringLiteral("Uyarı"), QStringLiteral("\r\nŞirket silme işleminden vazgeçilsin mi?"),
                    Msg::Kind::Warning, Msg::Buttons(Msg::Yes) | Msg::No, Msg::Yes, this)
        == Msg::No;
}

void Tkullanici_islemleri::deleteServerCompany()
{
    // Confirmation comes first, so the server password is asked only after the company password
    // and both boxes have passed.
    if (!confirmDeletion())
        return;
    QString serverPassword;
    // connectTo supplies the password used for the removal; if it returns false, nothing is
    // deleted.
    if (!ServerPasswordDialog::connectTo(m_row.server, this, &serverPassword))
        return;

    setBusy(true);
    QString copyPath;
    QString error;
    // m_safetyCopy is passed as set by setSafetyCopy, or left empty if it never was.
    const CompanyService::ServerDeletion outcome = CompanyService::removeFromServer(m_row, serverPassword, &copyPath,
                                                                                    &error, m_safetyCopy);
    setBusy(false);
    // Deleted and ListFailed both show the safety copy's path and end on the result page. The
    // other outcomes show their error and fall through to the "SİLİNEMEDİ" result.
    switch (outcome) {
    case CompanyService::ServerDeletion::Deleted:
        showResult(QStringLiteral("Sonuç : Şirketin sunucudaki tabloları silindi...\r\nGüvenlik kopyası : ")
                   + native(copyPath));
        return;
    case CompanyService::ServerDeletion::NoSafetyCopy:
        Msg::box(QStringLiteral("Dikkat"),
                 QStringLiteral("\r\nŞirketin güvenlik kopyası alınamadı; sunucudaki tablolar silinmedi.\r\n\r\n")
                     + error,
                 Msg::Kind::Error, Msg::Ok, Msg::Ok, this);
        break;
    case CompanyService::ServerDeletion::CannotConnect:
    case CompanyService::ServerDeletion::DropFailed:
        Msg::box(QStringLiteral("Dikkat"), QStringLiteral("\r\nŞirket Silinemedi.\r\n\r\n") + error, Msg::Kind::Error,
                 Msg::Ok, Msg::Ok, this);
        break;
    case CompanyService::ServerDeletion::ListFailed:
        Msg::error(QStringLiteral("\r\nŞirketin sunucudaki tabloları silindi, ancak şirket listeden "
                                  "çıkarılamadı.\r\nGüvenlik kopyası : ")
                       + native(copyPath),
                   this);
        showResult(QStringLiteral("Sonuç : Şirketin sunucudaki tabloları silindi, liste satırı kaldı..."));
        return;
    }
    showResult(QStringLiteral("Sonuç : Şirket SİLİNEMEDİ..."));
}

// Only deleteServerCompany uses this copy.
void Tkullanici_islemleri::setSafetyCopy(CompanyService::SafetyCopy copy)
{
    m_safetyCopy = std::move(copy);
}

void Tkullanici_islemleri::showProgress(QProgressBar *bar, int done, int total)
{
    // The range is set on every call, so the total may change between steps. For example, 3 of 10
    // fills 30%, and a total of 0 makes Qt show a busy indicator.
    bar->setRange(0, total);
    bar->setValue(done);
    // The dialog stays painted during a long step; done() refuses to close it meanwhile.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// Every way of ending the dialog, including accept from ÇIKIŞ and reject from İptal, comes here.
// Requests made while busy are dropped, not queued.
void Tkullanici_islemleri::done(int result)
{
    // Creation and deletion let events through; the dialog stays until they end.
    if (m_busy)
        return;
    // Both bars are hidden before closing, in case the dialog is shown again.
    m_createProgress->hide();
    m_deleteProgress->hide();
    QDialog::done(result);
}
