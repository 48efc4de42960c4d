/*
 * Runs data-layer code on both the file engine and the server engine, with one test body and a row
 * per engine. The rows come from EngineCompany::engines() or from _data functions that add an
 * engine column. Each test gates its row with VR_REQUIRE_ENGINE on the shared TestServer, builds
 * an EngineCompany for that engine and writes its rows inside a WriteTransaction. It then reads
 * them back through Statement, the record-number helpers, the stock figures, StockMovementList,
 * StockBrowserModel, RecordFilter or CardStore, and compares exact values. Turkish and other
 * non-ASCII text runs through most tests so that differences in text handling show.
 */
#include "EngineCompany.h"
#include "TestServer.h"

#include "data/RecordFilter.h"
#include "data/RecordHelpers.h"
#include "data/RowWriters.h"
#include "data/SqlSupport.h"
#include "data/StockFigures.h"
#include "data/StockMovementList.h"
#include "data/WorkTables.h"
#include "data/WriteTransaction.h"
#include "platform/sqlite/Database.h"
#include "platform/sqlite/Statement.h"
#include "platform/text/TurkishText.h"
#include "stock/core/CardStore.h"
#include "stock/core/StockBrowserModel.h"
#include "support/TestRegistry.h"

#include <QAbstractItemModelTester>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

// The data layer's paths run on both engines: one body per test, a row per
// engine. What the server does differently stays inside the data layer.
class TestEngineDataLayer : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestServer> m_server;

    // Builds a complete movement in which TUTAR is (in + out) times price, so an entry of 3 at 2
    // gives 6 and an exit of 1.5 at 4 also gives 6.
    static TStokHareketAllOf movement(int n, const QString &code, const QDate &date, double in, double out,
                                      double price)
    {
        TStokHareketAllOf m;
        m.GIZLI_NO = n;
        m.STOK_KODU = code;
        m.CINSI = u"Çiğ İpek Şal"_s;
        m.TARIHI = date;
        m.ISLEMYAPILAN = u"Cari"_s;
        m.EVRAKNO = u"E"_s;
        m.GIREN = Currency::fromDouble(in);
        m.CIKAN = Currency::fromDouble(out);
        m.FIYAT = Currency::fromDouble(price);
        m.TUTAR = Currency::fromDouble((in + out) * price);
        m.ISLEMCINSI = u"NORMAL"_s;
        m.KAYNAK = u"Stok"_s;
        m.BIRIMI = u"ADET"_s;
        return m;
    }

