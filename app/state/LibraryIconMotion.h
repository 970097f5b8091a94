#pragma once

/// @brief Where the library button's icon stands at each moment of its
/// new-arc animation: the book fades out, an arrow falls through the icon
/// area, and the book fades back in.
///
/// t is the animation's value from 0 to 1; at 0 the icon is the plain book.
class LibraryIconMotion {
public:
    /// Opacity of the book layer.
    [[nodiscard]] static double bookOpacity(double t);
    /// The arrow's progress through its fall, 0..1.
    [[nodiscard]] static double arrowProgress(double t);
    /// How far the arrow is moved down, in pixels: from 8 above the icon to 16 below.
    [[nodiscard]] static double arrowOffset(double t);
    /// Opacity of the arrow layer.
    [[nodiscard]] static double arrowOpacity(double t);
};
