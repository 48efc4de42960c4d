/*
 * Holds the format-independent part of reading a spreadsheet: it turns a number cell into the text
 * a sheet would show, and it picks a format from the file's first bytes and then from its name.
 * open() checks that the file exists, is readable and is not empty, then hands it to the reader
 * for its format and passes on the reason when that fails.
 */
#include "platform/spreadsheet/SpreadsheetReader.h"

#include "platform/spreadsheet/ZipArchive.h"

#include <QFile>
#include <QFileInfo>

#include <cmath>

namespace Spreadsheet {

Reader::~Reader() = default;

QString Cell::displayText() const
{
    switch (kind) {
    case Kind::Empty: return {};
    case Kind::Text: return text;
    case Kind::Number: break;
    }
    // A number that is not finite shows as empty text.
    if (!std::isfinite(number))
        return {};
    // Whole numbers below 10^15 are exact in a double: codes and barcodes keep every digit.
    if (number == std::floor(number) && std::fabs(number) < 1e15)
        return QString::number(qint64(number));
    // Other numbers use 15 significant digits and a decimal comma, so 13.75 prints as 13,75.
    QString s = QString::number(number, 'g', 15);
    s.replace(u'.', u',');
    return s;
}

Format detectFormat(const QString &path)
{
    QFile f(path);
    QByteArray head;
    // If the file cannot be read, head stays empty and detection falls back to the extension.
    if (f.open(QIODevice::ReadOnly))
        head = f.read(8);
    f.close();
    if (head.startsWith(QByteArrayLiteral("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")))
        return Format::Xls;
    if (head.startsWith(QByteArrayLiteral("PK\x03\x04"))) {
        ZipArchive zip(path);
        if (zip.isOpen()) {
            if (zip.contains(QStringLiteral("xl/workbook.xml")))
                return Format::Xlsx;
            if (zip.contains(QStringLiteral("content.xml")))
                return Format::Ods;
        }
    }
    // The extension is compared in lower case, so DATA.CSV counts as CSV.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == u"xls")
        return Format::Xls;
    if (suffix == u"xlsx")
        return Format::Xlsx;
    if (suffix == u"ods")
        return Format::Ods;
    if (suffix == u"csv" || suffix == u"txt")
        return Format::Csv;
    return Format::Unknown;
}

std::unique_ptr<Reader> open(const QString &path, QString *error)
{
    QString reason;
    std::unique_ptr<Reader> reader;
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile()) {
        reason = QStringLiteral("Dosya bulunamadı.");
    } else if (!info.isReadable()) {
        reason = QStringLiteral("Dosya okunamıyor (erişim izni yok).");
    } else if (info.size() == 0) {
        reason = QStringLiteral("Dosya boş.");
    } else {
        switch (detectFormat(path)) {
        case Format::Xls: reader = openXls(path, &reason); break;
        case Format::Xlsx: reader = openXlsx(path, &reason); break;
        case Format::Ods: reader = openOds(path, &reason); break;
        case Format::Csv: reader = openCsv(path, &reason); break;
        case Format::Unknown:
            reason = QStringLiteral("Dosya biçimi tanınmadı (.xls, .xlsx, .ods ya da .csv olmalı).");
            break;
        }
    }
    // On success the error is cleared. Otherwise it holds the reason, which is either one of the
    // checks above or the one the format reader gave.
    if (error)
        *error = reader ? QString() : reason;
    return reader;
}

QString fileDialogFilter()
{
    return QStringLiteral("Çalışma kitapları (*.xls *.xlsx *.ods *.csv);;Excel 97-2003 (*.xls);;Excel (*.xlsx);;"
                          "OpenDocument (*.ods);;CSV (*.csv);;Tüm dosyalar (*)");
}

} // namespace Spreadsheet
