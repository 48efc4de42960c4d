/*
 * One window that fetches a single day's exchange-rate page in the background and lists names with
 * buying and selling rates in a read-only three-column grid. getir clears the grid, sets the busy
 * state and asks m_fetcher for today's page or for the chosen date's page. RateFetcher::finished
 * delivers the result to fetched, which clears the busy state and fills the rows in page order.
 * setBusy keeps the override cursor and the button in step. Closing or destroying the window
 * clears the busy state, so the cursor is not left waiting. showInstance keeps at most one window
 * alive through a guarded pointer.
 */
#include "modules/rates/Tkur_getir.h"

#include "data/Session.h"
#include "dialogs/Messages.h"
#include "modules/core/RatePage.h"
#include "modules/core/RateSettings.h"
#include "platform/widgets/BackgroundDrag.h"
#include "platform/widgets/ScreenKeys.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// QPointer turns null when the window is destroyed, so showInstance then builds a new one.
QPointer<Tkur_getir> s_instance;

} // namespace

Tkur_getir::Tkur_getir(QWidget *parent) : QWidget(parent, Qt::Window), m_fetcher(new RateFetcher(this))
{
    setObjectName(QStringLiteral("kur_getir"));
    setWindowTitle(QStringLiteral("TCMB Kur Alma Programı"));
    new BackgroundDrag(this);

    // These widgets are created without a parent. The layout set on this window reparents them.
    m_date = new QDateEdit(QDate::currentDate());
    m_date->setObjectName(QStringLiteral("Tarih"));
    m_date->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    m_date->setCalendarPopup(true);
    m_date->setAccessibleName(QStringLiteral("Tarih"));
    m_button = new QPushButton(QStringLiteral("Kurbilgilerini Getir"));
    m_button->setObjectName(QStringLiteral("KurbilgileriniGetir"));
    m_button->setAutoDefault(false);
    connect(m_button, &QPushButton::clicked, this, &Tkur_getir::getir);

    // There is one row per entry in pastCurrencies, and fetched fills only these rows.
    const int rows = int(RatePage::pastCurrencies().size());
    m_grid = new QTableWidget(rows, 3);
    m_grid->setObjectName(QStringLiteral("KurGrid"));
    m_grid->setAccessibleName(QStringLiteral("Kur bilgileri"));
    m_grid->setHorizontalHeaderLabels({QStringLiteral("Döviz Türü"), QStringLiteral("Alış"), QStringLiteral("Satış")});
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Right to left mirrors the column order, so the name column sits at the right edge.
    m_grid->setLayoutDirection(Qt::RightToLeft);
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 6);
    // Wide enough for the longest name and rate, high enough for every row: nothing scrolls.
    const QFontMetrics metrics = m_grid->fontMetrics();
    // Each width is the advance of a sample text plus 24 pixels of padding.
    const int nameWidth = metrics.horizontalAdvance(QStringLiteral("SUUDİ ARABİSTAN RİYALİ")) + 24;
    const int rateWidth = metrics.horizontalAdvance(QStringLiteral("0000000.0000")) + 24;
    m_grid->setColumnWidth(0, nameWidth);
    m_grid->setColumnWidth(1, rateWidth);
    m_grid->setColumnWidth(2, rateWidth);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // frame already covers both sides. Three columns plus the frame give the width. The height is
    // the header plus every row plus the frame; for example, a 24-pixel header, 12 rows of 20 and
    // a frame of 2 give 266.
    const int frame = m_grid->frameWidth() * 2;
    m_grid->setMinimumSize(nameWidth + 2 * rateWidth + frame,
                           m_grid->horizontalHeader()->sizeHint().height() + rows * m_grid->rowHeight(0) + frame);
    // Every cell gets an item now, because fetched calls setText on item(r, c) and needs one to
    // exist.
    clearRows();

    auto *top = new QHBoxLayout;
    auto *label = new QLabel(QStringLiteral("Tarih"));
    label->setBuddy(m_date);
    top->addWidget(label);
    top->addWidget(m_date);
    top->addWidget(m_button);
    top->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_grid, 1);

    connect(m_fetcher, &RateFetcher::finished, this, &Tkur_getir::fetched);
    ScreenKeys::closeOnF12(this);
    resize(sizeHint());
}

Tkur_getir::~Tkur_getir()
{
    // If the window goes away mid-fetch, this restores the cursor the fetch overrode.
    setBusy(false);
}

Tkur_getir *Tkur_getir::showInstance(QWidget *parent)
{
    if (!s_instance)
        s_instance = new Tkur_getir(parent);
    s_instance->show();
    s_instance->raise();
    s_instance->activateWindow();
    return s_instance;
}

void Tkur_getir::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // When the program shows the window, the date resets to today unless a fetch is running, so
    // the date of a request in flight stays visible. Shows coming from the window system keep the
    // date.
    if (!event->spontaneous() && !isFetching())
        m_date->setDate(QDate::currentDate());
}

void Tkur_getir::closeEvent(QCloseEvent *event)
{
    // setBusy(false) is harmless if the busy state is already cleared, because of its guard.
    m_fetcher->abort();
    setBusy(false);
    event->accept();
}

void Tkur_getir::setBusy(bool busy)
{
    // The override cursor works as a stack: each setOverrideCursor needs exactly one
    // restoreOverrideCursor. Skipping repeated calls with the same value keeps the two balanced.
    if (busy == m_busyCursor)
        return;
    m_busyCursor = busy;
    m_button->setEnabled(!busy);
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void Tkur_getir::clearRows()
{
    // Fresh items replace the old ones, clearing any earlier rates while keeping the right-edge
    // alignment.
    for (int r = 0; r < m_grid->rowCount(); ++r)
        for (int c = 0; c < 3; ++c) {
            auto *item = new QTableWidgetItem;
            // Right to left, every column reads from the right edge, the rates' digits in line.
            item->setTextAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
            m_grid->setItem(r, c, item);
        }
}

void Tkur_getir::getir()
{
    // A second request while one is running is ignored; the button is also disabled by setBusy.
    if (isFetching())
        return;
    setBusy(true);
    clearRows();
    // The base address is read from the settings file on each fetch, so a changed setting applies
    // to the next request.
    const QString base = RateSettings::readBaseAddress(session().settingsPath());
    const QDate day = m_date->date();
    // Today's date asks for todayPage. Any other date asks for dayPage built from that date.
    m_fetcher->get(day == QDate::currentDate() ? RateSettings::todayPage(base) : RateSettings::dayPage(base, day));
}

void Tkur_getir::fetched(const RateFetcher::Result &result)
{
    setBusy(false);
    // A failed request or an incomplete page gives a single message (a holiday or no connection)
    // and leaves the grid empty, as clearRows left it.
    if (!result.ok || !RatePage::looksComplete(result.body)) {
        Msg::plain(QStringLiteral("Tatil günü seçtiniz veya internet bağlantınız yok"), this);
        return;
    }
    // The body is decoded using the reported content type before the rates are parsed.
    const QList<RatePage::PastRate> rates = RatePage::readPastRates(RatePage::decode(result.body, result.contentType));
    // Rates are placed by position, up to the shorter of the list and the grid. For example, 14
    // rates fill only 12 rows. A rate with an empty name leaves its row blank.
    for (int r = 0; r < rates.size() && r < m_grid->rowCount(); ++r) {
        if (rates[r].name.isEmpty())
            continue;
        m_grid->item(r, 0)->setText(rates[r].name);
        m_grid->item(r, 1)->setText(rates[r].buying);
        m_grid->item(r, 2)->setText(rates[r].selling);
    }
}
