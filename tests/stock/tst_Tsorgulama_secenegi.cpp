/*
 * Tests the Tsorgulama_secenegi query wizard: a first page of eight comparison radio buttons, then
 * a value page picked by the column kind (text, number or date) and by whether the choice is the
 * range. A new dialog is made in init and deleted in cleanup, so settings from one data row never
 * reach the next; run() shows it modally through ModalScope, performs the given steps and returns
 * the dialog result. Data-driven cases check the op and filter strings the dialog builds from
 * field, kind, fixedCondition and dateCondition. The last test compiles QueryCondition filters
 * with RecordFilter and runs them on five inserted stock movements to check which rows each
 * selects.
 */
#include "data/RecordFilter.h"
#include "platform/sqlite/Database.h"
#include "platform/widgets/CurrencyEdit.h"
#include "stock/core/QueryCondition.h"
#include "stock/lookup/Tsorgulama_secenegi.h"
#include "support/MessageScript.h"
#include "support/ModalScope.h"
#include "support/TestCompany.h"
#include "support/TestRegistry.h"
#include "tst_CardScreenFixture.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QTest>

using CardScreen::typeText;
using QueryCondition::ColumnKind;

namespace {

using CardScreen::child;
using TestWidgets::grabTo;

QString currentPage(Tsorgulama_secenegi *d)
{
    // The tests tell which wizard page is showing by the object name of PageControl1's current
    // widget.
    return child<QStackedWidget>(d, u"PageControl1"_qs)->currentWidget()->objectName();
}

// Radio buttons in their on-screen order.
const QStringList kCaptions{u"İle Başlar"_qs, u"Eşittir"_qs,       u"Eşit Değildir"_qs, u"Büyüktür"_qs,
                            u"Küçüktür"_qs,   u"Büyük Eşittir"_qs, u"Küçük Eşittir"_qs, u"Arasında"_qs};

QRadioButton *radio(Tsorgulama_secenegi *d, int i)
{
    // The buttons are named from RadioButton1 to RadioButton8, so index 0 is RadioButton1 and
    // index 7, the range choice, is RadioButton8.
    return child<QRadioButton>(d, QStringLiteral("RadioButton%1").arg(i + 1));
}

// Clicks on the button's indicator, which is always inside its hit area.
void choose(Tsorgulama_secenegi *d, int i)
{
    QRadioButton *rb = radio(d, i);
    // The point is 6 px from the left edge at half the height, e.g. (6, 10) for a button 20 px
    // tall.
    QTest::mouseClick(rb, Qt::LeftButton, {}, QPoint(6, rb->height() / 2));
}

} // namespace

// Registering ColumnKind with the meta-type system lets it be a column type in QTest::addColumn
// and QFETCH.
Q_DECLARE_METATYPE(QueryCondition::ColumnKind)

class TestTsorgulama_secenegi : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void conditions_data();
    void conditions();
    void firstPage_data();
    void firstPage();
    void nothingChosenStays();
    void reversedDateRangeIsRefused();
    void backReturnsToTheChoices();
    void cancelling_data();
    void cancelling();
    void textFieldsRefuseCharactersAndOfferSuggestions();
    void filtersSelectTheRightMovements_data();
    void filtersSelectTheRightMovements();

private:
    int run(const std::function<void(Tsorgulama_secenegi *)> &steps);
    // Created anew before every test function and every data row, and deleted after it; null
    // between runs.
    Tsorgulama_secenegi *m_dlg = nullptr;
};

void TestTsorgulama_secenegi::init()
{
    m_dlg = new Tsorgulama_secenegi;
}

void TestTsorgulama_secenegi::cleanup()
{
    delete m_dlg;
    m_dlg = nullptr;
}

