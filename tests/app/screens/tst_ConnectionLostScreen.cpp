/*
 * Drives the upload screen against a local port that refuses connections and checks the screen
 * that then appears: its texts, its retry and cancel buttons, and what becomes of the dropped
 * files. A test starts an AppHarness, gives its upload screen a FileIntake for the FlakyService
 * address through useIntake, drops files and waits until the stack has settled. Until the service
 * is reached the files stay a pending batch and the queue is empty; a successful retry moves them
 * to the queue, and cancel drops them. The harness must be started before useIntake, which
 * attaches the intake to the current screen.
 */
#include "AppHarness.h"
#include "FileIntake.h"
#include "LibraryRepository.h"
#include "Navigator.h"
#include "ScreenTestSupport.h"
#include "ServiceReadiness.h"
#include "UploadQueueCubit.h"

#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

using screens::findIn;

namespace {
/// A port on 127.0.0.1 that nothing listens on, until open() is called.
class FlakyService {
public:
    FlakyService()
    {
        // Listening without a port lets the system pick a free one. The probe closes when the
        // constructor returns, so the number is known but connections to it are refused.
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost);
        m_port = probe.serverPort();
        // Accepted connections are closed at once: reachable, but every upload fails.
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            // One newConnection signal can stand for several waiting sockets, so they are taken
            // until none is left.
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                socket->close();
                socket->deleteLater();
            }
        });
    }
    // Takes the remembered port, so that an address handed out earlier becomes reachable. It
    // returns false if something else has taken the port meanwhile.
    bool open() { return m_server.listen(QHostAddress::LocalHost, m_port); }
    [[nodiscard]] QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_port)); }

private:
    QTcpServer m_server;
    quint16 m_port = 0;
};

QString shotName(const QString& base, QSize window)
{
    // The arguments fill the literal alone, not base: connection-lost at 900 by 736 gives
    // connection-lost-900x736.
    return base + QStringLiteral("-%1x%2").arg(window.width()).arg(window.height());
}
} // namespace

