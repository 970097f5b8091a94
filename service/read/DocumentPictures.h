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

    /// The picture a data: address carries in base64, or none.
    [[nodiscard]] static std::optional<QByteArray> fromDataAddress(const QString& address);

    /// A caption given twice, as a picture's alt text and as the paragraph
    /// just after (or before) it, read once: the paragraph goes, and the
    /// picture's alt text (drawn under it, and the figure's alternate text)
    /// stays, so that a screen reader does not say it twice.
    static void readCaptionsOnce(TextBlocks& blocks);

    /// Appends the pictures inside node, in the order they stand.
    void appendFrom(const xmlNode* node, TextBlocks& blocks);

private:
    void add(const QString& reference, const QString& altText, TextBlocks& blocks);

    Loader m_load;
    qint64 m_used = 0;
};
