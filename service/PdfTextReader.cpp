#include "PdfTextReader.h"

#include "ConversionLimits.h"
#include "LineGrouper.h"
#include "OcrEngine.h"
#include "OcrWorkers.h"
#include "ServiceFailure.h"
#include "SourceFile.h"

#include <poppler-qt6.h>

#include <QElapsedTimer>
#include <QImage>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace {

bool isPageNumber(const QString& text)
{
    thread_local const QRegularExpression number(QStringLiteral(R"(^(?:page\s*)?\d{1,4}(?:\s*(?:of|/)\s*\d{1,4})?$)"),
                                           QRegularExpression::CaseInsensitiveOption);
    return number.match(text.trimmed()).hasMatch();
}

/// The advance every character of a line shares, or 0 when they differ
/// (a proportional face); proven when narrow and wide letters share it.
struct Advance {
    double width = 0.0;
    bool proven = false;
};

Advance advanceOf(const std::vector<const Poppler::TextBox*>& words)
{
    static const QString narrow = QStringLiteral("il.,:;|!'1j()[]{}");
    double least = 0.0;
    double most = 0.0;
    bool first = true;
    bool hasNarrow = false;
    bool hasOther = false;
    for (const Poppler::TextBox* word : words) {
        const QString text = word->text();
        for (int i = 0; i < text.size(); ++i) {
            if (text[i].isSpace())
                continue;
            const double width = word->charBoundingBox(i).width();
            if (width <= 0.0)
                return {};
            least = first ? width : std::min(least, width);
            most = first ? width : std::max(most, width);
            first = false;
            (narrow.contains(text[i]) ? hasNarrow : hasOther) = true;
        }
    }
    if (first || most > least * 1.03)
        return {};
    return {(least + most) / 2.0, hasNarrow && hasOther};
}

std::vector<TextLine> linesOf(const std::vector<std::unique_ptr<Poppler::TextBox>>& words, int pageIndex)
{
    std::vector<TextLine> lines;
    std::vector<const Poppler::TextBox*> lineWords;
    for (const auto& word : words) {
        lineWords.push_back(word.get());
        if (word->nextWord())
            continue;
        TextLine line;
        line.page = pageIndex;
        const Advance advance = advanceOf(lineWords);
        line.charWidth = advance.width;
        line.monospaced = advance.proven;
        for (size_t i = 0; i < lineWords.size(); ++i) {
            const Poppler::TextBox* box = lineWords[i];
            line.text += box->text();
            line.box = line.box.isNull() ? box->boundingBox() : line.box.united(box->boundingBox());
            if (i + 1 == lineWords.size())
                break;
            if (line.monospaced) {
                // Code keeps the spaces that line its columns up.
                const double gap = lineWords[i + 1]->boundingBox().left() - box->boundingBox().right();
                const auto spaces = std::max<qsizetype>(box->hasSpaceAfter() ? 1 : 0, std::lround(gap / advance.width));
                line.text += QString(spaces, QLatin1Char(' '));
            } else if (box->hasSpaceAfter()) {
                line.text += QLatin1Char(' ');
            }
        }
        lineWords.clear();
        if (!line.monospaced)
            line.text = line.text.simplified();
        if (!line.text.trimmed().isEmpty())
            lines.push_back(line);
    }
    // Page numbers standing alone at the top or bottom are not part of the text.
    if (!lines.empty() && isPageNumber(lines.back().text))
        lines.pop_back();
    if (!lines.empty() && isPageNumber(lines.front().text))
        lines.erase(lines.begin());
    return lines;
}

