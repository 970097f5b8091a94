/*
 * Gives each task a detached thread up to m_maxThreads and queues the rest in arrival order.
 * m_running counts threads, not tasks: a worker that finishes takes the oldest waiting task under
 * the same count, and leaves only when none waits.
 */
#include "ConnectionWorkers.h"

#include <algorithm>
#include <thread>

ConnectionWorkers::ConnectionWorkers(size_t maxThreads) : m_maxThreads(std::max<size_t>(1, maxThreads)) {}

ConnectionWorkers::~ConnectionWorkers()
{
    shutdown();
}

void ConnectionWorkers::enqueue(std::function<void()> fn)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_running >= m_maxThreads) {
            m_waiting.push_back(std::move(fn));
            return;
        }
        // Counted before the thread starts, so concurrent callers cannot pass the ceiling and
        // shutdown() cannot miss a thread it is unable to join.
        ++m_running;
    }
    std::thread([this, fn = std::move(fn)]() mutable { work(std::move(fn)); }).detach();
}

void ConnectionWorkers::work(std::function<void()> fn)
{
    for (;;) {
        fn();
        std::lock_guard lock(m_mutex);
        if (m_waiting.empty()) {
            --m_running;
            // Notified under the lock: shutdown() may destroy this object as soon as it sees zero.
            if (m_running == 0)
                m_allDone.notify_all();
            return;
        }
        fn = std::move(m_waiting.front());
        m_waiting.pop_front();
    }
}

void ConnectionWorkers::shutdown()
{
    std::unique_lock lock(m_mutex);
    m_allDone.wait(lock, [this] { return m_running == 0 && m_waiting.empty(); });
}
