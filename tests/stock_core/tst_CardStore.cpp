/*
 * Qt Test cases for the CardStore functions that load, save, rename, delete and step through stock
 * cards. Each test builds its own CardCompany c, checks c.ready, and seeds cards, movements and
 * linked rows through it. The CardStore calls are made without passing c, yet they read the rows c
 * adds. Most save tests load a card as the screen's baseline, edit a copy, pass both to save, and
 * then read the tables back with c.scalar to see what was written. Other tests cover deletion,
 * picture files, the figure texts and stepping between card numbers.
 */
#include "platform/number/Formats.h"
#include "stock/core/CardStore.h"
#include "support/TestRegistry.h"
#include "tst_CardStoreFixture.h"

#include <QFile>
#include <QImage>
#include <QTest>

using namespace CardStore;

// SaveResult is used as a QTest data column and fetched with QFETCH, so it has to be a registered
// metatype.
Q_DECLARE_METATYPE(CardStore::SaveResult)

class TestCardStore : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void checksRunInOrder_data();
    void checksRunInOrder();
    void numbersKeepTheirRanges_data();
    void numbersKeepTheirRanges();
    void newCardTakesTheNextNumberAndTheStoredForm();
    void renameFollowsMovementsAndLinkedRows();
    void codeOrNameAloneFollows_data();
    void codeOrNameAloneFollows();
    void priceChangeTouchesNoMovement();
    void renameIsAllOrNothing_data();
    void renameIsAllOrNothing();
    void savingACardThatHasGoneFails();
    void everyFieldIsComparedAndSaved_data();
    void everyFieldIsComparedAndSaved();
    void saveOverAnotherSaveIsRefused_data();
    void saveOverAnotherSaveIsRefused();
    void savingAgainAfterASaveIsNoConflict_data();
    void savingAgainAfterASaveIsNoConflict();
    void deleteRefusesLinkedCards();
    void deleteRemovesRowAndPicture();
    void failedLinkCountKeepsTheCard();
    void pictureNamingAndReplacement();
    void missingPictureIsDroppedAndClearedOneDeletedAfterSave();
    void figureTexts_data();
    void figureTexts();
    void stepsBetweenCards();
};

void TestCardStore::checksRunInOrder_data()
{
    // Both rows of state 1 edit card 1, so a code or name that matches card 2 (B1 / Beta) counts
    // as taken, while card 1's own values do not.
    QTest::addColumn<int>("state"); // 0 new, 1 edit of card 1 (A1 / Alpha)
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("nameConfirmed");
    QTest::addColumn<SaveResult>("expected");

    // Together, the rows fix the order of the checks: empty code, blank name, code taken, name
    // taken. For example, the row with both fields empty reports EmptyCode, and A1 with Alpha
    // reports CodeTaken, not NameTaken.
    QTest::newRow("empty code") << 0 << "  "
                                << "X" << false << SaveResult::EmptyCode;
    // The code is cleaned before it is checked. When it holds only refused characters, nothing is
    // left, so it counts as empty.
    QTest::newRow("code of refused characters only") << 0 << "'%;"
                                                     << "X" << false << SaveResult::EmptyCode;
    QTest::newRow("blank name") << 0 << "N1"
                                << "   " << false << SaveResult::EmptyName;
    QTest::newRow("empty code before blank name") << 0 << ""
                                                  << "" << false << SaveResult::EmptyCode;
    // Codes are compared after upper-casing, so a1 collides with the stored A1. In the next row,
    // A'1 loses its apostrophe, becomes A1 and collides as well.
    QTest::newRow("new card, code taken") << 0 << "a1"
                                          << "New" << false << SaveResult::CodeTaken;
    QTest::newRow("new card, code taken once cleaned") << 0 << "A'1"
                                                       << "New" << false << SaveResult::CodeTaken;
    QTest::newRow("new card, code before name") << 0 << "A1"
                                                << "Alpha" << false << SaveResult::CodeTaken;
    // A taken name only blocks the save until it is confirmed. A taken code has no such override.
    QTest::newRow("new card, name taken") << 0 << "N1"
                                          << "Beta" << false << SaveResult::NameTaken;
    QTest::newRow("new card, name taken, confirmed") << 0 << "N1"
                                                     << "Beta" << true << SaveResult::Saved;
    QTest::newRow("new card, free") << 0 << "N1"
                                    << "New" << false << SaveResult::Saved;
    // The typed code is trimmed and upper-cased before it is compared with the baseline, so " a1 "
    // on card 1 counts as no change.
    QTest::newRow("stored card unchanged") << 1 << "A1"
                                           << "Alpha" << false << SaveResult::Unchanged;
    QTest::newRow("stored card, code typed in lower case is unchanged") << 1 << " a1 "
                                                                        << "Alpha" << false << SaveResult::Unchanged;
    QTest::newRow("stored card, code of another card") << 1 << "B1"
                                                       << "Alpha" << false << SaveResult::CodeTaken;
    QTest::newRow("stored card, name of another card") << 1 << "A1"
                                                       << "Beta" << false << SaveResult::NameTaken;
    QTest::newRow("stored card, new free code") << 1 << "A2"
                                                << "Alpha" << false << SaveResult::Saved;
}

