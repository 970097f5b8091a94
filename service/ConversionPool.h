#pragma once

#include "DocumentConverter.h"

#include <QThreadPool>

#include <atomic>
#include <functional>
#include <future>
#include <optional>

/// @brief Runs conversions on a fixed number of workers (one per core by
/// default) with a bounded wait list, so a burst of uploads queues briefly
/// or is turned away instead of piling up; HTTP workers only wait here.
class ConversionPool {
public:
    ConversionPool(int workers, int maxWaiting);
    ~ConversionPool();

    /// Starts job, or gives none when every worker is busy and the wait list is full.
    [[nodiscard]] std::optional<std::future<ConversionOutcome>> trySubmit(std::function<ConversionOutcome()> job);
    [[nodiscard]] int workers() const { return m_pool.maxThreadCount(); }

private:
    QThreadPool m_pool;
    int m_capacity;
    std::atomic<int> m_pending{0};
};
