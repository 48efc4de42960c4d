#pragma once

#include "modules/core/AddressBook.h"
#include "platform/report/PageModel.h"
#include "platform/report/ReportLayout.h"

#include <QDateTime>
#include <QList>

// The reports of the address book's "Raporla" menu: three lists and the
// detailed block, over the addresses in the order and filter of the list.
namespace AddressReports {

enum class Kind {
    Phones,       // "Kişi Listesi (Telefon Listesi)"
    MailWeb,      // "Kişi Listesi (@, www)"
    Tax,          // "Kişi Listesi (V.d. V.n.)"
    DetailActive, // "Detaylı Rapor ( Aktif Kayıt )"
    DetailAll,    // "Detaylı Rapor ( Tüm Kayıtlar )"
};

// The menu item's caption.
QString caption(Kind kind);

Report::Layout layout(Kind kind);

// The pages of the report. `pictures` holds, per record, the picture file to
// print at the top right of the detailed block (empty: none); the lists
// ignore it. Pictures are read shrunk, so a long report of photographs stays small.
Report::PageModel render(Kind kind, const QList<AddressRecord> &records, const QStringList &pictures = {},
                         const QDateTime &printedAt = QDateTime::currentDateTime());

} // namespace AddressReports
