/*
 * Builds the stock browser's computed reports: it reads the listed cards from the browser's model,
 * fills a work table with balance or profit rows, reads that table back and describes the print
 * layouts. A fill empties the work table, gathers figures under a read transaction, then writes
 * one row per card under a separate write transaction. workTableRows reads the table back in
 * REC_ID order, and renderBalance or renderProfit paginate those rows with the matching layout.
 * For the profit pass, SalesByCode keeps the per-card sums in a probed slot table behind a 16-sale
 * prefetch queue, and finish() must run before its records are read.
 */
#include "stock/core/StockReports.h"

#include "data/RecordHelpers.h"
#include "data/SqlSupport.h"
#include "data/StockFigures.h"
#include "data/WorkTables.h"
#include "data/WriteTransaction.h"
#include "platform/report/Paginator.h"
#include "platform/sqlite/Database.h"
#include "stock/core/StockBrowserModel.h"

#include <QAbstractItemModel>
#include <QHash>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

using namespace Report;
using namespace SqlSupport;

namespace StockReports {

namespace {

// The one table both fills empty and write and workTableRows reads, so a fill replaces whatever
// the previous report left there.
const QString kWorkTable = QStringLiteral("bakiyerporu");

// Writes the message only when the caller passed somewhere to put it, and always yields false so
// callers can end with return fail(...).
bool fail(QString *error, const QString &message)
{
    if (error)
        *error = message;
    return false;
}

// An error here gets the record routines' report and the report goes on.
void emptyWorkTable()
{
    DELETE_ALL_OF_TMP_TABLE(kWorkTable);
}

Currency chosenPrice(const ListedCard &card, int column)
{
    // Price columns are counted from 1: column 3 reads prices[2], while 0 or anything outside 1..4
    // gives a zero Currency.
    return column >= 1 && column <= 4 ? card.prices[size_t(column - 1)] : Currency();
}

// The fields the reports read from one listed row, whatever hands over the
// row's stored values by field name.
template <typename Value>
ListedCard cardFrom(const Value &value)
{
    // value is any callable that takes a field name and returns a stored value, so browser rows
    // and generic model rows share this code.
    ListedCard c;
    c.code = value(QStringLiteral("STOK_KODU")).toString();
    c.name = value(QStringLiteral("CINSI")).toString();
    c.barcode = value(QStringLiteral("BARKODNO")).toString();
    c.unit = value(QStringLiteral("BIRIMI")).toString();
    c.opening = storedCurrency(value(QStringLiteral("YILB_MIK")));
    c.openingAmount = storedCurrency(value(QStringLiteral("YILB_TUT")));
    c.critical = storedCurrency(value(QStringLiteral("KRITIK")));
    // p runs 0..3 and names FIYAT1..FIYAT4, so prices[0] holds FIYAT1.
    for (int p = 0; p < 4; ++p)
        c.prices[size_t(p)] = storedCurrency(value(QStringLiteral("FIYAT%1").arg(p + 1)));
    return c;
}

// What the profit report sums for one listed card. Every sale touches its
// card's record while the engine streams the movements' pages through the
// caches: the sums and the code (up to 18 bytes) fill the first cache line,
// the name the second, and the record is found through a flat table of slots,
// so a sale costs two memory reads instead of a walk along a chain of nodes.
struct alignas(128) Sales
{
    // purchase is the card's chosen price, set once in the constructor; the other three accumulate
    // in sum().
    Currency purchase, sold, amount, profit;
    double lastNumber = 0;        // GIZLI_NO of the movement the name came from
    std::uint32_t twin = kNoTwin; // another listed card with the same code
    // Set by the first summed sale: it lets the first sale always supply the name and decides
    // whether the card gets a profit row.
    bool any = false;
    std::uint8_t codeSize = 0;   // kLongCode: the code is in the long codes
    // Holds codes of at most 18 bytes; a longer code goes to m_longCodes under the record's index,
    // and codeSize is then kLongCode (255), which no inline length can reach.
    std::array<char, 18> code{}; // UTF-8
    std::string name;            // UTF-8
    // Ends a twin chain; it is also the value a record starts with.
    static constexpr std::uint32_t kNoTwin = std::numeric_limits<std::uint32_t>::max();
    static constexpr std::uint8_t kLongCode = std::numeric_limits<std::uint8_t>::max();
};

// The listed cards' records by the UTF-8 bytes of their code: open addressing
// over a power-of-two table, each slot a hash tag and a record number.
class SalesByCode
{
public:
    // m_sales gets one default record per card, in listed order, so record i belongs to cards[i].
    SalesByCode(const QList<ListedCard> &cards, int priceColumn) : m_sales(size_t(cards.size()))
    {
        // The table is the smallest power of two that is at least 64 and at least twice the card
        // count, so it is never more than half full and a probe always reaches an empty slot: 100
        // cards give 200, so 64 doubles to 256 and the mask is 255.
        size_t size = 64;
        while (size < m_sales.size() * 2)
            size *= 2;
        m_slots.assign(size, Slot{});
        m_mask = size - 1;
        for (size_t i = 0; i < m_sales.size(); ++i) {
            const ListedCard &card = cards.at(qsizetype(i));
            Sales &s = m_sales[i];
            s.purchase = chosenPrice(card, priceColumn);
            const QByteArray code = card.code.toUtf8();
            const std::string_view bytes(code.constData(), size_t(code.size()));
            // A code of exactly 18 bytes still fits inline; one of 20 bytes goes to the long
            // codes.
            if (bytes.size() <= s.code.size()) {
                s.codeSize = std::uint8_t(bytes.size());
                std::copy(bytes.begin(), bytes.end(), s.code.begin());
            } else {
                s.codeSize = Sales::kLongCode;
                m_longCodes.emplace(std::uint32_t(i), std::string(bytes));
            }
            // The first card of a code heads the chain, so its twins follow in listed order.
            const size_t h = hash(bytes);
            // Linear probing: it stops at an empty slot, which the card then takes, or at the slot
            // of a card with the same code. Only the first card of a code ever owns a slot.
            for (size_t at = h & m_mask;; at = (at + 1) & m_mask) {
                Slot &slot = m_slots[at];
                if (slot.record == 0) {
                    // The record is stored as index + 1 so that the zeroed default slot reads as
                    // empty.
                    slot = Slot{tag(h), std::uint32_t(i + 1)};
                    break;
                }
                // Comparing the tag first skips the byte comparison for most slots that hold other
                // codes.
                if (slot.tag == tag(h) && matches(m_sales[slot.record - 1], slot.record - 1, bytes)) {
                    Sales *last = &m_sales[slot.record - 1];
                    // Walks to the chain's end so twins stay in listed order: if cards 3, 7 and 9
                    // share a code, the chain is 3 → 7 → 9.
                    while (last->twin != Sales::kNoTwin)
                        last = &m_sales[last->twin];
                    last->twin = std::uint32_t(i);
                    break;
                }
            }
        }
    }

