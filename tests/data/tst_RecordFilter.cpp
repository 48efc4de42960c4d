/*
 * Tests that filter text compiled by RecordFilter selects the right rows of a fixture company.
 * init builds a fresh company before every run and fills the suffixed card and movement tables.
 * Each check compiles text against a base table name or a column list into a WHERE fragment plus
 * bound values. It then runs that through selectSql and exec on the suffixed table and compares
 * the returned keys. The checks cover table-driven filters, texts that must be refused, hand-made
 * edge cases, and seeded random filters held against an independent oracle.
 */
#include "data/RecordFilter.h"
#include "platform/sqlite/Database.h"
#include "platform/text/TurkishText.h"
#include "support/TestCompany.h"
#include "support/TestRegistry.h"

#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using RecordFilter::ColumnKind;
using RecordFilter::CompiledFilter;

namespace {

// One card of the fixture; init binds code, name, unit, cls and group to STOK_KODU, CINSI, BIRIMI,
// SINIFI and GRUBU, and a null name also leaves FIYAT1 NULL.
struct Card
{
    // Never null: it is bound as it stands and is the key most card checks compare and sort by.
    const char16_t *code;
    const char16_t *name; // nullptr: NULL
    const char16_t *unit;
    const char16_t *cls;
    const char16_t *group;
};

// Cards whose codes name what each one is there for.
const Card kCards[] = {
    {u"ELMA", u"ELMA", u"ADET", u"A", u"MEYVE"},
    {u"elma2", u"Elma Kırmızı", u"KG", u"B", u"MEYVE"},
    {u"ARMUT", u"armut", u"KG", u"A", u"MEYVE"},
    {u"IŞIK", u"ışık lamba", u"ADET", u"C", u"ELEKTRİK"},
    {u"IŞIL", u"Işıl", u"ADET", u"C", u"ELEKTRİK"},
    {u"İNCİR", u"incir", u"KG", u"A", u"MEYVE"},
    {u"İĞNE", u"İğne", u"ADET", u"B", u"KIRTASİYE"},
    {u"K*1", u"Ka*lem", u"ADET", u"B", u"KIRTASİYE"},
    {u"K11", u"Kalem", u"ADET", u"B", u"KIRTASİYE"},
    {u"O'NEIL", u"O'Neil çay", u"PAKET", u"A", u"İÇECEK"},
    {u"M1", u"Makas", u"ADET", u"B", u"KIRTASİYE"},
    {u"m2", u"mum", u"ADET", u"C", u"EV"},
    {u"MM", u"M", u"KG", u"C", u"EV"},
    {u"BOS", nullptr, nullptr, nullptr, nullptr},
    {u"ÇAY", u"çay", u"PAKET", u"A", u"İÇECEK"},
    {u"ZEYTİN", u"zeytin", u"KG", u"A", u"MEYVE"},
    {u"ŞAPKA", u"ſapka", u"ADET", u"B", u"KIRTASİYE"}, // a long s folds to S
};

// A null pointer yields a null QVariant typed as a string, which binds as SQL NULL rather than an
// empty string; the rows about the empty field rely on card BOS holding NULLs.
QVariant textOrNull(const char16_t *t)
{
    return t ? QVariant(QString::fromUtf16(t)) : QVariant(QMetaType(QMetaType::QString));
}

// One movement; init binds the fields to GIZLI_NO, STOK_KODU, TARIHI, GIREN, CIKAN, FIYAT and
// ISLEMYAPILAN, and stores NORMAL_DEGIL as 0 for each.
struct Movement
{
    int no;
    const char16_t *code;
    const char *date; // ISO, nullptr: NULL
    double in, out, price;
    const char16_t *party;
};

// Covers a leap day, a NULL date with zero price on number 6, and the party written as ALİ, ali,
// Alİ and ALI, so the party rows can tell dotted from dotless capitals.
const Movement kMovements[] = {
    {1, u"ELMA", "2024-01-31", 10, 0, 1.5, u"ALİ"},  {2, u"ELMA", "2024-02-01", 0, 3, 2, u"ali"},
    {3, u"ARMUT", "2024-02-15", 6, 0, 2.5, u"VELİ"}, {4, u"ARMUT", "2024-02-29", 0, 2, 3.25, u"ALİ"},
    {5, u"İNCİR", "2024-03-01", 5, 0, 1, u"Alİ"},    {6, u"İNCİR", nullptr, 0, 0, 0, u"ALI"},
};

// A new series each run; VR_FILTER_SEED repeats one that failed.
quint32 testSeed()
{
    bool ok = false;
    // toUInt sets ok only for a valid unsigned number, so an unset or malformed variable falls
    // back to a fresh random seed; both random tests print the seed they used when they fail.
    const quint32 seed = qEnvironmentVariable("VR_FILTER_SEED").toUInt(&ok);
    return ok ? seed : QRandomGenerator::global()->generate();
}

double cardPrice(int otosn)
{
    // Worked: OTOSN 1 gives 0, 2 gives 0.75, 3 gives 1.5, 4 gives 2.25, 5 gives -0.75, then the
    // cycle repeats; init and the oracle must number cards from 1 in kCards order for their prices
    // to agree.
    return (otosn % 5) * 0.75 - 0.75;
}

// Runs the filter on table, selecting and ordering by key, and joins the keys with commas: no rows
// give an empty string, a failed exec gives "<failed>" and fills error when one is passed.
QString run(const QString &table, const QString &key, const CompiledFilter &f, QString *error = nullptr)
{
    QSqlQuery q(Database::connection());
    // The empty third argument adds no caller condition, so the WHERE holds only the filter.
    const QString sql = RecordFilter::selectSql(QStringLiteral("SELECT %1 FROM %2").arg(key, table), f, {},
                                                QStringLiteral("ORDER BY %1").arg(key));
    if (!RecordFilter::exec(q, sql, f, error))
        return QStringLiteral("<failed>");
    QStringList keys;
    while (q.next())
        keys.append(q.value(0).toString());
    return keys.join(u',');
}

// Compiles the text for the base table and checks the keys of the rows of the
// fixture company's table it selects, in key order.
void expectMatches(const QString &text, const QString &table, const QString &key, const QString &expected)
{
    // Compiles against the base table name, while the rows are read from the suffixed table that
    // init fills.
    const CompiledFilter f = RecordFilter::compile(text, table);
    QVERIFY2(f.ok, qPrintable(f.error));
    QString error;
    QCOMPARE(run(table + QStringLiteral("_7"), key, f, &error), expected);
    // Besides matching keys, the run must leave no error text behind.
    QVERIFY2(error.isEmpty(), qPrintable(error));
}

// Column list for the compile overload that takes columns instead of a table name, holding only
// the two text columns the folding check probes; the function-local static is built on the first
// call and shared after it.
const QList<RecordFilter::Column> &textColumns()
{
    static const QList<RecordFilter::Column> columns{{QStringLiteral("CINSI"), ColumnKind::Text, {}},
                                                     {QStringLiteral("STOK_KODU"), ColumnKind::Text, {}}};
    return columns;
}

} // namespace

