/*
 * Drives the batch stock-movement dialog end to end the way a cashier would: barcodes typed and
 * ended with Enter into its grid, cells edited through their line editors, function keys, and the
 * accept, close and write steps. Each test gets a fresh company with three barcode cards from
 * init, while the dialog itself is one shared instance that openDialog resets and cleanup hides.
 * Message boxes are answered by a MessageScript, whose expectations must be set before the step
 * that raises them and checked with VERIFY_MESSAGES. Other modal dialogs go to a ModalScope
 * callback, which returns the dialog's result code.
 */
#include "platform/number/Formats.h"
#include "quick/batch/BatchGrid.h"
#include "quick/batch/BatchModel.h"
#include "quick/batch/Tyeni_hizli_hareket.h"
#include "stock/card/Thareketten_stok_tanimlama.h"
#include "platform/widgets/CurrencyEdit.h"
#include "support/MessageScript.h"
#include "stock/labels/Tetiket_yazdir.h"
#include "support/ModalScope.h"
#include "support/TestRegistry.h"
#include "tst_QuickFixture.h"

#include "data/DataReport.h"
#include "data/Session.h"
#include "platform/ini/IniFile.h"
#include "platform/sqlite/Database.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QClipboard>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

namespace {

// Keys as typed: to whatever has the focus, with no pause.
void type(const QString &text)
{
    // Each character becomes one press and one release sent straight to the focus widget, so no
    // event loop runs between keys, as with a fast scanner.
    for (QChar ch : text) {
        // The focus is looked up again for every character, because a key can move it, such as one
        // that closes a cell or a box.
        QWidget *w = QApplication::focusWidget();
        // QVERIFY inside a helper only returns from the helper, so callers in a loop check
        // QTest::currentTestFailed themselves.
        QVERIFY(w);
        // ASCII letters and digits have Qt key codes equal to their upper-case code point ('a'
        // gives Qt::Key_A). Other characters such as 'ç' or '%' are sent as Key_unknown and carry
        // only their text.
        const int key = ch.isLetterOrNumber() && ch.unicode() < 128 ? int(ch.toUpper().unicode())
                                                                    : int(Qt::Key_unknown);
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w, &release);
    }
}

// A scanner: the code and Enter.
void scan(const QString &code)
{
    // Enter goes to whatever holds the focus once the code is typed, which after a normal scan is
    // still the barcode cell's editor.
    type(code);
    QWidget *w = QApplication::focusWidget();
    QVERIFY(w);
    QTest::keyClick(w, Qt::Key_Return);
}

// The dialog prepared and shown (not modally), active, for a batch of the direction.
// It lives for the whole run, so it is set up as its callers set it up: every
// field a caller owns, whatever an earlier caller left there.
Tyeni_hizli_hareket *openDialog(int direction)
{
    // The instance lives across tests, so every field a test depends on is set here rather than
    // trusted from the last test.
    Tyeni_hizli_hareket *d = Tyeni_hizli_hareket::instance();
    d->hareket_tipi = quint8(direction);
    // Zero selects the first price on the card; the keys test later switches to price 2 with
    // Ctrl+2.
    d->whichOfPrc = 0; // the cards' first price
    d->setWindowTitle(direction == 0 ? QStringLiteral("Toplu Stok Grişi") : QStringLiteral("Toplu Stok Çıkışı"));
    d->setPartyCaption(direction == 0 ? QStringLiteral("Satıcı :") : QStringLiteral("Alıcı :"));
    // prepare must run after the direction and captions are set, since the critical-check box's
    // enabled state depends on the direction.
    d->prepare();
    // Returns null when the window cannot be made active, so each caller's QVERIFY(d) stops the
    // test before keys go elsewhere.
    return showActive(d) ? d : nullptr;
}

QString cell(Tyeni_hizli_hareket *d, int row, int column)
{
    // Reads the display role, so numbers come back formatted with a decimal comma, such as "9,72".
    return d->model()->index(row, column).data().toString();
}

// The open editor of the grid's current cell, when it has the focus.
QLineEdit *openEditor(Tyeni_hizli_hareket *d)
{
    auto *e = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    // Null unless the focus is a line edit whose parent is the grid's viewport, which is where the
    // delegate's editors sit. A focused note field or other input does not count.
    return e && e->parentWidget() == d->grid()->viewport() ? e : nullptr;
}

bool isRed(Tyeni_hizli_hareket *d, int row)
{
    // Both the DRM flag and the red background of column 0 must hold, so the test catches a flag
    // that is set but not painted.
    return d->model()->line(row).DRM
        && d->model()->index(row, 0).data(Qt::BackgroundRole).value<QBrush>().color() == QColor(Qt::red);
}

// The short card as a person fills it for a new card: code, name, price 1, Tamam.
int defineNewCard(QDialog *dlg, QString *shownCode = nullptr, QString *shownBarcode = nullptr)
{
    // Any other dialog is rejected, so a callback used for the card can never accept an unexpected
    // window.
    auto *card = qobject_cast<Thareketten_stok_tanimlama *>(dlg);
    if (!card)
        return int(QDialog::Rejected);
    // The code and barcode the dialog shows on opening are captured before they are overwritten,
    // so tests can check what it filled in from the scan.
    if (shownCode)
        *shownCode = card->DBEdit1->text();
    if (shownBarcode)
        *shownBarcode = card->Edit1->text();
    card->DBEdit1->setText(QStringLiteral("YENI"));
    card->DBEdit2->setText(QStringLiteral("Yeni Ürün"));
    // Price 4, with no discount or VAT on the new card, gives the line a total of "4" in the tests
    // that check it.
    card->DBEdit8->setValue(Currency::fromInt(4));
    card->findChild<QPushButton *>(QStringLiteral("BtnTamam"))->click();
    // The dialog's own result after Tamam is returned, so a refused save shows up as a rejection
    // to the caller.
    return card->result();
}

} // namespace

class TestTyeni_hizli_hareket : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void twoHundredScansLoseNothing();
    void twoHundredMixedScansMakeTwoHundredLines();
    void unknownScanIsAskedWhenTheScansStop_data();
    void unknownScanIsAskedWhenTheScansStop();
    void scanWhileTheQuestionIsOpenGoesIntoTheGrid();
    void questionWaitsWhileSomeoneTypes_data();
    void questionWaitsWhileSomeoneTypes();
    void redLineIsAskedOnRequest();
    void numberCellsStayInTheirRange_data();
    void numberCellsStayInTheirRange();
    void cardFiguresOutOfRangeStopTheBatch();
    void revisitedCellKeepsItsFourDecimals();
    void stockCodeCellFilter_data();
    void stockCodeCellFilter();
    void unknownCodeDefinesANewCard();
    void acceptingMarksMissingAndCriticalLines();
    void generalFieldsOverwriteTheLines();
    void failedWorkCopyIsTold();
    void failedBalanceReadStopsTheBatch();
    void labelsForTheLines();
    void closingWithLinesAsks();
    void keysChangeTheLine();
    void barcodeCellDropsFreeTextSigns();
    void cancelAndDeleteLines();
    void criticalCheckSettingFollowsTheBox();

