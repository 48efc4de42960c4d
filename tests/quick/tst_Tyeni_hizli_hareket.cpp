#include "platform/number/Formats.h"
#include "quick/batch/BatchGrid.h"
#include "quick/batch/BatchModel.h"
#include "quick/batch/Tyeni_hizli_hareket.h"
#include "stock/card/Thareketten_stok_tanimlama.h"
#include "platform/widgets/CurrencyEdit.h"
#include "support/MessageScript.h"
#include "support/ModalScope.h"
#include "support/TestRegistry.h"
#include "tst_QuickFixture.h"

#include "data/Session.h"
#include "platform/ini/IniFile.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QClipboard>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Keys as typed: to whatever has the focus, with no pause.
void type(const QString &text)
{
    for (QChar ch : text) {
        QWidget *w = QApplication::focusWidget();
        QVERIFY(w);
        const int key = ch.isLetterOrNumber() && ch.unicode() < 128 ? int(ch.toUpper().unicode()) : int(Qt::Key_unknown);
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w, &release);
    }
}

// A scanner: the code and Enter.
void scan(const QString &code)
{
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
    Tyeni_hizli_hareket *d = Tyeni_hizli_hareket::instance();
    d->hareket_tipi = quint8(direction);
    d->whichOfPrc = 0; // the cards' first price
    d->setWindowTitle(direction == 0 ? QStringLiteral("Toplu Stok Grişi") : QStringLiteral("Toplu Stok Çıkışı"));
    d->setPartyCaption(direction == 0 ? QStringLiteral("Satıcı :") : QStringLiteral("Alıcı :"));
    d->prepare();
    return showActive(d) ? d : nullptr;
}

QString cell(Tyeni_hizli_hareket *d, int row, int column)
{
    return d->model()->index(row, column).data().toString();
}

} // namespace

class TestTyeni_hizli_hareket : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void twoHundredScansLoseNothing();
    void stockCodeCellFilter_data();
    void stockCodeCellFilter();
    void unknownCodeDefinesANewCard();
    void acceptingMarksMissingAndCriticalLines();
    void generalFieldsOverwriteTheLines();
    void closingWithLinesAsks();
    void keysChangeTheLine();
    void barcodeCellDropsFreeTextSigns();
    void cancelAndDeleteLines();
    void criticalCheckSettingFollowsTheBox();

private:
    QuickCompany *m_company = nullptr;
};

void TestTyeni_hizli_hareket::init()
{
    m_company = new QuickCompany;
    QVERIFY(m_company->ready);
    QVERIFY(m_company->addBarcodeCard(1, QStringLiteral("CAY"), QStringLiteral("8690001"), 10, 8, 10));
    QVERIFY(m_company->addBarcodeCard(2, QStringLiteral("SEKER"), QStringLiteral("8690002"), 2.5, 18, 0));
    // Critical level 5, quantity 6.
    QVERIFY(m_company->addBarcodeCard(3, QStringLiteral("UN"), QStringLiteral("8690003"), 7, 0, 0, 5, 6));
}

void TestTyeni_hizli_hareket::cleanup()
{
    if (Tyeni_hizli_hareket *d = Tyeni_hizli_hareket::instance()) {
        d->hrkf_drm = true; // closes without the question
        d->grid()->cancelEdit();
        d->hide();
    }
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
    for (int i = 0; i < 200; ++i) {
        scan(codes.at(i % 3));
        if (QTest::currentTestFailed())
            return;
    }
    VERIFY_MESSAGES(script);
    // 200 filled lines and the empty one where the next scan goes.
    QCOMPARE(d->model()->rowCount(), 201);
    for (int i = 0; i < 200; ++i) {
        QCOMPARE(cell(d, i, BatchModel::BARKODNO), codes.at(i % 3));
        QCOMPARE(cell(d, i, BatchModel::STOK_KODU), stock.at(i % 3));
    }
    QCOMPARE(d->lines().size(), 200);
    QCOMPARE(d->grid()->currentIndex(), d->model()->index(200, BatchModel::BARKODNO));
    QVERIFY(qobject_cast<QLineEdit *>(QApplication::focusWidget()));
    QCOMPARE(QApplication::focusWidget()->parentWidget(), d->grid()->viewport());
    // Each line: quantity 1 at its card's price; the totals are their sum.
    // CAY 1 x 10 - 10 % + 8 % = 9.72; SEKER 2.5 + 18 % = 2.95; UN 7.
    const Currency expected = Currency::fromScaled(67 * 97200 + 67 * 29500 + 66 * 70000);
    QCOMPARE(d->model()->totals().TUTAR.scaled(), expected.scaled());
    QCOMPARE(d->findChild<QLabel *>(QStringLiteral("toplamTutar"))->text(), FormatFloat(QStringLiteral("#,###0.###"), expected));
}

