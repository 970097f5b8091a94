#include "FailureReason.h"

#include "UploadFailure.h"

#include <system_error>

namespace {

QString notFound()
{
    return QStringLiteral("The file could not be found. It may have been moved, renamed or deleted.");
}

QString unreadable()
{
    return QStringLiteral("The file could not be read. Check that you are allowed to open it, then try again.");
}

} // namespace

QString FailureReason::forUpload(SourceHandle::Kind source, const std::exception_ptr& error, bool serviceOnThisMachine)
{
    switch (source) {
    case SourceHandle::Kind::missing:
        return notFound();
    case SourceHandle::Kind::unreadable:
        return unreadable();
    case SourceHandle::Kind::regular:
    case SourceHandle::Kind::folder:
    case SourceHandle::Kind::special:
        break;
    }
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const UploadFailure& e) {
        // The file was there when it was handed over; it may be gone by its turn.
        if (e.cause() == UploadFailure::Cause::sourceMissing)
            return notFound();
        if (e.cause() == UploadFailure::Cause::sourceUnreadable)
            return unreadable();
    } catch (const std::system_error& e) {
        if (e.code() == std::errc::timed_out)
            return QStringLiteral("The conversion service did not answer in time. Please try again in a moment.");
        if (e.code() == std::errc::no_space_on_device)
            return unwrittenPdf(QFileDevice::ResourceError);
        if (e.code() == std::errc::io_error)
            return unwrittenPdf(QFileDevice::WriteError);
    } catch (const std::exception&) {
        // Any other cause is the connection's; the conversion logs it.
    }
    // No network lies between the app and a service on this machine: it stopped.
    if (serviceOnThisMachine)
        return QStringLiteral("The converter on this computer stopped while it worked on this file. Please try "
                              "again in a moment.");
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
