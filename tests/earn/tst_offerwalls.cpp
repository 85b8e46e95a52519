/*
 * Tests the channel screen for offer walls 211 to 230: which walls build an SDK wall and with
 * which identifiers, when the channel's marker is written through QudaoUtil::getSelectPoint, and
 * how the app-list button answers ids outside that range. Further cases cover the screen's icon,
 * value and layout, the way to the invitation page and back, identifiers overridden from an ini
 * file, and the desktop wall that credits through the sandbox server or a points balance file.
 * Cases that need a RecordingOfferWall install it before opening the channel; the others use the
 * wall the set-up installed, which theInstalledWallOpens puts back after changing it.
 */
#include "EarnSteps.h"
#include "SignedInTest.h"

#include "earn/KorShare3ViewController.h"
#include "earn/OfferWallSettings.h"
#include "earn/QudaoUtil.h"
#include "platform/Button.h"
#include "platform/sdk/OfferWallDesktop.h"
#include "platform/sdk/OfferWallFake.h"
#include "platform/sdk/OfferWallScreen.h"

#include "platform/AppPaths.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QScopeGuard>
#include <QSettings>

using Sandbox::ScriptedReply;

class TestOfferWalls : public SignedInTest
{
    Q_OBJECT
protected:
    // Stores the current seconds under "system_offer_time" and then shows the Earn tab; a false
    // result fails the case.
    void afterStart() override
    {
        DataUtil::wrtiteString(QString::number(Clock::currentSecsSinceEpoch()), "system_offer_time");
        QVERIFY(showEarnTab(*m_world));
    }

private slots:
    void everyWall_data();
    void everyWall();
    void outsideTheWallRange_data();
    void outsideTheWallRange();
    void showCallbacksOnlyLog_data();
    void showCallbacksOnlyLog();
    void channelScreenLooks_data();
    void channelScreenLooks();
    void recruitingLabelOpensTheInvitation();
    void invitationPageLeadsBack();
    void settingsFileReplacesIdentifiers();

    void desktopServerWallCreditsThroughTheServer();
    void desktopWallShowsItsName_data();
    void desktopWallShowsItsName();
    void desktopPointsWallReportsToTheApplication();
    void desktopPointsOutliveTheApp();
    void desktopSelfPushingWallIsPushed();
    void desktopCreditGoesOnlyToLoopback();
    void theInstalledWallOpens_data();
    void theInstalledWallOpens();

private:
    // Opens the channel titled "渠道" plus the id at the given list index, and calls view() so later
    // lookups work on the screen's view.
    KorQuDao2ViewController *open(const QString &wallId, int index = 1)
    {
        KorQuDao2ViewController *screen = openChannel(*m_world, wallId, "渠道" + wallId, index);
        if (screen)
            screen->view();
        return screen;
    }
};

// roles lists the identifier keys in the order the setup holds them. marker says when the
// channel's marker appears: "before" the wall's show callback runs, "after" it, "none" for no SDK
// and no marker, and "only" for a marker with no SDK (228).
void TestOfferWalls::everyWall_data()
{
    QTest::addColumn<int>("wall");
    QTest::addColumn<QStringList>("roles");
    QTest::addColumn<QString>("marker");
    QTest::newRow("211") << 211 << QStringList{"appId", "appSecret"} << "before";
    QTest::newRow("212") << 212 << QStringList{"publisherId", "appSecret"} << "after";
    QTest::newRow("213") << 213 << QStringList{"userAppId", "developerId", "appKey"} << "before";
    QTest::newRow("214") << 214 << QStringList{} << "none";
    QTest::newRow("215") << 215 << QStringList{"publisherId"} << "before";
    QTest::newRow("216") << 216 << QStringList{"publisherId"} << "before";
    QTest::newRow("217") << 217 << QStringList{} << "none";
    QTest::newRow("218") << 218 << QStringList{"appKey"} << "after";
    QTest::newRow("219") << 219 << QStringList{"publisherId"} << "before";
    // 220 to 222 build no wall and set no marker.
    for (int id : {220, 221, 222})
        QTest::addRow("%d", id) << id << QStringList{} << "none";
    QTest::newRow("223") << 223 << QStringList{"id"} << "after";
    QTest::newRow("224") << 224 << QStringList{} << "none";
    QTest::newRow("225") << 225 << QStringList{"appId"} << "before";
    QTest::newRow("226") << 226 << QStringList{"appId", "secretKey"} << "before";
    QTest::newRow("227") << 227 << QStringList{"appId", "appSecret"} << "after";
    QTest::newRow("228") << 228 << QStringList{} << "only";
    QTest::newRow("229") << 229 << QStringList{"siteId", "siteKey", "campaignId"} << "after";
    QTest::newRow("230") << 230 << QStringList{"appKey"} << "before";
}