private Q_SLOTS:
    void initTestCase() { m_server = std::make_unique<TestServer>(); }
    void cleanupTestCase() { m_server.reset(); }

    void statementReadsAndWritesEveryType_data() { EngineCompany::engines(); }
    void statementReadsAndWritesEveryType()
    {
        QFETCH(QString, engine);
        VR_REQUIRE_ENGINE(engine, *m_server);
        EngineCompany c(engine, m_server.get());
        QVERIFY2(c.ready, qPrintable(c.reason));
        const QString t = c.table(u"stokhareketi"_s);
        {
            WriteTransaction tx;
            // One prepared statement is rebound and run again for each of the three rows.
            Database::Statement insert(u"INSERT INTO "_s + t
                                       + u" (GIZLI_NO, STOK_KODU, CINSI, TARIHI, GIREN, CIKAN, NORMAL_DEGIL, EVRAKNO) "
                                         "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"_s);
            QVERIFY2(insert.isValid(), qPrintable(insert.error()));
            const auto row = [&](double n, const QString &code, const QString &date, double in, double out, bool flag,
                                 const QString &doc) {
                insert.bind(0, n);
                insert.bind(1, code);
                insert.bind(2, u"Çığ ÖŞÜ İı"_s);
                // An empty date is bound as NULL, so the second row has no date on either engine.
                if (date.isEmpty())
                    insert.bindNull(3);
                else
                    insert.bind(3, date);
                insert.bind(4, in);
                insert.bind(5, out);
                // The flag is bound as the number 1.0 or 0.0 and read back below with number().
                insert.bind(6, flag ? 1.0 : 0.0);
                insert.bind(7, doc);
                return insert.exec();
            };
            QVERIFY2(row(1, u"A1"_s, u"2024-01-05"_s, 2.5, 0, false, u"E?1"_s), qPrintable(insert.error()));
            QVERIFY2(row(2, u"A1"_s, {}, 0, 1.25, true, {}), qPrintable(insert.error()));
            QVERIFY2(row(3, u"B"_s, u"2024-02-01"_s, 1e6, 0, false, {}), qPrintable(insert.error()));
            QVERIFY(tx.commit());
        }
        // A "?" inside quotes is text, not a placeholder.
        Database::Statement q(u"SELECT GIZLI_NO, CINSI, TARIHI, GIREN, CIKAN, NORMAL_DEGIL, EVRAKNO FROM "_s + t
                              + u" WHERE STOK_KODU = ? AND EVRAKNO <> 'a?b' ORDER BY GIZLI_NO LIMIT ?"_s);
        QVERIFY2(q.isValid(), qPrintable(q.error()));
        // Only two placeholders count: STOK_KODU at 0 and the LIMIT at 1. With -1 as the limit,
        // both A1 rows come back in GIZLI_NO order, and the B row is left out by its code.
        q.bind(0, u"A1"_s);
        q.bindLimit(1, -1);
        QVERIFY2(q.next(), qPrintable(q.error()));
        QCOMPARE(q.number(0), 1.0);
        QCOMPARE(q.text(1), u"Çığ ÖŞÜ İı"_s);
        // The date column reads back as the raw text 2024-01-05.
        QCOMPARE(QByteArray(q.utf8(2).data(), qsizetype(q.utf8(2).size())), "2024-01-05"_ba);
        QCOMPARE(q.number(3), 2.5);
        QCOMPARE(q.number(5), 0.0);
        QCOMPARE(q.text(6), u"E?1"_s);
        QVERIFY(q.next());
        // The second row's NULL date reads as null, and as 0.0 through number(); its CIKAN in
        // column 4 is 1.25 and its flag in column 5 is 1.0.
        QVERIFY(q.isNull(2));
        QCOMPARE(q.number(2), 0.0);
        QCOMPARE(q.number(4), 1.25);
        QCOMPARE(q.number(5), 1.0);
        QVERIFY(!q.next());
        QVERIFY(!q.failed());
        // Run again with a limit.
        q.reset();
        // Only the limit is rebound after reset, so finding exactly one row requires the code
        // binding to survive the reset.
        q.bindLimit(1, 1);
        int rows = 0;
        while (q.next())
            ++rows;
        QCOMPARE(rows, 1);
        QVERIFY(!q.failed());

        Database::Statement wrong(u"SELECT * FROM yok_7"_s);
        // An engine may report the missing table either when preparing or only when stepping, so
        // either outcome passes as long as an error text is set.
        QVERIFY(!wrong.isValid() || !wrong.next());
        QVERIFY(!wrong.error().isEmpty());
    }

    // A batch of movements with its record numbers, committed or rolled back
    // as one.
    void movementBatchIsWhollyThereOrAbsent_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("commit");
        for (const QString &e : {u"file"_s, u"server"_s}) {
            QTest::addRow("%s committed", qPrintable(e)) << e << true;
            QTest::addRow("%s rolled back", qPrintable(e)) << e << false;
        }
    }
    void movementBatchIsWhollyThereOrAbsent()
    {
        QFETCH(QString, engine);
        QFETCH(bool, commit);
        VR_REQUIRE_ENGINE(engine, *m_server);
        EngineCompany c(engine, m_server.get());
        QVERIFY2(c.ready, qPrintable(c.reason));
        {
            WriteTransaction tx(u"test"_s);
            QVERIFY(tx.isActive());
            // In a fresh company the first draw is 1, and all three movements share that number.
            const int n = GetRecID(u"ref_stokhareketi"_s);
            QCOMPARE(n, 1);
            for (int i = 0; i < 3; ++i)
                QCOMPARE(insertMovement(movement(n, u"K"_s + QString::number(i), QDate(2024, 3, 1 + i), 2, 0, 10),
                                        TableRow::Texts::Cleaned),
                         1);
            // A work table row in the same transaction.
            QVERIFY(CreateTempTable(9));
            // The work row is written through the open transaction alongside the movements.
            BakiyeRowWriter work;
            QVERIFY2(work.isValid(), qPrintable(work.error()));
            BakiyeRow r;
            r.STOKKODU = u"K0"_s;
            r.BAKIYE = Currency::fromDouble(2);
            QVERIFY2(work.append(r), qPrintable(work.error()));
            if (commit)
                QVERIFY2(tx.commit(), qPrintable(tx.error()));
            else
                tx.rollback();
        }
        QCOMPARE(EngineCompany::scalar(u"SELECT COUNT(*) FROM "_s + c.table(u"stokhareketi"_s)).toInt(),
                 commit ? 3 : 0);
        // After a rollback the counter reads 0 and the CINSI lookup finds no row, which gives an
        // empty string; after a commit the counter holds 1.
        QCOMPARE(GetRecordIDValue(u"ref_stokhareketi"_s), commit ? 1 : 0);
        QCOMPARE(
            EngineCompany::scalar(u"SELECT CINSI FROM "_s + c.table(u"stokhareketi"_s) + u" WHERE STOK_KODU = 'K1'"_s)
                .toString(),
            commit ? u"Çiğ İpek Şal"_s : QString());
    }

    // A batch draws its record numbers in one go: the first is returned, the
    // counter holds the last, single draws go on after it, a rolled-back
    // block gives its numbers back, and an emptied counter starts at 1.
    void recordNumbersInABlockFollowOneAnother_data() { EngineCompany::engines(); }
    void recordNumbersInABlockFollowOneAnother()
    {
        QFETCH(QString, engine);
        VR_REQUIRE_ENGINE(engine, *m_server);
        EngineCompany c(engine, m_server.get());
        QVERIFY2(c.ready, qPrintable(c.reason));
        const QString counter = u"ref_stokhareketi"_s;
        bool ok = false;
        // Drawing 3 returns the first number, 1, and leaves 3 in the counter, so the next single
        // draw gives 4.
        QCOMPARE(GetRecIDs(counter, 3, &ok), 1);
        QVERIFY(ok);
        QCOMPARE(GetRecordIDValue(counter), 3);
        QCOMPARE(GetRecID(counter), 4);
        {
            WriteTransaction tx(u"test"_s);
            QVERIFY(tx.isActive());
            // Inside a transaction a block of 1000 starts at 5 and moves the counter to 1004; the
            // rollback returns it to 4.
            QCOMPARE(GetRecIDs(counter, 1000, &ok), 5);
            QCOMPARE(GetRecordIDValue(counter), 1004);
            tx.rollback();
        }
        QCOMPARE(GetRecordIDValue(counter), 4);
        // A count of 0 draws nothing: it returns 0, sets ok to false and leaves the counter at 4.
        QCOMPARE(GetRecIDs(counter, 0, &ok), 0);
        QVERIFY(!ok);
        QCOMPARE(GetRecordIDValue(counter), 4);
        QSqlDatabase db = Database::connection();
        // With the counter's row deleted, a block of 2 starts again at 1 and leaves 2, so the next
        // draw gives 3.
        QVERIFY(Database::exec(db, u"DELETE FROM "_s + c.table(counter)));
        QCOMPARE(GetRecIDs(counter, 2, &ok), 1);
        QVERIFY(ok);
        QCOMPARE(GetRecordIDValue(counter), 2);
        QCOMPARE(GetRecID(counter), 3);
    }

    // Rows of a work table through the hot-loop writer, with every kind of column.
    void workRowsKeepTheirValues_data() { EngineCompany::engines(); }
    void workRowsKeepTheirValues()
    {
        QFETCH(QString, engine);
        VR_REQUIRE_ENGINE(engine, *m_server);
        EngineCompany c(engine, m_server.get());
        QVERIFY2(c.ready, qPrintable(c.reason));
        QVERIFY(CreateTempTable(4));
        {
            WriteTransaction tx;
            WorkRowWriter w(u"HizliHarket"_s);
            QVERIFY2(w.isValid(), qPrintable(w.error()));
            for (int i = 0; i < 500; ++i) {
                // The set calls chain, and the same writer is reused for all 500 rows; KRITIK is
                // never set.
                w.set("STOK_KODU", u"S"_s + QString::number(i))
                    .set("CINSI", u"Şeker Ğ"_s)
                    .set("MIKTAR", Currency::fromDouble(i * 0.5))
                    .set("DRM", i % 2 == 0);
                QVERIFY2(w.append(), qPrintable(w.error()));
            }
            QVERIFY(tx.commit());
        }
        const QString t = SqlSupport::workTable(u"HizliHarket"_s);
        QCOMPARE(EngineCompany::scalar(u"SELECT COUNT(*) FROM "_s + t).toInt(), 500);
        // MIKTAR is i * 0.5 for i from 0 to 499, so the sum is 0.5 * (499 * 500 / 2) = 62375.
        QCOMPARE(EngineCompany::scalar(u"SELECT SUM(MIKTAR) FROM "_s + t).toDouble(), 0.5 * 499 * 500 / 2);
        Database::Statement q(u"SELECT DRM, KRITIK, CINSI FROM "_s + t + u" WHERE STOK_KODU = ?"_s);
        q.bind(0, u"S2"_s);
        QVERIFY(q.next());
        // S2 has the even i = 2, so DRM reads 1.0, while the unset KRITIK stays NULL.
        QCOMPARE(q.number(0), 1.0);
        QVERIFY(q.isNull(1));
        QCOMPARE(q.text(2), u"Şeker Ğ"_s);
    }

    // The balances, the all-cards pass and one stock's movement pages agree
    // with the movements written.
    void figuresFollowTheMovements_data() { EngineCompany::engines(); }
    void figuresFollowTheMovements()
    {
        QFETCH(QString, engine);
        VR_REQUIRE_ENGINE(engine, *m_server);
        EngineCompany c(engine, m_server.get());
        QVERIFY2(c.ready, qPrintable(c.reason));
        {
            WriteTransaction tx;
            int n = 0;
            // Stock A gets, on each of 20 days, an entry of 3 at 2 and an exit of 1.5 at 4, plus
            // one undated entry of 1 at 2: 41 movements in all.
            for (int day = 1; day <= 20; ++day) {
                QCOMPARE(insertMovement(movement(++n, u"A"_s, QDate(2024, 1, day), 3, 0, 2), TableRow::Texts::Cleaned),
                         1);
                QCOMPARE(
                    insertMovement(movement(++n, u"A"_s, QDate(2024, 1, day), 0, 1.5, 4), TableRow::Texts::Cleaned), 1);
            }
            QCOMPARE(insertMovement(movement(++n, u"A"_s, {}, 1, 0, 2), TableRow::Texts::Cleaned), 1);
            // Exits only: its average entry price divides by nothing.
            QCOMPARE(insertMovement(movement(++n, u"B"_s, QDate(2024, 2, 1), 0, 2, 5), TableRow::Texts::Cleaned), 1);
            QVERIFY(tx.commit());
        }
        Currency balance, critical;
        QString error;
        QVERIFY2(GetStokBakiye(u"A"_s, balance, critical, &error), qPrintable(error));
        QCOMPARE(balance, Currency::fromDouble(20 * 3 + 1 - 20 * 1.5));
        QVERIFY2(GetStokBakiye(u"B"_s, balance, critical, &error), qPrintable(error));
        QCOMPARE(balance, Currency::fromDouble(-2));

        QHash<QString, StockTotals> all;
        QVERIFY2(GetAllStockTotals(all, {}, {}, &error), qPrintable(error));
        QCOMPARE(all.size(), 2);
        // A's entries are 61 pieces for 20 * 6 + 2 = 122, an average of 122 / 61 = 2, and its
        // exits are 20 * 1.5 = 30; B's only exit is 2 at 5, an amount of 10.
        QCOMPARE(all[u"A"_s].entries.quantity, Currency::fromDouble(61));
        QCOMPARE(all[u"A"_s].entries.amount, Currency::fromDouble(122));
        QCOMPARE(all[u"A"_s].entries.average, Currency::fromDouble(2));
        QCOMPARE(all[u"A"_s].exits.quantity, Currency::fromDouble(30));
        // B has no entries, so its quantity and average stay the empty Currency rather than coming
        // from a division by zero.
        QCOMPARE(all[u"B"_s].entries.quantity, Currency());
        QCOMPARE(all[u"B"_s].entries.average, Currency());
        QCOMPARE(all[u"B"_s].exits.amount, Currency::fromDouble(10));
        // Limiting the dates to 1 to 10 January keeps ten entries of 3, 30 in all, and leaves out
        // the undated entry.
        QVERIFY2(GetAllStockTotals(all, QDate(2024, 1, 1), QDate(2024, 1, 10), &error), qPrintable(error));
        QCOMPARE(all[u"A"_s].entries.quantity, Currency::fromDouble(30));

        QList<StockMovementList::Key> keys;
        QVERIFY2(StockMovementList::keys(u"A"_s, keys, &error), qPrintable(error));
        // There are 41 keys, the undated movement first and then the 40 dated ones, so keys.at(1)
        // is 1 January.
        QCOMPARE(keys.size(), 41);
        QVERIFY(!keys.first().date.isValid()); // the undated one first
        QCOMPARE(keys.at(1).date, QDate(2024, 1, 1));
        QList<QVariantList> rows;
        // Rows are fetched by rowId; column 1 is CINSI and column 2 the date.
        QVERIFY2(StockMovementList::rows({keys.at(1).rowId, keys.last().rowId}, rows, &error), qPrintable(error));
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.at(0).at(2).toDate(), QDate(2024, 1, 1));
        QCOMPARE(rows.at(0).at(1).toString(), u"Çiğ İpek Şal"_s);
        QCOMPARE(rows.at(1).at(2).toDate(), QDate(2024, 1, 20));

        int count = 0;
        QVERIFY2(StockMovementList::count(u"A"_s, StockMovementList::Narrowing::Exits, count, &error),
                 qPrintable(error));
        // The Exits narrowing counts only the 20 movements that have an exit.
        QCOMPARE(count, 20);
        // Pages forward to the end and back again give every row once, in order.
        QList<StockMovementList::Row> page, seen;
        std::optional<StockMovementList::Cursor> at;
        do {
            // Pages of 7 over 41 rows run 7, 7, 7, 7, 7 and 6, and the first empty page ends the
            // loop; each page starts after the cursor of the previous page's last row.
            QVERIFY2(StockMovementList::pageAfter(u"A"_s, StockMovementList::Narrowing::All, at ? &*at : nullptr, 7,
                                                  page, false, &error),
                     qPrintable(error));
            seen += page;
            if (!page.isEmpty())
                at = page.last().at;
        } while (!page.isEmpty());
        QCOMPARE(seen.size(), 41);
        // The undated one first (a file keeps it as '', a server as NULL).
        QVERIFY(seen.first().at.date.isEmpty());
        QCOMPARE(seen.last().at.date, "2024-01-20"_ba);
        // With no cursor and -1 as the size, paging backward returns all 41 rows starting from the
        // last one, the same row that paging forward ended on.
        QVERIFY2(
            StockMovementList::pageBefore(u"A"_s, StockMovementList::Narrowing::All, nullptr, -1, page, true, &error),
            qPrintable(error));
        QCOMPARE(page.size(), 41);
        QCOMPARE(page.first().at.rowId, seen.last().at.rowId);

        QList<StockMovementList::Day> days;
        QVERIFY2(StockMovementList::days(u"A"_s, days, &error), qPrintable(error));
        // There are 21 days, the undated day first and then 20 dated days, each with 3 in and 1.5
        // out.
        QCOMPARE(days.size(), 21);
        QCOMPARE(days.at(1).date, QDate(2024, 1, 1));
        QCOMPARE(days.at(1).in, Currency::fromDouble(3));
        QCOMPARE(days.at(1).out, Currency::fromDouble(1.5));
    }

    // The SQL functions fold as the program does, on both engines: the server
    // ones are made with the company's tables.
    void foldingFunctionsMatchTheProgram_data() { EngineCompany::engines(); }
    void foldingFunctionsMatchTheProgram()
    {
        QFETCH(QString, engine);
        VR_REQUIRE_ENGINE(engine, *m_server);
        EngineCompany c(engine, m_server.get());
        QVERIFY2(c.ready, qPrintable(c.reason));
        // Each text goes through the SQL functions trfold and trupper and through the program's
        // trFold and TRUpperCase, and the results must be equal, the empty string included.
        const QStringList texts{u"istanbul ılık İzmir IĞDIR"_s,
                                u"çğıöşü ÇĞIÖŞÜ âîû ÂÎÛ"_s,
                                u"straße ß ẞ"_s,
                                u"ǆ ǅ Ǆ ĳ Ĳ ŉ ǰ"_s,
                                u"ﬁ ſ µ ÿ Ÿ"_s,
                                u"Ω ω ς σ Σ ΐ"_s, // not ᾳ: the server gives ᾼ, Qt leaves it
                                u"ⅻ Ⅻ ⓐ Ⓐ ａ Ａ"_s,
                                u"кириллица ЁЖ ё"_s,
                                u"a\tb %_*?[] 12,50 ₺"_s,
                                u"i̇ İ̇"_s, // a combining dot stays where it is
                                QString()};
        Database::Statement q(u"SELECT trfold(?), trupper(?)"_s);
        QVERIFY2(q.isValid(), qPrintable(q.error()));
        for (const QString &text : texts) {
            q.bind(0, text);
            q.bind(1, text);
            QVERIFY2(q.next(), qPrintable(q.error()));
            QCOMPARE(q.text(0), trFold(text));
            QCOMPARE(q.text(1), TRUpperCase(text));
            q.reset();
        }
        // A NULL in gives a NULL out from both functions.
        q.bindNull(0);
        q.bindNull(1);
        QVERIFY(q.next());
        QVERIFY(q.isNull(0));
        QVERIFY(q.isNull(1));
    }

    // Card names in Turkish order on both engines, through the one collation function.
    void ordersByTheTurkishAlphabet_data() { EngineCompany::engines(); }
    void ordersByTheTurkishAlphabet()
    {
        QFETCH(QString, engine);
        VR_REQUIRE_ENGINE(engine, *m_server);
        EngineCompany c(engine, m_server.get());
        QVERIFY2(c.ready, qPrintable(c.reason));
        const QStringList sorted{u"Ayva"_s,  u"Çay"_s, u"Dut"_s,   u"Ğ harfi"_s, u"Ilgın"_s, u"ıspanak"_s,
                                 u"İncir"_s, u"Öz"_s,  u"Şeker"_s, u"Üzüm"_s,    u"Zeytin"_s};
        {
            WriteTransaction tx;
            int n = 0;
            // Inserting in reverse means the expected order can only come from the ORDER BY with
            // the Turkish collation. Çay between Ayva and Dut, and Öz, Şeker and Üzüm before
            // Zeytin, hold only in the Turkish alphabet, not in code-point order.
            for (qsizetype i = sorted.size() - 1; i >= 0; --i)
                QCOMPARE(
                    insertMovement(movement(++n, sorted.at(i), QDate(2024, 1, 1), 1, 0, 1), TableRow::Texts::Cleaned),
                    1);
            QVERIFY(tx.commit());
        }
        Database::Statement q(u"SELECT STOK_KODU FROM "_s + c.table(u"stokhareketi"_s) + u" ORDER BY STOK_KODU"_s
                              + Database::collateTurkish());
        QStringList got;
        while (q.next())
            got << q.text(0);
        QVERIFY2(!q.failed(), qPrintable(q.error()));
        QCOMPARE(got, sorted);
    }

    // The card browser pages through every card once, in either direction,
    // whatever the kind of the column it is ordered by; cards without a value
    // come first going up and last going down.
    void browserPagesByEveryKindOfColumn_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("column");
        QTest::addColumn<bool>("descending");
        for (const QString &engine : {u"file"_s, u"server"_s})
            for (const QString &column : {u"KYTR"_s, u"FIYAT1"_s, u"CINSI"_s})
                for (const bool descending : {false, true})
                    QTest::addRow("%s %s %s", qPrintable(engine), qPrintable(column), descending ? "desc" : "asc")
                        << engine << column << descending;
    }
    void browserPagesByEveryKindOfColumn()
    {
        QFETCH(QString, engine);
        QFETCH(QString, column);
        QFETCH(bool, descending);
        VR_REQUIRE_ENGINE(engine, *m_server);
        EngineCompany c(engine, m_server.get());
        QVERIFY2(c.ready, qPrintable(c.reason));
        const QString cards = c.table(u"anastokgirisi"_s);
        // This is more than two full pages, so the model has to fetch past a page boundary at
        // least twice.
        constexpr int kCards = 2 * StockBrowserModel::kPageSize + 50;
        {
            WriteTransaction tx;
            QSqlQuery q(Database::connection());
            QVERIFY(q.prepare(u"INSERT INTO "_s + cards
                              + u" (STOK_KODU, CINSI, KYTR, FIYAT1, OTOSN) VALUES (?, ?, ?, ?, ?)"_s));
            for (int i = 0; i < kCards; ++i) {
                // Every seventh card (i = 0, 7, 14 and so on) has CINSI, KYTR and FIYAT1 NULL. The
                // other values repeat through i % 13, i % 11 and i % 17, so many cards tie on the
                // ordering column.
                const bool empty = i % 7 == 0;
                q.addBindValue(u"K%1"_s.arg(i, 4, 10, QLatin1Char('0')));
                q.addBindValue(empty ? QVariant() : QVariant(u"Ad %1"_s.arg(i % 13)));
                q.addBindValue(empty ? QVariant() : QVariant(QDate(2024, 1, 1).addDays(i % 11).toString(Qt::ISODate)));
                q.addBindValue(empty ? QVariant() : QVariant(double(i % 17)));
                q.addBindValue(double(i + 1));
                QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
            }
            QVERIFY(tx.commit());
        }
        StockBrowserModel model;
        // The tester checks the model's signals and row counts while fetchMore grows it.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setTable(cards);
        model.setOrder(column, descending);
        QVERIFY(model.reload());
        while (model.canFetchMore())
            model.fetchMore();
        QCOMPARE(model.rowCount(), kCards);
        QSet<QString> seen;
        QList<bool> emptyAt;
        for (int r = 0; r < model.rowCount(); ++r) {
            const QString code = model.data(model.index(r, 0)).toString();
            QVERIFY2(!seen.contains(code), qPrintable(code));
            seen.insert(code);
            // Codes are K plus i padded to four digits, so mid(1) gives i back and marks the empty
            // cards.
            emptyAt << (code.mid(1).toInt() % 7 == 0);
        }
        // The empty ones together at one end.
        const qsizetype empties = emptyAt.count(true);
        // Going up, the empty cards must fill the first positions; going down, the last ones.
        const QList<bool> ends = descending ? emptyAt.mid(kCards - empties) : emptyAt.mid(0, empties);
        QVERIFY(!ends.contains(false));
    }

    // Filter texts give the same rows on both engines.
    void filterTextsFindTheSameRows_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("codes");
        // Movements are numbered 1 to 7 in the order ARMUT, IŞIK, incir, ÇAY, ZEYTİN, ılık, İĞNE,
        // with GIREN equal to the number and the date on that day of January 2024, and results are
        // listed in that order. So 'ı*' takes IŞIK and ılık, 'i*' takes incir and İĞNE, ÇAY sorts
        // before D, GIREN > 2 without ÇAY leaves 3, 5, 6 and 7, and '02.01.2024' is day 2, IŞIK.
        const QList<std::pair<QString, QString>> cases{
            {u"(STOK_KODU = 'ı*')"_s, u"IŞIK,ılık"_s},
            {u"(STOK_KODU = 'i*')"_s, u"incir,İĞNE"_s},
            {u"(STOK_KODU = 'IŞIK')"_s, u"IŞIK"_s},
            {u"(STOK_KODU = '*')"_s, u"ARMUT,IŞIK,incir,ÇAY,ZEYTİN,ılık,İĞNE"_s},
            {u"(STOK_KODU <> 'ç*') and (STOK_KODU <> 'i*')"_s, u"ARMUT,IŞIK,ZEYTİN,ılık"_s},
            {u"(STOK_KODU > 'Y')"_s, u"ZEYTİN"_s},
            {u"(STOK_KODU < 'D')"_s, u"ARMUT,ÇAY"_s},
            {u"(NORMAL_DEGIL = TRUE)"_s, u"ÇAY"_s},
            {u"(NORMAL_DEGIL = FALSE) and (GIREN > 2)"_s, u"incir,ZEYTİN,ılık,İĞNE"_s},
            {u"(TARIHI = '02.01.2024')"_s, u"IŞIK"_s},
        };
        for (const QString &e : {u"file"_s, u"server"_s})
            for (const auto &[filter, codes] : cases)
                QTest::addRow("%s: %s", qPrintable(e), qPrintable(filter)) << e << filter << codes;
    }
    void filterTextsFindTheSameRows()
    {
        QFETCH(QString, engine);
        QFETCH(QString, filter);
        QFETCH(QString, codes);
        VR_REQUIRE_ENGINE(engine, *m_server);
        EngineCompany c(engine, m_server.get());
        QVERIFY2(c.ready, qPrintable(c.reason));
        {
            WriteTransaction tx;
            int n = 0;
            for (const QString &code :
                 {u"ARMUT"_s, u"IŞIK"_s, u"incir"_s, u"ÇAY"_s, u"ZEYTİN"_s, u"ılık"_s, u"İĞNE"_s}) {
                ++n;
                TStokHareketAllOf m = movement(n, code, QDate(2024, 1, n), n, 0, 1);
                // Only ÇAY is flagged, which the NORMAL_DEGIL cases rely on.
                m.NORMAL_DEGIL = code == u"ÇAY";
                QCOMPARE(insertMovement(m, TableRow::Texts::Cleaned), 1);
            }
            QVERIFY(tx.commit());
        }
        const RecordFilter::CompiledFilter compiled = RecordFilter::compile(filter, u"stokhareketi"_s);
        QVERIFY2(compiled.ok, qPrintable(compiled.error));
        QSqlQuery q(Database::connection());
        QString error;
        // The filter is compiled against stokhareketi, selectSql wraps it around the engine's
        // table name with the given ordering, and exec runs the result with the compiled filter.
        QVERIFY2(RecordFilter::exec(q,
                                    RecordFilter::selectSql(u"SELECT STOK_KODU FROM "_s + c.table(u"stokhareketi"_s),
                                                            compiled, {}, u" ORDER BY GIZLI_NO"_s),
                                    compiled, &error),
                 qPrintable(error));
        QStringList got;
        while (q.next())
            got << q.value(0).toString();
        QCOMPARE(got.join(u','), codes);
    }

    // A card saved new, then renamed: its movements follow in the same write.
    void cardSaveAndRenameCarryTheMovements_data() { EngineCompany::engines(); }
    void cardSaveAndRenameCarryTheMovements()
    {
        QFETCH(QString, engine);
        VR_REQUIRE_ENGINE(engine, *m_server);
        EngineCompany c(engine, m_server.get());
        QVERIFY2(c.ready, qPrintable(c.reason));
        TStokValueAllOf card;
        card.STOK_KODU = u"şal-1"_s;
        card.CINSI = u"İpek Şal"_s;
        card.BIRIMI = u"ADET"_s;
        // Saving a new card stores its code upper-cased, şal-1 becoming ŞAL-1, and gives it OTOSN
        // 1.
        const CardStore::SaveOutcome made = CardStore::save(card, {}, NEW__);
        QCOMPARE(made.result, CardStore::SaveResult::Saved);
        QCOMPARE(made.card.STOK_KODU, u"ŞAL-1"_s);
        QCOMPARE(made.card.OTOSN, 1);
        {
            WriteTransaction tx;
            for (int i = 1; i <= 3; ++i)
                QCOMPARE(insertMovement(movement(i, u"ŞAL-1"_s, QDate(2024, 5, i), 2, 0, 7), TableRow::Texts::Cleaned),
                         1);
            QVERIFY(tx.commit());
        }
        TStokValueAllOf renamed = made.card;
        renamed.STOK_KODU = u"ŞAL-2"_s;
        renamed.CINSI = u"Çiğ İpek Şal"_s;
        // Saving with the old card as the second argument and EDIT__ renames it. The three
        // movements of 2 each must move to ŞAL-2 in the same save, which leaves a balance of 6.
        const CardStore::SaveOutcome saved = CardStore::save(renamed, made.card, EDIT__);
        QCOMPARE(saved.result, CardStore::SaveResult::Saved);
        QVERIFY(saved.renamed);
        const QString movements = c.table(u"stokhareketi"_s);
        QCOMPARE(
            EngineCompany::scalar(u"SELECT COUNT(*) FROM "_s + movements + u" WHERE STOK_KODU = 'ŞAL-2'"_s).toInt(), 3);
        QCOMPARE(
            EngineCompany::scalar(u"SELECT COUNT(*) FROM "_s + movements + u" WHERE STOK_KODU = 'ŞAL-1'"_s).toInt(), 0);
        // The card table holds only this card, so the SELECT with no WHERE reads its new name.
        QCOMPARE(EngineCompany::scalar(u"SELECT CINSI FROM "_s + c.table(u"anastokgirisi"_s)).toString(),
                 u"Çiğ İpek Şal"_s);
        Currency balance, critical;
        QVERIFY(GetStokBakiye(u"ŞAL-2"_s, balance, critical));
        QCOMPARE(balance, Currency::fromDouble(6));
    }
};

VR_TEST(TestEngineDataLayer)

#include "tst_EngineDataLayer.moc"
