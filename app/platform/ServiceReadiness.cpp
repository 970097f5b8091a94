#include "ServiceReadiness.h"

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
