#include "PdfFigures.h"

#include "Cancellation.h"
#include "PdfImage.h"

#include <poppler-qt6.h>

#include <QBuffer>
#include <QImage>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace {

using Mark = PdfPageMarks::Mark;

// Paths this close to each other, in points, belong to one drawing.
constexpr double kDrawingGap = 10.0;
// A figure is at least this large, in points: smaller drawings are bullets,
// logos in a line, the ornaments of a heading.
constexpr double kLeastWidth = 36.0;
constexpr double kLeastHeight = 24.0;
// A picture smaller than this, in points, is an icon in a line of text.
constexpr double kLeastPicture = 12.0;
// A drawing of a few paths only along its edges, around text, is a frame.
constexpr double kFrameBand = 6.0;
// Drawings are drawn at twice the 96 pixels to the inch pictures are set at,
// so that they stay sharp when set as large as the line; pictures at their own
// resolution, never above that.
constexpr double kDrawingDpi = 192.0;
constexpr double kLeastDpi = 36.0;
// Each figure is the page drawn again (within its region): a page of
// hundreds of small pictures keeps its largest.
constexpr size_t kMaxFiguresPerPage = 12;
constexpr size_t kMaxClusters = 1000;

struct Figure {
    QRectF box;
    bool drawn = false;
    /// The finest picture's pixels to the inch on the page, or 0.
    double pictureDpi = 0.0;
    int paths = 0;
    /// Whether every path stays near the edges (a frame around what is inside).
    bool edgesOnly = true;
    /// The marks it gathers, and the JPEG data of the one photo it may be.
    int marks = 0;
    QByteArray jpeg;
};

bool centreInside(const QRectF& box, const TextLine& line)
{
    return box.contains(line.box.center());
}

/// Whether most of a line stands inside box.
bool mostlyInside(const QRectF& box, const TextLine& line)
{
    const QRectF common = box.intersected(line.box);
    return centreInside(box, line) || common.width() * common.height() >= 0.5 * line.box.width() * line.box.height();
}

/// Marks near each other gathered into figures: pictures, and drawings with
/// the coloured blocks among them.
std::vector<Figure> clustered(const std::vector<Mark>& marks, const std::vector<TextLine>& lines)
{
    std::vector<Figure> figures;
    for (const Mark& mark : marks) {
        if (mark.kind == Mark::Kind::Rule)
            continue;
        if (mark.kind == Mark::Kind::Picture && (mark.box.width() < kLeastPicture || mark.box.height() < kLeastPicture))
            continue;
        // A block with text on it is a cell's ground or a highlight, not a bar of a chart.
        if (mark.kind == Mark::Kind::Block
            && std::any_of(lines.begin(), lines.end(), [&](const TextLine& line) { return centreInside(mark.box, line); }))
            continue;
        Figure joined{mark.box};
        joined.marks = 1;
        if (mark.kind == Mark::Kind::Picture) {
            joined.pictureDpi = mark.pixels / std::max(1.0, mark.box.width() / 72.0);
            joined.jpeg = mark.jpeg;
        } else {
            joined.drawn = true;
            joined.paths = 1;
        }
        auto merge = [](Figure& into, const Figure& figure) {
            into.box = into.box.united(figure.box);
            into.drawn = into.drawn || figure.drawn;
            into.pictureDpi = std::max(into.pictureDpi, figure.pictureDpi);
            into.paths += figure.paths;
            into.marks += figure.marks;
            into.jpeg.clear();
        };
        const QRectF reach = mark.box.adjusted(-kDrawingGap, -kDrawingGap, kDrawingGap, kDrawingGap);
        size_t into = figures.size();
        for (size_t i = 0; i < figures.size();) {
            if (!figures[i].box.intersects(reach)) {
                ++i;
            } else if (into == figures.size()) {
                merge(figures[i], joined);
                into = i++;
            } else {
                merge(figures[into], figures[i]);
                figures[i] = figures.back();
                figures.pop_back();
            }
        }
        // Thousands of specks apart from each other are a texture, not figures.
        if (into == figures.size() && figures.size() < kMaxClusters)
            figures.push_back(joined);
    }
    // Which drawings reach inside their box, away from its edges.
    for (const Mark& mark : marks) {
        if (mark.kind != Mark::Kind::Drawing)
            continue;
        for (Figure& figure : figures) {
            if (!figure.box.contains(mark.box))
                continue;
            const QRectF inner = figure.box.adjusted(kFrameBand, kFrameBand, -kFrameBand, -kFrameBand);
            if (inner.isValid() && mark.box.intersects(inner) && !mark.box.contains(inner))
                figure.edgesOnly = false;
        }
    }
    return figures;
}

