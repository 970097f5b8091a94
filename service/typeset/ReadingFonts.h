#pragma once

#include "ArcSettings.h"

#include <QFont>

/// @brief The reading typefaces the service embeds in its PDFs (the
/// contract's kReadingTypefaces), regular and bold, compiled into the
/// executable, and a monospaced face for code.
class ReadingFonts {
public:
    /// Registers the typefaces with the font database; once per process,
    /// after the QGuiApplication exists. Returns false when one is missing.
    static bool load();
    /// The font of font at pointSize, bold for headings.
    [[nodiscard]] static QFont font(ReadingFont font, double pointSize, bool bold);
    /// The monospaced face code is set in (Noto Sans Mono, from the system's
    /// fonts; another monospaced face when it is missing) at pointSize.
    [[nodiscard]] static QFont monospace(double pointSize);
};
