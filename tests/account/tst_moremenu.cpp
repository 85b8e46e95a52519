/*
 * Drives the more menu, KorOtherViewController, in a signed-in world. Each test opens the menu
 * with menu(), taps a row with tapRow as a user would, and checks what follows: pushed screens,
 * alerts and their buttons, share and feedback SDK calls, action sheets, the exit status, opened
 * URLs and requests the sandbox records. Flags between screens travel in KorBusinessContext's
 * sendDictionaryData, which tests seed before showing or tapping and read afterwards. Tests that
 * expect no network traffic assert that the sandbox recorded no request.
 */
#include "SignedInTest.h"
#include "UiTest.h"

#include "account/KorCloudReview.h"
#include "account/KorOtherViewController.h"
#include "net/HttpUtil.h"
#include "platform/ActionSheet.h"
#include "platform/Alert.h"
#include "platform/AppPaths.h"
#include "platform/NavigationController.h"
#include "platform/PlaceholderViewController.h"
#include "platform/TableViewCell.h"
#include "platform/Terminator.h"
#include "platform/UrlOpener.h"
#include "platform/UserDefaults.h"
#include "platform/sdk/FeedbackSdkDesktop.h"
#include "platform/sdk/FeedbackSdkFake.h"
#include "platform/sdk/ShareSdk.h"
#include "store/AppConfig.h"
#include "store/DataUtil.h"
#include "store/KorBusinessContext.h"
#include "store/KorShareText.h"
#include "ui/MyTabBarViewController.h"

#include <QDirIterator>
#include <QPlainTextEdit>
#include <QtTest>

using Sandbox::ScriptedReply;

namespace {
// Taken from the controller itself, so the test follows whatever index the menu declares.
constexpr int kMoreTab = KorOtherViewController::kTabIndex;
// Path of the request the today-earnings row sends, used to filter m_world->sent.
const QString kToday = QStringLiteral("findCurrentPoint");
// Compared exactly; alertTexts gives each alert as "title | body".
const QString kRatePrompt = QStringLiteral("如果Lumeno确实帮您赚到钱了，请到AppStore给个五星好评喔！");

// Every file the application keeps (its home and the device folder), path -> bytes.
QMap<QString, QByteArray> filesUnder(const QStringList &roots)
{
    // Keyed by path in a sorted map, so two snapshots compare equal only with the same paths and
    // identical bytes.
    QMap<QString, QByteArray> files;
    for (const QString &root : roots) {
        // Hidden files and every subfolder are included, so no stored file escapes the comparison.
        QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            // Files that cannot be opened are left out of both snapshots.
            if (file.open(QIODevice::ReadOnly))
                files.insert(file.fileName(), file.readAll());
        }
    }
    return files;
}

} // namespace

using UiTest::screenName;

class TestMoreMenu : public SignedInTest
{
    Q_OBJECT
private slots:
    void rowsOpenTheirScreens_data();
    void rowsOpenTheirScreens();
    void appearanceFlags_data();
    void appearanceFlags();
    void todayEarnings_data();
    void todayEarnings();
    void announcement_data();
    void announcement();
    void shareSheet();
    void feedbackIsShownForTheUser();
    void feedbackDesktopForm();
    void logOutSheet_data();
    void logOutSheet();
    void ratingPrompt_data();
    void ratingPrompt();
    void signOutOnTheServer();

private:
    KorOtherViewController *menu()
    {
        auto *screen = m_world->showTab<KorOtherViewController>(kMoreTab);
        // Null when the tab was not shown or its table is not built; callers check it with
        // QVERIFY.
        return screen && screen->tableView2() ? screen : nullptr;
    }
    // A tap on the row as the user makes it; the row is selected no longer soon after.
    bool tapRow(KorOtherViewController *screen, const IndexPath &path)
    {
        TableView *table = screen->tableView2();
        // The row is scrolled into view without animation before its cell is fetched, so rows
        // lower in the table can be tapped.
        table->scrollToRowAtIndexPath(path, false);
        TableViewCell *cell = table->cellForRowAtIndexPath(path);
        if (!cell || !UiTest::tap(cell))
            return false;
        // Passes only once the menu has cleared the selection after handling the tap, so a screen
        // that never deselects fails here.
        return Wait::until([&] { return !table || !table->indexPathForSelectedRow(); });
    }
};

