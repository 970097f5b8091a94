#pragma once

#include <QFuture>

/// @brief Registers the bundled typefaces (Work Sans, Bricolage Grotesque,
/// PT Serif) from the resources, once per process.
class FontLibrary {
public:
    /// Registers every bundled TTF; returns how many were added. Waits for a
    /// registration already running on a worker.
    static int load();

    /// Starts the registration on a worker thread (once) and returns its result
    /// to come: the font system's first set-up and the typefaces' parsing then
    /// run while the window's thread builds the screen.
    static QFuture<int> loadAhead();
};
