#include "PdfTextReader.h"

#include "ConversionLimits.h"
#include "LineGrouper.h"
#include "OcrEngine.h"
#include "ServiceFailure.h"
#include "SourceFile.h"

#include <poppler-qt6.h>

#include <QRegularExpression>

#include <algorithm>

namespace {

bool isPageNumber(const QString& text)
{
    thread_local const QRegularExpression number(QStringLiteral(R"(^(?:page\s*)?\d{1,4}(?:\s*(?:of|/)\s*\d{1,4})?$)"),
                                           QRegularExpression::CaseInsensitiveOption);
    return number.match(text.trimmed()).hasMatch();
}

std::vector<TextLine> linesOf(const Poppler::Page& page, int pageIndex)
{
    std::vector<TextLine> lines;
    TextLine current;
    current.page = pageIndex;
    const auto words = page.textList();
    for (const auto& word : words) {
        current.text += word->text();
        current.box = current.box.isNull() ? word->boundingBox() : current.box.united(word->boundingBox());
        if (word->nextWord()) {
            if (word->hasSpaceAfter())
                current.text += QLatin1Char(' ');
            continue;
        }
        current.text = current.text.simplified();
        if (!current.text.isEmpty())
            lines.push_back(current);
        current = {};
        current.page = pageIndex;
    }
    // Page numbers standing alone at the top or bottom are not part of the text.
    if (!lines.empty() && isPageNumber(lines.back().text))
        lines.pop_back();
    if (!lines.empty() && isPageNumber(lines.front().text))
        lines.erase(lines.begin());
    return lines;
}

} // namespace

TextBlocks PdfTextReader::read(const Poppler::Document& document)
{
    const int pages = document.numPages();
    if (pages > ConversionLimits::kMaxPdfPages)
        throw ServiceFailure(422, SourceFile::tooLongMessage());
    std::vector<TextLine> lines;
    for (int i = 0; i < pages; ++i) {
        const auto page = document.page(i);
        if (!page)
            continue;
        auto pageLines = linesOf(*page, i);
        lines.insert(lines.end(), std::make_move_iterator(pageLines.begin()), std::make_move_iterator(pageLines.end()));
    }
    return LineGrouper::group(lines);
}

TextBlocks PdfTextReader::recognise(const Poppler::Document& document)
{
    // 300 dpi is what OCR reads best; a Letter page is then 2550 x 3300 pixels.
    constexpr double kScanDpi = 300.0;
    const int pages = std::min(document.numPages(), ConversionLimits::kMaxPictureFrames);
    std::vector<TextLine> lines;
    for (int i = 0; i < pages; ++i) {
        const auto page = document.page(i);
        if (!page)
            continue;
        const QSizeF size = page->pageSizeF() * (kScanDpi / 72.0);
        if (size.width() * size.height() > double(ConversionLimits::kMaxPicturePixels))
            continue;
        const QImage image = page->renderToImage(kScanDpi, kScanDpi);
        if (image.isNull())
            continue;
        auto pageLines = OcrEngine::forThisThread().lines(image, i);
        lines.insert(lines.end(), pageLines.begin(), pageLines.end());
    }
    return LineGrouper::group(lines);
}
