/*
 * Builds the result by moving its by-value arguments into the members, so a caller that passes
 * temporaries copies no string.
 */
#include "ArcResult.h"

ArcResult::ArcResult(QString documentId, QString pdfFile, std::optional<QString> originalPreviewPath,
                     std::optional<QString> translatedPreviewPath)
    : m_documentId(std::move(documentId))
    , m_pdfFile(std::move(pdfFile))
    , m_originalPreviewPath(std::move(originalPreviewPath))
    , m_translatedPreviewPath(std::move(translatedPreviewPath))
{
}