void TestCardStore::checksRunInOrder()
{
    QFETCH(int, state);
    QFETCH(QString, code);
    QFETCH(QString, name);
    QFETCH(bool, nameConfirmed);
    QFETCH(SaveResult, expected);
    CardCompany c;
    QVERIFY(c.ready);
    QVERIFY(c.addCard(1, QStringLiteral("A1"), QStringLiteral("Alpha")));
    QVERIFY(c.addCard(2, QStringLiteral("B1"), QStringLiteral("Beta")));
    // For a new card, the baseline stays default-constructed. For an edit, it is the stored card
    // as loaded.
    TStokValueAllOf baseline;
    if (state == 1)
        QVERIFY(load(1, baseline));
    // An edit starts from the loaded card, so only the code and name typed below can differ from
    // the baseline.
    TStokValueAllOf typed = state == 1 ? baseline : TStokValueAllOf{};
    typed.STOK_KODU = code;
    typed.CINSI = name;
    // The row count is taken on both sides of the save. Only a new card that saves adds a row; an
    // edit that saves adds none.
    const int before = c.scalar(QStringLiteral("SELECT COUNT(*) FROM anastokgirisi_7")).toInt();
    const SaveOutcome o = save(typed, baseline, state == 1 ? EDIT__ : NEW__, nameConfirmed);
    QCOMPARE(o.result, expected);
    QVERIFY2(c.errors.isEmpty(), qPrintable(c.errors.join(u'|')));
    const int after = c.scalar(QStringLiteral("SELECT COUNT(*) FROM anastokgirisi_7")).toInt();
    QCOMPARE(after, before + (expected == SaveResult::Saved && state == 0 ? 1 : 0));
    // A refused edit must leave card 1's stored code as A1. A saved edit is skipped here because
    // the last row changes the code to A2.
    if (expected != SaveResult::Saved && state == 1) {
        TStokValueAllOf stored;
        QVERIFY(load(1, stored));
        QCOMPARE(stored.STOK_KODU, QStringLiteral("A1"));
    }
}

void TestCardStore::numbersKeepTheirRanges_data()
{
    QTest::addColumn<int>("state");         // 0 new, 1 edit of card 1
    QTest::addColumn<QStringList>("typed"); // column=value, values as typed on the screen
    QTest::addColumn<QString>("column");    // the one named, empty when the card is saved
    QTest::addColumn<QString>("message");

    // The expected texts start with CRLF. The quantity text is the shared tail that is appended to
    // each quantity field's own label.
    const QString vat = QStringLiteral("\r\nKDV oranı 0 ile 100 arasında olmalıdır.");
    const QString discount = QStringLiteral("\r\nİskonto oranı 0 ile 100 arasında olmalıdır.");
    const QString quantity = QStringLiteral(" -1.000.000.000 ile 1.000.000.000 arasında olmalıdır.");
    QTest::newRow("rates at their ends") << 0 << QStringList{"KDV=100", "ISKONTO=0"} << ""
                                         << "";
    QTest::newRow("VAT above 100") << 0 << QStringList{"KDV=100,01"} << "KDV" << vat;
    QTest::newRow("VAT negative") << 0 << QStringList{"KDV=-1"} << "KDV" << vat;
    QTest::newRow("VAT typed as 118 on a stored card") << 1 << QStringList{"KDV=118"} << "KDV" << vat;
    QTest::newRow("discount above 100") << 0 << QStringList{"ISKONTO=150"} << "ISKONTO" << discount;
    QTest::newRow("discount negative on a stored card") << 1 << QStringList{"ISKONTO=-0,01"} << "ISKONTO" << discount;
    QTest::newRow("price at the top") << 0 << QStringList{"FIYAT4=1.000.000.000"} << ""
                                      << "";
    QTest::newRow("price above the top") << 0 << QStringList{"FIYAT4=1000000000,0001"} << "FIYAT4"
                                         << "\r\nFiyat 4 0 ile 1.000.000.000 arasında olmalıdır.";
    QTest::newRow("negative price") << 0 << QStringList{"FIYAT2=-5"} << "FIYAT2"
                                    << "\r\nFiyat 2 0 ile 1.000.000.000 arasında olmalıdır.";
    // Opening quantity and amount may be negative. Only their size is limited: ±1e9 for the
    // quantity, ±1e12 for the amount.
    QTest::newRow("negative opening quantity and amount") << 0 << QStringList{"YILB_MIK=-12", "YILB_TUT=-30"} << ""
                                                          << "";
    QTest::newRow("critical level far too large")
        << 0 << QStringList{"KRITIK=855557858458"} << "KRITIK" << QStringLiteral("\r\nKritik stok seviyesi") + quantity;
    QTest::newRow("opening quantity too large") << 1 << QStringList{"YILB_MIK=2000000000"} << "YILB_MIK"
                                                << QStringLiteral("\r\nYılbaşı devir miktarı") + quantity;
    QTest::newRow("opening amount too large") << 0 << QStringList{"YILB_TUT=-1000000000001"} << "YILB_TUT"
                                              << "\r\nYılbaşı devir tutarı -1.000.000.000.000 ile "
                                                 "1.000.000.000.000 arasında olmalıdır.";
    // The first field out of range in the card's order is the one named.
    QTest::newRow("price named before the rate") << 0 << QStringList{"KDV=200", "FIYAT1=-1"} << "FIYAT1"
                                                 << "\r\nFiyat 1 0 ile 1.000.000.000 arasında olmalıdır.";
}