void TestTyeni_hizli_hareket::stockCodeCellFilter_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::newRow("Turkish letters to ASCII capitals") << QStringLiteral("çay") << QStringLiteral("CAY");
    QTest::newRow("all six pairs") << QStringLiteral("ÇçÖöÜüĞğİıŞş") << QStringLiteral("CCOOUUGGIISS");
    QTest::newRow("percent and others dropped") << QStringLiteral("a%b'c*d!e;f^g\"h#i") << QStringLiteral("ABCDEFGHI");
    QTest::newRow("signs that pass") << QStringLiteral("a b@&+,-./\\_1") << QStringLiteral("A B@&+,-./\\_1");
}

void TestTyeni_hizli_hareket::stockCodeCellFilter()
{
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    MessageScript script;
    // CAY has a card; the other codes ask whether to define one.
    if (kept != QStringLiteral("CAY"))
        script.expect(QStringLiteral("BULUNAMADI"), Msg::No);
    Tyeni_hizli_hareket *d = openDialog(0);
    QVERIFY(d);
    d->grid()->setCurrentIndex(d->model()->index(0, BatchModel::STOK_KODU));
    d->grid()->edit(d->model()->index(0, BatchModel::STOK_KODU));
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    QVERIFY(editor);
    type(typed);
    QCOMPARE(editor->text(), kept);
    QTest::keyClick(editor, Qt::Key_Return);
    VERIFY_MESSAGES(script);
    QCOMPARE(cell(d, 0, BatchModel::STOK_KODU), kept);
}