void TestOfferWalls::everyWall()
{
    QFETCH(int, wall);
    QFETCH(QStringList, roles);
    QFETCH(QString, marker);
    const QString id = QString::number(wall);
    RecordingOfferWall::install();
    // Starts as "unset" so a show callback that never runs stays apart from both "true" and
    // nullopt.
    std::optional<QString> markerAtShow = QString("unset");
    RecordingOfferWall::setOnShow([&](RecordingOfferWall *) { markerAtShow = QudaoUtil::getSelectPoint(id); });

    KorQuDao2ViewController *screen = open(id);
    // Only "before" and "after" rows build exactly one fake; the others build none.
    const bool hasSdk = marker == "before" || marker == "after";
    QCOMPARE(RecordingOfferWall::all().size(), hasSdk ? 1 : 0);
    RecordingOfferWall *fake = RecordingOfferWall::last();
    if (hasSdk) {
        const OfferWallSetup &setup = fake->setup();
        QCOMPARE(setup.wallId, wall);
        QCOMPARE(setup.userId, m_world->user().id); // 218 learns it from its delegate
        QStringList given;
        for (const auto &pair : setup.identifiers) {
            given << pair.first;
            QVERIFY(!pair.second.isEmpty());
            // Each identifier is non-empty and equals the settings' value for that wall and role.
            QCOMPARE(pair.second, OfferWallSettings::instance().identifier(wall, pair.first));
        }
        QCOMPARE(given, roles);
        QCOMPARE(setup.network, OfferWallSettings::instance().name(wall));
        // Only 218, 226 and 229 keep a live delegate.
        QCOMPARE(setup.liveDelegate() != nullptr, wall == 218 || wall == 226 || wall == 229);
        QVERIFY(fake->openings().isEmpty()); // initialisation opens nothing
    }
    QVERIFY(!QudaoUtil::getSelectPoint(id)); // nor does it set the marker

    Button *button = screen->appListBtn();
    QVERIFY(UiTest::tap(button));
    QCOMPARE(button->title(Button::Normal), QString("应用列表"));
    if (hasSdk) {
        QCOMPARE(fake->openings().size(), 1);
        QCOMPARE(fake->openings().first().host.data(), m_world->tabs());
        // At show time the marker is already "true" for "before" rows and not yet set for "after"
        // rows.
        QCOMPARE(markerAtShow, marker == "before" ? std::optional<QString>("true") : std::nullopt);
    }
    QCOMPARE(QudaoUtil::getSelectPoint(id), marker == "none" ? std::nullopt : std::optional<QString>("true"));

    // The wall opens again on every tap; the marker is a flag, not a count.
    QVERIFY(UiTest::tap(button));
    if (hasSdk)
        QCOMPARE(fake->openings().size(), 2);
    QCOMPARE(QudaoUtil::getSelectPoint(id), marker == "none" ? std::nullopt : std::optional<QString>("true"));
    QCOMPARE(RecordingOfferWall::all().size(), hasSdk ? 1 : 0);
}

void TestOfferWalls::outsideTheWallRange_data()
{
    QTest::addColumn<QString>("wallId");
    QTest::newRow("210") << "210";
    QTest::newRow("231") << "231";
    QTest::newRow("not a number") << "abc";
    QTest::newRow("missing") << "";
}