int TestTsorgulama_secenegi::run(const std::function<void(Tsorgulama_secenegi *)> &steps)
{
    // The handler runs when execute() goes modal; a dialog other than m_dlg is rejected. The
    // dialog is shown and given time to become active so typed keys and clicks reach it, then the
    // steps run, and if they left it open it is rejected so execute can return.
    ModalScope scope([&](QDialog *d) {
        if (d != m_dlg)
            return int(QDialog::Rejected);
        d->show();
        // The outcome of the wait is ignored; the steps run even if activation times out.
        [[maybe_unused]] const bool active = QTest::qWaitForWindowActive(d);
        steps(m_dlg);
        if (d->isVisible())
            d->reject();
        return d->result();
    });
    // Presetting the result to -1 keeps a value from an earlier showing from passing as this
    // one's.
    m_dlg->setResult(-1);
    return m_dlg->execute();
}

void TestTsorgulama_secenegi::conditions_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<ColumnKind>("kind");
    QTest::addColumn<int>("choice");
    QTest::addColumn<QStringList>("values"); // typed into the one or two fields
    QTest::addColumn<QString>("fixed");
    QTest::addColumn<QString>("dates");
    QTest::addColumn<QString>("op");
    QTest::addColumn<QString>("filter");

    const QString in = u"([GIREN] <> 0)"_qs, out = u"([CIKAN] <> 0)"_qs;
    const QString year = u"(([TARIHI] >= '01.01.2024') AND ([TARIHI] <= '31.12.2024'))"_qs;
    QTest::newRow("greater with the entries condition")
        << u"GIREN"_qs << ColumnKind::Number << 3 << QStringList{u"5"_qs} << in << QString() << u">"_qs
        << u"([GIREN] <> 0) AND ([GIREN]>5)"_qs;
    // The begins-with choice gives op * and puts the star inside the quoted value.
    QTest::newRow("begins with") << u"CINSI"_qs << ColumnKind::Text << 0 << QStringList{u"ELMA"_qs} << QString()
                                 << QString() << u"*"_qs << u"([CINSI]='ELMA*')"_qs;
    QTest::newRow("text equal, Turkish letters")
        << u"ISLEMYAPILAN"_qs << ColumnKind::Text << 1 << QStringList{u"Işık Ltd"_qs} << out << QString() << u"="_qs
        << u"([CIKAN] <> 0) AND ([ISLEMYAPILAN]='Işık Ltd')"_qs;
    QTest::newRow("text not equal") << u"EVRAKNO"_qs << ColumnKind::Text << 2 << QStringList{u"A1"_qs} << QString()
                                    << QString() << u"<>"_qs << u"([EVRAKNO]<>'A1')"_qs;
    QTest::newRow("text range, all three parts")
        << u"STOK_KODU"_qs << ColumnKind::Text << 7 << QStringList{u"A"_qs, u"M"_qs} << in << year << QString()
        << year + u" AND ([GIREN] <> 0) AND (([STOK_KODU] >= 'A') AND ([STOK_KODU] <= 'M'))"_qs;
    // Range ends are used as typed, even when the start sorts after the end.
    QTest::newRow("text range not checked for order")
        << u"CINSI"_qs << ColumnKind::Text << 7 << QStringList{u"Z"_qs, u"A"_qs} << QString() << QString() << QString()
        << u"(([CINSI] >= 'Z') AND ([CINSI] <= 'A'))"_qs;
    // An empty text value is compared with two quotes, ''.
    QTest::newRow("empty text") << u"OZELNO"_qs << ColumnKind::Text << 1 << QStringList{QString()} << QString()
                                << QString() << u"="_qs << u"([OZELNO]='')"_qs;
    // The number is written into the filter with its decimal comma kept, 12,5.
    QTest::newRow("decimal comma") << u"FIYAT"_qs << ColumnKind::Number << 4 << QStringList{u"12,5"_qs} << QString()
                                   << QString() << u"<"_qs << u"([FIYAT]<12,5)"_qs;
    QTest::newRow("greater or equal, negative") << u"TUTAR"_qs << ColumnKind::Number << 5 << QStringList{u"-3"_qs}
                                                << QString() << QString() << u">="_qs << u"([TUTAR]>=-3)"_qs;
    QTest::newRow("less or equal") << u"KDV"_qs << ColumnKind::Number << 6 << QStringList{u"18"_qs} << QString()
                                   << QString() << u"<="_qs << u"([KDV]<=18)"_qs;
    QTest::newRow("not equal") << u"ISKONTO"_qs << ColumnKind::Number << 2 << QStringList{u"0"_qs} << QString()
                               << QString() << u"<>"_qs << u"([ISKONTO]<>0)"_qs;
    // An empty number field reads as 0.
    QTest::newRow("empty number field is 0") << u"CIKAN"_qs << ColumnKind::Number << 1 << QStringList{QString()}
                                             << QString() << QString() << u"="_qs << u"([CIKAN]=0)"_qs;
    // 1.000 is read with the dot as a thousands separator, so the upper end is 1000, while 1,5
    // keeps its comma.
    QTest::newRow("number range") << u"GIREN"_qs << ColumnKind::Number << 7 << QStringList{u"1,5"_qs, u"1.000"_qs} << in
                                  << QString() << QString()
                                  << u"([GIREN] <> 0) AND (([GIREN] >= 1,5) AND ([GIREN] <= 1000))"_qs;
    // Date values are written quoted in dd.MM.yyyy, after the caller's year range.
    QTest::newRow("date equal inside the caller's range")
        << u"TARIHI"_qs << ColumnKind::Date << 1 << QStringList{u"15.03.2024"_qs} << QString() << year << u"="_qs
        << year + u" AND ([TARIHI]='15.03.2024')"_qs;
    QTest::newRow("date greater") << u"TARIHI"_qs << ColumnKind::Date << 3 << QStringList{u"01.02.2023"_qs} << out
                                  << QString() << u">"_qs << u"([CIKAN] <> 0) AND ([TARIHI]>'01.02.2023')"_qs;
    // A range whose two ends are the same day is accepted.
    QTest::newRow("date range of one day")
        << u"TARIHI"_qs << ColumnKind::Date << 7 << QStringList{u"05.06.2024"_qs, u"05.06.2024"_qs} << QString()
        << QString() << QString() << u"(([TARIHI] >= '05.06.2024') AND ([TARIHI] <= '05.06.2024'))"_qs;
}

