#include "PdfPageWords.h"

#include "Cancellation.h"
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

/// Poppler's text device with the symbols of TeX's fonts read by their
/// codes, which also records the page's pictures and paths.
class SymbolTextDevice final : public TextOutputDev {
public:
    SymbolTextDevice()
        : TextOutputDev(nullptr, false, 0, false, false)
    {
    }

    PdfPageMarks& marks() { return m_marks; }

    // Pictures and shadings are interpreted only for a device that asks.
    bool needNonText() override { return true; }

    void startPage(int pageNum, GfxState* state, XRef* xref) override
    {
        TextOutputDev::startPage(pageNum, state, xref);
        m_marks.clear();
    }

    // The text device looks at paths too (for underlines and links).
    void stroke(GfxState* state) override
    {
        TextOutputDev::stroke(state);
        m_marks.addPath(state, false);
    }

    void fill(GfxState* state) override
    {
        TextOutputDev::fill(state);
        m_marks.addPath(state, true);
    }

    void eoFill(GfxState* state) override
    {
        TextOutputDev::eoFill(state);
        m_marks.addPath(state, true);
    }

    // A shading fills its clip: a gradient drawn into a shape.
    bool useShadedFills(int type) override { return type == 2 || type == 3; }

    bool axialShadedFill(GfxState* state, GfxAxialShading*, double, double) override
    {
        m_marks.addPath(state, true);
        return true;
    }

    bool radialShadedFill(GfxState* state, GfxRadialShading*, double, double) override
    {
        m_marks.addPath(state, true);
        return true;
    }

    void drawImageMask(GfxState* state, Object* ref, Stream* str, int width, int height, bool invert, bool interpolate,
                       bool inlineImg) override
    {
        m_marks.addPicture(state, width, height);
        // The base skips an inline picture's data, which the page's content goes on after.
        OutputDev::drawImageMask(state, ref, str, width, height, invert, interpolate, inlineImg);
    }

    void drawImage(GfxState* state, Object* ref, Stream* str, int width, int height, GfxImageColorMap* colorMap,
                   bool interpolate, const int* maskColors, bool inlineImg) override
    {
        // An inline picture's data is the page's content, read on after it.
        m_marks.addPicture(state, width, height, inlineImg ? nullptr : str);
        OutputDev::drawImage(state, ref, str, width, height, colorMap, interpolate, maskColors, inlineImg);
    }

    void drawMaskedImage(GfxState* state, Object*, Stream*, int width, int height, GfxImageColorMap*, bool, Stream*, int,
                         int, bool, bool) override
    {
        m_marks.addPicture(state, width, height);
    }

    void drawSoftMaskedImage(GfxState* state, Object*, Stream*, int width, int height, GfxImageColorMap*, bool, Stream*,
                             int, int, GfxImageColorMap*, bool) override
    {
        m_marks.addPicture(state, width, height);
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

private:
    PdfPageMarks m_marks;
};

} // namespace

PdfPageWords::PdfPageWords(const QString& path)
    : m_document(std::make_unique<PDFDoc>(std::make_unique<GooString>(QFile::encodeName(path).toStdString())))
{
}

PdfPageWords::~PdfPageWords() = default;

PdfPageWords::Page PdfPageWords::read(int pageIndex) const
{
    Page page;
    if (!m_document->isOk() || pageIndex < 0 || pageIndex >= m_document->getNumPages())
        return page;
    SymbolTextDevice device;
    // A page of many thousands of paths stops midway when the conversion does.
    m_document->displayPage(&device, pageIndex + 1, 72, 72, 0, false, false, false,
                            [](void*) { return Cancellation::requested(); }, nullptr);
    Cancellation::check();
    page.marks = device.marks().taken();
    std::vector<PdfWord>& words = page.words;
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
    return page;
}
