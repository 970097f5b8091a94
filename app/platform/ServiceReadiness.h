#pragma once

#include <QCoroTask>
#include <QObject>

#include <chrono>
#include <functional>

/// @brief Whether the conversion service can be asked yet, and what to do
/// when it went away.
///
/// A host that starts the service beside the app holds it while the service
/// comes up and releases it once the service answers, or once it is clear that
/// it will not come; what would only fail before then (the update check) waits
/// for it. Nothing holds it unless a host does: then the service counts as ready.
///
/// A host that keeps the service running (it is the app's own, on this
/// machine) holds it again while it starts a stopped service anew; a request
/// that found the service gone waits here for it to come back (comeBack())
/// instead of failing.
class ServiceReadiness : public QObject {
    Q_OBJECT

public:
    static ServiceReadiness& instance();

    /// The service is being started: work that needs it waits.
    void hold();
    /// The service answers, or will not: the waiting work runs.
    void release();
    [[nodiscard]] bool isReady() const { return !m_held; }

    /// Calls action once the service is ready: at once when it is; never once context is gone.
    void whenReady(QObject* context, std::function<void()> action);

    /// The host starts the service again whenever it stops.
    void setSupervised(bool supervised) { m_supervised = supervised; }
    [[nodiscard]] bool supervised() const { return m_supervised; }
    /// The service's address is on this machine: no network lies between app and service.
    void setOnThisMachine(bool local) { m_onThisMachine = local; }
    [[nodiscard]] bool onThisMachine() const { return m_onThisMachine; }

    /// A request found the service gone: waits, at most within, until the host
    /// has it answering again; true once it does. startNow asks for a start at
    /// once instead of after the host's pause (the user is waiting for it);
    /// it also has the host start its own in place of one on this machine
    /// that it did not start. Otherwise a service nobody keeps running does
    /// not come back: false at once.
    QCoro::Task<bool> comeBack(std::chrono::milliseconds within, bool startNow);

    /// The host's word that the service keeps stopping soon after each start.
    void tellKeepsStopping() { emit keepsStopping(); }

signals:
    void released();
    /// For the host: someone found the service gone; look now whether it stopped.
    void lostReported();
    /// For the host: someone waits for the service; start it now if it is not running.
    void startRequested();
    /// The service keeps stopping soon after each start.
    void keepsStopping();

private:
    ServiceReadiness() = default;
    bool m_held = false;
    bool m_supervised = false;
    bool m_onThisMachine = false;
};
