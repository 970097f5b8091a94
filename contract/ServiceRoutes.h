#pragma once

/// @brief The addresses of the service that the app calls.
struct ServiceRoutes {
    /// Where a document is uploaded (POST, multipart) and answered with its arced PDF.
    static constexpr const char* kDocuments = "/api/v1/documents";
    /// Where the latest published version of the app is announced (GET).
    static constexpr const char* kLatestApp = "/api/v1/app/latest";
};
