#pragma once

#include <QObject>

#include <functional>
#include <memory>
#include <vector>

class QEvent;
class QWindow;

/// @brief Keeps the keys, clicks and wheel turns a window gets while its
/// screen is still being built, and hands them to it in their order once
/// release() says the screen is there.
class InputHold : public QObject {
public:
    /// Makes one held event again, to be handed on.
    using Replay = std::function<std::unique_ptr<QEvent>()>;

    explicit InputHold(QWindow& window);
    ~InputHold() override;

    /// Stops holding and delivers what was held.
    void release();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWindow& m_window;
    std::vector<Replay> m_held;
    bool m_holding = true;
};
