#include "SignedInWorld.h"
#include "UiTest.h"

#include "net/HttpUtil.h"
#include "platform/Alert.h"
#include "platform/AppPaths.h"
#include "platform/Archive.h"
#include "platform/NavigationController.h"
#include "platform/ScreenFactory.h"
#include "platform/SecureFile.h"
#include "store/AppConfig.h"
#include "store/JsonValue.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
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

struct Hostile {
    const char *name;
    ScriptedReply reply;
    bool everywhere; // false: a few endpoints are enough (large bodies)
};

QList<Hostile> hostileReplies()
{
    const QByteArray deep(100000, '[');
    return {
        {"malformed JSON", ScriptedReply::json(R"({"id":"1","list":[{"a":)"), true},
        {"wrong types",
         ScriptedReply::json(R"({"id":[],"list":"x","data":{},"available_points_count":{"a":1},)"
                             R"("content":7,"count":null,"points":"lots"})"),
         true},
        {"array for object", ScriptedReply::json("[[1],{\"id\":2},null]"), true},
        {"list of wrong things", ScriptedReply::json(R"({"list":[1,"a",null,[],{"id":{}}],"data":[null]})"), true},
        {"null", ScriptedReply::json("null"), true},
        {"deep nesting", ScriptedReply::json(deep), true},
        {"invalid UTF-8", ScriptedReply::json("{\"id\":\"\xff\xfe\xc3\",\"list\":[\"\xed\xa0\x80\"]}"), true},
        {"empty 200", ScriptedReply::raw({}), true},
        {"401", ScriptedReply::json(R"({"error":"session_error"})").withStatus(401), true},
        {"500 html", ScriptedReply::raw("<html>Internal Server Error</html>").withStatus(500), true},
        {"302 away", ScriptedReply::raw({}).withStatus(302).withHeader("Location", "http://127.0.0.1:1/x"), true},
        {"odd Set-Cookie",
         ScriptedReply::json("{}")
             .withHeader("Set-Cookie", "JSESSIONID=; Expires=never; Domain=.example.invalid; Path")
             .withHeader("Set-Cookie", "=\x01\x02; ;;"),
         true},
        {"cut mid-body", ScriptedReply::json(R"({"id":"1","list":[)").withHeader("Content-Length", "100000"), true},
        {"never ends", ScriptedReply::json("{}").withDelay(600000), true},
        {"10 MB", ScriptedReply::json("{\"list\":[\"" + QByteArray(10 * 1024 * 1024, 'x') + "\"]}"), false},
    };
}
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
    void checkStoredFiles();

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
        for (const Hostile &h : hostileReplies()) {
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
    QTRY_VERIFY_WITH_TIMEOUT(HttpUtil::inFlightCount() == 0, 20000);
    bool ticked = false;
    QTimer::singleShot(0, [&ticked] { ticked = true; });
    QTRY_VERIFY_WITH_TIMEOUT(ticked, 1000);
    QVERIFY(m_world->window()->isVisible());
    checkStoredFiles();
    if (QTest::currentTestFailed())
        return;

    // The way back still works, with whatever alerts came closed first.
    m_world->sandbox().clearScripts();
    for (Alert *alert : Alert::visibleAlerts())
        alert->pressButton(alert->buttons().value(0));
    m_world->tabStack(tab)->popToRootViewController(false);
    QTRY_VERIFY(m_world->tabStack(tab)->viewControllers().size() == 1);
    checkStoredFiles();
}

void TestHostileReplies::checkStoredFiles()
{
    const QDir documents(AppPaths::documents());
    const auto user = SecureFile::read(documents.filePath("kUser.json"));
    QVERIFY2(user, "kUser.json is gone");
    QJsonParseError error;
    const QJsonDocument record = QJsonDocument::fromJson(*user, &error);
    QVERIFY2(record.isObject(), qPrintable(error.errorString()));
    QCOMPARE(JsonValue::textOr(record.object().value("id")), m_world->user().id);
    for (const QString &name : documents.entryList({"*.json"}, QDir::Files)) {
        const auto bytes = SecureFile::read(documents.filePath(name));
        QVERIFY2(bytes, qPrintable(name));
        QJsonDocument::fromJson(*bytes, &error);
        QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(name + ": " + error.errorString()));
    }
    for (const QString &name : documents.entryList({"archive*.dat"}, QDir::Files)) {
        const QString key = name.mid(7, name.size() - 7 - 4);
        QVERIFY2(Archive::read(key), qPrintable(name));
    }
}

QTEST_MAIN(TestHostileReplies)
#include "tst_hostilereplies.moc"
