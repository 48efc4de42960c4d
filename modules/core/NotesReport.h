#pragma once

#include <QDateTime>
#include <QList>

#include "modules/core/NotesModel.h"
#include "platform/report/PageModel.h"
#include "platform/report/ReportLayout.h"
#include "platform/report/RowSet.h"

// The notes report: the reminder's day, month and year and the text of each
// note, in the order given (the notes screen's table, or the message list).
// A long text goes on over as many lines as it needs, so a full note of 240
// characters is printed whole.
namespace NotesReport {

Report::Layout layout();
// One report row per printed line: the first carries the reminder date.
Report::RowSet rows(const QList<Note> &notes);
Report::PageModel render(const QList<Note> &notes, const QDateTime &printedAt = QDateTime::currentDateTime());

} // namespace NotesReport
