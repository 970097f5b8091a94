#pragma once

#include <QByteArray>
#include <QString>

#include <exception>
#include <optional>

/// @brief The conversion service answered, but not with an arced PDF. Carries
/// the service's message and what it already knew about the document.
class ArcApiException : public std::exception {
public:
    /// The message used when the service's answer holds no readable errors.
    static constexpr const char* kFallbackMessage =
        "Something went wrong while arcing your text. Your text is safe. Please try again in a moment.";

    ArcApiException(QString message, std::optional<QString> documentId, std::optional<QString> originalPreviewPath);

    /// The service's error texts joined with ". ", or the fallback message.
    [[nodiscard]] QString message() const { return m_message; }
    /// The x-document-id header of the failed response, when it had one.
    [[nodiscard]] std::optional<QString> documentId() const { return m_documentId; }
    /// The x-original-preview-path header of the failed response, when it had one.
    [[nodiscard]] std::optional<QString> originalPreviewPath() const { return m_originalPreviewPath; }

    [[nodiscard]] const char* what() const noexcept override { return m_what.constData(); }

private:
    QString m_message;
    std::optional<QString> m_documentId;
    std::optional<QString> m_originalPreviewPath;
    QByteArray m_what;
};
