/*
 * Runs the service as a child process for a test. start() launches it with a port of the system's
 * choosing and reads the real port from its output, url() builds addresses with that port, and
 * stop(), which the destructor calls too, ends the process. Until start() has returned true the
 * port is 0, so addresses made earlier lead nowhere.
 */
#include "ServiceProcess.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QRegularExpression>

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

bool ServiceProcess::start()
{
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(program(), QStringList{QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0"),
                                           QStringLiteral("--data-dir"), m_data.path()}
                                   + m_arguments);
    static const QRegularExpression listening(QStringLiteral(R"(listening on 127\.0\.0\.1:(\d+))"));
    QByteArray out;
    QDeadlineTimer deadline(20'000);
    // A service that exits during startup ends the loop at once instead of using up the 20
    // seconds.
    while (!deadline.hasExpired() && m_process.state() != QProcess::NotRunning) {
        m_process.waitForReadyRead(200);
        out += m_process.readAllStandardOutput();
        const auto match = listening.match(QString::fromUtf8(out));
        if (match.hasMatch()) {
            m_port = match.captured(1).toInt();
            return true;
        }
    }
    return false;
}

void ServiceProcess::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    // A polite request comes first, and kill() follows only after 5 seconds; the last wait then
    // collects the killed process.
    if (!m_process.waitForFinished(5000))
        m_process.kill();
    m_process.waitForFinished(2000);
}

QUrl ServiceProcess::url(const QString& path) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path));
}

QStringList ServiceProcess::uploadFiles() const
{
    return QDir(m_data.filePath(QStringLiteral("uploads"))).entryList(QDir::Files);
}

QStringList ServiceProcess::previewFiles() const
{
    return QDir(m_data.filePath(QStringLiteral("previews"))).entryList(QDir::Files);
}
