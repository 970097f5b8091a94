#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QRawFont>
#include <QString>

#include <optional>

/// @brief A face without TrueType outlines (CFF, as the CJK faces are)
/// embedded as a PDF Type 3 font: each glyph the document uses becomes a
/// drawing of its outline, with its width and the text it stands for, so
/// the text still extracts. One such font holds up to 256 glyphs; a face
/// whose document uses more is embedded as several.
class PdfOutlineFont {
public:
    /// Code 0 is taken (see dictionary()); codes 1 to 255 are glyphs.
    static constexpr int kCapacity = 255;

    explicit PdfOutlineFont(const QRawFont& face);

    /// The one-byte code of glyph, given one if it has none yet; nothing
    /// when the font is full. text is what it reads as when it is a
    /// character on its own; *alone turns false when the glyph already
    /// reads as other text.
    [[nodiscard]] std::optional<quint8> use(quint16 glyph, const QString& text, bool* alone);

    /// The font dictionary's entries after /Type /Font /Subtype /Type3,
    /// naming charProcs as the object of the /CharProcs dictionary.
    [[nodiscard]] QByteArray dictionary(int charProcsObject, int toUnicodeObject) const;
    /// The glyph drawings, in code order, and the /CharProcs entries naming them from firstObject on.
    [[nodiscard]] QList<QByteArray> glyphProcedures() const;
    [[nodiscard]] QByteArray charProcs(int firstObject) const;
    /// A ToUnicode CMap of the codes whose text is known.
    [[nodiscard]] QByteArray toUnicode() const;
    /// How many glyph drawings glyphProcedures() gives.
    [[nodiscard]] int procedureCount() const { return int(m_glyphs.size()) + 1; }

private:
    /// The face at 1000 pixels to the em: its outlines are then in glyph space units.
    QRawFont m_face;
    QList<quint16> m_glyphs;
    QHash<quint16, quint8> m_codes;
    QHash<quint8, QString> m_text;
};
