#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

class QAbstractItemModel;

#include "platform/report/ReportLayout.h"
#include "platform/report/RowSet.h"

namespace Export {

// Where an export takes its rows from, one at a time, so a writer that can
// stream (CSV, XLSX, HTML) never holds the list: a long list costs the memory
// of one row, not of all of them. A source may be walked more than once (a
// failed export is tried again from the same dialog); each walk starts at the
// first row.
class RowSource
{
public:
    virtual ~RowSource();

    virtual QStringList fields() const = 0;
    virtual QStringList captions() const = 0; // one per field
    int columnCount() const { return int(fields().size()); }

    // What each column holds, known before the first row is written: a number
    // column is written as numbers, a date column as dates. A value that does
    // not fit its column's kind is written as its text.
    virtual QList<Report::ValueKind> kinds() = 0;

    // The number of rows a walk gives, when it is known beforehand; -1 when not.
    virtual qint64 rowCount() { return -1; }

    // Gives every row once, in order, to fn until it returns false. False with
    // a Turkish reason in *error when the rows could not be read or the walk
    // was stopped (a cancelled export).
    virtual bool forEachRow(const std::function<bool(const QVariantList &)> &fn, QString *error) = 0;
};

// The rows a screen has already read: their kinds as columnKind() finds them
// over every row, as the writers always took them.
class RowSetSource final : public RowSource
{
public:
    explicit RowSetSource(const Report::RowSet &rows) : m_rows(rows) { }

    QStringList fields() const override { return m_rows.fields(); }
    QStringList captions() const override { return m_rows.captions(); }
    QList<Report::ValueKind> kinds() override;
    qint64 rowCount() override { return m_rows.rowCount(); }
    bool forEachRow(const std::function<bool(const QVariantList &)> &fn, QString *error) override;

private:
    const Report::RowSet &m_rows;
};

// A source that reports how far a walk has got and may stop it: progress gets
// the rows given so far and the expected total (-1 when unknown) before every
// row; returning false stops the walk, which then fails with "Dışa aktarma
// durduruldu." (the writer leaves no file behind).
class ProgressSource final : public RowSource
{
public:
    using Progress = std::function<bool(qint64 done, qint64 total)>;
    ProgressSource(RowSource &inner, Progress progress) : m_inner(inner), m_progress(std::move(progress)) { }

    QStringList fields() const override { return m_inner.fields(); }
    QStringList captions() const override { return m_inner.captions(); }
    QList<Report::ValueKind> kinds() override { return m_inner.kinds(); }
    qint64 rowCount() override { return m_inner.rowCount(); }
    bool forEachRow(const std::function<bool(const QVariantList &)> &fn, QString *error) override;

private:
    RowSource &m_inner;
    Progress m_progress;
};

// The rows a model gives (a grid's model, its filter and order included),
// read one at a time as the writer asks, fetching as it goes: a model that
// holds only some pages (the stock browser's) is never copied whole. Its
// kinds take one pass over the rows first.
class ModelRowSource final : public RowSource
{
public:
    explicit ModelRowSource(QAbstractItemModel *model);

    QStringList fields() const override { return m_header.fields(); }
    QStringList captions() const override { return m_header.captions(); }
    QList<Report::ValueKind> kinds() override;
    qint64 rowCount() override;
    bool forEachRow(const std::function<bool(const QVariantList &)> &fn, QString *error) override;

private:
    QAbstractItemModel *m_model;
    Report::RowSet m_header;
};

// The kind of a column from its values, as columnKind() decides it: number
// when every filled value is a number, date when every one is a date, else
// (and when none is filled) text.
class KindTally
{
public:
    void add(const QVariant &value);
    Report::ValueKind kind() const;

private:
    bool m_numbers = true;
    bool m_dates = true;
    bool m_any = false;
};

// Every row of the source in memory: for the formats that lay out the whole
// list before writing it (ODT, PDF). False with the source's reason.
bool collect(RowSource &source, Report::RowSet *rows, QString *error);

// The kind a value is written as in a column of the given kind: a value that
// does not fit (a text in a number column, a non-date in a date column) is text.
Report::ValueKind cellKind(const QVariant &value, Report::ValueKind columnKind);

} // namespace Export
