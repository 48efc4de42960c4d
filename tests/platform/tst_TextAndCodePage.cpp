/*
 * Checks the shared text layer: code page 1254 encoding and decoding, choosing a text file's
 * encoding from its byte order mark, Turkish upper-casing, collation and folding, clearing and
 * quoting text for SQL, and the password digest. Most checks are QTest data-driven pairs. Each
 * _data() slot adds named rows, and the slot of the same name then fetches one row per run. One
 * slot runs literals built by quoteSql and ClearSQLText through an in-memory SQLite database, so
 * the clearing is checked against the engine itself and not only against expected strings.
 */
#include "platform/crypto/PasswordDigest.h"
#include "platform/text/Cp1254.h"
#include "platform/text/TurkishText.h"
#include "support/TestRegistry.h"

#include <QCryptographicHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

class TestTextAndCodePage : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cp1254_data();
    void cp1254();
    void everyByteSurvivesARoundTrip();
    void unencodableBecomesQuestionMark();
    void textFileEncodingByByteOrderMark_data();
    void textFileEncodingByByteOrderMark();
    void upperCase_data();
    void upperCase();
    void clearAndQuote_data();
    void clearAndQuote();
    void controlCharsNeverReachSql();
    void turkishOrder();
    void passwordDigest_data();
    void passwordDigest();
};

void TestTextAndCodePage::cp1254_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("ascii") << "ABC abc 123" << QByteArray("ABC abc 123");
    // Each letter maps to a single byte, so each byte string has exactly as many bytes as the text
    // has characters.
    QTest::newRow("turkish capitals") << "ĞİŞÇÖÜ" << QByteArray("\xD0\xDD\xDE\xC7\xD6\xDC");
    QTest::newRow("turkish small") << "ğışçöü" << QByteArray("\xF0\xFD\xFE\xE7\xF6\xFC");
    // These characters lie outside Latin-1 but still have a byte in this code page; the euro sign,
    // for example, is 0x80.
    QTest::newRow("euro and quotes") << "€“”…" << QByteArray("\x80\x93\x94\x85");
}

void TestTextAndCodePage::cp1254()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    // One row checks both directions: the text must encode to exactly these bytes, and the bytes
    // must decode back to the same text.
    QCOMPARE(Cp1254::encode(text), bytes);
    QCOMPARE(Cp1254::decode(bytes), text);
}

void TestTextAndCodePage::everyByteSurvivesARoundTrip()
{
    // All 256 byte values, in order. Decoding and then encoding must give the same bytes back, so
    // decode must give every byte, control bytes included, a character that encode maps back to
    // it.
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    QCOMPARE(Cp1254::encode(Cp1254::decode(all)), all);
}

void TestTextAndCodePage::unencodableBecomesQuestionMark()
{
    // Ж has no byte in this code page and becomes '?', while the euro sign after it still encodes;
    // canEncode reports the same gap without encoding anything.
    QCOMPARE(Cp1254::encode(QStringLiteral("aЖb€")), QByteArray("a?b\x80"));
    QVERIFY(!Cp1254::canEncode(QStringLiteral("Ж")));
    // Latin-1 letters whose bytes hold Turkish letters in this code page.
    QCOMPARE(Cp1254::encode(QStringLiteral("Ðý")), QByteArray("??"));
}

void TestTextAndCodePage::textFileEncodingByByteOrderMark_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    // The literal is split because a hex escape takes every hex digit that follows it, so
    // "\xDEeker" would be read as one escape. Without a byte order mark, the bytes are read as
    // code page 1254, where 0xDE is Ş.
    QTest::newRow("code page") << QByteArray("\xDE"
                                             "eker")
                               << "Şeker";
    // After the UTF-8 mark, the two bytes C5 9E make the single letter Ş, and the mark itself is
    // not part of the text.
    QTest::newRow("utf-8 bom") << QByteArray("\xEF\xBB\xBF\xC5\x9E"
                                             "eker")
                               << "Şeker";
    // The length 6 is passed explicitly because the zero bytes would otherwise end the C string
    // early. After the FF FE mark, 5E 01 and 65 00 are little-endian UTF-16 code units.
    QTest::newRow("utf-16le bom") << QByteArray("\xFF\xFE\x5E\x01\x65\x00", 6) << "Şe";
}

