/*
 * Checks Workspace, which points the datasets of data modules at one company. applyCompanySuffix
 * rewrites table names and query texts according to each dataset's tag. setUp does this for the
 * program's modules from the session and points the temporary module at the work file. DB_CLOSE
 * ends the database connection. SampleModule covers each tag case, and ErrorBoxRecorder collects
 * reported failures so they can be counted.
 */
#include "data/DataReport.h"
#include "data/TDATALAR.h"
#include "data/TDATAMOD_TMP.h"
#include "data/TDATA_TABLOLAR.h"
#include "data/Workspace.h"
#include "data/Session.h"
#include "platform/sqlite/Database.h"
#include "support/TestProgramDir.h"
#include "support/TestRegistry.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>

namespace {

// A module with one dataset of each kind the suffix step distinguishes.
class SampleModule : public DataModule
{
public:
    // Tag 2 on a table and tag 3 on a query get the company code. Tag 0, tag 5 and a query with
    // tag 2 are left alone. "busy" is a second tag 2 table placed after "notes".
    SampleModule()
    {
        table(QStringLiteral("notes"), 2, QStringLiteral("Notlar"));
        query(QStringLiteral("twice"), 3, QStringLiteral("select * from Notlar_%userid n join ref_Notlar_%userid r"));
        table(QStringLiteral("untagged"), 0, QStringLiteral("Adresler"));
        query(QStringLiteral("runtime"), 5, QStringLiteral("select * from x_%userid"));
        query(QStringLiteral("wrongTag"), 2, QStringLiteral("select %userid"));
        table(QStringLiteral("busy"), 2, QStringLiteral("gruplar"));
    }
};

struct ErrorBoxRecorder
{
    ErrorBoxRecorder()
    {
        // Each error box shown during the test is kept as "caption|text". The destructor clears
        // the hook when the recorder goes away.
        DataReport::setErrorBox(
            [this](const QString &caption, const QString &text) { shown << caption + u'|' + text; });
    }
    ~ErrorBoxRecorder() { DataReport::setErrorBox({}); }
    QStringList shown;
};

} // namespace

class TestWorkspace : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void suffixStepFollowsTheTags();
    void datasetThatRefusesIsReportedAndSkipped();
    void suffixStepLeavesTheEventLoopToItsCaller();
    void setUpReachesCompanyAndWorkTables();
    void closeEndsTheConnection();
};

void TestWorkspace::suffixStepFollowsTheTags()
{
    SampleModule m;
    // Every %userid in a tag 3 query is replaced, so both table names in "twice" get "_12".
    Workspace::applyCompanySuffix(m, QStringLiteral("12"));
    QCOMPARE(m.dataset(QStringLiteral("notes"))->tableName(), QStringLiteral("Notlar_12"));
    QCOMPARE(m.dataset(QStringLiteral("twice"))->sql(),
             QStringLiteral("select * from Notlar_12 n join ref_Notlar_12 r"));
    QCOMPARE(m.dataset(QStringLiteral("untagged"))->tableName(), QStringLiteral("Adresler"));
    QCOMPARE(m.dataset(QStringLiteral("runtime"))->sql(), QStringLiteral("select * from x_%userid"));
    QCOMPARE(m.dataset(QStringLiteral("wrongTag"))->sql(), QStringLiteral("select %userid"));
}

void TestWorkspace::datasetThatRefusesIsReportedAndSkipped()
{
    ErrorBoxRecorder errors;
    SampleModule m;
    // An active dataset refuses the new table name, which produces the single error checked below.
    m.dataset(QStringLiteral("notes"))->setActive(true);
    Workspace::applyCompanySuffix(m, QStringLiteral("3"));
    QCOMPARE(errors.shown.size(), 1);
    QVERIFY(errors.shown.first().startsWith(QStringLiteral("Hata|Hata Oluşan Tablo > Notlar\r\r\r\nHata > ")));
    QCOMPARE(m.dataset(QStringLiteral("notes"))->tableName(), QStringLiteral("Notlar"));
    // The step carries on after a failure, so "busy", which comes later in the module, still gets
    // "_3".
    QCOMPARE(m.dataset(QStringLiteral("busy"))->tableName(), QStringLiteral("gruplar_3"));
}

void TestWorkspace::suffixStepLeavesTheEventLoopToItsCaller()
{
    // Nothing queued may run while datasets are half re-pointed: the step only
    // reports progress, the caller decides what repaints.
    bool delivered = false;
    // A zero timer fires only when the event loop runs, so its flag shows whether the step
    // processed events.
    QTimer::singleShot(0, this, [&delivered] { delivered = true; });
    SampleModule m;
    int calls = 0;
    Workspace::applyCompanySuffix(m, QStringLiteral("12"), [&] {
        ++calls;
        QVERIFY(!delivered);
    });
    // Progress is reported once for each dataset.
    QCOMPARE(calls, int(m.datasets().size()));
    QVERIFY(!delivered);
    Workspace::applyCompanySuffix(m, QStringLiteral("13"));
    QVERIFY(!delivered);
    // QTRY_VERIFY runs the event loop, so the timer that was pending all along fires only now.
    QTRY_VERIFY(delivered);
}

void TestWorkspace::setUpReachesCompanyAndWorkTables()
{
    TestProgramDir dir;
    QVERIFY(dir.openCompanyList());
    QVERIFY(dir.createCompany(QStringLiteral("12"), QStringLiteral("Firma"), QStringLiteral("x")));
    session().companyCode = QStringLiteral("12");
    TDATALAR datalar;
    TDATA_TABLOLAR tablolar;
    TDATAMOD_TMP tmp;
    Workspace::setUp({&datalar, &tablolar, &tmp}, session());
    QCOMPARE(datalar.TNOTLAR->tableName(), QStringLiteral("Notlar_12"));
    QCOMPARE(datalar.TLISTNTLR->sql(), QStringLiteral("select * from Notlar_12\nWhere DURUM = FALSE"));
    QCOMPARE(tmp.thzhareket->databaseName(), session().workDir);
    QCOMPARE(tmp.thzhareket->tableName(), QStringLiteral("HizliHarket"));
    // Every query text of the modules runs against the company's tables.
    QSqlQuery q(Database::connection());
    for (DataModule *m : {static_cast<DataModule *>(&datalar), static_cast<DataModule *>(&tablolar)})
        for (Dataset *d : m->datasets()) {
            // Tag 5 texts keep %userid after the suffix step, so they cannot run yet and are
            // skipped.
            if (d->tag() == 5)
                continue;
            QString sql = d->selectText();
            // The :SHT and :SKN parameters are replaced with literals, so each text runs without
            // bound values.
            sql.replace(QStringLiteral(":SHT"), QStringLiteral("'2018-01-01'"))
                .replace(QStringLiteral(":SKN"), QStringLiteral("'A'"));
            QVERIFY2(q.exec(sql), qPrintable(d->objectName() + u": " + q.lastError().text()));
        }
    QSqlDatabase db = Database::connection();
    // Creating a table in the work schema shows that the work file is attached to the connection.
    QVERIFY(Database::exec(db, QStringLiteral("CREATE TABLE work.deneme (a)")));
}

void TestWorkspace::closeEndsTheConnection()
{
    TestProgramDir dir;
    QVERIFY(dir.openCompanyList());
    QVERIFY(Database::isOpen());
    Workspace::DB_CLOSE();
    QVERIFY(!Database::isOpen());
}

VR_TEST(TestWorkspace)
#include "tst_Workspace.moc"
