#pragma once

#include <QCoroFuture>
#include <QCoroTask>
#include <QtConcurrent/QtConcurrentRun>

#include <type_traits>
#include <utility>

/// Runs job on Qt's worker pool and resumes the awaiting coroutine on the
/// caller's thread with its result, so blocking work never stalls the window.
template <typename Job>
auto runInBackground(Job job) -> QCoro::Task<std::invoke_result_t<Job>>
{
    auto future = QtConcurrent::run(std::move(job));
    if constexpr (std::is_void_v<std::invoke_result_t<Job>>)
        co_await future;
    else
        co_return co_await future;
}