// A rate of 118 % or a negative price stored on a card reaches every movement
// taken from it; the store refuses such a card before anything is written.
void TestCardStore::numbersKeepTheirRanges()
{
    QFETCH(int, state);
    QFETCH(QStringList, typed);
    QFETCH(QString, column);
    QFETCH(QString, message);
    CardCompany c;
    QVERIFY(c.ready);
    QVERIFY(c.addCard(1, QStringLiteral("A1"), QStringLiteral("Alpha")));
    TStokValueAllOf baseline;
    if (state == 1)
        QVERIFY(load(1, baseline));
    TStokValueAllOf card = state == 1 ? baseline : c.card(QStringLiteral("N1"), QStringLiteral("New"));
    // The map points into the local card, so writing through it edits the card before save is
    // called. Both live only inside this test.
    const QHash<QString, Currency *> numbers{
        {QStringLiteral("FIYAT1"), &card.FIYAT1},    {QStringLiteral("FIYAT2"), &card.FIYAT2},
        {QStringLiteral("FIYAT3"), &card.FIYAT3},    {QStringLiteral("FIYAT4"), &card.FIYAT4},
        {QStringLiteral("KRITIK"), &card.KRITIK},    {QStringLiteral("KDV"), &card.KDV},
        {QStringLiteral("ISKONTO"), &card.ISKONTO},  {QStringLiteral("YILB_MIK"), &card.YILB_MIK},
        {QStringLiteral("YILB_TUT"), &card.YILB_TUT}};
    for (const QString &item : typed) {
        const QStringList parts = item.split(u'=');
        // An unknown column name fails the test instead of being skipped.
        QVERIFY2(numbers.contains(parts[0]), qPrintable(parts[0]));
        const auto value = parseCurrency(parts[1]);
        QVERIFY2(value, qPrintable(parts[1]));
        *numbers.value(parts[0]) = *value;
    }
    // A snapshot of some stored number columns, used after a refused save to prove that nothing in
    // the row changed.
    const QString before = c.scalar(
                                QStringLiteral("SELECT group_concat(KDV || ';' || ISKONTO || ';' || FIYAT1 || ';' || "
                                               "YILB_MIK, '|') FROM anastokgirisi_7"))
                               .toString();
    const SaveOutcome o = save(card, baseline, state == 1 ? EDIT__ : NEW__);
    QVERIFY2(c.errors.isEmpty(), qPrintable(c.errors.join(u'|')));
    QString named;
    // rangeMessage, called directly, must agree with what save reports. It returns an empty text
    // and leaves named empty when every number is in range.
    QCOMPARE(rangeMessage(card, &named), message);
    QCOMPARE(named, column);
    if (message.isEmpty()) {
        QCOMPARE(o.result, SaveResult::Saved);
        return;
    }
    QCOMPARE(o.result, SaveResult::OutOfRange);
    QCOMPARE(o.rangeColumn, column);
    QCOMPARE(o.rangeMessage, message);
    // For OutOfRange, saveMessage gives no text of its own; the range message is the only one
    // shown.
    QCOMPARE(saveMessage(o.result).text, QString());
    // Nothing written: no new card, the stored one as it was, no number drawn.
    QCOMPARE(c.scalar(QStringLiteral("SELECT group_concat(KDV || ';' || ISKONTO || ';' || FIYAT1 || ';' || YILB_MIK, "
                                     "'|') FROM anastokgirisi_7"))
                 .toString(),
             before);
    // The number counter still reads 1, so a refused new card draws no number.
    QCOMPARE(c.scalar(QStringLiteral("SELECT REC_ID FROM ref_anastokgirisi_7")).toInt(), 1);
}

void TestCardStore::newCardTakesTheNextNumberAndTheStoredForm()
{
    CardCompany c;
    QVERIFY(c.ready);
    // The counter is set to 41. The next card number is one past it, which nextCode reports as 42.
    QVERIFY(c.exec(QStringLiteral("INSERT INTO ref_anastokgirisi_7 VALUES (41)")));
    QCOMPARE(nextCode(), QStringLiteral("42"));
    // nextCode only reads the counter; it does not advance it.
    QCOMPARE(c.scalar(QStringLiteral("SELECT REC_ID FROM ref_anastokgirisi_7")).toInt(), 41); // "*" does not advance it

    // The code starts with spaces and is 203 characters long. The name holds an apostrophe,
    // semicolons, a percent sign and double quotes, which are refused characters.
    TStokValueAllOf typed = c.card(QStringLiteral("  çay ") + QString(200, u'x'), QStringLiteral("O'Neil; 50% \"x\""));
    typed.FIYAT1 = Currency::fromDouble(12.5);
    typed.ACIKLAMA1 = QStringLiteral("a'); DROP TABLE anastokgirisi_7; --");
    const SaveOutcome o = save(typed, {}, NEW__);
    QCOMPARE(o.result, SaveResult::Saved);
    QCOMPARE(o.card.OTOSN, 42);
    // The code is trimmed, upper-cased with Turkish case rules (ç becomes Ç) and cut to 22
    // characters.
    QCOMPARE(o.card.STOK_KODU.size(), 22); // cut to the column's width
    QVERIFY(o.card.STOK_KODU.startsWith(QStringLiteral("ÇAY XXX")));

    TStokValueAllOf stored;
    QVERIFY(load(42, stored));
    QCOMPARE(stored.STOK_KODU, o.card.STOK_KODU);
    // The stored name drops ' ; % and ". So O'Neil; 50% "x" becomes ONeil 50 x. The description
    // drops the same characters.
    QCOMPARE(stored.CINSI, QStringLiteral("ONeil 50 x"));
    QCOMPARE(stored.ACIKLAMA1, QStringLiteral("a) DROP TABLE anastokgirisi_7 --"));
    QCOMPARE(stored.FIYAT1, Currency::fromDouble(12.5));
    // KYTR is set to today's date in ISO form when the card is saved.
    QCOMPARE(c.scalar(QStringLiteral("SELECT KYTR FROM anastokgirisi_7")).toString(),
             QDate::currentDate().toString(Qt::ISODate));
    // The baseline is what the controls hold, so the card now counts as unchanged.
    QVERIFY(!differs(o.card, o.card));
    // The returned card keeps the name as typed, not the cleaned form that was stored. The screen
    // goes on showing what the user typed.
    QCOMPARE(o.card.CINSI, typed.CINSI);
}

