#pragma once

#include <QDate>
#include <QString>

#include <functional>

// The alert page: what the main window builds from the template
// alertsystem.txt in the program directory into alerts.htm beside it. The
// template holds four marker sections: <thead> (page head), <t10> (the line
// for the notes due today, "%ilt" = their number), <t11> (the line for the
// notes due in N days, "%ilt" and "%git" = that day's date) and <tend> (page
// end). A link in <t10> whose address holds "ileti1" and one in <t11> holding
// "ileti2" open the message list of that day.
namespace AlertPage {

inline const QString kTemplateFile = QStringLiteral("alertsystem.txt");
inline const QString kPageFile = QStringLiteral("alerts.htm");
// Height of the page's title bar and of each line section, in pixels.
inline constexpr int kTitleHeight = 30;
inline constexpr int kSectionHeight = 33;

// Writes the template from the program's own copy when the program directory
// has none; a template the user has edited is kept. True when the file exists.
bool ensureTemplate(const QString &programDir);

struct Request
{
    bool today = false; // count the notes due today
    int daysAhead = 0;  // also count those due this many days ahead; 0 = off
    QDate date;         // today
};

struct Result
{
    QString text;   // the page as written, line breaks "\r\n"
    int height = 0; // kSectionHeight for each line section; 0 = nothing due
    bool written = false;
    QString error; // why alerts.htm could not be written
    QString path;  // alerts.htm
};

// Counts the unread notes due on a date (0 after a failed count).
using DueCount = std::function<int(const QDate &)>;

// Builds the page in section order (head, today, ahead, end), a line section
// only when its count is above 0, and writes it to alerts.htm in code page
// 1254; the file is rewritten even when nothing is due.
Result build(const QString &programDir, const Request &request, const DueCount &count);

// Replaces every "%ilt" / "%git" whatever its case.
QString fillPlaceholders(QString section, int count, const QDate &date = {});

} // namespace AlertPage
