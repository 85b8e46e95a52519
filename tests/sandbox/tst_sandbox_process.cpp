// The lumeno-sandbox executable: starts, answers on 127.0.0.1, stops on SIGTERM and
// keeps its accounts across runs; killed while a keyed request acts, it keeps nothing of it.
#include "SandboxTestClient.h"

#include "protocol/Crypto.h"

#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// Runs the built executable as a real process, so persistence and crash behaviour are tested
// across separate runs.
class TestSandboxProcess : public QObject
{
    Q_OBJECT
private slots:
    void startsAnswersAndKeepsAccounts();
    void killedWhileActingActsOnceOnTheResend_data();
    void killedWhileActingActsOnceOnTheResend();

private:
    // Starts the server and returns the server root from its ready line.
    static QString start(QProcess &process, const QString &dataDir, const QStringList &extra = {});
    static HttpResult visitor(const QString &serverRoot);
};

QString TestSandboxProcess::start(QProcess &process, const QString &dataDir, const QStringList &extra)
{
    // Port 0 is passed so the server picks its own port, and the chosen address is read from its
    // ready line.
    process.start(LUMENO_SANDBOX_BIN, QStringList{"--port", "0", "--data", dataDir, "--quiet"} + extra);
    if (!process.waitForStarted(10000))
        return {};
    QElapsedTimer timer;
    timer.start();
    // Waits up to 20 s for a full line, giving up early if the process exits. An empty string is
    // returned if the process never started, printed nothing, or printed some other first line.
    while (!process.canReadLine() && process.state() == QProcess::Running && timer.elapsed() < 20000)
        process.waitForReadyRead(1000);
    const QString line = QString::fromUtf8(process.readLine()).trimmed();
    const QString prefix = "lumeno-sandbox listening on ";
    return line.startsWith(prefix) ? line.mid(prefix.size()) : QString();
}

// The port is taken from the server root. The sign is the MD5 hex of the imei, and the token is
// made for the current wall-clock time.
HttpResult TestSandboxProcess::visitor(const QString &serverRoot)
{
    const QUrl url(serverRoot);
    const QString imei = "6F1D2C3B-4A59-4E8D-9C21-7B3E5A6D8F90";
    return SandboxTestClient(static_cast<quint16>(url.port()))
        .postForm(SandboxTestClient::api("users/ios/visitorLogin"),
                  ParamList{{"users[imei]", imei},
                            {"sign", Crypto::md5Hex(imei)},
                            {"token", TestTokens::login(QDateTime::currentMSecsSinceEpoch())}});
}

