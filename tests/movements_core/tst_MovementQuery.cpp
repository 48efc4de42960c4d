/*
 * Tests MovementQuery's helpers: date steps against a fixed today, party filter texts that must
 * also compile through RecordFilter, date captions and fixed conditions, and prefix matching of
 * party names under Turkish case rules. A second class tests MovementReports, both the
 * quantity-weighted averages from detailSums and the rendering of six layouts into
 * Report::PageModel pages. Cases are table-driven through the _data slots. Both classes are
 * registered with VR_TEST and share the single moc include at the end.
 */
#include "data/RecordFilter.h"
#include "movements/core/MovementQuery.h"
#include "movements/core/MovementReports.h"
#include "support/TestRegistry.h"
#include "tst_MovementStoreFixture.h"

#include <QTest>

using MovementQuery::DateStep;
using MovementQuery::Restriction;

// Declaring the enums as metatypes lets QTest::addColumn and QFETCH carry them in test rows.
Q_DECLARE_METATYPE(MovementQuery::DateStep)
Q_DECLARE_METATYPE(MovementQuery::Restriction)

class TestMovementQuery : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void dateSteps_data();
    void dateSteps();
    void partyFilter_data();
    void partyFilter();
    void dateCaptions();
    void partiesStartingWith();
};

void TestMovementQuery::dateSteps_data()
{
    QTest::addColumn<DateStep>("step");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("expected");
    const QDate jan15(2024, 1, 15);
    QTest::newRow("Ay Sonu on 15 January") << DateStep::MonthEnd << jan15 << QDate(2024, 1, 31);
    // 2024 is a leap year, so its February ends on the 29th; 2023's ends on the 28th.
    QTest::newRow("Ay Sonu on 10 February 2024") << DateStep::MonthEnd << QDate(2024, 2, 10) << QDate(2024, 2, 29);
    QTest::newRow("Ay Sonu on 10 February 2023") << DateStep::MonthEnd << QDate(2023, 2, 10) << QDate(2023, 2, 28);
    QTest::newRow("Ay Sonu on 31 December") << DateStep::MonthEnd << QDate(2024, 12, 31) << QDate(2024, 12, 31);
    QTest::newRow("Ay Başı") << DateStep::MonthStart << QDate(2024, 3, 31) << QDate(2024, 3, 1);
    // A month step keeps the day when it can (15 December to 15 January) and otherwise clamps to
    // the month's last day: from 31 January 2024 that is 29 February.
    QTest::newRow("Gelecek Ay from 31 January") << DateStep::NextMonth << QDate(2024, 1, 31) << QDate(2024, 2, 29);
    QTest::newRow("Önceki Ay from 31 March") << DateStep::PreviousMonth << QDate(2023, 3, 31) << QDate(2023, 2, 28);
    QTest::newRow("Gelecek Ay over the year") << DateStep::NextMonth << QDate(2024, 12, 15) << QDate(2025, 1, 15);
    QTest::newRow("Yarın over the month") << DateStep::Tomorrow << QDate(2024, 2, 29) << QDate(2024, 3, 1);
    QTest::newRow("Dün") << DateStep::Yesterday << QDate(2024, 3, 1) << QDate(2024, 2, 29);
    // A week step is seven days: 28 December 2024 plus 7 crosses into 4 January 2025.
    QTest::newRow("Gelecek Hafta") << DateStep::NextWeek << QDate(2024, 12, 28) << QDate(2025, 1, 4);
    QTest::newRow("Önceki Hafta") << DateStep::PreviousWeek << QDate(2024, 3, 3) << QDate(2024, 2, 25);
    // Today ignores the start date and returns the today argument, 1 June 2024.
    QTest::newRow("Bugün") << DateStep::Today << QDate(2020, 5, 5) << QDate(2024, 6, 1);
}

void TestMovementQuery::dateSteps()
{
    QFETCH(DateStep, step);
    QFETCH(QDate, from);
    QFETCH(QDate, expected);
    // Today is passed in explicitly, so the results do not depend on the clock.
    QCOMPARE(MovementQuery::applyStep(step, from, QDate(2024, 6, 1)), expected);
}

