#pragma once

#include <QString>

#include <stdexcept>

/// @brief An upload that ended before the service could answer it, and why:
/// what the intake needs to tell a file that went away from a service that
/// went away (and to wait for a service that comes back).
class UploadFailure : public std::runtime_error {
public:
    enum class Cause {
        /// Nothing at the file's path any more: it was moved, renamed or deleted.
        sourceMissing,
        /// The file is there but cannot be opened.
        sourceUnreadable,
        /// Nothing accepted the connection: the service is not running.
        serviceRefused,
        /// The connection broke while the request or its answer was under way.
        connectionLost,
    };

    UploadFailure(Cause cause, const QString& message);

    [[nodiscard]] Cause cause() const { return m_cause; }

private:
    Cause m_cause;
};
