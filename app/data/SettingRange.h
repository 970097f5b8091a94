#pragma once

#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

/// @brief What a settings slider offers for one reading setting: the bounds a
/// stored value is clamped to and the default it starts from; and how the
/// keyboard moves it (the pointer moves it continuously). An immutable value.
class SettingRange {
    Q_GADGET
    QML_NAMED_ELEMENT(settingRange)
    /// The smallest value the setting takes.
    Q_PROPERTY(double minimum MEMBER minimum CONSTANT)
    /// The largest value the setting takes.
    Q_PROPERTY(double maximum MEMBER maximum CONSTANT)
    /// The value of the default record.
    Q_PROPERTY(double defaultValue MEMBER defaultValue CONSTANT)
    /// How far an arrow key moves the value: the smallest change the row shows.
    Q_PROPERTY(double keyStep MEMBER keyStep CONSTANT)
    /// How far Page Up and Page Down move the value.
    Q_PROPERTY(double pageStep MEMBER pageStep CONSTANT)
    /// The decimals the row shows: 0 (whole numbers) or 1.
    Q_PROPERTY(int decimals MEMBER decimals CONSTANT)

public:
    double minimum = 0.0;
    double maximum = 0.0;
    double defaultValue = 0.0;
    double keyStep = 0.0;
    double pageStep = 0.0;
    int decimals = 0;

    bool operator==(const SettingRange&) const = default;

    /// @brief The value as the row shows it: whole numbers round halves away
    /// from zero (412.5 is 413); tenths round the exact binary value (1.65,
    /// held as slightly less, is 1.6).
    [[nodiscard]] Q_INVOKABLE double shown(double value) const;
    /// @brief Where a key moves value: an arrow by keyStep from the shown
    /// value (so the shown value always changes and a dragged value lands on
    /// a clean one), Page Up and Page Down likewise by pageStep, Home and End
    /// to the ends; always within the range. None for any other key.
    [[nodiscard]] std::optional<double> afterKey(int key, double value) const;
    /// @brief afterKey for QML: undefined for a key the slider leaves alone.
    [[nodiscard]] Q_INVOKABLE QVariant valueAfterKey(int key, double value) const;
};