// Qt test class: each private slot is a test function, and each _data slot feeds rows to the test
// function of the same name.
class TestRecordFilter : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void cardFilters_data();
    void cardFilters();
    void movementFilters_data();
    void movementFilters();
    void refusedTexts_data();
    void refusedTexts();
    void conditionIsSelfContained();
    void emptyTextIsNoFilter();
    void hostileValuesStayValues();
    void prefixAndEqualityAgreeWithFolding();
    void codePrefixUsesTheIndex();
    void longChoiceListsRun();
    void byteOrderMarksAndReplacementSurvive_data();
    void byteOrderMarksAndReplacementSurvive();
    void randomFiltersSelectTheRightRows();
    void randomTextsNeverBreak();

private:
    // init creates it before inserting the fixture rows and cleanup releases it, so every run
    // works with a new instance.
    std::unique_ptr<TestCompany> m_company;
};

// Runs before every test function and data row: builds the company, then inserts all kCards with
// OTOSN 1 upward and the six movements; a failed insert stops the run with the database's message.
void TestRecordFilter::init()
{
    m_company = std::make_unique<TestCompany>();
    QVERIFY(m_company->ready);
    QSqlQuery q(Database::connection());
    int otosn = 0;
    for (const Card &c : kCards) {
        // Bind values are positional, so they must follow the column list's order.
        q.prepare(QStringLiteral("INSERT INTO anastokgirisi_7 (OTOSN, STOK_KODU, CINSI, BIRIMI, SINIFI, GRUBU, FIYAT1) "
                                 "VALUES (?,?,?,?,?,?,?)"));
        // Pre-increment makes the first card 1, the numbering cardPrice and the oracle assume.
        q.addBindValue(++otosn);
        q.addBindValue(QString::fromUtf16(c.code));
        q.addBindValue(textOrNull(c.name));
        q.addBindValue(textOrNull(c.unit));
        q.addBindValue(textOrNull(c.cls));
        q.addBindValue(textOrNull(c.group));
        // A card without a name also gets a NULL FIYAT1, typed as double; the oracle treats that
        // price as 0.
        q.addBindValue(c.name ? QVariant(cardPrice(otosn)) : QVariant(QMetaType(QMetaType::Double)));
        QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
    }
    for (const Movement &m : kMovements) {
        q.prepare(QStringLiteral("INSERT INTO stokhareketi_7 (GIZLI_NO, STOK_KODU, TARIHI, GIREN, CIKAN, FIYAT, "
                                 "ISLEMYAPILAN, NORMAL_DEGIL) VALUES (?,?,?,?,?,?,?,0)"));
        q.addBindValue(m.no);
        q.addBindValue(QString::fromUtf16(m.code));
        // Dates are stored in ISO form while filters write dd.mm.yyyy, so the date rows below
        // check that the two meet: '15.02.2024' must select movement 3.
        q.addBindValue(m.date ? QVariant(QString::fromLatin1(m.date)) : QVariant(QMetaType(QMetaType::QString)));
        q.addBindValue(m.in);
        q.addBindValue(m.out);
        q.addBindValue(m.price);
        q.addBindValue(QString::fromUtf16(m.party));
        QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
    }
}

// Drops the company after each run, before init builds the next one.
void TestRecordFilter::cleanup()
{
    m_company.reset();
}

