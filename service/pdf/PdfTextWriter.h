#pragma once

#include "PageSpool.h"
#include "PdfArcChain.h"
#include "PdfImage.h"
#include "PdfFontProgram.h"
#include "PdfOutlineFont.h"

#include <QByteArray>
#include <QColor>
#include <QGlyphRun>
#include <QHash>
#include <QLineF>
#include <QList>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QRawFont>
#include <QString>

#include <optional>
#include <vector>

class QIODevice;

/// @brief Writes US Letter pages of placed glyphs as a tagged PDF of its own.
///
/// The glyphs of a line are turned into place one from the other about the
/// centre of their arc (see PdfArcChain), so a glyph turned to stand on an
/// arc costs a few bytes, not a matrix of its own. Faces are embedded as subset
/// TrueType CID fonts with widths and a ToUnicode map, so the text extracts;
/// a face without TrueType outlines (the CJK fallback faces) as Type 3
/// fonts drawn from its outlines. Each line is one marked-content sequence
/// of the structure element open around it and carries its whole text, so
/// screen readers, copy and extractors get lines whole and in order; the
/// document has a structure tree, a language, an outline and web links.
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
            /// How far each glyph moves the pen (points).
            std::vector<double> advances;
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
    /// Where a cluster stands on an arc.
    struct ArcPlace {
        /// The centre of the arc's circle (the page's points, y down).
        QPointF centre;
        /// How far the cluster is turned clockwise about it (radians).
        double angle = 0.0;
        /// Where the cluster's coordinates (y down) start, from the centre, before the turn.
        QPointF offset;
        /// Half the arc the cluster takes up (radians): the next cluster
        /// stands on from angle + reach on.
        double reach = 0.0;
    };
    /// Places a cluster on an arc.
    void draw(const Cluster& cluster, const ArcPlace& place);
    /// The clusters drawn until endLine() read as text, whatever their
    /// glyphs are and wherever they stand: one line, whole, never split.
    /// With no text, the line's words are given one by one (beginWord).
    /// level: where the line stands for a reader (points, y down), from its
    /// left end to its right at the height of its highest point: its text
    /// is placed there, out of sight, so extractors that sort lines by
    /// where they stand keep them in order however far the arc's ends droop.
    void beginLine(const QString& text, const QLineF& level = {});
    void endLine();
    /// A space after the glyph drawn last, for readers of the structure
    /// (who take no line's text whole): it draws nothing.
    void space();
    /// Within a line begun with no text: the clusters drawn until endWord() read as text.
    void beginWord(const QString& text);
    void endWord();
    /// Draws a picture upright filling box (the page's points, y down), as
    /// content of the structure element open around it (a Figure).
    void drawPicture(const PdfImage& image, const QRectF& box);

    /// The lines drawn until the matching endElement() belong to a structure
    /// element of this standard type (H1 to H6, P, L, LI, LBody, Table, TR,
    /// TD, Code, Figure, ...), a child of the element open around it; alt is
    /// a figure's alternate text. Returns the element's id.
    int beginElement(const QByteArray& type, const QString& alt = {});
    /// The lines drawn until the matching endElement() belong again to an
    /// element begun (and ended) before, a child of the element open now:
    /// a table's cell that goes on over a page turn after its row's others.
    void continueElement(int element);
    void endElement();
    /// An outline entry at level (1 the outermost) going to top (points from
    /// the page's top) on the current page.
    void bookmark(int level, const QString& title, double top);
    /// A place links within the document go to by name: top (points from
    /// the page's top) on the current page. The first place of a name holds.
    void destination(const QString& name, double top);
    /// A link over quadrilaterals of the current page (points, y down;
    /// the corners top left, top right, bottom right, bottom left of the
    /// characters as they stand): to the web, or with '#' and a name to a
    /// destination (dropped when the document has none of that name).
    void link(const QString& uri, const std::vector<QPolygonF>& quads);
    /// The document's language (a BCP 47 tag such as "en" or "pt-BR").
    void setLanguage(const QString& language);

    /// Writes the whole document; false, writing nothing, when a face could
    /// not be embedded. A failed write shows on the device (QSaveFile::commit).
    [[nodiscard]] bool finish(QIODevice& out);