void TestMoreMenu::rowsOpenTheirScreens_data()
{
    QTest::addColumn<int>("section");
    QTest::addColumn<int>("row");
    QTest::addColumn<QVariantMap>("params");
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("fromKorOther"); // what the account settings row hands on
    // An empty expected value means the key is absent: value() of a missing key converts to an
    // empty string.
    QTest::newRow("rankings") << 0 << 0 << QVariantMap() << "KorRankMainViewController"
                              << "";
    QTest::newRow("account settings") << 0 << 1 << QVariantMap() << "KorAccountSettingViewController"
                                      << "NO";
    // A true flag is handed on as "YES", while a flag of "NO" is handed on as "NO".
    QTest::newRow("account settings, sent by the exchange")
        << 0 << 1 << QVariantMap{{"FromExchangeForCompleteInfo", true}} << "KorAccountSettingViewController"
        << "YES";
    QTest::newRow("account settings, a game centre flag of NO")
        << 0 << 1 << QVariantMap{{"FromGameCenterForCompleteInfo", "NO"}} << "KorAccountSettingViewController"
        << "NO";
    QTest::newRow("help") << 1 << 0 << QVariantMap() << "KorHelpViewController"
                          << "";
    QTest::newRow("about") << 2 << 2 << QVariantMap() << "KorAboutUsViewController"
                           << "";
}

void TestMoreMenu::rowsOpenTheirScreens()
{
    QFETCH(int, section);
    QFETCH(int, row);
    QFETCH(QVariantMap, params);
    QFETCH(QString, screen);
    QFETCH(QString, fromKorOther);
    auto *more = menu();
    QVERIFY(more);
    QCOMPARE(m_world->tabs()->currentIndex(), kMoreTab);
    UiTest::screenshot(m_world->window(), "more");
    // The whole dictionary is replaced, so keys from an earlier row cannot leak into this one.
    KorBusinessContext::sharedInstance().sendDictionaryData = params;
    QVERIFY(tapRow(more, {section, row}));
    QTRY_COMPARE(screenName(m_world->visibleScreen()), screen);
    // The menu plus the screen pushed from it.
    QCOMPARE(m_world->tabStack(kMoreTab)->viewControllers().size(), 2);
    QCOMPARE(KorBusinessContext::sharedInstance().sendDictionaryData.value("FromKorOther").toString(), fromKorOther);
    QVERIFY(SignedInWorld::alertTexts().isEmpty());
    QVERIFY(m_world->sandbox().requests().isEmpty());
}

void TestMoreMenu::appearanceFlags_data()
{
    QTest::addColumn<QVariantMap>("params");
    // How many today-earnings requests the appearance alone must trigger.
    QTest::addColumn<int>("todayRequests");
    QTest::addColumn<QString>("screen");
    QTest::newRow("from the spread list: today's earnings")
        << QVariantMap{{"FromKorFindSpreadMan", "YES"}} << 1 << "KorOtherViewController";
    QTest::newRow("from the game centre: account settings")
        << QVariantMap{{"FromGameCenterForCompleteInfo", true}} << 0 << "KorAccountSettingViewController";
    // The texts "NO" and "0" read as false, so neither flag acts.
    QTest::newRow("flags that read as false")
        << QVariantMap{{"FromKorFindSpreadMan", "NO"}, {"FromExchangeForCompleteInfo", "0"}} << 0
        << "KorOtherViewController";
}

// Screens that send the user here leave a flag; the menu then acts as if the row were tapped.
void TestMoreMenu::appearanceFlags()
{
    QFETCH(QVariantMap, params);
    QFETCH(int, todayRequests);
    QFETCH(QString, screen);
    KorBusinessContext::sharedInstance().sendDictionaryData = params;
    QVERIFY(m_world->showTab(kMoreTab));
    QTRY_COMPARE(screenName(m_world->visibleScreen()), screen);
    // Waits for every request to end before counting, so nothing is still under way when the count
    // is taken.
    QTRY_COMPARE(HttpUtil::inFlightCount(), 0);
    QCOMPARE(m_world->sent(kToday).size(), todayRequests);
}

