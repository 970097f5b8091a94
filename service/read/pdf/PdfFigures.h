#pragma once

#include "LineGrouper.h"

#include "PdfPageMarks.h"

#include <vector>

namespace Poppler {
class Page;
}

/// @brief The figures of a PDF's pages (its pictures, and its drawings: a
/// cluster of paths that is more than rules and frames around text), found
/// from what each page draws (PdfPageMarks, recorded as its words are read),
/// never from its pixels. Each becomes a line of its own, holding the
/// figure's region drawn as a picture, upright, at the resolution it needs;
/// the text inside a figure (a plot's labels) leaves the text and becomes its
/// alt text; a caption beside it stays text. Pictures beyond the document's
/// picture budget are left out.
class PdfFigures {
public:
    /// The lines of page (its index from 0) with the figures its marks make
    /// put in, where they stand in the reading order, and the text inside
    /// them taken out.
    void placeInto(const Poppler::Page& page, int pageIndex, const std::vector<PdfPageMarks::Mark>& marks,
                   std::vector<TextLine>& lines);

private:
    qint64 m_pictureBytes = 0;
};
