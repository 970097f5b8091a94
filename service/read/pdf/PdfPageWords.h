#pragma once

#include "PdfPageMarks.h"

#include <QRectF>
#include <QString>

#include <memory>
#include <vector>

class PDFDoc;

/// @brief One word of a PDF page: its text, its box and each character's,
/// whether a space follows it and whether it ends its line.
struct PdfWord {
    QString text;
    QRectF box;
    std::vector<QRectF> charBoxes; // one per UTF-16 unit of text
    bool spaceAfter = false;
    bool endsLine = false;
};

/// @brief The words of a PDF's pages in reading order, read with poppler's
/// own text device rather than its Qt wrapper, because only there is each
/// glyph's font and code known: a glyph of a TeX symbol font without a
/// Unicode map is read as the symbol it draws (TexSymbolFonts), not as the
/// letter its code happens to be. The same interpretation of the page
/// records what it draws besides its text (PdfPageMarks), where its figures
/// are: each page is interpreted once.
class PdfPageWords {
public:
    struct Page {
        std::vector<PdfWord> words;
        /// None when the page draws only rules and frames, which make no figure.
        std::vector<PdfPageMarks::Mark> marks;
    };

    /// Opens the PDF at path (already opened by poppler's Qt wrapper, which
    /// set up poppler's globals and refused a damaged or locked file).
    explicit PdfPageWords(const QString& path);
    ~PdfPageWords();
    PdfPageWords(const PdfPageWords&) = delete;
    PdfPageWords& operator=(const PdfPageWords&) = delete;

    /// The words and marks of page pageIndex (from 0); no words for a page
    /// without text. Throws ServiceFailure when the conversion is stopped
    /// or out of time, which also stops a long page midway.
    [[nodiscard]] Page read(int pageIndex) const;

private:
    std::unique_ptr<PDFDoc> m_document;
};
