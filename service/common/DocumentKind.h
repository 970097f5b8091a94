#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

/// @brief The kinds of document the service reads, chosen by file extension.
enum class DocumentKind { PlainText, Markdown, Html, Pdf, Picture, WordDocument, OpenDocumentText, Epub };

/// @brief Recognises a document's kind from its name and checks that its
/// first bytes agree with that kind.
class DocumentKinds {
public:
    /// The kind for the file name's extension (case-insensitive), or none.
    [[nodiscard]] static std::optional<DocumentKind> forFileName(const QString& fileName);
    /// True when head (the file's first bytes, up to 1 KB) fits the kind: the
    /// PDF, PNG, JPEG or TIFF signature for those, a ZIP's for Word,
    /// OpenDocument and EPUB (whose readers look further), and no NUL bytes
    /// for text. A Word document locked with a password is a compound file.
    [[nodiscard]] static bool contentMatches(DocumentKind kind, const QString& fileName, const QByteArray& head);
    /// The name used in messages: "PDF", "picture", "text file"...
    [[nodiscard]] static QString describe(DocumentKind kind);
    /// The refusal of a file whose content is not the kind its name claims;
    /// without a file name, the kind's usual extension is named.
    [[nodiscard]] static QString mismatchMessage(DocumentKind kind, const QString& fileName);
};
