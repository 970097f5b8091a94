#include "OcrEngine.h"

#include "Cancellation.h"
#include "ConversionLimits.h"
#include "OcrLanguages.h"
#include "PageInk.h"
#include "ServiceFailure.h"

#include <tesseract/baseapi.h>
#include <tesseract/ocrclass.h>
#include <tesseract/resultiterator.h>

#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// What is clearly not text: words the engine is this unsure of that hold
// no letter or digit (specks, a photo's shadows) ...
constexpr float kSpeckConfidence = 30.0f;
// ... or that are a run of one character (the pieces of a dot leader come
// back as "222" or "eee") ...
constexpr float kRunConfidence = 50.0f;
// ... and words the engine gives no credit at all.
constexpr float kNoConfidence = 10.0f;
// A word read at this confidence or above is read, not guessed: with the
// right models nearly all words of a page reach it, with the wrong ones
// (Russian through the English model) about a fifth.
constexpr float kConfidentWord = 60.0f;
// The share of confident words when the models fit the page (nearly all);
// the wrong script's models reach two thirds at most.
constexpr double kClearlyRead = 0.9;
// tesseract's script detection gives single digits for a page of text in
// a script it knows; below this it is guessing (Hebrew as Thai at 0.5).
constexpr float kLeastScriptConfidence = 1.5f;
// Each thread keeps this many sets of models ready.
constexpr size_t kKeptRecognisers = 2;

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

bool hasLetterOrDigit(const QString& word)
{
    return std::any_of(word.begin(), word.end(), [](QChar c) { return c.isLetterOrNumber(); });
}

bool hasRunOfThree(const QString& word)
{
    for (qsizetype i = 2; i < word.size(); ++i) {
        if (word[i] == word[i - 1] && word[i] == word[i - 2])
            return true;
    }
    return false;
}

bool clearlyNotText(const QString& word, float confidence)
{
    return confidence < kNoConfidence || (confidence < kSpeckConfidence && !hasLetterOrDigit(word))
        || (confidence < kRunConfidence && hasRunOfThree(word));
}

double confidentShare(const OcrPage& page)
{
    return page.words == 0 ? 0.0 : double(page.confidentWords) / page.words;
}

void setImage(tesseract::TessBaseAPI& api, const QImage& grey, int dpi)
{
    api.SetImage(grey.constBits(), grey.width(), grey.height(), 1, static_cast<int>(grey.bytesPerLine()));
    api.SetSourceResolution(dpi);
}

} // namespace

bool OcrPage::mostlyUnrecognised() const
{
    return words > 0 && confidentWords * 2 < words;
}

void OcrPage::requireRecognised(const std::vector<OcrPage>& pages)
{
    OcrPage all;
    for (const OcrPage& page : pages) {
        all.words += page.words;
        all.confidentWords += page.confidentWords;
    }
    if (all.mostlyUnrecognised()) {
        throw ServiceFailure(422, QStringLiteral("The text in this scan could not be read reliably: it may be in a "
                                                 "script this service does not read, or too blurred or faint. "
                                                 "Please try a sharper scan of the page."));
    }
}

OcrEngine::~OcrEngine()
{
    for (auto& [models, api] : m_recognisers)
        api->End();
    if (m_scripts)
        m_scripts->End();
    m_recognisers.clear();
    m_scripts.reset();
    // The models are many small allocations: hand the freed pages back now.
    malloc_trim(0);
}

OcrEngine& OcrEngine::forThisThread()
{
    thread_local std::unique_ptr<OcrEngine> engine;
    if (!engine)
        engine.reset(new OcrEngine());
    return *engine;
}

tesseract::TessBaseAPI* OcrEngine::recogniser(const QString& models)
{
    const auto found = std::find_if(m_recognisers.begin(), m_recognisers.end(),
                                    [&models](const auto& entry) { return entry.first == models; });
    if (found != m_recognisers.end()) {
        m_recognisers.splice(m_recognisers.begin(), m_recognisers, found);
        return m_recognisers.front().second.get();
    }
    // Loading language data takes a noticeable moment: only when a page has something to read.
    auto api = std::make_unique<tesseract::TessBaseAPI>();
    if (api->Init(nullptr, models.toLatin1().constData(), tesseract::OEM_LSTM_ONLY) != 0) {
        std::fprintf(stderr, "larkmoor-arcd: the OCR models %s are not installed\n", qPrintable(models));
        return nullptr;
    }
    api->SetVariable("debug_file", "/dev/null");
    api->SetPageSegMode(tesseract::PSM_AUTO);
    m_recognisers.emplace_front(models, std::move(api));
    while (m_recognisers.size() > kKeptRecognisers) {
        m_recognisers.back().second->End();
        m_recognisers.pop_back();
    }
    return m_recognisers.front().second.get();
}

QString OcrEngine::detectScript(const QImage& grey, int dpi)
{
    if (!m_scripts && !m_scriptsMissing) {
        auto api = std::make_unique<tesseract::TessBaseAPI>();
        if (api->Init(nullptr, "osd", tesseract::OEM_TESSERACT_ONLY) == 0) {
            api->SetVariable("debug_file", "/dev/null");
            api->SetPageSegMode(tesseract::PSM_OSD_ONLY);
            m_scripts = std::move(api);
        } else {
            std::fprintf(stderr, "larkmoor-arcd: the OCR script detection data (osd) is not installed\n");
            m_scriptsMissing = true;
        }
    }
    if (!m_scripts)
        return {};
    setImage(*m_scripts, grey, dpi);
    int degrees = 0;
    float orientationConfidence = 0.0f;
    const char* script = nullptr;
    float scriptConfidence = 0.0f;
    const bool found =
        m_scripts->DetectOrientationScript(&degrees, &orientationConfidence, &script, &scriptConfidence);
    m_scripts->Clear();
    if (!found || !script || scriptConfidence < kLeastScriptConfidence)
        return {};
    return QString::fromLatin1(script);
}