void TestCardStore::renameFollowsMovementsAndLinkedRows()
{
    CardCompany c;
    QVERIFY(c.ready);
    QVERIFY(c.addCard(5, QStringLiteral("A1"), QStringLiteral("Alpha")));
    // A10 starts with A1. Its movement has to stay untouched, which shows that movements are
    // matched on the whole code, not a prefix.
    QVERIFY(c.addCard(6, QStringLiteral("A10"), QStringLiteral("Other")));
    QVERIFY(c.addMovement(1, QStringLiteral("A1"), QStringLiteral("Alpha"), QStringLiteral("2024-01-02"), 5, 0, 10));
    QVERIFY(c.addMovement(2, QStringLiteral("A1"), QStringLiteral("Alpha"), QStringLiteral("2024-01-03"), 0, 2, 12));
    QVERIFY(c.addMovement(3, QStringLiteral("A10"), QStringLiteral("Other"), QStringLiteral("2024-01-03"), 0, 2, 12));
    QVERIFY(c.exec(
        QStringLiteral("INSERT INTO satilan_urunler_7 (REC_ID, URUN_KODU, URUN_ADI) VALUES (1, 'A1', 'Alpha')")));
    // This Satici_detay_7 row is linked by STOKID, the card's number. Its PLAKA carries the code.
    QVERIFY(c.exec(QStringLiteral("INSERT INTO Satici_detay_7 (REC_ID, STOKID, PLAKA) VALUES (1, 5, 'A1')")));

    TStokValueAllOf baseline;
    QVERIFY(load(5, baseline));
    TStokValueAllOf typed = baseline;
    typed.STOK_KODU = QStringLiteral("b1");
    typed.CINSI = QStringLiteral("O'Neil");
    // Renaming A1/Alpha to b1/O'Neil sets renamed. The new code is upper-cased to B1 in every
    // table.
    const SaveOutcome o = save(typed, baseline, EDIT__);
    QCOMPARE(o.result, SaveResult::Saved);
    QVERIFY(o.renamed);
    // The linked rows get the name with its apostrophe, while the card row stores ONeil.
    QCOMPARE(c.scalar(QStringLiteral("SELECT group_concat(STOK_KODU || '/' || CINSI, ',') FROM stokhareketi_7 "
                                     "ORDER BY GIZLI_NO"))
                 .toString(),
             QStringLiteral("B1/O'Neil,B1/O'Neil,A10/Other"));
    QCOMPARE(c.scalar(QStringLiteral("SELECT URUN_KODU || '/' || URUN_ADI FROM satilan_urunler_7")).toString(),
             QStringLiteral("B1/O'Neil"));
    QCOMPARE(c.scalar(QStringLiteral("SELECT PLAKA FROM Satici_detay_7")).toString(), QStringLiteral("B1"));
    TStokValueAllOf stored;
    QVERIFY(load(5, stored));
    QCOMPARE(stored.STOK_KODU, QStringLiteral("B1"));
    QCOMPARE(stored.CINSI, QStringLiteral("ONeil"));
}

void TestCardStore::codeOrNameAloneFollows_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    // Movements are listed in GIZLI_NO order. The third movement belongs to A10 and must stay as
    // it was.
    QTest::addColumn<QString>("movements"); // code/name of each movement, in number order
    QTest::addColumn<QString>("soldItem");  // URUN_KODU/URUN_ADI
    QTest::newRow("name alone") << "A1"
                                << "Yeni ad"
                                << "A1/Yeni ad,A1/Yeni ad,A10/Other"
                                << "A1/Yeni ad";
    // In this row only the code changes, yet movement 1 also goes from Alfa to Alpha. Every
    // movement of the old code takes the card's current name and code, whichever of the two
    // changed.
    QTest::newRow("code alone") << "B1"
                                << "Alpha"
                                << "B1/Alpha,B1/Alpha,A10/Other"
                                << "B1/Alpha";
}

void TestCardStore::codeOrNameAloneFollows()
{
    QFETCH(QString, code);
    QFETCH(QString, name);
    QFETCH(QString, movements);
    QFETCH(QString, soldItem);
    CardCompany c;
    QVERIFY(c.ready);
    QVERIFY(c.addCard(5, QStringLiteral("A1"), QStringLiteral("Alpha")));
    QVERIFY(c.addCard(6, QStringLiteral("A10"), QStringLiteral("Other")));
    // Movements may carry an older name than the card's.
    QVERIFY(c.addMovement(1, QStringLiteral("A1"), QStringLiteral("Alfa"), QStringLiteral("2024-01-02"), 5, 0, 10));
    QVERIFY(c.addMovement(2, QStringLiteral("A1"), QStringLiteral("Alpha"), QStringLiteral("2024-01-03"), 0, 2, 12));
    QVERIFY(c.addMovement(3, QStringLiteral("A10"), QStringLiteral("Other"), QStringLiteral("2024-01-03"), 0, 2, 12));
    QVERIFY(c.exec(
        QStringLiteral("INSERT INTO satilan_urunler_7 (REC_ID, URUN_KODU, URUN_ADI) VALUES (1, 'A1', 'Alpha')")));
    TStokValueAllOf baseline;
    QVERIFY(load(5, baseline));
    TStokValueAllOf typed = baseline;
    typed.STOK_KODU = code;
    typed.CINSI = name;
    const SaveOutcome o = save(typed, baseline, EDIT__);
    QCOMPARE(o.result, SaveResult::Saved);
    QVERIFY(o.renamed);
    QCOMPARE(c.scalar(QStringLiteral("SELECT group_concat(STOK_KODU || '/' || CINSI, ',') FROM "
                                     "(SELECT * FROM stokhareketi_7 ORDER BY GIZLI_NO)"))
                 .toString(),
             movements);
    QCOMPARE(c.scalar(QStringLiteral("SELECT URUN_KODU || '/' || URUN_ADI FROM satilan_urunler_7")).toString(),
             soldItem);
    QVERIFY(c.errors.isEmpty());
}

void TestCardStore::priceChangeTouchesNoMovement()
{
    CardCompany c;
    QVERIFY(c.ready);
    QVERIFY(c.addCard(5, QStringLiteral("A1"), QStringLiteral("Alpha")));
    // The movement's name differs from the card's name on purpose. A save that changes neither
    // code nor name must not touch it.
    QVERIFY(c.addMovement(1, QStringLiteral("A1"), QStringLiteral("Eski ad"), QStringLiteral("2024-01-02"), 5, 0, 10));
    TStokValueAllOf baseline;
    QVERIFY(load(5, baseline));
    TStokValueAllOf typed = baseline;
    typed.FIYAT2 = Currency::fromDouble(99.125);
    const SaveOutcome o = save(typed, baseline, EDIT__);
    QCOMPARE(o.result, SaveResult::Saved);
    QVERIFY(!o.renamed);
    QCOMPARE(c.scalar(QStringLiteral("SELECT CINSI FROM stokhareketi_7")).toString(), QStringLiteral("Eski ad"));
    TStokValueAllOf stored;
    QVERIFY(load(5, stored));
    QCOMPARE(stored.FIYAT2, Currency::fromDouble(99.125));
}

