/*
 * Moves the active company between a file on this computer and a server database, in whichever
 * direction it is not in now, and shows a per-table comparison of source and copy. activeRow
 * builds the company's row from the company list or the login's server record, the constructor
 * lays out the address form for that row, and startMove checks the address, asks for confirmation,
 * runs the copy with a progress notice and writes the report. A file-wide flag records a
 * successful move, so run, companyMoved and the close button can all tell that the program must
 * now close.
 */
#include "app/move/Tsirket_tasi.h"

#include "data/CompanyCopy.h"
#include "data/CompanyFiles.h"
#include "data/ServerCompany.h"
#include "data/Session.h"
#include "data/TableCatalogue.h"
#include "dialogs/Messages.h"
#include "dialogs/ModalRunner.h"
#include "dialogs/Tislem_yapiliyordurlan.h"
#include "platform/widgets/ScreenKeys.h"

#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Set only by a successful startMove and never cleared here, so it stays true for every later
// dialog of the same run.
bool g_moved = false;

// The active company's row, with where it lives. The list is read first; the
// login's own record of a server company stands in when the list cannot be read.
CompanyRow activeRow()
{
    const Session &s = session();
    for (const CompanyRow &row : CompanyList::load())
        if (row.KOD == s.companyCode)
            return row;
    // Fallback when the list has no row for the active company: only code and name are known, and
    // a server address is filled in only if the login's active server record is for this same
    // company.
    CompanyRow row;
    row.KOD = s.companyCode;
    row.AD = s.companyName;
    const ServerCompany::ActiveServer &active = ServerCompany::activeServer();
    if (active.code == s.companyCode)
        row.server = active.address;
    return row;
}

// Formats an address as user@host:port/database, e.g. "u@h:5432/d", for the intro text and the
// confirmation question.
QString placeOf(const ServerAddress &a)
{
    return a.user + u'@' + a.host + u':' + QString::number(a.port) + u'/' + a.database;
}

// Groups digits in threes with dots from the right: 1234567 gives "1.234.567". For negatives the
// loop stops before index 1, so no dot follows the minus sign: -1234 gives "-1.234", -123 stays
// "-123".
QString number(qint64 n)
{
    QString digits = QString::number(n);
    for (qsizetype i = digits.size() - 3; i > (n < 0 ? 1 : 0); i -= 3)
        digits.insert(i, u'.');
    return digits;
}

} // namespace