// Ids 210, 231, a non-number and the empty string make the tap retitle the button "维护中";
// reappearing titles it "应用列表" again. No wall is built and no request is sent.
void TestOfferWalls::outsideTheWallRange()
{
    QFETCH(QString, wallId);
    RecordingOfferWall::install();
    KorQuDao2ViewController *screen = open(wallId);
    Button *button = screen->appListBtn();
    QCOMPARE(button->title(Button::Normal), QString("应用列表")); // the appearance titles it again
    QVERIFY(UiTest::tap(button));
    QCOMPARE(button->title(Button::Normal), QString("维护中"));
    UiTest::reappear(screen);
    QCOMPARE(button->title(Button::Normal), QString("应用列表"));
    QVERIFY(UiTest::tap(button));
    QCOMPARE(button->title(Button::Normal), QString("维护中"));
    QVERIFY(RecordingOfferWall::all().isEmpty());
    QVERIFY(m_world->sandbox().requests().isEmpty());
}

void TestOfferWalls::showCallbacksOnlyLog_data()
{
    QTest::addColumn<int>("wall");
    QTest::addColumn<int>("errorCode");
    QTest::addColumn<QString>("line");
    QTest::newRow("211 shown") << 211 << 0 << "积分墙已经展示";
    QTest::newRow("216 shown") << 216 << 0 << "Initialization successfully!";
    QTest::newRow("216 failed") << 216 << 7 << "Initialization error, because 7";
}

// The show callback only writes a log line; with 216 and error code 7 the line is "Initialization
// error, because 7", and no alert opens.
void TestOfferWalls::showCallbacksOnlyLog()
{
    QFETCH(int, wall);
    QFETCH(int, errorCode);
    QFETCH(QString, line);
    RecordingOfferWall::install();
    RecordingOfferWall::setShowErrorCode(errorCode);
    KorQuDao2ViewController *screen = open(QString::number(wall));
    QVERIFY(UiTest::tap(screen->appListBtn()));
    QVERIFY(m_world->env().logLines().contains(line));
    // A wall that failed to show was still marked: the next appearance asks the server.
    QCOMPARE(QudaoUtil::getSelectPoint(QString::number(wall)), std::optional<QString>("true"));
    QVERIFY(!Alert::topAlert());
}

// The index picks the channel's icon and value; index 17 is past the list, so the pixmap is null
// and the value empty.
void TestOfferWalls::channelScreenLooks_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("icon");
    QTest::addColumn<QString>("value");
    QTest::newRow("0") << 0 << "icon_zhaopin.png"
                       << "100万+";
    QTest::newRow("1: one icon ahead of the list") << 1 << "icon_renwu2.png"
                                                   << "50万+";
    QTest::newRow("12") << 12 << "icon_renwu11.png"
                        << "90万+";
    QTest::newRow("15") << 15 << "icon_renwu2.png"
                        << "98万+";
    QTest::newRow("16") << 16 << "icon_renwu4.png"
                        << "98万+";
    QTest::newRow("17: past the list") << 17 << ""
                                       << "";
}

void TestOfferWalls::channelScreenLooks()
{
    QFETCH(int, index);
    QFETCH(QString, icon);
    QFETCH(QString, value);
    RecordingOfferWall::install();
    KorQuDao2ViewController *screen = open("212", index);
    const QPixmap shown = UiTest::find<QLabel>(screen, "taskIcon")->pixmap();
    if (icon.isEmpty())
        QVERIFY(shown.isNull());
    else
        QCOMPARE(shown.toImage(), Images::image(icon).toImage());
    QCOMPARE(UiTest::find<QLabel>(screen, "taskValueLabel")->text(), value);
    QCOMPARE(UiTest::find<QLabel>(screen, "taskNameLabel")->text(), QString("渠道212"));
    QCOMPARE(UiTest::find<QLabel>(screen, "topBarTitle")->text(), QString("任务"));
    // The button's frame is fixed, whatever the index.
    QCOMPARE(screen->appListBtn()->geometry(), QRect(110, 230, 100, 30));
}

// The recruit label pushes the invitation page; popping it without animation and tapping back
// returns to the Earn tab.
void TestOfferWalls::recruitingLabelOpensTheInvitation()
{
    RecordingOfferWall::install();
    KorQuDao2ViewController *screen = open("212");
    QVERIFY(UiTest::tap(UiTest::find(screen, "recruitLabel")));
    earnStack(*m_world)->finishTransition();
    QVERIFY(qobject_cast<KorShare3ViewController *>(earnStack(*m_world)->topViewController()));
    earnStack(*m_world)->popViewController(false);
    QVERIFY(UiTest::tap(UiTest::find(screen, "backButton")));
    earnStack(*m_world)->finishTransition();
    QCOMPARE(earnStack(*m_world)->topViewController(), earnTab(*m_world));
}

