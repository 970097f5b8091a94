#include "PdfPageMarks.h"

#include <GfxState.h>
#include <Stream.h>

#include <algorithm>
#include <cmath>

namespace {

// A page that draws more than this many paths (a map, a dense plot) keeps
// the ones it drew first: they find the figure as well as all of them.
constexpr size_t kMaxMarks = 20'000;
// A rectangle thinner than this, in points, is a rule.
constexpr double kThin = 3.0;
// A photo's JPEG data is kept up to this size; a larger one is drawn as its region.
constexpr int kMaxJpegBytes = 8 * 1024 * 1024;

/// The JPEG data under a DCT stream, or none when it is too large.
QByteArray jpegOf(Stream* image)
{
    Stream* data = image->getNextStream();
    if (!data)
        return {};
    QByteArray bytes;
    data->reset();
    unsigned char buffer[16384];
    for (int read = 0; (read = data->doGetChars(int(sizeof buffer), buffer)) > 0;) {
        if (bytes.size() + read > kMaxJpegBytes) {
            bytes.clear();
            break;
        }
        bytes.append(reinterpret_cast<const char*>(buffer), read);
    }
    data->close();
    return bytes.startsWith("\xFF\xD8\xFF") ? bytes : QByteArray();
}

} // namespace

std::vector<PdfPageMarks::Mark> PdfPageMarks::taken()
{
    std::vector<Mark> kept;
    if (std::any_of(m_marks.begin(), m_marks.end(), [](const Mark& mark) { return mark.kind != Mark::Kind::Rule; }))
        kept = std::move(m_marks);
    m_marks.clear();
    return kept;
}

void PdfPageMarks::add(GfxState* state, Mark::Kind kind, QRectF box, int pixels)
{
    if (m_marks.size() >= kMaxMarks)
        return;
    double xMin = 0.0, yMin = 0.0, xMax = 0.0, yMax = 0.0;
    state->getClipBBox(&xMin, &yMin, &xMax, &yMax);
    box = box.intersected(QRectF(QPointF(xMin, yMin), QPointF(xMax, yMax)));
    if (box.isValid() || (kind == Mark::Kind::Rule && (box.width() > 0.0 || box.height() > 0.0)))
        m_marks.push_back({kind, box, pixels});
}

void PdfPageMarks::addPath(GfxState* state, bool filled)
{
    const GfxPath* path = state->getPath();
    if (!path)
        return;
    // Rules and rectangles are what frames text, rules tables and underlines
    // words; any other shape (a curve, a slanted line, a polyline: a plot's
    // line in many short steps) is drawn.
    bool drawn = false;
    double left = 0.0, top = 0.0, right = 0.0, bottom = 0.0;
    bool first = true;
    for (int s = 0; s < path->getNumSubpaths(); ++s) {
        const GfxSubpath* sub = path->getSubpath(s);
        const int points = sub->getNumPoints();
        if (points > 5 || (points > 2 && points < 4))
            drawn = true;
        double lastX = 0.0, lastY = 0.0;
        for (int i = 0; i < points; ++i) {
            double x = 0.0, y = 0.0;
            state->transform(sub->getX(i), sub->getY(i), &x, &y);
            if (!std::isfinite(x) || !std::isfinite(y))
                return;
            if (sub->getCurve(i))
                drawn = true;
            else if (i > 0 && std::abs(x - lastX) > 0.5 && std::abs(y - lastY) > 0.5)
                drawn = true;
            left = first ? x : std::min(left, x);
            right = first ? x : std::max(right, x);
            top = first ? y : std::min(top, y);
            bottom = first ? y : std::max(bottom, y);
            first = false;
            lastX = x;
            lastY = y;
        }
    }
    if (first)
        return;
    // A stroke reaches half its width beyond the path.
    const double half = filled ? 0.0 : 0.5 * state->getTransformedLineWidth();
    const QRectF box(QPointF(left - half, top - half), QPointF(right + half, bottom + half));
    Mark::Kind kind = Mark::Kind::Drawing;
    if (!drawn)
        kind = filled && box.width() > kThin && box.height() > kThin ? Mark::Kind::Block : Mark::Kind::Rule;
    add(state, kind, box);
}

void PdfPageMarks::addPicture(GfxState* state, int width, int height, Stream* photo)
{
    double left = 0.0, top = 0.0, right = 0.0, bottom = 0.0;
    for (int corner = 0; corner < 4; ++corner) {
        double x = 0.0, y = 0.0;
        state->transform(corner & 1, corner >> 1, &x, &y);
        if (!std::isfinite(x) || !std::isfinite(y))
            return;
        left = corner == 0 ? x : std::min(left, x);
        right = corner == 0 ? x : std::max(right, x);
        top = corner == 0 ? y : std::min(top, y);
        bottom = corner == 0 ? y : std::max(bottom, y);
    }
    const QRectF box(QPointF(left, top), QPointF(right, bottom));
    // A picture of a pixel or two stretched is how some typesetters draw rules and boxes.
    if (width <= 2 || height <= 2)
        add(state, box.width() > kThin && box.height() > kThin ? Mark::Kind::Block : Mark::Kind::Rule, box);
    else
        add(state, Mark::Kind::Picture, box, width);
    // Upright on the page (its first row on top), it can be set as it is.
    const double* m = state->getCTM();
    if (photo && photo->getKind() == strDCT && m[1] == 0.0 && m[2] == 0.0 && m[0] > 0.0 && m[3] < 0.0
        && !m_marks.empty() && m_marks.back().kind == Mark::Kind::Picture && m_marks.back().box == box)
        m_marks.back().jpeg = jpegOf(photo);
}
