#include "app/Tfrmana.h"
#include "data/Session.h"
#include "data/TDATALAR.h"
#include "data/TDATAMOD_TMP.h"
#include "data/TDATA_TABLOLAR.h"
#include "modules/rates/Tkur_getir.h"
#include "modules/rates/Tkur_girisi.h"
#include "support/MessageScript.h"
#include "support/TestCompany.h"
#include "support/TestRegistry.h"

#include <QAction>
#include <QApplication>
#include <QTest>

// The two rate screens hang on hidden menu items: the items do not show, and
// once shown they open the run's one window of each.
class TestRateMenuItems : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void hiddenItemsOpenOneWindowEach()
    {
        TestCompany company{{.name = QStringLiteral("Firma"), .enter = false}};
        QVERIFY(company.ready);
        session().companyCode = QStringLiteral("7");
        session().companyName = QStringLiteral("Firma");
        TDATALAR datalar;
        TDATA_TABLOLAR tablolar;
        TDATAMOD_TMP tmp;
        Tfrmana window;
        window.setDataModules({&datalar, &tablolar, &tmp});
        MessageScript script;
        window.show();
        for (const char *name : {"KurGirisi", "GecmisKurlar"}) {
            QAction *item = window.action(QString::fromLatin1(name));
            QVERIFY2(!item->isVisible(), name);
            // A hidden action takes no trigger; shown, it opens its screen.
            item->setVisible(true);
            item->trigger();
            item->trigger();
            item->setVisible(false);
        }
        QCOMPARE(window.findChildren<Tkur_girisi *>().size(), 1);
        QCOMPARE(window.findChildren<Tkur_getir *>().size(), 1);
        QVERIFY(window.findChild<Tkur_girisi *>()->isVisible());
        QVERIFY(window.findChild<Tkur_getir *>()->isVisible());
        QVERIFY(datalar.TKURLAR->isActive());
        window.findChild<Tkur_girisi *>()->close();
        QVERIFY(!datalar.TKURLAR->isActive());
        VERIFY_MESSAGES(script);
    }
};

VR_TEST(TestRateMenuItems)
#include "tst_RateMenuItems.moc"
