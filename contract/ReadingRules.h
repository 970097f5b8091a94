#pragma once

#include "NumericSetting.h"

#include <array>

/// @brief The reading settings of an upload: the four numeric fields in the
/// order the app sends them, and the names of the typeface's and the file's parts.
struct ReadingRules {
    static constexpr NumericSetting fontSize{"font_size", 10.0, 24.0, 16.0};
    static constexpr NumericSetting arcRadius{"arc_radius", 400.0, 1200.0, 425.0};
    static constexpr NumericSetting lineSpacing{"line_spacing", 1.0, 3.0, 1.6};
    static constexpr NumericSetting pageWidth{"page_width", 40.0, 90.0, 75.0};

    /// The numeric fields, in the order they are sent.
    static constexpr std::array<NumericSetting, 4> numericFields{fontSize, arcRadius, lineSpacing, pageWidth};

    /// The field of the typeface's wire value (ReadingFont).
    static constexpr const char* kFontField = "font";
    /// The part that carries the document.
    static constexpr const char* kFileField = "file";
};
