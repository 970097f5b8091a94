#pragma once

#include "ConversionLimits.h"
#include "TextBlock.h"

#include <QString>

#include <chrono>

/// @brief Reads the words of a PDF in reading order with poppler, rebuilds
/// its paragraphs from the gaps between lines and marks larger lines as
/// headings. Ligatures and other compatibility forms become plain letters.
/// A page without a text layer (a scan) is read by OCR, wherever it stands.
class PdfTextReader {
public:
    /// Reads the PDF at path (opened as PdfDocuments::open does: a damaged or
    /// locked file is refused). Scanned pages are read on several cores when the service has them
    /// free, with the OCR models languages (tesseract's form; empty: by each
    /// page's script). Throws ServiceFailure (422) for a PDF with more pages
    /// than the service reads, for a scanned page too large to read as a
    /// picture, when its scanned pages take longer than ocrBudgetPerPage each
    /// on average (a document is read whole or not at all), and when their
    /// text is mostly unrecognised. Its figures stand in the text where they
    /// stood.
    [[nodiscard]] static TextBlocks read(const QString& path,
                                         std::chrono::milliseconds ocrBudgetPerPage = ConversionLimits::kOcrPageBudget,
                                         const QString& languages = {});
};
