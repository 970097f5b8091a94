#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <algorithm>
#include <utility>

/// Appends a 16-bit value as four upper-case hexadecimal digits, the form of
/// glyph ids and UTF-16 units in PDF strings and character maps.
inline void putHex16(QByteArray& out, quint16 value)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    out += digits[(value >> 12) & 0xF];
    out += digits[(value >> 8) & 0xF];
    out += digits[(value >> 4) & 0xF];
    out += digits[value & 0xF];
}

/// A ToUnicode CMap: each code (its hexadecimal digits) with the text it
/// stands for, codes of the width of the codespace's bounds (<00> <FF> or
/// <0000> <FFFF>).
inline QByteArray toUnicodeMap(const QList<std::pair<QByteArray, QString>>& entries, const QByteArray& codespace)
{
    QByteArray out = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                     "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                     "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                     "1 begincodespacerange\n" + codespace + "\nendcodespacerange\n";
    for (qsizetype start = 0; start < entries.size(); start += 100) {
        const qsizetype end = std::min(entries.size(), start + 100);
        out += QByteArray::number(end - start) + " beginbfchar\n";
        for (qsizetype i = start; i < end; ++i) {
            out += '<' + entries[i].first + "> <";
            for (QChar c : entries[i].second)
                putHex16(out, c.unicode());
            out += ">\n";
        }
        out += "endbfchar\n";
    }
    out += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    return out;
}
