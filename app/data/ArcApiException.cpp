/*
 * Fills the exception's fields, encoding the text as UTF-8 once so that what() can return a
 * pointer without allocating.
 */
#include "ArcApiException.h"

ArcApiException::ArcApiException(QString message, std::optional<QString> documentId,
                                 std::optional<QString> originalPreviewPath)
    : m_message(std::move(message))
    , m_documentId(std::move(documentId))
    , m_originalPreviewPath(std::move(originalPreviewPath))
    , m_what(m_message.toUtf8())
{
}
