#pragma once

#include "TextBlock.h"

#include <QString>

/// @brief The language a document is most likely in, told by the script
/// most of its letters are written in, for a source that does not say.
class ScriptLanguage {
public:
    /// A BCP 47 tag: "ja" for kana, "zh" for Han alone, "ko", "ru", "el",
    /// "ar", "he", "hi", "th", ...; "en" for Latin letters or no letters.
    [[nodiscard]] static QString of(const TextBlocks& blocks);
};