/// The figures worth showing: large enough, and not frames around text.
std::vector<Figure> figuresOf(const std::vector<Mark>& marks, const std::vector<TextLine>& lines, const QRectF& page)
{
    std::vector<Figure> figures;
    for (Figure figure : clustered(marks, lines)) {
        // The rules and frames that touch it (a plot's axes and bars, the
        // panels of a diagram) are part of it, and so are those touching them.
        // A frame around it (a diagram's outline) takes it in too, unless it frames the page.
        for (int round = 0; round < 64; ++round) {
            const QRectF before = figure.box;
            for (const Mark& mark : marks) {
                if (mark.kind != Mark::Kind::Rule)
                    continue;
                const bool touches = mark.box.intersects(before.adjusted(-1, -1, 1, 1))
                    && mark.box.width() <= 1.5 * before.width() + kLeastWidth
                    && mark.box.height() <= 1.5 * before.height() + kLeastHeight;
                const bool frames =
                    mark.box.contains(before) && mark.box.width() * mark.box.height() <= 0.6 * page.width() * page.height();
                if (touches || frames)
                    figure.box = figure.box.united(mark.box);
            }
            if (figure.box == before)
                break;
        }
        figure.box = figure.box.intersected(page);
        if (figure.box.width() < kLeastWidth || figure.box.height() < kLeastHeight)
            continue;
        const bool holdsText =
            std::any_of(lines.begin(), lines.end(), [&](const TextLine& line) { return centreInside(figure.box, line); });
        // A frame drawn around code or a note (its rounded corners make it
        // curved), whose text stays text.
        if (figure.pictureDpi == 0.0 && holdsText && figure.edgesOnly)
            continue;
        // Nearly the whole page: a border, a background, a scan under its text layer.
        if (figure.box.width() * figure.box.height() > 0.8 * page.width() * page.height() && holdsText)
            continue;
        figures.push_back(figure);
    }
    // Figures grown into each other are one.
    for (size_t i = 0; i < figures.size(); ++i) {
        for (size_t j = i + 1; j < figures.size();) {
            if (figures[i].box.intersects(figures[j].box)) {
                figures[i].box = figures[i].box.united(figures[j].box);
                figures[i].drawn = figures[i].drawn || figures[j].drawn;
                figures[i].pictureDpi = std::max(figures[i].pictureDpi, figures[j].pictureDpi);
                figures[i].jpeg.clear();
                figures.erase(figures.begin() + qsizetype(j));
                j = i + 1;
            } else {
                ++j;
            }
        }
    }
    if (figures.size() > kMaxFiguresPerPage) {
        std::partial_sort(figures.begin(), figures.begin() + qsizetype(kMaxFiguresPerPage), figures.end(),
                          [](const Figure& a, const Figure& b) {
                              return a.box.width() * a.box.height() > b.box.width() * b.box.height();
                          });
        figures.resize(kMaxFiguresPerPage);
        std::sort(figures.begin(), figures.end(), [](const Figure& a, const Figure& b) { return a.box.top() < b.box.top(); });
    }
    return figures;
}

