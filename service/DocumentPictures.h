#pragma once

#include "TextBlock.h"

#include <libxml/tree.h>

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

/// @brief The pictures a packaged document places in its text (a Word
/// drawing, an OpenDocument frame), as picture blocks with their alt text,
/// read from the package within the document's picture budget: beyond it,
/// or when a picture cannot be read, only its alt text stays.
class DocumentPictures {
public:
    /// The bytes of the package entry a picture refers to (a relationship
    /// id, a path inside the package), or none.
    using Loader = std::function<std::optional<QByteArray>(const QString& reference)>;

    explicit DocumentPictures(Loader load) : m_load(std::move(load)) {}

    /// Appends the pictures inside node, in the order they stand.
    void appendFrom(const xmlNode* node, TextBlocks& blocks);

private:
    void add(const QString& reference, const QString& altText, TextBlocks& blocks);

    Loader m_load;
    qint64 m_used = 0;
};
