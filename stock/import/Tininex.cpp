/*
 * Runs the spreadsheet import window. A file is chosen, its rows are read with a chosen number of
 * decimals into a work table shown through ImportListModel, and rows can be edited or deleted one
 * at a time before SpreadsheetImport::transfer moves them on. The window is a direct child of the
 * main window; it is created on first use and is only hidden when closed. Reads and transfers run
 * on this thread and report through step, which moves the progress bar and processes pending
 * non-input events. setBusy disables the controls so nothing starts twice.
 */
#include "stock/import/Tininex.h"

#include "data/RecordHelpers.h"
#include "data/WorkTables.h"
#include "data/Session.h"
#include "dialogs/Messages.h"
#include "dialogs/ModalRunner.h"
#include "platform/spreadsheet/SpreadsheetReader.h"
#include "platform/widgets/ScreenKeys.h"
#include "stock/core/ImportListModel.h"
#include "stock/core/SpreadsheetImport.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Milliseconds since the first call, from a clock that starts on that call.
qint64 nowMs()
{
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    return clock.elapsed();
}

} // namespace

Tininex::Tininex(QWidget *parent)
    : QWidget(parent, Qt::Window),
      m_model(new ImportListModel(this)),
      m_opener([](const QUrl &url) { return QDesktopServices::openUrl(url); })
{
    setObjectName(QStringLiteral("Tininex"));
    setWindowTitle(QStringLiteral("Stok Akarımı ve Fiyat Güncelleme"));

    auto *fileLabel = new QLabel(QStringLiteral("Excel Dosyası :"), this);
    m_file = new QLineEdit(this);
    m_file->setObjectName(QStringLiteral("EXCELDOSYA"));
    m_file->setReadOnly(true);
    m_file->setAccessibleName(QStringLiteral("Excel Dosyası"));
    fileLabel->setBuddy(m_file);
    m_browse = new QPushButton(QStringLiteral("..."), this);
    m_browse->setObjectName(QStringLiteral("DOSYASEC"));
    m_browse->setAccessibleName(QStringLiteral("Dosya seç"));
    m_browse->setFixedWidth(m_browse->fontMetrics().horizontalAdvance(QStringLiteral("...")) + 24);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("ProgressBar1"));
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    m_decimals = new QComboBox(this);
    m_decimals->setObjectName(QStringLiteral("KUSURAT"));
    m_decimals->addItems({QStringLiteral("Küsürat Yok"), QStringLiteral("1 Küsürat"), QStringLiteral("2 Küsürat"),
                          QStringLiteral("3 Küsürat")});
    // The index is the number of decimals, so index 2, "2 Küsürat", is the default.
    m_decimals->setCurrentIndex(2);
    m_decimals->setToolTip(Msg::displayText(
        QStringLiteral("Excel'den alınacak verilerin \rvirgülden sonraki kaç basamağını \rkullanmak istiyorsunuz.")));
    m_decimals->setAccessibleName(QStringLiteral("Küsürat"));
    m_read = new QPushButton(QStringLiteral("Verileri Al"), this);
    m_read->setObjectName(QStringLiteral("VERIAL"));
    m_sample = new QPushButton(QStringLiteral("Örnek Excel Dosyası"), this);
    m_sample->setObjectName(QStringLiteral("ORNEK"));

    m_frame = new QGroupBox(QStringLiteral("Excel'den Alınan Kayıtar"), this);
    m_grid = new QTableView(m_frame);
    m_grid->setObjectName(QStringLiteral("GRID"));
    m_grid->setModel(m_model);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 6);
    m_grid->setAccessibleName(QStringLiteral("Excel'den Alınan Kayıtlar"));
    // Widths in characters, never narrower than the caption.
    const QFontMetrics cells = m_grid->fontMetrics();
    const QFontMetrics captions = m_grid->horizontalHeader()->fontMetrics();
    // Example: 10 characters at 7 px average give 70 px; a 60 px caption gives 76, so the column
    // is 76 + 12 = 88 px.
    for (int c = 0; c < ImportListModel::ColumnCount; ++c)
        m_grid->setColumnWidth(c,
                               std::max(ImportListModel::widthInCharacters(c) * cells.averageCharWidth(),
                                        captions.horizontalAdvance(ImportListModel::caption(c)) + 16)
                                   + 12);
    m_delete = new QPushButton(QStringLiteral("Aktif Satırı Sil"), m_frame);
    m_delete->setObjectName(QStringLiteral("SATIRSIL"));
    m_save = new QPushButton(QStringLiteral("Aktif Satır Değişikliklerini Kaydet"), m_frame);
    m_save->setObjectName(QStringLiteral("SATIRKAYDET"));
    m_transfer = new QPushButton(QStringLiteral("Aktar"), m_frame);
    m_transfer->setObjectName(QStringLiteral("AKTAR"));
    m_update = new QCheckBox(QStringLiteral("Bulunan Stok kayıtlarının Fiyatlarını Listeden Güncelle"), m_frame);
    m_update->setObjectName(QStringLiteral("FIYATGUNCELLE"));

    auto *top = new QHBoxLayout;
    top->addWidget(fileLabel);
    top->addWidget(m_file, 1);
    top->addWidget(m_browse);
    auto *controls = new QHBoxLayout;
    controls->addWidget(m_progress, 1);
    controls->addWidget(m_decimals);
    controls->addWidget(m_read);
    controls->addWidget(m_sample);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_delete);
    buttons->addWidget(m_save);
    buttons->addWidget(m_update);
    buttons->addStretch(1);
    buttons->addWidget(m_transfer);
    auto *frame = new QVBoxLayout(m_frame);
    frame->addWidget(m_grid, 1);
    frame->addLayout(buttons);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(controls);
    layout->addWidget(m_frame, 1);
    resize(1240, 560);

    connect(m_browse, &QPushButton::clicked, this, &Tininex::chooseFile);
    connect(m_read, &QPushButton::clicked, this, &Tininex::readData);
    connect(m_sample, &QPushButton::clicked, this, &Tininex::openSampleWorkbook);
    connect(m_delete, &QPushButton::clicked, this, &Tininex::deleteCurrentRow);
    connect(m_save, &QPushButton::clicked, this, &Tininex::saveCurrentRow);
    connect(m_transfer, &QPushButton::clicked, this, &Tininex::transfer);
    ScreenKeys::closeOnF12(this);
}

