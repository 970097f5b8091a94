#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

/// @brief The measures of the settings preview: how tall its area is for the
/// current settings and how far its two arced lines are scaled and spaced.
class PreviewGeometry : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static PreviewGeometry* create(QQmlEngine*, QJSEngine*);
    static PreviewGeometry& instance();

    /// The smallest height the preview area ever has.
    static constexpr double kMinimumAreaHeight = 132.0;
    /// A line of the preview is about this many font sizes long.
    static constexpr double kChordPerFontSize = 19.7;

    /// @brief Distance between the centres of the two lines: font size times line spacing.
    Q_INVOKABLE double lineHeight(double fontSize, double lineSpacing) const;
    /// @brief Width of the arc a preview line spans, never wider than the area.
    double chord(double areaWidth, double fontSize) const;
    /// @brief Height of the preview area: room for two lines H apart plus the
    /// sagitta of their chord on a circle of the arc radius, at least 132.
    Q_INVOKABLE double areaHeight(double fontSize, double lineSpacing, double arcRadius, double areaWidth) const;
    /// @brief Uniform factor that fits content into the area; never above 1.
    Q_INVOKABLE double fitScale(double contentWidth, double contentHeight, double areaWidth, double areaHeight) const;

private:
    PreviewGeometry() = default;
};
