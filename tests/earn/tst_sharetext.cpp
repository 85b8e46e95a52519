/*
 * Tests KorShareText, which builds the share texts and the invitation link. The link is the site
 * root, then "/t/", then the user id in base 32 from Ten_to_N_Scale, then "z". init gives each
 * test a fresh TestEnv and a fixed site root, and cleanup drops the environment. The tests cover
 * the base conversion and its rejected radices, where the id comes from (the user record, or the
 * stored userId when the record is empty), how the site root is derived from the server root and
 * the settings, and the fixed texts.
 */
#include "TestEnv.h"

#include "store/AppConfig.h"
#include "store/DataUtil.h"
#include "store/KorBusinessContext.h"
#include "store/KorShareText.h"

#include <QTemporaryDir>
#include <QtTest>

class TestShareText : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        m_env = std::make_unique<TestEnv>();
        // Every test except siteRootFollowsTheServerRoot uses this root; that test resets the
        // whole config to its defaults.
        AppConfig::instance().siteRoot = "http://lumeno.example";
    }
    void cleanup() { m_env.reset(); }

    void scale_data();
    void scale();
    void link_data();
    void link();
    void linkFollowsTheSignedInUser();
    void siteRootFollowsTheServerRoot_data();
    void siteRootFollowsTheServerRoot();
    void texts();

private:
    std::unique_ptr<TestEnv> m_env;
};

void TestShareText::scale_data()
{
    QTest::addColumn<qint64>("n");
    QTest::addColumn<int>("radix");
    QTest::addColumn<QString>("text");
    // Zero gives an empty string, not "0", which is why id 0 yields "/t/z".
    QTest::newRow("zero") << qint64(0) << 32 << "";
    // 1000 = 31*32 + 8. Digit 31 is "v" and digit 8 is "8", giving "v8".
    QTest::newRow("1000 in base 32") << qint64(1000) << 32 << "v8";
    QTest::newRow("31") << qint64(31) << 32 << "v";
    QTest::newRow("32") << qint64(32) << 32 << "10";
    // 2147483647 has 31 bits: one leading bit, then six 5-bit groups that are all ones, giving
    // "1vvvvvv".
    QTest::newRow("largest 32-bit id") << qint64(2147483647) << 32 << "1vvvvvv";
    QTest::newRow("binary") << qint64(10) << 2 << "1010";
    QTest::newRow("hex letters in lower case") << qint64(255) << 16 << "ff";
    // A radix outside 2 to 32 returns an empty string and logs "输入错误"; the scale test checks that
    // the log line appears exactly in these cases.
    QTest::newRow("radix too small") << qint64(10) << 1 << "";
    QTest::newRow("radix too large") << qint64(10) << 33 << "";
}

void TestShareText::scale()
{
    QFETCH(qint64, n);
    QFETCH(int, radix);
    QFETCH(QString, text);
    QCOMPARE(KorShareText::Ten_to_N_Scale(n, radix), text);
    QCOMPARE(m_env->logLines().contains("输入错误"), radix < 2 || radix > 32);
}

void TestShareText::link_data()
{
    QTest::addColumn<QString>("id"); // empty: no id at all
    QTest::addColumn<QString>("url");
    QTest::newRow("1000") << "1000"
                          << "http://lumeno.example/t/v8z";
    QTest::newRow("31") << "31"
                        << "http://lumeno.example/t/vz";
    QTest::newRow("32") << "32"
                        << "http://lumeno.example/t/10z";
    QTest::newRow("0") << "0"
                       << "http://lumeno.example/t/z";
    // With no id at all, the link is the same as for id 0.
    QTest::newRow("none") << ""
                          << "http://lumeno.example/t/z";
}

void TestShareText::link()
{
    QFETCH(QString, id);
    QFETCH(QString, url);
    // userDic is set only when the row gives an id; otherwise it stays as the fresh environment
    // has it.
    if (!id.isEmpty())
        KorBusinessContext::sharedInstance().userDic = QJsonObject{{"id", id.toInt()}};
    QCOMPARE(KorShareText::getUrl(), url);
    // A root written with its trailing slash gives the same link.
    AppConfig::instance().siteRoot = "http://lumeno.example/";
    QCOMPARE(KorShareText::getUrl(), url);
}

void TestShareText::linkFollowsTheSignedInUser()
{
    DataUtil::wrtiteString(QString("31"), "userId"); // an empty record falls back on it
    // With the record empty, the stored userId "31" is used, and 31 in base 32 is "v".
    QVERIFY(KorShareText::getShareWeibo().endsWith("/t/vz"));
    KorBusinessContext::sharedInstance().userDic = QJsonObject{{"id", "1000"}};
    QVERIFY(KorShareText::getShareWeibo().endsWith("http://lumeno.example/t/v8z"));
    QVERIFY(KorShareText::getShareQQText().endsWith("http://lumeno.example/t/v8z"));
}

