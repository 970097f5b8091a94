#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

/// @brief The outcome of a successful conversion: the arced PDF with the
/// service's id of the document and the addresses of its two preview images.
class ArcResult {
public:
    static constexpr const char* kUnknownDocumentId = "unknown";

    ArcResult(QString documentId, QByteArray pdfBytes, std::optional<QString> originalPreviewPath,
              std::optional<QString> translatedPreviewPath);

    /// From the x-document-id header; "unknown" when the service sent none.
    [[nodiscard]] QString documentId() const { return m_documentId; }
    /// The whole response body.
    [[nodiscard]] QByteArray pdfBytes() const { return m_pdfBytes; }
    /// Address of a preview image of the original document (x-original-preview-path).
    [[nodiscard]] std::optional<QString> originalPreviewPath() const { return m_originalPreviewPath; }
    /// Address of a preview image of the arced document (x-translated-preview-path).
    [[nodiscard]] std::optional<QString> translatedPreviewPath() const { return m_translatedPreviewPath; }

    bool operator==(const ArcResult&) const = default;

private:
    QString m_documentId;
    QByteArray m_pdfBytes;
    std::optional<QString> m_originalPreviewPath;
    std::optional<QString> m_translatedPreviewPath;
};
