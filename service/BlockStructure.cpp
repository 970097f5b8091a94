/*
 * Turns a flat sequence of text blocks into properly nested structure elements of a PDF. Each
 * enter() first ends what the new block cannot stand inside, innermost first, then begins the
 * block's own elements, which stay open until the next enter() or close(). The counter, the table
 * flag and the list stack record what is still open, so close() has to follow the last block to
 * balance every begin with an end.
 */
#include "BlockStructure.h"

#include "PdfTextWriter.h"

#include <algorithm>

void BlockStructure::closeBlock()
{
    for (; m_blockElements > 0; --m_blockElements)
        m_writer.endElement();
}

void BlockStructure::closeListsDeeperThan(int depth)
{
    while (!m_lists.empty() && m_lists.back() > depth) {
        m_writer.endElement(); // LI
        m_writer.endElement(); // L
        m_lists.pop_back();
    }
}

void BlockStructure::closeTable()
{
    if (m_table)
        m_writer.endElement();
    m_table = false;
}

void BlockStructure::enter(const TextBlock& block, double top)
{
    for (const QString& anchor : block.anchors)
        m_writer.destination(anchor, top);
    // The block goes first because its elements lie inside the table row or list item that may be
    // ended next.
    closeBlock();
    if (block.role != TextBlock::Role::TableRow)
        closeTable();
    if (block.role != TextBlock::Role::ListItem)
        closeListsDeeperThan(0);

    switch (block.role) {
    case TextBlock::Role::Heading: {
        const int level = std::clamp(block.level, 1, 6);
        m_writer.beginElement("H" + QByteArray::number(level));
        m_writer.bookmark(level, block.text.simplified(), top);
        m_blockElements = 1;
        break;
    }
    case TextBlock::Role::Paragraph:
        m_writer.beginElement("P");
        m_blockElements = 1;
        break;
    case TextBlock::Role::Code:
        m_writer.beginElement("Code");
        m_blockElements = 1;
        break;
    case TextBlock::Role::ListItem: {
        const int depth = std::max(1, block.level);
        closeListsDeeperThan(depth);
        // Levels 1, 2, 1 open a list, then a second one inside the first item; the third block
        // ends the inner list and starts a sibling item in the outer one.
        if (!m_lists.empty() && m_lists.back() == depth) {
            m_writer.endElement(); // the item before
        } else {
            // A deeper list belongs to the item open around it.
            m_writer.beginElement("L");
            m_lists.push_back(depth);
        }
        m_writer.beginElement("LI");
        m_writer.beginElement("LBody");
        // Only LBody is counted: LI stays open so that a deeper list can nest in it.
        m_blockElements = 1;
        break;
    }
    case TextBlock::Role::TableRow:
        if (!m_table)
            m_writer.beginElement("Table");
        m_table = true;
        m_writer.beginElement("TR");
        m_writer.beginElement("TD");
        m_blockElements = 2;
        break;
    }
}

void BlockStructure::close()
{
    closeBlock();
    closeTable();
    closeListsDeeperThan(0);
}
