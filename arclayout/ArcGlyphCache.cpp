/*
 * Keeps one glyph table per font and measures a missing grapheme through a one-character
 * ArcTextLayout. The table used last is tried first, so runs of text in one font skip the search.
 */
#include "ArcGlyphCache.h"

const ArcChar& ArcGlyphCache::glyph(const QFont& font, const QString& cluster)
{
    if (m_lastTable >= m_tables.size() || !(m_tables[m_lastTable].font == font)) {
        m_lastTable = m_tables.size();
        for (size_t i = 0; i < m_tables.size(); ++i) {
            if (m_tables[i].font == font) {
                m_lastTable = i;
                break;
            }
        }
        if (m_lastTable == m_tables.size())
            m_tables.push_back({font, {}});
    }
    auto& glyphs = m_tables[m_lastTable].glyphs;
    auto it = glyphs.find(cluster);
    if (it == glyphs.end()) {
        // A one-character line is measured exactly like each character of a longer one.
        const ArcTextLayout single(font, cluster, 1.0, 0.0, 1.0, m_device);
        ArcChar measured = single.chars().empty() ? ArcChar{} : single.chars().front();
        measured.position = {};
        measured.angle = 0.0;
        it = glyphs.insert(cluster, measured);
    }
    // The reference points into the hash, and a later call that inserts a glyph may invalidate it;
    // copy what is needed before asking for another.
    return *it;
}