void TestCardStore::renameIsAllOrNothing_data()
{
    QTest::addColumn<QString>("failingTable");
    QTest::newRow("movements (second statement)") << "stokhareketi_7";
    QTest::newRow("sold items") << "satilan_urunler_7";
    QTest::newRow("seller details (last statement)") << "Satici_detay_7";
}

void TestCardStore::renameIsAllOrNothing()
{
    QFETCH(QString, failingTable);
    CardCompany c;
    QVERIFY(c.ready);
    QVERIFY(c.addCard(5, QStringLiteral("A1"), QStringLiteral("Alpha")));
    QVERIFY(c.addMovement(1, QStringLiteral("A1"), QStringLiteral("Alpha"), QStringLiteral("2024-01-02"), 5, 0, 10));
    QVERIFY(c.exec(
        QStringLiteral("INSERT INTO satilan_urunler_7 (REC_ID, URUN_KODU, URUN_ADI) VALUES (1, 'A1', 'Alpha')")));
    QVERIFY(c.exec(QStringLiteral("INSERT INTO Satici_detay_7 (REC_ID, STOKID, PLAKA) VALUES (1, 5, 'A1')")));
    // The temporary trigger makes every UPDATE on the chosen table abort. The rows cover a failure
    // at each of the linked tables.
    QVERIFY(
        c.exec(QStringLiteral(
                   "CREATE TEMP TRIGGER fail_rename BEFORE UPDATE ON %1 BEGIN SELECT RAISE(ABORT, 'disk gone'); END")
                   .arg(failingTable)));

    TStokValueAllOf baseline;
    QVERIFY(load(5, baseline));
    TStokValueAllOf typed = baseline;
    typed.STOK_KODU = QStringLiteral("B1");
    // The price also changes, so the check below shows that the card row's own update is undone
    // along with the rename.
    typed.FIYAT1 = Currency::fromDouble(7);
    const SaveOutcome o = save(typed, baseline, EDIT__);
    QCOMPARE(o.result, SaveResult::UpdateFailed);
    // The failure is recorded in c.errors exactly once, under Update_SimpleSQL.
    QCOMPARE(c.errors, QStringList{QStringLiteral("Update_SimpleSQL")});
    QCOMPARE(saveMessage(o.result, EDIT__).text, QStringLiteral("\r\nKayıt Güncelleme işlemi gerçekleştirilemedi."));
    // Nothing of the save was kept: the card and every linked row keep the old code.
    TStokValueAllOf stored;
    QVERIFY(load(5, stored));
    QCOMPARE(stored.STOK_KODU, QStringLiteral("A1"));
    QCOMPARE(stored.FIYAT1, baseline.FIYAT1);
    QCOMPARE(c.scalar(QStringLiteral("SELECT STOK_KODU FROM stokhareketi_7")).toString(), QStringLiteral("A1"));
    QCOMPARE(c.scalar(QStringLiteral("SELECT URUN_KODU FROM satilan_urunler_7")).toString(), QStringLiteral("A1"));
    QCOMPARE(c.scalar(QStringLiteral("SELECT PLAKA FROM Satici_detay_7")).toString(), QStringLiteral("A1"));
    // No transaction is left open behind it: the next save goes through.
    QVERIFY(c.exec(QStringLiteral("DROP TRIGGER fail_rename")));
    QCOMPARE(save(typed, baseline, EDIT__).result, SaveResult::Saved);
    QCOMPARE(c.scalar(QStringLiteral("SELECT STOK_KODU FROM stokhareketi_7")).toString(), QStringLiteral("B1"));
}

void TestCardStore::savingACardThatHasGoneFails()
{
    CardCompany c;
    QVERIFY(c.ready);
    QVERIFY(c.addCard(5, QStringLiteral("A1"), QStringLiteral("Alpha")));
    TStokValueAllOf baseline;
    QVERIFY(load(5, baseline));
    // The row is deleted behind the loaded baseline.
    QVERIFY(c.exec(QStringLiteral("DELETE FROM anastokgirisi_7")));
    TStokValueAllOf typed = baseline;
    typed.FIYAT1 = Currency::fromInt(9);
    // An edit whose row has gone fails. The count check below shows that the save does not insert
    // the row again.
    QCOMPARE(save(typed, baseline, EDIT__).result, SaveResult::UpdateFailed);
    QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM anastokgirisi_7")).toInt(), 0);
}

void TestCardStore::everyFieldIsComparedAndSaved_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QVariant>("value");
    const QString text = QStringLiteral("Z9");
    // This covers 14 text columns and 9 number columns. Each is set directly in the table to a
    // value that differs from the card's own.
    for (const char *column : {"STOK_KODU", "CINSI", "BIRIMI", "SINIFI", "GRUBU", "ACIKLAMA1", "ACIKLAMA2", "ACIKLAMA3",
                               "RESADI", "OZELKOD1", "OZELKOD2", "RAFNO", "GOZNO", "BARKODNO"})
        QTest::newRow(column) << QString::fromLatin1(column) << QVariant(text);
    for (const char *column :
         {"FIYAT1", "FIYAT2", "FIYAT3", "FIYAT4", "KRITIK", "KDV", "ISKONTO", "YILB_MIK", "YILB_TUT"})
        QTest::newRow(column) << QString::fromLatin1(column) << QVariant(7.25);
}