OcrPage OcrEngine::recognise(tesseract::TessBaseAPI& api, const QImage& grey, int dpi, int pageIndex,
                             Clock::time_point deadline)
{
    setImage(api, grey, dpi);
    tesseract::ETEXT_DESC monitor;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    monitor.set_deadline_msecs(static_cast<int>(std::max<long long>(1, left)));
    monitor.cancel = [](void*, int) { return Cancellation::requested(); };
    const bool recognised = api.Recognize(&monitor) == 0;
    if (Cancellation::requested()) {
        api.Clear();
        Cancellation::check();
    }
    if (!recognised || monitor.deadline_exceeded()) {
        api.Clear();
        throw ServiceFailure(422, QStringLiteral("Reading the text of this picture took too long. Please try a "
                                                 "sharper picture of the page."));
    }

    OcrPage out;
    std::unique_ptr<tesseract::ResultIterator> it(api.GetIterator());
    if (it) {
        do {
            if (it->Empty(tesseract::RIL_TEXTLINE))
                continue;
            int left = 0, top = 0, right = 0, bottom = 0;
            const bool boxed = it->BoundingBox(tesseract::RIL_TEXTLINE, &left, &top, &right, &bottom);
            const QRectF box = boxed ? lineBox(*it, QRectF(QPointF(left, top), QPointF(right, bottom))) : QRectF();
            std::unique_ptr<char[]> lineText(it->GetUTF8Text(tesseract::RIL_TEXTLINE));
            QStringList kept;
            bool dropped = false;
            // The words of this line; the iterator ends on its last one.
            do {
                std::unique_ptr<char[]> text(it->GetUTF8Text(tesseract::RIL_WORD));
                const QString word = text ? QString::fromUtf8(text.get()).trimmed() : QString();
                if (word.isEmpty())
                    continue;
                const float confidence = it->Confidence(tesseract::RIL_WORD);
                if (hasLetterOrDigit(word)) {
                    ++out.words;
                    if (confidence >= kConfidentWord)
                        ++out.confidentWords;
                }
                if (clearlyNotText(word, confidence)) {
                    dropped = true;
                    continue;
                }
                kept << word;
            } while (!it->IsAtFinalElement(tesseract::RIL_TEXTLINE, tesseract::RIL_WORD)
                     && it->Next(tesseract::RIL_WORD));
            // The engine's own line keeps its spacing (none between Chinese characters).
            const QString line = dropped || !lineText ? kept.join(QLatin1Char(' '))
                                                      : QString::fromUtf8(lineText.get()).simplified();
            if (boxed && !line.isEmpty())
                out.lines.push_back({line, box, pageIndex});
        } while (it->Next(tesseract::RIL_TEXTLINE));
    }
    api.Clear();
    return out;
}

OcrPage OcrEngine::read(const QImage& page, int pageIndex, const QString& models)
{
    if (PageInk::isBlank(page))
        return {};
    return readPage(page, pageIndex, models, false);
}

QString OcrEngine::modelsFor(const QImage& page)
{
    if (PageInk::isBlank(page))
        return {};
    return readPage(page, 0, {}, true).models;
}

OcrPage OcrEngine::readPage(const QImage& page, int pageIndex, const QString& models, bool choosing)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(ConversionLimits::kOcrPageDeadlineMs);
    const QImage grey = page.convertToFormat(QImage::Format_Grayscale8);
    const int dpi = estimatedResolution(page);
    auto readWith = [&](const QString& chosen) -> std::optional<OcrPage> {
        tesseract::TessBaseAPI* api = recogniser(chosen);
        if (!api)
            return std::nullopt;
        OcrPage read = recognise(*api, grey, dpi, pageIndex, deadline);
        if (read.lines.empty()) {
            // The page's layout analysis finds no text in some pages of
            // Hangul; read as one block of text, they come out whole.
            api->SetPageSegMode(tesseract::PSM_SINGLE_BLOCK);
            read = recognise(*api, grey, dpi, pageIndex, deadline);
            api->SetPageSegMode(tesseract::PSM_AUTO);
        }
        read.models = chosen;
        return read;
    };
    auto notSetUp = [] {
        return ServiceFailure(500, QStringLiteral("Reading text from pictures is not set up on this service."));
    };

    if (!models.isEmpty()) {
        auto named = readWith(models);
        if (!named)
            throw notSetUp();
        return std::move(*named);
    }
    const QString detected = OcrLanguages::forScript(detectScript(grey, dpi));
    if (choosing && !detected.isEmpty()) {
        OcrPage told;
        told.models = detected;
        return told;
    }
    auto best = readWith(detected.isEmpty() ? OcrLanguages::whenUnsure() : detected);
    if (!best)
        throw notSetUp();
    if (!detected.isEmpty() || !best->mostlyUnrecognised())
        return std::move(*best);
    // The script could not be told and English reads little: the models that read the page best win.
    for (const QString& other : OcrLanguages::otherScripts()) {
        std::optional<OcrPage> tried;
        try {
            tried = readWith(other);
        } catch (const ServiceFailure& failure) {
            // Out of time for this page: what was read best stands.
            if (failure.status() != 422)
                throw;
            break;
        }
        if (tried && confidentShare(*tried) > confidentShare(*best))
            best = std::move(tried);
        // Models of another script can be fairly sure of garbage too: only a
        // clear reading ends the search early.
        if (confidentShare(*best) >= kClearlyRead)
            break;
    }
    return std::move(*best);
}
