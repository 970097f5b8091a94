#pragma once

#include "ArcSettings.h"
#include "PageTypesetter.h"
#include "TextBlock.h"

#include <QString>

class QIODevice;

/// @brief Writes a document's blocks as a US Letter PDF whose text stays
/// text: the reading typeface is embedded as a subset and a text extractor
/// gets the words back in reading order.
class PdfComposer {
public:
    /// Returns the number of pages. Throws ServiceFailure when the
    /// conversion is cancelled (see Cancellation) between two pages.
    /// language: the source's own (a BCP 47 tag), or empty to tell it by the script.
    static int write(const TextBlocks& blocks, const ArcSettings& settings, PageTypesetter::Shape shape,
                     QIODevice& out, const QString& title, const QString& language = {});
};
