// Load on the sandbox server, in-process: keep-alive clients each repeat a member's login, a
// wall-points query, a finish report (a mix that writes to SQLite) and one of the four ranking
// boards, then the same clients ask only for the version (no store at all), measured on the
// same server in the same run. Prints requests/s, p50 and p99 of each phase and the requests
// that failed. The store holds a given number of accounts first (a fresh store for each count),
// and a table at the end compares each request's p50 between the smallest and the largest.
//
//   sandbox_bench [seconds] [--clients N] [--workers N] [--users N[,N...]]
//     seconds      per phase, default 5
//     --clients N  keep-alive clients, default 50
//     --workers N  the server's worker threads, default the server's own setting
//     --users N,.. accounts in the store, default 1000,100000 (members and visitors, half
//                  each, with levels, points and invitations spread over them; the clients'
//                  own accounts are the newest)
#include "SandboxTestClient.h"

#include "protocol/Crypto.h"
#include "protocol/ProtocolDefaults.h"
#include "sandbox/Config.h"
#include "sandbox/FinishReport.h"
#include "sandbox/Server.h"
#include "sandbox/SqliteDb.h"

#include <httplib.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

using Clock = std::chrono::steady_clock;

struct Member {
    QString userId;
    QString mobile;
    QString imei;
};

constexpr const char *kKinds[] = {"  login", "  points query", "  finish report", "  ranking board"};
constexpr const char *kBoards[] = {"public/level_ranking", "public/point_ranking", "public/referer_ranking",
                                   "public/all_point_ranking"};

struct Tally {
    std::vector<double> ms;
    std::vector<double> byKind[std::size(kKinds)]; // the mixed phase's requests, by kind
    long errors = 0;
};

std::string apiTarget(const QByteArray &endpointAndQuery)
{
    return SandboxTestClient::api(endpointAndQuery).toStdString();
}

// One client's share of the login, points and report mix; every request a kept connection's.
void mixedClient(quint16 port, const Member &m, Clock::time_point until, Tally &tally)
{
    httplib::Client cli("127.0.0.1", port);
    cli.set_keep_alive(true);
    cli.set_tcp_nodelay(true); // the body of a POST goes out in a write of its own
    cli.set_url_encode(false);
    const auto timed = [&tally](size_t kind, auto &&send, auto &&accept) {
        const auto start = Clock::now();
        httplib::Result r = send();
        tally.ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        tally.byKind[kind].push_back(tally.ms.back());
        if (!r || r->status != 200 || !accept(r->body))
            ++tally.errors;
        return r;
    };
    const qint64 firstReport = QDateTime::currentMSecsSinceEpoch();
    QString session;
    for (qint64 k = 0; Clock::now() < until; ++k) {
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        const ParamList login{{u"users[mobile]"_s, m.mobile},
                              {u"users[password]"_s, Crypto::md5Hex(u"secret"_s)},
                              {u"token"_s, TestTokens::login(now)}};
        // the session is the cookie the login set; the client keeps none itself
        const httplib::Result last = timed(
            0, [&] { return cli.Get(apiTarget("users/ios/login?" + SandboxTestClient::encode(login))); },
            [&](const std::string &body) { return body.find("\"id\"") != std::string::npos; });
        if (last && last->has_header("Set-Cookie")) {
            const std::string cookie = last->get_header_value("Set-Cookie");
            session = QString::fromStdString(cookie.substr(11, cookie.find(';') - 11));
        }
        const httplib::Headers cookie{{"Cookie", "JSESSIONID=" + session.toStdString()}};

        timed(
            1,
            [&] { return cli.Get(apiTarget("select/point?taskId=212&imei=" + m.imei.toLatin1() + "&imsi=&"), cookie); },
            [](const std::string &body) { return body.find("error") == std::string::npos; });

        Sandbox::FinishReport report;
        report.imei = m.imei;
        report.phoneModel = u"iPhone U795"_s;
        report.taskId = u"212"_s;
        report.rewardPoint = u"5"_s;
        report.time = QString::number(firstReport + k); // one report per time and user
        const ParamList form{{u"phone_type"_s, u"ios"_s},
                             {u"data"_s, report.encipher(Protocol::kReportKey)},
                             {u"token"_s, TestTokens::finish(now, session)}};
        timed(
            2,
            [&] {
                return cli.Post(apiTarget("finish_user_task_1001"), cookie,
                                SandboxTestClient::encode(form).toStdString(), "application/x-www-form-urlencoded");
            },
            [](const std::string &body) { return body.find("error") == std::string::npos; });

        const QByteArray board = kBoards[k % std::size(kBoards)];
        timed(
            3, [&] { return cli.Get(apiTarget(board + "?token=" + TestTokens::common(now).toLatin1())); },
            [](const std::string &body) { return body.size() > 2 && body.front() == '['; });
    }
}

