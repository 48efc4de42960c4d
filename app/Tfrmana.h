#pragma once

#include "data/Workspace.h"

#include <QMainWindow>

#include <functional>

class QAction;
class NotesScreens;
class Tfiyatbelirle;
class Thizli_stok_cik;
class Thizli_stok_girisi;
class Tstok_karti;
class Tyeni_stok_karti;
class Tyeni_stok_hareketi;
class Tstok_hareketleri;
class Tork_genel_ayarlar;
class QMenu;
class QMenuBar;
class QToolBar;
class QWidget;

// The main window: a thin bar at the top of the screen with the main menu and
// the icon toolbar on one band. Its first showing sets up the company
// workspace and reads the settings; closing it asks the exit dialog.
class Tfrmana : public QMainWindow
{
    Q_OBJECT
public:
    explicit Tfrmana(QWidget *parent = nullptr);

    void setDataModules(const DataModules &modules) { m_modules = modules; }
    const DataModules &dataModules() const { return m_modules; }
    bool firstShowingDone() const { return m_firstShowingDone; }

    static QString captionFor(const QString &companyName);

    // Record count of a company table (T + "_" + code), W an optional second
    // line with its own WHERE; 0 after the error report labelled "RC_foras".
    int RC_foras(const QString &table, const QString &condition = {}) const;

    // Toolbar look, as the settings menu sets it.
    void applyToolbarPicture(const QString &path);
    void applyToolbarFont(const QString &family, int pointSize, int style);
    void resetToolbarLook();
    QFont toolbarFont() const;
    bool hasToolbarPicture() const { return !m_picturePath.isEmpty(); }

    QAction *action(const QString &objectName) const;

    // The general settings dialog of the run; other screens read its controls.
    Tork_genel_ayarlar *generalSettings() const { return m_generalSettings; }
    // The price column chooser of the run (reports and lookups ask it).
    Tfiyatbelirle *priceChooser() const { return m_priceChooser; }
    // The stock card editor of the run, created on first use (null before).
    Tyeni_stok_karti *stockCardEditor() const { return m_stockCard; }
    // "Yeni Stok Kartı": the editor with an empty card; refused while it is visible.
    void openNewStockCard();
    // "Kayıtlı Stoklar && Stok Raporları": the stock browser of the run, with the
    // balance report's work table made anew; nothing when it is already visible.
    void openStockBrowser();
    Tstok_karti *stockBrowser() const { return m_stockBrowser; }
    // The movement entry of the run, created on first use (null before).
    Tyeni_stok_hareketi *movementEntry() const { return m_movementEntry; }
    // "Yeni Stok Hareketi": the entry with a new movement; refused while it is visible.
    void openNewMovement();
    // "Kayıtlı Stok Hareketleri && Raporlar": the movement browser of the run.
    void openMovementBrowser();
    Tstok_hareketleri *movementBrowser() const { return m_movementBrowser; }
    // "Toplu Stok Giriş/Çıkış": the quick entry screen of the run, made on first
    // use, with the batch work table made anew; nothing when it is already visible.
    void openQuickEntry();
    Thizli_stok_girisi *quickEntry() const { return m_quickEntry; }
    // The quick exit screen, made at start; nothing of the main window shows it.
    Thizli_stok_cik *quickExit() const { return m_quickExit; }
    // The notes screen, the message list and the alert page of the run.
    NotesScreens *notesScreens() const { return m_notes; }

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildMenus();
    void buildToolbar();
    Tyeni_stok_karti *ensureStockCard();
    Tyeni_stok_hareketi *ensureMovementEntry();
    QAction *addItem(QMenu *menu, const QString &name, const QString &caption, std::function<void()> run = {});
    void firstShowing();
    void readToolbarSettings();
    void fitToScreenTop();
    void chooseToolbarPicture();
    void chooseToolbarFont();

    DataModules m_modules;
    bool m_firstShowingDone = false;
    bool m_firstShowingRunning = false;
    QWidget *m_band = nullptr;
    QMenuBar *m_menu = nullptr;
    QToolBar *m_tools = nullptr;
    QString m_picturePath;
    Tork_genel_ayarlar *m_generalSettings = nullptr;
    Tfiyatbelirle *m_priceChooser = nullptr;
    Tyeni_stok_karti *m_stockCard = nullptr;
    Tyeni_stok_hareketi *m_movementEntry = nullptr;
    Tstok_karti *m_stockBrowser = nullptr;
    Tstok_hareketleri *m_movementBrowser = nullptr;
    Thizli_stok_girisi *m_quickEntry = nullptr;
    Thizli_stok_cik *m_quickExit = nullptr;
    NotesScreens *m_notes = nullptr;
};
