#pragma once

#include <QColor>
#include "DirectPaintedItem.h"
#include <QtQml/qqmlregistration.h>

/// @brief The library button's 16-pixel book icon. While its progress runs
/// from 0 to 1 the book fades out, an arrow falls through it and the book
/// fades back in; at 0 it is the plain book.
class AnimatedLibraryIcon : public DirectPaintedItem {
    Q_OBJECT
    QML_ELEMENT

    /// @brief The animation's value, 0..1; repaints on every change.
    Q_PROPERTY(double progress READ progress WRITE setProgress NOTIFY progressChanged)
    /// @brief Stroke colour of the book.
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)

public:
    explicit AnimatedLibraryIcon(QQuickItem* parent = nullptr);

    void paint(QPainter* painter) override;

    [[nodiscard]] double progress() const { return m_progress; }
    void setProgress(double progress);
    [[nodiscard]] QColor color() const { return m_color; }
    void setColor(const QColor& color);

    /// Draws the open-book outline into a square of side size at the painter's origin.
    static void paintBook(QPainter* painter, double size, const QColor& color);

signals:
    void progressChanged();
    void colorChanged();

private:
    double m_progress = 0.0;
    QColor m_color{Qt::black};
};
