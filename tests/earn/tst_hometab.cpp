/*
 * Tests the home tab in a fresh SignedInWorld for each case, built in init and dropped in cleanup.
 * Showing the home screen fires the announcement, banner list ('taskActivity') and login-point
 * requests, so most cases first call quiet, which stores an announcement carrying the sandbox's
 * own date and sets 'is_login_point' to 2, so that neither an alert nor a login-point request gets
 * in the way. A case scripts sandbox replies, shows the home tab, waits with settle until nothing
 * is in flight, and then checks sent requests, alerts, DataUtil values, the announcement file on
 * disk and the navigation stacks. Buttons are found by object name.
 */
#include "DiskWriter.h"
#include "SignedInWorld.h"
#include "UiTest.h"

#include "earn/KorHomePageViewController.h"
#include "earn/KorQuDao2ViewController.h"
#include "net/HttpUtil.h"
#include "platform/Alert.h"
#include "platform/AppPaths.h"
#include "platform/Button.h"
#include "platform/Clock.h"
#include "platform/Device.h"
#include "platform/Images.h"
#include "platform/NavigationController.h"
#include "platform/PlaceholderViewController.h"
#include "platform/ScreenFactory.h"
#include "store/DataUtil.h"
#include "store/KorBusinessContext.h"
#include "store/KorConfigDeviceInfo.h"
#include "store/Task.h"
#include "ui/MyTabBarViewController.h"
#include "ui/widgets/MyUIPageControlPic.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QtTest>

using Sandbox::ScriptedReply;
// Needed for ScriptedReply to serve as a QTest data column.
Q_DECLARE_METATYPE(Sandbox::ScriptedReply)

namespace {
constexpr int kHomeTab = 0;
// Seconds in a day, used to move the test clock.
constexpr qint64 kDaySecs = 24 * 3600;
const QString kAnnouncement = QStringLiteral("announcement");
const QString kBanners = QStringLiteral("taskActivity");
const QString kLoginPoints = QStringLiteral("select/point/login");
// The sandbox's own announcement date.
const QString kServerDate = QStringLiteral("2025-12-01 09:00:00");

QString announcementPath() { return AppPaths::documentFile(KorHomePageViewController::kAnnouncementFile); }

// Writes the stored announcement that a reply's create_at date is compared with.
void storeAnnouncement(const QString &date)
{
    QFile file(announcementPath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(QJsonObject{{"title", "旧公告"}, {"body", "旧"}, {"create_at", date}}).toJson());
}

// Malformed or missing bytes give an empty object.
QJsonObject storedAnnouncement() { return QJsonDocument::fromJson(onDisk(announcementPath())).object(); }

// A missing key gives an empty list through value_or(QVariant()).
QStringList stored(const QString &key) { return DataUtil::readObject(key).value_or(QVariant()).toStringList(); }
} // namespace

using UiTest::screenName;

class TestHomeTab : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        // A new world per case, so no stored value or sandbox script carries over.
        m_world = std::make_unique<SignedInWorld>();
        // Friday 2025-12-12 on both clocks: not the sandbox's doubled Sunday.
        m_world->sandbox().setNowMSecs(TestEnv::kStartMSecs);
        QVERIFY(m_world->start());
    }
    void cleanup() { m_world.reset(); }

    void announcement_data();
    void announcement();
    void announcementOncePerLaunchAcrossTabs();
    void announcementReplies_data();
    void announcementReplies();
    void loginPoints_data();
    void loginPoints();
    void loginPointReplies_data();
    void loginPointReplies();
    void bannerLists_data();
    void bannerLists();
    void bannerWindow_data();
    void bannerWindow();
    void oneCarouselAtATime();
    void gameButtons_data();
    void gameButtons();
    void taskButtons_data();
    void taskButtons();
    void doTaskButton_data();
    void doTaskButton();
    void rendersTheHomeTab();

