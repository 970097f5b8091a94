/*
 * Tests how the first update check and the launcher of the local service work together at a start.
 * ServiceReadiness is the shared gate: a hold on it delays the banner's check, and a release lets
 * the check go. One test runs the real service, linked to the gate as in the host, and expects a
 * check without a logged failure. The others need no service program running: they look at how the
 * launcher settles, and at the gate alone against a scripted server.
 */
#include "FakeNativeServices.h"
#include "ScriptedHttpServer.h"
#include "ServiceLauncher.h"
#include "ServiceProcess.h"
#include "ServiceReadiness.h"
#include "ServiceReadinessLink.h"
#include "UpdateBannerState.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <memory>

namespace {

// Kept at file scope because a Qt message handler is a plain function and cannot capture a list.
QStringList failures;

quint16 freePort()
{
    // Listening without a port number lets the system choose one. The probe closes on return,
    // which leaves the port for the service to bind.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return probe.serverPort();
}

// Messages with another beginning are dropped while this handler is installed, as nothing passes
// them on.
void recordFailures(QtMsgType, const QMessageLogContext&, const QString& message)
{
    if (message.startsWith(QLatin1String("update check failed: ")))
        failures << message;
}

} // namespace

/// The first update check of a start, against the service that the host
/// starts beside the app at the same moment.
class TestUpdateCheckStart : public QObject {
    Q_OBJECT

private slots:
    void theFirstCheckWaitsForTheServiceTheHostStarts()
    {
        if (!ServiceProcess::available())
            QSKIP("the conversion service is not built");
        auto services = std::make_shared<FakeNativeServices>();
        NativeServices::install(services);
        const QUrl url(QStringLiteral("http://127.0.0.1:%1").arg(freePort()));
        QTemporaryDir data;

        // As the host wires them.
        ServiceLauncher launcher(url, ServiceProcess::program(), data.path());
        // Linked before start(), so the gate can follow the launcher from its first change of
        // state.
        ServiceReadinessLink::connect(launcher, ServiceReadiness::instance());

        failures.clear();
        const QtMessageHandler previous = qInstallMessageHandler(recordFailures);
        UpdateBannerState banner(UpdateCheck(url), std::chrono::hours(4));
        QSignalSpy finished(&banner, &UpdateBannerState::checkFinished);
        // The first frame: the launcher starts the service, the banner its checks.
        launcher.start();
        banner.componentComplete();
        // The wait runs the event loop, in which both the service's start and the check make
        // progress. It gives up after 60 seconds.
        const bool checked = finished.wait(60000);
        // Restored before the checks below, because a failed one returns at once and would leave
        // the recorder installed.
        qInstallMessageHandler(previous);

        QVERIFY2(checked, "the first check never ended");
        QCOMPARE(failures, QStringList());
        QCOMPARE(launcher.state(), ServiceLauncher::State::Running);
    }

    // Both rows end without a running service: one address is not on this computer, the other has
    // a program path that does not exist.
    void theLauncherSettlesWhateverBecomesOfTheService_data()
    {
        QTest::addColumn<QUrl>("url");
        QTest::addColumn<QString>("program");
        QTest::addColumn<ServiceLauncher::State>("state");
        QTest::addRow("a remote service: not needed")
            << QUrl(QStringLiteral("https://arcs.example.org")) << ServiceProcess::program()
            << ServiceLauncher::State::NotNeeded;
        QTest::addRow("no program: failed") << QUrl(QStringLiteral("http://127.0.0.1:%1").arg(freePort()))
                                            << QStringLiteral("/nonexistent/larkmoor-arcd")
                                            << ServiceLauncher::State::Failed;
    }

    void theLauncherSettlesWhateverBecomesOfTheService()
    {
        QFETCH(QUrl, url);
        QFETCH(QString, program);
        QFETCH(ServiceLauncher::State, state);
        QTemporaryDir data;
        ServiceLauncher launcher(url, program, data.path());
        QSignalSpy settled(&launcher, &ServiceLauncher::settled);
        launcher.start();
        // Polled, so the signal may come during start() or later.
        QTRY_COMPARE(settled.count(), 1);
        QCOMPARE(launcher.state(), state);
    }

    void aHeldServiceDelaysTheFirstCheckUntilReleased_data()
    {
        QTest::addColumn<bool>("held");
        QTest::addRow("no host holds it: at once") << false;
        QTest::addRow("held: once released") << true;
    }

    void aHeldServiceDelaysTheFirstCheckUntilReleased()
    {
        QFETCH(bool, held);
        auto services = std::make_shared<FakeNativeServices>();
        NativeServices::install(services);
        ScriptedHttpServer server;
        QVERIFY(server.listen());
        // The offered version is what makes the banner appear, so shown() tells that a check got
        // its answer.
        server.setDefaultResponse({200, "OK", {{"Content-Type", "application/json"}},
                                   "{\"version\":\"9.0.0\",\"url\":\"https://example.org/zivo\"}"});
        // The hold must come before componentComplete(), which sets off the first check. The gate
        // is shared by the whole process, so the held row also releases it.
        if (held)
            ServiceReadiness::instance().hold();
        UpdateBannerState banner(UpdateCheck(server.url()), std::chrono::hours(4));
        banner.componentComplete();
        if (held) {
            // Gives a check that ignored the hold the chance to connect before the count is taken.
            QCoreApplication::processEvents();
            QCOMPARE(server.connectionCount(), 0);
            QVERIFY(!banner.shown());
            ServiceReadiness::instance().release();
        }
        QTRY_VERIFY(banner.shown());
        // The release must lead to one check, not to a second one beside it.
        QCOMPARE(server.requests().size(), 1);
    }
};

QTEST_MAIN(TestUpdateCheckStart)
#include "tst_UpdateCheckStart.moc"
