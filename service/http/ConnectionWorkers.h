#pragma once

#include <httplib.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

/// @brief The HTTP connections' workers: a thread for each connection being
/// served, started as connections come, up to a large ceiling.
///
/// A fixed pool lets a few slow clients, or uploads waiting for their
/// conversion, hold every worker while a quick request queues behind them.
/// Threads that wait cost little, so each connection gets its own; only past
/// maxThreads do connections wait for a thread to come free.
class ConnectionWorkers : public httplib::TaskQueue {
public:
    explicit ConnectionWorkers(size_t maxThreads);
    ~ConnectionWorkers() override;

    void enqueue(std::function<void()> fn) override;
    /// Runs what is queued and waits for every thread to end.
    void shutdown() override;

private:
    void work(std::function<void()> fn);

    const size_t m_maxThreads;
    std::mutex m_mutex;
    std::condition_variable m_allDone;
    std::deque<std::function<void()>> m_waiting;
    size_t m_running = 0;
};
