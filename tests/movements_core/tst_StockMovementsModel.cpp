#include "data/StockMovementList.h"
#include "movements/core/StockMovementsModel.h"
#include "movements/core/StockMovementsReport.h"
#include "support/TestRegistry.h"
#include "tst_MovementStoreFixture.h"

#include <QAbstractItemModelTester>
#include <QSqlError>
#include <QTest>

using namespace Qt::StringLiterals;
using Kind = StockMovementsModel::Kind;
Q_DECLARE_METATYPE(StockMovementsModel::Kind)

namespace {

// A movement of stock code n with a party and a note; the price makes each one recognisable.
bool move(int n, const QString &code, const QString &date, double in, double out, double price,
          const QString &note = {})
{
    return CardCompany::addMovement(n, code, QStringLiteral("Kalem"), date, in, out, price)
        && CardCompany::exec(QStringLiteral("UPDATE stokhareketi_7 SET ACIKLAMA1 = ? WHERE GIZLI_NO = ?"), {note, n});
}

QStringList column(const QAbstractItemModel &m, int c, int role = Qt::DisplayRole)
{
    QStringList out;
    for (int r = 0; r < m.rowCount(); ++r)
        out << m.data(m.index(r, c), role).toString();
    return out;
}

QStringList plan(const QString &sql)
{
    QSqlQuery q(Database::connection());
    if (!q.prepare(QStringLiteral("EXPLAIN QUERY PLAN ") + sql))
        return {q.lastError().text()};
    q.bindValue(0, QStringLiteral("A"));
    q.exec();
    QStringList steps;
    while (q.next())
        steps << q.value(3).toString();
    q.finish();
    return steps;
}

// Stock A: five movements over three dates (two on one date, stored in the
// order 3 then 1 on that date), one dated nowhere, one with both quantities 0,
// one marked NORMAL_DEGIL; stock B one movement.
bool fiveMovements()
{
    return move(3, QStringLiteral("A"), QStringLiteral("2024-03-05"), 0, 2, 30, QStringLiteral("üçüncü"))
        && move(1, QStringLiteral("A"), QStringLiteral("2024-03-05"), 5, 0, 10, QStringLiteral("birinci"))
        && move(2, QStringLiteral("A"), QStringLiteral("2024-01-10"), 1234.5, 0, 20, QStringLiteral("ikinci"))
        && move(4, QStringLiteral("A"), QString(), 0, 0, 40, QStringLiteral("tarihsiz"))
        && move(5, QStringLiteral("A"), QStringLiteral("2024-12-31"), 0, 1.25, 50, QStringLiteral("sonuncu"))
        && CardCompany::exec(QStringLiteral("UPDATE stokhareketi_7 SET TARIHI = NULL WHERE GIZLI_NO = 4"))
        && CardCompany::exec(QStringLiteral("UPDATE stokhareketi_7 SET NORMAL_DEGIL = 1 WHERE GIZLI_NO = 5"))
        && move(6, QStringLiteral("B"), QStringLiteral("2024-02-02"), 9, 0, 60, QStringLiteral("başka stok"));
}

} // namespace

class TestStockMovementsModel : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void listsOneStockInDateOrder();
    void kindNarrowsTheList_data();
    void kindNarrowsTheList();
    void opensWithoutReadingRows();
    void pagingOverPageBorders_data();
    void pagingOverPageBorders();
    void rowSetHasEveryFieldOfTheListedRows();
    void statementsReadThroughTheIndexAndTheRowId();
    void noMovements();
    void reportPrintsHeaderLinesAndSums();
    void largeValuesAreNotCut();
    void emptyReportStillHasItsHeadings();
};

