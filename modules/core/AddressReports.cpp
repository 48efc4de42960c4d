/*
 * Builds the address book's report layouts and turns address records into pages. layout() picks by
 * Kind either one of three list reports (the name plus two to four text columns, under a shared
 * heading and footer) or a detail report with one block per address. render() feeds the records
 * into a RowSet whose first field is SN, followed by columns(), and paginates. For the detail
 * kinds it then fills each page's picture boxes from the pictures list, indexed like the records.
 */
#include "modules/core/AddressReports.h"

#include "modules/core/AddressPictures.h"
#include "platform/report/Paginator.h"

using namespace Report;

namespace AddressReports {

namespace {

// The item name the detail band gives its picture box; render() uses it to find those boxes on the
// pages.
const QString kPicture = QStringLiteral("qkisi_resmi");

// The heading on every page and the date and page number at the foot.
void addListBands(Layout &l)
{
    l.pageHeader.height = 12;
    l.pageHeader.items = {Item::label(QStringLiteral("heading"), QStringLiteral("ADRES DEFTERİ LİSTESİ"),
                                      QRectF(0, 0, 0, 9), Qt::AlignHCenter, TextStyle{14, true})};
    l.pageFooter.height = 8;
    // A rule across the full content width sits just above the date and page number.
    l.pageFooter.rules = {QLineF(0, 1, l.contentWidth(), 1)};
    l.pageFooter.items = {
        Item::system(QStringLiteral("printDate"), Content::PrintDate, QStringLiteral("Tarih : "), QRectF(0, 2, 90, 5)),
        Item::system(QStringLiteral("pageNumber"), Content::PageNumber, QStringLiteral("Sayfa No : "),
                     QRectF(0, 2, 0, 5), Qt::AlignRight),
    };
}

Column name()
{
    // The name column shared by all three list reports, 60 units wide.
    return Column::text(QStringLiteral("ADI-SOYADI"), QStringLiteral("ADI_SOYADI"), 60);
}

// One address per block: the particulars as caption, ":" and value, the two
// addresses side by side, the notes below, the picture at the top right.
void addDetailBand(Layout &l)
{
    // The detail report uses band items only: no table columns and no column captions.
    l.columns.clear();
    l.columnCaptions = false;
    Band &b = l.detail;
    const TextStyle bold{9, true};
    const TextStyle plain{9};
    const double w = l.contentWidth();
    const double line = 6;
    const double pic = 40;
    struct Row
    {
        const char16_t *caption;
        const char *field;
    };
    static constexpr Row kRows[] = {
        {u"Adı Soyadı", "ADI_SOYADI"},
        {u"Vergi Dairesi", "VD"},
        {u"Vergi Numarası", "VNO"},
        {u"Ev Telefonu", "EVTELEFONU"},
        {u"İş Telefonu", "ISTELEFONU"},
        {u"Cep Telefonu", "CEPTELEFONU"},
        {u"Faks", "FAKS"},
        {u"@ Posta", "EMAIL"},
        {u"www.", "WWW"},
    };
    // The nine rows run from 2 to 56, six units each. Values start at 36 and end 4 short of the
    // 40-unit picture box, which spans 2 to 42 on the right.
    double y = 2;
    for (const Row &r : kRows) {
        const QString field = QString::fromLatin1(r.field);
        b.items.append(
            Item::label(u'c' + field, QString::fromUtf16(r.caption), QRectF(0, y, 32, line), Qt::AlignLeft, bold));
        // Item names are the field name prefixed with 'c' for a caption and 's' for the colon, so
        // each item on the band has its own name.
        b.items.append(Item::label(u's' + field, QStringLiteral(":"), QRectF(32, y, 3, line), Qt::AlignLeft, bold));
        b.items.append(Item::fieldValue(field, {}, field, QRectF(36, y, w - pic - 40, line), Qt::AlignLeft, plain));
        y += line;
    }
    Item picture = Item::pictureBox(kPicture, {}, QRectF(w - pic, 2, pic, pic), false);
    picture.frame = true;
    b.items.append(picture);

    // Trace: the addresses start at 58 and take 5 + 22; the notes start at 87 and take 5 + 30.
    // That gives a band height of 125, with the closing rule at 124.
    y += 2;
    // Two equal columns with a 6-unit gap between the home and work addresses.
    const double half = (w - 6) / 2;
    const double addressHeight = 22;
    auto block = [&](const QString &caption, const QString &field, double x, double top, double width, double height) {
        b.items.append(Item::label(u'c' + field, caption, QRectF(x, top, width, 5), Qt::AlignLeft, bold));
        Item text = Item::fieldValue(field, {}, field, QRectF(x, top + 5, width, height), Qt::AlignLeft, plain);
        text.wordWrap = true;
        b.items.append(text);
    };
    block(QStringLiteral("Ev Adresi"), QStringLiteral("EVADRESI"), 0, y, half, addressHeight);
    block(QStringLiteral("İş Adresi"), QStringLiteral("ISADRESI"), half + 6, y, half, addressHeight);
    y += 5 + addressHeight + 2;
    block(QStringLiteral("Not & Açıklamalar"), QStringLiteral("ACIKLAMALAR"), 0, y, w, 30);
    y += 5 + 30 + 3;
    b.rules = {QLineF(0, y - 1, w, y - 1)};
    b.height = y;
}

} // namespace

QString caption(Kind kind)
{
    switch (kind) {
    case Kind::Phones: return QStringLiteral("Kişi Listesi (Telefon Listesi)");
    case Kind::MailWeb: return QStringLiteral("Kişi Listesi (@, www)");
    case Kind::Tax: return QStringLiteral("Kişi Listesi (V.d. V.n.)");
    case Kind::DetailActive: return QStringLiteral("Detaylı Rapor ( Aktif Kayıt )");
    case Kind::DetailAll: return QStringLiteral("Detaylı Rapor ( Tüm Kayıtlar )");
    }
    return {};
}

Layout layout(Kind kind)
{
    Layout l;
    l.title = QStringLiteral("ADRES RAPORU");
    l.orientation = Orientation::Portrait;
    switch (kind) {
    case Kind::Phones:
        l.name = QStringLiteral("adres_telefon");
        l.columns = {name(), Column::text(QStringLiteral("İŞ TELEFONU"), QStringLiteral("ISTELEFONU"), 28),
                     Column::text(QStringLiteral("EV TELEFONU"), QStringLiteral("EVTELEFONU"), 28),
                     Column::text(QStringLiteral("CEP TELEFONU"), QStringLiteral("CEPTELEFONU"), 28),
                     Column::text(QStringLiteral("FAKS"), QStringLiteral("FAKS"), 28)};
        addListBands(l);
        break;
    case Kind::MailWeb:
        l.name = QStringLiteral("adres_posta");
        l.columns = {name(), Column::text(QStringLiteral("@ Posta"), QStringLiteral("EMAIL"), 55),
                     Column::text(QStringLiteral("www."), QStringLiteral("WWW"), 60)};
        addListBands(l);
        break;
    case Kind::Tax:
        l.name = QStringLiteral("adres_vergi");
        l.columns = {name(), Column::text(QStringLiteral("Vergi Dairesi"), QStringLiteral("VD"), 60),
                     Column::text(QStringLiteral("Vergi Numarası"), QStringLiteral("VNO"), 55)};
        addListBands(l);
        break;
    case Kind::DetailActive:
    case Kind::DetailAll:
        l.name = kind == Kind::DetailActive ? QStringLiteral("adres_detay") : QStringLiteral("adres_detay_tum");
        addDetailBand(l);
        // The detail kinds get no page heading, only the date and page number, and no rule above
        // them.
        l.pageFooter.height = 8;
        l.pageFooter.items = {
            Item::system(QStringLiteral("printDate"), Content::PrintDate, QStringLiteral("Tarih : "),
                         QRectF(0, 2, 90, 5)),
            Item::system(QStringLiteral("pageNumber"), Content::PageNumber, QStringLiteral("Sayfa No : "),
                         QRectF(0, 2, 0, 5), Qt::AlignRight),
        };
        break;
    }
    return l;
}

// pictures must be in the same order as records: entry i is the file for records[i], and an empty
// entry means no picture.
PageModel render(Kind kind, const QList<AddressRecord> &records, const QStringList &pictures,
                 const QDateTime &printedAt)
{
    QStringList fields = AddressBook::columns();
    fields.prepend(QStringLiteral("SN"));
    RowSet rows(fields);
    for (const AddressRecord &r : records) {
        QVariantList values{r.SN};
        for (const QString &v : r.values)
            values << v;
        rows.appendRow(values);
    }
    PageModel model = paginate(layout(kind), rows, printedAt);
    if (kind != Kind::DetailActive && kind != Kind::DetailAll)
        return model;
    // Each block's picture box, in row order, takes that record's own picture
    // (or stays empty), read small enough for 40 mm at print resolution.
    for (Page &page : model.pages) {
        // Assumes one picture box per block, in row order, so the counter starts at the page's
        // first row and steps once per box.
        int row = page.firstRow;
        for (PagePicture &p : page.pictures) {
            if (p.name != kPicture)
                continue;
            const QString file = pictures.value(row++);
            if (!file.isEmpty())
                p.image = AddressPictures::read(file, 800);
            p.frame = !p.image.isNull(); // no empty box where there is no picture
        }
    }
    return model;
}

} // namespace AddressReports