void TestMoreMenu::todayEarnings_data()
{
    QTest::addColumn<QByteArray>("reply"); // empty: the sandbox's own answer
    QTest::addColumn<QString>("alert");    // empty: none
    QTest::addColumn<QString>("button");
    QTest::newRow("sum and count") << QByteArray(R"({"sum":12000,"count":3})")
                                   << "温馨提示 | 今日已赚Lumbi数:12000\n今日完成任务数:3"
                                   << "知道了";
    QTest::newRow("numbers as texts") << QByteArray(R"({"sum":"12000","count":"3"})")
                                      << "温馨提示 | 今日已赚Lumbi数:12000\n今日完成任务数:3"
                                      << "知道了";
    // With no scripted reply the sandbox credits 12000 to the user and answers on its own,
    // counting one task.
    QTest::newRow("the sandbox's count of a wall credit")
        << QByteArray() << "温馨提示 | 今日已赚Lumbi数:12000\n今日完成任务数:1"
        << "知道了";
    // A session error maps to a fixed message, while any other error text is shown as it came,
    // markup included.
    QTest::newRow("lost session") << QByteArray(R"({"error":"session_error"})") << "提示 | 身份验证失败，请退出重新登录"
                                  << "确定";
    QTest::newRow("error text as it came") << QByteArray(R"({"error":"<b>维护中</b>"})") << "提示 | <b>维护中</b>"
                                           << "确定";
    // A body that is not JSON gives no alert at all.
    QTest::newRow("unparsable") << QByteArray("<html>busy</html>") << ""
                                << "";
}

void TestMoreMenu::todayEarnings()
{
    QFETCH(QByteArray, reply);
    QFETCH(QString, alert);
    QFETCH(QString, button);
    if (reply.isEmpty())
        QVERIFY(m_world->sandbox().creditWall(m_world->user().id, 212, 12000));
    else
        m_world->sandbox().script(kToday, ScriptedReply::json(reply));
    auto *more = menu();
    QVERIFY(more);
    QVERIFY(tapRow(more, KorOtherViewController::kTodayEarnings));
    QTRY_COMPARE(m_world->sent(kToday).size(), 1);
    QTRY_COMPARE(HttpUtil::inFlightCount(), 0);
    const auto request = m_world->sent(kToday).first();
    QCOMPARE(request.method, "GET");
    // A missing token gives an empty string, so its length fails the comparison.
    QCOMPARE(request.param("token").value_or(QString()).size(), 64);
    // The request must carry the session cookie.
    QVERIFY(request.cookie("JSESSIONID"));
    if (alert.isEmpty()) {
        QVERIFY(SignedInWorld::alertTexts().isEmpty());
    } else {
        QTRY_COMPARE(SignedInWorld::alertTexts(), QStringList{alert});
        QCOMPARE(Alert::topAlert()->buttons(), QStringList{button});
        // Dismisses the alert so the visible-screen check below is not affected by it.
        Alert::topAlert()->press(0);
    }
    // No second login from this screen, whatever came back.
    QVERIFY(m_world->sent("users/ios/login").isEmpty());
    // The menu stays on top whatever the reply was.
    QCOMPARE(m_world->visibleScreen(), more);
}

void TestMoreMenu::announcement_data()
{
    QTest::addColumn<QString>("title"); // empty: none stored
    QTest::addColumn<QString>("body");
    QTest::addColumn<QStringList>("alerts");
    QTest::newRow("stored title and body") << "停服公告"
                                           << "今晚22点维护" << QStringList{"停服公告 | 今晚22点维护"};
    QTest::newRow("nothing stored") << ""
                                    << "" << QStringList();
    // A body alone shows nothing: the alert appears only with a stored title.
    QTest::newRow("a body without a title") << ""
                                            << "今晚22点维护" << QStringList();
}

void TestMoreMenu::announcement()
{
    QFETCH(QString, title);
    QFETCH(QString, body);
    QFETCH(QStringList, alerts);
    // Only non-empty values are written, so "nothing stored" leaves both keys absent.
    if (!title.isEmpty())
        DataUtil::wrtiteString(title, "annoucement_title");
    if (!body.isEmpty())
        DataUtil::wrtiteString(body, "annoucement_body");
    auto *more = menu();
    QVERIFY(more);
    QVERIFY(tapRow(more, KorOtherViewController::kAnnouncement));
    // Compared without waiting: the alert must already be up when the tap returns.
    QCOMPARE(SignedInWorld::alertTexts(), alerts);
    if (!alerts.isEmpty())
        QCOMPARE(Alert::topAlert()->buttons(), QStringList{"确定"});
    QVERIFY(m_world->sandbox().requests().isEmpty());
}