private:
    // Created in init and deleted in cleanup, so every test starts from the same three cards and
    // an empty movement table.
    QuickCompany *m_company = nullptr;
};

void TestTyeni_hizli_hareket::init()
{
    m_company = new QuickCompany;
    QVERIFY(m_company->ready);
    // Arguments after the barcode are price, VAT and discount, as the worked totals show: CAY
    // costs 10 with 8 % VAT and 10 % discount.
    QVERIFY(m_company->addBarcodeCard(1, QStringLiteral("CAY"), QStringLiteral("8690001"), 10, 8, 10));
    // SEKER: price 2.5, 18 % VAT, no discount, so one unit comes to 2.95.
    QVERIFY(m_company->addBarcodeCard(2, QStringLiteral("SEKER"), QStringLiteral("8690002"), 2.5, 18, 0));
    // Critical level 5, quantity 6.
    QVERIFY(m_company->addBarcodeCard(3, QStringLiteral("UN"), QStringLiteral("8690003"), 7, 0, 0, 5, 6));
}

void TestTyeni_hizli_hareket::cleanup()
{
    if (Tyeni_hizli_hareket *d = Tyeni_hizli_hareket::instance()) {
        // With hrkf_drm set, hiding skips the unsaved-lines question, which would otherwise reach
        // a MessageScript that no longer exists.
        d->hrkf_drm = true; // closes without the question
        // An open cell editor is dropped without committing, so its text does not carry into the
        // next test's first line.
        d->grid()->cancelEdit();
        d->hide();
    }
    // The company is deleted after the dialog is hidden, since hiding may still touch its tables.
    delete m_company;
    m_company = nullptr;
}

void TestTyeni_hizli_hareket::twoHundredScansLoseNothing()
{
    MessageScript script;
    Tyeni_hizli_hareket *d = openDialog(1);
    QVERIFY(d);
    const QStringList codes{QStringLiteral("8690001"), QStringLiteral("8690002"), QStringLiteral("8690003")};
    const QStringList stock{QStringLiteral("CAY"), QStringLiteral("SEKER"), QStringLiteral("UN")};
    // Cycles CAY, SEKER, UN: indices with i % 3 == 0 or 1 get 67 scans each, those with 2 get 66.
    for (int i = 0; i < 200; ++i) {
        scan(codes.at(i % 3));
        // type and scan report failures through QVERIFY, which only leaves the helper, so the loop
        // must stop here.
        if (QTest::currentTestFailed())
            return;
    }
    // No message may have appeared during the 200 scans.
    VERIFY_MESSAGES(script);
    // 200 filled lines and the empty one where the next scan goes.
    QCOMPARE(d->model()->rowCount(), 201);
    for (int i = 0; i < 200; ++i) {
        QCOMPARE(cell(d, i, BatchModel::BARKODNO), codes.at(i % 3));
        QCOMPARE(cell(d, i, BatchModel::STOK_KODU), stock.at(i % 3));
    }
    QCOMPARE(d->lines().size(), 200);
    // After every scan the cursor must be back in the barcode cell of the trailing empty line.
    QCOMPARE(d->grid()->currentIndex(), d->model()->index(200, BatchModel::BARKODNO));
    QVERIFY(qobject_cast<QLineEdit *>(QApplication::focusWidget()));
    QCOMPARE(QApplication::focusWidget()->parentWidget(), d->grid()->viewport());
    // Each line: quantity 1 at its card's price; the totals are their sum.
    // CAY 1 x 10 - 10 % + 8 % = 9.72; SEKER 2.5 + 18 % = 2.95; UN 7.
    const Currency expected = Currency::fromScaled(67 * 97200 + 67 * 29500 + 66 * 70000);
    // Currency keeps four decimals, so 9.72 is 97200 scaled. 67 x 9.72 + 67 x 2.95 + 66 x 7 =
    // 651.24 + 197.65 + 462 = 1310.89.
    QCOMPARE(d->model()->totals().TUTAR.scaled(), expected.scaled());
    // The label uses the same format string, so the displayed total must match the model's total
    // digit for digit.
    QCOMPARE(d->findChild<QLabel *>(QStringLiteral("toplamTutar"))->text(),
             FormatFloat(QStringLiteral("#,###0.###"), expected));
}

void TestTyeni_hizli_hareket::twoHundredMixedScansMakeTwoHundredLines()
{
    // Nothing may be asked and no window opened while the scans come.
    MessageScript script;
    int modals = 0;
    // Every modal counted here is a failure: an unknown code must not open the card dialog while
    // scanning goes on.
    ModalScope modal([&modals](QDialog *) {
        ++modals;
        return int(QDialog::Rejected);
    });
    // Direction 0 is an entry batch, so no critical-level question can appear either.
    Tyeni_hizli_hareket *d = openDialog(0);
    QVERIFY(d);
    const QStringList known{QStringLiteral("8690001"), QStringLiteral("8690002"), QStringLiteral("8690003")};
    const QStringList stock{QStringLiteral("CAY"), QStringLiteral("SEKER"), QStringLiteral("UN")};
    // Every tenth has no card: 13-digit codes, as the shop's own labels.
    auto code = [&known](int i) {
        // For i = 19 the three-digit, zero-padded suffix gives "8699990000019", thirteen digits
        // and on no card. Twenty of the 200 codes are like this.
        return i % 10 == 9 ? QStringLiteral("8699990000%1").arg(i, 3, 10, QLatin1Char('0')) : known.at(i % 3);
    };
    for (int i = 0; i < 200; ++i) {
        scan(code(i));
        if (QTest::currentTestFailed())
            return;
    }
    VERIFY_MESSAGES(script);
    QVERIFY(script.recorded().isEmpty());
    QCOMPARE(modals, 0);
    QCOMPARE(d->model()->rowCount(), 201);
    QCOMPARE(d->lines().size(), 200);
    Currency total;
    for (int i = 0; i < 200; ++i) {
        const BatchLine &l = d->model()->line(i);
        QCOMPARE(l.BARKODNO, code(i));
        if (i % 10 == 9) {
            // The row number goes into the failure text, so a failing line can be found among the
            // twenty.
            QVERIFY2(isRed(d, i), qPrintable(QString::number(i)));
            // The line waits to be asked about a new card rather than being asked at once.
            QVERIFY(l.pending == BatchLine::Pending::DefineCard);
            QCOMPARE(l.STOK_KODU, QString());
            // An unknown line has no price, so it adds nothing to the total summed below.
            QCOMPARE(l.TUTAR.scaled(), 0);
        } else {
            QVERIFY(!isRed(d, i));
            QCOMPARE(l.STOK_KODU, stock.at(i % 3));
            QCOMPARE(l.MIKTAR.scaled(), Currency::fromInt(1).scaled());
        }
        total += l.TUTAR;
    }
    // The next scan goes into the new line's barcode cell; nothing reached a card.
    QCOMPARE(d->grid()->currentIndex(), d->model()->index(200, BatchModel::BARKODNO));
    QVERIFY(openEditor(d));
    // Three rows, just the cards from init: no card was created for the twenty unknown codes.
    QCOMPARE(m_company->scalar(QStringLiteral("SELECT COUNT(*) FROM anastokgirisi_7")).toInt(), 3);
    QCOMPARE(d->model()->totals().TUTAR.scaled(), total.scaled());
    // The questions wait for a pause in the keys.
    QVERIFY(d->quietTimer()->isActive());
    QCOMPARE(d->quietTimer()->interval(), Tyeni_hizli_hareket::kQuietMs);
    grabTo(d, QStringLiteral("batch_200_scans"));
}

