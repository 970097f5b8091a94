#pragma once

#include "SaveStatus.h"

#include <QEasingCurve>
#include <QObject>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

/// @brief What the "Setting saved" notice shows. It follows a save status:
/// a save shows the notice for a while, any other status hides it at once.
/// The notice's motion runs on one timeline, `progress` (0 hidden, 1 shown),
/// that the view animates; slide, fade and scale are read off it.
class SavedToastState : public QObject {
    Q_OBJECT
    QML_ELEMENT

    /// @brief The save status to follow.
    Q_PROPERTY(SaveStatusNamespace::SaveStatus status READ status WRITE setStatus NOTIFY statusChanged)
    /// @brief Whether the notice should be on screen (the target of its motion).
    Q_PROPERTY(bool shown READ shown NOTIFY shownChanged)
    /// @brief How long a save's notice stays, in milliseconds.
    Q_PROPERTY(int hideDelay READ hideDelay WRITE setHideDelay NOTIFY hideDelayChanged)
    /// @brief Length of the motion timeline from hidden to shown, in milliseconds.
    Q_PROPERTY(int timelineMs READ timelineMs CONSTANT)
    /// @brief Position on the motion timeline, 0 (hidden) to 1 (shown).
    Q_PROPERTY(double progress READ progress WRITE setProgress NOTIFY progressChanged)
    /// @brief Distance below its place, in notice heights.
    Q_PROPERTY(double slide READ slide NOTIFY progressChanged)
    /// @brief Opacity of the notice.
    Q_PROPERTY(double fade READ fade NOTIFY progressChanged)
    /// @brief Scale of the notice on both axes.
    Q_PROPERTY(double scale READ scale NOTIFY progressChanged)

public:
    /// Length of the whole timeline; the fade takes the first 240 ms of it.
    static constexpr int kTimelineMs = 340;
    static constexpr int kFadeMs = 240;
    static constexpr double kSlideHeights = 2.4;
    static constexpr double kHiddenScale = 0.94;

    explicit SavedToastState(QObject* parent = nullptr);

    [[nodiscard]] SaveStatus status() const { return m_status; }
    void setStatus(SaveStatus status);
    [[nodiscard]] bool shown() const { return m_shown; }
    [[nodiscard]] int hideDelay() const { return m_hideTimer.interval(); }
    void setHideDelay(int milliseconds);
    [[nodiscard]] int timelineMs() const { return kTimelineMs; }
    [[nodiscard]] double progress() const { return m_progress; }
    void setProgress(double progress);

    [[nodiscard]] double slide() const;
    [[nodiscard]] double fade() const;
    [[nodiscard]] double scale() const;

signals:
    void statusChanged();
    void shownChanged();
    void hideDelayChanged();
    void progressChanged();

private:
    void setShown(bool shown);

    SaveStatus m_status = SaveStatus::Idle;
    bool m_shown = false;
    double m_progress = 0.0;
    QTimer m_hideTimer;
    QEasingCurve m_easeOutQuart;
    QEasingCurve m_easeOutCubic;
};
