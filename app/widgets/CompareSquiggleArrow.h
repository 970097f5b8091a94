#pragma once

#include "DirectPaintedItem.h"
#include <QtQml/qqmlregistration.h>

class QPainter;
class QVariantAnimation;

/// @brief The hand-drawn arrow between the columns of the result screens. It
/// draws itself in once, over 1200 ms, the first time it is shown: solid
/// accent on the compare screen, a row of faint dots when `failed`.
///
/// With reduced motion the arrow appears whole at once.
class CompareSquiggleArrow : public DirectPaintedItem {
    Q_OBJECT
    QML_ELEMENT

    /// @brief True on the failure screen: faint, with a dotted body.
    Q_PROPERTY(bool failed READ failed WRITE setFailed NOTIFY failedChanged)
    /// @brief How much of the arrow is drawn, 0 to 1, already eased.
    Q_PROPERTY(double progress READ progress NOTIFY progressChanged)

public:
    static constexpr int kDurationMs = 1200;
    static constexpr double kDesignWidth = 92.0;
    static constexpr double kDesignHeight = 38.0;

    explicit CompareSquiggleArrow(QQuickItem* parent = nullptr);

    void paint(QPainter* painter) override;

    /// Draws the arrow into an area of size at the given eased progress.
    static void draw(QPainter& painter, QSizeF size, bool failed, double progress);
    /// Length of the body and of the head, in design units.
    [[nodiscard]] static double bodyLength();
    [[nodiscard]] static double headLength();

    [[nodiscard]] bool failed() const { return m_failed; }
    void setFailed(bool failed);
    [[nodiscard]] double progress() const { return m_progress; }

signals:
    void failedChanged();
    void progressChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData& value) override;

private:
    void startDrawIn();
    void setProgress(double progress);

    QVariantAnimation* m_driver = nullptr;
    bool m_failed = false;
    bool m_started = false;
    double m_progress = 0.0;
};