void TestTyeni_hizli_hareket::unknownScanIsAskedWhenTheScansStop_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("redAfter");
    QTest::addColumn<bool>("askedAgain");
    QTest::newRow("Evet: the card is made and fills the line") << int(Msg::Yes) << false << false;
    // Hayır leaves the line red and clears its pending question, so the second askPending shows
    // nothing.
    QTest::newRow("Hayır: the line stays red, not asked again") << int(Msg::No) << true << false;
    // NoButton means no button was pressed: the question went without an answer, so it stays
    // pending and comes again.
    QTest::newRow("taken away by a scan: asked at the next pause") << int(Msg::NoButton) << true << true;
}

void TestTyeni_hizli_hareket::unknownScanIsAskedWhenTheScansStop()
{
    QFETCH(int, answer);
    QFETCH(bool, redAfter);
    QFETCH(bool, askedAgain);
    MessageScript script;
    Tyeni_hizli_hareket *d = openDialog(0);
    QVERIFY(d);
    QString shownCode, shownBarcode;
    // The callback only fills the card when the Evet row opens it; the other rows never reach the
    // card dialog.
    ModalScope modal([&](QDialog *dlg) { return defineNewCard(dlg, &shownCode, &shownBarcode); });
    scan(QStringLiteral("999"));
    scan(QStringLiteral("8690001"));
    // A keystroke restarts the pause.
    QTest::keyClick(openEditor(d), Qt::Key_Shift);
    // A remaining time within 500 ms of the full interval means the Shift press restarted the
    // timer rather than letting it run down.
    QCOMPARE(d->quietTimer()->remainingTime() > Tyeni_hizli_hareket::kQuietMs - 500, true);
    QVERIFY(script.recorded().isEmpty());

    // The keys have stopped.
    script.expect(QStringLiteral("TANIMLAMAK İSTERMİSİNİZ"), Msg::Button(answer));
    // askPending is called directly instead of waiting kQuietMs for the timer.
    d->askPending();
    VERIFY_MESSAGES(script);
    QCOMPARE(script.recorded().first().kind, Msg::Kind::Confirmation);
    QCOMPARE(isRed(d, 0), redAfter);
    if (answer == Msg::Yes) {
        QCOMPARE(shownBarcode, QStringLiteral("999"));
        QCOMPARE(cell(d, 0, BatchModel::STOK_KODU), QStringLiteral("YENI"));
        // The defined card's price of 4 now gives the line's total.
        QCOMPARE(cell(d, 0, BatchModel::TUTAR), QStringLiteral("4"));
    }
    QCOMPARE(cell(d, 1, BatchModel::STOK_KODU), QStringLiteral("CAY"));
    // The cursor is back where the next scan goes.
    QCOMPARE(d->grid()->currentIndex(), d->model()->index(2, BatchModel::BARKODNO));
    QVERIFY(openEditor(d));

    // Only the NoButton row still has a pending question; expecting it here lets the second call
    // be checked in all three rows.
    if (askedAgain)
        script.expect(QStringLiteral("TANIMLAMAK İSTERMİSİNİZ"), Msg::No);
    d->askPending();
    VERIFY_MESSAGES(script);
    // One question in total for Evet and Hayır, two when the first one was taken away.
    QCOMPARE(script.recorded().size(), askedAgain ? 2 : 1);
    // Scanning goes on in the same line.
    scan(QStringLiteral("8690002"));
    QCOMPARE(cell(d, 2, BatchModel::STOK_KODU), QStringLiteral("SEKER"));
    // Three filled lines: the unknown one, CAY and SEKER, with a new empty line after them.
    QCOMPARE(d->lines().size(), 3);
}

void TestTyeni_hizli_hareket::scanWhileTheQuestionIsOpenGoesIntoTheGrid()
{
    // The real question box, with window-system keys: a person who goes on scanning.
    Tyeni_hizli_hareket *d = openDialog(0);
    QVERIFY(d);
    scan(QStringLiteral("999"));
    scan(QStringLiteral("8690001"));
    bool stillOpen = true;
    int boxes = 0;
    // Here the box is the dialog's real QMessageBox rather than a scripted answer, to show how it
    // behaves when scanning continues over it.
    ModalScope modal([&](QDialog *dlg) {
        auto *box = qobject_cast<QMessageBox *>(dlg);
        if (!box)
            return int(QDialog::Rejected);
        ++boxes;
        // Keys are sent through the box's window handle, which needs the box shown and active.
        if (!showActive(box))
            return int(QDialog::Rejected);
        for (QChar c : QStringLiteral("8690002"))
            QTest::keyClick(box->windowHandle(), c.toLatin1());
        QTest::keyClick(box->windowHandle(), Qt::Key_Return);
        stillOpen = box->isVisible();
        // The box's result is handed back as if exec had returned it, so the dialog sees the same
        // answer a person would give.
        return box->result();
    });
    d->askPending();
    QCOMPARE(boxes, 1);
    // The scan took the question away, answered nothing, and was typed into the next line.
    QVERIFY(!stillOpen);
    // Pending events are run so the text sent while the box was up reaches the grid before the
    // rows are counted.
    QCoreApplication::processEvents();
    // Rows: 999 (red), CAY, SEKER from the keys sent to the box, and the empty line.
    QCOMPARE(d->model()->rowCount(), 4);
    QCOMPARE(cell(d, 2, BatchModel::BARKODNO), QStringLiteral("8690002"));
    QCOMPARE(cell(d, 2, BatchModel::STOK_KODU), QStringLiteral("SEKER"));
    QVERIFY(isRed(d, 0));
    QVERIFY(d->model()->line(0).pending == BatchLine::Pending::DefineCard);
    // Still three cards: the taken-away question made none.
    QCOMPARE(m_company->scalar(QStringLiteral("SELECT COUNT(*) FROM anastokgirisi_7")).toInt(), 3);
    QCOMPARE(d->grid()->currentIndex(), d->model()->index(3, BatchModel::BARKODNO));
    QVERIFY(showActive(d)); // as the window system does when the box goes
    QVERIFY(openEditor(d));
}

