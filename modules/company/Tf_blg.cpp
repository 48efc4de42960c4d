/*
 * A fixed-size dialog for editing the company information row, with one line edit per column of
 * CompanyInfoTable::columns(). Each box's length is capped at that column's size in the "firmablg"
 * catalogue entry. run() first confirms the table can be read, marks modules->tf_blg active for as
 * long as the dialog exists, and runs it modally; the constructor fills the boxes through load().
 * KAYDET writes every box back through CompanyInfoTable::write, VAZGEÇ reads the stored texts
 * again over the typed ones, and ÇIKIŞ rejects. keyPressEvent turns Enter into moving on and
 * swallows Esc.
 */
#include "modules/company/Tf_blg.h"

#include "data/TDATALAR.h"
#include "data/TableCatalogue.h"
#include "dialogs/Messages.h"
#include "dialogs/ModalRunner.h"
#include "modules/core/CompanyInfoTable.h"
#include "platform/widgets/CharFilter.h"
#include "platform/widgets/ScreenKeys.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Finds the column's size in the catalogue entry for "firmablg"; when the table or the column is
// not listed, the box is capped at 20 characters.
int columnSize(const QString &column)
{
    if (const TableCatalogue::Table *t = TableCatalogue::findTable(QStringLiteral("firmablg")))
        for (const TableCatalogue::Column &c : t->columns)
            if (c.name == column)
                return c.size;
    return 20;
}

QPushButton *makeButton(const QString &caption, const QString &name)
{
    auto *button = new QPushButton(caption);
    button->setObjectName(name);
    // With auto-default off, focusing a button never makes it the dialog's default, so Enter is
    // left to keyPressEvent rather than clicking KAYDET.
    button->setAutoDefault(false);
    // Tab moves between the boxes only.
    button->setFocusPolicy(Qt::ClickFocus);
    return button;
}

} // namespace

Tf_blg::Tf_blg(const QString &table, QWidget *parent) : QDialog(parent), m_table(table)
{
    setObjectName(QStringLiteral("f_blg"));
    setWindowTitle(QStringLiteral("Firma Bilgileri"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    // Captions in column order; the second address line sits under the first, without its own.
    const QStringList captions = {
        QStringLiteral("Yetkili Adı Soyadı"),
        QStringLiteral("Ünvanı"),
        QStringLiteral("Firma Adı"),
        QStringLiteral("Firma Adresi"),
        QString(),
        QStringLiteral("Telefon 1"),
        QStringLiteral("Telefon 2"),
        QStringLiteral("Telefon 3"),
        QStringLiteral("Faks 1"),
        QStringLiteral("Faks 2"),
    };
    auto *grid = new QGridLayout;
    // Index i reaches into both lists, so captions must hold an entry for each column, with
    // QString() standing for the second address line.
    const QStringList &columns = CompanyInfoTable::columns();
    for (int i = 0; i < columns.size(); ++i) {
        auto *edit = new QLineEdit;
        edit->setObjectName(columns[i]);
        edit->setMaxLength(columnSize(columns[i]));
        // Wide enough for about 48 average characters, whatever the column's max length.
        edit->setMinimumWidth(fontMetrics().horizontalAdvance(QLatin1Char('n')) * 48);
        CharFilter::freeText(edit);
        // A caption-less row gets no label, so screen readers take its name from the accessible
        // name instead.
        if (captions[i].isEmpty()) {
            edit->setAccessibleName(QStringLiteral("Firma Adresi"));
            edit->setAccessibleDescription(QStringLiteral("İkinci satır"));
        } else {
            auto *label = new QLabel(captions[i]);
            label->setBuddy(edit);
            grid->addWidget(label, i, 0);
        }
        grid->addWidget(edit, i, 1);
        // m_fields keeps column order; load() and save() match box i to value i by this position.
        m_fields << edit;
    }

    QPushButton *kaydet = makeButton(QStringLiteral("KAYDET"), QStringLiteral("KAYDET"));
    QPushButton *vazgec = makeButton(QStringLiteral("VAZGEÇ"), QStringLiteral("VAZGEC"));
    QPushButton *cikis = makeButton(QStringLiteral("ÇIKIŞ"), QStringLiteral("CIKIS"));
    connect(kaydet, &QPushButton::clicked, this, &Tf_blg::save);
    // VAZGEÇ discards edits by reading the stored row again, not by closing.
    connect(vazgec, &QPushButton::clicked, this, &Tf_blg::load);
    connect(cikis, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(kaydet);
    buttons->addWidget(vazgec);
    buttons->addWidget(cikis);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    // Fixed at the size the finished layouts ask for, so the grid never stretches.
    setFixedSize(sizeHint());

    // On a read failure load() shows the error and leaves the boxes empty; the dialog still opens.
    load();
    m_fields.first()->setFocus();
    ScreenKeys::closeOnF12(this);
}

void Tf_blg::run(TDATALAR *modules, QWidget *parent)
{
    // Reading once before building the dialog means an unreadable table shows only the error, with
    // no empty dialog and no change to tf_blg's active state.
    const CompanyInfoTable::Reading reading = CompanyInfoTable::read(modules->tf_blg->tableName());
    if (!reading.ok) {
        Msg::error(reading.error, parent);
        return;
    }
    modules->tf_blg->setActive(true);
    {
        // The inner scope destroys the dialog before tf_blg is switched off, so the dialog never
        // outlives the active table.
        Tf_blg dialog(modules->tf_blg->tableName(), parent);
        runModal(&dialog);
    }
    modules->tf_blg->setActive(false);
}

void Tf_blg::load()
{
    // Used both at construction and by VAZGEÇ, so each call rereads the table rather than a cached
    // copy.
    const CompanyInfoTable::Reading reading = CompanyInfoTable::read(m_table);
    if (!reading.ok) {
        Msg::error(reading.error, this);
        return;
    }
    // values.value(i) gives an empty text for any box beyond what was read, so a short row clears
    // the remaining boxes.
    for (int i = 0; i < m_fields.size(); ++i)
        m_fields[i]->setText(reading.values.value(i));
}

// Sends every box's text in column order; on success nothing is shown and the dialog stays open.
void Tf_blg::save()
{
    QStringList values;
    for (const QLineEdit *field : std::as_const(m_fields))
        values << field->text();
    QString error;
    if (!CompanyInfoTable::write(m_table, values, &error))
        Msg::error(error, this);
}

void Tf_blg::keyPressEvent(QKeyEvent *event)
{
    // Enter, which the boxes leave to the window, moves on like Tab.
    if (ScreenKeys::moveOnEnter(this, this, event))
        return;
    // Accepting the event stops QDialog from turning Esc into reject().
    if (event->key() == Qt::Key_Escape) {
        // Only "ÇIKIŞ" and F12 close: Esc would drop what was typed.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
