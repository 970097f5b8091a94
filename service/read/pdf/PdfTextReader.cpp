#include "PdfTextReader.h"

#include "ConversionLimits.h"
#include "LineGrouper.h"
#include "OcrEngine.h"
#include "OcrWorkers.h"
#include "PageFurniture.h"
#include "PdfDocuments.h"
#include "PdfFigures.h"
#include "PdfPageWords.h"
#include "ServiceFailure.h"
#include "SourceFile.h"
#include "TextFolding.h"

#include <poppler-qt6.h>

#include <QElapsedTimer>
#include <QImage>
#include <QRegularExpression>

#include <algorithm>
#include <functional>
#include <cmath>
#include <optional>

namespace {

// A gap this many times the type size between two words of a line is not
// a space but a tab: a page number set flush right, the next cell of a row.
constexpr double kTabGap = 2.5;

/// Runs of white space as one space, but a tab kept (one, without spaces about it).
QString spacesTidied(const QString& text)
{
    thread_local const QRegularExpression tab(QStringLiteral(R"(\s*\t\s*)"));
    thread_local const QRegularExpression spaces(QStringLiteral(R"([^\S\t]+)"));
    QString tidied = text.trimmed();
    tidied.replace(tab, QStringLiteral("\t"));
    tidied.replace(spaces, QStringLiteral(" "));
    return tidied;
}

/// The advance every character of a line shares, or 0 when they differ
/// (a proportional face); proven when narrow and wide letters share it.
struct Advance {
    double width = 0.0;
    bool proven = false;
};

Advance advanceOf(const std::vector<const PdfWord*>& words)
{
    // Not "1": digits share one advance in most proportional faces too.
    static const QString narrow = QStringLiteral("il.,:;|!'j()[]{}");
    double least = 0.0;
    double most = 0.0;
    bool first = true;
    bool hasNarrow = false;
    bool hasOther = false;
    for (const PdfWord* word : words) {
        const QString& text = word->text;
        for (int i = 0; i < text.size(); ++i) {
            if (text[i].isSpace())
                continue;
            const double width = word->charBoxes[size_t(i)].width();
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

/// The type size most of a line's letters are set in: the height of the
/// word that half of its letters reach, so that a tall bullet, a raised
/// letter of a logo or a formula's limits do not make the line a heading.
double sizeOf(const std::vector<const PdfWord*>& words)
{
    std::vector<std::pair<double, qsizetype>> heights;
    for (const PdfWord* word : words)
        heights.emplace_back(word->box.height(), word->text.size());
    return LineGrouper::medianOf(std::move(heights));
}

/// Pieces of one printed line that poppler gives as lines of their own (a
/// bullet and its item, a contents entry, its dot leader and its page
/// number) joined again: consecutive, side by side on one baseline. A wide
/// gap before the last piece (a page number set flush right) stays a tab.
/// Whether piece stands on line's baseline, to its right.
bool besides(const TextLine& line, const TextLine& piece)
{
    const double overlap = std::min(line.box.bottom(), piece.box.bottom()) - std::max(line.box.top(), piece.box.top());
    const double least = std::min(line.box.height(), piece.box.height());
    return !line.monospaced && !piece.monospaced && least > 0.0 && overlap >= 0.5 * least
        && piece.box.left() - line.box.right() > -0.5 * least;
}

void join(TextLine& line, const TextLine& piece)
{
    const double gap = piece.box.left() - line.box.right();
    line.text += gap > kTabGap * std::max(line.size, piece.size) ? QLatin1Char('\t') : QLatin1Char(' ');
    line.text += piece.text;
    line.size = line.text.size() - piece.text.size() >= piece.text.size() ? line.size : piece.size;
    line.box = line.box.united(piece.box);
}

/// The lines not taken into others.
std::vector<TextLine> untaken(std::vector<TextLine> lines, const std::vector<bool>& taken)
{
    std::vector<TextLine> kept;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (!taken[i])
            kept.push_back(std::move(lines[i]));
    }
    return kept;
}

/// A line that is only a section number: "8", "8.1", "A.2".
bool isSectionNumber(const QString& text)
{
    thread_local const QRegularExpression section(QStringLiteral(R"(^(?:\d{1,3}(?:\.\d{1,3})*|[A-Z](?:\.\d{1,3})+)\.?$)"));
    return section.match(text).hasMatch();
}

/// The section numbers of a contents page that poppler reads as a column of
/// their own before or after the titles ("8.1", "8.2", "8.3", then the three titles)
/// put back in front of the title each stands beside, so that an entry reads
/// as one line: number, title, page.
std::vector<TextLine> numbersOnTitles(std::vector<TextLine> lines)
{
    thread_local const QRegularExpression numbered(QStringLiteral(R"(^(?:\d|[A-Z]\.\d))"));
    std::vector<bool> taken(lines.size(), false);
    for (size_t i = 0; i < lines.size(); ++i) {
        if (!isSectionNumber(lines[i].text))
            continue;
        // The nearest line to its right: the title, not the leader after it.
        size_t nearest = lines.size();
        for (size_t j = 0; j < lines.size(); ++j) {
            if (j != i && !taken[j] && besides(lines[i], lines[j]) && !numbered.match(lines[j].text).hasMatch()
                && (nearest == lines.size() || lines[j].box.left() < lines[nearest].box.left()))
                nearest = j;
        }
        if (nearest == lines.size())
            continue;
        // The entry stands where the first of its two pieces was read: the
        // column of numbers may come before the titles' blocks or after them.
        TextLine entry = lines[i];
        entry.text += QLatin1Char(' ') + lines[nearest].text;
        entry.box = entry.box.united(lines[nearest].box);
        entry.size = lines[nearest].size;
        lines[std::min(i, nearest)] = std::move(entry);
        taken[std::max(i, nearest)] = true;
    }
    return untaken(std::move(lines), taken);
}

/// The page numbers of a contents page (with their dot leaders or without)
/// that poppler reads as a column of their own, before or after the titles:
/// each goes to the title it stands beside.
std::vector<TextLine> pagesOnTitles(std::vector<TextLine> lines)
{
    thread_local const QRegularExpression number(
        QStringLiteral(R"(^(?:[.\x{00B7}\x{2026}]\s*)*(?:\d{1,4}|[ivxlc]{1,7})$)"));
    thread_local const QRegularExpression leader(QStringLiteral(R"(^(?:[.\x{00B7}\x{2026}]\s*){2,}$)"));
    std::vector<bool> taken(lines.size(), false);
    std::vector<bool> pages(lines.size(), false);
    for (size_t i = 0; i < lines.size(); ++i)
        pages[i] = number.match(lines[i].text).hasMatch() || leader.match(lines[i].text).hasMatch();
    auto fits = [&](size_t title, size_t page) {
        return !taken[title] && !pages[title] && !isSectionNumber(lines[title].text) && besides(lines[title], lines[page])
            && !lines[title].text.contains(QLatin1Char('\t'));
    };
    for (size_t i = 0; i < lines.size(); ++i) {
        if (!pages[i])
            continue;
        // The nearest title read before it, else the nearest after.
        size_t title = lines.size();
        for (size_t j = i; j-- > 0 && title == lines.size();)
            title = fits(j, i) ? j : title;
        for (size_t j = i + 1; j < lines.size() && title == lines.size(); ++j)
            title = fits(j, i) ? j : title;
        if (title != lines.size()) {
            join(lines[title], lines[i]);
            taken[i] = true;
            continue;
        }
        // A leader whose entry took its page number already (read before
        // it) stands inside that entry's line: it says nothing of its own.
        if (!leader.match(lines[i].text).hasMatch())
            continue;
        for (size_t j = 0; j < lines.size() && !taken[i]; ++j) {
            const QRectF& entry = lines[j].box;
            const QRectF& dots = lines[i].box;
            taken[i] = j != i && !taken[j] && !pages[j] && entry.left() <= dots.left() && entry.right() >= dots.right()
                && std::min(entry.bottom(), dots.bottom()) - std::max(entry.top(), dots.top()) >= 0.5 * dots.height();
        }
    }
    return untaken(std::move(lines), taken);
}

std::vector<TextLine> joinedPieces(std::vector<TextLine> pieces)
{
    std::vector<TextLine> lines;
    for (TextLine& piece : pieces) {
        if (!lines.empty() && besides(lines.back(), piece))
            join(lines.back(), piece);
        else
            lines.push_back(std::move(piece));
    }
    // Page numbers first: a bare page number of a column of contents is the
    // page of the title on its left, not the number of the one on its right.
    return numbersOnTitles(pagesOnTitles(std::move(lines)));
}

/// A table poppler reads column by column (all names, then all their
/// descriptions) put back row by row: a run of short lines aligned on the
/// left, then a run of lines aligned further right, each beside one of them
/// or under the one before it (a cell's text wrapped). Each row becomes one
/// line, its cells apart by tabs. Columns of running text are too wide to be
/// taken for one.
std::vector<TextLine> rowsOfTables(std::vector<TextLine> lines)
{
    constexpr double kAligned = 2.0;
    if (lines.size() < 4)
        return lines;
    double left = lines.front().box.left();
    double right = lines.front().box.right();
    for (const TextLine& line : lines) {
        left = std::min(left, line.box.left());
        right = std::max(right, line.box.right());
    }
    const double shortLine = 0.35 * (right - left);
    for (size_t first = 1; first < lines.size(); ++first) {
        // The first line of a second column: beside a line read before the one before it.
        size_t partner = first;
        for (size_t i = first - 1; i-- > 0;) {
            if (besides(lines[i], lines[first])) {
                partner = i;
                break;
            }
        }
        if (partner == first)
            continue;
        // The first column: from the partner to just before the second, short and aligned.
        bool column = true;
        for (size_t i = partner; i < first && column; ++i) {
            column = !lines[i].monospaced && lines[i].box.width() < shortLine
                && std::abs(lines[i].box.left() - lines[partner].box.left()) < kAligned
                && lines[i].box.right() < lines[first].box.left();
        }
        if (!column || first - partner < 2)
            continue;
        // The second column, each line beside a row or under the line before it.
        std::vector<std::pair<size_t, bool>> cells; // the row of each, and whether it starts a cell
        size_t end = first;
        size_t row = partner;
        for (; end < lines.size(); ++end) {
            const TextLine& line = lines[end];
            if (std::abs(line.box.left() - lines[first].box.left()) >= kAligned || line.monospaced)
                break;
            size_t beside = first;
            for (size_t i = row; i < first; ++i) {
                if (besides(lines[i], line)) {
                    beside = i;
                    break;
                }
            }
            if (beside != first) {
                row = beside;
                cells.emplace_back(row, true);
            } else if (end > first && line.box.top() - lines[end - 1].box.bottom() < 0.6 * line.box.height()
                       && line.box.top() > lines[end - 1].box.top()) {
                cells.emplace_back(row, false);
            } else {
                break;
            }
        }
        size_t started = 0;
        size_t shortOnes = 0;
        for (size_t i = 0; i < cells.size(); ++i) {
            started += cells[i].second ? 1 : 0;
            shortOnes += lines[first + i].box.width() < shortLine ? 1 : 0;
        }
        // Short lines both sides of the middle are the two columns of an index, not a table.
        const bool secondColumnOfText =
            shortOnes * 5 >= cells.size() * 4 && lines[first].box.left() - left > 0.45 * (right - left);
        if (started < 2 || secondColumnOfText)
            continue;
        for (size_t i = 0; i < cells.size(); ++i) {
            TextLine& target = lines[cells[i].first];
            const TextLine& piece = lines[first + i];
            target.text += cells[i].second ? QLatin1Char('\t') : QLatin1Char(' ');
            target.text += piece.text;
            target.box = target.box.united(piece.box);
        }
        lines.erase(lines.begin() + qsizetype(first), lines.begin() + qsizetype(end));
    }
    return lines;
}

std::vector<TextLine> linesOf(const std::vector<PdfWord>& words, int pageIndex)
{
    std::vector<TextLine> lines;
    std::vector<const PdfWord*> lineWords;
    for (const PdfWord& word : words) {
        lineWords.push_back(&word);
        if (!word.endsLine)
            continue;
        TextLine line;
        line.page = pageIndex;
        const Advance advance = advanceOf(lineWords);
        line.charWidth = advance.width;
        line.monospaced = advance.proven;
        line.size = sizeOf(lineWords);
        for (size_t i = 0; i < lineWords.size(); ++i) {
            const PdfWord* word = lineWords[i];
            line.text += word->text;
            line.box = line.box.isNull() ? word->box : line.box.united(word->box);
            if (i + 1 == lineWords.size())
                break;
            if (line.monospaced) {
                // Code keeps the spaces that line its columns up.
                const double gap = lineWords[i + 1]->box.left() - word->box.right();
                const auto spaces = std::max<qsizetype>(word->spaceAfter ? 1 : 0, std::lround(gap / advance.width));
                line.text += QString(spaces, QLatin1Char(' '));
            } else if (lineWords[i + 1]->box.left() - word->box.right() > kTabGap * line.size) {
                line.text += QLatin1Char('\t');
            } else if (word->spaceAfter) {
                line.text += QLatin1Char(' ');
            }
        }
        lineWords.clear();
        if (!line.monospaced)
            line.text = spacesTidied(line.text);
        if (!line.text.trimmed().isEmpty())
            lines.push_back(line);
    }
    lines = rowsOfTables(joinedPieces(std::move(lines)));
    // Page numbers standing alone at the top or bottom are not part of the text.
    if (!lines.empty() && PageFurniture::isPageNumber(lines.back().text))
        lines.pop_back();
    if (!lines.empty() && PageFurniture::isPageNumber(lines.front().text))
        lines.erase(lines.begin());
    return lines;
}

/// A title as it is compared: letters and digits only, in lower case,
/// without the section number in front.
QString titleKey(const QString& text)
{
    QString key;
    for (const QChar c : TextFolding::folded(text)) {
        if (c.isLetterOrNumber())
            key += c.toLower();
    }
    qsizetype digits = 0;
    while (digits < key.size() && key[digits].isDigit())
        ++digits;
    return key.mid(digits);
}

/// The headings the document's outline (its bookmarks) names: on the page
/// an entry leads to, or the next, the first lines that hold its title are
/// marked with its depth.
void markOutline(const Poppler::Document& document, std::vector<TextLine>& lines)
{
    std::vector<std::pair<size_t, size_t>> pageLines(size_t(std::max(0, document.numPages())), {0, 0});
    for (size_t i = 0; i < lines.size(); ++i) {
        const size_t page = size_t(lines[i].page);
        if (page >= pageLines.size())
            continue;
        if (pageLines[page].first == pageLines[page].second)
            pageLines[page].first = i;
        pageLines[page].second = i + 1;
    }
    auto mark = [&](const QString& title, int page, int depth) {
        const QString wanted = titleKey(title);
        if (wanted.size() < 2)
            return;
        for (int on = page; on <= page + 1 && on >= 0 && size_t(on) < pageLines.size(); ++on) {
            const auto [begin, end] = pageLines[size_t(on)];
            for (size_t i = begin; i < end; ++i) {
                // A title may run over two or three lines.
                QString seen;
                for (size_t j = i; j < std::min(end, i + 3); ++j) {
                    seen += titleKey(lines[j].text);
                    if (seen.isEmpty() || !wanted.startsWith(seen))
                        break;
                    if (seen == wanted) {
                        for (size_t k = i; k <= j; ++k)
                            lines[k].outlineLevel = depth;
                        return;
                    }
                }
            }
        }
    };
    std::function<void(const QVector<Poppler::OutlineItem>&, int)> walk = [&](const QVector<Poppler::OutlineItem>& items,
                                                                             int depth) {
        for (const Poppler::OutlineItem& item : items) {
            if (const auto destination = item.destination())
                mark(item.name(), destination->pageNumber() - 1, depth);
            if (depth < 6 && item.hasChildren())
                walk(item.children(), depth + 1);
        }
    };
    walk(document.outline(), 1);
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

TextBlocks PdfTextReader::read(const QString& path, std::chrono::milliseconds ocrBudgetPerPage,
                               const QString& languages)
{
    const auto opened = PdfDocuments::open(path);
    const Poppler::Document& document = *opened;
    const PdfPageWords pageWords(path);
    PdfFigures figures;
    const int pages = document.numPages();
    if (pages > ConversionLimits::kMaxPdfPages)
        throw ServiceFailure(422, SourceFile::tooLongMessage());
    // Text pages are read here; scans are drawn here and read on the cores that are free.
    std::vector<OcrPage> read(static_cast<size_t>(std::max(0, pages)));
    std::vector<OcrPage*> scans;
    // Told on the first scan with ink, for all: a document keeps its script.
    QString models = languages;
    std::vector<double> pageHeights(size_t(std::max(0, pages)), 0.0);
    {
        OcrWorkers::Batch batch;
        QElapsedTimer ocrTime;
        for (int i = 0; i < pages; ++i) {
            const auto page = document.page(i);
            if (!page)
                continue;
            pageHeights[size_t(i)] = page->pageSizeF().height();
            const PdfPageWords::Page words = pageWords.read(i);
            OcrPage* out = &read[static_cast<size_t>(i)];
            if (!words.words.empty()) {
                out->lines = linesOf(words.words, i);
                figures.placeInto(*page, i, words.marks, out->lines);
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
    markOutline(document, lines);
    PageFurniture::strip(lines, pageHeights);
    return LineGrouper::group(lines);
}
