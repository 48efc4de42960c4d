#include "stock/browser/CardSortKeysNotice.h"

#include "data/CardSortKeys.h"
#include "data/DataReport.h"
#include "data/SqlSupport.h"
#include "dialogs/Tislem_yapiliyordurlan.h"

#include <memory>

void buildCardSortKeysAtLogin()
{
    const QString cards = SqlSupport::companyTable(QStringLiteral("anastokgirisi"));
    if (CardSortKeys::isBuilt(cards))
        return;
    std::unique_ptr<ProgressNotice> notice;
    QString error;
    const bool ok = CardSortKeys::build(
        cards,
        [&notice](int done, int total) {
            if (!notice)
                notice = std::make_unique<ProgressNotice>(QStringLiteral("Stok kartları sıralanıyor..."), total);
            notice->advanceTo(done);
        },
        &error);
    // The lists still work without the keys (sorting every time), so a
    // failure is reported and the run goes on.
    if (!ok)
        DataReport::showErrorDialog(error, QStringLiteral("SIRALAMA_ANAHTARI"));
}
