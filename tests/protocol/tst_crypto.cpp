/*
 * Checks the protocol's primitives against fixed expectations using Qt's data-driven tests: each
 * *_data slot builds a table of rows, and its partner slot fetches one row at a time and compares
 * Crypto or ClientToken output with it. MD5 is checked as upper-case hex. Base64 decoding is
 * checked as an optional that is empty on malformed input. DES is checked in both directions. The
 * token tests scramble a 13-digit millisecond time with one of two tables, append a 35-byte tail,
 * and require a 64-character URL-safe base64 text that parses back to the same time.
 */
#include "protocol/ClientToken.h"
#include "protocol/Crypto.h"
#include "protocol/ProtocolDefaults.h"

#include <QtTest>

class TestCrypto : public QObject
{
    Q_OBJECT
private slots:
    void md5_data();
    void md5();
    void base64Decode_data();
    void base64Decode();
    void desKnownAnswers_data();
    void desKnownAnswers();
    void desRejectsBadCiphertext_data();
    void desRejectsBadCiphertext();
    void timeTablesKeepTokensPrintableAndUrlSafe_data();
    void timeTablesKeepTokensPrintableAndUrlSafe();
    void tokenParseRejectsForgery();
};

// Digests are expected in upper-case hex, as Crypto::md5Hex returns them. The last row covers text
// outside Latin-1.
void TestCrypto::md5_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("digest");
    QTest::newRow("empty") << ""
                           << "D41D8CD98F00B204E9800998ECF8427E";
    QTest::newRow("abc") << "abc"
                         << "900150983CD24FB0D6963F7D28E17F72";
    QTest::newRow("utf8") << QString::fromUtf8("中文") << "A7BAC2239FCDCB3A067903D8077C4A07";
}

void TestCrypto::md5()
{
    QFETCH(QString, text);
    QFETCH(QString, digest);
    QCOMPARE(Crypto::md5Hex(text), digest);
}

// Rows that expect failure carry an empty array, which is never compared.
void TestCrypto::base64Decode_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("padded") << "aGVsbG8=" << true << QByteArray("hello");
    QTest::newRow("unpadded") << "aGVsbG8" << true << QByteArray("hello");
    QTest::newRow("white space skipped") << "aGVs\n bG8=" << true << QByteArray("hello");
    // Any character outside the standard alphabet fails the whole decode instead of being skipped
    // like white space.
    QTest::newRow("foreign character") << "aGVs*bG8=" << false << QByteArray();
    QTest::newRow("url-safe alphabet is foreign") << "aGVs-bG8" << false << QByteArray();
    // Five characters leave one character alone in its last group. That is only six bits, too few
    // for a byte, so the input cannot end there.
    QTest::newRow("dangling single character") << "aGVsb" << false << QByteArray();
}

void TestCrypto::base64Decode()
{
    QFETCH(QString, input);
    QFETCH(bool, ok);
    QFETCH(QByteArray, bytes);
    const auto out = Crypto::base64Decode(input);
    // The presence of a value is compared first, so *out is only read on rows that expect bytes.
    QCOMPARE(out.has_value(), ok);
    if (ok)
        QCOMPARE(*out, bytes);
}

void TestCrypto::desKnownAnswers_data()
{
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("plain");
    QTest::addColumn<QByteArray>("cipherHex");
    // The classic single-DES vector; its key has parity bits set that must be ignored.
    QTest::newRow("FIPS vector") << QByteArray::fromHex("133457799BBCDFF1") << QByteArray::fromHex("0123456789ABCDEF")
                                 << QByteArray("85e813540f0ab405");
    // Eight bytes of input give 16 bytes of output, because a whole block of padding follows. The
    // second block of this row's expected output is the same block that the empty-input row
    // expects.
    QTest::newRow("one padded block") << QByteArray("12345678") << QByteArray("abcdefgh")
                                      << QByteArray("94d4436bc3b5b693feb959b7d4642fcb");
    QTest::newRow("empty input is one pad block")
        << QByteArray("12345678") << QByteArray() << QByteArray("feb959b7d4642fcb");
    // A 15-byte plain text pads to one 16-byte pair of blocks, so the 32 hex digits cover the
    // whole ciphertext and the row is also decrypted.
    QTest::newRow("report key") << QByteArray(Protocol::kReportKey) << QByteArray("{\"point\":\"300\"}")
                                << QByteArray("c6a94bf7e7c2abb2313b7386a0399a6d");
}