void TestTsorgulama_secenegi::conditions()
{
    QFETCH(QString, field);
    QFETCH(ColumnKind, kind);
    QFETCH(int, choice);
    QFETCH(QStringList, values);
    QFETCH(QString, fixed);
    QFETCH(QString, dates);
    QFETCH(QString, op);
    QFETCH(QString, filter);

    m_dlg->field = field;
    m_dlg->fieldCaption = u"Alan"_qs;
    m_dlg->kind = kind;
    m_dlg->fixedCondition = fixed;
    m_dlg->dateCondition = dates;
    const bool between = choice == 7;
    // No message is expected here; VERIFY_MESSAGES checks the script against what was shown.
    MessageScript script;
    const int result = run([&](Tsorgulama_secenegi *d) {
        choose(d, choice);
        QTest::mouseClick(child<QPushButton>(d, u"BtnIleri"_qs), Qt::LeftButton);
        QStringList names;
        switch (kind) {
        case ColumnKind::Text:
            QCOMPARE(currentPage(d), between ? u"METINSEL_ARALIK"_qs : u"METINSEL"_qs);
            names = between ? QStringList{u"MetinBaslangic"_qs, u"MetinBitis"_qs} : QStringList{u"MetinDeger"_qs};
            for (int i = 0; i < names.size(); ++i) {
                auto *c = child<QComboBox>(d, names[i]);
                QCOMPARE(c->currentText(), QString());
                c->lineEdit()->setFocus();
                typeText(c->lineEdit(), values[i]);
            }
            break;
        case ColumnKind::Number:
            QCOMPARE(currentPage(d), between ? u"NORMAL_SAYISAN_ARASINDA"_qs : u"NORMAL_SAYISAN"_qs);
            names = between ? QStringList{u"SayiBaslangic"_qs, u"SayiBitis"_qs} : QStringList{u"SayiDeger"_qs};
            for (int i = 0; i < names.size(); ++i) {
                auto *e = child<CurrencyEdit>(d, names[i]);
                QCOMPARE(e->value(), Currency());
                e->setFocus();
                // Select all and Delete clear whatever the field shows before typing, so the typed
                // value replaces the zero.
                e->selectAll();
                QTest::keyClick(e, Qt::Key_Delete);
                typeText(e, values[i]);
            }
            break;
        case ColumnKind::Date:
            QCOMPARE(currentPage(d), between ? u"TARIHSEL_ARASINDA"_qs : u"TARIHSEL"_qs);
            names = between ? QStringList{u"TarihBaslangic"_qs, u"TarihBitis"_qs} : QStringList{u"TarihDeger"_qs};
            for (int i = 0; i < names.size(); ++i) {
                auto *e = child<QDateEdit>(d, names[i]);
                QCOMPARE(e->date(), QDate::currentDate());
                QCOMPARE(e->displayFormat(), QStringLiteral("dd.MM.yyyy"));
                // Date fields are set directly rather than typed, parsing the value with the same
                // dd.MM.yyyy pattern.
                e->setDate(QDate::fromString(values[i], u"dd.MM.yyyy"_qs));
            }
            break;
        }
        // Each value page has a label named after the page plus _baslik; choice 3, for instance,
        // must read "Sorgulama Türü:Büyüktür".
        QCOMPARE(child<QLabel>(d, currentPage(d) + u"_baslik"_qs)->text(), u"Sorgulama Türü:"_qs + kCaptions[choice]);
        grabTo(d, u"Tsorgulama_secenegi_"_qs + currentPage(d));
        QTest::mouseClick(child<QPushButton>(d, u"BtnSon"_qs), Qt::LeftButton);
        QVERIFY(!d->isVisible());
    });
    VERIFY_MESSAGES(script);
    QCOMPARE(result, int(QDialog::Accepted));
    QVERIFY(m_dlg->accepted);
    QCOMPARE(m_dlg->op, op);
    QCOMPARE(m_dlg->filter, filter);
}

