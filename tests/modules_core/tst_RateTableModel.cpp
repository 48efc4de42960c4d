#include "data/TDATALAR.h"
#include "modules/core/RateTableModel.h"
#include "support/TestCompany.h"
#include "support/TestRegistry.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

namespace {

QString stored(int row)
{
    return TestCompany::scalar(
               u"SELECT KAYIT_TARIHI || ' ' || ifnull(USD, '-') || ' ' || ifnull(EURO, '-') FROM Para_Kuru_7 "
               "ORDER BY rowid LIMIT 1 OFFSET %1"_qs.arg(row))
        .toString();
}

} // namespace

class TestRateTableModel : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void editsArePostedByRow()
    {
        TestCompany c;
        QVERIFY(c.ready);
        // Two rows of one day (the table has no key) and a row without rates.
        QVERIFY(TestCompany::exec(u"INSERT INTO Para_Kuru_7 (KAYIT_TARIHI, USD, EURO) VALUES "
                                  "('2026-12-10', 32, 35), ('2026-12-10', 32, 35), ('2026-12-11', NULL, NULL)"_qs));
        RateTableModel m(c.datalar().TKURLAR->tableName());
        QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QString error;
        QVERIFY2(m.open(&error), qPrintable(error));
        QCOMPARE(m.rowCount(), 3);
        QCOMPARE(m.index(1, 0).data().toString(), u"10.12.2026"_qs);
        QCOMPARE(m.index(2, 1).data().toString(), QString());
        QCOMPARE(m.headerData(0, Qt::Horizontal).toString(), u"KUR TARİHİ"_qs);

        // Only the edited one of the two like rows changes, and only when posted.
        QVERIFY(m.setData(m.index(1, 1), u"1.234,5678"_qs));
        QCOMPARE(m.index(1, 1).data().toString(), u"1.234,5678"_qs);
        QCOMPARE(stored(1), u"2026-12-10 32.0 35.0"_qs);
        QVERIFY(m.post(1, &error));
        QCOMPARE(stored(0), u"2026-12-10 32.0 35.0"_qs);
        QCOMPARE(stored(1), u"2026-12-10 1234.5678 35.0"_qs);
        QVERIFY(!m.isModified(1));

        // Posting a row keeps its other empty rate empty.
        QVERIFY(m.setData(m.index(2, 2), u"36"_qs));
        QVERIFY(m.post(2, &error));
        QCOMPARE(stored(2), u"2026-12-11 - 36.0"_qs);

        // Refused edits say why and change nothing.
        QSignalSpy refused(&m, &RateTableModel::editRefused);
        QVERIFY(!m.setData(m.index(0, 0), u"32.13.2026"_qs));
        QVERIFY(!m.setData(m.index(0, 1), u"otuz"_qs));
        QVERIFY(!m.setData(m.index(0, 2), u"-1"_qs));
        QCOMPARE(refused.size(), 3);
        QVERIFY(!m.isModified(0));

        // Undone before posting, a change leaves no trace.
        QVERIFY(m.setData(m.index(0, 0), u"01.01.2027"_qs));
        m.cancelRow(0);
        QCOMPARE(m.index(0, 0).data().toString(), u"10.12.2026"_qs);
        QVERIFY(m.post(0, &error));
        QCOMPARE(stored(0), u"2026-12-10 32.0 35.0"_qs);

        // Appending stores at once; deleting removes that row only.
        const int row = m.append(QDate(2026, 12, 12), Currency::fromScaled(321234), Currency::fromScaled(354321),
                                 &error);
        QCOMPARE(row, 3);
        QCOMPARE(stored(3), u"2026-12-12 32.1234 35.4321"_qs);
        QVERIFY(m.deleteRow(0, &error));
        QCOMPARE(TestCompany::scalar(u"SELECT COUNT(*) FROM Para_Kuru_7"_qs).toInt(), 3);
        QCOMPARE(stored(0), u"2026-12-10 1234.5678 35.0"_qs);

        // What another hand deleted cannot be posted over.
        QVERIFY(TestCompany::exec(u"DELETE FROM Para_Kuru_7 WHERE KAYIT_TARIHI = '2026-12-12'"_qs));
        QVERIFY(m.setData(m.index(2, 1), u"33"_qs));
        QVERIFY(!m.post(2, &error));
        QVERIFY(m.isModified(2));

        m.close();
        QCOMPARE(m.rowCount(), 0);
    }
};

VR_TEST(TestRateTableModel)
#include "tst_RateTableModel.moc"