void TestTyeni_hizli_hareket::unknownCodeDefinesANewCard()
{
    MessageScript script;
    script.expect(QStringLiteral("GİRMİŞ OLDUĞUNUZ STOK NUMARASI BULUNAMADI"), Msg::Yes);
    Tyeni_hizli_hareket *d = openDialog(0);
    QVERIFY(d);
    QString shownCode, shownBarcode;
    {
        ModalScope modal([&](QDialog *dlg) {
            auto *card = qobject_cast<Thareketten_stok_tanimlama *>(dlg);
            if (!card)
                return int(QDialog::Rejected);
            shownCode = card->DBEdit1->text();
            shownBarcode = card->Edit1->text();
            card->DBEdit1->setText(QStringLiteral("YENI"));
            card->DBEdit2->setText(QStringLiteral("Yeni Ürün"));
            card->DBEdit8->setValue(Currency::fromInt(4));
            card->findChild<QPushButton *>(QStringLiteral("BtnTamam"))->click();
            return card->result();
        });
        scan(QStringLiteral("999"));
    }
    VERIFY_MESSAGES(script);
    QCOMPARE(shownBarcode, QStringLiteral("999"));
    QCOMPARE(shownCode, QString());
    QCOMPARE(m_company->scalar(QStringLiteral("SELECT COUNT(*) FROM anastokgirisi_7 WHERE BARKODNO = '999'")).toInt(), 1);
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
    script.expect(QStringLiteral("Bulunamayan satırlar kızmızı"), Msg::Ok);
    script.expect(QStringLiteral("Kritik stok seviyesinde stok kayıt"), Msg::Yes);
    script.expect(QStringLiteral("Kritik stok seviyesinde stok kayıt"), Msg::No);
    Tyeni_hizli_hareket *d = openDialog(1);
    QVERIFY(d);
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
    QCOMPARE(d->model()->index(3, 0).data(Qt::BackgroundRole).value<QBrush>().color(), QColor(Qt::red));
    QCOMPARE(d->model()->index(3, 0).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::white));
    QCOMPARE(d->model()->index(2, 0).data(Qt::BackgroundRole).value<QBrush>().color(), QColor(Qt::yellow));
    QCOMPARE(d->model()->index(2, 0).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::blue));
    d->grid()->setCurrentIndex(d->model()->index(0, BatchModel::CINSI));
    grabTo(d, QStringLiteral("batch_dialog_marked"));

    // The missing card made: the red mark stays until the next attempt clears it.
    QVERIFY(m_company->addBarcodeCard(4, QStringLiteral("YOK"), QStringLiteral("8690004"), 1));
    QVERIFY(d->model()->line(3).DRM);
    d->hareketleriIsle(); // critical: Yes keeps the dialog
    QVERIFY(!d->model()->line(3).DRM);
    QVERIFY(d->model()->line(2).KRITIK);
    QVERIFY(!d->hrkf_drm);
    d->hareketleriIsle(); // critical: No accepts
    QVERIFY(d->hrkf_drm);
    QVERIFY(!d->isVisible());
    VERIFY_MESSAGES(script);

    const QDate date(2026, 3, 4);
    d->setIslemTarihi(date);
    const BatchLines::WriteOutcome out = d->writeBatch(BatchLines::Direction::Out);
    QCOMPARE(out.written, 4);
    QCOMPARE(m_company->scalar(QStringLiteral("SELECT COUNT(*) FROM stokhareketi_7 WHERE TARIHI = '2026-03-04' AND "
                                              "GIREN = 0 AND CIKAN > 0"))
                 .toInt(),
             4);
    QCOMPARE(m_company->scalar(QStringLiteral("SELECT SUM(CIKAN) FROM stokhareketi_7 WHERE STOK_KODU = 'UN'")).toDouble(),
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
    QCOMPARE(m_company->scalar(QStringLiteral("SELECT COUNT(*) FROM HizliHarket WHERE ISLEMYAPILAN = 'Toptancı'")).toInt(),
             2);
    // Each value in its own column.
    QCOMPARE(m_company
                 ->scalar(QStringLiteral("SELECT group_concat(v, ' | ') FROM (SELECT BARKODNO || ',' || STOK_KODU || ',' "
                                         "|| CINSI || ',' || MIKTAR || ',' || FIYAT || ',' || ISKONTO || ',' || ISK_TUT "
                                         "|| ',' || KDV || ',' || KDV_TUT || ',' || TUTAR || ',' || ifnull(ACIKLAMA1, '') || ',' || "
                                         "DRM || ',' || KRITIK AS v FROM HizliHarket ORDER BY rowid)"))
                 .toString(),
             QStringLiteral("8690001,CAY,Ürün CAY,1.0,10.0,10.0,1.0,8.0,0.72,9.72,,0,0 | "
                            "8690002,SEKER,Ürün SEKER,1.0,2.5,0.0,0.0,18.0,0.45,2.95,Satır notu,0,0"));
}

