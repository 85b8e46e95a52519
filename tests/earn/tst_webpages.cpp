// The earning area's web pages: a banner's activity page, the earn market with its promotion
// pages, the invitation page and the promotion guide. Pages show in the recording web view.
#include "EarnSteps.h"
#include "RecordingWebView.h"
#include "SignedInTest.h"
#include "UiTest.h"

#include "earn/KorAdvertiseInfoViewController.h"
#include "earn/KorFindSpreadManViewController.h"
#include "earn/KorSpreadMethodViewController.h"
#include "earn/KorTaskWebViewController.h"
#include "earn/KorZhuanMarketViewController.h"
#include "platform/ActionSheet.h"
#include "platform/Alert.h"
#include "platform/NavigationController.h"
#include "platform/NotificationCenter.h"
#include "platform/UrlOpener.h"
#include "platform/sdk/ShareSdk.h"
#include "store/AppConfig.h"
#include "store/KorBusinessContext.h"
#include "ui/KorEarnPublicCell.h"
#include "ui/MyTabBarViewController.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>

// The "more" menu as the guide looks for it on its stack.
class KorOtherViewController : public ViewController
{
    Q_OBJECT
};

namespace {
// Tests leave a screen only through the control named "backButton" in its view, so they exercise
// the same path a user's tap takes and not a direct navigation call.
QWidget *backButton(ViewController *screen) { return UiTest::find(screen->view(), "backButton"); }
} // namespace

// Each test runs against a signed-in world whose earn tab is already showing, with the recording
// web view in place, so pages can be checked by the addresses they load rather than by real
// network traffic.
class TestWebPages : public SignedInTest
{
    Q_OBJECT
protected:
    void afterStart() override
    {
        // Installed before any test builds a page; the tests then reach the page's web view
        // through RecordingWebView::last().
        RecordingWebView::install();
        // A QVERIFY here ends start-up as a failure, so no test body runs without the earn tab
        // shown.
        QVERIFY(showEarnTab(*m_world));
    }

private slots:
    void activityPageGoesBackThenCloses_data();
    void activityPageGoesBackThenCloses();
    void activityPageLoadsOnlyWebAddresses_data();
    void activityPageLoadsOnlyWebAddresses();
    void marketRows_data();
    void marketRows();
    void marketRowOpens_data();
    void marketRowOpens();
    void invitePage();
    void inviteShares_data();
    void inviteShares();
    void guideGoesBack_data();
    void guideGoesBack();
    void guideLeavesForTheRootOnTheNotification();

private:
    QString site() const { return "http://127.0.0.1:" + QString::number(m_world->sandbox().port()); }
    // Presents the activity page modally over the tab shell without animation, so
    // presentingViewController is set at once and the back button must dismiss rather than pop.
    KorAdvertiseInfoViewController *presentActivity(const QString &address)
    {
        auto *page = new KorAdvertiseInfoViewController;
        page->setWebSiteStr(address);
        m_world->tabs()->presentViewController(page, false);
        return page;
    }
    KorZhuanMarketViewController *pushMarket()
    {
        // Pushed without animation onto the earn stack, whose root stays at the bottom, so tests
        // can compare stack sizes against that root.
        auto *market = new KorZhuanMarketViewController;
        earnStack(*m_world)->pushViewController(market, false);
        return market;
    }
    // Default-constructs any screen type and pushes it onto the earn stack without animation, the
    // same way pushMarket does.
    template<typename T>
    T *push()
    {
        auto *screen = new T;
        earnStack(*m_world)->pushViewController(screen, false);
        return screen;
    }
};

// "followed" is how many links are followed after the first load, and so how many back taps move
// through history before the final tap closes the page.
void TestWebPages::activityPageGoesBackThenCloses_data()
{
    QTest::addColumn<int>("followed");
    QTest::newRow("no link followed: one tap closes") << 0;
    QTest::newRow("two links followed: two taps back, the third closes") << 2;
}

