#pragma once

#include <QFuture>

/// @brief Registers the bundled typefaces from the resources, once per
/// process: Work Sans, Bricolage Grotesque and PT Serif of the interface, and
/// Atkinson Hyperlegible, Lexend and OpenDyslexic, which the reading text and
/// the settings screen's preview may be set in.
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
