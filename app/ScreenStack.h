#pragma once

#include "ScreenStackAttached.h"

#include <QList>
#include <QParallelAnimationGroup>
#include <QPointer>
#include <QQuickItem>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

/// @brief The window's one navigation stack of full-window screens.
///
/// It carries out the Navigator's moves: push, replace and pop, each with the
/// standard page transition (the new screen slides in a little while it fades
/// in, the covered one dims) or, for a screen pushed with a fade, a plain fade
/// in both directions.
/// Screens below the top one are kept alive but hidden; a popped or replaced
/// screen is destroyed once it has left. While a transition runs the stack
/// takes no pointer input.
class ScreenStack : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    QML_ATTACHED(ScreenStackAttached)

    /// @brief Address of the bottom screen, built with the stack and shown without a transition.
    Q_PROPERTY(QString initialScreen READ initialScreen WRITE setInitialScreen NOTIFY initialScreenChanged)
    /// @brief The screen on top.
    Q_PROPERTY(QQuickItem* currentItem READ currentItem NOTIFY currentItemChanged)
    /// @brief Number of screens on the stack.
    Q_PROPERTY(int depth READ depth NOTIFY depthChanged)
    /// @brief True while a transition runs.
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)

public:
    explicit ScreenStack(QQuickItem* parent = nullptr);
    ~ScreenStack() override;

    static ScreenStackAttached* qmlAttachedProperties(QObject* object);

    [[nodiscard]] QString initialScreen() const { return m_initialScreen; }
    void setInitialScreen(const QString& url);
    [[nodiscard]] QQuickItem* currentItem() const { return m_screens.isEmpty() ? nullptr : m_screens.last(); }
    [[nodiscard]] int depth() const { return static_cast<int>(m_screens.size()); }
    /// True from the start of a move until the screen that moved away is put
    /// away, which comes a turn of the event loop after the animation ends.
    [[nodiscard]] bool busy() const { return m_moving; }

    /// Builds the screen at url with properties and puts it on top.
    void push(const QString& url, const QVariantMap& properties = {}, bool fade = false);
    /// Builds the screen at url with properties in place of the top one.
    void replace(const QString& url, const QVariantMap& properties = {}, bool fade = false);
    /// Removes the top screen when one lies below it.
    Q_INVOKABLE void pop();

    /// How long a transition's parts take, in milliseconds.
    static constexpr int kSlideInMs = 260;
    static constexpr int kFadeInMs = 200;
    static constexpr int kSlideOutMs = 200;
    static constexpr int kDimMs = 260;
    static constexpr int kRouteFadeInMs = 180;
    static constexpr int kRouteFadeOutMs = 220;
    /// The opacity of a covered screen while the one above moves in or out.
    static constexpr double kDimmedOpacity = 0.6;
    /// How far a screen slides, as a share of the stack's width.
    static constexpr double kSlideShare = 0.08;

signals:
    void initialScreenChanged();
    void currentItemChanged();
    void depthChanged();
    void busyChanged();

protected:
    void componentComplete() override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    bool childMouseEventFilter(QQuickItem* item, QEvent* event) override;
    void itemChange(ItemChange change, const ItemChangeData& data) override;

private:
    enum class Move { Push, Replace, Pop };

    [[nodiscard]] QQuickItem* build(const QString& url, const QVariantMap& properties);
    void place(QQuickItem* screen);
    void animate(Move move, QQuickItem* entering, QQuickItem* leaving, bool fade);
    void finishTransition();
    void settle(QQuickItem* top);
    void setStatus(QQuickItem* screen, bool active);
    /// Tells the Navigator once the window has drawn the first screen.
    void watchFirstFrame();

    QString m_initialScreen;
    QList<QQuickItem*> m_screens;
    /// Whether each screen of m_screens came with a fade, and so leaves with one.
    QList<bool> m_fades;
    QParallelAnimationGroup m_transition;
    /// What to do with the screen that moved away once the transition ends.
    QPointer<QQuickItem> m_leaving;
    bool m_leavingEnds = false;
    bool m_moving = false;
    bool m_watchingFirstFrame = false;
};