void versionClient(quint16 port, Clock::time_point until, Tally &tally)
{
    httplib::Client cli("127.0.0.1", port);
    cli.set_keep_alive(true);
    cli.set_tcp_nodelay(true); // the body of a POST goes out in a write of its own
    while (Clock::now() < until) {
        const auto start = Clock::now();
        const httplib::Result r = cli.Get(apiTarget("iosVersion"));
        tally.ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        if (!r || r->status != 200)
            ++tally.errors;
    }
}

struct Quantiles {
    double p50 = 0;
    double p99 = 0;
};

// Each request's p50 and p99, by name, for the table at the end.
using Figures = std::map<std::string, Quantiles>;

Quantiles printLine(const char *name, std::vector<double> &ms, double seconds, long errors)
{
    std::sort(ms.begin(), ms.end());
    const auto at = [&ms](double q) {
        return ms.empty() ? 0.0 : ms[std::min(ms.size() - 1, static_cast<size_t>(q * ms.size()))];
    };
    std::printf("%-28s %8zu requests %9.0f req/s  p50 %7.2f ms  p99 %7.2f ms", name, ms.size(), ms.size() / seconds,
                at(0.50), at(0.99));
    if (errors >= 0)
        std::printf("  errors %ld", errors);
    std::printf("\n");
    return {at(0.50), at(0.99)};
}

void report(const char *phase, std::vector<Tally> &tallies, double seconds, Figures &figures)
{
    std::vector<double> all;
    long errors = 0;
    for (auto &t : tallies) {
        all.insert(all.end(), t.ms.begin(), t.ms.end());
        errors += t.errors;
    }
    const Quantiles whole = printLine(phase, all, seconds, errors);
    bool byKind = false;
    for (size_t k = 0; k < std::size(kKinds); ++k) {
        std::vector<double> ms;
        for (auto &t : tallies)
            ms.insert(ms.end(), t.byKind[k].begin(), t.byKind[k].end());
        if (!ms.empty()) {
            figures[kKinds[k] + 2] = printLine(kKinds[k], ms, seconds, -1);
            byKind = true;
        }
    }
    if (!byKind)
        figures[phase] = whole;
}

template<typename Run>
void phase(const char *name, int clients, double seconds, Figures &figures, Run run)
{
    std::vector<Tally> tallies(static_cast<size_t>(clients));
    std::vector<std::thread> threads;
    const auto start = Clock::now();
    const auto until = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    for (int i = 0; i < clients; ++i)
        threads.emplace_back([&, i] { run(i, until, tallies[static_cast<size_t>(i)]); });
    for (auto &t : threads)
        t.join();
    report(name, tallies, std::chrono::duration<double>(Clock::now() - start).count(), figures);
}

// Accounts written straight into the store in one transaction, as many as a server that has run
// for a long time holds: half of them members with a number and a password, half visitors;
// levels, points and invitations spread over them, a few banned.
bool fillUsers(const QString &dataDir, qint64 count)
{
    if (count <= 0)
        return true;
    Sandbox::SqliteDb db;
    QString error;
    if (!db.open(QDir(dataDir).filePath(u"sandbox.sqlite"_s), &error)) {
        std::fprintf(stderr, "sandbox_bench: %s\n", qPrintable(error));
        return false;
    }
    const QByteArray password = Crypto::md5Hex(u"filled"_s).toLatin1();
    const QByteArray sql =
        "BEGIN IMMEDIATE;"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < "
        + QByteArray::number(count)
        + ") INSERT INTO users (mobile, password, nickname, level, sign_count, points_count, available_points_count,"
          " tasks_count, referer_count, imei, banned)"
          " SELECT CASE WHEN i % 2 = 0 THEN printf('137%08d', i) ELSE '' END,"
          " CASE WHEN i % 2 = 0 THEN '"
        + password
        + "' ELSE '' END, 'Filled' || i, 1 + abs(random() % 40), abs(random() % 300),"
          " abs(random() % 100000) AS total, abs(random() % 50000), abs(random() % 200),"
          " CASE WHEN i % 10 = 0 THEN abs(random() % 50) ELSE 0 END, printf('FILLED-DEVICE-%d', i),"
          " i % 1000 = 0 FROM n;"
          "COMMIT;";
    auto lock = db.lock();
    if (!db.exec(sql.constData())) {
        std::fprintf(stderr, "sandbox_bench: the accounts could not be written\n");
        return false;
    }
    return true;
}