void TestTextAndCodePage::textFileEncodingByByteOrderMark()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(decodeTextFile(bytes), text);
}

void TestTextAndCodePage::upperCase_data()
{
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");
    // Turkish casing raises i to İ and ı to I, unlike the default Unicode mapping of i to I;
    // capitals stay as they are.
    QTest::newRow("dotted and dotless i") << "iıIİ"
                                          << "İIIİ";
    QTest::newRow("turkish letters") << "ğşçöü"
                                     << "ĞŞÇÖÜ";
    QTest::newRow("ascii") << "stok-12/a"
                           << "STOK-12/A";
    QTest::newRow("digits and punctuation") << "0.5;%'"
                                            << "0.5;%'";
    // Letters outside ASCII and the Turkish set are left alone, even é, which has a capital É.
    QTest::newRow("other letters unchanged") << "éß"
                                             << "éß";
}

void TestTextAndCodePage::upperCase()
{
    QFETCH(QString, in);
    QFETCH(QString, out);
    QCOMPARE(TRUpperCase(in), out);
    // Every row has the same length in and out, so the single-character function can be checked
    // position by position against the whole-string result.
    for (qsizetype i = 0; i < in.size(); ++i)
        QCOMPARE(TRUpCaseChar(in[i]), out[i]);
}

void TestTextAndCodePage::clearAndQuote_data()
{
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("cleared");
    QTest::addColumn<QString>("quoted");
    // Each row has three expectations: the cleared text with the characters dropped, and the
    // quoted literal, which instead doubles the apostrophe and keeps the other punctuation.
    QTest::newRow("apostrophe") << "O'Neil"
                                << "ONeil"
                                << "'O''Neil'";
    QTest::newRow("all dropped characters") << "a%b'c\"d;e*f^g!h&i"
                                            << "abcdefghi"
                                            << "'a%b''c\"d;e*f^g!h&i'";
    // Clearing keeps the words but removes the apostrophe and semicolons that would close the
    // literal and end the statement. Quoting keeps them inside one literal with the apostrophe
    // doubled. The dashes stay in both.
    QTest::newRow("statement attempt") << "x'; DROP TABLE kblg; --"
                                       << "x DROP TABLE kblg --"
                                       << "'x''; DROP TABLE kblg; --'";
    QTest::newRow("turkish kept") << "Çağ Şirketi"
                                  << "Çağ Şirketi"
                                  << "'Çağ Şirketi'";
    // A NUL ends the statement inside the SQL engine; pasted control codes go.
    QTest::newRow("NUL") << (QStringLiteral("ab") + QChar(0) + QStringLiteral("c")) << "abc"
                         << "'abc'";
    // 0x01, ESC, DEL and 0x85 are all dropped, by clearing and by quoting alike.
    QTest::newRow("other control codes") << (QStringLiteral("a") + QChar(0x01) + QChar(0x1B) + QChar(0x7F) + QChar(0x85)
                                             + QStringLiteral("b"))
                                         << "ab"
                                         << "'ab'";
    // Tab, CR and LF are the only control codes in these rows that survive.
    QTest::newRow("line breaks and tabs kept") << "a\tb\r\nc"
                                               << "a\tb\r\nc"
                                               << "'a\tb\r\nc'";
    // A high surrogate with no low surrogate after it is dropped, while a complete pair, like the
    // emoji in the next row, is kept whole.
    QTest::newRow("lone surrogate") << (QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b")) << "ab"
                                    << "'ab'";
    QTest::newRow("surrogate pair kept") << QStringLiteral("a😀b") << QStringLiteral("a😀b") << QStringLiteral("'a😀b'");
}

void TestTextAndCodePage::clearAndQuote()
{
    QFETCH(QString, in);
    QFETCH(QString, cleared);
    QFETCH(QString, quoted);
    QCOMPARE(ClearSQLText(in, false), cleared);
    // With the flag set, the result is exactly the cleared text wrapped in single quotes, with
    // nothing else added.
    QCOMPARE(ClearSQLText(in, true), u'\'' + cleared + u'\'');
    // quoteSql drops the same control codes as ClearSQLText does, but keeps the punctuation and
    // doubles the apostrophe.
    QCOMPARE(quoteSql(in), quoted);
}

void TestTextAndCodePage::controlCharsNeverReachSql()
{
    // The literals run: a NUL inside made every such statement fail before.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("nul"));
    db.setDatabaseName(QStringLiteral(":memory:"));
    QVERIFY(db.open());
    {
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("CREATE TABLE t (a TEXT, b TEXT)")));
        // The typed text has a NUL in the middle and a BEL at the end, and both columns must read
        // back as "Vida 5".
        const QString typed = QStringLiteral("Vida") + QChar(0) + QStringLiteral(" 5") + QChar(0x07);
        QVERIFY2(
            q.exec(QStringLiteral("INSERT INTO t VALUES (%1, %2)").arg(quoteSql(typed), ClearSQLText(typed, true))),
            qPrintable(q.lastError().text()));
        QVERIFY(q.exec(QStringLiteral("SELECT a, b FROM t")));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("Vida 5"));
        QCOMPARE(q.value(1).toString(), QStringLiteral("Vida 5"));
    }
    db.close();
    // The handle is released before removeDatabase because Qt warns when a connection is removed
    // while a QSqlDatabase still refers to it.
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("nul"));
}

