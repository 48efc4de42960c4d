#include "stock/chart/BalanceChart.h"

#include "data/DataReport.h"
#include "dialogs/Messages.h"
#include "platform/export/TableExport.h"
#include "platform/number/Formats.h"
#include "platform/widgets/ExportDialog.h"

#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QCoreApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGraphicsLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineSeries>
#include <QMouseEvent>
#include <QPushButton>
#include <QValueAxis>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <functional>

using namespace BalanceHistory;

namespace {

const QString kNumberFormat = QStringLiteral("#,###0.###");
const QColor kLineColour(0x1f, 0x5f, 0xa8);
const QColor kCriticalColour(0xc0, 0x30, 0x30);
const QColor kInColour(0x3a, 0x9a, 0x4a);
const QColor kOutColour(0xd0, 0x70, 0x30);

QString number(Currency value)
{
    return FormatFloat(kNumberFormat, value);
}

QLocale turkish()
{
    return QLocale(QLocale::Turkish, QLocale::Turkey);
}

QChart *newChart()
{
    auto *chart = new QChart;
    chart->setLocalizeNumbers(true);
    chart->setLocale(turkish());
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->setMargins(QMargins(4, 4, 4, 4));
    chart->setBackgroundRoundness(0);
    chart->setAnimationOptions(QChart::NoAnimation);
    return chart;
}

// An axis range with a little room above and below, 0 included when all
// values are above it, on round numbers. Worked out here and set once: each
// change of an axis lays out its names again.
void setNiceRange(QValueAxis *axis, double low, double high, int names)
{
    low = std::min(low, 0.0);
    if (high <= low)
        high = low + 1;
    const double pad = (high - low) * 0.06;
    double from = low < 0 ? low - pad : low, to = high + pad;
    // About `names` names on the axis, a step of 1, 2 or 5 times a power of ten.
    const double raw = (to - from) / std::max(1, names - 1);
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    double step = 10 * magnitude;
    for (double f : {1.0, 2.0, 5.0})
        if (f * magnitude >= raw) {
            step = f * magnitude;
            break;
        }
    from = std::floor(from / step) * step;
    to = std::ceil(to / step) * step;
    const QString format = high - low < 10 ? QStringLiteral("%.2f") : QStringLiteral("%.0f");
    if (axis->labelFormat() != format)
        axis->setLabelFormat(format);
    const int ticks = int(std::lround((to - from) / step)) + 1;
    if (axis->tickCount() != ticks)
        axis->setTickCount(ticks);
    axis->setRange(from, to);
}

// A view that tells the chart widget when its size has settled, so the two
// plot areas can be lined up with the sizes they will be painted at.
class AlignedView : public QChartView
{
public:
    AlignedView(QChart *chart, QWidget *parent, std::function<void()> resized)
        : QChartView(chart, parent), m_resized(std::move(resized))
    {
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QChartView::resizeEvent(event);
        m_resized();
    }

private:
    std::function<void()> m_resized;
};

// Months between two names on a time axis: every month while they fit, then
// quarters, half years, years, and every few years on very long periods.
int monthsPerLabel(qsizetype months, int fit)
{
    for (int step : {1, 2, 3, 6, 12, 24, 60, 120})
        if (months / step <= fit)
            return step;
    return 120;
}

// Whether a month carries a name: the steps start on the calendar's own
// quarters, half years and years, whatever month the period starts.
bool labelled(const QDate &month, int step)
{
    if (step < 12)
        return (month.month() - 1) % step == 0;
    return month.month() == 1 && month.year() % (step / 12) == 0;
}

QString axisName(const QDate &month, int step)
{
    return step < 12 ? monthLabel(month) : QString::number(month.year());
}

void relayout(QChart *chart)
{
    if (QGraphicsLayout *l = chart->layout()) {
        l->invalidate();
        l->activate();
    }
}

} // namespace

BalanceChart::BalanceChart(QWidget *parent) : QWidget(parent), m_today(QDate::currentDate())
{
    setObjectName(QStringLiteral("BakiyeGrafigi"));
    build();
}

BalanceChart::~BalanceChart() = default;

