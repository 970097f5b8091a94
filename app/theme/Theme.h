#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

/// @brief The palette, typefaces and text and button metrics that every view
/// names by role. The values live here, in C++, so views hold no literal colour.
class Theme : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(QColor accent MEMBER accent CONSTANT)
    Q_PROPERTY(QColor accentDeep MEMBER accentDeep CONSTANT)
    Q_PROPERTY(QColor ink MEMBER ink CONSTANT)
    Q_PROPERTY(QColor inkMuted MEMBER inkMuted CONSTANT)
    Q_PROPERTY(QColor inkFaint MEMBER inkFaint CONSTANT)
    Q_PROPERTY(QColor hairline MEMBER hairline CONSTANT)
    Q_PROPERTY(QColor controlBorder MEMBER controlBorder CONSTANT)
    Q_PROPERTY(QColor canvas MEMBER canvas CONSTANT)
    Q_PROPERTY(QColor accentWash MEMBER accentWash CONSTANT)
    Q_PROPERTY(QColor accentWashBorder MEMBER accentWashBorder CONSTANT)
    Q_PROPERTY(QColor disabledFill MEMBER disabledFill CONSTANT)
    Q_PROPERTY(QColor surface MEMBER surface CONSTANT)

    /// @brief Base typeface of all text that names no other (Work Sans).
    Q_PROPERTY(QString bodyFamily MEMBER bodyFamily CONSTANT)
    /// @brief Display typeface of titles and arced text (Bricolage Grotesque).
    Q_PROPERTY(QString displayFamily MEMBER displayFamily CONSTANT)
    /// @brief Serif reading typeface (PT Serif).
    Q_PROPERTY(QString serifFamily MEMBER serifFamily CONSTANT)

    Q_PROPERTY(int headlineLargeSize MEMBER headlineLargeSize CONSTANT)
    Q_PROPERTY(int headlineLargeWeight MEMBER headlineLargeWeight CONSTANT)
    Q_PROPERTY(int titleLargeSize MEMBER titleLargeSize CONSTANT)
    Q_PROPERTY(int titleLargeWeight MEMBER titleLargeWeight CONSTANT)
    Q_PROPERTY(int buttonLabelSize MEMBER buttonLabelSize CONSTANT)
    Q_PROPERTY(int buttonLabelWeight MEMBER buttonLabelWeight CONSTANT)
    Q_PROPERTY(int buttonRadius MEMBER buttonRadius CONSTANT)
    /// @brief Duration of an animated theme change.
    Q_PROPERTY(int themeChangeDuration MEMBER themeChangeDuration CONSTANT)

public:
    static Theme* create(QQmlEngine*, QJSEngine*);
    static Theme& instance();

    const QColor accent{0xEC, 0x00, 0x8C};
    const QColor accentDeep{0xCA, 0x32, 0x80};
    const QColor ink{0x21, 0x1C, 0x20};
    const QColor inkMuted{0x6C, 0x61, 0x67};
    const QColor inkFaint{0xA7, 0x9D, 0xA2};
    const QColor hairline{0xEC, 0xE5, 0xE7};
    const QColor controlBorder{0xDE, 0xD4, 0xD9};
    const QColor canvas{0xF7, 0xF3, 0xF1};
    const QColor accentWash{0xFF, 0xF1, 0xF6};
    const QColor accentWashBorder{0xE1, 0xCD, 0xD9};
    const QColor disabledFill{0xC9, 0xBF, 0xC6};
    const QColor surface{0xFF, 0xFF, 0xFF};

    const QString bodyFamily = QStringLiteral("Work Sans");
    const QString displayFamily = QStringLiteral("Bricolage Grotesque");
    const QString serifFamily = QStringLiteral("PT Serif");

    const int headlineLargeSize = 40;
    const int headlineLargeWeight = 800;
    const int titleLargeSize = 22;
    const int titleLargeWeight = 700;
    const int buttonLabelSize = 14;
    const int buttonLabelWeight = 600;
    const int buttonRadius = 12;
    const int themeChangeDuration = 200;

private:
    Theme() = default;
};