void TestTyeni_hizli_hareket::questionWaitsWhileSomeoneTypes_data()
{
    QTest::addColumn<bool>("inNote");
    QTest::newRow("a code half typed in the next line") << false;
    QTest::newRow("the note at the bottom being written") << true;
}

void TestTyeni_hizli_hareket::questionWaitsWhileSomeoneTypes()
{
    QFETCH(bool, inNote);
    MessageScript script;
    Tyeni_hizli_hareket *d = openDialog(0);
    QVERIFY(d);
    scan(QStringLiteral("999"));
    auto *note = d->findChild<QLineEdit *>(QStringLiteral("genelAciklama"));
    // In the note case the half-typed "86" goes into the note field, not the grid.
    if (inNote)
        note->setFocus();
    type(QStringLiteral("86"));
    // Someone is typing, so asking now must show nothing and leave the timer running for a later
    // pause.
    d->askPending();
    QVERIFY(script.recorded().isEmpty());
    QVERIFY(d->quietTimer()->isActive());
    // Done typing: the cell is finished (or the grid has the focus again), then the pause.
    if (inNote) {
        QCOMPARE(note->text(), QStringLiteral("86"));
        // Giving the grid the focus back ends the typing in the note.
        d->grid()->setFocus();
    } else {
        type(QStringLiteral("90001"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }
    script.expect(QStringLiteral("TANIMLAMAK İSTERMİSİNİZ"), Msg::No);
    d->askPending();
    VERIFY_MESSAGES(script);
    QVERIFY(isRed(d, 0));
}

void TestTyeni_hizli_hareket::redLineIsAskedOnRequest()
{
    MessageScript script;
    // The first question is answered Hayır when askPending runs; the second expectation is added
    // later for F3.
    script.expect(QStringLiteral("TANIMLAMAK İSTERMİSİNİZ"), Msg::No);
    Tyeni_hizli_hareket *d = openDialog(0);
    QVERIFY(d);
    scan(QStringLiteral("999"));
    d->askPending(); // Hayır
    QVERIFY(isRed(d, 0));
    // Later, on the red line: F3 asks again, and Evet makes the card.
    script.expect(QStringLiteral("TANIMLAMAK İSTERMİSİNİZ"), Msg::Yes);
    ModalScope modal([](QDialog *dlg) { return defineNewCard(dlg); });
    // The open scan editor is closed first, so F3 goes to the grid and not to the editor.
    d->grid()->finishEdit();
    // F3 works on the current line; any column of the red line will do, here the name.
    d->grid()->setCurrentIndex(d->model()->index(0, BatchModel::CINSI));
    d->grid()->setFocus();
    QTest::keyClick(d->grid(), Qt::Key_F3);
    VERIFY_MESSAGES(script);
    QVERIFY(!isRed(d, 0));
    QCOMPARE(cell(d, 0, BatchModel::STOK_KODU), QStringLiteral("YENI"));
    // A line with its card: F3 asks nothing.
    QTest::keyClick(d->grid(), Qt::Key_F3);
    // Still two questions: F3 on a line that has a card does not ask.
    QCOMPARE(script.recorded().size(), 2);
}

void TestTyeni_hizli_hareket::numberCellsStayInTheirRange_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message"); // empty: taken
    // Price is set before editing, because the quantity limit depends on quantity x price.
    QTest::addColumn<QString>("price");   // the line's price first; empty: the card's 10
    // 100,0001 is read with a decimal comma as 100.0001, just over 100.
    QTest::newRow("discount over 100") << int(BatchModel::ISKONTO) << "100,0001"
                                       << "İskonto oranı 0 ile 100 arasında"
                                       << "";
    QTest::newRow("discount below 0") << int(BatchModel::ISKONTO) << "-5"
                                      << "İskonto oranı 0 ile 100 arasında"
                                      << "";
    QTest::newRow("discount 100") << int(BatchModel::ISKONTO) << "100"
                                  << ""
                                  << "";
    // A 13-digit barcode typed into the VAT cell is far above 100 and must be refused.
    QTest::newRow("VAT a barcode") << int(BatchModel::KDV) << "8690000000059"
                                   << "KDV oranı 0 ile 100 arasında"
                                   << "";
    QTest::newRow("VAT 8,125") << int(BatchModel::KDV) << "8,125"
                               << ""
                               << "";
    QTest::newRow("price a barcode") << int(BatchModel::FIYAT) << "8690000000042"
                                     << "Fiyat 0 ile 1.000.000.000 arasında"
                                     << "";
    QTest::newRow("price below 0") << int(BatchModel::FIYAT) << "-0,01"
                                   << "Fiyat 0 ile 1.000.000.000 arasında"
                                   << "";
    // Dots are thousand separators, so this is exactly 1 000 000 000, the top of the allowed price
    // range.
    QTest::newRow("price at the top") << int(BatchModel::FIYAT) << "1.000.000.000"
                                      << ""
                                      << "";
    QTest::newRow("quantity over a billion") << int(BatchModel::MIKTAR) << "1000000001"
                                             << "Miktar -1.000.000.000 ile 1.000.000.000 arasında"
                                             << "";
    QTest::newRow("a return of 2") << int(BatchModel::MIKTAR) << "-2"
                                   << ""
                                   << "";
    // With price 1 000 000 000, "1.001" is 1001 units, giving 1 001 000 000 000, just past a
    // trillion. The next row's 1000 units give exactly a trillion, which is accepted.
    QTest::newRow("quantity x price over a trillion")
        << int(BatchModel::MIKTAR) << "1.001"
        << "Miktar x Fiyat -1.000.000.000.000 ile 1.000.000.000.000 arasında"
        << "1.000.000.000";
    QTest::newRow("a large amount that fits") << int(BatchModel::MIKTAR) << "1.000"
                                              << ""
                                              << "1.000.000.000";
    // Text that does not parse has its own message, and the range check below is skipped for it.
    QTest::newRow("not a number") << int(BatchModel::FIYAT) << "12a"
                                  << "Geçerli bir sayı yazın."
                                  << "";
}

void TestTyeni_hizli_hareket::numberCellsStayInTheirRange()
{
    QFETCH(int, column);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(QString, price);
    MessageScript script;
    // Rows that are accepted expect no message; rows that are refused expect their range text.
    if (!message.isEmpty())
        script.expect(message);
    Tyeni_hizli_hareket *d = openDialog(0);
    QVERIFY(d);
    scan(QStringLiteral("8690001")); // CAY: 10, 10 %, 8 %
    // The scan leaves an editor open on the barcode cell; it is closed before the price is set
    // through the model.
    d->grid()->finishEdit();
    if (!price.isEmpty())
        QVERIFY(d->model()->setData(d->model()->index(0, BatchModel::FIYAT), price));
    const BatchLine before = d->model()->line(0);
    // The edit-role text is saved to check that a refused value leaves the cell as it was.
    const QString shownBefore = d->model()->index(0, column).data(Qt::EditRole).toString();
    d->grid()->finishEdit();
    d->grid()->setCurrentIndex(d->model()->index(0, column));
    d->grid()->edit(d->model()->index(0, column));
    QLineEdit *editor = openEditor(d);
    QVERIFY(editor);
    // selectAll makes the typed text replace the old value instead of being appended to it.
    editor->selectAll();
    type(typed);
    QTest::keyClick(editor, Qt::Key_Return);
    VERIFY_MESSAGES(script);
    if (message.isEmpty()) {
        QCOMPARE(d->model()->index(0, column).data(Qt::EditRole).toString(),
                 FormatFloat(QStringLiteral("###0.###"), *parseCurrency(typed)));
        // Every accepted row changes the total from the scanned 9.72, so an unchanged total means
        // the value never reached the line.
        QCOMPARE(d->model()->line(0).TUTAR == before.TUTAR, false);
        return;
    }
    // Refused: the line is as it was, the cell still open with the text to put right.
    QCOMPARE(d->model()->line(0).TUTAR.scaled(), before.TUTAR.scaled());
    QCOMPARE(d->model()->index(0, column).data(Qt::EditRole).toString(), shownBefore);
    QCOMPARE(d->grid()->currentIndex(), d->model()->index(0, column));
    // The same editor is still open with the typed text, so the person can correct it instead of
    // retyping.
    QCOMPARE(openEditor(d), editor);
    QCOMPARE(editor->text(), typed);
    // A refused value never reaches the line's checks either.
    BatchLine l = before;
    if (column == BatchModel::ISKONTO || column == BatchModel::KDV || column == BatchModel::FIYAT
        || column == BatchModel::MIKTAR) {
        // The typed value is put on a copy of the line, and BatchLines::rangeError must name the
        // same limit, so the editor and the batch checks agree.
        if (const std::optional<Currency> v = parseCurrency(typed)) {
            (column == BatchModel::ISKONTO     ? l.ISKONTO
                 : column == BatchModel::KDV   ? l.KDV
                 : column == BatchModel::FIYAT ? l.FIYAT
                                               : l.MIKTAR) = *v;
            QVERIFY(BatchLines::rangeError(l).contains(message));
        }
    }
}

void TestTyeni_hizli_hareket::cardFiguresOutOfRangeStopTheBatch()
{
    // A card whose price and VAT once took a scanned barcode.
    QVERIFY(m_company->addBarcodeCard(4, QStringLiteral("BOZUK"), QStringLiteral("8690004"), 8690000000042.0,
                                      8690000000059.0));
    MessageScript script;
    // The message numbers lines from 1, so the card's line at row 1 is "2. satır".
    script.expect(QStringLiteral("2. satır: Fiyat 0 ile 1.000.000.000 arasında olmalıdır."));
    Tyeni_hizli_hareket *d = openDialog(0);
    QVERIFY(d);
    scan(QStringLiteral("8690001"));
    scan(QStringLiteral("8690004"));
    // Accepting stops at the first line out of range: the dialog stays open and the cursor goes to
    // that line.
    d->hareketleriIsle();
    VERIFY_MESSAGES(script);
    QVERIFY(!d->hrkf_drm);
    QVERIFY(d->isVisible());
    QCOMPARE(d->grid()->currentIndex().row(), 1);
    QCOMPARE(BatchLines::rangeError(d->model()->line(1)),
             QStringLiteral("Fiyat 0 ile 1.000.000.000 arasında olmalıdır."));
}

void TestTyeni_hizli_hareket::revisitedCellKeepsItsFourDecimals()
{
    MessageScript script;
    Tyeni_hizli_hareket *d = openDialog(0);
    QVERIFY(d);
    scan(QStringLiteral("8690001"));
    d->grid()->finishEdit();
    // Four decimals are stored, more than the three the editor shows.
    QVERIFY(d->model()->setData(d->model()->index(0, BatchModel::FIYAT), QStringLiteral("0,3333")));
    const BatchLine before = d->model()->line(0);
    // Opened (shown as 0,333) and left with Enter, untouched.
    d->grid()->setCurrentIndex(d->model()->index(0, BatchModel::FIYAT));
    d->grid()->edit(d->model()->index(0, BatchModel::FIYAT));
    QLineEdit *editor = openEditor(d);
    QVERIFY(editor);
    QCOMPARE(editor->text(), QStringLiteral("0,333"));
    // Enter on an unchanged editor must not write its rounded "0,333" back over the stored 0.3333.
    QTest::keyClick(editor, Qt::Key_Return);
    QCOMPARE(d->model()->line(0).FIYAT.scaled(), before.FIYAT.scaled());
    QCOMPARE(d->model()->line(0).TUTAR.scaled(), before.TUTAR.scaled());
    VERIFY_MESSAGES(script);
}

void TestTyeni_hizli_hareket::stockCodeCellFilter_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    // Turkish letters become ASCII capitals: "çay" becomes "CAY", which matches the card's code.
    QTest::newRow("Turkish letters to ASCII capitals") << QStringLiteral("çay") << QStringLiteral("CAY");
    QTest::newRow("all six pairs") << QStringLiteral("ÇçÖöÜüĞğİıŞş") << QStringLiteral("CCOOUUGGIISS");
    // Quote, percent and the other signs are dropped as keys arrive; the letters around them are
    // kept and uppercased.
    QTest::newRow("percent and others dropped") << QStringLiteral("a%b'c*d!e;f^g\"h#i") << QStringLiteral("ABCDEFGHI");
    // Space, @, &, +, comma, minus, dot, slash, backslash, underscore and digits pass unchanged.
    QTest::newRow("signs that pass") << QStringLiteral("a b@&+,-./\\_1") << QStringLiteral("A B@&+,-./\\_1");
}

