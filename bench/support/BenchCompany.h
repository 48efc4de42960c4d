#pragma once

#include <QSqlError>
#include <QString>
#include <QTextStream>

// The company every benchmark measures on: generated once into the session's
// program folder (cards with skewed movement counts, fixed seed) and reused by
// later runs, with any ANALYZE statistics dropped, as users' files have none.
namespace BenchCompany {

// The sizes of the generated company, settable on the command line.
extern int kCards;
extern qint64 kMovements;
extern const QString kCode;

QTextStream &out();
// "S00001" for card 1.
QString cardCode(int i);
// Prints what failed and returns false.
bool fail(const QString &what, const QSqlError &error = {});
// Fills a copied, suffixed template file with the cards and movements.
bool fillCompany(const QString &file);
bool dropStatistics(const QString &file);
// Makes (or reuses) the company, lists it and sets the workspace up.
bool prepareCompany();

} // namespace BenchCompany
