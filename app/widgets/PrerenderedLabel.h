#pragma once

#include "PrerenderedItem.h"

#include <QColor>
#include <QtQml/qqmlregistration.h>

/// @brief A label in one font and colour, laid out and drawn on a worker
/// thread, then shown as one picture (drawn again when it changes).
///
/// A Text item shapes its text, loads its typeface (which asks fontconfig
/// about the system's every font) and draws its glyphs on the window's
/// thread; the first screen's few labels spent a fifth of the start there.
/// This item does that work on a worker (see PrerenderedItem) while the
/// window's thread goes on building the rest of the screen. It lays out as a
/// Text of the same font does: one line, or lines broken at wrapWidth.
class PrerenderedLabel : public PrerenderedItem {
    Q_OBJECT
    QML_ELEMENT

    /// @brief The text shown.
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    /// @brief Its typeface's family.
    Q_PROPERTY(QString fontFamily READ fontFamily WRITE setFontFamily NOTIFY fontChanged)
    /// @brief Its size in pixels.
    Q_PROPERTY(int pixelSize READ pixelSize WRITE setPixelSize NOTIFY fontChanged)
    /// @brief Its weight, as Font.Bold and the like give it.
    Q_PROPERTY(int fontWeight READ fontWeight WRITE setFontWeight NOTIFY fontChanged)
    /// @brief Its colour.
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    /// @brief The width at which lines break; 0 keeps the text on one line.
    Q_PROPERTY(double wrapWidth READ wrapWidth WRITE setWrapWidth NOTIFY wrapWidthChanged)

public:
    explicit PrerenderedLabel(QQuickItem* parent = nullptr);

    [[nodiscard]] QString text() const { return m_text; }
    void setText(const QString& text);
    [[nodiscard]] QString fontFamily() const { return m_fontFamily; }
    void setFontFamily(const QString& family);
    [[nodiscard]] int pixelSize() const { return m_pixelSize; }
    void setPixelSize(int size);
    [[nodiscard]] int fontWeight() const { return m_fontWeight; }
    void setFontWeight(int weight);
    [[nodiscard]] QColor color() const { return m_color; }
    void setColor(const QColor& color);
    [[nodiscard]] double wrapWidth() const { return m_wrapWidth; }
    void setWrapWidth(double width);

    /// What is drawn, taken apart from the item so that a worker can use it.
    struct Request {
        QString text;
        QString family;
        int pixelSize = 14;
        int weight = 400;
        QColor color;
        double wrapWidth = 0;
        double devicePixelRatio = 1;
    };

    /// Lays out and draws request: the glyphs with the room around them that
    /// overhanging glyphs need, and the size a Text item would take. Safe on any thread.
    [[nodiscard]] static Picture draw(const Request& request);

signals:
    void textChanged();
    void fontChanged();
    void colorChanged();
    void wrapWidthChanged();

protected:
    [[nodiscard]] std::function<Picture()> drawing() const override;

private:
    QString m_text;
    QString m_fontFamily;
    int m_pixelSize = 14;
    int m_fontWeight = 400;
    QColor m_color{Qt::black};
    double m_wrapWidth = 0;

};