void TestTyeni_hizli_hareket::stockCodeCellFilter()
{
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    MessageScript script;
    Tyeni_hizli_hareket *d = openDialog(0);
    QVERIFY(d);
    d->grid()->setCurrentIndex(d->model()->index(0, BatchModel::STOK_KODU));
    d->grid()->edit(d->model()->index(0, BatchModel::STOK_KODU));
    // Only the editor's existence is checked; the barcode editor would be the same kind of widget.
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    QVERIFY(editor);
    type(typed);
    QCOMPARE(editor->text(), kept);
    QTest::keyClick(editor, Qt::Key_Return);
    VERIFY_MESSAGES(script);
    QCOMPARE(cell(d, 0, BatchModel::STOK_KODU), kept);
    // CAY has a card; any other code turns the line red, its question waiting for a pause.
    const bool known = kept == QStringLiteral("CAY");
    // Only "CAY" has a card, so every other row's code makes the line red with a pending new-card
    // question.
    QCOMPARE(isRed(d, 0), !known);
    QCOMPARE(d->model()->line(0).pending == BatchLine::Pending::DefineCard, !known);
}

void TestTyeni_hizli_hareket::unknownCodeDefinesANewCard()
{
    MessageScript script;
    Tyeni_hizli_hareket *d = openDialog(0);
    QVERIFY(d);
    QString shownCode, shownBarcode;
    {
        // The scope ends before the checks, so a card dialog opened later would not be answered by
        // this callback.
        ModalScope modal([&](QDialog *dlg) { return defineNewCard(dlg, &shownCode, &shownBarcode); });
        scan(QStringLiteral("999"));
        // The scan itself asks nothing; the question comes when the keys stop.
        QVERIFY(script.recorded().isEmpty());
        QVERIFY(isRed(d, 0));
        script.expect(QStringLiteral("GİRMİŞ OLDUĞUNUZ STOK NUMARASI BULUNAMADI"), Msg::Yes);
        d->askPending();
    }
    VERIFY_MESSAGES(script);
    QVERIFY(!isRed(d, 0));
    QCOMPARE(shownBarcode, QStringLiteral("999"));
    // The card dialog opens with an empty code and the scanned barcode, so the code is left for
    // the person to type.
    QCOMPARE(shownCode, QString());
    // Exactly one card with barcode 999, the one Tamam saved.
    QCOMPARE(m_company->scalar(QStringLiteral("SELECT COUNT(*) FROM anastokgirisi_7 WHERE BARKODNO = '999'")).toInt(),
             1);
    QCOMPARE(cell(d, 0, BatchModel::STOK_KODU), QStringLiteral("YENI"));
    QCOMPARE(cell(d, 0, BatchModel::CINSI), QStringLiteral("Yeni Ürün"));
    QCOMPARE(cell(d, 0, BatchModel::BARKODNO), QStringLiteral("999"));
    QCOMPARE(cell(d, 0, BatchModel::TUTAR), QStringLiteral("4"));
    // The defined card's line is complete: the next scan goes into a new line.
    QCOMPARE(d->grid()->currentIndex(), d->model()->index(1, BatchModel::BARKODNO));
}

