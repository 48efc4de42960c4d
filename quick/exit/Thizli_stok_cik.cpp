/*
 * Issues one stock item at a time. Enter in the search field looks the typed barcode or stock code
 * up through QuickExit::find and fills the read-only code and name, the price and a quantity of 1;
 * with the auto box ticked the exit is written at once. writeExit builds the movement from the
 * screen, writes it through QuickExit::write and, on success, shows the green notice, blocks for
 * m_noticeMs and clears the screen for the next scan. The auto box is read from the settings file
 * on each showing, default on, and written back on close.
 */
#include "quick/exit/Thizli_stok_cik.h"

#include "data/Session.h"
#include "dialogs/Messages.h"
#include "platform/ini/IniFile.h"
#include "platform/widgets/BackgroundDrag.h"
#include "platform/widgets/CurrencyEdit.h"
#include "platform/widgets/ScreenKeys.h"
#include "quick/core/QuickExit.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>

namespace {

// Section and key of the settings file that hold the auto-exit box.
const QString kSection = QStringLiteral("AYARLAR");
const QString kAuto = QStringLiteral("BARKODOTO");
const QString kNumberFormat = QStringLiteral(",0.00;-,0.00");

} // namespace

Thizli_stok_cik::Thizli_stok_cik(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("hizli_stok_cik"));
    setWindowTitle(QStringLiteral("Hızlı Stok Çıkışı"));
    build();
    // clearItem sets the empty state: barcode search, quantity 1, focus on the search field.
    clearItem();
}

Thizli_stok_cik::~Thizli_stok_cik() = default;