void TestMovementQuery::partyFilter_data()
{
    QTest::addColumn<QString>("party");
    QTest::addColumn<Restriction>("restriction");
    QTest::addColumn<bool>("useDates");
    QTest::addColumn<QString>("expected");
    // Dates are written as dd.MM.yyyy, and the parts are joined with a lowercase "and" in a fixed
    // order: date range, then direction, then party.
    QTest::newRow("entries in a range")
        << u"ACME"_qs << Restriction::In << true
        << u"((TARIHI >= '01.01.2024') AND (TARIHI <= '31.01.2024')) and (GIREN <> 0) and (ISLEMYAPILAN = 'ACME')"_qs;
    QTest::newRow("exits, no dates") << u"ACME"_qs << Restriction::Out << false
                                     << u"(CIKAN <> 0) and (ISLEMYAPILAN = 'ACME')"_qs;
    // An apostrophe in a name stays inside its quotes; an asterisk is no wildcard at the end of a pasted name.
    QTest::newRow("apostrophe") << u"O'Neil"_qs << Restriction::Both << false << u"(ISLEMYAPILAN = 'O''Neil')"_qs;
}

void TestMovementQuery::partyFilter()
{
    QFETCH(QString, party);
    QFETCH(Restriction, restriction);
    QFETCH(bool, useDates);
    QFETCH(QString, expected);
    // Every row gets the same 1–31 January 2024 range; the rows with useDates false show that the
    // range is then left out.
    const QString text = MovementQuery::partyFilter(party, restriction, useDates, QDate(2024, 1, 1),
                                                    QDate(2024, 1, 31));
    QCOMPARE(text, expected);
    // The text is one the filter module takes.
    const auto compiled = RecordFilter::compile(text, QStringLiteral("stokhareketi"));
    // The module's own error text is printed when compiling fails.
    QVERIFY2(compiled.ok, qPrintable(compiled.error));
}

void TestMovementQuery::dateCaptions()
{
    // An invalid QDate prints "(belirtilmemiş)" with the captions' fixed padding kept.
    QCOMPARE(MovementQuery::startCaption({}), u"    Başlangıç: (belirtilmemiş)"_qs);
    QCOMPARE(MovementQuery::endCaption({}), u"    Bitiş        : (belirtilmemiş)"_qs);
    QCOMPARE(MovementQuery::startCaption(QDate(2024, 2, 29)), u"    Başlangıç: 29.02.2024"_qs);
    // fixedCondition writes bracketed field names, unlike partyFilter's plain ones; Both gives an
    // empty string, meaning no condition.
    QCOMPARE(MovementQuery::fixedCondition(Restriction::In), u"([GIREN] <> 0)"_qs);
    QCOMPARE(MovementQuery::fixedCondition(Restriction::Out), u"([CIKAN] <> 0)"_qs);
    QCOMPARE(MovementQuery::fixedCondition(Restriction::Both), QString());
}

void TestMovementQuery::partiesStartingWith()
{
    // "i" matches dotted İ and i, and "I" matches dotless ı and I; matches keep the input order,
    // and an empty prefix returns the whole list unchanged.
    const QStringList parties{u"İzmir Gıda"_qs, u"ılık"_qs, u"Istanbul"_qs, u"irmak"_qs};
    QCOMPARE(MovementQuery::partiesStartingWith(parties, u"i"_qs), QStringList({u"İzmir Gıda"_qs, u"irmak"_qs}));
    QCOMPARE(MovementQuery::partiesStartingWith(parties, u"I"_qs), QStringList({u"ılık"_qs, u"Istanbul"_qs}));
    QCOMPARE(MovementQuery::partiesStartingWith(parties, {}), parties);
}

VR_TEST(TestMovementQuery)

// The six layouts over a small list, and the detailed report's figures.
class TestMovementReports : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void averages_data();
    void averages();
    void layouts_data();
    void layouts();
};

