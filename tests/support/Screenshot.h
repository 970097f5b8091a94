#pragma once

#include <QString>

class QQuickWindow;

/// Saves what window shows as <name>.png in LARKMOOR_SCREENSHOT_DIR, when it
/// is set, for looking at a screen after a test run; does nothing otherwise.
void saveScreenshot(QQuickWindow& window, const QString& name);