void Thizli_stok_cik::build()
{
    m_drag = new BackgroundDrag(this);

    auto *findGroup = new QGroupBox(QStringLiteral("  Ürün Bul  "), this);
    findGroup->setObjectName(QStringLiteral("GroupBox1"));
    m_drag->addHandle(findGroup);
    auto *findRow = new QHBoxLayout(findGroup);
    ComboBox1 = new QComboBox(findGroup);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->addItems({QStringLiteral("Barkod Numarası"), QStringLiteral("Ürün Numarası")});
    ComboBox1->setFocusPolicy(Qt::NoFocus);
    ComboBox1->setAccessibleName(QStringLiteral("Aranan alan"));
    Edit1 = new QLineEdit(findGroup);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setAccessibleName(QStringLiteral("Aranan numara"));
    Edit1->setMinimumWidth(220);
    findRow->addWidget(ComboBox1);
    findRow->addWidget(Edit1, 1);

    auto *itemGroup = new QGroupBox(QStringLiteral("  Ürün Bilgileri  "), this);
    itemGroup->setObjectName(QStringLiteral("GroupBox2"));
    m_drag->addHandle(itemGroup);
    auto *form = new QFormLayout(itemGroup);
    // Each field gets its caption as buddy label and as accessible name.
    auto row = [&](const QString &caption, QWidget *field) {
        auto *l = new QLabel(caption, itemGroup);
        l->setBuddy(field);
        field->setAccessibleName(caption);
        m_drag->addHandle(l);
        form->addRow(l, field);
    };
    // Code and name are read-only and skipped by focus; only search fills them.
    Edit2 = new QLineEdit(itemGroup);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setReadOnly(true);
    Edit2->setFocusPolicy(Qt::NoFocus);
    Edit3 = new QLineEdit(itemGroup);
    Edit3->setObjectName(QStringLiteral("Edit3"));
    Edit3->setReadOnly(true);
    Edit3->setFocusPolicy(Qt::NoFocus);
    CurrencyEdit1 = new CurrencyEdit(itemGroup);
    CurrencyEdit1->setObjectName(QStringLiteral("CurrencyEdit1"));
    CurrencyEdit1->setDisplayFormat(kNumberFormat);
    CurrencyEdit2 = new CurrencyEdit(itemGroup);
    CurrencyEdit2->setObjectName(QStringLiteral("CurrencyEdit2"));
    CurrencyEdit2->setDisplayFormat(kNumberFormat);
    row(QStringLiteral("Stok Kodu"), Edit2);
    row(QStringLiteral("Cinsi"), Edit3);
    row(QStringLiteral("Fiyatı"), CurrencyEdit1);
    row(QStringLiteral("Çıkış Miktarı"), CurrencyEdit2);

    Button1 = new QPushButton(QStringLiteral("Stok Çıkış Yap [F1]"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setAutoDefault(false);
    connect(Button1, &QPushButton::clicked, this, &Thizli_stok_cik::writeExit);
    Button2 = new QPushButton(QStringLiteral("Yeni Çıkış [F2]"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setAutoDefault(false);
    connect(Button2, &QPushButton::clicked, this, &Thizli_stok_cik::clearItem);
    CheckBox1 = new QCheckBox(QStringLiteral("\"Enter\" Sonrası Ürünü otomatik Çık"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setFocusPolicy(Qt::NoFocus);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::StyledPanel);
    Panel1->setAutoFillBackground(true);
    QPalette p = Panel1->palette();
    p.setColor(QPalette::Window, QColor(0, 128, 0));
    p.setColor(QPalette::WindowText, Qt::white);
    Panel1->setPalette(p);
    auto *notice = new QLabel(QStringLiteral(" İ Ş E M   T A M A M L A N D I "), Panel1);
    notice->setObjectName(QStringLiteral("Panel1Text"));
    notice->setAlignment(Qt::AlignCenter);
    QFont bold = notice->font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + 4);
    notice->setFont(bold);
    auto *noticeLayout = new QVBoxLayout(Panel1);
    noticeLayout->addWidget(notice);
    // Its place stays when it hides, so the window does not jump at every exit.
    QSizePolicy keep = Panel1->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    Panel1->setSizePolicy(keep);
    Panel1->hide();

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    buttons->addStretch(1);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(findGroup);
    layout->addWidget(itemGroup);
    layout->addLayout(buttons);
    layout->addWidget(CheckBox1);
    layout->addWidget(Panel1);
    layout->addStretch(1);
    resize(460, 330);

    // The window sees every key before its controls.
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(this);
    ScreenKeys::closeOnF12(this);
    // Tab runs search, price, quantity, then the two buttons; the read-only fields and the combo
    // never take focus.
    setTabOrder(Edit1, CurrencyEdit1);
    setTabOrder(CurrencyEdit1, CurrencyEdit2);
    setTabOrder(CurrencyEdit2, Button1);
    setTabOrder(Button1, Button2);
}

void Thizli_stok_cik::search()
{
    // Index 1 searches STOK_KODU; index 0 and anything else search BARKODNO.
    const QString column = ComboBox1->currentIndex() == 1 ? QStringLiteral("STOK_KODU") : QStringLiteral("BARKODNO");
    // The exit price column is asked for on each search; without a function column 0 is used.
    const QuickExit::Search s = QuickExit::find(column, Edit1->text(), m_priceChoice ? m_priceChoice() : 0);
    switch (s.found) {
    case QuickExit::Found::One:
        Edit2->setText(s.stock.STOK_KODU);
        Edit2->setToolTip(s.stock.BIRIMI); // the unit travels with the code
        Edit3->setText(s.stock.CINSI);
        // Every found item starts at quantity 1, with the price from the search.
        CurrencyEdit2->setValue(Currency::fromInt(1));
        CurrencyEdit1->setValue(s.stock.FIYAT1);
        break;
    // A miss or an ambiguous match leaves the fields from before untouched.
    case QuickExit::Found::None: Msg::warning(QStringLiteral("\r\nGİRMİŞ OLDUĞUNUZ STOK BULUNAMADI."), this); break;
    case QuickExit::Found::Several: Msg::warning(QStringLiteral("\r\nBirden fazla stok bulundu."), this); break;
    }
    // The auto write runs after any result; writeExit itself does nothing while no stock code is
    // on screen.
    if (CheckBox1->isChecked())
        writeExit();
}

void Thizli_stok_cik::writeExit()
{
    // Nothing is written while no item has been found.
    if (Edit2->text().isEmpty())
        return;
    const TStokHareketAllOf exit = QuickExit::exitMovement(Edit2->text(), Edit3->text(), Edit2->toolTip(),
                                                           CurrencyEdit1->value(), CurrencyEdit2->value());
    QString problem, column;
    const QuickExit::WriteResult written = QuickExit::write(exit, &problem, &column);
    // NoStock returns without a message.
    if (written == QuickExit::WriteResult::NoStock)
        return;
    if (written == QuickExit::WriteResult::OutOfRange) {
        // The item stays on screen for the price or quantity to be corrected.
        Msg::warning(problem, this);
        (column == u"FIYAT" ? CurrencyEdit1 : CurrencyEdit2)->setFocus();
        return;
    }
    // Shown and painted at once; the pause blocks the screen, and keys typed
    // meanwhile wait in the queue for the cleared screen.
    Panel1->show();
    Panel1->repaint();
    // Zero or a negative duration skips the pause, so the notice hides at once.
    if (m_noticeMs > 0)
        QThread::msleep(static_cast<unsigned long>(m_noticeMs));
    Panel1->hide();
    clearItem();
}

void Thizli_stok_cik::clearItem()
{
    Panel1->hide();
    Edit2->clear();
    Edit2->setToolTip(QString());
    Edit3->clear();
    Edit1->clear();
    ComboBox1->setCurrentIndex(0);
    CurrencyEdit2->setValue(Currency::fromInt(1));
    CurrencyEdit1->setValue(Currency());
    Edit1->setFocus();
}

void Thizli_stok_cik::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Window-system showings such as a restore keep the screen as it was.
    if (event->spontaneous())
        return;
    Panel1->hide();
    // Reread on every program-made showing; the box is on when the key is missing.
    CheckBox1->setChecked(IniFile(session().settingsPath()).readBool(kSection, kAuto, true));
    Edit1->setFocus();
}

void Thizli_stok_cik::closeEvent(QCloseEvent *event)
{
    // Written on each close, so the next showing starts with the same choice.
    IniFile(session().settingsPath()).writeBool(kSection, kAuto, CheckBox1->isChecked());
    event->accept();
}

bool Thizli_stok_cik::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && handleKey(watched, static_cast<QKeyEvent *>(event)))
        return true;
    return QWidget::eventFilter(watched, event);
}

void Thizli_stok_cik::keyPressEvent(QKeyEvent *event)
{
    if (!handleKey(this, event))
        QWidget::keyPressEvent(event);
}

bool Thizli_stok_cik::handleKey(QObject *watched, QKeyEvent *key)
{
    // Ctrl and Alt pass the key on; Shift does not block F1 or F2.
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    switch (key->key()) {
    case Qt::Key_F1: writeExit(); return true;
    case Qt::Key_F2: clearItem(); return true;
    // Enter is taken only from the search field; elsewhere it reaches the control as usual.
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (watched == Edit1) {
            search();
            return true;
        }
        return false;
    default: return false;
    }
}