private:
    // No announcement and no login points unless a case asks for them.
    void quiet()
    {
        storeAnnouncement(kServerDate);
        // 2 is the "already asked" state, so no login-point request is made.
        DataUtil::wrtiteInteger(2, "is_login_point");
    }
    KorHomePageViewController *showHome() { return m_world->showTab<KorHomePageViewController>(kHomeTab); }
    KorHomePageViewController *home() const { return m_world->tabRoot<KorHomePageViewController>(kHomeTab); }
    // Polls until no request is in flight.
    void settle() { QTRY_COMPARE(HttpUtil::inFlightCount(), 0); }
    QList<bool> tabsEnabled() const
    {
        QList<bool> enabled;
        for (Button *b : m_world->tabs()->buttons())
            enabled.append(b->isEnabled());
        return enabled;
    }
    // Task buttons are named taskButton0 to taskButton5 by tag.
    bool tapTask(int tag) { return UiTest::tap(UiTest::find(home()->view(), QString("taskButton%1").arg(tag))); }

    std::unique_ptr<SignedInWorld> m_world;
};

// The alert shows when there is no stored file, the stored date is unreadable, or the reply's date
// is strictly later; an equal, earlier or unreadable reply date shows nothing.
void TestHomeTab::announcement_data()
{
    QTest::addColumn<QString>("storedDate"); // empty: no file
    QTest::addColumn<QString>("replyDate");
    QTest::addColumn<bool>("shown");
    QTest::newRow("no file") << ""
                             << "2025-12-01 09:00:00" << true;
    QTest::newRow("no file, unreadable date") << ""
                                              << "soon" << true;
    QTest::newRow("same date") << "2025-12-01 09:00:00"
                               << "2025-12-01 09:00:00" << false;
    QTest::newRow("later date") << "2025-12-01 09:00:00"
                                << "2025-12-01 09:00:01" << true;
    QTest::newRow("earlier date") << "2025-12-02 00:00:00"
                                  << "2025-12-01 09:00:00" << false;
    QTest::newRow("unreadable reply date") << "2025-12-01 09:00:00"
                                           << "2025-12-31" << false;
    QTest::newRow("unreadable stored date") << "yesterday"
                                            << "2025-12-01 09:00:00" << true;
}

void TestHomeTab::announcement()
{
    QFETCH(QString, storedDate);
    QFETCH(QString, replyDate);
    QFETCH(bool, shown);
    DataUtil::wrtiteInteger(2, "is_login_point");
    if (!storedDate.isEmpty())
        storeAnnouncement(storedDate);
    const QJsonObject reply{{"title", "新公告"}, {"body", "<b>周日</b>双倍"}, {"create_at", replyDate}};
    // always() makes the script answer every request, so a second request would get the same
    // reply.
    m_world->sandbox().script(kAnnouncement, ScriptedReply::json(QJsonDocument(reply).toJson()).always());
    QVERIFY(showHome());
    QTRY_COMPARE(m_world->sent(kAnnouncement).size(), 1);
    settle();
    // "mobie_type" is the request's only parameter.
    QCOMPARE(m_world->sent(kAnnouncement).first().paramNames(), QStringList({"mobie_type"}));
    QCOMPARE(m_world->sent(kAnnouncement).first().param("mobie_type"), "ios");
    // The "more" menu's copy is kept whatever is shown.
    QCOMPARE(DataUtil::readString("annoucement_title"), "新公告");
    QCOMPARE(DataUtil::readString("annoucement_body"), "<b>周日</b>双倍");
    if (shown) {
        QCOMPARE(SignedInWorld::alertTexts(), QStringList({"新公告 | <b>周日</b>双倍"}));
        bool plain = false;
        // The body must be shown as plain text, so its markup is not rendered.
        for (const QLabel *label : Alert::topAlert()->findChildren<QLabel *>())
            plain |= label->text() == "<b>周日</b>双倍" && label->textFormat() == Qt::PlainText;
        QVERIFY(plain);
        QVERIFY(SignedInWorld::takeAlert("新公告", "<b>周日</b>双倍"));
        // Shown announcements replace the stored file with the reply.
        QCOMPARE(storedAnnouncement(), reply);
    } else {
        QCOMPARE(SignedInWorld::alertTexts(), QStringList());
        // An announcement not shown leaves the stored file untouched.
        QCOMPARE(storedAnnouncement().value("create_at").toString(), storedDate);
    }
    // One reply per screen life: later appearances ask nothing.
    UiTest::reappear(home());
    // Even a day later, reappearing neither asks again nor shows an alert.
    m_world->env().clock().advanceSecs(kDaySecs);
    UiTest::reappear(home());
    settle();
    QCOMPARE(m_world->sent(kAnnouncement).size(), 1);
    QCOMPARE(SignedInWorld::alertTexts(), QStringList());
}

