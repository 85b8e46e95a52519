// The lumeno-sandbox executable: starts, answers on 127.0.0.1, stops on SIGTERM and
// keeps its accounts across runs.
#include "SandboxTestClient.h"

#include "protocol/Crypto.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

class TestSandboxProcess : public QObject
{
    Q_OBJECT
private slots:
    void startsAnswersAndKeepsAccounts();

private:
    // Starts the server and returns the server root from its ready line.
    static QString start(QProcess &process, const QString &dataDir);
    static HttpResult visitor(const QString &serverRoot);
};

QString TestSandboxProcess::start(QProcess &process, const QString &dataDir)
{
    process.start(LUMENO_SANDBOX_BIN, {"--port", "0", "--data", dataDir, "--quiet"});
    if (!process.waitForStarted(10000))
        return {};
    QElapsedTimer timer;
    timer.start();
    while (!process.canReadLine() && process.state() == QProcess::Running && timer.elapsed() < 20000)
        process.waitForReadyRead(1000);
    const QString line = QString::fromUtf8(process.readLine()).trimmed();
    const QString prefix = "lumeno-sandbox listening on ";
    return line.startsWith(prefix) ? line.mid(prefix.size()) : QString();
}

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

        process.terminate();
        QVERIFY(process.waitForFinished(20000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 0);
    }
    QVERIFY(QFile::exists(dir.filePath("sandbox.sqlite")));
}

QTEST_GUILESS_MAIN(TestSandboxProcess)
#include "tst_sandbox_process.moc"