void TestMoreMenu::shareSheet()
{
    auto *more = menu();
    QVERIFY(more);
    QVERIFY(tapRow(more, KorOtherViewController::kShare));
    const ShareSdk &share = ShareSdk::instance();
    const AppConfig &config = AppConfig::instance();
    const QString link = KorShareText::getUrl();
    // The link ends with the user id in base 32 and a "z", e.g. id 1000 = 31 * 32 + 8 gives "v8",
    // so "/t/v8z".
    QVERIFY(link.endsWith("/t/" + QString::number(m_world->user().id.toLongLong(), 32) + "z"));
    QCOMPARE(share.qq().url, link);
    QCOMPARE(share.qq().appId, config.qqAppId);
    QCOMPARE(share.weChat().url, link);
    QCOMPARE(share.weChat().appKeyOrSecret, config.weChatAppSecret);

    // Both the sheet and the SDK's own platform list must follow this order.
    const QStringList order{"sina", "tencent", "qzone", "wxsession", "wxtimeline", "qq", "renren", "sms"};
    const ShareSdk::Sheet sheet = share.lastSheet();
    QCOMPARE(sheet.platforms, order);
    QCOMPARE(share.platforms(), order);
    QCOMPARE(sheet.host.data(), m_world->tabs());
    QCOMPARE(sheet.appKey, config.shareAppKey);
    QCOMPARE(sheet.content.text, KorShareText::getShareWeibo());
    QCOMPARE(sheet.content.image, "shareimage.png");

    const QString weibo = KorShareText::getShareWeibo();
    const QString wx = "有手机就可以免费赚钱，我已经赚了20多元，还不试试？！";
    const QString title = "向你推荐Lumeno钱软件";
    QVERIFY(weibo.endsWith(link));
    struct Expected {
        QString platform, text, title, image, url;
        int urlType;
    };
    // Only wxsession carries the link as its url, with resource type 1; sina and sms use the weibo
    // text, which ends with the link.
    const QList<Expected> expected{
        {"qzone", wx, title, "", "", 0},      {"wxsession", wx, title, "shareimage.png", link, 1},
        {"wxtimeline", wx, title, "", "", 0}, {"sina", weibo, "", "shareimage.png", "", 0},
        {"qq", wx, title, "", "", 0},         {"tencent", wx, title, "shareimage.png", "", 0},
        {"sms", weibo, "", "", "", 0},
    };
    const auto contents = share.contents();
    QCOMPARE(contents.size(), expected.size()); // Renren takes the sheet's
    for (const Expected &e : expected) {
        const ShareSdk::Content c = contents.value(e.platform);
        QVERIFY2(c.text == e.text && c.title == e.title && c.image == e.image && c.url == e.url
                     && c.urlResourceType == e.urlType,
                 qPrintable(e.platform));
    }

    // The sheet names the platforms; choosing one posts its own content.
    QCOMPARE(ActionSheet::visibleSheets().size(), 1);
    ActionSheet *shown = ActionSheet::visibleSheets().first();
    // The labels follow the same order as the platform keys, so an index into order picks the
    // matching label.
    QCOMPARE(shown->choices(),
             QStringList({"新浪微博", "腾讯微博", "QQ空间", "微信好友", "微信朋友圈", "QQ好友", "人人网", "短信"}));
    shown->choose(order.indexOf("wxsession"));
    QCOMPARE(ShareSdk::instance().lastTargets(), QStringList{"wxsession"});
    QCOMPARE(ShareSdk::instance().lastShared().url, link);
    // The platform's dialog asks; whatever the user answers, nothing follows here.
    QCOMPARE(SignedInWorld::alertTexts(), QStringList{"分享到 微信好友 | " + wx});
    // Confirms the platform dialog; the checks below show nothing else happens afterwards.
    QVERIFY(UiTest::tapButton(Alert::topAlert(), "发送"));
    QTRY_VERIFY(SignedInWorld::alertTexts().isEmpty());
    QVERIFY(m_world->sandbox().requests().isEmpty());
}

