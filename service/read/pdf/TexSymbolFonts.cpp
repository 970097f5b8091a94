/*
 * Turns a character code of one of TeX's mathematical or Cyrillic fonts into the text its glyph
 * stands for, going by the font's name. A lookup reduces the name to its bare family, tries the
 * styled alphabets first and then that family's encoding table, so a styled letter takes
 * precedence over the plain letter listed at the same code. A second entry point needs no font and
 * maps two ranges of private use code points by plain array index. Both answer in three ways: a
 * text, an empty text for a glyph to be left out, or nothing when the code is not known here. The
 * views they return point into data that lasts as long as the program, so callers may keep them.
 */
#include "TexSymbolFonts.h"

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <array>
#include <initializer_list>
#include <iterator>
#include <utility>

namespace {

/// One position of a font's encoding and the text of its glyph; an empty
/// text for a glyph that is only a piece of a symbol built from several
/// (the middle of a tall brace, the stem of a long arrow): it is left out
/// rather than read as a letter it is not.
struct Glyph {
    // The position in the font, 0 to 255. It is the search key: each table must stay in ascending
    // order of code with no code twice, because symbol() finds entries by binary search. An entry
    // put in the wrong place would not merely be missed itself, it could hide others too.
    unsigned char code;
    // Zero-terminated UTF-16 that may be longer than one unit. In kMsbm, 0x0A is a relation
    // followed by the combining stroke U+0338, and 0x7C lies beyond U+FFFF and takes a surrogate
    // pair. Code that handles the result must therefore not assume a single character.
    const char16_t* text;
};

// The tables were made from the built-in encodings of the Type 1 fonts
// Debian's texlive-base ships (amsfonts: cmsy10, cmex10, cmmi10, msam10,
// msbm10, lasy10: their "dup CODE /NAME put" lines) with each glyph name
// looked up in pdfTeX's glyph-to-Unicode list (glyphtounicode.tex, same
// package; its one astral entry, msbm's digamma, is read as U+03DD). cmex's sized variants ("summationdisplay", "parenleftBig") take
// the symbol of their base name; the top piece of a built-up delimiter
// stands for the whole of it. lasy's glyphs have no names; their symbols are
// those LaTeX's latexsym package gives them (\lhd, \mho, \Join, \Box,
// \Diamond, \leadsto, \sqsubset, \sqsupset). The same encoding serves all
// sizes and weights of a family.
// cmsy10.pfb: 164 glyphs
constexpr Glyph kOms[] = {
    {0x00, u"\u2212"}, {0x01, u"\u00B7"}, {0x02, u"\u00D7"}, {0x03, u"\u2217"}, {0x04, u"\u00F7"},
    {0x05, u"\u22C4"}, {0x06, u"\u00B1"}, {0x07, u"\u2213"}, {0x08, u"\u2295"}, {0x09, u"\u2296"},
    {0x0A, u"\u2297"}, {0x0B, u"\u2298"}, {0x0C, u"\u2299"}, {0x0D, u"\u20DD"}, {0x0E, u"\u25E6"},
    {0x0F, u"\u2022"}, {0x10, u"\u224D"}, {0x11, u"\u2261"}, {0x12, u"\u2286"}, {0x13, u"\u2287"},
    {0x14, u"\u2264"}, {0x15, u"\u2265"}, {0x16, u"\u2AAF"}, {0x17, u"\u2AB0"}, {0x18, u"\u223C"},
    {0x19, u"\u2248"}, {0x1A, u"\u2282"}, {0x1B, u"\u2283"}, {0x1C, u"\u226A"}, {0x1D, u"\u226B"},
    {0x1E, u"\u227A"}, {0x1F, u"\u227B"}, {0x20, u"\u2190"}, {0x21, u"\u2192"}, {0x22, u"\u2191"},
    {0x23, u"\u2193"}, {0x24, u"\u2194"}, {0x25, u"\u2197"}, {0x26, u"\u2198"}, {0x27, u"\u2243"},
    {0x28, u"\u21D0"}, {0x29, u"\u21D2"}, {0x2A, u"\u21D1"}, {0x2B, u"\u21D3"}, {0x2C, u"\u21D4"},
    {0x2D, u"\u2196"}, {0x2E, u"\u2199"}, {0x2F, u"\u221D"}, {0x30, u"\u2032"}, {0x31, u"\u221E"},
    {0x32, u"\u2208"}, {0x33, u"\u220B"}, {0x34, u"\u25B3"}, {0x35, u"\u25BD"}, {0x36, u"\u0338"}, {0x37, u""},
    {0x38, u"\u2200"}, {0x39, u"\u2203"}, {0x3A, u"\u00AC"}, {0x3B, u"\u2205"}, {0x3C, u"\u211C"},
    {0x3D, u"\u2111"}, {0x3E, u"\u22A4"}, {0x3F, u"\u22A5"}, {0x40, u"\u2135"}, {0x41, u"\u0041"},
    {0x42, u"\u0042"}, {0x43, u"\u0043"}, {0x44, u"\u0044"}, {0x45, u"\u0045"}, {0x46, u"\u0046"},
    {0x47, u"\u0047"}, {0x48, u"\u0048"}, {0x49, u"\u0049"}, {0x4A, u"\u004A"}, {0x4B, u"\u004B"},
    {0x4C, u"\u004C"}, {0x4D, u"\u004D"}, {0x4E, u"\u004E"}, {0x4F, u"\u004F"}, {0x50, u"\u0050"},
    {0x51, u"\u0051"}, {0x52, u"\u0052"}, {0x53, u"\u0053"}, {0x54, u"\u0054"}, {0x55, u"\u0055"},
    {0x56, u"\u0056"}, {0x57, u"\u0057"}, {0x58, u"\u0058"}, {0x59, u"\u0059"}, {0x5A, u"\u005A"},
    {0x5B, u"\u22C3"}, {0x5C, u"\u22C2"}, {0x5D, u"\u228E"}, {0x5E, u"\u22C0"}, {0x5F, u"\u22C1"},
    {0x60, u"\u22A2"}, {0x61, u"\u22A3"}, {0x62, u"\u230A"}, {0x63, u"\u230B"}, {0x64, u"\u2308"},
    {0x65, u"\u2309"}, {0x66, u"\u007B"}, {0x67, u"\u007D"}, {0x68, u"\u27E8"}, {0x69, u"\u27E9"},
    {0x6A, u"\u007C"}, {0x6B, u"\u2225"}, {0x6C, u"\u2195"}, {0x6D, u"\u21D5"}, {0x6E, u"\u005C"},
    {0x6F, u"\u2240"}, {0x70, u"\u221A"}, {0x71, u"\u2210"}, {0x72, u"\u2207"}, {0x73, u"\u222B"},
    {0x74, u"\u2294"}, {0x75, u"\u2293"}, {0x76, u"\u2291"}, {0x77, u"\u2292"}, {0x78, u"\u00A7"},
    {0x79, u"\u2020"}, {0x7A, u"\u2021"}, {0x7B, u"\u00B6"}, {0x7C, u"\u2663"}, {0x7D, u"\u2666"},
    {0x7E, u"\u2665"}, {0x7F, u"\u2660"}, {0x80, u"\u2190"}, {0xA0, u"\u0020"}, {0xA1, u"\u2212"},
    {0xA2, u"\u00B7"}, {0xA3, u"\u00D7"}, {0xA4, u"\u2217"}, {0xA5, u"\u00F7"}, {0xA6, u"\u22C4"},
    {0xA7, u"\u00B1"}, {0xA8, u"\u2213"}, {0xA9, u"\u2295"}, {0xAA, u"\u2296"}, {0xAD, u"\u2297"},
    {0xAE, u"\u2298"}, {0xAF, u"\u2299"}, {0xB0, u"\u20DD"}, {0xB1, u"\u25E6"}, {0xB2, u"\u2022"},
    {0xB3, u"\u224D"}, {0xB4, u"\u2261"}, {0xB5, u"\u2286"}, {0xB6, u"\u2287"}, {0xB7, u"\u2264"},
    {0xB8, u"\u2265"}, {0xB9, u"\u2AAF"}, {0xBA, u"\u2AB0"}, {0xBB, u"\u223C"}, {0xBC, u"\u2248"},
    {0xBD, u"\u2282"}, {0xBE, u"\u2283"}, {0xBF, u"\u226A"}, {0xC0, u"\u226B"}, {0xC1, u"\u227A"},
    {0xC2, u"\u227B"}, {0xC3, u"\u2190"}, {0xC4, u"\u2660"},
};
// cmex10.pfb: 176 glyphs
constexpr Glyph kOmx[] = {
    {0x00, u"\u0028"}, {0x01, u"\u0029"}, {0x02, u"\u005B"}, {0x03, u"\u005D"}, {0x04, u"\u230A"},
    {0x05, u"\u230B"}, {0x06, u"\u2308"}, {0x07, u"\u2309"}, {0x08, u"\u007B"}, {0x09, u"\u007D"},
    {0x0A, u"\u27E8"}, {0x0B, u"\u27E9"}, {0x0C, u"\u2223"}, {0x0D, u"\u2225"}, {0x0E, u"\u002F"},
    {0x0F, u"\u005C"}, {0x10, u"\u0028"}, {0x11, u"\u0029"}, {0x12, u"\u0028"}, {0x13, u"\u0029"},
    {0x14, u"\u005B"}, {0x15, u"\u005D"}, {0x16, u"\u230A"}, {0x17, u"\u230B"}, {0x18, u"\u2308"},
    {0x19, u"\u2309"}, {0x1A, u"\u007B"}, {0x1B, u"\u007D"}, {0x1C, u"\u27E8"}, {0x1D, u"\u27E9"},
    {0x1E, u"\u002F"}, {0x1F, u"\u005C"}, {0x20, u"\u0028"}, {0x21, u"\u0029"}, {0x22, u"\u005B"},
    {0x23, u"\u005D"}, {0x24, u"\u230A"}, {0x25, u"\u230B"}, {0x26, u"\u2308"}, {0x27, u"\u2309"},
    {0x28, u"\u007B"}, {0x29, u"\u007D"}, {0x2A, u"\u27E8"}, {0x2B, u"\u27E9"}, {0x2C, u"\u002F"},
    {0x2D, u"\u005C"}, {0x2E, u"\u002F"}, {0x2F, u"\u005C"}, {0x30, u"\u0028"}, {0x31, u"\u0029"},
    {0x32, u"\u005B"}, {0x33, u"\u005D"}, {0x34, u""}, {0x35, u""}, {0x36, u""}, {0x37, u""}, {0x38, u"\u007B"},
    {0x39, u"\u007D"}, {0x3A, u""}, {0x3B, u""}, {0x3C, u""}, {0x3D, u""}, {0x3E, u""}, {0x3F, u""}, {0x40, u""},
    {0x41, u""}, {0x42, u""}, {0x43, u""}, {0x44, u"\u27E8"}, {0x45, u"\u27E9"}, {0x46, u"\u2294"},
    {0x47, u"\u2294"}, {0x48, u"\u222E"}, {0x49, u"\u222E"}, {0x4A, u"\u2299"}, {0x4B, u"\u2299"},
    {0x4C, u"\u2295"}, {0x4D, u"\u2295"}, {0x4E, u"\u2297"}, {0x4F, u"\u2297"}, {0x50, u"\u2211"},
    {0x51, u"\u220F"}, {0x52, u"\u222B"}, {0x53, u"\u22C3"}, {0x54, u"\u22C2"}, {0x55, u"\u228E"},
    {0x56, u"\u22C0"}, {0x57, u"\u22C1"}, {0x58, u"\u2211"}, {0x59, u"\u220F"}, {0x5A, u"\u222B"},
    {0x5B, u"\u22C3"}, {0x5C, u"\u22C2"}, {0x5D, u"\u228E"}, {0x5E, u"\u22C0"}, {0x5F, u"\u22C1"},
    {0x60, u"\u2210"}, {0x61, u"\u2210"}, {0x62, u"\u0302"}, {0x63, u"\u0302"}, {0x64, u"\u0302"},
    {0x65, u"\u0303"}, {0x66, u"\u0303"}, {0x67, u"\u0303"}, {0x68, u"\u005B"}, {0x69, u"\u005D"},
    {0x6A, u"\u230A"}, {0x6B, u"\u230B"}, {0x6C, u"\u2308"}, {0x6D, u"\u2309"}, {0x6E, u"\u007B"},
    {0x6F, u"\u007D"}, {0x70, u"\u221A"}, {0x71, u"\u221A"}, {0x72, u"\u221A"}, {0x73, u"\u221A"},
    {0x74, u"\u221A"}, {0x75, u""}, {0x76, u""}, {0x77, u""}, {0x78, u""}, {0x79, u""}, {0x7A, u""}, {0x7B, u""},
    {0x7C, u""}, {0x7D, u""}, {0x7E, u""}, {0x7F, u""}, {0x80, u"\u0028"}, {0x9F, u"\u221A"}, {0xA0, u"\u0020"},
    {0xA1, u"\u0028"}, {0xA2, u"\u0029"}, {0xA3, u"\u005B"}, {0xA4, u"\u005D"}, {0xA5, u"\u230A"},
    {0xA6, u"\u230B"}, {0xA7, u"\u2308"}, {0xA8, u"\u2309"}, {0xA9, u"\u007B"}, {0xAA, u"\u007D"},
    {0xAD, u"\u27E8"}, {0xAE, u"\u27E9"}, {0xAF, u"\u2223"}, {0xB0, u"\u2225"}, {0xB1, u"\u002F"},
    {0xB2, u"\u005C"}, {0xB3, u"\u0028"}, {0xB4, u"\u0029"}, {0xB5, u"\u0028"}, {0xB6, u"\u0029"},
    {0xB7, u"\u005B"}, {0xB8, u"\u005D"}, {0xB9, u"\u230A"}, {0xBA, u"\u230B"}, {0xBB, u"\u2308"},
    {0xBC, u"\u2309"}, {0xBD, u"\u007B"}, {0xBE, u"\u007D"}, {0xBF, u"\u27E8"}, {0xC0, u"\u27E9"},
    {0xC1, u"\u002F"}, {0xC2, u"\u005C"}, {0xC3, u"\u0028"}, {0xC4, u""}, {0xD0, u"\u0393"}, {0xD1, u"\u2206"},
    {0xD2, u"\u0398"}, {0xD3, u"\u039B"}, {0xD4, u"\u039E"}, {0xD5, u"\u03A0"}, {0xD6, u"\u03A3"},
    {0xD7, u"\u03A5"}, {0xD8, u"\u03A6"}, {0xD9, u"\u03A8"}, {0xDA, u"\u2126"},
};
// cmmi10.pfb: 164 glyphs
constexpr Glyph kOml[] = {
    {0x00, u"\u0393"}, {0x01, u"\u2206"}, {0x02, u"\u0398"}, {0x03, u"\u039B"}, {0x04, u"\u039E"},
    {0x05, u"\u03A0"}, {0x06, u"\u03A3"}, {0x07, u"\u03A5"}, {0x08, u"\u03A6"}, {0x09, u"\u03A8"},
    {0x0A, u"\u2126"}, {0x0B, u"\u03B1"}, {0x0C, u"\u03B2"}, {0x0D, u"\u03B3"}, {0x0E, u"\u03B4"},
    {0x0F, u"\u03F5"}, {0x10, u"\u03B6"}, {0x11, u"\u03B7"}, {0x12, u"\u03B8"}, {0x13, u"\u03B9"},
    {0x14, u"\u03BA"}, {0x15, u"\u03BB"}, {0x16, u"\u00B5"}, {0x17, u"\u03BD"}, {0x18, u"\u03BE"},
    {0x19, u"\u03C0"}, {0x1A, u"\u03C1"}, {0x1B, u"\u03C3"}, {0x1C, u"\u03C4"}, {0x1D, u"\u03C5"},
    {0x1E, u"\u03C6"}, {0x1F, u"\u03C7"}, {0x20, u"\u03C8"}, {0x21, u"\u03C9"}, {0x22, u"\u03B5"},
    {0x23, u"\u03D1"}, {0x24, u"\u03D6"}, {0x25, u"\u03F1"}, {0x26, u"\u03C2"}, {0x27, u"\u03D5"},
    {0x28, u"\u21BC"}, {0x29, u"\u21BD"}, {0x2A, u"\u21C0"}, {0x2B, u"\u21C1"}, {0x2C, u""}, {0x2D, u""},
    {0x2E, u"\u25B7"}, {0x2F, u"\u25C1"}, {0x30, u"\u0030"}, {0x31, u"\u0031"}, {0x32, u"\u0032"},
    {0x33, u"\u0033"}, {0x34, u"\u0034"}, {0x35, u"\u0035"}, {0x36, u"\u0036"}, {0x37, u"\u0037"},
    {0x38, u"\u0038"}, {0x39, u"\u0039"}, {0x3A, u"\u002E"}, {0x3B, u"\u002C"}, {0x3C, u"\u003C"},
    {0x3D, u"\u002F"}, {0x3E, u"\u003E"}, {0x3F, u"\u22C6"}, {0x40, u"\u2202"}, {0x41, u"\u0041"},
    {0x42, u"\u0042"}, {0x43, u"\u0043"}, {0x44, u"\u0044"}, {0x45, u"\u0045"}, {0x46, u"\u0046"},
    {0x47, u"\u0047"}, {0x48, u"\u0048"}, {0x49, u"\u0049"}, {0x4A, u"\u004A"}, {0x4B, u"\u004B"},
    {0x4C, u"\u004C"}, {0x4D, u"\u004D"}, {0x4E, u"\u004E"}, {0x4F, u"\u004F"}, {0x50, u"\u0050"},
    {0x51, u"\u0051"}, {0x52, u"\u0052"}, {0x53, u"\u0053"}, {0x54, u"\u0054"}, {0x55, u"\u0055"},
    {0x56, u"\u0056"}, {0x57, u"\u0057"}, {0x58, u"\u0058"}, {0x59, u"\u0059"}, {0x5A, u"\u005A"},
    {0x5B, u"\u266D"}, {0x5C, u"\u266E"}, {0x5D, u"\u266F"}, {0x5E, u"\u2323"}, {0x5F, u"\u2322"},
    {0x60, u"\u2113"}, {0x61, u"\u0061"}, {0x62, u"\u0062"}, {0x63, u"\u0063"}, {0x64, u"\u0064"},
    {0x65, u"\u0065"}, {0x66, u"\u0066"}, {0x67, u"\u0067"}, {0x68, u"\u0068"}, {0x69, u"\u0069"},
    {0x6A, u"\u006A"}, {0x6B, u"\u006B"}, {0x6C, u"\u006C"}, {0x6D, u"\u006D"}, {0x6E, u"\u006E"},
    {0x6F, u"\u006F"}, {0x70, u"\u0070"}, {0x71, u"\u0071"}, {0x72, u"\u0072"}, {0x73, u"\u0073"},
    {0x74, u"\u0074"}, {0x75, u"\u0075"}, {0x76, u"\u0076"}, {0x77, u"\u0077"}, {0x78, u"\u0078"},
    {0x79, u"\u0079"}, {0x7A, u"\u007A"}, {0x7B, u"\u0131"}, {0x7C, u"\u0237"}, {0x7D, u"\u2118"},
    {0x7E, u"\u20D7"}, {0x7F, u""}, {0x80, u"\u03C8"}, {0xA0, u"\u0020"}, {0xA1, u"\u0393"}, {0xA2, u"\u2206"},
    {0xA3, u"\u0398"}, {0xA4, u"\u039B"}, {0xA5, u"\u039E"}, {0xA6, u"\u03A0"}, {0xA7, u"\u03A3"},
    {0xA8, u"\u03A5"}, {0xA9, u"\u03A6"}, {0xAA, u"\u03A8"}, {0xAD, u"\u2126"}, {0xAE, u"\u03B1"},
    {0xAF, u"\u03B2"}, {0xB0, u"\u03B3"}, {0xB1, u"\u03B4"}, {0xB2, u"\u03F5"}, {0xB3, u"\u03B6"},
    {0xB4, u"\u03B7"}, {0xB5, u"\u03B8"}, {0xB6, u"\u03B9"}, {0xB7, u"\u03BA"}, {0xB8, u"\u03BB"},
    {0xB9, u"\u00B5"}, {0xBA, u"\u03BD"}, {0xBB, u"\u03BE"}, {0xBC, u"\u03C0"}, {0xBD, u"\u03C1"},
    {0xBE, u"\u03C3"}, {0xBF, u"\u03C4"}, {0xC0, u"\u03C5"}, {0xC1, u"\u03C6"}, {0xC2, u"\u03C7"},
    {0xC3, u"\u03C8"}, {0xC4, u""},
};
// msam10.pfb: 164 glyphs
constexpr Glyph kMsam[] = {
    {0x00, u"\u22A1"}, {0x01, u"\u229E"}, {0x02, u"\u22A0"}, {0x03, u"\u25A1"}, {0x04, u"\u25A0"},
    {0x05, u"\u25AA"}, {0x06, u"\u2666"}, {0x07, u"\u2666"}, {0x08, u"\u27F3"}, {0x09, u"\u27F2"},
    {0x0A, u"\u21CC"}, {0x0B, u"\u21CB"}, {0x0C, u"\u229F"}, {0x0D, u"\u22A9"}, {0x0E, u"\u22AA"},
    {0x0F, u"\u22A8"}, {0x10, u"\u21A0"}, {0x11, u"\u219E"}, {0x12, u"\u21D4"}, {0x13, u"\u21D2"},
    {0x14, u"\u21C8"}, {0x15, u"\u21CA"}, {0x16, u"\u21BE"}, {0x17, u"\u21C2"}, {0x18, u"\u21BF"},
    {0x19, u"\u21C3"}, {0x1A, u"\u21A3"}, {0x1B, u"\u21A2"}, {0x1C, u"\u21C6"}, {0x1D, u"\u21C4"},
    {0x1E, u"\u21B0"}, {0x1F, u"\u21B1"}, {0x20, u"\u21DD"}, {0x21, u"\u21AD"}, {0x22, u"\u21AB"},
    {0x23, u"\u21AC"}, {0x24, u"\u229C"}, {0x25, u"\u227F"}, {0x26, u"\u2273"}, {0x27, u"\u2A86"},
    {0x28, u"\u22B8"}, {0x29, u"\u2234"}, {0x2A, u"\u2235"}, {0x2B, u"\u2251"}, {0x2C, u"\u225C"},
    {0x2D, u"\u227E"}, {0x2E, u"\u2272"}, {0x2F, u"\u2A85"}, {0x30, u"\u2A95"}, {0x31, u"\u2A96"},
    {0x32, u"\u22DE"}, {0x33, u"\u22DF"}, {0x34, u"\u227C"}, {0x35, u"\u2266"}, {0x36, u"\u2A7D"},
    {0x37, u"\u2276"}, {0x38, u"\u2035"}, {0x39, u""}, {0x3A, u"\u2253"}, {0x3B, u"\u2252"}, {0x3C, u"\u227D"},
    {0x3D, u"\u2267"}, {0x3E, u"\u2A7E"}, {0x3F, u"\u2277"}, {0x40, u"\u228F"}, {0x41, u"\u2290"},
    {0x42, u"\u25B7"}, {0x43, u"\u25C1"}, {0x44, u"\u22B5"}, {0x45, u"\u22B4"}, {0x46, u"\u22C6"},
    {0x47, u"\u226C"}, {0x48, u"\u25BC"}, {0x49, u"\u25B6"}, {0x4A, u"\u25C0"}, {0x4B, u""}, {0x4C, u""},
    {0x4D, u"\u25B3"}, {0x4E, u"\u25B2"}, {0x4F, u"\u25BD"}, {0x50, u"\u2256"}, {0x51, u"\u22DA"},
    {0x52, u"\u22DB"}, {0x53, u"\u2A8B"}, {0x54, u"\u2A8C"}, {0x55, u"\u00A5"}, {0x56, u"\u21DB"},
    {0x57, u"\u21DA"}, {0x58, u"\u2713"}, {0x59, u"\u22BB"}, {0x5A, u"\u22BC"}, {0x5B, u"\u2A5E"},
    {0x5C, u"\u2220"}, {0x5D, u"\u2221"}, {0x5E, u"\u2222"}, {0x5F, u"\u221D"}, {0x60, u"\u2323"},
    {0x61, u"\u2322"}, {0x62, u"\u22D0"}, {0x63, u"\u22D1"}, {0x64, u"\u22D3"}, {0x65, u"\u22D2"},
    {0x66, u"\u22CF"}, {0x67, u"\u22CE"}, {0x68, u"\u22CB"}, {0x69, u"\u22CC"}, {0x6A, u"\u2AC5"},
    {0x6B, u"\u2AC6"}, {0x6C, u"\u224F"}, {0x6D, u"\u224E"}, {0x6E, u"\u226A"}, {0x6F, u"\u226B"},
    {0x70, u"\u231C"}, {0x71, u"\u231D"}, {0x72, u"\u00AE"}, {0x73, u"\u24C8"}, {0x74, u"\u22D4"},
    {0x75, u"\u2214"}, {0x76, u"\u223D"}, {0x77, u"\u22CD"}, {0x78, u"\u231E"}, {0x79, u"\u231F"},
    {0x7A, u"\u2720"}, {0x7B, u"\u2201"}, {0x7C, u"\u22BA"}, {0x7D, u"\u229A"}, {0x7E, u"\u229B"},
    {0x7F, u"\u2296"}, {0x80, u"\u21DD"}, {0xA0, u"\u0020"}, {0xA1, u"\u22A1"}, {0xA2, u"\u229E"},
    {0xA3, u"\u22A0"}, {0xA4, u"\u25A1"}, {0xA5, u"\u25A0"}, {0xA6, u"\u25AA"}, {0xA7, u"\u2666"},
    {0xA8, u"\u2666"}, {0xA9, u"\u27F3"}, {0xAA, u"\u27F2"}, {0xAD, u"\u21CC"}, {0xAE, u"\u21CB"},
    {0xAF, u"\u229F"}, {0xB0, u"\u22A9"}, {0xB1, u"\u22AA"}, {0xB2, u"\u22A8"}, {0xB3, u"\u21A0"},
    {0xB4, u"\u219E"}, {0xB5, u"\u21D4"}, {0xB6, u"\u21D2"}, {0xB7, u"\u21C8"}, {0xB8, u"\u21CA"},
    {0xB9, u"\u21BE"}, {0xBA, u"\u21C2"}, {0xBB, u"\u21BF"}, {0xBC, u"\u21C3"}, {0xBD, u"\u21A3"},
    {0xBE, u"\u21A2"}, {0xBF, u"\u21C6"}, {0xC0, u"\u21C4"}, {0xC1, u"\u21B0"}, {0xC2, u"\u21B1"},
    {0xC3, u"\u21DD"}, {0xC4, u"\u2296"},
};
// msbm10.pfb: 159 glyphs
constexpr Glyph kMsbm[] = {
    {0x00, u"\u2268"}, {0x01, u"\u2269"}, {0x02, u"\u2270"}, {0x03, u"\u2271"}, {0x04, u"\u226E"},
    {0x05, u"\u226F"}, {0x06, u"\u2280"}, {0x07, u"\u2281"}, {0x08, u"\u2268"}, {0x09, u"\u2269"},
    {0x0A, u"\u2A7D\u0338"}, {0x0B, u"\u2A7E\u0338"}, {0x0C, u"\u2A87"}, {0x0D, u"\u2A88"},
    {0x0E, u"\u2AAF\u0338"}, {0x0F, u"\u2AB0\u0338"}, {0x10, u"\u22E8"}, {0x11, u"\u22E9"}, {0x12, u"\u22E6"},
    {0x13, u"\u22E7"}, {0x14, u"\u2266\u0338"}, {0x15, u"\u2267\u0338"}, {0x16, u"\u2AB5"}, {0x17, u"\u2AB6"},
    {0x18, u"\u2AB9"}, {0x19, u"\u2ABA"}, {0x1A, u"\u2A89"}, {0x1B, u"\u2A8A"}, {0x1C, u"\u2241"},
    {0x1D, u"\u2247"}, {0x1E, u"\u29F8"}, {0x1F, u"\u29F9"}, {0x20, u"\u228A"}, {0x21, u"\u228B"},
    {0x22, u"\u2AC5\u0338"}, {0x23, u"\u2AC6\u0338"}, {0x24, u"\u2ACB"}, {0x25, u"\u2ACC"}, {0x26, u"\u228A"},
    {0x27, u"\u228B"}, {0x28, u"\u228A"}, {0x29, u"\u228B"}, {0x2A, u"\u2288"}, {0x2B, u"\u2289"},
    {0x2C, u"\u2226"}, {0x2D, u"\u2224"}, {0x2E, u"\u2224"}, {0x2F, u"\u2226"}, {0x30, u"\u22AC"},
    {0x31, u"\u22AE"}, {0x32, u"\u22AD"}, {0x33, u"\u22AF"}, {0x34, u"\u22ED"}, {0x35, u"\u22EC"},
    {0x36, u"\u22EA"}, {0x37, u"\u22EB"}, {0x38, u"\u219A"}, {0x39, u"\u219B"}, {0x3A, u"\u21CD"},
    {0x3B, u"\u21CF"}, {0x3C, u"\u21CE"}, {0x3D, u"\u21AE"}, {0x3E, u"\u22C7"}, {0x3F, u"\u2205"},
    {0x40, u"\u2204"}, {0x41, u"\u0041"}, {0x42, u"\u0042"}, {0x43, u"\u0043"}, {0x44, u"\u0044"},
    {0x45, u"\u0045"}, {0x46, u"\u0046"}, {0x47, u"\u0047"}, {0x48, u"\u0048"}, {0x49, u"\u0049"},
    {0x4A, u"\u004A"}, {0x4B, u"\u004B"}, {0x4C, u"\u004C"}, {0x4D, u"\u004D"}, {0x4E, u"\u004E"},
    {0x4F, u"\u004F"}, {0x50, u"\u0050"}, {0x51, u"\u0051"}, {0x52, u"\u0052"}, {0x53, u"\u0053"},
    {0x54, u"\u0054"}, {0x55, u"\u0055"}, {0x56, u"\u0056"}, {0x57, u"\u0057"}, {0x58, u"\u0058"},
    {0x59, u"\u0059"}, {0x5A, u"\u005A"}, {0x5B, u"\u0302"}, {0x5C, u""}, {0x5D, u"\u0303"}, {0x5E, u""},
    {0x60, u"\u2132"}, {0x61, u"\u2141"}, {0x66, u"\u2127"}, {0x67, u"\u00F0"}, {0x68, u"\u2242"},
    {0x69, u"\u2136"}, {0x6A, u"\u05D2"}, {0x6B, u"\u2138"}, {0x6C, u"\u22D6"}, {0x6D, u"\u22D7"},
    {0x6E, u"\u22C9"}, {0x6F, u"\u22CA"}, {0x70, u"\u2223"}, {0x71, u"\u2225"}, {0x72, u"\u2216"},
    {0x73, u"\u223C"}, {0x74, u"\u2248"}, {0x75, u"\u224A"}, {0x76, u"\u227F"}, {0x77, u"\u227E"},
    {0x78, u"\u21B6"}, {0x79, u"\u21B7"}, {0x7A, u"\u03DD"}, {0x7B, u"\u03BA"}, {0x7C, u"\U0001D55C"},
    {0x7D, u"\u210F"}, {0x7E, u"\u210F"}, {0x7F, u"\u03F6"}, {0x80, u"\u228A"}, {0xA0, u"\u0020"},
    {0xA1, u"\u2268"}, {0xA2, u"\u2269"}, {0xA3, u"\u2270"}, {0xA4, u"\u2271"}, {0xA5, u"\u226E"},
    {0xA6, u"\u226F"}, {0xA7, u"\u2280"}, {0xA8, u"\u2281"}, {0xA9, u"\u2268"}, {0xAA, u"\u2269"},
    {0xAD, u"\u2A7D\u0338"}, {0xAE, u"\u2A7E\u0338"}, {0xAF, u"\u2A87"}, {0xB0, u"\u2A88"},
    {0xB1, u"\u2AAF\u0338"}, {0xB2, u"\u2AB0\u0338"}, {0xB3, u"\u22E8"}, {0xB4, u"\u22E9"}, {0xB5, u"\u22E6"},
    {0xB6, u"\u22E7"}, {0xB7, u"\u2266\u0338"}, {0xB8, u"\u2267\u0338"}, {0xB9, u"\u2AB5"}, {0xBA, u"\u2AB6"},
    {0xBB, u"\u2AB9"}, {0xBC, u"\u2ABA"}, {0xBD, u"\u2A89"}, {0xBE, u"\u2A8A"}, {0xBF, u"\u2241"},
    {0xC0, u"\u2247"}, {0xC1, u"\u29F8"}, {0xC2, u"\u29F9"}, {0xC3, u"\u228A"}, {0xC4, u"\u03F6"},
};
// lasy10.pfb: 23 glyphs
constexpr Glyph kLasy[] = {
    {0x01, u"\u25C1"}, {0x02, u"\u22B4"}, {0x03, u"\u25B7"}, {0x04, u"\u22B5"}, {0x20, u"\u0020"}, {0x28, u""},
    {0x29, u""}, {0x2A, u""}, {0x2B, u""}, {0x30, u"\u2127"}, {0x31, u"\u22C8"}, {0x32, u"\u25A1"},
    {0x33, u"\u25C7"}, {0x3A, u""}, {0x3B, u"\u219D"}, {0x3C, u"\u228F"}, {0x3D, u"\u2290"}, {0x80, u"\u0020"},
    {0xA2, u"\u25C1"}, {0xA3, u"\u22B4"}, {0xA4, u"\u25B7"}, {0xA5, u"\u22B5"}, {0xC3, u"\u0020"},
};

// wncyr10.pfb (amsfonts' Washington Cyrillic, TeX's OT2 encoding): its
// letters are named as the Latin letters of their transliteration ("Q" is
// Ч, "X" is Ш) and its own letters by names no list knows ("Zhe"); the
// letters they stand for are those of amsfonts' cyracc.def.
constexpr Glyph kWncyr[] = {
    {0x00, u"\u040A"}, {0x01, u"\u0409"}, {0x02, u"\u040F"}, {0x03, u"\u042D"}, {0x04, u"\u0406"}, {0x05, u"\u0404"},
    {0x06, u"\u0402"}, {0x07, u"\u040B"}, {0x08, u"\u045A"}, {0x09, u"\u0459"}, {0x0A, u"\u045F"}, {0x0B, u"\u044D"},
    {0x0C, u"\u0456"}, {0x0D, u"\u0454"}, {0x0E, u"\u0452"}, {0x0F, u"\u045B"}, {0x10, u"\u042E"}, {0x11, u"\u0416"},
    {0x12, u"\u0419"}, {0x13, u"\u0401"}, {0x14, u"\u0474"}, {0x15, u"\u0472"}, {0x16, u"\u0405"}, {0x17, u"\u042F"},
    {0x18, u"\u044E"}, {0x19, u"\u0436"}, {0x1A, u"\u0439"}, {0x1B, u"\u0451"}, {0x1C, u"\u0475"}, {0x1D, u"\u0473"},
    {0x1E, u"\u0455"}, {0x1F, u"\u044F"}, {0x23, u"\u0462"}, {0x2B, u"\u0463"}, {0x41, u"\u0410"}, {0x42, u"\u0411"},
    {0x43, u"\u0426"}, {0x44, u"\u0414"}, {0x45, u"\u0415"}, {0x46, u"\u0424"}, {0x47, u"\u0413"}, {0x48, u"\u0425"},
    {0x49, u"\u0418"}, {0x4A, u"\u0408"}, {0x4B, u"\u041A"}, {0x4C, u"\u041B"}, {0x4D, u"\u041C"}, {0x4E, u"\u041D"},
    {0x4F, u"\u041E"}, {0x50, u"\u041F"}, {0x51, u"\u0427"}, {0x52, u"\u0420"}, {0x53, u"\u0421"}, {0x54, u"\u0422"},
    {0x55, u"\u0423"}, {0x56, u"\u0412"}, {0x57, u"\u0429"}, {0x58, u"\u0428"}, {0x59, u"\u042B"}, {0x5A, u"\u0417"},
    {0x5E, u"\u042C"}, {0x5F, u"\u042A"}, {0x61, u"\u0430"}, {0x62, u"\u0431"}, {0x63, u"\u0446"}, {0x64, u"\u0434"},
    {0x65, u"\u0435"}, {0x66, u"\u0444"}, {0x67, u"\u0433"}, {0x68, u"\u0445"}, {0x69, u"\u0438"}, {0x6A, u"\u0458"},
    {0x6B, u"\u043A"}, {0x6C, u"\u043B"}, {0x6D, u"\u043C"}, {0x6E, u"\u043D"}, {0x6F, u"\u043E"}, {0x70, u"\u043F"},
    {0x71, u"\u0447"}, {0x72, u"\u0440"}, {0x73, u"\u0441"}, {0x74, u"\u0442"}, {0x75, u"\u0443"}, {0x76, u"\u0432"},
    {0x77, u"\u0449"}, {0x78, u"\u0448"}, {0x79, u"\u044B"}, {0x7A, u"\u0437"}, {0x7D, u"\u2116"}, {0x7E, u"\u044C"},
    {0x7F, u"\u044A"}, {0xA1, u"\u040A"}, {0xA2, u"\u0409"}, {0xA3, u"\u040F"}, {0xA4, u"\u042D"}, {0xA5, u"\u0406"},
    {0xA6, u"\u0404"}, {0xA7, u"\u0402"}, {0xA8, u"\u040B"}, {0xA9, u"\u045A"}, {0xAA, u"\u0459"}, {0xAD, u"\u045F"},
    {0xAE, u"\u044D"}, {0xAF, u"\u0456"}, {0xB0, u"\u0454"}, {0xB1, u"\u0452"}, {0xB2, u"\u045B"}, {0xB3, u"\u042E"},
    {0xB4, u"\u0416"}, {0xB5, u"\u0419"}, {0xB6, u"\u0401"}, {0xB7, u"\u0474"}, {0xB8, u"\u0472"}, {0xB9, u"\u0405"},
    {0xBA, u"\u042F"}, {0xBB, u"\u044E"}, {0xBC, u"\u0436"}, {0xBD, u"\u0439"}, {0xBE, u"\u0451"}, {0xBF, u"\u0475"},
    {0xC0, u"\u0473"}, {0xC1, u"\u0455"}, {0xC2, u"\u044F"}, {0xC4, u"\u044A"},
};

// Ties a family name to the encoding table it uses. The table is held as a pair of pointers,
// because the tables are arrays of different lengths and could not share one array type.
struct Family {
    // Despite the field's name it is compared with the whole family name, not with its beginning:
    // "CMMI" does not match "CMMIB", which needs a row of its own. The name cut out in symbol() is
    // upper case, so a row with a small letter would never match.
    const char* prefix; // the font's name without subset tag and design size, upper case
    // First entry of the table. The tables are constants of this file, so the pointer never
    // dangles and nothing has to be freed.
    const Glyph* begin;
    // One past the last entry, as the standard algorithms expect. It must not be dereferenced,
    // which is why symbol() compares with it before looking at what the search found.
    const Glyph* end;
};

// Several families share a table where their encoding is the same: CMSY and CMBSY both use kOms,
// and the five WNCY rows all use kWncyr. The order of the rows does not matter, since a name
// matches in full or not at all, but a family listed twice would only ever use its first row. To
// support another font with a known encoding, add a row here; a new table is needed only for a new
// encoding.
const Family kFamilies[] = {
    {"CMSY", std::begin(kOms), std::end(kOms)},    {"CMBSY", std::begin(kOms), std::end(kOms)},
    {"CMEX", std::begin(kOmx), std::end(kOmx)},    {"CMMI", std::begin(kOml), std::end(kOml)},
    {"CMMIB", std::begin(kOml), std::end(kOml)},   {"MSAM", std::begin(kMsam), std::end(kMsam)},
    {"MSBM", std::begin(kMsbm), std::end(kMsbm)},  {"LASY", std::begin(kLasy), std::end(kLasy)},
    {"LASYB", std::begin(kLasy), std::end(kLasy)},  {"WNCYR", std::begin(kWncyr), std::end(kWncyr)},
    {"WNCYB", std::begin(kWncyr), std::end(kWncyr)}, {"WNCYI", std::begin(kWncyr), std::end(kWncyr)},
    {"WNCYSC", std::begin(kWncyr), std::end(kWncyr)}, {"WNCYSS", std::begin(kWncyr), std::end(kWncyr)},
};

/// An alphabet of mathematical style (double-struck, fraktur, script),
/// which these fonts set at the plain letters' codes and name as plain
/// letters. Unicode gives most of its letters a run of their own and a few,
/// encoded earlier, a place among the letterlike symbols.
struct Alphabet {
    // Compared with the whole family name, like Family::prefix. A family may stand in both lists,
    // as MSBM does: its capitals come from here and its other codes from kMsbm.
    const char* prefix;
    // The letters are reached by adding 0 to 25 to this code point, so it must begin a run of 26
    // in alphabetical order. Letters that break the run belong in earlier.
    char32_t capitals; // where its A stands, or 0: its capitals are plain
    char32_t smalls;   // likewise for its small letters
    // Pairs of a plain letter and the code point that replaces the one worked out from the run.
    // The list does not own its elements, it only refers to them; they live as long as kAlphabets
    // because that table is initialised directly from braces. An Alphabet filled by assigning a
    // temporary list would be left with a dangling one.
    std::initializer_list<std::pair<char, char32_t>> earlier;
};

// MSBM, EUSM and EUSB have 0 for their small letters, so those codes are not styled. For MSBM this
// matters, because its font has other symbols there: 0x6B, the code of "k", is U+2138 in kMsbm.
// The bold alphabets EUFB and EUSB have unbroken runs and so an empty list of exceptions. The
// position of a row is also its index into the letters prepared in styledLetter().
const Alphabet kAlphabets[] = {
    {"MSBM", 0x1D538, 0,
     {{'C', 0x2102}, {'H', 0x210D}, {'N', 0x2115}, {'P', 0x2119}, {'Q', 0x211A}, {'R', 0x211D}, {'Z', 0x2124}}},
    {"EUFM", 0x1D504, 0x1D51E, {{'C', 0x212D}, {'H', 0x210C}, {'I', 0x2111}, {'R', 0x211C}, {'Z', 0x2128}}},
    {"EUFB", 0x1D56C, 0x1D586, {}},
    {"EUSM", 0x1D49C, 0,
     {{'B', 0x212C}, {'E', 0x2130}, {'F', 0x2131}, {'H', 0x210B}, {'I', 0x2110}, {'L', 0x2112}, {'M', 0x2133},
      {'R', 0x211B}}},
    {"EUSB", 0x1D4D0, 0, {}},
};

/// The letter of code in alphabet, or nothing for a code that is none of
/// its letters.
std::optional<QStringView> styledLetter(const Alphabet& alphabet, unsigned code)
{
    // Made once, so that a view of a letter outlives every call.
    using Letters = std::array<QString, 52>;
    // Built on the first call and constant from then on; the language guarantees that a static
    // local is initialised once even when several threads arrive together. The outer size follows
    // kAlphabets, so a new alphabet gets its 52 slots without a change here. Each alphabet holds
    // its capitals in slots 0 to 25 and its small letters in 26 to 51.
    static const std::array<Letters, std::size(kAlphabets)> kLetters = [] {
        // The strings start out empty, and a slot that stays empty means that the alphabet has no
        // styled form of that letter. The check at the end of the function relies on this.
        std::array<Letters, std::size(kAlphabets)> all;
        for (size_t a = 0; a < std::size(kAlphabets); ++a) {
            for (int i = 0; i < 52; ++i) {
                const bool small = i >= 26;
                // The start of the run for this half of the alphabet. For EUFM, slot 27 is a small
                // letter and counts from 0x1D51E, while slot 1 is a capital and counts from
                // 0x1D504.
                const char32_t first = small ? kAlphabets[a].smalls : kAlphabets[a].capitals;
                // A start of 0 means the letters are plain. Without this test the sum below would
                // yield code points 0 to 25, which are control characters, and the slots would no
                // longer be empty.
                if (first == 0)
                    continue;
                const char letter = char((small ? 'a' : 'A') + i % 26);
                // The code point by position in the run. For EUFM and slot 27 the letter is "b"
                // and the result 0x1D51E + 1 = 0x1D51F.
                char32_t styled = first + char32_t(i % 26);
                // Replaces the computed code point where the letter is encoded outside the run.
                // For MSBM and "R", slot 17, the sum is 0x1D538 + 17 = 0x1D549, a position Unicode
                // leaves unassigned; the list supplies U+211D instead. The comparison
                // distinguishes case, so an entry for "H" does not touch "h".
                for (const auto& [plain, earlier] : kAlphabets[a].earlier) {
                    if (plain == letter)
                        styled = earlier;
                }
                // Letters from the runs lie beyond U+FFFF and become two UTF-16 units, those from
                // the list of exceptions a single one. Storing strings rather than characters lets
                // both be handed out in the same way.
                all[a][size_t(i)] = QString::fromUcs4(&styled, 1);
            }
        }
        return all;
    }();
    // Stays at -1 for a code that is no letter, such as a digit or a code above 0x7A, and is
    // tested before it is used as an index.
    int index = -1;
    // Yields the same numbering as the slots above: "A" is 0, "Z" is 25, "a" is 26 and "z" is 51.
    // The two must change together.
    if (code >= 'A' && code <= 'Z')
        index = int(code - 'A');
    else if (code >= 'a' && code <= 'z')
        index = 26 + int(code - 'a');
    // The row number is worked out from the address, so alphabet has to be a reference to an
    // element of kAlphabets itself. With a copy the subtraction would be meaningless and the index
    // could fall anywhere.
    const auto a = size_t(&alphabet - std::begin(kAlphabets));
    // The sign is tested first because size_t(-1) would be a huge index. An empty slot gives
    // nothing rather than an empty text: an empty text would tell the caller to drop the glyph,
    // whereas nothing lets symbol() go on to the family's table.
    if (index < 0 || kLetters[a][size_t(index)].isEmpty())
        return std::nullopt;
    return QStringView(kLetters[a][size_t(index)]);
}

} // namespace

