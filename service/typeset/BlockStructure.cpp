/*
 * Turns a sequence of blocks into nested begin and end calls on the writer. enter() ends the block
 * before and opens the next one's elements, cell() moves about within the table entered last, and
 * close() ends whatever remains. m_blockElements counts what the current block must end itself,
 * while L and LI outlive their block and are tracked in m_lists; as they lie outside the block's
 * elements, the count is run down before a list is closed.
 */
#include "BlockStructure.h"

#include "PdfTextWriter.h"

#include <algorithm>

void BlockStructure::closeBlock()
{
    for (; m_blockElements > 0; --m_blockElements)
        m_writer.endElement();
    m_row = -1;
    m_column = -1;
    m_cells.clear();
}

void BlockStructure::closeListsDeeperThan(int depth)
{
    // With lists at depths 1, 2 and 3 open, a depth of 1 ends the two inner ones and leaves the
    // outer list and its item open.
    while (!m_lists.empty() && m_lists.back() > depth) {
        m_writer.endElement(); // LI
        m_writer.endElement(); // L
        m_lists.pop_back();
    }
}

void BlockStructure::closeCell()
{
    if (m_column < 0)
        return;
    m_writer.endElement();
    --m_blockElements;
    m_column = -1;
}

void BlockStructure::cell(int row, int column, int columns)
{
    if (row != m_row) {
        closeCell();
        if (m_row >= 0) {
            m_writer.endElement(); // TR
            --m_blockElements;
        }
        m_writer.beginElement("TR");
        ++m_blockElements;
        m_row = row;
        m_cells.clear();
        for (int c = 0; c < columns; ++c) {
            // Each TD is begun and ended at once, in column order, so the row is complete even if
            // a cell gets no lines; the number kept here reopens it later.
            m_cells.push_back(m_writer.beginElement("TD"));
            m_writer.endElement();
        }
    }
    if (column == m_column || column < 0 || column >= int(m_cells.size()))
        return;
    closeCell();
    m_writer.continueElement(m_cells[size_t(column)]);
    ++m_blockElements;
    m_column = column;
}

void BlockStructure::enter(const TextBlock& block, double top)
{
    for (const QString& anchor : block.anchors)
        m_writer.destination(anchor, top);
    closeBlock();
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
        if (!m_lists.empty() && m_lists.back() == depth) {
            m_writer.endElement(); // the item before
        } else {
            // A deeper list belongs to the item open around it.
            m_writer.beginElement("L");
            m_lists.push_back(depth);
        }
        m_writer.beginElement("LI");
        m_writer.beginElement("LBody");
        // Counts LBody alone: LI and L stay open so that a deeper list can nest in this item.
        m_blockElements = 1;
        break;
    }
    case TextBlock::Role::Table:
        m_writer.beginElement("Table");
        m_blockElements = 1;
        break;
    case TextBlock::Role::Picture:
        // Its alt text stands for it, and is drawn under it in its element.
        m_writer.beginElement("Figure", block.text);
        m_blockElements = 1;
        break;
    }
}

void BlockStructure::close()
{
    closeBlock();
    closeListsDeeperThan(0);
}
