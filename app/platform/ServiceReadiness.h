#pragma once

#include <QObject>

#include <functional>

/// @brief Whether the conversion service can be asked yet.
///
/// A host that starts the service beside the app holds it while the service
/// comes up and releases it once the service answers, or once it is clear that
/// it will not come; what would only fail before then (the update check) waits
/// for it. Nothing holds it unless a host does: then the service counts as ready.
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

signals:
    void released();

private:
    ServiceReadiness() = default;
    bool m_held = false;
};
