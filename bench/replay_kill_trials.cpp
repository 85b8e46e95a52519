// Kill trials of the lumeno-sandbox process: clients stream keyed orders, slot spins and paid
// shakes while the process is killed (SIGKILL) at a random moment. The sandbox then starts again
// on the same data, every key whose reply was lost is sent again until answered, and every key
// once more. A key acts at most once: each user's balance is the start less what the answers
// say, the orders and shake draws are as many as their keys answered, and a repeat gets the
// first answer. Prints the keys that acted twice (the goal: none) and what was tried.
//
//   replay_kill_trials [trials] [--clients N]
//     trials       default 100
//     --clients N  users streaming at once, default 4
#include "SandboxTestClient.h"

#include "sandbox/SqliteDb.h"

#include <httplib.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QUrl>
#include <QUuid>

#include <csignal>
#include <cstdio>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 kStartPoints = 50000000;
constexpr qint64 kOrderPrice = 100000; // item "11"
constexpr qint64 kBet = 5000;

enum class Kind { Order, Spin, Shake };

struct Sent {
    Kind kind;
    QByteArray key;
    QByteArray body; // the first answer; empty while none came
};

struct User {
    QString id;
    QString session;
    QString imei;
    qint64 start = 0; // the balance before the stream
    std::vector<Sent> sent;
};

struct Totals {
    long keys = 0;
    long lost = 0;       // sent before the kill and unanswered
    long actedTwice = 0; // keys whose effect is on the books twice (by balance or by rows)
    long changedAnswers = 0;
    long failures = 0; // answers that should have come and did not
};

httplib::Result send(httplib::Client &client, const User &user, const Sent &s)
{
    const httplib::Headers headers{{"Cookie", "JSESSIONID=" + user.session.toStdString()},
                                   {"Idempotency-Key", s.key.toStdString()}};
    switch (s.kind) {
    case Kind::Order:
        return client.Post(SandboxTestClient::api("withdraws").toStdString(), headers,
                           "withdraw[imei]=" + user.imei.toStdString()
                               + "&withdraw[account]=123456789&withdraw[withdraw_type]=11",
                           "application/x-www-form-urlencoded");
    case Kind::Spin:
        return client.Post(SandboxTestClient::api("users/yaoyaole").toStdString(), headers,
                           "point=" + std::to_string(kBet), "application/x-www-form-urlencoded");
    case Kind::Shake:
        break;
    }
    return client.Get(SandboxTestClient::api("users/yaoyiyao?").toStdString(), headers);
}

// What one answered key moved the balance by.
qint64 moved(const Sent &s)
{
    const QJsonObject reply = QJsonDocument::fromJson(s.body).object();
    if (reply.contains(u"error"_s))
        return 0;
    const qint64 point = reply.value(u"point"_s).toInteger();
    switch (s.kind) {
    case Kind::Order:
        return -kOrderPrice;
    case Kind::Spin:
        return point - kBet;
    case Kind::Shake:
        break;
    }
    return point;
}

bool accepted(const Sent &s)
{
    return !s.body.isEmpty() && !QJsonDocument::fromJson(s.body).object().contains(u"error"_s);
}

quint16 start(QProcess &process, const QString &dataDir)
{
    process.start(QCoreApplication::applicationDirPath() + u"/../sandbox/lumeno-sandbox"_s,
                  {u"--port"_s, u"0"_s, u"--data"_s, dataDir, u"--quiet"_s});
    if (!process.waitForStarted(10000))
        return 0;
    while (!process.canReadLine() && process.state() == QProcess::Running)
        process.waitForReadyRead(1000);
    const QString line = QString::fromUtf8(process.readLine()).trimmed();
    return static_cast<quint16>(QUrl(line.section(u' ', -1)).port(0));
}

// Streams keyed requests until the server stops answering.
void stream(quint16 port, User &user, int client)
{
    httplib::Client cli("127.0.0.1", port);
    cli.set_keep_alive(true);
    cli.set_tcp_nodelay(true);
    for (int n = 0;; ++n) {
        user.sent.push_back({Kind(n % 3), "c" + QByteArray::number(client) + "-" + QByteArray::number(n), {}});
        const httplib::Result r = send(cli, user, user.sent.back());
        if (!r || r->status != 200)
            return;
        user.sent.back().body = QByteArray::fromStdString(r->body);
    }
}

qint64 count(Sandbox::SqliteDb &db, const char *sql, const QString &userId)
{
    auto lock = db.lock();
    auto s = db.prepare(sql);
    s.bind(1, userId.toLongLong());
    return s.next() ? s.intAt(0) : -1;
}

