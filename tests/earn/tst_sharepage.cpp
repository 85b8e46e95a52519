/*
 * Tests the invitation share page that opens when the first row of the earn tab is tapped. Each
 * test reaches the page through openPage, then taps one of eight tiles. Tiles 1 to 6 hand content
 * to the ShareSdk singleton, and the test checks its recorded targets, presenter and per-platform
 * contents against contentsFor. Tile 7 shows a QR pop-up and tile 8 copies text to the clipboard.
 * The expected link is rebuilt here by linkFor from the site root and the user id, so a change to
 * the link's form must be made on both sides.
 */
#include "EarnSteps.h"
#include "SignedInTest.h"

#include "../ui/WidgetTestSupport.h"

#include "earn/KorShare3ViewController.h"
#include "platform/Frame.h"
#include "platform/Pasteboard.h"
#include "platform/TableView.h"
#include "platform/TableViewCell.h"
#include "platform/sdk/ShareSdk.h"
#include "ui/KorUILabel.h"
#include "ui/widgets/KorAlertView.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>

namespace {
// kWeibo and kQQText differ by a single character near the start. The sina and sms shares use
// kWeibo, while the default content and the copy tile use kQQText.
const QString kWeibo =
    "之前一直听说朋友说玩这个软件就可以有钱赚，至少能交上每个月的手机流量费。今天无聊玩了一下，真就赚了"
    "几块钱哈哈，推荐给各位吧，我这么笨都可以，太简单了，真心推荐，不用谢我各位。";
const QString kQQText =
    "之前一直听朋友说玩这个软件就可以有钱赚，至少能交上每个月的手机流量费。今天无聊玩了一下，真就赚了"
    "几块钱哈哈，推荐给各位吧，我这么笨都可以，太简单了，真心推荐，不用谢我各位。";
const QString kWx = "有手机就可以免费赚钱，我已经赚了20多元，还不试试？！";
const QString kWxTitle = "向你推荐Lumeno钱软件";
const QString kImage = "shareimage.png";

// The web site's root without its closing slash.
QString siteRoot()
{
    QString root = AppConfig::instance().webSiteRoot();
    while (root.endsWith('/'))
        root.chop(1);
    return root;
}
// The invitation link of a user id: base 32 under the web site's root.
QString linkFor(qint64 id) { return siteRoot() + "/t/" + QString::number(id, 32) + "z"; }

// What every platform is given for a share, whichever tile was tapped.
QMap<QString, ShareSdk::Content> contentsFor(const QString &link)
{
    using C = ShareSdk::Content;
    // Seven platform keys. Only wxsession carries a url, with urlResourceType 1; sina and sms put
    // the link at the end of their text instead. shareTile checks only these keys, so any other
    // key the SDK holds goes unchecked.
    return {
        {"qzone", C{kWx, kWxTitle, {}, {}}},      {"wxsession", C{kWx, kWxTitle, kImage, link, 1}},
        {"wxtimeline", C{kWx, kWxTitle, {}, {}}}, {"sina", C{kWeibo + link, {}, kImage, {}}},
        {"qq", C{kWx, kWxTitle, {}, {}}},         {"tencent", C{kWx, kWxTitle, kImage, {}}},
        {"sms", C{kWeibo + link, {}, {}, {}}},
    };
}

// Compares all five fields. On a mismatch it logs the first argument, which is the SDK's actual
// content, so the failure shows what was held. A key the SDK lacks arrives here as a default
// Content and fails unless the expected content is also empty.
bool sameContent(const ShareSdk::Content &a, const ShareSdk::Content &b)
{
    const bool same = a.text == b.text && a.title == b.title && a.image == b.image && a.url == b.url
                      && a.urlResourceType == b.urlResourceType;
    if (!same)
        qWarning("content: %s | %s | %s | %s | %d", qPrintable(a.text), qPrintable(a.title), qPrintable(a.image),
                 qPrintable(a.url), a.urlResourceType);
    return same;
}
} // namespace

