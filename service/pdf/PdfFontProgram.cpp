/*
 * Reads a TrueType face's tables into memory and writes from them what a PDF needs to embed it: a
 * smaller font file, widths, a character map and descriptor numbers. from() turns away a face that
 * lacks the tables and sizes the later code relies on. use() then gathers glyphs and their texts;
 * subset(), widths() and toUnicode() are computed from what has been gathered so far, so they
 * belong after the last use(). Glyph ids keep their values throughout.
 */
#include "PdfFontProgram.h"

#include "PdfHex.h"
#include "PdfNumbers.h"

#include <QList>

#include <algorithm>
#include <vector>

namespace {

// Packs a table's name into the big-endian number the font's directory holds: "head" becomes
// 0x68656164. Four characters are read, hence the trailing space in "cvt ".
constexpr quint32 tag(const char* name)
{
    return (quint32(quint8(name[0])) << 24) | (quint32(quint8(name[1])) << 16) | (quint32(quint8(name[2])) << 8)
        | quint32(quint8(name[3]));
}

// Font numbers are big-endian. A read outside the data gives 0, which lets callers parse an absent
// or cut-off table without checks of their own.
quint16 u16(const QByteArray& data, qsizetype at)
{
    if (at < 0 || at + 2 > data.size())
        return 0;
    return quint16((quint8(data[at]) << 8) | quint8(data[at + 1]));
}

qint16 s16(const QByteArray& data, qsizetype at) { return qint16(u16(data, at)); }

quint32 u32(const QByteArray& data, qsizetype at) { return (quint32(u16(data, at)) << 16) | u16(data, at + 2); }

void put16(QByteArray& out, quint16 value)
{
    out += char(value >> 8);
    out += char(value & 0xFF);
}

void put32(QByteArray& out, quint32 value)
{
    put16(out, quint16(value >> 16));
    put16(out, quint16(value & 0xFFFF));
}

// Adds up big-endian 32-bit words, wrapping on overflow. Bytes lacking in the last word count as
// zero, so the sum fits the padded table too: 01 02 03 04 05 gives 0x01020304 + 0x05000000 =
// 0x06020304.
quint32 checksum(const QByteArray& data)
{
    quint32 sum = 0;
    for (qsizetype i = 0; i < data.size(); i += 4) {
        quint32 word = 0;
        for (int b = 0; b < 4; ++b)
            word = (word << 8) | (i + b < data.size() ? quint8(data[i + b]) : 0);
        sum += word;
    }
    return sum;
}

/// The PostScript name (name id 6) from a name table, or nothing.
QByteArray postscriptNameIn(const QByteArray& names)
{
    // After a six-byte header come records of twelve bytes, with the platform at 0, the name id at
    // 6, the length at 8 and the offset into the string area at 10.
    const int count = u16(names, 2);
    const int strings = u16(names, 4);
    for (int i = 0; i < count; ++i) {
        const qsizetype record = 6 + qsizetype(i) * 12;
        if (u16(names, record + 6) != 6)
            continue;
        const int platform = u16(names, record);
        const QByteArray raw = names.mid(strings + u16(names, record + 10), u16(names, record + 8));
        QByteArray name;
        // These platforms store UTF-16, high byte first; a PostScript name is ASCII, so the second
        // byte of each unit is the character.
        if (platform == 3 || platform == 0) {
            for (qsizetype c = 0; c + 1 < raw.size(); c += 2)
                name += raw[c + 1];
        } else {
            name = raw;
        }
        if (!name.isEmpty())
            return name;
    }
    return {};
}

} // namespace