// One server on a fresh store of `users` accounts, the clients' own among them; the figures of
// each request, or false when the server could not be set up.
bool runWithUsers(qint64 users, double seconds, int clients, int workers, Figures &figures)
{
    QTemporaryDir dir;
    Sandbox::Config config = Sandbox::Config::defaults();
    config.port = 0;
    config.dataDir = dir.path();
    if (workers > 0)
        config.workerThreads = workers;
    Sandbox::Server server(config);
    QString error;
    if (!server.start(&error)) {
        std::fprintf(stderr, "sandbox_bench: %s\n", qPrintable(error));
        return false;
    }
    QElapsedTimer filling;
    filling.start();
    if (!fillUsers(dir.path(), users - clients))
        return false;
    const qint64 fillMs = filling.elapsed();

    std::vector<Member> members;
    for (int i = 0; i < clients; ++i) {
        Member m;
        m.mobile = u"139%1"_s.arg(i, 8, 10, QLatin1Char('0'));
        m.imei = u"BENCH-DEVICE-%1"_s.arg(i);
        const auto user = server.createUser(m.mobile, u"secret"_s, m.imei);
        if (!user) {
            std::fprintf(stderr, "sandbox_bench: no user\n");
            return false;
        }
        m.userId = user->id;
        members.push_back(m);
    }

    std::printf("\n%lld accounts (written in %lld ms), %d keep-alive clients, %d workers, %.0f s per phase\n",
                static_cast<long long>(std::max<qint64>(users, clients)), static_cast<long long>(fillMs), clients,
                config.workerThreads, seconds);
    const quint16 port = server.port();
    phase("login + points + report + board", clients, seconds, figures, [&](int i, Clock::time_point until, Tally &t) {
        mixedClient(port, members[static_cast<size_t>(i)], until, t);
    });
    phase("version", clients, seconds, figures,
          [&](int, Clock::time_point until, Tally &t) { versionClient(port, until, t); });
    server.stop();
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    double seconds = 5;
    int clients = 50;
    int workers = 0;
    std::vector<qint64> userCounts;
    const QStringList args = app.arguments().mid(1);
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == u"--clients"_s && i + 1 < args.size())
            clients = std::max(1, args[++i].toInt());
        else if (args[i] == u"--workers"_s && i + 1 < args.size())
            workers = args[++i].toInt();
        else if (args[i] == u"--users"_s && i + 1 < args.size())
            for (const QString &count : args[++i].split(u',', Qt::SkipEmptyParts))
                userCounts.push_back(std::max<qint64>(1, count.toLongLong()));
        else if (args[i].toDouble() > 0)
            seconds = args[i].toDouble();
    }
    if (userCounts.empty())
        userCounts = {1000, 100000};

    std::vector<Figures> runs;
    for (const qint64 users : userCounts) {
        Figures figures;
        if (!runWithUsers(users, seconds, clients, workers, figures))
            return 1;
        runs.push_back(figures);
    }

    // Each request's p50 and p99 by the number of accounts; the goal: the p50 at the most
    // accounts within 2x the p50 at the fewest.
    std::printf("\n%-16s", "p50 / p99 ms");
    for (const qint64 users : userCounts)
        std::printf(" %18lld", static_cast<long long>(users));
    std::printf("   p50 ratio (goal <= 2.0)\n");
    for (const auto &[name, first] : runs.front()) {
        std::printf("%-16s", name.c_str());
        for (const Figures &figures : runs) {
            const auto it = figures.find(name);
            const Quantiles q = it == figures.end() ? Quantiles{} : it->second;
            std::printf(" %8.2f / %7.2f", q.p50, q.p99);
        }
        const auto last = runs.back().find(name);
        const double ratio = first.p50 > 0 && last != runs.back().end() ? last->second.p50 / first.p50 : 0;
        std::printf("   %.2fx %s\n", ratio, ratio <= 2.0 ? "ok" : "OVER");
    }
    return 0;
}
