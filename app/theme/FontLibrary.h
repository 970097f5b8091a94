#pragma once

#include <QFuture>

/// @brief Registers the bundled typefaces from the resources, once per
/// process: Work Sans, Bricolage Grotesque and PT Serif of the interface, and
/// the reading typefaces (the contract's kReadingTypefaces), which the reading
/// text and the settings screen's preview may be set in.
class FontLibrary {
public:
    /// Registers every bundled TTF (once, on a worker) and waits until all
    /// are in; returns how many were added.
    static int load();

    /// Starts the registration on a worker thread (once) and returns when the
    /// interface's faces (Work Sans, Bricolage Grotesque) will be in: the
    /// font system's first set-up and the typefaces' parsing run while the
    /// window's thread compiles the screen, and the reading faces are
    /// registered while it builds it.
    static QFuture<int> loadAhead();
};
