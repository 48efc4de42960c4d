/*
 * Tests AddressBookModel and the AddressBook helpers against company table Adresler_7. The areas
 * covered are search filters built from typed text, save outcomes for new and edited records,
 * per-column text cleanup, update and delete by SN, refused filters, and URLs for mail and web
 * links. The Book fixture inserts the named rows first and then opens the model on the table, with
 * a QAbstractItemModelTester watching every model change. Most tests build their own Book. The
 * per-column test instead shares one lazily created Book across all its data rows, and
 * cleanupTestCase releases it.
 */
#include "modules/core/AddressBook.h"
#include "support/TestCompany.h"
#include "support/TestRegistry.h"

#include <QAbstractItemModelTester>
#include <QSqlQuery>
#include <QTest>

#include <memory>

#include "platform/sqlite/Database.h"

using Result = AddressBookModel::SaveResult;
// Registers SaveResult so it can serve as a QTest data column.
Q_DECLARE_METATYPE(AddressBookModel::SaveResult)

namespace {

const QString kTable = QStringLiteral("Adresler_7");

// Company 7 with a few addresses, and the model open on them.
struct Book : TestCompany
{
    AddressBookModel model;
    // Declared after the model, so the tester is built once the model exists and destroyed before
    // it.
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::QtTest};

    // Each name is stored with VD set to "<name> VD" and EVTELEFONU set to "0212". The rows are
    // inserted before setTable and open, so the model loads them.
    explicit Book(const QStringList &names = {})
    {
        for (const QString &n : names)
            exec(QStringLiteral("INSERT INTO Adresler_7 (ADI_SOYADI, VD, EVTELEFONU) VALUES (?, ?, ?)"),
                 {QVariant(n), QVariant(QString(n + QStringLiteral(" VD"))), QVariant(QStringLiteral("0212"))});
        model.setTable(kTable);
        model.open();
    }

    QStringList names() const
    {
        QStringList out;
        for (int r = 0; r < model.rowCount(); ++r)
            out << model.index(r, 0).data().toString();
        return out;
    }
};

AddressRecord named(const QString &name)
{
    AddressRecord r;
    r.setValue(QStringLiteral("ADI_SOYADI"), name);
    return r;
}

// Reads directly from the table rather than through the model, so tests see exactly what was
// stored.
QString storedValue(int sn, const QString &column)
{
    return TestCompany::scalar(QStringLiteral("SELECT %1 FROM Adresler_7 WHERE SN = %2").arg(column).arg(sn))
        .toString();
}

} // namespace

class TestAddressBook : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void searchFindsNamesThatBeginWithTheText_data();
    void searchFindsNamesThatBeginWithTheText();
    void searchTextIsQuotedWhole_data();
    void searchTextIsQuotedWhole();
    void saveRules_data();
    void saveRules();
    void everyTextFieldTakesAnyTypedOrPastedText_data();
    void everyTextFieldTakesAnyTypedOrPastedText();
    void updateKeepsTheNumberAndDeleteKeepsOthers();
    void listKeepsRecordOrderUnderAFilter();
    void refusedFilterKeepsTheList();
    void linksOpenOnlyMailAndWebPages_data();
    void linksOpenOnlyMailAndWebPages();
    void cleanupTestCase() { m_shared.reset(); }

private:
    // One company for the many rows that each only add an address.
    Book &shared()
    {
        // Built on first use; every row of the per-column test then adds its address to this same
        // company.
        if (!m_shared)
            m_shared = std::make_unique<Book>();
        return *m_shared;
    }
    std::unique_ptr<Book> m_shared;
};

// Matching starts only at the beginning of the field and ignores case. "ah" finds both Ahmet names
// but not "Mehmet Ahmetoğlu". Turkish casing pairs i with İ and ı with I, so "i" finds "İsmail Öz"
// but not "Irmak Çelik".
void TestAddressBook::searchFindsNamesThatBeginWithTheText_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("expected");

    const QString name = QStringLiteral("ADI_SOYADI");
    QTest::newRow("begins with, any case") << name << "ah" << QStringList{"Ahmet Işık", "AHMET ŞEN"};
    QTest::newRow("not when only contained further on") << name << "met" << QStringList{};
    QTest::newRow("Turkish i pairs: i finds İ") << name << "i" << QStringList{"İsmail Öz"};
    QTest::newRow("Turkish ı pairs: ı finds I") << name << "ı" << QStringList{"Irmak Çelik"};
    QTest::newRow("apostrophe in the name") << name << "o'n" << QStringList{"O'Neil Ünal"};
    QTest::newRow("other field") << QStringLiteral("VD") << "ırmak" << QStringList{"Irmak Çelik"};
}