// Expected codes follow the ORDER BY on STOK_KODU, in which plain upper-case codes come first,
// then lower-case ones, then codes starting with Ç, İ or Ş.
void TestRecordFilter::cardFilters_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("codes"); // matched STOK_KODU in code order

    // The stock browser: check lists, the search column, both joined.
    QTest::newRow("two units") << u"(BIRIMI='PAKET') or (BIRIMI='KG')"_s << u"ARMUT,MM,O'NEIL,ZEYTİN,elma2,ÇAY,İNCİR"_s;
    // The blank after the last bracket must be accepted.
    QTest::newRow("units and class, trailing blank")
        << u"((BIRIMI='ADET') or (BIRIMI='KG')) and ((SINIFI='A')) "_s << u"ARMUT,ELMA,ZEYTİN,İNCİR"_s;
    QTest::newRow("two units and a group")
        << u"((BIRIMI='ADET') or (BIRIMI='PAKET')) and ((GRUBU='İÇECEK'))"_s << u"O'NEIL,ÇAY"_s;
    QTest::newRow("lists and search") << u"((BIRIMI='ADET') or (BIRIMI='KG'))  and (CINSI ='M*')"_s << u"M1,MM,m2"_s;
    QTest::newRow("joker: begins with, either case") << u"(CINSI ='ELMA*')"_s << u"ELMA,elma2"_s;
    QTest::newRow("no joker: whole value, either case") << u"(CINSI ='M')"_s << u"MM"_s;
    QTest::newRow("lower-case search, exact") << u"(CINSI ='elma')"_s << u"ELMA"_s;
    QTest::newRow("check list value in lower case") << u"(BIRIMI='kg')"_s << u"ARMUT,MM,ZEYTİN,elma2,İNCİR"_s;
    QTest::newRow("dotless i finds I") << u"(CINSI ='ı*')"_s << u"IŞIK,IŞIL"_s;
    QTest::newRow("I finds dotless i") << u"(CINSI ='IŞI*')"_s << u"IŞIK,IŞIL"_s;
    QTest::newRow("i finds İ, not I") << u"(STOK_KODU ='i*')"_s << u"İNCİR,İĞNE"_s;
    QTest::newRow("İ finds i") << u"(CINSI ='İNCİR')"_s << u"İNCİR"_s;
    // Both the joker and the exact spelling must reach the name written with a long s.
    QTest::newRow("every letter that folds alike") << u"(CINSI ='SAP*') or (CINSI = 'sapka')"_s << u"ŞAPKA"_s;
    QTest::newRow("ç finds Ç") << u"(STOK_KODU ='ç*')"_s << u"ÇAY"_s;
    // Only a star at the very end is the joker; any other star is matched as itself, so "Ka**" is
    // the literal "Ka*" followed by the joker.
    QTest::newRow("star in the middle is a character") << u"(CINSI ='Ka*lem')"_s << u"K*1"_s;
    QTest::newRow("star in the middle and at the end") << u"(STOK_KODU ='K*1*')"_s << u"K*1"_s;
    QTest::newRow("a lone star after a letter is the joker") << u"(STOK_KODU ='K*')"_s << u"K*1,K11"_s;
    QTest::newRow("two stars: the last one is the joker") << u"(CINSI ='Ka**')"_s << u"K*1"_s;
    // Neither ? nor [ works as a pattern character, so no name matches.
    QTest::newRow("question mark is a character") << u"(CINSI ='Ka?*')"_s << QString();
    QTest::newRow("bracket is a character") << u"(CINSI ='[K]*')"_s << QString();
    QTest::newRow("doubled apostrophe") << u"(CINSI ='O''Neil çay')"_s << u"O'NEIL"_s;
    QTest::newRow("apostrophe with joker") << u"(STOK_KODU ='o''n*')"_s << u"O'NEIL"_s;
    QTest::newRow("only a joker: every card")
        << u"(CINSI ='*')"_s << u"ARMUT,BOS,ELMA,IŞIK,IŞIL,K*1,K11,M1,MM,O'NEIL,ZEYTİN,elma2,m2,ÇAY,İNCİR,İĞNE,ŞAPKA"_s;
    // An empty value equals a NULL field, so only BOS is selected.
    QTest::newRow("empty value: the empty field") << u"(CINSI ='')"_s << u"BOS"_s;
    // <> keeps NULL fields: BOS stays although both its GRUBU and SINIFI are NULL.
    QTest::newRow("not equal keeps the empty field")
        << u"(GRUBU <> 'MEYVE') and (SINIFI <> 'B')"_s << u"BOS,IŞIK,IŞIL,MM,O'NEIL,m2,ÇAY"_s;
    QTest::newRow("not equal with joker") << u"(CINSI <> 'e*') and (CINSI <> 'k*') and (CINSI <> 'm*')"_s
                                          << u"ARMUT,BOS,IŞIK,IŞIL,O'NEIL,ZEYTİN,ÇAY,İNCİR,İĞNE,ŞAPKA"_s;
    QTest::newRow("the lookup list's form") << u"STOK_KODU = 'el*'"_s << u"ELMA,elma2"_s;
    QTest::newRow("lookup list by name, el") << u"CINSI = 'el*'"_s << u"ELMA,elma2"_s;
    // 'ç' to 'elma' in Turkish order, without case, takes ÇAY and ELMA but not elma2, whose name
    // goes on past "Elma".
    QTest::newRow("text range in Turkish order, either case")
        << u"(([CINSI] >= 'ç') AND ([CINSI] <= 'elma'))"_s << u"ELMA,ÇAY"_s;
    // ÇAY is left out, so Ç sorts next to C rather than after Z.
    QTest::newRow("Ç sorts before D, not after Z") << u"([STOK_KODU] > 'Y')"_s << u"ZEYTİN"_s;
    QTest::newRow("not and brackets") << u"not ([BIRIMI] = 'ADET') AND NOT (CINSI='*' and STOK_KODU='BOS')"_s
                                      << u"ARMUT,MM,O'NEIL,ZEYTİN,elma2,ÇAY,İNCİR"_s;
    // Ten brackets compile; the refused rows show that eleven do not.
    QTest::newRow("deep brackets") << QString(QString(10, u'(') + u"CINSI='elma'" + QString(10, u')')) << u"ELMA"_s;
    // Nine nots act as one not, so every card but ELMA is selected, BOS included.
    QTest::newRow("many nots") << QString(QStringLiteral("not ").repeated(9) + u"(CINSI='elma')")
                               << u"ARMUT,BOS,IŞIK,IŞIL,K*1,K11,M1,MM,O'NEIL,ZEYTİN,elma2,m2,ÇAY,İNCİR,İĞNE,ŞAPKA"_s;
    // Five nested not-brackets, each joining an or with an and, closed by five brackets, still
    // compile.
    QString deepest;
    for (int i = 0; i < 5; ++i)
        deepest += QStringLiteral("not (STOK_KODU <> 'e*' or BIRIMI > 'A' and ");
    deepest += u"CINSI <> 'elma k*'" + QString(5, u')');
    QTest::newRow("deepest accepted, every level joined") << deepest << u"elma2"_s;
    QString deepBrackets;
    for (int i = 0; i < 9; ++i)
        deepBrackets += QStringLiteral("(STOK_KODU = 'x' or not CINSI <> 'i*' and ");
    deepBrackets += u"(GRUBU = 'MEYVE')" + QString(9, u')');
    QTest::newRow("deepest accepted, brackets") << deepBrackets << u"İNCİR"_s;
    // kMaxComparisons minus one units that never match, plus 'paket', make exactly the cap, which
    // must still compile.
    QStringList atCap;
    for (int i = 1; i < RecordFilter::kMaxComparisons; ++i)
        atCap << QStringLiteral("(BIRIMI='KUTU%1')").arg(i);
    atCap << u"(BIRIMI='paket')"_s;
    QTest::newRow("comparisons at the cap") << atCap.join(u" or "_s) << u"O'NEIL,ÇAY"_s;
    // An unquoted number against a text column compiles; no code equals 11.
    QTest::newRow("number written as text column value") << u"(STOK_KODU = 11)"_s << QString();
    QTest::newRow("number against a code") << u"(STOK_KODU = 'k11')"_s << u"K11"_s;
}