class TestConnectionLostScreen : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        // Runs before each test; WriteOnly truncates, so the file has the same content each time.
        m_file = m_dir.filePath(QStringLiteral("notes.txt"));
        QFile file(m_file);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("A line of notes.\n");
    }

    void unreachableServiceShowsTheScreen_data() { screens::addWindowSizes(); }
    void unreachableServiceShowsTheScreen()
    {
        QFETCH(QSize, window);
        AppHarness app;
        QVERIFY(app.start(true, window));
        FlakyService service;
        FileIntake* dropzone = useIntake(app, service.url());
        // The drop starts the check of the service. The refused connection is what brings up the
        // screen, hence the wait.
        dropzone->handleDrop({QUrl::fromLocalFile(m_file)});
        QTRY_VERIFY(screens::settledOn(app, QStringLiteral("ConnectionLostScreen")));
        QQuickItem* screen = app.currentScreen();
        // The stack can be settled while the screen is still fading in, so full opacity is awaited
        // before the texts and the screenshot.
        QTRY_COMPARE(screen->opacity(), 1.0);
        QCOMPARE(findIn(screen, QStringLiteral("connectionLostTitle"))->property("text").toString(),
                 QStringLiteral("Connection lost"));
        QCOMPARE(findIn(screen, QStringLiteral("connectionLostMessage"))->property("text").toString(),
                 QStringLiteral("Your work is safe. Check your connection and try again."));
        QQuickItem* cable = findIn(screen, QStringLiteral("unpluggedCable"));
        // The drawing keeps its proportions at both window sizes.
        QCOMPARE(cable->width() / cable->height(), 4.5);
        QVERIFY(findIn(screen, QStringLiteral("titlebarLogo"))->isVisible());
        QVERIFY(findIn(screen, QStringLiteral("tryAgainGlow"))->isVisible());
        // Nothing was queued: the batch waits behind the screen.
        QCOMPARE(dropzone->queue()->count(), 0);
        app.screenshot(shotName(QStringLiteral("connection-lost"), window));
    }

    void theAppsOwnServiceIsNotTheUsersConnection()
    {
        // The service's address is on this machine, as the host says of the one it starts.
        ServiceReadiness::instance().setOnThisMachine(true);
        AppHarness app;
        QVERIFY(app.start(true, {900, 736}));
        FlakyService service;
        FileIntake* dropzone = useIntake(app, service.url());
        dropzone->handleDrop({QUrl::fromLocalFile(m_file)});
        QTRY_VERIFY(screens::settledOn(app, QStringLiteral("ConnectionLostScreen")));
        QQuickItem* screen = app.currentScreen();
        QTRY_COMPARE(screen->opacity(), 1.0);
        // The texts are read before anything is compared, because a failed QCOMPARE leaves the
        // test at once and the flag below has to be put back first. ServiceReadiness is one
        // instance for the whole process, so the flag would reach the later tests.
        const QString title = findIn(screen, QStringLiteral("connectionLostTitle"))->property("text").toString();
        const QString message = findIn(screen, QStringLiteral("connectionLostMessage"))->property("text").toString();
        app.screenshot(QStringLiteral("connection-lost-own-service"));
        ServiceReadiness::instance().setOnThisMachine(false);
        QCOMPARE(title, QStringLiteral("Converter stopped"));
        QVERIFY2(!message.contains(QLatin1String("connection")), qPrintable(message));
        QVERIFY2(message.contains(QLatin1String("this computer")), qPrintable(message));
    }

    void failedRetryDisablesThenRestores()
    {
        AppHarness app;
        QVERIFY(app.start());
        FlakyService service;
        FileIntake* dropzone = useIntake(app, service.url());
        dropzone->handleDrop({QUrl::fromLocalFile(m_file)});
        QTRY_VERIFY(screens::settledOn(app, QStringLiteral("ConnectionLostScreen")));
        QQuickItem* screen = app.currentScreen();
        QQuickItem* tryAgain = findIn(screen, QStringLiteral("tryAgainButton"));
        QQuickItem* cancel = findIn(screen, QStringLiteral("cancelConversionButton"));
        // The spies start before the click, so they catch the change to disabled even if it
        // happens inside the click.
        QSignalSpy tryAgainEnabled(tryAgain, SIGNAL(enabledChanged()));
        QSignalSpy cancelEnabled(cancel, SIGNAL(enabledChanged()));

        // The refused connection answers within a millisecond; the disabled
        // buttons must still be seen, or the click looks like it did nothing.
        QElapsedTimer sinceClick;
        sinceClick.start();
        app.click(tryAgain);
        // No waiting here: the check must have begun by the time the click returns.
        QVERIFY(screen->property("checking").toBool());
        // Disabled while checking, usable again once the check failed.
        QTRY_COMPARE(tryAgainEnabled.count(), 2);
        QVERIFY2(sinceClick.elapsed() >= FileIntake::kRetryShownMs, qPrintable(QString::number(sinceClick.elapsed())));
        // Compared without waiting, so the cancel button has to change together with the retry
        // button.
        QCOMPARE(cancelEnabled.count(), 2);
        QVERIFY(tryAgain->isEnabled());
        QVERIFY(cancel->isEnabled());
        QCOMPARE(screen->property("checking").toBool(), false);
        // The same screen object is still on top: a failed retry neither closes it nor pushes
        // another, and the batch is kept for the next try.
        QCOMPARE(app.currentScreen(), screen);
        QVERIFY(dropzone->batchPending());
        QCOMPARE(dropzone->queue()->count(), 0);
    }

    void successfulRetryClosesAndQueuesTheBatch()
    {
        AppHarness app;
        QVERIFY(app.start());
        FlakyService service;
        FileIntake* dropzone = useIntake(app, service.url());
        const QString second = m_dir.filePath(QStringLiteral("more.md"));
        // QFile::copy doesn't overwrite, and the folder is shared by all tests here, so no other
        // test may leave a more.md behind.
        QVERIFY(QFile::copy(m_file, second));
        dropzone->handleDrop({QUrl::fromLocalFile(m_file), QUrl::fromLocalFile(second)});
        QTRY_VERIFY(screens::settledOn(app, QStringLiteral("ConnectionLostScreen")));

        // From now on the port accepts connections. They are closed at once, but that is enough
        // for the service to count as reachable.
        QVERIFY(service.open());
        app.click(findIn(app.currentScreen(), QStringLiteral("tryAgainButton")));
        QTRY_VERIFY(screens::settledOn(app, QStringLiteral("UploadScreen")));
        // Depth 1 means the screen was popped, not covered by a second upload screen.
        QCOMPARE(Navigator::instance().depth(), 1);
        // Both files arrive in the queue, and they stay there although their uploads can't
        // succeed.
        QTRY_COMPARE(dropzone->queue()->count(), 2);
        QVERIFY(!dropzone->batchPending());
        QTRY_VERIFY(findIn(app.currentScreen(), QStringLiteral("splitZone"))->isVisible());
    }

    void cancelDropsTheBatch()
    {
        AppHarness app;
        QVERIFY(app.start());
        FlakyService service;
        FileIntake* dropzone = useIntake(app, service.url());
        dropzone->handleDrop({QUrl::fromLocalFile(m_file)});
        QTRY_VERIFY(screens::settledOn(app, QStringLiteral("ConnectionLostScreen")));
        app.click(findIn(app.currentScreen(), QStringLiteral("cancelConversionButton")));
        QTRY_VERIFY(screens::settledOn(app, QStringLiteral("UploadScreen")));
        // Unlike a failed retry, cancel forgets the batch without queueing it, so the upload
        // screen is back in its empty state.
        QVERIFY(!dropzone->batchPending());
        QCOMPARE(dropzone->queue()->count(), 0);
        QVERIFY(findIn(app.currentScreen(), QStringLiteral("emptyZone"))->isVisible());
    }

    void settingsOverTheScreenLeaveItWaiting()
    {
        AppHarness app;
        QVERIFY(app.start());
        FlakyService service;
        FileIntake* dropzone = useIntake(app, service.url());
        dropzone->handleDrop({QUrl::fromLocalFile(m_file)});
        QTRY_VERIFY(screens::settledOn(app, QStringLiteral("ConnectionLostScreen")));
        QQuickItem* screen = app.currentScreen();
        app.click(findIn(screen, QStringLiteral("settingsButton")));
        QTRY_VERIFY(screens::settledOn(app, QStringLiteral("SettingsScreen")));
        // Popped directly, without the settings screen's own controls.
        Navigator::instance().pop();
        // The same object must come back, with its batch still pending and the retry usable.
        QTRY_COMPARE(app.currentScreen(), screen);
        QVERIFY(dropzone->batchPending());
        QVERIFY(findIn(screen, QStringLiteral("tryAgainButton"))->isEnabled());
    }

private:
    /// Gives the upload screen a drop zone that talks to url.
    FileIntake* useIntake(AppHarness& app, const QUrl& url)
    {
        // The current screen becomes the parent and so deletes the intake; callers must not. The
        // screen has to be the upload screen at this moment.
        auto* dropzone = new FileIntake(url, app.supportDir(), &LibraryRepository::instance(), app.currentScreen());
        app.currentScreen()->setProperty("controller", QVariant::fromValue(dropzone));
        return dropzone;
    }

    // Lives as long as the test object, so files written by one test are seen by the next.
    QTemporaryDir m_dir;
    QString m_file;
};

QTEST_MAIN(TestConnectionLostScreen)
#include "tst_ConnectionLostScreen.moc"