class TestSharePage : public SignedInTest
{
    Q_OBJECT
protected:
    void afterStart() override { storeList(); }

private slots:
    void tilesAsDrawn();
    void shareTile_data();
    void shareTile();
    void eachShareTakesTheCurrentUser();
    void qrTileShowsTheLink();
    void copyTile();
    void backLeavesThePage();

private:
    // A failing QVERIFY returns from this helper, not from the calling test, but the failure is
    // still recorded.
    static void storeList() { QVERIFY(Task::storeReply("[]")); }
    // The earn tab's first row, tapped.
    KorShare3ViewController *openPage()
    {
        // Stores the current epoch seconds, as text, under system_offer_time before the earn tab
        // is shown.
        DataUtil::wrtiteString(QString::number(Clock::currentSecsSinceEpoch()), "system_offer_time");
        KorZhuanViewController *tab = showEarnTab(*m_world);
        if (!tab)
            return nullptr;
        TableView *table = tab->tableView1();
        if (!UiTest::tap(table->cellForRowAtIndexPath({0, 0})))
            return nullptr;
        // Completes the push so the new page is on top; without this, topViewController could
        // still be the earn tab and the cast would return null.
        earnStack(*m_world)->finishTransition();
        return qobject_cast<KorShare3ViewController *>(earnStack(*m_world)->topViewController());
    }
    static QString tileText(KorShare3ViewController *page, int n)
    {
        // A tile with no tileLabel child yields an empty string, so a missing label fails the
        // comparison instead of crashing.
        auto *label = UiTest::find<QLabel>(page->tile(n), "tileLabel");
        return label ? label->text() : QString();
    }
};

void TestSharePage::tilesAsDrawn()
{
    KorShare3ViewController *page = openPage();
    QVERIFY(page);
    QCOMPARE(UiTest::find<QLabel>(page->view(), "topBarTitle")->text(), QString("邀请好友活动"));
    const QStringList labels{"朋友圈", "微信好友", "QQ好友", "QQ空间", "新浪微博", "短信", "二维码", "复制链接"};
    const QStringList icons{
        "share_icon_wxtimeline.png", "share_icon_wxsession.png", "share_icon_qq.png", "share_icon_qzone.png",
        "share_icon_sina.png",       "share_icon_sms.png",       "barcode-2d.png",    "clipboard-copy.png"};
    // Tiles are numbered from 1, not 0.
    for (int n = 1; n <= 8; ++n) {
        QWidget *tile = page->tile(n);
        QVERIFY(tile);
        QCOMPARE(tile->parentWidget(), page->view2());
        // Four tiles per row, each 80 by 60 with a 1-point gap. For example, tile 6 gives (n-1)=5,
        // so x=81*1=81 and y=61*1=61.
        QCOMPARE(Frame::of(tile), QRectF(81 * ((n - 1) % 4), 61 * ((n - 1) / 4), 80, 60));
        QCOMPARE(tileText(page, n), labels.at(n - 1));
        auto *icon = UiTest::find<QLabel>(tile, "tileIcon");
        // The six platform tiles carry 39-point icons; the QR and copy tiles carry smaller
        // 28-point icons.
        QCOMPARE(Frame::of(icon), n <= 6 ? QRectF(20, 3, 39, 39) : QRectF(26, 6, 28, 28));
        QVERIFY2(icon->pixmap().toImage() == Images::image(icons.at(n - 1)).toImage(), qPrintable(icons.at(n - 1)));
    }
    QCOMPARE(Frame::of(page->view2()), QRectF(0, 244, 320, 230));
    // Every fixed text is whole at the phone's line height.
    for (KorUILabel *label : page->view()->findChildren<KorUILabel *>())
        QVERIFY2(!label->visibleLines().truncated, qPrintable(label->text()));
    QCOMPARE(UiTest::find<QLabel>(page->view(), "ruleLabel1")->text(), QString("1:注册奖0.1元,完成一个任务再奖0.5元."));
    QCOMPARE(UiTest::find<QLabel>(page->view(), "callLabel")->text(), QString("现在就邀请一个好友试试吧！"));
    // The screenshot is only checked for being non-empty, not compared with an image.
    QVERIFY(!UiTest::screenshot(m_world->window(), "invitation_page").isEmpty());
}