std::optional<PdfFontProgram> PdfFontProgram::from(const QRawFont& font)
{
    PdfFontProgram program;
    for (const char* name : {"head", "hhea", "maxp", "hmtx", "loca", "glyf", "cvt ", "fpgm", "prep", "OS/2", "post"}) {
        const QByteArray data = font.fontTable(name);
        if (!data.isEmpty())
            program.m_tables.insert(tag(name), data);
    }
    // A face with CFF outlines has no glyf table and ends here.
    for (quint32 required : {tag("head"), tag("hhea"), tag("maxp"), tag("hmtx"), tag("loca"), tag("glyf")}) {
        if (!program.m_tables.contains(required))
            return std::nullopt;
    }
    // The fixed-size tables must hold the fields read below.
    if (program.table(tag("head")).size() < 54 || program.table(tag("hhea")).size() < 36
        || program.table(tag("maxp")).size() < 6)
        return std::nullopt;
    const QByteArray head = program.table(tag("head"));
    // The lower bound keeps the divisions by the em in widths() and metrics() away from zero.
    program.m_unitsPerEm = std::max<int>(16, u16(head, 18));
    program.m_longOffsets = s16(head, 50) == 1;
    program.m_glyphCount = u16(program.table(tag("maxp")), 4);
    // At least 1, or advance() would compute an index of -1.
    program.m_longMetrics = std::max<int>(1, u16(program.table(tag("hhea")), 34));
    // One offset more than there are glyphs: an outline ends where the next one starts, and the
    // last needs an end too.
    const qsizetype offsets = program.m_glyphCount + 1;
    if (program.table(tag("loca")).size() < offsets * (program.m_longOffsets ? 4 : 2))
        return std::nullopt;

    program.m_name = postscriptNameIn(font.fontTable("name"));
    if (program.m_name.isEmpty())
        program.m_name = (font.familyName() + font.styleName()).toLatin1();
    // What remains can stand in a PDF name without escapes; a space in a family name, for one, is
    // dropped.
    program.m_name.removeIf([](char c) { return !((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'); });
    return program;
}

bool PdfFontProgram::use(quint16 glyph, const QString& text)
{
    m_used.insert(glyph);
    if (text.isEmpty())
        return true;
    // The first text recorded for a glyph stays. A different one later returns false, yet the
    // glyph is already marked as used, so its outline and width are still written.
    const auto known = m_text.constFind(glyph);
    if (known == m_text.cend()) {
        m_text.insert(glyph, text);
        return true;
    }
    return *known == text;
}

int PdfFontProgram::advance(quint16 glyph) const
{
    // Glyphs past the last full record share its advance. Each record is four bytes, the advance
    // first and then the side bearing.
    const int index = std::min<int>(glyph, m_longMetrics - 1);
    return u16(table(tag("hmtx")), qsizetype(index) * 4);
}

QByteArray PdfFontProgram::subset() const
{
    const QByteArray loca = table(tag("loca"));
    const QByteArray glyf = table(tag("glyf"));
    auto outline = [&](int glyph) -> QByteArray {
        if (glyph < 0 || glyph >= m_glyphCount)
            return {};
        // Short offsets are stored halved, so a stored 50 means byte 100.
        const qsizetype start = m_longOffsets ? u32(loca, glyph * 4) : qsizetype(u16(loca, glyph * 2)) * 2;
        const qsizetype end = m_longOffsets ? u32(loca, (glyph + 1) * 4) : qsizetype(u16(loca, (glyph + 1) * 2)) * 2;
        return end > start && end <= glyf.size() ? glyf.mid(start, end - start) : QByteArray();
    };

    // A composite glyph is drawn from others: keep its parts too.
    std::vector<bool> kept(size_t(std::max(m_glyphCount, 1)), false);
    // Glyph 0, shown for a missing character, is kept even when unused.
    std::vector<int> pending{0};
    for (quint16 glyph : m_used)
        pending.push_back(glyph);
    // kept also serves as the visited mark: a part shared by several glyphs, or one that refers
    // back to itself, is expanded once and the loop ends.
    while (!pending.empty()) {
        const int glyph = pending.back();
        pending.pop_back();
        if (glyph >= m_glyphCount || kept[size_t(glyph)])
            continue;
        kept[size_t(glyph)] = true;
        const QByteArray data = outline(glyph);
        // A negative contour count marks a composite; its parts follow the ten-byte header.
        if (data.size() < 10 || s16(data, 0) >= 0)
            continue;
        qsizetype at = 10;
        quint16 flags = 0;
        do {
            flags = u16(data, at);
            pending.push_back(u16(data, at + 2));
            // Flags and part id take four bytes, then come two arguments as words or bytes, then a
            // scale of 2, 4 or 8 bytes if there is one. Flags 0x0029 advance by 4 + 4 + 2 = 10,
            // and their bit 0x0020 says another part follows.
            at += 4 + ((flags & 0x0001) ? 4 : 2);
            if (flags & 0x0008)
                at += 2;
            else if (flags & 0x0040)
                at += 4;
            else if (flags & 0x0080)
                at += 8;
        } while ((flags & 0x0020) && at < data.size());
    }

    QByteArray newGlyf;
    QByteArray newLoca;
    for (int glyph = 0; glyph < m_glyphCount; ++glyph) {
        // A glyph that is not kept adds no data, so its offset equals the next one, which marks an
        // empty outline while later ids stay put.
        put32(newLoca, quint32(newGlyf.size()));
        if (kept[size_t(glyph)]) {
            newGlyf += outline(glyph);
            while (newGlyf.size() % 4)
                newGlyf += '\0';
        }
    }
    put32(newLoca, quint32(newGlyf.size()));

    QByteArray head = table(tag("head"));
    // The old whole-file checksum no longer applies; the field is zero when the table's own
    // checksum is taken.
    head.replace(8, 4, QByteArray(4, '\0'));
    // newLoca holds 32-bit offsets whatever the source used, and head has to say so.
    head[50] = 0;
    head[51] = 1;

    QList<QPair<quint32, QByteArray>> tables{{tag("head"), head},          {tag("hhea"), table(tag("hhea"))},
                                            {tag("maxp"), table(tag("maxp"))}, {tag("hmtx"), table(tag("hmtx"))},
                                            {tag("loca"), newLoca},        {tag("glyf"), newGlyf}};
    for (quint32 hinting : {tag("cvt "), tag("fpgm"), tag("prep")}) {
        if (m_tables.contains(hinting))
            tables.append({hinting, table(hinting)});
    }
    // Readers may search the directory by bisection, so it must ascend by tag.
    std::sort(tables.begin(), tables.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

    const auto count = quint16(tables.size());
    quint16 power = 1;
    quint16 selector = 0;
    // Finds the largest power of two within count for the search fields: 9 tables give power 8 and
    // selector 3, hence 128, 3 and 16.
    while (power * 2 <= count) {
        power *= 2;
        ++selector;
    }
    QByteArray file;
    put32(file, 0x00010000);
    put16(file, count);
    put16(file, power * 16);
    put16(file, selector);
    put16(file, quint16(count * 16 - power * 16));
    quint32 offset = 12 + 16 * quint32(count);
    for (const auto& [name, data] : tables) {
        put32(file, name);
        put32(file, checksum(data));
        put32(file, offset);
        put32(file, quint32(data.size()));
        // Rounds up as the padding below does, so 5 bytes take 8; the two must agree or the
        // directory points astray.
        offset += (quint32(data.size()) + 3) & ~3u;
    }
    for (const auto& [name, data] : tables) {
        file += data;
        while (file.size() % 4)
            file += '\0';
    }
    return file;
}

QByteArray PdfFontProgram::widths() const
{
    QList<quint16> glyphs(m_used.begin(), m_used.end());
    std::sort(glyphs.begin(), glyphs.end());
    QByteArray out = "[";
    for (qsizetype i = 0; i < glyphs.size();) {
        // Consecutive glyphs share one entry.
        qsizetype end = i + 1;
        // Glyphs 3, 4 and 7 give two entries, one starting at 3 with two widths and one at 7.
        while (end < glyphs.size() && glyphs[end] == glyphs[end - 1] + 1)
            ++end;
        putInt(out, glyphs[i]);
        out += " [";
        for (qsizetype g = i; g < end; ++g) {
            putInt(out, std::lround(advance(glyphs[g]) * 1000.0 / m_unitsPerEm));
            out += g + 1 < end ? " " : "";
        }
        out += "] ";
        i = end;
    }
    out += "]";
    return out;
}

QByteArray PdfFontProgram::toUnicode() const
{
    // Sorted, since a hash has no stable order.
    QList<quint16> glyphs = m_text.keys();
    std::sort(glyphs.begin(), glyphs.end());
    QList<std::pair<QByteArray, QString>> entries;
    for (quint16 glyph : glyphs) {
        QByteArray code;
        putHex16(code, glyph);
        entries.append({code, m_text.value(glyph)});
    }
    return toUnicodeMap(entries, "<0000> <FFFF>");
}

QByteArray PdfFontProgram::metrics() const
{
    const QByteArray head = table(tag("head"));
    const QByteArray hhea = table(tag("hhea"));
    const QByteArray os2 = table(tag("OS/2"));
    const double scale = 1000.0 / m_unitsPerEm;
    auto scaled = [scale](int value) { return std::lround(value * scale); };
    const int ascent = s16(hhea, 4);
    // The cap height exists from version 2 of OS/2 on; otherwise 70% of the ascent stands in, 1330
    // for 1900.
    const int capHeight = u16(os2, 0) >= 2 && os2.size() >= 90 ? s16(os2, 88) : ascent * 7 / 10;
    // A signed 16.16 fixed-point number: 0xFFF40000 is -12 degrees. Without a post table it reads
    // as 0.
    const double italicAngle = double(qint32(u32(table(tag("post")), 4))) / 65536.0;

    QByteArray out = "/FontBBox [";
    for (int at : {36, 38, 40, 42}) {
        putInt(out, scaled(s16(head, at)));
        out += at < 42 ? " " : "]\n";
    }
    out += "/Ascent ";
    putInt(out, scaled(ascent));
    out += "\n/Descent ";
    putInt(out, scaled(s16(hhea, 6)));
    out += "\n/CapHeight ";
    putInt(out, scaled(capHeight));
    out += "\n/ItalicAngle ";
    out += QByteArray::number(italicAngle, 'f', 2);
    out += "\n/StemV 80\n";
    return out;
}
