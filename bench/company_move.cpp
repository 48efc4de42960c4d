// Moving a generated company (by default 20,000 cards and 1,000,000
// movements) from its file to a server and back, with the time of each step
// and two floors measured in the same run: one pass reading every value of
// every table from the file, and the server's own copy of the rows into a new
// table (no parsing, no network).
//
//   VR_PG_CLUSTER=DIR bench_company_move [--cards N] [--movements N] [folder]
//
// DIR is a server started by tests/postgres/cluster.sh; a database of its own
// is made for the run and dropped after. The company is generated in a
// folder of its own (a move sets its file aside), by default
// vr_bench_company_move_<cards>_<movements> in the temp dir; an existing program
// folder given as folder is used as it is (give a copy). The company is
// moved back at the end, so the folder can be used again.

#include "bench/support/BenchCompany.h"
#include "data/CompanyCopy.h"
#include "data/CompanyFiles.h"
#include "data/CompanyList.h"
#include "data/Session.h"
#include "data/TableCatalogue.h"
#include "platform/sqlite/Database.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QUuid>

#include <sqlite3.h>

using namespace BenchCompany;

namespace {

QString readEnv(const QString &file, const QString &key)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(QByteArray(key.toUtf8() + '=')))
            return QString::fromUtf8(line.mid(key.size() + 1)).trimmed();
    return {};
}

QString loadAverage()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).section(u' ', 0, 2) : QString();
}

CompanyRow listed()
{
    for (const CompanyRow &row : CompanyList::load())
        if (row.KOD == kCode)
            return row;
    return {};
}