void BalanceChart::build()
{
    auto *top = new QHBoxLayout;
    top->setSpacing(6);
    auto *periodCaption = new QLabel(QStringLiteral("Dönem"), this);
    m_period = new QComboBox(this);
    m_period->setObjectName(QStringLiteral("Donem"));
    m_period->addItem(QStringLiteral("Bu Yıl"), int(Period::ThisYear));
    m_period->addItem(QStringLiteral("Son 12 Ay"), int(Period::Last12Months));
    m_period->addItem(QStringLiteral("Tümü"), int(Period::All));
    m_period->addItem(QStringLiteral("Tarih Aralığı"), int(Period::Range));
    m_period->setCurrentIndex(int(Period::Last12Months));
    periodCaption->setBuddy(m_period);
    m_period->setAccessibleName(QStringLiteral("Dönem"));
    const auto dateEdit = [this](const char *name, const QString &accessible) {
        auto *e = new QDateEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setAccessibleName(accessible);
        e->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        e->setCalendarPopup(true);
        e->setVisible(false);
        connect(e, &QDateEdit::dateChanged, this, [this] {
            if (period() == Period::Range)
                recompute();
        });
        return e;
    };
    m_from = dateEdit("Baslangic", QStringLiteral("Dönem başı"));
    m_to = dateEdit("Bitis", QStringLiteral("Dönem sonu"));
    m_from->setDate(QDate(m_today.year(), 1, 1));
    m_to->setDate(m_today);
    m_readout = new QLabel(this);
    m_readout->setObjectName(QStringLiteral("Okuma"));
    m_readout->setAccessibleName(QStringLiteral("İmlecin altındaki tarih ve bakiye"));
    m_readout->setMinimumWidth(10);
    m_png = new QPushButton(QStringLiteral("PNG Kaydet"), this);
    m_png->setObjectName(QStringLiteral("PngKaydet"));
    m_png->setAutoDefault(false);
    m_png->setFocusPolicy(Qt::NoFocus);
    connect(m_png, &QPushButton::clicked, this, &BalanceChart::exportPng);
    connect(m_period, &QComboBox::currentIndexChanged, this, &BalanceChart::periodChosen);
    m_controls = {periodCaption, m_period, m_from, m_to, m_readout, m_png};
    top->addWidget(periodCaption);
    top->addWidget(m_period);
    top->addWidget(m_from);
    top->addWidget(m_to);
    top->addWidget(m_readout, 1);
    top->addWidget(m_png);

    // The balance: a step line and the critical level over the days of the period.
    m_balanceChart = newChart();
    m_line = new QLineSeries;
    m_line->setName(QStringLiteral("Bakiye"));
    m_line->setPen(QPen(kLineColour, 2));
    m_criticalLine = new QLineSeries;
    m_criticalLine->setName(QStringLiteral("Kritik seviye"));
    m_criticalLine->setPen(QPen(kCriticalColour, 1.5, Qt::DashLine));
    m_balanceChart->addSeries(m_line);
    m_balanceChart->addSeries(m_criticalLine);
    m_dateAxis = new QCategoryAxis;
    m_dateAxis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    m_dateAxis->setGridLineVisible(true);
    m_balanceAxis = new QValueAxis;
    m_balanceChart->addAxis(m_dateAxis, Qt::AlignBottom);
    m_balanceChart->addAxis(m_balanceAxis, Qt::AlignLeft);
    for (QLineSeries *s : {m_line, m_criticalLine}) {
        s->attachAxis(m_dateAxis);
        s->attachAxis(m_balanceAxis);
    }
    m_balanceView = new AlignedView(m_balanceChart, this, [this] { fitToWidth(); });
    m_balanceView->setObjectName(QStringLiteral("BakiyeCizgisi"));
    m_balanceView->setRenderHint(QPainter::Antialiasing);
    m_balanceView->setMouseTracking(true);
    m_balanceView->viewport()->setMouseTracking(true);
    m_balanceView->viewport()->installEventFilter(this);

    // Entries and exits of each month.
    m_monthChart = newChart();
    m_in = new QBarSet(QStringLiteral("Giriş"));
    m_in->setColor(kInColour);
    m_in->setBorderColor(kInColour);
    m_out = new QBarSet(QStringLiteral("Çıkış"));
    m_out->setColor(kOutColour);
    m_out->setBorderColor(kOutColour);
    m_bars = new QBarSeries;
    m_bars->append(m_in);
    m_bars->append(m_out);
    m_monthChart->addSeries(m_bars);
    // A value axis under the bars (month i at i) names only the months that fit.
    m_monthAxis = new QCategoryAxis;
    m_monthAxis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    m_monthAxis->setGridLineVisible(false);
    m_quantityAxis = new QValueAxis;
    m_monthChart->addAxis(m_monthAxis, Qt::AlignBottom);
    m_monthChart->addAxis(m_quantityAxis, Qt::AlignLeft);
    m_bars->attachAxis(m_monthAxis);
    m_bars->attachAxis(m_quantityAxis);
    m_monthView = new AlignedView(m_monthChart, this, [this] { fitToWidth(); });
    m_monthView->setObjectName(QStringLiteral("AylikGirisCikis"));
    m_monthView->setRenderHint(QPainter::Antialiasing);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addLayout(top);
    layout->addWidget(m_balanceView, 3);
    layout->addWidget(m_monthView, 2);
    draw();
}

