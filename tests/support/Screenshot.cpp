/*
 * Grabs the window's rendered contents and writes them as a PNG, creating the target folder first
 * if needed.
 */
#include "Screenshot.h"

#include <QDir>
#include <QImage>
#include <QQuickWindow>

void saveScreenshot(QQuickWindow& window, const QString& name)
{
    const QString dir = qEnvironmentVariable("LARKMOOR_SCREENSHOT_DIR");
    if (dir.isEmpty())
        return;
    QDir().mkpath(dir);
    window.grabWindow().save(QDir(dir).filePath(name + QStringLiteral(".png")));
}
