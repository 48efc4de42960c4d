#include "app/Tfrmana.h"
#include "movements/entry/Tyeni_stok_hareketi.h"
#include "platform/sqlite/Database.h"
#include "quick/entry/Thizli_stok_girisi.h"
#include "quick/exit/Thizli_stok_cik.h"
#include "support/MessageScript.h"
#include "support/TestCompany.h"
#include "support/TestRegistry.h"

#include <QAction>
#include <QDateEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>

// "Toplu Stok Giriş/Çıkış" opens the run's one quick entry screen (with the
// batch lines' work table made anew) and its movements open in the run's one
// entry screen; the quick exit screen is made at start and nothing shows it.
class TestTfrmanaQuick : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void quickEntryItem();
    void quickExitIsMadeButNotOffered();
};

namespace {
bool exec(const QString &sql)
{
    QSqlQuery q(Database::connection());
    const bool ok = q.exec(sql);
    q.finish();
    return ok;
}
} // namespace

void TestTfrmanaQuick::quickEntryItem()
{
    TestCompany company;
    QVERIFY(company.ready);
    QVERIFY(exec(QStringLiteral("INSERT INTO stokhareketi_7 VALUES (4,'ABC','Alpha','%1','','','',1,0,5,5,0,0,"
                                "'NORMAL','',0,0,'STOK','',0,0,'ADET',0)")
                     .arg(QDate::currentDate().toString(Qt::ISODate))));
    MessageScript script;
    Tfrmana window;
    QAction *item = window.action(QStringLiteral("TopluGirisCikis"));
    QVERIFY(item && item->isEnabled());
    QVERIFY(!window.quickEntry());
    item->trigger();
    Thizli_stok_girisi *screen = window.quickEntry();
    QVERIFY(screen && screen->isVisible());
    QCOMPARE(screen->date(), QDate::currentDate());
    QCOMPARE(screen->grid()->model()->rowCount(), 1);
    // The batch dialog's work table is there.
    QVERIFY(exec(QStringLiteral("SELECT COUNT(*) FROM work.HizliHarket")));

    // Visible: the item does nothing, the day shown stays.
    screen->findChild<QPushButton *>(QStringLiteral("Bugun"))->click();
    screen->setDate(QDate::currentDate().addDays(-2));
    item->trigger();
    QCOMPARE(window.quickEntry(), screen);
    QCOMPARE(screen->date(), QDate::currentDate().addDays(-2));

    // A movement of the list opens in the run's one entry screen.
    screen->setDate(QDate::currentDate());
    QVERIFY(!window.movementEntry());
    screen->findChild<QPushButton *>(QStringLiteral("HareketDuzenle"))->click();
    Tyeni_stok_hareketi *entry = window.movementEntry();
    QVERIFY(entry && entry->isVisible());
    QCOMPARE(entry->HCRD.GIZLI_NO, 4);
    {
        MessageScript busy;
        busy.expect(QStringLiteral("\r\nSTOK HAREKET FORMU AÇIK."));
        window.action(QStringLiteral("YeniStokHareketi"))->trigger();
        VERIFY_MESSAGES(busy);
    }
    entry->hide();
    screen->close();
    QVERIFY(!screen->isVisible());
    item->trigger();
    QVERIFY(screen->isVisible());
    screen->hide();
    VERIFY_MESSAGES(script);
}

void TestTfrmanaQuick::quickExitIsMadeButNotOffered()
{
    TestCompany company;
    QVERIFY(company.ready);
    Tfrmana window;
    QVERIFY(window.quickExit());
    QVERIFY(!window.quickExit()->isVisible());
    QAction *menuItem = window.action(QStringLiteral("HizliStokCikisi"));
    QVERIFY(menuItem);
    QVERIFY(!menuItem->isVisible());
    QAction *button = window.action(QStringLiteral("btnHizliCikis"));
    QVERIFY(button);
    button->trigger(); // no action behind it
    menuItem->trigger();
    QVERIFY(!window.quickExit()->isVisible());
    for (QWidget *w : QApplication::topLevelWidgets())
        QVERIFY2(!w->isVisible() || w == &window, qPrintable(w->objectName()));
}

VR_TEST(TestTfrmanaQuick)
#include "tst_TfrmanaQuick.moc"
