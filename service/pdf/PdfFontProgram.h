#pragma once

#include <QByteArray>
#include <QHash>
#include <QRawFont>
#include <QSet>
#include <QString>

#include <optional>

/// @brief One TrueType face as a PDF embeds it: the outlines of the glyphs
/// a document uses (glyph ids kept, so the content can name them directly),
/// their widths and the text each one stands for.
class PdfFontProgram {
public:
    /// Reads the face's tables; nothing when it has no TrueType outlines.
    [[nodiscard]] static std::optional<PdfFontProgram> from(const QRawFont& font);

    /// Marks a glyph as used; text is what it reads as when it is a character
    /// on its own. False when the glyph already reads as other text.
    bool use(quint16 glyph, const QString& text = {});

    /// The font file with every unused outline emptied.
    [[nodiscard]] QByteArray subset() const;
    /// The CID font's /W array for the used glyphs, in thousandths of the em.
    [[nodiscard]] QByteArray widths() const;
    /// A ToUnicode CMap of the glyphs whose text is known.
    [[nodiscard]] QByteArray toUnicode() const;

    [[nodiscard]] QByteArray postscriptName() const { return m_name; }
    /// The descriptor's numbers: /FontBBox, /Ascent, /Descent, /ItalicAngle, /CapHeight, /StemV.
    [[nodiscard]] QByteArray metrics() const;

private:
    PdfFontProgram() = default;
    [[nodiscard]] int advance(quint16 glyph) const;
    [[nodiscard]] QByteArray table(quint32 tag) const { return m_tables.value(tag); }

    QHash<quint32, QByteArray> m_tables;
    QByteArray m_name;
    int m_unitsPerEm = 1000;
    int m_glyphCount = 0;
    int m_longMetrics = 0;
    bool m_longOffsets = false;
    QSet<quint16> m_used;
    QHash<quint16, QString> m_text;
};
