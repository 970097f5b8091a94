/*
 * Runs the service executable as a child process and learns its port from what it prints. Starting
 * polls standard output until the listening line appears, the process exits or 20 seconds pass.
 * The port and data folder are kept between runs, so stopping and starting again brings the
 * service back at the same address with its earlier data.
 */
#include "ServiceProcess.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>

ServiceProcess::ServiceProcess(QStringList extraArguments) : m_arguments(std::move(extraArguments)) {}

ServiceProcess::~ServiceProcess()
{
    stop();
}

QString ServiceProcess::program()
{
    const QString bin = qEnvironmentVariable("LARKMOOR_BIN_DIR",
                                             QCoreApplication::applicationDirPath() + QStringLiteral("/../bin"));
    return QDir(bin).filePath(QStringLiteral("larkmoor-arcd"));
}

bool ServiceProcess::available()
{
    return QFileInfo(program()).isExecutable();
}

bool ServiceProcess::start()
{
    // What the last run said must not pass for this run's greeting.
    m_process.readAllStandardOutput();
    if (m_errorLog.isEmpty()) {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    } else {
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        m_process.setStandardErrorFile(m_errorLog, QIODevice::Append);
    }
    // The port is 0 before the first successful start, which lets the system choose a free one.
    m_process.start(program(), QStringList{QStringLiteral("--listen"), QStringLiteral("127.0.0.1:%1").arg(m_port),
                                           QStringLiteral("--data-dir"), m_data.path()}
                                   + m_arguments);
    if (!m_process.waitForStarted())
        return false;
    static const QRegularExpression listening(QStringLiteral(R"(listening on 127\.0\.0\.1:(\d+))"));
    QByteArray out;
    int port = 0;
    // Events keep flowing meanwhile: an app under test stays responsive while its service comes back.
    const bool settled = QTest::qWaitFor(
        [&] {
            // Each read takes only what has arrived so far, so the output is gathered across
            // polls.
            out += m_process.readAllStandardOutput();
            const auto match = listening.match(QString::fromUtf8(out));
            if (match.hasMatch())
                port = match.captured(1).toInt();
            // An exit ends the wait at once; the port is then still 0 and the start reports
            // failure.
            return port != 0 || m_process.state() == QProcess::NotRunning;
        },
        20'000);
    if (!settled || port == 0)
        return false;
    m_port = port;
    return true;
}

void ServiceProcess::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    // The service gets 10 seconds to finish in its own time before it is killed; the last wait
    // lets QProcess notice the end.
    if (!m_process.waitForFinished(10'000))
        m_process.kill();
    m_process.waitForFinished(2000);
}

QUrl ServiceProcess::url(const QString& path) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path));
}

QStringList ServiceProcess::uploadFiles() const
{
    // A missing uploads folder gives an empty list.
    return QDir(m_data.filePath(QStringLiteral("uploads"))).entryList(QDir::Files);
}
