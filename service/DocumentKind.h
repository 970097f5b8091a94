#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

/// @brief The kinds of document the service reads, chosen by file extension.
enum class DocumentKind { PlainText, Markdown, Html, Pdf, Picture };

/// @brief Recognises a document's kind from its name and checks that its
/// first bytes agree with that kind.
class DocumentKinds {
public:
    /// The kind for the file name's extension (case-insensitive), or none.
    [[nodiscard]] static std::optional<DocumentKind> forFileName(const QString& fileName);
    /// True when head (the file's first bytes, up to 1 KB) fits the kind: the
    /// PDF, PNG, JPEG or TIFF signature for those, and no NUL bytes for text.
    [[nodiscard]] static bool contentMatches(DocumentKind kind, const QString& fileName, const QByteArray& head);
    /// The name used in messages: "PDF", "picture", "text file"...
    [[nodiscard]] static QString describe(DocumentKind kind);
};