// The stack holds the Earn tab, the channel and the invitation; the page's own back button returns
// to the channel, leaving two.
void TestOfferWalls::invitationPageLeadsBack()
{
    RecordingOfferWall::install();
    KorQuDao2ViewController *screen = open("212");
    QVERIFY(UiTest::tap(UiTest::find(screen, "recruitLabel")));
    earnStack(*m_world)->finishTransition();
    ViewController *invitation = earnStack(*m_world)->topViewController();
    QVERIFY(qobject_cast<KorShare3ViewController *>(invitation));
    QCOMPARE(earnStack(*m_world)->viewControllers().size(), 3);
    UiTest::screenshot(m_world->window(), "invitation-from-channel");
    QVERIFY(UiTest::tap(UiTest::find(invitation->view(), "backButton")));
    earnStack(*m_world)->finishTransition();
    QCOMPARE(earnStack(*m_world)->topViewController(), screen);
    QCOMPARE(earnStack(*m_world)->viewControllers().size(), 2);
    QTRY_VERIFY(screen->view()->isVisible());
}

void TestOfferWalls::settingsFileReplacesIdentifiers()
{
    const QString ini = m_world->env().home() + "/walls.ini";
    {
        QSettings settings(ini, QSettings::IniFormat);
        settings.setValue("211/appSecret", "00000000000000aa");
        settings.setValue("211/name", "Our Network");
    }
    QVERIFY(OfferWallSettings::instance().loadOverrides(ini));
    // A missing file loads nothing and returns false.
    QVERIFY(!OfferWallSettings::instance().loadOverrides(ini + ".missing"));
    RecordingOfferWall::install();
    open("211");
    const OfferWallSetup &setup = RecordingOfferWall::last()->setup();
    // The overridden appSecret and name replace the defaults, while appId, not in the file, keeps
    // its default.
    QCOMPARE(setup.identifier("appSecret"), QString("00000000000000aa"));
    QCOMPARE(setup.identifier("appId"), OfferWallSettings::defaults().identifier(211, "appId"));
    QCOMPARE(setup.network, QString("Our Network"));
}

// With no fake installed the channel opens the desktop wall, which credits the server (300 here)
// without a select/point request; closing it makes the channel ask once, book 300 and set the
// marker to "false".
void TestOfferWalls::desktopServerWallCreditsThroughTheServer()
{
    KorQuDao2ViewController *screen = open("212", 1);
    const qint64 before = m_world->storedAvailable();
    QVERIFY(UiTest::tap(screen->appListBtn()));
    auto *wall = qobject_cast<OfferWallScreen *>(UiTest::visibleScreen(m_world->root()));
    QVERIFY(wall);
    QTRY_VERIFY(wall->appearance() == ViewController::Appearance::Appeared);
    QCOMPARE(UiTest::find<QLabel>(wall, "wallNetwork")->text(), OfferWallSettings::instance().name(212));
    QCOMPARE(UiTest::find<QLabel>(wall, "wallUser")->text(), "用户 ID：" + m_world->user().id);
    QVERIFY(!UiTest::screenshot(m_world->window(), "offer_wall_212").isEmpty());

    // The network tells the server; the application learns of it when the channel reappears.
    QVERIFY(UiTest::tap(UiTest::find(wall, "completeOffer0")));
    QTRY_COMPARE(m_world->serverAvailable(), qint64(300));
    QTRY_COMPARE(UiTest::find<QLabel>(wall, "wallStatus")->text(), QString("任务完成：+300，返回应用后领取"));
    QVERIFY(m_world->sandbox().requestsTo("select/point").isEmpty());
    QVERIFY(UiTest::tap(UiTest::find(wall, "closeWallButton")));
    QTRY_COMPARE(m_world->sandbox().requestsTo("select/point").size(), 1);
    QTRY_VERIFY(Alert::topAlert());
    QVERIFY(SignedInWorld::takeAlert("提示", "完成体验应用任务成功,获得300Lumbi奖励。"));
    QCOMPARE(m_world->storedAvailable(), before + 300);
    QCOMPARE(QudaoUtil::getSelectPoint("212"), std::optional<QString>("false"));
}

