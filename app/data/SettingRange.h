#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

/// @brief What a settings slider offers for one reading setting: the bounds a
/// stored value is clamped to, its step (0: continuous) and the default it
/// starts from. An immutable value.
class SettingRange {
    Q_GADGET
    QML_NAMED_ELEMENT(settingRange)
    /// The smallest value the setting takes.
    Q_PROPERTY(double minimum MEMBER minimum CONSTANT)
    /// The largest value the setting takes.
    Q_PROPERTY(double maximum MEMBER maximum CONSTANT)
    /// The distance between neighbouring values; 0 for a continuous setting.
    Q_PROPERTY(double step MEMBER step CONSTANT)
    /// The value of the default record.
    Q_PROPERTY(double defaultValue MEMBER defaultValue CONSTANT)

public:
    double minimum = 0.0;
    double maximum = 0.0;
    double step = 0.0;
    double defaultValue = 0.0;

    bool operator==(const SettingRange&) const = default;
};