void TestHomeTab::announcementOncePerLaunchAcrossTabs()
{
    DataUtil::wrtiteInteger(2, "is_login_point");
    QVERIFY(showHome());
    QTRY_COMPARE(m_world->sent(kAnnouncement).size(), 1);
    settle();
    // Dismisses the alert, if any, before moving between tabs.
    if (Alert *alert = Alert::topAlert())
        alert->press(0);
    KorHomePageViewController *first = home();
    // round the other tabs and a pushed screen, as a user does
    for (int tab : {3, 1, 4}) {
        QVERIFY(m_world->showTab(tab));
        NavigationController *stack = m_world->tabStack(tab);
        // Pushes and pops a screen on each visited tab's own stack.
        stack->pushViewController(ScreenFactory::create("KorMineMainViewController"), false);
        settle();
        stack->popViewController(false);
        QVERIFY(m_world->showTab(kHomeTab));
        settle();
    }
    // The home screen is the same object after the round, and it asked once in all.
    QCOMPARE(home(), first);
    QCOMPARE(m_world->sent(kAnnouncement).size(), 1);
}

void TestHomeTab::announcementReplies_data()
{
    QTest::addColumn<ScriptedReply>("reply");
    QTest::addColumn<QStringList>("alerts");
    QTest::addColumn<int>("requestsAfterReappearing");
    QTest::newRow("session error") << ScriptedReply::json(R"({"error":"session_error"})")
                                   << QStringList({"提示 | 身份验证失败，请退出重新登录"}) << 1;
    QTest::newRow("error text") << ScriptedReply::json(R"({"error":"<i>维护中</i>"})")
                                << QStringList({"提示 | <i>维护中</i>"}) << 1;
    QTest::newRow("not JSON") << ScriptedReply::raw("<html>busy</html>") << QStringList() << 1;
    // An empty body leaves nothing stored, so the next appearance asks again; a 500 with no body
    // does the same.
    QTest::newRow("no body: asked again") << ScriptedReply::raw("") << QStringList() << 2;
    QTest::newRow("server error, no body") << ScriptedReply::raw("").withStatus(500) << QStringList() << 2;
}

void TestHomeTab::announcementReplies()
{
    QFETCH(ScriptedReply, reply);
    QFETCH(QStringList, alerts);
    QFETCH(int, requestsAfterReappearing);
    DataUtil::wrtiteInteger(2, "is_login_point");
    m_world->sandbox().script(kAnnouncement, reply);
    QVERIFY(showHome());
    QTRY_COMPARE(m_world->sent(kAnnouncement).size(), 1);
    settle();
    QCOMPARE(SignedInWorld::alertTexts(), alerts);
    for (const QString &alert : alerts)
        QVERIFY(SignedInWorld::takeAlert(alert.section(" | ", 0, 0), alert.section(" | ", 1)));
    // None of these replies writes the announcement file or the stored title.
    QVERIFY(!QFile::exists(announcementPath()));
    QVERIFY(!DataUtil::readString("annoucement_title"));
    // The sandbox's own announcement answers a second request.
    UiTest::reappear(home());
    settle();
    QCOMPARE(m_world->sent(kAnnouncement).size(), requestsAfterReappearing);
    if (requestsAfterReappearing == 2)
        QVERIFY(SignedInWorld::takeAlert("Lumeno公告", DataUtil::readString("annoucement_body").value_or("")));
}