// With followed = 2, walked is [first, step0, step1]; the loop expects step1 then goes back to
// step0, then expects step0 and goes back to first, and the last tap dismisses the page.
void TestWebPages::activityPageGoesBackThenCloses()
{
    QFETCH(int, followed);
    const QUrl first(site() + "/t2/huodong.jsp?userId=" + m_world->user().id);
    auto *page = presentActivity(first.toString());
    QVERIFY(UiTest::find(page->view(), "topBarTitle"));
    QCOMPARE(UiTest::find<QLabel>(page->view(), "topBarTitle")->text(), "Lumeno活动");
    RecordingWebView *web = RecordingWebView::last();
    QVERIFY(web);
    // Exactly one load, of the address given, before any link is followed.
    QCOMPARE(web->loads(), QList<QUrl>{first});
    QList<QUrl> walked{first};
    for (int i = 0; i < followed; ++i) {
        walked.append(QUrl(site() + "/t2/huodong_guize.jsp?step=" + QString::number(i)));
        QVERIFY(web->follow(walked.last()));
    }
    // A guarded pointer becomes null once the page is deleted, which is how the test tells
    // "dismissed and gone" from merely hidden.
    QPointer<ViewController> open(page);
    for (int i = followed; i > 0; --i) {
        QCOMPARE(web->url(), walked.at(i));
        QVERIFY(UiTest::tap(backButton(page)));
        QVERIFY(open && open->presentingViewController()); // still shown
        QCOMPARE(web->url(), walked.at(i - 1));
    }
    QVERIFY(UiTest::tap(backButton(page)));
    // QTRY_VERIFY polls because the page may be deleted later rather than during the tap.
    QTRY_VERIFY(!open); // dismissed and gone
}

void TestWebPages::activityPageLoadsOnlyWebAddresses_data()
{
    // None of these addresses has an http or https scheme, and each must be refused rather than
    // loaded or handed to another app.
    QTest::addColumn<QString>("address");
    QTest::newRow("empty") << "";
    QTest::newRow("not an address") << "活动页面";
    QTest::newRow("ftp") << "ftp://127.0.0.1/huodong";
    QTest::newRow("file") << "file:///etc/passwd";
    QTest::newRow("javascript") << "javascript:alert(1)";
    QTest::newRow("custom scheme") << "weixin://dl/moments";
}

void TestWebPages::activityPageLoadsOnlyWebAddresses()
{
    QFETCH(QString, address);
    auto *page = presentActivity(address);
    RecordingWebView *web = RecordingWebView::last();
    QVERIFY(page->view() && web);
    // No load, exactly one refusal recorded by the web view, and nothing opened outside the app;
    // the page must still be shown and closable.
    QCOMPARE(web->loads(), QList<QUrl>());
    QCOMPARE(web->refused().size(), 1);
    QCOMPARE(UrlOpener::openedUrls(), QList<QUrl>());
    QPointer<ViewController> open(page);
    QVERIFY(page->presentingViewController());
    QVERIFY(UiTest::tap(backButton(page)));
    QTRY_VERIFY(!open); // dismissed and gone
}

void TestWebPages::marketRows_data()
{
    // "value" is empty for the shopping rows, and "red" is true only for row 0, whose title must
    // be coloured red.
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("red");
    QTest::newRow("phone credit") << 0 << "充话费"
                                  << "" << true;
    QTest::newRow("last shopping row") << 3 << "淘宝特卖"
                                       << "" << false;
    QTest::newRow("first promotion") << 4 << "DHC免费索样"
                                     << "30万+" << false;
    QTest::newRow("last promotion") << 10 << "参加英语学习计划"
                                    << "20万+" << false;
    QTest::newRow("activity centre") << 11 << "有奖活动中心"
                                     << "90万+" << false;
    QTest::newRow("game centre") << 12 << "游戏娱乐天地"
                                 << "90万+" << false;
}

