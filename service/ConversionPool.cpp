/*
 * Limits running and waiting conversions together by one atomic count, taken on submission and
 * given back when the job ends.
 */
#include "ConversionPool.h"

#include <memory>

ConversionPool::ConversionPool(int workers, int maxWaiting) : m_capacity(workers + maxWaiting)
{
    m_pool.setMaxThreadCount(workers);
    // Workers keep their OCR engine; starting one takes a noticeable moment.
    m_pool.setExpiryTimeout(-1);
}

ConversionPool::~ConversionPool()
{
    m_pool.waitForDone();
}

std::optional<std::future<ConversionOutcome>> ConversionPool::trySubmit(std::function<ConversionOutcome()> job)
{
    // Counting before comparing keeps simultaneous callers within the limit: with capacity 6, the
    // seventh sees 6 and gives its count back.
    if (m_pending.fetch_add(1) >= m_capacity) {
        m_pending.fetch_sub(1);
        return std::nullopt;
    }
    // Shared because a packaged_task cannot be copied; it also stores a job's exception in the
    // future, so the count below is still given back.
    auto task = std::make_shared<std::packaged_task<ConversionOutcome()>>(std::move(job));
    auto result = task->get_future();
    m_pool.start([this, task] {
        (*task)();
        m_pending.fetch_sub(1);
    });
    return result;
}