// Every card row runs against anastokgirisi and is keyed by STOK_KODU.
void TestRecordFilter::cardFilters()
{
    QFETCH(QString, text);
    QFETCH(QString, codes);
    expectMatches(text, QStringLiteral("anastokgirisi"), QStringLiteral("STOK_KODU"), codes);
}

// Rows give a filter text and the GIZLI_NO values it must select, in numeric order.
void TestRecordFilter::movementFilters_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("numbers"); // matched GIZLI_NO in order

    // The query wizard's conditions, joined with the caller's fixed and date parts.
    QTest::newRow("fixed and greater") << u"([GIREN] <> 0) AND ([GIREN]>5)"_s << u"1,3"_s;
    QTest::newRow("begins with") << u"([CINSI]='ELMA*')"_s << QString(); // movements here carry no name
    QTest::newRow("code begins with") << u"([STOK_KODU]='ar*')"_s << u"3,4"_s;
    // A comma and a point both act as the decimal mark: 2,5 takes movements 3 (2.5) and 4 (3.25).
    QTest::newRow("decimal comma") << u"([FIYAT]>=2,5)"_s << u"3,4"_s;
    QTest::newRow("decimal point") << u"([FIYAT]<2.5)"_s << u"1,2,5,6"_s;
    QTest::newRow("number between") << u"(([FIYAT] >= 1,5) AND ([FIYAT] <= 2,5))"_s << u"1,2,3"_s;
    QTest::newRow("negative number") << u"([FIYAT]>-1)"_s << u"1,2,3,4,5,6"_s;
    // init never sets TUTAR, and every movement matches = 0.
    QTest::newRow("empty number counts as zero") << u"([TUTAR]=0)"_s << u"1,2,3,4,5,6"_s;
    QTest::newRow("one date") << u"([TARIHI]='15.02.2024')"_s << u"3"_s;
    QTest::newRow("date after") << u"([TARIHI]>'15.02.2024')"_s << u"4,5"_s;
    // Movement 6 has a NULL date and is still kept by <>.
    QTest::newRow("date not equal keeps the empty date") << u"([TARIHI]<>'15.02.2024')"_s << u"1,2,4,5,6"_s;
    QTest::newRow("date range, fixed and condition")
        << u"(([TARIHI] >= '01.02.2024') AND ([TARIHI] <= '29.02.2024')) AND ([CIKAN] <> 0) AND ([FIYAT]>1,5)"_s
        << u"2,4"_s;
    // The range runs without case, so all four spellings of ALİ fall inside it and VELİ does not.
    QTest::newRow("text range") << u"(([ISLEMYAPILAN] >= 'a') AND ([ISLEMYAPILAN] <= 'ALİ'))"_s << u"1,2,4,5,6"_s;
    // The movement browser's party filter: an exact comparison, still without case.
    QTest::newRow("party with dates and direction")
        << u"((TARIHI >= '01.02.2024') AND (TARIHI <= '29.02.2024')) and (CIKAN <> 0) and (ISLEMYAPILAN = 'ALİ')"_s
        << u"2,4"_s;
    QTest::newRow("party: ALI is not ALİ") << u"(ISLEMYAPILAN = 'ALI')"_s << u"6"_s;
    QTest::newRow("party: ali is ALİ") << u"(ISLEMYAPILAN = 'ali')"_s << u"1,2,4,5"_s;
    // TRUE and false are accepted in either case for a logical column that init stores as 0.
    QTest::newRow("logical") << u"(NORMAL_DEGIL <> TRUE) and (GIZLI_NO <= 2)"_s << u"1,2"_s;
    QTest::newRow("logical false") << u"(NORMAL_DEGIL = false) and (GIZLI_NO = 3)"_s << u"3"_s;
}

void TestRecordFilter::movementFilters()
{
    QFETCH(QString, text);
    QFETCH(QString, numbers);
    // Casting to INTEGER makes the ORDER BY numeric and the keys print as plain integers.
    expectMatches(text, QStringLiteral("stokhareketi"), QStringLiteral("CAST(GIZLI_NO AS INTEGER)"), numbers);
}

// Each row is a text compile must refuse and a piece of its Turkish error message.
void TestRecordFilter::refusedTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("reason"); // a piece of the error

    QTest::newRow("lone bracket") << u"("_s << u"Koşul eksik"_s;
    QTest::newRow("unclosed bracket") << u"(CINSI='ELMA'"_s << u"')' bekleniyor"_s;
    // Positions are counted from 1: the unmatched quote is the eighth character.
    QTest::newRow("unclosed quote") << u"(CINSI='ELMA)"_s << u"Kapanmayan tırnak (konum 8)"_s;
    QTest::newRow("column alone") << u"CINSI"_s << u"Karşılaştırma işareti"_s;
    QTest::newRow("no value") << u"CINSI ="_s << u"Değer bekleniyor"_s;
    QTest::newRow("no column") << u"= 'X'"_s << u"Alan adı"_s;
    QTest::newRow("unknown column") << u"(FOO='X')"_s << u"Bilinmeyen alan 'FOO'"_s;
    // compile knows only the columns of the table it was given.
    QTest::newRow("column of another table") << u"([GIREN]>5)"_s << u"Bilinmeyen alan 'GIREN'"_s;
    QTest::newRow("dangling and") << u"(CINSI='X') and"_s << u"Koşul eksik"_s;
    QTest::newRow("two conditions without a join") << u"(CINSI='X') (BIRIMI='Y')"_s << u"Fazla ifade"_s;
    QTest::newRow("text for a number") << u"(FIYAT1 > 'abc')"_s << u"Sayı bekleniyor"_s;
    QTest::newRow("joker on a number") << u"(FIYAT1 = '5*')"_s << u"Sayı bekleniyor"_s;
    QTest::newRow("no such day") << u"(KYTR = '31.02.2024')"_s << u"Tarih"_s;
    QTest::newRow("date unquoted") << u"(KYTR = 1)"_s << u"Tarih"_s;
    QTest::newRow("logical for a text") << u"(CINSI = TRUE)"_s << u"Metin bekleniyor"_s;
    QTest::newRow("column for a value") << u"(CINSI = BIRIMI)"_s << u"Değer bekleniyor"_s;
    // A statement separator, a comment and double quotes are all refused at the character they
    // start on.
    QTest::newRow("statement after") << u"CINSI='x'; DROP TABLE anastokgirisi_7"_s << u"Beklenmeyen karakter ';'"_s;
    QTest::newRow("comment") << u"CINSI='x' -- y"_s << u"Beklenmeyen karakter '-'"_s;
    QTest::newRow("double quotes") << u"CINSI=\"x\""_s << u"Beklenmeyen karakter"_s;
    QTest::newRow("lone exclamation") << u"CINSI ! 'x'"_s << u"'!'"_s;
    QTest::newRow("unclosed square bracket") << u"([CINSI='x')"_s << u"köşeli"_s;
    QTest::newRow("too deep") << QString(QString(11, u'(') + u"CINSI='x'" + QString(11, u')')) << u"İç içe"_s;
    QTest::newRow("too many nots") << QString(QStringLiteral("NOT ").repeated(11) + u"CINSI='x'") << u"İç içe"_s;
    // Preparing grows with the square of the terms: 16 s at 10,000, blocking the window.
    QString overCap = QStringLiteral("(BIRIMI='A') or ").repeated(RecordFilter::kMaxComparisons);
    // The extra comparison's bracket starts at 0-based index overCap.size(), which is position
    // extra counted from 1, so its column name starts at position extra + 1, where the error must
    // point.
    const qsizetype extra = overCap.size() + 1;
    overCap += u"(BIRIMI='B')"_s;
    QTest::newRow("one comparison over the cap")
        << overCap << QStringLiteral("Karşılaştırma sayısı çok fazla (konum %1)").arg(extra + 1);
    QTest::newRow("over the cap inside a not")
        << QString(u"not ("_s + overCap + u')') << u"Karşılaştırma sayısı çok fazla"_s;
}

