#pragma once

#include "data/EditorState.h"
#include "data/StockRecords.h"

#include <QString>
#include <QStringList>

// Loading, checking, saving and deleting one stock movement (a row of
// stokhareketi). No widgets: the movement entry screen reads its controls into
// a TStokHareketAllOf, calls the store and shows the outcome's message.
namespace MovementStore {

// The source module of movements entered on the movement screen.
QString ownSource(); // "STOK"

// The movement with this GIZLI_NO; false (and an empty movement) when there is none.
bool load(int gizliNo, TStokHareketAllOf &movement);

// A new movement's defaults: today, "NORMAL", source "STOK", zeros elsewhere.
TStokHareketAllOf newMovement();

// A value as a number field holds it: three decimals, halves away from zero.
Currency shown(Currency value);

// The discount, VAT and amount fields from quantity (GIREN + CIKAN), price and
// the two rates, as the screen shows them (each rounded to three decimals):
//   discount = quantity x price x discount rate / 100
//   VAT      = (quantity x price - discount) x VAT rate / 100
//   amount   = quantity x price - discount + VAT
// With a price of 0 nothing changes: amounts typed by hand stay.
void computeAmounts(TStokHareketAllOf &m);

enum class SaveResult {
    Saved,
    OtherModule,    // a movement of another module is read-only here
    EmptyCode,      // "Stok Kodu belirtilmemiş."
    NoCard,         // no card has the code, or the count failed
    BothQuantities, // entry and exit both non-zero
    NumberFailed,   // GetRecID reported
    InsertFailed,   // InsertSQL reported; the drawn number stays used
    UpdateFailed,   // the update reported, or the row has gone
    OutOfRange,     // a number outside its range: rangeMessage says which, nothing written
    // The exit would now take the stock below its critical level, which the
    // user was not asked about (another till's exit came first): nothing
    // written; check and ask again.
    CriticalChanged,
};

// What the user was asked about the critical level before an exit's save.
enum class CriticalAnswer {
    NotChecked,   // no check (entries, edits, the quick exit): nothing is checked again
    NothingAsked, // the check found no question: refused if one arises by the commit
    GoOn,         // asked, and the user chose to go on
};

struct SaveOutcome
{
    SaveResult result = SaveResult::Saved;
    // The movement as the controls should now show it: code in Turkish upper
    // case and trimmed, texts as stored, amounts recomputed, only one of entry
    // and exit non-zero. After Saved it is the new baseline (HCRD).
    TStokHareketAllOf movement;
    // After OutOfRange: the column of the first number out of its range, and the message.
    QString rangeColumn;
    QString rangeMessage;
};

// The first number of the movement outside its range (quantities, price,
// rates 0-100, amounts), as its column and the message; empty when all fit.
// An amount computed from a quantity and a price too large for each other
// falls outside the amount range.
QString rangeMessage(const TStokHareketAllOf &m, QString *column = nullptr);

// The checks of a save, in order, and the values as they will be written;
// the ranges are checked on the recomputed amounts.
// Nothing is written. otherModule: the shown movement is not the screen's own.
SaveOutcome prepare(const TStokHareketAllOf &typed, bool otherModule);

// Writes a movement as prepare() gave it back (texts in their stored form).
// NEW__ draws GIZLI_NO from ref_stokhareketi and inserts the row in one write
// transaction: a crash leaves neither a drawn number without its row nor a
// row without its number, while a failing insert still uses up its number.
// EDIT__ updates the row baseline.GIZLI_NO, keeping the baseline's KAYNAK,
// KOD1, KOD2, NORMAL_DEGIL and USATIS_SATIR_ID.
// NORMAL_DEGIL is always written as 0 or 1.
// The stock is held (StockLocks) while it is written, and with answer other
// than NotChecked an exit's critical level is checked again against the
// balance inside the transaction: CriticalChanged when a question arises that
// was not asked. A conflict with another till on a server reruns the whole
// write (WriteTransaction::retrying); other tills are told (MovementNotice).
SaveOutcome write(const TStokHareketAllOf &prepared, const TStokHareketAllOf &baseline, TRECTYPE state,
                  CriticalAnswer answer = CriticalAnswer::NotChecked);

// prepare() and, when it passes, write(); for callers that ask no questions.
SaveOutcome save(const TStokHareketAllOf &typed, const TStokHareketAllOf &baseline, TRECTYPE state,
                 bool otherModule = false);

ScreenMessage saveMessage(SaveResult result);

// The critical-level questions for an exit of `exit` from the stock, in the
// order they are asked (none, one or both). ok is false when the figures could
// not be read (after the error report): the save stops there.
struct CriticalCheck
{
    Currency balance;
    Currency critical;
    QStringList questions;
    bool ok = true;
};
CriticalCheck criticalCheck(const QString &stockCode, Currency exit);
// The questions for known figures (code is shown in them).
QStringList criticalQuestions(const QString &stockCode, Currency balance, Currency critical, Currency exit);

// Deletes the stored movement; false after DELETE_RECORD_'s own message.
bool remove(int gizliNo);

// Whether the fields the screen shows differ from the baseline (the opposite
// of HModif): texts exactly, numbers at four decimals; KAYNAK is not compared.
bool differs(const TStokHareketAllOf &typed, const TStokHareketAllOf &baseline);

// The distinct ISLEMYAPILAN values of the movements, in Turkish order (the
// party list); a failed read is reported and gives none.
QStringList parties();

} // namespace MovementStore
