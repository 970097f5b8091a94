#pragma once

#include "SettingRange.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

/// @brief The ranges of the four numeric reading settings, as the settings
/// screen's sliders offer them. They are the bounds ReadingSettings clamps a
/// stored record to, so a slider can never produce a value the store would
/// change on the next read.
class ReadingSettingsRanges : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    /// @brief Arc radius: 400 to 1200, default 425.
    Q_PROPERTY(SettingRange arcRadius READ arcRadius CONSTANT)
    /// @brief Font size: 10 to 24, default 16.
    Q_PROPERTY(SettingRange fontSize READ fontSize CONSTANT)
    /// @brief Line spacing: 1 to 3, default 1.6.
    Q_PROPERTY(SettingRange lineSpacing READ lineSpacing CONSTANT)
    /// @brief Page width in percent: 40 to 90, default 75.
    Q_PROPERTY(SettingRange pageWidth READ pageWidth CONSTANT)

public:
    static ReadingSettingsRanges* create(QQmlEngine*, QJSEngine*);
    static ReadingSettingsRanges& instance();

    [[nodiscard]] static SettingRange arcRadius();
    [[nodiscard]] static SettingRange fontSize();
    [[nodiscard]] static SettingRange lineSpacing();
    [[nodiscard]] static SettingRange pageWidth();

private:
    ReadingSettingsRanges() = default;
};
