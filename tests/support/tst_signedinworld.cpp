/*
 * Checks the starting state that the m_world fixture gives every screen test: a signed-in user
 * whose id agrees across the stored user, the business context and the stored "userId", and the
 * delegate's tab bar in a visible window on the exchange tab. At that start no request has been
 * sent, none is in flight and no alert has been shown. The other slots check that later requests
 * carry the session and that each tab shows its screen. They also check that back deletes a pushed
 * screen, that alerts are recorded and taken by exact title and message, and that relaunch keeps
 * stored strings but rebuilds in-memory config.
 */
#include "SignedInTest.h"

#include "earn/KorZhuanViewController.h"
#include "net/HttpUtil.h"
#include "platform/Alert.h"
#include "platform/PlaceholderViewController.h"
#include "store/AppConfig.h"
#include "store/DataUtil.h"
#include "store/JsonValue.h"
#include "store/KorBusinessContext.h"
#include "ui/MyTabBarViewController.h"

#include <QPointer>
#include <QtTest>

// The world every screen test starts from: what it promises must hold, or every screen test
// built on it tests something else.
class TestSignedInWorld : public SignedInTest
{
    Q_OBJECT
private slots:
    void signedInAtTheDelegatesTabs();
    void nextRequestsCarryTheSession();
    void showTab_data();
    void showTab();
    void backDeletesTheScreen();
    void alerts();
    void relaunchKeepsTheStoreAndSignsInAgain();
};

void TestSignedInWorld::signedInAtTheDelegatesTabs()
{
    const QString id = m_world->user().id;
    QVERIFY(!id.isEmpty());
    QCOMPARE(JsonValue::textOr(m_world->storedUser().value("id")), id);
    QCOMPARE(JsonValue::textOr(KorBusinessContext::sharedInstance().userDic.value("id")), id);
    // readString returns an optional, so id is wrapped to compare; a missing key gives nullopt and
    // fails instead of matching an empty string.
    QCOMPARE(DataUtil::readString("userId"), std::optional<QString>(id));
    QVERIFY(m_world->tabs());
    QCOMPARE(m_world->tabs(), KorAppDelegate::shared()->tabBarViewController.data());
    // The root stack holds the tab bar alone, so nothing from signing in is left pushed over it.
    QCOMPARE(m_world->root()->viewControllers().size(), 1);
    // A user who has exchanged nothing is shown the exchange tab.
    QCOMPARE(m_world->tabs()->currentIndex(), 1);
    QCOMPARE(m_world->visibleScreen(), m_world->tabRoot<ViewController>(1));
    QVERIFY(m_world->window()->isVisible());
    // An empty request log and a zero in-flight count let each test's sent() checks count only the
    // requests that test causes.
    QVERIFY(m_world->sandbox().requests().isEmpty());
    QCOMPARE(HttpUtil::inFlightCount(), 0);
    QVERIFY(SignedInWorld::alertTexts().isEmpty());
}

void TestSignedInWorld::nextRequestsCarryTheSession()
{
    DataUtil::removeString("system_offer_time"); // the earn tab fetches its list
    QVERIFY(m_world->showTab<KorZhuanViewController>(2));
    // Polled because the list fetch goes out after showTab returns; exactly one request to
    // "tasks/ios" must be logged.
    QTRY_COMPARE(m_world->sent("tasks/ios").size(), 1);
    const auto request = m_world->sent("tasks/ios").first();
    // The request must carry a JSESSIONID cookie, and the sandbox must tie it to the signed-in
    // user's id.
    QVERIFY(request.cookie("JSESSIONID"));
    QCOMPARE(request.sessionUser, m_world->user().id);
}

