#include "OcrEngine.h"

#include "Cancellation.h"
#include "ConversionLimits.h"
#include "PageInk.h"
#include "ServiceFailure.h"

#include <tesseract/baseapi.h>
#include <tesseract/ocrclass.h>
#include <tesseract/resultiterator.h>

#include <algorithm>
#include <cmath>

namespace {

// Below this mean confidence a line is mostly noise: a photo's shadows,
// a pattern on the table.
constexpr float kMinimumConfidence = 45.0f;

int estimatedResolution(const QImage& page)
{
    const int dpi = static_cast<int>(std::lround(page.dotsPerMeterX() * 0.0254));
    if (dpi >= 100 && dpi <= 1200)
        return dpi;
    // No usable resolution recorded: assume the picture shows a page about 8.5 inches wide.
    return std::clamp(static_cast<int>(page.width() / 8.5), 100, 600);
}

/// The line's box from its baseline and type size rather than its ink: on a
/// slightly tilted photo the ink box of a long line is much taller than that
/// of a short one, which would look like a change of type size.
QRectF lineBox(const tesseract::ResultIterator& it, const QRectF& ink)
{
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    if (!it.Baseline(tesseract::RIL_TEXTLINE, &x1, &y1, &x2, &y2))
        return ink;
    float rowHeight = 0.0f, descenders = 0.0f, ascenders = 0.0f;
    it.RowAttributes(&rowHeight, &descenders, &ascenders);
    if (rowHeight <= 0.0f)
        return ink;
    const double baseline = (y1 + y2) / 2.0;
    // descenders is negative: the distance below the baseline.
    return QRectF(QPointF(ink.left(), baseline - (rowHeight + descenders)), QPointF(ink.right(), baseline - descenders));
}

} // namespace

OcrEngine::OcrEngine() : m_api(std::make_unique<tesseract::TessBaseAPI>()) {}

void OcrEngine::prepare()
{
    // Loading the language data takes a noticeable moment: only when a page has something to read.
    if (m_prepared)
        return;
    if (m_api->Init(nullptr, "eng", tesseract::OEM_LSTM_ONLY) != 0)
        throw ServiceFailure(500, QStringLiteral("Reading text from pictures is not set up on this service."));
    m_api->SetVariable("debug_file", "/dev/null");
    m_api->SetPageSegMode(tesseract::PSM_AUTO);
    m_prepared = true;
}

OcrEngine::~OcrEngine()
{
    m_api->End();
}

OcrEngine& OcrEngine::forThisThread()
{
    thread_local std::unique_ptr<OcrEngine> engine;
    if (!engine)
        engine.reset(new OcrEngine());
    return *engine;
}

std::vector<TextLine> OcrEngine::lines(const QImage& page, int pageIndex)
{
    if (PageInk::isBlank(page))
        return {};
    prepare();
    const QImage grey = page.convertToFormat(QImage::Format_Grayscale8);
    m_api->SetImage(grey.constBits(), grey.width(), grey.height(), 1, static_cast<int>(grey.bytesPerLine()));
    m_api->SetSourceResolution(estimatedResolution(page));

    tesseract::ETEXT_DESC monitor;
    monitor.set_deadline_msecs(ConversionLimits::kOcrPageDeadlineMs);
    monitor.cancel = [](void*, int) { return Cancellation::requested(); };
    const bool recognised = m_api->Recognize(&monitor) == 0;
    if (Cancellation::requested()) {
        m_api->Clear();
        Cancellation::check();
    }
    if (!recognised || monitor.deadline_exceeded()) {
        m_api->Clear();
        throw ServiceFailure(422, QStringLiteral("Reading the text of this picture took too long. Please try a "
                                                 "sharper picture of the page."));
    }

    std::vector<TextLine> out;
    std::unique_ptr<tesseract::ResultIterator> it(m_api->GetIterator());
    if (it) {
        do {
            if (it->Empty(tesseract::RIL_TEXTLINE) || it->Confidence(tesseract::RIL_TEXTLINE) < kMinimumConfidence)
                continue;
            std::unique_ptr<char[]> text(it->GetUTF8Text(tesseract::RIL_TEXTLINE));
            int left = 0, top = 0, right = 0, bottom = 0;
            if (!text || !it->BoundingBox(tesseract::RIL_TEXTLINE, &left, &top, &right, &bottom))
                continue;
            const QString line = QString::fromUtf8(text.get()).simplified();
            if (!line.isEmpty())
                out.push_back({line, lineBox(*it, QRectF(QPointF(left, top), QPointF(right, bottom))), pageIndex});
        } while (it->Next(tesseract::RIL_TEXTLINE));
    }
    m_api->Clear();
    return out;
}
