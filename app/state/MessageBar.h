#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <functional>

class QQmlEngine;
class QJSEngine;

/// @brief The transient message bar's state: one line at the bottom of the
/// window for four seconds (refused files, failed saves, a library that had to
/// be started anew). A new message replaces the old. TransientMessageBar shows it.
///
/// A message may come with an action (open the failure screen of a batch's
/// first failed file): a click on the bar or kActionShortcut runs it, and the
/// message stays longer, as it asks for a move.
class MessageBar : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    /// @brief The line shown now; empty when the bar is hidden.
    Q_PROPERTY(QString message READ message NOTIFY messageChanged)
    /// @brief What a click on the bar does, as its label ("Show"); empty when it does nothing.
    Q_PROPERTY(QString actionLabel READ actionLabel NOTIFY messageChanged)
    /// @brief The key sequence that runs the action, for the bar to name and bind.
    Q_PROPERTY(QString actionShortcut READ actionShortcut CONSTANT)

public:
    static MessageBar* create(QQmlEngine*, QJSEngine*);
    static MessageBar& instance();

    static constexpr int kShowMs = 4000;
    /// How long a message with an action stays: long enough to reach for it.
    static constexpr int kActionShowMs = 10000;
    static inline const QString kActionShortcut = QStringLiteral("Ctrl+Shift+F");
    static inline const QString kKeepsStoppingMessage = QStringLiteral(
        "The converter on this computer keeps stopping. Larkmoor starts it again each time; if this goes on, "
        "quit and reopen Larkmoor.");

    Q_INVOKABLE void show(const QString& message);
    /// Shows message with an action that a click on the bar or the shortcut runs.
    void show(const QString& message, const QString& actionLabel, std::function<void()> action);
    /// @brief Runs the shown message's action, if it has one, and hides the bar.
    Q_INVOKABLE void activate();

    [[nodiscard]] QString message() const { return m_message; }
    [[nodiscard]] QString actionLabel() const { return m_action ? m_actionLabel : QString(); }
    [[nodiscard]] QString actionShortcut() const { return kActionShortcut; }

signals:
    void messageChanged();

private:
    MessageBar();
    QString m_message;
    QString m_actionLabel;
    std::function<void()> m_action;
    QTimer m_timer;
};
