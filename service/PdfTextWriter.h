#pragma once

#include "PageSpool.h"
#include "PdfImage.h"
#include "PdfFontProgram.h"
#include "PdfOutlineFont.h"

#include <QByteArray>
#include <QColor>
#include <QGlyphRun>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QRawFont>
#include <QString>
#include <QTransform>

#include <optional>
#include <vector>

class QIODevice;

/// @brief Writes US Letter pages of placed glyphs as a PDF of its own.
///
/// Every glyph is one text-showing operator with its own text matrix inside
/// one text object per page, so a glyph turned to stand on an arc costs a
/// few dozen bytes, not a fresh graphics state. Faces are embedded as subset
/// TrueType CID fonts with widths and a ToUnicode map, so the text extracts;
/// a face without TrueType outlines (the CJK fallback faces) as Type 3
/// fonts drawn from its outlines.
class PdfTextWriter {
public:
    /// The glyphs of one grapheme, ready to be placed any number of times.
    struct Cluster {
        struct Run {
            int font = 0;
            double size = 0.0;
            /// Glyph ids, or one-byte codes in a Type 3 font.
            std::vector<quint16> glyphs;
            std::vector<QPointF> positions;
        };
        std::vector<Run> runs;
        /// Set when the grapheme is not one glyph of its own (several, or
        /// a missing one): its text is then given to extractors as a whole.
        QByteArray actualText;
    };

    PdfTextWriter(const QString& title, const QString& creator);

    /// The colour every glyph is filled with, from the next page on.
    void setInk(const QColor& ink);

    /// Prepares the glyphs of one grapheme (its text is what they read as).
    /// A face that cannot be read marks the writer as failed.
    [[nodiscard]] Cluster cluster(const QList<QGlyphRun>& runs, const QString& text);

    /// Ends the current page and begins the next; the first page is begun from the start.
    void newPage();
    /// Places a cluster; placement maps its coordinates (y down) to the page's points (y down).
    void draw(const Cluster& cluster, const QTransform& placement);
    /// The clusters drawn until endWord() read as text, whatever their
    /// glyphs are and wherever they stand: one word, never split.
    void beginWord(const QString& text);
    void endWord();
    /// Draws a picture upright filling box (the page's points, y down).
    void drawPicture(const PdfImage& image, const QRectF& box);

    /// Writes the whole document; false, writing nothing, when a face could
    /// not be embedded. A failed write shows on the device (QSaveFile::commit).
    [[nodiscard]] bool finish(QIODevice& out);

private:
    struct Font {
        QRawFont face;
        std::optional<PdfFontProgram> program;
        std::optional<PdfOutlineFont> outline;
    };

    [[nodiscard]] int fontFor(const QRawFont& face);
    /// The Type 3 font of face that holds glyph, or has room for it.
    [[nodiscard]] int outlineFontFor(int first, quint16 glyph, const QString& text, bool* alone, quint8* code);
    void endPage();

    QString m_title;
    QString m_creator;
    std::vector<Font> m_fonts;
    int m_lastFont = -1;
    PageSpool m_pages;
    QByteArray m_ink = "0 0 0 rg\n";
    QByteArray m_content;
    int m_currentFont = -1;
    double m_currentSize = 0.0;
    bool m_failed = false;
    bool m_inWord = false;
    std::vector<PdfImage> m_images;
};
