/*
 * Probes the service's address and, when it is on this machine and silent, runs the program as a
 * child and follows it through m_state. start() opens a TCP probe: a connection ends in NotNeeded,
 * an error or timeout in launch(), and the child's output then turns Starting into Running. A
 * child that ends after it once ran goes to stopped(), which arms m_restart for the next launch().
 * The constructor's lambdas carry these steps, and several check m_state to ignore late signals.
 */
#include "ServiceLauncher.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHostAddress>
#include <QLoggingCategory>
#include <QStandardPaths>

#include <algorithm>
#include <csignal>
#include <sys/prctl.h>

Q_LOGGING_CATEGORY(lcService, "larkmoor.app.service", QtWarningMsg)

namespace {

int portOf(const QUrl& url)
{
    return url.port(url.scheme() == QLatin1String("https") ? 443 : 80);
}

QString listenHost(const QUrl& url)
{
    // The service binds one address; localhost means the IPv4 loopback here.
    return url.host() == QLatin1String("localhost") ? QStringLiteral("127.0.0.1") : url.host();
}

} // namespace

ServiceLauncher::ServiceLauncher(QUrl baseUrl, QString program, QString dataDir, QObject* parent)
    : ServiceLauncher(std::move(baseUrl), std::move(program), std::move(dataDir), Backoff(), parent)
{
}

ServiceLauncher::ServiceLauncher(QUrl baseUrl, QString program, QString dataDir, Backoff backoff, QObject* parent)
    : QObject(parent)
    , m_baseUrl(std::move(baseUrl))
    , m_program(std::move(program))
    , m_dataDir(std::move(dataDir))
    , m_backoff(backoff)
{
    m_restart.setSingleShot(true);
    connect(&m_restart, &QTimer::timeout, this, [this] {
        if (m_state == State::Restarting)
            launch();
    });
    m_probeTimeout.setSingleShot(true);
    m_probeTimeout.setInterval(1000);
    connect(&m_probe, &QTcpSocket::connected, this, [this] {
        m_probeTimeout.stop();
        m_probe.abort();
        setState(State::NotNeeded);
    });
    connect(&m_probe, &QTcpSocket::errorOccurred, this, [this] {
        if (m_state != State::Checking)
            return;
        m_probeTimeout.stop();
        launch();
    });
    connect(&m_probeTimeout, &QTimer::timeout, this, [this] {
        m_probe.abort();
        launch();
    });

    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    connect(&m_process, &QProcess::readyReadStandardOutput, this, [this] {
        const QByteArray out = m_process.readAllStandardOutput();
        // Running means the child has announced its address, not merely that the process exists.
        // m_supervising stays set from then on, so a later start that ends before this
        // announcement is still retried.
        if (m_state == State::Starting && out.contains("listening on")) {
            m_supervising = true;
            m_running.start();
            setState(State::Running);
        }
    });
    // QProcess emits no finished() for a program that failed to start, so that case is settled
    // here.
    connect(&m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) {
            qCWarning(lcService) << "the conversion service could not start -" << m_process.errorString();
            setState(State::Failed);
        }
    });
    // stop() sets Stopped before it ends the child, so a deliberate end returns here and causes no
    // restart.
    connect(&m_process, &QProcess::finished, this, [this] {
        if (m_state != State::Starting && m_state != State::Running)
            return;
        qCWarning(lcService) << "the conversion service stopped, exit code" << m_process.exitCode();
        // Only a service that answered once is started again: one that never
        // came up would not come up the next time either.
        if (m_supervising)
            stopped();
        else
            setState(State::Failed);
    });
}

ServiceLauncher::~ServiceLauncher()
{
    stop();
}

void ServiceLauncher::start()
{
    if (m_state != State::Idle)
        return;
    if (!isLoopback(m_baseUrl)) {
        setState(State::NotNeeded);
        return;
    }
    // Set before connecting, because the error handler launches the child only while the state is
    // Checking.
    setState(State::Checking);
    m_probe.connectToHost(listenHost(m_baseUrl), static_cast<quint16>(portOf(m_baseUrl)));
    m_probeTimeout.start();
}