void BalanceChart::setToday(const QDate &today)
{
    m_today = today;
    recompute();
}

void BalanceChart::setStock(const QString &stockCode)
{
    QList<StockMovementList::Day> days;
    Currency opening, critical;
    QString error;
    if (!StockMovementList::days(stockCode, days, &error)
        || !StockMovementList::cardQuantities(stockCode, opening, critical, &error)) {
        DataReport::showErrorDialog(error, QStringLiteral("GetStokBakiye"));
        clear();
        return;
    }
    m_code = stockCode;
    m_days = std::move(days);
    m_opening = opening;
    m_critical = critical;
    m_loaded = true;
    recompute();
}

void BalanceChart::clear()
{
    m_code.clear();
    m_days.clear();
    m_opening = m_critical = {};
    m_loaded = false;
    recompute();
}

void BalanceChart::setPeriod(Period period, const QDate &from, const QDate &to)
{
    const QSignalBlocker block(m_period);
    m_period->setCurrentIndex(int(period));
    if (from.isValid())
        m_from->setDate(from);
    if (to.isValid())
        m_to->setDate(to);
    periodChosen();
}

Period BalanceChart::period() const
{
    return Period(m_period->currentData().toInt());
}

void BalanceChart::periodChosen()
{
    const bool range = period() == Period::Range;
    m_from->setVisible(range);
    m_to->setVisible(range);
    recompute();
}

void BalanceChart::recompute()
{
    QDate from, to;
    bounds(period(), m_today, m_days, &from, &to, m_from->date(), m_to->date());
    m_series = compute(m_days, m_opening, m_critical, from, to);
    draw();
}

QString BalanceChart::emptyText() const
{
    if (!m_loaded)
        return {};
    if (!m_series.hasMovements())
        return noMovementsText(m_series.opening);
    if (m_series.movementsInPeriod == 0)
        return noMovementsInPeriodText(m_series.startBalance);
    return {};
}

void BalanceChart::draw()
{
    const Series &s = m_series;
    const qreal days = s.from.isValid() ? qreal(s.from.daysTo(s.to) + 1) : 1;
    const bool line = m_loaded && s.hasMovements();

    QList<QPointF> critical;
    if (line)
        critical = {QPointF(0, s.critical.toDouble()), QPointF(days, s.critical.toDouble())};
    m_criticalLine->replace(critical);
    // The line is given its points last, after the axes and the plot area
    // have settled: every change of those otherwise redraws (and strokes) it.
    m_line->clear();
    m_lineColumns = -1;
    m_dateAxis->setRange(0, days);

    // Entries and exits per month.
    QList<qreal> in, out;
    in.reserve(s.months.size());
    out.reserve(s.months.size());
    double most = 0;
    for (const Month &m : s.months) {
        in.append(m.in.toDouble());
        out.append(m.out.toDouble());
        most = std::max({most, m.in.toDouble(), m.out.toDouble()});
    }
    m_in->remove(0, m_in->count());
    m_out->remove(0, m_out->count());
    m_in->append(in);
    m_out->append(out);
    m_monthAxis->setRange(-0.5, std::max<qreal>(0.5, qreal(s.months.size()) - 0.5));
    m_most = most;

    const QString sentence = emptyText();
    if (!sentence.isEmpty())
        m_balanceChart->setTitle(sentence);
    else if (m_loaded)
        m_balanceChart->setTitle(formatDate(s.from) + QStringLiteral(" - ") + formatDate(s.to)
                                 + QStringLiteral("  ·  Dönem sonu bakiye: ") + number(s.endBalance));
    else
        m_balanceChart->setTitle(QString());
    m_monthChart->setTitle(QStringLiteral("Aylık giriş ve çıkış"));
    m_png->setEnabled(m_loaded);
    m_readout->clear();
    m_labelled.clear();
    fitToWidth();
}

