#pragma once

#include <QByteArray>
#include <QHash>
#include <QPointF>
#include <QRectF>
#include <QTransform>

/// @brief Turns the glyphs of one arced line into place one after another.
///
/// A glyph placed on its own on an arc costs a matrix of six numbers that
/// no other glyph shares. On a circle each glyph follows the one before it
/// by a turn about the circle's centre of half the arc each takes up: a
/// turn that depends on the glyph alone, so the same few strings recur all
/// over a page and compress to almost nothing. The chain concatenates
/// those turns to the page's matrix (between text objects, where "cm" may
/// stand) and follows, as a reader computes it, where the rounded turns
/// add up to; when they would stray from where a glyph belongs by more
/// than kTolerance, it turns to the exact place instead.
class PdfArcChain {
public:
    /// A turn as written and as a reader then has it.
    struct Turn {
        QByteArray text;
        QTransform read;
    };
    /// The turns of the glyphs drawn so far, by their reach: a document
    /// turns by the same few hundred again and again.
    using Turns = QHash<double, Turn>;

    /// How far (points) any corner of a glyph may land from where it belongs:
    /// an eighth of a 600-dpi printer's dot (0.12 points).
    static constexpr double kTolerance = 0.015;

    /// Saves the graphics state and moves the origin to centre (the page's
    /// points, y up), turned clockwise by angle (radians): the middle of the
    /// first glyph, if it is to be entered with no turn of its own.
    PdfArcChain(QByteArray& out, const QPointF& centre, double angle, Turns& turns);

    [[nodiscard]] const QPointF& centre() const { return m_centre; }
    /// Turns to a glyph's middle at angle: by the arc before it from where
    /// the last one ended (a space), then by reach, half the arc it takes
    /// up. ink (the turned frame's points, y up) is where it draws.
    void enter(QByteArray& out, double angle, double reach, const QRectF& ink);
    /// Turns on by the reach of the glyph entered last, to where it ends.
    void leave(QByteArray& out);
    /// Restores the graphics state saved at the start.
    void end(QByteArray& out);

private:
    /// Writes a turn by delta and follows it.
    void turn(QByteArray& out, double delta);
    /// Writes a glyph's half turn (one of m_turns) and follows it.
    void turnBy(QByteArray& out, double reach);
    /// The frame turned by angle exactly.
    [[nodiscard]] QTransform exact(double angle) const;

    Turns* m_turns;
    QPointF m_centre;
    /// The page's matrix as a reader has it from what has been written.
    QTransform m_matrix;
    /// Where the turns written so far lead, exactly.
    double m_angle = 0.0;
    double m_reach = 0.0;
    /// Until the first glyph is entered.
    bool m_fresh = true;
};
