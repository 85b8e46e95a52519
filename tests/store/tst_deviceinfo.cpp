/*
 * Tests how KorConfigDeviceInfo picks the device identifier, builds its tokens and sign-on string,
 * and applies DES, along with CommonFunc's base64 helpers and KorDateUtil's date parsing. Per row,
 * the test gives Device::instance a system version and a link-address provider. This moves
 * getDeviceID between the advertising identifier, the en0 hardware address, and a generated
 * identifier used when the address lookup fails. Tokens are checked by decoding them with
 * ClientToken::parse against the time table of their own kind. Each test function runs on a fresh
 * TestEnv.
 */
#include "TestEnv.h"

#include "platform/AppPaths.h"
#include "platform/Clock.h"
#include "platform/Device.h"
#include "platform/SecureFile.h"
#include "protocol/ClientToken.h"
#include "protocol/ProtocolDefaults.h"
#include "store/CommonFunc.h"
#include "store/DataUtil.h"
#include "store/KorConfigDeviceInfo.h"
#include "store/KorDateUtil.h"

#include <QRegularExpression>
#include <QtTest>

class TestDeviceInfo : public QObject
{
    Q_OBJECT
private slots:
    void init() { m_env = std::make_unique<TestEnv>(); }
    void cleanup() { m_env.reset(); }

    void deviceIdPerSystem_data();
    void deviceIdPerSystem();
    void deviceIdFailuresNeverBecomeTheId_data();
    void deviceIdFailuresNeverBecomeTheId();

    void tokenStructure_data();
    void tokenStructure();
    void tokensInOneMillisecondDiffer();
    void finishTokenTail();

    void randomString_data();
    void randomString();
    void signOnString();

    void base64_data();
    void base64();
    void desData();
    void dates();

private:
    std::unique_ptr<TestEnv> m_env;
};

void TestDeviceInfo::deviceIdPerSystem_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<bool>("advertising");
    // Versions 7.1 and 6.1 expect the advertising identifier; 5.1 expects the formatted hardware
    // address.
    QTest::newRow("7.1") << "7.1" << true;
    QTest::newRow("6.1") << "6.1" << true;
    QTest::newRow("5.1") << "5.1" << false;
}

void TestDeviceInfo::deviceIdPerSystem()
{
    QFETCH(QString, version);
    QFETCH(bool, advertising);
    Device &d = Device::instance();
    d.setSystemVersion(version);
    // The provider counts its calls and asserts that it is asked only about en0, returning six
    // fixed bytes with no failure.
    int asked = 0;
    d.setLinkAddressProvider([&asked](const QString &name) {
        ++asked;
        Q_ASSERT(name == QLatin1String("en0"));
        return Device::LinkAddress{QByteArray::fromHex("0a1b2c3d4e5f"), Device::LinkAddressFailure::None};
    });
    const QString id = KorConfigDeviceInfo::getDeviceID();
    if (advertising) {
        QCOMPARE(id, d.advertisingIdentifier());
        // On the advertising versions the address provider is never consulted.
        QCOMPARE(asked, 0);
    } else {
        // The six bytes are printed as uppercase hex pairs joined by colons: 0a1b2c3d4e5f becomes
        // 0A:1B:2C:3D:4E:5F.
        QCOMPARE(id, QString("0A:1B:2C:3D:4E:5F"));
    }
}

void TestDeviceInfo::deviceIdFailuresNeverBecomeTheId_data()
{
    // The failure kind is carried as an int, so the column needs no metatype registration for the
    // enum.
    QTest::addColumn<int>("failure");
    QTest::addColumn<QString>("logged");
    // Each failure kind pairs with the text that getDeviceID must log for it.
    QTest::newRow("no interface") << int(Device::LinkAddressFailure::NoInterface) << "if_nametoindex failure";
    QTest::newRow("list query") << int(Device::LinkAddressFailure::InterfaceListQuery) << "sysctl mgmtInfoBase failure";
    QTest::newRow("allocation") << int(Device::LinkAddressFailure::BufferAllocation) << "buffer allocation failure";
    QTest::newRow("message query") << int(Device::LinkAddressFailure::MessageQuery) << "sysctl msgBuffer failure";
}

void TestDeviceInfo::deviceIdFailuresNeverBecomeTheId()
{
    QFETCH(int, failure);
    QFETCH(QString, logged);
    Device &d = Device::instance();
    d.setSystemVersion("5.1");
    // The provider returns no bytes, only the row's failure kind.
    d.setLinkAddressProvider([failure](const QString &) {
        return Device::LinkAddress{{}, static_cast<Device::LinkAddressFailure>(failure)};
    });
    const QString id = KorConfigDeviceInfo::getDeviceID();
    // The identifier must use the uppercase hex 8-4-4-4-12 layout and must not be empty or an
    // error text.
    QVERIFY(QRegularExpression("^[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}$").match(id).hasMatch());
    QVERIFY(m_env->logLines().contains("device id: " + logged));
    // The stand-in is stable, across the deletion of the application too.
    QCOMPARE(KorConfigDeviceInfo::getDeviceID(), id);
    m_env->deleteApplicationHome();
    // Device is configured again after the deletion, so the final call takes the same failing path
    // and must still return the same identifier.
    Device::instance().setSystemVersion("5.1");
    Device::instance().setLinkAddressProvider([failure](const QString &) {
        return Device::LinkAddress{{}, static_cast<Device::LinkAddressFailure>(failure)};
    });
    QCOMPARE(KorConfigDeviceInfo::getDeviceID(), id);
}