void TestHomeTab::loginPoints_data()
{
    QTest::addColumn<int>("flag");
    QTest::addColumn<bool>("deviceChangedTwice");
    QTest::addColumn<qint64>("booked");
    QTest::addColumn<QString>("alert");
    // Only flag 1, set by a login, leads to a request; 2 means already asked and 0 means no login
    // yet.
    QTest::newRow("after a login") << 1 << false << qint64(1000) << "完成任务成功,获得1000Lumbi奖励,详情查看任务记录。";
    QTest::newRow("already asked") << 2 << false << qint64(0) << "";
    QTest::newRow("no login yet") << 0 << false << qint64(0) << "";
    QTest::newRow("device changed twice") << 1 << true << qint64(0) << "";
}

void TestHomeTab::loginPoints()
{
    QFETCH(int, flag);
    QFETCH(bool, deviceChangedTwice);
    QFETCH(qint64, booked);
    QFETCH(QString, alert);
    storeAnnouncement(kServerDate);
    DataUtil::wrtiteInteger(flag, "is_login_point");
    if (deviceChangedTwice) {
        // Copies the imsi keychain value under "d", sets check_imei to another device and the idfa
        // count to 2; with these the request is skipped.
        DataUtil::setKeychain(DataUtil::getKeychain("imsi").value_or(""), "d");
        DataUtil::setKeychain("check_imei", "another device");
        DataUtil::setKeychain("tmp_idfa_count", "2");
    }
    const qint64 available = m_world->storedAvailable();
    const qint64 points = m_world->storedNumber("points_count");
    const qint64 tasks = m_world->storedNumber("tasks_count");
    QVERIFY(showHome());
    QTRY_COMPARE(m_world->sent(kBanners).size(), 1);
    settle();
    // A request goes out only for flag 1 without the device change.
    const int sent = flag == 1 && !deviceChangedTwice ? 1 : 0;
    QCOMPARE(m_world->sent(kLoginPoints).size(), sent);
    if (sent) {
        const auto request = m_world->sent(kLoginPoints).first();
        QCOMPARE(request.paramNames(), QStringList({"imei", "imsi"}));
        QCOMPARE(request.param("imei"), KorConfigDeviceInfo::getDeviceID());
        QCOMPARE(request.param("imsi"), Device::instance().sharedDeviceIdentifier());
    }
    // Flag 1 becomes 2 once handled, even when the device check skipped the request; 0 stays 0.
    QCOMPARE(DataUtil::readInteger("is_login_point"), flag == 0 ? 0 : 2);
    QCOMPARE(SignedInWorld::alertTexts(), alert.isEmpty() ? QStringList() : QStringList({"提示 | " + alert}));
    // Booked points add to the available balance and points_count, count one more task, and the
    // server's balance matches the stored one.
    QCOMPARE(m_world->storedAvailable(), available + booked);
    QCOMPARE(m_world->storedNumber("points_count"), points + booked);
    QCOMPARE(m_world->storedNumber("tasks_count"), tasks + (booked ? 1 : 0));
    QCOMPARE(m_world->serverAvailable(), m_world->storedAvailable());
    // Once per login.
    UiTest::reappear(home());
    settle();
    // Reappearing sends no second request.
    QCOMPARE(m_world->sent(kLoginPoints).size(), sent);
}

void TestHomeTab::loginPointReplies_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<qint64>("booked");
    QTest::addColumn<QString>("alert");
    // Points and the double flag given as texts are read as numbers; the double flag changes the
    // alert's wording.
    QTest::newRow("points as texts") << QByteArray(R"({"point":"300","isDouble":"1"})") << qint64(300)
                                     << "提示 | 完成任务成功,双倍活动获得300Lumbi奖励,详情查看任务记录。";
    QTest::newRow("no points") << QByteArray(R"({"point":0,"isDouble":1})") << qint64(0) << "";
    // A session error books nothing and shows no alert here.
    QTest::newRow("session error") << QByteArray(R"({"error":"session_error"})") << qint64(0) << "";
    QTest::newRow("error text") << QByteArray(R"({"error":"<b>今日已领取</b>"})") << qint64(0)
                                << "提示 | <b>今日已领取</b>";
    QTest::newRow("not JSON") << QByteArray("ok") << qint64(0) << "";
}

