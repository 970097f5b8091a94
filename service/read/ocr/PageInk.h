#pragma once

class QImage;

/// @brief Tells a page picture that holds nothing at all (one even colour,
/// or nearly) from one that may hold text, in a few milliseconds, so a blank
/// picture is not read by OCR for seconds to find nothing.
class PageInk {
public:
    /// True when no part of the picture stands out from the rest, seen at
    /// the scale of a printed letter's stroke.
    [[nodiscard]] static bool isBlank(const QImage& page);
};
