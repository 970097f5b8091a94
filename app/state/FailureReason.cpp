#include "FailureReason.h"

#include <system_error>

QString FailureReason::forUpload(SourceHandle::Kind source, const std::exception_ptr& error)
{
    switch (source) {
    case SourceHandle::Kind::missing:
        return QStringLiteral("The file could not be found. It may have been moved, renamed or deleted.");
    case SourceHandle::Kind::unreadable:
        return QStringLiteral("The file could not be read. Check that you are allowed to open it, then try again.");
    case SourceHandle::Kind::regular:
    case SourceHandle::Kind::folder:
    case SourceHandle::Kind::special:
        break;
    }
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const std::system_error& e) {
        if (e.code() == std::errc::timed_out)
            return QStringLiteral("The conversion service did not answer in time. Please try again in a moment.");
        if (e.code() == std::errc::no_space_on_device)
            return unwrittenPdf(QFileDevice::ResourceError);
        if (e.code() == std::errc::io_error)
            return unwrittenPdf(QFileDevice::WriteError);
    } catch (...) {
    }
    return QStringLiteral("The connection to the conversion service was lost. Please try again in a moment.");
}

QString FailureReason::unwrittenPdf(QFileDevice::FileError error)
{
    // Qt reports a write that found no space left as a resource error.
    if (error == QFileDevice::ResourceError)
        return QStringLiteral("Your disk is full, so the arced PDF could not be saved. Free some space and try again.");
    return QStringLiteral("The arced PDF could not be saved on this computer.");
}

QString FailureReason::idTaken()
{
    return QStringLiteral("The conversion service gave this document the name of another one, so it was not saved.");
}

QString FailureReason::libraryUnavailable()
{
    return QStringLiteral("Your arc could not be added to My Library.");
}
