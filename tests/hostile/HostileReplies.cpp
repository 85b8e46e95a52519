/*
 * Runs screen requests against a table of hostile replies and checks that the app survives them.
 * replies() holds that table, and addRows crosses it with endpoint names into QtTest data rows.
 * OpeningSuite and FormSuite fetch each row and run checkOpening or checkFormAction. Those
 * functions script the endpoint, shorten the timeouts with timeoutsFor, act, wait with settled and
 * verify the stored files, then put back quickTimeouts and the service's own answers to check the
 * way back or a retry. isSuccess predicts whether the app will take a reply as a real answer, and
 * that choice decides which balance and record checks apply.
 */
#include "HostileReplies.h"
#include "InFlight.h"
#include "SignedInWorld.h"
#include "TestParts.h"

#include "net/HttpUtil.h"
#include "platform/Alert.h"
#include "platform/AppPaths.h"
#include "platform/Archive.h"
#include "platform/NavigationController.h"
#include "platform/SecureFile.h"
#include "protocol/ApiNames.h"
#include "store/AppConfig.h"
#include "store/JsonValue.h"
#include "store/KorBusinessContext.h"
#include "store/KorConfigDeviceInfo.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <QtTest>

using Sandbox::ScriptedReply;

namespace Hostile {

QList<Reply> replies()
{
    // 100000 opening brackets and none closed.
    const QByteArray deep(100000, '[');
    // Every entry except the 10 MB body is marked everywhere; that one runs only on some names.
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
        {"never ends", ScriptedReply::json("{}").heldBy(Sandbox::ReplyGate()), true},
        {"trickles", ScriptedReply::json("{\"list\":[" + QByteArray(100000, ' ') + "]}").withTrickle(1, 200), true},
        {"endless", ScriptedReply::json("{\"list\":[\"x\",").endlessChunked(), true},
        {"10 MB", ScriptedReply::json("{\"list\":[\"" + QByteArray(10 * 1024 * 1024, 'x') + "\"]}"), false},
    };
}

// Waits up to 20 s for nothing to be in flight. It then queues a zero-delay timer and waits up to
// 1 s for it to fire, which shows the event loop is still handling events.
bool settled()
{
    if (!Wait::untilNoneInFlight(20000))
        return false;
    bool ticked = false;
    QTimer::singleShot(0, [&ticked] { ticked = true; });
    return Wait::until([&ticked] { return ticked; }, 1000);
}

void checkStoredFiles(const QString &userId)
{
    const QDir documents(AppPaths::documents());
    const auto user = SecureFile::read(documents.filePath("kUser.json"));
    // QVERIFY2 returns from this function only, so callers check QTest::currentTestFailed
    // afterwards.
    QVERIFY2(user, "kUser.json is gone");
    QJsonParseError error;
    const QJsonDocument record = QJsonDocument::fromJson(*user, &error);
    QVERIFY2(record.isObject(), qPrintable(error.errorString()));
    QCOMPARE(JsonValue::textOr(record.object().value("id")), userId);
    // Every *.json file in the documents folder must be readable through SecureFile and must parse
    // without error.
    for (const QString &name : documents.entryList({"*.json"}, QDir::Files)) {
        const auto bytes = SecureFile::read(documents.filePath(name));
        QVERIFY2(bytes, qPrintable(name));
        QJsonDocument::fromJson(*bytes, &error);
        QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(name + ": " + error.errorString()));
    }
    for (const QString &name : documents.entryList({"archive*.dat"}, QDir::Files)) {
        // Strips the 7-character "archive" prefix and the 4-character ".dat" suffix. For example,
        // "archiveabc.dat" (14 characters) gives mid(7, 3), which is "abc".
        const QString key = name.mid(7, name.size() - 7 - 4);
        QVERIFY2(Archive::read(key), qPrintable(name));
    }
}

void addRows(const QStringList &names, int largeEvery)
{
    QTest::addColumn<int>("row");
    QTest::addColumn<ScriptedReply>("hostile");
    // rows counts every candidate row across all names. TestParts::takes sees each index once,
    // even when a row is skipped for a large reply.
    int rows = 0;
    for (int n = 0; n < names.size(); ++n)
        for (const Reply &h : replies())
            if ((h.everywhere || n % largeEvery == 0) && TestParts::takes(rows++))
                QTest::addRow("%s: %s", qPrintable(names[n]), h.name) << n << h.reply;
}

void quickTimeouts() { AppConfig::instance().requestTimeoutMs = 400; }

// Only the first Content-Length header counts. "cut mid-body" declares 100000 bytes against a far
// shorter body, so it returns true.
bool endsByDeadline(const ScriptedReply &reply)
{
    if (reply.gate || reply.trickleBytes > 0 || reply.endless)
        return true;
    for (const auto &header : reply.headers)
        if (header.first.compare("Content-Length", Qt::CaseInsensitive) == 0)
            return header.second.toLongLong() > reply.body.size();
    return false;
}

