/*
 * Runs FileActions against a private D-Bus session and fake native services, so no real desktop is
 * involved. Revealing a file asks the file manager on the bus and, if none answers, launches the
 * containing folder; opening a file goes to the launcher. initTestCase has to start the bus,
 * publish its address and install the fakes before a test calls FileActions. The tests share one
 * fake, which init() clears of recorded launches.
 */
#include "FakeNativeServices.h"
#include "FileActions.h"

#include <QCoroTask>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

/// A stand-in for the desktop's file manager on a private session bus.
class FakeFileManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

public:
    QList<QStringList> shown;

public slots:
    // Qt exports a slot under its own name and argument types, so both must stay as they are for
    // the D-Bus call to find it.
    void ShowItems(const QStringList& uris, const QString&)
    {
        // Stored before the signal, so a test woken by itemsShown finds the list filled.
        shown << uris;
        emit itemsShown();
    }

signals:
    void itemsShown();
};

class TestFileActions : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty())
            QSKIP("dbus-daemon is not installed");
        // A bus of our own without service activation: only what a test registers answers.
        QFile config(m_dir.filePath(QStringLiteral("bus.conf")));
        QVERIFY(config.open(QIODevice::WriteOnly));
        // With tmpdir the daemon picks the socket name itself, so the real address has to be read
        // from its output below.
        const QByteArray listen = "unix:tmpdir=" + m_dir.path().toUtf8();
        config.write("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                     " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                     "<busconfig>\n"
                     "  <type>session</type>\n"
                     "  <listen>" + listen + "</listen>\n"
                     "  <auth>EXTERNAL</auth>\n"
                     "  <policy context=\"default\">\n"
                     "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                     "    <allow eavesdrop=\"true\"/>\n"
                     "    <allow own=\"*\"/>\n"
                     "  </policy>\n"
                     "</busconfig>\n");
        // Flushes the configuration to disk before the daemon reads it.
        config.close();
        // Without forking the daemon stays the direct child of m_daemon, so cleanupTestCase can
        // kill it. The address is printed to descriptor 1, standard output, where readLine picks
        // it up.
        m_daemon.start(QStringLiteral("dbus-daemon"),
                       {QStringLiteral("--config-file=") + config.fileName(), QStringLiteral("--nofork"),
                        QStringLiteral("--print-address=1")});
        QVERIFY(m_daemon.waitForStarted());
        QTRY_VERIFY(m_daemon.canReadLine());
        const QByteArray address = m_daemon.readLine().trimmed();
        QVERIFY(!address.isEmpty());
        // Must come before the first use of the session bus: Qt reads the variable when it
        // connects and then keeps that connection.
        qputenv("DBUS_SESSION_BUS_ADDRESS", address);
        NativeServices::install(m_services);
    }

    void cleanupTestCase()
    {
        m_daemon.kill();
        m_daemon.waitForFinished();
    }

    void init() { m_services->launched.clear(); }

    void withoutAFileManagerTheFolderOpens()
    {
        const QString path = m_dir.filePath(QStringLiteral("arc.pdf"));
        auto reveal = FileActions::revealInFileManager(path);
        // The retrying compare runs the event loop, which the pending reveal needs to get its bus
        // answer and fall back to the folder.
        QTRY_COMPARE(m_services->launched.size(), 1);
        QCOMPARE(m_services->launched.constFirst(), QUrl::fromLocalFile(m_dir.path()));
    }

    void whenTheFolderCannotOpenEitherTheRevealSaysSo()
    {
        m_services->launchSucceeds = false;
        const bool shown = QCoro::waitFor(FileActions::revealInFileManager(m_dir.filePath(QStringLiteral("arc.pdf"))));
        // Restored before the checks, because a failing QVERIFY returns at once, and init() resets
        // only the list of launches for later tests.
        m_services->launchSucceeds = true;
        QVERIFY(!shown);
        // The folder was tried once even though the launch failed, so false means that both ways
        // were used up.
        QCOMPARE(m_services->launched.size(), 1);
    }

    void theFileManagerShowsTheFile()
    {
        // A separate named connection makes the fake its own client on the bus, apart from the
        // shared session connection.
        QDBusConnection manager = QDBusConnection::connectToBus(
            QString::fromUtf8(qgetenv("DBUS_SESSION_BUS_ADDRESS")), QStringLiteral("fake-file-manager"));
        QVERIFY(manager.isConnected());
        FakeFileManager fileManager;
        QVERIFY(manager.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), &fileManager,
                                       QDBusConnection::ExportAllSlots));
        // The name is claimed after the object is registered, so a caller that finds the name also
        // finds the object.
        QVERIFY(manager.registerService(QStringLiteral("org.freedesktop.FileManager1")));

        // Spaces and # must reach the file manager encoded, not cut the address short.
        const QString path = m_dir.filePath(QStringLiteral("my arc #2.pdf"));
        QSignalSpy shown(&fileManager, &FakeFileManager::itemsShown);
        bool done = false;
        FileActions::revealInFileManager(path).then([&done] { done = true; });
        QVERIFY(shown.wait());
        // In a URL a bare # starts a fragment, so "my arc #2.pdf" has to travel as
        // my%20arc%20%232.pdf.
        QCOMPARE(fileManager.shown.constFirst(), QStringList{QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded)});
        QVERIFY(fileManager.shown.constFirst().constFirst().endsWith(QStringLiteral("my%20arc%20%232.pdf")));
        QTRY_VERIFY(done);
        // The file manager answered, so the fallback to the folder must not run as well.
        QVERIFY(m_services->launched.isEmpty());

        // Gives the name up again, so that later calls on this bus find no file manager.
        manager.unregisterService(QStringLiteral("org.freedesktop.FileManager1"));
        QDBusConnection::disconnectFromBus(QStringLiteral("fake-file-manager"));
    }

    void openingUsesTheLauncher()
    {
        const QString path = m_dir.filePath(QStringLiteral("arc.pdf"));
        auto open = FileActions::openWithDefaultApp(path);
        QTRY_COMPARE(m_services->launched.size(), 1);
        QCOMPARE(m_services->launched.constFirst(), QUrl::fromLocalFile(path));
    }

private:
    QTemporaryDir m_dir;
    QProcess m_daemon;
    std::shared_ptr<FakeNativeServices> m_services = std::make_shared<FakeNativeServices>();
};

QTEST_GUILESS_MAIN(TestFileActions)
#include "tst_FileActions.moc"