// A field the comparison missed would make a changed card "unchanged", and its
// save would write nothing; a field the update missed would be dropped quietly.
void TestCardStore::everyFieldIsComparedAndSaved()
{
    QFETCH(QString, column);
    QFETCH(QVariant, value);
    CardCompany c;
    QVERIFY(c.ready);
    QVERIFY(c.addCard(1, QStringLiteral("A1"), QStringLiteral("Alpha")));
    TStokValueAllOf before, after;
    QVERIFY(load(1, before));
    // The change bypasses the store, as another program writing the row would.
    QVERIFY(c.exec(QStringLiteral("UPDATE anastokgirisi_7 SET %1 = ? WHERE OTOSN = 1").arg(column), {value}));
    QVERIFY(load(1, after));
    // differs must notice a change in this column whichever card is given first, and must report a
    // card equal to itself.
    QVERIFY(differs(after, before));
    QVERIFY(differs(before, after));
    QVERIFY(!differs(after, after));
    // The card as it was, typed over the changed row, is stored again field by field.
    QCOMPARE(save(before, after, EDIT__).result, SaveResult::Saved);
    TStokValueAllOf stored;
    QVERIFY(load(1, stored));
    QVERIFY(!differs(stored, before));
    QVERIFY(c.errors.isEmpty());
}

void TestCardStore::saveOverAnotherSaveIsRefused_data()
{
    // The rows are the same 23 columns, so each column in turn is the one changed by the other
    // save.
    everyFieldIsComparedAndSaved_data();
}

// Two windows (or two tills) load one card; the other saves first. Whatever
// field the other changed, this save must not overwrite it.
void TestCardStore::saveOverAnotherSaveIsRefused()
{
    QFETCH(QString, column);
    QFETCH(QVariant, value);
    CardCompany c;
    QVERIFY(c.ready);
    QVERIFY(c.addCard(1, QStringLiteral("A1"), QStringLiteral("Alpha")));
    TStokValueAllOf loaded;
    QVERIFY(load(1, loaded));
    // The other save changes one column of the stored row after this screen loaded it.
    QVERIFY(c.exec(QStringLiteral("UPDATE anastokgirisi_7 SET %1 = ? WHERE OTOSN = 1").arg(column), {value}));
    TStokValueAllOf theirs;
    QVERIFY(load(1, theirs));

    TStokValueAllOf typed = loaded;
    typed.ACIKLAMA3 = QStringLiteral("benim notum");
    // Only ACIKLAMA3 is typed. The refusal therefore comes from the stored row no longer matching
    // the loaded baseline, even where the column does not overlap.
    const SaveOutcome o = save(typed, loaded, EDIT__);
    QCOMPARE(o.result, SaveResult::ChangedElsewhere);
    const ScreenMessage m = saveMessage(o.result, EDIT__);
    QVERIFY(m.text.contains(QStringLiteral("başka bir kasada")));
    TStokValueAllOf stored;
    QVERIFY(load(1, stored));
    // The other save's value is kept in full.
    QVERIFY(!differs(stored, theirs));
    QVERIFY(c.errors.isEmpty());
    // Reloaded, the card saves over the other's change.
    typed = stored;
    typed.ACIKLAMA3 = QStringLiteral("benim notum");
    QCOMPARE(save(typed, stored, EDIT__).result, SaveResult::Saved);
}

void TestCardStore::savingAgainAfterASaveIsNoConflict_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("plain") << QStringLiteral("Kalem");
    // Kept on screen as typed, stored without the characters ClearSQLText drops.
    QTest::newRow("apostrophe and percent") << QStringLiteral("Ali'nin %50 kalemi");
    QTest::newRow("cut to its column") << QString(200, u'Ş');
}

// The screen's baseline after a save is the card as the save gave it back;
// saving again from there is no conflict with itself.
void TestCardStore::savingAgainAfterASaveIsNoConflict()
{
    QFETCH(QString, name);
    CardCompany c;
    QVERIFY(c.ready);
    QVERIFY(c.addCard(1, QStringLiteral("A1"), QStringLiteral("Alpha")));
    TStokValueAllOf baseline;
    QVERIFY(load(1, baseline));
    TStokValueAllOf typed = baseline;
    typed.CINSI = name;
    typed.FIYAT1 = Currency::fromDouble(1.1);
    SaveOutcome o = save(typed, baseline, EDIT__);
    QCOMPARE(o.result, SaveResult::Saved);
    // The card returned by the first save becomes both the typed card and the baseline for the
    // second save.
    typed = o.card;
    typed.FIYAT1 = Currency::fromDouble(2.2);
    o = save(typed, o.card, EDIT__);
    QCOMPARE(o.result, SaveResult::Saved);
    TStokValueAllOf stored;
    QVERIFY(load(1, stored));
    QCOMPARE(stored.FIYAT1, Currency::fromDouble(2.2));
    QVERIFY(c.errors.isEmpty());
}

void TestCardStore::deleteRefusesLinkedCards()
{
    CardCompany c;
    QVERIFY(c.ready);
    QVERIFY(c.addCard(5, QStringLiteral("A1"), QStringLiteral("Alpha")));
    // Two movements of code A1 and one Satici_detay_7 row with STOKID 5 give a link count of 3.
    QVERIFY(c.addMovement(1, QStringLiteral("A1"), QStringLiteral("Alpha"), QStringLiteral("2024-01-02"), 5, 0, 10));
    QVERIFY(c.addMovement(2, QStringLiteral("A1"), QStringLiteral("Alpha"), QStringLiteral("2024-01-02"), 5, 0, 10));
    QVERIFY(c.exec(QStringLiteral("INSERT INTO Satici_detay_7 (REC_ID, STOKID, PLAKA) VALUES (1, 5, 'x')")));
    TStokValueAllOf stored;
    QVERIFY(load(5, stored));
    int linked = 0;
    // A linked card is refused with Linked, and the count is written through the pointer. The
    // reload at the end shows that the card is still there.
    QCOMPARE(remove(stored, &linked), DeleteResult::Linked);
    QCOMPARE(linked, 3);
    // linkedMessage puts the count into the refusal text.
    QCOMPARE(
        linkedMessage(linked),
        QStringLiteral("\r\nSilmeye çalıştığınız Stok Kartına bağlı  3 kayıt bulundu.\r\n\r\nStok kartı silinemedi."));
    QVERIFY(load(5, stored));
}