void timeoutsFor(const ScriptedReply &hostile)
{
    // A deadline-only reply gets 150 ms; everything else gets the 400 ms of quickTimeouts.
    if (endsByDeadline(hostile))
        AppConfig::instance().requestTimeoutMs = 150;
    else
        quickTimeouts();
}

std::unique_ptr<SignedInWorld> startWorld(SignedInWorld::Account account)
{
    auto world = std::make_unique<SignedInWorld>(account);
    if (!world->start())
        return nullptr;
    // The timeout is set after start() because a launch resets it.
    quickTimeouts();
    return world;
}

void closeAlerts()
{
    // Each alert's first button is pressed; value(0) gives an empty name when an alert has no
    // buttons.
    for (Alert *alert : Alert::visibleAlerts())
        alert->pressButton(alert->buttons().value(0));
}

bool isSuccess(const ScriptedReply &reply)
{
    // Any status other than 200, or any held, trickled or endless reply, fails at once.
    if (reply.status != 200 || reply.gate || reply.trickleBytes > 0 || reply.endless)
        return false;
    if (reply.body.size() > AppConfig::instance().maxReplyBytes)
        return false;
    // Any Content-Length or Location header makes the reply a failure, whatever the body says.
    for (const auto &header : reply.headers) {
        if (header.first.compare("Content-Length", Qt::CaseInsensitive) == 0
            || header.first.compare("Location", Qt::CaseInsensitive) == 0)
            return false;
    }
    // Broken UTF-8 is no answer to settle anything on, whatever a reader makes of it.
    if (QString::fromUtf8(reply.body).toUtf8() != reply.body)
        return false;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(reply.body, &error);
    // A "null" body parses into a null document and an empty body is a parse error, so both fail.
    // An array such as "[[1],{…},null]" counts as success.
    if (error.error != QJsonParseError::NoError || doc.isNull())
        return false;
    // An object with "error" fails. "wrong types" has no such key and so counts as a success.
    return !(doc.isObject() && doc.object().contains(QStringLiteral("error")));
}

bool setBalance(SignedInWorld &world, qint64 level, qint64 points)
{
    Sandbox::Server &server = world.sandbox().server();
    const qint64 available = world.serverAvailable();
    // The server is credited only when the target is above its current balance, through wall 212
    // and by the difference: with 200000 available and a target of 1000000, 800000 is credited. A
    // lower target is never debited.
    if (!server.setLevel(world.user().id, level)
        || (points > available && !server.creditWall(world.user().id, 212, points - available)))
        return false;
    QJsonObject record = world.storedUser();
    // The stored record takes the level as a string and points_count as a fixed six-decimal string
    // such as "400000.000000".
    record.insert(QStringLiteral("level"), QString::number(level));
    record.insert(QStringLiteral("available_points_count"), points);
    record.insert(QStringLiteral("points_count"), QStringLiteral("%1.000000").arg(points));
    return KorBusinessContext::writeUserRecord(record);
}

void checkFormAction(SignedInWorld &world, const FormAction &action, const ScriptedReply &hostile)
{
    // The state is snapshotted only after preparation has settled, so that requests made by
    // prepare do not count as the action's own.
    QVERIFY2(action.prepare(world), "the screen was not ready");
    QVERIFY(settled());
    const QJsonObject record = world.storedUser();
    const qint64 points = world.storedAvailable();
    const qsizetype before = world.sent(action.endpoint).size();
    // always() makes every reply on the endpoint hostile, including retries made inside the app,
    // until clearScripts.
    world.sandbox().script(action.endpoint, hostile.always());
    timeoutsFor(hostile);
    QVERIFY2(action.send(world), "the request could not be sent");
    QTRY_VERIFY(world.sent(action.endpoint).size() > before);
    QVERIFY(settled());
    quickTimeouts();
    QVERIFY(world.window()->isVisible());
    checkStoredFiles(world.user().id);
    // Stops here if checkStoredFiles failed, because its QVERIFY returned only from that function.
    if (QTest::currentTestFailed())
        return;
    const bool success = isSuccess(hostile);
    // A reply without points grants none; a failed one leaves the balance as it was, or as a
    // re-login found it on the server.
    const qint64 shown = world.storedAvailable();
    // On success the balance may drop but never rise. On failure it either stays as it was or
    // equals the server's, as a re-login would have fetched it.
    if (success)
        QVERIFY2(shown <= points, qPrintable(QStringLiteral("%1 -> %2").arg(points).arg(shown)));
    else
        QVERIFY2(shown == points || shown == world.serverAvailable(),
                 qPrintable(QStringLiteral("%1 -> %2").arg(points).arg(shown)));
    // A failure stores nothing of its own: the record stays, or is the one a re-login fetched.
    if (!success && world.storedUser() != record) {
        const auto server = world.sandbox().server().user(world.user().id);
        QVERIFY2(server && world.storedUser() == server->toRecord(), "a failed reply changed the stored record");
    }
    // The session survives whatever cookies the reply set: the next request is still the user's.
    const qsizetype probes = world.sent(Api::usersLevel).size();
    // A fresh request proves that the session cookie still belongs to the user after any
    // Set-Cookie the hostile reply carried.
    HttpUtil::get(Api::usersLevel).quiet().send({{QStringLiteral("token"), KorConfigDeviceInfo::getCommonlyToken()}});
    QTRY_VERIFY(world.sent(Api::usersLevel).size() > probes);
    QCOMPARE(world.sent(Api::usersLevel).constLast().sessionUser, world.user().id);
    QVERIFY(settled());
    if (action.afterReply)
        action.afterReply(world, success);
    if (success || QTest::currentTestFailed())
        return;

    // The user tries again, and this time the service answers.
    world.sandbox().clearScripts();
    if (action.good)
        world.sandbox().script(action.endpoint, *action.good);
    closeAlerts();
    const qsizetype tried = world.sent(action.endpoint).size();
    // Uses action.again when it is set, otherwise sends the original way a second time.
    QVERIFY2((action.again ? action.again : action.send)(world), "the request could not be sent again");
    QTRY_VERIFY2(world.sent(action.endpoint).size() > tried, "nothing went out the second time");
    QVERIFY(settled());
    checkStoredFiles(world.user().id);
    if (action.afterRetry && !QTest::currentTestFailed())
        action.afterRetry(world);
}