void TestWebPages::marketRows()
{
    QFETCH(int, row);
    QFETCH(QString, title);
    QFETCH(QString, value);
    QFETCH(bool, red);
    KorZhuanMarketViewController *market = pushMarket();
    TableView *table = market->tableView1();
    QVERIFY(table);
    // The market list holds 13 rows in section 0: shopping rows 0–3, promotions 4–10, then the
    // activity and game centres.
    QCOMPARE(market->numberOfRowsInSection(table, 0), 13);
    // Scrolls the row into view first so the table has a cell to return for it.
    table->scrollToRowAtIndexPath({0, row}, false);
    auto *cell = qobject_cast<KorEarnPublicCell *>(table->cellForRowAtIndexPath({0, row}));
    QVERIFY(cell);
    QCOMPARE(cell->titleLabel()->text(), title);
    QCOMPARE(cell->valueLabel()->text(), value);
    // The colour test yields a bool that must equal the "red" column, so this also checks that the
    // other rows are not red.
    QCOMPARE(cell->titleLabel()->palette().color(QPalette::WindowText) == Qt::red, red);
    // The rows come from a fixed list, so building the market must send no request to the sandbox.
    QCOMPARE(m_world->sandbox().requests().size(), 0); // a fixed list: nothing asked
}

void TestWebPages::marketRowOpens_data()
{
    QTest::addColumn<int>("row");
    // An empty address marks a row that opens a native screen; "screen" then holds its class name
    // rather than a page title.
    QTest::addColumn<QString>("address"); // "SERVER" stands for the server root
    QTest::addColumn<QString>("screen");
    QTest::newRow("shopping page") << 0 << "https://chongzhi.taobao.com/"
                                   << "充话费";
    QTest::newRow("promotion 244") << 4 << "SERVER/api/customTaskPicture/desc?id=244"
                                   << "DHC免费索样";
    QTest::newRow("promotion 254") << 10 << "SERVER/api/customTaskPicture/desc?id=254"
                                   << "参加英语学习计划";
    QTest::newRow("activity centre") << 11 << ""
                                     << "KorActivityCenterViewController";
    QTest::newRow("game centre") << 12 << ""
                                 << "KorGameCenterViewController";
}

void TestWebPages::marketRowOpens()
{
    QFETCH(int, row);
    QFETCH(QString, address);
    QFETCH(QString, screen);
    KorZhuanMarketViewController *market = pushMarket();
    market->tableView1()->scrollToRowAtIndexPath({0, row}, false);
    QVERIFY(UiTest::tap(market->tableView1()->cellForRowAtIndexPath({0, row})));
    // Completes the push so that topViewController is the screen the tap opened.
    earnStack(*m_world)->finishTransition();
    ViewController *top = earnStack(*m_world)->topViewController();
    if (address.isEmpty()) {
        QCOMPARE(UiTest::className(top), screen); // a screen not built yet is its placeholder
        return;
    }
    auto *page = qobject_cast<KorTaskWebViewController *>(top);
    QVERIFY(page);
    // For row 4, "SERVER/api/customTaskPicture/desc?id=244" becomes the sandbox root followed by
    // that path, which must be the page's only load.
    address.replace("SERVER", m_world->sandbox().serverRoot());
    QCOMPARE(UiTest::find<QLabel>(page->view(), "topBarTitle")->text(), screen);
    QCOMPARE(RecordingWebView::last()->loads(), QList<QUrl>{QUrl(address)});
    QVERIFY(UiTest::tap(backButton(page)));
    earnStack(*m_world)->finishTransition();
    // Going back must pop just the web page, leaving the market on top.
    QCOMPARE(earnStack(*m_world)->topViewController(), market);
}