bool trial(int clients, Totals &totals)
{
    QTemporaryDir dir;
    QProcess first;
    const quint16 port = start(first, dir.path());
    if (port == 0)
        return false;
    std::vector<User> users(clients);
    const SandboxTestClient control(port);
    for (int c = 0; c < clients; ++c) {
        User &u = users[c];
        u.imei = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        const SignedIn in = control.visitorLogin(u.imei, {}, QDateTime::currentMSecsSinceEpoch());
        u.id = in.userId;
        u.session = in.session;
        const HttpResult credit = control.postForm(
            "/sandbox/credit?user=" + u.id.toLatin1() + "&wall=212&points=" + QByteArray::number(kStartPoints), "");
        u.start = credit.json().value(u"available_points_count"_s).toInteger(-1);
        if (u.session.isEmpty() || credit.status != 200 || u.start < 0)
            return false;
    }
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c)
        threads.emplace_back(stream, port, std::ref(users[c]), c);
    std::this_thread::sleep_for(std::chrono::milliseconds(20 + QRandomGenerator::global()->bounded(280)));
    ::kill(static_cast<pid_t>(first.processId()), SIGKILL);
    for (std::thread &t : threads)
        t.join();
    first.waitForFinished(10000);

    QProcess second;
    const quint16 again = start(second, dir.path());
    if (again == 0)
        return false;
    for (User &u : users) {
        httplib::Client cli("127.0.0.1", again);
        for (Sent &s : u.sent) {
            ++totals.keys;
            const httplib::Result r = send(cli, u, s);
            if (!r || r->status != 200) {
                ++totals.failures;
                continue;
            }
            const QByteArray body = QByteArray::fromStdString(r->body);
            if (s.body.isEmpty()) {
                ++totals.lost;
                s.body = body;
            } else if (body != s.body) {
                ++totals.changedAnswers;
            }
        }
        // And once more: every key has its answer now.
        for (const Sent &s : u.sent) {
            const httplib::Result r = send(cli, u, s);
            if (!r || QByteArray::fromStdString(r->body) != s.body)
                ++totals.changedAnswers;
        }
    }
    std::vector<qint64> balances;
    const SandboxTestClient after(again);
    for (const User &u : users)
        balances.push_back(after.get("/sandbox/points?user=" + u.id.toLatin1())
                               .json()
                               .value(u"available_points_count"_s)
                               .toInteger(-1));
    second.terminate();
    second.waitForFinished(20000);

    Sandbox::SqliteDb db;
    if (!db.open(QDir(dir.path()).filePath(u"sandbox.sqlite"_s), nullptr))
        return false;
    for (std::size_t i = 0; i < users.size(); ++i) {
        const User &u = users[i];
        qint64 expected = u.start;
        qint64 orders = 0, shakes = 0;
        for (const Sent &s : u.sent) {
            expected += moved(s);
            orders += accepted(s) && s.kind == Kind::Order;
            shakes += accepted(s) && s.kind == Kind::Shake;
        }
        const qint64 ordersKept = count(db, "SELECT COUNT(*) FROM orders WHERE user_id = ?1", u.id);
        const qint64 shakesKept = count(db, "SELECT COUNT(*) FROM shake_draws WHERE user_id = ?1", u.id);
        const qint64 balance = balances[i];
        if (balance != expected || ordersKept != orders || shakesKept != shakes) {
            ++totals.actedTwice;
            std::fprintf(stderr, "user %s: balance %lld (expected %lld), orders %lld (%lld), shakes %lld (%lld)\n",
                         qPrintable(u.id), balance, expected, ordersKept, orders, shakesKept, shakes);
        }
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    int trials = 100;
    int clients = 4;
    const QStringList args = app.arguments().mid(1);
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == u"--clients" && i + 1 < args.size())
            clients = qMax(1, args[++i].toInt());
        else
            trials = qMax(1, args[i].toInt());
    }
    Totals totals;
    int ran = 0;
    for (int t = 0; t < trials; ++t)
        if (trial(clients, totals))
            ++ran;
    std::printf("kill trials: %d of %d ran, %d users each\n", ran, trials, clients);
    std::printf("  keys sent: %ld, unanswered at the kill: %ld\n", totals.keys, totals.lost);
    std::printf("  users whose books show a key acting twice: %ld\n", totals.actedTwice);
    std::printf("  repeats answered otherwise than the first time: %ld, resends unanswered: %ld\n",
                totals.changedAnswers, totals.failures);
    return ran == trials && totals.actedTwice == 0 && totals.changedAnswers == 0 && totals.failures == 0 ? 0 : 1;
}
