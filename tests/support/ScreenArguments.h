#pragma once

#include "Conversion.h"
#include "QueuedFile.h"

#include <QString>

/// What tests open the result screens with: a library entry for the compare
/// screen and a failed queued file for the failure screen. An empty preview
/// address stands for none.
namespace screenArguments {

inline std::optional<QString> addressOrNone(const QString& address)
{
    return address.isEmpty() ? std::nullopt : std::optional<QString>(address);
}

inline Conversion compareEntry(const QString& title, const QString& pdfPath, const QString& documentId,
                               const QString& previewUrl = {}, const QString& originalPreviewUrl = {})
{
    Conversion entry;
    entry.id = documentId;
    entry.title = title;
    entry.arcTitle = title;
    entry.pdfPath = pdfPath;
    entry.previewUrl = addressOrNone(previewUrl);
    entry.originalPreviewUrl = addressOrNone(originalPreviewUrl);
    return entry;
}

inline QueuedFile failedFile(const QString& title, const QString& originalPreviewUrl = {},
                             const QString& fileId = {}, const QString& failureReason = {})
{
    QueuedFile file;
    file.id = fileId;
    file.name = title;
    file.status = QueuedFileStatus::failed;
    file.previewUrl = addressOrNone(originalPreviewUrl);
    file.failureReason = failureReason.isEmpty() ? std::nullopt : std::optional<QString>(failureReason);
    return file;
}

} // namespace screenArguments