namespace {

// Each array gives GIREN, CIKAN, FIYAT and TUTAR; the first column is G when GIREN is nonzero,
// otherwise Ç when CIKAN is nonzero, otherwise ?, so {0, 5, 6, 30} becomes an exit row. Codes run
// K1, K2 and on by position.
Report::RowSet rowsOf(const QList<std::array<double, 4>> &values)
{
    Report::RowSet rows({u"STOKGG"_qs, u"STOK_KODU"_qs, u"CINSI"_qs, u"TARIHI"_qs, u"ISLEMYAPILAN"_qs, u"ACIKLAMA1"_qs,
                         u"EVRAKNO"_qs, u"OZELNO"_qs, u"GIREN"_qs, u"CIKAN"_qs, u"FIYAT"_qs, u"TUTAR"_qs});
    int n = 0;
    for (const auto &v : values) {
        ++n;
        rows.appendRow({v[0] != 0       ? u"G"_qs
                            : v[1] != 0 ? u"Ç"_qs
                                        : u"?"_qs,
                        u"K%1"_qs.arg(n), u"Çay"_qs, u"2024-02-29"_qs, u"ACME"_qs, u"not"_qs, u"E1"_qs, u"Ö1"_qs, v[0],
                        v[1], v[2], v[3]});
    }
    return rows;
}

} // namespace

void TestMovementReports::averages_data()
{
    QTest::addColumn<Report::RowSet>("rows");
    QTest::addColumn<QString>("averageIn");
    QTest::addColumn<QString>("averageOut");
    // 10 at 2 and 30 at 4: (20 + 120) / 40 = 3.5, not the mean of the prices (3).
    QTest::newRow("weighted by quantity")
        << rowsOf({{10, 0, 2, 20}, {30, 0, 4, 120}, {0, 5, 6, 30}}) << u"3,5"_qs << u"6"_qs;
    // A single entry averages 20 over 10 to 2; with no exit quantity, the exit average prints as
    // "-".
    QTest::newRow("no exits") << rowsOf({{10, 0, 2, 20}}) << u"2"_qs << u"-"_qs;
    // A row with both quantities 0 is no exit to average over.
    QTest::newRow("exit quantities sum to 0") << rowsOf({{10, 0, 2, 20}, {0, 0, 7, 0}}) << u"2"_qs << u"-"_qs;
    // With no rows, both averages print "-".
    QTest::newRow("empty list") << rowsOf({}) << u"-"_qs << u"-"_qs;
}

void TestMovementReports::averages()
{
    QFETCH(Report::RowSet, rows);
    QFETCH(QString, averageIn);
    QFETCH(QString, averageOut);
    const auto sums = MovementReports::detailSums(rows);
    // The pattern gives thousands dots and up to three decimals after a comma, so 3.5 prints as
    // "3,5".
    QCOMPARE(MovementReports::averageText(sums.averageIn, u"#,###0.###"_qs), averageIn);
    QCOMPARE(MovementReports::averageText(sums.averageOut, u"#,###0.###"_qs), averageOut);
    // Two runs over one list print the same figures.
    const auto first = MovementReports::render(MovementReports::Kind::Detailed, rows);
    const auto second = MovementReports::render(MovementReports::Kind::Detailed, rows);
    const Report::Page &a = first.pages.last();
    const Report::Page &b = second.pages.last();
    // The text's presence is checked before it is dereferenced.
    QVERIFY(a.text(u"averageIn"_qs));
    QCOMPARE(a.text(u"averageIn"_qs)->text, u": "_qs + averageIn);
    QCOMPARE(a.text(u"averageOut"_qs)->text, b.text(u"averageOut"_qs)->text);
}

