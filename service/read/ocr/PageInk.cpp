#include "PageInk.h"

#include <QImage>

#include <algorithm>
#include <vector>

namespace {

// Looked at in cells no coarser than this many to the long side, a stroke of
// ordinary print keeps most of its contrast while noise averages out.
constexpr int kCellsOnLongSide = 1200;
// Grey levels (of 255) between the lightest and darkest cell below which nothing is written.
constexpr int kLeastContrast = 24;

} // namespace

bool PageInk::isBlank(const QImage& page)
{
    if (page.isNull())
        return true;
    const QImage grey = page.format() == QImage::Format_Grayscale8 ? page
                                                                   : page.convertToFormat(QImage::Format_Grayscale8);
    const int cell = std::max(1, (std::max(grey.width(), grey.height()) + kCellsOnLongSide - 1) / kCellsOnLongSide);
    const int columns = (grey.width() + cell - 1) / cell;
    // One pass over the pixels, summing each band of rows into its cells.
    std::vector<int> sums(size_t(columns), 0);
    int lightest = 0;
    int darkest = 255;
    for (int top = 0; top < grey.height(); top += cell) {
        std::fill(sums.begin(), sums.end(), 0);
        const int bottom = std::min(grey.height(), top + cell);
        for (int y = top; y < bottom; ++y) {
            const uchar* row = grey.constScanLine(y);
            for (int x = 0; x < grey.width(); ++x)
                sums[size_t(x / cell)] += row[x];
        }
        for (int column = 0; column < columns; ++column) {
            const int width = std::min(cell, grey.width() - column * cell);
            const int mean = sums[size_t(column)] / (width * (bottom - top));
            darkest = std::min(darkest, mean);
            lightest = std::max(lightest, mean);
        }
        if (lightest - darkest >= kLeastContrast)
            return false;
    }
    return true;
}