void TestAddressBook::searchFindsNamesThatBeginWithTheText()
{
    QFETCH(QString, column);
    QFETCH(QString, typed);
    QFETCH(QStringList, expected);
    Book book({QStringLiteral("Ahmet Işık"), QStringLiteral("AHMET ŞEN"), QStringLiteral("Mehmet Ahmetoğlu"),
               QStringLiteral("İsmail Öz"), QStringLiteral("Irmak Çelik"), QStringLiteral("O'Neil Ünal")});
    QVERIFY(book.ready);
    QString error;
    // fieldPart builds the column prefix and searchFilter adds the quoted text. setFilterText
    // returns false and fills the error text when it refuses a filter.
    QVERIFY2(book.model.setFilterText(AddressBook::searchFilter(AddressBook::fieldPart(column), typed), &error),
             qPrintable(error));
    QCOMPARE(book.names(), expected);
    // An empty search text removes the filter.
    QVERIFY(book.model.setFilterText(AddressBook::searchFilter(AddressBook::fieldPart(column), QString())));
    QCOMPARE(book.model.rowCount(), 6);
}

// The filter is the prefix, then the typed text in apostrophes followed by '*'. Each apostrophe is
// doubled, so "o'n" becomes '[ADI_SOYADI]=' followed by 'o''n*' and the whole text stays one
// literal.
void TestAddressBook::searchTextIsQuotedWhole_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("filter");
    QTest::newRow("plain") << "ah"
                           << "[ADI_SOYADI]='ah*'";
    QTest::newRow("apostrophe doubled") << "o'n"
                                        << "[ADI_SOYADI]='o''n*'";
    QTest::newRow("quote and bracket stay text") << "a' OR '1'='1"
                                                 << "[ADI_SOYADI]='a'' OR ''1''=''1*'";
    // The NUL and BEL characters are dropped before quoting, leaving 'ab*'.
    QTest::newRow("pasted control character dropped") << QStringLiteral("a\u0000b\u0007") << "[ADI_SOYADI]='ab*'";
    QTest::newRow("empty") << ""
                           << "";
}

void TestAddressBook::searchTextIsQuotedWhole()
{
    QFETCH(QString, typed);
    QFETCH(QString, filter);
    QCOMPARE(AddressBook::searchFilter(QStringLiteral("[ADI_SOYADI]="), typed), filter);
}

// save compares typed with baseline. An untouched new record is Unchanged rather than EmptyName,
// while a name that is only blanks or control characters is EmptyName. An edit that changes
// nothing skips the name check entirely.
void TestAddressBook::saveRules_data()
{
    QTest::addColumn<QString>("typedName");
    QTest::addColumn<bool>("stored"); // edit of a stored address, else a new one
    QTest::addColumn<Result>("expected");
    QTest::addColumn<int>("rows");

    QTest::newRow("new, named") << "Ayşe Yılmaz" << false << Result::Saved << 2;
    QTest::newRow("new, nothing typed") << "" << false << Result::Unchanged << 1;
    QTest::newRow("new, blanks only") << "   " << false << Result::EmptyName << 1;
    QTest::newRow("new, control characters only") << QStringLiteral("\u0001\u0002") << false << Result::EmptyName << 1;
    QTest::newRow("stored, unchanged: no name check") << "Eski" << true << Result::Unchanged << 1;
    QTest::newRow("stored, name blanked") << " \t " << true << Result::EmptyName << 1;
    QTest::newRow("stored, renamed") << "Yeni Ad" << true << Result::Saved << 1;
}

