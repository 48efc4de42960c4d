#pragma once

#include "platform/export/RowSource.h"

#include <QString>

#include <memory>

// An export source whose every walk shows the progress notice with its text,
// the bar moving with the rows given (over the rows the source expects).
class ProgressRowSource final : public Export::RowSource
{
public:
    ProgressRowSource(std::shared_ptr<Export::RowSource> inner, const QString &text)
        : m_inner(std::move(inner)), m_text(text)
    {
    }

    QStringList fields() const override { return m_inner->fields(); }
    QStringList captions() const override { return m_inner->captions(); }
    QList<Report::ValueKind> kinds() override { return m_inner->kinds(); }
    qint64 rowCount() override { return m_inner->rowCount(); }
    bool forEachRow(const std::function<bool(const QVariantList &)> &fn, QString *error) override;

private:
    std::shared_ptr<Export::RowSource> m_inner;
    QString m_text;
};