void TestOfferWalls::desktopWallShowsItsName_data()
{
    QTest::addColumn<int>("wall");
    QTest::newRow("211, class operations") << 211;
    QTest::newRow("212, a manager and a wall class") << 212;
    QTest::newRow("226, a points controller") << 226;
}

// For three wall kinds the shown wall names itself by the settings' name; no visible label other
// than wallUser may contain "积分墙", the wall's number or its kind's name.
void TestOfferWalls::desktopWallShowsItsName()
{
    QFETCH(int, wall);
    KorQuDao2ViewController *screen = open(QString::number(wall));
    QVERIFY(screen->wall());
    const OfferWallKind kind = screen->wall()->setup().kind;
    QVERIFY(UiTest::tap(screen->appListBtn()));
    m_world->root()->finishTransition();
    auto *shown = qobject_cast<OfferWallScreen *>(UiTest::visibleScreen(m_world->root()));
    QVERIFY(shown);
    QTRY_VERIFY(shown->appearance() == ViewController::Appearance::Appeared);
    const QString name = OfferWallSettings::instance().name(wall);
    auto *nameLabel = UiTest::find<QLabel>(shown, "wallName");
    QVERIFY(nameLabel);
    QCOMPARE(nameLabel->text(), name);
    // Nothing of how the wall is built or numbered inside the app.
    for (QLabel *label : shown->view()->findChildren<QLabel *>()) {
        if (!label->isVisible() || label->objectName() == "wallUser")
            continue;
        QVERIFY2(!label->text().contains("积分墙") && !label->text().contains(QString::number(wall))
                     && !label->text().contains(offerWallKindName(kind), Qt::CaseInsensitive),
                 qPrintable(label->text()));
    }
}

// At index 5, wall 226's completeOffer1 reports 200, which is consumed at once, booked by a finish
// report and leaves the wall's balance and the ledger's score at 0.
void TestOfferWalls::desktopPointsWallReportsToTheApplication()
{
    KorQuDao2ViewController *screen = open("226", 5);
    QVERIFY(!UiTest::screenshot(m_world->window(), "channel_226").isEmpty());
    QVERIFY(UiTest::tap(screen->appListBtn()));
    auto *wall = qobject_cast<OfferWallScreen *>(UiTest::visibleScreen(m_world->root()));
    QVERIFY(wall);
    QTRY_VERIFY(wall->appearance() == ViewController::Appearance::Appeared);
    QVERIFY(UiTest::tap(UiTest::find(wall, "completeOffer1")));
    // Balance reported, consumed at once and booked by a finish report.
    QCOMPARE(screen->wall()->consumed(), QList<int>{200});
    QTRY_VERIFY(Alert::topAlert());
    QVERIFY(SignedInWorld::takeAlert("提示", "完成体验应用任务成功,获得200Lumbi奖励。"));
    QCOMPARE(m_world->serverAvailable(), qint64(200));
    QCOMPARE(qobject_cast<DesktopOfferWall *>(screen->wall())->balance(), 0);
    QCOMPARE(screen->ledger()->currentScore(), 0);
}

void TestOfferWalls::desktopPointsOutliveTheApp()
{
    // Earned on the wall, then the app ended before it heard of them.
    {
        // A wall built with no parent completes offer 0 and holds 300 when it is destroyed at the
        // end of the block.
        OfferWallSetup setup;
        setup.wallId = 226;
        setup.userId = m_world->user().id;
        setup.kind = OfferWallKind::PointsController;
        DesktopOfferWall wall(setup, nullptr);
        wall.completeOffer(0);
        QCOMPARE(wall.balance(), 300);
    }
    const QString statement = QDir(AppPaths::deviceDir()).filePath("offer-walls.json");
    // The statement file must give no read or write rights to group or others.
    const auto othersMay = QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther;
    QVERIFY(QFile::exists(statement));
    QCOMPARE(QFile::permissions(statement) & othersMay, QFileDevice::Permissions());
    // The next time the wall starts it tells the app, which books them.
    KorQuDao2ViewController *screen = open("226", 5);
    QCOMPARE(screen->wall()->consumed(), QList<int>{300});
    QTRY_VERIFY(Alert::topAlert());
    QVERIFY(SignedInWorld::takeAlert("提示", "完成体验应用任务成功,获得300Lumbi奖励。"));
    QCOMPARE(m_world->serverAvailable(), qint64(300));
    QCOMPARE(qobject_cast<DesktopOfferWall *>(screen->wall())->balance(), 0);
    // Another user on the same phone has a balance of their own.
    OfferWallSetup other;
    other.wallId = 226;
    other.userId = "another";
    other.kind = OfferWallKind::PointsController;
    QCOMPARE(DesktopOfferWall(other, nullptr).balance(), 0);
}

