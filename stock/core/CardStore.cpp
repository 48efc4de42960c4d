/*
 * Saves, loads and deletes stock cards in the company's cards table, and keeps the card pictures
 * beside it. save turns the typed card into its stored form and checks it: code and name present,
 * ranges, and code and name not taken. It then either inserts the card under a number taken from
 * the counter, or locks the stock and, after checking that the stored card still equals the one
 * the screen loaded, updates it in one transaction that also carries a changed code or name into
 * the movements and linked rows. Pictures are copied into a per-company folder under the card's
 * number, and a cleared one is removed only once the row stops naming it. The rest reads
 * neighbouring cards, counts links before a delete, prepares a find and a price update for
 * repeated use, and turns card figures into screen texts.
 */
#include "stock/core/CardStore.h"

#include "data/CardSortKeys.h"

#include "data/MovementNotice.h"
#include "data/RecordHelpers.h"
#include "data/Session.h"
#include "data/SqlSupport.h"
#include "data/StockLocks.h"
#include "data/TableCatalogue.h"
#include "data/WriteTransaction.h"
#include "platform/number/Formats.h"
#include "platform/number/ValueRange.h"
#include "platform/sqlite/Database.h"
#include "platform/text/TurkishText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

namespace CardStore {

namespace {

// The cards table, and the counter its card numbers are taken from.
const QString kCards = QStringLiteral("anastokgirisi");
const QString kCounter = QStringLiteral("ref_anastokgirisi");

// The text fields of a card, by column, for cutting them to their widths.
void fitTexts(TStokValueAllOf &c)
{
    // Only these text columns are cut to their widths; RESADI and the numeric fields are left as
    // they are.
    for (auto [column, field] : std::initializer_list<std::pair<const char *, QString *>>{{"STOK_KODU", &c.STOK_KODU},
                                                                                          {"CINSI", &c.CINSI},
                                                                                          {"BIRIMI", &c.BIRIMI},
                                                                                          {"SINIFI", &c.SINIFI},
                                                                                          {"GRUBU", &c.GRUBU},
                                                                                          {"ACIKLAMA1", &c.ACIKLAMA1},
                                                                                          {"ACIKLAMA2", &c.ACIKLAMA2},
                                                                                          {"ACIKLAMA3", &c.ACIKLAMA3},
                                                                                          {"OZELKOD1", &c.OZELKOD1},
                                                                                          {"OZELKOD2", &c.OZELKOD2},
                                                                                          {"RAFNO", &c.RAFNO},
                                                                                          {"GOZNO", &c.GOZNO},
                                                                                          {"BARKODNO", &c.BARKODNO}})
        *field = TableCatalogue::fitColumn(kCards, QString::fromLatin1(column), *field);
}

// Rows holding the value in the column, other than the card's own: taken when
// the count exceeds them. The comparison is made with the text as it would be
// stored (cleaned), so a pasted apostrophe cannot slip a duplicate past it.
DuplicateCheck taken(const QString &value, const QString &baselineValue, const QString &column, TRECTYPE state)
{
    // Example: editing a card whose code stays "A1" allows one row holding "A1", its own; a new
    // card, or a changed code, allows none.
    const int own = (state == EDIT__ && value == baselineValue) ? 1 : 0;
    return checkDuplicate(SqlValue::cleaned(value), column, kCards, own);
}

// What a save does with the picture: the name written to RESADI can differ from the reference the
// screen keeps, e.g. a chosen file that could not be copied stays on the screen while RESADI stays
// empty.
struct PictureStep
{
    QString resadi;      // the value stored in RESADI
    QString reference;   // the picture reference afterwards
    QString missing;     // a chosen file that was not there
    QString removeAfter; // a stored file to delete once the card is saved
};

// Copies a chosen picture into the folder under the card's number.
void storeChosenPicture(PictureStep &p, int otosn, const QString &chosen)
{
    // The file name follows the card's number, so a newly chosen file for a card takes the place
    // of a stored one with the same suffix.
    const QString name = pictureFileName(otosn, chosen);
    const QString target = pictureFolder() + name;
    // When the chosen file already is the stored one, nothing is copied: removing the target first
    // would remove the source.
    const bool same = QFileInfo(chosen).canonicalFilePath() == QFileInfo(target).canonicalFilePath();
    // QFile::copy does not overwrite, so an existing target is removed first; if either step
    // fails, resadi stays empty.
    if (same || ((!QFile::exists(target) || QFile::remove(target)) && QFile::copy(chosen, target))) {
        p.resadi = name;
        p.reference = name;
    }
}

PictureStep pictureStep(const QString &reference, const QString &old, int otosn, TRECTYPE state)
{
    PictureStep p;
    p.reference = reference;
    // An edit that keeps the reference keeps the stored name, without looking at the folder.
    if (state == EDIT__ && reference == old) {
        p.resadi = reference;
        return p;
    }
    // A cleared picture on an edit marks the old file for deletion; save deletes it only after the
    // update has gone through.
    if (reference.isEmpty()) {
        if (state == EDIT__ && !old.isEmpty())
            p.removeAfter = pictureFolder() + old;
        return p;
    }
    if (QFileInfo(reference).isFile()) {
        storeChosenPicture(p, otosn, reference);
    } else {
        // A chosen path that is not a file is reported back and dropped from the card.
        p.missing = reference;
        p.reference.clear();
    }
    return p;
}

SqlValues insertValues(const TStokValueAllOf &c, int otosn, const QString &resadi)
{
    // The values go by position, OTOSN first and today's date last.
    return {otosn,      c.STOK_KODU, c.CINSI,     c.BIRIMI,    c.SINIFI,
            c.GRUBU,    c.ACIKLAMA1, c.ACIKLAMA2, c.ACIKLAMA3, c.FIYAT1,
            c.FIYAT2,   c.FIYAT3,    c.FIYAT4,    c.KRITIK,    c.KDV,
            c.ISKONTO,  resadi,      c.OZELKOD1,  c.OZELKOD2,  c.YILB_MIK,
            c.YILB_TUT, c.RAFNO,     c.GOZNO,     c.BARKODNO,  QDate::currentDate()};
}

SqlAssignments updateItems(const TStokValueAllOf &c, const QString &resadi)
{
    // Neither OTOSN nor the insert's date is assigned, so an update keeps the card's number and
    // that date.
    return {{QStringLiteral("STOK_KODU"), c.STOK_KODU}, {QStringLiteral("CINSI"), c.CINSI},
            {QStringLiteral("BIRIMI"), c.BIRIMI},       {QStringLiteral("SINIFI"), c.SINIFI},
            {QStringLiteral("GRUBU"), c.GRUBU},         {QStringLiteral("ACIKLAMA1"), c.ACIKLAMA1},
            {QStringLiteral("ACIKLAMA2"), c.ACIKLAMA2}, {QStringLiteral("ACIKLAMA3"), c.ACIKLAMA3},
            {QStringLiteral("FIYAT1"), c.FIYAT1},       {QStringLiteral("FIYAT2"), c.FIYAT2},
            {QStringLiteral("FIYAT3"), c.FIYAT3},       {QStringLiteral("FIYAT4"), c.FIYAT4},
            {QStringLiteral("KRITIK"), c.KRITIK},       {QStringLiteral("KDV"), c.KDV},
            {QStringLiteral("ISKONTO"), c.ISKONTO},     {QStringLiteral("RESADI"), resadi},
            {QStringLiteral("OZELKOD1"), c.OZELKOD1},   {QStringLiteral("OZELKOD2"), c.OZELKOD2},
            {QStringLiteral("YILB_MIK"), c.YILB_MIK},   {QStringLiteral("YILB_TUT"), c.YILB_TUT},
            {QStringLiteral("RAFNO"), c.RAFNO},         {QStringLiteral("GOZNO"), c.GOZNO},
            {QStringLiteral("BARKODNO"), c.BARKODNO}};
}

// A card's fields as the table keeps them, for telling whether the stored
// card is still the one the screen loaded: the screen keeps its texts as
// typed, the table without the characters ClearSQLText drops.
TStokValueAllOf asStored(TStokValueAllOf c)
{
    // Both sides of the comparison go through this, so texts that differ only by the characters
    // ClearSQLText drops still count as unchanged.
    for (QString *field : {&c.STOK_KODU, &c.CINSI, &c.BIRIMI, &c.SINIFI, &c.GRUBU, &c.ACIKLAMA1, &c.ACIKLAMA2,
                           &c.ACIKLAMA3, &c.OZELKOD1, &c.OZELKOD2, &c.RAFNO, &c.GOZNO, &c.BARKODNO, &c.RESADI})
        *field = ClearSQLText(*field, false);
    return c;
}

// Changed: the stored card no longer equals the baseline. Gone: no row has the baseline's number.
enum class UpdateResult { Updated, Failed, Changed, Gone };

// The card update and the renames of the stock in its movements and linked
// rows: one transaction, so movements never end up under a code no card has.
// The stored card must still be the baseline: another till's (or window's)
// save in the meantime would otherwise be overwritten unseen.
UpdateResult updateWithRenames(const TStokValueAllOf &c, const TStokValueAllOf &baseline, const QString &resadi,
                               bool rename)
{
    WriteTransaction tx(QStringLiteral("Update_SQL_"));
    if (!tx.isActive())
        return UpdateResult::Failed;
    // Held from here to the commit, so no other save slips in between the comparison and the update.
    if (!StockLocks::lock({baseline.STOK_KODU}))
        return UpdateResult::Failed;
    TStokValueAllOf stored;
    if (!load(baseline.OTOSN, stored)) {
        // An update that finds no row changes nothing: the card has gone
        // (deleted elsewhere since it was loaded), and saying "saved" would lose the typing.
        return UpdateResult::Gone;
    }
    // differs leaves OTOSN out, and both cards are cleaned the same way, so only a field changed
    // by another save reports Changed.
    if (differs(asStored(stored), asStored(baseline)))
        return UpdateResult::Changed;
    // The row is found by the baseline's number and gets the picture name pictureStep decided.
    if (!Update_SQL_(updateItems(c, resadi), kCards, baseline.OTOSN, QStringLiteral("OTOSN")))
        return UpdateResult::Failed;
    if (rename) {
        // The name reaches the movements as typed (only quoted); the code is
        // already in its stored form.
        const SqlValue code = SqlValue::exact(c.STOK_KODU);
        const SqlValue name = SqlValue::exact(c.CINSI);
        // Rows are matched by the old code: movements and sold products take the new code and name
        // in their own columns, and Satici_detay, matched by the card's number, takes the code in
        // PLAKA.
        if (!Update_SimpleSQL(QStringLiteral("stokhareketi"),
                              {{QStringLiteral("STOK_KODU"), code}, {QStringLiteral("CINSI"), name}},
                              QStringLiteral("STOK_KODU"), SqlValue::exact(baseline.STOK_KODU))
            || !Update_SimpleSQL(QStringLiteral("satilan_urunler"),
                                 {{QStringLiteral("URUN_KODU"), code}, {QStringLiteral("URUN_ADI"), name}},
                                 QStringLiteral("URUN_KODU"), SqlValue::exact(baseline.STOK_KODU))
            || !Update_SimpleSQL(QStringLiteral("Satici_detay"), {{QStringLiteral("PLAKA"), code}},
                                 QStringLiteral("STOKID"), baseline.OTOSN))
            return UpdateResult::Failed;
        // The lists of other tills show the movements under their new code and name.
        MovementNotice::announce();
    }
    // The sort keys are refreshed before the commit; a failure there returns Failed without
    // committing.
    return updateSortKeys() && tx.commit() ? UpdateResult::Updated : UpdateResult::Failed;
}

} // namespace

// Refreshes the sort keys of the company's cards table; a failure is reported under
// SIRALAMA_ANAHTARI and gives false, which the callers here treat as a failed write.
bool updateSortKeys()
{
    QString error;
    if (CardSortKeys::refresh(SqlSupport::companyTable(kCards), &error))
        return true;
    SqlSupport::reportError(QSqlError(error, {}), {}, QStringLiteral("SIRALAMA_ANAHTARI"));
    return false;
}

QString storedCode(const QString &typed)
{
    // Upper-cased the Turkish way, cleaned of what ClearSQLText drops and trimmed, and only then
    // cut to the column's width, so spaces at either end never use up the width.
    return TableCatalogue::fitColumn(kCards, QStringLiteral("STOK_KODU"),
                                     ClearSQLText(TRUpperCase(typed), false).trimmed());
}

bool differs(const TStokValueAllOf &t, const TStokValueAllOf &b)
{
    // Every field but OTOSN; save uses it both to spot an unchanged edit and, through asStored, a
    // change made elsewhere.
    return t.STOK_KODU != b.STOK_KODU || t.CINSI != b.CINSI || t.BIRIMI != b.BIRIMI || t.SINIFI != b.SINIFI
        || t.GRUBU != b.GRUBU || t.ACIKLAMA1 != b.ACIKLAMA1 || t.ACIKLAMA2 != b.ACIKLAMA2 || t.ACIKLAMA3 != b.ACIKLAMA3
        || t.FIYAT1 != b.FIYAT1 || t.FIYAT2 != b.FIYAT2 || t.FIYAT3 != b.FIYAT3 || t.FIYAT4 != b.FIYAT4
        || t.KRITIK != b.KRITIK || t.KDV != b.KDV || t.ISKONTO != b.ISKONTO || t.RESADI != b.RESADI
        || t.OZELKOD1 != b.OZELKOD1 || t.OZELKOD2 != b.OZELKOD2 || t.YILB_MIK != b.YILB_MIK || t.YILB_TUT != b.YILB_TUT
        || t.RAFNO != b.RAFNO || t.GOZNO != b.GOZNO || t.BARKODNO != b.BARKODNO;
}

SaveOutcome save(const TStokValueAllOf &typed, const TStokValueAllOf &baseline, TRECTYPE state, bool nameConfirmed)
{
    SaveOutcome o;
    o.card = typed;
    // The number always comes from the baseline; a typed number is ignored.
    o.card.OTOSN = baseline.OTOSN;
    // The code is kept in the form it is stored in (the table drops the
    // characters ClearSQLText removes), so the card, its movements and the
    // duplicate check all see one code.
    o.card.STOK_KODU = storedCode(typed.STOK_KODU);
    // Texts are cut before the checks, so the duplicate checks and the comparison see what the row
    // would hold.
    fitTexts(o.card);
    if (o.card.STOK_KODU.isEmpty())
        return o.result = SaveResult::EmptyCode, o;
    // A name of spaces only counts as empty, though a valid name is stored untrimmed.
    if (o.card.CINSI.trimmed().isEmpty())
        return o.result = SaveResult::EmptyName, o;
    // LOOK__ never writes, and an edit equal to the baseline after fitting writes nothing either.
    if (state == LOOK__ || (state == EDIT__ && !differs(o.card, baseline)))
        return o.result = SaveResult::Unchanged, o;
    // rangeColumn receives the column the message is about.
    o.rangeMessage = rangeMessage(o.card, &o.rangeColumn);
    if (!o.rangeMessage.isEmpty())
        return o.result = SaveResult::OutOfRange, o;

    // A taken code stops the save; so does a failed check, which never lets the code pass
    // unchecked.
    switch (taken(o.card.STOK_KODU, baseline.STOK_KODU, QStringLiteral("STOK_KODU"), state)) {
    case DuplicateCheck::Taken: return o.result = SaveResult::CodeTaken, o;
    case DuplicateCheck::Failed: return o.result = SaveResult::CheckFailed, o;
    case DuplicateCheck::Free: break;
    }
    // With nameConfirmed the name check is skipped, so a duplicate name the user accepted is
    // saved.
    if (!nameConfirmed) {
        switch (taken(o.card.CINSI, baseline.CINSI, QStringLiteral("CINSI"), state)) {
        case DuplicateCheck::Taken: return o.result = SaveResult::NameTaken, o;
        case DuplicateCheck::Failed: return o.result = SaveResult::CheckFailed, o;
        case DuplicateCheck::Free: break;
        }
    }

    if (state == NEW__) {
        bool ok = false;
        const int otosn = GetRecID(kCounter, &ok);
        // A counter value of 0 counts as a failure, as no card has the number 0 (load rejects
        // numbers below 1).
        if (!ok || otosn == 0)
            return o.result = SaveResult::NumberFailed, o;
        // The picture is copied under the new number before the insert; the screen keeps the
        // reference, and the row gets the stored name.
        const PictureStep p = pictureStep(o.card.RESADI, {}, otosn, NEW__);
        o.card.RESADI = p.reference;
        o.missingPicture = p.missing;
        TStokValueAllOf row = o.card;
        row.RESADI = p.resadi;
        // The card and its sort keys are written together.
        WriteTransaction tx(QStringLiteral("InsertSQL"));
        if (!tx.isActive() || !insertCard(row, otosn) || !updateSortKeys() || !tx.commit())
            return o.result = SaveResult::InsertFailed, o;
        // The card carries its new number only once the commit succeeded.
        o.card.OTOSN = otosn;
        return o.result = SaveResult::Saved, o;
    }

    // The old picture name is the baseline's, the one the stored row names.
    const PictureStep p = pictureStep(o.card.RESADI, baseline.RESADI, baseline.OTOSN, EDIT__);
    o.card.RESADI = p.reference;
    o.missingPicture = p.missing;
    // Renames run only when the code or name changed, since the linked rows are matched by the old
    // code.
    const bool rename = o.card.STOK_KODU != baseline.STOK_KODU || o.card.CINSI != baseline.CINSI;
    // Gone and Failed both read as an update failure; Changed has its own message, saying the card
    // is reloaded.
    switch (WriteTransaction::retrying([&] { return updateWithRenames(o.card, baseline, p.resadi, rename); })) {
    case UpdateResult::Updated: break;
    case UpdateResult::Changed: return o.result = SaveResult::ChangedElsewhere, o;
    case UpdateResult::Gone:
    case UpdateResult::Failed: return o.result = SaveResult::UpdateFailed, o;
    }
    // A cleared picture's file goes only once the card no longer names it.
    if (!p.removeAfter.isEmpty() && QFile::exists(p.removeAfter))
        QFile::remove(p.removeAfter);
    // renamed tells the caller that the movements took the card's new code or name.
    o.renamed = rename;
    return o.result = SaveResult::Saved, o;
}

QString rangeMessage(const TStokValueAllOf &c, QString *column)
{
    return firstRangeMessage(
        {
            {"FIYAT1", ValueKind::Price, c.FIYAT1, u"Fiyat 1"},
            {"FIYAT2", ValueKind::Price, c.FIYAT2, u"Fiyat 2"},
            {"FIYAT3", ValueKind::Price, c.FIYAT3, u"Fiyat 3"},
            {"FIYAT4", ValueKind::Price, c.FIYAT4, u"Fiyat 4"},
            {"KRITIK", ValueKind::Quantity, c.KRITIK, u"Kritik stok seviyesi"},
            {"KDV", ValueKind::Rate, c.KDV, u"KDV oranı"},
            {"ISKONTO", ValueKind::Rate, c.ISKONTO, u"İskonto oranı"},
            {"YILB_MIK", ValueKind::Quantity, c.YILB_MIK, u"Yılbaşı devir miktarı"},
            {"YILB_TUT", ValueKind::Amount, c.YILB_TUT, u"Yılbaşı devir tutarı"},
        },
        column);
}

ScreenMessage saveMessage(SaveResult result, TRECTYPE state)
{
    const QString dikkat = QStringLiteral("Dikkat");
    // Saved, Unchanged and OutOfRange give no box here; an out-of-range value has its message from
    // rangeMessage.
    switch (result) {
    case SaveResult::Saved:
    case SaveResult::Unchanged:
    case SaveResult::OutOfRange: return {};
    case SaveResult::EmptyCode: return {{}, QStringLiteral("\r\nStok Kodu belirtilmemiş.")};
    case SaveResult::EmptyName: return {{}, QStringLiteral("\r\nStok Cinsi belirtilmemiş.")};
    case SaveResult::CodeTaken:
        return {dikkat,
                QStringLiteral("\r\nKayıt işlemi durduruldu..\r\n\r\nGirmeye çalıştırğınız \"Stok Kodu\" tanımlı.")};
    case SaveResult::NameTaken:
        return {
            dikkat,
            QStringLiteral("\r\nGirmeye çalıştırğınız \"Stok Cinsi\" tanımlı.\r\n\r\nKayıt işlemine devam edilsin mi?"),
            false, true};
    case SaveResult::NumberFailed:
        return {dikkat, QStringLiteral("Hata oluştu. kayıt İşlemine devam edilemiyor."), true};
    case SaveResult::CheckFailed:
        // A failed duplicate check reads as a failed update or insert, by the state being saved.
        if (state == EDIT__)
            return saveMessage(SaveResult::UpdateFailed);
        return saveMessage(SaveResult::InsertFailed);
    case SaveResult::InsertFailed: return {dikkat, QStringLiteral("\r\nKayıt işlemi gerçekleştirilemedi."), true};
    case SaveResult::UpdateFailed:
        return {dikkat, QStringLiteral("\r\nKayıt Güncelleme işlemi gerçekleştirilemedi."), true};
    case SaveResult::ChangedElsewhere:
        return {
            dikkat,
            QStringLiteral("\r\nBu stok kartı siz düzenlerken başka bir kasada (veya pencerede) değiştirilmiş.\r\n\r\n"
                           "Yaptığınız değişiklikler kaydedilmedi; kartın güncel hali yeniden yükleniyor.")};
    }
    return {};
}

int insertCard(const TStokValueAllOf &card, int otosn)
{
    // Fitted again, so addCard, which does not go through save, also writes texts cut to width;
    // the given RESADI is written as it is.
    TStokValueAllOf c = card;
    fitTexts(c);
    return InsertSQL(insertValues(c, otosn, c.RESADI), kCards);
}

int addCard(const TStokValueAllOf &card)
{
    // Takes a number and inserts the card as given, without save's checks, transaction or sort-key
    // refresh; 0 means no card was added.
    bool ok = false;
    const int otosn = GetRecID(kCounter, &ok);
    if (!ok || otosn == 0)
        return 0;
    return insertCard(card, otosn) ? otosn : 0;
}

PreparedCardWrites::PreparedCardWrites() : m_find(Database::connection()), m_prices(Database::connection())
{
    // The company's table is fixed when the object is built; both statements are prepared once on
    // the shared connection and reused on every call.
    const QString table = SqlSupport::companyTable(kCards);
    m_find.setForwardOnly(true);
    // MIN gives the lowest-numbered card when several share a code.
    m_find.prepare(QStringLiteral("SELECT MIN(OTOSN) FROM %1 WHERE STOK_KODU = ?").arg(table));
    m_pricesSql =
        QStringLiteral("UPDATE %1 SET FIYAT1 = ?, FIYAT2 = ?, FIYAT3 = ?, FIYAT4 = ? WHERE OTOSN = ?").arg(table);
    m_prices.prepare(m_pricesSql);
}

int PreparedCardWrites::firstCardWithCode(const QString &code, bool *ok, QString *error)
{
    m_find.bindValue(0, code);
    const bool done = m_find.exec();
    int otosn = 0;
    if (done && m_find.next())
        otosn = SqlSupport::storedInt(m_find.value(0));
    // ok reports whether the query ran, not whether a card was found; the error is set only on a
    // failed run.
    if (!done && error)
        *error = SqlSupport::engineMessage(m_find.lastError());
    // finish frees the result, so the next call can bind and run the same statement again.
    m_find.finish();
    if (ok)
        *ok = done;
    return otosn;
}

bool PreparedCardWrites::updatePrices(int otosn, Currency fiyat1, Currency fiyat2, Currency fiyat3, Currency fiyat4)
{
    const Currency prices[] = {fiyat1, fiyat2, fiyat3, fiyat4};
    // The four prices are bound as doubles in column order, and the number last, for the WHERE.
    for (int i = 0; i < 4; ++i)
        m_prices.bindValue(i, prices[i].toDouble());
    m_prices.bindValue(4, otosn);
    if (!m_prices.exec()) {
        SqlSupport::reportError(m_prices.lastError(), m_pricesSql, QStringLiteral("Update_SQL_"));
        return false;
    }
    // A card that is not there updates no row and gives false without a report.
    return m_prices.numRowsAffected() == 1;
}

bool load(int otosn, TStokValueAllOf &card)
{
    card = {};
    // Numbers below 1 are no card's, so no query runs; the card read must also carry the number
    // asked for to count as loaded.
    if (otosn < 1)
        return false;
    return GetStokFieldsAllOf(QStringLiteral("OTOSN"), {}, otosn, card) && card.OTOSN == otosn;
}

static int neighbour(int otosn, bool next)
{
    QSqlQuery q(Database::connection());
    q.setForwardOnly(true);
    // Example: with cards 3, 7 and 12, card 7's next is 12 and its previous is 3; found stays 0
    // when the query fails.
    q.prepare(QStringLiteral("SELECT %1(OTOSN) FROM %2 WHERE OTOSN %3 ?")
                  .arg(next ? QStringLiteral("MIN") : QStringLiteral("MAX"), SqlSupport::companyTable(kCards),
                       next ? QStringLiteral(">") : QStringLiteral("<")));
    q.addBindValue(otosn);
    int found = 0;
    if (q.exec() && q.next())
        found = SqlSupport::storedInt(q.value(0));
    q.finish();
    return found;
}

int nextOtosn(int otosn)
{
    return neighbour(otosn, true);
}

int previousOtosn(int otosn)
{
    return neighbour(otosn, false);
}

int linkedRecords(const TStokValueAllOf &stored)
{
    bool ok1 = false, ok2 = false, ok3 = false;
    // Movements and sold products are counted by code, Satici_detay rows by the card's number; -1
    // when any count failed, so a partial sum is never taken for the total.
    const int n = SQLFILTER(stored.STOK_KODU, QStringLiteral("STOK_KODU"), QStringLiteral("stokhareketi"), 0, &ok1)
        + SQLFILTER(stored.STOK_KODU, QStringLiteral("URUN_KODU"), QStringLiteral("satilan_urunler"), 0, &ok2)
        + SQLFILTER(stored.OTOSN, QStringLiteral("STOKID"), QStringLiteral("Satici_detay"), 0, &ok3);
    return ok1 && ok2 && ok3 ? n : -1;
}

DeleteResult remove(const TStokValueAllOf &stored, int *linked)
{
    // linked gets the count, or -1 when counting failed; only a card with no linked rows is
    // deleted.
    if (linked)
        *linked = 0;
    // The count and the delete see the same rows.
    WriteTransaction tx(Database::connection());
    if (!tx.isActive())
        return DeleteResult::Failed;
    const int n = linkedRecords(stored);
    if (linked)
        *linked = n;
    if (n < 0)
        return DeleteResult::Failed; // a failed count must not let the card go
    if (n > 0)
        return DeleteResult::Linked;
    if (!DELETE_RECORD_(kCards, stored.OTOSN, QStringLiteral("OTOSN")) || !tx.commit())
        return DeleteResult::Failed;
    // The picture goes after the row, so a failed delete keeps both.
    if (!stored.RESADI.isEmpty()) {
        const QString file = pictureFolder() + stored.RESADI;
        if (QFileInfo(file).isFile())
            QFile::remove(file);
    }
    return DeleteResult::Deleted;
}

QString linkedMessage(int linked)
{
    return QStringLiteral("\r\nSilmeye çalıştığınız Stok Kartına bağlı  ") + QString::number(linked)
        + QStringLiteral(" kayıt bulundu.") + QStringLiteral("\r\n\r\n") + QStringLiteral("Stok kartı silinemedi.");
}

QString pictureFolder()
{
    // One folder per company under the program's folder, created on each call so a copy into it
    // can follow at once; the trailing slash lets a file name be appended.
    const QString folder = session().programDir + QStringLiteral("resimler/") + session().companyCode + u'/';
    QDir().mkpath(folder);
    return folder;
}

QString pictureFileName(int otosn, const QString &chosenFile)
{
    // Example: card 42 with "a.png" gives "42.png"; a file without a suffix gives "42".
    const QString suffix = QFileInfo(chosenFile).suffix();
    return QString::number(otosn) + (suffix.isEmpty() ? QString() : u'.' + suffix);
}

QString pictureFile(const QString &reference, const QString &storedName)
{
    // A stored name, or any relative reference, is looked up in the picture folder; an absolute
    // path is a chosen file not yet copied.
    if (reference.isEmpty())
        return {};
    if (reference == storedName || !QFileInfo(reference).isAbsolute())
        return pictureFolder() + reference;
    return reference;
}

QString nextCode()
{
    // One past the counter's current value, shown as the code to propose.
    return QString::number(GetRecordIDValue(kCounter) + 1);
}

bool lastCard(QString *code, QString *name)
{
    return GetLastRecordInf(kCards, QStringLiteral("STOK_KODU"), QStringLiteral("CINSI"), QStringLiteral("OTOSN"), code,
                            name);
}

ScreenMessage lastCardMessage()
{
    QString code, name;
    lastCard(&code, &name);
    return {QStringLiteral("Son Stok Kart Bilgileri"),
            QStringLiteral("Stok Kodu : ") + code + QStringLiteral("\r\n") + QStringLiteral("Stok Cinsi : ") + name};
}

QHash<QString, QString> figureTexts(const TStokValueAllOf &card, const StockCardFigures &f, const QString &format)
{
    // Texts keyed by screen field, all written with the given format except B1.
    QHash<QString, QString> t;
    auto fmt = [&](Currency v) { return FormatFloat(format, v); };
    auto orZero = [&](Currency v) { return v.isZero() ? QStringLiteral("0") : fmt(v); };
    auto date = [](const QDate &d) { return d.isValid() ? formatDate(d) : QString(); };

    // The opening unit cost only when both the opening quantity and the amount are positive, e.g.
    // 250 / 10 gives 25; otherwise "0".
    t[QStringLiteral("D3")] = card.YILB_MIK > Currency() && card.YILB_TUT > Currency()
        ? fmt(card.YILB_TUT / card.YILB_MIK)
        : QStringLiteral("0");
    t[QStringLiteral("G1")] = fmt(f.entries.GC);
    t[QStringLiteral("G2")] = fmt(f.entries.GCT);
    t[QStringLiteral("G3")] = fmt(f.entries.GCO);
    t[QStringLiteral("G4")] = fmt(Currency::fromInt(f.entries.ROWC));
    t[QStringLiteral("C1")] = fmt(f.exits.GC);
    t[QStringLiteral("C2")] = fmt(f.exits.GCT);
    t[QStringLiteral("C3")] = fmt(f.exits.GCO);
    t[QStringLiteral("C4")] = fmt(Currency::fromInt(f.exits.ROWC));

    // The current balance is the opening plus entries minus exits, e.g. a quantity of 10 + 30 − 15
    // = 25 and an amount of 250 + 600 − 300 = 550, giving an average of 22; a zero quantity or
    // amount leaves the average 0 and divides nothing.
    const Currency bq = card.YILB_MIK + f.entries.GC - f.exits.GC;
    const Currency ba = card.YILB_TUT + f.entries.GCT - f.exits.GCT;
    const Currency bp = !bq.isZero() && !ba.isZero() ? ba / bq : Currency();
    // B1 goes through FloatToStr rather than the given format.
    t[QStringLiteral("B1")] = bq.isZero() ? QStringLiteral("0") : FloatToStr(bq);
    t[QStringLiteral("B2")] = orZero(ba);
    t[QStringLiteral("B3")] = orZero(bp);

    t[QStringLiteral("W1")] = date(f.last.entryDate);
    t[QStringLiteral("W2")] = fmt(f.last.entryPrice);
    t[QStringLiteral("W3")] = fmt(f.last.entryAmount);
    t[QStringLiteral("W4")] = fmt(f.last.entryQuantity);
    t[QStringLiteral("W5")] = date(f.last.exitDate);
    t[QStringLiteral("W6")] = fmt(f.last.exitPrice);
    t[QStringLiteral("W7")] = fmt(f.last.exitAmount);
    t[QStringLiteral("W8")] = fmt(f.last.exitQuantity);

    t[QStringLiteral("E1")] = fmt(f.extremes.lowestEntryAmount);
    t[QStringLiteral("E2")] = fmt(f.extremes.lowestExitAmount);
    t[QStringLiteral("E3")] = fmt(f.extremes.highestEntryAmount);
    t[QStringLiteral("E4")] = fmt(f.extremes.highestExitAmount);
    return t;
}

FigureReader::FigureReader() = default;
FigureReader::~FigureReader() = default;

bool FigureReader::read(const QString &stockCode, StockCardFigures &out)
{
    // The StockFigures is made on first use and kept between successful reads.
    if (!m_figures)
        m_figures = std::make_unique<StockFigures>();
    // The card's figures are read inside one read transaction.
    ReadTransaction read;
    if (m_figures->cardFigures(stockCode, out)) {
        m_error.clear();
        return true;
    }
    m_error = m_figures->lastError();
    // A failed read leaves empty figures in out and the message in m_error.
    out = {};
    // Prepared statements of a connection that has gone are of no use again.
    m_figures.reset();
    return false;
}

} // namespace CardStore