void TestTsorgulama_secenegi::firstPage_data()
{
    QTest::addColumn<ColumnKind>("kind");
    QTest::addColumn<bool>("beginsWith");
    // Only text columns enable İle Başlar; number and date columns disable that first button.
    QTest::newRow("text") << ColumnKind::Text << true;
    QTest::newRow("number") << ColumnKind::Number << false;
    QTest::newRow("date") << ColumnKind::Date << false;
}

void TestTsorgulama_secenegi::firstPage()
{
    QFETCH(ColumnKind, kind);
    QFETCH(bool, beginsWith);
    m_dlg->kind = kind;
    m_dlg->fieldCaption = u"Giren Miktar"_qs;
    m_dlg->accepted = true; // from an earlier showing
    for (int showing = 0; showing < 2; ++showing) {
        run([&](Tsorgulama_secenegi *d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("Sorgu Sihirbazı"));
            QVERIFY(!d->accepted);
            QCOMPARE(currentPage(d), QStringLiteral("SECENEK"));
            QCOMPARE(child<QLabel>(d, u"SorgulamaAlani"_qs)->text(), QStringLiteral(" Sorgulama Alanı :Giren Miktar"));
            for (int i = 0; i < 8; ++i) {
                QCOMPARE(radio(d, i)->text(), kCaptions[i]);
                QVERIFY2(!radio(d, i)->isChecked(), qPrintable(kCaptions[i]));
            }
            QCOMPARE(radio(d, 0)->isEnabled(), beginsWith);
            for (int i = 1; i < 8; ++i)
                QVERIFY2(radio(d, i)->isEnabled(), qPrintable(kCaptions[i]));
            grabTo(d, u"Tsorgulama_secenegi_SECENEK_"_qs + QString::fromLatin1(QTest::currentDataTag()));
            // A double click on a choice goes on at once; the next showing starts unchecked.
            QTest::mouseDClick(radio(d, 3), Qt::LeftButton, {}, QPoint(6, radio(d, 3)->height() / 2));
            // The double click on Büyüktür moves off SECENEK and sets op to >; run then rejects
            // the still-open dialog.
            QVERIFY(currentPage(d) != u"SECENEK");
            QCOMPARE(d->op, QStringLiteral(">"));
        });
    }
}

