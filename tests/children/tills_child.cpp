// One till of a company on a server, writing as a shop's till does, so that a
// test can run several at once:
//   tills_child <host> <port> <database> <user> <code> <till> <movements> <cards> <editsPerTill>
// Writes `movements` movements -- single entries and exits (asking the
// critical level as the entry screen does) and batches -- on stock codes
// S01..S<cards>, and edits the cards' FIYAT4 up by one `editsPerTill` times,
// reloading a card whose save was refused. Prints, one per line:
//   net <code> <entries - exits written>   (per stock)
//   edits <n>          the card saves that went through
//   refused <n>        saves refused because another till saved first
//   reports <n>        error reports shown (conflicts given up on included)
//   silent <n>         writes that failed with nothing reported
// Exits 0 when every write went through.
#include "data/DataReport.h"
#include "data/ServerCompany.h"
#include "data/Session.h"
#include "movements/core/MovementStore.h"
#include "quick/core/BatchLines.h"
#include "stock/core/CardStore.h"

#include <QCoreApplication>
#include <QHash>
#include <QRandomGenerator>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 10)
        return 2;
    int reports = 0;
    DataReport::setErrorDialog([&reports](const QString &text, const QString &label) {
        ++reports;
        std::fprintf(stderr, "%s: %s\n", qPrintable(label), qPrintable(text));
    });
    DataReport::setErrorBox([&reports](const QString &caption, const QString &text) {
        ++reports;
        std::fprintf(stderr, "%s: %s\n", qPrintable(caption), qPrintable(text));
    });
    const ServerAddress address{args[1], args[2].toInt(), args[3], args[4]};
    session().enterCompany(args[5], QStringLiteral("Firma"), {});
    ServerCompany::activeServer() = {args[5], address, {}};
    QString error;
    if (!ServerCompany::open(address, {}, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 3;
    }
    const int till = args[6].toInt();
    const int movements = args[7].toInt();
    const int cards = args[8].toInt();
    const int edits = args[9].toInt();
    QRandomGenerator random(quint32(till) * 7919u + 17u);
    const auto code = [](int i) { return QStringLiteral("S%1").arg(i, 2, 10, QLatin1Char('0')); };

    QHash<QString, Currency> net;
    int silent = 0, editsDone = 0, refused = 0;
    const auto failed = [&](int reportsBefore) {
        if (reports == reportsBefore)
            ++silent;
    };
    int written = 0, editsLeft = edits;
    while (written < movements || editsLeft > 0) {
        const int roll = int(random.bounded(10u));
        const int before = reports;
        if (editsLeft > 0 && (roll == 0 || written >= movements)) {
            // A card edit: load, change, save; a refusal reloads and edits again.
            const int otosn = 1 + int(random.bounded(quint32(cards)));
            for (;;) {
                TStokValueAllOf loaded;
                if (!CardStore::load(otosn, loaded)) {
                    failed(before);
                    break;
                }
                TStokValueAllOf typed = loaded;
                typed.FIYAT4 = loaded.FIYAT4 + Currency::fromInt(1);
                typed.ACIKLAMA3 = QStringLiteral("kasa %1").arg(till);
                const CardStore::SaveOutcome o = CardStore::save(typed, loaded, EDIT__);
                if (o.result == CardStore::SaveResult::ChangedElsewhere) {
                    ++refused;
                    continue;
                }
                if (o.result == CardStore::SaveResult::Saved)
                    ++editsDone;
                else
                    failed(before);
                break;
            }
            --editsLeft;
            continue;
        }
        if (written >= movements)
            continue;
        if (roll <= 2 && movements - written >= 10) {
            // A batch of ten lines, in or out.
            const bool in = roll == 1;
            QList<BatchLine> lines;
            for (int i = 0; i < 10; ++i) {
                BatchLine l;
                l.STOK_KODU = code(1 + int(random.bounded(quint32(cards))));
                l.CINSI = QStringLiteral("Ürün");
                l.MIKTAR = Currency::fromInt(1 + int(random.bounded(3u)));
                l.EVRAKNO = QStringLiteral("T%1").arg(till);
                BatchLines::compute(l);
                lines << l;
            }
            const BatchLines::WriteOutcome o = BatchLines::write(
                lines, QDate(2024, 5, 1), in ? BatchLines::Direction::In : BatchLines::Direction::Out);
            if (!o.ok || o.written != lines.size()) {
                failed(before);
                continue;
            }
            for (const BatchLine &l : std::as_const(lines))
                net[l.STOK_KODU] += in ? l.MIKTAR : Currency() - l.MIKTAR;
            written += int(lines.size());
            continue;
        }
        // One movement, as the entry screen saves it.
        TStokHareketAllOf m = MovementStore::newMovement();
        m.STOK_KODU = code(1 + int(random.bounded(quint32(cards))));
        m.TARIHI = QDate(2024, 5, 2);
        m.EVRAKNO = QStringLiteral("T%1").arg(till);
        const Currency quantity = Currency::fromInt(1 + int(random.bounded(5u)));
        const bool exit = roll >= 6;
        (exit ? m.CIKAN : m.GIREN) = quantity;
        MovementStore::SaveOutcome o = MovementStore::prepare(m, false);
        if (o.result != MovementStore::SaveResult::Saved) {
            failed(before);
            continue;
        }
        const TStokHareketAllOf prepared = o.movement;
        do {
            MovementStore::CriticalAnswer answer = MovementStore::CriticalAnswer::NotChecked;
            if (exit) {
                // The clerk says yes to every question.
                const MovementStore::CriticalCheck check = MovementStore::criticalCheck(prepared.STOK_KODU, quantity);
                answer = check.questions.isEmpty() ? MovementStore::CriticalAnswer::NothingAsked
                                                   : MovementStore::CriticalAnswer::GoOn;
            }
            o = MovementStore::write(prepared, MovementStore::newMovement(), NEW__, answer);
        } while (o.result == MovementStore::SaveResult::CriticalChanged);
        if (o.result != MovementStore::SaveResult::Saved) {
            failed(before);
            continue;
        }
        net[prepared.STOK_KODU] += exit ? Currency() - quantity : quantity;
        ++written;
    }
    for (auto it = net.cbegin(); it != net.cend(); ++it)
        std::printf("net %s %s\n", qPrintable(it.key()), qPrintable(QString::number(it.value().scaled())));
    std::printf("edits %d\nrefused %d\nreports %d\nsilent %d\n", editsDone, refused, reports, silent);
    std::fflush(stdout);
    return reports == 0 && silent == 0 ? 0 : 1;
}