    // Takes a sale. Sales are summed a few rows late, in the order they
    // came: meanwhile the slot and the record of each are fetched ahead, so
    // the pass does not wait on memory at every sale.
    void add(const SaleMovement &m)
    {
        // The queue is a ring of 16. The slot reused is the one filled 16 sales ago, so that sale
        // is summed before being overwritten: the 17th sale (m_added 16) reuses slot 0 and first
        // sums the 1st sale.
        Queued &q = m_queue[m_added % kDepth];
        if (m_added >= kDepth)
            sum(q);
        // assign reuses the buffers the slot already has instead of allocating per sale.
        q.code.assign(m.code);
        q.name.assign(m.name);
        q.quantity = m.quantity;
        q.price = m.price;
        q.recordNumber = m.recordNumber;
        q.hash = hash(m.code);
        // Fetches this sale's home slot now, eight sales before that slot is read to find the
        // record.
        __builtin_prefetch(&m_slots[q.hash & m_mask]);
        ++m_added;
        // Once more than 8 sales are taken, the slot of the sale taken 8 earlier, fetched back
        // then, is read and its record fetched. With m_added 9 that is the 1st sale, which is
        // summed when the 17th arrives.
        if (m_added > kDepth / 2) {
            const Slot ahead = m_slots[m_queue[(m_added - 1 - kDepth / 2) % kDepth].hash & m_mask];
            if (ahead.record != 0) {
                const char *record = reinterpret_cast<const char *>(&m_sales[ahead.record - 1]);
                __builtin_prefetch(record);
                // Sales is 128-byte aligned, so its two 64-byte halves are two separate lines to
                // fetch.
                __builtin_prefetch(record + 64); // the name
            }
        }
    }
    // Sums the sales still queued.
    void finish()
    {
        // Sums the last min(m_added, 16) sales oldest first: after 20 sales, sales 0..3 were
        // already summed in add(), so this sums 4..19 from ring slots 4..15 and 0..3.
        for (size_t i = m_added > kDepth ? m_added - kDepth : 0; i < m_added; ++i)
            sum(m_queue[i % kDepth]);
        // Resetting lets a later add() start with an empty ring instead of summing stale entries.
        m_added = 0;
    }

