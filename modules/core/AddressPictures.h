#pragma once

#include <QDateTime>
#include <QImage>
#include <QString>

// The pictures of the address book: files in one folder, named per address,
// checked before they are taken in and read shrunk for the screen and reports.
namespace AddressPictures {

// Larger files are refused when added: a person's picture needs far less,
// and reading one costs its whole size in memory at least once.
inline constexpr qint64 kMaxFileBytes = 30 * 1024 * 1024;
// More pixels than this are refused when added (a 50-megapixel picture is
// 200 MB once decoded, within what Qt allows one image).
inline constexpr qint64 kMaxPixels = 50'000'000;
// The side the screen and the reports read a picture at, at most.
inline constexpr int kReadSide = 2048;

// Program folder + "resimler/adresdef/", created with its parents when missing.
QString folder();

// The file a stored name (RESADI) stands for in the folder; empty when the
// name is empty or names a folder of its own (the table holds bare names, so
// a name with a separator never reaches a file elsewhere, to be shown or deleted).
QString path(const QString &folder, const QString &storedName);

// The stored name of a picture added now for address sn: "DD HH NN SS ZZZ "
// (day, hour, minute, second, milliseconds, each followed by a blank), the
// address's number and the chosen file's extension ("13 09 25 07 042 5.jpg").
// The extension is cut so that the name fits RESADI.
QString fileName(const QDateTime &now, int sn, const QString &chosenFile);

enum class Check { Ok, Missing, NotPicture, TooLarge };
// Whether the file can be taken in as a picture: it exists, its header is one
// of a picture format Qt reads, it is not over the size limits, and it decodes.
Check check(const QString &file);
// The Turkish message for a refused file (empty for Ok).
QString checkMessage(Check result, const QString &file);

// The picture, shrunk on reading to kReadSide; null when the file is missing,
// no picture, over the limits or broken.
QImage read(const QString &file, int maxSide = kReadSide);

} // namespace AddressPictures
