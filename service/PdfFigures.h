#pragma once

#include "LineGrouper.h"

#include "PdfPageMarks.h"

#include <QString>

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class Cancellation;
class PDFDoc;

namespace Poppler {
class Page;
}

/// @brief The figures of a PDF's pages (its pictures, and its drawings: a
/// cluster of paths that is more than rules and frames around text), found
/// from what each page draws, never from its pixels. Each becomes a line of
/// its own, holding the figure's region drawn as a picture, upright, at the
/// resolution it needs; the text inside a figure (a plot's labels) leaves the
/// text and becomes its alt text; a caption beside it stays text. Pictures
/// beyond the document's picture budget are left out. What the pages draw is
/// read by a thread of its own a few pages ahead of the text, so that it
/// costs the conversion no time where a core is free.
class PdfFigures {
public:
    /// The PDF at path, read again by poppler's core for what its pages draw.
    explicit PdfFigures(const QString& path);
    ~PdfFigures();
    PdfFigures(const PdfFigures&) = delete;
    PdfFigures& operator=(const PdfFigures&) = delete;

    /// The lines of page (its index from 0) with its figures put in, where
    /// they stand in the reading order, and the text inside them taken out.
    /// Pages are asked for in order (some may be passed over).
    void placeInto(const Poppler::Page& page, int pageIndex, std::vector<TextLine>& lines);

private:
    void readAhead();

    std::unique_ptr<PDFDoc> m_document;
    /// The conversion's token, which stops the reader too.
    const Cancellation* m_cancellation;
    qint64 m_pictureBytes = 0;

    std::mutex m_mutex;
    std::condition_variable m_changed;
    /// The marks of the pages read and not yet asked for; a page that draws rules only has none.
    std::map<int, std::vector<PdfPageMarks::Mark>> m_read;
    /// The next page the reader reads, and the page asked for last.
    int m_next = 0;
    int m_asked = 0;
    int m_pages = 0;
    bool m_stop = false;
    std::thread m_reader;
};
