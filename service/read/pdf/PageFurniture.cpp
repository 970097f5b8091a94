#include "PageFurniture.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <cmath>

namespace {

// Heads and footers stand in the outer tenth of a page, and well-kept
// books leave a little more room for them.
constexpr double kBand = 0.12;
// Where two pages' running heads stand, within this many points.
constexpr double kSamePlace = 2.5;
// The least gap, in sizes of body text, between furniture and the text.
constexpr double kApart = 1.0;

enum class Band { None, Top, Bottom };

Band bandOf(const TextLine& line, double height)
{
    if (height <= 0.0)
        return Band::None;
    if (line.box.top() < kBand * height)
        return Band::Top;
    if (line.box.bottom() > (1.0 - kBand) * height)
        return Band::Bottom;
    return Band::None;
}

/// The line with its numbers (page, chapter, section) as one mark, so that
/// "Chapter 4: Factors 19" and "Chapter 4: Factors 20" read alike.
QString shapeOf(const QString& text)
{
    thread_local const QRegularExpression numbers(QStringLiteral(R"(\d+|\b[ivxlc]{1,6}\b)"));
    QString shape = text.simplified();
    shape.replace(numbers, QStringLiteral("#"));
    return shape;
}

bool carriesNumber(const QString& text)
{
    thread_local const QRegularExpression number(QStringLiteral(R"((?:^\S*\d+\S*\s)|(?:\s\S*\d+\S*$))"));
    return number.match(text.simplified()).hasMatch();
}

/// Where a line of a band stands: its top for a head, its bottom for a footer.
double placeOf(const TextLine& line, Band band)
{
    return band == Band::Top ? line.box.top() : line.box.bottom();
}

} // namespace

bool PageFurniture::isPageNumber(const QString& text)
{
    thread_local const QRegularExpression number(
        QStringLiteral(R"(^[-\x{2013}\x{2014}]?\s*(?:page\s*)?(?:\d{1,4}|[ivxlc]{1,7})(?:\s*(?:of|/)\s*\d{1,4})?\s*[-\x{2013}\x{2014}]?$)"),
        QRegularExpression::CaseInsensitiveOption);
    const QString trimmed = text.trimmed();
    // Capital roman numerals are as often a section's letter as a page number.
    if (!trimmed.isEmpty() && trimmed.front().isUpper() && !trimmed.startsWith(QLatin1String("Page"), Qt::CaseInsensitive))
        return false;
    return number.match(trimmed).hasMatch();
}

void PageFurniture::strip(std::vector<TextLine>& lines, const std::vector<double>& pageHeights)
{
    const double body = LineGrouper::bodySize(lines);
    auto bandOfLine = [&](const TextLine& line) {
        const bool onPage = line.page >= 0 && size_t(line.page) < pageHeights.size();
        if (!onPage || LineGrouper::sizeOf(line) >= 1.2 * body)
            return Band::None;
        return bandOf(line, pageHeights[size_t(line.page)]);
    };
    // Where each page's lines begin and end.
    std::vector<std::pair<size_t, size_t>> pageLines;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i == 0 || lines[i].page != lines[i - 1].page)
            pageLines.emplace_back(i, i);
        pageLines.back().second = i + 1;
    }
    // Furniture stands apart from the text: a body line in the band has
    // its neighbour at the usual distance of lines.
    auto standsApart = [&](size_t index, const std::pair<size_t, size_t>& page, Band band) {
        const TextLine& line = lines[index];
        for (size_t j = page.first; j < page.second; ++j) {
            const QRectF& other = lines[j].box;
            if (j == index || (other.bottom() > line.box.top() && other.top() < line.box.bottom()))
                continue; // the line itself, or beside it
            const double gap = band == Band::Top ? other.top() - line.box.bottom() : line.box.top() - other.bottom();
            if (gap > 0.0 && gap < kApart * body)
                return false;
        }
        return true;
    };
    // Where each shape of a band line stands, on which pages.
    QHash<QString, std::vector<std::pair<int, double>>> placesOfShape;
    std::vector<Band> bands(lines.size(), Band::None);
    for (const auto& page : pageLines) {
        for (size_t i = page.first; i < page.second; ++i) {
            const Band band = bandOfLine(lines[i]);
            bands[i] = band != Band::None && standsApart(i, page, band) ? band : Band::None;
        }
    }
    for (size_t i = 0; i < lines.size(); ++i) {
        if (bands[i] != Band::None)
            placesOfShape[QString::number(int(bands[i])) + shapeOf(lines[i].text)].emplace_back(
                lines[i].page, placeOf(lines[i], bands[i]));
    }
    // A running head stands at one place on three pages at least (on every
    // page of a shorter document); a line of text seldom does.
    const int enough = std::max(2, std::min(3, int(pageHeights.size())));
    auto repeated = [&](size_t index) {
        const double place = placeOf(lines[index], bands[index]);
        QSet<int> pages;
        const auto places = placesOfShape.constFind(QString::number(int(bands[index])) + shapeOf(lines[index].text));
        for (const auto& [page, otherPlace] : *places) {
            if (std::abs(otherPlace - place) < kSamePlace)
                pages.insert(page);
        }
        return pages.size() >= enough;
    };
    std::vector<bool> furniture(lines.size(), false);
    std::vector<std::pair<Band, double>> places;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (bands[i] == Band::None)
            continue;
        if (isPageNumber(lines[i].text) || repeated(i)) {
            furniture[i] = true;
            places.emplace_back(bands[i], placeOf(lines[i], bands[i]));
        }
    }
    // A chapter's head seen on one page only still stands where the other
    // heads stand, with its page number (at the foot of a page that is as
    // often the last entry of a contents page).
    for (size_t i = 0; i < lines.size(); ++i) {
        if (furniture[i] || bands[i] != Band::Top || !carriesNumber(lines[i].text))
            continue;
        const double place = placeOf(lines[i], bands[i]);
        int alike = 0;
        for (const auto& [band, otherPlace] : places) {
            if (band == bands[i] && std::abs(otherPlace - place) < kSamePlace)
                ++alike;
        }
        furniture[i] = alike >= 2;
    }
    size_t kept = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (furniture[i])
            continue;
        if (kept != i)
            lines[kept] = std::move(lines[i]);
        ++kept;
    }
    lines.resize(kept);
}