void TestDeviceInfo::tokenStructure_data()
{
    QTest::addColumn<bool>("login");
    QTest::newRow("common") << false;
    QTest::newRow("login") << true;
}

void TestDeviceInfo::tokenStructure()
{
    QFETCH(bool, login);
    const QString token = login ? KorConfigDeviceInfo::getLoginToken() : KorConfigDeviceInfo::getCommonlyToken();
    // 48 raw bytes encode to 64 base64 characters with no padding, because 48 divides by 3; the
    // absence of '+', '/' and '=' shows that the output uses an alphabet without them.
    QCOMPARE(token.size(), 64);
    QVERIFY(!token.contains('+') && !token.contains('/') && !token.contains('='));
    const QByteArray raw = QByteArray::fromBase64(token.toLatin1());
    QCOMPARE(raw.size(), 48);
    // Each token kind is parsed with its own table, and the other table is used to check that it
    // does not read back correctly.
    const auto &own = login ? Protocol::kLoginTimeTable : Protocol::kCommonTimeTable;
    const auto &other = login ? Protocol::kCommonTimeTable : Protocol::kLoginTimeTable;
    const auto parsed = ClientToken::parse(token, own);
    QVERIFY(parsed);
    // The time read back must be the fixed start time that TestEnv gives the clock.
    QCOMPARE(parsed->msecs, TestEnv::kStartMSecs);
    // The part after the time holds 35 characters, each taken from kTokenAlphabet.
    QCOMPARE(parsed->random.size(), 35);
    for (char c : parsed->random)
        QVERIFY(QByteArray(Protocol::kTokenAlphabet).contains(c));
    const auto crossed = ClientToken::parse(token, other);
    // With the wrong table a token either fails to parse or yields another time, so the two kinds
    // do not pass for each other.
    QVERIFY(!crossed || crossed->msecs != TestEnv::kStartMSecs);
}

void TestDeviceInfo::tokensInOneMillisecondDiffer()
{
    const QString a = KorConfigDeviceInfo::getCommonlyToken();
    const QString b = KorConfigDeviceInfo::getCommonlyToken();
    QCOMPARE(a.left(16), b.left(16)); // the same 13 time characters (and part of the next)
    // The time is the same, so only the random part can make the two tokens differ.
    QVERIFY(a != b);
}

void TestDeviceInfo::finishTokenTail()
{
    // Writes the session cookie file that getFinishToken reads its JSESSIONID from.
    SecureFile::write(AppPaths::documentFile("kCookie.json"), R"({"JSESSIONID":"ABC123"})");
    const QString token = KorConfigDeviceInfo::getFinishToken();
    // A finish token is a 64-character token followed by a 32-character hex tail taken from the
    // session id.
    QCOMPARE(token.size(), 96);
    QCOMPARE(token.mid(64), QString("AB82C553C88980E010AB561D3112CBA1")); // md5(md5("ABC123"))
    const auto parsed = ClientToken::parse(token, Protocol::kCommonTimeTable);
    QVERIFY(parsed);
    // The parser hands back the same tail that was appended.
    QCOMPARE(parsed->sessionTail, token.mid(64));
}

void TestDeviceInfo::randomString_data()
{
    QTest::addColumn<QString>("userId");
    QTest::addColumn<int>("mod");
    QTest::newRow("5 chars mod 2") << "12345" << 2;
    QTest::newRow("5 chars mod 3") << "12345" << 3;
    // A 40-character id is longer than the slots in a 70-character result can carry.
    QTest::newRow("long id outruns the slots") << QString(40, 'u') << 3;
    // An empty id gives a result of 30 characters that carries nothing.
    QTest::newRow("empty id") << "" << 2;
}

void TestDeviceInfo::randomString()
{
    QFETCH(QString, userId);
    QFETCH(int, mod);
    // The result is userId.size() + 30 long, and the id's characters sit at positions 0, mod,
    // 2·mod and so on, as far as they fit.
    const QString r = KorConfigDeviceInfo::randomString(int(userId.size()), userId, mod);
    QCOMPARE(r.size(), userId.size() + 30);
    QString carried;
    for (qsizetype i = 0; i < r.size() && carried.size() < userId.size(); i += mod)
        carried.append(r.at(i));
    QCOMPARE(carried, userId.left(carried.size()));
    // Slots are ceil(size / mod). For "12345" with mod 2: 35 characters, 18 slots, all 5 carried.
    // For 40 'u' with mod 3: 70 characters, 24 slots, so only the first 24 characters are carried.
    QCOMPARE(carried.size(), std::min<qsizetype>(userId.size(), (r.size() + mod - 1) / mod));
}

