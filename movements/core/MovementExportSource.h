#pragma once

#include "platform/export/RowSource.h"

class MovementBrowserModel;

// The movement browser's listed rows (its filter and order) as an export
// reads them: straight from the movement table as the writer asks, never
// all held, so exporting a million movements costs the memory of one row.
// Columns and captions are the model's; a column's kind comes from the
// table's column type.
class MovementExportSource final : public Export::RowSource
{
public:
    explicit MovementExportSource(const MovementBrowserModel &model) : m_model(model) { }

    QStringList fields() const override;
    QStringList captions() const override;
    QList<Report::ValueKind> kinds() override;
    qint64 rowCount() override;
    bool forEachRow(const std::function<bool(const QVariantList &)> &fn, QString *error) override;

private:
    const MovementBrowserModel &m_model;
};
