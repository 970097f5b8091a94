#pragma once

#include <QString>
#include <QStringList>

#include <optional>

/// @brief The kinds of document the service reads.
enum class DocumentKind { PlainText, Markdown, Html, Pdf, Picture, WordDocument, OpenDocumentText, Epub };

/// @brief The file extensions app and service accept, the kind each names,
/// and the media type the app sends a file of that extension as.
class AcceptedKinds {
public:
    /// Every accepted extension, lower case, without the dot: txt, text, md,
    /// markdown, html, htm, pdf, png, jpg, jpeg, tif, tiff, docx, odt, epub.
    [[nodiscard]] static const QStringList& extensions();
    /// The text after the name's last dot, lower case; empty without a dot.
    [[nodiscard]] static QString extensionOf(const QString& fileName);
    /// The kind for the file name's extension (case-insensitive), or none.
    [[nodiscard]] static std::optional<DocumentKind> kindOf(const QString& fileName);
    /// The media type of the file part for the name's extension ("text/plain",
    /// "application/pdf"...); none when the extension is not accepted.
    [[nodiscard]] static std::optional<QString> mediaTypeOf(const QString& fileName);
};
