#include "app/company/Tkullanici_islemleri.h"

#include "data/CompanyFiles.h"
#include "data/CompanyService.h"
#include "data/Session.h"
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

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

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

QProgressBar *makeProgress(const QString &name)
{
    auto *bar = new QProgressBar;
    bar->setObjectName(name);
    bar->setTextVisible(false);
    bar->hide();
    return bar;
}

} // namespace

Tkullanici_islemleri::Tkullanici_islemleri(Page page, const CompanyRow &selected, QWidget *parent)
    : QDialog(parent), m_row(selected), m_AKTIFKNO(selected.KOD)
{
    setObjectName(QStringLiteral("kullanici_islemleri"));
    new BackgroundDrag(this); // dragged by its background
    setWindowTitle(QStringLiteral("Kullanıcı İşlemleri"));

    m_pages = new QStackedWidget(this);
    m_pages->setObjectName(QStringLiteral("sayfalar"));
    m_pages->addWidget(buildCreatePage());
    m_pages->addWidget(buildPasswordPage());
    m_pages->addWidget(buildRenamePage());
    m_pages->addWidget(buildDeletePage());
    m_resultPage = buildResultPage();
    m_pages->addWidget(m_resultPage);

    // Enter moves on like Tab and, on a page's last field, runs the page's button.
    enterMovesOn({m_sirketNo, m_sirketAdi, m_parola, m_hatirlatma}, &Tkullanici_islemleri::createCompany);
    enterMovesOn({m_eskiParola, m_yeniParola, m_parolaDogrula, m_sifreHatirlatma},
                 &Tkullanici_islemleri::changePassword);
    enterMovesOn({m_yeniAd}, &Tkullanici_islemleri::renameCompany);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);
    setMinimumWidth(480);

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
    connect(run, &QPushButton::clicked, this, action);
    connect(cancel, &QPushButton::clicked, this, &Tkullanici_islemleri::reject);
}

QPushButton *Tkullanici_islemleri::addButton(QLayout *row, const QString &caption)
{
    auto *button = new QPushButton(caption);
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

    m_createProgress = makeProgress(QStringLiteral("olusturmaIlerleme"));
    layout->addWidget(m_createProgress);
    layout->addStretch();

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

    m_files = CompanyFiles::companyFiles(session().dataDir(), m_AKTIFKNO);
    m_dosyaListesi = new QListWidget;
    m_dosyaListesi->setObjectName(QStringLiteral("dosyaListesi"));
    // A company has a handful of files; a short list keeps the pages alike in size.
    m_dosyaListesi->setMaximumHeight(m_dosyaListesi->fontMetrics().height() * 7);
    for (const QString &file : std::as_const(m_files))
        m_dosyaListesi->addItem(native(file));
    QLabel *caption = makeLabel(QStringLiteral("Silinecek Kullanıcı Dosyaları  [ %1 Dosya ] :").arg(m_files.size()),
                                QStringLiteral("dosyaBaslik"));
    caption->setBuddy(m_dosyaListesi);
    m_dosyaListesi->setAccessibleName(caption->text());
    layout->addWidget(caption);
    layout->addWidget(m_dosyaListesi);

    auto *options = new QGroupBox(QStringLiteral("Silme Seçenekleri"));
    options->setObjectName(QStringLiteral("silmeSecenekleri"));
    auto *optionsLayout = new QVBoxLayout(options);
    m_geriDonusum = new QRadioButton(QStringLiteral("Silinecek Şirket Bilgilerini Geri Dönüşüm Kutusuna Gönder"));
    m_geriDonusum->setObjectName(QStringLiteral("geriDonusum"));
    m_geriDonusum->setChecked(true);
    m_tamamenSil = new QRadioButton(QStringLiteral("Silinecek Şirket Bilgilerini Tamamen Sil"));
    m_tamamenSil->setObjectName(QStringLiteral("tamamenSil"));
    optionsLayout->addWidget(m_geriDonusum);
    optionsLayout->addWidget(m_tamamenSil);
    layout->addWidget(options);

    m_deleteProgress = makeProgress(QStringLiteral("silmeIlerleme"));
    layout->addWidget(m_deleteProgress);

    addPageButtons(layout, QStringLiteral("SON"), &Tkullanici_islemleri::deleteCompany);
    return page;
}

