/*
 * Runs the stock browser's computed reports. It collects the listed cards from the browser's
 * result set, asks the questions each report needs, and fills a work table through StockReports
 * while a ProgressNotice counts the cards. It then reads the rows back and shows them in a modal
 * preview, or in an export dialog. Cancelling any question returns without a report, and fill or
 * read errors are shown with Msg::error.
 */
#include "stock/reports/StockReportRun.h"

#include "dialogs/Messages.h"
#include "dialogs/ModalRunner.h"
#include "dialogs/Tislem_yapiliyordurlan.h"
#include "dialogs/Tkritik_miktar_sec.h"
#include "dialogs/Ttarih_secimi_3.h"
#include "platform/widgets/ExportDialog.h"
#include "platform/widgets/ReportPreview.h"
#include "stock/core/StockReports.h"
#include "stock/definitions/Tfiyatbelirle.h"

#include <QPointer>

namespace StockReports {

namespace {

const QString kNoCards = QStringLiteral("\r\nSTOK KAYDI YOK.");
const QString kPeriodQuestion = QStringLiteral("\r\nİŞLEMİ BELİRLİ BİR TARİH ARALIĞINDA YAPMAK İSTERMİSİNİZ?");
const QString kProgress = QStringLiteral("Rapor hazırlanıyor...");

// Hides the grid and disables the page area and the tool panel while it
// lives; every way out of a report shows and enables them again.
class BrowserHold
{
public:
    // QPointer lets a widget deleted during the report be skipped instead of touched.
    explicit BrowserHold(const BrowserParts &b) : m_grid(b.grid), m_page(b.page), m_panel(b.panel)
    {
        if (m_grid)
            m_grid->hide();
        if (m_page)
            m_page->setEnabled(false);
        if (m_panel)
            m_panel->setEnabled(false);
    }
    ~BrowserHold() { release(); }
    BrowserHold(const BrowserHold &) = delete;
    BrowserHold &operator=(const BrowserHold &) = delete;

    void release()
    {
        if (m_grid)
            m_grid->show();
        if (m_page)
            m_page->setEnabled(true);
        if (m_panel)
            m_panel->setEnabled(true);
        // Clearing the pointers makes a second release, such as the destructor's call after an
        // explicit one, do nothing.
        m_grid = m_page = m_panel = nullptr;
    }

private:
    QPointer<QWidget> m_grid, m_page, m_panel;
};

// The period question and the date range dialog. False when the dialog was
// cancelled; no period when the user answered No.
bool askPeriod(QDate *from, QDate *to, QWidget *parent)
{
    *from = *to = QDate();
    // The default answer is No, and anything but Yes returns true with null dates, meaning no
    // period.
    if (Msg::confirm(kPeriodQuestion, Msg::Buttons(Msg::Yes) | Msg::No, Msg::No, parent) != Msg::Yes)
        return true;
    if (Ttarih_secimi_3::choose(from, to))
        return true;
    *from = *to = QDate();
    return false;
}

// A result of 0 means nothing was chosen; both callers treat it as cancel.
int choosePrice(QWidget *parent, const QString &caption = {})
{
    Tfiyatbelirle chooser(parent);
    return chooser.choose(caption);
}

void showPreview(Report::PageModel model, ReportPreview::Mode mode, QWidget *parent)
{
    ReportPreview preview(std::move(model), mode, parent);
    runModal(&preview);
}

} // namespace

void runBalanceReport(int kind, const BrowserParts &browser, bool openingIncluded, bool exportResults)
{
    QWidget *parent = browser.owner;
    const QList<ListedCard> cards = listedCards(browser.resultSet);
    if (cards.isEmpty()) {
        Msg::information(kNoCards, parent);
        return;
    }
    BalanceOptions options;
    options.kind = kind;
    options.openingIncluded = openingIncluded;
    if (!askPeriod(&options.from, &options.to, parent))
        return;
    Msg::Message zero;
    zero.kind = Msg::Kind::Warning;
    zero.text = QStringLiteral("\r\nBAKİYE MİKTARI 0 (SIFIR) STOKLARI LİSTEYE \r\nEKLEMEK İSTER MİSİNİZ?");
    zero.buttons = Msg::Buttons(Msg::Yes) | Msg::No;
    // Zero-balance cards are included only on an explicit Yes.
    const bool zeroBalances = Msg::show(zero, parent).button == Msg::Yes;

    // Held from here, so every return below, including cancelling the Critical or Value question,
    // restores the browser through the destructor.
    BrowserHold hold(browser);
    switch (kind) {
    case Critical:
        if (!Tkritik_miktar_sec::ask(&options.margin))
            return;
        break;
    case Value:
        options.priceColumn = choosePrice(parent);
        if (options.priceColumn == 0)
            return;
        break;
    case State:
        options.addCarryOver = Msg::box(QStringLiteral("Uyarı"),
                                        QStringLiteral("\r\nToplam Devir Tutarı / Toplam Devir Miktarını\r\nOrtalama "
                                                       "Giriş Fiyatına eklemek istermisiniz."),
                                        Msg::Kind::Warning, Msg::Buttons(Msg::Yes) | Msg::No, Msg::No, parent)
            == Msg::Yes;
        break;
    default: break;
    }

    QString error;
    bool filled;
    {
        // Scoped so the progress notice is gone before the rows are read and any message is shown.
        ProgressNotice notice(kProgress, int(cards.size()));
        filled = fillBalanceTable(
            cards, options, [&notice](int done) { notice.advanceTo(done); }, &error);
    }
    // Rows are read only after a successful fill. Either step can set the error.
    const Report::RowSet rows = filled ? workTableRows(zeroBalances, &error) : Report::RowSet();
    // The browser is made usable again before the error, export or preview dialog opens.
    hold.release();
    // A fill that succeeded but left an error text still ends in the error message.
    if (!filled || !error.isEmpty()) {
        Msg::error(error, parent);
        return;
    }
    if (exportResults) {
        ExportDialog dialog(withReportCaptions(kind, rows), parent);
        dialog.setTitle(balanceLayout(kind, QString()).title);
        runModal(&dialog);
        return;
    }
    showPreview(renderBalance(kind, periodText(options.from, options.to), rows),
                kind == State ? ReportPreview::WholePageNormal : ReportPreview::PageWidthMaximised, parent);
}

void runProfitReport(const BrowserParts &browser)
{
    QWidget *parent = browser.owner;
    const QList<ListedCard> cards = listedCards(browser.resultSet);
    if (cards.isEmpty()) {
        Msg::information(kNoCards, parent);
        return;
    }
    const int priceColumn = choosePrice(parent, QStringLiteral("Alış Fiyatınızı Seçiniz"));
    if (priceColumn == 0)
        return;
    QDate from, to;
    if (!askPeriod(&from, &to, parent))
        return;
    QString error;
    bool filled;
    {
        // Unlike the balance report, this one does not hide the grid. It hands the page and the
        // panel to the progress notice instead.
        ProgressNotice notice(kProgress, int(cards.size()), {browser.page, browser.panel});
        filled = fillProfitTable(
            cards, priceColumn, from, to, [&notice](int done) { notice.advanceTo(done); }, &error);
    }
    // Passes true where the balance report passes the user's zero-balance answer.
    const Report::RowSet rows = filled ? workTableRows(true, &error) : Report::RowSet();
    if (!filled || !error.isEmpty()) {
        Msg::error(error, parent);
        return;
    }
    showPreview(renderProfit(rows), ReportPreview::PageWidthMaximised, parent);
}

} // namespace StockReports