void TestCardStore::deleteRemovesRowAndPicture()
{
    CardCompany c;
    QVERIFY(c.ready);
    // Pictures are found in pictureFolder under the card's RESADI name. Empty files are enough
    // here.
    QVERIFY(c.addCard(5, QStringLiteral("A1"), QStringLiteral("Alpha"), 0, 0, QStringLiteral("5.jpg")));
    QVERIFY(c.addCard(6, QStringLiteral("A2"), QStringLiteral("Beta"), 0, 0, QStringLiteral("6.jpg")));
    for (const char *f : {"5.jpg", "6.jpg"}) {
        QFile file(pictureFolder() + QString::fromLatin1(f));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    TStokValueAllOf stored;
    QVERIFY(load(5, stored));
    QCOMPARE(remove(stored), DeleteResult::Deleted);
    QVERIFY(!load(5, stored));
    // Only the deleted card's picture file goes; the other card's file stays.
    QVERIFY(!QFile::exists(pictureFolder() + QStringLiteral("5.jpg")));
    QVERIFY(QFile::exists(pictureFolder() + QStringLiteral("6.jpg")));
    QVERIFY(load(6, stored));
}

void TestCardStore::failedLinkCountKeepsTheCard()
{
    CardCompany c;
    QVERIFY(c.ready);
    QVERIFY(c.addCard(5, QStringLiteral("A1"), QStringLiteral("Alpha")));
    // Dropping a table that the link count reads from makes the count fail.
    QVERIFY(c.exec(QStringLiteral("DROP TABLE Satici_detay_7")));
    TStokValueAllOf stored;
    QVERIFY(load(5, stored));
    // When the count fails, remove gives Failed, logs SQLFILTER, and does not delete the card.
    QCOMPARE(remove(stored), DeleteResult::Failed);
    QCOMPARE(c.errors, QStringList{QStringLiteral("SQLFILTER")});
    QVERIFY(load(5, stored));
}

void TestCardStore::pictureNamingAndReplacement()
{
    CardCompany c;
    QVERIFY(c.ready);
    // The picture name is the card number plus the chosen file's extension, with its case kept:
    // Photo.JPG becomes 12.JPG. A file with no extension gives just the number.
    QCOMPARE(pictureFileName(12, QStringLiteral("/x/y/Photo.JPG")), QStringLiteral("12.JPG"));
    QCOMPARE(pictureFileName(12, QStringLiteral("/x/y/photo")), QStringLiteral("12"));
    // Pictures live in resimler/7/ below the fixture's directory.
    QCOMPARE(pictureFolder(), c.dir.path() + QStringLiteral("resimler/7/"));

    QVERIFY(c.addCard(12, QStringLiteral("A1"), QStringLiteral("Alpha"), 0, 0, QStringLiteral("12.bmp")));
    QImage red(4, 4, QImage::Format_RGB32);
    red.fill(Qt::red);
    QVERIFY(red.save(pictureFolder() + QStringLiteral("12.bmp")));
    const QString chosenJpg = c.dir.file(QStringLiteral("chosen.jpg"));
    const QString chosenBmp = c.dir.file(QStringLiteral("other.bmp"));
    QImage blue = red;
    blue.fill(Qt::blue);
    QVERIFY(red.save(chosenJpg));
    QVERIFY(blue.save(chosenBmp));

    TStokValueAllOf baseline;
    QVERIFY(load(12, baseline));
    TStokValueAllOf typed = baseline;
    // A full path in RESADI means a newly chosen file. The save copies it into the folder and puts
    // the short name in the returned card.
    typed.RESADI = chosenJpg;
    SaveOutcome o = save(typed, baseline, EDIT__);
    QCOMPARE(o.result, SaveResult::Saved);
    QCOMPARE(o.card.RESADI, QStringLiteral("12.jpg"));
    QVERIFY(QFile::exists(pictureFolder() + QStringLiteral("12.jpg")));
    // The old 12.bmp has a different name from 12.jpg, so it is not removed when the jpg is saved.
    QVERIFY(QFile::exists(pictureFolder() + QStringLiteral("12.bmp")));
    QVERIFY(QFile::exists(chosenJpg)); // the chosen file is copied, not moved

    baseline = o.card;
    typed = baseline;
    // This time the chosen file's name matches the existing 12.bmp, which is overwritten. The blue
    // pixel check below confirms it.
    typed.RESADI = chosenBmp;
    o = save(typed, baseline, EDIT__);
    QCOMPARE(o.result, SaveResult::Saved);
    QCOMPARE(o.card.RESADI, QStringLiteral("12.bmp"));
    QCOMPARE(QImage(pictureFolder() + QStringLiteral("12.bmp")).pixelColor(0, 0), QColor(Qt::blue));
    TStokValueAllOf stored;
    QVERIFY(load(12, stored));
    QCOMPARE(stored.RESADI, QStringLiteral("12.bmp"));

    // A new card's picture is named by the number it draws.
    TStokValueAllOf fresh = c.card(QStringLiteral("N1"), QStringLiteral("Yeni"));
    fresh.RESADI = chosenJpg;
    // The picture is named after the saved number, 13 here, not a number known before the save.
    o = save(fresh, {}, NEW__);
    QCOMPARE(o.result, SaveResult::Saved);
    QCOMPARE(o.card.RESADI, QStringLiteral("13.jpg"));
    QVERIFY(load(13, stored));
    QCOMPARE(stored.RESADI, QStringLiteral("13.jpg"));
}

void TestCardStore::missingPictureIsDroppedAndClearedOneDeletedAfterSave()
{
    CardCompany c;
    QVERIFY(c.ready);
    TStokValueAllOf fresh = c.card(QStringLiteral("N1"), QStringLiteral("Yeni"));
    // The chosen file does not exist. The save still goes through, reports the path in
    // missingPicture and clears RESADI.
    fresh.RESADI = c.dir.file(QStringLiteral("gone.jpg"));
    SaveOutcome o = save(fresh, {}, NEW__);
    QCOMPARE(o.result, SaveResult::Saved);
    QCOMPARE(o.missingPicture, fresh.RESADI);
    QCOMPARE(o.card.RESADI, QString());

    QVERIFY(c.addCard(20, QStringLiteral("P1"), QStringLiteral("Resimli"), 0, 0, QStringLiteral("20.jpg")));
    QFile f(pictureFolder() + QStringLiteral("20.jpg"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    TStokValueAllOf baseline;
    QVERIFY(load(20, baseline));
    TStokValueAllOf typed = baseline;
    // Clearing RESADI on a card whose picture is on disk removes the file, but only once the
    // update has succeeded.
    typed.RESADI.clear();
    // A failed update keeps the file the stored card still names.
    QVERIFY(c.exec(QStringLiteral(
        "CREATE TEMP TRIGGER fail_card BEFORE UPDATE ON anastokgirisi_7 BEGIN SELECT RAISE(ABORT, 'no'); END")));
    QCOMPARE(save(typed, baseline, EDIT__).result, SaveResult::UpdateFailed);
    QVERIFY(f.exists());
    QVERIFY(c.exec(QStringLiteral("DROP TRIGGER fail_card")));
    QCOMPARE(save(typed, baseline, EDIT__).result, SaveResult::Saved);
    QVERIFY(!f.exists());
}

void TestCardStore::figureTexts_data()
{
    QTest::addColumn<double>("opening");
    QTest::addColumn<double>("openingAmount");
    // Each pair is one movement: quantity in, then quantity out, at a price of 10 and dated
    // 2024-01-02. A trailing odd value is ignored.
    QTest::addColumn<QList<double>>("moves");  // quantity pairs: in, out (price 10)
    QTest::addColumn<QStringList>("expected"); // key=value

    // Traced: opening 10 + 4 in − 20 out gives B1=-6. The amount is 4·10 − 20·10 = −160, which is
    // B2.
    QTest::newRow("negative balance") << 10.0 << 0.0 << QList<double>{4, 0, 0, 20}
                                      << QStringList{u"B1=-6"_qs, u"G1=4"_qs, u"C1=20"_qs,  u"G4=1"_qs,
                                                     u"C4=1"_qs,  u"D3=0"_qs, u"B2=-160"_qs};
    // With no movements, W1 is empty and B3 is 7,5 ÷ 3 = 2,5.
    QTest::newRow("no movements") << 3.0 << 7.5 << QList<double>{}
                                  << QStringList{u"G1=0"_qs, u"G2=0"_qs, u"G3=0"_qs,   u"G4=0"_qs,   u"C1=0"_qs,
                                                 u"C4=0"_qs, u"B1=3"_qs, u"B2=7,5"_qs, u"B3=2,5"_qs, u"D3=2,5"_qs,
                                                 u"W1="_qs,  u"W2=0"_qs, u"E1=0"_qs};
    // With all zeros, the division yields 0 instead of failing.
    QTest::newRow("nothing at all") << 0.0 << 0.0 << QList<double>{}
                                    << QStringList{u"B1=0"_qs, u"B2=0"_qs, u"B3=0"_qs, u"D3=0"_qs};
    // B1 is written without grouping (1234,5), while keys such as G1 use the given pattern
    // (1.234,5). G2 is 1234,5 × 10 = 12.345, and W1 is the movement date written as
    // day.month.year.
    QTest::newRow("fractional balance in the general number form")
        << 0.0 << 0.0 << QList<double>{1234.5, 0}
        << QStringList{u"B1=1234,5"_qs,  u"G1=1.234,5"_qs,    u"G2=12.345"_qs, u"G3=10"_qs,
                       u"W4=1.234,5"_qs, u"W1=02.01.2024"_qs, u"E3=12.345"_qs};
}

void TestCardStore::figureTexts()
{
    QFETCH(double, opening);
    QFETCH(double, openingAmount);
    QFETCH(QList<double>, moves);
    QFETCH(QStringList, expected);
    CardCompany c;
    QVERIFY(c.ready);
    QVERIFY(c.addCard(1, QStringLiteral("A1"), QStringLiteral("Alpha"), opening, openingAmount));
    for (qsizetype i = 0; i + 1 < moves.size(); i += 2)
        QVERIFY(c.addMovement(int(i + 1), QStringLiteral("A1"), QStringLiteral("Alpha"), QStringLiteral("2024-01-02"),
                              moves.at(i), moves.at(i + 1), 10));
    TStokValueAllOf card;
    QVERIFY(load(1, card));
    FigureReader reader;
    StockCardFigures f;
    // FigureReader looks the card up by its stored code. On failure, lastError explains why.
    QVERIFY2(reader.read(card.STOK_KODU, f), qPrintable(reader.lastError()));
    // The returned texts are keyed by short names. Only the keys listed in each row are checked.
    const QHash<QString, QString> t = CardStore::figureTexts(card, f, QStringLiteral("#,###0.###"));
    for (const QString &e : expected) {
        const QString key = e.section(u'=', 0, 0);
        QVERIFY2(t.contains(key), qPrintable(key));
        QCOMPARE(key + u'=' + t.value(key), e);
    }
}

void TestCardStore::stepsBetweenCards()
{
    CardCompany c;
    QVERIFY(c.ready);
    // With no cards, stepping from 0 gives 0.
    QCOMPARE(nextOtosn(0), 0);
    QVERIFY(c.addCard(3, QStringLiteral("A"), QStringLiteral("a")));
    QVERIFY(c.addCard(9, QStringLiteral("B"), QStringLiteral("b")));
    // Stepping from 0 gives the lowest number. From the highest number, stepping forward gives 0,
    // and so does stepping back from the lowest.
    QCOMPARE(nextOtosn(0), 3);
    QCOMPARE(nextOtosn(3), 9);
    QCOMPARE(nextOtosn(9), 0);
    QCOMPARE(previousOtosn(9), 3);
    QCOMPARE(previousOtosn(3), 0);
    QString code, name;
    // lastCard gives the code and name of the highest-numbered card, number 9 here.
    QVERIFY(lastCard(&code, &name));
    QCOMPARE(code + u'/' + name, QStringLiteral("B/b"));
}

// The test class is declared in this .cpp file, so its moc output is included after it.
VR_TEST(TestCardStore)
#include "tst_CardStore.moc"