void TestSignedInWorld::showTab_data()
{
    // Each row pairs a tab index with the class name expected at that tab's root; tab 1 is already
    // selected at start, so its row checks that showing the current tab still works.
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("screen");
    QTest::newRow("home") << 0 << "KorHomePageViewController";
    QTest::newRow("exchange, already shown") << 1 << "KorExchangeMainViewController";
    QTest::newRow("earn") << 2 << "KorZhuanViewController";
    QTest::newRow("mine") << 3 << "KorMineHomePageViewController";
    QTest::newRow("other") << 4 << "KorOtherViewController";
}

void TestSignedInWorld::showTab()
{
    QFETCH(int, tab);
    QFETCH(QString, screen);
    ViewController *shown = m_world->showTab(tab);
    QVERIFY(shown);
    QCOMPARE(shown, m_world->tabRoot<ViewController>(tab));
    QCOMPARE(m_world->visibleScreen(), shown);
    QCOMPARE(m_world->tabs()->currentIndex(), tab);
    QVERIFY(shown->view()->isVisible());
    // A screen not linked into this test stands in under its class name.
    const auto *placeholder = qobject_cast<PlaceholderViewController *>(shown);
    // A placeholder reports the class name it was made for, any other screen its real meta-object
    // name, so both kinds match the row's name.
    QCOMPARE(placeholder ? placeholder->className() : QString::fromLatin1(shown->metaObject()->className()), screen);
}

void TestSignedInWorld::backDeletesTheScreen()
{
    QVERIFY(m_world->showTab(2));
    // QPointer turns null when the controller is destroyed, so the check after back() can see the
    // deletion without touching freed memory.
    QPointer<ViewController> pushed = new ViewController;
    m_world->tabStack(2)->pushViewController(pushed, false);
    QCOMPARE(m_world->visibleScreen(), pushed.data());
    // back() must destroy the pushed controller, not just hide it, and leave the tab's root
    // visible again.
    m_world->back();
    QVERIFY(!pushed);
    QCOMPARE(m_world->visibleScreen(), m_world->tabRoot<ViewController>(2));
}

void TestSignedInWorld::alerts()
{
    Alert::show("甲", "一", {"确定"});
    Alert::show("乙", "二", {"确定"});
    // Alerts are recorded in the order shown, each as "title | message".
    QCOMPARE(SignedInWorld::alertTexts(), (QStringList{"甲 | 一", "乙 | 二"}));
    // takeAlert needs title and message to match the same recorded alert; a crossed pair takes
    // nothing and leaves both recorded.
    QVERIFY(!SignedInWorld::takeAlert("乙", "一"));
    QCOMPARE(SignedInWorld::alertTexts().size(), 2);
    // Alerts can be taken in any order; each taken one is removed, so taking the same alert twice
    // fails.
    QVERIFY(SignedInWorld::takeAlert("乙", "二"));
    QVERIFY(SignedInWorld::takeAlert("甲", "一"));
    QVERIFY(!SignedInWorld::takeAlert("甲", "一"));
}

void TestSignedInWorld::relaunchKeepsTheStoreAndSignsInAgain()
{
    QVERIFY(m_world->showTab(2));
    QPointer<MyTabBarViewController> before = m_world->tabs();
    DataUtil::wrtiteString("kept", "worldCheck");
    AppConfig::instance().requestTimeoutMs = 1234; // in memory only
    // Relaunch must destroy the old tab bar and keep what DataUtil stored. It rebuilds AppConfig,
    // so the in-memory timeout is lost and serverRoot points at the sandbox again. It opens on the
    // exchange tab even though tab 2 was shown, with an empty request log.
    QVERIFY(m_world->relaunch());
    QVERIFY(!before);
    QCOMPARE(DataUtil::readString("worldCheck"), std::optional<QString>("kept"));
    QVERIFY(AppConfig::instance().requestTimeoutMs != 1234);
    QCOMPARE(AppConfig::instance().serverRoot, m_world->sandbox().serverRoot());
    QCOMPARE(m_world->tabs()->currentIndex(), 1);
    QVERIFY(m_world->sandbox().requests().isEmpty());
}

QTEST_MAIN(TestSignedInWorld)
#include "tst_signedinworld.moc"
