#pragma once

class ServiceLauncher;
class ServiceReadiness;

/// @brief Ties the host's launcher of the conversion service to what the App
/// knows of the service (ServiceReadiness): the App waits while the service
/// starts or starts anew, and its requests that found the service gone reach
/// the launcher.
class ServiceReadinessLink {
public:
    /// Connects both for the launcher's life; call before launcher.start().
    static void connect(ServiceLauncher& launcher, ServiceReadiness& readiness);
};