void TestWebPages::invitePage()
{
    // The invitation page loads the site's index page carrying the signed-in user's id.
    auto *page = push<KorFindSpreadManViewController>();
    QCOMPARE(UiTest::find<QLabel>(page->view(), "topBarTitle")->text(), "邀请");
    QCOMPARE(RecordingWebView::last()->loads(), QList<QUrl>{QUrl(site() + "/t2/index.jsp?id=" + m_world->user().id)});

    QVERIFY(UiTest::tap(page->shareButton()));
    // Share content is kept per platform key: WeChat and QQ share the same headline, and Weibo's
    // text ends with the site's root address.
    const auto contents = ShareSdk::instance().contents();
    QCOMPARE(contents.value("wxtimeline").text, "【好友福利】下载Lumeno，QB&话费&支付宝免费充！");
    QCOMPARE(contents.value("wxtimeline").url, site() + "/");
    QCOMPARE(contents.value("qq").title, "【好友福利】下载Lumeno，QB&话费&支付宝免费充！");
    QVERIFY(contents.value("sina").text.endsWith("不用谢我各位。" + site() + "/"));
    // The icon sheet over the tab shell, for the key registered at start-up, of the registered
    // platforms.
    const ShareSdk::Sheet sheet = ShareSdk::instance().lastSheet();
    QCOMPARE(sheet.host.data(), m_world->tabs());
    QCOMPARE(sheet.appKey, AppConfig::instance().shareAppKey);
    QCOMPARE(sheet.appKey, ShareSdk::instance().appKey());
    // An empty platform list is passed to the sheet, while the action sheet offers the eight
    // choices checked below.
    QVERIFY(sheet.platforms.isEmpty());
    QCOMPARE(sheet.content.text, contents.value("sina").text);
    QCOMPARE(sheet.content.image, "shareimage.png");
    QCOMPARE(ActionSheet::visibleSheets().size(), 1);
    QCOMPARE(ActionSheet::visibleSheets().first()->choices(),
             QStringList({"新浪微博", "腾讯微博", "QQ空间", "微信好友", "微信朋友圈", "QQ好友", "人人网", "短信"}));
    QVERIFY(UiTest::tap(UiTest::find(ActionSheet::visibleSheets().first(), "actionSheetCancel")));
    QVERIFY(ActionSheet::visibleSheets().isEmpty());

    QVERIFY(UiTest::tap(backButton(page)));
    earnStack(*m_world)->finishTransition();
    // After cancelling the sheet and going back, only the earn root is left.
    QCOMPARE(earnStack(*m_world)->viewControllers().size(), 1);
}

void TestWebPages::inviteShares_data()
{
    QTest::addColumn<QString>("choice"); // as the sheet names it
    QTest::addColumn<QString>("platform");
    // true means the WeChat headline with the site as a link; false means Weibo's text with the
    // address inside it and no link.
    QTest::addColumn<bool>("weChat"); // the WeChat text and the site as a link, else the Weibo text
    QTest::addColumn<int>("urlType");
    QTest::addColumn<QString>("button"); // in the platform's dialog
    QTest::newRow("WeChat session: a web page") << "微信好友"
                                                << "wxsession" << true << 1 << "发送";
    QTest::newRow("WeChat moments") << "微信朋友圈"
                                    << "wxtimeline" << true << 2 << "发送";
    QTest::newRow("Sina Weibo") << "新浪微博"
                                << "sina" << false << 0 << "发送";
    QTest::newRow("WeChat moments, cancelled in its dialog") << "微信朋友圈"
                                                             << "wxtimeline" << true << 2 << "取消";
}

void TestWebPages::inviteShares()
{
    QFETCH(QString, choice);
    QFETCH(QString, platform);
    QFETCH(bool, weChat);
    QFETCH(int, urlType);
    QFETCH(QString, button);
    auto *page = push<KorFindSpreadManViewController>();
    // Baseline request count, so the final check sees any request a share causes.
    const qsizetype asked = m_world->sandbox().requests().size();
    QVERIFY(UiTest::tap(page->shareButton()));
    QCOMPARE(ActionSheet::visibleSheets().size(), 1);
    QVERIFY(UiTest::tapButton(ActionSheet::visibleSheets().first(), choice));

    const ShareSdk &sdk = ShareSdk::instance();
    // A choice shares to exactly one platform key, and the sheet has closed by the time the share
    // is recorded.
    QCOMPARE(sdk.lastTargets(), QStringList{platform});
    const ShareSdk::Content shared = sdk.lastShared();
    if (weChat) {
        QCOMPARE(shared.text, "【好友福利】下载Lumeno，QB&话费&支付宝免费充！");
        QCOMPARE(shared.url, site() + "/");
    } else {
        QVERIFY(shared.text.endsWith("不用谢我各位。" + site() + "/"));
        QCOMPARE(shared.url, QString());
    }
    QCOMPARE(shared.urlResourceType, urlType);
    QCOMPARE(shared.image, "shareimage.png");
    QCOMPARE(sdk.lastSheet().host.data(), m_world->tabs());
    QCOMPARE(sdk.lastSheet().appKey, AppConfig::instance().shareAppKey);
    QVERIFY(ActionSheet::visibleSheets().isEmpty());

    // The platform's own dialog asks first: nothing is reported before the user answers.
    const auto reported = [this] {
        QStringList lines;
        for (const QString &line : m_world->env().logLines())
            if (line.startsWith("share "))
                lines.append(line);
        return lines;
    };
    // The platform's dialog shows "分享到 <choice> | <text>", using the sheet's own name for the
    // choice.
    QCOMPARE(SignedInWorld::alertTexts(), QStringList{"分享到 " + choice + " | " + shared.text});
    QVERIFY(reported().isEmpty());
    QVERIFY(UiTest::tapButton(Alert::topAlert(), button));
    QTRY_VERIFY(SignedInWorld::alertTexts().isEmpty());
    // Sending logs code 200 followed by the platform key; cancelling logs only code 0.
    QCOMPARE(reported(), button == "发送" ? QStringList({"share response code 200", "share to sns name is " + platform})
                                          : QStringList({"share response code 0"}));
    // Nothing follows a share here.
    QCOMPARE(m_world->sandbox().requests().size(), asked);
}