void TestMovementReports::layouts_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QStringList>("sums");
    QTest::newRow("Stok Listesi 1 (Standart)")
        << 0 << QStringList{u"G/Ç"_qs,      u"Stok Kodu"_qs, u"Cinsi"_qs,  u"Haraket T."_qs, u"Satıcı/Müşteri Kodu"_qs,
                            u"Açıklama"_qs, u"Evrak No"_qs,  u"Özel No"_qs}
        << QStringList{};
    QTest::newRow("Stok Listesi 2 (Standart)")
        << 1 << QStringList{u"G/Ç"_qs,        u"Stok Kodu"_qs,           u"Cinsi"_qs,
                            u"Haraket T."_qs, u"Satıcı/Müşteri Kodu"_qs, u"Açıklama"_qs}
        << QStringList{};
    QTest::newRow("Stok Listesi 3 (Standart)")
        << 2 << QStringList{u"G/Ç"_qs, u"Stok Kodu"_qs, u"Cinsi"_qs, u"Hareket Tarihi"_qs} << QStringList{};
    // The sums total GIREN (1250.5, shown as "1.250,5") and CIKAN (5).
    QTest::newRow("Stok Listesi 1 (Giriş/Çıkış)")
        << 3 << QStringList{u"G/Ç"_qs,          u"Stok Kodu"_qs,   u"Cinsi"_qs, u"Hareket Tarihi"_qs,
                            u"Giren Miktar"_qs, u"Çıkan Miktar"_qs}
        << QStringList{u"1.250,5"_qs, u"5"_qs};
    // Here the sums are FIYAT, 2 + 6 + 4 = 12, and TUTAR, 2501 + 30 + 0 = 2531, printed "2.531".
    QTest::newRow("Stok Listesi 2 (Fiyat Listesi)")
        << 4 << QStringList{u"G/Ç"_qs,    u"Stok Kodu"_qs, u"Cinsi"_qs, u"Hareket Tarihi"_qs,
                            u"Miktar"_qs, u"Fiyat"_qs,     u"Tutar"_qs}
        << QStringList{u"12"_qs, u"2.531"_qs};
    QTest::newRow("Detaylı Rapor")
        << 5
        << QStringList{u"G/Ç"_qs,      u"Stok Kodu"_qs, u"Cinsi"_qs,    u"Haraket T."_qs, u"Satıcı/Müşteri Kodu"_qs,
                       u"Açıklama"_qs, u"Giren M."_qs,  u"Çıkan M."_qs, u"Fiyat"_qs,      u"Tutar"_qs}
        << QStringList{u"1.250,5"_qs, u"5"_qs, u"12"_qs, u"2.531"_qs};
}

void TestMovementReports::layouts()
{
    QFETCH(int, kind);
    QFETCH(QStringList, captions);
    QFETCH(QStringList, sums);
    const auto k = MovementReports::Kind(kind);
    // The three rows are one entry, one exit and one with neither quantity, so the first column
    // reads G, Ç and ?.
    const Report::RowSet rows = rowsOf({{1250.5, 0, 2, 2501}, {0, 5, 6, 30}, {0, 0, 4, 0}});
    // A fixed print time makes the printDate text predictable.
    const Report::PageModel model = MovementReports::render(k, rows, u"#,###0.###"_qs,
                                                            QDateTime(QDate(2024, 3, 1), QTime(9, 5)));
    // Only the Detailed layout is landscape.
    QCOMPARE(model.orientation,
             k == MovementReports::Kind::Detailed ? Report::Orientation::Landscape : Report::Orientation::Portrait);
    const Report::Page &first = model.pages.first();
    QCOMPARE(first.text(u"title"_qs)->text, u"STOK LİSTESİ"_qs);
    QCOMPARE(first.text(u"heading"_qs)->text, u"STOK HAREKET RAPORU"_qs);
    QCOMPARE(first.text(u"recordCount"_qs)->text, u"Listelenen Stok Sayısı : 3"_qs);
    QCOMPARE(first.text(u"pageNumber"_qs)->text, u"Sayfa No : 1"_qs);
    QCOMPARE(first.text(u"printDate"_qs)->text, u"Rapor Zamanı : 01.03.2024 09:05:00"_qs);
    QStringList shown;
    for (const Report::PageText &t : first.texts)
        if (t.name == u"caption")
            shown.append(t.text);
    QCOMPARE(shown, captions);
    QCOMPARE(first.cells(0), QStringList({u"G"_qs, u"Ç"_qs, u"?"_qs}));
    // The stored ISO date is printed as dd.MM.yyyy.
    QCOMPARE(first.cells(3), QStringList({u"29.02.2024"_qs, u"29.02.2024"_qs, u"29.02.2024"_qs}));
    QStringList printedSums;
    for (const Report::PageText &t : model.pages.last().texts)
        if (t.name.startsWith(u"sum_"))
            printedSums.append(t.text);
    QCOMPARE(printedSums, sums);
    // An empty list still prints its headings.
    const Report::PageModel empty = MovementReports::render(k, rowsOf({}));
    // Rendering with no rows and the default arguments still gives one page carrying the headings
    // and a count of 0.
    QCOMPARE(empty.pageCount(), 1);
    QCOMPARE(empty.pages.first().text(u"recordCount"_qs)->text, u"Listelenen Stok Sayısı : 0"_qs);
}

VR_TEST(TestMovementReports)
#include "tst_MovementQuery.moc"
