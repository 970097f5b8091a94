#pragma once

#include "PageGlyphs.h"
#include "PageWord.h"

#include <QImage>
#include <QLoggingCategory>
#include <QSizeF>
#include <QString>

#include <memory>
#include <mutex>
#include <vector>

Q_DECLARE_LOGGING_CATEGORY(lcReading)

namespace Poppler {
class Document;
class TextBox;
}

/// @brief An arced PDF opened for reading: its pages drawn at any width and
/// the words of its text layer with their places.
///
/// Everything here blocks on the disk or the renderer: call it on a worker.
/// One document serves one call at a time, from any thread.
class ArcedDocument {
public:
    /// Opens the PDF at path; nothing when it cannot be read.
    [[nodiscard]] static std::shared_ptr<ArcedDocument> open(const QString& path);
    ~ArcedDocument();

    [[nodiscard]] int pageCount() const { return int(m_pageSizes.size()); }
    /// A page's size in points; empty for a page that is not there.
    [[nodiscard]] QSizeF pageSize(int page) const;
    /// The page drawn widthPx pixels wide; a null image when it cannot be drawn.
    [[nodiscard]] QImage render(int page, int widthPx) const;
    /// The page's words in reading order; empty for a page without a text layer.
    [[nodiscard]] std::vector<PageWord> words(int page) const;

    /// Words found anywhere on a page pageWidth wide put in reading order,
    /// line by line, each turned with its line.
    [[nodiscard]] static std::vector<PageWord> inReadingOrder(std::vector<PageWord> words, double pageWidth);

private:
    ArcedDocument() = default;

    /// The words of a text layer that gives lines whole, each on the glyphs
    /// drawn for it, line after line as the page draws them.
    [[nodiscard]] static std::vector<PageWord> onTheirGlyphs(const std::vector<std::unique_ptr<Poppler::TextBox>>& boxes,
                                                             const std::vector<PageGlyphs::Glyph>& glyphs);

    std::unique_ptr<Poppler::Document> m_document;
    std::vector<QSizeF> m_pageSizes;
    mutable std::mutex m_lock;
};