void ServiceLauncher::launch()
{
    if (m_program.isEmpty() || !QFileInfo(m_program).isExecutable()) {
        setState(State::Failed);
        return;
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("OMP_THREAD_LIMIT"), QStringLiteral("1"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    m_process.setProcessEnvironment(env);
    // The service ends with the host, even when the host is killed.
    m_process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    const QString listen = QStringLiteral("%1:%2").arg(listenHost(m_baseUrl)).arg(portOf(m_baseUrl));
    // Set before start(), so that a failure to start, which sets Failed, is not overwritten by
    // Starting.
    setState(State::Starting);
    m_process.start(m_program, {QStringLiteral("--listen"), listen, QStringLiteral("--data-dir"), m_dataDir});
}

void ServiceLauncher::stopped()
{
    if (m_running.isValid() && m_running.elapsed() >= kSteadyRun.count())
        m_stopsInARow = 0;
    // The clock starts at Running. Cleared here, it cannot lend an earlier run's time to a restart
    // that ends before it gets that far.
    m_running.invalidate();
    ++m_stopsInARow;
    // With the default Backoff the pauses are 500 ms, 1 s, 2 s, 4 s, 8 s and, from the sixth stop
    // on, 16 s. The min() below matters when doubling oversteps the limit: with a longest pause of
    // 3 s, the fourth would be 4 s and is cut to 3 s.
    auto pause = m_backoff.first;
    for (int i = 1; i < m_stopsInARow && pause < m_backoff.longest; ++i)
        pause *= 2;
    m_restart.start(std::min(pause, m_backoff.longest));
    setState(State::Restarting);
    if (m_stopsInARow >= kStopsInARow && !m_toldKeepsStopping) {
        m_toldKeepsStopping = true;
        emit keepsStopping();
    }
}

// Leaves m_stopsInARow alone, so skipping a pause does not shorten the next one. Calls in the
// other states, such as Starting, Running or Stopped, do nothing.
void ServiceLauncher::startNow()
{
    // A service here that was not ours and went away is replaced by ours.
    const bool replaceable = m_state == State::Failed || m_state == State::NotNeeded;
    if (m_state != State::Restarting && !(replaceable && isLoopback(m_baseUrl)))
        return;
    m_restart.stop();
    launch();
}

void ServiceLauncher::checkNow()
{
    // Handles an ended child now (QProcess::finished) rather than at the next turn of the event loop.
    if (m_process.state() == QProcess::Running)
        m_process.waitForFinished(0);
}

// Blocks the caller for up to about 4 s: 3 s after the polite request and 1 s after the kill. Does
// nothing harmful when repeated, as each step copes with a timer, probe or process already at
// rest.
void ServiceLauncher::stop()
{
    m_restart.stop();
    m_probeTimeout.stop();
    m_probe.abort();
    if (m_state == State::Restarting)
        setState(State::Stopped);
    if (m_process.state() != QProcess::NotRunning) {
        setState(State::Stopped);
        m_process.terminate();
        if (!m_process.waitForFinished(3000)) {
            m_process.kill();
            m_process.waitForFinished(1000);
        }
    }
}

void ServiceLauncher::setState(State state)
{
    if (m_state == state)
        return;
    // m_settled is a latch: later restarts do not clear it, so settled() is emitted once, after
    // the stateChanged() that brought it.
    const bool wasSettled = m_settled;
    m_state = state;
    m_settled = m_settled || isSettled(state);
    emit stateChanged(state);
    if (m_settled && !wasSettled)
        emit settled();
}

bool ServiceLauncher::isSettled(State state)
{
    return state == State::Running || state == State::NotNeeded || state == State::Failed;
}

bool ServiceLauncher::isLoopback(const QUrl& url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    if (url.host() == QLatin1String("localhost"))
        return true;
    // Host names are not looked up: a name other than localhost gives a null address and counts as
    // another machine.
    const QHostAddress address(url.host());
    return !address.isNull() && address.isLoopback();
}

QString ServiceLauncher::defaultProgram()
{
    const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/larkmoor-arcd");
    if (QFileInfo(beside).isExecutable())
        return beside;
    // Empty when nothing is found, which launch() turns into Failed.
    return QStandardPaths::findExecutable(QStringLiteral("larkmoor-arcd"));
}