void TestHomeTab::loginPointReplies()
{
    QFETCH(QByteArray, reply);
    QFETCH(qint64, booked);
    QFETCH(QString, alert);
    storeAnnouncement(kServerDate);
    DataUtil::wrtiteInteger(1, "is_login_point");
    m_world->sandbox().script(kLoginPoints, ScriptedReply::json(reply));
    const qint64 available = m_world->storedAvailable();
    QVERIFY(showHome());
    QTRY_COMPARE(m_world->sent(kLoginPoints).size(), 1);
    settle();
    QCOMPARE(SignedInWorld::alertTexts(), alert.isEmpty() ? QStringList() : QStringList({alert}));
    QCOMPARE(m_world->storedAvailable(), available + booked);
}

void TestHomeTab::bannerLists_data()
{
    QTest::addColumn<ScriptedReply>("reply"); // empty body: the sandbox's own list
    QTest::addColumn<QStringList>("pictures");
    QTest::addColumn<QStringList>("urls");
    QTest::addColumn<bool>("carousel");
    QTest::newRow("the sandbox's banners")
        << ScriptedReply()
        << QStringList({"%api/upload/activity1.png", "%api/upload/activity2.png", "%api/upload/activity3.png"})
        << QStringList({"%site/t2/huodong.jsp?id=1", "%site/t2/huodong.jsp?id=2", "%site/t2/huodong.jsp?id=3"}) << true;
    // Entries with no, empty or null picture, and non-objects such as 7, are dropped; an entry
    // with a picture but no url keeps an empty url.
    QTest::newRow("without picture or url")
        << ScriptedReply::json(R"([{"url":"http://a/1","picture":"http://127.0.0.1:1/1.png"},{"url":"http://a/2"},)"
                               R"({"picture":"http://127.0.0.1:1/3.png"},{"url":"http://a/4","picture":""},7,)"
                               R"({"picture":null}])")
        << QStringList({"http://127.0.0.1:1/1.png", "http://127.0.0.1:1/3.png"}) << QStringList({"http://a/1", ""})
        << true;
    QTest::newRow("empty list") << ScriptedReply::json("[]") << QStringList() << QStringList() << true;
    // An error object stores empty lists and builds no carousel, while an empty list still builds
    // one.
    QTest::newRow("error object") << ScriptedReply::json(R"({"error":"session_error"})") << QStringList()
                                  << QStringList() << false;
    QTest::newRow("not JSON") << ScriptedReply::raw("<html/>") << QStringList() << QStringList() << false;
}

void TestHomeTab::bannerLists()
{
    QFETCH(ScriptedReply, reply);
    QFETCH(QStringList, pictures);
    QFETCH(QStringList, urls);
    QFETCH(bool, carousel);
    const QString api = m_world->sandbox().apiBase().chopped(1);
    const QString site = QUrl(api).adjusted(QUrl::RemovePath).toString();
    pictures.replaceInStrings("%api", api);
    urls.replaceInStrings("%site", site);
    quiet();
    if (!reply.body.isEmpty())
        m_world->sandbox().script(kBanners, reply);
    QVERIFY(showHome());
    QTRY_COMPARE(m_world->sent(kBanners).size(), 1);
    settle();
    QVERIFY(m_world->sent(kBanners).first().params().isEmpty());
    // The "taskActivity" key holds the fetch time in seconds.
    QCOMPARE(DataUtil::readString("taskActivity"), QString::number(Clock::currentSecsSinceEpoch()));
    QCOMPARE(stored("taskActivity_picture"), pictures);
    QCOMPARE(stored("taskActivity_url"), urls);
    QCOMPARE(bool(home()->pageControlPic()), carousel);
    QCOMPARE(SignedInWorld::alertTexts(), QStringList());
    if (reply.body.isEmpty()) {
        // The pictures come from the sandbox itself, and the carousel opens the links.
        QTRY_VERIFY(home()->pageControlPic()->isBuilt());
        QCOMPARE(home()->pageControlPic()->imageViews().size(), 5);
        QCOMPARE(home()->pageControlPic()->pageArray(), urls);
        QCOMPARE(m_world->sent("upload/activity1.png").size(), 1);
    }
}

