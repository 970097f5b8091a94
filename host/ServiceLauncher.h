#pragma once

#include <QObject>
#include <QProcess>
#include <QString>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

/// @brief Starts the conversion service (larkmoor-arcd) as the host's child
/// when the app's service address is on this machine and nothing answers
/// there yet, and ends it when the host quits.
///
/// A service that cannot start changes nothing else: the app then finds
/// the address unreachable and behaves as it does for any unreachable
/// service. The child gets OMP_THREAD_LIMIT=1 (OCR is five times slower
/// without it) and the offscreen platform, and ends with the host even if
/// the host is killed.
class ServiceLauncher : public QObject {
    Q_OBJECT

public:
    enum class State { Idle, Checking, NotNeeded, Starting, Running, Failed, Stopped };
    Q_ENUM(State)

    /// @param baseUrl the app's service address
    /// @param program path of the larkmoor-arcd executable
    /// @param dataDir the service's working folder
    ServiceLauncher(QUrl baseUrl, QString program, QString dataDir, QObject* parent = nullptr);
    ~ServiceLauncher() override;

    /// Checks the address and starts the service when it is needed; returns at once.
    void start();
    /// Ends the child, if one was started: asks it to stop, then kills it after 3 s.
    void stop();

    [[nodiscard]] State state() const { return m_state; }
    /// The child's process id, or 0.
    [[nodiscard]] qint64 processId() const { return m_process.processId(); }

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

private:
    void setState(State state);
    void launch();

    QUrl m_baseUrl;
    QString m_program;
    QString m_dataDir;
    QTcpSocket m_probe;
    QTimer m_probeTimeout;
    QProcess m_process;
    State m_state = State::Idle;
    bool m_settled = false;
};