void TestDeviceInfo::signOnString()
{
    // Repeated because the mod digit may differ from call to call; the checks accept either 2 or
    // 3.
    for (int i = 0; i < 20; ++i) {
        const QString s = KorConfigDeviceInfo::getSsoByUserID("12345", "PWDIGEST");
        QVERIFY(s.startsWith("PWDIGEST5"));
        // The string is the digest text and then '5' for this five-character id, then the mod
        // digit, the 35-character random string, and md5(md5(random)), giving 10 + 35 + 32
        // characters.
        const int m = s.at(9).digitValue();
        QVERIFY(m == 2 || m == 3);
        const QString r = s.mid(10, 35);
        QCOMPARE(s.size(), 10 + 35 + 32);
        QCOMPARE(s.right(32), KorConfigDeviceInfo::md5(KorConfigDeviceInfo::md5(r)));
        // The id "12345" is carried inside the random string at every m-th position, as
        // randomString does.
        for (int k = 0; k < 5; ++k)
            QCOMPARE(r.at(k * m), QChar('1' + k));
    }
}

void TestDeviceInfo::base64_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("base64");
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("ascii") << "hello"
                           << "aGVsbG8=";
    QTest::newRow("chinese") << QString::fromUtf8("中文") << "5Lit5paH";
}

void TestDeviceInfo::base64()
{
    QFETCH(QString, text);
    QFETCH(QString, base64);
    QCOMPARE(CommonFunc::base64StringFromText(text), base64);
    QCOMPARE(CommonFunc::textFromBase64String(base64), std::optional<QString>(text));
    // An absent text encodes to an empty string.
    QCOMPARE(CommonFunc::base64StringFromText(std::nullopt), QString());
    // The '!' is outside the base64 alphabet, so decoding yields no value.
    QVERIFY(!CommonFunc::textFromBase64String(QString("a!b")));
}

void TestDeviceInfo::desData()
{
    // Only the first 8 bytes of the key matter.
    const auto hex = KorConfigDeviceInfo::desData("{\"point\":\"300\"}", QString(Protocol::kReportKey) + "12000",
                                                  KorConfigDeviceInfo::CCOperation::Encrypt);
    // The 15-byte plaintext is padded to one more 8-byte block, 16 bytes, and returned as 32
    // lowercase hex characters.
    QCOMPARE(hex, std::optional<QString>("c6a94bf7e7c2abb2313b7386a0399a6d"));
    const auto sixteen =
        KorConfigDeviceInfo::desData(QByteArray(16, 'x'), "k", KorConfigDeviceInfo::CCOperation::Encrypt);
    // Input that already fills whole blocks still gains a full 8-byte block, so 16 bytes become
    // 24, printed as 48 hex characters.
    QCOMPARE(sixteen->size(), 48);
    QVERIFY(KorConfigDeviceInfo::desData(QByteArray(1016, 'x'), "k",
                                         KorConfigDeviceInfo::CCOperation::Encrypt)); // 1024 out
    // 1024 bytes would pad to 1032, which is over the 1024-byte output limit that the 1016-byte
    // case just fits, so the call returns no value and logs the failure.
    QVERIFY(!KorConfigDeviceInfo::desData(QByteArray(1024, 'x'), "k", KorConfigDeviceInfo::CCOperation::Encrypt));
    QVERIFY(m_env->logLines().contains(QString::fromUtf8("des failed！")));
    // DESDecrypt takes the raw bytes, not hex, and a key without the "12000" suffix, and it must
    // still recover the plaintext.
    const auto back = CommonFunc::DESDecrypt(QByteArray::fromHex(hex->toLatin1()), Protocol::kReportKey);
    QCOMPARE(*back, QByteArray("{\"point\":\"300\"}"));
}

void TestDeviceInfo::dates()
{
    const auto a = KorDateUtil::strToDate("2014-03-05 10:20:30");
    QVERIFY(a);
    QCOMPARE(a->date(), QDate(2014, 3, 5));
    QCOMPARE(a->time(), QTime(10, 20, 30));
    // Only the "yyyy-MM-dd HH:mm:ss" form parses; slashes and a missing time give no value.
    QVERIFY(!KorDateUtil::strToDate("2014/03/05"));
    const auto b = KorDateUtil::strToDate("2014-03-05 10:20:31");
    // dateCheck1 is true only when its first date is strictly later, so equal dates give false.
    QVERIFY(KorDateUtil::dateCheck1(*b, *a));
    QVERIFY(!KorDateUtil::dateCheck1(*a, *b));
    QVERIFY(!KorDateUtil::dateCheck1(*a, *a));
}

QTEST_GUILESS_MAIN(TestDeviceInfo)
#include "tst_deviceinfo.moc"