void TestTsorgulama_secenegi::nothingChosenStays()
{
    MessageScript script;
    script.expect(u"\r\nSorgulama türünü seçmeniz gerekir."_qs);
    run([&](Tsorgulama_secenegi *d) {
        QTest::mouseClick(child<QPushButton>(d, u"BtnIleri"_qs), Qt::LeftButton);
        QVERIFY(d->isVisible());
        QCOMPARE(currentPage(d), QStringLiteral("SECENEK"));
    });
    VERIFY_MESSAGES(script);
    QVERIFY(!m_dlg->accepted);
}

void TestTsorgulama_secenegi::reversedDateRangeIsRefused()
{
    m_dlg->field = u"TARIHI"_qs;
    m_dlg->kind = ColumnKind::Date;
    MessageScript script;
    script.expect(u"\r\nBaşlangıç değeri Bitiş değerinden büyük olamaz."_qs);
    run([&](Tsorgulama_secenegi *d) {
        choose(d, 7);
        QTest::mouseClick(child<QPushButton>(d, u"BtnIleri"_qs), Qt::LeftButton);
        auto *start = child<QDateEdit>(d, u"TarihBaslangic"_qs);
        auto *end = child<QDateEdit>(d, u"TarihBitis"_qs);
        start->setDate(QDate(2024, 3, 2));
        end->setDate(QDate(2024, 3, 1));
        // Focus is put on the end field first, so the move to the start field can be seen.
        end->setFocus();
        QTest::mouseClick(child<QPushButton>(d, u"BtnSon"_qs), Qt::LeftButton);
        QVERIFY(d->isVisible());
        QVERIFY(!d->accepted);
        QCOMPARE(QApplication::focusWidget(), start);
        QCOMPARE(currentPage(d), QStringLiteral("TARIHSEL_ARASINDA"));
    });
    VERIFY_MESSAGES(script);
    QVERIFY(!m_dlg->accepted);
}

void TestTsorgulama_secenegi::backReturnsToTheChoices()
{
    m_dlg->field = u"GIREN"_qs;
    m_dlg->kind = ColumnKind::Number;
    run([&](Tsorgulama_secenegi *d) {
        choose(d, 2);
        QTest::mouseClick(child<QPushButton>(d, u"BtnIleri"_qs), Qt::LeftButton);
        QCOMPARE(currentPage(d), QStringLiteral("NORMAL_SAYISAN"));
        // On a value page BtnIleri is hidden; BtnGeri returns to SECENEK with the earlier choice
        // still checked and BtnSon hidden.
        QVERIFY(!child<QPushButton>(d, u"BtnIleri"_qs)->isVisible());
        QTest::mouseClick(child<QPushButton>(d, u"BtnGeri"_qs), Qt::LeftButton);
        QCOMPARE(currentPage(d), QStringLiteral("SECENEK"));
        QVERIFY(radio(d, 2)->isChecked());
        QVERIFY(!child<QPushButton>(d, u"BtnSon"_qs)->isVisible());
        // Another choice changes the page and the heading.
        choose(d, 7);
        QTest::mouseClick(child<QPushButton>(d, u"BtnIleri"_qs), Qt::LeftButton);
        QCOMPARE(currentPage(d), QStringLiteral("NORMAL_SAYISAN_ARASINDA"));
        QCOMPARE(child<QLabel>(d, u"NORMAL_SAYISAN_ARASINDA_baslik"_qs)->text(),
                 QStringLiteral("Sorgulama Türü:Arasında"));
        // The range choice leaves op empty.
        QCOMPARE(d->op, QString());
        QTest::mouseClick(child<QPushButton>(d, u"BtnSon"_qs), Qt::LeftButton);
    });
    // Nothing was typed, so both ends stay 0, and with no fixed or date condition set nothing is
    // prefixed.
    QCOMPARE(m_dlg->filter, QStringLiteral("(([GIREN] >= 0) AND ([GIREN] <= 0))"));
}

