#pragma once

class QPainter;

/// @brief The round check of a book in select mode: a white circle with a
/// thin ring when unselected, an accent disc with a white check mark when selected.
class SelectionCheck {
public:
    /// The check's side, in logical pixels.
    static constexpr int kSide = 22;

    /// Draws the check in a kSide square at the painter's origin; amount runs
    /// from 0 (the unselected look) to 1 (the selected one).
    static void paint(QPainter& painter, double amount);
};