void TestHomeTab::bannerWindow_data()
{
    QTest::addColumn<int>("secs");
    QTest::addColumn<int>("requests");
    QTest::newRow("at once") << 0 << 1;
    QTest::newRow("299 s later") << 299 << 1;
    // The banner window is 300 s: a reappearance 299 s later reuses the stored list, 300 s later
    // fetches again.
    QTest::newRow("300 s later") << 300 << 2;
    QTest::newRow("a day later") << int(kDaySecs) << 2;
}

void TestHomeTab::bannerWindow()
{
    QFETCH(int, secs);
    QFETCH(int, requests);
    quiet();
    QVERIFY(showHome());
    QTRY_COMPARE(m_world->sent(kBanners).size(), 1);
    settle();
    m_world->env().clock().advanceSecs(secs);
    UiTest::reappear(home());
    settle();
    QCOMPARE(m_world->sent(kBanners).size(), requests);
    // Within the window the stored list is shown again.
    QVERIFY(home()->pageControlPic());
    // The carousel shows three pages whether fetched again or not.
    QCOMPARE(home()->pageControlPic()->pageArray().size(), 3);
}

void TestHomeTab::oneCarouselAtATime()
{
    quiet();
    QVERIFY(showHome());
    QTRY_VERIFY(home()->pageControlPic() && home()->pageControlPic()->isBuilt());
    QList<QPointer<MyUIPageControlPic>> seen{home()->pageControlPic()};
    // Clock steps of 10, 10, 300, 10 and 300 s after the first fetch reach 320 and 630 s, the only
    // points past a 300 s window, so three requests are sent in all.
    for (int secs : {10, 10, 300, 10, 300}) {
        m_world->env().clock().advanceSecs(secs);
        UiTest::reappear(home());
        settle();
        QTRY_VERIFY(home()->pageControlPic() && home()->pageControlPic()->isBuilt());
        seen.append(home()->pageControlPic());
    }
    QCOMPARE(m_world->sent(kBanners).size(), 3);
    // Later carousels take the pictures from the cache.
    QCOMPARE(m_world->sent("upload/activity2.png").size(), 1);
    QCOMPARE(home()->content()->findChildren<MyUIPageControlPic *>().size(), 1);
    // Each earlier carousel has been deleted, so only the newest pointer is non-null.
    QCOMPARE(seen.count(nullptr), seen.size() - 1);
    QVERIFY(home()->pageControlPic()->isAutoAdvancing());
}

void TestHomeTab::gameButtons_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<QJsonValue>("level");
    QTest::addColumn<QString>("screen"); // empty: the unlock alert
    QTest::newRow("slot machine") << 0 << QJsonValue(1) << "KorTigerMachineViewController";
    QTest::newRow("quiz") << 1 << QJsonValue(1) << "KorGuessForRewordViewController";
    QTest::newRow("discussion plaza") << 2 << QJsonValue(1) << "KorStudentInteractViewController";
    QTest::newRow("rock-paper-scissors, level 3") << 3 << QJsonValue(3) << "";
    // The level counts whether stored as a number or a string: 3 keeps the game locked, 4 opens
    // it.
    QTest::newRow("rock-paper-scissors, level \"3\"") << 3 << QJsonValue("3") << "";
    QTest::newRow("rock-paper-scissors, level 4") << 3 << QJsonValue(4) << "KorCaiQuanViewController";
    QTest::newRow("rock-paper-scissors, level \"4\"") << 3 << QJsonValue("4") << "KorCaiQuanViewController";
}