// A refused filter must leave where and values empty, and exec must refuse it even for "SELECT 1",
// reporting f.error word for word.
void TestRecordFilter::refusedTexts()
{
    QFETCH(QString, text);
    QFETCH(QString, reason);
    const CompiledFilter f = RecordFilter::compile(text, QStringLiteral("anastokgirisi"));
    QVERIFY(!f.ok);
    QVERIFY2(f.error.contains(reason), qPrintable(f.error));
    QVERIFY(f.where.isEmpty());
    QVERIFY(f.values.isEmpty());
    QSqlQuery q(Database::connection());
    QString error;
    QVERIFY(!RecordFilter::exec(q, QStringLiteral("SELECT 1"), f, &error));
    QCOMPARE(error, f.error);
}

// Callers put the condition after WHERE and may add their own terms around it.
void TestRecordFilter::conditionIsSelfContained()
{
    // The caller appends AND SINIFI = 'C' without brackets; if the filter's or terms were not kept
    // together, KG and ADET cards of other classes would come back too.
    const CompiledFilter f = RecordFilter::compile(
        QStringLiteral("(BIRIMI='KG') or (BIRIMI='ADET') or NOT (CINSI <> 'm*')"), QStringLiteral("anastokgirisi"));
    QVERIFY2(f.ok, qPrintable(f.error));
    QSqlQuery q(Database::connection());
    QVERIFY(RecordFilter::exec(q,
                               QStringLiteral("SELECT STOK_KODU FROM anastokgirisi_7 WHERE ") + f.where
                                   + QStringLiteral(" AND SINIFI = 'C' ORDER BY STOK_KODU"),
                               f));
    QStringList codes;
    while (q.next())
        codes << q.value(0).toString();
    QCOMPARE(codes.join(u','), u"IŞIK,IŞIL,MM,m2"_s);
    // selectSql brackets the condition and trims the spaces at the joins, so a head ending in a
    // blank and a tail starting with one still give single spaces.
    QCOMPARE(RecordFilter::selectSql(QStringLiteral("SELECT * FROM t "), f, {}, QStringLiteral(" ORDER BY A")),
             QStringLiteral("SELECT * FROM t WHERE (") + f.where + QStringLiteral(") ORDER BY A"));
}

void TestRecordFilter::emptyTextIsNoFilter()
{
    // A null text and a whitespace-only text must both count as no filter.
    for (const QString &text : {QString(), QStringLiteral("  \t ")}) {
        const CompiledFilter f = RecordFilter::compile(text, QStringLiteral("anastokgirisi"));
        QVERIFY(f.ok);
        QVERIFY(f.isEmpty());
        // With an empty filter, only the caller's condition is put after WHERE.
        QCOMPARE(RecordFilter::selectSql(QStringLiteral("SELECT * FROM t"), f, QStringLiteral("A <> 1"),
                                         QStringLiteral("ORDER BY B")),
                 QStringLiteral("SELECT * FROM t WHERE (A <> 1) ORDER BY B"));
        // Codes contain no commas, so commas plus one counts the rows: all 17 cards.
        QCOMPARE(run(QStringLiteral("anastokgirisi_7"), QStringLiteral("OTOSN"), f).count(u',') + 1,
                 int(std::size(kCards)));
    }
    // An unknown table is refused, and its name appears in the error.
    const CompiledFilter unknown = RecordFilter::compile(QStringLiteral("(A='x')"), QStringLiteral("yok"));
    QVERIFY(!unknown.ok);
    QVERIFY(unknown.error.contains(u"yok"));
}

void TestRecordFilter::hostileValuesStayValues()
{
    // Inside the doubled apostrophes the values carry a semicolon, DROP and 1=1.
    const QString text = u"(CINSI ='x''); DROP TABLE anastokgirisi_7; --*') or (STOK_KODU = ''' or 1=1 --')"_s;
    const CompiledFilter f = RecordFilter::compile(text, QStringLiteral("anastokgirisi"));
    QVERIFY2(f.ok, qPrintable(f.error));
    // They must travel as bound values, never as part of the WHERE text.
    QVERIFY(!f.where.contains(u"DROP"));
    QVERIFY(!f.where.contains(u"1=1"));
    QCOMPARE(run(QStringLiteral("anastokgirisi_7"), QStringLiteral("STOK_KODU"), f), QString());
    QSqlDatabase db = Database::connection();
    // The table must still exist after the run.
    QVERIFY(Database::tableExists(db, QStringLiteral("anastokgirisi_7")));
}