Tsirket_tasi::Tsirket_tasi(const CompanyRow &row, QWidget *parent) : QDialog(parent), m_row(row)
{
    // The direction comes from where the row lives now: a company not on a server goes to one,
    // otherwise it comes back to a file.
    const bool toServer = !row.onServer();
    setObjectName(QStringLiteral("sirkettasi"));
    setWindowTitle(toServer ? QStringLiteral("Sunucuya Taşı") : QStringLiteral("Dosyaya Taşı"));

    // Data directory plus the company's own copy of the template file name: the file it lives in
    // now when moving to a server, or the new file when moving to a file.
    const QString file = session().dataDir() + u'/'
        + CompanyFiles::perCompanyFileName(QString::fromLatin1(TableCatalogue::kTemplateFileName), row.KOD);
    auto *intro = new QLabel(this);
    intro->setWordWrap(true);
    intro->setText(
        QStringLiteral("Şirket : %1 [ %2 ]\n").arg(row.AD, row.KOD)
        + (toServer ? QStringLiteral("Şu an bu bilgisayarda: %1\n\nBütün tablolar sunucuya tek işlemde kopyalanır, "
                                     "kaynakla karşılaştırılır; ancak hepsi tutarsa şirket sunucudan açılır. Dosya "
                                     "silinmez, \"%2\" ile başlayan bir dizine alınır.")
                          .arg(file, QLatin1String(CompanyCopy::kSetAsidePrefix))
                    : QStringLiteral("Şu an sunucuda: %1\n\nBütün tablolar bu bilgisayarda yeni bir dosyaya (%2) "
                                     "kopyalanır, sunucuyla karşılaştırılır; ancak hepsi tutarsa şirket dosyadan "
                                     "açılır. Sunucudaki tablolar silinmez.")
                          .arg(placeOf(row.server), file)));

    auto *form = new QFormLayout;
    const auto field = [&](const QString &name, const QString &caption, const QString &text) {
        auto *edit = new QLineEdit(text, this);
        edit->setObjectName(name);
        // Address fields can be edited only when moving to a server; when moving back they just
        // show the current server's address.
        edit->setEnabled(toServer);
        form->addRow(caption, edit);
        return edit;
    };
    m_host = field(QStringLiteral("sunucu"), QStringLiteral("Sunucu"), row.server.host);
    // A new server move starts from port 5432; a move back shows the row's own port.
    m_port = field(QStringLiteral("port"), QStringLiteral("Port"), QString::number(toServer ? 5432 : row.server.port));
    m_port->setValidator(new QIntValidator(1, 65535, m_port));
    m_database = field(QStringLiteral("veritabani"), QStringLiteral("Veritabanı"), row.server.database);
    m_user = field(QStringLiteral("kullanici"), QStringLiteral("Kullanıcı"), row.server.user);
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("parola"));
    ScreenKeys::passwordEcho(m_password);
    m_password->setToolTip(QStringLiteral("Boş bırakılırsa ~/.pgpass dosyasındaki parola kullanılır. "
                                          "Parola hiçbir yere yazılmaz."));
    form->addRow(QStringLiteral("Parola"), m_password);

    m_outcome = new QLabel(this);
    m_outcome->setObjectName(QStringLiteral("sonuc"));
    m_outcome->setWordWrap(true);
    auto *reportLabel = new QLabel(QStringLiteral("Karşılaştırma (satır sayıları, sayı toplamları, dolu alanlar) :"),
                                   this);
    m_report = new QPlainTextEdit(this);
    m_report->setObjectName(QStringLiteral("karsilastirma"));
    m_report->setReadOnly(true);
    m_report->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_report->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    reportLabel->setBuddy(m_report);

    m_move = new QPushButton(windowTitle(), this);
    m_move->setObjectName(QStringLiteral("tasi"));
    m_move->setDefault(true);
    auto *close = new QPushButton(QStringLiteral("Kapat"), this);
    close->setObjectName(QStringLiteral("kapat"));
    close->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_move);
    buttons->addWidget(close);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addLayout(form);
    layout->addWidget(m_outcome);
    layout->addWidget(reportLabel);
    layout->addWidget(m_report, 1);
    layout->addLayout(buttons);
    resize(640, 520);

    ScreenKeys::closeOnF12(this);
    connect(m_move, &QPushButton::clicked, this, &Tsirket_tasi::startMove);
    // Closing reports Accepted once any move of this run has succeeded, even if this dialog moved
    // nothing.
    connect(close, &QPushButton::clicked, this, [this] { done(g_moved ? Accepted : Rejected); });
}

bool Tsirket_tasi::run(QWidget *parent)
{
    // The dialog lives on the stack for the modal run; the result is read from the file-wide flag,
    // not from the dialog.
    Tsirket_tasi dialog(activeRow(), parent);
    runModal(&dialog);
    return g_moved;
}

bool Tsirket_tasi::companyMoved()
{
    return g_moved;
}

QString Tsirket_tasi::captionForActiveCompany()
{
    const ServerCompany::ActiveServer &active = ServerCompany::activeServer();
    // Uses the login's active server record, not the company list: a valid address recorded for
    // the active company means it is on a server.
    return active.code == session().companyCode && active.address.isValid() ? QStringLiteral("Dosyaya Taşı")
                                                                            : QStringLiteral("Sunucuya Taşı");
}

QString Tsirket_tasi::report() const
{
    return m_report->toPlainText();
}