    // The next card of the same code, or null at the chain's end.
    Sales *twin(const Sales &s) { return s.twin == Sales::kNoTwin ? nullptr : &m_sales[s.twin]; }
    const Sales &at(qsizetype i) const { return m_sales[size_t(i)]; }

private:
    struct Slot
    {
        std::uint32_t tag = 0;
        std::uint32_t record = 0; // index + 1; 0 is an empty slot
    };
    struct Queued
    {
        std::string code, name; // UTF-8; their buffers are kept from sale to sale
        Currency quantity, price;
        double recordNumber = 0;
        size_t hash = 0;
    };
    static constexpr size_t kDepth = 16;

    // Applies one sale to every card of its code; a code that no listed card has is ignored.
    void sum(const Queued &m)
    {
        Sales *s = find(m.code, m.hash);
        if (!s)
            return;
        // The amount is the same for every twin, but each twin's profit uses its own purchase
        // price: quantity 2 at price 10 with purchase 6 gives amount 20 and profit 20 − 12 = 8.
        const Currency amount = m.quantity * m.price;
        for (; s; s = twin(*s)) {
            // The name follows the sale with the highest record number; with >=, an equal number
            // later in the stream also replaces it.
            if (!s->any || m.recordNumber >= s->lastNumber) {
                s->name.assign(m.name);
                s->lastNumber = m.recordNumber;
            }
            s->sold += m.quantity;
            s->amount += amount;
            s->profit += amount - m.quantity * s->purchase;
            s->any = true;
        }
    }

    Sales *find(std::string_view code, size_t h)
    {
        // Same probe as the constructor. Reaching an empty slot means the code is not listed, and
        // such a slot always exists because the table is at most half full.
        for (size_t at = h & m_mask;; at = (at + 1) & m_mask) {
            const Slot slot = m_slots[at];
            if (slot.record == 0)
                return nullptr;
            if (slot.tag == tag(h)) {
                Sales &s = m_sales[slot.record - 1];
                if (matches(s, slot.record - 1, code))
                    return &s;
            }
        }
    }
    static size_t hash(std::string_view bytes) { return std::hash<std::string_view>{}(bytes); }
    // The tag is the hash's bits above the low 32, while the slot index comes from its low bits,
    // so the tag tells apart codes that share a slot.
    static std::uint32_t tag(size_t h) { return std::uint32_t(std::uint64_t(h) >> 32); }
    bool matches(const Sales &s, std::uint32_t index, std::string_view code) const
    {
        if (s.codeSize != Sales::kLongCode)
            return code.size() == s.codeSize && std::equal(code.begin(), code.end(), s.code.begin());
        // Every record marked kLongCode was given an entry in the constructor, so this lookup
        // finds one.
        return m_longCodes.at(index) == code;
    }