void TestAddressBook::saveRules()
{
    QFETCH(QString, typedName);
    QFETCH(bool, stored);
    QFETCH(Result, expected);
    QFETCH(int, rows);
    Book book({QStringLiteral("Eski")});
    QVERIFY(book.ready);
    // baseline is the stored row for an edit, or an empty record for a new address. typed differs
    // from it only in the name.
    AddressRecord baseline = stored ? book.model.record(0) : AddressRecord{};
    AddressRecord typed = baseline;
    typed.setValue(QStringLiteral("ADI_SOYADI"), typedName);
    AddressRecord after;
    QCOMPARE(book.model.save(typed, baseline, &after), expected);
    QCOMPARE(book.model.rowCount(), rows);
    QCOMPARE(TestCompany::scalar(QStringLiteral("SELECT COUNT(*) FROM Adresler_7")).toInt(), rows);
    if (expected == Result::Saved) {
        QVERIFY(after.SN > 0);
        // The stored name and the name in the model are both trimmed versions of what was typed.
        QCOMPARE(storedValue(after.SN, QStringLiteral("ADI_SOYADI")), typedName.trimmed());
        QCOMPARE(book.model.record(book.model.rowOf(after.SN)).value(QStringLiteral("ADI_SOYADI")),
                 typedName.trimmed());
    } else {
        // When nothing is saved, the original row keeps its name "Eski".
        QCOMPARE(storedValue(book.model.record(0).SN, QStringLiteral("ADI_SOYADI")), QStringLiteral("Eski"));
    }
}

void TestAddressBook::everyTextFieldTakesAnyTypedOrPastedText_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");

    // For every column except RESADI there are five rows. The control characters NUL, ESC, DEL and
    // U+0085 are removed. Outside EVADRESI, ISADRESI and ACIKLAMALAR, each of \r, \n and \t
    // becomes a space, giving "x  y z". Text is cut to columnWidth.
    for (const QString &c : AddressBook::columns()) {
        if (c == QLatin1String("RESADI"))
            continue; // written by the picture steps only
        const QByteArray tag = c.toLatin1();
        const int width = AddressBook::columnWidth(c);
        const bool multi = c == QLatin1String("EVADRESI") || c == QLatin1String("ISADRESI")
            || c == QLatin1String("ACIKLAMALAR");
        QTest::newRow(QByteArray(tag + ": Turkish letters and apostrophes").constData())
            << c << QStringLiteral("Ğü'şİ ıö'ç") << QStringLiteral("Ğü'şİ ıö'ç");
        QTest::newRow(QByteArray(tag + ": pasted control characters").constData())
            << c << QStringLiteral("a\u0000b\u001Bc\u007F\u0085d") << QStringLiteral("abcd");
        QTest::newRow(QByteArray(tag + ": line breaks").constData())
            << c << QStringLiteral("x\r\ny\tz") << (multi ? QStringLiteral("x\r\ny\tz") : QStringLiteral("x  y z"));
        QTest::newRow(QByteArray(tag + ": longer than the column").constData())
            << c << QString(width + 10, u'ş') << QString(width, u'ş');
        // The emoji takes the two UTF-16 units at positions width-1 and width, so the cut would
        // split the pair. The whole pair is dropped instead, leaving width-1 letters.
        QTest::newRow(QByteArray(tag + ": a character pair at the cut").constData())
            << c << QString(width - 1, u'a') + QStringLiteral("\U0001F600") << QString(width - 1, u'a');
    }
}

void TestAddressBook::everyTextFieldTakesAnyTypedOrPastedText()
{
    QFETCH(QString, column);
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    Book &book = shared();
    QVERIFY(book.ready);
    AddressRecord r = named(QStringLiteral("Ad"));
    r.setValue(column, typed);
    AddressRecord after;
    QCOMPARE(book.model.save(r, {}, &after), Result::Saved);
    // ADI_SOYADI is also trimmed, so the expectation is trimmed to match.
    const QString want = column == QLatin1String("ADI_SOYADI") ? expected.trimmed() : expected;
    QCOMPARE(storedValue(after.SN, column), want);
    QCOMPARE(after.value(column), want);
    QVERIFY(book.errors.isEmpty());
}

void TestAddressBook::updateKeepsTheNumberAndDeleteKeepsOthers()
{
    Book book({QStringLiteral("Bir"), QStringLiteral("İki"), QStringLiteral("Üç")});
    QVERIFY(book.ready);
    const AddressRecord two = book.model.record(1);
    AddressRecord typed = two;
    typed.setValue(QStringLiteral("EMAIL"), QStringLiteral("iki@örnek.com"));
    AddressRecord after;
    // Only EMAIL changes; the SN stays the same, and VD keeps "İki VD".
    QCOMPARE(book.model.save(typed, two, &after), Result::Saved);
    QCOMPARE(after.SN, two.SN);
    QCOMPARE(TestCompany::scalar(QStringLiteral("SELECT COUNT(*) FROM Adresler_7")).toInt(), 3);
    QCOMPARE(storedValue(two.SN, QStringLiteral("EMAIL")), QStringLiteral("iki@örnek.com"));
    QCOMPARE(storedValue(two.SN, QStringLiteral("VD")), QStringLiteral("İki VD"));

    QVERIFY(book.model.remove(two.SN));
    QCOMPARE(book.names(), (QStringList{"Bir", "Üç"}));
    // After a remove, rowOf reports -1 for the deleted SN.
    QCOMPARE(book.model.rowOf(two.SN), -1);

    // An address deleted behind the screen's back is not silently recreated.
    QCOMPARE(book.model.save(typed, two, &after), Result::Failed);
    QCOMPARE(TestCompany::scalar(QStringLiteral("SELECT COUNT(*) FROM Adresler_7")).toInt(), 2);
}

