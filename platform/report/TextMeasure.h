#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QString>

#include <array>
#include <memory>
#include <vector>

#include "platform/report/ReportLayout.h"

// Text measured in millimetres the way the PDF and the printer will set it:
// the report font at a fixed high resolution, so that the page model the
// tests read is the page that gets painted.
namespace Report {

QFont reportFont(const TextStyle &style);

class TextMeasure
{
public:
    TextMeasure();
    ~TextMeasure();
    TextMeasure(const TextMeasure &) = delete;
    TextMeasure &operator=(const TextMeasure &) = delete;

    double width(const TextStyle &style, const QString &text) const;
    // The text cut with "…" to fit the width.
    QString elided(const TextStyle &style, const QString &text, double widthMm) const;
    // Lines the text takes when wrapped at word breaks to the width.
    int wrappedLines(const TextStyle &style, const QString &text, double widthMm) const;

private:
    struct Style;
    Style &style(const TextStyle &textStyle) const;
    double advance(Style &s, const QString &text) const;

    // A handful of styles per report; metrics are costly to build, cheap to use.
    // Kept per measurer, not process-wide, so none outlives the application's fonts.
    mutable std::vector<std::unique_ptr<Style>> m_styles;
};

} // namespace Report
