#pragma once

#include "ArcGlyphCache.h"
#include "ArcSettings.h"
#include "PdfTextWriter.h"
#include "TextBlock.h"

#include <QFont>
#include <QGlyphRun>
#include <QHash>
#include <QList>
#include <QSizeF>

#include <functional>
#include <memory>
#include <optional>

class QPainter;
class QPaintDevice;
class QTextLayout;

/// @brief Sets a document's blocks on US Letter pages, in points.
///
/// Arced: every line lies along the top of a circle of the settings' arc
/// radius centred below it, so all lines bend alike and stay
/// line_spacing x font_size apart along their whole length; each grapheme is
/// placed by ArcTextLayout. Straight: the same lines, unbent, as a plain page
/// (the original's preview and the yardstick of the arced path's speed).
/// A line may take pageWidth percent of the page width, measured along the arc.
/// A table is a grid: its columns side by side within that width, each
/// cell's text wrapped inside its column, and a row kept on one page. A
/// picture stands upright and centred, as wide as the line at most and
/// never larger than at 96 pixels to the inch, its alt text after it.
class PageTypesetter {
public:
    enum class Shape { Arced, Straight };

    static constexpr double kPageWidth = 612.0;
    static constexpr double kPageHeight = 792.0;
    static constexpr double kMarginTop = 54.0;
    static constexpr double kMarginBottom = 54.0;

    /// @param device the device drawn on; glyphs are measured at its resolution (72 dpi: 1 unit = 1 point)
    PageTypesetter(const ArcSettings& settings, Shape shape, QPaintDevice* device);

    /// Draws blocks page after page. Before each page after the first it
    /// calls startPage(index), which turns the page or returns false to stop.
    /// Returns the number of pages drawn on.
    int typeset(const TextBlocks& blocks, QPainter& painter, const std::function<bool(int)>& startPage);
    /// The same for an arced typesetter, its glyphs placed straight into a
    /// PDF of our own (see PdfTextWriter); startPage turns the writer's page.
    /// The glyphs prepared for a writer are kept: a typesetter serves one writer.
    int typeset(const TextBlocks& blocks, PdfTextWriter& writer, const std::function<bool(int)>& startPage);

private:
    struct Style {
        QFont font;
        double pitch;
        double gapBefore;
        double gapAfter;
        double ascent;
    };

    /// Where a line starts: centred on the top of its arc (nothing), or this
    /// far along the line's room from its left end.
    using Start = std::optional<double>;

    /// One line laid out and not yet drawn.
    struct PreparedLine {
        QString text;
        std::optional<ArcTextLayout> arc;
        std::shared_ptr<QTextLayout> straight;
        /// How far below its baseline the line reaches (an arc's ends droop).
        double below = 0.0;
        /// A left-aligned line's arc is turned about the circle's centre by this many radians (clockwise).
        double turn = 0.0;
        /// A left-aligned straight line's distance from the left end of the line's room.
        double start = 0.0;
        /// A line of a table's cell: the cell's row and column (from 0), drawn
        /// row by row and, within a row, cell by cell; -1 outside tables.
        int row = -1;
        int column = -1;
        /// The number of cells in the line's row, and where the cell's column
        /// ends (its distance from the left end of the line's room).
        int columns = 0;
        double columnEnd = 0.0;
    };

    /// A row of a table laid out as a grid: each cell's lines and where its column starts.
    struct TableRow {
        std::vector<QStringList> cells;
        std::vector<double> starts;
    };

    /// A block's lines and where each starts.
    struct BlockLines {
        QStringList lines;
        std::vector<Start> starts;
    };

    using LineDrawer = std::function<void(const TextBlock& block, const PreparedLine& line, double baseline)>;
    /// Draws a picture block's picture upright in a box of the page (points, y down).
    using PictureDrawer = std::function<void(const TextBlock& picture, const QRectF& box)>;

    int layOut(const TextBlocks& blocks, const std::function<bool(int)>& startPage, const LineDrawer& drawLine,
               const PictureDrawer& drawPicture);
    [[nodiscard]] Style styleFor(const TextBlock& block) const;
    [[nodiscard]] BlockLines linesOf(const TextBlock& block, const Style& style);
    [[nodiscard]] std::vector<TableRow> rowsOf(const TextBlock& block, const Style& style);
    [[nodiscard]] PreparedLine prepare(const QString& line, const Style& style, Start start);
    void draw(QPainter& painter, const PreparedLine& line, double baseline);
    void drawArced(QPainter& painter, const PreparedLine& line, double baseline);
    /// offset: where the line stands in the block's text (for its links), or -1.
    void writeArced(PdfTextWriter& writer, const TextBlock& block, const PreparedLine& line, double baseline,
                    qsizetype offset);
    const QList<QGlyphRun>& runsOf(const QTextLayout* glyph);
    const PdfTextWriter::Cluster& clusterOf(PdfTextWriter& writer, const QTextLayout* glyph);

    ArcSettings m_settings;
    Shape m_shape;
    QPaintDevice* m_device;
    ArcGlyphCache m_cache;
    QHash<const QTextLayout*, QList<QGlyphRun>> m_runs;
    QHash<const QTextLayout*, PdfTextWriter::Cluster> m_clusters;
    double m_budget;
};
