#pragma once

#include <QString>

#include <optional>

/// @brief The outcome of a successful conversion: the arced PDF, received into
/// a temporary file of the arcs folder, with the service's id of the document
/// and the addresses of its two preview images.
class ArcResult {
public:
    ArcResult(QString documentId, QString pdfFile, std::optional<QString> originalPreviewPath,
              std::optional<QString> translatedPreviewPath);

    /// From the x-document-id header; never empty.
    [[nodiscard]] QString documentId() const { return m_documentId; }
    /// The temporary file that holds the whole response body, for
    /// ArcFolder::store() to put in place.
    [[nodiscard]] QString pdfFile() const { return m_pdfFile; }
    /// Address of a preview image of the original document (x-original-preview-path).
    [[nodiscard]] std::optional<QString> originalPreviewPath() const { return m_originalPreviewPath; }
    /// Address of a preview image of the arced document (x-translated-preview-path).
    [[nodiscard]] std::optional<QString> translatedPreviewPath() const { return m_translatedPreviewPath; }

    bool operator==(const ArcResult&) const = default;

private:
    QString m_documentId;
    QString m_pdfFile;
    std::optional<QString> m_originalPreviewPath;
    std::optional<QString> m_translatedPreviewPath;
};