void TestTyeni_hizli_hareket::acceptingMarksMissingAndCriticalLines()
{
    MessageScript script;
    // The first acceptance only reports the red line and stays open; the critical questions come
    // on the next two attempts.
    script.expect(QStringLiteral("Bulunamayan satırlar kızmızı"), Msg::Ok);
    script.expect(QStringLiteral("Kritik stok seviyesinde stok kayıt"), Msg::Yes);
    script.expect(QStringLiteral("Kritik stok seviyesinde stok kayıt"), Msg::No);
    Tyeni_hizli_hareket *d = openDialog(1);
    QVERIFY(d);
    // The box is enabled only for exits (openDialog(1)), where the critical check applies.
    d->findChild<QCheckBox *>(QStringLiteral("kritikKontrol"))->setChecked(true);
    scan(QStringLiteral("8690001"));
    scan(QStringLiteral("8690003")); // UN: level 5, quantity 6, exit 1 -> 5, not under
    scan(QStringLiteral("8690003"));
    d->model()->setData(d->model()->index(2, BatchModel::MIKTAR), QStringLiteral("2")); // 6 - 2 = 4 < 5
    // A line typed with a code that has no card.
    d->grid()->finishEdit();
    d->model()->setData(d->model()->index(3, BatchModel::STOK_KODU), QStringLiteral("YOK"));
    d->model()->setData(d->model()->index(3, BatchModel::CINSI), QStringLiteral("Kayıtsız"));
    d->hareketleriIsle();
    QVERIFY(!d->hrkf_drm);
    QVERIFY(d->isVisible());
    QCOMPARE(d->model()->rowCount(), 4);
    QVERIFY(d->model()->line(3).DRM);
    QVERIFY(!d->model()->line(0).DRM);
    QVERIFY(!d->model()->line(1).KRITIK);
    QVERIFY(d->model()->line(2).KRITIK);
    // Missing lines are white on red, critical lines blue on yellow.
    QCOMPARE(d->model()->index(3, 0).data(Qt::BackgroundRole).value<QBrush>().color(), QColor(Qt::red));
    QCOMPARE(d->model()->index(3, 0).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::white));
    QCOMPARE(d->model()->index(2, 0).data(Qt::BackgroundRole).value<QBrush>().color(), QColor(Qt::yellow));
    QCOMPARE(d->model()->index(2, 0).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::blue));
    // The cursor is moved off the marked rows so the grab shows their colours rather than the
    // selection.
    d->grid()->setCurrentIndex(d->model()->index(0, BatchModel::CINSI));
    grabTo(d, QStringLiteral("batch_dialog_marked"));

    // The missing card made: the red mark stays until the next attempt clears it.
    QVERIFY(m_company->addBarcodeCard(4, QStringLiteral("YOK"), QStringLiteral("8690004"), 1));
    // A red mark is only recomputed on acceptance, so making the card alone does not clear it.
    QVERIFY(d->model()->line(3).DRM);
    d->hareketleriIsle(); // critical: Yes keeps the dialog
    QVERIFY(!d->model()->line(3).DRM);
    QVERIFY(d->model()->line(2).KRITIK);
    QVERIFY(!d->hrkf_drm);
    // Answering No to the critical question accepts the batch and hides the dialog.
    d->hareketleriIsle(); // critical: No accepts
    QVERIFY(d->hrkf_drm);
    QVERIFY(!d->isVisible());
    VERIFY_MESSAGES(script);

    const QDate date(2026, 3, 4);
    d->setIslemTarihi(date);
    const BatchLines::WriteOutcome out = d->writeBatch(BatchLines::Direction::Out);
    // All four lines are written as exits, including the two UN lines.
    QCOMPARE(out.written, 4);
    QCOMPARE(m_company
                 ->scalar(QStringLiteral("SELECT COUNT(*) FROM stokhareketi_7 WHERE TARIHI = '2026-03-04' AND "
                                         "GIREN = 0 AND CIKAN > 0"))
                 .toInt(),
             4);
    // UN's exits add up to 1 + 2 = 3.
    QCOMPARE(
        m_company->scalar(QStringLiteral("SELECT SUM(CIKAN) FROM stokhareketi_7 WHERE STOK_KODU = 'UN'")).toDouble(),
        3.0);
}

