#pragma once

#include "TextBlock.h"

#include <QString>

namespace Poppler {
class Document;
}

/// @brief Reads the words of a PDF in reading order with poppler, rebuilds
/// its paragraphs from the gaps between lines and marks larger lines as
/// headings. Ligatures and other compatibility forms become plain letters.
class PdfTextReader {
public:
    /// Throws ServiceFailure (422) for a PDF with more pages than the service reads.
    [[nodiscard]] static TextBlocks read(const Poppler::Document& document);
    /// For a scanned PDF without text: reads its pages by OCR.
    [[nodiscard]] static TextBlocks recognise(const Poppler::Document& document);
};
