#pragma once

/// @brief The headers of the service's answer to an upload that the app reads.
struct AnswerHeaders {
    /// The id of the stored document (on a success, and on a failure after it was stored).
    static constexpr const char* kDocumentId = "x-document-id";
    /// The address of a preview picture of the original's first page.
    static constexpr const char* kOriginalPreviewPath = "x-original-preview-path";
    /// The address of a preview picture of the arced PDF's first page.
    static constexpr const char* kTranslatedPreviewPath = "x-translated-preview-path";
};