void TestTextAndCodePage::turkishOrder()
{
    QStringList words = {QStringLiteral("Zeytin"), QStringLiteral("çay"),   QStringLiteral("Irmak"),
                         QStringLiteral("ılık"),   QStringLiteral("İnce"),  QStringLiteral("Cam"),
                         QStringLiteral("şeker"),  QStringLiteral("Sabun"), QStringLiteral("Üzüm"),
                         QStringLiteral("Un"),     QStringLiteral("Ğ"),     QStringLiteral("Gül"),
                         QStringLiteral("Hamur")};
    // trCompare gives a three-way result, and "< 0" turns it into the strict ordering that
    // std::sort needs.
    std::sort(words.begin(), words.end(), [](const QString &a, const QString &b) { return trCompare(a, b) < 0; });
    QCOMPARE(words,
             QStringList({QStringLiteral("Cam"), QStringLiteral("çay"), QStringLiteral("Gül"), QStringLiteral("Ğ"),
                          QStringLiteral("Hamur"), QStringLiteral("ılık"), QStringLiteral("Irmak"),
                          QStringLiteral("İnce"), QStringLiteral("Sabun"), QStringLiteral("şeker"),
                          QStringLiteral("Un"), QStringLiteral("Üzüm"), QStringLiteral("Zeytin")}));
    QCOMPARE(trFold(QStringLiteral("ılık İNCE")), trFold(QStringLiteral("ILIK ince")));
    // Folding ignores case but keeps the dotless ı and the dotted i apart.
    QVERIFY(trFold(QStringLiteral("ı")) != trFold(QStringLiteral("i")));
}

void TestTextAndCodePage::passwordDigest_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("digest");
    // Reference values: MD5 of the code page 1254 bytes.
    QTest::newRow("empty") << ""
                           << "D41D8CD98F00B204E9800998ECF8427E";
    QTest::newRow("ascii") << "abc"
                           << "900150983CD24FB0D6963F7D28E17F72";
    // The expected value is computed here from the single byte 0xFE, which is ş in the cp1254
    // rows, so hashing the two UTF-8 bytes of ş would fail this row.
    QTest::newRow("turkish letter as one byte")
        << "ş"
        << QString::fromLatin1(QCryptographicHash::hash(QByteArray("\xFE"), QCryptographicHash::Md5).toHex().toUpper());
}

void TestTextAndCodePage::passwordDigest()
{
    QFETCH(QString, password);
    QFETCH(QString, digest);
    QCOMPARE(::passwordDigest(password), digest);
}

VR_TEST(TestTextAndCodePage)
#include "tst_TextAndCodePage.moc"