void TestSharePage::shareTile_data()
{
    QTest::addColumn<int>("tile");
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QString>("text"); // what the platform shares, the link appended where "+link"
    QTest::addColumn<QString>("image");
    QTest::addColumn<QString>("name"); // as the share sheet names the platform
    // Rows follow tile order 1 to 6, and every row expects the same image.
    QTest::newRow("moments") << 1 << "wxtimeline" << kWx << "shareimage.png"
                             << "微信朋友圈";
    QTest::newRow("WeChat friend") << 2 << "wxsession" << kWx << "shareimage.png"
                                   << "微信好友";
    QTest::newRow("QQ friend") << 3 << "qq" << kWx << "shareimage.png"
                               << "QQ好友";
    QTest::newRow("Qzone") << 4 << "qzone" << kWx << "shareimage.png"
                           << "QQ空间";
    // "+link" is a placeholder that shareTile replaces with the link built from the user's id.
    QTest::newRow("Sina Weibo") << 5 << "sina" << kWeibo + "+link"
                                << "shareimage.png"
                                << "新浪微博";
    QTest::newRow("SMS") << 6 << "sms" << kWeibo + "+link"
                         << "shareimage.png"
                         << "短信";
}

void TestSharePage::shareTile()
{
    QFETCH(int, tile);
    QFETCH(QString, platform);
    QFETCH(QString, text);
    QFETCH(QString, image);
    QFETCH(QString, name);
    KorShare3ViewController *page = openPage();
    QVERIFY(page);
    const QString link = linkFor(m_world->user().id.toLongLong());
    QVERIFY(UiTest::tap(page->tile(tile)));

    ShareSdk &sdk = ShareSdk::instance();
    QCOMPARE(sdk.lastTargets(), QStringList{platform});
    QCOMPARE(sdk.lastPresenter(), KorAlertView::appRootViewController());
    // QString::replace edits text in place. Rows without "+link" are left as they are.
    QCOMPARE(sdk.lastShared().text, text.replace("+link", link));
    QCOMPARE(sdk.lastShared().image, image);
    const auto expected = contentsFor(link);
    // Each tap sets the contents for every platform, whichever tile was tapped, so each row checks
    // the whole map.
    for (auto it = expected.begin(); it != expected.end(); ++it)
        QVERIFY2(sameContent(sdk.contents().value(it.key()), it.value()), qPrintable(it.key()));
    // The default content carries kQQText plus the link, not kWeibo.
    QCOMPARE(sdk.defaultContent().text, kQQText + link);
    QCOMPARE(sdk.defaultContent().image, kImage);
    QCOMPARE(sdk.qq().url, link);
    QCOMPARE(sdk.weChat().url, link);
    QCOMPARE(sdk.qq().appId, AppConfig::instance().qqAppId);
    QCOMPARE(sdk.weChat().appKeyOrSecret, AppConfig::instance().weChatAppSecret);

    // The platform's own screen, named as the share sheet names it; sending gives no reward on
    // this page.
    QCOMPARE(ShareSdk::displayName(platform), name);
    // Consumes the alert standing for the platform's own screen: its title is built from the
    // display name and its message is the shared text.
    QVERIFY(SignedInWorld::takeAlert("分享到 " + name, sdk.lastShared().text));
    // No HTTP request is in flight and the sandbox recorded none, so a share from this page sends
    // nothing to the server.
    QCOMPARE(HttpUtil::inFlightCount(), 0);
    QVERIFY(m_world->sandbox().requests().isEmpty());
    QCOMPARE(earnStack(*m_world)->topViewController(), page);
}