void TestStockMovementsModel::listsOneStockInDateOrder()
{
    CardCompany c;
    QVERIFY(c.ready);
    QVERIFY(fiveMovements());
    StockMovementsModel m;
    QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QVERIFY(m.setStock(QStringLiteral("A")));
    // The undated one first, the two of 5 March in the order they were stored,
    // the one the browser hides (NORMAL_DEGIL) included.
    QCOMPARE(column(m, StockMovementsModel::ACIKLAMA1),
             (QStringList{u"tarihsiz"_s, u"ikinci"_s, u"üçüncü"_s, u"birinci"_s, u"sonuncu"_s}));
    QCOMPARE(column(m, StockMovementsModel::TARIHI),
             (QStringList{QString(), u"10.01.2024"_s, u"05.03.2024"_s, u"05.03.2024"_s, u"31.12.2024"_s}));
    QCOMPARE(column(m, StockMovementsModel::GIREN), (QStringList{u"0"_s, u"1.234,5"_s, u"0"_s, u"5"_s, u"0"_s}));
    QCOMPARE(column(m, StockMovementsModel::TUTAR).at(1), u"24.690"_s);
    QCOMPARE(m.data(m.index(1, StockMovementsModel::GIREN), Qt::TextAlignmentRole).value<Qt::Alignment>()
                 & Qt::AlignRight,
             Qt::AlignRight);
    QCOMPARE(m.data(m.index(1, StockMovementsModel::TARIHI), Qt::EditRole).toDate(), QDate(2024, 1, 10));
    QCOMPARE(m.headerData(StockMovementsModel::ISLEMYAPILAN, Qt::Horizontal).toString(), u"Satıcı / Müşteri Kodu"_s);
    QCOMPARE(m.headerData(StockMovementsModel::ISLEMYAPILAN, Qt::Horizontal, Report::FieldNameRole).toString(),
             u"ISLEMYAPILAN"_s);
    QVERIFY(c.errors.isEmpty());
}

void TestStockMovementsModel::kindNarrowsTheList_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QStringList>("notes");
    QTest::newRow("Tümü") << Kind::All
                          << QStringList{u"tarihsiz"_s, u"ikinci"_s, u"üçüncü"_s, u"birinci"_s, u"sonuncu"_s};
    // A movement with both quantities 0 is neither.
    QTest::newRow("Girişler") << Kind::Entries << QStringList{u"ikinci"_s, u"birinci"_s};
    QTest::newRow("Çıkışlar") << Kind::Exits << QStringList{u"üçüncü"_s, u"sonuncu"_s};
}

void TestStockMovementsModel::kindNarrowsTheList()
{
    QFETCH(Kind, kind);
    QFETCH(QStringList, notes);
    CardCompany c;
    QVERIFY(c.ready);
    QVERIFY(fiveMovements());
    StockMovementsModel m;
    QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QVERIFY(m.setStock(QStringLiteral("A")));
    m.setKind(kind);
    QCOMPARE(column(m, StockMovementsModel::ACIKLAMA1), notes);
    QCOMPARE(m.rowCount(), notes.size());
    // Back to every movement, and the narrowing survives a new stock.
    m.setKind(Kind::All);
    QCOMPARE(m.rowCount(), 5);
    m.setKind(kind);
    QVERIFY(m.setStock(QStringLiteral("A")));
    QCOMPARE(m.rowCount(), notes.size());
}

void TestStockMovementsModel::opensWithoutReadingRows()
{
    CardCompany c;
    QVERIFY(c.ready);
    QVERIFY(Database::connection().transaction());
    for (int n = 1; n <= 300; ++n)
        QVERIFY(move(n, QStringLiteral("A"), QDate(2024, 1, 1).addDays(n).toString(Qt::ISODate), n, 0, 1,
                     QStringLiteral("not %1").arg(n)));
    QVERIFY(Database::connection().commit());
    StockMovementsModel m;
    QVERIFY(m.setStock(QStringLiteral("A")));
    // The count comes from the index; no row is read until one is shown.
    QCOMPARE(m.rowCount(), 300);
    QCOMPARE(m.rowsRead(), 0);
    // The last row reads its page only (from the end, not through the rest).
    QCOMPARE(m.data(m.index(299, StockMovementsModel::ACIKLAMA1)).toString(), u"not 300"_s);
    QCOMPARE(m.data(m.index(299, StockMovementsModel::GIREN)).toString(), u"300"_s);
    QCOMPARE(m.rowsRead(), 300 % StockMovementsModel::PageSize);
    QCOMPARE(m.data(m.index(0, StockMovementsModel::ACIKLAMA1)).toString(), u"not 1"_s);
    QCOMPARE(m.rowsRead(), 300 % StockMovementsModel::PageSize + StockMovementsModel::PageSize);
    Report::RowSet rows;
    QVERIFY(m.rowSet(rows));
    QCOMPARE(rows.rowCount(), 300);
    QCOMPARE(rows.value(150, QStringLiteral("ACIKLAMA1")).toString(), u"not 151"_s);
}

