// The host's launcher of the conversion service, with the real larkmoor-arcd.

#include "RunningLauncher.h"
#include "ServiceLauncher.h"
#include "ServiceProcess.h"

#include <QFile>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <csignal>
#include <memory>

namespace {

// A bare TCP connect is the whole check, so true means that something listens on the port, not
// that it speaks HTTP. It blocks for at most two seconds.
bool accepts(quint16 port)
{
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    return socket.waitForConnected(2000);
}

bool processAlive(qint64 pid)
{
    // Linux only: the kernel shows a process here until its parent has collected it. An id of 0,
    // which the launcher gives when it has no process, counts as not alive.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (pid <= 0 || !stat.open(QIODevice::ReadOnly))
        return false;
    // A zombie has ended; only its parent has not collected it yet.
    const QByteArray fields = stat.readAll();
    // The name in brackets may itself hold spaces or brackets, so the search runs from the end. In
    // "812 (larkmoor-arcd) S 1" the state letter stands two characters after the last bracket. An
    // empty read gives -1 and so counts as ended.
    const qsizetype name = fields.lastIndexOf(')');
    return name >= 0 && fields.mid(name + 2, 1) != "Z";
}

QUrl loopback(quint16 port)
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port));
}

} // namespace

class TestServiceLauncher : public QObject {
    Q_OBJECT

private:
    // One folder shared by every test in this class; it is removed when the test object goes.
    QTemporaryDir m_data;

private slots:
    void startsTheServiceWhenNothingAnswersAndEndsItWithTheHost()
    {
        const quint16 port = freeLoopbackPort();
        // Declared outside the block because it is needed once the launcher has been destroyed.
        qint64 pid = 0;
        {
            ServiceLauncher launcher(loopback(port), ServiceProcess::program(), m_data.path());
            launcher.start();
            QTRY_COMPARE_WITH_TIMEOUT(launcher.state(), ServiceLauncher::State::Running, 20'000);
            QVERIFY(accepts(port));
            pid = launcher.processId();
            QVERIFY(processAlive(pid));
            QFile environment(QStringLiteral("/proc/%1/environ").arg(pid));
            QVERIFY(environment.open(QIODevice::ReadOnly));
            // The entries are separated by NUL bytes. Comparing whole entries means that a limit
            // of 16 would not pass for a limit of 1.
            const QList<QByteArray> variables = environment.readAll().split('\0');
            QVERIFY(variables.contains("OMP_THREAD_LIMIT=1"));
        }
        // The launcher is gone, as when the host quits.
        QTRY_VERIFY_WITH_TIMEOUT(!processAlive(pid), 5000);
        QVERIFY(!accepts(port));
    }

    void leavesAServiceThatAlreadyAnswersAlone()
    {
        QTcpServer existing;
        // Port 0 lets the system choose a free port. This server takes connections but never sends
        // a byte, so the launcher has to reach NotNeeded without any reply.
        QVERIFY(existing.listen(QHostAddress::LocalHost, 0));
        ServiceLauncher launcher(loopback(existing.serverPort()), ServiceProcess::program(), m_data.path());
        launcher.start();
        QTRY_COMPARE(launcher.state(), ServiceLauncher::State::NotNeeded);
        QCOMPARE(launcher.processId(), 0);
    }

    void startsNothingForARemoteService()
    {
        ServiceLauncher launcher(QUrl(QStringLiteral("http://school-server.example:8787")), ServiceProcess::program(),
                                 m_data.path());
        launcher.start();
        // Compared at once, without QTRY: for a remote address the decision has to be made inside
        // start(), before the event loop runs again.
        QCOMPARE(launcher.state(), ServiceLauncher::State::NotNeeded);
        QCOMPARE(launcher.processId(), 0);
    }

    void aServiceThatCannotStartFailsQuietly_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addRow("no such program") << QStringLiteral("/nonexistent/larkmoor-arcd");
        QTest::addRow("no program found") << QString();
    }
    void aServiceThatCannotStartFailsQuietly()
    {
        QFETCH(QString, program);
        ServiceLauncher launcher(loopback(freeLoopbackPort()), program, m_data.path());
        launcher.start();
        QTRY_COMPARE(launcher.state(), ServiceLauncher::State::Failed);
    }