/// A page with no text layer drawn as a picture to be read, and its dots per inch.
std::pair<QImage, double> scanOf(const Poppler::Page& page, int pageIndex)
{
    // 300 dpi is what OCR reads best; a Letter page is then 2550 x 3300
    // pixels. A larger page is read at fewer dots per inch, down to where
    // body text is still legible.
    constexpr double kScanDpi = 300.0;
    constexpr double kLeastDpi = 100.0;
    const QSizeF points = page.pageSizeF();
    const double area = std::max(1.0, points.width() * points.height());
    const double dpi = std::min(kScanDpi, 72.0 * std::sqrt(double(ConversionLimits::kMaxPicturePixels) / area));
    if (dpi < kLeastDpi) {
        throw ServiceFailure(422, QStringLiteral("Page %1 of this PDF is a picture too large to read (%2 \u00D7 %3 "
                                                 "inches). Please use pages of a usual paper size.")
                                      .arg(pageIndex + 1)
                                      .arg(std::lround(points.width() / 72.0))
                                      .arg(std::lround(points.height() / 72.0)));
    }
    QImage image = page.renderToImage(dpi, dpi);
    if (image.isNull())
        throw ServiceFailure(422, QStringLiteral("Page %1 of this PDF could not be drawn to read its text. It may be "
                                                 "damaged.")
                                      .arg(pageIndex + 1));
    return {std::move(image), dpi};
}

/// A scanned page read, its line boxes in points like those of the text
/// pages so that both group alike.
OcrPage recognised(const QImage& image, double dpi, int pageIndex, const QString& languages)
{
    OcrPage read = OcrEngine::forThisThread().read(image, pageIndex, languages);
    const double toPoints = 72.0 / dpi;
    for (TextLine& line : read.lines) {
        line.box = QRectF(line.box.left() * toPoints, line.box.top() * toPoints, line.box.width() * toPoints,
                          line.box.height() * toPoints);
    }
    return read;
}

} // namespace

TextBlocks PdfTextReader::read(const Poppler::Document& document, std::chrono::milliseconds ocrBudgetPerPage,
                               const QString& languages)
{
    const int pages = document.numPages();
    if (pages > ConversionLimits::kMaxPdfPages)
        throw ServiceFailure(422, SourceFile::tooLongMessage());
    // Text pages are read here; scans are drawn here and read on the cores that are free.
    std::vector<OcrPage> read(static_cast<size_t>(std::max(0, pages)));
    std::vector<OcrPage*> scans;
    // Told on the first scan with ink, for all: a document keeps its script.
    QString models = languages;
    {
        OcrWorkers::Batch batch;
        QElapsedTimer ocrTime;
        for (int i = 0; i < pages; ++i) {
            const auto page = document.page(i);
            if (!page)
                continue;
            const auto words = page->textList();
            OcrPage* out = &read[static_cast<size_t>(i)];
            if (!words.empty()) {
                out->lines = linesOf(words, i);
                continue;
            }
            const auto scanned = static_cast<qint64>(scans.size());
            if (scanned > 0 && ocrTime.elapsed() > scanned * ocrBudgetPerPage.count()) {
                throw ServiceFailure(422, QStringLiteral("This PDF has more scanned pages than can be read at once "
                                                         "(%1 were read before page %2 of %3). Please split it into "
                                                         "smaller parts.")
                                              .arg(scanned)
                                              .arg(i + 1)
                                              .arg(pages));
            }
            if (scanned == 0)
                ocrTime.start();
            auto [image, dpi] = scanOf(*page, i);
            if (models.isEmpty())
                models = OcrEngine::forThisThread().modelsFor(image);
            batch.add([out, image = std::move(image), dpi = dpi, i, models] {
                *out = recognised(image, dpi, i, models);
            });
            scans.push_back(out);
        }
        batch.finish();
    }
    std::vector<OcrPage> scanned;
    for (OcrPage* scan : scans)
        scanned.push_back({{}, scan->words, scan->confidentWords});
    OcrPage::requireRecognised(scanned);
    std::vector<TextLine> lines;
    for (OcrPage& page : read)
        lines.insert(lines.end(), std::make_move_iterator(page.lines.begin()), std::make_move_iterator(page.lines.end()));
    return LineGrouper::group(lines);
}
