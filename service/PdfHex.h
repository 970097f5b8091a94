#pragma once

#include <QByteArray>
#include <QtGlobal>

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
