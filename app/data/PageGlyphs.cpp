/*
 * Finds where a page's glyphs land by having poppler paint the page onto a device whose engine
 * keeps positions instead of pixels. of() sizes the device from the page, the painter asks it for
 * metrics and for its engine, and every drawTextItem() call appends to the recorder's list, which
 * of() moves out at the end. At 72 dots per inch one device unit is one page point, so the
 * recorded places need no scaling.
 */
#include "PageGlyphs.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QTextItem>

#include <poppler/qt6/poppler-qt6.h>

#include <cmath>

namespace {
constexpr double kPointsPerInch = 72.0;
constexpr int kLetterWidth = 612;
constexpr int kLetterHeight = 792;

/// A paint engine that draws nothing and notes where each glyph goes:
/// poppler draws a page's text glyph by glyph, each with its own transform.
class GlyphRecorder final : public QPaintEngine {
public:
    GlyphRecorder() : QPaintEngine(QPaintEngine::AllFeatures) {}

    std::vector<PageGlyphs::Glyph> glyphs;

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    Type type() const override { return User; }
    void drawTextItem(const QPointF& at, const QTextItem&) override
    {
        const QTransform toPage = painter()->transform();
        // The first row of the transform holds the turned x axis: for a turn of 30 degrees m11 is
        // 0.866 and m12 is 0.5, which gives 0.524 radians.
        glyphs.push_back({toPage.map(at), std::atan2(toPage.m12(), toPage.m11())});
    }
};

/// A device a page is drawn on at one pixel a point, its engine the recorder.
class GlyphDevice final : public QPaintDevice {
public:
    explicit GlyphDevice(const QSizeF& page) : m_size(page.toSize()) {}

    GlyphRecorder* recorder() { return &m_recorder; }
    QPaintEngine* paintEngine() const override { return &m_recorder; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return m_size.width() > 0 ? m_size.width() : kLetterWidth;
        case PdmHeight:
            return m_size.height() > 0 ? m_size.height() : kLetterHeight;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return int(kPointsPerInch);
        case PdmDepth:
            return 32;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        default:
            return 1;
        }
    }

private:
    QSize m_size;
    // Mutable because paintEngine() is const but has to hand out a pointer through which glyphs
    // are added.
    mutable GlyphRecorder m_recorder;
};
} // namespace

std::vector<PageGlyphs::Glyph> PageGlyphs::of(Poppler::Page& page)
{
    GlyphDevice device(page.pageSizeF());
    {
        // The inner scope ends the painter before the device's list is moved out.
        QPainter painter(&device);
        if (!page.renderToPainter(&painter, kPointsPerInch, kPointsPerInch))
            return {};
    }
    return std::move(device.recorder()->glyphs);
}