namespace {

// Stock A: three pages and a part, many movements on each date (so pages
// break inside a date), some undated, stored out of date order, with stock
// B's movements in between; entries and exits alternate. Returns A's notes
// in list order (undated first, then by date, then in the order stored).
QStringList pagedStock(Kind kind)
{
    struct Entry
    {
        QDate date;
        int n;
        bool entry;
    };
    QList<Entry> entries;
    const int count = 3 * StockMovementsModel::PageSize + 37;
    bool ok = Database::connection().transaction();
    for (int n = 1; ok && n <= count; ++n) {
        const QDate date = n % 23 == 0 ? QDate() : QDate(2024, 1, 1).addDays((n * 37) % 11);
        const bool entry = n % 2 != 0;
        ok = move(n, QStringLiteral("A"), date.toString(Qt::ISODate), entry ? n : 0, entry ? 0 : n, 1,
                  QStringLiteral("A%1").arg(n))
            && (date.isValid()
                || CardCompany::exec(QStringLiteral("UPDATE stokhareketi_7 SET TARIHI = NULL WHERE GIZLI_NO = ?"), {n}))
            && (n % 5 != 0 || move(10000 + n, QStringLiteral("B"), QStringLiteral("2024-01-03"), 1, 0, 1, u"B"_s));
        if ((kind == Kind::All) || (kind == Kind::Entries) == entry)
            entries.append(Entry{date, n, entry});
    }
    if (!ok || !Database::connection().commit())
        return {};
    std::stable_sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
        return a.date.isValid() != b.date.isValid() ? !a.date.isValid() : a.date < b.date;
    });
    QStringList notes;
    for (const Entry &e : entries)
        notes << QStringLiteral("A%1").arg(e.n);
    return notes;
}

} // namespace

void TestStockMovementsModel::pagingOverPageBorders_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("order"); // how the rows are visited
    for (const auto &[name, kind] :
         {std::pair{"Tümü", Kind::All}, std::pair{"Girişler", Kind::Entries}, std::pair{"Çıkışlar", Kind::Exits}})
        for (const char *order : {"down", "up", "middle out", "jumps"})
            QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QString::fromUtf8(name), QLatin1String(order))))
                << kind << QString::fromLatin1(order);
}

void TestStockMovementsModel::pagingOverPageBorders()
{
    QFETCH(Kind, kind);
    QFETCH(QString, order);
    CardCompany c;
    QVERIFY(c.ready);
    const QStringList expected = pagedStock(kind);
    QVERIFY(expected.size() > StockMovementsModel::PageSize + 1);
    StockMovementsModel m;
    QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
    m.setKind(kind);
    QVERIFY(m.setStock(QStringLiteral("A")));
    // The count from the index is the number of rows the pages give.
    const int n = m.rowCount();
    QCOMPARE(n, expected.size());
    QList<int> visit;
    if (order == u"down") {
        for (int r = 0; r < n; ++r)
            visit << r;
    } else if (order == u"up") {
        for (int r = n - 1; r >= 0; --r)
            visit << r;
    } else if (order == u"middle out") {
        // From the middle of a page in the middle, alternately up and down.
        const int middle = n / 2;
        visit << middle;
        for (int d = 1; visit.size() < n; ++d) {
            if (middle + d < n)
                visit << middle + d;
            if (middle - d >= 0)
                visit << middle - d;
        }
    } else {
        // A jump far down, back to a border, to the end, and everything again in a scrambled order.
        visit << n - 2 << StockMovementsModel::PageSize - 1 << StockMovementsModel::PageSize << n / 2 << 0;
        for (int r = 0; r < n; ++r)
            visit << (r * 97) % n;
    }
    QStringList seen(n);
    for (int r : visit) {
        const QString note = m.data(m.index(r, StockMovementsModel::ACIKLAMA1)).toString();
        QVERIFY2(seen.at(r).isEmpty() || seen.at(r) == note, qPrintable(QStringLiteral("row %1").arg(r)));
        seen[r] = note;
    }
    // Every row once, in the list's order, and never more than the kept pages in memory.
    QCOMPARE(seen, expected);
    QVERIFY(m.rowsKept() <= StockMovementsModel::PagesKept * StockMovementsModel::PageSize);
    // The report's single pass gives the same rows.
    Report::RowSet rows;
    QVERIFY(m.rowSet(rows));
    QCOMPARE(rows.rowCount(), n);
    for (int r = 0; r < n; r += 41)
        QCOMPARE(rows.value(r, QStringLiteral("ACIKLAMA1")).toString(), expected.at(r));
    QVERIFY(c.errors.isEmpty());
}