void TestMoreMenu::feedbackIsShownForTheUser()
{
    // Installed before the tap so the menu's feedback call is recorded by the fake.
    RecordingFeedbackSdk &fake = RecordingFeedbackSdk::install();
    auto *more = menu();
    QVERIFY(more);
    QVERIFY(tapRow(more, KorOtherViewController::kFeedback));
    QCOMPARE(fake.showings().size(), 1);
    const FeedbackSdk::Showing shown = fake.showings().first();
    QCOMPARE(shown.host.data(), m_world->tabs());
    QCOMPARE(shown.appKey, AppConfig::instance().shareAppKey);
    // The only entry handed to the SDK is the user's id as user_name.
    QCOMPARE(shown.dictionary, QVariantMap({{"user_name", m_world->user().id}}));
}

void TestMoreMenu::feedbackDesktopForm()
{
    auto *more = menu();
    QVERIFY(more);
    QVERIFY(tapRow(more, KorOtherViewController::kFeedback));
    // Held in a QPointer so the test can see the form destroyed after sending.
    QPointer<FeedbackFormScreen> form = qobject_cast<FeedbackFormScreen *>(m_world->visibleScreen());
    QVERIFY(form);
    QTRY_VERIFY(form->view()->isVisible());
    QCOMPARE(UiTest::find<QLabel>(form->view(), "feedbackUser")->text(), "用户：" + m_world->user().id);
    UiTest::screenshot(m_world->window(), "feedback");

    // Sending with no text is refused with kEmptyText under an empty title.
    QVERIFY(UiTest::tap(UiTest::find(form->view(), "sendFeedbackButton")));
    QVERIFY(SignedInWorld::takeAlert("", FeedbackFormScreen::kEmptyText));
    const QString words = QStringLiteral("兑换太慢了");
    UiTest::commitText(UiTest::find(form->view(), "feedbackText"), words, QStringLiteral("duihuan"));
    UiTest::type(UiTest::find(form->view(), "feedbackContact"), "12345678");
    QVERIFY(UiTest::tap(UiTest::find(form->view(), "sendFeedbackButton")));
    QVERIFY(SignedInWorld::takeAlert("", FeedbackFormScreen::kThanks));
    // After the thanks alert the form closes and the menu is visible again.
    QTRY_VERIFY(form.isNull());
    QCOMPARE(m_world->visibleScreen(), more);

    // Without the recording fake, the submission lands in the desktop SDK, which this cast
    // confirms.
    const auto *sdk = dynamic_cast<DesktopFeedbackSdk *>(&FeedbackSdk::instance());
    QVERIFY(sdk);
    QCOMPARE(sdk->submissions().size(), 1);
    const DesktopFeedbackSdk::Submission sent = sdk->submissions().first();
    QCOMPARE(sent.userName, m_world->user().id);
    QCOMPARE(sent.text, words);
    QCOMPARE(sent.contact, "12345678");
    QCOMPARE(sent.appKey, AppConfig::instance().shareAppKey);
    // What the user wrote stays out of the log.
    for (const QString &line : m_world->env().logLines())
        QVERIFY2(!line.contains(words) && !line.contains("12345678"), qPrintable(line));
}

void TestMoreMenu::logOutSheet_data()
{
    QTest::addColumn<int>("choice");
    QTest::addColumn<bool>("ends");
    // Choice 0 taps the log-out button and ends the app with status 0; -1 taps cancel and requests
    // no status.
    QTest::newRow("退出登陆") << 0 << true;
    QTest::newRow("取消") << -1 << false;
}

