#include "PdfPageWords.h"

#include "TexSymbolFonts.h"

#include <PDFDoc.h>
#include <GfxFont.h>
#include <GfxState.h>
#include <TextOutputDev.h>
#include <goo/GooString.h>

#include <QFile>

#include <algorithm>
#include <array>
#include <optional>

namespace {

bool guessed(const Unicode* u, int uLen)
{
    return std::all_of(u, u + uLen, [](Unicode c) { return c < 0x80 || (c >= 0xE000 && c <= 0xF8FF); });
}

/// Poppler's text device with the symbols of TeX's fonts read by their codes.
class SymbolTextDevice final : public TextOutputDev {
public:
    SymbolTextDevice()
        : TextOutputDev(nullptr, false, 0, false, false)
    {
    }

    void drawChar(GfxState* state, double x, double y, double dx, double dy, double originX, double originY,
                  CharCode code, int nBytes, const Unicode* u, int uLen) override
    {
        // A font with its own Unicode map says what its glyphs are, and so
        // does a glyph name poppler knows (it reads "minus" as U+2212); what
        // it could only guess from the code comes out as ASCII or nothing,
        // and a piece of a delimiter as a code point of private use.
        const GfxFont* font = state->getFont().get();
        std::optional<QStringView> symbol;
        if (font && !font->isCIDFont() && !font->hasToUnicodeCMap() && font->getName() && guessed(u, uLen))
            symbol = TexSymbolFonts::symbol(*font->getName(), code);
        if (!symbol && uLen == 1)
            symbol = TexSymbolFonts::fromPrivateUse(u[0]);
        if (!symbol) {
            TextOutputDev::drawChar(state, x, y, dx, dy, originX, originY, code, nBytes, u, uLen);
            return;
        }
        std::array<Unicode, 4> text{};
        int length = 0;
        for (const char32_t c : symbol->toUcs4()) {
            if (length < int(text.size()))
                text[size_t(length++)] = c;
        }
        TextOutputDev::drawChar(state, x, y, dx, dy, originX, originY, code, nBytes, text.data(), length);
    }
};

} // namespace

PdfPageWords::PdfPageWords(const QString& path)
    : m_document(std::make_unique<PDFDoc>(std::make_unique<GooString>(QFile::encodeName(path).toStdString())))
{
}

PdfPageWords::~PdfPageWords() = default;

std::vector<PdfWord> PdfPageWords::words(int pageIndex) const
{
    std::vector<PdfWord> words;
    if (!m_document->isOk() || pageIndex < 0 || pageIndex >= m_document->getNumPages())
        return words;
    SymbolTextDevice device;
    m_document->displayPage(&device, pageIndex + 1, 72, 72, 0, false, false, false);
    const std::unique_ptr<TextWordList> list = device.makeWordList();
    words.reserve(size_t(list->getLength()));
    for (int i = 0; i < list->getLength(); ++i) {
        const TextWord* word = list->get(i);
        PdfWord out;
        double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
        word->getBBox(&xMin, &yMin, &xMax, &yMax);
        out.box = QRectF(xMin, yMin, xMax - xMin, yMax - yMin);
        for (int j = 0; j < word->getLength(); ++j) {
            const char32_t c = *word->getChar(j);
            const QString piece = QString::fromUcs4(&c, 1);
            word->getCharBBox(j, &xMin, &yMin, &xMax, &yMax);
            out.text += piece;
            out.charBoxes.insert(out.charBoxes.end(), size_t(piece.size()), QRectF(xMin, yMin, xMax - xMin, yMax - yMin));
        }
        out.spaceAfter = word->hasSpaceAfter();
        out.endsLine = word->nextWord() == nullptr;
        words.push_back(std::move(out));
    }
    return words;
}
