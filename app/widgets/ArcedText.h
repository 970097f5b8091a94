#pragma once

#include "ArcTextLayout.h"

#include <QColor>
#include "DirectPaintedItem.h"
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

/// @brief One line of text laid along the top of a circle and painted glyph by
/// glyph. Its implicit size is exactly the size of the arced line; callers that
/// must fit a width scale it down themselves. It never wraps.
class ArcedText : public DirectPaintedItem {
    Q_OBJECT
    QML_ELEMENT

    /// @brief The one line to draw; also the accessible name.
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    /// @brief Glyph size in logical pixels.
    Q_PROPERTY(double fontSize READ fontSize WRITE setFontSize NOTIFY fontSizeChanged)
    /// @brief Radius of the circle the line follows, greater than zero.
    Q_PROPERTY(double radius READ radius WRITE setRadius NOTIFY radiusChanged)
    /// @brief Glyph weight (Font.DemiBold...); reset for the typeface's regular weight.
    Q_PROPERTY(int fontWeight READ fontWeight WRITE setFontWeight RESET resetFontWeight NOTIFY fontWeightChanged)
    /// @brief Glyph colour; reset for the theme's ink.
    Q_PROPERTY(QColor color READ color WRITE setColor RESET resetColor NOTIFY colorChanged)
    /// @brief Typeface of the base style; the display typeface unless set.
    Q_PROPERTY(QString fontFamily READ fontFamily WRITE setFontFamily NOTIFY fontFamilyChanged)
    /// @brief Letter spacing of the base style, laid out as extra arc length
    /// between characters rather than inside the glyphs.
    Q_PROPERTY(double letterSpacing READ letterSpacing WRITE setLetterSpacing NOTIFY letterSpacingChanged)

public:
    explicit ArcedText(QQuickItem* parent = nullptr);

    void paint(QPainter* painter) override;

    [[nodiscard]] QString text() const { return m_text; }
    void setText(const QString& text);
    [[nodiscard]] double fontSize() const { return m_fontSize; }
    void setFontSize(double size);
    [[nodiscard]] double radius() const { return m_radius; }
    void setRadius(double radius);
    [[nodiscard]] int fontWeight() const { return m_fontWeight.value_or(QFont::Normal); }
    void setFontWeight(int weight);
    void resetFontWeight();
    [[nodiscard]] QColor color() const;
    void setColor(const QColor& color);
    void resetColor();
    [[nodiscard]] QString fontFamily() const { return m_fontFamily; }
    void setFontFamily(const QString& family);
    [[nodiscard]] double letterSpacing() const { return m_letterSpacing; }
    void setLetterSpacing(double spacing);

    /// The current layout; absent until the item is complete.
    [[nodiscard]] const std::optional<ArcTextLayout>& layout() const { return m_layout; }

signals:
    void textChanged();
    void fontSizeChanged();
    void radiusChanged();
    void fontWeightChanged();
    void colorChanged();
    void fontFamilyChanged();
    void letterSpacingChanged();

protected:
    void componentComplete() override;

private:
    void rebuild();
    void exposeAccessibleName();

    QString m_text;
    double m_fontSize = 16.0;
    double m_radius = 425.0;
    std::optional<int> m_fontWeight;
    std::optional<QColor> m_color;
    QString m_fontFamily;
    double m_letterSpacing = 0.0;
    std::optional<ArcTextLayout> m_layout;
};
