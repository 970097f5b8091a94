#pragma once

#include "LineGrouper.h"

#include <QImage>

#include <memory>
#include <vector>

namespace tesseract {
class TessBaseAPI;
}

/// @brief Recognises the English text of a page picture with tesseract.
///
/// Each thread has its own engine (tesseract is not shared between
/// threads), set up on first use and kept for the thread's life.
/// OpenMP inside tesseract must see OMP_THREAD_LIMIT=1 at process start, or
/// each page takes about five times longer; main() sees to that.
class OcrEngine {
public:
    ~OcrEngine();
    OcrEngine(const OcrEngine&) = delete;
    OcrEngine& operator=(const OcrEngine&) = delete;

    /// The engine of the calling thread.
    [[nodiscard]] static OcrEngine& forThisThread();

    /// The lines of one page, top to bottom, in pixel coordinates, tagged
    /// with page. Lines the engine is unsure of are left out; a blank page
    /// has none and is not read at all. Throws ServiceFailure: 422 when a
    /// page takes longer than its deadline, 500 when the English language
    /// data is missing.
    [[nodiscard]] std::vector<TextLine> lines(const QImage& page, int pageIndex);

private:
    OcrEngine();
    void prepare();

    std::unique_ptr<tesseract::TessBaseAPI> m_api;
    bool m_prepared = false;
};