void checkOpening(SignedInWorld &world, const Opening &opening, const ScriptedReply &hostile)
{
    // The script goes in before open, so that the screen's opening request meets the hostile
    // reply.
    world.sandbox().script(opening.endpoint, hostile.always());
    timeoutsFor(hostile);
    QVERIFY(opening.open(world));
    QTRY_VERIFY(!world.sent(opening.endpoint).isEmpty());
    // Answered or timed out, and the event loop still runs.
    QVERIFY(settled());
    quickTimeouts();
    QVERIFY(world.window()->isVisible());
    checkStoredFiles(world.user().id);
    if (QTest::currentTestFailed())
        return;

    // The way back still works, with whatever alerts came closed first.
    world.sandbox().clearScripts();
    closeAlerts();
    NavigationController *stack = world.tabStack(opening.tab);
    QVERIFY(stack);
    stack->popToRootViewController(false);
    QTRY_COMPARE(stack->viewControllers().size(), 1);
    // The other tab is 1 when the opening is on tab 0, and 0 otherwise.
    const int other = opening.tab == 0 ? 1 : 0;
    QVERIFY(world.showTab(other));
    // Switching tabs proves the tab bar still responds, and the other tab's stack must also sit at
    // its root.
    QTRY_COMPARE(world.tabStack(other)->viewControllers().size(), 1);
    checkStoredFiles(world.user().id);
}

OpeningSuite::OpeningSuite(QList<Opening> openings)
    : m_openings(std::move(openings))
{
}

OpeningSuite::~OpeningSuite() = default;

// QtTest calls init before each data row, so every opening row gets a freshly started member
// world.
void OpeningSuite::init()
{
    m_world = startWorld();
    QVERIFY(m_world);
}

void OpeningSuite::cleanup() { m_world.reset(); }

void OpeningSuite::reply_data()
{
    QStringList names;
    for (const Opening &opening : std::as_const(m_openings))
        names.append(opening.endpoint);
    // Large replies go only to every fourth opening.
    addRows(names, 4);
}

void OpeningSuite::reply()
{
    QFETCH(int, row);
    QFETCH(ScriptedReply, hostile);
    checkOpening(*m_world, m_openings.at(row), hostile);
}

// labels may be shorter than actions; unlabelled actions are named by their endpoint alone.
FormSuite::FormSuite(QList<FormAction> actions, int largeEvery, QStringList labels)
    : m_actions(std::move(actions))
    , m_largeEvery(largeEvery)
    , m_labels(std::move(labels))
{
}

FormSuite::~FormSuite() = default;

// Does nothing by default; subclasses override it for per-row setup.
void FormSuite::beforeAction(int) {}

void FormSuite::cleanup() { m_world.reset(); }

void FormSuite::reply_data()
{
    QStringList names;
    for (int n = 0; n < m_actions.size(); ++n)
        names.append(n < m_labels.size() ? QStringLiteral("%1 (%2)").arg(m_labels[n], m_actions[n].endpoint)
                                         : m_actions[n].endpoint);
    addRows(names, m_largeEvery);
}

void FormSuite::reply()
{
    QFETCH(int, row);
    QFETCH(ScriptedReply, hostile);
    const FormAction &action = m_actions.at(row);
    // The world is started here rather than in init, because each action chooses its own account.
    m_world = startWorld(action.account);
    QVERIFY(m_world);
    beforeAction(row);
    checkFormAction(*m_world, action, hostile);
}

} // namespace Hostile
