#pragma once

#include "DocumentKind.h"

#include <QString>

/// @brief What a document says of itself besides its text: its title and
/// its language, where its format has a place for them (a Word or
/// OpenDocument file's properties and default style, an EPUB's package, a
/// web page's head). Empty where the source does not say.
struct DocumentProperties {
    QString title;
    /// A BCP 47 tag ("en-GB", "pt"), as the source gives it.
    QString language;

    /// Reads them from the upload at path, already read as a document of kind;
    /// never throws: what cannot be read is left empty.
    [[nodiscard]] static DocumentProperties read(const QString& path, DocumentKind kind);
    /// The same from a web page's bytes.
    [[nodiscard]] static DocumentProperties ofHtml(const QByteArray& bytes);
};
