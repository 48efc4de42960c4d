#pragma once

#include "data/SqlValue.h"
#include "data/StockRecords.h"
#include "platform/number/Currency.h"
#include "platform/number/Formats.h"   // DateToSQL
#include "platform/text/TurkishText.h" // ClearSQLText, TRUpperCase, TRUpCaseChar, quoteSql

#include <QString>
#include <QStringList>

// The routines through which screens draw record numbers and insert, update,
// count, read and delete rows of the active company's tables. Each one builds
// its statement from a table's base name + "_" + company code, runs it on the
// program's one connection and finishes it before returning.
//
// Values: screens pass SqlValue (text, Currency, QDate, bool, integer) and the
// routine writes each literal (see SqlValue.h). Texts given to InsertSQL and
// Update_SQL_ are cleaned with ClearSQLText, as typed fields are; the other
// routines only quote them. The forms taking SqlLiterals are for literals
// written from constants, never from what a user typed.
//
// Names: every table and column name a routine puts into its statement is
// checked against the table catalogue first (TableCatalogue::checkNames). An
// unknown name is a programming error: it gets the error report below, with
// the statement that would have run, and the statement is not run.
//
// ---- Errors, layer by layer ----
// platform/ (Database::exec and the like) and WriteTransaction: never show
//   anything; they return false and hand the engine's message back.
// These routines: the error report, i.e. the error dialog with the engine's
//   message, "\r\r\n", the full SQL text, and the routine's name as its label;
//   then the routine returns its failure result (0, false, an empty value).
//   Where that result is also a real answer (a count of 0, a value of 0), the
//   optional trailing `bool *ok` tells them apart: it is set to false after a
//   failure and to true otherwise. A check whose count failed must stop what
//   it guards (checkDuplicate gives Failed, never Free).
//   Exceptions, as the screens expect them: DELETE_RECORD_ shows its own
//   error box; GetStokValue reports nothing and hands the message back.
// Screens: decide from the result what to tell the user; the technical
//   report has already been shown.

// Draws the next record number from the counter table (e.g. "ref_stokhareketi"):
// 1 on an empty counter, otherwise the stored number + 1. Read and advance run
// in one WriteTransaction (a savepoint inside the caller's), so a number is
// never handed out twice. 0 after an error report; the counter is then unchanged.
int GetRecID(const QString &counterTable, bool *ok = nullptr);
// Draws count consecutive numbers at once (a batch's, one per line) and
// returns the first; the counter then holds the last. As GetRecID otherwise.
int GetRecIDs(const QString &counterTable, int count, bool *ok = nullptr);

// The counter's current value without advancing it; 0 for an empty counter or after an error report.
int GetRecordIDValue(const QString &counterTable, bool *ok = nullptr);

// Columns a and b of the most recently numbered row of the table (its number
// from "ref_" + table, looked up in keyColumn), as text. Outputs are emptied
// when no row has that number and left unchanged after an error report.
// Returns true when a row was read.
bool GetLastRecordInf(const QString &table, const QString &columnA, const QString &columnB, const QString &keyColumn,
                      QString *a, QString *b);

// valueColumn of the first row whose keyColumn equals the key text, or the key
// number when it is 1 or more. 0 when no row matches and after an error report.
Currency GetFieldValueR(const QString &table, const QString &keyColumn, const QString &key, const QString &valueColumn,
                        qint64 keyNumber = 0, bool *ok = nullptr);

// Number of rows whose column compares with the value: op 0 " = ", 1 " != ",
// 2 " Like " (so "%" and "_" are wildcards), any other " = ". Texts are
// quoted, not cleaned. 0 after an error report.
//   SQLFILTER(code, "STOK_KODU", "anastokgirisi", 0)
//   SQLFILTER(otosn, "STOKID", "Satici_detay", 0, &ok)
int SQLFILTER(const SqlValue &value, const QString &column, const QString &table, int op, bool *ok = nullptr);

// Whether rows other than the caller's own already hold the value: Taken when
// more than ownRows rows have column = value, Failed when they could not be
// counted (after the error report). Only Free lets a save go on.
enum class DuplicateCheck { Free, Taken, Failed };
DuplicateCheck checkDuplicate(const SqlValue &value, const QString &column, const QString &table, int ownRows = 0);

// Row count of the table; condition is SQL from code with its own "WHERE". 0 after an error report,
// labelled "RCRD_CNT" unless the caller names itself.
int RCRD_CNT(const QString &table, const QString &condition = {}, bool *ok = nullptr, const QString &label = {});

// Inserts one row, the values in the table's stored column order unless
// columns names them. 1 on success, 0 after an error report.
//   InsertSQL({sn, QDate::currentDate(), 0, 0, 0, text, false}, "Notlar");
//   InsertSQL({unit}, "birimtanimlari", {"BIRIMADI"});
int InsertSQL(const SqlValues &values, const QString &table, const QStringList &columns = {});
// The original form: values already written as literals, columns as text such as " (A, B)".
int InsertSQL(const SqlLiterals &values, const QString &table, const QString &columns = {});

// Updates the row whose keyColumn equals key. 1 on success, 0 after an error report.
//   Update_SQL_({{"FIYAT1", price}, {"CINSI", name}}, "anastokgirisi", otosn, "OTOSN");
int Update_SQL_(const SqlAssignments &items, const QString &table, qint64 key, const QString &keyColumn);
// The original form: each item already "COLUMN = literal".
int Update_SQL_(const SqlLiterals &items, const QString &table, qint64 key, const QString &keyColumn);

// Runs a complete statement built by the caller from constants. False after an error report.
bool Update_SimpleSQL(const QString &sql);
// Updates every row whose keyColumn equals key (texts quoted, not cleaned):
//   "Update T_code SET A = v , B = w Where K = key". False after an error report.
bool Update_SimpleSQL(const QString &table, const SqlAssignments &items, const QString &keyColumn, const SqlValue &key);

// Deletes the rows whose keyColumn equals key. On failure shows its own error
// message ("Hata Oluştu [DELETE_RECORD_] :" and the engine's message) and returns false.
bool DELETE_RECORD_(const QString &table, qint64 key, const QString &keyColumn);

// Empties a work table (no company suffix). Failures get the error report.
void DELETE_ALL_OF_TMP_TABLE(const QString &workTable);

// Looks a stock card up by column = text value. The price is FIYAT2, FIYAT3 or
// FIYAT4 for priceChoice 1, 2 or 3, else FIYAT1. No matching card gives empty
// texts and zeros. Returns false with the engine's message in *error on failure.
bool GetStokValue(const QString &column, const QString &value, int priceChoice, TStokValue &out,
                  QString *error = nullptr);