void TestSharePage::eachShareTakesTheCurrentUser()
{
    KorShare3ViewController *page = openPage();
    QVERIFY(page);
    QVERIFY(UiTest::tap(page->tile(5)));
    // Tile 5 is sina, whose text ends with the link.
    QVERIFY(ShareSdk::instance().lastShared().text.endsWith(linkFor(m_world->user().id.toLongLong())));
    QVERIFY(Alert::topAlert());
    Alert::topAlert()->press(1);

    // Another sign-in on this phone: the next share carries the new id.
    QJsonObject record = m_world->storedUser();
    // Id 32 in base 32 is "10", so the next link ends "/t/10z".
    record.insert("id", 32);
    QVERIFY(KorBusinessContext::writeUserRecord(record));
    // The page is not reopened, so the next tap proves the link is computed on each tap from the
    // reloaded record.
    KorBusinessContext::sharedInstance().loadUserDic();
    QVERIFY(UiTest::tap(page->tile(6)));
    // Tile 6 is sms, whose text is kWeibo followed by the new link.
    QCOMPARE(ShareSdk::instance().lastShared().text, kWeibo + siteRoot() + "/t/10z");
    QCOMPARE(ShareSdk::instance().weChat().url, siteRoot() + "/t/10z");
    QCOMPARE(ShareSdk::instance().contents().value("wxsession").url, siteRoot() + "/t/10z");
}

void TestSharePage::qrTileShowsTheLink()
{
    KorShare3ViewController *page = openPage();
    QVERIFY(page);
    QVERIFY(UiTest::tap(page->tile(7)));
    KorAlertView *alert = page->qrAlert();
    QVERIFY(alert);
    QCOMPARE(alert->appUIViewController(), KorAlertView::appRootViewController());
    QCOMPARE(alert->alertContentLabel()->text(), QString("请朋友扫描下方二维码   下载Lumeno"));
    QVERIFY(!alert->rightBtn());
    // Waits for the pop-up's animation to end, so the window grab below shows it fully.
    QTRY_VERIFY(!alert->isAnimating());
    const QByteArray link = linkFor(m_world->user().id.toLongLong()).toUtf8();
    // decodeQr yields an optional; an image that cannot be decoded gives no value and fails the
    // comparison.
    QCOMPARE(decodeQr(alert->qrImageView()->pixmap().toImage()), std::optional<QByteArray>(link));
    // As the friend's camera sees it: the window with the pop-up over the page.
    QCOMPARE(decodeQr(m_world->window()->grab().toImage()), std::optional<QByteArray>(link));
    QVERIFY(!UiTest::screenshot(m_world->window(), "invitation_qr").isEmpty());
    QVERIFY(UiTest::tap(alert->closeBtn()));
    // QTRY polls, because qrAlert becomes null only after the close completes.
    QTRY_VERIFY(!page->qrAlert());
    QVERIFY(m_world->sandbox().requests().isEmpty());
}

void TestSharePage::copyTile()
{
    KorShare3ViewController *page = openPage();
    QVERIFY(page);
    // Pre-filling the clipboard with "earlier" proves the tap replaced the text.
    QGuiApplication::clipboard()->setText("earlier");
    QVERIFY(UiTest::tap(page->tile(8)));
    const QString expected = kQQText + linkFor(m_world->user().id.toLongLong());
    QCOMPARE(QGuiApplication::clipboard()->text(), expected);
    QCOMPARE(Pasteboard::string(), expected);
    // Exactly one entry, so the tap copies once.
    QCOMPARE(Pasteboard::copiedStrings(), QStringList{expected});
    QVERIFY(SignedInWorld::takeAlert("复制成功", "你可以通过QQ,微信分享给好友。"));
    // No alert remains besides the one just taken.
    QCOMPARE(SignedInWorld::alertTexts(), QStringList());
    QVERIFY(m_world->sandbox().requests().isEmpty());
}

void TestSharePage::backLeavesThePage()
{
    KorShare3ViewController *page = openPage();
    QVERIFY(page);
    QVERIFY(UiTest::tap(UiTest::find(page->view(), "backButton")));
    earnStack(*m_world)->finishTransition();
    // Back pops the page and leaves the earn tab on top.
    QCOMPARE(earnStack(*m_world)->topViewController(), earnTab(*m_world));
}

QTEST_MAIN(TestSharePage)
#include "tst_sharepage.moc"