private:
    /// A child of a structure element: another element, or a line (a page's marked-content id).
    struct Kid {
        int element = -1;
        int page = -1;
        int mcid = -1;
        /// A link's annotation (its serial number), the content of a Link element.
        int link = -1;
    };
    struct Element {
        QByteArray type;
        QString alt;
        int parent = -1;
        std::vector<Kid> kids;
        /// A Figure's placed picture on its page, in the PDF's own coordinates (y up).
        QRectF box;
    };
    struct Bookmark {
        int level;
        QString title;
        int page;
        double top;
    };
    struct Link {
        QString uri;
        std::vector<QPolygonF> quads;
        int serial;
        /// Its Link element in the structure.
        int element;
    };

    struct Font {
        QRawFont face;
        std::optional<PdfFontProgram> program;
        std::optional<PdfOutlineFont> outline;
        /// The face's space glyph (0: none), once asked for.
        std::optional<quint16> space;
        /// The glyphs that place its lines for extractors (see showLevel), by
        /// their advance (ten-thousandths of the size).
        QHash<int, quint16> levels;
    };

    [[nodiscard]] int fontFor(const QRawFont& face);
    /// The Type 3 font of face that holds glyph, or has room for it.
    [[nodiscard]] int outlineFontFor(int first, quint16 glyph, const QString& text, bool* alone, quint8* code);
    void endPage();
    void startContent();
    /// A new marked-content id of element on the current page, and the operator that opens it.
    [[nodiscard]] QByteArray markFor(int element);
    void openMark();
    void setFont(int font, double size);
    /// Shows a glyph (in a text object) at the text space's origin moved by shift (points).
    void show(int font, quint16 glyph, double shift);
    /// The glyph that tells extractors where a line stands, not drawn.
    void showLevel(const QPointF& at, int font, quint16 glyph);
    /// Places a cluster's glyphs each with a text matrix of its own.
    void drawAlone(const Cluster& cluster, const ArcPlace& place, const QPointF& centre);
    /// Ends the arc's chain of turns, if one is on (before any marked content).
    void endChain();

    QString m_title;
    QString m_creator;
    std::vector<Font> m_fonts;
    int m_lastFont = -1;
    PageSpool m_pages;
    QByteArray m_ink = "0 0 0 rg\n";
    QByteArray m_content;
    int m_currentFont = -1;
    double m_currentSize = 0.0;
    /// The text rise (points), which lifts the glyphs to their arc's radius in a chain.
    double m_rise = 0.0;
    std::optional<PdfArcChain> m_chain;
    PdfArcChain::Turns m_turns;
    /// The font set when the chain began, which its end restores.
    int m_chainFont = -1;
    double m_chainSize = 0.0;
    /// Where a space() goes into the glyph shown last, while nothing has followed it but its turn.
    qsizetype m_spaceAt = -1;
    qsizetype m_spaceEnd = -1;
    bool m_failed = false;
    bool m_inLine = false;
    bool m_lineText = false;
    /// The line's place (see beginLine), its start marked with the first glyph drawn.
    std::optional<QLineF> m_level;
    /// The line's marked-content operator, until the first glyph inside it.
    QByteArray m_mark;
    /// The element the current line belongs to.
    int m_lineElement = 0;
    int m_levelFont = -1;
    double m_levelSize = 0.0;
    quint16 m_levelGlyph = 0;
    QString m_language = QStringLiteral("en");
    /// Element 0 is the document; m_open the elements open now, innermost last.
    std::vector<Element> m_elements{Element{"Document", {}, -1, {}}};
    std::vector<int> m_open{0};
    /// Per page, the element each marked-content id belongs to.
    std::vector<std::vector<int>> m_pageMarks{{}};
    std::vector<Bookmark> m_bookmarks;
    std::vector<std::vector<Link>> m_pageLinks{{}};
    struct Place {
        int page;
        double top;
    };
    QHash<QString, Place> m_destinations;
    int m_linkCount = 0;
    std::vector<PdfImage> m_images;
};