void TestSandboxProcess::startsAnswersAndKeepsAccounts()
{
    QTemporaryDir dir;
    QString visitorId;
    // Both runs share one data directory. The second login with the same imei must return the
    // first run's id, which shows the account was kept.
    for (int run = 0; run < 2; ++run) {
        QProcess process;
        const QString root = start(process, dir.path());
        QVERIFY2(!root.isEmpty(), qPrintable(process.readAllStandardError()));
        const QUrl url(root);
        QCOMPARE(url.host(), "127.0.0.1");
        QCOMPARE(url.path(), "/KorvexLumeno");

        const HttpResult version =
            SandboxTestClient(static_cast<quint16>(url.port())).get(SandboxTestClient::api("iosVersion?"));
        QCOMPARE(version.status, 200);
        QCOMPARE(version.json().value("versionName").toString(), "1.0");

        const QString id = visitor(root).json().value("id").toString();
        QVERIFY(!id.isEmpty());
        if (run == 0)
            visitorId = id;
        else
            QCOMPARE(id, visitorId);

        // Termination must end in a normal exit with code 0.
        process.terminate();
        QVERIFY(process.waitForFinished(20000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 0);
    }
    // The accounts are kept in sandbox.sqlite inside the data directory.
    QVERIFY(QFile::exists(dir.filePath("sandbox.sqlite")));
}

// The process dies after the endpoint acted and before anything was committed: the next run
// holds nothing of the attempt, and the client's resend under the same key acts once.
void TestSandboxProcess::killedWhileActingActsOnceOnTheResend_data()
{
    QTest::addColumn<QByteArray>("endpoint");
    QTest::addColumn<QByteArray>("form"); // empty: a GET
    // What the balance moved by, from the reply.
    QTest::addColumn<std::function<qint64(const QJsonObject &)>>("moved");

    const QByteArray imei = "6F1D2C3B-4A59-4E8D-9C21-7B3E5A6D8F90";
    // An order takes a fixed 100000, whatever the reply says.
    QTest::newRow("order") << QByteArray("withdraws")
                           << "withdraw[imei]=" + imei + "&withdraw[account]=123456789&withdraw[withdraw_type]=11"
                           << std::function([](const QJsonObject &) { return qint64(-100000); });
    // A spin stakes 5000 and the reply gives the points won, so a reply of 8000 moves the balance
    // by +3000.
    QTest::newRow("slot spin") << QByteArray("users/yaoyaole") << QByteArray("point=5000")
                               << std::function(
                                      [](const QJsonObject &r) { return r.value("point").toInteger() - 5000; });
    QTest::newRow("paid shake") << QByteArray("users/yaoyiyao") << QByteArray()
                                << std::function([](const QJsonObject &r) { return r.value("point").toInteger(); });
}

void TestSandboxProcess::killedWhileActingActsOnceOnTheResend()
{
    QFETCH(QByteArray, endpoint);
    QFETCH(QByteArray, form);
    QFETCH(std::function<qint64(const QJsonObject &)>, moved);

    QTemporaryDir dir;
    QProcess dying;
    // The first process is started so that it crashes after the named endpoint acts.
    const QUrl first(start(dying, dir.path(), {"--die-after-acting", QString::fromLatin1(endpoint)}));
    QVERIFY2(first.isValid(), qPrintable(dying.readAllStandardError()));
    const SignedIn me =
        SandboxTestClient(static_cast<quint16>(first.port()))
            .visitorLogin("6F1D2C3B-4A59-4E8D-9C21-7B3E5A6D8F90", "", QDateTime::currentMSecsSinceEpoch());
    QVERIFY(!me.session.isEmpty());
    // Reads the balance through the control endpoint on the given port, or -1 if the field is
    // missing.
    const auto balance = [&me](quint16 port) {
        return SandboxTestClient(port)
            .get("/sandbox/points?user=" + me.userId.toLatin1())
            .json()
            .value("available_points_count")
            .toInteger(-1);
    };
    // 500000 credited points are enough to cover the 100000 order and the 5000 stake.
    const HttpResult credited =
        SandboxTestClient(static_cast<quint16>(first.port()))
            .postForm("/sandbox/credit?user=" + me.userId.toLatin1() + "&wall=212&points=500000", "");
    QCOMPARE(credited.status, 200);
    const qint64 before = balance(static_cast<quint16>(first.port()));

    HeaderList headers = cookieHeader(me.session);
    // Both sends carry the same Idempotency-Key, which is what ties the resend to the killed
    // attempt.
    headers.append(qMakePair(QByteArray("Idempotency-Key"), QByteArray("k-killed")));
    const auto send = [&](quint16 port) {
        const SandboxTestClient client(port);
        return form.isEmpty() ? client.get(SandboxTestClient::api(endpoint + "?"), headers)
                              : client.postForm(SandboxTestClient::api(endpoint), form, headers);
    };
    // Status 0 means no HTTP reply arrived because the process died mid-request, and the exit must
    // be a crash.
    QCOMPARE(send(static_cast<quint16>(first.port())).status, 0);
    QVERIFY(dying.waitForFinished(20000));
    QCOMPARE(dying.exitStatus(), QProcess::CrashExit);

    QProcess process;
    const QUrl second(start(process, dir.path()));
    QVERIFY2(second.isValid(), qPrintable(process.readAllStandardError()));
    const auto port = static_cast<quint16>(second.port());
    // The restarted server holds the pre-attempt balance, so nothing of the killed attempt was
    // committed.
    QCOMPARE(balance(port), before);
    const HttpResult resent = send(port);
    QCOMPARE(resent.status, 200);
    QVERIFY2(!resent.json().contains("error"), resent.body.constData());
    // A second send with the same key gets the identical body, and the balance moves only once, by
    // the amount the row's function derives from the reply.
    QCOMPARE(send(port).body, resent.body);
    QCOMPARE(balance(port), before + moved(resent.json()));

    process.terminate();
    QVERIFY(process.waitForFinished(20000));
}

QTEST_GUILESS_MAIN(TestSandboxProcess)
#include "tst_sandbox_process.moc"