void TestTyeni_hizli_hareket::generalFieldsOverwriteTheLines()
{
    MessageScript script;
    Tyeni_hizli_hareket *d = openDialog(0);
    QVERIFY(d);
    scan(QStringLiteral("8690001"));
    scan(QStringLiteral("8690002"));
    d->grid()->finishEdit();
    // This line's own party is overwritten by the general party field on acceptance.
    d->model()->setData(d->model()->index(0, BatchModel::ISLEMYAPILAN), QStringLiteral("Kendi"));
    d->model()->setData(d->model()->index(1, BatchModel::ACIKLAMA1), QStringLiteral("Satır notu"));
    d->findChild<QLineEdit *>(QStringLiteral("genelTaraf"))->setText(QStringLiteral("Toptancı"));
    d->findChild<QLineEdit *>(QStringLiteral("genelAciklama"))->setText(QStringLiteral("   "));
    d->hareketleriIsle();
    VERIFY_MESSAGES(script);
    QVERIFY(d->hrkf_drm);
    const QList<BatchLine> lines = d->lines();
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines.at(0).ISLEMYAPILAN, QStringLiteral("Toptancı"));
    QCOMPARE(lines.at(1).ISLEMYAPILAN, QStringLiteral("Toptancı"));
    QCOMPARE(lines.at(1).ACIKLAMA1, QStringLiteral("Satır notu"));
    // The accepted lines are in the work table too.
    QCOMPARE(
        m_company->scalar(QStringLiteral("SELECT COUNT(*) FROM HizliHarket WHERE ISLEMYAPILAN = 'Toptancı'")).toInt(),
        2);
    // Each value in its own column.
    QCOMPARE(m_company
                 ->scalar(QStringLiteral(
                     "SELECT group_concat(v, ' | ') FROM (SELECT BARKODNO || ',' || STOK_KODU || ',' "
                     "|| CINSI || ',' || MIKTAR || ',' || FIYAT || ',' || ISKONTO || ',' || ISK_TUT "
                     "|| ',' || KDV || ',' || KDV_TUT || ',' || TUTAR || ',' || ifnull(ACIKLAMA1, '') || ',' || "
                     "DRM || ',' || KRITIK AS v FROM HizliHarket ORDER BY rowid)"))
                 .toString(),
             QStringLiteral("8690001,CAY,Ürün CAY,1.0,10.0,10.0,1.0,8.0,0.72,9.72,,0,0 | "
                            "8690002,SEKER,Ürün SEKER,1.0,2.5,0.0,0.0,18.0,0.45,2.95,Satır notu,0,0"));
}

void TestTyeni_hizli_hareket::failedWorkCopyIsTold()
{
    MessageScript script;
    script.expect(QStringLiteral("Hareketler geçici tabloya aktarılamadı."));
    Tyeni_hizli_hareket *d = openDialog(0);
    QVERIFY(d);
    scan(QStringLiteral("8690001"));
    QSqlDatabase db = Database::connection();
    // Dropping the work table in the work schema makes the copy on acceptance fail.
    QVERIFY(Database::exec(db, QStringLiteral("DROP TABLE work.HizliHarket")));
    d->hareketleriIsle();
    VERIFY_MESSAGES(script);
    // The message carries the table name from the database error.
    QVERIFY(script.texts().first().contains(QStringLiteral("HizliHarket")));
    // The lines themselves are whole: the batch is still written from them.
    QVERIFY(d->hrkf_drm);
    QCOMPARE(d->writeBatch(BatchLines::Direction::In).written, 1);
}

void TestTyeni_hizli_hareket::failedBalanceReadStopsTheBatch()
{
    // With the critical check on, a balance that cannot be read is reported
    // and the batch goes no further: passing it would skip the warning unseen.
    MessageScript script;
    QList<QString> labels;
    // Database errors go to this hook instead of a dialog, and each report's label is recorded.
    DataReport::setErrorDialog([&labels](const QString &, const QString &label) { labels << label; });
    Tyeni_hizli_hareket *d = openDialog(1);
    QVERIFY(d);
    d->findChild<QCheckBox *>(QStringLiteral("kritikKontrol"))->setChecked(true);
    scan(QStringLiteral("8690001"));
    QSqlDatabase db = Database::connection();
    // Renaming the movement table makes the balance query fail while the critical check reads it.
    QVERIFY(Database::exec(db, QStringLiteral("ALTER TABLE stokhareketi_7 RENAME TO kayip")));
    d->hareketleriIsle();
    // The hook and the table are put back before any check, since a failing QVERIFY returns early
    // and would leave them changed for later tests.
    DataReport::setErrorDialog({});
    QVERIFY(Database::exec(db, QStringLiteral("ALTER TABLE kayip RENAME TO stokhareketi_7")));
    VERIFY_MESSAGES(script);
    // Exactly one error, from the balance read.
    QCOMPARE(labels, QList<QString>{QStringLiteral("GetStokBakiye")});
    QVERIFY(!d->hrkf_drm);
    QVERIFY(d->isVisible());
    QVERIFY(d->grid()->isVisible());
    QCOMPARE(d->lines().size(), 1);
}

void TestTyeni_hizli_hareket::labelsForTheLines()
{
    // F4: as many labels as each line brings in, the card's barcode on each.
    MessageScript script;
    Tyeni_hizli_hareket *d = openDialog(0);
    QVERIFY(d);
    scan(QStringLiteral("8690001"));
    scan(QStringLiteral("8690003"));
    // UN's line is set to 4 units, so it asks for four labels.
    d->model()->setData(d->model()->index(1, BatchModel::MIKTAR), QStringLiteral("4"));
    QList<int> counts;
    QStringList barcodes;
    // The label dialog is only inspected and then rejected, so nothing is printed.
    ModalScope modal([&](QDialog *dialog) {
        if (auto *labels = qobject_cast<Tetiket_yazdir *>(dialog)) {
            for (const Labels::Item &item : labels->items()) {
                counts << item.count;
                barcodes << item.barcode;
            }
        }
        return int(QDialog::Rejected);
    });
    // F4 goes to the focused scan editor, so the key must reach the dialog from the grid.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4);
    VERIFY_MESSAGES(script);
    // One label per unit on each line: 1 for CAY, 4 for UN.
    QCOMPARE(counts, (QList<int>{1, 4}));
    QCOMPARE(barcodes, (QStringList{QStringLiteral("8690001"), QStringLiteral("8690003")}));
    QVERIFY(d->isVisible());
}

void TestTyeni_hizli_hareket::closingWithLinesAsks()
{
    MessageScript script;
    script.expect(QStringLiteral("hareket olarak işlenmedi"), Msg::No);
    script.expect(QStringLiteral("hareket olarak işlenmedi"), Msg::Yes);
    Tyeni_hizli_hareket *d = openDialog(0);
    QVERIFY(d);
    scan(QStringLiteral("8690001"));
    // F12 closes; with a line in the grid it asks first, and No keeps the dialog.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F12);
    QVERIFY(d->isVisible());
    QCOMPARE(d->lines().size(), 1);
    // Yes closes without accepting, so hrkf_drm stays false.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F12);
    QVERIFY(!d->isVisible());
    QVERIFY(!d->hrkf_drm);
    VERIFY_MESSAGES(script);
    // A batch that was not accepted is never written.
    QCOMPARE(d->writeBatch(BatchLines::Direction::In).written, 0);
    QCOMPARE(m_company->scalar(QStringLiteral("SELECT COUNT(*) FROM stokhareketi_7")).toInt(), 0);
}