// Wall 223 pushes its own screen on the root stack; closing it returns to the tabs, and the
// channel's reappearance asks for its points once.
void TestOfferWalls::desktopSelfPushingWallIsPushed()
{
    KorQuDao2ViewController *screen = open("223");
    QVERIFY(UiTest::tap(screen->appListBtn()));
    NavigationController *root = m_world->root();
    root->finishTransition();
    QVERIFY(qobject_cast<OfferWallScreen *>(root->topViewController()));
    QVERIFY(UiTest::tap(UiTest::find(root->topViewController(), "closeWallButton")));
    root->finishTransition();
    QCOMPARE(root->topViewController(), m_world->tabs());
    // Closing the wall shows the channel again, which asks for the wall's points.
    QTRY_COMPARE(m_world->sandbox().requestsTo("select/point").size(), 1);
}

// A credit URL whose host is not loopback is not reported to: completing an offer sets the status
// shown below and logs the refusal.
void TestOfferWalls::desktopCreditGoesOnlyToLoopback()
{
    OfferWallSetup setup;
    setup.wallId = 212;
    setup.userId = "7";
    setup.creditUrl = QUrl("http://lumeno.example/sandbox/credit");
    DesktopOfferWall wall(setup, nullptr);
    QString status;
    connect(&wall, &DesktopOfferWall::statusChanged, this, [&status](const QString &s) { status = s; });
    wall.completeOffer(0);
    QCOMPARE(status, QString("无法上报：广告平台服务器不可用"));
    QVERIFY(m_world->env().logLines().contains("offer wall 212: credit report only goes to a loopback server"));
}

QTEST_MAIN(TestOfferWalls)
#include "tst_offerwalls.moc"

void TestOfferWalls::theInstalledWallOpens_data()
{
    QTest::addColumn<QString>("installed");
    QTest::addColumn<QString>("opens");
    QTest::newRow("the desktop's, as set up") << "desktop"
                                              << "desktop";
    QTest::newRow("a test's fake over it") << "fake"
                                           << "fake";
    QTest::newRow("the fake removed again") << "fake removed"
                                            << "desktop";
    QTest::newRow("none set up") << "none"
                                 << "nothing";
}

// "fake" installs the recording factory; "fake removed" clears it with setFactory({}), so the
// default desktop wall is built; "none" clears the default factory, so the wall opens nothing on
// screen and logs that none is installed.
void TestOfferWalls::theInstalledWallOpens()
{
    QFETCH(QString, installed);
    QFETCH(QString, opens);
    if (installed.startsWith("fake"))
        RecordingOfferWall::install();
    if (installed == "fake removed")
        OfferWall::setFactory({});
    if (installed == "none")
        OfferWall::setDefaultFactory({});
    // What the set-up installed stays for the next cases.
    const auto setUpAgain = qScopeGuard([] { DesktopOfferWall::install(); });
    KorQuDao2ViewController *screen = open("211");
    QVERIFY(screen->wall());
    QCOMPARE(qobject_cast<DesktopOfferWall *>(screen->wall()) != nullptr, opens == "desktop");
    QCOMPARE(qobject_cast<RecordingOfferWall *>(screen->wall()) != nullptr, opens == "fake");
    QVERIFY(UiTest::tap(screen->appListBtn()));
    m_world->root()->finishTransition();
    // In every row the wall counts one opening, including when nothing is installed.
    QCOMPARE(screen->wall()->openings().size(), 1);
    QCOMPARE(qobject_cast<OfferWallScreen *>(UiTest::visibleScreen(m_world->root())) != nullptr, opens == "desktop");
    QCOMPARE(m_world->env().logLines().filter("no offer wall is installed").size(), opens == "nothing" ? 1 : 0);
}