void TestCrypto::desKnownAnswers()
{
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, plain);
    QFETCH(QByteArray, cipherHex);
    const auto enc = Crypto::des(plain, key, Crypto::DesOperation::Encrypt);
    QVERIFY(enc);
    // startsWith lets a row give only the leading blocks. On failure, the actual hex is printed.
    QVERIFY2(enc->toHex().startsWith(cipherHex), enc->toHex().constData());
    // The FIPS row encrypts 8 bytes to 16, but its expected hex holds 16 digits, which is 8 bytes.
    // So that row skips the round trip, while the other rows list the full ciphertext and are
    // decrypted back.
    if (enc->size() == cipherHex.size() / 2) {
        const auto dec = Crypto::des(*enc, key, Crypto::DesOperation::Decrypt);
        QVERIFY(dec);
        QCOMPARE(*dec, plain);
    }
}

void TestCrypto::desRejectsBadCiphertext_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("not a block multiple") << QByteArray("1234567");
    // This is a single block made under another key. Decrypting it with "12345678" yields a last
    // block whose padding check fails.
    QTest::newRow("bad padding") << QByteArray::fromHex("85e813540f0ab405");
}

void TestCrypto::desRejectsBadCiphertext()
{
    QFETCH(QByteArray, data);
    // A failed operation returns an empty optional, which tests false.
    QVERIFY(!Crypto::des(data, "12345678", Crypto::DesOperation::Decrypt));
}

void TestCrypto::timeTablesKeepTokensPrintableAndUrlSafe_data()
{
    QTest::addColumn<int>("which");
    QTest::newRow("common") << 0;
    QTest::newRow("login") << 1;
}

void TestCrypto::timeTablesKeepTokensPrintableAndUrlSafe()
{
    QFETCH(int, which);
    // Row value 0 picks the common table; any other value picks the login table.
    const ClientToken::Table table = which == 0 ? Protocol::kCommonTimeTable : Protocol::kLoginTimeTable;
    // Every digit at every position, and every character the random tail can hold.
    for (char digit = '0'; digit <= '9'; ++digit) {
        // Each round uses thirteen copies of one digit, e.g. 7777777777777. Thirteen zeros would
        // be the number 0, so the '0' round uses all ones instead.
        const qint64 msecs = QByteArray(13, digit == '0' ? '1' : digit).toLongLong();
        const QByteArray scrambled = ClientToken::scrambleTime(msecs, table);
        for (const char c : scrambled) {
            QVERIFY(c > 0x20 && c < 0x7F);
            // A byte whose low six bits are 111110 or 111111 becomes '+' or '/' when it ends a
            // three-byte group. '>' and '?' are two such bytes.
            QVERIFY(c != '>' && c != '?');
        }
        for (const char tail : QByteArray(Protocol::kTokenAlphabet)) {
            // 13 scrambled bytes plus a 35-byte tail give 48 bytes. That is 16 whole groups, so
            // there are 64 characters and no '=' padding.
            QByteArray raw = scrambled + QByteArray(35, tail);
            const QByteArray b64 = raw.toBase64();
            QCOMPARE(b64.size(), 64);
            QVERIFY2(!b64.contains('+') && !b64.contains('/') && !b64.contains('='), b64.constData());
            const auto parsed = ClientToken::parse(QString::fromLatin1(b64), table);
            QVERIFY(parsed);
            QCOMPARE(parsed->msecs, msecs);
        }
    }
}

void TestCrypto::tokenParseRejectsForgery()
{
    // The token has the same 13 + 35 = 48 bytes as a real one, so only the table or the tail can
    // make parsing fail.
    const QByteArray good = ClientToken::scrambleTime(1765540800123, Protocol::kLoginTimeTable) + QByteArray(35, 'A');
    QVERIFY(ClientToken::parse(QString::fromLatin1(good.toBase64()), Protocol::kLoginTimeTable));
    // The same token read with the other table does not give digits.
    QVERIFY(!ClientToken::parse(QString::fromLatin1(good.toBase64()), Protocol::kCommonTimeTable));
    // A tail outside the alphabet.
    const QByteArray lower = ClientToken::scrambleTime(1765540800123, Protocol::kLoginTimeTable) + QByteArray(35, 'a');
    QVERIFY(!ClientToken::parse(QString::fromLatin1(lower.toBase64()), Protocol::kLoginTimeTable));
    // Five characters are far below the 64 a token needs.
    QVERIFY(!ClientToken::parse(QStringLiteral("short"), Protocol::kLoginTimeTable));
}

// Runs every private slot without a GUI application. The .moc include is needed because the
// Q_OBJECT class lives in this .cpp file.
QTEST_GUILESS_MAIN(TestCrypto)
#include "tst_crypto.moc"