// Every prefix of every stored text, in three spellings, finds exactly the
// rows whose folded text begins with (or equals) it.
void TestRecordFilter::prefixAndEqualityAgreeWithFolding()
{
    // BOS's NULL name becomes an empty string, which trFold also sees.
    QList<std::pair<QString, QString>> rows; // code, name
    for (const Card &c : kCards)
        rows.append({QString::fromUtf16(c.code), c.name ? QString::fromUtf16(c.name) : QString()});
    QStringList probes;
    for (const auto &[code, name] : rows) {
        for (const QString &t : {code, name}) {
            // n starts at 0, so the empty prefix is probed too: exact '' finds only BOS by name,
            // and '*' finds everything.
            for (qsizetype n = 0; n <= t.size(); ++n) {
                const QString p = t.left(n);
                probes << p << p.toLower() << TRUpperCase(p);
            }
        }
    }
    probes.removeDuplicates();
    for (const QString &column : {QStringLiteral("CINSI"), QStringLiteral("STOK_KODU")}) {
        for (const QString &probe : std::as_const(probes)) {
            for (const bool joker : {false, true}) {
                if (!joker && probe.endsWith(u'*'))
                    continue; // a trailing star is always the joker
                const QString value = joker ? probe + u'*' : probe;
                QString quoted = value;
                quoted.replace(u'\'', QStringLiteral("''"));
                const QString text = u'(' + column + QStringLiteral(" ='") + quoted + QStringLiteral("')");
                // Compiles against the two text columns rather than a table name.
                const CompiledFilter f = RecordFilter::compile(text, textColumns());
                QVERIFY2(f.ok, qPrintable(f.error));
                QStringList expected;
                for (const auto &[code, name] : rows) {
                    // Expected rows come from trFold on both the stored text and the probe, with
                    // startsWith for the joker and equality otherwise.
                    const QString stored = trFold(column == u"CINSI" ? name : code);
                    const QString wanted = trFold(probe);
                    if (joker ? stored.startsWith(wanted) : stored == wanted)
                        expected << code;
                }
                expected.sort();
                // SkipEmptyParts turns an empty selection into an empty list rather than one empty
                // key.
                QStringList got = run(QStringLiteral("anastokgirisi_7"), QStringLiteral("STOK_KODU"), f)
                                      .split(u',', Qt::SkipEmptyParts);
                got.sort();
                QVERIFY2(got == expected,
                         qPrintable(column + u' ' + value + u": " + got.join(u',') + u" != " + expected.join(u',')));
            }
        }
    }
}

// Asks SQLite for the plan of a STOK_KODU prefix filter; the index name must appear in it, so a
// prefix written that way does not force a full scan.
void TestRecordFilter::codePrefixUsesTheIndex()
{
    const CompiledFilter f = RecordFilter::compile(QStringLiteral("(STOK_KODU ='m*')"),
                                                   QStringLiteral("anastokgirisi"));
    QVERIFY(f.ok);
    QSqlQuery q(Database::connection());
    QVERIFY(RecordFilter::exec(
        q, RecordFilter::selectSql(QStringLiteral("EXPLAIN QUERY PLAN SELECT * FROM anastokgirisi_7"), f), f));
    QString plan;
    while (q.next())
        plan += q.value(3).toString() + u'\n';
    QVERIFY2(plan.contains(u"ix_anastok_kod"), qPrintable(plan));
}

// Hundreds of ticked entries, as a long check list gives, still make one statement.
void TestRecordFilter::longChoiceListsRun()
{
    // 3001 comparisons in one bracket, far more than a user would tick, must compile and keep
    // their bound values under SQLite's limit.
    QStringList parts;
    for (int i = 0; i < 3000; ++i)
        parts << QStringLiteral("(BIRIMI='KUTU%1')").arg(i);
    parts << QStringLiteral("(BIRIMI='paket')");
    const CompiledFilter f = RecordFilter::compile(u'(' + parts.join(QStringLiteral(" or ")) + u')',
                                                   QStringLiteral("anastokgirisi"));
    QVERIFY2(f.ok, qPrintable(f.error));
    QVERIFY(f.values.size() < 32766); // SQLite's limit on placeholders
    QString error;
    QCOMPARE(run(QStringLiteral("anastokgirisi_7"), QStringLiteral("STOK_KODU"), f, &error), u"O'NEIL,ÇAY"_s);
    QVERIFY2(error.isEmpty(), qPrintable(error));
}

// The engine takes a UTF-16 value that begins with U+FEFF or U+FFFE for a
// byte-order mark: dropped, or the rest read in the other byte order.
void TestRecordFilter::byteOrderMarksAndReplacementSurvive_data()
{
    QTest::addColumn<QString>("op");
    QTest::addColumn<QString>("value"); // compared with CINSI, "*" at the end the joker
    QTest::addColumn<QString>("codes");
    // Every code init's replacement rows use, in the ORDER BY order of STOK_KODU.
    const QStringList all{u"U+FEFF-first"_s,  u"U+FEFF-inside"_s, u"U+FEFF-last"_s,  u"U+FFFD-first"_s,
                          u"U+FFFD-inside"_s, u"U+FFFD-last"_s,   u"U+FFFE-first"_s, u"U+FFFE-inside"_s,
                          u"U+FFFE-last"_s,   u"plain"_s};
    // Returns every code but one, the expected result of a <> row.
    const auto allBut = [&all](const QString &code) {
        QStringList rest = all;
        rest.removeOne(code);
        return rest.join(u',');
    };
    for (const char16_t mark : {u'\uFEFF', u'\uFFFE', u'\uFFFD'}) {
        const QString c(QChar{mark});
        // Worked: 0xFEFF becomes "feff", padded to four digits and upper-cased to "U+FEFF"; the
        // test function builds its codes with the same formula, so the names must stay in step.
        const QString n = QStringLiteral("U+%1").arg(int(mark), 4, 16).toUpper();
        const QByteArray tag = n.toLatin1();
        // The cards of the test: code n + where the mark stands.
        QTest::addRow("%s first, exact", tag.constData()) << u"="_s << QString(c + u"ab") << QString(n + u"-first");
        QTest::addRow("%s first, prefix", tag.constData()) << u"="_s << QString(c + u"A*") << QString(n + u"-first");
        QTest::addRow("%s alone, prefix", tag.constData()) << u"="_s << QString(c + u'*') << QString(n + u"-first");
        QTest::addRow("%s first, not equal", tag.constData()) << u"<>"_s << QString(c + u"ab") << allBut(n + u"-first");
        QTest::addRow("%s inside, exact", tag.constData())
            << u"="_s << QString(u"a" + c + u"B") << QString(n + u"-inside");
        QTest::addRow("%s inside, prefix", tag.constData())
            << u"="_s << QString(u"a" + c + u'*') << QString(n + u"-inside");
        QTest::addRow("%s last, exact", tag.constData()) << u"="_s << QString(u"AB" + c) << QString(n + u"-last");
        QTest::addRow("%s last, prefix", tag.constData())
            << u"="_s << QString(u"ab" + c + u'*') << QString(n + u"-last");
    }
    QTest::newRow("without a mark, exact") << u"="_s << u"ab"_s << u"plain"_s;
    // "ab*" also reaches the names that end in a mark after ab, but not those with the mark first
    // or inside.
    QTest::newRow("without a mark, prefix") << u"="_s << u"ab*"_s << u"U+FEFF-last,U+FFFD-last,U+FFFE-last,plain"_s;
}

