#include "HostileReplies.h"
#include "SignedInWorld.h"
#include "UiTest.h"

#include "platform/NavigationController.h"
#include "platform/ScreenFactory.h"
#include "store/AppConfig.h"

#include <QtTest>

using Sandbox::ScriptedReply;

namespace {
// An endpoint and the screen that calls it as soon as it is shown, pushed on a tab.
struct Caller {
    const char *endpoint;
    const char *screen;
    int tab;
};
const Caller kCallers[] = {
    {"public/day_user_tasks", "KorMissionKingViewController", 0},
    {"public/day_user_spread", "KorSpreadKingViewController", 0},
    {"userActiveCountByDay", "KorEverydayLivenessViewController", 0},
    {"users/level", "KorEverydaySignInViewController", 0},
    {"announcement", "KorHomePageViewController", 0},
    {"public/withdraws", "KorExchangeMainViewController", 1},
    {"public/chestTop30", "KorBoxRankViewController", 2},
    {"public/yaoyiyaoTop50", "KorYaoYiYaoRankViewController", 2},
    {"userTaskCountByDay", "KorFuFeiYaoYiYaoViewController", 2},
};

} // namespace

// Whatever the service answers, a screen that asked stays alive and answering, and what the
// application stored stays readable and keeps the signed-in account.
class TestHostileReplies : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        m_world = std::make_unique<SignedInWorld>();
        QVERIFY(m_world->start());
        // a reply that never comes ends the request soon instead of after ten seconds
        AppConfig::instance().requestTimeoutMs = 400;
    }
    void cleanup() { m_world.reset(); }

    void reply_data();
    void reply();

private:
    std::unique_ptr<SignedInWorld> m_world;
};

void TestHostileReplies::reply_data()
{
    QTest::addColumn<QString>("endpoint");
    QTest::addColumn<QString>("screen");
    QTest::addColumn<int>("tab");
    QTest::addColumn<ScriptedReply>("hostile");
    int n = 0;
    for (const Caller &caller : kCallers) {
        for (const Hostile::Reply &h : Hostile::replies()) {
            if (!h.everywhere && n % 4 != 0)
                continue;
            QTest::addRow("%s: %s", caller.endpoint, h.name)
                << QString::fromLatin1(caller.endpoint) << QString::fromLatin1(caller.screen) << caller.tab << h.reply;
        }
        ++n;
    }
}

void TestHostileReplies::reply()
{
    QFETCH(QString, endpoint);
    QFETCH(QString, screen);
    QFETCH(int, tab);
    QFETCH(ScriptedReply, hostile);
    m_world->sandbox().script(endpoint, hostile.always());
    QVERIFY(m_world->showTab(tab));
    m_world->tabStack(tab)->pushViewController(ScreenFactory::create(screen), false);
    QTRY_VERIFY(!m_world->sent(endpoint).isEmpty());
    // Answered or timed out, and the event loop still runs.
    QVERIFY(Hostile::settled());
    QVERIFY(m_world->window()->isVisible());
    Hostile::checkStoredFiles(m_world->user().id);
    if (QTest::currentTestFailed())
        return;

    // The way back still works, with whatever alerts came closed first.
    m_world->sandbox().clearScripts();
    Hostile::closeAlerts();
    m_world->tabStack(tab)->popToRootViewController(false);
    QTRY_VERIFY(m_world->tabStack(tab)->viewControllers().size() == 1);
    Hostile::checkStoredFiles(m_world->user().id);
}

QTEST_MAIN(TestHostileReplies)
#include "tst_hostilereplies.moc"