    std::vector<Sales> m_sales; // in listed order
    // A power-of-two count of slots; m_mask is that count minus one.
    std::vector<Slot> m_slots;
    size_t m_mask = 0;
    std::unordered_map<std::uint32_t, std::string> m_longCodes; // codes too long for a record
    std::array<Queued, kDepth> m_queue;
    size_t m_added = 0; // sales taken since the last finish()
};

} // namespace

// A null model gives an empty list.
QList<ListedCard> listedCards(QAbstractItemModel *resultSet)
{
    QList<ListedCard> cards;
    if (!resultSet)
        return cards;
    if (auto *browser = qobject_cast<StockBrowserModel *>(resultSet)) {
        // The browser reads in pages, so every page is read first; otherwise only the rows already
        // fetched would be listed.
        browser->fetchAll();
        cards.reserve(browser->rowCount());
        for (int r = 0; r < browser->rowCount(); ++r)
            cards.append(cardFrom([&](const QString &field) { return browser->value(r, field); }));
        return cards;
    }
    // Any other model goes through a RowSet and is read by field name in the same way.
    const RowSet rows = RowSet::fromModel(resultSet);
    cards.reserve(rows.rowCount());
    for (int r = 0; r < rows.rowCount(); ++r)
        cards.append(cardFrom([&](const QString &field) { return rows.value(r, field); }));
    return cards;
}

bool fillBalanceTable(const QList<ListedCard> &cards, const BalanceOptions &options, const Progress &progress,
                      QString *error)
{
    // The table is emptied before reading, so a failed read leaves it empty rather than holding an
    // older report.
    emptyWorkTable();
    QHash<QString, StockTotals> totals;
    {
        // The pass takes most of the time and walks the codes in order: the
        // listed cards up to the code it has reached are as good as done.
        QStringList ordered;
        std::function<void(const QString &)> reached;
        if (progress) {
            ordered.reserve(cards.size());
            for (const ListedCard &card : cards)
                ordered.append(card.code);
            std::sort(ordered.begin(), ordered.end());
            reached = [&](const QString &code) {
                progress(int(std::upper_bound(ordered.cbegin(), ordered.cend(), code) - ordered.cbegin()));
            };
        }
        // The braces end the read transaction before the write transaction begins.
        ReadTransaction read;
        QString message;
        // totals is keyed by stock code and limited to the options' dates.
        if (!GetAllStockTotals(totals, options.from, options.to, &message, reached))
            return fail(error, message);
    }
    WriteTransaction write;
    if (!write.isActive())
        return fail(error, write.error());
    BakiyeRowWriter writer;
    if (!writer.isValid())
        return fail(error, writer.error());
    const bool state = options.kind == State;
    for (const ListedCard &card : cards) {
        Currency carriedQuantity, carriedAmount, carriedPrice;
        // Without the opening, carried quantity and amount stay zero, so the balance counts only
        // the period's movements.
        if (options.openingIncluded) {
            carriedQuantity = card.opening;
            carriedAmount = card.openingAmount;
        }
        // A unit price needs both opening figures above zero, which also avoids dividing by zero:
        // amount 500 over quantity 50 adds 10 to the entry average.
        if (options.addCarryOver && card.openingAmount > Currency() && card.opening > Currency())
            carriedPrice = card.openingAmount / card.opening;
        const auto found = totals.constFind(card.code);
        // A card with no movements gets zero totals and still gets a row, unless the critical
        // filter drops it.
        const StockTotals t = found == totals.cend() ? StockTotals{} : *found;
        // The averages are filled only for the State kind; the other kinds write zero.
        const Currency averageIn = state ? t.entries.average : Currency();
        const Currency averageOut = state ? t.exits.average : Currency();
        // Opening 10, entries 5, exits 3 give a balance of 12.
        const Currency balance = carriedQuantity + t.entries.quantity - t.exits.quantity;
        const Currency price = options.kind == Value ? chosenPrice(card, options.priceColumn) : Currency();
        // Kind 5 lists a stock at or below its critical quantity plus the margin.
        const bool dropped = options.kind == Critical && balance > card.critical + options.margin;
        if (dropped)
            continue;
        BakiyeRow row;
        row.STOKKODU = card.code;
        row.STOKADI = card.name;
        row.DEVIRMIK = carriedQuantity;
        row.DEVIRTUT = carriedAmount;
        row.GIREN = t.entries.quantity;
        row.CIKAN = t.exits.quantity;
        row.BAKIYE = balance;
        row.FIYAT = price;
        row.GTOPLAM = t.entries.amount;
        row.CTOPLAM = t.exits.amount;
        row.GI_ORT_FIY = averageIn + carriedPrice;
        row.CI_ORT_FIY = averageOut;
        row.KIRITIK = card.critical;
        if (!writer.append(row))
            return fail(error, writer.error());
    }
    if (!write.commit())
        return fail(error, write.error());
    // The last report equals the card count, whatever the pass reported before.
    if (progress)
        progress(int(cards.size()));
    return true;
}

bool fillProfitTable(const QList<ListedCard> &cards, int priceColumn, const QDate &from, const QDate &to,
                     const Progress &progress, QString *error)
{
    // Emptied first, so a failure leaves it empty.
    emptyWorkTable();
    // The listed cards by code, looked up with the bytes the engine hands
    // over: no text is made for each of the half a million sales of a year.
    // Cards sharing a code are chained: each gets the code's sales, and its
    // profit against its own purchase price.
    SalesByCode sales(cards, priceColumn);
    {
        ReadTransaction read;
        // The sums do not depend on the order in fixed point, and the name is
        // taken from the highest GIZLI_NO, the last movement in record number
        // order, so one pass in storage order does.
        const auto visit = [&](const SaleMovement &m) { sales.add(m); };
        std::function<void(double)> passed;
        if (progress)
            passed = [&](double share) { progress(int(double(cards.size()) * share)); };
        QString message;
        if (!forEachSale(from, to, visit, passed, &message))
            return fail(error, message);
        // Without this, up to 16 of the last sales would still sit in the queue unsummed.
        sales.finish();
    }
    WriteTransaction write;
    if (!write.isActive())
        return fail(error, write.error());
    BakiyeRowWriter writer;
    if (!writer.isValid())
        return fail(error, writer.error());
    // Rows follow listed order and skip cards without sales; each twin of a code gets its own row.
    for (qsizetype i = 0; i < cards.size(); ++i) {
        const Sales &s = sales.at(i);
        if (!s.any)
            continue;
        BakiyeRow row;
        row.STOKKODU = cards.at(i).code;
        row.STOKADI = QString::fromStdString(s.name);
        // The profit report reuses the balance table's columns: CIKAN for quantity sold, DEVIRTUT
        // for the sales amount, FIYAT for the profit, which is where profitLayout reads them.
        row.CIKAN = s.sold;
        row.DEVIRTUT = s.amount;
        row.FIYAT = s.profit;
        if (!writer.append(row))
            return fail(error, writer.error());
    }
    if (!write.commit())
        return fail(error, write.error());
    if (progress)
        progress(int(cards.size()));
    return true;
}

RowSet workTableRows(bool zeroBalances, QString *error)
{
    QSqlQuery q(Database::connection());
    q.setForwardOnly(true);
    QString sql = QStringLiteral("SELECT * FROM ") + workTable(kWorkTable);
    // The filter is BAKIYE > 0, so negative balances are left out along with zero ones.
    if (!zeroBalances)
        sql += QStringLiteral(" WHERE BAKIYE > 0");
    sql += QStringLiteral(" ORDER BY REC_ID");
    if (!q.exec(sql)) {
        if (error)
            *error = engineMessage(q.lastError());
        // On failure the result is an empty RowSet, with the engine's message when error is given.
        return {};
    }
    RowSet rows = RowSet::fromQuery(q);
    // The rows are copied out before the query is finished.
    q.finish();
    return rows;
}

RowSet withReportCaptions(int kind, const RowSet &rows)
{
    // Fallback captions for fields the kind's layout does not print.
    static const QHash<QString, QString> kOwnNames{
        {QStringLiteral("REC_ID"), QStringLiteral("Sıra No")},
        {QStringLiteral("STOKKODU"), QStringLiteral("Stok Kodu")},
        {QStringLiteral("STOKADI"), QStringLiteral("Cinsi")},
        {QStringLiteral("DEVIRMIK"), QStringLiteral("Devir Miktarı")},
        {QStringLiteral("DEVIRTUT"), QStringLiteral("Devir Tutarı")},
        {QStringLiteral("GIREN"), QStringLiteral("Giren Miktar")},
        {QStringLiteral("CIKAN"), QStringLiteral("Çıkan Miktar")},
        {QStringLiteral("BAKIYE"), QStringLiteral("Bakiye Miktarı")},
        {QStringLiteral("FIYAT"), QStringLiteral("Fiyat")},
        {QStringLiteral("GTOPLAM"), QStringLiteral("Giriş Toplam Tutar")},
        {QStringLiteral("CTOPLAM"), QStringLiteral("Çıkış Toplam Tutar")},
        {QStringLiteral("GI_ORT_FIY"), QStringLiteral("Giriş Ort. Birim Fiyat")},
        {QStringLiteral("CI_ORT_FIY"), QStringLiteral("Çıkış Ort. Birim Fiyat")},
        {QStringLiteral("KIRITIK"), QStringLiteral("Kritik Miktar")},
    };
    QHash<QString, QString> printed;
    // The layout is built with a null period only for its captions. Computed columns are skipped,
    // since they have no stored field.
    for (const Column &c : balanceLayout(kind, QString()).columns) {
        if (!c.field.isEmpty() && !c.expression)
            printed.insert(c.field.toUpper(), c.caption);
    }
    QStringList captions;
    for (const QString &field : rows.fields()) {
        const QString key = field.toUpper();
        // The caption is the layout's own if it prints the field, else the fallback name, else the
        // field name itself. Keys are upper-cased on both sides, so a field's case does not
        // matter.
        captions.append(printed.value(key, kOwnNames.value(key, field)));
    }
    // Field names stay the keys; only the captions change.
    RowSet out(rows.fields(), captions);
    for (int r = 0; r < rows.rowCount(); ++r)
        out.appendRow(rows.row(r));
    return out;
}

QString periodText(const QDate &from, const QDate &to)
{
    // If either date is invalid, the result is an empty string and no period is shown.
    if (!from.isValid() || !to.isValid())
        return {};
    const QString format = QStringLiteral("dd.MM.yyyy");
    return from.toString(format) + QStringLiteral(" / ") + to.toString(format);
}

// --- layouts ----------------------------------------------------------------------

namespace {

const QString kHeading = QStringLiteral(" S T O K   L İ S T E S İ ");
const TextStyle kBold{9, true};

Column code()
{
    return Column::text(QStringLiteral("Stok Kodu"), QStringLiteral("STOKKODU"), 30);
}
Column name(double width)
{
    return Column::text(QStringLiteral("Cinsi"), QStringLiteral("STOKADI"), width);
}
Column number(const QString &caption, const QString &field, double width = 24)
{
    return Column::number(caption, field, width);
}

// Record count, print time and heading (with the period under it) on every
// page, as the plain lists have them; page number at the foot.
void addBands(Layout &layout, const QString &heading, const QString &period, bool dateInFooter, bool pageInTitle)
{
    // Item positions are in the layout's units, and width is the printable content width.
    const double width = layout.contentWidth();
    Band &header = layout.pageHeader;
    header.items = {Item::system(QStringLiteral("recordCount"), Content::RecordCount, QStringLiteral("Kayıt Sayısı : "),
                                 QRectF(0, 0, 90, 5))};
    // The print date goes in the header unless dateInFooter, and the page number in the header
    // only when pageInTitle, so each appears exactly once per page.
    if (!dateInFooter)
        header.items.append(Item::system(QStringLiteral("printDate"), Content::PrintDateTime,
                                         QStringLiteral("Rapor Tarihi : "), QRectF(0, 0, 0, 5), Qt::AlignRight));
    if (pageInTitle)
        header.items.append(Item::system(QStringLiteral("pageNumber"), Content::PageNumber,
                                         QStringLiteral("Sayfa No : "), QRectF(width / 2 - 30, 0, 60, 5),
                                         Qt::AlignHCenter));
    header.items.append(
        Item::label(QStringLiteral("heading"), heading, QRectF(0, 6, 0, 9), Qt::AlignHCenter, TextStyle{14, true}));
    header.height = 17;
    // Only a null period leaves out the period line and its 5 units. balanceLayout turns a null
    // period into an empty one, so balance reports always keep the taller header, while
    // profitLayout passes a null one and gets the 17-unit header.
    if (!period.isNull()) {
        header.items.append(
            Item::label(QStringLiteral("period"), period, QRectF(0, 15, 0, 5), Qt::AlignHCenter, kBold));
        header.height = 22;
    }
    layout.pageFooter.height = 8;
    layout.pageFooter.rules = {QLineF(0, 1, width, 1)};
    if (!pageInTitle)
        layout.pageFooter.items.append(Item::system(QStringLiteral("pageNumber"), Content::PageNumber,
                                                    QStringLiteral("Sayfa No : "), QRectF(0, 2, 60, 5)));
    if (dateInFooter)
        layout.pageFooter.items.append(Item::system(QStringLiteral("printDate"), Content::PrintDateTime,
                                                    QStringLiteral("Rapor Tarihi : "), QRectF(0, 2, 0, 5),
                                                    Qt::AlignRight));
}

// Sums under their columns, with a rule above them.
void addSums(Layout &layout, const QStringList &columns, const QList<Item> &extra = {})
{
    // The rule at height 1 sits above the sums, which start below it.
    layout.summary.height = 8;
    layout.summary.rules = {QLineF(0, 1, layout.contentWidth(), 1)};
    for (const QString &c : columns)
        layout.summary.items.append(Item::columnSum(c, 2, QStringLiteral("#,###0.###"), kBold));
    layout.summary.items.append(extra);
}

RowExpression product(const QString &a, const QString &b)
{
    // a and b are captured by value, since the lambda runs later, at pagination.
    return [a, b](const RowView &row) { return QVariant((row.number(a) * row.number(b)).toDouble()); };
}

} // namespace

QString balanceLayoutName(int kind)
{
    // Detailed, Critical and any unknown kind share BAKIYE_LIS.
    switch (kind) {
    case Standard: return QStringLiteral("BAKIYE_LIS2");
    case Value: return QStringLiteral("BAKIYE_LIS3");
    case State: return QStringLiteral("BAKIYE_LIS4");
    default: return QStringLiteral("BAKIYE_LIS");
    }
}

Layout balanceLayout(int kind, const QString &period)
{
    Layout layout;
    layout.name = balanceLayoutName(kind);
    // Non-null even when no period is given, so addBands reserves the period line for every
    // balance kind.
    const QString shownPeriod = period.isNull() ? QStringLiteral("") : period;
    switch (kind) {
    case Standard:
        layout.title = QStringLiteral("Stok Bakiye Listesi (Standart)");
        layout.columns = {code(), name(90), number(QStringLiteral("Bakiye Mik."), QStringLiteral("BAKIYE"), 28),
                          number(QStringLiteral("Kritik Miktar"), QStringLiteral("KIRITIK"), 28)};
        addBands(layout, kHeading, shownPeriod, false, false);
        addSums(layout, {QStringLiteral("BAKIYE")});
        break;
    case Value:
        layout.title = QStringLiteral("Stok Değer Raporu");
        layout.columns = {code(), name(70), number(QStringLiteral("Bakiye Mik."), QStringLiteral("BAKIYE")),
                          number(QStringLiteral("Fiyat"), QStringLiteral("FIYAT")),
                          Column::computed(QStringLiteral("DEGER"), QStringLiteral("Stok Değeri"),
                                           product(QStringLiteral("FIYAT"), QStringLiteral("BAKIYE")), 30)};
        addBands(layout, kHeading, shownPeriod, false, false);
        addSums(layout, {QStringLiteral("BAKIYE"), QStringLiteral("DEGER")});
        break;
    case State: {
        layout.title = QStringLiteral("Mevcut Stok Durumu (Giriş ve Çıkışlar)");
        layout.orientation = Orientation::Landscape;
        layout.detailStyle = TextStyle{7};
        layout.captionStyle = TextStyle{7, true};
        // Narrow quantities, wide amounts: the sums of the amounts run to
        // thousands of millions.
        const auto fark = [](const RowView &row) {
            // Carried amount plus entry amount minus exit amount: 100 + 50 − 30 gives 120.
            return QVariant((row.number(QStringLiteral("DEVIRTUT")) + row.number(QStringLiteral("GTOPLAM"))
                             - row.number(QStringLiteral("CTOPLAM")))
                                .toDouble());
        };
        layout.columns = {Column::text(QStringLiteral("Stok Kodu"), QStringLiteral("STOKKODU"), 18),
                          name(24),
                          number(QStringLiteral("Devir Mikt"), QStringLiteral("DEVIRMIK"), 17),
                          number(QStringLiteral("Devir Tutarı"), QStringLiteral("DEVIRTUT"), 26),
                          number(QStringLiteral("Giren Miktar"), QStringLiteral("GIREN"), 17),
                          number(QStringLiteral("Çıkan Miktar"), QStringLiteral("CIKAN"), 17),
                          number(QStringLiteral("Bakiye Mikt"), QStringLiteral("BAKIYE"), 17),
                          number(QStringLiteral("Giriş Toplam Tutar"), QStringLiteral("GTOPLAM"), 27),
                          number(QStringLiteral("Çıkış Toplam Tutar"), QStringLiteral("CTOPLAM"), 27),
                          Column::computed(QStringLiteral("FARK"), QStringLiteral("F a r k"), fark, 26),
                          number(QStringLiteral("Giriş Ort. Birim Fiyat"), QStringLiteral("GI_ORT_FIY"), 20),
                          number(QStringLiteral("Çıkış Ort. Birim Fiyat"), QStringLiteral("CI_ORT_FIY"), 20)};
        addBands(layout, kHeading, shownPeriod, true, false);
        // Fixed-point sums are exact, so the sum of the row differences is the
        // difference of the sums.
        addSums(layout,
                {QStringLiteral("DEVIRMIK"), QStringLiteral("DEVIRTUT"), QStringLiteral("GIREN"),
                 QStringLiteral("CIKAN"), QStringLiteral("BAKIYE"), QStringLiteral("GTOPLAM"),
                 QStringLiteral("CTOPLAM"), QStringLiteral("FARK")});
        // addSums makes 9-point bold sums; here they are set to 7 points to match the landscape
        // report's small text.
        for (Item &i : layout.summary.items)
            i.style = TextStyle{7, true};
        break;
    }
    // Covers Detailed, Critical and any kind not matched above, which differ only in title.
    default:
        layout.title = kind == Critical ? QStringLiteral("Kritik Seviyedeki Stoklar")
                                        : QStringLiteral("Stok Bakiye Listesi (Detaylı)");
        layout.columns = {code(),
                          name(54),
                          number(QStringLiteral("Devir Miktarı"), QStringLiteral("DEVIRMIK"), 27),
                          number(QStringLiteral("Giren Mik."), QStringLiteral("GIREN"), 25),
                          number(QStringLiteral("Çıkan Mik."), QStringLiteral("CIKAN"), 25),
                          number(QStringLiteral("Bakiye Mik."), QStringLiteral("BAKIYE"), 25)};
        addBands(layout, kHeading, shownPeriod, false, false);
        addSums(
            layout,
            {QStringLiteral("DEVIRMIK"), QStringLiteral("GIREN"), QStringLiteral("CIKAN"), QStringLiteral("BAKIYE")});
        break;
    }
    return layout;
}

Layout profitLayout()
{
    Layout layout;
    layout.name = QStringLiteral("qrepkz");
    layout.title = QStringLiteral("Stok Kar / Zarar Durum");
    layout.columns = {
        Column::text(QStringLiteral("Stok Kodu"), QStringLiteral("STOKKODU"), 24),
        name(30),
        number(QStringLiteral("Satış Miktarı"), QStringLiteral("CIKAN"), 28),
        number(QStringLiteral("Toplam Satış"), QStringLiteral("DEVIRTUT"), 38),
        number(QStringLiteral("Toplam Kar"), QStringLiteral("FIYAT"), 36),
        Column::computed(
            QStringLiteral("ORTKAR"), QStringLiteral("Ortalama Ürün Karı"),
            [](const RowView &row) {
                // Average profit per unit sold: a profit of 8 on 2 sold shows 4.
                return QVariant((row.number(QStringLiteral("FIYAT")) / row.number(QStringLiteral("CIKAN"))).toDouble());
            },
            26)};
    // A null period gives no period line, and the page number goes under the record count in the
    // header instead of in the footer.
    addBands(layout, QStringLiteral(" KAR / ZARAR LİSTESİ"), QString(), false, true);
    addSums(layout, {QStringLiteral("CIKAN"), QStringLiteral("DEVIRTUT"), QStringLiteral("FIYAT")});
    return layout;
}

PageModel renderBalance(int kind, const QString &period, const RowSet &rows, const QDateTime &printedAt)
{
    // The layout is built anew on each call, from the kind and the period text.
    return paginate(balanceLayout(kind, period), rows, printedAt);
}

PageModel renderProfit(const RowSet &rows, const QDateTime &printedAt)
{
    return paginate(profitLayout(), rows, printedAt);
}

} // namespace StockReports