void TestTyeni_hizli_hareket::closingWithLinesAsks()
{
    MessageScript script;
    script.expect(QStringLiteral("hareket olarak işlenmedi"), Msg::No);
    script.expect(QStringLiteral("hareket olarak işlenmedi"), Msg::Yes);
    Tyeni_hizli_hareket *d = openDialog(0);
    QVERIFY(d);
    scan(QStringLiteral("8690001"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F12);
    QVERIFY(d->isVisible());
    QCOMPARE(d->lines().size(), 1);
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
    QCOMPARE(cell(d, 0, BatchModel::TUTAR), QStringLiteral("29,16"));
    d->grid()->setCurrentIndex(d->model()->index(0, BatchModel::MIKTAR));
    d->grid()->setFocus();
    QTest::keyClick(d->grid(), Qt::Key_F8); // VAT 0
    QCOMPARE(cell(d, 0, BatchModel::TUTAR), QStringLiteral("27"));
    QTest::keyClick(d->grid(), Qt::Key_2, Qt::ControlModifier); // price 2 of the card
    QCOMPARE(cell(d, 0, BatchModel::FIYAT), QStringLiteral("2"));
    QCOMPARE(cell(d, 0, BatchModel::TUTAR), QStringLiteral("5,4"));
    QTest::keyClick(d->grid(), Qt::Key_F9); // discount 0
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
    type(QStringLiteral("86!9\"0%0'0*1;^"));
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    QVERIFY(editor);
    QCOMPARE(editor->text(), QStringLiteral("8690001"));
    // Paste is not filtered.
    QApplication::clipboard()->setText(QStringLiteral("a'b"));
    editor->clear();
    editor->paste();
    QCOMPARE(editor->text(), QStringLiteral("a'b"));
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
    QAbstractItemModelTester tester(d->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    scan(QStringLiteral("8690001"));
    scan(QStringLiteral("8690002"));
    // Back on the first line: a changed quantity is cancelled, typed or committed.
    d->grid()->finishEdit();
    d->grid()->setCurrentIndex(d->model()->index(0, BatchModel::MIKTAR));
    d->model()->setData(d->model()->index(0, BatchModel::MIKTAR), QStringLiteral("5"));
    d->grid()->edit(d->model()->index(0, BatchModel::MIKTAR));
    type(QStringLiteral("9"));
    d->degisiklikIptal();
    QCOMPARE(cell(d, 0, BatchModel::MIKTAR), QStringLiteral("1"));
    QCOMPARE(cell(d, 0, BatchModel::TUTAR), QStringLiteral("9,72"));
    // The empty line at the end goes without a question.
    d->grid()->setCurrentIndex(d->model()->index(2, BatchModel::BARKODNO));
    d->hareketSil();
    QCOMPARE(d->model()->rowCount(), 2);
    d->grid()->setCurrentIndex(d->model()->index(0, BatchModel::BARKODNO));
    d->hareketSil();
    QCOMPARE(d->model()->rowCount(), 2);
    d->hareketSil();
    QCOMPARE(d->model()->rowCount(), 1);
    QCOMPARE(cell(d, 0, BatchModel::STOK_KODU), QStringLiteral("SEKER"));
    QCOMPARE(d->findChild<QLabel *>(QStringLiteral("toplamTutar"))->text(), QStringLiteral("2,95"));
    VERIFY_MESSAGES(script);
}

void TestTyeni_hizli_hareket::criticalCheckSettingFollowsTheBox()
{
    MessageScript script;
    IniFile ini(session().settingsPath());
    QVERIFY(ini.writeBool(QStringLiteral("AYARLAR"), QStringLiteral("kritik_stok_seviye_kontrol"), true));
    Tyeni_hizli_hareket *d = openDialog(0);
    QVERIFY(d);
    auto *box = d->findChild<QCheckBox *>(QStringLiteral("kritikKontrol"));
    QVERIFY(box->isChecked());
    QVERIFY(!box->isEnabled()); // entries: no critical check
    box->setChecked(false);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F12); // no lines: no question
    QVERIFY(!d->isVisible());
    QVERIFY(!ini.readBool(QStringLiteral("AYARLAR"), QStringLiteral("kritik_stok_seviye_kontrol"), true));
    d = openDialog(1);
    QVERIFY(d);
    QVERIFY(!box->isChecked());
    QVERIFY(box->isEnabled());
    VERIFY_MESSAGES(script);
}

VR_TEST(TestTyeni_hizli_hareket)
#include "tst_Tyeni_hizli_hareket.moc"
