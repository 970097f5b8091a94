#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

/// @brief The transient message bar's state: one line at the bottom of the
/// window for four seconds (refused files, failed saves, a library that had to
/// be started anew). A new message replaces the old. TransientMessageBar shows it.
class MessageBar : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    /// @brief The line shown now; empty when the bar is hidden.
    Q_PROPERTY(QString message READ message NOTIFY messageChanged)

public:
    static MessageBar* create(QQmlEngine*, QJSEngine*);
    static MessageBar& instance();

    static constexpr int kShowMs = 4000;

    Q_INVOKABLE void show(const QString& message);
    [[nodiscard]] QString message() const { return m_message; }

signals:
    void messageChanged();

private:
    MessageBar();
    QString m_message;
    QTimer m_timer;
};
