#include "AppHarness.h"
#include "Navigator.h"
#include "StartPicture.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

namespace {

QString program()
{
    return qEnvironmentVariable("LARKMOOR_BIN_DIR") + QStringLiteral("/larkmoor-zivo");
}

/// The environment of a start over the data home and cache under home, with
/// a service address on which nobody listens: the host starts no service of
/// its own before its first frame.
QProcessEnvironment startEnvironment(const QString& home)
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    const quint16 port = probe.serverPort();
    probe.close();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home);
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), QDir(home).filePath(QStringLiteral("cache")));
    environment.insert(QStringLiteral("LARKMOOR_REPORT_FIRST_FRAME"), QStringLiteral("1"));
    environment.insert(QStringLiteral("LARKMOOR_SERVICE_URL"), QStringLiteral("http://127.0.0.1:%1").arg(port));
    return environment;
}

/// What one start of the real executable printed; empty when it failed.
QByteArray startOnce(const QProcessEnvironment& environment)
{
    QProcess host;
    host.setProcessEnvironment(environment);
    host.start(program(), {});
    if (!host.waitForFinished(60000) || host.exitCode() != 0)
        return {};
    return host.readAllStandardOutput();
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

/// How many pixels of a and b differ by more than the antialiasing of an edge (2 of 255 per channel).
int differingPixels(const QImage& a, const QImage& b)
{
    const QImage left = a.convertToFormat(QImage::Format_ARGB32);
    const QImage right = b.convertToFormat(QImage::Format_ARGB32);
    if (left.size() != right.size())
        return left.width() * left.height();
    int differing = 0;
    for (int y = 0; y < left.height(); ++y) {
        const auto* l = reinterpret_cast<const QRgb*>(left.constScanLine(y));
        const auto* r = reinterpret_cast<const QRgb*>(right.constScanLine(y));
        for (int x = 0; x < left.width(); ++x) {
            if (std::abs(qRed(l[x]) - qRed(r[x])) > 2 || std::abs(qGreen(l[x]) - qGreen(r[x])) > 2
                || std::abs(qBlue(l[x]) - qBlue(r[x])) > 2 || std::abs(qAlpha(l[x]) - qAlpha(r[x])) > 2)
                ++differing;
        }
    }
    return differing;
}

} // namespace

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
        const QProcessEnvironment environment = startEnvironment(home.path());
        // Several starts: the start screen is built before or after the workers
        // finish, depending on the machine's load.
        for (int run = 0; run < 5; ++run) {
            const QByteArray printed = startOnce(environment);
            QVERIFY2(printed.startsWith("first frame "), qPrintable(QString::number(run)));
            QVERIFY2(printed.contains("\nscreen ready "), printed.constData());
            // Neither the onboarding nor the tour over the upload screen is what the next start shows.
            QVERIFY2(!printed.contains("from the start picture"), printed.constData());
        }
        QVERIFY(!QFile::exists(QDir(home.path()).filePath(QStringLiteral("cache/Larkmoor/Zivo/start-picture"))));
    }

    void aReturningUserSeesTheLastStartScreenAtOnce()
    {
        QTemporaryDir home;
        const QString support = QDir(home.path()).filePath(QStringLiteral("Larkmoor/Zivo"));
        QVERIFY(QDir().mkpath(support));
        QVERIFY(writeFile(QDir(support).filePath(QStringLiteral("setup.json")), R"({"complete":true})"));
        QVERIFY(writeFile(QDir(support).filePath(QStringLiteral("feature_tour.json")), R"({"seen":true})"));
        const QProcessEnvironment environment = startEnvironment(home.path());

        // The first start draws the screen and keeps its picture; the next shows that picture first.
        QByteArray printed = startOnce(environment);
        QVERIFY2(printed.startsWith("first frame ") && !printed.contains("from the start picture"), printed.constData());
        printed = startOnce(environment);
        QVERIFY2(printed.startsWith("first frame ") && printed.contains(" from the start picture\nscreen ready "),
                 printed.constData());

        // The picture is the upload screen as the App draws it in a window of the host's size.
        const QString file = QDir(home.path()).filePath(QStringLiteral("cache/Larkmoor/Zivo/start-picture"));
        const std::optional<QImage> picture = StartPicture::read(file, StartPicture::key({1100, 800}, 1, support, program()));
        QVERIFY(picture.has_value());
        {
            AppHarness app(home.path());
            QSignalSpy shown(&Navigator::instance(), &Navigator::firstScreenShown);
            QVERIFY(app.startAsIs({1100, 800}));
            QVERIFY(shown.count() > 0 || shown.wait());
            QCOMPARE(app.currentScreen()->objectName(), QStringLiteral("UploadScreen"));
            QCOMPARE(differingPixels(app.view().grabWindow(), *picture), 0);
        }

        // A changed set-up record may start elsewhere: that start draws its screen anew.
        QVERIFY(writeFile(QDir(support).filePath(QStringLiteral("setup.json")), R"({"complete": true})"));
        printed = startOnce(environment);
        QVERIFY2(printed.startsWith("first frame ") && !printed.contains("from the start picture"), printed.constData());
    }
};

QTEST_MAIN(TestHostStart)
#include "tst_HostStart.moc"