void TestStockMovementsModel::rowSetHasEveryFieldOfTheListedRows()
{
    CardCompany c;
    QVERIFY(c.ready);
    QVERIFY(fiveMovements());
    StockMovementsModel m;
    QVERIFY(m.setStock(QStringLiteral("A")));
    m.setKind(Kind::Exits);
    Report::RowSet rows;
    QVERIFY(m.rowSet(rows));
    QCOMPARE(rows.fields(), StockMovementList::fields());
    QCOMPARE(rows.captions().at(2), u"İŞ.TARİHİ"_s);
    QCOMPARE(rows.rowCount(), 2);
    QCOMPARE(rows.value(0, QStringLiteral("STOK_KODU")).toString(), u"A"_s);
    QCOMPARE(rows.value(0, QStringLiteral("CINSI")).toString(), u"Kalem"_s);
    QCOMPARE(rows.value(0, QStringLiteral("TARIHI")).toDate(), QDate(2024, 3, 5));
    QCOMPARE(rows.value(1, QStringLiteral("CIKAN")).toDouble(), 1.25);
    QCOMPARE(rows.value(1, QStringLiteral("ISLEMYAPILAN")).toString(), u"Cari"_s);
    // A movement deleted after the list was counted: the rows still read
    // close up, the list keeps its length with an empty place at its end,
    // and the report takes what is there now.
    StockMovementsModel counted;
    QVERIFY(counted.setStock(QStringLiteral("A")));
    counted.setKind(Kind::Exits);
    QVERIFY(c.exec(QStringLiteral("DELETE FROM stokhareketi_7 WHERE GIZLI_NO = 3")));
    QCOMPARE(counted.rowCount(), 2);
    QCOMPARE(column(counted, StockMovementsModel::ACIKLAMA1), (QStringList{u"sonuncu"_s, QString()}));
    StockMovementsModel fresh;
    QVERIFY(fresh.setStock(QStringLiteral("A")));
    QCOMPARE(fresh.rowCount(), 4);
    QVERIFY(m.rowSet(rows));
    QCOMPARE(rows.rowCount(), 1);
    QCOMPARE(rows.value(0, QStringLiteral("ACIKLAMA1")).toString(), u"sonuncu"_s);
}

void TestStockMovementsModel::statementsReadThroughTheIndexAndTheRowId()
{
    CardCompany c;
    QVERIFY(c.ready);
    // Files as users have them carry no statistics; the plans must not need them.
    const QString keys = plan(StockMovementList::keysSql()).join(u" | ");
    QVERIFY2(keys.contains(u"SEARCH stokhareketi_7 USING COVERING INDEX ix_hareket_stok (STOK_KODU=?)"),
             qPrintable(keys));
    QVERIFY2(!keys.contains(u"TEMP B-TREE"), qPrintable(keys));
    const QString days = plan(StockMovementList::daysSql()).join(u" | ");
    QVERIFY2(days.contains(u"SEARCH stokhareketi_7 USING COVERING INDEX ix_hareket_stok (STOK_KODU=?)"),
             qPrintable(days));
    QVERIFY2(!days.contains(u"TEMP B-TREE"), qPrintable(days));
    const QString row = plan(StockMovementList::rowSql()).join(u" | ");
    QVERIFY2(row.contains(u"SEARCH stokhareketi_7 USING INTEGER PRIMARY KEY (rowid=?)"), qPrintable(row));
}

void TestStockMovementsModel::noMovements()
{
    CardCompany c;
    QVERIFY(c.ready);
    QVERIFY(fiveMovements());
    StockMovementsModel m;
    QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QVERIFY(m.setStock(QStringLiteral("YOK")));
    QCOMPARE(m.rowCount(), 0);
    Report::RowSet rows;
    QVERIFY(m.rowSet(rows));
    QCOMPARE(rows.rowCount(), 0);
    // A code that differs only in case is another stock.
    QVERIFY(m.setStock(QStringLiteral("a")));
    QCOMPARE(m.rowCount(), 0);
    m.clear();
    QCOMPARE(m.rowCount(), 0);
}