// Reads every value of every company table once, as the move's reading does.
double fileReadFloor(const QString &file)
{
    sqlite3 *db = nullptr;
    QElapsedTimer t;
    t.start();
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        return -1;
    qint64 touched = 0;
    for (const TableCatalogue::Table &table : TableCatalogue::companyTables()) {
        const QByteArray sql = "SELECT * FROM \"" + CompanyFiles::tableName(table.name, kCode).toUtf8() + '"';
        sqlite3_stmt *s = nullptr;
        sqlite3_prepare_v2(db, sql.constData(), -1, &s, nullptr);
        while (s && sqlite3_step(s) == SQLITE_ROW)
            for (int i = 0; i < sqlite3_column_count(s); ++i)
                touched += sqlite3_column_bytes(s, i);
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return touched >= 0 ? double(t.nsecsElapsed()) / 1e6 : -1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    const QString cluster = qEnvironmentVariable("VR_PG_CLUSTER");
    if (cluster.isEmpty() || !QFile::exists(cluster + QStringLiteral("/server.env"))) {
        out() << "set VR_PG_CLUSTER to a server folder started by tests/postgres/cluster.sh start DIR" << Qt::endl;
        return 2;
    }
    bool hasFolder = false;
    for (qsizetype i = 1; i < args.size(); ++i) {
        if (args.at(i) == u"--cards" || args.at(i) == u"--movements")
            ++i;
        else if (!args.at(i).startsWith(u'-'))
            hasFolder = true;
    }
    if (!hasFolder) {
        int cards = 20000;
        qint64 movements = 1000000;
        for (qsizetype i = 1; i + 1 < args.size(); ++i) {
            if (args.at(i) == u"--cards")
                cards = args.at(i + 1).toInt();
            if (args.at(i) == u"--movements")
                movements = args.at(i + 1).toLongLong();
        }
        args << QDir::temp().filePath(QStringLiteral("vr_bench_company_move_%1_%2").arg(cards).arg(movements));
    }
    if (const int rc = start(args, QStringLiteral("bench_company_move")))
        return rc;
    Database::close();
    QString error;
    if (!CompanyList::openConnection(&error)) {
        fail(error);
        return 1;
    }

    qputenv("PGPASSFILE", QFile::encodeName(cluster + QStringLiteral("/pgpass")));
    const QString env = cluster + QStringLiteral("/server.env");
    ServerAddress base{readEnv(env, QStringLiteral("VR_PG_HOST")), readEnv(env, QStringLiteral("VR_PG_PORT")).toInt(),
                       readEnv(env, QStringLiteral("VR_PG_DATABASE")), readEnv(env, QStringLiteral("VR_PG_USER"))};
    ServerAddress server = base;
    server.database = QStringLiteral("vr_bench_") + QUuid::createUuid().toString(QUuid::Id128).left(12);
    const QString admin = QStringLiteral("bench-admin");
    if (!ServerDatabase::open(base, {}, &error, admin)) {
        fail(error);
        return 1;
    }
    {
        QSqlDatabase db = Database::connection(admin);
        if (!Database::exec(db, QStringLiteral("CREATE DATABASE ") + server.database, &error)) {
            fail(error);
            return 1;
        }
    }

    CompanyRow row = listed();
    if (row.onServer()) {
        out() << "the company is listed on a server from an earlier run; give a fresh copy of the folder" << Qt::endl;
        return 1;
    }
    const QString file = session().dataDir() + u'/'
        + CompanyFiles::perCompanyFileName(QString::fromLatin1(TableCatalogue::kTemplateFileName), kCode);
    out() << "company file " << file << ", " << QFileInfo(file).size() / (1024 * 1024) << " MB; load " << loadAverage()
          << Qt::endl;

    // Step times from the move's own points.
    QElapsedTimer clock;
    QList<QPair<QString, double>> steps;
    CompanyCopy::setStepHook([&](const QString &step) {
        if (!step.startsWith(QStringLiteral("table:")) || step == u"table:stokhareketi"
            || step == u"table:anastokgirisi")
            steps.append({step, double(clock.nsecsElapsed()) / 1e6});
    });
    const auto printSteps = [&] {
        double last = 0;
        for (const auto &[name, at] : std::as_const(steps)) {
            out() << QStringLiteral("    %1 at %2 ms (+%3)").arg(name, -22).arg(at, 9, 'f', 0).arg(at - last, 7, 'f', 0)
                  << Qt::endl;
            last = at;
        }
        steps.clear();
    };

    const double readFloor = fileReadFloor(file);
    clock.start();
    const CompanyCopy::MoveResult there = CompanyCopy::moveToServer(row, server, {});
    const double toServer = double(clock.nsecsElapsed()) / 1e6;
    if (!there.moved) {
        out() << "move to the server failed: " << there.error << "\n" << there.mismatches.join(u'\n') << Qt::endl;
        return 1;
    }
    out() << QStringLiteral("file -> server: %1 rows in %2 ms (load %3)")
                 .arg(there.rows)
                 .arg(toServer, 0, 'f', 0)
                 .arg(loadAverage())
          << Qt::endl;
    printSteps();

    // The server's own copy of the movements into a new table: its write floor.
    double serverFloor = -1;
    {
        const QString conn = QStringLiteral("bench-floor");
        if (ServerDatabase::open(server, {}, &error, conn)) {
            QSqlDatabase db = Database::connection(conn);
            QElapsedTimer t;
            t.start();
            if (Database::exec(db, QStringLiteral("CREATE TABLE floor_copy AS SELECT * FROM stokhareketi_") + kCode,
                               &error))
                serverFloor = double(t.nsecsElapsed()) / 1e6;
            Database::exec(db, QStringLiteral("DROP TABLE floor_copy"));
        }
        Database::close(conn);
    }
    out() << QStringLiteral("  floors: reading every value of the file %1 ms; the server copying its movement table "
                            "into a new one %2 ms")
                 .arg(readFloor, 0, 'f', 0)
                 .arg(serverFloor, 0, 'f', 0)
          << Qt::endl;

    row = listed();
    clock.start();
    const CompanyCopy::MoveResult back = CompanyCopy::moveToFile(row, {});
    const double toFile = double(clock.nsecsElapsed()) / 1e6;
    if (!back.moved) {
        out() << "move back failed: " << back.error << "\n" << back.mismatches.join(u'\n') << Qt::endl;
        return 1;
    }
    out() << QStringLiteral("server -> file: %1 rows in %2 ms (load %3)")
                 .arg(back.rows)
                 .arg(toFile, 0, 'f', 0)
                 .arg(loadAverage())
          << Qt::endl;
    printSteps();
    out() << QStringLiteral("  floor: reading every value of the new file %1 ms").arg(fileReadFloor(file), 0, 'f', 0)
          << Qt::endl;

    // The folder is ready for the next run: the set-aside copy goes, and so does the database.
    if (!there.setAside.isEmpty())
        QDir(there.setAside).removeRecursively();
    {
        QSqlDatabase db = Database::connection(admin);
        Database::exec(db,
                       QStringLiteral("DROP DATABASE IF EXISTS ") + server.database + QStringLiteral(" WITH (FORCE)"));
    }
    Database::close(admin);
    return 0;
}
