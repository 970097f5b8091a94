#pragma once

#include "TextBlock.h"

#include <vector>

class PdfTextWriter;

/// @brief The structure a tagged PDF gives a document's blocks, opened and
/// closed on a PdfTextWriter as the typesetter moves from block to block:
/// headings at their levels (and in the outline), paragraphs, code, lists
/// of items (L, LI, LBody; a deeper list inside the item before it) and
/// tables of rows and cells (Table, TR, TD: every cell of a row, empty ones
/// too, so that each keeps its column) and figures with their alt text;
/// each block's anchors are the places links within the document go to.
class BlockStructure {
public:
    explicit BlockStructure(PdfTextWriter& writer) : m_writer(writer) {}

    /// Before the first line of block, whose top stands top points below the page's top.
    void enter(const TextBlock& block, double top);
    /// Before a line of a table's cell: row and column from 0, columns the
    /// number of cells in the row. A row taller than a page comes back to
    /// its cells on the next page.
    void cell(int row, int column, int columns);
    /// After the last block: closes what is open.
    void close();

private:
    void closeBlock();
    void closeListsDeeperThan(int depth);
    void closeCell();

    PdfTextWriter& m_writer;
    /// Elements the current block opened, closed when the next one starts.
    int m_blockElements = 0;
    /// The depths of the open lists, each with its last item still open.
    std::vector<int> m_lists;
    /// The open table's row, its cells and the cell open now (-1: none).
    int m_row = -1;
    std::vector<int> m_cells;
    int m_column = -1;
};