void TestMoreMenu::logOutSheet()
{
    QFETCH(int, choice);
    QFETCH(bool, ends);
    auto *more = menu();
    QVERIFY(more);
    // Flushes pending defaults first, so writes already due are not mistaken for changes made by
    // the sheet.
    UserDefaults::synchronize();
    const QStringList roots{m_world->env().home(), m_world->env().deviceDir()};
    const auto before = filesUnder(roots);
    // The user's file exists before logging out and, by the final comparison, is still there
    // afterwards unchanged.
    QVERIFY(before.contains(KorBusinessContext::userFilePath()));

    QVERIFY(tapRow(more, KorOtherViewController::kExit));
    QCOMPARE(ActionSheet::visibleSheets().size(), 1);
    ActionSheet *sheet = ActionSheet::visibleSheets().first();
    QCOMPARE(sheet, more->exitActionSheet());
    QCOMPARE(sheet->title(), "退出后不会删除任何历史数据,下次登陆依然可以使用本账号");
    QCOMPARE(sheet->choices(), QStringList{"退出登陆"});
    QVERIFY(UiTest::tap(UiTest::find(sheet, choice == 0 ? "actionSheetButton0" : "actionSheetCancel")));

    QCOMPARE(Terminator::lastRequestedStatus(), ends ? std::optional<int>(0) : std::nullopt);
    // Lets deferred work run and flushes the defaults, so any write it makes shows in the second
    // snapshot.
    QCoreApplication::processEvents();
    UserDefaults::synchronize();
    // Equal maps mean no file was added, removed or changed by either choice.
    QCOMPARE(filesUnder(roots), before);
    QVERIFY(m_world->sandbox().requests().isEmpty());
}

void TestMoreMenu::ratingPrompt_data()
{
    QTest::addColumn<QString>("appId"); // the stored "appId"; empty: none
    QTest::addColumn<qint64>("asked");
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("rated");
    // With no stored id the review helper reports 0.
    QTest::newRow("later") << "" << qint64(0) << int(KorCloudReview::kLaterButton) << false;
    QTest::newRow("rate now") << "" << qint64(0) << int(KorCloudReview::kRateButton) << true;
    QTest::newRow("rate now, with a stored id")
        << "880012345" << qint64(880012345) << int(KorCloudReview::kRateButton) << true;
}

void TestMoreMenu::ratingPrompt()
{
    QFETCH(QString, appId);
    QFETCH(qint64, asked);
    QFETCH(int, button);
    QFETCH(bool, rated);
    if (!appId.isEmpty())
        DataUtil::wrtiteString(appId, "appId");
    auto *more = menu();
    QVERIFY(more);
    // Two rounds: with rating, opened URLs count 1 then 2; without it they stay at 0.
    for (int round = 0; round < 2; ++round) {
        // Asked again each time, whatever was answered before.
        QVERIFY(tapRow(more, KorOtherViewController::kRating));
        QCOMPARE(SignedInWorld::alertTexts(), QStringList{"提示 | " + kRatePrompt});
        QCOMPARE(Alert::topAlert()->buttons(), QStringList({"下次吧", "现在去评分"}));
        QCOMPARE(KorCloudReview::sharedInstance().appleID(), asked);
        Alert::topAlert()->press(button);
        // Only the rate button sets neverRate, yet the prompt still comes back in the next round.
        QCOMPARE(UserDefaults::flag("neverRate"), rated);
        QCOMPARE(UrlOpener::openedUrls().size(), rated ? round + 1 : 0);
    }
    if (rated)
        QCOMPARE(UrlOpener::openedUrls().first(), QUrl(AppConfig::instance().appStorePage));
    QVERIFY(m_world->sandbox().requests().isEmpty());
}

void TestMoreMenu::signOutOnTheServer()
{
    auto *more = menu();
    QVERIFY(more);
    // Called directly rather than through the sheet, so the exit step is skipped and only the
    // server sign-out is checked.
    more->terminateWithSuccess();
    QTRY_COMPARE(SignedInWorld::alertTexts(), QStringList{"提示 | 您已退出系统!"});
    const auto request = m_world->sent("users/logOut");
    QCOMPARE(request.size(), 1);
    QCOMPARE(request.first().param("token").value_or(QString()).size(), 64);
    // The request is made in the signed-in user's session.
    QCOMPARE(request.first().sessionUser, m_world->user().id);
    // The session is over: the next request carries a cookie the server no longer knows.
    Alert::topAlert()->press(0);
    // A later request in the ended session gets the session-error alert.
    QVERIFY(tapRow(more, KorOtherViewController::kTodayEarnings));
    QTRY_COMPARE(SignedInWorld::alertTexts(), QStringList{"提示 | 身份验证失败，请退出重新登录"});
}

QTEST_MAIN(TestMoreMenu)
#include "tst_moremenu.moc"