QWidget *Tkullanici_islemleri::buildResultPage()
{
    QWidget *page = makePage(QStringLiteral("SONN"));
    auto *layout = new QVBoxLayout(page);
    QLabel *title = makeLabel(QStringLiteral("İşlem Tamamlandı"), QStringLiteral("islemTamamlandi"));
    QFont font = title->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.3);
    title->setFont(font);
    layout->addWidget(title);
    m_resultLabel = makeLabel({}, QStringLiteral("sonuc"));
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

void Tkullanici_islemleri::setBusy(bool busy)
{
    m_busy = busy;
    m_pages->setEnabled(!busy);
}

void Tkullanici_islemleri::showResult(const QString &line)
{
    m_result = line;
    m_resultLabel->setText(Msg::displayText(line));
    m_pages->setCurrentWidget(m_resultPage);
}

void Tkullanici_islemleri::createCompany()
{
    CompanyService::NewCompany company{m_sirketNo->text(), m_sirketAdi->text(), m_parola->text(), m_hatirlatma->text()};
    const CompanyService::Folders folders = CompanyService::Folders::current();
    const CompanyService::CreateCheck check = CompanyService::validate(company, folders);
    m_sirketAdi->setText(company.name);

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

    setBusy(true);
    m_createProgress->setValue(0);
    m_createProgress->show();
    const CompanyService::CreateResult result = CompanyService::create(
        company, folders, [this](int done, int total) { showProgress(m_createProgress, done, total); },
        [this](const QString &path) { Msg::plain(QStringLiteral("Dosya mevcut : ") + native(path), this); });
    m_createProgress->hide();
    setBusy(false);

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

void Tkullanici_islemleri::changePassword()
{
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
    const CompanyService::Folders folders = CompanyService::Folders::current();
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
    if (m_AKTIFKNO.isEmpty()) {
        Msg::warning(QStringLiteral("\r\nKullanıcı koduna erişilemedi."), this);
        return;
    }
    QString password;
    if (!Msg::input(QStringLiteral("@@Parola?"),
                    QStringLiteral("Şirketi silebilmeniz için\rKullanıcı parolasını giriniz."), &password, true, this))
        return;
    // Only the first password may delete the company, not the second.
    if (CompanyService::matchPassword(m_row, password) != CompanyService::PasswordMatch::First) {
        Msg::error(QStringLiteral("\r\nPAROLA DOĞRULANAMADI..."), this);
        return;
    }
    if (Msg::box(QStringLiteral("Dikkat !!!"),
                 QStringLiteral("\r\nAktif Şirket Silinecek\r\n\r\nİşlemi onatlıyor musunuz?"), Msg::Kind::Warning,
                 Msg::Buttons(Msg::Yes) | Msg::No, Msg::No, this)
        != Msg::Yes)
        return;
    // Yes here keeps the company, so it is the safe answer to preselect.
    if (Msg::box(QStringLiteral("Uyarı"), QStringLiteral("\r\nŞirket silme işleminden vazgeçilsin mi?"),
                 Msg::Kind::Warning, Msg::Buttons(Msg::Yes) | Msg::No, Msg::Yes, this)
        != Msg::No)
        return;

    setBusy(true);
    m_deleteProgress->setValue(0);
    m_deleteProgress->show();
    CompanyService::DeleteResult result;
    if (CompanyFiles::detachFiles(m_files)) {
        CompanyService::Mover mover;
        if (m_remover) {
            // A test's remover decides whether the file leaves the data folder;
            // the backup copy is made first, as the default move would leave it.
            mover = [this](const QString &file, const QString &copy) {
                QFile::remove(copy);
                return QFile::copy(file, copy) && m_remover(file);
            };
        }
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

void Tkullanici_islemleri::showProgress(QProgressBar *bar, int done, int total)
{
    bar->setRange(0, total);
    bar->setValue(done);
    // The dialog stays painted during a long step; done() refuses to close it meanwhile.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void Tkullanici_islemleri::done(int result)
{
    // Creation and deletion let events through; the dialog stays until they end.
    if (m_busy)
        return;
    m_createProgress->hide();
    m_deleteProgress->hide();
    QDialog::done(result);
}