void TestTsorgulama_secenegi::cancelling_data()
{
    QTest::addColumn<bool>("onValuePage");
    QTest::addColumn<QString>("how");
    QTest::newRow("Vazgeç on the first page") << false << u"button"_qs;
    QTest::newRow("Vazgeç on a value page") << true << u"button"_qs;
    QTest::newRow("F12 on a value page") << true << u"F12"_qs;
    QTest::newRow("F12 on the first page") << false << u"F12"_qs;
}

void TestTsorgulama_secenegi::cancelling()
{
    QFETCH(bool, onValuePage);
    QFETCH(QString, how);
    m_dlg->field = u"CINSI"_qs;
    m_dlg->kind = ColumnKind::Text;
    m_dlg->filter = u"([CINSI]='X')"_qs;
    const int result = run([&](Tsorgulama_secenegi *d) {
        if (onValuePage) {
            choose(d, 1);
            QTest::mouseClick(child<QPushButton>(d, u"BtnIleri"_qs), Qt::LeftButton);
            typeText(child<QComboBox>(d, u"MetinDeger"_qs)->lineEdit(), u"abc"_qs);
        }
        if (how == u"F12")
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : d, Qt::Key_F12);
        else
            QTest::mouseClick(child<QPushButton>(d, u"BtnVazgec"_qs), Qt::LeftButton);
        QVERIFY(!d->isVisible());
    });
    QCOMPARE(result, int(QDialog::Rejected));
    QVERIFY(!m_dlg->accepted);
}

void TestTsorgulama_secenegi::textFieldsRefuseCharactersAndOfferSuggestions()
{
    m_dlg->field = u"ISLEMYAPILAN"_qs;
    m_dlg->kind = ColumnKind::Text;
    // Suggestion lists 0, 1 and 2 fill MetinDeger, MetinBaslangic and MetinBitis, as the checks
    // show: 2 items, 1 item, and X as the third item.
    m_dlg->suggestions[0] = QStringList{u"Ahmet"_qs, u"Mehmet"_qs};
    m_dlg->suggestions[1] = QStringList{u"A"_qs};
    m_dlg->suggestions[2] = QStringList{u"Z"_qs, u"Y"_qs, u"X"_qs};
    run([&](Tsorgulama_secenegi *d) {
        QCOMPARE(child<QComboBox>(d, u"MetinDeger"_qs)->count(), 2);
        QCOMPARE(child<QComboBox>(d, u"MetinBaslangic"_qs)->count(), 1);
        QCOMPARE(child<QComboBox>(d, u"MetinBitis"_qs)->itemText(2), QStringLiteral("X"));
        choose(d, 1);
        QTest::mouseClick(child<QPushButton>(d, u"BtnIleri"_qs), Qt::LeftButton);
        auto *combo = child<QComboBox>(d, u"MetinDeger"_qs);
        // Going forward empties the combo's text but keeps its two suggestions.
        QCOMPARE(combo->currentText(), QString()); // emptied, the list stays
        QCOMPARE(combo->count(), 2);
        typeText(combo->lineEdit(), u"a!b\"c%d'e*f;g^hı"_qs);
        // Typed !, ", %, ', *, ; and ^ are dropped and letters including ı are kept, so
        // a!b"c%d'e*f;g^hı becomes abcdefghı.
        QCOMPARE(combo->currentText(), QStringLiteral("abcdefghı"));
        // A pasted apostrophe passes and is quoted.
        combo->lineEdit()->insert(u"'"_qs);
        QTest::mouseClick(child<QPushButton>(d, u"BtnSon"_qs), Qt::LeftButton);
    });
    // The value abcdefghı' is quoted with its apostrophe doubled, so the text ends in three
    // apostrophes.
    QCOMPARE(m_dlg->filter, QStringLiteral("([ISLEMYAPILAN]='abcdefghı''')"));
}