// Replaces the card table's rows with ten names holding each mark first, inside or last, then runs
// one filter on CINSI.
void TestRecordFilter::byteOrderMarksAndReplacementSurvive()
{
    QFETCH(QString, op);
    QFETCH(QString, value);
    QFETCH(QString, codes);
    QStringList rows{u"('plain', 'ab')"_s};
    for (const char16_t mark : {u'\uFEFF', u'\uFFFE', u'\uFFFD'}) {
        const QString c(QChar{mark});
        const QString n = QStringLiteral("U+%1").arg(int(mark), 4, 16).toUpper();
        rows << QStringLiteral("('%1-first', '%2ab')").arg(n, c) << QStringLiteral("('%1-inside', 'a%2b')").arg(n, c)
             << QStringLiteral("('%1-last', 'ab%2')").arg(n, c);
    }
    QSqlQuery q(Database::connection());
    // Written as literals inside the statement, where no mark is looked for.
    QVERIFY2(q.exec(u"DELETE FROM anastokgirisi_7"_s), qPrintable(q.lastError().text()));
    QVERIFY2(q.exec(u"INSERT INTO anastokgirisi_7 (STOK_KODU, CINSI) VALUES "_s + rows.join(u',')),
             qPrintable(q.lastError().text()));
    // Reads back the stored bytes of one name as hex before any filter runs.
    QVERIFY(q.exec(u"SELECT hex(CINSI) FROM anastokgirisi_7 WHERE STOK_KODU = 'U+FFFE-first'"_s) && q.next());
    QCOMPARE(q.value(0).toString(), u"EFBFBE6162"_s);
    // Releases the statement before expectMatches opens another query on the connection.
    q.finish();
    expectMatches(u"(CINSI "_s + op + u" '"_s + value + u"')"_s, QStringLiteral("anastokgirisi"),
                  QStringLiteral("STOK_KODU"), codes);
}

namespace {

// An independent reading of a filter over the fixture cards, to hold the SQL against.
struct Oracle
{
    // Shared with the caller, so one seed fixes both the texts and the expected rows.
    QRandomGenerator &rng;
    // Texts from which comparison values are cut; the caller fills it before use.
    QStringList fragments;

    struct Result
    {
        QString text;
        // One flag per card in kCards order, true where the text must select that card.
        QList<bool> rows; // per card, in kCards order
    };

    static int sign(int c) { return c < 0 ? -1 : (c > 0 ? 1 : 0); }

    // Any op other than the five named falls through to >=; only ops from comparison's list reach
    // it.
    static bool holds(int c, const QString &op)
    {
        if (op == u"=")
            return c == 0;
        if (op == u"<>")
            return c != 0;
        if (op == u"<")
            return c < 0;
        if (op == u">")
            return c > 0;
        if (op == u"<=")
            return c <= 0;
        return c >= 0;
    }

    // Picks uniformly; from must not be empty.
    QString pick(const QStringList &from) { return from[rng.bounded(from.size())]; }

    Result comparison()
    {
        // "=" is listed twice, so equality comes up twice as often as each other op.
        static const QStringList ops{u"="_s, u"<>"_s, u"="_s, u"<"_s, u">"_s, u"<="_s, u">="_s};
        const QString op = pick(ops);
        Result r;
        // One comparison in five is numeric, on FIYAT1.
        if (rng.bounded(5) == 0) {
            static const QStringList numbers{u"0"_s, u"0,75"_s, u"1.5"_s, u"-0,75"_s, u"2"_s};
            const QString n = pick(numbers);
            // Commas become points so "0,75" parses as 0.75, while the text keeps the comma form
            // that compile must also accept.
            const double value = QString(n).replace(u',', u'.').toDouble();
            r.text = QStringLiteral("[FIYAT1] %1 %2").arg(op, n);
            int otosn = 0;
            for (const Card &c : kCards) {
                // A card without a name has a NULL price, read as 0; the comma expression still
                // advances otosn so later cards keep their numbers.
                const double price = c.name ? cardPrice(++otosn) : (++otosn, 0.0);
                r.rows.append(holds(price < value ? -1 : (price > value ? 1 : 0), op));
            }
            return r;
        }
        static const QStringList columns{u"CINSI"_s, u"STOK_KODU"_s, u"BIRIMI"_s};
        const QString column = pick(columns);
        QString value = pick(fragments);
        // Cuts a random prefix, from empty to whole.
        value = value.left(rng.bounded(value.size() + 1));
        // About a third of the values go to lower case, a third to TRUpperCase, and the rest stay
        // unchanged.
        if (rng.bounded(3) == 0)
            value = value.toLower();
        else if (rng.bounded(2) == 0)
            value = TRUpperCase(value);
        if (rng.bounded(2) == 0)
            value += u'*';
        QString quoted = value;
        quoted.replace(u'\'', u"''"_s);
        r.text = QStringLiteral("(%1 %2 '%3')").arg(column, op, quoted);
        // Only = and <> treat a trailing star as the joker; with the order operators it is
        // compared as a character.
        const bool joker = (op == u"=" || op == u"<>") && value.endsWith(u'*');
        const QString wanted = trFold(joker ? value.chopped(1) : value);
        for (const Card &c : kCards) {
            const char16_t *field = column == u"CINSI" ? c.name : (column == u"BIRIMI" ? c.unit : c.code);
            // A NULL field compares as the empty string.
            const QString stored = trFold(field ? QString::fromUtf16(field) : QString());
            if (joker)
                r.rows.append(stored.startsWith(wanted) == (op == u"="));
            else
                r.rows.append(holds(sign(trCompare(stored, wanted)), op));
        }
        return r;
    }

