#include "MessageBar.h"

#include "LibraryRepository.h"
#include "ServiceReadiness.h"

#include <QJSEngine>
#include <QQmlEngine>

MessageBar::MessageBar()
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(kShowMs);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        m_message.clear();
        m_action = nullptr;
        emit messageChanged();
    });
}

MessageBar& MessageBar::instance()
{
    static MessageBar* bar = [] {
        auto* made = new MessageBar;
        // The shared library loads once per run, so the user is told once. The
        // bar exists from the first screen on, before the library's load starts.
        connect(&LibraryRepository::instance(), &LibraryRepository::damagedFileSetAside, made,
                [made] { made->show(QString::fromLatin1(LibraryRepository::kSetAsideMessage)); });
        connect(&ServiceReadiness::instance(), &ServiceReadiness::keepsStopping, made,
                [made] { made->show(kKeepsStoppingMessage); });
        return made;
    }();
    return *bar;
}

MessageBar* MessageBar::create(QQmlEngine*, QJSEngine*)
{
    MessageBar* bar = &instance();
    QJSEngine::setObjectOwnership(bar, QJSEngine::CppOwnership);
    return bar;
}

void MessageBar::show(const QString& message)
{
    show(message, QString(), nullptr);
}

void MessageBar::show(const QString& message, const QString& actionLabel, std::function<void()> action)
{
    m_message = message;
    m_actionLabel = actionLabel;
    m_action = std::move(action);
    emit messageChanged();
    m_timer.start(m_action ? kActionShowMs : kShowMs);
}

void MessageBar::activate()
{
    if (!m_action || m_message.isEmpty())
        return;
    // Taken first: the action may show a message of its own.
    const std::function<void()> action = std::move(m_action);
    m_action = nullptr;
    m_message.clear();
    m_timer.stop();
    emit messageChanged();
    action();
}