void TestStockMovementsModel::reportPrintsHeaderLinesAndSums()
{
    CardCompany c;
    QVERIFY(c.ready);
    QVERIFY(fiveMovements());
    StockMovementsModel m;
    QVERIFY(m.setStock(QStringLiteral("A")));
    Report::RowSet rows;
    QVERIFY(m.rowSet(rows));
    const QDateTime at(QDate(2026, 12, 13), QTime(10, 5, 7));
    const Report::PageModel model = StockMovementsReport::render(u"A"_s, u"Kalem Ş"_s, rows, {}, at);
    QCOMPARE(model.name, u"RAP1x"_s);
    QCOMPARE(model.orientation, Report::Orientation::Portrait);
    QCOMPARE(model.pageCount(), 1);
    const Report::Page &page = model.pages.first();
    QCOMPARE(page.text(u"codeCaption"_s)->text, u"STOK KODU"_s);
    QCOMPARE(page.text(u"stockCode"_s)->text, u"A"_s);
    QCOMPARE(page.text(u"nameCaption"_s)->text, u"STOK CİNSİ"_s);
    QCOMPARE(page.text(u"stockName"_s)->text, u"Kalem Ş"_s);
    QCOMPARE(page.text(u"printDate"_s)->text, u"13.12.2026 10:05:07"_s);
    QCOMPARE(page.text(u"pageNumber"_s)->text, u"Sayfa No: 1"_s);
    QCOMPARE(page.text(u"recordCount"_s)->text, u"Kayıt Sayısı : 5"_s);
    QVERIFY(page.lines.size() >= 2);
    QStringList captions;
    for (const Report::PageText &t : page.texts)
        if (t.name == u"caption")
            captions << t.text;
    QCOMPARE(captions,
             (QStringList{u"İŞ.TARİHİ"_s, u"GİREN"_s, u"ÇIKAN"_s, u"FİYAT"_s, u"TUTAR"_s, u"SATICI/MÜŞTERİ"_s,
                          u"AÇIKLAMA"_s}));
    QCOMPARE(page.cells(0),
             (QStringList{QString(), u"10.01.2024"_s, u"05.03.2024"_s, u"05.03.2024"_s, u"31.12.2024"_s}));
    QCOMPARE(page.cells(1).at(1), u"1.234,5"_s);
    QCOMPARE(page.cells(4).at(1), u"24.690"_s);
    // Quantities summed in their plain form, prices and amounts through the mask.
    QCOMPARE(page.text(u"sum_GIREN"_s)->text, u"1239,5"_s);
    QCOMPARE(page.text(u"sum_CIKAN"_s)->text, u"3,25"_s);
    QCOMPARE(page.text(u"sum_FIYAT"_s)->text, u"150"_s);
    QCOMPARE(page.text(u"sum_TUTAR"_s)->text, u"24.862,5"_s);
    QVERIFY(page.hasSummary);
}

void TestStockMovementsModel::largeValuesAreNotCut()
{
    // The widest values a shop meets: quantities up to a hundred thousand, amounts in the tens of millions.
    Report::RowSet rows(StockMovementList::fields());
    rows.appendRow({u"A"_s, u"Kalem"_s, QDate(2024, 12, 31), 99999.999, 99999.999, 9999999.999, 99999999.999,
                    u"ÇAĞDAŞ"_s, u"Açıklama"_s});
    const Report::PageModel model = StockMovementsReport::render(u"A"_s, u"Kalem"_s, rows);
    const Report::Page &page = model.pages.first();
    for (int c = 0; c < 5; ++c)
        QVERIFY2(!page.cells(c).first().contains(QChar(0x2026)), qPrintable(page.cells(c).first()));
    QCOMPARE(page.cells(4).first(), u"99.999.999,999"_s);
    QVERIFY(!page.text(u"sum_TUTAR"_s)->text.contains(QChar(0x2026)));
}

void TestStockMovementsModel::emptyReportStillHasItsHeadings()
{
    const Report::PageModel model = StockMovementsReport::render(u"X"_s, u"Yok"_s,
                                                                 Report::RowSet(StockMovementList::fields()));
    QCOMPARE(model.pageCount(), 1);
    QCOMPARE(model.pages.first().text(u"recordCount"_s)->text, u"Kayıt Sayısı : 0"_s);
    QCOMPARE(model.pages.first().text(u"stockCode"_s)->text, u"X"_s);
}

VR_TEST(TestStockMovementsModel)
#include "tst_StockMovementsModel.moc"
