#include "UploadThread.h"

#include "ArcApiClient.h"
#include "WorkerPriority.h"

#include <QCoreApplication>
#include <QCoroFuture>
#include <QPromise>
#include <QThread>

#include <deque>
#include <memory>

Q_LOGGING_CATEGORY(lcUpload, "larkmoor.app.upload", QtWarningMsg)

namespace {

/// The places for uploads in flight, handed out in the order they were asked for.
class UploadPlaces {
public:
    static UploadPlaces& instance()
    {
        static UploadPlaces places;
        return places;
    }

    /// Resumes once a place is the caller's.
    QCoro::Task<void> take()
    {
        if (m_taken < UploadThread::kMaxInFlight) {
            ++m_taken;
            co_return;
        }
        auto turn = std::make_shared<QPromise<void>>();
        turn->start();
        QFuture<void> ready = turn->future();
        m_waiting.push_back(std::move(turn));
        co_await ready;
    }

    /// Gives a place back: straight to the longest waiting upload, if any.
    void giveBack()
    {
        if (m_waiting.empty()) {
            --m_taken;
            return;
        }
        const std::shared_ptr<QPromise<void>> next = std::move(m_waiting.front());
        m_waiting.pop_front();
        next->finish();
    }

private:
    int m_taken = 0;
    std::deque<std::shared_ptr<QPromise<void>>> m_waiting;
};

/// Holds one place for as long as it lives.
class UploadPlace {
public:
    UploadPlace() = default;
    ~UploadPlace() { UploadPlaces::instance().giveBack(); }
    UploadPlace(const UploadPlace&) = delete;
    UploadPlace& operator=(const UploadPlace&) = delete;
};

// Runs on the upload thread; its objects (manager, reply, file) live there too.
QCoro::Task<void> upload(std::shared_ptr<QPromise<ArcResult>> promise, QUrl baseUrl, QString path,
                         ReadingSettings settings, ArcFolder arcs)
{
    try {
        const ArcApiClient client(std::move(baseUrl));
        promise->addResult(co_await client.arcFile(path, settings, arcs));
    } catch (...) {
        promise->setException(std::current_exception());
    }
    promise->finish();
}

} // namespace

QObject* UploadThread::context()
{
    static QObject* const object = [] {
        // Both live as long as the process; the thread stops with the application.
        auto* thread = new QThread;
        thread->setObjectName(QStringLiteral("uploads"));
        auto* context = new QObject;
        context->moveToThread(thread);
        thread->start();
        QMetaObject::invokeMethod(context, [] { WorkerPriority::lowerCurrentThread(); }, Qt::QueuedConnection);
        if (auto* app = QCoreApplication::instance()) {
            QObject::connect(app, &QCoreApplication::aboutToQuit, thread, [thread] {
                thread->quit();
                thread->wait();
            }, Qt::DirectConnection);
        }
        return context;
    }();
    return object;
}

QCoro::Task<ArcResult> UploadThread::arcFile(QUrl baseUrl, QString path, ReadingSettings settings, ArcFolder arcs)
{
    co_await UploadPlaces::instance().take();
    const UploadPlace place;
    auto promise = std::make_shared<QPromise<ArcResult>>();
    QFuture<ArcResult> future = promise->future();
    promise->start();
    auto start = [promise, baseUrl = std::move(baseUrl), path = std::move(path), settings = std::move(settings),
                  arcs = std::move(arcs)] {
        auto running = upload(promise, baseUrl, path, settings, arcs);
    };
    QMetaObject::invokeMethod(context(), std::move(start), Qt::QueuedConnection);
    co_return co_await future;
}
