#include "app/Tfrmana.h"
#include "data/WorkTables.h"
#include "platform/sqlite/Database.h"
#include "stock/browser/Tstok_karti.h"
#include "stock/card/Tyeni_stok_karti.h"
#include "stock/core/StockBrowserModel.h"
#include "support/MessageScript.h"
#include "support/TestCompany.h"
#include "support/TestRegistry.h"

#include <QAction>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>

namespace {

int workRows()
{
    QSqlQuery q(Database::connection());
    const int n = q.exec(QStringLiteral("SELECT COUNT(*) FROM work.bakiyerporu")) && q.next() ? q.value(0).toInt() : -1;
    q.finish();
    return n;
}

bool exec(const QString &sql)
{
    QSqlQuery q(Database::connection());
    const bool ok = q.exec(sql);
    q.finish();
    return ok;
}

} // namespace

// "Kayıtlı Stoklar && Stok Raporları" in the main menu: one browser for the
// run, shown with the balance report's work table made anew, opening cards
// in the run's one stock card editor.
class TestTfrmanaStockBrowser : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void browserItem();
};

void TestTfrmanaStockBrowser::browserItem()
{
    TestCompany company;
    QVERIFY(company.ready);
    QVERIFY(exec(QStringLiteral("INSERT INTO anastokgirisi_7 (OTOSN, STOK_KODU, CINSI) VALUES (1, 'A1', 'Elma')")));
    QVERIFY(CreateTempTable(9));
    QVERIFY(exec(QStringLiteral("INSERT INTO work.bakiyerporu (STOKKODU) VALUES ('eski')")));
    QCOMPARE(workRows(), 1);

    Tfrmana window;
    QAction *item = window.action(QStringLiteral("KayitliStoklar"));
    QVERIFY(item && item->isEnabled());
    QVERIFY(!window.stockBrowser());
    MessageScript script;
    item->trigger();
    Tstok_karti *browser = window.stockBrowser();
    QVERIFY(browser && browser->isVisible());
    QCOMPARE(workRows(), 0);
    QCOMPARE(browser->model()->rowCount(), 1);

    // Visible: nothing is made again.
    QVERIFY(exec(QStringLiteral("INSERT INTO work.bakiyerporu (STOKKODU) VALUES ('yeni')")));
    item->trigger();
    QCOMPARE(workRows(), 1);
    QCOMPARE(window.stockBrowser(), browser);

    // Cards open in the run's one editor, the one "Yeni Stok Kartı" uses.
    browser->findChild<QPushButton *>(QStringLiteral("MBtn13"))->click();
    QVERIFY(window.stockCardEditor() && window.stockCardEditor()->isVisible());
    QCOMPARE(window.stockCardEditor()->SCRD.STOK_KODU, QStringLiteral("A1"));
    script.expect(QStringLiteral("\r\nSTOK FORMU AÇIK."));
    window.action(QStringLiteral("YeniStokKarti"))->trigger();
    window.stockCardEditor()->hide();

    // Closing only hides it; the next showing is the same window, its table anew.
    browser->close();
    item->trigger();
    QCOMPARE(window.stockBrowser(), browser);
    QVERIFY(browser->isVisible());
    QCOMPARE(workRows(), 0);
    VERIFY_MESSAGES(script);
}

VR_TEST(TestTfrmanaStockBrowser)
#include "tst_TfrmanaStockBrowser.moc"
