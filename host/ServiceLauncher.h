#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include <chrono>

/// @brief Starts the conversion service (larkmoor-arcd) as the host's child
/// when the app's service address is on this machine and nothing answers
/// there yet, keeps it running and ends it when the host quits.
///
/// A service that cannot start at all changes nothing else: the app then finds
/// the address unreachable and behaves as it does for any unreachable
/// service. A service that ran and stopped is started again, after a pause
/// that doubles with every stop that follows too soon on the last start;
/// keepsStopping() tells once when that happens again and again. The child
/// gets OMP_THREAD_LIMIT=1 (OCR is five times slower without it) and the
/// offscreen platform, and ends with the host even if the host is killed.
class ServiceLauncher : public QObject {
    Q_OBJECT

public:
    enum class State { Idle, Checking, NotNeeded, Starting, Running, Restarting, Failed, Stopped };
    Q_ENUM(State)

    /// The pauses before a stopped service is started again.
    struct Backoff {
        /// After the first stop.
        std::chrono::milliseconds first{500};
        /// The longest pause, however often it stopped.
        std::chrono::milliseconds longest{16'000};
    };

    /// Stops in a row, each soon after its start, that count as "keeps stopping".
    static constexpr int kStopsInARow = 3;
    /// A service that ran this long before it stopped starts the count afresh.
    static constexpr std::chrono::milliseconds kSteadyRun{60'000};

    /// @param baseUrl the app's service address
    /// @param program path of the larkmoor-arcd executable
    /// @param dataDir the service's working folder
    ServiceLauncher(QUrl baseUrl, QString program, QString dataDir, QObject* parent = nullptr);
    ServiceLauncher(QUrl baseUrl, QString program, QString dataDir, Backoff backoff, QObject* parent = nullptr);
    ~ServiceLauncher() override;

    /// Checks the address and starts the service when it is needed; returns at once.
    void start();
    /// Ends the child, if one was started: asks it to stop, then kills it after 3 s.
    void stop();
    /// Someone is waiting for the service: one that waits out its pause
    /// before a new start, or that could not start, is started now.
    Q_SLOT void startNow();
    /// Someone found the service gone: looks at once whether the child has
    /// ended, so that its stop is handled before the caller goes on.
    Q_SLOT void checkNow();

    [[nodiscard]] State state() const { return m_state; }
    [[nodiscard]] const QUrl& baseUrl() const { return m_baseUrl; }
    /// The child's process id, or 0.
    [[nodiscard]] qint64 processId() const { return m_process.processId(); }
    /// Whether the host started the service and keeps it running.
    [[nodiscard]] bool supervises() const { return m_supervising; }

    /// True for addresses of this machine: localhost, 127.0.0.0/8, ::1.
    [[nodiscard]] static bool isLoopback(const QUrl& url);
    /// larkmoor-arcd beside the host executable, else the one on PATH.
    [[nodiscard]] static QString defaultProgram();

    /// Whether the service answers now or will not come: Running, NotNeeded or Failed.
    [[nodiscard]] static bool isSettled(State state);

signals:
    void stateChanged(ServiceLauncher::State state);
    /// Once, when the state first becomes settled (isSettled()): from here on
    /// asking the service gives its real answer.
    void settled();
    /// Once per run of the host: the service stopped kStopsInARow times, each soon after its start.
    void keepsStopping();

private:
    void setState(State state);
    void launch();
    void stopped();

    QUrl m_baseUrl;
    QString m_program;
    QString m_dataDir;
    Backoff m_backoff;
    QTcpSocket m_probe;
    QTimer m_probeTimeout;
    QTimer m_restart;
    QProcess m_process;
    QElapsedTimer m_running;
    State m_state = State::Idle;
    bool m_settled = false;
    bool m_supervising = false;
    bool m_toldKeepsStopping = false;
    int m_stopsInARow = 0;
};
