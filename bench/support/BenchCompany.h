#pragma once

#include <QList>
#include <QSqlError>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <QVariant>

#include <functional>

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
// A benchmark's start: the sizes from VR_BENCH_CARDS / VR_BENCH_MOVEMENTS and
// [--cards N] [--movements N] [folder], the folder (by default one per size in
// the temp dir, shared by every benchmark) as the program folder, then
// prepareCompany(). 0 when ready, 2 after the usage text, 1 on a failure.
int start(const QStringList &args, const QString &name);

// The first column of the first row of a query, or an invalid value.
QVariant scalar(const QString &sql);

// Wall and processor time, in milliseconds: the machine may be shared, and the
// processor time says what the work itself costs.
struct Timing
{
    double wallMs = 0;
    double cpuMs = 0;
    // "W ms (cpu C ms)", each number with the given field width and decimals.
    QString text(int width = 0, int decimals = 3) const;
};
// The mean of n runs.
Timing meanTime(int rounds, const std::function<void()> &fn);
// The lowest wall and processor time of a few rounds of each step, the steps
// taken in turn within a round so that a busy moment of the machine falls on
// all of them alike.
QList<Timing> bestTimes(int rounds, const QList<std::function<void()>> &steps);
// Runs a statement with its bound values and reads every value of every row.
void readThrough(const QString &sql, const QVariantList &values);

// Median and worst wall time of n runs, in milliseconds.
struct Spread
{
    double median = 0;
    double worst = 0;
    QString text() const;
};
Spread timeRuns(int n, const std::function<void()> &fn);
// "(target N ms: met)" or "(target N ms: MISSED)", on the median.
QString verdict(const Spread &s, double limitMs);

// The busiest and the median card by number of movements.
struct Pick
{
    QString what;
    QString code;
    int movements = 0;
    int otosn = 0;
};
QList<Pick> pickCards();

} // namespace BenchCompany
