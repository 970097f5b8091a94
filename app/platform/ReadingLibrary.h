#pragma once

/// @brief The reading screen's library (liblarkmoor-zivo-reading), beside the
/// App's own, loaded the first time the screen is asked for: it brings the
/// PDF renderer, the speech engine and the sound output, none of which the
/// App needs at start. Loading it registers the Larkmoor.Zivo.Reading module.
class ReadingLibrary {
public:
    /// Loads it once; false, with the cause logged, when it cannot be loaded.
    static bool load();
};
