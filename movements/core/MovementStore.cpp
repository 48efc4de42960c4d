/*
 * Prepares, checks and writes one stock movement row, and serves the entry screen's helper
 * queries. prepare() turns the typed movement into the values to be stored and stops at the first
 * failed check. write() reruns writeOnce() through WriteTransaction::retrying; writeOnce() locks
 * the stock codes, checks a new exit's critical level again, then either updates the row found by
 * the baseline's GIZLI_NO or draws a new number and inserts the row, then commits and notifies the
 * other tills. save() chains the two for callers that ask the user nothing. The critical-level
 * questions, the screen messages, deletion and the party list are separate helpers.
 */
#include "movements/core/MovementStore.h"

#include "data/MovementNotice.h"
#include "data/RecordHelpers.h"
#include "data/RowWriters.h"
#include "data/SqlSupport.h"
#include "data/StockFigures.h"
#include "data/StockLocks.h"
#include "data/TableCatalogue.h"
#include "data/WriteTransaction.h"
#include "platform/number/Formats.h"
#include "platform/number/ValueRange.h"
#include "platform/sqlite/Database.h"
#include "platform/text/TurkishText.h"

#include <QSqlError>
#include <QSqlQuery>

namespace MovementStore {

namespace {

// The movement table, the counter that GIZLI_NO is drawn from, and the card table that a code must
// exist in.
const QString kMovements = QStringLiteral("stokhareketi");
const QString kCounter = QStringLiteral("ref_stokhareketi");
const QString kCards = QStringLiteral("anastokgirisi");
// The divisor of percentOf(), kept as a Currency so the whole calculation stays in Currency
// arithmetic.
const Currency kHundred = Currency::fromInt(100);

// A text as the table will keep it: cleaned as InsertSQL and Update_SQL_ clean
// it, then cut to its column, so the baseline matches the stored row.
QString stored(const QString &column, const QString &text)
{
    return TableCatalogue::fitColumn(kMovements, column, ClearSQLText(text, false));
}

// Only the eight screen texts are cut and cleaned here; KAYNAK and KOD1 come from ownSource() or
// the baseline instead.
void storeTexts(TStokHareketAllOf &m)
{
    for (auto [column, field] :
         std::initializer_list<std::pair<const char *, QString *>>{{"STOK_KODU", &m.STOK_KODU},
                                                                   {"CINSI", &m.CINSI},
                                                                   {"ISLEMYAPILAN", &m.ISLEMYAPILAN},
                                                                   {"ACIKLAMA1", &m.ACIKLAMA1},
                                                                   {"EVRAKNO", &m.EVRAKNO},
                                                                   {"ISLEMCINSI", &m.ISLEMCINSI},
                                                                   {"OZELNO", &m.OZELNO},
                                                                   {"BIRIMI", &m.BIRIMI}})
        *field = stored(QString::fromLatin1(column), *field);
}

// The screen's fields come from m. The source and link fields (KAYNAK, kod1, kod2, NORMAL_DEGIL,
// USATIS_SATIR_ID) come from the baseline b, so an edit writes back the stored values of those
// fields unchanged. Texts are passed as SqlValue::exact; dates and numbers are passed as they are.
SqlAssignments updateItems(const TStokHareketAllOf &m, const TStokHareketAllOf &b)
{
    auto t = [](const QString &s) { return SqlValue::exact(s); };
    return {{QStringLiteral("STOK_KODU"), t(m.STOK_KODU)},
            {QStringLiteral("CINSI"), t(m.CINSI)},
            {QStringLiteral("TARIHI"), m.TARIHI},
            {QStringLiteral("ISLEMYAPILAN"), t(m.ISLEMYAPILAN)},
            {QStringLiteral("ACIKLAMA1"), t(m.ACIKLAMA1)},
            {QStringLiteral("EVRAKNO"), t(m.EVRAKNO)},
            {QStringLiteral("GIREN"), m.GIREN},
            {QStringLiteral("CIKAN"), m.CIKAN},
            {QStringLiteral("FIYAT"), m.FIYAT},
            {QStringLiteral("TUTAR"), m.TUTAR},
            {QStringLiteral("ISKONTO"), m.ISKONTO},
            {QStringLiteral("KDV"), m.KDV},
            {QStringLiteral("KDV_TUT"), m.KDV_TUT},
            {QStringLiteral("ISLEMCINSI"), t(m.ISLEMCINSI)},
            {QStringLiteral("OZELNO"), t(m.OZELNO)},
            {QStringLiteral("ISK_TUT"), m.ISK_TUT},
            {QStringLiteral("KAYNAK"), t(b.KAYNAK)},
            {QStringLiteral("kod1"), t(b.KOD1)},
            {QStringLiteral("kod2"), b.KOD2},
            // A bool literal: SQLite keeps 1 or 0, never NULL or a word.
            {QStringLiteral("NORMAL_DEGIL"), b.NORMAL_DEGIL},
            {QStringLiteral("BIRIMI"), t(m.BIRIMI)},
            {QStringLiteral("USATIS_SATIR_ID"), b.USATIS_SATIR_ID}};
}

// value x rate / 100 at four decimals.
Currency percentOf(Currency value, Currency rate)
{
    // Multiplying before dividing keeps the rate's decimals: 250 at a rate of 18 gives 4500 / 100
    // = 45.
    return value * rate / kHundred;
}

} // namespace

QString ownSource()
{
    return QStringLiteral("STOK");
}

bool load(int gizliNo, TStokHareketAllOf &movement)
{
    return GetStokHareketAllOf(gizliNo, movement);
}

TStokHareketAllOf newMovement()
{
    TStokHareketAllOf m;
    m.TARIHI = QDate::currentDate();
    m.ISLEMCINSI = QStringLiteral("NORMAL");
    m.KAYNAK = ownSource();
    return m;
}

Currency shown(Currency value)
{
    return value.rounded(3);
}

void computeAmounts(TStokHareketAllOf &m)
{
    // With a zero price the amounts typed by hand stay as they are.
    if (m.FIYAT.isZero())
        return;
    // Only one of the two quantities is non-zero when saving, so their sum is the movement's
    // quantity.
    const Currency quantity = m.GIREN + m.CIKAN;
    const Currency gross = quantity * m.FIYAT;
    // The discount is rounded before the net is taken, so the VAT and the amount build on the
    // discount the screen shows. For example, a quantity of 2 at price 10 with 10% discount and
    // 20% VAT gives a gross of 20, a discount of 2, a net of 18, VAT of 3.6 and an amount of 21.6.
    m.ISK_TUT = shown(percentOf(gross, m.ISKONTO));
    const Currency net = gross - m.ISK_TUT;
    m.KDV_TUT = shown(percentOf(net, m.KDV));
    m.TUTAR = shown(net + m.KDV_TUT);
}

bool differs(const TStokHareketAllOf &t, const TStokHareketAllOf &b)
{
    return t.STOK_KODU != b.STOK_KODU || t.CINSI != b.CINSI || t.ISLEMYAPILAN != b.ISLEMYAPILAN
        || t.ACIKLAMA1 != b.ACIKLAMA1 || t.EVRAKNO != b.EVRAKNO || t.BIRIMI != b.BIRIMI || t.ISLEMCINSI != b.ISLEMCINSI
        || t.OZELNO != b.OZELNO || t.TARIHI != b.TARIHI || t.GIREN != b.GIREN || t.CIKAN != b.CIKAN
        || t.FIYAT != b.FIYAT || t.ISKONTO != b.ISKONTO || t.ISK_TUT != b.ISK_TUT || t.KDV != b.KDV
        || t.KDV_TUT != b.KDV_TUT || t.TUTAR != b.TUTAR;
}

// The checks run in this order, and the first one that fails decides the result. For another
// module's movement the typed values come back unchanged. The code is upper-cased and trimmed
// before the empty check, so a code of spaces gives EmptyCode.
SaveOutcome prepare(const TStokHareketAllOf &typed, bool otherModule)
{
    SaveOutcome o;
    o.movement = typed;
    // The comma operator sets the result and returns the outcome in one statement.
    if (otherModule)
        return o.result = SaveResult::OtherModule, o;
    TStokHareketAllOf &m = o.movement;
    m.STOK_KODU = TRUpperCase(m.STOK_KODU).trimmed();
    if (m.STOK_KODU.isEmpty())
        return o.result = SaveResult::EmptyCode, o;
    // The code as the row will hold it: a pasted apostrophe is dropped here
    // as InsertSQL would drop it, so the card check sees the stored code.
    storeTexts(m);
    bool counted = false;
    // A count that failed (counted false) is treated the same as a missing card.
    if (SQLFILTER(SqlValue::exact(m.STOK_KODU), QStringLiteral("STOK_KODU"), kCards, 0, &counted) < 1 || !counted)
        return o.result = SaveResult::NoCard, o;
    if (!m.GIREN.isZero() && !m.CIKAN.isZero())
        return o.result = SaveResult::BothQuantities, o;
    // The ranges are checked on the recomputed amounts, so an amount that overflows from quantity
    // × price is reported as out of range.
    computeAmounts(m);
    o.rangeMessage = rangeMessage(m, &o.rangeColumn);
    if (!o.rangeMessage.isEmpty())
        return o.result = SaveResult::OutOfRange, o;
    if (!m.GIREN.isZero())
        m.CIKAN = {};
    else
        m.GIREN = {};
    return o;
}

QString rangeMessage(const TStokHareketAllOf &m, QString *column)
{
    // In the order of the fields on the screen, so the first one typed wrong is named.
    return firstRangeMessage(
        {
            {"GIREN", ValueKind::Quantity, m.GIREN, u"Giren miktar"},
            {"CIKAN", ValueKind::Quantity, m.CIKAN, u"Çıkan miktar"},
            {"FIYAT", ValueKind::Price, m.FIYAT, u"Fiyat"},
            {"ISKONTO", ValueKind::Rate, m.ISKONTO, u"İskonto oranı"},
            {"ISK_TUT", ValueKind::Amount, m.ISK_TUT, u"İskonto tutarı"},
            {"KDV", ValueKind::Rate, m.KDV, u"KDV oranı"},
            {"KDV_TUT", ValueKind::Amount, m.KDV_TUT, u"KDV tutarı"},
            {"TUTAR", ValueKind::Amount, m.TUTAR, u"Tutar"},
        },
        column);
}

namespace {

// Every early return leaves the transaction without a commit. The result of a failure before the
// write depends on the state: UpdateFailed for an edit, NumberFailed for a new movement.
SaveOutcome writeOnce(const TStokHareketAllOf &prepared, const TStokHareketAllOf &baseline, TRECTYPE state,
                      CriticalAnswer answer)
{
    SaveOutcome o;
    o.movement = prepared;
    TStokHareketAllOf &m = o.movement;
    WriteTransaction tx(state == EDIT__ ? QStringLiteral("Update_SQL_") : QStringLiteral("GetRecID"));
    const SaveResult failed = state == EDIT__ ? SaveResult::UpdateFailed : SaveResult::NumberFailed;
    if (!tx.isActive())
        return o.result = failed, o;
    // The stocks stay as read until the commit: the balance checked below is the one the exit lands on.
    QStringList stocks{m.STOK_KODU};
    // An edit that changes the code locks both the old and the new stock.
    if (state == EDIT__)
        stocks << baseline.STOK_KODU;
    if (!StockLocks::lock(stocks))
        return o.result = failed, o;
    // Only a new exit with a checked answer is checked again. With GoOn, questions that arise are
    // accepted; with NothingAsked, any question now means the user was not asked and the save is
    // refused.
    if (state == NEW__ && answer != CriticalAnswer::NotChecked && m.CIKAN > Currency()) {
        const CriticalCheck now = criticalCheck(m.STOK_KODU, m.CIKAN);
        if (!now.ok)
            return o.result = failed, o;
        if (!now.questions.isEmpty() && answer == CriticalAnswer::NothingAsked)
            return o.result = SaveResult::CriticalChanged, o;
    }

    if (state == EDIT__) {
        // An update that finds no row would write nothing and still say saved:
        // the movement was deleted elsewhere since it was loaded.
        bool counted = false;
        if (SQLFILTER(baseline.GIZLI_NO, QStringLiteral("GIZLI_NO"), kMovements, 0, &counted) < 1 || !counted
            || !Update_SQL_(updateItems(m, baseline), kMovements, baseline.GIZLI_NO, QStringLiteral("GIZLI_NO")))
            return o.result = SaveResult::UpdateFailed, o;
        // When the code changed, an empty code is announced rather than either code; the
        // announcement comes before the commit.
        MovementNotice::announce(m.STOK_KODU == baseline.STOK_KODU ? m.STOK_KODU : QString());
        if (!tx.commit())
            return o.result = SaveResult::UpdateFailed, o;
        // After the commit, the fields that updateItems took from the baseline are copied into the
        // returned movement, so it matches the stored row and can serve as the next baseline.
        m.GIZLI_NO = baseline.GIZLI_NO;
        m.KAYNAK = baseline.KAYNAK;
        m.KOD1 = baseline.KOD1;
        m.KOD2 = baseline.KOD2;
        m.NORMAL_DEGIL = baseline.NORMAL_DEGIL;
        m.USATIS_SATIR_ID = baseline.USATIS_SATIR_ID;
        return o;
    }

    bool drawn = false;
    // The number is drawn inside the same transaction as the insert, so a failed commit uses up
    // neither.
    const int n = GetRecID(kCounter, &drawn);
    if (!drawn)
        return o.result = SaveResult::NumberFailed, o;
    // The row as this screen writes it: its own module, no links.
    TStokHareketAllOf row = m;
    row.GIZLI_NO = n;
    row.KAYNAK = ownSource();
    row.KOD1.clear();
    row.KOD2 = 0;
    row.NORMAL_DEGIL = false;
    row.USATIS_SATIR_ID = 0;
    // A failing INSERT undoes only itself in SQLite: committing keeps the
    // number used, as the design wants, with no half row beside it.
    const bool inserted = insertMovement(row, TableRow::Texts::AsGiven) == 1;
    if (inserted)
        MovementNotice::announce(row.STOK_KODU);
    // The label now names the insert, so a failing commit is reported under InsertSQL rather than
    // GetRecID.
    tx.setLabel(QStringLiteral("InsertSQL"));
    if (!tx.commit() || !inserted)
        return o.result = SaveResult::InsertFailed, o;
    m = row;
    return o;
}

} // namespace

// Each retry starts again from the same prepared movement and baseline and builds a new outcome,
// so nothing from a failed attempt carries over.
SaveOutcome write(const TStokHareketAllOf &prepared, const TStokHareketAllOf &baseline, TRECTYPE state,
                  CriticalAnswer answer)
{
    return WriteTransaction::retrying([&] { return writeOnce(prepared, baseline, state, answer); });
}

// write() is called with NotChecked, so a save through here never checks the critical level again.
SaveOutcome save(const TStokHareketAllOf &typed, const TStokHareketAllOf &baseline, TRECTYPE state, bool otherModule)
{
    SaveOutcome o = prepare(typed, otherModule);
    if (o.result != SaveResult::Saved)
        return o;
    return write(o.movement, baseline, state);
}

// OutOfRange gives no message here because its text comes from prepare()'s rangeMessage. Only the
// write failures carry the "Dikkat" title and the true flag.
ScreenMessage saveMessage(SaveResult result)
{
    switch (result) {
    case SaveResult::Saved:
    case SaveResult::OutOfRange: return {};
    case SaveResult::CriticalChanged:
        return {{},
                QStringLiteral("\r\nStok miktarı başka bir kasadan yapılan bir çıkışla değişti; "
                               "kritik seviye yeniden sorulacak.")};
    case SaveResult::OtherModule:
        return {{},
                QStringLiteral("\r\nStok Hareket, Hızlı Stok Giriş/Çıkış Modüllerinden giriş yapılan\r\n"
                               "Stok hareketlerini değiştirebilirsiniz.")};
    case SaveResult::EmptyCode: return {{}, QStringLiteral("\r\nStok Kodu belirtilmemiş.")};
    case SaveResult::NoCard: return {{}, QStringLiteral("\r\nStok kartı bulunamadı.")};
    case SaveResult::BothQuantities:
        return {{}, QStringLiteral("\r\nBir formda STOK GİRİŞİ veya STOK ÇIKIŞI yapılabilir.")};
    case SaveResult::NumberFailed:
    case SaveResult::InsertFailed:
        return {QStringLiteral("Dikkat"), QStringLiteral("\r\nKayıt işlemi gerçekleştirilemedi."), true};
    case SaveResult::UpdateFailed:
        return {QStringLiteral("Dikkat"), QStringLiteral("\r\nKayıt Güncelleme işlemi gerçekleştirilemedi."), true};
    }
    return {};
}

// A critical level of zero asks nothing. The first question compares the level with the balance
// now, the second with the balance after the exit. With a balance of 10, a level of 5 and an exit
// of 7, only the second question is asked (5 > 3); with a balance of 4, a level of 5 and an exit
// of 1, both are asked.
QStringList criticalQuestions(const QString &code, Currency balance, Currency critical, Currency exit)
{
    QStringList out;
    if (critical.isZero())
        return out;
    const Currency after = balance - exit;
    const QString head = QStringLiteral("MEVCUT STOK MİKTARI : ") + FloatToStr(balance) + QStringLiteral("\r\n")
        + QStringLiteral("ÇIKIŞ SONRASI MİKTAR: ") + FloatToStr(after) + QStringLiteral("\r\r\n");
    const QString tail = QStringLiteral("\r\n\r\nDEVAM EDİLSİN Mİ?");
    if (critical > balance)
        out << head + code + QStringLiteral(" STOK NUMARALI KAYDIN \r\n")
                + QStringLiteral("STOK MİKTARI KRİTİK SEVİYENİN ALTINA DÜŞMÜŞ.") + tail;
    if (critical > after)
        out << head + QStringLiteral("AKTİF STOK HAREKETİ SONRASI\r\r\n") + code
                + QStringLiteral(" STOK NUMARALI KAYDIN \r\n")
                + QStringLiteral("STOK MİKTARI KRİTİK SEVİYENİN ALTINA DÜŞECEK.") + tail;
    return out;
}

CriticalCheck criticalCheck(const QString &code, Currency exit)
{
    CriticalCheck c;
    QString error;
    // A failed read is reported with the balance query's text, and the check comes back with ok
    // false and no questions.
    c.ok = GetStokBakiye(code, c.balance, c.critical, &error);
    if (!c.ok) {
        // Saving past a level that could not be read would skip the warning unseen.
        SqlSupport::reportError(QSqlError({}, error, QSqlError::StatementError), StockFigureSql::balance(),
                                QStringLiteral("GetStokBakiye"));
        return c;
    }
    c.questions = criticalQuestions(code, c.balance, c.critical, exit);
    return c;
}

bool remove(int gizliNo)
{
    return DELETE_RECORD_(kMovements, gizliNo, QStringLiteral("GIZLI_NO"));
}

// DISTINCT removes repeated parties, and the Turkish collation orders them; the query is
// forward-only because the rows are read once.
QStringList parties()
{
    QStringList out;
    QSqlQuery q(Database::connection());
    q.setForwardOnly(true);
    const QString sql = QStringLiteral("select distinct ISLEMYAPILAN from ")
        + SqlSupport::companyTable(QStringLiteral("stokhareketi")) + QStringLiteral(" order by ISLEMYAPILAN")
        + Database::collateTurkish();
    if (!q.exec(sql)) {
        SqlSupport::reportError(q.lastError(), sql, QStringLiteral("SQL_SAMUKO"));
        return out;
    }
    while (q.next())
        out << q.value(0).toString();
    q.finish();
    return out;
}

} // namespace MovementStore
