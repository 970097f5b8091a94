#include "ConnectionLostState.h"
#include "FakeNativeServices.h"
#include "FileIntake.h"
#include "LibraryRepository.h"
#include "MessageBar.h"
#include "RunningLauncher.h"
#include "ServiceLauncher.h"
#include "ServiceProcess.h"
#include "ServiceReadiness.h"
#include "ServiceReadinessLink.h"
#include "UploadQueueCubit.h"

#include <QCoroTask>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <csignal>
#include <memory>

namespace {

QList<QUrl> worksheets(const QTemporaryDir& folder, int count)
{
    QList<QUrl> urls;
    for (int i = 0; i < count; ++i) {
        const QString path = folder.filePath(QStringLiteral("worksheet-%1.txt").arg(i, 2, 10, QLatin1Char('0')));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return {};
        file.write("Worksheet " + QByteArray::number(i) + "\n\nRead the lines and answer the questions below.\n");
        urls << QUrl::fromLocalFile(path);
    }
    return urls;
}

bool allEnded(const UploadQueueCubit& queue)
{
    return std::none_of(queue.state().cbegin(), queue.state().cend(),
                        [](const QueuedFile& f) { return f.status == QueuedFileStatus::processing; });
}

QStringList notDone(const UploadQueueCubit& queue)
{
    QStringList failed;
    for (const QueuedFile& file : queue.state()) {
        if (file.status != QueuedFileStatus::done)
            failed << file.name + QStringLiteral(": ") + file.failureReason.value_or(QString());
    }
    return failed;
}

/// A launcher tied to the App as the host ties it, its service running on a free port.
std::unique_ptr<ServiceLauncher> runningAppLauncher(const QString& dataDir, ServiceLauncher::Backoff backoff, QUrl& url)
{
    return runningLauncher(dataDir, backoff, url, [](ServiceLauncher& launcher) {
        ServiceReadinessLink::connect(launcher, ServiceReadiness::instance());
    });
}

} // namespace

/// The app's own service, started by the host's launcher as the host wires it
/// (the real larkmoor-arcd), killed while the intake needs it.
class TestServiceSupervision : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_home;

private slots:
    void initTestCase()
    {
        if (!ServiceProcess::available())
            QSKIP("the conversion service larkmoor-arcd is not built in LARKMOOR_BIN_DIR");
        qputenv("XDG_DATA_HOME", m_home.path().toLocal8Bit());
        NativeServices::install(std::make_shared<FakeNativeServices>());
    }

    void aBatchOutlivesItsServiceBeingKilled()
    {
        QUrl url;
        QTemporaryDir data;
        const auto running = runningAppLauncher(data.path(), {}, url);
        QVERIFY(running);
        ServiceLauncher& launcher = *running;

        QTemporaryDir documents;
        const QList<QUrl> urls = worksheets(documents, 60);
        QTemporaryDir support;
        LibraryRepository library(support.path());
        FileIntake zone(url, support.path(), &library);
        zone.handleDrop(urls);
        QTRY_COMPARE(zone.queue()->count(), urls.size());
        // Killed while files are converted and others wait their turn: the
        // cards are all there at once, the uploads go a few at a time.
        QVERIFY(!allEnded(*zone.queue()));
        const qint64 killed = launcher.processId();
        QCOMPARE(::kill(static_cast<pid_t>(killed), SIGKILL), 0);

        QTRY_VERIFY_WITH_TIMEOUT(allEnded(*zone.queue()), 240'000);
        QVERIFY2(notDone(*zone.queue()).isEmpty(), qPrintable(notDone(*zone.queue()).join(QLatin1Char('\n'))));
        QVERIFY(launcher.processId() != killed);
        QCOMPARE(launcher.state(), ServiceLauncher::State::Running);
    }

    void tryAgainFindsTheServiceAnswering()
    {
        QUrl url;
        QTemporaryDir data;
        // A pause longer than any wait: only the user's "Try again" brings it back.
        const auto running = runningAppLauncher(data.path(), {std::chrono::hours(1), std::chrono::hours(1)}, url);
        QVERIFY(running);
        ServiceLauncher& launcher = *running;
        QCOMPARE(::kill(static_cast<pid_t>(launcher.processId()), SIGKILL), 0);
        QTRY_COMPARE_WITH_TIMEOUT(launcher.state(), ServiceLauncher::State::Restarting, 20'000);

        QTemporaryDir documents;
        QTemporaryDir support;
        LibraryRepository library(support.path());
        FileIntake zone(url, support.path(), &library);
        zone.handleDrop(worksheets(documents, 2));
        QTRY_VERIFY_WITH_TIMEOUT(zone.batchPending(), FileIntake::kDropWaitMs + 20'000);
        QCOMPARE(zone.queue()->count(), 0);

        // The screen speaks of the converter on this computer, not of the user's connection.
        ConnectionLostState screen;
        screen.setIntake(&zone);
        QVERIFY2(!screen.message().contains(QLatin1String("connection")), qPrintable(screen.message()));
        QCOMPARE(screen.title(), QStringLiteral("Converter stopped"));

        QVERIFY(QCoro::waitFor(zone.retry()));
        QVERIFY(!zone.batchPending());
        QTRY_COMPARE(zone.queue()->count(), 2);
        QTRY_VERIFY_WITH_TIMEOUT(allEnded(*zone.queue()), 120'000);
        QCOMPARE(notDone(*zone.queue()), QStringList());
    }
};

QTEST_GUILESS_MAIN(TestServiceSupervision)
#include "tst_ServiceSupervision.moc"