    // Builds a random filter and its expected rows together: at depth 4 it always stops at a
    // comparison; otherwise it picks a comparison, a not, an and or an or with equal chance.
    Result expression(int depth)
    {
        const int kind = depth >= 4 ? 0 : int(rng.bounded(4));
        if (kind == 0)
            return comparison();
        if (kind == 1) {
            Result inner = expression(depth + 1);
            inner.text = QStringLiteral("not (") + inner.text + u')';
            for (bool &b : inner.rows)
                b = !b;
            return inner;
        }
        const bool isAnd = kind == 2;
        Result r = expression(depth + 1);
        // One to three more operands, so a group holds two to four.
        const int more = int(rng.bounded(1, 4));
        for (int i = 0; i < more; ++i) {
            const Result next = expression(depth + 1);
            r.text += isAnd ? u" and "_s : u" OR "_s;
            r.text += next.text;
            for (qsizetype k = 0; k < r.rows.size(); ++k)
                r.rows[k] = isAnd ? (r.rows[k] && next.rows[k]) : (r.rows[k] || next.rows[k]);
        }
        // The group is bracketed so an enclosing not or other operator cannot split it.
        r.text = u'(' + r.text + u')';
        return r;
    }
};

} // namespace

// Random filters over text and number columns, nested with and/or/not: the
// rows the database selects are the rows the filter's meaning gives.
void TestRecordFilter::randomFiltersSelectTheRightRows()
{
    const quint32 seed = testSeed();
    QRandomGenerator rng(seed);
    Oracle oracle{rng, {}};
    for (const Card &c : kCards) {
        for (const char16_t *t : {c.code, c.name, c.unit})
            if (t)
                oracle.fragments << QString::fromUtf16(t);
    }
    // Adds a bracket, a question mark and the four i letters, so case folding and pattern
    // characters are drawn on their own.
    oracle.fragments << u"a[b"_s << u"?"_s << u"ı"_s << u"İ"_s << u"i"_s << u"I"_s;
    for (int i = 0; i < 400; ++i) {
        const Oracle::Result r = oracle.expression(0);
        const CompiledFilter f = RecordFilter::compile(r.text, QStringLiteral("anastokgirisi"));
        // Every text the oracle builds must compile; a failure prints the text with the error.
        QVERIFY2(f.ok, qPrintable(r.text + u": " + f.error));
        QStringList expected;
        for (qsizetype k = 0; k < r.rows.size(); ++k) {
            if (r.rows[k])
                expected << QString::fromUtf16(kCards[k].code);
        }
        expected.sort();
        QString error;
        QStringList got = run(QStringLiteral("anastokgirisi_7"), QStringLiteral("STOK_KODU"), f, &error)
                              .split(u',', Qt::SkipEmptyParts);
        got.sort();
        QVERIFY2(got == expected,
                 qPrintable(QStringLiteral("seed %1: %2\n got %3\n want %4 %5")
                                .arg(seed)
                                .arg(r.text, got.join(u','), expected.join(u','), error)));
    }
}

// Random texts from the filter's own pieces and from stray characters: never a
// crash, and whatever compiles runs as a statement.
void TestRecordFilter::randomTextsNeverBreak()
{
    // Pieces of real filter syntax mixed with lone quotes, brackets, an exclamation mark and a
    // number too large for a double.
    const QStringList pieces{u"("_s,
                             u")"_s,
                             u"CINSI"_s,
                             u"[KYTR]"_s,
                             u"FIYAT1"_s,
                             u"="_s,
                             u"<>"_s,
                             u">="_s,
                             u"<"_s,
                             u"'a''b*'"_s,
                             u"'*'"_s,
                             u"'ı*'"_s,
                             u"'01.02.2024'"_s,
                             u"5,5"_s,
                             u"-3"_s,
                             u" and "_s,
                             u" OR "_s,
                             u" not "_s,
                             u"TRUE"_s,
                             u"'"_s,
                             u"["_s,
                             u"]"_s,
                             u"!"_s,
                             u" "_s,
                             u"1e400"_s};
    const quint32 seed = testSeed();
    QRandomGenerator rng(seed);
    int compiled = 0;
    for (int i = 0; i < 3000; ++i) {
        QString text;
        // One to thirteen pieces per text.
        const int n = rng.bounded(1, 14);
        for (int k = 0; k < n; ++k) {
            if (rng.bounded(8) == 0)
                text += QChar(char16_t(rng.bounded(1, 0xFFFF)));
            else
                text += pieces[rng.bounded(pieces.size())];
        }
        const CompiledFilter f = RecordFilter::compile(text, QStringLiteral("anastokgirisi"));
        // error must be set exactly when ok is false.
        QVERIFY2(f.ok != !f.error.isEmpty(), qPrintable(text));
        if (!f.ok)
            continue;
        ++compiled;
        QString error;
        // Whatever compiles must run as a statement: "<failed>" means exec refused it.
        QVERIFY2(run(QStringLiteral("anastokgirisi_7"), QStringLiteral("STOK_KODU"), f, &error) != u"<failed>",
                 qPrintable(QStringLiteral("seed %1: %2 -> %3: %4").arg(seed).arg(text, f.where, error)));
    }
    // At least one text must compile, so the run check above is not left empty.
    QVERIFY(compiled > 0);
}

VR_TEST(TestRecordFilter)

#include "tst_RecordFilter.moc"
