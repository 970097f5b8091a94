#pragma once

#include "AcceptedKinds.h"

#include <QByteArray>
#include <QString>

/// @brief Checks that a document's first bytes agree with the kind its name
/// claims (AcceptedKinds), and names the kinds in messages.
class DocumentKinds {
public:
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
