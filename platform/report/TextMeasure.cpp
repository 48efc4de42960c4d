#include "platform/report/TextMeasure.h"

#include <QImage>

namespace Report {

namespace {

constexpr int kDpi = 1200; // the resolution QPdfWriter paints at

// Number texts are laid out from these alone; their advances are added up
// instead of shaping every amount of a long report.
constexpr char16_t kNumberChars[] = u"0123456789.,-";
constexpr qsizetype kMaxCachedWidths = 100000; // per style: a report's distinct texts, memory bounded

QImage &measureDevice()
{
    static QImage image = [] {
        QImage i(1, 1, QImage::Format_ARGB32);
        i.setDotsPerMeterX(qRound(kDpi / 0.0254));
        i.setDotsPerMeterY(qRound(kDpi / 0.0254));
        return i;
    }();
    return image;
}

double toMm(double px)
{
    return px * 25.4 / kDpi;
}

double toPx(double mm)
{
    return mm * kDpi / 25.4;
}

int numberCharIndex(QChar c)
{
    for (int i = 0; kNumberChars[i]; ++i) {
        if (kNumberChars[i] == c.unicode())
            return i;
    }
    return -1;
}

} // namespace

struct TextMeasure::Style
{
    TextStyle style;
    std::unique_ptr<QFontMetricsF> metrics;
    // Widths of the texts measured so far: a report repeats its codes, names and dates on every page.
    QHash<QString, double> widths;
    // The advance of each number character, when the font sets any two of them
    // side by side at exactly the sum of their advances (no kerning, no
    // ligature): the sum is then the shaped width to the last bit.
    std::array<double, std::size(kNumberChars) - 1> numberAdvances{};
    bool numbersAdd = false;
};

TextMeasure::TextMeasure() = default;
TextMeasure::~TextMeasure() = default;

TextMeasure::Style &TextMeasure::style(const TextStyle &textStyle) const
{
    for (const auto &s : m_styles) {
        if (s->style == textStyle)
            return *s;
    }
    auto s = std::make_unique<Style>();
    s->style = textStyle;
    s->metrics = std::make_unique<QFontMetricsF>(reportFont(textStyle), &measureDevice());
    const int n = int(s->numberAdvances.size());
    for (int i = 0; i < n; ++i)
        s->numberAdvances[size_t(i)] = s->metrics->horizontalAdvance(QString(QChar(kNumberChars[i])));
    s->numbersAdd = true;
    for (int a = 0; a < n && s->numbersAdd; ++a) {
        for (int b = 0; b < n && s->numbersAdd; ++b) {
            const QString pair = QString(QChar(kNumberChars[a])) + QChar(kNumberChars[b]);
            s->numbersAdd = s->metrics->horizontalAdvance(pair)
                == s->numberAdvances[size_t(a)] + s->numberAdvances[size_t(b)];
        }
    }
    m_styles.push_back(std::move(s));
    return *m_styles.back();
}

QFont reportFont(const TextStyle &style)
{
    QFont f(QString::fromLatin1(kFontFamily));
    f.setPointSizeF(style.pointSize);
    f.setBold(style.bold);
    f.setItalic(style.italic);
    f.setStyleStrategy(QFont::PreferOutline);
    return f;
}

double TextMeasure::advance(Style &s, const QString &text) const
{
    if (s.numbersAdd && !text.isEmpty()) {
        double sum = 0;
        bool number = true;
        for (QChar c : text) {
            const int i = numberCharIndex(c);
            if (i < 0) {
                number = false;
                break;
            }
            sum += s.numberAdvances[size_t(i)];
        }
        if (number)
            return sum;
    }
    const auto it = s.widths.constFind(text);
    if (it != s.widths.constEnd())
        return *it;
    if (s.widths.size() >= kMaxCachedWidths)
        s.widths.clear();
    const double w = s.metrics->horizontalAdvance(text);
    s.widths.insert(text, w);
    return w;
}

double TextMeasure::width(const TextStyle &textStyle, const QString &text) const
{
    return toMm(advance(style(textStyle), text));
}

QString TextMeasure::elided(const TextStyle &textStyle, const QString &text, double widthMm) const
{
    Style &s = style(textStyle);
    const double px = toPx(widthMm);
    if (advance(s, text) <= px)
        return text;
    return s.metrics->elidedText(text, Qt::ElideRight, px);
}

int TextMeasure::wrappedLines(const TextStyle &textStyle, const QString &text, double widthMm) const
{
    if (text.isEmpty())
        return 1;
    const QFontMetricsF &fm = *style(textStyle).metrics;
    const QRectF r = fm.boundingRect(QRectF(0, 0, toPx(widthMm), 1e7), Qt::TextWordWrap, text);
    return qMax(1, qRound(r.height() / fm.lineSpacing()));
}

} // namespace Report