void TestWebPages::guideGoesBack_data()
{
    QTest::addColumn<QVariant>("fromMore");
    QTest::addColumn<bool>("menuOnStack");
    // With the menu on the stack it holds root, menu, task page, guide (4); without it, root, task
    // page, guide (3).
    QTest::addColumn<int>("left"); // screens left on the stack: root, [menu], other, guide
    // Only values the guide treats as "from the menu" pop back to the menu: "YES", true and "1"
    // count, while "NO" and no value pop just the guide.
    QTest::newRow("not from the menu") << QVariant() << true << 3;
    QTest::newRow("from the menu: back to it") << QVariant("YES") << true << 2;
    QTest::newRow("flag as a flag") << QVariant(true) << true << 2;
    QTest::newRow("\"NO\" is not from the menu") << QVariant("NO") << true << 3;
    // With no menu on the stack the guide falls back to a single pop, leaving root and task page.
    QTest::newRow("from the menu, none on the stack: one back") << QVariant("1") << false << 2;
}

void TestWebPages::guideGoesBack()
{
    QFETCH(QVariant, fromMore);
    QFETCH(bool, menuOnStack);
    QFETCH(int, left);
    NavigationController *stack = earnStack(*m_world);
    if (menuOnStack)
        stack->pushViewController(new KorOtherViewController, false);
    stack->pushViewController(new KorTaskWebViewController, false);
    auto *guide = push<KorSpreadMethodViewController>();
    // A reference into the shared business context, so the value inserted is what the guide reads
    // when back is tapped.
    QVariantMap &params = KorBusinessContext::sharedInstance().sendDictionaryData;
    if (fromMore.isValid())
        params.insert("FromKorOther", fromMore);
    QCOMPARE(guide->contentLabel()->text(), KorSpreadMethodViewController::guideText());

    QVERIFY(UiTest::tap(backButton(guide)));
    stack->finishTransition();
    QCOMPARE(stack->viewControllers().size(), left);
    // When the flag counted, going back also sets FromKorFindSpreadMan to "NO"; otherwise that key
    // must stay absent.
    if (fromMore.isValid() && fromMore.toString() != "NO")
        QCOMPARE(params.value("FromKorFindSpreadMan").toString(), "NO");
    else
        QVERIFY(!params.contains("FromKorFindSpreadMan"));
}

void TestWebPages::guideLeavesForTheRootOnTheNotification()
{
    // Stack is root, task page, guide; the notification must clear it down to the root alone, with
    // no tap.
    push<KorTaskWebViewController>();
    push<KorSpreadMethodViewController>();
    NotificationCenter::post(KorSpreadMethodViewController::kBackToRoot);
    QCOMPARE(earnStack(*m_world)->viewControllers().size(), 1);
}

QTEST_MAIN(TestWebPages)
#include "tst_webpages.moc"
