#include "ArcResult.h"

ArcResult::ArcResult(QString documentId, QByteArray pdfBytes, std::optional<QString> originalPreviewPath,
                     std::optional<QString> translatedPreviewPath)
    : m_documentId(std::move(documentId))
    , m_pdfBytes(std::move(pdfBytes))
    , m_originalPreviewPath(std::move(originalPreviewPath))
    , m_translatedPreviewPath(std::move(translatedPreviewPath))
{
}
