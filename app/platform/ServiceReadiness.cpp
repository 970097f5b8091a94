#include "ServiceReadiness.h"

#include <QCoroSignal>

ServiceReadiness& ServiceReadiness::instance()
{
    static auto* readiness = new ServiceReadiness;
    return *readiness;
}

void ServiceReadiness::hold()
{
    m_held = true;
}

void ServiceReadiness::release()
{
    if (!m_held)
        return;
    m_held = false;
    emit released();
}

void ServiceReadiness::whenReady(QObject* context, std::function<void()> action)
{
    if (isReady()) {
        action();
        return;
    }
    connect(this, &ServiceReadiness::released, context, [action = std::move(action)] { action(); },
            Qt::SingleShotConnection);
}

QCoro::Task<bool> ServiceReadiness::comeBack(std::chrono::milliseconds within, bool startNow)
{
    // A service on this machine that the host did not start can still be
    // replaced by one it starts, when the user asks.
    if (!m_supervised && !(startNow && m_onThisMachine))
        co_return false;
    // The host handles a stop it has not seen yet now: it holds the service before this looks.
    emit lostReported();
    if (startNow)
        emit startRequested();
    if (isReady())
        co_return true;
    co_await qCoro(this, &ServiceReadiness::released, within);
    co_return isReady();
}