    void aServiceThatExitsAtOnceFails()
    {
        // The service exits at once when it cannot make its data folder.
        QFile blocker(m_data.filePath(QStringLiteral("not-a-folder")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // A path below a regular file cannot become a folder, whatever rights the tests run with.
        ServiceLauncher launcher(loopback(freeLoopbackPort()), ServiceProcess::program(), blocker.fileName() + "/data");
        launcher.start();
        QTRY_COMPARE_WITH_TIMEOUT(launcher.state(), ServiceLauncher::State::Failed, 20'000);
    }

    void aKilledServiceIsStartedAgainOnItsPort()
    {
        QUrl url;
        // The url goes in empty and comes back with the address in use, whose port is checked at
        // the end.
        const auto running = runningLauncher(m_data.path(), {}, url);
        QVERIFY(running);
        ServiceLauncher& launcher = *running;
        const qint64 first = launcher.processId();
        QCOMPARE(::kill(static_cast<pid_t>(first), SIGKILL), 0);
        // Both conditions are needed: the id may drop to 0 between the two processes, which
        // already differs from the first id though nothing has been started yet.
        QTRY_VERIFY_WITH_TIMEOUT(launcher.processId() != first && launcher.processId() != 0, 20'000);
        // A new process id comes before a service that answers, so the state is waited for
        // separately.
        QTRY_COMPARE_WITH_TIMEOUT(launcher.state(), ServiceLauncher::State::Running, 20'000);
        QVERIFY(accepts(quint16(url.port())));
        QVERIFY(!processAlive(first));
    }

    void aServiceThatKeepsStoppingIsToldOnceAndStillStartedAgain()
    {
        QUrl url;
        const auto running = runningLauncher(
            m_data.path(), {std::chrono::milliseconds(50), std::chrono::milliseconds(200)}, url);
        QVERIFY(running);
        ServiceLauncher& launcher = *running;
        QSignalSpy told(&launcher, &ServiceLauncher::keepsStopping);
        // The count is checked before each kill. If kStopsInARow were 3, rounds 1 to 3 would
        // expect no signal and round 4 exactly one; the kill in round 4 must then add no second.
        for (int stop = 1; stop <= ServiceLauncher::kStopsInARow + 1; ++stop) {
            QTRY_COMPARE_WITH_TIMEOUT(launcher.state(), ServiceLauncher::State::Running, 20'000);
            QCOMPARE(told.count(), stop > ServiceLauncher::kStopsInARow ? 1 : 0);
            QCOMPARE(::kill(static_cast<pid_t>(launcher.processId()), SIGKILL), 0);
            // Without this wait the next round could still see the old Running state and signal a
            // process that has already ended.
            QTRY_VERIFY_WITH_TIMEOUT(launcher.state() != ServiceLauncher::State::Running, 20'000);
        }
        QTRY_COMPARE_WITH_TIMEOUT(launcher.state(), ServiceLauncher::State::Running, 20'000);
        QCOMPARE(told.count(), 1);
        QVERIFY(accepts(quint16(url.port())));
    }

    void aWaitingUserCutsThePauseShort()
    {
        // A pause no test would wait out: only startNow() brings the service back.
        QUrl url;
        const auto running = runningLauncher(m_data.path(), {std::chrono::hours(1), std::chrono::hours(1)}, url);
        QVERIFY(running);
        ServiceLauncher& launcher = *running;
        QCOMPARE(::kill(static_cast<pid_t>(launcher.processId()), SIGKILL), 0);
        // The launcher must be in its pause before startNow() is called, or the test would not
        // show that the pause is cut short.
        QTRY_COMPARE_WITH_TIMEOUT(launcher.state(), ServiceLauncher::State::Restarting, 20'000);
        launcher.startNow();
        QTRY_COMPARE_WITH_TIMEOUT(launcher.state(), ServiceLauncher::State::Running, 20'000);
        QVERIFY(accepts(quint16(url.port())));
    }

    void recognisesAddressesOfThisMachine_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("loopback");
        QTest::addRow("localhost") << "http://localhost:8787" << true;
        QTest::addRow("IPv4 loopback") << "http://127.0.0.1:8787" << true;
        QTest::addRow("other IPv4 loopback") << "http://127.3.2.1" << true;
        QTest::addRow("IPv6 loopback") << "http://[::1]:8787" << true;
        QTest::addRow("LAN address") << "http://192.168.1.20:8787" << false;
        QTest::addRow("host name") << "https://arc.example.org" << false;
        QTest::addRow("no host") << "" << false;
    }
    void recognisesAddressesOfThisMachine()
    {
        QFETCH(QString, url);
        // This local hides the loopback() function above for the rest of the test.
        QFETCH(bool, loopback);
        QCOMPARE(ServiceLauncher::isLoopback(QUrl(url)), loopback);
    }
};

// No window is needed, so a QCoreApplication is enough; it still supplies the event loop that the
// QTRY macros turn.
QTEST_GUILESS_MAIN(TestServiceLauncher)
#include "tst_ServiceLauncher.moc"
