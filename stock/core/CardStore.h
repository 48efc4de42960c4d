#pragma once

#include "data/EditorState.h"
#include "data/StockFigures.h"
#include "data/StockRecords.h"

#include <QHash>
#include <QSqlQuery>
#include <QString>

#include <memory>

// Loading, checking, saving and deleting one stock card (a row of
// anastokgirisi) and computing what the card shows beside its fields. No
// widgets: the card editor and the short card dialog read their controls into
// a TStokValueAllOf, call the store and show the outcome's message.
//
// A card's RESADI, as handed to save(), is the picture reference of the screen:
// empty, the full path of a newly chosen file, or the bare name of the stored
// file in the picture folder.
namespace CardStore {

// How a save ended, in the order of the checks. Each has one message on the
// screen (saveMessage()); Saved and Unchanged have none.
enum class SaveResult {
    Saved,
    Unchanged,    // a stored card without changes, or a read-only card: nothing written
    EmptyCode,    // "Stok Kodu belirtilmemiş."
    EmptyName,    // "Stok Cinsi belirtilmemiş."
    CodeTaken,    // another card has the code: refused
    NameTaken,    // another card has the name: ask, then save again with nameConfirmed
    CheckFailed,  // a duplicate count failed (its error report has been shown)
    NumberFailed, // no record number could be drawn (GetRecID reported)
    InsertFailed, // InsertSQL reported
    UpdateFailed, // the update or one of the renames failed: nothing of it was kept
    OutOfRange,   // a number outside its range: rangeMessage says which, nothing written
    // The stored card is no longer the baseline (saved at another till or in
    // another window since it was loaded): nothing written; reload it.
    ChangedElsewhere,
};

struct SaveOutcome
{
    SaveResult result = SaveResult::Unchanged;
    // The card as it now stands in the controls: code in Turkish upper case and
    // trimmed, texts cut to their column widths, the picture reference as it
    // ended (the stored name after a copy, empty after a missing file). After
    // a successful save it is the new baseline (SCRD) with its OTOSN.
    TStokValueAllOf card;
    // A chosen picture file that did not exist: the screen says "Resim Bulunmadı"
    // with this reference and shows no picture. The save went on without it.
    QString missingPicture;
    bool renamed = false; // the code or name changed, and movements and linked rows followed
    // After OutOfRange: the column of the first number out of its range, and the message.
    QString rangeColumn;
    QString rangeMessage;
};

// Saves the card typed into the controls. baseline is the card as loaded or
// last saved (SCRD), state is NEW__ or EDIT__. An update and the renames of the
// stock in its movements and linked tables run as one write transaction: all
// or nothing. nameConfirmed skips the name question (the user said yes).
// An update is refused (ChangedElsewhere) unless the stored card still holds
// every field of the baseline, compared as stored, inside the transaction.
SaveOutcome save(const TStokValueAllOf &typed, const TStokValueAllOf &baseline, TRECTYPE state,
                 bool nameConfirmed = false);

// Writes the sort keys of the cards inserted or changed since (see
// CardSortKeys). Every writer of cards calls it inside its own write
// transaction after its inserts and updates, so the keys commit with the
// cards. False (with the error report shown) when they could not be written.
bool updateSortKeys();

// The first number of the card outside its range (rates 0-100, prices not
// negative, quantities and amounts within their bounds), as its column and the
// message; an empty message when every number fits.
QString rangeMessage(const TStokValueAllOf &card, QString *column = nullptr);

// Title and text of the message the screen shows for a result (empty for
// Saved, Unchanged and OutOfRange, whose text is in the outcome). The title is empty for the plain warning dialogs.
// A failed count reads as the failure of the save it stopped (insert or update).
ScreenMessage saveMessage(SaveResult result, TRECTYPE state = NEW__);

// Whether any field of the card differs from the baseline (the opposite of
// SModif): texts exactly, numbers at four decimals, the picture reference with RESADI.
bool differs(const TStokValueAllOf &typed, const TStokValueAllOf &baseline);

// Every new card row is written here (the card editor and the import both):
// the card's texts cut to their columns, inserted under the given OTOSN with
// KYTR today. 1 on success, 0 after InsertSQL's error report.
int insertCard(const TStokValueAllOf &card, int otosn);
// Draws the card's number from ref_anastokgirisi and inserts it through
// insertCard; the new OTOSN, or 0 after an error report (nothing inserted).
int addCard(const TStokValueAllOf &card);

// The code lookup and the price update of a run over many rows (an import),
// each statement prepared once, used inside the caller's write transaction.
// firstCardWithCode: the OTOSN of the first card (lowest number) holding the
// stored code, 0 when none; *ok false when the lookup failed (the engine's
// message in *error). updatePrices: the four prices of the stored card,
// nothing else; false after the error report.
class PreparedCardWrites
{
public:
    PreparedCardWrites();
    int firstCardWithCode(const QString &storedCode, bool *ok, QString *error);
    bool updatePrices(int otosn, Currency fiyat1, Currency fiyat2, Currency fiyat3, Currency fiyat4);

private:
    QSqlQuery m_find;
    QSqlQuery m_prices;
    QString m_pricesSql;
};

// The stored card with this OTOSN; false (and an empty card) when there is none.
bool load(int otosn, TStokValueAllOf &card);
// The stored card after / before the given OTOSN in number order; 0 when there is none.
int nextOtosn(int otosn);
int previousOtosn(int otosn);

// Linked rows of a stored card: its movements, sold items and seller details.
// -1 when a count failed (its error report has been shown).
int linkedRecords(const TStokValueAllOf &stored);

enum class DeleteResult {
    Deleted,
    Linked, // rows refer to the card: refused, linked tells how many
    Failed, // a count or the delete failed: "Kayıt silinemedi."
};
// Deletes the stored card when nothing refers to it, and then its picture file.
DeleteResult remove(const TStokValueAllOf &stored, int *linked = nullptr);
// "\r\nSilmeye çalıştığınız Stok Kartına bağlı  n kayıt bulundu.\r\n\r\nStok kartı silinemedi."
QString linkedMessage(int linked);

// The company's picture folder: program folder + "resimler/" + company code + "/",
// created with its parents when missing.
QString pictureFolder();
// The stored name of a chosen picture: the card's number and the file's
// extension ("12.jpg" for card 12 and "/x/Photo.JPG" gives "12.JPG").
QString pictureFileName(int otosn, const QString &chosenFile);
// The file a picture reference names: a stored name in the picture folder, or
// the chosen file itself. Empty when the reference is empty.
QString pictureFile(const QString &reference, const QString &storedName);

// The code the "*" key offers: the record counter + 1 (the counter is not advanced).
QString nextCode();
// Code and name of the most recently numbered card (Ctrl+F2); false when none.
bool lastCard(QString *code, QString *name);

// A typed stock code in the form it is stored in: Turkish upper case, without
// the characters ClearSQLText drops, trimmed and cut to its column.
QString storedCode(const QString &typed);

// The message Ctrl+F2 shows: code and name of the most recently numbered card.
ScreenMessage lastCardMessage();

// The figures of the card, keyed by the control that shows them: D3, G1-G4,
// C1-C4, B1-B3, W1-W8, and E1-E4 for cheapest purchase, cheapest sale,
// dearest purchase, dearest sale. Numbers in displayFormat (the general
// display format), B1 in the general number form.
QHash<QString, QString> figureTexts(const TStokValueAllOf &card, const StockCardFigures &figures,
                                    const QString &displayFormat);

// Reads a stock's figures through the stock figure routines, keeping its
// statements prepared between cards. One per screen.
class FigureReader
{
public:
    FigureReader();
    ~FigureReader();
    // False when a statement failed; the figures are then zeros and lastError() says why.
    bool read(const QString &stockCode, StockCardFigures &out);
    QString lastError() const { return m_error; }

private:
    std::unique_ptr<StockFigures> m_figures;
    QString m_error;
};

} // namespace CardStore
