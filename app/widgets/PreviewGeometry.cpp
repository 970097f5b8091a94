/*
 * Stateless arithmetic for the preview's layout, offered to QML and C++ through one shared object.
 */
#include "PreviewGeometry.h"

#include <QJSEngine>
#include <QQmlEngine>

#include <algorithm>

PreviewGeometry& PreviewGeometry::instance()
{
    static PreviewGeometry* geometry = new PreviewGeometry;
    return *geometry;
}

PreviewGeometry* PreviewGeometry::create(QQmlEngine*, QJSEngine*)
{
    PreviewGeometry* geometry = &instance();
    // Without this the QML engine could take ownership of the shared object and delete it while
    // C++ still refers to it.
    QJSEngine::setObjectOwnership(geometry, QJSEngine::CppOwnership);
    return geometry;
}

double PreviewGeometry::lineHeight(double fontSize, double lineSpacing) const
{
    return fontSize * lineSpacing;
}

double PreviewGeometry::chord(double areaWidth, double fontSize) const
{
    return std::min(areaWidth, kChordPerFontSize * fontSize);
}

double PreviewGeometry::areaHeight(double fontSize, double lineSpacing, double arcRadius, double areaWidth) const
{
    const double c = chord(areaWidth, fontSize);
    // The last term is the arc's approximate rise over its chord. Font size 40, spacing 1.5,
    // radius 250 and width 400 give 64 + 60 + 80 = 204.
    const double needed = 1.6 * fontSize + lineHeight(fontSize, lineSpacing) + c * c / (8.0 * arcRadius);
    return std::max(kMinimumAreaHeight, needed);
}

double PreviewGeometry::fitScale(double contentWidth, double contentHeight, double areaWidth, double areaHeight) const
{
    // Starting at 1 means content is never enlarged. Content of 400 by 100 in an area of 200 by 80
    // gives 0.5.
    double scale = 1.0;
    if (contentWidth > 0.0)
        scale = std::min(scale, areaWidth / contentWidth);
    if (contentHeight > 0.0)
        scale = std::min(scale, areaHeight / contentHeight);
    return std::max(scale, 0.0);
}
