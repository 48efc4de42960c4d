/*
 * Assembles the alert page from the marker sections of the template in the program directory and
 * writes it out as alerts.htm. ensureTemplate puts the template in place only when it is absent,
 * and build reads it section by section. build asks the injected count for today and for the day
 * ahead, and adds a line section only when that count is above 0. It fills in the placeholders and
 * saves the text in code page 1254. The Result holds the text, the height of the line sections,
 * and either written or the save error.
 */
#include "modules/core/AlertPage.h"

#include "data/WorkTables.h"
#include "platform/files/ResourceWriter.h"
#include "platform/text/Cp1254.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace AlertPage {

bool ensureTemplate(const QString &programDir)
{
    const QString path = QDir(programDir).filePath(kTemplateFile);
    // QFile::exists short-circuits the write, so a template already in the directory, edited or
    // not, is never overwritten.
    return QFile::exists(path) || writeResourceFile(path, kTemplateFile, false);
}

QString fillPlaceholders(QString section, int count, const QDate &date)
{
    section.replace(QStringLiteral("%ilt"), QString::number(count), Qt::CaseInsensitive);
    // Only the ahead line passes a date; with the default invalid date any "%git" in the section
    // is left as it stands.
    if (date.isValid())
        section.replace(QStringLiteral("%git"), date.toString(QStringLiteral("dd.MM.yyyy")), Qt::CaseInsensitive);
    return section;
}

Result build(const QString &programDir, const Request &request, const DueCount &count)
{
    // ReadSection reads the file again for every section, as an edit between two runs must show.
    const QString templatePath = QDir(programDir).filePath(kTemplateFile);
    const auto section = [&templatePath](const char *open, const char *close) {
        return ReadSection(QString::fromLatin1(open), QString::fromLatin1(close), templatePath);
    };
    Result r;
    r.text = section("<thead>", "</thead>");
    if (request.today) {
        const int n = count(request.date);
        if (n > 0) {
            r.text += fillPlaceholders(section("<t10>", "</t10>"), n);
            // Height counts line sections only, so both lines due gives 66 and nothing due gives
            // 0; kTitleHeight is not added here.
            r.height += kSectionHeight;
        }
    }
    if (request.daysAhead > 0) {
        const QDate ahead = request.date.addDays(request.daysAhead);
        const int n = count(ahead);
        if (n > 0) {
            r.text += fillPlaceholders(section("<t11>", "</t11>"), n, ahead);
            r.height += kSectionHeight;
        }
    }
    r.text += section("<tend>", "</tend>");

    r.path = QDir(programDir).filePath(kPageFile);
    QSaveFile out(r.path);
    // QSaveFile writes to a temporary file and replaces alerts.htm only on commit, so a failed
    // write leaves the previous page in place.
    if (out.open(QIODevice::WriteOnly) && out.write(Cp1254::encode(r.text)) >= 0 && out.commit())
        r.written = true;
    else
        r.error = out.errorString();
    return r;
}

} // namespace AlertPage
