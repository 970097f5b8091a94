/*
 * Converts the message to UTF-8 for what() and keeps the cause beside it.
 */
#include "UploadFailure.h"

UploadFailure::UploadFailure(Cause cause, const QString& message)
    : std::runtime_error(message.toStdString())
    , m_cause(cause)
{
}
