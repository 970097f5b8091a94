#pragma once

#include "LineGrouper.h"

#include <QImage>
#include <QString>

#include <chrono>
#include <list>
#include <memory>
#include <utility>
#include <vector>

namespace tesseract {
class TessBaseAPI;
}

/// @brief What OCR read on one page: its lines, and how sure the engine
/// was of the words, so that a document read with the wrong models (or a
/// picture with no text at all) is told from one it could read.
struct OcrPage {
    std::vector<TextLine> lines;
    /// Words with at least one letter or digit.
    int words = 0;
    /// Of those, the ones the engine was sure of.
    int confidentWords = 0;
    /// The models that read the page.
    QString models;

    /// Fewer than half of the words were read with confidence: the text is
    /// in a script no model read, or the picture is not of text.
    [[nodiscard]] bool mostlyUnrecognised() const;
    /// Throws ServiceFailure (422) when the words of all pages together are
    /// mostly unrecognised: an answer of garbage would look like success.
    static void requireRecognised(const std::vector<OcrPage>& pages);
};

/// @brief Recognises the text of a page picture with tesseract, in the
/// languages named or, when none are, in those of the script the page is
/// written in (tesseract's script detection; when it cannot tell, English,
/// then each other script's models in turn until one reads the page).
///
/// Each thread has its own engines (tesseract is not shared between
/// threads), set up on first use and kept for the thread's life: threads
/// that stay idle end, and their engines' memory goes back to the system.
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
    /// with page. Everything the engine read is kept but for specks it was
    /// unsure of that are no letters or digits (dot leaders, dust); a blank
    /// page has none and is not read at all. models in tesseract's form
    /// ("eng+deu"); empty: by the page's script. Throws ServiceFailure: 422
    /// when a page takes longer than its deadline, 500 when the language
    /// data is missing.
    [[nodiscard]] OcrPage read(const QImage& page, int pageIndex, const QString& models = {});
    /// The models read() would choose for page: those of its script, or
    /// when that cannot be told, those that read it best. Empty for a blank
    /// page. Told once for a document, they read all its pages: telling the
    /// script of a 300 dpi page takes half as long as reading it.
    [[nodiscard]] QString modelsFor(const QImage& page);

private:
    using Clock = std::chrono::steady_clock;

    OcrEngine() = default;
    /// The engine for models, set up on first use; nullptr when their data is missing.
    tesseract::TessBaseAPI* recogniser(const QString& models);
    /// The script of the page in the engines' image, or empty when unsure.
    QString detectScript(const QImage& grey, int dpi);
    OcrPage readPage(const QImage& page, int pageIndex, const QString& models, bool choosing);
    OcrPage recognise(tesseract::TessBaseAPI& api, const QImage& grey, int dpi, int pageIndex,
                      Clock::time_point deadline);

    /// Most recently used first; a few are kept, each holds its models' data.
    std::list<std::pair<QString, std::unique_ptr<tesseract::TessBaseAPI>>> m_recognisers;
    std::unique_ptr<tesseract::TessBaseAPI> m_scripts;
    bool m_scriptsMissing = false;
};
