#include "MessageBar.h"

#include "LibraryRepository.h"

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
    static MessageBar* bar = [] {
        auto* made = new MessageBar;
        // The shared library loads once per run, so the user is told once. The
        // bar exists from the first screen on, before the library's load starts.
        connect(&LibraryRepository::instance(), &LibraryRepository::damagedFileSetAside, made,
                [made] { made->show(QString::fromLatin1(LibraryRepository::kSetAsideMessage)); });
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
    m_message = message;
    emit messageChanged();
    m_timer.start();
}
