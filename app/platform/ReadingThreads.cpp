#include "ReadingThreads.h"

#include <limits>

namespace {
// A thread left unused this long ends; the pool starts new ones on demand.
constexpr int kIdleMs = 30'000;
} // namespace

QThreadPool& ReadingThreads::pool()
{
    static QThreadPool* const threads = [] {
        auto* pool = new QThreadPool;
        // No shared limit that stuck files could use up: every read gets a thread.
        pool->setMaxThreadCount(std::numeric_limits<int>::max());
        pool->setExpiryTimeout(kIdleMs);
        return pool;
    }();
    return *threads;
}
