#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

/// @brief The palette, typefaces, type scale, spacing scale and button metrics
/// that every view names by role. The values live here, in C++, so views hold
/// no literal colour, text size or spacing.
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

    // The type scale: every text size the screens use, named by role. Headline
    // large, title large and button labels are above.
    /// @brief 64: the connection-lost screen's title.
    Q_PROPERTY(int displaySize MEMBER displaySize CONSTANT)
    /// @brief 34: the onboarding steps' headings.
    Q_PROPERTY(int headlineMediumSize MEMBER headlineMediumSize CONSTANT)
    /// @brief 28: the drop zone's titles.
    Q_PROPERTY(int headlineSmallSize MEMBER headlineSmallSize CONSTANT)
    /// @brief 20: the settings screen's sticky bar title.
    Q_PROPERTY(int titleMediumSize MEMBER titleMediumSize CONSTANT)
    /// @brief 18: the feature tour's step title.
    Q_PROPERTY(int titleSmallSize MEMBER titleSmallSize CONSTANT)
    /// @brief 18: the lead paragraph under the welcome title.
    Q_PROPERTY(int leadSize MEMBER leadSize CONSTANT)
    /// @brief 17: the lead paragraph under the connection-lost title.
    Q_PROPERTY(int leadSmallSize MEMBER leadSmallSize CONSTANT)
    /// @brief 16: descriptions under headings, the drop zone's subtitles.
    Q_PROPERTY(int bodyLargeSize MEMBER bodyLargeSize CONSTANT)
    /// @brief 15: running text, setting labels, file names on placeholders.
    Q_PROPERTY(int bodyMediumSize MEMBER bodyMediumSize CONSTANT)
    /// @brief 14: dialog, tour and message bar text, the title bar's title, card names and values.
    Q_PROPERTY(int bodySmallSize MEMBER bodySmallSize CONSTANT)
    /// @brief 13: descriptions under setting labels, book titles, small links, overlines.
    Q_PROPERTY(int smallTextSize MEMBER smallTextSize CONSTANT)
    /// @brief 12: captions and meta lines.
    Q_PROPERTY(int captionSize MEMBER captionSize CONSTANT)
    /// @brief 11: small spaced capitals ("LIVE PREVIEW", the tour's counter).
    Q_PROPERTY(int overlineSize MEMBER overlineSize CONSTANT)

    // The spacing scale: the gaps, margins and paddings of every screen, in
    // named steps from small to large. The screens sit on a 2-pixel grid.
    /// @brief 4: between a label and the line under it.
    Q_PROPERTY(int space1 MEMBER space1 CONSTANT)
    /// @brief 6
    Q_PROPERTY(int space2 MEMBER space2 CONSTANT)
    /// @brief 8: between an icon and its label.
    Q_PROPERTY(int space3 MEMBER space3 CONSTANT)
    /// @brief 10: between a heading and its text.
    Q_PROPERTY(int space4 MEMBER space4 CONSTANT)
    /// @brief 12
    Q_PROPERTY(int space5 MEMBER space5 CONSTANT)
    /// @brief 14
    Q_PROPERTY(int space6 MEMBER space6 CONSTANT)
    /// @brief 16: a button's side padding, between sections.
    Q_PROPERTY(int space7 MEMBER space7 CONSTANT)
    /// @brief 18
    Q_PROPERTY(int space8 MEMBER space8 CONSTANT)
    /// @brief 20: a bar's side margins, between columns.
    Q_PROPERTY(int space9 MEMBER space9 CONSTANT)
    /// @brief 22
    Q_PROPERTY(int space10 MEMBER space10 CONSTANT)
    /// @brief 24
    Q_PROPERTY(int space11 MEMBER space11 CONSTANT)
    /// @brief 26
    Q_PROPERTY(int space12 MEMBER space12 CONSTANT)
    /// @brief 28
    Q_PROPERTY(int space13 MEMBER space13 CONSTANT)
    /// @brief 30
    Q_PROPERTY(int space14 MEMBER space14 CONSTANT)
    /// @brief 32: a card's or a stage's margins.
    Q_PROPERTY(int space15 MEMBER space15 CONSTANT)
    /// @brief 36
    Q_PROPERTY(int space16 MEMBER space16 CONSTANT)
    /// @brief 40: a page's side margins.
    Q_PROPERTY(int space17 MEMBER space17 CONSTANT)
    /// @brief 48: the upload screen's side margins.
    Q_PROPERTY(int space18 MEMBER space18 CONSTANT)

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

    const int displaySize = 64;
    const int headlineMediumSize = 34;
    const int headlineSmallSize = 28;
    const int titleMediumSize = 20;
    const int titleSmallSize = 18;
    const int leadSize = 18;
    const int leadSmallSize = 17;
    const int bodyLargeSize = 16;
    const int bodyMediumSize = 15;
    const int bodySmallSize = 14;
    const int smallTextSize = 13;
    const int captionSize = 12;
    const int overlineSize = 11;

    const int space1 = 4;
    const int space2 = 6;
    const int space3 = 8;
    const int space4 = 10;
    const int space5 = 12;
    const int space6 = 14;
    const int space7 = 16;
    const int space8 = 18;
    const int space9 = 20;
    const int space10 = 22;
    const int space11 = 24;
    const int space12 = 26;
    const int space13 = 28;
    const int space14 = 30;
    const int space15 = 32;
    const int space16 = 36;
    const int space17 = 40;
    const int space18 = 48;

private:
    Theme() = default;
};
