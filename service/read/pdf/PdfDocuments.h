#pragma once

#include <QString>

#include <memory>

namespace Poppler {
class Document;
}

/// @brief Opens PDFs with poppler, turning a damaged or password-protected
/// file into a ServiceFailure a teacher can act on.
class PdfDocuments {
public:
    /// Silences poppler's own messages on stderr; call once per process.
    static void quietDiagnostics();
    /// An unlocked document with at least one readable page, or throws ServiceFailure (422).
    [[nodiscard]] static std::unique_ptr<Poppler::Document> open(const QString& path);
    /// Smooth edges for shapes and text when pages are drawn as previews.
    static void renderSmoothly(Poppler::Document& document);
};
