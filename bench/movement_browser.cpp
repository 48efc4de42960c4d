// The movement browser on a generated company (by default 20,000 cards and
// 1,000,000 movements, no statistics): the first screenful, scrolling by key
// ranges with the memory it takes, every title sort, wizard and party
// filters beside a plain scan, the in/out counts, the auto-complete value
// lists (here and in the stock browser), a report over 100,000 listed
// movements and the export of every listed movement. Each figure is printed
// beside its limit and the floor of the run (one plain pass over the
// covering index, and one over the table).
//
//   bench_movement_browser [--cards N] [--movements N] [folder]
//
// VR_BENCH_ONLY=filters,report (a comma-separated list of scroll, sorts,
// filters, last, counts, values, report, export) runs only those parts.

#include "bench/support/BenchCompany.h"
#include "bench/support/BenchWindows.h"
#include "data/RecordFilter.h"
#include "data/Session.h"
#include "dialogs/ModalRunner.h"
#include "movements/browser/Tstok_hareketleri.h"
#include "movements/core/MovementBrowserModel.h"
#include "movements/core/MovementReports.h"
#include "platform/export/TableExport.h"
#include "platform/sqlite/Database.h"
#include "stock/browser/Tstok_karti.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>

using namespace BenchCompany;

namespace {

// Gives wall and CPU time to one decimal, e.g. "12.3 ms (cpu 11.8)".
QString ms(const Timing &t)
{
    return QString::number(t.wallMs, 'f', 1) + QStringLiteral(" ms (cpu ") + QString::number(t.cpuMs, 'f', 1)
        + QStringLiteral(")");
}

// Wall time within the limit gives "within". If only CPU time is within, the rest was spent
// waiting on a busy machine. For example, limit 50, wall 70 and cpu 40 give "within on cpu,
// machine busy". Otherwise the result is "OVER".
QString within(const Timing &t, double limit)
{
    return t.wallMs <= limit ? QStringLiteral("within")
        : t.cpuMs <= limit   ? QStringLiteral("within on cpu, machine busy")
                             : QStringLiteral("OVER");
}

// Resident memory of the process, in MB.
double residentMb()
{
    // VmRSS is given in kB, so dividing by 1024 gives MB: "VmRSS: 204800 kB" gives 200. It returns
    // 0 when the file cannot be opened or has no such line.
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return 0;
}

// Every text, line and picture of the pages, one a line, for comparing two builds' layouts.
void writePages(const Report::PageModel &pages, const QString &path)
{
    // The file is truncated so that no lines from an earlier dump remain to spoil the comparison.
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    QTextStream s(&f);
    // Each page writes a header with its number, first row, row count and summary flag, then one
    // line per text and per line. Pictures and boxes are only counted.
    for (const Report::Page &p : pages.pages) {
        s << "page " << p.number << ' ' << p.firstRow << ' ' << p.rowCount << ' ' << p.hasSummary << '\n';
        for (const Report::PageText &t : p.texts) {
            if (t.name.startsWith(u"print"))
                continue; // the moment of printing differs between runs
            s << t.name << ' ' << t.rect.x() << ' ' << t.rect.y() << ' ' << t.rect.width() << ' ' << t.rect.height()
              << ' ' << int(t.alignment) << ' ' << t.style.pointSize << t.style.bold << t.style.italic << ' '
              << t.wordWrap << ' ' << t.row << ' ' << t.column << " |" << t.text << "|\n";
        }
        for (const Report::PageLine &l : p.lines)
            s << "line " << l.line.x1() << ' ' << l.line.y1() << ' ' << l.line.x2() << ' ' << l.line.y2() << ' '
              << l.width << '\n';
        s << "pictures " << p.pictures.size() << " boxes " << p.boxes.size() << '\n';
    }
}

// An unset or empty VR_BENCH_ONLY runs every part. Otherwise names must match exactly, since
// nothing is trimmed: "filters, report" would not match "report".
bool wanted(const char *part)
{
    const QString only = qEnvironmentVariable("VR_BENCH_ONLY");
    return only.isEmpty() || only.split(u',').contains(QLatin1String(part));
}

} // namespace