int BalanceChart::lineColumns() const
{
    const qreal plot = m_balanceChart->plotArea().width();
    return std::max(1, int(plot > 0 ? plot : m_balanceView->width()));
}

void BalanceChart::drawLine()
{
    const int columns = lineColumns();
    if (columns == m_lineColumns)
        return;
    m_lineColumns = columns;
    // Reduced to what the plot's width can show; the whole vector at once.
    m_line->replace(m_loaded && m_series.hasMovements() ? stepLine(m_series, columns) : QList<QPointF>());
}

void BalanceChart::fitToWidth()
{
    if (m_aligning)
        return;
    // The line waits while the axes and plot areas change (see draw()).
    if (m_line->count() > 0)
        m_line->clear();
    m_lineColumns = -1;
    rangeAxes();
    labelAxes();
    alignPlots();
    drawLine();
}

void BalanceChart::rangeAxes()
{
    // As many names up the axes as their heights hold (one in about 40 pixels).
    const Series &s = m_series;
    const int balanceNames = std::clamp(m_balanceView->height() / 40, 2, 6);
    const int monthNames = std::clamp(m_monthView->height() / 40, 2, 5);
    if (m_loaded && s.hasMovements())
        setNiceRange(m_balanceAxis, s.lowest.toDouble(), s.highest.toDouble(), balanceNames);
    else
        setNiceRange(m_balanceAxis, 0, std::max(1.0, s.opening.toDouble()), balanceNames);
    setNiceRange(m_quantityAxis, 0, std::max(1.0, m_most), monthNames);
}

void BalanceChart::labelAxes()
{
    const Series &s = m_series;
    // As many names as fit the width (about 90 pixels each: "Ağu 2024" and room around it).
    const int lineStep = monthsPerLabel(s.months.size(), std::max(2, m_balanceView->width() / 90));
    const int barStep = monthsPerLabel(s.months.size(), std::max(2, m_monthView->width() / 90));
    const QString key =
        QStringLiteral("%1 %2 %3 %4").arg(formatDate(s.from), formatDate(s.to)).arg(lineStep).arg(barStep);
    if (key == m_labelled)
        return;
    m_labelled = key;

    // A name at the first day of its month on the line's axis, under its bar
    // on the other. Each change of a category lays the axis out again: the
    // axes hear of the new names once, at the end.
    {
        const QSignalBlocker quietDates(m_dateAxis);
        const QSignalBlocker quietMonths(m_monthAxis);
        for (const QString &label : m_dateAxis->categoriesLabels())
            m_dateAxis->remove(label);
        for (const QString &label : m_monthAxis->categoriesLabels())
            m_monthAxis->remove(label);
        for (qsizetype i = 0; i < s.months.size(); ++i) {
            const QDate first = s.months.at(i).first;
            if (labelled(first, lineStep))
                m_dateAxis->append(axisName(first, lineStep), qreal(std::max<qint64>(0, s.from.daysTo(first))));
            if (labelled(first, barStep))
                m_monthAxis->append(axisName(first, barStep), qreal(i));
        }
        m_dateAxis->setStartValue(0);
        m_monthAxis->setStartValue(-0.5);
    }
    Q_EMIT m_dateAxis->categoriesChanged();
    Q_EMIT m_monthAxis->categoriesChanged();
}