void TestHomeTab::gameButtons()
{
    QFETCH(int, button);
    QFETCH(QJsonValue, level);
    QFETCH(QString, screen);
    quiet();
    QJsonObject record = m_world->storedUser();
    record.insert("level", level);
    // Stores the user record with the case's level before the home tab reads it.
    QVERIFY(KorBusinessContext::writeUserRecord(record));
    QVERIFY(showHome());
    settle();
    QVERIFY(UiTest::tap(UiTest::find(home()->view(), QString("gameButton%1").arg(button))));
    if (screen.isEmpty()) {
        QVERIFY(SignedInWorld::takeAlert("温馨提示", "该游戏3级后解锁(签到6天即可)"));
        QVERIFY(!m_world->root()->presentedViewController());
        return;
    }
    // Presented over the tab shell, the home tab's stack left as it was.
    QTRY_COMPARE(screenName(m_world->root()->presentedViewController()), screen);
    // The game screen is presented on the root, and the home tab's stack keeps only its root
    // screen.
    QCOMPARE(m_world->visibleScreen(), m_world->root()->presentedViewController());
    QCOMPARE(m_world->tabStack(kHomeTab)->viewControllers().size(), 1);
    QCOMPARE(SignedInWorld::alertTexts(), QStringList());
}

void TestHomeTab::taskButtons_data()
{
    QTest::addColumn<int>("tag");
    QTest::addColumn<QString>("screen");
    QTest::addColumn<int>("markedTab");
    QTest::addColumn<QString>("recordsPage"); // "indexFromMineHomePage"
    QTest::newRow("daily sign-in") << 0 << "KorEverydaySignInViewController" << 2 << "";
    QTest::newRow("daily shake") << 1 << "KorFreeHaveAShakeViewController" << 2 << "";
    QTest::newRow("invitation") << 2 << "KorShare3ViewController" << 2 << "";
    QTest::newRow("exchange records") << 4 << "KorMineMainViewController" << 3 << "2";
    QTest::newRow("task records") << 5 << "KorMineMainViewController" << 3 << "1";
}

void TestHomeTab::taskButtons()
{
    QFETCH(int, tag);
    QFETCH(QString, screen);
    QFETCH(int, markedTab);
    QFETCH(QString, recordsPage);
    quiet();
    QVERIFY(showHome());
    settle();
    // While the home tab is current its own tab button is disabled.
    QCOMPARE(tabsEnabled(), QList<bool>({false, true, true, true, true}));
    QVERIFY(tapTask(tag));
    // Pushed onto the home tab's own stack; the shell only draws another tab as chosen.
    QTRY_COMPARE(screenName(m_world->tabStack(kHomeTab)->topViewController()), screen);
    QCOMPARE(m_world->tabStack(kHomeTab)->viewControllers().size(), 2);
    QCOMPARE(m_world->tabs()->currentIndex(), kHomeTab);
    QList<bool> enabled(5, true);
    // The tapped button disables the tab it marks, though the current tab stays home.
    enabled[markedTab] = false;
    QCOMPARE(tabsEnabled(), enabled);
    QCOMPARE(KorBusinessContext::sharedInstance().sendDictionaryData.value("indexFromMineHomePage").toString(),
             recordsPage);
}

void TestHomeTab::doTaskButton_data()
{
    QTest::addColumn<QByteArray>("tasks");
    QTest::newRow("two tasks") << QByteArray(R"([{"id":"215","state":"1","title":"渠道甲","key":"kA"},)"
                                             R"({"id":"211","state":"1","title":"渠道乙","key":"kB"}])");
    QTest::newRow("no task") << QByteArray("[]");
}