// Cuts the font name down to its family, then looks for a styled letter and after that for an
// entry in the family's table. An empty view in the result means the glyph is known and is to be
// left out; no value means the font or the code is not covered. fontName is a view of its own, so
// trimming it does not affect the caller's, and the result does not refer to it.
std::optional<QStringView> TexSymbolFonts::symbol(std::string_view fontName, unsigned code)
{
    // "ABCDEF+CMSY10": a subset's tag, the family, its design size.
    if (fontName.size() > 7 && fontName[6] == '+')
        fontName.remove_prefix(7);
    // Runs after the tag is removed and takes off digits at the very end only: "CMSY10" becomes
    // "CMSY", but a name with anything after its size keeps it and matches no family. A name made
    // only of digits ends up empty, which matches nothing either.
    while (!fontName.empty() && fontName.back() >= '0' && fontName.back() <= '9')
        fontName.remove_suffix(1);
    // The length is passed explicitly because a trimmed string_view has no terminating zero at its
    // new end; reading up to one would bring the digits back. Upper case lets "cmsy10" and
    // "CMSY10" find the same row.
    const QByteArray family = QByteArray(fontName.data(), qsizetype(fontName.size())).toUpper();
    // Must come before the search of the tables. kMsbm lists 0x52 as a plain "R", and if it were
    // asked first, the double-struck letter would be lost. The loop takes references, as
    // styledLetter() requires.
    for (const Alphabet& alphabet : kAlphabets) {
        if (family != alphabet.prefix)
            continue;
        // Only a letter that was found ends the search. For MSBM, 0x52 returns U+211D here, while
        // 0x00 and 0x6B give nothing and are answered from kMsbm below. A family found only in
        // kAlphabets, such as EUFM, has no table, so its other codes end without a value.
        if (const auto letter = styledLetter(alphabet, code))
            return letter;
    }
    for (const Family& known : kFamilies) {
        if (family != known.prefix)
            continue;
        // Finds the first entry whose code is not below the one wanted. The comparison is made in
        // unsigned, so a code above 255 is not cut down to a byte: 0x1A0 runs past the last entry
        // instead of being taken for 0xA0.
        const Glyph* glyph =
            std::lower_bound(known.begin, known.end, code, [](const Glyph& g, unsigned c) { return g.code < c; });
        // The tables have gaps, so the entry found may belong to a higher code: 0x90 in kOms lands
        // on 0xA0 and has to be refused. The test for the end comes first because there is no
        // entry there to read. Returning at once is right, since a family has only one row.
        if (glyph == known.end || glyph->code != code)
            return std::nullopt;
        // The view measures the text up to its terminating zero, so it covers combining strokes
        // and surrogate pairs in full, and an empty text becomes an empty view inside an optional
        // that does hold a value.
        return QStringView(glyph->text);
    }
    // The family is in neither list, or it has an alphabet but no table. The caller can tell this
    // from a glyph to be left out, because no value is set.
    return std::nullopt;
}