void TestTyeni_hizli_hareket::keysChangeTheLine()
{
    MessageScript script;
    Tyeni_hizli_hareket *d = openDialog(0);
    QVERIFY(d);
    scan(QStringLiteral("8690001")); // CAY: 10, 10 %, 8 %
    d->grid()->finishEdit();
    d->model()->setData(d->model()->index(0, BatchModel::MIKTAR), QStringLiteral("3"));
    // 3 x 10 = 30, less 10 % is 27, plus 8 % VAT is 29.16.
    QCOMPARE(cell(d, 0, BatchModel::TUTAR), QStringLiteral("29,16"));
    d->grid()->setCurrentIndex(d->model()->index(0, BatchModel::MIKTAR));
    d->grid()->setFocus();
    QTest::keyClick(d->grid(), Qt::Key_F8); // VAT 0
    // F8 sets VAT to 0: 27.
    QCOMPARE(cell(d, 0, BatchModel::TUTAR), QStringLiteral("27"));
    QTest::keyClick(d->grid(), Qt::Key_2, Qt::ControlModifier); // price 2 of the card
    // Ctrl+2 takes price 2 from the card, here 2, so 3 x 2 = 6, less 10 % is 5.4.
    QCOMPARE(cell(d, 0, BatchModel::FIYAT), QStringLiteral("2"));
    QCOMPARE(cell(d, 0, BatchModel::TUTAR), QStringLiteral("5,4"));
    QTest::keyClick(d->grid(), Qt::Key_F9); // discount 0
    // F9 sets the discount to 0: 6.
    QCOMPARE(cell(d, 0, BatchModel::TUTAR), QStringLiteral("6"));
    QTest::keyClick(d->grid(), Qt::Key_F5);
    QCOMPARE(d->grid()->currentIndex(), d->model()->index(2, BatchModel::BARKODNO));
    VERIFY_MESSAGES(script);
}

void TestTyeni_hizli_hareket::barcodeCellDropsFreeTextSigns()
{
    MessageScript script;
    Tyeni_hizli_hareket *d = openDialog(0);
    QVERIFY(d);
    // The barcode editor has the focus as soon as the dialog opens, so typing goes into it
    // directly.
    type(QStringLiteral("86!9\"0%0'0*1;^"));
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    QVERIFY(editor);
    // The digits are kept and the signs in between are dropped as they are typed.
    QCOMPARE(editor->text(), QStringLiteral("8690001"));
    // Paste is not filtered.
    QApplication::clipboard()->setText(QStringLiteral("a'b"));
    editor->clear();
    // The filter works on keys, so pasted text keeps the quote.
    editor->paste();
    QCOMPARE(editor->text(), QStringLiteral("a'b"));
    // The cell is emptied again so cleanup has no text to drop.
    editor->clear();
    VERIFY_MESSAGES(script);
}

void TestTyeni_hizli_hareket::cancelAndDeleteLines()
{
    MessageScript script;
    script.expect(QStringLiteral("Aktif satır silinecek"), Msg::No);
    script.expect(QStringLiteral("Aktif satır silinecek"), Msg::Yes);
    Tyeni_hizli_hareket *d = openDialog(0);
    QVERIFY(d);
    // The tester checks the model's signals and indexes on every change this test makes, including
    // the row removals.
    QAbstractItemModelTester tester(d->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    scan(QStringLiteral("8690001"));
    scan(QStringLiteral("8690002"));
    // Back on the first line: a changed quantity is cancelled, typed or committed.
    d->grid()->finishEdit();
    d->grid()->setCurrentIndex(d->model()->index(0, BatchModel::MIKTAR));
    // 5 is committed to the model first, then 9 is typed into an open editor, so the cancel must
    // undo both.
    d->model()->setData(d->model()->index(0, BatchModel::MIKTAR), QStringLiteral("5"));
    d->grid()->edit(d->model()->index(0, BatchModel::MIKTAR));
    type(QStringLiteral("9"));
    d->degisiklikIptal();
    // Back to the scanned quantity of 1 and CAY's 9.72.
    QCOMPARE(cell(d, 0, BatchModel::MIKTAR), QStringLiteral("1"));
    QCOMPARE(cell(d, 0, BatchModel::TUTAR), QStringLiteral("9,72"));
    // The empty line at the end goes without a question.
    d->grid()->setCurrentIndex(d->model()->index(2, BatchModel::BARKODNO));
    // The empty line at the end goes without a question: 3 rows become 2.
    d->hareketSil();
    QCOMPARE(d->model()->rowCount(), 2);
    d->grid()->setCurrentIndex(d->model()->index(0, BatchModel::BARKODNO));
    // The first delete of a filled line is answered No and keeps it.
    d->hareketSil();
    QCOMPARE(d->model()->rowCount(), 2);
    d->hareketSil();
    QCOMPARE(d->model()->rowCount(), 1);
    // SEKER moves up to row 0 and no empty line is added back.
    QCOMPARE(cell(d, 0, BatchModel::STOK_KODU), QStringLiteral("SEKER"));
    // The total label follows: only SEKER's 2.95 is left.
    QCOMPARE(d->findChild<QLabel *>(QStringLiteral("toplamTutar"))->text(), QStringLiteral("2,95"));
    VERIFY_MESSAGES(script);
}

void TestTyeni_hizli_hareket::criticalCheckSettingFollowsTheBox()
{
    MessageScript script;
    IniFile ini(session().settingsPath());
    // The saved setting starts on, to see it read on opening and written on closing.
    QVERIFY(ini.writeBool(QStringLiteral("AYARLAR"), QStringLiteral("kritik_stok_seviye_kontrol"), true));
    Tyeni_hizli_hareket *d = openDialog(0);
    QVERIFY(d);
    auto *box = d->findChild<QCheckBox *>(QStringLiteral("kritikKontrol"));
    QVERIFY(box->isChecked());
    // Entries show the saved setting but cannot change it.
    QVERIFY(!box->isEnabled()); // entries: no critical check
    box->setChecked(false);
    // Closing with no lines asks nothing and writes the box's state back to the settings.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F12); // no lines: no question
    QVERIFY(!d->isVisible());
    // The default true is passed, so reading false proves the value was written.
    QVERIFY(!ini.readBool(QStringLiteral("AYARLAR"), QStringLiteral("kritik_stok_seviye_kontrol"), true));
    d = openDialog(1);
    QVERIFY(d);
    // The same instance reopens, so the old box pointer still refers to its check box; it now
    // shows the saved false and is enabled for exits.
    QVERIFY(!box->isChecked());
    QVERIFY(box->isEnabled());
    VERIFY_MESSAGES(script);
}

// The Q_OBJECT test class is declared in this source file, so moc's output for it is included
// here.
VR_TEST(TestTyeni_hizli_hareket)
#include "tst_Tyeni_hizli_hareket.moc"