/// Whether a line is a label of the figure at box: close to it, a few
/// words or a row of numbers, and no caption nor a sentence leading to it.
bool labels(const QRectF& box, const TextLine& line)
{
    thread_local const QRegularExpression caption(QStringLiteral(R"(^(?:fig(?:ure)?|table|listing)\b|[:.]$)"),
                                                  QRegularExpression::CaseInsensitiveOption);
    thread_local const QRegularExpression numbers(QStringLiteral(R"(^[\s\d.,\x{2212}+-]+$)"));
    const QString text = line.text.simplified();
    if (text.count(QLatin1Char(' ')) > 2 && !numbers.match(text).hasMatch())
        return false;
    const double gap = 0.9 * std::min(line.box.height(), line.box.width());
    const QRectF reach = box.adjusted(-gap, -gap, gap, gap);
    return !line.picture && line.box.intersects(reach) && line.box.left() >= reach.left() - 2.0 * gap
        && line.box.right() <= reach.right() + 2.0 * gap && !caption.match(line.text).hasMatch();
}

/// The region of page drawn as a PNG, at dpi.
QByteArray drawn(const Poppler::Page& page, const QRectF& box, double dpi)
{
    const double scale = dpi / 72.0;
    const QRect pixels = QRectF(box.left() * scale, box.top() * scale, box.width() * scale, box.height() * scale)
                             .toAlignedRect();
    const QImage image = page.renderToImage(dpi, dpi, pixels.x(), pixels.y(), pixels.width(), pixels.height());
    if (image.isNull())
        return {};
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // Compressed lightly: the picture is compressed again where it is set.
    image.convertToFormat(QImage::Format_RGB888).save(&buffer, "PNG", 80);
    return png;
}

} // namespace

void PdfFigures::placeInto(const Poppler::Page& page, int pageIndex, const std::vector<Mark>& marks,
                           std::vector<TextLine>& lines)
{
    if (marks.empty() || m_pictureBytes >= PdfImage::kDocumentBudget)
        return;
    const QSizeF size = page.pageSizeF();
    const QRectF pageBox(QPointF(0.0, 0.0), size);
    for (Figure figure : figuresOf(marks, lines, pageBox)) {
        // A drawing's labels: the numbers and names of its axes, its title,
        // grown into it a row at a time. Text beside a photo is the page's.
        for (int round = 0; round < (figure.drawn ? 3 : 0); ++round) {
            const QRectF before = figure.box;
            for (const TextLine& line : lines) {
                if (labels(before, line))
                    figure.box = figure.box.united(line.box);
            }
            if (figure.box == before)
                break;
        }
        figure.box = figure.box.intersected(pageBox);
        QString altText;
        auto inside = [&](const TextLine& line) { return !line.picture && mostlyInside(figure.box, line); };
        for (const TextLine& line : lines) {
            if (inside(line))
                altText += line.text + QLatin1Char(' ');
        }
        Cancellation::check();
        // A photo alone passes through as it is, at its own resolution;
        // anything else is its region drawn.
        const bool photo = !figure.jpeg.isEmpty() && figure.marks == 1 && !figure.drawn;
        const QRectF region =
            photo ? figure.box : figure.box.adjusted(-2.0, -2.0, 2.0, 2.0).intersected(pageBox);
        double dpi = figure.drawn ? kDrawingDpi : std::clamp(figure.pictureDpi, kLeastDpi, kDrawingDpi);
        const double inches = region.width() * region.height() / (72.0 * 72.0);
        dpi = std::min(dpi, std::sqrt(double(PdfImage::kMaxPixels) / std::max(inches, 1e-6)));
        if (photo)
            dpi = std::max(1.0, figure.pictureDpi);
        const QByteArray png = photo ? figure.jpeg : drawn(page, region, dpi);
        if (png.isEmpty() || !PdfImage::takeFromBudget(m_pictureBytes, png))
            continue;
        lines.erase(std::remove_if(lines.begin(), lines.end(), inside), lines.end());
        TextLine placed;
        placed.page = pageIndex;
        placed.box = region;
        placed.picture = TextBlock::pictureOf(png, altText);
        placed.picture->pixelsPerInch = dpi;
        placed.picture->textInPicture = true;
        // Before the first line below its top that shares its columns.
        const auto below = std::find_if(lines.begin(), lines.end(), [&](const TextLine& line) {
            return line.box.top() >= region.top() && line.box.left() < region.right() && line.box.right() > region.left();
        });
        lines.insert(below, std::move(placed));
    }
}
