#pragma once

#include <QDate>
#include <QString>

// The condition (with its own "Where") under which a note of the notes table
// is due on a date: its reminder day is the date's day, its month is the
// date's month or 0 (every month), its year is the date's year or 0 (every
// year), and it is unread. A note with day 0 is never due.
//
// A reminder day the month does not have (the 31st every month, 30 February,
// 29 February every year) falls due on the month's last day instead, so such
// a reminder is never skipped in a short month or a common year: on the last
// day of a month the condition also takes the days after it up to 31. On every
// other day the text is the plain four-way condition.
QString hatirlatma_kosulu(const QDate &date);
