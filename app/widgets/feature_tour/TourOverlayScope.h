#pragma once

#include "TourTargetKey.h"

#include <QColor>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QRectF>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class TourOverlay;
struct TourTargetOptions;

/// @brief One named tour scope of the overlay: runs a tour over a list of
/// target keys, one step at a time, and draws it above the whole window.
///
/// While a step is shown the window is dimmed but for the padded target, the
/// target's tooltip sits on its requested side, and every click outside the
/// tooltip is absorbed.
class TourOverlayScope : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Scopes are registered with TourOverlay")

    /// @brief The name the scope was registered under.
    Q_PROPERTY(QString name READ name CONSTANT)
    /// @brief Position of the shown step in the tour, -1 while none is shown.
    Q_PROPERTY(int currentIndex READ currentIndex NOTIFY currentChanged)
    /// @brief True from the start request until the tour ends.
    Q_PROPERTY(bool running READ running NOTIFY runningChanged)
    /// @brief The undimmed hole: the target grown by its padding, in window coordinates.
    Q_PROPERTY(QRectF highlightRect READ highlightRect NOTIFY layoutChanged)
    /// @brief Whether the hole is a circle rather than a rounded rectangle.
    Q_PROPERTY(bool highlightCircle READ highlightCircle NOTIFY currentChanged)
    /// @brief Corner radius of a rounded-rectangle hole.
    Q_PROPERTY(qreal highlightRadius READ highlightRadius NOTIFY currentChanged)
    /// @brief Colour of the backdrop, its alpha the backdrop's opacity.
    Q_PROPERTY(QColor backdropColor READ backdropColor NOTIFY currentChanged)
    /// @brief The shown tooltip content, or null.
    Q_PROPERTY(QQuickItem* tooltip READ tooltip NOTIFY currentChanged)

public:
    static constexpr int kStartDelayMs = 500;

    TourOverlayScope(QString name, std::function<void()> onFinish,
                     std::function<void(const TourTargetKey&)> onDismiss, TourOverlay& overlay);
    ~TourOverlayScope() override;

    /// Shows the first target of keys 500 ms from now; ignored while a tour runs.
    void start(QList<TourTargetKey> keys);
    /// @brief Closes the shown step and shows the following one; after the last, ends and calls onFinish.
    Q_INVOKABLE void next();
    /// @brief Ends the tour at once and calls onDismiss with the shown target's key.
    Q_INVOKABLE void dismiss();
    /// @brief A click at (x, y) in window coordinates on the dimmed layer:
    /// inside the highlight it goes to the target's click handler, elsewhere nowhere.
    Q_INVOKABLE void clickAt(qreal x, qreal y);

    /// The key of the shown step's target.
    [[nodiscard]] std::optional<TourTargetKey> currentKey() const;
    /// Ends a tour showing key without calling back (its target went away).
    void forget(const TourTargetKey& key);

    [[nodiscard]] QString name() const { return m_name; }
    [[nodiscard]] int currentIndex() const { return m_index; }
    [[nodiscard]] bool running() const { return m_running; }
    [[nodiscard]] QRectF highlightRect() const { return m_highlight; }
    [[nodiscard]] bool highlightCircle() const;
    [[nodiscard]] qreal highlightRadius() const;
    [[nodiscard]] QColor backdropColor() const;
    [[nodiscard]] QQuickItem* tooltip() const { return m_tooltip; }

signals:
    void currentChanged();
    void runningChanged();
    void layoutChanged();

private:
    [[nodiscard]] const TourTargetOptions* currentTarget() const;
    void showFrom(int index);
    void closeStep();
    void end();
    void layOut();
    bool ensureView(QQuickItem* target);

    const QString m_name;
    const std::function<void()> m_onFinish;
    const std::function<void(const TourTargetKey&)> m_onDismiss;
    TourOverlay& m_overlay;

    QList<TourTargetKey> m_keys;
    int m_index = -1;
    bool m_running = false;
    bool m_shownAny = false;
    QTimer m_startTimer;
    QRectF m_highlight;
    QPointer<QQuickItem> m_view;
    QPointer<QQuickItem> m_tooltip;
    QMetaObject::Connection m_frameConnection;
};
