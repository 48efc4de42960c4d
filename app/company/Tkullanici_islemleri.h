#pragma once

#include "data/CompanyList.h"
#include "data/CompanyService.h"

#include <QDialog>
#include <QStringList>

#include <functional>

class QBoxLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStackedWidget;

// Company and password management: create, change password, rename, delete,
// each page ending on the result page "SONN".
class Tkullanici_islemleri : public QDialog
{
    Q_OBJECT
public:
    enum class Page { Yeni_Kullanici, Sifre_Degistir, Degis, Sil };

    // selected: the row selected in the login window's list (ignored for creation).
    Tkullanici_islemleri(Page page, const CompanyRow &selected, QWidget *parent = nullptr);

    // What the login window calls: applies the one-company rule for creation,
    // shows the dialog modally on its page and frees it. Returns true when the
    // dialog was shown (the caller then reloads the list).
    static bool run(Page page, const CompanyRow &selected, QWidget *parent);

    // The result line shown on "SONN", as composed (line breaks as "\r\n").
    QString resultLine() const { return m_result; }

    // Removes one company file during deletion. The default honours the
    // page's choice (recycle bin or delete for good); an empty function
    // restores it. Lets a test make a removal fail.
    void setRemover(std::function<bool(const QString &file)> remover);
    // Takes the safety copy of a server company before its tables are
    // dropped; empty: the service's own. Lets a test stand in for it.
    void setSafetyCopy(CompanyService::SafetyCopy copy);

public Q_SLOTS:
    void done(int result) override;

private:
    QWidget *buildCreatePage();
    QWidget *buildPasswordPage();
    QWidget *buildRenamePage();
    QWidget *buildDeletePage();
    QWidget *buildResultPage();
    QPushButton *addButton(QLayout *row, const QString &caption);
    void addPageButtons(QBoxLayout *page, const QString &caption, void (Tkullanici_islemleri::*action)());

    void createCompany();
    bool readServerFields(ServerAddress *address);
    void createOnServer(const CompanyService::NewCompany &company);
    void tryServer();
    void changePassword();
    void renameCompany();
    void deleteCompany();
    void deleteServerCompany();
    // The user code, the company password and the two questions every deletion asks.
    bool confirmDeletion();

    void showProgress(QProgressBar *bar, int done, int total);
    void enterMovesOn(const QList<QLineEdit *> &fields, void (Tkullanici_islemleri::*action)());
    void setBusy(bool busy);
    void showResult(const QString &line);

    CompanyRow m_row;
    QString m_AKTIFKNO;
    QStringList m_files; // the delete page's list, full paths
    QString m_result;
    bool m_busy = false;
    std::function<bool(const QString &)> m_remover;
    CompanyService::SafetyCopy m_safetyCopy;

    QStackedWidget *m_pages = nullptr;
    QWidget *m_resultPage = nullptr;

    QLineEdit *m_sirketNo = nullptr;
    QLineEdit *m_sirketAdi = nullptr;
    QLineEdit *m_parola = nullptr;
    QLineEdit *m_hatirlatma = nullptr;
    QProgressBar *m_createProgress = nullptr;
    QRadioButton *m_yerDosya = nullptr;
    QRadioButton *m_yerSunucu = nullptr;
    QWidget *m_sunucuAlanlari = nullptr;
    QLineEdit *m_sunucu = nullptr;
    QLineEdit *m_port = nullptr;
    QLineEdit *m_veritabani = nullptr;
    QLineEdit *m_sunucuKullanici = nullptr;
    QLineEdit *m_sunucuParola = nullptr;

    QLineEdit *m_eskiParola = nullptr;
    QLineEdit *m_yeniParola = nullptr;
    QLineEdit *m_parolaDogrula = nullptr;
    QLineEdit *m_sifreHatirlatma = nullptr;

    QLineEdit *m_yeniAd = nullptr;

    QListWidget *m_dosyaListesi = nullptr;
    QRadioButton *m_geriDonusum = nullptr;
    QRadioButton *m_tamamenSil = nullptr;
    QWidget *m_silmeSecenekleri = nullptr;
    QProgressBar *m_deleteProgress = nullptr;

    QLabel *m_resultLabel = nullptr;
};
