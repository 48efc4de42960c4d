/*
 * Keeps address pictures as files in one folder under the program directory, builds their stored
 * names, and vets and reads them with QImageReader. header() refuses a file on its existence, file
 * size, format and pixel count, judged from the header alone. decode() then reads it, shrinking
 * large pictures while reading. check() runs both with a 64-pixel read to prove the file decodes;
 * read() uses the same checks, applies the orientation stored in the file, and returns the picture
 * shrunk to maxSide.
 */
#include "modules/core/AddressPictures.h"

#include "modules/core/AddressBook.h"
#include "data/Session.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>

namespace AddressPictures {

QString folder()
{
    const QString dir = session().programDir + QStringLiteral("resimler/adresdef/");
    // Created on every call; the result of mkpath is not checked.
    QDir().mkpath(dir);
    return dir;
}

QString path(const QString &dir, const QString &storedName)
{
    // Only bare names pass; any separator or a "." or ".." name gives an empty path.
    if (storedName.isEmpty() || storedName.contains(u'/') || storedName.contains(u'\\')
        || storedName == QLatin1String(".") || storedName == QLatin1String(".."))
        return {};
    return dir + storedName;
}

QString fileName(const QDateTime &now, int sn, const QString &chosenFile)
{
    const QString stem = now.toString(QStringLiteral("dd hh mm ss zzz ")) + QString::number(sn);
    const QString suffix = QFileInfo(chosenFile).suffix();
    QString ext = suffix.isEmpty() ? QString() : u'.' + suffix;
    // Example: stem "13 09 25 07 042 5" has 17 characters; with a RESADI width of 20 the room is
    // 3, so ".jpeg" becomes ".jp". The stem itself is never cut, so with no room the extension is
    // dropped entirely.
    const int room = AddressBook::columnWidth(QStringLiteral("RESADI")) - int(stem.size());
    if (ext.size() > room)
        ext.truncate(qMax(0, room));
    return stem + ext;
}

namespace {

// Reads the header only; size limits are decided before anything is decoded.
Check header(QImageReader &reader, const QString &file)
{
    const QFileInfo info(file);
    if (file.isEmpty() || !info.isFile())
        return Check::Missing;
    if (info.size() > kMaxFileBytes)
        return Check::TooLarge;
    // An empty format means no installed image plugin recognised the content.
    if (reader.format().isEmpty())
        return Check::NotPicture;
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty())
        return Check::NotPicture;
    // Computed in 64 bits, since 50000 × 50000 already overflows an int.
    if (qint64(size.width()) * size.height() > kMaxPixels)
        return Check::TooLarge;
    return Check::Ok;
}

QImage decode(QImageReader &reader, int maxSide)
{
    const QSize size = reader.size();
    // Decoders that can scale while reading (JPEG) then never hold the full image.
    if (size.width() > maxSide || size.height() > maxSide)
        reader.setScaledSize(size.scaled(maxSide, maxSide, Qt::KeepAspectRatio));
    QImage image;
    if (!reader.read(&image))
        return {};
    return image;
}

} // namespace

Check check(const QString &file)
{
    QImageReader reader(file);
    const Check c = header(reader, file);
    if (c != Check::Ok)
        return c;
    // A 64-pixel read is enough to show that the data decodes, without paying for the full image.
    return decode(reader, 64).isNull() ? Check::NotPicture : Check::Ok;
}

QString checkMessage(Check result, const QString &file)
{
    switch (result) {
    case Check::Ok: return {};
    case Check::Missing: return file + QStringLiteral("\r\nResim bulunamadı...");
    case Check::NotPicture:
        return file
            + QStringLiteral(
                   "\r\n\r\nSeçilen dosya bir resim değil ya da bozuk.\r\nJPEG veya BMP biçiminde bir resim seçin.");
    case Check::TooLarge:
        return file
            + QStringLiteral("\r\n\r\nResim çok büyük.\r\nEn fazla %1 MB ve %2 milyon noktalık bir resim seçin.")
                  .arg(kMaxFileBytes / (1024 * 1024))
                  .arg(kMaxPixels / 1'000'000);
    }
    return {};
}

QImage read(const QString &file, int maxSide)
{
    QImageReader reader(file);
    // Pictures are shown upright according to the orientation stored in the file.
    reader.setAutoTransform(true);
    if (header(reader, file) != Check::Ok)
        return {};
    return decode(reader, maxSide);
}

} // namespace AddressPictures