// Needs no font name, since these code points carry their meaning themselves. It tells apart an
// empty text and no value in the same way as symbol().
std::optional<QStringView> TexSymbolFonts::fromPrivateUse(char32_t code)
{
    // The Adobe Glyph List gives the pieces of built-up delimiters
    // ("parenlefttp", "braceex") and oldstyle digits ("zerooldstyle") code
    // points of Adobe's private use, which no face draws. As in the tables
    // above, the top piece of a delimiter stands for all of it and the other
    // pieces are left out.
    static const char16_t* const kPieces[] = {
        u"", u"", u"", u"\u00AE", u"\u00A9", u"\u2122", // F8E5-F8EA
        u"(", u"", u"", u"[", u"", u"",                  // F8EB-F8F0
        u"{", u"", u"", u"", u"", u")",                  // F8F1-F8F6
        u"", u"", u"]", u"", u"", u"}",                  // F8F7-F8FC
        u"", u"",                                        // F8FD-F8FE
    };
    // Indexed by the distance from 0xF730, so the order of the digits is what makes the mapping
    // right. Oldstyle digits become ordinary ones: 0xF733 is at index 3 and reads as "3".
    static const char16_t* const kDigits[] = {u"0", u"1", u"2", u"3", u"4", u"5", u"6", u"7", u"8", u"9"};
    // Both ends are included and match the 26 entries of kPieces exactly: 0xF8E5 is index 0 and
    // 0xF8FE is index 25. For example 0xF8EB gives index 6, the opening parenthesis. If the range
    // is widened, the array must grow with it, or the access runs past its end.
    if (code >= 0xF8E5 && code <= 0xF8FE)
        return QStringView(kPieces[code - 0xF8E5]);
    if (code >= 0xF730 && code <= 0xF739)
        return QStringView(kDigits[code - 0xF730]);
    // Any other code point, private use or not, is left for the caller to deal with; it is not
    // reported as empty, which would make it vanish from the text.
    return std::nullopt;
}