Tininex::~Tininex() = default;

Tininex *Tininex::openFromMenu(QWidget *mainWindow)
{
    // Only a direct child of the main window counts, so one window is reused for the whole run.
    auto *screen = mainWindow->findChild<Tininex *>(QString(), Qt::FindDirectChildrenOnly);
    // A window already visible only gets a warning and is returned, without being raised.
    if (screen && screen->isVisible()) {
        Msg::warning(QStringLiteral("\r\nFORM AÇIK."), mainWindow);
        return screen;
    }
    if (!screen)
        screen = new Tininex(mainWindow);
    // A table that could not be made has been reported; the window still opens.
    CreateTempTable(12);
    screen->show();
    screen->raise();
    screen->activateWindow();
    return screen;
}

int Tininex::decimals() const
{
    // An empty combo reports -1, which is clamped to zero decimals.
    return std::max(0, m_decimals->currentIndex());
}

void Tininex::showEvent(QShowEvent *event)
{
    m_grid->setEnabled(true);
    // Each show enables the grid again and reloads the list from the work table.
    m_model->reload();
    QWidget::showEvent(event);
}

void Tininex::closeEvent(QCloseEvent *event)
{
    // The window lives for the run; closing only hides it.
    event->accept();
}

void Tininex::chooseFile()
{
    // The dialog starts in the folder of the file already chosen.
    QFileDialog dialog(this, QStringLiteral("Aç"), QFileInfo(m_file->text()).absolutePath(),
                       Spreadsheet::fileDialogFilter());
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // Cancelling keeps the previous file name.
    if (runModal(&dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    m_file->setText(QDir::toNativeSeparators(dialog.selectedFiles().first()));
}

void Tininex::step(qint64 done, qint64 total)
{
    if (total > 0) {
        // The bar counts in thousandths, so any length of list fits its int range.
        m_progress->setRange(0, 1000);
        // Example: 3 of 7 done gives 428, shown as 42.8 percent; the clamp keeps a done beyond
        // total at 1000.
        m_progress->setValue(int(std::clamp<qint64>(done * 1000 / total, 0, 1000)));
    }
    const qint64 now = nowMs();
    // Events are processed at most every 40 ms, and user input is excluded, so a click cannot
    // start anything during a run.
    if (now - m_lastRepaint >= 40) {
        m_lastRepaint = now;
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
}

void Tininex::setBusy(bool busy)
{
    // While a read or a transfer runs, no second one can start from here.
    for (QWidget *w :
         std::initializer_list<QWidget *>{m_browse, m_read, m_sample, m_delete, m_save, m_transfer, m_grid, m_decimals})
        w->setEnabled(!busy);
}

void Tininex::readData()
{
    // The field shows native separators; they are turned back before the path is checked.
    const QString path = QDir::fromNativeSeparators(m_file->text().trimmed());
    // An empty file field does nothing, without a message.
    if (path.isEmpty())
        return;
    // The path must name an existing file, not a folder.
    if (!QFileInfo(path).isFile()) {
        Msg::warning(QStringLiteral("\r\nDosya bulunamadı."), this);
        return;
    }
    if (Msg::box(QStringLiteral("Uyarı"), QStringLiteral("\r\nAktarım işlemi başlatılacak.\r\ndevam edilsin mi?"),
                 Msg::Kind::Warning, Msg::Yes | Msg::No, Msg::No, this)
        != Msg::Yes)
        return;
    // Clearing defaults to Yes; answering No leaves the earlier rows in the work table when the
    // new read starts.
    if (!m_model->isEmpty()
        && Msg::box(QStringLiteral("Uyarı"),
                    QStringLiteral("\r\nÖnceki işleminizden kalma listede veriler var?\r\nListe Temizlensin mi?"),
                    Msg::Kind::Warning, Msg::Yes | Msg::No, Msg::Yes, this)
            == Msg::Yes) {
        DELETE_ALL_OF_TMP_TABLE(QString::fromLatin1(SpreadsheetImport::kWorkTable));
        m_model->reload();
    }
    setBusy(true);
    m_progress->setValue(0);
    const SpreadsheetImport::ReadOutcome out = SpreadsheetImport::readIntoWorkTable(
        path, decimals(), [this](qint64 d, qint64 t) { step(d, t); });
    // The model is reloaded before the outcome is checked, so the grid shows the work table as the
    // read left it.
    m_model->reload();
    setBusy(false);
    if (!out.ok) {
        // A file without a sheet gets a fixed warning; other failures show the reader's own
        // message.
        if (out.noSheet)
            Msg::warning(QStringLiteral("\r\nBELİRLENEN DOSYADA SAYFA BULUNAMADI."), this);
        else
            Msg::warning(out.message, this);
        return;
    }
    m_grid->setCurrentIndex(m_model->index(0, 0));
    QString text = QStringLiteral("\r\nVERİ ALMA İŞLEMİ TAMAMLANDI.");
    if (out.heldBack > 0)
        text += QStringLiteral("\r\n\r\n") + QString::number(out.heldBack)
            + QStringLiteral(" satırda bir sayı okunamadı; Durum sütununda yazılı. Bu satırlar düzeltilip "
                             "kaydedilmeden aktarılmaz.");
    Msg::information(text, this);
}

void Tininex::deleteCurrentRow()
{
    // Deleting and saving act on the grid's current row; with none, nothing happens.
    const int row = m_grid->currentIndex().row();
    if (row < 0 || m_model->rowCount() == 0)
        return;
    if (Msg::box(QStringLiteral("Dikkat"), QStringLiteral("\r\nAktif satır silinecek.\r\n\r\nişleme devam edilsin mi?"),
                 Msg::Kind::Warning, Msg::Yes | Msg::No, Msg::No, this)
        != Msg::Yes)
        return;
    // A failure shows the model's last error under the fixed text.
    if (!m_model->deleteRow(row))
        Msg::error(QStringLiteral("\r\nSatır silinemedi.\r\n\r\n") + m_model->lastError(), this);
}

void Tininex::saveCurrentRow()
{
    const int row = m_grid->currentIndex().row();
    if (row < 0)
        return;
    // A cell still open in its editor is taken as the focus leaves it for the button.
    if (!m_model->saveRow(row))
        Msg::error(QStringLiteral("\r\nSatır kaydedilemedi.\r\n\r\n") + m_model->lastError(), this);
}

void Tininex::transfer()
{
    // A cell being edited is dropped, as the list is transferred as stored.
    m_grid->closePersistentEditor(m_grid->currentIndex());
    m_grid->clearFocus();
    if (m_model->isEmpty())
        return;
    // Row 0 is made current before asking, which also moves the grid to the top.
    m_grid->setCurrentIndex(m_model->index(0, 0));
    if (Msg::box(QStringLiteral("Uyarı"), QStringLiteral("\r\nİşleme devam edilsin mi?"), Msg::Kind::Warning,
                 Msg::Yes | Msg::No, Msg::No, this)
        != Msg::Yes)
        return;
    setBusy(true);
    m_progress->setValue(0);
    // The transfer works from the stored work table; the grid is reloaded after it, whether it
    // succeeded or not.
    const SpreadsheetImport::TransferOutcome out = SpreadsheetImport::transfer(
        [this](qint64 d, qint64 t) { step(d, t); });
    m_model->reload();
    setBusy(false);
    if (!out.ok) {
        Msg::error(out.message, this);
        return;
    }
    QString text = QStringLiteral("\r\nİşlem tamamlandı.");
    // The counts are always shown, even when zero; a non-empty message from the transfer is
    // appended as it comes.
    text += QStringLiteral("\r\n\r\nEklenen: %1   Fiyatı güncellenen: %2").arg(out.added).arg(out.updated);
    if (out.heldBack > 0)
        text += QStringLiteral("\r\nAktarılmayan (Durum sütununa bakınız): %1").arg(out.heldBack);
    if (!out.message.isEmpty())
        text += out.message;
    Msg::information(text, this);
}

QString Tininex::sampleWorkbookPath()
{
    // The file name is appended directly, with no separator added here.
    return session().programDir + QStringLiteral("örnek dosya.xls");
}

void Tininex::openSampleWorkbook()
{
    const QString path = sampleWorkbookPath();
    if (!QFileInfo::exists(path)) {
        // The program makes its own sample; only a folder it cannot write to leaves none.
        SpreadsheetImport::writeSampleWorkbook(path);
    }
    // Checked again after writing, since the write may not have produced the file.
    if (!QFileInfo::exists(path)) {
        Msg::error(QStringLiteral("\r\nDosya bulunamadı.\r\n\r\nörnek dosya.xls"), this);
        return;
    }
    // Opened through m_opener, which the constructor sets to QDesktopServices::openUrl; its result
    // is not checked.
    m_opener(QUrl::fromLocalFile(path));
}
