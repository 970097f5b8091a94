#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

/// The real executable, started as a user starts it: its window must come up
/// and draw the start screen every time, however fast its workers are.
class TestHostStart : public QObject {
    Q_OBJECT

private slots:
    void theWindowDrawsItsStartScreen_data()
    {
        QTest::addColumn<bool>("setupComplete");
        QTest::addRow("set-up complete") << true;
        QTest::addRow("first start") << false;
    }

    void theWindowDrawsItsStartScreen()
    {
        QFETCH(bool, setupComplete);
        QTemporaryDir home;
        const QString support = QDir(home.path()).filePath(QStringLiteral("Larkmoor/Zivo"));
        QVERIFY(QDir().mkpath(support));
        if (setupComplete) {
            QFile setup(QDir(support).filePath(QStringLiteral("setup.json")));
            QVERIFY(setup.open(QIODevice::WriteOnly));
            setup.write(R"({"complete":true})");
        }
        // A port nobody listens on: the host starts no service of its own before its first frame.
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        const quint16 port = probe.serverPort();
        probe.close();

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home.path());
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), QDir(home.path()).filePath(QStringLiteral("cache")));
        environment.insert(QStringLiteral("LARKMOOR_REPORT_FIRST_FRAME"), QStringLiteral("1"));
        environment.insert(QStringLiteral("LARKMOOR_SERVICE_URL"), QStringLiteral("http://127.0.0.1:%1").arg(port));
        // Several starts: the start screen is built before or after the workers
        // finish, depending on the machine's load.
        for (int run = 0; run < 5; ++run) {
            QProcess host;
            host.setProcessEnvironment(environment);
            host.start(qEnvironmentVariable("LARKMOOR_BIN_DIR") + QStringLiteral("/larkmoor-zivo"), {});
            QVERIFY2(host.waitForFinished(60000), "the window never drew its start screen");
            QCOMPARE(host.exitCode(), 0);
            QVERIFY2(host.readAllStandardOutput().startsWith("first frame "), qPrintable(QString::number(run)));
        }
    }
};

QTEST_GUILESS_MAIN(TestHostStart)
#include "tst_HostStart.moc"
