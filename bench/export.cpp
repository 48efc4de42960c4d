// Exporting every listed movement of the movement browser (by default
// 1,000,000 on 20,000 cards) to CSV and XLSX, streamed from the table as the
// file is written: time and peak memory of each, beside the floors of the
// same run (one plain pass over the covering index, and one read of the same
// listed rows without writing them).
//
//   bench_export [--cards N] [--movements N] [folder]

#include "bench/support/BenchCompany.h"
#include "bench/support/BenchWindows.h"
#include "movements/core/MovementBrowserModel.h"
#include "movements/core/MovementExportSource.h"
#include "platform/export/TableExport.h"
#include "platform/sqlite/Database.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace BenchCompany;

namespace {

QString ms(const Timing &t)
{
    return QString::number(t.wallMs, 'f', 0) + QStringLiteral(" ms (cpu ") + QString::number(t.cpuMs, 'f', 0)
        + QStringLiteral(")");
}

// A line of /proc/self/status in MB ("VmRSS", "VmHWM").
double statusMb(const char *key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.startsWith(QByteArray(key).append(':')))
            return line.mid(int(qstrlen(key)) + 1).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return 0;
}

// Starts the peak anew at the present resident size.
void resetPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

QString mb(double v)
{
    return QString::number(v, 'f', 0) + QStringLiteral(" MB");
}

} // namespace

int main(int argc, char **argv)
{
    useOffscreen();
    QApplication app(argc, argv);
    if (const int failed = start(app.arguments(), QStringLiteral("bench_export")))
        return failed;
    printMessages(Msg::Ok);
    const QString table = QStringLiteral("stokhareketi_") + kCode;

    const Timing coveringPass = meanTime(1, [&] {
        readThrough(QStringLiteral("SELECT STOK_KODU, TARIHI, GIREN, CIKAN, TUTAR FROM ") + table
                        + QStringLiteral(" INDEXED BY ix_hareket_stok"),
                    {});
    });
    MovementBrowserModel model;
    model.setTable(table);
    if (!model.reload())
        return 1;
    MovementExportSource source(model);
    qint64 listed = 0;
    const Timing readPass = meanTime(1, [&] {
        source.forEachRow(
            [&listed](const QVariantList &) {
                ++listed;
                return true;
            },
            nullptr);
    });
    out() << "Movements: " << kMovements << ", listed " << listed << ", " << source.columnCount() << " columns"
          << "\nFloor, one pass over the covering index: " << ms(coveringPass)
          << "\nFloor, the listed rows read without writing: " << ms(readPass) << Qt::endl;

    for (const Export::Format format : {Export::Format::Csv, Export::Format::Xlsx}) {
        const QString path = QDir::temp().filePath(QStringLiteral("vr_bench_export.") + Export::fileSuffix(format));
        const double before = statusMb("VmRSS");
        resetPeak();
        bool ok = false;
        QString error;
        const Timing t = meanTime(1, [&] { ok = Export::write(format, source, {}, path, &error); });
        const double peak = statusMb("VmHWM");
        out() << "\nExport of every listed movement to " << Export::formatName(format) << ": " << ms(t)
              << (ok ? QString() : QStringLiteral(" FAILED: ") + error) << " (limit 30000 ms) -> "
              << (t.wallMs <= 30000      ? "within"
                      : t.cpuMs <= 30000 ? "within on cpu, machine busy"
                                         : "OVER")
              << "\n  memory: " << mb(before) << " before, peak " << mb(peak) << " (" << mb(peak - before)
              << " more); file " << mb(double(QFileInfo(path).size()) / 1048576.0) << Qt::endl;
        QFile::remove(path);
    }
    Database::close();
    return 0;
}