bool Tsirket_tasi::startMove()
{
    const bool toServer = !m_row.onServer();
    ServerAddress server = m_row.server;
    if (toServer) {
        // The port field's text becomes 0 when it is empty or not a number.
        server = {m_host->text().trimmed(), m_port->text().toInt(), m_database->text().trimmed(),
                  m_user->text().trimmed()};
        if (!server.isValid()) {
            Msg::warning(QStringLiteral("\r\nSunucu, port, veritabanı ve kullanıcı girilmeli."), this);
            (server.host.isEmpty() ? m_host : server.database.isEmpty() ? m_database : m_user)->setFocus();
            return false;
        }
    }
    // No is the default button; any answer but Yes leaves everything as it was.
    if (Msg::confirm(toServer ? QStringLiteral("\r\nAktif şirket sunucuya taşınacak:\r\n") + placeOf(server)
                             + QStringLiteral("\r\n\r\nİşlemi onaylıyor musunuz?")
                              : QStringLiteral("\r\nAktif şirket bu bilgisayardaki bir dosyaya taşınacak."
                                               "\r\n\r\nİşlemi onaylıyor musunuz?"),
                     Msg::Buttons(Msg::Yes) | Msg::No, Msg::No, this)
        != Msg::Yes)
        return false;

    // A password typed at login serves when none is typed here.
    QString password = m_password->text();
    const ServerCompany::ActiveServer &active = ServerCompany::activeServer();
    if (password.isEmpty() && !toServer && active.code == m_row.KOD)
        password = active.password;

    // The notice is scoped so it closes before the report and message boxes appear.
    CompanyCopy::MoveResult r;
    {
        ProgressNotice notice(toServer ? QStringLiteral("Şirket sunucuya taşınıyor, lütfen bekleyiniz...")
                                       : QStringLiteral("Şirket dosyaya taşınıyor, lütfen bekleyiniz..."),
                              1000, {this});
        const auto progress = [&](qint64 done, qint64 total) {
            // Progress is scaled to the notice's range of 1000: 250 of 1000 rows gives 250, and a
            // total of 0 shows the notice as full.
            notice.advanceTo(total > 0 ? int(done * 1000 / total) : 1000);
        };
        r = toServer ? CompanyCopy::moveToServer(m_row, server, password, progress)
                     : CompanyCopy::moveToFile(m_row, password, progress);
    }
    // Cleared after every attempt, successful or not, so the password does not stay in the form.
    m_password->clear();

    QStringList lines;
    // One line for each compared table: the name left-aligned in 26 columns, then its row count
    // and the sum of filled values over all its columns.
    for (const CompanyCopy::TableFigures &t : std::as_const(r.compared)) {
        qint64 filled = 0;
        for (const CompanyCopy::ColumnFigures &c : t.columns)
            filled += c.values;
        lines << QStringLiteral("%1  %2 satır, %3 dolu alan  tutuyor")
                     .arg(t.table, -26)
                     .arg(number(t.rows), 10)
                     .arg(number(filled), 12);
    }
    if (!r.mismatches.isEmpty())
        lines << QStringLiteral("TUTMAYANLAR:") << r.mismatches;
    // The report is written before the result is checked, so a failed move still shows how far the
    // comparison got.
    m_report->setPlainText(lines.join(u'\n'));

    // On failure the flag and the move button are left as they were, so the user can correct the
    // address and try again.
    if (!r.moved) {
        m_outcome->setText(QStringLiteral("Sonuç : Şirket TAŞINMADI. Şirket eskisi gibi açılır."));
        Msg::error(QStringLiteral("\r\nŞirket taşınamadı.\r\n\r\n") + r.error, this);
        return false;
    }
    g_moved = true;
    // The move button is disabled so the company is not moved a second time from this dialog.
    m_move->setEnabled(false);
    m_outcome->setText((toServer ? QStringLiteral("Sonuç : Şirket sunucuya taşındı (%1 satır, bütün tablolar tutuyor).")
                                 : QStringLiteral("Sonuç : Şirket dosyaya taşındı (%1 satır, bütün tablolar tutuyor)."))
                           .arg(number(r.rows)));
    // When the old file was set aside, its folder is put at the top of the report, above the
    // comparison lines.
    if (!r.setAside.isEmpty())
        m_report->setPlainText(QStringLiteral("Eski dosya şu dizine alındı: ") + r.setAside + QStringLiteral("\n\n")
                               + m_report->toPlainText());
    Msg::information(QStringLiteral("\r\nŞirket taşındı.\r\n\r\nProgram kapanacak; yeniden girdiğinizde şirket ")
                         + (toServer ? QStringLiteral("sunucudan") : QStringLiteral("bu bilgisayardaki dosyadan"))
                         + QStringLiteral(" açılır."),
                     this);
    return true;
}