void TestHomeTab::doTaskButton()
{
    QFETCH(QByteArray, tasks);
    quiet();
    QVERIFY(Task::storeReply(QString::fromUtf8(tasks)));
    // currentIndex is preset to 7 and must still be 7 after the tap.
    DataUtil::wrtiteInteger(7, "currentIndex");
    // Clears the hand-over keys, so only the tap can write them.
    for (const char *key : {"indexId", "taskKey", "taskName", "taskId"})
        DataUtil::removeString(QString::fromLatin1(key));
    QVERIFY(showHome());
    settle();
    QVERIFY(tapTask(3));
    // The tab at index 2 is disabled even when there is no task to open.
    QCOMPARE(tabsEnabled(), QList<bool>({true, true, false, true, true}));
    if (tasks == "[]") {
        QCOMPARE(m_world->tabStack(kHomeTab)->viewControllers().size(), 1);
        QVERIFY(!DataUtil::readString("indexId"));
        return;
    }
    QTRY_VERIFY(qobject_cast<KorQuDao2ViewController *>(m_world->tabStack(kHomeTab)->topViewController()));
    // The first stored task, kA with id 215, is handed over, though it does not have the lowest
    // id.
    QCOMPARE(DataUtil::readString("indexId"), "kA");
    QCOMPARE(DataUtil::readString("taskKey"), "kA");
    QCOMPARE(DataUtil::readString("taskName"), "渠道甲");
    QCOMPARE(DataUtil::readString("taskId"), "215");
    QCOMPARE(DataUtil::readInteger("currentIndex"), 7);
    // The screen shows the task it was handed, with the look of the earn list's last row.
    auto *channel = qobject_cast<KorQuDao2ViewController *>(m_world->tabStack(kHomeTab)->topViewController());
    // Loads the view before its labels are read.
    channel->view();
    QCOMPARE(channel->strCurrentTaskId(), QString("215"));
    QCOMPARE(UiTest::find<QLabel>(channel, "taskNameLabel")->text(), QString("渠道甲"));
    QCOMPARE(UiTest::find<QLabel>(channel, "taskValueLabel")->text(), QString("60万+"));
}

void TestHomeTab::rendersTheHomeTab()
{
    quiet();
    // Nothing stores a push token, and the upload is never made.
    DataUtil::wrtiteString(QString("token"), "deviceToken");
    QVERIFY(showHome());
    QTRY_VERIFY(home()->pageControlPic() && home()->pageControlPic()->isBuilt());
    settle();
    // The stored token is not uploaded.
    QCOMPARE(m_world->sent("apipush_inserttoken").size(), 0);
    QCOMPARE(SignedInWorld::alertTexts(), QStringList());
    // Every game and task button image, plain and selected, must be present.
    for (const char *name : {"laohuji.png",
                             "laohuji_selected.png",
                             "jingcai.png",
                             "jingcai_selected.png",
                             "hudongguangchang.png",
                             "hudongguangchang_selected.png",
                             "caiquan.png",
                             "caiquan_selected.png",
                             "meiriqiandao.png",
                             "meiriqiandao_selected.png",
                             "meiriyiyao.png",
                             "meiriyiyao_selected.png",
                             "tuijianrenwu.png",
                             "tuijianrenwu_selected.png",
                             "zuorenwu.png",
                             "zuorenwu_selected.png",
                             "duihuanjilu_unselected.png",
                             "duihuanjilu_selected.png",
                             "renwujilu_unselected.png",
                             "renwujilu_selected.png"})
        QVERIFY2(Images::exists(QString::fromLatin1(name)), name);
    // The task buttons fill the space below the games, three rows of two.
    QWidget *last = UiTest::find(home()->view(), "taskButton5");
    QCOMPARE(last->geometry(), QRect(163, 174, 152, 82));
    QCOMPARE(home()->taskScrollView()->contentSize(), QSizeF(320, 246));
    QVERIFY(!UiTest::screenshot(m_world->window(), "hometab").isEmpty());
}

QTEST_MAIN(TestHomeTab)
#include "tst_hometab.moc"