void TestShareText::siteRootFollowsTheServerRoot_data()
{
    QTest::addColumn<QByteArray>("settings"); // the settings file; empty: none
    QTest::addColumn<QString>("serverRoot");  // --server-root; empty: not given
    QTest::addColumn<QString>("url");
    QTest::newRow("built-in server root") << QByteArray() << ""
                                          << "http://127.0.0.1:8642/t/v8z";
    QTest::newRow("another port") << QByteArray() << "http://127.0.0.1:9123/KorvexLumeno"
                                  << "http://127.0.0.1:9123/t/v8z";
    QTest::newRow("https host, default port") << QByteArray() << "https://api.lumeno.example/KorvexLumeno"
                                              << "https://api.lumeno.example/t/v8z";
    QTest::newRow("IPv6 loopback") << QByteArray() << "http://[::1]:8642/KorvexLumeno"
                                   << "http://[::1]:8642/t/v8z";
    // User info, query and fragment are all dropped from the derived root.
    QTest::newRow("user, query and fragment left out") << QByteArray() << "http://u:p@localhost:8000/KorvexLumeno?x=1#f"
                                                       << "http://localhost:8000/t/v8z";
    QTest::newRow("server root from the settings")
        << QByteArray("serverRoot=http://127.0.0.1:7000/KorvexLumeno\n") << ""
        << "http://127.0.0.1:7000/t/v8z";
    QTest::newRow("the option overrides the settings' server root")
        << QByteArray("serverRoot=http://127.0.0.1:7000/KorvexLumeno\n") << "http://127.0.0.1:9123/KorvexLumeno"
        << "http://127.0.0.1:9123/t/v8z";
    // A siteRoot named in the settings wins over any server root, including one given by the
    // option; its trailing slash is dropped.
    QTest::newRow("a site root the settings name wins")
        << QByteArray("siteRoot=https://lumeno.example/\n") << "http://127.0.0.1:9123/KorvexLumeno"
        << "https://lumeno.example/t/v8z";
}

// As the launcher configures the application: the settings file first, then --server-root.
void TestShareText::siteRootFollowsTheServerRoot()
{
    QFETCH(QByteArray, settings);
    QFETCH(QString, serverRoot);
    QFETCH(QString, url);
    AppConfig &config = AppConfig::instance();
    // Resetting to defaults discards the root set in init, which would otherwise hide the derived
    // one.
    config = AppConfig::defaults();
    // The temporary directory and its settings file are removed when the test returns.
    QTemporaryDir dir;
    if (!settings.isEmpty()) {
        QFile ini(dir.filePath("settings.ini"));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        // The keys sit under a [General] group in the written file.
        ini.write("[General]\n" + settings);
        ini.close();
        QVERIFY(config.loadOverrides(ini.fileName()));
    }
    // Applied after the settings are loaded, as the option would be, so it replaces the settings'
    // serverRoot.
    if (!serverRoot.isEmpty())
        config.serverRoot = serverRoot;
    KorBusinessContext::sharedInstance().userDic = QJsonObject{{"id", "1000"}};
    QCOMPARE(KorShareText::getUrl(), url);
    QVERIFY(KorShareText::getShareQQText().endsWith(url));
}

void TestShareText::texts()
{
    KorBusinessContext::sharedInstance().userDic = QJsonObject{{"id", "1000"}};
    const QString tail =
        "今天无聊玩了一下，真就赚了几块钱哈哈，推荐给各位吧，我这么笨都可以，太简单了，真心推荐，不用谢我各位。"
        "http://lumeno.example/t/v8z";
    // The weibo and QQ texts differ only in their opening sentence; both end with the same tail
    // and the link for id 1000.
    QCOMPARE(KorShareText::getShareWeibo(),
             "之前一直听说朋友说玩这个软件就可以有钱赚，至少能交上每个月的手机流量费。" + tail);
    QCOMPARE(KorShareText::getShareQQText(),
             "之前一直听朋友说玩这个软件就可以有钱赚，至少能交上每个月的手机流量费。" + tail);
    QCOMPARE(KorShareText::getShareWx(), QString("有手机就可以免费赚钱，我已经赚了20多元，还不试试？！"));
    QCOMPARE(KorShareText::getShareQQQzoneContent(), KorShareText::getShareWx());
    QCOMPARE(KorShareText::getShareWxTitle(), QString("向你推荐Lumeno钱软件"));
    QCOMPARE(KorShareText::getShareQQQzoneTitle(), KorShareText::getShareWxTitle());
    QCOMPARE(KorShareText::getShareQQTitle(), QString("【好友福利】下载Lumeno，QB&话费&支付宝免费充！"));
}

QTEST_MAIN(TestShareText)
#include "tst_sharetext.moc"
