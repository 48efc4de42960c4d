/*
 * Builds report columns and band items through small factory functions that chain into one
 * another, each starting from a simpler one and setting only its own fields. It also answers
 * layout geometry questions in millimetres. cellText turns a stored value into the text a cell
 * prints, choosing the path by the column kind and falling back on the value's own type for text
 * columns.
 */
#include "platform/report/ReportLayout.h"

#include "platform/number/Formats.h"

namespace Report {

Column Column::text(const QString &caption, const QString &field, double width)
{
    Column c;
    c.caption = caption;
    c.field = field;
    c.width = width;
    return c;
}

Column Column::number(const QString &caption, const QString &field, double width, const QString &mask)
{
    // Starts from text() so caption, field and width are set in one place, then right-aligns so
    // numbers line up by their last digit.
    Column c = text(caption, field, width);
    c.kind = ValueKind::Number;
    c.alignment = Qt::AlignRight;
    c.mask = mask;
    return c;
}

Column Column::date(const QString &caption, const QString &field, double width)
{
    Column c = text(caption, field, width);
    c.kind = ValueKind::Date;
    return c;
}

Column Column::computed(const QString &name, const QString &caption, RowExpression expression, double width,
                        const QString &mask)
{
    // Built on number() with an empty field, so key() returns the name; columnIndex and summary
    // items find the column by that name, and the expression supplies the value in place of a
    // field.
    Column c = number(caption, QString(), width, mask);
    c.name = name;
    c.expression = std::move(expression);
    return c;
}

Item Item::label(const QString &name, const QString &text, const QRectF &rect, Qt::Alignment alignment, TextStyle style)
{
    Item i;
    i.name = name;
    i.text = text;
    i.rect = rect;
    i.alignment = alignment;
    i.style = style;
    return i;
}

Item Item::system(const QString &name, Content content, const QString &prefix, const QRectF &rect,
                  Qt::Alignment alignment, TextStyle style)
{
    // The prefix is stored as the item's text and is printed before the generated content.
    Item i = label(name, prefix, rect, alignment, style);
    i.content = content;
    return i;
}

Item Item::fieldValue(const QString &name, const QString &prefix, const QString &field, const QRectF &rect,
                      Qt::Alignment alignment, TextStyle style)
{
    Item i = system(name, Content::Field, prefix, rect, alignment, style);
    i.field = field;
    return i;
}

Item Item::columnSum(const QString &column, double y, const QString &mask, TextStyle style)
{
    // The name is "sum_" plus the column key, e.g. column "amount" gives "sum_amount"; the rect
    // carries only y, and the column key kept in field says which column the sum sits under.
    Item i = system(QStringLiteral("sum_") + column, Content::ColumnSum, QString(), QRectF(0, y, 0, 0), Qt::AlignRight,
                    style);
    i.field = column;
    i.mask = mask;
    return i;
}

Item Item::computedLine(const QString &name, const QString &prefix, std::function<QString(const Totals &)> fn,
                        const QRectF &rect, Qt::Alignment alignment, TextStyle style)
{
    Item i = system(name, Content::Computed, prefix, rect, alignment, style);
    i.computed = std::move(fn);
    return i;
}

Item Item::pictureBox(const QString &name, const QImage &image, const QRectF &rect, bool stretch)
{
    Item i;
    i.name = name;
    i.content = Content::Picture;
    i.picture = image;
    i.rect = rect;
    i.stretch = stretch;
    return i;
}

QSizeF Layout::pageSize() const
{
    // A4 is 210 × 297 mm; landscape swaps the sides.
    return orientation == Orientation::Portrait ? QSizeF(210, 297) : QSizeF(297, 210);
}

double Layout::contentWidth() const
{
    // E.g. portrait with the default 15 mm side margins: 210 − 15 − 15 = 180 mm.
    return pageSize().width() - margins.left() - margins.right();
}

double Layout::effectiveRowHeight() const
{
    // A non-positive rowHeight falls back to the detail font: at 9 pt, 9 × 0.3528 × 1.5 ≈ 4.76 mm.
    return rowHeight > 0 ? rowHeight : lineHeight(detailStyle);
}

int Layout::columnIndex(const QString &key) const
{
    // Compares with key() case-insensitively, so "Amount" and "amount" name the same column; the
    // first match wins when keys repeat, and -1 means none matched.
    for (int i = 0; i < columns.size(); ++i) {
        if (columns.at(i).key().compare(key, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

double lineHeight(const TextStyle &style)
{
    // One point is 0.3528 mm; the extra leaves room for accents (İ, Ş) and descenders.
    return style.pointSize * 0.3528 * 1.5;
}

QString cellText(const QVariant &value, ValueKind kind, const QString &mask)
{
    // Invalid or null values print as empty, whatever the column kind.
    if (!value.isValid() || value.isNull())
        return {};
    switch (kind) {
    case ValueKind::Number: {
        // Without a mask the value is converted to Currency and printed in its plain decimal form.
        if (mask.isEmpty())
            return FloatToStr(toCurrency(value));
        // Straight from the stored number: going through four decimals first
        // would round twice (2.00049 -> 2.0005 -> 2.001).
        return FormatFloat(mask, isNumberValue(value) ? value.toDouble() : toCurrency(value).toDouble());
    }
    case ValueKind::Date: {
        const QDate d = toDate(value);
        // A value that does not read as a date prints as its own text, e.g. the string "2018-1",
        // which toDate rejects.
        return d.isValid() ? formatDate(d) : value.toString();
    }
    case ValueKind::Text: break;
    }
    // Text columns still format numbers and dates by the value's own type, so a number in a text
    // column prints like an unmasked number column.
    if (isNumberValue(value))
        return FloatToStr(toCurrency(value));
    if (value.metaType().id() == QMetaType::QDate || value.metaType().id() == QMetaType::QDateTime)
        return formatDate(toDate(value));
    return value.toString();
}

} // namespace Report
