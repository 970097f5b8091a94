#pragma once

/// @brief Registers the bundled typefaces (Work Sans, Bricolage Grotesque,
/// PT Serif) from the resources, once per process.
class FontLibrary {
public:
    /// Registers every bundled TTF; returns how many were added.
    static int load();
};
