#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

/// @brief The onboarding's progress through its three steps (welcome, how it
/// works, what works best) and its end, which puts the upload screen in its
/// place and records that set-up is complete.
class OnboardingFlow : public QObject {
    Q_OBJECT
    QML_ELEMENT

    /// @brief Index of the shown step, 0 to 2.
    Q_PROPERTY(int step READ step NOTIFY stateChanged)
    /// @brief Number of steps.
    Q_PROPERTY(int stepCount READ stepCount CONSTANT)
    /// @brief Label of the forward button on this step.
    Q_PROPERTY(QString primaryLabel READ primaryLabel NOTIFY stateChanged)
    /// @brief Whether the back button is shown (every step but the first).
    Q_PROPERTY(bool canGoBack READ canGoBack NOTIFY stateChanged)

public:
    static constexpr int kStepCount = 3;

    explicit OnboardingFlow(QObject* parent = nullptr);

    [[nodiscard]] int step() const { return m_step; }
    [[nodiscard]] int stepCount() const { return kStepCount; }
    [[nodiscard]] QString primaryLabel() const;
    [[nodiscard]] bool canGoBack() const { return m_step > 0; }

    /// @brief Moves to the following step; on the last one, finishes.
    Q_INVOKABLE void next();
    /// @brief Moves to the previous step; nothing on the first.
    Q_INVOKABLE void back();
    /// @brief Replaces the onboarding by the upload screen and records set-up
    /// completion in the background. Only the first call counts.
    void finish();

signals:
    void stateChanged();

private:
    int m_step = 0;
    bool m_finished = false;
};
