// The stock browser on a generated company (by default 20,000 cards): the
// window shown with its first screenful painted, a search ("M*" on each of the
// nine search columns with two check lists ticked) until the narrowed grid is
// painted, a title sort on each shown column, and the last row.
//
//   bench_stock_browser [--cards N] [--movements N] [folder]
//
// The company is the one bench_stock_figures generates (same folder): when it
// is missing, that benchmark is run first (it sits beside this one) to make it.
// The generated cards carry no unit, class or group definitions; the bench
// adds two of each (names the cards use) for the time of the run and removes
// them again.

#include "bench/support/BenchCompany.h"
#include "data/CompanyList.h"
#include "data/Session.h"
#include "data/TDATA_TABLOLAR.h"
#include "data/Workspace.h"
#include "dialogs/Messages.h"
#include "platform/sqlite/Database.h"
#include "stock/browser/Tstok_karti.h"
#include "stock/core/StockBrowserModel.h"
#include "stock/core/StockSearch.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTextStream>

#include <algorithm>
#include <functional>

using namespace BenchCompany;

namespace {

bool exec(const QString &sql)
{
    QSqlQuery q(Database::connection());
    const bool ok = q.exec(sql);
    q.finish();
    return ok;
}

QStringList firstValues(const QString &column, int n)
{
    QStringList values;
    QSqlQuery q(Database::connection());
    if (q.exec(QStringLiteral("SELECT DISTINCT %1 FROM anastokgirisi_%2 WHERE %1 <> '' ORDER BY %1 LIMIT %3")
                   .arg(column, kCode)
                   .arg(n))) {
        while (q.next())
            values.append(q.value(0).toString());
    }
    q.finish();
    return values;
}

QString ms(const Timing &t)
{
    return QString::number(t.wallMs, 'f', 2) + QStringLiteral(" ms (cpu ") + QString::number(t.cpuMs, 'f', 2)
        + QStringLiteral(")");
}

QString verdict(const Timing &t, double limit)
{
    return t.wallMs <= limit ? QStringLiteral("within")
        : t.cpuMs <= limit   ? QStringLiteral("within on cpu, machine busy")
                             : QStringLiteral("OVER");
}

// The process's resident memory, in MiB.
long residentMiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong() / 1024;
    }
    return -1;
}

