/*
 * Holds one message for kShowMs: show() sets it and starts the timer, whose timeout clears it, and
 * both signal the change.
 */
#include "MessageBar.h"

#include <QJSEngine>
#include <QQmlEngine>

MessageBar::MessageBar()
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(kShowMs);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        m_message.clear();
        emit messageChanged();
    });
}

MessageBar& MessageBar::instance()
{
    static MessageBar* bar = new MessageBar;
    return *bar;
}

MessageBar* MessageBar::create(QQmlEngine*, QJSEngine*)
{
    MessageBar* bar = &instance();
    // Keeps the QML engine from deleting an object that instance() still hands out.
    QJSEngine::setObjectOwnership(bar, QJSEngine::CppOwnership);
    return bar;
}

void MessageBar::show(const QString& message)
{
    m_message = message;
    emit messageChanged();
    // Starting a running timer restarts it, so a new message gets its full time.
    m_timer.start();
}
