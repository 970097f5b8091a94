#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

/// @brief The texts the settings screen shows for a value: whole numbers
/// round halves away from zero; the one-decimal form rounds the exact binary
/// value, so 1.65 (held as slightly less) shows 1.6.
class SettingValueFormat : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static SettingValueFormat* create(QQmlEngine*, QJSEngine*);
    static SettingValueFormat& instance();

    /// @brief The value rounded to a whole number: 412.5 gives "413".
    Q_INVOKABLE QString whole(double value) const;
    /// @brief The value with exactly one decimal: 1.6 gives "1.6", 2.0 gives "2.0".
    Q_INVOKABLE QString oneDecimal(double value) const;
    /// @brief The whole value followed by "%".
    Q_INVOKABLE QString percent(double value) const;
    /// @brief The preview's caption: "radius 425 · size 16 · line 1.6 · width 75%".
    Q_INVOKABLE QString caption(double arcRadius, double fontSize, double lineSpacing, double pageWidth) const;

private:
    SettingValueFormat() = default;
};