void TestTsorgulama_secenegi::filtersSelectTheRightMovements_data()
{
    using namespace QueryCondition;
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QList<int>>("rows");

    const QString in = u"([GIREN] <> 0)"_qs, out = u"([CIKAN] <> 0)"_qs;
    auto d = [](int y, int m, int day) { return QDate(y, m, day); };
    auto n = [](double v) { return Currency::fromDouble(v); };
    const QString year2024 = dateRange(u"TARIHI"_qs, d(2024, 1, 1), d(2024, 12, 31));

    QTest::newRow("begins with, either case")
        << textCondition(u"CINSI"_qs, Comparison::BeginsWith, u"elma"_qs) << QList<int>{1, 2};
    QTest::newRow("begins with a blank inside")
        << textCondition(u"CINSI"_qs, Comparison::BeginsWith, u"ELMA K"_qs) << QList<int>{2};
    // Equal to IŞIK LTD matches Işık Ltd and ışık ltd (rows 1 and 2), so the comparison folds
    // Turkish case.
    QTest::newRow("equal, Turkish case") << textCondition(u"ISLEMYAPILAN"_qs, Comparison::Equal, u"IŞIK LTD"_qs)
                                         << QList<int>{1, 2};
    // incir matches only İNCİR in row 4, through the dotted capital İ; KİVİ differs.
    QTest::newRow("equal, dotted i") << textCondition(u"STOK_KODU"_qs, Comparison::Equal, u"incir"_qs) << QList<int>{4};
    QTest::newRow("equal, apostrophe") << textCondition(u"ISLEMYAPILAN"_qs, Comparison::Equal, u"o'neil"_qs)
                                       << QList<int>{3};
    // Rows 4 and 5 have no EVRAKNO and are still selected by not equal A1.
    QTest::newRow("not equal, empty counts")
        << textCondition(u"EVRAKNO"_qs, Comparison::NotEqual, u"A1"_qs) << QList<int>{2, 3, 4, 5};
    // ELMA-2, İNCİR and KİVİ sort after ELMA-1; ARMUT sorts before it.
    QTest::newRow("text greater") << textCondition(u"STOK_KODU"_qs, Comparison::Greater, u"ELMA-1"_qs)
                                  << QList<int>{2, 4, 5};
    QTest::newRow("text range") << textCondition(u"STOK_KODU"_qs, Comparison::Between, u"a"_qs, u"f"_qs)
                                << QList<int>{1, 2, 3};
    QTest::newRow("number greater, entries only")
        << join({}, in, numberCondition(u"GIREN"_qs, Comparison::Greater, n(5))) << QList<int>{1, 3};
    // Row 1 at exactly 12.5 is left out, while row 5 at 12.4999 is kept.
    QTest::newRow("number less, decimals")
        << numberCondition(u"FIYAT"_qs, Comparison::Less, n(12.5)) << QList<int>{2, 4, 5};
    QTest::newRow("number equal, decimal comma")
        << numberCondition(u"CIKAN"_qs, Comparison::Equal, n(1.5)) << QList<int>{4};
    QTest::newRow("number not equal") << numberCondition(u"CIKAN"_qs, Comparison::NotEqual, n(0)) << QList<int>{2, 4};
    QTest::newRow("number greater or equal")
        << numberCondition(u"TUTAR"_qs, Comparison::GreaterOrEqual, n(10000)) << QList<int>{3};
    QTest::newRow("number less or equal")
        << numberCondition(u"TUTAR"_qs, Comparison::LessOrEqual, n(36)) << QList<int>{2, 4, 5};
    // Both ends are included: row 3 at 10 matches, as do 5.5 and 2.0; rows 2 and 4 have 0.
    QTest::newRow("number range") << numberCondition(u"GIREN"_qs, Comparison::Between, n(1.5), n(10))
                                  << QList<int>{1, 3, 5};
    QTest::newRow("date equal") << dateCondition(u"TARIHI"_qs, Comparison::Equal, d(2024, 3, 15)) << QList<int>{1};
    QTest::newRow("date not equal") << dateCondition(u"TARIHI"_qs, Comparison::NotEqual, d(2024, 1, 1))
                                    << QList<int>{1, 2, 3, 5};
    // Only rows with a non-zero CIKAN count: rows 2 and 4, both dated after 31.12.2023.
    QTest::newRow("date greater, exits only")
        << join({}, out, dateCondition(u"TARIHI"_qs, Comparison::Greater, d(2023, 12, 31))) << QList<int>{2, 4};
    QTest::newRow("date less or equal") << dateCondition(u"TARIHI"_qs, Comparison::LessOrEqual, d(2024, 1, 1))
                                        << QList<int>{3, 4};
    QTest::newRow("date range") << dateCondition(u"TARIHI"_qs, Comparison::Between, d(2024, 1, 1), d(2024, 3, 31))
                                << QList<int>{1, 2, 4};
    // Rows 1, 2, 4 and 5 fall in 2024; of these only 1 and 5 have a non-zero GIREN, and both are
    // at least 2 (5.5 and 2.0).
    QTest::newRow("all three parts") << join(year2024, in,
                                             numberCondition(u"GIREN"_qs, Comparison::GreaterOrEqual, n(2)))
                                     << QList<int>{1, 5};
}

