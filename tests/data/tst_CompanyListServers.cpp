#include "data/CompanyList.h"
#include "platform/sqlite/Database.h"
#include "support/TestProgramDir.h"
#include "support/TestRegistry.h"

#include <QSqlQuery>
#include <QTest>

// Where each listed company lives: a list from before servers reads as all
// files, and a server company's address comes and goes with its row.
class TestCompanyListServers : public QObject
{
    Q_OBJECT

    static CompanyRow row(const QString &code, const ServerAddress &server = {})
    {
        CompanyRow r;
        r.KOD = code;
        r.AD = QStringLiteral("Firma ") + code;
        r.SIFRE = QStringLiteral("D");
        r.server = server;
        return r;
    }

    static int serverRows()
    {
        QSqlQuery q(Database::connection());
        return q.exec(QStringLiteral("SELECT COUNT(*) FROM kblg_sunucu")) && q.next() ? q.value(0).toInt() : -1;
    }

private Q_SLOTS:
    void oldListReadsAsFiles()
    {
        TestProgramDir dir;
        QVERIFY(dir.openCompanyList()); // kblg alone, as lists were made before
        QVERIFY(CompanyList::append(row(QStringLiteral("1"))));
        bool ok = false;
        QList<CompanyRow> rows = CompanyList::load(&ok);
        QVERIFY(ok);
        QCOMPARE(rows.size(), 1);
        QVERIFY(!rows.first().onServer());
        // The next start adds the server table; the old rows stay files.
        QVERIFY(CompanyList::ensureTable());
        QVERIFY(CompanyList::ensureTable());
        rows = CompanyList::load(&ok);
        QVERIFY(ok);
        QCOMPARE(rows.size(), 1);
        QVERIFY(!rows.first().onServer());
        QCOMPARE(serverRows(), 0);
    }

    void serverAddressComesAndGoesWithItsRow()
    {
        TestProgramDir dir;
        QVERIFY(dir.openCompanyList() && CompanyList::ensureTable());
        const ServerAddress server{QStringLiteral("10.0.0.5"), 5433, QStringLiteral("magaza"), QStringLiteral("kasa1")};
        QVERIFY(CompanyList::append(row(QStringLiteral("1"))));
        QVERIFY(CompanyList::append(row(QStringLiteral("2"), server)));
        QList<CompanyRow> rows = CompanyList::load();
        QCOMPARE(rows.size(), 2);
        QVERIFY(!rows.at(0).onServer());
        QCOMPARE(rows.at(1).server, server);
        QVERIFY(CompanyList::remove(rows.at(1).rowId));
        QCOMPARE(serverRows(), 0);
        // A file company later given the same code is a file company.
        QVERIFY(CompanyList::append(row(QStringLiteral("2"))));
        rows = CompanyList::load();
        QCOMPARE(rows.size(), 2);
        QVERIFY(!rows.at(1).onServer());
    }
};

VR_TEST(TestCompanyListServers)

#include "tst_CompanyListServers.moc"