void tick(QListWidget *list, const QString &entry, bool on)
{
    for (int i = 0; i < list->count(); ++i) {
        if (list->item(i)->text() == entry)
            list->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (const int failed = start(app.arguments(), QStringLiteral("bench_stock_browser")))
        return failed;
    TDATA_TABLOLAR tablolar;
    // The company files are attached already; the module only needs its table names.
    Workspace::applyCompanySuffix(tablolar, kCode);
    // "Nothing found" would wait for an answer: the bench answers every message.
    int messages = 0;
    Msg::setResponder([&messages](const Msg::Message &) {
        ++messages;
        return Msg::Answer{Msg::Ok, {}};
    });

    // Two units and two classes the generated cards use, as definitions for the check lists.
    const QStringList units = firstValues(QStringLiteral("BIRIMI"), 2);
    const QStringList classes = firstValues(QStringLiteral("SINIFI"), 2);
    const QStringList groups = firstValues(QStringLiteral("GRUBU"), 2);
    for (const QString &u : units)
        exec(QStringLiteral("INSERT INTO birimtanimlari_%1 VALUES ('%2')").arg(kCode, u));
    for (const QString &c : classes)
        exec(QStringLiteral("INSERT INTO siniflar_%1 VALUES ('%2')").arg(kCode, c));
    for (const QString &g : groups)
        exec(QStringLiteral("INSERT INTO gruplar_%1 VALUES ('%2')").arg(kCode, g));
    out() << "Cards: " << kCards << "; ticked units " << units.join(u',') << ", classes " << classes.join(u',')
          << ", groups " << groups.join(u',') << Qt::endl;

    const bool hadGridSettings = QFile::exists(session().gridSettingsPath());
    Tstok_karti window;
    window.resize(1200, 800);
    QTableView *grid = window.grid();
    // Warm the file cache once, as a running program has it.
    window.show();
    window.close();

    {
        // The floor: the first page of the code order straight from its key index.
        const QList<Timing> floor = bestTimes(
            5, {[&] {
                readThrough(
                    QStringLiteral("SELECT k.rid, c.STOK_KODU FROM stokanahtar_%1 k INDEXED BY "
                                   "ix_stokanahtar_%1_STOK_KODU CROSS JOIN anastokgirisi_%1 c ON c.rowid = k.rid "
                                   "ORDER BY k.k_STOK_KODU LIMIT %2")
                        .arg(kCode)
                        .arg(StockBrowserModel::kPageSize),
                    {});
            }});
        out() << "Floor (a page of the code order from its key index): " << floor.at(0).text(0, 2) << Qt::endl;
    }
    const Timing opening = meanTime(1, [&] {
        window.show();
        window.repaint();
    });
    out() << "Showing the window, first screenful painted: " << ms(opening) << " (target 20 ms) -> "
          << verdict(opening, 20) << "; rows read " << window.model()->rowCount() << Qt::endl;

    // A picture of the window as shown, when VR_SCREENSHOT_DIR names a folder.
    const QString shots = qEnvironmentVariable("VR_SCREENSHOT_DIR");
    if (!shots.isEmpty())
        window.grab().save(QDir(shots).filePath(QStringLiteral("stok_karti_%1_cards.png").arg(kCards)));

    auto *unitList = window.findChild<QListWidget *>(QStringLiteral("chkBirim"));
    auto *classList = window.findChild<QListWidget *>(QStringLiteral("chkSinif"));
    auto *field = window.findChild<QComboBox *>(QStringLiteral("aranan_bilgi"));
    auto *run = window.findChild<QPushButton *>(QStringLiteral("MBtn11"));
    auto *clear = window.findChild<QPushButton *>(QStringLiteral("MBtn12"));
    if (!window.findChild<QAction *>(QStringLiteral("stokjoker"))->isChecked())
        window.findChild<QAction *>(QStringLiteral("stokjoker"))->trigger();

    out() << "\nSearch \"M\" with the joker, " << units.size() << " units and " << classes.size()
          << " classes ticked, until the grid is painted:" << Qt::endl;
    Timing worstSearch;
    const auto &columns = StockSearch::searchColumns();
    for (int c = 0; c < columns.size(); ++c) {
        window.chooseSearchColumn(c);
        for (const QString &u : units)
            tick(unitList, u, true);
        for (const QString &k : classes)
            tick(classList, k, true);
        field->setEditText(QStringLiteral("M"));
        const int before = messages;
        const Timing t = meanTime(1, [&] {
            run->click();
            grid->viewport()->repaint();
        });
        out() << "  " << columns.at(c).caption << ": " << ms(t) << "; rows read " << window.model()->rowCount()
              << (messages > before ? " (nothing found: full list again)" : "") << Qt::endl;
        if (t.wallMs > worstSearch.wallMs)
            worstSearch = t;
        clear->click();
    }
    // The generated codes and names begin with "S": a search that finds every card.
    for (int c : {0, 1}) {
        window.chooseSearchColumn(c);
        for (const QString &u : units)
            tick(unitList, u, true);
        for (const QString &k : classes)
            tick(classList, k, true);
        field->setEditText(QStringLiteral("s"));
        const Timing t = meanTime(1, [&] {
            run->click();
            grid->viewport()->repaint();
        });
        out() << "  " << columns.at(c).caption << " \"s\" (every card passes): " << ms(t) << "; rows read "
              << window.model()->rowCount() << Qt::endl;
        if (t.wallMs > worstSearch.wallMs)
            worstSearch = t;
        clear->click();
    }
    out() << "Worst search: " << ms(worstSearch) << " (target 50 ms) -> " << verdict(worstSearch, 50) << Qt::endl;

    out() << "\nTitle sort, until the grid is painted:" << Qt::endl;
    Timing worstSort;
    QHeaderView *header = grid->horizontalHeader();
    for (const bool descending : {false, true}) {
        auto *za = window.findChild<QAction *>(QStringLiteral("szasirala"));
        if (za->isChecked() != descending)
            za->trigger();
        for (int c = 0; c < StockBrowserModel::shownColumnCount(); ++c) {
            const Timing t = meanTime(1, [&] {
                Q_EMIT header->sectionClicked(c);
                grid->viewport()->repaint();
            });
            out() << "  " << StockBrowserModel::title(c) << (descending ? " Z-a" : "") << ": " << ms(t) << Qt::endl;
            if (t.wallMs > worstSort.wallMs)
                worstSort = t;
        }
        if (descending)
            za->trigger(); // leave the setting as found
    }
    out() << "Worst sort: " << ms(worstSort) << " (target 50 ms) -> " << verdict(worstSort, 50) << Qt::endl;

    Q_EMIT header->sectionClicked(0);
    {
        // Scrolling down to the end, a page at a time as the grid asks.
        int reads = 0;
        Timing worstRead;
        const Timing all = meanTime(1, [&] {
            while (window.model()->canFetchMore()) {
                const Timing t = meanTime(1, [&] { window.model()->fetchMore(); });
                worstRead = t.wallMs > worstRead.wallMs ? t : worstRead;
                ++reads;
            }
        });
        out() << "\nScrolling to the end: " << reads << " reads, " << ms(all) << " in all, slowest read "
              << ms(worstRead) << "; memory then " << residentMiB() << " MiB (target 80 MiB)" << Qt::endl;
        Q_EMIT header->sectionClicked(0);
    }
    const Timing last = meanTime(1, [&] {
        window.findChild<QPushButton *>(QStringLiteral("MBtn9"))->click();
        grid->viewport()->repaint();
    });
    out() << "\nLast row (\">>\", every row read): " << ms(last) << "; rows " << window.model()->rowCount() << Qt::endl;

    // The plan of the opening page.
    QSqlQuery plan(Database::connection());
    StockBrowserModel probe;
    probe.setTable(QStringLiteral("anastokgirisi_") + kCode);
    probe.reload(); // brings the sort keys in, as the window does
    if (plan.prepare(QStringLiteral("EXPLAIN QUERY PLAN ") + probe.selectText())) {
        plan.addBindValue(StockBrowserModel::kPageSize);
        if (plan.exec()) {
            out() << "Plan of the opening page:";
            while (plan.next())
                out() << " [" << plan.value(3).toString() << ']';
            out() << Qt::endl;
        }
    }
    plan.finish();

    window.close();
    for (const QString &u : units)
        exec(QStringLiteral("DELETE FROM birimtanimlari_%1 WHERE BIRIMADI = '%2'").arg(kCode, u));
    for (const QString &c : classes)
        exec(QStringLiteral("DELETE FROM siniflar_%1 WHERE SINIF = '%2'").arg(kCode, c));
    for (const QString &g : groups)
        exec(QStringLiteral("DELETE FROM gruplar_%1 WHERE GRUP_ADI = '%2'").arg(kCode, g));
    if (!hadGridSettings)
        QFile::remove(session().gridSettingsPath());
    Msg::setResponder({});
    Database::close();
    return 0;
}