void TestAddressBook::listKeepsRecordOrderUnderAFilter()
{
    Book book({QStringLiteral("Zeki"), QStringLiteral("Ali"), QStringLiteral("Zehra")});
    QVERIFY(book.ready);
    QCOMPARE(book.names(), (QStringList{"Zeki", "Ali", "Zehra"}));
    // The raw filter "[ADI_SOYADI]='z*'" keeps Zeki and Zehra in their insertion order, not
    // sorted.
    QVERIFY(book.model.setFilterText(QStringLiteral("[ADI_SOYADI]='z*'")));
    QCOMPARE(book.names(), (QStringList{"Zeki", "Zehra"}));
    // A new address that matches joins the filtered list in its place.
    AddressRecord after;
    QCOMPARE(book.model.save(named(QStringLiteral("Zerrin")), {}, &after), Result::Saved);
    // The matching new name is appended at the end of the filtered list.
    QCOMPARE(book.names(), (QStringList{"Zeki", "Zehra", "Zerrin"}));
    QCOMPARE(book.model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("ADI SOYADI"));
}

void TestAddressBook::refusedFilterKeepsTheList()
{
    Book book({QStringLiteral("Ali")});
    QVERIFY(book.ready);
    QString error;
    // An unclosed quote is refused with an error text, and so is the unknown column PAROLA. The
    // list and filterText stay as they were.
    QVERIFY(!book.model.setFilterText(QStringLiteral("[ADI_SOYADI]='a"), &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!book.model.setFilterText(QStringLiteral("[PAROLA]='a*'"), &error));
    QCOMPARE(book.names(), QStringList{"Ali"});
    QCOMPARE(book.model.filterText(), QString());
}

void TestAddressBook::linksOpenOnlyMailAndWebPages_data()
{
    QTest::addColumn<bool>("mail");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("url");

    QTest::newRow("mail") << true << "ali@firma.com.tr"
                          << "mailto:ali@firma.com.tr";
    QTest::newRow("mail, blanks around") << true << "  ali@firma.com  "
                                         << "mailto:ali@firma.com";
    QTest::newRow("mail, typed with mailto") << true << "mailto:ali@firma.com"
                                             << "mailto:ali@firma.com";
    QTest::newRow("mail, empty") << true << "   "
                                 << "";
    QTest::newRow("web, as typed under www.") << false << "www.firma.com.tr"
                                              << "http://www.firma.com.tr";
    QTest::newRow("web, https kept") << false << "https://firma.com/ürün"
                                     << "https://firma.com/%C3%BCr%C3%BCn";
    QTest::newRow("web, empty") << false << ""
                                << "";
    QTest::newRow("web, a local file is not opened") << false << "file:///etc/passwd"
                                                     << "http://file///etc/passwd";
    QTest::newRow("web, a script is not run") << false << "javascript:alert(1)"
                                              << "";
}

void TestAddressBook::linksOpenOnlyMailAndWebPages()
{
    QFETCH(bool, mail);
    QFETCH(QString, text);
    QFETCH(QString, url);
    const QUrl u = mail ? AddressBook::mailUrl(text) : AddressBook::webUrl(text);
    if (url.isEmpty()) {
        // An expected empty result accepts either an invalid URL or an empty one.
        QVERIFY(!u.isValid() || u.isEmpty());
        return;
    }
    // The comparison uses FullyEncoded, so the percent-encoding of non-ASCII characters is checked
    // as well.
    QCOMPARE(u.toString(QUrl::FullyEncoded), url);
    if (!mail)
        QVERIFY(u.scheme() == QLatin1String("http") || u.scheme() == QLatin1String("https"));
}

VR_TEST(TestAddressBook)
#include "tst_AddressBook.moc"
