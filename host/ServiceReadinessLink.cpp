/*
 * Translates the launcher's states into hold() and release() on the readiness object, and carries
 * that object's requests back to the launcher as slots. The hold is taken before any state
 * arrives, so connecting has to come before the launcher starts.
 */
#include "ServiceReadinessLink.h"

#include "ServiceLauncher.h"
#include "ServiceReadiness.h"

void ServiceReadinessLink::connect(ServiceLauncher& launcher, ServiceReadiness& readiness)
{
    using State = ServiceLauncher::State;
    readiness.setOnThisMachine(ServiceLauncher::isLoopback(launcher.baseUrl()));
    // What would only fail while the service comes up (the update check) waits for it.
    readiness.hold();
    QObject::connect(&launcher, &ServiceLauncher::stateChanged, &readiness, [&launcher, &readiness](State state) {
        // Passed on before the hold or release below, so that whoever is released already finds
        // the new value.
        readiness.setSupervised(launcher.supervises());
        switch (state) {
        case State::Running:
        case State::NotNeeded:
        case State::Failed:
            readiness.release();
            break;
        case State::Starting:
        case State::Restarting:
            readiness.hold();
            break;
        // These leave things as they are: during Checking the first hold stays until the probe has
        // its answer.
        case State::Idle:
        case State::Checking:
        case State::Stopped:
            break;
        }
    });
    QObject::connect(&readiness, &ServiceReadiness::lostReported, &launcher, &ServiceLauncher::checkNow);
    QObject::connect(&readiness, &ServiceReadiness::startRequested, &launcher, &ServiceLauncher::startNow);
    QObject::connect(&launcher, &ServiceLauncher::keepsStopping, &readiness, &ServiceReadiness::tellKeepsStopping);
    // Nothing keeps the service running any more: nothing waits for it either.
    QObject::connect(&launcher, &QObject::destroyed, &readiness, [&readiness] {
        // Needed because the launcher's destructor reports at most Stopped, which releases
        // nothing.
        readiness.setSupervised(false);
        readiness.release();
    });
}
