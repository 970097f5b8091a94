#pragma once

#include "SourceHandle.h"

#include <QFileDevice>
#include <QString>

#include <exception>

/// @brief The plain words shown under "Could not read file": why one
/// conversion ended failed, when the service gave no message of its own.
class FailureReason {
public:
    /// The reason for a conversion that got no answer from the service: what
    /// was wrong with the file when something was, else the time-out or the
    /// connection, or a PDF that could not be written as it arrived. error is
    /// what the upload threw; serviceOnThisMachine says a lost service is the
    /// app's own, which no connection of the user's can have lost.
    [[nodiscard]] static QString forUpload(SourceHandle::Kind source, const std::exception_ptr& error,
                                           bool serviceOnThisMachine = false);
    /// The reason for an arced PDF that could not be written to the arcs
    /// folder; error is the failed write's (a full disk gives ResourceError).
    [[nodiscard]] static QString unwrittenPdf(QFileDevice::FileError error);
    /// The reason for an arced PDF refused because another document holds its id.
    [[nodiscard]] static QString idTaken();
    /// The reason for a conversion whose library entry could not be stored.
    [[nodiscard]] static QString libraryUnavailable();
};