int main(int argc, char **argv)
{
    useOffscreen();
    QApplication app(argc, argv);
    if (const int failed = start(app.arguments(), QStringLiteral("bench_movement_browser")))
        return failed;
    printMessages(Msg::Ok);
    const QString table = QStringLiteral("stokhareketi_") + kCode;

    // The floors of this run.
    const Timing coveringPass = meanTime(1, [&] {
        // INDEXED BY forces ix_hareket_stok, so this floor reads the five columns through that
        // index.
        readThrough(QStringLiteral("SELECT STOK_KODU, TARIHI, GIREN, CIKAN, TUTAR FROM ") + table
                        + QStringLiteral(" INDEXED BY ix_hareket_stok"),
                    {});
    });
    const Timing plainScan = meanTime(1, [&] {
        // NOT INDEXED forces every row of the table to be read. This time is the base of the
        // filter ratios printed later.
        readThrough(QStringLiteral("SELECT COUNT(*) FROM ") + table
                        + QStringLiteral(" NOT INDEXED WHERE COALESCE(NORMAL_DEGIL, 0) <> 1 AND ISLEMYAPILAN <> ''"),
                    {});
    });
    out() << "Movements: " << kMovements << "\nFloor, one pass over the covering index: " << ms(coveringPass)
          << "\nPlain scan of the movements (every row read): " << ms(plainScan) << Qt::endl;

    // The window is shown and closed once before the timing, so the cost of its very first showing
    // is not part of the measured figure.
    Tstok_hareketleri window;
    window.resize(1200, 800);
    QTableView *grid = window.grid();
    MovementBrowserModel *model = window.model();
    window.show();
    window.close();
    const Timing opening = meanTime(1, [&] {
        window.show();
        // repaint() paints the first screenful synchronously, so the painting falls inside the
        // timed lambda.
        grid->viewport()->repaint();
    });
    out() << "\nShowing the window, first screenful painted: " << ms(opening) << " (limit 50 ms) -> "
          << within(opening, 50) << Qt::endl;
    // Screenshots are saved only when VR_SCREENSHOT_DIR is set.
    const QString shots = qEnvironmentVariable("VR_SCREENSHOT_DIR");
    if (!shots.isEmpty())
        window.grab().save(QDir(shots).filePath(QStringLiteral("hareket_gezgini_duz.png")));

    if (wanted("scroll")) {
        // Scrolling to the end a page at a time, as the grid asks.
        const double before = residentMb();
        int reads = 0;
        Timing slowest;
        double peak = before;
        const Timing all = meanTime(1, [&] {
            while (model->canFetchMore()) {
                const Timing t = meanTime(1, [&] { model->fetchMore(); });
                slowest = t.wallMs > slowest.wallMs ? t : slowest;
                if (++reads % 400 == 0)
                    peak = qMax(peak, residentMb());
            }
        });
        // The grid is painted at the bottom and memory is sampled once more, so the reported peak
        // includes the fully loaded view.
        grid->scrollToBottom();
        grid->viewport()->repaint();
        peak = qMax(peak, residentMb());
        out() << "Scrolling to the end: " << reads << " reads by key, " << ms(all) << " in all, slowest read "
              << ms(slowest) << "; rows " << model->rowCount() << "; memory " << QString::number(before, 'f', 0)
              << " MB before, at most " << QString::number(peak, 'f', 0) << " MB on the way" << Qt::endl;
    }

    if (wanted("sorts")) {
        out() << "\nTitle sorts, first screenful painted (limits: 100 ms on code, date and number, 1.5 s on others):"
              << Qt::endl;
        QHeaderView *header = grid->horizontalHeader();
        // The ZA and AZ actions set the direction. Clicking each header section then sorts by that
        // column, starting from column 1.
        QAction *za = window.findChild<QAction *>(QStringLiteral("ZA"));
        QAction *az = window.findChild<QAction *>(QStringLiteral("AZ"));
        Timing worstIndexed, worstOther;
        for (const bool descending : {false, true}) {
            (descending ? za : az)->trigger();
            for (int c = 1; c < MovementBrowserModel::shownColumnCount(); ++c) {
                const Timing t = meanTime(1, [&] {
                    Q_EMIT header->sectionClicked(c);
                    grid->viewport()->repaint();
                });
                const QString field = MovementBrowserModel::fieldNames().at(c);
                // indexedOrder decides which limit a column's sort is held to: 100 ms when
                // indexed, 1.5 s otherwise.
                const bool indexed = MovementBrowserModel::indexedOrder(field);
                out() << "  " << MovementBrowserModel::title(c) << (descending ? " Z..A" : " A..Z") << ": " << ms(t)
                      << (indexed ? " (index)" : "") << Qt::endl;
                Timing &worst = indexed ? worstIndexed : worstOther;
                worst = t.wallMs > worst.wallMs ? t : worst;
                if (!shots.isEmpty() && field == u"TUTAR" && descending)
                    window.grab().save(QDir(shots).filePath(QStringLiteral("hareket_gezgini_tutar_za.png")));
            }
        }
        out() << "Worst indexed sort: " << ms(worstIndexed) << " (limit 100 ms) -> " << within(worstIndexed, 100)
              << "\nWorst other sort: " << ms(worstOther) << " (limit 1500 ms) -> " << within(worstOther, 1500)
              << Qt::endl;
        // Ascending order on GIZLI_NO is set again, so later parts start from the same order.
        az->trigger();
        Q_EMIT header->sectionClicked(int(MovementBrowserModel::fieldNames().indexOf(QStringLiteral("GIZLI_NO"))));
    }

    if (wanted("filters")) {
        // The limit is 2.5 times the plain scan. For example, a 400 ms scan gives 1000 ms.
        out() << "\nFilters, first matching screenful painted (limit 1 s and 2.5 x the plain scan, "
              << QString::number(2.5 * plainScan.wallMs, 'f', 0) << " ms):" << Qt::endl;
        // value(0) gives a default card when pickCards returns none, leaving the code empty.
        const QString busiest = pickCards().value(0).code;
        const QList<QPair<QString, QString>> filters{
            {QStringLiteral("wizard: code begins with the busiest card's"),
             QStringLiteral("([STOK_KODU]='") + busiest + QStringLiteral("*')")},
            {QStringLiteral("wizard: entries with an amount over 1000"),
             QStringLiteral("([GIREN] <> 0) AND ([TUTAR] > 1000)")},
            {QStringLiteral("wizard: a name that no row has (every row read)"), QStringLiteral("([CINSI]='ZZZYOK*')")},
            {QStringLiteral("party filter: a party with entries in a year"),
             QStringLiteral("((TARIHI >= '01.01.2020') AND (TARIHI <= '31.12.2020')) and (GIREN <> 0) and "
                            "(ISLEMYAPILAN = 'Cari')")},
            {QStringLiteral("party filter: a party no row has (every row read)"),
             QStringLiteral("(ISLEMYAPILAN = 'Yok Böyle')")},
        };
        Timing worstFilter;
        for (const auto &f : filters) {
            // The filter is compiled outside the timed lambda, so only setting it, reloading and
            // painting are measured.
            const auto compiled = RecordFilter::compile(f.second, QStringLiteral("stokhareketi"));
            const Timing t = meanTime(1, [&] {
                model->setFilter(compiled);
                model->reload();
                grid->viewport()->repaint();
            });
            // rowCount is the number of rows the model holds after the reload, not the total
            // number of matches.
            out() << "  " << f.first << ": " << ms(t) << "; rows read " << model->rowCount() << "; "
                  << QString::number(t.wallMs / plainScan.wallMs, 'f', 2) << " x the plain scan (cpu "
                  << QString::number(t.cpuMs / plainScan.cpuMs, 'f', 2) << " x)" << Qt::endl;
            worstFilter = t.wallMs > worstFilter.wallMs ? t : worstFilter;
            if (!shots.isEmpty() && f.first.startsWith(u"wizard: entries"))
                window.grab().save(QDir(shots).filePath(QStringLiteral("hareket_gezgini_suzulmus.png")));
        }
        out() << "Worst filter: " << ms(worstFilter) << " (limit 1000 ms) -> " << within(worstFilter, 1000) << "; "
              << QString::number(worstFilter.wallMs / plainScan.wallMs, 'f', 2) << " x the plain scan (limit 2.5)"
              << Qt::endl;
        window.newQuery();
    }

    if (wanted("last")) {
        // ">" on the whole list: one page read from the end, beside the first page of the same order.
        out() << "\n\">\" to the last row (limit: the time of one page, memory bounded):" << Qt::endl;
        // MBtn9 is the ">" button. Each order first times the first page from a reload, then the
        // jump, with resident memory before and after to show how much the jump holds.
        QPushButton *last = window.findChild<QPushButton *>(QStringLiteral("MBtn9"));
        for (const auto &[field, descending] : {std::pair{"GIZLI_NO", false}, std::pair{"TARIHI", true},
                                                std::pair{"STOK_KODU", false}, std::pair{"TUTAR", true}}) {
            model->setOrder(QString::fromLatin1(field), descending);
            const Timing first = meanTime(1, [&] {
                model->reload();
                grid->viewport()->repaint();
            });
            const double before = residentMb();
            const Timing jump = meanTime(1, [&] {
                last->click();
                grid->viewport()->repaint();
            });
            out() << "  " << field << (descending ? " Z..A" : " A..Z") << ": " << ms(jump) << "; first page "
                  << ms(first) << "; rows held " << model->rowCount() << "; memory " << QString::number(before, 'f', 0)
                  << " -> " << QString::number(residentMb(), 'f', 0) << " MB" << Qt::endl;
        }
        window.newQuery();
    }

    if (wanted("counts")) {
        // The in/out counts are taken over the whole table.
        const Timing counts = meanTime(1, [&] { MovementBrowserModel::inOutCounts(table); });
        out() << "\nIn/out counts: " << ms(counts) << " (limit 500 ms) -> " << within(counts, 500) << Qt::endl;
    }

    if (wanted("values")) {
        // The wizard's value lists of "Stok Kodu" (one value per card); the wizard is closed at once.
        setModalHandler([](QDialog *) { return int(QDialog::Rejected); });
        QAction *autoComplete = window.findChild<QAction *>(QStringLiteral("OtomatikTamamla"));
        // The list is switched on only if it is off, and the trigger after the timing switches it
        // off again. The stock browser's list below is handled the same way.
        if (!autoComplete->isChecked())
            autoComplete->trigger();
        const Timing values = meanTime(1, [&] { window.queryField(0); });
        autoComplete->trigger();
        out() << "Auto-complete list of \"Stok Kodu\" (" << kCards << " values) into the wizard: " << ms(values)
              << " (limit 1000 ms) -> " << within(values, 1000) << Qt::endl;
        setModalHandler({});
        Tstok_karti stock;
        stock.show();
        QAction *list = stock.findChild<QAction *>(QStringLiteral("stokotolist"));
        if (!list->isChecked())
            list->trigger();
        const Timing stockValues = meanTime(1, [&] { stock.chooseSearchColumn(0); });
        list->trigger();
        stock.close();
        out() << "Stock browser's automatic list of \"Stok No\" (" << kCards << " values): " << ms(stockValues)
              << " (limit 1000 ms) -> " << within(stockValues, 1000) << Qt::endl;
    }

    if (wanted("report")) {
        // A report over 100,000 listed movements: the rows read, then paginated.
        const auto first = RecordFilter::compile(QStringLiteral("([GIZLI_NO] <= 100000)"),
                                                 QStringLiteral("stokhareketi"));
        model->setFilter(first);
        model->reload();
        Report::RowSet rows(MovementBrowserModel::fieldNames());
        Report::PageModel pages;
        int progressCalls = 0;
        Timing reading, layout;
        const Timing report = meanTime(1, [&] {
            reading = meanTime(1, [&] {
                // Each row is appended to the RowSet, and returning true asks for the next row.
                model->forEachRow([&rows](const QVariantList &r, int) {
                    rows.appendRow(r);
                    return true;
                });
            });
            layout = meanTime(1, [&] {
                // Renders the detailed kind with the given number format and the current time. The
                // callback only counts how often layout reports progress.
                pages = MovementReports::render(MovementReports::Kind::Detailed, rows, QStringLiteral("#,###0.###"),
                                                QDateTime::currentDateTime(), [&](int) { ++progressCalls; });
            });
        });
        // When VR_BENCH_PAGES names a file, the page layout is dumped there for comparison with
        // another build.
        if (const QString dump = qEnvironmentVariable("VR_BENCH_PAGES"); !dump.isEmpty())
            writePages(pages, dump);
        out() << "\nDetailed report over " << rows.rowCount() << " listed movements, read and paginated: " << ms(report)
              << "; " << pages.pageCount() << " pages (limit 5000 ms) -> " << within(report, 5000) << "\n  reading "
              << ms(reading) << ", layout " << ms(layout) << ", layout progress reported " << progressCalls << " times"
              << Qt::endl;
        window.newQuery();
    }

    // Export is the last part, so when it is not wanted the window and database are closed and the
    // program ends here.
    if (!wanted("export")) {
        window.close();
        Database::close();
        return 0;
    }
    for (const Export::Format format : {Export::Format::Csv, Export::Format::Xlsx}) {
        const QString path = QDir::temp().filePath(QStringLiteral("vr_bench_hareketler.") + Export::fileSuffix(format));
        const double before = residentMb();
        bool ok = false;
        double peak = before;
        // The timing includes collecting every listed row into a RowSet. Memory is sampled after
        // the rows are held and before the file is written.
        const Timing t = meanTime(1, [&] {
            Report::RowSet rows(MovementBrowserModel::fieldNames());
            model->forEachRow([&rows](const QVariantList &r, int) {
                rows.appendRow(r);
                return true;
            });
            peak = residentMb();
            ok = Export::write(format, rows, {}, path);
        });
        out() << "Export of every listed movement to " << Export::formatName(format) << ": " << ms(t)
              << (ok ? "" : " FAILED") << " (limit 30000 ms) -> " << within(t, 30000) << "; memory "
              << QString::number(before, 'f', 0) << " MB before, " << QString::number(peak, 'f', 0)
              << " MB with the rows held" << Qt::endl;
        // The exported file is removed once its time has been printed.
        QFile::remove(path);
    }
    window.close();
    Database::close();
    return 0;
}