void TestTsorgulama_secenegi::filtersSelectTheRightMovements()
{
    QFETCH(QString, filter);
    QFETCH(QList<int>, rows);
    TestCompany company;
    QVERIFY(company.ready);
    QSqlQuery q(Database::connection());
    QVERIFY(q.prepare(u"INSERT INTO stokhareketi_7 (GIZLI_NO, STOK_KODU, CINSI, TARIHI, ISLEMYAPILAN, EVRAKNO, GIREN, "
                      "CIKAN, FIYAT, TUTAR, NORMAL_DEGIL) VALUES (?,?,?,?,?,?,?,?,?,?,0)"_qs));
    const QList<QVariantList> moves{
        {1, u"ELMA-1"_qs, u"Elma"_qs, u"2024-03-15"_qs, u"Işık Ltd"_qs, u"A1"_qs, 5.5, 0.0, 12.5, 68.75},
        {2, u"ELMA-2"_qs, u"elma kırmızı"_qs, u"2024-03-16"_qs, u"ışık ltd"_qs, u"A2"_qs, 0.0, 3.0, 12.0, 36.0},
        {3, u"ARMUT"_qs, u"Armut"_qs, u"2023-12-31"_qs, u"O'Neil"_qs, u"B1"_qs, 10.0, 0.0, 1000.0, 10000.0},
        {4, u"İNCİR"_qs, u"incir"_qs, u"2024-01-01"_qs, u"Ahmet"_qs, QString(), 0.0, 1.5, 0.0, 0.0},
        {5, u"KİVİ"_qs, u"Kivi"_qs, u"2024-06-05"_qs, QVariant(), QVariant(), 2.0, 0.0, 12.4999, 25.0},
    };
    for (const QVariantList &m : moves) {
        // Values are bound by position 0 to 9; NORMAL_DEGIL is the literal 0 in the SQL and takes
        // no binding.
        for (qsizetype i = 0; i < m.size(); ++i)
            q.bindValue(int(i), m.at(i));
        // A failing insert reports the database error text.
        QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
    }

    const RecordFilter::CompiledFilter compiled = RecordFilter::compile(filter, u"stokhareketi"_qs);
    // The filter must compile; on failure the message shows the filter and the compile error.
    QVERIFY2(compiled.ok, qPrintable(filter + u" : "_qs + compiled.error));
    QSqlQuery read(Database::connection());
    QString error;
    // selectSql combines the base SELECT, the compiled filter and the ORDER BY clause; exec
    // reports any error through error.
    QVERIFY2(RecordFilter::exec(read,
                                RecordFilter::selectSql(u"SELECT GIZLI_NO FROM stokhareketi_7"_qs, compiled, {},
                                                        u"ORDER BY GIZLI_NO"_qs),
                                compiled, &error),
             qPrintable(error));
    QList<int> found;
    while (read.next())
        found << read.value(0).toInt();
    QCOMPARE(found, rows);
}

VR_TEST(TestTsorgulama_secenegi)
#include "tst_Tsorgulama_secenegi.moc"