void BalanceChart::alignPlots()
{
    // Each chart lays out its own axes first; then both take the narrower
    // common span, so a month's bars stand under its part of the line.
    const auto settled = [](QChartView *view) {
        return view->width() > 0 && view->chart()->size().toSize() == view->size();
    };
    if (!isVisible() || !settled(m_balanceView) || !settled(m_monthView)) {
        // Not laid out at its real size yet (a view's resize is still on its
        // way): each chart its own, until both have their sizes.
        m_alignedFor.clear();
        m_balanceChart->setPlotArea(QRectF());
        m_monthChart->setPlotArea(QRectF());
        return;
    }
    // Laying out the axes' names is most of a chart's cost: not again while
    // nothing that moves the plot areas has changed.
    const QString key = QStringLiteral("%1x%2 %3x%4 %5 %6 %7 %8 %9 %10|")
                            .arg(m_balanceView->width())
                            .arg(m_balanceView->height())
                            .arg(m_monthView->width())
                            .arg(m_monthView->height())
                            .arg(m_balanceAxis->min())
                            .arg(m_balanceAxis->max())
                            .arg(m_quantityAxis->min())
                            .arg(m_quantityAxis->max())
                            .arg(m_balanceAxis->labelFormat(), m_labelled)
        + m_balanceChart->title();
    if (key == m_alignedFor)
        return;
    m_alignedFor = key;
    m_aligning = true;
    m_balanceChart->setPlotArea(QRectF());
    m_monthChart->setPlotArea(QRectF());
    relayout(m_balanceChart);
    relayout(m_monthChart);
    const QRectF a = m_balanceChart->plotArea(), b = m_monthChart->plotArea();
    if (a.width() > 0 && b.width() > 0) {
        // On whole pixels, so a pixel column of the line is one of the bars'.
        const qreal left = std::ceil(std::max(a.left(), b.left()));
        const qreal right = std::floor(std::min(a.right(), b.right()));
        if (right > left) {
            m_balanceChart->setPlotArea(QRectF(left, a.top(), right - left, a.height()));
            m_monthChart->setPlotArea(QRectF(left, b.top(), right - left, b.height()));
            relayout(m_balanceChart);
            relayout(m_monthChart);
        }
    }
    m_aligning = false;
}

QString BalanceChart::readoutFor(const QDate &date) const
{
    if (!m_loaded || !date.isValid() || date < m_series.from || date > m_series.to)
        return {};
    return dayText(date) + QStringLiteral("  ·  Bakiye: ") + number(m_series.balanceAt(date));
}

QString BalanceChart::readout() const
{
    return m_readout->text();
}

void BalanceChart::showReadout(const QPoint &viewportPos)
{
    const QPointF scenePos = m_balanceView->mapToScene(viewportPos);
    const QPointF chartPos = m_balanceChart->mapFromScene(scenePos);
    QString text;
    if (m_balanceChart->plotArea().contains(chartPos) && m_series.from.isValid()) {
        const QPointF value = m_balanceChart->mapToValue(chartPos, m_line);
        text = readoutFor(m_series.from.addDays(qint64(std::floor(value.x()))));
    }
    m_readout->setText(text);
}

void BalanceChart::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The axes' names and the line's reduction depend on the width.
    fitToWidth();
}

bool BalanceChart::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_balanceView->viewport()) {
        if (event->type() == QEvent::MouseMove)
            showReadout(static_cast<QMouseEvent *>(event)->position().toPoint());
        else if (event->type() == QEvent::Leave)
            m_readout->clear();
    }
    return QWidget::eventFilter(watched, event);
}

QImage BalanceChart::picture(const QSize &size) const
{
    // A copy of the two charts drawn at the size asked, whatever this widget's own size.
    BalanceChart copy;
    copy.setAttribute(Qt::WA_DontShowOnScreen);
    copy.m_today = m_today;
    copy.m_days = m_days;
    copy.m_opening = m_opening;
    copy.m_critical = m_critical;
    copy.m_loaded = m_loaded;
    copy.setPeriod(period(), m_from->date(), m_to->date());
    // Paper and files get the charts alone, without the controls.
    for (QWidget *w : copy.m_controls)
        w->hide();
    copy.resize(size);
    copy.show();
    // The charts lay out their titles and axes on a posted request: run those first.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const QImage image = copy.grab().toImage();
    copy.hide();
    return image;
}

bool BalanceChart::savePng(const QString &path, const QSize &size) const
{
    return picture(size.isValid() ? size : QSize(1200, 800)).save(path, "PNG");
}

void BalanceChart::exportPng()
{
    if (!m_loaded)
        return;
    const QString name = Export::defaultFileName(QStringLiteral("Bakiye Grafiği ") + m_code, m_today);
    const QString path = QFileDialog::getSaveFileName(
        this, QStringLiteral("PNG Olarak Kaydet"),
        QDir(ExportDialog::lastFolder()).filePath(name + QStringLiteral(".png")), QStringLiteral("PNG Resmi (*.png)"));
    if (path.isEmpty())
        return;
    if (!savePng(path)) {
        Msg::error(QStringLiteral("\r\nGrafik kaydedilemedi:\r\n") + QDir::toNativeSeparators(path), this);
        return;
    }
    ExportDialog::rememberFolder(QFileInfo(path).absolutePath());
}
