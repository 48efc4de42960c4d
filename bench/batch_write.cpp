// The batch write of the quick entry on a generated company (by default 20,000
// cards and 1,000,000 movements, files without ANALYZE statistics): a batch of
// 1,000 movement lines written in one transaction with a savepoint per line,
// each line with its number drawn from the counter.
//
//   bench_batch_write [--cards N] [--movements N] [folder]
//
// The movements written for the measurement are deleted again.

#include "bench/support/BenchCompany.h"
#include "bench/support/BenchWindows.h"
#include "dialogs/Messages.h"
#include "platform/sqlite/Database.h"
#include "quick/core/BatchLines.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>

using namespace BenchCompany;

namespace {

QList<BatchLine> makeBatch(int count)
{
    QList<BatchLine> lines;
    for (int i = 0; i < count; ++i) {
        BatchLine l;
        l.STOK_KODU = cardCode(1 + (i * 37) % kCards);
        l.CINSI = QStringLiteral("Ürün %1").arg(i);
        l.BIRIMI = QStringLiteral("ADET");
        l.MIKTAR = Currency::fromInt(1 + i % 4);
        l.FIYAT = Currency::fromScaled(123456 + i);
        l.ISKONTO = Currency::fromInt(5);
        l.KDV = Currency::fromInt(18);
        l.ISLEMYAPILAN = QStringLiteral("Toptancı");
        BatchLines::compute(l);
        lines << l;
    }
    return lines;
}

// Returns the highest GIZLI_NO in the movement table. It gives 0 when the table is empty and -1
// when the query fails. finish() ends the statement's result before the connection is used for the
// write and the DELETE.
qint64 lastNumber()
{
    QSqlQuery q(Database::connection());
    const qint64 n = q.exec(QStringLiteral("SELECT COALESCE(MAX(GIZLI_NO), 0) FROM stokhareketi_") + kCode) && q.next()
        ? q.value(0).toLongLong()
        : -1;
    q.finish();
    return n;
}

} // namespace

int main(int argc, char **argv)
{
    // Falls back to the offscreen platform only when the caller set none, so the benchmark runs
    // without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // A nonzero result from start means the company could not be prepared, and it becomes the exit
    // status.
    if (const int failed = start(app.arguments(), QStringLiteral("bench_batch_write")))
        return failed;
    printMessages(Msg::Ok);

    const int count = 1000;
    const QList<BatchLine> batch = makeBatch(count);
    out() << "\nWriting a batch of " << count
          << " lines (one transaction, a savepoint per line, synchronous=FULL):" << Qt::endl;
    QList<qint64> times;
    // Each of the seven runs first reads the highest number, so the cleanup removes only the rows
    // this run wrote, those numbered above before.
    for (int run = 0; run < 7; ++run) {
        const qint64 before = lastNumber();
        QElapsedTimer t;
        t.start();
        const BatchLines::WriteOutcome o = BatchLines::write(batch, QDate::currentDate(), BatchLines::Direction::Out);
        const qint64 us = t.nsecsElapsed() / 1000;
        // A run counts only if the write succeeded and wrote every line of the batch.
        if (!o.ok || o.written != count)
            return fail(QStringLiteral("batch write")) ? 0 : 1;
        times << us;
        QSqlQuery del(Database::connection());
        if (!del.exec(QStringLiteral("DELETE FROM stokhareketi_%1 WHERE GIZLI_NO > %2").arg(kCode).arg(before)))
            return fail(QStringLiteral("cleanup"), del.lastError()) ? 0 : 1;
    }
    // After sorting, index size/2 is the median. With 7 runs that is index 3, the fourth-fastest
    // time.
    std::sort(times.begin(), times.end());
    out() << QStringLiteral("  %1 runs: best %2 ms, median %3 ms, worst %4 ms (limit 100 ms)")
                 .arg(times.size())
                 .arg(double(times.first()) / 1000.0, 0, 'f', 1)
                 .arg(double(times.at(times.size() / 2)) / 1000.0, 0, 'f', 1)
                 .arg(double(times.last()) / 1000.0, 0, 'f', 1)
          << Qt::endl;
    Database::close();
    // Succeeds only if the median is at most 100,000 microseconds, the 100 ms limit printed above.
    return times.at(times.size() / 2) <= 100000 ? 0 : 1;
}
